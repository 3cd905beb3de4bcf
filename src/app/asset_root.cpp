/*
 * Picks the folder the game reads its data from, in two steps. One function gathers the possible
 * sources from the process and its environment, and the other chooses among them using only the
 * query and the disk. The result also carries the folders tried, so a failed search can be
 * reported.
 */
#include "app/asset_root.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef HORDE_INSTALL_DATA_ASSETS
#define HORDE_INSTALL_DATA_ASSETS "/usr/local/share/horde/assets"
#endif
#ifndef HORDE_BIN_TO_DATA_ASSETS
#define HORDE_BIN_TO_DATA_ASSETS "../share/horde/assets"
#endif

namespace horde::app {

namespace fs = std::filesystem;

namespace {

bool HoldsGameData(const fs::path& dir) {
  std::error_code ec;
  // With an error code passed in, a missing or unreadable folder gives false instead of throwing.
  return fs::is_regular_file(dir / "build.json", ec);
}

}  // namespace

AssetRoot FindAssetRoot(const AssetRootQuery& query) {
  AssetRoot found;
  if (!query.option.empty()) {
    found.dir = query.option;
    found.looked.push_back(query.option);
    return found;
  }
  if (!query.environment.empty()) {
    found.dir = query.environment;
    found.looked.push_back(query.environment);
    return found;
  }
  std::vector<fs::path> candidates;
  if (!query.executable.empty()) {
    const fs::path bin = fs::path(query.executable).parent_path();
    // Works on the text of the path alone: /opt/bin/../share/horde/assets becomes
    // /opt/share/horde/assets.
    candidates.push_back((bin / HORDE_BIN_TO_DATA_ASSETS).lexically_normal());
    candidates.push_back((bin / "assets").lexically_normal());
  }
  if (!query.installData.empty()) candidates.emplace_back(query.installData);
  for (const fs::path& c : candidates) {
    found.looked.push_back(c.string());
    if (HoldsGameData(c)) {
      found.dir = c.string();
      return found;
    }
  }
  return found;
}

AssetRootQuery ThisProgramsAssetQuery(const std::string& assetsOption) {
  AssetRootQuery q;
  q.option = assetsOption;
  // A variable set to nothing counts as not set.
  if (const char* env = std::getenv("HORDE_ASSETS"); env && *env) q.environment = env;
#ifdef HORDE_WEB_ASSETS
  if (q.environment.empty()) q.environment = HORDE_WEB_ASSETS;  // packed beside the page
#endif
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the path stays empty and the search skips both folders beside the
  // program.
  if (!ec) q.executable = self.string();
  q.installData = HORDE_INSTALL_DATA_ASSETS;
  return q;
}

}  // namespace horde::app
