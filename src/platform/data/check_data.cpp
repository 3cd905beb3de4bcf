#include "platform/data/check_data.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/data/json_scene_source.h"

namespace horde {

namespace {

bool EndsWith(const std::string& s, const char* suffix) {
  return s.ends_with(suffix);
}

// Data files under the folder, as paths inside it, sorted so the report reads the same every run.
std::vector<std::string> DataFiles(const std::string& assetsDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(assetsDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string rel = fs::relative(it->path(), assetsDir, ec).generic_string();
    if (EndsWith(rel, ".scene.json") || EndsWith(rel, ".template.json") || EndsWith(rel, ".assets.json") ||
        EndsWith(rel, ".objects.json"))
      files.push_back(rel);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int CheckData(const std::string& assetsDir, std::ostream& out, const std::function<void(AssetDatabase&)>& prepare,
              const std::vector<SceneRule>& rules) {
  AssetDatabase db;  // apart from the run's database: checking changes nothing
  if (prepare) prepare(db);
  JsonSceneSource source(assetsDir, db);
  DataCatalog& catalog = source.catalog();
  DataErrors errors;
  int scenes = 0, files = 0, reached = 0;
  if (source.Open(errors)) {
    for (int i = 0; i < source.SceneCount(); ++i, ++scenes) {
      Scene scene(nullptr, source.NameOf(i), i);
      if (catalog.LoadScene(scene, source.FileOf(i), errors))
        for (const SceneRule& rule : rules) rule(scene, source.FileOf(i), errors);
    }
  }
  const std::vector<std::string> all = DataFiles(assetsDir);
  for (const std::string& file : all) reached += catalog.HasReached(file) ? 1 : 0;
  for (const std::string& file : all) {
    if (catalog.HasReached(file)) continue;
    if (EndsWith(file, ".objects.json")) {
      // Objects only ever enter the game spliced into a scene; a file of them that no scene places
      // is a level or a panel the player never sees.
      errors.push_back({file, "",
                        "no scene places these objects: splice the file into a scene with {\"include\": \"" + file +
                            "\"} in an \"objects\" or \"children\" list, or remove it"});
      continue;
    }
    ++files;
    if (EndsWith(file, ".scene.json")) {
      Scene scene(nullptr, JsonSceneSource::SceneNameOf(file), -1);
      if (catalog.LoadScene(scene, file, errors))
        for (const SceneRule& rule : rules) rule(scene, file, errors);
    } else if (EndsWith(file, ".template.json")) {
      catalog.LoadTemplateFile(file, errors);
    } else {
      catalog.LoadLibrary(file, errors);
    }
  }
  // A library that two failed scenes include reports its errors twice; say each once.
  std::set<std::string> said;
  size_t count = 0;
  for (size_t i = 0; i < errors.size(); ++i) {
    const std::string line = errors[i].ToString();
    if (said.insert(line).second) {
      out << line << (errors[i].syntax && i + 1 < errors.size() ? kFollowNote : "") << '\n';
      ++count;
    }
  }
  if (count == 0) {
    out << "data OK: " << scenes << " scene" << (scenes == 1 ? "" : "s") << " in build.json reaching " << reached
        << " data file" << (reached == 1 ? "" : "s") << ", " << files << " more checked on their own (no scene uses "
        << (files == 1 ? "it" : "them") << "), " << db.size() << " assets and templates under " << assetsDir << '\n';
    return 0;
  }
  out << count << " error" << (count == 1 ? "" : "s") << " in the data under " << assetsDir << '\n';
  return 1;
}

}  // namespace horde
