// The player's own settings on the shipped scene: every control of the settings panel, pressed
// through the pointer, stores its value and shows it; each stored value changes what the player
// meets (when the gun starts firing, how far a drag turns, where the upgrade button is drawn, the
// muzzle flash and the view's kick, the edge markers for zombies out of sight, the colour of
// critical damage numbers, the volume of one-shot sounds); stored values out of range are held to
// their range with a warning naming the key.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "combat/enemy_behavior.h"
#include "economy/weapon_upgrade_ui.h"
#include "feedback/effect_control.h"
#include "feedback/sound_and_vibration_manager.h"
#include "feedback/view_comfort.h"
#include "game_flow/level_control.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/navigation/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/storage/settings.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/character_control.h"
#include "screens/game_ui_control.h"
#include "screens/player_options.h"
#include "screens/threat_markers.h"
#include "services/ad_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/character.h"
#include "weapon_kit/motion_kinds.h"
#include "weapon_kit/muzzle.h"

namespace horde {
namespace {

// Ends in a slash so that the cases can append a path below the card directly.
const std::string kCard = "Screens/Panels Canvas/Settings Panel/Card/";
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One run of the shipped game. A fresh one starts with empty stored settings (a fresh save); what
// a case stores before Load() is what the game reads at launch.
struct Game {
  // Declared before the input session, which is built from this world's engine.
  test::TestWorld world;
  JsonSceneSource source{test::ShippedAssetsDir()};
  ScriptedInputSession input{world.engine()};
  UIDrawList drawn;

