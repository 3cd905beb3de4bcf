#pragma once
// The command line of the game.
#include <optional>
#include <string>

namespace horde::app {

struct Options {
  bool help = false;
  bool version = false;
  bool man = false;  // print the manual page
  bool headless = false;
  bool autoplay = false;
  bool checkData = false;
  bool components = false;  // print the component reference (Markdown)
  bool schema = false;      // print the JSON Schema of the data files
  bool resetProgress = false;
  std::optional<long long> frames;
  std::optional<double> seconds;
  std::optional<int> levels;
  std::optional<int> level;  // play this level number (1 = the first) on a throwaway fresh progress
  std::string stage;         // begin the level at the stage of this name
  std::string savePath;      // empty: the default profile path
  std::string assetsDir;     // empty: the installed assets
  std::string screenshotPath;
  std::string recordPath;
  std::string replayPath;
  std::string reportPath;  // empty: no run report
  unsigned long long seed = 1;
  int width = 720;
  int height = 1280;
  std::string logLevel = "info";
  std::string ads = "all";  // which simulated ad types are available: none, rewarded, all
  bool adFail = false;      // simulated rewarded ads fail
  bool devKeys = false;     // the developer's keyboard shortcuts (always on in a debug build)
  std::string botSkill;     // empty: the expert; a profile of assets/bot/skills.json
};

// Parses argv; on a bad option fills `error` with a message naming it and returns nullopt.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
const char* Usage();

}  // namespace horde::app
