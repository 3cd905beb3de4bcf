// Draws small scenes offscreen (SDL's offscreen driver on Mesa) and checks chosen pixels. Without a
// GL context these tests fail, unless HORDE_SKIP_GL_TESTS is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/game_window.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay_batch.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_overlay.h"
#include "platform/ui/draw_list.h"
#include "test_world.h"

namespace horde {
namespace {

// The interface test writes its rectangles and sample pixels out for this size, so changing it
// means changing them too.
constexpr int kWidth = 90;
constexpr int kHeight = 160;

// Opens a window, hooks the renderer into the engine so that each frame is drawn, and lets tests
// read the result back. The renderer is built on the window and is declared after it, so it is
// destroyed first.
struct ScreenshotTest : ::testing::Test {
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<Renderer> renderer;
  test::TestWorld world;
  Material red, blue, green, white;

  void SetUp() override {
    WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.offscreen = true;
    std::string error;
    window = GameWindow::Open(o, &error);
    if (!window) {
      // Skipping or failing here keeps the test body from running, but TearDown still runs, with
      // no renderer made.
      if (std::getenv("HORDE_SKIP_GL_TESTS")) GTEST_SKIP() << "no GL context: " << error;
      FAIL() << "no GL context for the screenshot tests (set HORDE_SKIP_GL_TESTS=1 to skip): " << error;
    }
    renderer = std::make_unique<Renderer>(*window);
    world.engine().AddSystem(renderer.get());
    for (auto [m, c] : {std::pair{&red, Color(1, 0, 0)},
                        {&blue, Color(0, 0, 1)},
                        {&green, Color(0, 1, 0)},
                        {&white, Color(1, 1, 1)}}) {
      m->color = c;
      // Unlit materials come out in exactly their own colour, so tests can compare pixels for
      // equality.
      m->unlit = true;
    }
  }
  void TearDown() override {
    if (renderer) world.engine().RemoveSystem(renderer.get());
  }

