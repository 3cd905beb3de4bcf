#pragma once
// `horde --check-data`: loads every scene in build.json, then every data file under the assets
// folder that no scene reached (*.scene.json, *.template.json, *.assets.json), and prints every
// error, one a line, followed by a summary. Answers 0 when the data has no error, 1 otherwise.
#include <functional>
#include <ostream>
#include <string>

namespace horde {

class AssetDatabase;

// `prepare` adds the assets that code makes rather than data (the interface icons) to the
// checking database before any file is read, as the game does at start.
int CheckData(const std::string& assetsDir, std::ostream& out,
              const std::function<void(AssetDatabase&)>& prepare = {});

}  // namespace horde
