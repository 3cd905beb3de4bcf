// Steady play must not touch the heap: every allocation in a frame is time taken from the frame and
// memory fragmented on a small device. The shipped scene is driven here through the real input
// path (taps on what the player sees) and the frames in between are counted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/all_types.h"
#include "feedback/effect_control.h"
#include "game_flow/level_control.h"
#include "game_flow/stored_keys.h"
#include "platform/audio/audio_engine.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "screens/game_ui_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

// The null back end keeps a record of every play for tests that listen (strings that allocate);
// a device back end keeps none, and neither does this one.
class UnrecordedOutput : public NullAudioOutput {
 public:
  bool records() const override { return false; }
};

class SteadyPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAllTypes();
    ResetShippedAssets();
    settings_ = SettingsStore::OpenInMemory();
    Settings::SetStore(settings_.get());
    UI::SetScreenSize(720, 1280);
    Camera::SetScreenSize(720, 1280);
    std::string error;
    ASSERT_TRUE(audio_.Install(world_.engine(), error)) << error;
    sdks_.Install(world_.engine());
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world_, source_));
  }
  void TearDown() override {
    for (FrameSystem* s : added_) world_.engine().RemoveSystem(s);
    audio_.Uninstall();
    Settings::SetStore(nullptr);
  }
  void Add(FrameSystem& s) {
    world_.engine().AddSystem(&s);
    added_.push_back(&s);
  }
  std::unique_ptr<SettingsStore> settings_;
  JsonSceneSource source_{ShippedAssetsDir()};
  TestWorld world_;
  ScriptedInput scripted_{Vec2(720, 1280)};
  InputSystem input_{scripted_};
  AudioEngine audio_{std::make_unique<UnrecordedOutput>()};
  SimulatedSdks sdks_{SdkConfig{}};
  std::vector<FrameSystem*> added_;
};

// The settings panel's switches are buttons wired by name to their operations ("TurnOnOffSound",
// "TurnOnOffVibration": longer than a string kept in place). Once each has run, pressing them again
// and again, with the frames between the taps, allocates nothing, and every tap still switches.
TEST_F(SteadyPlay, TappingTheSettingsSwitchesAgainAndAgainAllocatesNothing) {
  Add(input_);
  world_.Frames(10);
  auto tap = [&](const GameObject& target) {
    const Vec2 at = target.GetComponent<RectTransform>()->screenRect().center();
    scripted_.Press(at.x, at.y);
    world_.Frames(1);
    scripted_.Release();
    world_.Frames(2);
  };
  GameObject* settingsButton = world_.scene().Find("Screens/HUD Canvas/HUD/Settings Button");
  ASSERT_NE(settingsButton, nullptr);
  tap(*settingsButton);
  ASSERT_NE(GameUIControl::Instance, nullptr);
  ASSERT_TRUE(world_.FramesUntil([] { return GameUIControl::Instance->SettingPanel->activeInHierarchy(); }, 120));
  world_.Frames(30);  // the panel's opening tween
  auto shownButton = [&](std::string_view operation) -> GameObject* {
    std::vector<Button*> buttons;
    world_.scene().FindObjectsOfType<Button>(buttons);
    for (Button* b : buttons)
      for (const ButtonCall& call : b->onClick)
        if (call.operation == operation && b->gameObject().activeInHierarchy()) return &b->gameObject();
    return nullptr;
  };
  GameObject* sound = shownButton("TurnOnOffSound");
  GameObject* vibration = shownButton("TurnOnOffVibration");
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(vibration, nullptr);
  for (int i = 0; i < 2; ++i) {  // each path once, both ways
    tap(*sound);
    tap(*vibration);
  }
  const int soundBefore = Settings::GetInt(keys::kIsSoundOn);
  const int vibrationBefore = Settings::GetInt(keys::kIsVibrationOn);

  const long long before = AllocationCount();
  for (int i = 0; i < 11; ++i) {
    tap(*sound);
    tap(*vibration);
  }
  EXPECT_EQ(AllocationCount() - before, 0) << "allocations over 22 taps on the settings switches";
  EXPECT_NE(Settings::GetInt(keys::kIsSoundOn), soundBefore) << "an odd number of taps switched the sound";
  EXPECT_NE(Settings::GetInt(keys::kIsVibrationOn), vibrationBefore) << "and the vibration";
}

// The pooled damage numbers and hit effects are made hidden while the level loads and are first
// shown by the first hits of a fight: those first showings (the number's animator binding its
// controller and posing, a spark's particles) must find their buffers made already.
TEST_F(SteadyPlay, PooledDamageNumbersAndHitEffectsShownForTheFirstTimeAllocateNothing) {
  Add(input_);
  // The first seconds also answer the ad network's start-up calls (logged once): past them.
  world_.Seconds(3.0);
  ASSERT_NE(EffectControl::Instance, nullptr);
  EffectControl& effects = *EffectControl::Instance;
  const Vec3 at(0.0f, 1.5f, 6.0f);
  int shownNumbers = 0;
  auto countShown = [&] {
    shownNumbers = 0;
    std::vector<TextMesh*> texts;
    effects.gameObject().GetComponentsInChildren<TextMesh>(texts);
    for (TextMesh* t : texts)
      if (t->text == "57") ++shownNumbers;
  };

  const long long before = AllocationCount();
  // More hits than the ring holds, each on its own target: every number of the ring is shown.
  static int targets[64];
  for (int i = 0; i < 64; ++i) {
    effects.SpawnDamageText(static_cast<float>(i) + 0.25f, i % 4 == 0, at, &targets[i]);
    effects.SpawnEffectOnBulletImpact("Blood Effect", at, Quat(1, 0, 0, 0));
    if (i % 8 == 0) effects.GetPrefabForControl("GoreEffect")->transform().SetPosition(at);
    effects.PlayImpactEffect(i % 2 ? "ConcreteImpact" : "MetalImpact", at, Quat(1, 0, 0, 0));
    world_.Frames(1);
  }
  world_.Frames(30);
  const long long allocations = AllocationCount() - before;
  countShown();
  EXPECT_EQ(allocations, 0) << "allocations while showing damage numbers and hit effects for the first time";
  EXPECT_EQ(shownNumbers, 1) << "the 58th hit's number (57) is on screen";
}

}  // namespace
}  // namespace horde::test
