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

DataCatalog::~DataCatalog() {
  FinishDisposing();
}

void DataCatalog::Dispose(std::unique_ptr<data::Loader> spent) {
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
  ahead_ = std::move(ahead);
}

bool DataCatalog::LoadScene(Scene& scene, const std::string& file, DataErrors& errors) {
  std::unique_ptr<Ahead> ahead = std::move(ahead_);
  if (ahead && ahead->file == file && ahead->name == scene.name() && ahead->buildIndex == scene.buildIndex() &&
      ahead->stage->engine() == scene.engine()) {
    errors.insert(errors.end(), ahead->errors.begin(), ahead->errors.end());
    if (!ahead->built) return false;
    ahead->loader->HandOver(*ahead->stage, scene);
    ahead->stage.reset();
    Dispose(std::move(ahead->loader));
    return true;
  }
  ahead.reset();
  data::Loader loader(assetsDir_, db_, *state_, errors);
  return loader.LoadScene(scene, file);
}

DataCatalog::SceneLoad::SceneLoad(DataCatalog& catalog, Scene& scene, const std::string& file, DataErrors& errors)
    : catalog_(catalog),
      loader_(std::make_unique<data::Loader>(catalog.assetsDir_, catalog.db_, *catalog.state_, errors)),
      stage_(std::make_unique<Scene>(scene.engine(), scene.name(), scene.buildIndex())),
      scene_(scene),
      file_(file) {
  catalog.ahead_.reset();  // one load at a time
}

DataCatalog::SceneLoad::~SceneLoad() {
  stage_.reset();
  // A load that handed over keeps only its parsed files: freed off this thread, as LoadScene's.
  if (succeeded_) catalog_.Dispose(std::move(loader_));
}

// The steps, in order: read, stage, the object entries, resolve, the checks, the end of the build
// with the objects moved into the scene, the database.
bool DataCatalog::SceneLoad::LastStepNext() const {
  return step_ == 5;
}

bool DataCatalog::SceneLoad::Step() {
  constexpr size_t kChecksAStep = 64;
  switch (step_) {
    case 0:
      loader_->BeginSceneRead(*stage_, file_);
      step_ = 1;
      return false;
    case 1:
      loader_->BeginSceneStage();
      // No worker is left preparing while the game plays the frames between the steps.
      loader_->JoinPreparing();
      step_ = 2;
      return false;
    case 2:
      if (loader_->SceneEntriesLeft()) {
        loader_->BuildSceneEntry();
        return false;
      }
      loader_->ResolveScene();
      step_ = 3;
      return false;
    case 3:
      if (loader_->SceneChecksLeft()) {
        loader_->RunSceneChecks(kChecksAStep);
        return false;
      }
      step_ = 4;
      [[fallthrough]];
    case 4:
      // Moving the objects into the scene being built shows them to no one; a failed build ends
      // here but says so in the last step, where a load at once would have.
      built_ = loader_->EndSceneBuild();
      if (built_) loader_->MoveObjects(*stage_, scene_);
      step_ = 5;
      return false;
    case 5:
      if (built_) loader_->Commit();
      succeeded_ = built_;
      step_ = 6;
      return true;
    default:
      return true;
  }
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
  return state_->files.count(std::filesystem::path(file).lexically_normal().generic_string()) > 0;
}

bool DataCatalog::HasReached(const std::string& file) const {
  return state_->reached.count(std::filesystem::path(file).lexically_normal().generic_string()) > 0;
}

}  // namespace horde
