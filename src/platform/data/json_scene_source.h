#pragma once
// The engine's scene source for JSON scenes: build.json in the assets folder lists the scene files
// by build index ({"scenes": ["scenes/main.scene.json", ...]}); a scene's name is its file name
// without ".scene.json" ("main").
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/data/data_catalog.h"

namespace horde {

class JsonSceneSource : public SceneSource {
 public:
  explicit JsonSceneSource(std::string assetsDir, AssetDatabase& db = AssetDatabase::Get());

  // Reads build.json; false when it is missing or wrong (the source then has no scenes).
  bool Open(DataErrors& errors);

  int SceneCount() const override { return static_cast<int>(files_.size()); }
  int IndexOf(const std::string& name) const override;
  std::string NameOf(int index) const override;
  // All or nothing; `error` holds every error, one a line.
  bool Build(Scene& scene, int index, std::string& error) override;
  // Builds scene `index` for `engine` now, unpublished; the next Build of that index only hands it
  // over (DataCatalog::BuildSceneAhead).
  void BuildAhead(Engine& engine, int index);

  const std::string& FileOf(int index) const { return files_[static_cast<size_t>(index)]; }
  DataCatalog& catalog() { return catalog_; }
  // The errors of the last Build.
  const DataErrors& lastErrors() const { return lastErrors_; }

  static std::string SceneNameOf(const std::string& file);

 private:
  DataCatalog catalog_;
  std::vector<std::string> files_;
  std::vector<std::string> names_;
  DataErrors lastErrors_;
};

}  // namespace horde
