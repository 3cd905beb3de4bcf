#pragma once
// Reloads the scene data while the game runs, for a designer editing levels beside the window:
// the files are read again into a fresh asset database, the scene is test-built from them, and only
// if that succeeds does the engine switch to the new data and restart the current scene. A data
// error leaves the running game as it was and is kept for the screen and the log.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset_database.h"
#include "platform/core/engine.h"
#include "platform/data/json_scene_source.h"

namespace horde {

class DataReloader {
 public:
  // `prepare` fills a fresh database with what code makes rather than data (the interface icons).
  DataReloader(Engine& engine, std::string assetsDir, std::function<void(AssetDatabase&)> prepare);
  ~DataReloader();
  DataReloader(const DataReloader&) = delete;
  DataReloader& operator=(const DataReloader&) = delete;

  // Reads everything again; on success the current scene restarts from the new data at the end of
  // the frame and true is returned. On a data error nothing changes and `error()` says why.
  bool Reload();
  // The errors of the last reload, one a line; empty after a good one.
  const std::string& error() const { return error_; }

  // True when a data file under the assets folder was added, removed or changed since the last
  // call (the first call only takes note of the files).
  bool FilesChanged();

 private:
  Engine& engine_;
  std::string assetsDir_;
  std::function<void(AssetDatabase&)> prepare_;
  // Every database and source ever made stays alive: objects of an earlier scene, the renderer's
  // and the mixer's caches may still point into them, and reloads are few.
  std::vector<std::unique_ptr<AssetDatabase>> databases_;
  std::vector<std::unique_ptr<JsonSceneSource>> sources_;
  std::string error_;
  std::map<std::string, std::filesystem::file_time_type> seen_;
  bool looked_ = false;
};

}  // namespace horde
