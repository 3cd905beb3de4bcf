#pragma once
// Private to the settings store. Copies the write-ahead log back into the database file on a
// worker thread: a checkpoint syncs the disk and can take a tenth of a second, which would be a
// visible hitch while hold-to-pay writes every frame. The store's own connection never checkpoints
// by itself; it only asks this one when the log has grown.
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace horde::storage_detail {

class LogCheckpointer {
 public:
  // Log size (in pages) at which a checkpoint is asked for.
  static constexpr int kFrames = 1000;

  // Takes over checkpointing for `writer`, a connection to `path` in WAL mode.
  LogCheckpointer(sqlite3* writer, const std::string& path);
  // Stops the worker; the writer checkpoints by itself again.
  ~LogCheckpointer();
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;

  bool running() const { return worker_.joinable(); }
  long long checkpointsDone() const { return done_.load(); }

 private:
  static int OnCommit(void* self, sqlite3* db, const char* name, int frames);
  void Run();

  sqlite3* writer_;
  sqlite3* reader_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> pending_{false};
  bool stopping_ = false;
  std::atomic<long long> done_{0};
  std::thread worker_;
};

}  // namespace horde::storage_detail
