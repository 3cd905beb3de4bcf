#pragma once
// Stand-ins for the device SDKs that behave like the real ones from the game's side: callbacks at
// the callback slot, an ad that takes a couple of seconds of real time and hides the game while
// it shows, a social SDK that finishes starting after a delay.
#include <string>

#include "platform/sdk/ad_network.h"
#include "platform/sdk/callback_queue.h"
#include "platform/sdk/haptics.h"
#include "platform/sdk/sdk_config.h"
#include "platform/sdk/social_sdk.h"

namespace horde {

class SimulatedSocialSdk : public SocialSdk {
 public:
  SimulatedSocialSdk(const SdkConfig& config, SdkCallbackQueue& queue) : config_(config), queue_(queue) {}

  void Initialize(std::function<void()> onInitialized, std::function<void(bool)> onHideGame) override;
  bool IsInitialized() const override { return initialized_; }
  void ActivateApp() override;

  // Something covered (false) or uncovered (true) the game: tells the hide callback at the slot.
  void ReportGameShown(bool shown);

  int activationCount() const { return activations_; }
  int initializeCount() const { return initializeCalls_; }

 private:
  const SdkConfig& config_;
  SdkCallbackQueue& queue_;
  std::function<void(bool)> onHide_;
  bool initialized_ = false;
  int activations_ = 0;
  int initializeCalls_ = 0;
};

class SimulatedAdNetwork : public AdNetwork {
 public:
  SimulatedAdNetwork(const SdkConfig& config, SdkCallbackQueue& queue, SimulatedSocialSdk* visibility)
      : config_(config), queue_(queue), visibility_(visibility) {
    label_.reserve(64);  // an ad starts in play: its label is written in place
  }

  void Initialize(const std::string& appKey, int adTypes, bool consent) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsAdLoaded(AdType type) const override;
  void ShowAd(AdType type, AdCallbacks callbacks) override;
  const std::string& ConfiguredAppKey() const override { return config_.adAppKey; }
  bool ShownScreen(std::string_view& label, float& secondsLeft) const override {
    if (!showing_) return false;
    label = label_;
    secondsLeft = secondsLeft_;
    return true;
  }

  // For the renderer or UI to draw: a full-screen placeholder with this label while an ad shows.
  bool placeholderVisible() const { return showing_; }
  const std::string& placeholderLabel() const { return label_; }
  float placeholderSecondsLeft() const { return secondsLeft_; }

  int shownCount(AdType type) const { return type == AdType::Interstitial ? shownInterstitial_ : shownRewarded_; }
  int requestedTypes() const { return adTypes_; }
  bool consent() const { return consent_; }

  // Real time moves the placeholder's countdown on (called by the callback slot).
  void Tick(float unscaledSeconds);

 private:
  const SdkConfig& config_;
  SdkCallbackQueue& queue_;
  SimulatedSocialSdk* visibility_;
  bool initialized_ = false;
  int adTypes_ = 0;
  bool consent_ = false;
  bool showing_ = false;
  AdCallbacks current_;
  AdType currentType_ = AdType::Interstitial;
  std::string label_;
  float secondsLeft_ = 0;
  int shownInterstitial_ = 0;
  int shownRewarded_ = 0;
};

// The three simulated SDKs and their callback slot, made and registered together.
class SimulatedSdks {
 public:
  explicit SimulatedSdks(SdkConfig config = {});
  ~SimulatedSdks();
  SimulatedSdks(const SimulatedSdks&) = delete;
  SimulatedSdks& operator=(const SimulatedSdks&) = delete;

  // Registers Haptics, AdNetwork and SocialSdk as engine services and the callback slot as a
  // frame system. Destroy (or Uninstall) before the engine goes.
  void Install(class Engine& engine);
  void Uninstall();

  SdkConfig& config() { return config_; }
  SdkCallbackQueue& queue() { return queue_; }
  SimulatedHaptics& haptics() { return haptics_; }
  SimulatedAdNetwork& ads() { return ads_; }
  SimulatedSocialSdk& social() { return social_; }

 private:
  SdkConfig config_;
  SdkCallbackQueue queue_;
  SimulatedHaptics haptics_;
  SimulatedSocialSdk social_;
  SimulatedAdNetwork ads_;
  class Engine* engine_ = nullptr;
};

}  // namespace horde
