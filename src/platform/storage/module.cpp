#include "platform/storage/module.h"

namespace horde {

void RegisterStorageTypes() {}

}  // namespace horde