  // The camera stands at the origin looking along +z, with the tag also used as the object's name.
  // Its background is black, so a pixel where nothing was drawn reads as zero wherever colour is
  // cleared.
  static Camera* AddCamera(Scene& s, const char* tag, int mask, float depth, CameraClearFlags clear) {
    GameObject* g = s.CreateObject(tag);
    g->tag = tag;
    auto* c = g->AddComponent<Camera>();
    c->cullingMask = mask;
    c->depth = depth;
    c->clearFlags = clear;
    c->backgroundColor = {0, 0, 0, 1};
    c->fieldOfView = 60;
    return c;
  }
  static GameObject* AddBox(Scene& s, const Material& m, Vec3 pos, float size, int layer = 0) {
    GameObject* g = s.CreateObject("Box");
    g->SetLayer(layer);
    g->transform().SetPosition(pos);
    g->transform().SetLocalScale(Vec3(size));
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Builtin(PrimitiveShape::Box);
    // The renderer keeps the material's address, so the material must live as long as frames are
    // drawn with it.
    r->SetMaterial(0, &m);
    return g;
  }
  // 0..255 per channel.
  glm::ivec3 Pixel(int x, int y) {
    const Color c = renderer->ReadPixel(x, y);
    // Adding a half before the cast rounds to the nearest value instead of down: 0.7 x 255 = 178.5
    // becomes 179.
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
  }
};

TEST_F(ScreenshotTest, FirstPersonLayerIsDrawnOverANearerWorldObject) {
  world.Start([&](Scene& s) {
    // The masks split the layers between the cameras: this one draws all but layer 9, the next
    // only layer 9. The second has the higher depth and so draws later, and it clears depth but
    // not colour, which keeps the first picture while letting farther objects cover it.
    AddCamera(s, "MainCamera", ~(1 << 9), 0, CameraClearFlags::SolidColor);
    AddCamera(s, "FPCamera", 1 << 9, 1, CameraClearFlags::Depth);
    AddBox(s, red, {0, 0, 3}, 1.0f);
    AddBox(s, blue, {0, 0, 5}, 0.5f, 9);  // farther away in the world, yet drawn over the red box
  });
  world.Frames(1);
  // The blue box's front reaches about 7 pixels from the middle and the red one's about 28, so the
  // sample 18 pixels to the side can only be red.
  const int cx = kWidth / 2, cy = kHeight / 2;
  EXPECT_EQ(Pixel(cx, cy), glm::ivec3(0, 0, 255));
  // Beside the small blue box but still on the red one: red box spans ~0.33 of the height's half.
  EXPECT_EQ(Pixel(cx + 18, cy), glm::ivec3(255, 0, 0));
  EXPECT_EQ(Pixel(2, 2), glm::ivec3(0, 0, 0));
  EXPECT_GE(renderer->stats().cameras, 2);
}

TEST_F(ScreenshotTest, WorldToScreenPointLandsOnThePixelWhereThePointIsDrawn) {
  const Vec3 points[] = {{0.9f, -1.2f, 6}, {-0.7f, 1.5f, 5}, {0.2f, 0.1f, 9}};
  Camera* cam = nullptr;
  world.Start([&](Scene& s) {
    cam = AddCamera(s, "MainCamera", -1, 0, CameraClearFlags::SolidColor);
    // A turned camera and points off the axes make the projection depend on the rotation as well
    // as on depth.
    cam->transform().SetRotation(math::Euler(4, -6, 0));
    for (const Vec3& p : points) AddBox(s, green, p, 0.12f);
  });
  world.Frames(1);
  for (const Vec3& p : points) {
    const Vec3 s = cam->WorldToScreenPoint(p);
    // A point behind the camera has no meaningful pixel to sample.
    ASSERT_GT(s.z, 0);
    // Dropping the fraction gives the pixel that contains the point. The boxes reach only one or
    // two pixels from their centres, so even a small mismatch between projection and drawing would
    // miss them.
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    EXPECT_EQ(Pixel(x, y), glm::ivec3(0, 255, 0))
        << "point " << p.x << "," << p.y << "," << p.z << " at " << x << "," << y;
    EXPECT_EQ(Pixel(x + 6, y), glm::ivec3(0, 0, 0)) << "the box is small: a few pixels away is background";
  }
}

TEST_F(ScreenshotTest, ParticleBurstIsVisibleAndThenGone) {
  ParticleSystem* ps = nullptr;
  world.Start([&](Scene& s) {
    AddCamera(s, "MainCamera", -1, 0, CameraClearFlags::SolidColor);
    GameObject* g = s.CreateObject("Burst");
    g->transform().SetPosition({0, 0, 4});
    ps = g->AddComponent<ParticleSystem>();
    ps->burstCount = 30;
    ps->startLifetime = {0.3f, 0.3f};
    ps->startSpeed = {0.5f, 1.0f};
    ps->startSize = {0.15f, 0.15f};
    // Size and colour stay constant over the lifetime, so particles go from fully visible to gone
    // without fading below the brightness limit first.
    ps->endSizeFactor = 1;
    ps->startColor = ps->endColor = {1, 1, 1, 1};
    ps->gravityModifier = 0;
    ps->coneAngle = 180;
    ps->material = &white;
  });
  // Counts nearly white pixels. The buffer holds four bytes per pixel, of which the first three
  // are tested, and the black background adds nothing.
  auto bright = [&] {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    renderer->ReadPixels(px, w, h);
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4) n += px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200;
    return n;
  };
  world.Frames(2);
  EXPECT_GT(bright(), 40) << "the burst shows";
  // Longer than the 0.3 s lifetime even without the two frames already run.
  world.Seconds(0.4);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(bright(), 0) << "nothing is left after the particles' lifetime";
}

TEST_F(ScreenshotTest, LitFacesAreShadedApartAndFogFadesFarObjects) {
  // Lit, unlike the fixture's materials, and declared outside the callback because the renderers
  // point to it.
  Material grey;
  grey.color = {0.7f, 0.7f, 0.7f, 1};
  Camera* cam = nullptr;
  world.Start([&](Scene& s) {
    cam = AddCamera(s, "MainCamera", -1, 0, CameraClearFlags::SolidColor);
    // Reaches well beyond the far box, so fog and not clipping decides what is seen there.
    cam->farClipPlane = 500;
    GameObject* near = AddBox(s, grey, {0, 0, 4}, 1.5f);
    near->transform().SetRotation(math::Euler(0, 45, 0));  // two side faces toward the camera
    AddBox(s, grey, {0, 40, 200}, 60.0f);                  // deep in the fog, above the near box
    GameObject* sun = s.CreateObject("Sun");
    sun->transform().SetRotation(math::Euler(30, 60, 0));
    auto* light = sun->AddComponent<Light>();
    light->color = {1, 1, 1, 1};
    light->ambientColor = light->ambientGroundColor = {0.3f, 0.3f, 0.3f, 1};
    auto* look = s.CreateObject("Look")->AddComponent<RenderSettings>();
    look->fogStart = 10;
    look->fogEnd = 100;
    look->fogColor = {0.2f, 0.9f, 0.2f, 1};
  });
  world.Frames(1);
  const Vec3 c = cam->WorldToScreenPoint({0, 0, 4});
  // The turned box points a vertical edge at the camera in the middle of the picture, so samples 6
  // pixels to either side fall on different faces.
  const glm::ivec3 left = Pixel(static_cast<int>(c.x) - 6, static_cast<int>(c.y));
  const glm::ivec3 right = Pixel(static_cast<int>(c.x) + 6, static_cast<int>(c.y));
  EXPECT_GT(std::abs(left.r - right.r), 20) << "the two faces meet the light at different angles";
  EXPECT_EQ(left.r, left.b) << "grey stays grey near the camera (no fog yet)";
  // A point on the far box's front face: that box is 60 across and centred at (0, 40, 200), so its
  // front is at z = 170 and spans y from 10 to 70.
  const Vec3 far = cam->WorldToScreenPoint({0, 45, 170});
  const glm::ivec3 fogged = Pixel(static_cast<int>(far.x), static_cast<int>(far.y));
  // The fog colour is about 230 in green and 51 in red, and the face at 170 lies well past the
  // fog's end at 100.
  EXPECT_GT(fogged.g, 200);
  EXPECT_LT(fogged.r, 70) << "beyond the fog's end only the fog colour is left";
}

TEST_F(ScreenshotTest, ARimLightsFacesSeenEdgeOnAndLeavesFacesSeenHeadOnAlone) {
  Material plain, rimmed;
  plain.color = rimmed.color = {0.1f, 0.1f, 0.1f, 1};
  rimmed.rim = {1, 1, 1, 1};
  rimmed.rimPower = 2.0f;
  Camera* cam = nullptr;
  // Each box's front face (local -z, towards the camera when unturned), turned by the case's angle.
  const struct {
    const Material* material;
    float turn;
    Vec3 at;
  } boxes[] = {{&plain, 0, {-0.6f, 1, 6}},
               {&rimmed, 0, {-0.6f, -1, 6}},
               {&plain, 70, {0.6f, 1, 6}},
               {&rimmed, 70, {0.6f, -1, 6}}};
  world.Start([&](Scene& s) {
    cam = AddCamera(s, "MainCamera", -1, 0, CameraClearFlags::SolidColor);
    for (const auto& b : boxes) AddBox(s, *b.material, b.at, 0.8f)->transform().SetRotation(math::Euler(0, b.turn, 0));
    GameObject* night = s.CreateObject("Night");
    auto* light = night->AddComponent<Light>();
    // The directional light is black, which leaves a dim ambient light plus whatever the rim adds.
    light->color = {0, 0, 0, 1};
    light->ambientColor = light->ambientGroundColor = {0.3f, 0.3f, 0.3f, 1};
  });
  world.Frames(1);
  // Hides the fixture's red material for the rest of this test.
  std::vector<int> red;
  for (const auto& b : boxes) {
    // The middle of the front face: half the box size, 0.4, along local -z, turned with the box.
    // At 70 degrees the box at x = 0.6 has it at about x = 0.22, still in view of the camera.
    const Vec3 face = b.at + math::Euler(0, b.turn, 0) * Vec3(0, 0, -0.4f);
    const Vec3 p = cam->WorldToScreenPoint(face);
    red.push_back(Pixel(static_cast<int>(p.x), static_cast<int>(p.y)).r);
  }
  EXPECT_LE(std::abs(red[1] - red[0]), 3) << "a face looking at the camera gets no rim";
  EXPECT_GT(red[3] - red[2], 60) << "a face seen nearly edge-on is lit by the rim";
  EXPECT_GT(red[2], 0) << "the unrimmed face is drawn at all";
}

TEST_F(ScreenshotTest, InterfaceIsDrawnLastWithFillsSpritesAndText) {
  // A two-pixel page: red on the left, green on the right.
  SpriteAtlas page;
  page.width = 2;
  page.height = 1;
  // One row of two pixels, four bytes each: red, green, blue, alpha.
  page.pixels = {255, 0, 0, 255, 0, 255, 0, 255};
  page.version = 1;
  Sprite sprite;
  sprite.atlas = &page;
  sprite.rect = {0, 0, 2, 1};
  const std::string label = "88";
  UIDrawList list;
  // Adds a plain rectangle, given as left, bottom, width and height, and returns it for further
  // settings. The next item added may move the list's storage, so finish with the returned pointer
  // before calling this again.
  auto quad = [&](UIRect r, Color c) {
    UIDrawItem it;
    it.rect = r;
    it.color = c;
    list.items.push_back(it);
    return &list.items.back();
  };
  quad({0, 0, 90, 160}, {0, 0, 0, 1});  // covers the world box
  UIDrawItem* bar = quad({0, 150, 90, 10}, {1, 1, 1, 1});
  bar->imageType = ImageType::Filled;
  // Half of 90 is 45, so x = 20 is inside the fill and x = 70 is outside.
  bar->fillAmount = 0.5f;  // left half only
  // Spans x from 10 to 50, so each page pixel is stretched over 20 screen pixels and the colours
  // meet at x = 30.
  UIDrawItem* icon = quad({10, 100, 40, 20}, {1, 1, 1, 1});
  icon->sprite = &sprite;
  // Centred on (70, 80). The three samples below sit 12 pixels from it diagonally, in the
  // bottom-left, top-right and bottom-right quarters, and only the first may be blue.
  UIDrawItem* ring = quad({50, 60, 40, 40}, {0, 0, 1, 1});
  ring->imageType = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillAmount = 0.25f;  // from the bottom, clockwise: bottom-left
  UIDrawItem text;
  text.kind = UIDrawItem::Kind::Text;
  text.rect = {0, 10, 90, 40};
  text.color = {1, 1, 1, 1};
  text.text = &label;
  text.fontSize = 30;
  list.items.push_back(text);
  // The overlay reads the list by reference, and the list points to the sprite and the label, so
  // these locals must outlive the frames drawn with it.
  renderer->SetOverlay([&](OverlayBatch& b) { AppendUIDrawList(list, b); });
  world.Start([&](Scene& s) {
    AddCamera(s, "MainCamera", -1, 0, CameraClearFlags::SolidColor);
    // Large and close enough to fill the view with red, so a black middle proves that the
    // interface was drawn over it.
    AddBox(s, red, {0, 0, 2}, 3.0f);
  });
  world.Frames(1);
  EXPECT_EQ(Pixel(20, 155), glm::ivec3(255, 255, 255));
  EXPECT_EQ(Pixel(70, 155), glm::ivec3(0, 0, 0)) << "the bar is filled halfway";
  EXPECT_EQ(Pixel(45, 80), glm::ivec3(0, 0, 0)) << "the interface covers the world";
  EXPECT_EQ(Pixel(15, 110), glm::ivec3(255, 0, 0)) << "the sprite's left pixel";
  EXPECT_EQ(Pixel(45, 110), glm::ivec3(0, 255, 0)) << "the sprite's right pixel";
  EXPECT_EQ(Pixel(58, 68), glm::ivec3(0, 0, 255)) << "the radial fill's bottom-left quarter";
  EXPECT_EQ(Pixel(82, 92), glm::ivec3(0, 0, 0));
  EXPECT_EQ(Pixel(82, 68), glm::ivec3(0, 0, 0));
  // Counts bright pixels inside the label's rectangle instead of comparing exact ones, so the
  // check does not depend on the precise shape of the glyphs.
  int lit = 0;
  for (int x = 20; x < 70; ++x)
    for (int y = 12; y < 48; ++y) lit += Pixel(x, y).r > 200;
  EXPECT_GT(lit, 30) << "the label's glyphs are drawn";
}

}  // namespace
}  // namespace horde
