#pragma once
// The one way the game shows advertisements: interstitials between levels, held back for the first
// 40 seconds of play in a run, and rewarded requests whose success action is handed back to the
// caller. One controller lives for the whole run: it is kept across scene loads, and the copy that
// each later load brings removes itself.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace horde {

class AdNetwork;

class AdControl : public Component {
  HORDE_COMPONENT(AdControl, Component)
 public:
  // An action with no parameters and no result: what a rewarded request runs on success or
  // failure. It carries a name for the log, since a bare function has no readable text form.
  class AdControlDelegate {
   public:
    AdControlDelegate() = default;
    AdControlDelegate(std::function<void()> action, std::string_view name = "action") : action_(std::move(action)) {
      SetName(name, {});
    }
    // Calls the registered operation `operation` of `target` (e.g. "WatchAdSuccess"); does nothing
    // if the component is gone by then. Its text form is "Type.Operation". Made when a player taps
    // for a rewarded ad in play: it keeps the target's handle and its texts in place, no heap memory.
    static AdControlDelegate Of(Component& target, std::string_view operation);

    explicit operator bool() const { return static_cast<bool>(action_) || hasTarget_; }
    void operator()() const;
    std::string_view ToString() const { return {name_, nameSize_}; }

   private:
    void SetName(std::string_view first, std::string_view second);

    std::function<void()> action_;
    Handle<Component> target_;  // with `operation_`, instead of an action
    bool hasTarget_ = false;
    char operation_[64] = {};
    size_t operationSize_ = 0;
    char name_[96] = {};
    size_t nameSize_ = 0;
  };

  // Ad type values of the network; the start-up asks for both (3 + 128).
  static constexpr int kInterstitialType = 3;
  static constexpr int kRewardedVideoType = 128;

  static AdControl* Instance;
  // True once a controller has claimed Instance in this run; survives scene loads.
  static bool ObjectOn;
  // Seconds of game time counted since the controller was set up; survives scene loads.
  static float AdTimeCD;

  // Empty: the key the build is configured with (the ad network's setting). Scene data may name
  // another, but a key kept in the scene is readable by anyone holding the game's files.
  std::string AppKey;
  bool ShowingAd = true;
  int TimeBeforeShowAd = 40;
  bool TimeStarted = false;
  bool AdReadyToShow = false;
  AdControlDelegate SuccessMethodAfterAd;
  AdControlDelegate FailMethodAfterAd;

  // At first active: claims the single instance or, when a controller from an earlier load holds
  // it, removes this duplicate.
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // Shows an interstitial if ads are on, the first 40 s of play are over and one is loaded.
  void ShowInterstialAd();
  // AdS is the caller's placement ("claim_x3_reward", ...) and is not passed to the network. The
  // success action runs at once, before any video is watched; the failure action is only stored.
  void ShowRewardedAd(std::string_view AdS, AdControlDelegate SuccessMethod, AdControlDelegate FailMethod);
  // True when ads are on and the network has a rewarded video ready to show now. A choice that
  // only an ad pays for (the revival) is offered only then.
  bool CanShowRewardedAd() const;

  // Clears the class-wide state (tests; a fresh run of the application).
  static void ResetClassState();

 private:
  void SetUpAdControl();
  void GiveReward();
  static AdNetwork* Network();
};

}  // namespace horde
