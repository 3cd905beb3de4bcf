/*
 * Turns build.json into two parallel lists, scene paths and scene names, and passes the building
 * of a scene to the catalog by index. Open has to succeed first: until then both lists are empty
 * and every index is out of range.
 */
#include "platform/data/json_scene_source.h"

#include <filesystem>

#include "platform/data/json_text.h"

namespace horde {

using data::Json;

JsonSceneSource::JsonSceneSource(std::string assetsDir, AssetDatabase& db) : catalog_(std::move(assetsDir), db) {}

// The order of the endings matters: "scenes/main.scene.json" loses ".json", then ".scene", giving
// "main". A file named just ".json" keeps its name, so stripping never leaves an empty one.
std::string JsonSceneSource::SceneNameOf(const std::string& file) {
  std::string name = std::filesystem::path(file).filename().string();
  for (const char* ext : {".json", ".scene"})
    if (name.ends_with(ext) && name.size() > std::string_view(ext).size())
      name.resize(name.size() - std::string_view(ext).size());
  return name;
}

bool JsonSceneSource::Open(DataErrors& errors) {
  files_.clear();
  names_.clear();
  const std::string file = "build.json";
  // The caller's list may already hold errors, so failure is judged by growth from here.
  const size_t before = errors.size();
  std::string text, where, message;
  Json doc;
  if (!data::ReadTextFile(catalog_.assetsDir() + "/" + file, text)) {
    errors.push_back({file, "", "missing file (looked in " + catalog_.assetsDir() + ")"});
    return false;
  }
  if (!data::ParseJson(text, doc, where, message)) {
    // The last value is true only for text that is not well-formed; a key written twice has
    // another message and gives false.
    errors.push_back({file, where, message, 0, {}, message.rfind("malformed JSON", 0) == 0});
    return false;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    errors.push_back({file, "", "expected {\"scenes\": [\"scenes/main.scene.json\", ...]}"});
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "scenes")
      errors.push_back({file, "/" + it.key(), "unknown key '" + it.key() + "' (expected scenes)"});
  const Json& scenes = doc["scenes"];
  std::vector<std::string> files, names;
  for (size_t i = 0; i < scenes.size(); ++i) {
    const std::string where = "/scenes/" + std::to_string(i);
    if (!scenes[i].is_string() || scenes[i].get_ref<const std::string&>().empty()) {
      errors.push_back({file, where, "expected a scene file path, got " + data::DescribeValue(scenes[i])});
      continue;
    }
    const std::string path = scenes[i].get<std::string>();
    const std::string name = SceneNameOf(path);
    // "a/main.scene.json" and "b/main.scene.json" clash as "main", and IndexOf would only ever
    // find the first. Both lists skip bad entries together, so `k` fits either.
    for (size_t k = 0; k < names.size(); ++k)
      if (names[k] == name)
        errors.push_back({file, where, "two scenes are named '" + name + "' (" + files[k] + " and " + path + ")"});
    files.push_back(path);
    names.push_back(name);
  }
  if (files.empty() && errors.size() == before) errors.push_back({file, "/scenes", "the build lists no scenes"});
  if (errors.size() != before) return false;
  // Published only once nothing was wrong, so a failed Open leaves no scenes.
  files_ = std::move(files);
  names_ = std::move(names);
  return true;
}

int JsonSceneSource::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string JsonSceneSource::NameOf(int index) const {
  return index >= 0 && index < SceneCount() ? names_[static_cast<size_t>(index)] : std::string();
}

void JsonSceneSource::BuildAhead(Engine& engine, int index) {
  if (index < 0 || index >= SceneCount()) return;  // Build says why
  catalog_.BuildSceneAhead(files_[static_cast<size_t>(index)], &engine, names_[static_cast<size_t>(index)], index);
}

bool JsonSceneSource::Build(Scene& scene, int index, std::string& error) {
  // An index out of range leaves this list empty; only `error` tells of it.
  lastErrors_.clear();
  if (index < 0 || index >= SceneCount()) {
    error = "build index " + std::to_string(index) + " is not in build.json";
    return false;
  }
  // Success leaves `error` untouched, which DataReloader::Reload relies on.
  if (catalog_.LoadScene(scene, files_[static_cast<size_t>(index)], lastErrors_)) return true;
  error = JoinErrors(lastErrors_);
  return false;
}

}  // namespace horde
