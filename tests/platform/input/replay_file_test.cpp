// Replay files are read as they play: a bad line is reported with its number (before anything
// plays, for a regular file), a line without end is cut at the limit instead of filling memory, and
// what is not a file is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/input/input_script.h"
#include "platform/input/scripted_input.h"

namespace horde {
namespace {

namespace fs = std::filesystem;

fs::path TempPath(const std::string& name) {
  return fs::temp_directory_path() / ("horde_replay_" + std::to_string(::getpid()) + "_" + name);
}

struct FileCase {
  const char* name;
  std::string text;
  const char* error;  // empty: opens
};

const FileCase kFileCases[] = {
    {"good", "# rec\n0 down 1 2\n3 up\n", ""},
    {"bad_line_far_in",
     std::string("0 down 1 2\n") +
         [] {
           std::string s;
           for (int i = 1; i <= 5000; ++i) s += std::to_string(i) + " move 1 1\n";
           return s;
         }() +
         "5001 jump\n",
     "line 5002: unknown event 'jump' (expected down, move, up, key or scroll)"},
    {"endless_line", std::string(1 << 20, '7'), "line 1: longer than 256 characters; is this an input recording?"},
    {"nul_bytes", std::string(4096, '\0'), "line 1: longer than 256 characters; is this an input recording?"},
    // A carriage return just past the limit must not make the cut line look short enough to read.
    {"carriage_return_past_the_limit", std::string(256, '0') + "\r" + std::string(40, '0') + "\n",
     "line 1: longer than 256 characters; is this an input recording?"},
};

class ReplayFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReplayFile, IsCheckedWhenOpened) {
  const FileCase& c = GetParam();
  const fs::path path = TempPath(c.name);
  std::ofstream(path, std::ios::binary) << c.text;
  std::string error;
  auto reader = OpenScriptFile(path.string(), error);
  fs::remove(path);
  if (*c.error) {
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(error, c.error);
  } else {
    ASSERT_NE(reader, nullptr) << error;
    ScriptEvent e;
    ASSERT_TRUE(reader->Next(e));
    EXPECT_EQ(e.kind, ScriptEvent::Kind::Down);
    ASSERT_TRUE(reader->Next(e));
    EXPECT_EQ(e.frame, 3);
    EXPECT_FALSE(reader->Next(e));
    EXPECT_EQ(reader->error(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayFile, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(ReplayFileKinds, AFolderIsRefusedAndADeviceIsCutAtTheLineLimit) {
  std::string error;
  EXPECT_EQ(OpenScriptFile(fs::temp_directory_path().string(), error), nullptr);
  EXPECT_EQ(error, "is a folder, not an input recording");
  error.clear();
  auto zero = OpenScriptFile("/dev/zero", error);  // a device is read as it plays: the first line stops it
  ASSERT_NE(zero, nullptr) << error;
  ScriptedInput input;
  input.StreamScript(std::move(zero));
  EXPECT_EQ(input.streamError(), "line 1: longer than 256 characters; is this an input recording?");
}

// A pipe cannot be read twice, so its lines are played as they come and a bad one stops the stream
// at the frame it is met, naming its line.
TEST(ReplayFileKinds, APipeIsPlayedAsItComesAndStopsAtItsBadLine) {
  const fs::path path = TempPath("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(path) << "0 down 5 6\n2 up\n2 bogus\n"; });
  std::string error;
  auto reader = OpenScriptFile(path.string(), error);
  ASSERT_NE(reader, nullptr) << error;
  ScriptedInput input;
  input.StreamScript(std::move(reader));
  RawInput raw;
  input.Poll(raw);
  ASSERT_EQ(raw.pointer.size(), 1u);
  EXPECT_EQ(raw.pointer[0].position, Vec2(5, 6));
  EXPECT_EQ(input.streamError(), "");
  for (int frame = 1; frame <= 2; ++frame) {
    RawInput next;
    input.Poll(next);
  }
  EXPECT_EQ(input.streamError(), "line 3: unknown event 'bogus' (expected down, move, up, key or scroll)");
  writer.join();
  fs::remove(path);
}

}  // namespace
}  // namespace horde
