/*
 * Plays the parts of a vibration motor, a social SDK and an ad network with no device behind them.
 * One callback queue drives it all: its ticker fades the shake and counts down the ad, and the
 * outcomes of initialising and showing are posted to it instead of being called directly. The ad
 * network tells the social SDK when an ad covers or uncovers the game, and that reaches the hide
 * callback. Ads count as loaded only after Initialize has accepted a well-formed key.
 */
#include "platform/sdk/simulated_sdks.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace horde {

namespace {
const char* TypeName(AdType type) {
  return type == AdType::Interstitial ? "interstitial" : "rewarded video";
}

bool Offered(AdAvailability availability, AdType type) {
  switch (availability) {
    case AdAvailability::None:
      return false;
    case AdAvailability::Rewarded:
      return type == AdType::RewardedVideo;
    case AdAvailability::All:
      return true;
  }
  return false;
}
}  // namespace

// ---- haptics ----

void SimulatedHaptics::PlayLightImpact() {
  ++taps_;
  shake_ = 1.0f;
}

void SimulatedHaptics::Tick(float unscaledSeconds) {
  // With shakeSeconds at 0.08, a tick of 0.02 takes off 0.25, so a full shake drops to 0.75; a
  // zero or negative duration ends it without dividing.
  shake_ = shakeSeconds > 0 ? std::max(0.0f, shake_ - unscaledSeconds / shakeSeconds) : 0.0f;
}

// ---- social SDK ----

void SimulatedSocialSdk::Initialize(std::function<void()> onInitialized, std::function<void(bool)> onHideGame) {
  ++initializeCalls_;
  onHide_ = std::move(onHideGame);
  queue_.Post(
      [this, done = std::move(onInitialized)] {
        // The setting is read when the callback runs, so a change made during the delay still
        // counts. The completion callback runs on failure too, so the caller must ask
        // IsInitialized.
        initialized_ = !config_.socialInitFails;
        Log::Info(initialized_ ? "Social SDK (simulated): initialised"
                               : "Social SDK (simulated): initialisation failed");
        if (done) done();
      },
      config_.socialInitSeconds);
}

void SimulatedSocialSdk::ActivateApp() {
  ++activations_;
  Log::Info(initialized_ ? "Social SDK (simulated): app activated"
                         : "Social SDK (simulated): app activated before initialisation");
}

void SimulatedSocialSdk::ReportGameShown(bool shown) {
  if (!onHide_) return;
  queue_.Post([this, shown] {
    // Checked again because another Initialize may have replaced the callback since the post.
    if (onHide_) onHide_(shown);
  });
}

// ---- ad network ----

void SimulatedAdNetwork::Initialize(const std::string& appKey, int adTypes, bool consent) {
  if (initialized_) {
    Log::Warn("Ad network (simulated): already initialised; the second call is ignored");
    return;
  }
  if (!IsWellFormedAppKey(appKey)) {
    Log::Error("Ad network (simulated): application key " + MaskAppKey(appKey) +
               " is not 48 lowercase hexadecimal characters; ads stay off");
    return;
  }
  initialized_ = true;
  adTypes_ = adTypes;
  consent_ = consent;
  Log::Info("Ad network (simulated): initialised with application key " + MaskAppKey(appKey) + ", ad types " +
            std::to_string(adTypes) + ", consent " + (consent ? "given" : "refused"));
}

bool SimulatedAdNetwork::IsAdLoaded(AdType type) const {
  // While one ad shows, no type counts as loaded, so a second ShowAd ends in its failure callback.
  return initialized_ && !showing_ && (adTypes_ & static_cast<int>(type)) == static_cast<int>(type) &&
         Offered(config_.ads, type);
}

void SimulatedAdNetwork::ShowAd(AdType type, AdCallbacks callbacks) {
  if (!IsAdLoaded(type) || config_.adFail) {
    (LogLine() << "Ad network (simulated): no " << TypeName(type) << " could be shown").Info();
    if (callbacks.onFailure) queue_.Post(std::move(callbacks.onFailure));
    return;
  }
  showing_ = true;
  currentType_ = type;
  current_ = std::move(callbacks);
  secondsLeft_ = config_.adSeconds;
  label_.assign("SIMULATED AD\n").append(type == AdType::Interstitial ? "Interstitial" : "Rewarded video");
  ++(type == AdType::Interstitial ? shownInterstitial_ : shownRewarded_);
  (LogLine() << "Ad network (simulated): showing " << TypeName(type)).Info();
  if (visibility_) visibility_->ReportGameShown(false);
}

void SimulatedAdNetwork::Tick(float unscaledSeconds) {
  if (!showing_) return;
  secondsLeft_ -= unscaledSeconds;
  // With 2 seconds and ticks of 0.5, the fourth tick reaches 0 and closes the ad.
  if (secondsLeft_ > 0) return;
  // Cleared before the callbacks are posted, so one that asks for another ad is not refused
  // because of this one.
  showing_ = false;
  secondsLeft_ = 0;
  label_.clear();
  // Posted from the slot itself, these run in this same slot, in this order.
  if (visibility_) visibility_->ReportGameShown(true);
  AdCallbacks done = std::move(current_);
  current_ = {};
  if (done.onSuccess) queue_.Post(std::move(done.onSuccess));
  if (done.onClosed) queue_.Post(std::move(done.onClosed));
}

// ---- the set ----

SimulatedSdks::SimulatedSdks(SdkConfig config)
    : config_(std::move(config)), social_(config_, queue_), ads_(config_, queue_, &social_) {
  queue_.AddTicker([this](float dt) {
    haptics_.Tick(dt);
    ads_.Tick(dt);
  });
}

SimulatedSdks::~SimulatedSdks() {
  // The engine was given pointers to members of this object, so they must be withdrawn first.
  Uninstall();
}

void SimulatedSdks::Install(Engine& engine) {
  engine_ = &engine;
  engine.SetService<Haptics>(&haptics_);
  engine.SetService<AdNetwork>(&ads_);
  engine.SetService<SocialSdk>(&social_);
  engine.SetService<SimulatedSdks>(this);
  engine.AddSystem(&queue_);
}

void SimulatedSdks::Uninstall() {
  if (!engine_) return;
  engine_->RemoveSystem(&queue_);
  // A service is cleared only if it is still ours, so a set installed later keeps its own.
  if (engine_->Service<Haptics>() == &haptics_) engine_->SetService<Haptics>(nullptr);
  if (engine_->Service<AdNetwork>() == &ads_) engine_->SetService<AdNetwork>(nullptr);
  if (engine_->Service<SocialSdk>() == &social_) engine_->SetService<SocialSdk>(nullptr);
  if (engine_->Service<SimulatedSdks>() == this) engine_->SetService<SimulatedSdks>(nullptr);
  engine_ = nullptr;
}

}  // namespace horde
