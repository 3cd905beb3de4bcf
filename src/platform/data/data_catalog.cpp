/*
 * Runs each load through a fresh data::Loader over one shared CatalogState, which is how a load
 * sees the files earlier ones recorded. A scene can also be built ahead onto a private stage,
 * which the next LoadScene either hands over or drops. The loader spent by a hand-over is freed on
 * a background thread where threads exist, one at a time.
 */
#include "platform/data/data_catalog.h"

#include <filesystem>

#include "platform/data/loader.h"

namespace horde {

DataCatalog::DataCatalog(std::string assetsDir, AssetDatabase& db)
    : assetsDir_(std::move(assetsDir)), db_(db), state_(std::make_unique<data::CatalogState>()) {}

// A scene built by BuildSceneAhead: the load that built it (its staged assets and templates) and
// its objects, waiting for the hand-over.
struct DataCatalog::Ahead {
  std::string file, name;
  int buildIndex = 0;
  DataErrors errors;  // before the loader: it keeps a reference
  std::unique_ptr<data::Loader> loader;
  std::unique_ptr<Scene> stage;
  bool built = false;
};

// Destroying a std::thread that is still joinable terminates the program, so the last disposal is
// joined first.
DataCatalog::~DataCatalog() {
  FinishDisposing();
}

void DataCatalog::Dispose(std::unique_ptr<data::Loader> spent) {
  // Assigning to a joinable std::thread terminates too, so the previous disposal must end before
  // disposing_ is reused.
  FinishDisposing();
#ifdef __EMSCRIPTEN__
  spent.reset();
#else
  // The documents a load parsed are only memory now, but freeing them all costs a few milliseconds.
  disposing_ = std::thread([spent = std::move(spent)]() mutable { spent.reset(); });
#endif
}

void DataCatalog::FinishDisposing() {
#ifndef __EMSCRIPTEN__
  if (disposing_.joinable()) disposing_.join();
#endif
}

void DataCatalog::BuildSceneAhead(const std::string& file, Engine* engine, const std::string& name, int buildIndex) {
  ahead_.reset();
  auto ahead = std::make_unique<Ahead>();
  ahead->file = file;
  ahead->name = name;
  ahead->buildIndex = buildIndex;
  ahead->loader = std::make_unique<data::Loader>(assetsDir_, db_, *state_, ahead->errors);
  ahead->stage = std::make_unique<Scene>(engine, name, buildIndex);
  ahead->built = ahead->loader->BuildScene(*ahead->stage, file);
  // Kept even when the build failed, so that the matching LoadScene can report its errors without
  // building again.
  ahead_ = std::move(ahead);
}

bool DataCatalog::LoadScene(Scene& scene, const std::string& file, DataErrors& errors) {
  // Moving it out makes the staged scene single use: ahead_ is empty afterwards, whether it
  // matches or not.
  std::unique_ptr<Ahead> ahead = std::move(ahead_);
  if (ahead && ahead->file == file && ahead->name == scene.name() && ahead->buildIndex == scene.buildIndex() &&
      ahead->stage->engine() == scene.engine()) {
    errors.insert(errors.end(), ahead->errors.begin(), ahead->errors.end());
    if (!ahead->built) return false;
    ahead->loader->HandOver(*ahead->stage, scene);
    // The stage goes here on the calling thread; only the loader is left to the background one.
    ahead->stage.reset();
    Dispose(std::move(ahead->loader));
    return true;
  }
  ahead.reset();
  data::Loader loader(assetsDir_, db_, *state_, errors);
  return loader.LoadScene(scene, file);
}

bool DataCatalog::LoadSceneText(Scene& scene, const std::string& text, const std::string& file, DataErrors& errors) {
  ahead_.reset();
  data::Loader loader(assetsDir_, db_, *state_, errors);
  return loader.LoadScene(scene, file, &text);
}

bool DataCatalog::LoadLibrary(const std::string& file, DataErrors& errors) {
  ahead_.reset();
  data::Loader loader(assetsDir_, db_, *state_, errors);
  return loader.LoadFile(file, data::FileRole::Library);
}

bool DataCatalog::LoadTemplateFile(const std::string& file, DataErrors& errors) {
  ahead_.reset();
  data::Loader loader(assetsDir_, db_, *state_, errors);
  return loader.LoadFile(file, data::FileRole::TemplateFile);
}

void DataCatalog::UsePrefetch(std::shared_ptr<DataPrefetch> prefetch) {
  state_->prefetch = std::move(prefetch);
}

bool DataCatalog::HasCommitted(const std::string& file) const {
  // Keys are compared in normalized form, so "a/../b.json" finds "b.json"; this works on the text
  // alone and never touches the disk.
  return state_->files.count(std::filesystem::path(file).lexically_normal().generic_string()) > 0;
}

bool DataCatalog::HasReached(const std::string& file) const {
  return state_->reached.count(std::filesystem::path(file).lexically_normal().generic_string()) > 0;
}

}  // namespace horde
