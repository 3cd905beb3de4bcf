// The windowed game's rounds, driven by made-up events: a game that lost focus stands still but
// keeps reading events, so it comes back when focus does and ends when the window is closed.
#include "platform/render/window_loop.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "dev_keys_switch.h"

namespace horde {
namespace {

constexpr uint32_t kWindow = 7;

SDL_Event WindowEvent(Uint8 what, uint32_t window = kWindow) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = window;
  return e;
}
SDL_Event Plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Events arrive in the round the script names (counting every round, paused or not); the log
// tells what each round did: F a frame, w a wait.
struct ScriptedSteps : WindowLoopSteps {
  std::map<int, std::vector<SDL_Event>> script;
  std::deque<SDL_Event> pending;
  std::string log;
  int delivered = 0;
  int round = 0;
  long long stopAfterFrames = -1;
  bool external = false;  // a quit signal

  void Arrive() {
    if (auto it = script.find(round); it != script.end())
      for (const SDL_Event& e : it->second) pending.push_back(e);
  }
  bool NextEvent(SDL_Event& e) override {
    if (pending.empty()) return false;
    e = pending.front();
    pending.pop_front();
    return true;
  }
  void Deliver(const SDL_Event&) override { ++delivered; }
  bool StopRequested(long long frames) override {
    // A loop that never reads events would spin here for ever: give up after many rounds.
    if (round > 200) return true;
    return external || (stopAfterFrames >= 0 && frames >= stopAfterFrames);
  }
  void Wait() override {
    log += 'w';
    ++round;
    Arrive();
  }
  void Frame() override {
    log += 'F';
    ++round;
    Arrive();
  }
};

long long RunRounds(ScriptedSteps& steps, WindowState& state) {
  steps.Arrive();
  return RunWindowLoop(state, kWindow, steps);
}

TEST(WindowLoop, APausedGameKeepsReadingEventsAndEndsOrResumesOnThem) {
  const struct {
    const char* what;
    std::map<int, std::vector<SDL_Event>> script;
    std::string rounds;  // what the rounds did, in order
  } cases[] = {
      {"focus out and back",
       {{2, {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}},
        {5, {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        {8, {WindowEvent(SDL_WINDOWEVENT_CLOSE)}}},
       "FFwwwFFF"},
      {"closed while paused",
       {{1, {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}}, {4, {WindowEvent(SDL_WINDOWEVENT_CLOSE)}}},
       "Fwww"},
      {"the system's quit while minimised",
       {{1, {WindowEvent(SDL_WINDOWEVENT_MINIMIZED)}}, {3, {Plain(SDL_QUIT)}}},
       "Fww"},
      {"minimised and restored",
       {{0, {WindowEvent(SDL_WINDOWEVENT_MINIMIZED)}},
        {2, {WindowEvent(SDL_WINDOWEVENT_RESTORED)}},
        {4, {Plain(SDL_QUIT)}}},
       "wwFF"},
      {"a phone sent to the background and back",
       {{1, {Plain(SDL_APP_WILLENTERBACKGROUND)}},
        {3, {Plain(SDL_APP_DIDENTERFOREGROUND)}},
        {4, {Plain(SDL_APP_TERMINATING)}}},
       "FwwF"},
      {"another window's focus and close change nothing",
       {{1, {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 99), WindowEvent(SDL_WINDOWEVENT_CLOSE, 99)}},
        {3, {Plain(SDL_QUIT)}}},
       "FFF"},
  };
  for (const auto& c : cases) {
    ScriptedSteps steps;
    steps.script = c.script;
    WindowState state;
    const long long frames = RunRounds(steps, state);
    EXPECT_EQ(steps.log, c.rounds) << c.what;
    EXPECT_EQ(frames, static_cast<long long>(std::count(c.rounds.begin(), c.rounds.end(), 'F'))) << c.what;
    EXPECT_TRUE(state.quit) << c.what;
    size_t events = 0;
    for (const auto& [round, list] : c.script) events += list.size();
    EXPECT_EQ(steps.delivered, static_cast<int>(events)) << c.what << ": every event reaches the input back end";
  }
}

TEST(WindowLoop, AQuitSignalEndsAPausedGame) {
  WindowState state;
  struct Signalled : ScriptedSteps {
    void Wait() override {
      ScriptedSteps::Wait();
      if (log.size() == 4) external = true;  // SIGTERM arrives during the pause
    }
  } signalled;
  signalled.script = {{1, {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}}};
  EXPECT_EQ(RunRounds(signalled, state), 1);
  EXPECT_EQ(signalled.log, "Fwww");
}

TEST(WindowState, ResizesDensityChangesAndDeveloperKeys) {
  WindowState state;
  for (Uint8 what : {Uint8(SDL_WINDOWEVENT_SIZE_CHANGED), Uint8(SDL_WINDOWEVENT_RESIZED),
                     Uint8(SDL_WINDOWEVENT_DISPLAY_CHANGED), Uint8(SDL_WINDOWEVENT_MAXIMIZED)}) {
    state.sizeChanged = false;
    state.Observe(WindowEvent(what), kWindow);
    EXPECT_TRUE(state.sizeChanged) << int(what);
  }
  SDL_Event f3 = Plain(SDL_KEYDOWN);
  f3.key.keysym.sym = SDLK_F3;
  {
    test::DevKeysSwitch devKeys(false);
    state.Observe(f3, kWindow);
    EXPECT_FALSE(state.debugLinesRequested) << "F3 is a developer's key";
    devKeys.Set(true);
    state.Observe(f3, kWindow);
    EXPECT_TRUE(state.debugLinesRequested);
  }
  SDL_Event f12 = Plain(SDL_KEYDOWN);
  f12.key.keysym.sym = SDLK_F12;
  state.Observe(f12, kWindow);
  EXPECT_TRUE(state.screenshotRequested) << "a screenshot is the player's";
}

}  // namespace
}  // namespace horde
