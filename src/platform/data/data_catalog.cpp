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
