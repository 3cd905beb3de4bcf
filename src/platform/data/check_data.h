#pragma once
// `horde --check-data`: loads every scene in build.json, then every data file under the assets
// folder that no scene reached (*.scene.json, *.template.json, *.assets.json), and prints every
// error, one a line, followed by a summary. Answers 0 when the data has no error, 1 otherwise.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/data_error.h"

namespace horde {

class AssetDatabase;
class Scene;

// A rule of the game's own about a whole loaded scene (what the loader cannot know: the view can
// turn to every enemy, ...); it adds what it finds to the errors against `file`.
using SceneRule = std::function<void(const Scene& scene, const std::string& file, DataErrors& errors)>;

// `prepare` adds the assets that code makes rather than data (the interface icons) to the
// checking database before any file is read, as the game does at start. Each of `rules` runs on
// every scene that loaded.
int CheckData(const std::string& assetsDir, std::ostream& out, const std::function<void(AssetDatabase&)>& prepare = {},
              const std::vector<SceneRule>& rules = {});

}  // namespace horde
