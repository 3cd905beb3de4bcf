/*
 * Checks the text form of recorded input in both directions. ParseInputScript turns lines into
 * events, FormatScriptLine writes an event back as a line, and ScriptedInput queues a whole script
 * for playing. Parsing is all or nothing: one bad line means an error that names it, and no event
 * is added.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/input/key_names.h"
#include "platform/input/scripted_input.h"

namespace horde {
namespace {

TEST(InputScriptTest, ReadsEveryKindOfLine) {
  std::vector<ScriptEvent> events;
  std::string error;
  // Seven lines give five events, as the comment and the blank line are skipped. The rest vary the
  // layout: a carriage return, leading spaces, a tab, an exponent (1e2 is 100) and a last line
  // without a newline.
  ASSERT_TRUE(
      ParseInputScript("# a comment\n"
                       "\n"
                       "0 down 10 20.5\r\n"
                       "  0\tmove  -3 1e2\n"
                       "4 up\n"
                       "4 key escape\n"
                       "7 scroll 0 -1",
                       events, error))
      << error;
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Down);
  EXPECT_EQ(events[0].value, Vec2(10, 20.5f));
  EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Move);
  EXPECT_EQ(events[1].value, Vec2(-3, 100));
  EXPECT_EQ(events[2].kind, ScriptEvent::Kind::Up);
  EXPECT_EQ(events[2].frame, 4);
  // Key names are matched without regard to case, unlike event words: DOWN is rejected in the next
  // test.
  EXPECT_EQ(events[3].key, KeyIndex("Escape"));
  EXPECT_EQ(events[4].kind, ScriptEvent::Kind::Scroll);
  EXPECT_EQ(events[4].value, Vec2(0, -1));
}

TEST(InputScriptTest, BadLinesAreNamedWithWhatWasExpected) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"x down 1 2", "line 1: expected a frame number first, got 'x'"},
      {"1.5 up", "line 1: expected a frame number first, got '1.5'"},
      {"\n-1 up", "line 2: frame -1 is negative"},
      {"3", "line 1: frame 3 has no event"},
      {"3 jump", "line 1: unknown event 'jump' (expected down, move, up, key or scroll)"},
      {"3 DOWN 1 2", "line 1: unknown event 'DOWN'"},
      {"3 down 1", "line 1: 'down' needs two numbers, X and Y"},
      {"3 move", "line 1: 'move' needs two numbers, X and Y"},
      {"3 down 1 abc", "line 1: 'abc' is not a number"},
      {"3 down 1 2px", "line 1: '2px' is not a number"},
      {"3 down inf 2", "line 1: 'inf' is not a finite number"},
      {"3 move nan 2", "line 1: 'nan' is not a finite number"},
      {"3 key", "line 1: 'key' needs a key name"},
      {"3 key Hyper", "line 1: unknown key 'Hyper'"},
      {"3 up now", "line 1: unexpected 'now' after the up event"},
      {"3 down 1 2 3", "line 1: unexpected '3' after the down event"},
      {"5 up\n# note\n4 up", "line 3: frame 4 comes before frame 5 of line 1"},
  };
  for (const auto& c : cases) {
    // Starts with one event already present, so the size check below catches a list that was
    // cleared as well as one that grew.
    std::vector<ScriptEvent> events = {ScriptEvent{}};
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.script, events, error)) << c.script;
    // Searches for a part of the message because some cases leave out its tail, such as the list
    // of known events after 'DOWN'.
    EXPECT_NE(error.find(c.message), std::string::npos) << "script: " << c.script << "\nerror: " << error;
    EXPECT_EQ(events.size(), 1u) << "nothing is added on an error";
  }
}

TEST(InputScriptTest, ABadScriptQueuesNothing) {
  ScriptedInput input;
  std::string error;
  // The first line is valid on its own, yet it must not be queued when the second fails.
  EXPECT_FALSE(input.QueueScript("0 down 1 1\n1 bogus", error));
  EXPECT_EQ(input.pending(), 0u);
  EXPECT_TRUE(input.QueueScript("0 down 1 1\n1 up", error));
  EXPECT_EQ(input.pending(), 2u);
}

TEST(InputScriptTest, FormattedLinesReadBackExactly) {
  // These values need enough digits to come back as the same float: with six, 719.99994 would be
  // read as 720. The largest float also tests the line length, as it has 39 digits when written
  // out in full.
  const float awkward[] = {0.1f, 1.0f / 3.0f, 719.99994f, -0.0f, 1e-7f, 123456.79f, std::numeric_limits<float>::max()};
  for (float v : awkward) {
    const ScriptEvent events[] = {{9, ScriptEvent::Kind::Down, {v, -v}, -1},
                                  {9, ScriptEvent::Kind::Move, {v, 2}, -1},
                                  {10, ScriptEvent::Kind::Scroll, {0, v}, -1}};
    for (const ScriptEvent& e : events) {
      char line[kScriptLineMax];
      const int n = FormatScriptLine(e, line);
      // The length must be checked before it is used to read from the buffer.
      ASSERT_LT(n, kScriptLineMax);
      std::vector<ScriptEvent> back;
      std::string error;
      ASSERT_TRUE(ParseInputScript(std::string_view(line, static_cast<size_t>(n)), back, error)) << error;
      ASSERT_EQ(back.size(), 1u);
      EXPECT_EQ(back[0].frame, e.frame);
      EXPECT_EQ(back[0].kind, e.kind);
      // Compared exactly, since a replay must not drift from its recording.
      EXPECT_EQ(back[0].value, e.value) << std::string(line, static_cast<size_t>(n));
    }
  }
  char line[kScriptLineMax];
  const int n = FormatScriptLine({3, ScriptEvent::Kind::Key, {}, KeyIndex("F12")}, line);
  EXPECT_EQ(std::string(line, static_cast<size_t>(n)), "3 key F12\n");
  const int m = FormatScriptLine({4, ScriptEvent::Kind::Up, {}, -1}, line);
  // The buffer still held the longer F12 line, so only the returned length says where this one
  // ends.
  EXPECT_EQ(std::string(line, static_cast<size_t>(m)), "4 up\n");
}

}  // namespace
}  // namespace horde
