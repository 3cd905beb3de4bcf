/*
 * Owns the run's assets in one map keyed by id. Pointers from Find and All survive the adding and
 * removing of other assets, and end with their own asset's removal or Clear.
 */
#include "platform/core/asset_database.h"

namespace horde {

HORDE_DEFINE_STRUCT(Template)
void Template::Describe(TypeBuilder<Template>&) {}

AssetDatabase& AssetDatabase::Get() {
  static AssetDatabase db;
  return db;
}

bool AssetDatabase::Add(std::unique_ptr<Asset> asset) {
  const std::string id = asset->id;
  // A taken id keeps its first asset, and the newcomer is destroyed.
  return assets_.emplace(id, std::move(asset)).second;
}

const Asset* AssetDatabase::Find(std::string_view id) const {
  auto it = assets_.find(id);
  return it == assets_.end() ? nullptr : it->second.get();
}

bool AssetDatabase::Remove(std::string_view id) {
  auto it = assets_.find(id);
  if (it == assets_.end()) return false;
  assets_.erase(it);
  return true;
}

void AssetDatabase::Clear() {
  assets_.clear();
}

std::vector<const Asset*> AssetDatabase::All() const {
  std::vector<const Asset*> out;
  for (auto& [id, a] : assets_) out.push_back(a.get());
  return out;
}

}  // namespace horde