  // A failed ASSERT only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop as well. The instances checked at the end are dereferenced without a check by the helpers
  // and tests that follow.
  void Load() {
    test::ResetShippedAssets();  // as a fresh launch has them, also for a second game in one test
    ASSERT_NO_FATAL_FAILURE(test::LoadShippedScene(world, source));
    world.Frames(2);
    ASSERT_NE(PlayerOptions::Instance, nullptr);
    ASSERT_NE(GameUIControl::Instance, nullptr);
    ASSERT_NE(CharacterControl::Instance, nullptr);
  }
  GameObject& Find(const std::string& path) { return test::FindShipped(world, path); }
  void Tap(GameObject& element) { test::TapElement(input, element); }
  // The open panel holds the game's time scale at 0, so a test that needs game time to pass has to
  // tap Resume first.
  void OpenPanelWithTheGear() {
    Tap(Find("Screens/HUD Canvas/HUD/Settings Button"));
    ASSERT_TRUE(GameUIControl::Instance->SettingPanel->activeSelf());
  }
  // Where the element's image is drawn this frame: its rectangle in the draw list.
  UIRect DrawnRect(GameObject& element) {
    // An item is recognised by its sprite together with the position and width of the element's
    // laid-out rectangle, within 0.01. The first match is returned; with no match the test fails
    // and the caller gets an empty rectangle.
    world.scene().System<UISystem>().BuildDrawList(drawn);
    const Image* image = element.GetComponent<Image>();
    // ASSERT cannot be used in a function that returns a value, so the test runs on after a
    // failure here and the search below checks the image again.
    EXPECT_NE(image, nullptr) << element.name;
    const UIRect laid = element.GetComponent<RectTransform>()->screenRect();
    for (const UIDrawItem& item : drawn.items)
      if (item.kind == UIDrawItem::Kind::Quad && image && item.sprite == image->sprite.Get() &&
          std::fabs(item.rect.x - laid.x) < 0.01f && std::fabs(item.rect.y - laid.y) < 0.01f &&
          std::fabs(item.rect.width - laid.width) < 0.01f)
        return item.rect;
    ADD_FAILURE() << element.name << " is not drawn";
    return {};
  }
  // Taps TAP TO START and waits until the player stands at the first stage, ready to fire.
  void StartAndReachTheFirstStage() {
    input.input.Press(360, 400);
    world.Frames(1);
    input.input.Release();
    // Gives the walk to the stage up to 1800 frames and goes on in the first one in which firing
    // is allowed.
    ASSERT_TRUE(world.FramesUntil([] { return CharacterControl::Instance->AllowedToFire; }, 60 * 30));
  }
  Transform& Eye() { return CharacterControl::Instance->MainCamera->transform(); }
  Character& Hands() { return *CharacterControl::Instance->GetCharacter(); }
};

// Advertising state, log capture and the time scale outlive a single game, so they are set up and
// cleared around each test. The games themselves are made inside the tests, since several tests
// compare two or more launches.
struct ShippedPlayerOptions : ::testing::Test {
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    test::ResetShippedAssets();
    AdControl::ResetClassState();
    Log::StartCapture();
  }
  void TearDown() override {
    Log::StopCapture();
    AdControl::ResetClassState();
    // A test that ends with the settings panel open leaves the time scale at 0, which would freeze
    // the next one.
    Time::SetTimeScale(1.0f);
  }
};

// A missing label gives a text that matches no expected value, so the comparison fails with a
// readable message instead of dereferencing null.
std::string LabelText(Game& game, const std::string& path) {
  const Label* label = game.Find(path).GetComponent<Label>();
  return label ? label->text : "(no label)";
}

TEST_F(ShippedPlayerOptions, EveryControlOfThePanelStoresItsSettingShowsItAndAppliesIt) {
  Game game;
  ASSERT_NO_FATAL_FAILURE(game.Load());
  ASSERT_NO_FATAL_FAILURE(game.OpenPanelWithTheGear());
  CharacterControl& player = *CharacterControl::Instance;
  SoundAndVibrationManager& sound = *SoundAndVibrationManager::Instance;
  // The rows run in order in one game, and each starts from what the row before left. Music goes
  // from 100% down three steps of 10% to 70%, then five steps up would give 120% and stop at 100%.
  // The fire delay goes from 0.5 down to its floor of 0.2, where five steps of 0.1 would have
  // reached 0, and then four steps up to 0.6.
  const struct {
    const char* button;  // under the card
    int presses;
    const char* key;
    float stored;
    const char* shownAt;  // the label (or switch) under the card that shows the value
    const char* shown;    // the label's text; empty for a switch
    // Reads the running game and not the stored settings, so a control that only saves its value
    // fails. The left-hand row returns true because its effect is measured by the mirroring test
    // below.
    std::function<bool()> applied;
  } cases[] = {
      {"Music/Down", 3, "MusicVolume", 0.7f, "Music/Value", "70%", [&] { return sound.MusicVolume() == 0.7f; }},
      {"Music/Up", 5, "MusicVolume", 1.0f, "Music/Value", "100%",  // stops at the top
       [&] { return sound.MusicVolume() == 1.0f; }},
      {"Effects/Down", 12, "EffectsVolume", 0.0f, "Effects/Value", "0%",  // and at the bottom
       [&] { return sound.EffectsVolume() == 0.0f; }},
      {"Effects/Up", 5, "EffectsVolume", 0.5f, "Effects/Value", "50%", [&] { return sound.EffectsVolume() == 0.5f; }},
      {"Aim Speed/Up", 2, "AimSensitivity", 1.2f, "Aim Speed/Value", "1.2x",
       [&] { return std::fabs(player.Sensitivity - 1.2f) < 1e-5f; }},
      {"Fire Delay/Down", 5, "AutoFireDelay", 0.2f, "Fire Delay/Value", "0.2 s",
       [&] { return std::fabs(player.WaitTimeBeforeFire - 0.2f) < 1e-5f; }},
      {"Fire Delay/Up", 4, "AutoFireDelay", 0.6f, "Fire Delay/Value", "0.6 s",
       [&] { return std::fabs(player.WaitTimeBeforeFire - 0.6f) < 1e-5f; }},
      {"Left Hand/Left Hand Switch", 1, "LeftHandedHud", 1, "Left Hand/Left Hand Switch", "", [] { return true; }},
      {"Fewer Flashes/Fewer Flashes Switch", 1, "ReducedFlashes", 1, "Fewer Flashes/Fewer Flashes Switch", "",
       [] { return ViewComfort::Reduced(); }},
      {"Captions/Captions Switch", 1, "SoundCaptions", 1, "Captions/Captions Switch", "",
       [&] { return game.Find("Screens/HUD Canvas/HUD/Sound Captions").GetComponent<ThreatMarkers>()->Enabled; }},
      {"Safe Colours/Safe Colours Switch", 1, "SafeCriticalColour", 1, "Safe Colours/Safe Colours Switch", "",
       [] { return EffectControl::Instance->UseSafeColours; }},
      {"Safe Colours/Safe Colours Switch", 1, "SafeCriticalColour", 0, "Safe Colours/Safe Colours Switch", "",
       [] { return !EffectControl::Instance->UseSafeColours; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    for (int i = 0; i < c.presses; ++i) game.Tap(game.Find(kCard + c.button));
    EXPECT_TRUE(GameUIControl::Instance->SettingPanel->activeSelf()) << "a setting does not close the panel";
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // An empty text marks a switch, which is stored as an integer and shown by its animator's
    // IsOn. The other controls store a float and show it on a label.
    if (std::string(c.shown).empty()) {
      EXPECT_EQ(Settings::GetInt(c.key), static_cast<int>(c.stored));
      GameObject& toggle = game.Find(kCard + c.shownAt);
      EXPECT_EQ(toggle.GetComponent<Animator>()->GetBool("IsOn"), c.stored != 0);
    } else {
      EXPECT_NEAR(Settings::GetFloat(c.key), c.stored, 1e-5f);
      EXPECT_EQ(LabelText(game, kCard + c.shownAt), c.shown);
    }
    EXPECT_TRUE(c.applied()) << "applied to the running game at once";
  }

  // The effects volume scales what a one-shot is played at (here 50 %).
  AudioSource* next = sound.NextSource();
  // The source is fetched before the sound is played, and the sound is then expected on this same
  // one, so nothing else may play in between.
  ASSERT_NE(next, nullptr);
  ASSERT_NE(sound.BloodSound.Get(), nullptr);
  // Relies on the table having left the effects volume at 0.5: the requested 0.4 is played at 0.4
  // * 0.5 = 0.2.
  sound.PlayCustomSound(sound.BloodSound.Get(), Vec3(1, 0, 0), 0.4f, 1.0f);
  EXPECT_FLOAT_EQ(next->volume, 0.2f);
}

TEST_F(ShippedPlayerOptions, StoredValuesAreHeldToTheirRangesWithAWarningAndAFreshSaveKeepsTodaysFeel) {
  // The rows show the limits: the fire delay is held to 0.2 to 1.0, the aim speed to at least 0.3,
  // and the volumes are cut at 0 or 1. A value that is not a number has no nearest limit, so it
  // falls back to the default of 0.5. A warning is expected just where a stored value could not be
  // used as it was.
  const struct {
    const char* key;
    float stored;  // NaN: not a number; -1 with missing: never written
    // When this is set, the number in the stored column is a filler and is not written.
    bool missing;
    float applied;
    const char* labelPath;
    const char* shown;
    bool warns;
  } cases[] = {
      {"AutoFireDelay", 0, true, 0.5f, "Fire Delay/Value", "0.5 s", false},
      {"AutoFireDelay", 5.0f, false, 1.0f, "Fire Delay/Value", "1.0 s", true},
      {"AutoFireDelay", 0.05f, false, 0.2f, "Fire Delay/Value", "0.2 s", true},
      {"AutoFireDelay", kNaN, false, 0.5f, "Fire Delay/Value", "0.5 s", true},
      {"AutoFireDelay", 0.8f, false, 0.8f, "Fire Delay/Value", "0.8 s", false},
      {"AimSensitivity", 0, true, 1.0f, "Aim Speed/Value", "1.0x", false},
      {"AimSensitivity", -3.0f, false, 0.3f, "Aim Speed/Value", "0.3x", true},
      {"EffectsVolume", 0, true, 1.0f, "Effects/Value", "100%", false},
      {"EffectsVolume", 4.0f, false, 1.0f, "Effects/Value", "100%", true},
      {"MusicVolume", -1.0f, false, 0.0f, "Music/Value", "0%", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.missing ? " missing" : " = " + std::to_string(c.stored)));
    // The capture starts afresh for each row. Otherwise the warning from the NaN row would still
    // be found in the row for 0.8, which has the same key and must not warn.
    Log::StopCapture();
    Log::StartCapture();
    Game game;
    // Written after the game is made, because a new one starts with empty settings, and before
    // Load(), which is when the value is read.
    if (!c.missing) Settings::SetFloat(c.key, c.stored);
    ASSERT_NO_FATAL_FAILURE(game.Load());
    const CharacterControl& player = *CharacterControl::Instance;
    const SoundAndVibrationManager& sound = *SoundAndVibrationManager::Instance;
    const std::string key = c.key;
    // Any key not named here is read as the music volume, so a row with a new key needs its own
    // branch.
    const float applied = key == "AutoFireDelay"    ? player.WaitTimeBeforeFire
                          : key == "AimSensitivity" ? player.Sensitivity
                          : key == "EffectsVolume"  ? sound.EffectsVolume()
                                                    : sound.MusicVolume();
    EXPECT_NEAR(applied, c.applied, 1e-5f);
    EXPECT_EQ(LabelText(game, kCard + c.labelPath), c.shown);
    EXPECT_EQ(Log::CapturedContains("stored setting " + key), c.warns);
    if (c.missing) {
      EXPECT_FALSE(Settings::HasKey(c.key)) << "a fresh save gains no key by being read";
    } else {
      const float kept = Settings::GetFloat(c.key);
      // NaN is not equal to itself, so that row needs the second half of the condition.
      EXPECT_TRUE(kept == c.stored || (std::isnan(kept) && std::isnan(c.stored)))
          << "the stored value is not overwritten";
    }
  }
}

TEST_F(ShippedPlayerOptions, TheRestTimeDecidesWhenTheGunStartsFiring) {
  // The two ends of the allowed range and the default between them.
  for (const float delay : {0.2f, 0.5f, 1.0f}) {
    SCOPED_TRACE(delay);
    Game game;
    Settings::SetFloat("AutoFireDelay", delay);
    ASSERT_NO_FATAL_FAILURE(game.Load());
    ASSERT_NO_FATAL_FAILURE(game.StartAndReachTheFirstStage());
    // A target the crosshair rests on: a box on the zombies' hit layer, straight ahead.
    GameObject* target = game.world.scene().CreateObject("Target");
    target->SetLayer(17);
    target->transform().SetPosition(game.Eye().position() + game.Eye().forward() * 5.0f);
    // Turned with the eye, so the wide 3 by 3 face of the box lies square across the line of
    // sight.
    target->transform().SetRotation(game.Eye().rotation());
    target->AddComponent<BoxCollider>()->size = {3, 3, 0.5f};
    game.world.Frames(1);

    // Counted relative to this moment, so shots fired earlier do not matter.
    const int shotsBefore = game.Hands().GetShotsFired();
    // Game time and not wall-clock time, so the result does not depend on how fast the test runs.
    const double pressedAt = Time::time();
    game.input.input.Press(500, 900);  // held still, away from every button
    ASSERT_TRUE(game.world.FramesUntil([&] { return game.Hands().GetShotsFired() > shotsBefore; }, 120));
    const double waited = Time::time() - pressedAt;
    game.input.input.Release();
    // The small allowance covers rounding in the added-up frame times. With a delay of 0.5 the
    // first shot must come between 0.499 and 0.6 seconds after the press.
    EXPECT_GE(waited, delay - 1e-3);
    EXPECT_LE(waited, delay + 0.1) << "the first shot follows the rest at once";
  }
}

TEST_F(ShippedPlayerOptions, AimSpeedScalesHowFarADragTurnsTheView) {
  // Makes the same drag in two separate games that differ only in the stored aim speed, and
  // compares the angles.
  float turned[2] = {0, 0};
  const float speeds[2] = {1.0f, 2.0f};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(speeds[i]);
    Game game;
    Settings::SetFloat("AimSensitivity", speeds[i]);
    ASSERT_NO_FATAL_FAILURE(game.Load());
    ASSERT_NO_FATAL_FAILURE(game.StartAndReachTheFirstStage());
    const Vec3 before = game.Eye().forward();
    game.input.input.Press(300, 900);
    game.world.Frames(1);
    for (int step = 1; step <= 3; ++step) {  // 30 pixels to the right, 10 a frame
      game.input.input.Move(300.0f + 10.0f * step, 900);
      game.world.Frames(1);
    }
    game.input.input.Release();
    game.world.Seconds(1.5);  // the look settles and any recoil springs back
    const Vec3 after = game.Eye().forward();
    // The signed turn about the vertical axis in degrees: the cross product's y grows with the
    // sine of the angle and the dot product with its cosine. A level quarter turn has a sine of
    // size 1 and a cosine of 0, which gives 90 with a sign for the side.
    turned[i] = std::atan2(glm::cross(before, after).y, glm::dot(before, after)) * math::kRad2Deg;
  }
  // Also keeps the division below away from a turn of almost zero.
  ASSERT_GT(std::fabs(turned[0]), 0.5f) << "the drag turns the view at all";
  EXPECT_NEAR(turned[1] / turned[0], 2.0f, 0.1f);
}

TEST_F(ShippedPlayerOptions, LeftHandedMirrorsTheUpgradeButtonAndTheAmmoCountersAndIsKeptForTheNextLaunch) {
  const char* mirrored[] = {"Upgrade Canvas/Upgrade Screen/Upgrade Button", "Screens/HUD Canvas/HUD/Ammo",
                            "Screens/HUD Canvas/HUD/Magazine"};
  // Kept outside the block because the later launches are compared with these places after the
  // first game is gone.
  std::vector<UIRect> rightHanded;
  {
    Game game;
    ASSERT_NO_FATAL_FAILURE(game.Load());
    const float width = static_cast<float>(Camera::ScreenWidth());
    GameObject& button = game.Find(mirrored[0]);
    for (const char* path : mirrored)
      rightHanded.push_back(game.Find(path).GetComponent<RectTransform>()->screenRect());
    const UIRect drawnBefore = game.DrawnRect(button);
    ASSERT_LT(drawnBefore.center().x, width / 2) << "the right hand's upgrade button is on the left";

    ASSERT_NO_FATAL_FAILURE(game.OpenPanelWithTheGear());
    game.Tap(game.Find(kCard + "Left Hand/Left Hand Switch"));
    game.Tap(game.Find(kCard + "Resume"));
    const UIRect drawnAfter = game.DrawnRect(button);
    // Mirroring puts the left edge where the right edge was, measured from the other side. On a
    // screen 720 wide, a button from 20 to 120 would move to 600 to 700.
    EXPECT_NEAR(drawnAfter.x, width - drawnBefore.xMax(), 0.5f) << "drawn on the other side";
    EXPECT_NEAR(drawnAfter.y, drawnBefore.y, 0.5f);
    for (size_t i = 0; i < std::size(mirrored); ++i) {
      SCOPED_TRACE(mirrored[i]);
      const UIRect now = game.Find(mirrored[i]).GetComponent<RectTransform>()->screenRect();
      EXPECT_NEAR(now.x, width - rightHanded[i].xMax(), 0.5f);
      // The element moves across without being stretched.
      EXPECT_NEAR(now.width, rightHanded[i].width, 0.5f);
    }
    // A tap where the button is drawn now presses it: the upgrade screen opens.
    ASSERT_TRUE(game.world.FramesUntil([] { return CharacterControl::Instance->GetEquippedWeapon() != nullptr; }, 240));
    // Asked for again after the switch, so the press lands on the mirrored place; a button that
    // was only drawn there but still took touches at the old place would not open the screen.
    const Vec2 at = game.DrawnRect(button).center();
    game.input.input.Press(at.x, at.y);
    game.world.Frames(1);
    game.input.input.Release();
    EXPECT_TRUE(game.world.FramesUntil([] { return WeaponUpgradeUI::Instance->IsUpgradingOn; }, 300));
  }
  // Each value gets its own launch. 1 must mirror the button as the switch did, while 7 must leave
  // it in its right-handed place and log a warning.
  for (const int stored : {1, 7}) {
    SCOPED_TRACE(stored);
    Game game;
    Settings::SetInt("LeftHandedHud", stored);
    ASSERT_NO_FATAL_FAILURE(game.Load());
    const float width = static_cast<float>(Camera::ScreenWidth());
    const UIRect button = game.Find(mirrored[0]).GetComponent<RectTransform>()->screenRect();
    const float expectedX = stored == 1 ? width - rightHanded[0].xMax() : rightHanded[0].x;
    EXPECT_NEAR(button.x, expectedX, 0.5f) << "only 1 is on; anything else reads off";
    EXPECT_EQ(Log::CapturedContains("stored setting LeftHandedHud"), stored != 1);
  }
}

TEST_F(ShippedPlayerOptions, SoundCaptionsMarkTheSideAZombieOutOfSightComesFrom) {
  Game game;
  ASSERT_NO_FATAL_FAILURE(game.Load());
  ASSERT_NO_FATAL_FAILURE(game.StartAndReachTheFirstStage());
  ThreatMarkers& markers = *game.Find("Screens/HUD Canvas/HUD/Sound Captions").GetComponent<ThreatMarkers>();
  GameObject& left = *markers.LeftMarker;
  GameObject& right = *markers.RightMarker;
  // One zombie of the stage speaks for itself: the others are put away.
  const auto* enemies = CharacterControl::Instance->GetEnemies();
  ASSERT_NE(enemies, nullptr);
  EnemyBehavior* zombie = nullptr;
  // Keeps the first living zombie and switches off every other active one, including the dead and
  // those without a behaviour, since one of them could light a marker by itself.
  for (const Handle<GameObject>& h : *enemies) {
    if (!h || !h->activeInHierarchy()) continue;
    auto* behaviour = h->GetComponent<EnemyBehavior>();
    if (!zombie && behaviour && !behaviour->IsDead)
      zombie = behaviour;
    else
      h->SetActive(false);
  }
  ASSERT_NE(zombie, nullptr);
  CharacterControl::Instance->SetFireReady(false);  // nobody shoots it while it is moved around

  // The side rows stand only 0.5 ahead but 5 aside, about 84 degrees off the view's centre, so
  // they are out of sight without being behind. The earshot row is about 17 away, while the rows
  // behind that do light a marker are a little over 4 away.
  const struct {
    const char* where;
    bool captions;
    float ahead, aside;  // metres along the view's forward and right, on the ground
    bool leftLit, rightLit;
  } cases[] = {
      {"in sight ahead", true, 6, 0, false, false},
      {"behind, to the left", true, -4, -1.5f, true, false},
      {"behind, to the right", true, -4, 1.5f, false, true},
      {"beside the view on the right", true, 0.5f, 5, false, true},
      {"beside the view on the left", true, 0.5f, -5, true, false},
      {"behind but out of earshot", true, -17, -1, false, false},
      {"behind, captions off", false, -4, -1.5f, false, false},
  };
  // Mirrors the state of the switch, because a tap only flips it. It is flipped on for the first
  // row and off again for the last.
  bool captionsOn = false;
  ASSERT_NO_FATAL_FAILURE(game.OpenPanelWithTheGear());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    if (captionsOn != c.captions) {
      if (!GameUIControl::Instance->SettingPanel->activeSelf()) game.OpenPanelWithTheGear();
      game.Tap(game.Find(kCard + "Captions/Captions Switch"));
      captionsOn = c.captions;
    }
    // The panel has to be closed before the zombie is moved, since the game stands still while it
    // is open.
    if (GameUIControl::Instance->SettingPanel->activeSelf()) game.Tap(game.Find(kCard + "Resume"));
    Vec3 forward = game.Eye().forward();
    // Flattened and brought back to length 1, so that the distances in the table are measured
    // along the ground even if the view tilts up or down.
    forward.y = 0;
    forward = glm::normalize(forward);
    // The cross product in this order points left, hence the sign change. With forward (0, 0, 1)
    // it gives (-1, 0, 0), which becomes (1, 0, 0), the right-hand side.
    const Vec3 rightAxis = glm::normalize(glm::cross(forward, Vec3(0, 1, 0))) * -1.0f;
    Vec3 at = game.Eye().position() + forward * c.ahead + rightAxis * c.aside;
    // The zombie keeps its own height; the eye's height would lift it off the ground.
    at.y = zombie->gameObject().transform().position().y;
    if (PathAgent* agent = zombie->AI.Get())
      agent->Teleport(at);
    else
      zombie->gameObject().transform().SetPosition(at);
    game.world.Frames(2);
    const Vec3 placed = zombie->gameObject().transform().position();
    // Measured on the ground only and with a metre to spare, as two frames have passed since the
    // move. Without this check a zombie that never arrived could pass the rows that expect no
    // marker.
    ASSERT_LT(glm::length(Vec3(placed.x - at.x, 0, placed.z - at.z)), 1.0f) << "the zombie stands where it was put";
    EXPECT_EQ(left.activeSelf(), c.leftLit);
    EXPECT_EQ(right.activeSelf(), c.rightLit);
  }
}

