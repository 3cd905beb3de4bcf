#include "services/ad_control.h"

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
  Handle<Component> handle(&target);
  std::string op(operation);
  std::string name = target.GetType().name + "." + op;
  if (!target.GetType().FindOperation(op))
    Log::Error("AdControl: " + name + " is not a registered operation; the action will do nothing");
  return AdControlDelegate(
      [handle, op] {
        if (Component* c = handle.Get()) c->CallOperation(op);
      },
      std::move(name));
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
  TimeBeforeShowAd = 40;
}

void AdControl::OnUpdate() {
  if (!TimeStarted || AdReadyToShow) return;
  AdTimeCD += Time::deltaTime();
  if (AdTimeCD > static_cast<float>(TimeBeforeShowAd)) AdReadyToShow = true;
}

void AdControl::ShowInterstialAd() {
  if (!ShowingAd || !AdReadyToShow) return;
  AdNetwork* network = Network();
  if (network && network->IsAdLoaded(AdType::Interstitial)) {
    network->ShowAd(AdType::Interstitial, {});
    interstitial_policy::NoteShown();
  }
}

void AdControl::ShowRewardedAd(const std::string& AdS, AdControlDelegate SuccessMethod, AdControlDelegate FailMethod) {
  (void)AdS;
  if (!ShowingAd) return;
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
  Log::Info("Ad Control Reward Granted Method here " + SuccessMethodAfterAd.ToString());
  SuccessMethodAfterAd();
}

}  // namespace horde
