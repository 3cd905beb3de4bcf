#pragma once
// The social SDK: started once per run with a completion callback and a callback for when it
// hides and shows the game (an overlay, an ad); asked whether it is initialised; told when the app
// becomes active. Callbacks arrive on the main thread at the frame's callback slot.
#include <functional>

namespace horde {

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual void Initialize(std::function<void()> onInitialized, std::function<void(bool isGameShown)> onHideGame) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
};

}  // namespace horde
