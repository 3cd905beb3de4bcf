/*
 * Moves a settings database aside under an unused name, makes parent folders and picks the default
 * path. ResetProgress renames an existing file first and only then opens a store on the freed
 * path, so old progress is kept rather than deleted. The helpers report a failed file operation as
 * text in `error`, and ResetProgress puts that text into the message it logs and returns.
 */
#include "platform/storage/store_files.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/storage/settings_store.h"

namespace horde {

namespace fs = std::filesystem;

namespace storage_detail {

namespace {

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

bool Exists(const std::string& p) {
  std::error_code ec;
  // Looks at the link itself, not its target, so a dangling symlink still counts as a taken name.
  return fs::exists(fs::symlink_status(p, ec));
}

std::string FreeName(const std::string& path, const char* tag) {
  const std::string stem = path + "." + tag + "-" + Timestamp();
  // The plain stem is tried first; if it is taken, "-1", then "-2" and so on are added until both
  // the name and its "-wal" are free.
  std::string target = stem;
  // Two set-asides within one second must not overwrite each other.
  for (int n = 1; Exists(target) || Exists(target + "-wal"); ++n) target = stem + "-" + std::to_string(n);
  return target;
}

std::string SetAside(const std::string& path, const char* tag, std::string& error) {
  const std::string target = FreeName(path, tag);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = "cannot move '" + path + "' aside to '" + target + "': " + ec.message();
    return {};
  }
  // SQLite finds these by the main file's name, so they must move with it; either may be absent.
  for (const char* companion : {"-wal", "-shm"}) {
    if (!Exists(path + companion)) continue;
    fs::rename(path + companion, target + companion, ec);
    if (ec) {
      error = "cannot move '" + path + companion + "' aside: " + ec.message();
      return {};
    }
  }
  return target;
}

bool MakeParentFolders(const std::string& path, std::string& error) {
  const fs::path parent = fs::path(path).parent_path();
  // A bare file name such as "progress.db" has no parent, so there is nothing to make.
  if (parent.empty()) return true;
  std::error_code ec;
  fs::create_directories(parent, ec);
  // create_directories also returns false for a folder that already exists, so success is judged
  // by the error code and the folder itself.
  if (ec || !fs::is_directory(parent, ec)) {
    error = "cannot make the folder '" + parent.string() + "' for '" + path + "'" + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

}  // namespace storage_detail

std::string DefaultProgressPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base-directory rules say a relative value is to be ignored.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "horde" / "progress.db").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "horde" / "progress.db").string();
  // With neither variable usable, the relative name lands in the working directory.
  return "horde-progress.db";
}

StoreOpenResult ResetProgress(const std::string& path) {
  std::string keptAt;
  if (storage_detail::Exists(path)) {
    std::string error;
    keptAt = storage_detail::SetAside(path, "reset", error);
    if (keptAt.empty()) {
      // Never start over on top of progress we could not keep: carry on in memory instead.
      StoreOpenResult result;
      result.store = SettingsStore::OpenInMemory();
      result.status = StoreOpenStatus::Failed;
      result.message = "progress reset failed: " + error + "; progress will not be kept this run";
      Log::Error(result.message);
      return result;
    }
  }
  StoreOpenResult result = SettingsStore::Open(path);
  if (!keptAt.empty()) {
    result.movedAside = keptAt;
    result.message = "progress reset; the old progress is kept at '" + keptAt + "'. " + result.message;
    Log::Info(result.message);
  }
  return result;
}

}  // namespace horde
