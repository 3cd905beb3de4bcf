/*
 * Checks what game code reads about the pointer and keys through the static Input functions.
 * Scripted events wait in a queue until SampleInput turns them into the state of one frame, and
 * Input answers from the current InputSystem until the next sample. The order of calls therefore
 * matters: queue, sample, then read. The last test runs the same path inside the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/input/scripted_session.h"
#include "test_world.h"

namespace horde {
namespace {

struct InputTest : ::testing::Test {
  ScriptedInput scripted{{720.0f, 1280.0f}};
  InputSystem system{scripted};
  // down, held, up as one text per frame, for compact expectations
  std::string Sample() {
    // Each call advances one frame, so an extra call would shift every expectation after it.
    system.SampleInput();
    std::string s;
    s += Input::GetPointerDown() ? 'D' : '-';
    s += Input::GetPointer() ? 'H' : '-';
    s += Input::GetPointerUp() ? 'U' : '-';
    return s;
  }
};

TEST_F(InputTest, PressHoldReleaseAcrossFrames) {
  EXPECT_EQ(Sample(), "---");
  scripted.Press(100, 200);
  // The press frame counts as both down and held, while the release frame is up and no longer
  // held.
  EXPECT_EQ(Sample(), "DH-");
  EXPECT_EQ(Input::PointerPosition(), Vec2(100, 200));
  EXPECT_EQ(Sample(), "-H-");
  scripted.Move(130, 180);
  EXPECT_EQ(Sample(), "-H-");
  // 130 - 100 and 180 - 200, measured from the position of the previous frame.
  EXPECT_EQ(Input::PointerDelta(), Vec2(30, -20));
  EXPECT_EQ(Sample(), "-H-");
  EXPECT_EQ(Input::PointerDelta(), Vec2(0, 0)) << "no movement, no delta";
  scripted.Release();
  EXPECT_EQ(Sample(), "--U");
  EXPECT_EQ(Input::PointerPosition(), Vec2(130, 180)) << "released where it was";
  EXPECT_EQ(Sample(), "---");
  EXPECT_EQ(Input::ScreenSize(), Vec2(720, 1280));
}

TEST_F(InputTest, ATapWithinOneFrameIsHeldForAFrameThenReleased) {
  scripted.Press(10, 10);
  scripted.Release();
  scripted.Press(50, 50);  // a second tap before the next sample waits its turn too
  scripted.Release();
  // Only one press or release is taken per frame: the four queued events fill frames 0 to 3 in
  // order, and frame 4 is idle.
  const std::vector<std::string> expected = {"DH-", "--U", "DH-", "--U", "---"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Sample(), expected[i]) << "frame " << i;
}

TEST_F(InputTest, TheDeltaOfAPressIsMeasuredFromWhereItWentDown) {
  scripted.Press(100, 100);
  Sample();
  scripted.Release();
  Sample();
  // The next touch lands far away: no jump in the delta.
  scripted.Move(600, 1000);  // hover motion before the press is overridden by the press
  scripted.Press(600, 900);
  scripted.Move(610, 905);
  EXPECT_EQ(Sample(), "DH-");
  // 610 - 600 and 905 - 900. Measured from the old touch at (100, 100) it would have been (510,
  // 805).
  EXPECT_EQ(Input::PointerDelta(), Vec2(10, 5));
  EXPECT_EQ(Input::PointerPosition(), Vec2(610, 905));
  // The press point is kept although the pointer moved on within the same frame.
  EXPECT_EQ(Input::Frame().pressPosition, Vec2(600, 900));
}

TEST_F(InputTest, RedundantTransitionsChangeNothing) {
  scripted.Release();  // up while not held
  EXPECT_EQ(Sample(), "---");
  scripted.Press(1, 1);
  Sample();
  scripted.Press(5, 5);  // down while held: only a move
  EXPECT_EQ(Sample(), "-H-");
  EXPECT_EQ(Input::PointerPosition(), Vec2(5, 5));
}

TEST_F(InputTest, KeysGoDownHeldAndUpByName) {
  // One entry per frame. A key that is not queued again counts as released, so the nullptr after W
  // produces its up frame.
  const char* const held[] = {"W", "W", nullptr, "Escape", nullptr};
  const char* const expected[] = {"W:DH-", "W:-H-", "W:--U", "escape:DH-", "Escape:--U"};
  for (size_t f = 0; f < std::size(held); ++f) {
    if (held[f]) scripted.Key(held[f]);
    system.SampleInput();
    // The text before the colon is the name to ask for. Frame 3 queues Escape but asks for escape,
    // which must find the same key.
    const std::string name = std::string(expected[f]).substr(0, std::string(expected[f]).find(':'));
    std::string s = name + ":";
    s += Input::GetKeyDown(name) ? 'D' : '-';
    s += Input::GetKey(name) ? 'H' : '-';
    s += Input::GetKeyUp(name) ? 'U' : '-';
    EXPECT_EQ(s, expected[f]) << "frame " << f;
    EXPECT_FALSE(Input::GetKey("L")) << "other keys stay up";
  }
}

TEST_F(InputTest, UnknownKeyNamesReadFalseAndAreReportedOnce) {
  // The console is silenced because the report is expected here. Both log settings are global, so
  // they are put back at the end for the tests that follow.
  Log::SetConsoleEnabled(false);
  Log::StartCapture();
  scripted.Key("W");
  system.SampleInput();
  EXPECT_FALSE(Input::GetKey("NoSuchKey"));
  EXPECT_FALSE(Input::GetKeyDown("NoSuchKey"));
  int reports = 0;
  // Each matching line adds one. Two different functions asked for the name, yet they share a
  // single report.
  for (const auto& line : Log::Captured()) reports += line.find("NoSuchKey") != std::string::npos;
  EXPECT_EQ(reports, 1);
  Log::StopCapture();
  Log::SetConsoleEnabled(true);
}

TEST(InputWithoutSystemTest, NothingIsPressed) {
  // This is a plain TEST because the InputTest fixture would create a system. With one still
  // alive, the checks below would prove nothing.
  ASSERT_EQ(InputSystem::Current(), nullptr);
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_FALSE(Input::GetPointerDown());
  EXPECT_FALSE(Input::GetKey("W"));
  EXPECT_EQ(Input::Actions(), nullptr);
}

// Records what it sees in its update, to show input is sampled before updates in the same frame.
class PointerProbe : public Component {
  HORDE_COMPONENT(PointerProbe, Component)
 public:
  std::vector<std::string> seen;
  void OnUpdate() override {
    // Adds an entry even when nothing was pressed, so the position in the list is the number of
    // the update.
    seen.push_back(std::string(Input::GetPointerDown() ? "down" : "") + (Input::GetKeyDown("F12") ? "F12" : ""));
  }
};
HORDE_DEFINE_COMPONENT(PointerProbe)
void PointerProbe::Describe(TypeBuilder<PointerProbe>&) {}

TEST(InputInEngineTest, UpdatesSeeTheInputOfTheirOwnFrame) {
  test::TestWorld world;
  ScriptedInputSession session(world.engine());
  PointerProbe* probe = nullptr;
  world.Start([&](Scene& s) { probe = s.CreateObject("Probe")->AddComponent<PointerProbe>(); });
  world.Frames(1);
  // Queued between frames, so the next frame is the first that can see it.
  session.input.Press(5, 5);
  session.input.Key("F12");
  world.Frames(2);
  // Sampling after the updates would move the text to the third entry. That entry is empty because
  // neither press is new any more.
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"", "downF12", ""}));
}

}  // namespace
}  // namespace horde
