#pragma once
// Every asset loaded for this run, by id, kept across scene loads; and the object template asset.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/type_info.h"

namespace horde {

// An object template: a prototype tree, never live itself, copied into scenes by Instantiate.
class Template : public Asset {
  HORDE_ASSET(Template)
 public:
  std::unique_ptr<GameObject> prototype;
};

class AssetDatabase {
 public:
  // The run's database (one per process; tests clear it).
  static AssetDatabase& Get();

  // Takes ownership; false when the id is already taken.
  bool Add(std::unique_ptr<Asset> asset);
  const Asset* Find(std::string_view id) const;
  template <class T>
  const T* Find(std::string_view id) const {
    return dynamic_cast<const T*>(Find(id));
  }
  bool Remove(std::string_view id);
  void Clear();
  size_t size() const { return assets_.size(); }
  std::vector<const Asset*> All() const;

 private:
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
};

}  // namespace horde
