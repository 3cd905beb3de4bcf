#include "services/module.h"

#include "services/ad_control.h"
#include "services/integration.h"

namespace horde {

void RegisterServicesTypes() {
  AdControl::StaticType();
  Integration::StaticType();
}

}  // namespace horde
