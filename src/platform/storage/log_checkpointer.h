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

// A busy handler that tries again every tenth of a millisecond, for up to two seconds. A writer
// that never pauses leaves only short gaps between its commits, which the default handler's
// growing sleeps miss; and a writer held back by a checkpoint should go on the moment it ends.
int PollForLock(void* unused, int attempts);

class LogCheckpointer {
 public:
  // Log size (in pages) at which a checkpoint is asked for.
  static constexpr int kFrames = 256;
  // Log size (in pages) past which the worker stops waiting for a quiet moment: a truncating
  // checkpoint holds the writer back for as long as it takes to copy the rest (a few
  // milliseconds, where passive ones kept up, which they do at 60 frames a second) and cuts the
  // file to nothing. Without it a writer that never pauses grows the log without end.
  static constexpr int kTruncateFrames = 512;
  // The hard limit: a writer faster than the disk syncs (thousands of commits a second, as a
  // headless run without a frame clock makes) outruns the worker; at this size the writer cuts the
  // log itself, on its own thread, once. The game at its frame rate never gets here.
  static constexpr int kWriterFrames = 1024;

  // Takes over checkpointing for `writer`, a connection to `path` in WAL mode.
  LogCheckpointer(sqlite3* writer, const std::string& path);
  // Stops the worker; the writer checkpoints by itself again.
  ~LogCheckpointer();
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;

  bool running() const { return worker_.joinable(); }
  long long checkpointsDone() const { return done_.load(); }
  long long truncationsDone() const { return truncated_.load(); }
  long long writerTruncations() const { return writerTruncated_; }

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
  std::atomic<long long> truncated_{0};
  long long writerTruncated_ = 0;  // the writer's thread only
  std::thread worker_;
};

}  // namespace horde::storage_detail
