/*
 * Calls StaticType on the three service components, so one call covers the whole group.
 */
#include "services/module.h"

#include "services/ad_control.h"
#include "services/ad_placeholder_view.h"
#include "services/integration.h"

namespace horde {

void RegisterServicesTypes() {
  AdControl::StaticType();
  AdPlaceholderView::StaticType();
  Integration::StaticType();
}

}  // namespace horde
