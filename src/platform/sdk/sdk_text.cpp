/*
 * Turns SDK settings text into checked values: masks an ad key for the log, tests its form, and
 * parses the ad availability option.
 */
#include <cctype>

#include "platform/sdk/ad_network.h"
#include "platform/sdk/sdk_config.h"

namespace horde {

// At most a quarter of the key is shown: 48 characters show 4, 7 show 1, and fewer than 4 show
// none.
std::string MaskAppKey(std::string_view key) {
  // Four characters identify which key is in use without giving it away.
  const std::string_view head = key.substr(0, std::min<size_t>(4, key.size() / 4));
  return "'" + std::string(head) + "…' (" + std::to_string(key.size()) + " characters)";
}

bool IsWellFormedAppKey(std::string_view key) {
  if (key.size() != 48) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool ParseAdAvailability(std::string_view text, AdAvailability& out) {
  if (text == "none")
    out = AdAvailability::None;
  else if (text == "rewarded")
    out = AdAvailability::Rewarded;
  else if (text == "all")
    out = AdAvailability::All;
  else
    return false;
  return true;
}

}  // namespace horde
