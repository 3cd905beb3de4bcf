#pragma once
// The ad-mediation network: initialise with the application key, the ad types wanted and the
// user's consent; ask whether an ad of a type is loaded; show one. Results come back through
// callbacks on the main thread, at the frame's callback slot, never inside the call that asked.
#include <functional>
#include <string>
#include <string_view>

namespace horde {

// Ad type values as the network numbers them; initialisation takes their sum (3 + 128 = 131).
enum class AdType : int { Interstitial = 3, RewardedVideo = 128 };

struct AdCallbacks {
  std::function<void()> onSuccess;  // watched to the end (a rewarded video grants its reward)
  std::function<void()> onFailure;  // could not be shown
  std::function<void()> onClosed;   // the ad has gone and the game is back
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void Initialize(const std::string& appKey, int adTypes, bool consent) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsAdLoaded(AdType type) const = 0;
  virtual void ShowAd(AdType type, AdCallbacks callbacks) = 0;
  // What covers the game while an ad plays, for the game to draw when the network does not draw it
  // itself (the simulated one): its label and the seconds left. False when nothing shows.
  virtual bool ShownScreen(std::string_view& label, float& secondsLeft) const {
    (void)label;
    (void)secondsLeft;
    return false;
  }
  // The application key this build is configured with (a setting, never a literal in game data).
  virtual const std::string& ConfiguredAppKey() const {
    static const std::string none;
    return none;
  }
};

// The application key as it may appear in a log: the first four characters and the length.
std::string MaskAppKey(std::string_view key);
// A key the network accepts: 48 lowercase hexadecimal characters.
bool IsWellFormedAppKey(std::string_view key);

}  // namespace horde
