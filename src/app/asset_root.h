#pragma once
// Where the game's data lives. The program owns one asset root, chosen once at start and handed to
// every loader (scene data, bot profiles, component meanings, WAV clips), so a moved or installed
// binary reads the same data as one run from the build tree.
#include <string>
#include <vector>

namespace horde::app {

struct AssetRootQuery {
  std::string option;       // --assets, empty when not given
  std::string environment;  // $HORDE_ASSETS, empty when not set
  std::string executable;   // the running program's own path, empty when unknown
  std::string installData;  // the install prefix's data folder for the game (<prefix>/share/horde/assets)
};

struct AssetRoot {
  std::string dir;                  // empty when nothing was found
  std::vector<std::string> looked;  // every folder tried, in order (for the error)
};

// An explicit folder (--assets, then $HORDE_ASSETS) is taken as given, so a wrong one is reported by
// the loader with its name. Otherwise the first folder holding build.json among: the data folder
// beside the program as installed (<exe>/../share/horde/assets), an `assets` folder beside the
// program (the build tree links one there), then the install prefix's data folder.
AssetRoot FindAssetRoot(const AssetRootQuery& query);

// The query of this process: argv's --assets, the environment and /proc/self/exe.
AssetRootQuery ThisProgramsAssetQuery(const std::string& assetsOption);

}  // namespace horde::app
