#include "services/module.h"

namespace horde {

void RegisterServicesTypes() {}

}  // namespace horde
