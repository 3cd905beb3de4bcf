#pragma once
// The settings database: ints and floats under string keys, one SQLite file (or memory) per store.
// Every write is committed before it returns, so progress survives the game being killed. Types
// are kept per key: reading a key as the other type gives 0, as does reading an absent key.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace horde {

class SettingsStore;

enum class StoreOpenStatus {
  Opened,     // an existing database was opened
  Created,    // no database was there; a fresh one was made
  Recovered,  // the file was not a usable database: it was moved aside and a fresh one made
  Failed,     // no database could be made at that path; the store lives in memory only
};

const char* StoreOpenStatusName(StoreOpenStatus status);

struct StoreOpenResult {
  std::unique_ptr<SettingsStore> store;  // never null
  StoreOpenStatus status = StoreOpenStatus::Failed;
  std::string message;     // one line for the console, naming the file
  std::string movedAside;  // where the unusable file went (Recovered, or ResetProgress)
};

// One row as the file holds it, for checks that must tell a wrong value from an absent one.
struct StoredRow {
  enum class Form { Integer, Real, Text, Blob, Null };
  std::string key;
  int type = -1;  // the row's declared type: 0 int, 1 float; anything else is not ours
  Form form = Form::Null;
  // Integer and Real: the value. Text: the value when the whole text is a finite number, else NaN.
  // Blob and Null: NaN.
  double number = 0;
  std::string shown;  // the value as a log line shows it, cut to a readable length
};

class SettingsStore {
 public:
  // Opens (or creates, with its parent folders) the database at `path`. A file that is not a
  // database of ours is moved to "<path>.corrupt-<timestamp>" and a fresh one is started.
  static StoreOpenResult Open(const std::string& path);
  static std::unique_ptr<SettingsStore> OpenInMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  int GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes between BeginBatch and CommitBatch reach the file as one commit: after a crash either
  // all of them are there or none. Batches nest; only the outermost CommitBatch commits. Reads in a
  // batch see its writes. Use Settings::Batch rather than calling these by hand.
  void BeginBatch();
  void CommitBatch();

  // Every row of the table, in key order, as the file holds it.
  std::vector<StoredRow> Rows() const;
  // The row under `key`, or none.
  bool Inspect(std::string_view key, StoredRow& row) const;

  // Before the first repair of a bad value the file is copied, once per store, to
  // "<path>.before-repair-<timestamp>", so nothing the player had is lost. Answers the copy's
  // path (also on later calls), or empty for a store in memory or when no copy could be made;
  // `error` then says why.
  std::string KeepOriginal(std::string& error);

  // Called after every commit that reached the file (one write, or a whole batch) with the number
  // of commits so far. Crash tests use it to stop the process at an exact point; the game sets none.
  void SetCommitObserver(std::function<void(long long commits)> observer);

  // Empty for an in-memory store.
  const std::string& path() const;

  // Every stored key with its value, in key order (for reports and tools; not for the frame).
  struct Entry {
    std::string key;
    bool isFloat = false;
    int intValue = 0;
    double floatValue = 0;  // NaN for a float key stored without a value
  };
  std::vector<Entry> Entries() const;

  struct Impl;

 private:
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Starts progress afresh: the file at `path` (if any) is kept aside as "<path>.reset-<timestamp>"
// and a fresh database is opened in its place.
StoreOpenResult ResetProgress(const std::string& path);

// $XDG_DATA_HOME/horde/progress.db, or ~/.local/share/horde/progress.db when that is unset or not
// an absolute path.
std::string DefaultProgressPath();

}  // namespace horde
