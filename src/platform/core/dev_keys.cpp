/*
 * Keeps one process-wide flag that starts on unless NDEBUG is defined and lasts until SetEnabled
 * overwrites it.
 */
#include "platform/core/dev_keys.h"

namespace horde {

namespace {
#ifdef NDEBUG
bool gEnabled = false;
#else
bool gEnabled = true;
#endif
}  // namespace

bool DevKeys::enabled() {
  return gEnabled;
}
void DevKeys::SetEnabled(bool enabled) {
  gEnabled = enabled;
}

}  // namespace horde
