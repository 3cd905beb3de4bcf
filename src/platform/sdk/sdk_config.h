#pragma once
// How the simulated SDKs behave. The app fills this from its command line; tests set it directly.
#include <string>
#include <string_view>

namespace horde {

enum class AdAvailability { None, Rewarded, All };

struct SdkConfig {
  // --ads none|rewarded|all: which ad types report themselves loaded.
  AdAvailability ads = AdAvailability::All;
  // --ad-fail: loaded ads fail when shown (the failure callback runs, nothing is shown).
  bool adFail = false;
  // How long the full-screen placeholder stays up, in real seconds.
  float adSeconds = 2.0f;
  // The ad network's application key, a setting: the environment variable HORDE_AD_APP_KEY
  // overrides it (not the command line, where other users of the machine could read it). The
  // default is a placeholder of the right form; a real build puts its own key here.
  std::string adAppKey = "5f0c3e9a1b7d4c2e8a6f0b3d9c1e7a5b2d4f6e8c0a1b3c5d";
  // Real seconds until the social SDK reports its initialisation complete.
  float socialInitSeconds = 0.5f;
  // The social SDK completes initialisation but reports itself not initialised.
  bool socialInitFails = false;
};

// Reads "none", "rewarded" or "all"; false for anything else.
bool ParseAdAvailability(std::string_view text, AdAvailability& out);

}  // namespace horde
