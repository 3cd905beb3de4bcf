#include "economy/module.h"

namespace horde {

void RegisterEconomyTypes() {}

}  // namespace horde
