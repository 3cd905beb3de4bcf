#include "platform/sdk/module.h"

namespace horde {

void RegisterSdkTypes() {}

}  // namespace horde
