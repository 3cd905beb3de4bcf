#pragma once
// Scene data from JSON under an assets folder: scenes, the files they include, template and asset
// files. The catalog remembers which files earlier loads committed to the asset database, so a
// scene loaded again reuses its assets and templates and only builds its objects anew.
//
// Every load is all or nothing: with any error, the scene and the database stay as they were and
// every error found (not just the first) is appended to `errors`.
#include <memory>
#include <string>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "platform/core/asset_database.h"
#include "platform/core/scene.h"
#include "platform/data/data_error.h"

namespace horde {

class DataPrefetch;
class Engine;
namespace data {
struct CatalogState;
class Loader;
}  // namespace data

class DataCatalog {
 public:
  explicit DataCatalog(std::string assetsDir, AssetDatabase& db = AssetDatabase::Get());
  ~DataCatalog();
  DataCatalog(const DataCatalog&) = delete;
  DataCatalog& operator=(const DataCatalog&) = delete;

  const std::string& assetsDir() const { return assetsDir_; }
  AssetDatabase& database() { return db_; }

  // Builds the objects of a scene file (a path inside the assets folder) into `scene`, which is not
  // live yet, and adds the assets and templates the scene reaches to the database.
  bool LoadScene(Scene& scene, const std::string& file, DataErrors& errors);
  // The same with `text` standing for the scene file's contents (its includes are read from disk).
  bool LoadSceneText(Scene& scene, const std::string& text, const std::string& file, DataErrors& errors);
  // A file of assets and templates ({"include", "assets", "templates"}).
  bool LoadLibrary(const std::string& file, DataErrors& errors);
  // A file holding one template (its id defaults to the file name: zombie.template.json -> zombie).
  bool LoadTemplateFile(const std::string& file, DataErrors& errors);

  // Builds the scene of `file` now, for a scene named `name` at `buildIndex` in `engine`, and keeps it
  // unpublished: nothing reaches the database or any live scene. The next LoadScene of that file into
  // a scene of that name and index only hands it over (or says its errors), so a launch can build its
  // first scene while it waits for something else, such as the progress opening on another thread.
  // Any other load first forgets it.
  void BuildSceneAhead(const std::string& file, Engine* engine, const std::string& name, int buildIndex);
  bool hasSceneAhead() const { return ahead_ != nullptr; }

  // Files read and parsed ahead of the loads (data_prefetch.h), taken by the loads that reach them;
  // null: none.
  void UsePrefetch(std::shared_ptr<DataPrefetch> prefetch);

  // Whether an earlier load committed this file (a path inside the assets folder).
  bool HasCommitted(const std::string& file) const;
  // Whether any load, failed ones included, has read this file.
  bool HasReached(const std::string& file) const;

 private:
  std::string assetsDir_;
  AssetDatabase& db_;
  // Frees a finished load off the calling thread (waiting first for the one before).
  void Dispose(std::unique_ptr<data::Loader> spent);
  void FinishDisposing();

  std::unique_ptr<data::CatalogState> state_;
  struct Ahead;
  std::unique_ptr<Ahead> ahead_;
#ifndef __EMSCRIPTEN__
  std::thread disposing_;
#endif
};

}  // namespace horde
