#include "platform/storage/log_checkpointer.h"

#include <chrono>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/log.h"

namespace horde::storage_detail {

int PollForLock(void*, int attempts) {
  constexpr int kAttempts = 20000;
  if (attempts >= kAttempts) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(100));
  return 1;
}

#ifdef __EMSCRIPTEN__
namespace {
// The browser build has no threads: the writer copies the log back itself once it has grown, and
// after every commit the page is asked to copy the save folder into IndexedDB (the page merges
// requests that come while a copy is under way).
int CommitInBrowser(void*, sqlite3* db, const char*, int frames) {
  if (frames >= LogCheckpointer::kFrames)
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  EM_ASM({
    if (Module.hordeSaveCommitted) Module.hordeSaveCommitted();
  });
  return SQLITE_OK;
}
}  // namespace
#endif

LogCheckpointer::LogCheckpointer(sqlite3* writer, const std::string& path) : writer_(writer) {
#ifdef __EMSCRIPTEN__
  (void)path;
  sqlite3_wal_hook(writer_, &CommitInBrowser, nullptr);
  return;
#endif
  if (sqlite3_open_v2(path.c_str(), &reader_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // Without a second connection the writer keeps checkpointing in line: slower, still correct.
    Log::Warn("settings: no checkpoint connection for '" + path + "': " + sqlite3_errmsg(reader_));
    sqlite3_close_v2(reader_);
    reader_ = nullptr;
    return;
  }
  sqlite3_busy_handler(reader_, &PollForLock, nullptr);
  // A connection only learns the file is in WAL mode once it has read it; until then a checkpoint
  // call does nothing.
  if (sqlite3_exec(reader_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log::Warn("settings: checkpoint connection for '" + path + "' cannot read it: " + sqlite3_errmsg(reader_));
    sqlite3_close_v2(reader_);
    reader_ = nullptr;
    return;
  }
  worker_ = std::thread([this] { Run(); });
  sqlite3_wal_hook(writer_, &LogCheckpointer::OnCommit, this);
}

LogCheckpointer::~LogCheckpointer() {
#ifdef __EMSCRIPTEN__
  sqlite3_wal_hook(writer_, nullptr, nullptr);
#endif
  if (worker_.joinable()) {
    sqlite3_wal_autocheckpoint(writer_, 1000);  // also removes our hook
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
  }
  sqlite3_close_v2(reader_);
}

// Runs on the writer's thread after every commit: must stay cheap, but for the hard limit.
int LogCheckpointer::OnCommit(void* self, sqlite3* db, const char*, int frames) {
  auto* me = static_cast<LogCheckpointer*>(self);
  if (frames >= kWriterFrames) {
    // The worker may be inside its own truncating checkpoint, waiting for a gap between our commits
    // (it holds the checkpoint lock, so ours is refused): waiting here is that gap.
    for (int attempt = 0; attempt < 20000; ++attempt) {
      const int code = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
      if ((code & 0xff) != SQLITE_BUSY) break;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ++me->writerTruncated_;
    return SQLITE_OK;
  }
  if (frames >= kFrames && !me->pending_.exchange(true)) {
    { std::lock_guard<std::mutex> lock(me->mutex_); }
    me->wake_.notify_one();
  }
  return SQLITE_OK;
}

void LogCheckpointer::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  bool behind = false;
  for (;;) {
    // While the writer outpaces us, come back soon: the log only starts over (and stops growing)
    // at the first write after a checkpoint has copied all of it.
    const auto ready = [this] { return stopping_ || pending_.load(); };
    if (behind)
      wake_.wait_for(lock, std::chrono::milliseconds(20), ready);
    else
      wake_.wait(lock, ready);
    if (stopping_) return;
    lock.unlock();
    pending_ = false;
    int logFrames = 0;
    int copied = 0;
    // Passive: never blocks the writer; whatever it could not copy is copied next time.
    sqlite3_wal_checkpoint_v2(reader_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    behind = copied < logFrames;
    if (logFrames >= kTruncateFrames) {
      // Most of the log is copied by now, so the writer waits only for the rest.
      if (sqlite3_wal_checkpoint_v2(reader_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied) == SQLITE_OK) {
        ++truncated_;
        behind = false;
      }
    }
    ++done_;
    lock.lock();
  }
}

}  // namespace horde::storage_detail