TEST_F(ShippedPlayerOptions, FewerFlashesShrinkTheMuzzleFlashAndTheViewsKick) {
  // Index 0 holds the peaks of the normal game and index 1 those of the game with fewer flashes.
  float kick[2] = {0, 0};
  int sparks[2] = {0, 0};
  for (int reduced = 0; reduced < 2; ++reduced) {
    SCOPED_TRACE(reduced);
    Game game;
    Settings::SetInt("ReducedFlashes", reduced);
    ASSERT_NO_FATAL_FAILURE(game.Load());
    game.world.Seconds(1.5);
    std::vector<RecoilMotion*> recoils;
    game.world.scene().FindObjectsOfType<RecoilMotion>(recoils);
    RecoilMotion* camera = nullptr;
    // The scene may hold several recoil motions; only the one that moves the camera is what the
    // player sees as the view's kick.
    for (RecoilMotion* r : recoils)
      if (r->motionType == MotionType::Camera) camera = r;
    ASSERT_NE(camera, nullptr);
    std::vector<Muzzle*> muzzles;
    game.world.scene().FindObjectsOfType<Muzzle>(muzzles);
    for (int frame = 0; frame < 40; ++frame) {  // two pistol shots
      game.Hands().StartFiring(true);
      game.world.Frames(1);
      // Sampled every frame and kept as a maximum, because the kick swings out and springs back
      // between shots and a single reading could miss it.
      kick[reduced] = std::max(kick[reduced], glm::length(camera->springRotation.currentValue));
      for (Muzzle* m : muzzles)
        if (m->gameObject().activeInHierarchy() && m->GetParticlesFire())
          sparks[reduced] = std::max(sparks[reduced], m->GetParticlesFire()->particleCount());
    }
    // Makes sure that the peaks come from real shots in both games and not from an idle gun.
    ASSERT_GE(game.Hands().GetShotsFired(), 2);
    game.Hands().StartFiring(false);
  }
  ASSERT_GT(kick[0], 0.1f);
  ASSERT_GT(sparks[0], 0);
  // The kick is a continuous value and can be held to the exact scale. Particles come in whole
  // numbers, so for them only fewer, but more than none, is asked.
  EXPECT_NEAR(kick[1] / kick[0], ViewComfort::kReducedScale, 0.03f);
  EXPECT_LT(sparks[1], sparks[0]);
  EXPECT_GT(sparks[1], 0) << "fewer, not none: the shot still shows";
}

