#include "screens/module.h"

namespace horde {

void RegisterScreensTypes() {}

}  // namespace horde
