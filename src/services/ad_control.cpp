/*
 * Keeps one advertisement controller alive through scene loads and passes its requests to the
 * engine's ad network service. OnStart decides whether a copy becomes the controller or is
 * destroyed; OnUpdate then counts game time until interstitials are allowed. Rewarded requests do
 * not wait for that count: they store both actions, ask for a video if one is loaded, and run the
 * success action through GiveReward.
 */
#include "services/ad_control.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/sdk/ad_network.h"
#include "services/interstitial_policy.h"

namespace horde {

AdControl* AdControl::Instance = nullptr;
bool AdControl::ObjectOn = false;
float AdControl::AdTimeCD = 0.0f;

HORDE_DEFINE_COMPONENT(AdControl)
void AdControl::Describe(TypeBuilder<AdControl>& b) {
  b.Field("AppKey", &AdControl::AppKey)
      .Field("ShowingAd", &AdControl::ShowingAd)
      .Field("TimeBeforeShowAd", &AdControl::TimeBeforeShowAd, {.min = 0.0})
      .Field("TimeStarted", &AdControl::TimeStarted)
      .Field("AdReadyToShow", &AdControl::AdReadyToShow)
      .Op("ShowInterstialAd", &AdControl::ShowInterstialAd);
}

AdControl::AdControlDelegate AdControl::AdControlDelegate::Of(Component& target, std::string_view operation) {
  AdControlDelegate d;
  const std::string& type = target.GetType().name;
  // An unknown name is only logged; the delegate is still built and counts as set.
  if (!target.GetType().FindOperation(operation))
    (LogLine() << "AdControl: " << type << "." << operation
               << " is not a registered operation; the action will do nothing")
        .Error();
  // Up to 64 characters fit in place. The array holds no terminator, so the length is kept beside
  // it and both are needed to read the name back.
  if (operation.size() > sizeof d.operation_) {
    // A name longer than the room: called through a copy of it instead.
    Handle<Component> handle(&target);
    d.action_ = [handle, op = std::string(operation)] {
      if (Component* c = handle.Get()) c->CallOperation(op);
    };
  } else {
    d.target_ = Handle<Component>(&target);
    d.hasTarget_ = true;
    operation.copy(d.operation_, operation.size());
    d.operationSize_ = operation.size();
  }
  d.SetName(type, operation);
  return d;
}

void AdControl::AdControlDelegate::operator()() const {
  // A stored action takes precedence; the target and operation are used only when there is none.
  if (action_) {
    action_();
  } else if (hasTarget_) {
    // The handle is resolved at call time, so a component destroyed since the delegate was made is
    // skipped.
    if (Component* c = target_.Get()) c->CallOperation(std::string_view(operation_, operationSize_));
  }
}

// "Type.Operation" for a delegate of an operation, else the name given; cut to the room.
void AdControl::AdControlDelegate::SetName(std::string_view first, std::string_view second) {
  LogLine text;
  text << first;
  if (!second.empty()) text << "." << second;
  const std::string_view whole = text.view();
  // Names beyond 96 characters lose their tail; this affects the log text alone, not which
  // operation runs.
  nameSize_ = std::min(whole.size(), sizeof name_);
  whole.copy(name_, nameSize_);
}

void AdControl::ResetClassState() {
  Instance = nullptr;
  ObjectOn = false;
  AdTimeCD = 0.0f;
}

AdNetwork* AdControl::Network() {
  Engine* engine = Engine::Current();
  return engine ? engine->Service<AdNetwork>() : nullptr;
}

void AdControl::OnStart() {
  // The class-wide state outlives scene loads; tests start each world from a fresh run.
  static const bool resetRegistered = (Engine::AddStaticReset(&AdControl::ResetClassState), true);
  (void)resetRegistered;
  if (ObjectOn) {
    // A duplicate leaves before SetUpAdControl, so a later scene load neither restarts the waiting
    // time nor initializes the network again.
    scene().Destroy(&gameObject());
  } else {
    ObjectOn = true;
    Instance = this;
    SetUpAdControl();
    scene().KeepAcrossLoads(&gameObject());
  }
  Log::Info(AdReadyToShow ? "True" : "False");
}

void AdControl::OnDestroy() {
  // The check keeps a duplicate's destruction from clearing the pointer to the surviving
  // controller.
  if (Instance == this) Instance = nullptr;
}

void AdControl::SetUpAdControl() {
  if (ShowingAd) {
    if (AdNetwork* network = Network())
      network->Initialize(AppKey.empty() ? network->ConfiguredAppKey() : AppKey, kInterstitialType + kRewardedVideoType,
                          true);
    else
      Log::Warn("AdControl: no ad network is installed; ads stay off");
  }
  AdTimeCD = 0.0f;
  TimeStarted = true;
  // Set in code at start-up, so a different value given by scene data before then does not last.
  TimeBeforeShowAd = 40;
}

void AdControl::OnUpdate() {
  // Once ready, the flag is not cleared here and the count stops; the wait applies once, not
  // between interstitials.
  if (!TimeStarted || AdReadyToShow) return;
  AdTimeCD += Time::deltaTime();
  if (AdTimeCD > static_cast<float>(TimeBeforeShowAd)) AdReadyToShow = true;
}

void AdControl::ShowInterstialAd() {
  if (!ShowingAd || !AdReadyToShow) return;
  AdNetwork* network = Network();
  // With no ad loaded the call does nothing, and the policy is told only of ads that were
  // requested from the network.
  if (network && network->IsAdLoaded(AdType::Interstitial)) {
    network->ShowAd(AdType::Interstitial, {});
    interstitial_policy::NoteShown();
  }
}

void AdControl::ShowRewardedAd(std::string_view AdS, AdControlDelegate SuccessMethod, AdControlDelegate FailMethod) {
  (void)AdS;
  // With ads off the request ends here: neither action is stored or run.
  if (!ShowingAd) return;
  // Stored before GiveReward, which runs the member and not the parameter.
  SuccessMethodAfterAd = std::move(SuccessMethod);
  FailMethodAfterAd = std::move(FailMethod);
  AdNetwork* network = Network();
  if (network && network->IsAdLoaded(AdType::RewardedVideo)) network->ShowAd(AdType::RewardedVideo, {});
  // The reward is granted now, whether or not a video could be shown.
  GiveReward();
}

bool AdControl::CanShowRewardedAd() const {
  if (!ShowingAd) return false;
  const AdNetwork* network = Network();
  return network && network->IsAdLoaded(AdType::RewardedVideo);
}

void AdControl::GiveReward() {
  (LogLine() << "Ad Control Reward Granted Method here " << SuccessMethodAfterAd.ToString()).Info();
  SuccessMethodAfterAd();
}

}  // namespace horde