TEST_F(ShippedPlayerOptions, SafeColoursDrawCriticalDamageInOrangeAndTheRestInBlue) {
  for (const int safe : {0, 1}) {
    SCOPED_TRACE(safe);
    Game game;
    Settings::SetInt("SafeCriticalColour", safe);
    ASSERT_NO_FATAL_FAILURE(game.Load());
    EffectControl& effects = *EffectControl::Instance;
    const Vec3 at = game.Eye().position() + game.Eye().forward() * 4.0f;
    // Two different numbers, so that each text can be found by what it says.
    effects.SpawnDamageText(37, true, at);
    effects.SpawnDamageText(12, false, at);
    std::vector<TextMesh*> texts;
    game.world.scene().FindObjectsOfType<TextMesh>(texts);
    // If a text is not found its colour stays black, and the normal one then fails against white,
    // or against being bluer than red.
    Color critical{0, 0, 0, 0}, normal{0, 0, 0, 0};
    for (TextMesh* t : texts) {
      // Texts that are switched off are not on show and must not be taken for the ones just
      // spawned.
      if (!t->gameObject().activeInHierarchy()) continue;
      if (t->text == "37") critical = t->color;
      if (t->text == "12") normal = t->color;
    }
    const Color wantCritical = safe ? effects.SafeCriticalDamageColor : effects.CriticalDamageColor;
    const Color wantNormal = safe ? effects.SafeDamageColor : Color(1, 1, 1, 1);
    EXPECT_EQ(critical.r, wantCritical.r);
    EXPECT_EQ(critical.g, wantCritical.g);
    EXPECT_EQ(critical.b, wantCritical.b);
    EXPECT_EQ(normal.r, wantNormal.r);
    EXPECT_EQ(normal.b, wantNormal.b);
    if (safe) {
      // The comparisons above only show that the configured colours are used. These two also fail
      // if the configured colours themselves stop being reddish and bluish.
      EXPECT_GT(critical.r, critical.b) << "orange";
      EXPECT_GT(normal.b, normal.r) << "blue";
    }
  }
}

}  // namespace
}  // namespace horde
