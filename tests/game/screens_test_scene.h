/*
 * Builds the small scene in code and gives tests a fixture that loads it and reaches its screens.
 * A test adjusts the scene source first, then calls Load, which hands the source to the engine,
 * builds scene 0 and runs one frame so the components can start. From then on the test drives the
 * screens through accessors or scripted input. The fixture owns the switch animator controller and
 * the simulated ad network, while the scene source only borrows the controller.
 */
#pragma once
// A small game with every screen built in code: the level controller with three one-stage levels,
// the store, money, ads, a player controller without a body, and the end, settings and tutorial
// panels wired as the shipped scene wires them. Each load builds it afresh, so a reload is a real
// reload and the class-wide slots point at the new copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/currency_manager.h"
#include "feedback/sound_and_vibration_manager.h"
#include "game_flow/game_control.h"
#include "game_flow/level_control.h"
#include "game_flow/save_manager.h"
#include "game_flow/single_stage_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/input/scripted_session.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/ui/label.h"
#include "player/character_control.h"
#include "screens/end_level_manager.h"
#include "screens/game_ui_control.h"
#include "screens/instruction_control.h"
#include "services/ad_control.h"
#include "test_controllers.h"
#include "test_levels.h"
#include "test_world.h"

namespace horde::test {

class ScreensScene : public SceneSource {
 public:
  // Copied into the ad controller during Build, so a test must change it before Load for it to
  // count.
  bool showingAds = true;
  // Goes up by one per build, the first load included. Tests compare it before and after to count
  // reloads.
  int builds = 0;
  // Borrowed, not owned. The fixture fills it in SetUp, before a scene is built, because the
  // switches need a controller with the IsOn parameter.
  const AnimatorController* switchController = nullptr;

  int SceneCount() const override { return 1; }
  // Any name leads to scene 0, so a reload by name builds this same scene again.
  int IndexOf(const std::string&) const override { return 0; }
  std::string NameOf(int) const override { return "screens"; }

  bool Build(Scene& s, int, std::string&) override {
    ++builds;
    GameObject* game = s.CreateObject("Game");
    game->AddComponent<SaveManager>();
    auto* lc = game->AddComponent<LevelControl>();
    game->AddComponent<CurrencyManager>();
    // Kept across loads; the copy each reload brings removes its own object.
    s.CreateObject("Ads")->AddComponent<AdControl>()->ShowingAd = showingAds;
    game->AddComponent<CharacterControl>();
    // Needs the level controller made above, since the three levels are attached to it.
    AddOneStageLevels(s, *lc, 3);

    GameObject* ui = s.CreateObject("Screens");
    auto* control = ui->AddComponent<GameUIControl>();
    GameObject* end = s.CreateObject("End Panel", ui);
    auto* screen = end->AddComponent<EndLevelManager>();
    GameObject* win = s.CreateObject("Win Panel", end);
    // Both result panels start inactive, so one found active later was switched on by the end
    // screen and not left that way by the build.
    win->SetActive(false);
    screen->WinGamePanel = Handle<GameObject>(win);
    screen->RewardWinText = Handle<Label>(s.CreateObject("Reward", win)->AddComponent<Label>());
    screen->X3RewardText = Handle<Label>(s.CreateObject("X3 Reward", win)->AddComponent<Label>());
    GameObject* lose = s.CreateObject("Lose Panel", end);
    lose->SetActive(false);
    screen->LoseGamePanel = Handle<GameObject>(lose);
    screen->RewardLoseText = Handle<Label>(s.CreateObject("Reward", lose)->AddComponent<Label>());
    control->EndGamePanel = Handle<GameObject>(end);

    GameObject* settings = s.CreateObject("Settings Panel", ui);
    // Left active here, as is the end panel. The tests expect both closed after Load, so it is
    // start-up code that has to close them.
    control->SettingPanel = Handle<GameObject>(settings);
    // Pairs each child's name with the address of the handle it fills, so making the object and
    // wiring it stay in one step. A new switch needs only another pair.
    for (auto [name, slot] :
         {std::pair{"Sound Switch", &control->SoundObject}, std::pair{"Vibration Switch", &control->VibrationObject}}) {
      GameObject* sw = s.CreateObject(name, settings);
      sw->AddComponent<Animator>()->controller = AssetRef<AnimatorController>(switchController);
      *slot = Handle<GameObject>(sw);
    }
    s.CreateObject("Sound")->AddComponent<SoundAndVibrationManager>();

    GameObject* tutorial = s.CreateObject("Tutorial", ui);
    auto* guide = tutorial->AddComponent<InstructionControl>();
    // These objects are all created active as well; the tutorial's own start-up has to hide the
    // finger and the upgrade arrow while keeping the start panel.
    for (auto [name, slot] : {std::pair{"Start Panel", &guide->StartPanel}, std::pair{"Finger", &guide->Finger},
                              std::pair{"Upgrade Arrow", &guide->UpgradeArrow},
                              std::pair{"Hold Arrow", &guide->HoldToUpgradeArrow}, std::pair{"BG", &guide->BG}})
      *slot = Handle<GameObject>(s.CreateObject(name, tutorial));
    GameObject* row = s.CreateObject("Part Row", ui);
    // A fixed, known spot for the hold arrow to be placed against: the tutorial test expects it at
    // x 300, y 900 plus kHoldArrowRise.
    row->transform().SetPosition({300, 900, 0});
    return true;
  }
};

struct ScreensTest : ::testing::Test {
  TestWorld world;
  ScriptedInputSession input{world.engine()};
  std::unique_ptr<AnimatorController> switchController = MakeBoolController("test_switch", {"IsOn"});
  ScreensScene source;
  // The simulated ad network, every ad type loaded unless a test says otherwise.
  SimulatedSdks sdks;

  // The ad network is installed in the constructor, so it is in place before SetUp and any scene
  // load. The destructor's body removes it while the world and the network object still exist, as
  // members are destroyed afterwards.
  ScreensTest() { sdks.Install(world.engine()); }
  ~ScreensTest() override { sdks.Uninstall(); }

  void SetUp() override {
    AdControl::ResetClassState();
    source.switchController = switchController.get();
  }
  void TearDown() override { AdControl::ResetClassState(); }

  void Load() {
    world.engine().SetSceneSource(&source);
    ASSERT_TRUE(world.engine().LoadSceneNow(0));
    world.Frames(1);
  }
  // The accessors look up the current instance at each call, so they follow a reload to the new
  // copies. A reference kept from before a reload still names the old object. They need a
  // successful Load first.
  LevelControl& level() { return *LevelControl::Instance; }
  GameUIControl& control() { return *GameUIControl::Instance; }
  EndLevelManager& endScreen() { return *control().EndGamePanel->GetComponent<EndLevelManager>(); }
  InstructionControl& guide() { return *InstructionControl::Instance; }
  float Money() { return CurrencyManager::Instance->GetCurrentMoney(); }
  GameObject* Find(const std::string& path) { return world.scene().Find(path); }
};

}  // namespace horde::test
