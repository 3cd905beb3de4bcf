#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/input/input_recorder.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"

namespace horde {
namespace {

// Runs a script for `frames` frames, optionally recording; answers every sampled frame.
std::vector<InputFrame> RunScript(const std::string& script, int frames, std::string* recording = nullptr) {
  ScriptedInput input;
  std::string error;
  EXPECT_TRUE(input.QueueScript(script, error)) << error;
  InputSystem system(input);
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* memory = recording ? open_memstream(&buffer, &size) : nullptr;
  InputRecorder recorder(memory);
  if (recording) system.SetRecorder(&recorder);
  std::vector<InputFrame> seen;
  for (int i = 0; i < frames; ++i) {
    system.SampleInput();
    seen.push_back(system.frame());
  }
  if (memory) {
    recorder.Flush();
    std::fclose(memory);
    *recording = std::string(buffer, size);
    std::free(buffer);
  }
  return seen;
}

TEST(RecordReplayTest, AReplayGivesTheSameFrames) {
  // Awkward on purpose: a tap inside one frame, hover motion, moves around a press and a release,
  // a key held across frames and a key tap, fractional pixels, wheel turns.
  const std::string script =
      "0 move 5 5\n"
      "1 move 7 9\n"
      "1 down 100.25 200.5\n"
      "1 move 101 203\n"
      "2 up\n"
      "2 down 300 300\n"
      "3 move 310.125 299\n"
      "3 key W\n"
      "4 key W\n"
      "4 key Escape\n"
      "5 move 311 280\n"
      "5 up\n"
      "5 move 400 100\n"
      "6 scroll 0 -2\n"
      "6 key W\n"
      "9 down 0.1 1279.9\n"
      "9 up\n";
  std::string recording;
  const auto original = RunScript(script, 14, &recording);
  const auto replayed = RunScript(recording, 14);
  ASSERT_EQ(original.size(), replayed.size());
  for (size_t f = 0; f < original.size(); ++f) EXPECT_TRUE(original[f] == replayed[f]) << "frame " << f;

  // The awkward parts really happened: the second transition of a frame waits for the next one,
  // and a held key is written for each frame it is held.
  EXPECT_TRUE(original[2].pointerReleased);
  EXPECT_TRUE(original[3].pointerPressed) << "the press that followed frame 2's release";
  EXPECT_TRUE(original[10].pointerReleased) << "the release that followed frame 9's press";
  EXPECT_NE(recording.find("3 down 300 300\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("10 up\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("4 key W\n"), std::string::npos) << recording;
  // And re-recording the replay gives the same file.
  std::string again;
  RunScript(recording, 14, &again);
  EXPECT_EQ(again, recording);
}

TEST(RecordReplayTest, ScriptsPlayAtTheirFramesAndLateOnesAtOnce) {
  ScriptedInput input;
  InputSystem system(input);
  system.SampleInput();  // frame 0
  system.SampleInput();  // frame 1
  std::string error;
  ASSERT_TRUE(input.QueueScript("0 down 1 1\n4 up", error)) << error;
  system.SampleInput();  // frame 2: the frame-0 press is late, so it plays now
  EXPECT_TRUE(system.frame().pointerPressed);
  system.SampleInput();
  system.SampleInput();
  EXPECT_TRUE(system.frame().pointerReleased) << "frame 4";
  // An offset places a script relative to now.
  ASSERT_TRUE(input.QueueScript("0 key R", error, input.frame() + 2));
  system.SampleInput();
  system.SampleInput();
  EXPECT_FALSE(system.frame().keysHeld.any());
  system.SampleInput();
  EXPECT_TRUE(system.frame().keysHeld.test(static_cast<size_t>(KeyIndex("R"))));
}

}  // namespace
}  // namespace horde
