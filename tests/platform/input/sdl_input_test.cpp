#include "platform/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/input/input_system.h"

namespace horde {
namespace {

struct SdlInputTest : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }
  SdlInput sdl{720, 1280};
  InputSystem system{sdl};
  // The window code keeps the Screen at the drawable size; here the drawable is 720 x 1280.
  SdlInputTest() {
    Screen::SetSize(720, 1280);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~SdlInputTest() override { Screen::SetSize(720, 1280); }

  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  static void Key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    Push(e);
  }
  static void Window(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    Push(e);
  }
  const InputFrame& Sample() {
    system.SampleInput();
    return system.frame();
  }
};

TEST_F(SdlInputTest, MouseRowsAreFlippedToYUp) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 0);
  const InputFrame& f = Sample();
  EXPECT_TRUE(f.pointerPressed);
  EXPECT_EQ(f.pointerPosition, Vec2(10, 1279)) << "the top row is the highest y";
  Mouse(SDL_MOUSEMOTION, 20, 1279);
  EXPECT_EQ(Sample().pointerPosition, Vec2(20, 0));
  Mouse(SDL_MOUSEBUTTONUP, 20, 1279);
  EXPECT_TRUE(Sample().pointerReleased);
}

// Mouse coordinates are window points; the game's are the drawable's pixels, y up. A window that
// opened smaller than asked, one resized later and one on a high-density screen must all put the
// pointer on the pixels drawn under the mouse.
TEST(SdlInputMapping, MousePointsLandOnTheDrawablePixelsUnderThem) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  const struct {
    const char* what;
    int pointsW, pointsH;    // the window, as SDL reports mouse positions
    int resizedW, resizedH;  // a resize event's size in points; 0: none
    int pixelsW, pixelsH;    // the drawable
    int x, y;
    Vec2 want;
  } cases[] = {
      {"as asked", 720, 1280, 0, 0, 720, 1280, 10, 0, {10, 1279}},
      {"opened smaller than asked", 585, 1040, 0, 0, 585, 1040, 584, 1039, {584, 0}},
      {"the middle of a small window", 585, 1040, 0, 0, 585, 1040, 292, 520, {292, 519}},
      {"resized to landscape", 585, 1040, 1000, 500, 1000, 500, 999, 0, {999, 499}},
      {"twice as many pixels as points", 585, 1040, 0, 0, 1170, 2080, 292, 520, {584.5f, 1038.5f}},
      {"a high-density corner", 585, 1040, 0, 0, 1170, 2080, 584, 0, {1168.5f, 2078.5f}},
  };
  for (const auto& c : cases) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Screen::SetSize(c.pixelsW, c.pixelsH,
                    static_cast<float>(c.pixelsW) / static_cast<float>(c.resizedW ? c.resizedW : c.pointsW));
    SdlInput sdl(c.pointsW, c.pointsH);
    InputSystem system(sdl);
    if (c.resizedW) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
      e.window.data1 = c.resizedW;
      e.window.data2 = c.resizedH;
      sdl.Feed(e);
    }
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = c.x;
    click.button.y = c.y;
    sdl.Feed(click);  // as the window hands it over
    system.SampleInput();
    EXPECT_TRUE(system.frame().pointerPressed) << c.what;
    EXPECT_EQ(system.frame().pointerPosition, c.want) << c.what;
    EXPECT_EQ(system.frame().screenSize, Vec2(c.pixelsW, c.pixelsH)) << c.what;
  }
  Screen::SetSize(720, 1280);
  SDL_Quit();
}

// While the game stands still the window keeps feeding events; the mouse wandering over it for
// minutes must not pile up, and what was fed reaches the next frame in order.
TEST_F(SdlInputTest, FedEventsReachTheNextFrameAndIdleMovesDoNotPileUp) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  for (int i = 0; i < 10000; ++i) {
    e.motion.x = i % 700;
    e.motion.y = 100;
    sdl.Feed(e);
  }
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  sdl.Feed(e);
  RawInput raw;
  sdl.Poll(raw);
  ASSERT_EQ(raw.pointer.size(), 1u) << "only the last of the moves is kept";
  EXPECT_EQ(raw.pointer[0].position, Vec2(9999 % 700, 1179));
  EXPECT_TRUE(raw.keys.test(static_cast<size_t>(KeyIndex("Escape"))));
  RawInput next;
  sdl.Poll(next);
  EXPECT_TRUE(next.pointer.empty()) << "what was fed is handed over once";
  // Fed by the window, the back end leaves SDL's queue alone: a quit stays there for the window.
  sdl.SetFedOnly(true);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Sample();
  EXPECT_FALSE(sdl.quitRequested());
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
}

