/*
 * Rebuilds a database and scene source from the data files and gives them to the engine only after
 * a trial build of the current scene has left no error message. FilesChanged is a separate poll of
 * modification times: it starts no reload, so the caller has to join the two.
 */
#include "platform/data/data_reloader.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace horde {

DataReloader::DataReloader(Engine& engine, std::string assetsDir, std::function<void(AssetDatabase&)> prepare)
    : engine_(engine), assetsDir_(std::move(assetsDir)), prepare_(std::move(prepare)) {}

DataReloader::~DataReloader() = default;

bool DataReloader::Reload() {
  auto db = std::make_unique<AssetDatabase>();
  if (prepare_) prepare_(*db);
  auto source = std::make_unique<JsonSceneSource>(assetsDir_, *db);
  DataErrors errors;
  // With no scene running, index 0 is tried, and on success loaded.
  const int index = engine_.hasScene() ? engine_.scene().buildIndex() : 0;
  std::string message;
  if (!source->Open(errors)) {
    message = JoinErrors(errors);
  } else if (index < 0 || index >= source->SceneCount()) {
    message = "the scene being played (build index " + std::to_string(index) + ") is no longer in build.json";
  } else {
    Scene trial(nullptr, source->NameOf(index), index);  // never live: only proves the data builds
    // Success is judged by `message` staying empty, not by the returned bool.
    source->Build(trial, index, message);
  }
  if (!message.empty()) {
    error_ = message;
    for (size_t start = 0; start < message.size();) {
      const size_t end = message.find('\n', start);
      Log::Error("reload: " + message.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    Log::Error("reload: the data has errors; the game goes on with the data it had");
    return false;
  }
  error_.clear();
  engine_.SetSceneSource(source.get());
  engine_.LoadScene(index);
  // Moving the pointers leaves both objects at their addresses, so what the engine was given above
  // stays valid.
  databases_.push_back(std::move(db));
  sources_.push_back(std::move(source));
  Log::Info("reload: data read again from " + assetsDir_ + "; the level restarts");
  return true;
}

bool DataReloader::FilesChanged() {
  namespace fs = std::filesystem;
  std::map<std::string, fs::file_time_type> now;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(assetsDir_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    now[it->path().string()] = it->last_write_time(ec);
  }
  // The maps compare paths and times, so any differing timestamp counts, even an older one.
  const bool changed = looked_ && now != seen_;
  seen_ = std::move(now);
  looked_ = true;
  return changed;
}

}  // namespace horde
