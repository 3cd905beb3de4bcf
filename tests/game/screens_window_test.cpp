// The shipped game on screens of every shape: the canvas, the cameras and the pointer follow the
// virtual screen when it is resized mid-run (as a window's drawable is), so a tap on a button's
// drawn position presses it, the whole interface stays on the screen, and the crosshair is drawn
// where the gun fires. Escape and Back open the settings as a pause; their Quit button ends the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/all_types.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/render/camera.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/character_control.h"
#include "screens/game_ui_control.h"
#include "services/ad_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/weapon.h"

namespace horde {
namespace {

struct ShippedWindow : ::testing::Test {
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    test::ResetShippedAssets();
    AdControl::ResetClassState();
    Screen::SetSize(720, 1280);
  }
  void TearDown() override {
    AdControl::ResetClassState();
    Screen::SetSize(720, 1280);
    Time::SetTimeScale(1.0f);
  }

  void Load() {
    ASSERT_NO_FATAL_FAILURE(test::LoadShippedScene(world, source));
    world.Frames(2);
    ASSERT_NE(GameUIControl::Instance, nullptr);
  }
  GameObject& Find(const std::string& path) {
    GameObject* g = world.scene().Find(path);
    EXPECT_NE(g, nullptr) << path;
    return *g;
  }
  // What the renderer draws this frame.
  const UIDrawList& Drawn() {
    world.scene().System<UISystem>().BuildDrawList(drawn);
    return drawn;
  }
  // Where the element's image is drawn: the draw list's rectangle for that image, which must exist.
  UIRect DrawnRect(GameObject& element) {
    const Image* image = element.GetComponent<Image>();
    EXPECT_NE(image, nullptr) << element.name;
    const UIRect laid = element.GetComponent<RectTransform>()->screenRect();
    for (const UIDrawItem& item : Drawn().items)
      if (item.kind == UIDrawItem::Kind::Quad && image && item.sprite == image->sprite.Get() &&
          std::fabs(item.rect.x - laid.x) < 0.01f && std::fabs(item.rect.y - laid.y) < 0.01f &&
          std::fabs(item.rect.width - laid.width) < 0.01f)
        return item.rect;
    ADD_FAILURE() << element.name << " is not drawn";
    return {};
  }
  void TapAt(Vec2 at) { input.Tap(at); }
  static float DegreesBetween(Vec3 a, Vec3 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * math::kRad2Deg;
  }

  JsonSceneSource source{test::ShippedAssetsDir()};
  test::TestWorld world;
  ScriptedInputSession input{world.engine()};
  UIDrawList drawn;
};

TEST_F(ShippedWindow, AResizedScreenKeepsTapsOnButtonsTheHudOnScreenAndTheCrosshairOnTheGunsLine) {
  Load();
  ASSERT_TRUE(world.FramesUntil([] { return CharacterControl::Instance->GetEquippedWeapon() != nullptr; }, 240));
  const struct {
    const char* what;
    int width, height;
    float pixelsPerPoint;
  } screens[] = {
      {"the window a 1920 x 1080 desktop opens", 585, 1040, 1.0f},
      {"a landscape window", 1000, 700, 1.0f},
      {"a high-density phone", 1170, 2080, 2.0f},
      {"a narrow, tall window", 400, 1200, 1.0f},
      {"back to the default", 720, 1280, 1.0f},
  };
  GameObject& settingsButton = Find("Screens/HUD Canvas/HUD/Settings Button");
  GameObject& resume = Find("Screens/Panels Canvas/Settings Panel/Card/Resume");
  GameObject& dot = Find("Screens/HUD Canvas/HUD/Crosshair/Dot");
  for (const auto& s : screens) {
    SCOPED_TRACE(s.what);
    Screen::SetSize(s.width, s.height, s.pixelsPerPoint);  // what the window does with a new drawable
    world.Frames(1);

    // Everything drawn lies on the screen: nothing of the HUD is cut off.
    for (const UIDrawItem& item : Drawn().items) {
      EXPECT_GE(item.rect.x, -0.5f);
      EXPECT_GE(item.rect.y, -0.5f);
      EXPECT_LE(item.rect.xMax(), s.width + 0.5f);
      EXPECT_LE(item.rect.yMax(), s.height + 0.5f);
    }

    // A tap on the drawn button presses it, and one on the drawn Resume closes the panel.
    TapAt(DrawnRect(settingsButton).center());
    ASSERT_TRUE(GameUIControl::Instance->SettingPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    TapAt(DrawnRect(resume).center());
    ASSERT_FALSE(GameUIControl::Instance->SettingPanel->activeSelf());

    // The ray through the drawn crosshair is the line the gun fires along and the player aims with.
    const Vec2 crosshair = DrawnRect(dot).center();
    const Camera* view = Camera::Main();
    ASSERT_NE(view, nullptr);
    const Vec3 ray = view->ScreenPointToRay(crosshair).direction;
    const auto* gun = dynamic_cast<const Weapon*>(CharacterControl::Instance->GetEquippedWeapon());
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->playerCamera.Get(), nullptr);
    EXPECT_LT(DegreesBetween(ray, gun->playerCamera->transform().forward()), 0.1f);
    EXPECT_LT(DegreesBetween(ray, view->transform().forward()), 0.1f);
    EXPECT_FLOAT_EQ(view->aspect(), static_cast<float>(s.width) / static_cast<float>(s.height));
  }
}

TEST_F(ShippedWindow, EscapeAndBackOpenTheSettingsAsAPauseAndCloseThemAgain) {
  Load();
  GameObject& panel = *GameUIControl::Instance->SettingPanel.Get();
  for (const char* key : {"Escape", "Back"}) {
    SCOPED_TRACE(key);
    input.input.Key(key);
    world.Frames(2);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stands still";
    input.input.Key(key);
    world.Frames(2);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
  // Something else holds the game still (the upgrade screen): Escape leaves it alone, so closing
  // the settings cannot restart time under it.
  Time::SetTimeScale(0.0f);
  input.input.Key("Escape");
  world.Frames(2);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Time::SetTimeScale(1.0f);
  // The end panel is up: Escape does not pause over it.
  GameUIControl::Instance->ShowEndGamePanel(false);
  input.input.Key("Escape");
  world.Frames(2);
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(ShippedWindow, TheSettingsQuitButtonEndsTheGame) {
  Load();
  input.input.Key("Escape");
  world.Frames(2);
  GameObject& quit = Find("Screens/Panels Canvas/Settings Panel/Card/Quit");
  ASSERT_TRUE(quit.activeInHierarchy()) << "shown on the desktop";
  EXPECT_FALSE(world.engine().quitRequested());
  TapAt(DrawnRect(quit).center());
  EXPECT_TRUE(world.engine().quitRequested());
}

}  // namespace
}  // namespace horde
