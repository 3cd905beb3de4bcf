#include "platform/data/data_catalog.h"

#include <filesystem>

#include "platform/data/loader.h"

namespace horde {

DataCatalog::DataCatalog(std::string assetsDir, AssetDatabase& db)
    : assetsDir_(std::move(assetsDir)), db_(db), state_(std::make_unique<data::CatalogState>()) {}

DataCatalog::~DataCatalog() = default;

bool DataCatalog::LoadScene(Scene& scene, const std::string& file, DataErrors& errors) {
  data::Loader loader(assetsDir_, db_, *state_, errors);
  return loader.LoadScene(scene, file);
}

DataCatalog::SceneLoad::SceneLoad(DataCatalog& catalog, Scene& scene, const std::string& file, DataErrors& errors)
    : loader_(std::make_unique<data::Loader>(catalog.assetsDir_, catalog.db_, *catalog.state_, errors)),
      scene_(scene),
      file_(file) {}

DataCatalog::SceneLoad::~SceneLoad() = default;

// The steps, in order: read, stage, the object entries, resolve, the checks, adopt, commit.
bool DataCatalog::SceneLoad::LastStepNext() const {
  return stage_ == 6;
}

bool DataCatalog::SceneLoad::Step() {
  constexpr size_t kChecksAStep = 64;
  switch (stage_) {
    case 0:
      loader_->BeginSceneRead(scene_, file_);
      stage_ = 1;
      return false;
    case 1:
      loader_->BeginSceneStage();
      stage_ = 2;
      return false;
    case 2:
      if (loader_->SceneEntriesLeft()) {
        loader_->BuildSceneEntry();
        return false;
      }
      loader_->ResolveScene();
      stage_ = 3;
      return false;
    case 3:
      if (loader_->SceneChecksLeft()) {
        loader_->RunSceneChecks(kChecksAStep);
        return false;
      }
      stage_ = 4;
      [[fallthrough]];
    case 4:
      // Moving the objects into the scene being built shows them to no one; a failed load ends here
      // but says so in the last step, where a load at once would have.
      adopted_ = loader_->AdoptScene();
      stage_ = 6;
      return false;
    case 6:
      succeeded_ = adopted_ && loader_->EndScene();
      stage_ = 7;
      return true;
    default:
      return true;
  }
}

bool DataCatalog::LoadSceneText(Scene& scene, const std::string& text, const std::string& file, DataErrors& errors) {
  data::Loader loader(assetsDir_, db_, *state_, errors);
  return loader.LoadScene(scene, file, &text);
}

bool DataCatalog::LoadLibrary(const std::string& file, DataErrors& errors) {
  data::Loader loader(assetsDir_, db_, *state_, errors);
  return loader.LoadFile(file, data::FileRole::Library);
}

bool DataCatalog::LoadTemplateFile(const std::string& file, DataErrors& errors) {
  data::Loader loader(assetsDir_, db_, *state_, errors);
  return loader.LoadFile(file, data::FileRole::TemplateFile);
}

bool DataCatalog::HasCommitted(const std::string& file) const {
  return state_->files.count(std::filesystem::path(file).lexically_normal().generic_string()) > 0;
}

bool DataCatalog::HasReached(const std::string& file) const {
  return state_->reached.count(std::filesystem::path(file).lexically_normal().generic_string()) > 0;
}

}  // namespace horde