TEST_F(SdlInputTest, TheFirstFingerIsThePointerAndTouchMadeMouseEventsAreIgnored) {
  Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
  Mouse(SDL_MOUSEBUTTONDOWN, 180, 960, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch
  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f);                    // a second finger
  const InputFrame& f = Sample();
  EXPECT_TRUE(f.pointerPressed);
  EXPECT_EQ(f.pointerPosition, Vec2(180, 320));
  Finger(SDL_FINGERMOTION, 8, 0.5f, 0.5f);
  Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  EXPECT_EQ(Sample().pointerPosition, Vec2(360, 640)) << "only the first finger moves the pointer";
  Finger(SDL_FINGERUP, 8, 0.5f, 0.5f);
  EXPECT_TRUE(Sample().pointerHeld) << "lifting the second finger changes nothing";
  Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  EXPECT_TRUE(Sample().pointerReleased);
  Finger(SDL_FINGERDOWN, 9, 0.0f, 0.0f);
  EXPECT_TRUE(Sample().pointerPressed) << "a new finger becomes the pointer";
}

TEST_F(SdlInputTest, KeysTapsAndRepeats) {
  Key(SDL_KEYDOWN, SDLK_w);
  Key(SDL_KEYUP, SDLK_w);  // a tap between two frames is still seen
  Key(SDL_KEYDOWN, SDLK_ESCAPE);
  const InputFrame& f = Sample();
  EXPECT_TRUE(f.keysPressed.test(static_cast<size_t>(KeyIndex("W"))));
  EXPECT_TRUE(f.keysHeld.test(static_cast<size_t>(KeyIndex("Escape"))));
  Key(SDL_KEYDOWN, SDLK_ESCAPE, true);  // auto-repeat is not a new press
  const InputFrame& g = Sample();
  EXPECT_TRUE(g.keysReleased.test(static_cast<size_t>(KeyIndex("W"))));
  EXPECT_FALSE(g.keysPressed.test(static_cast<size_t>(KeyIndex("Escape"))));
  EXPECT_TRUE(g.keysHeld.test(static_cast<size_t>(KeyIndex("Escape"))));
  Key(SDL_KEYDOWN, SDLK_F12);
  EXPECT_TRUE(Sample().keysPressed.test(static_cast<size_t>(KeyIndex("F12"))));
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;  // a phone's Back key
  Push(back);
  EXPECT_TRUE(Sample().keysPressed.test(static_cast<size_t>(KeyIndex("Back"))));
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverything) {
  Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  Key(SDL_KEYDOWN, SDLK_d);
  Sample();
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  const InputFrame& f = Sample();
  EXPECT_TRUE(sdl.focusLost());
  EXPECT_FALSE(sdl.hasFocus());
  EXPECT_TRUE(f.pointerReleased);
  EXPECT_TRUE(f.keysReleased.test(static_cast<size_t>(KeyIndex("D"))));
  Mouse(SDL_MOUSEBUTTONUP, 5, 5);  // the late release from the system changes nothing
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  const InputFrame& g = Sample();
  EXPECT_FALSE(g.pointerReleased);
  EXPECT_TRUE(sdl.focusGained());
  EXPECT_FALSE(sdl.focusLost());
}

TEST_F(SdlInputTest, ResizeAndQuitAreReported) {
  Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 1920);
  Screen::SetSize(1080, 1920);  // what the window code does with its new drawable
  const InputFrame& f = Sample();
  EXPECT_TRUE(sdl.resized());
  EXPECT_EQ(f.screenSize, Vec2(1080, 1920));
  Finger(SDL_FINGERDOWN, 1, 1.0f, 0.0f);
  EXPECT_EQ(Sample().pointerPosition, Vec2(1080, 1920)) << "touches scale with the new size";
  EXPECT_FALSE(sdl.resized());
  EXPECT_FALSE(sdl.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Sample();
  EXPECT_TRUE(sdl.quitRequested());
}

}  // namespace
}  // namespace horde
