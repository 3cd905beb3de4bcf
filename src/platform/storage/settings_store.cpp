#include "platform/storage/settings_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/storage/log_checkpointer.h"
#include "platform/storage/sqlite_heap.h"
#include "platform/storage/store_files.h"

namespace horde {

namespace {

// The one table. Its exact text is also how an existing file is recognised as ours.
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kApplicationId = 0x484F5244;  // "HORD"

enum class Attempt { Ok, NotOurs, CannotOpen };

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Binds a key without copying it: the statement is stepped and reset before the caller's view ends.
void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  // A default string_view has a null data pointer, which SQLite would bind as NULL.
  const char* text = key.data() ? key.data() : "";
  sqlite3_bind_text(stmt, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
}

struct Connection {
  sqlite3* handle = nullptr;
  ~Connection() { sqlite3_close_v2(handle); }
};

bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

}  // namespace

struct SettingsStore::Impl {
  std::string path;
  Connection connection;  // declared before the statements, so it closes after they are finalised
  sqlite3*& db = connection.handle;
  Statement put, get, remove, clear, begin, commit, rollback;
  std::unique_ptr<storage_detail::LogCheckpointer> checkpointer;  // file stores only; stops first
  mutable bool reportedBadRow = false;
  int failedWrites = 0;  // in a row; only the first of a run is logged, so a full disk is not a flood
  int batchDepth = 0;
  bool batchBroken = false;  // the open batch could not start or lost its transaction
  long long commits = 0;
  std::function<void(long long)> observer;
  std::string keptOriginal;  // where the file was copied before its first repair

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool Exec(const char* sql, int& code) {
    code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK;
  }

  // Opens the file and checks it is a settings database of ours (or empty, then sets it up).
  Attempt Connect(const std::string& file, bool inMemory, std::string& why) {
    storage_detail::InstallSqliteHeap();  // before SQLite starts, which the first open does
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int code = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
      why = Error();
      return IsDamage(code) ? Attempt::NotOurs : Attempt::CannotOpen;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another running copy of the game may hold the file for a moment; waiting is better than
    // mistaking a lock for damage.
    sqlite3_busy_handler(db, &storage_detail::PollForLock, nullptr);

    Statement tables;
    code = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &tables.stmt, nullptr);
    if (code != SQLITE_OK) {
      why = Error();
      return IsDamage(code) ? Attempt::NotOurs : Attempt::CannotOpen;
    }
    int objects = 0;
    bool ours = false;
    std::string foreign;  // every schema object besides our table: a trigger would run on our writes
    while ((code = sqlite3_step(tables.stmt)) == SQLITE_ROW) {
      ++objects;
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 0));
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 1));
      const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 2));
      if (type && name && std::string_view(type) == "table" && std::string_view(name) == "settings") {
        ours = sql && std::string_view(sql) == kCreateTable;
        if (!ours) why = "its table 'settings' has the wrong shape";
      } else if (foreign.size() < 200) {
        foreign += std::string(foreign.empty() ? "" : ", ") + (type ? type : "?") + " '" + (name ? name : "?") + "'";
      }
    }
    if (code != SQLITE_DONE) {
      why = Error();
      return IsDamage(code) ? Attempt::NotOurs : Attempt::CannotOpen;
    }

    if (objects > 0) {
      if (!ours) {
        if (why.empty()) why = "it holds no settings table";
        return Attempt::NotOurs;
      }
      if (!foreign.empty()) {
        why = "it holds schema objects the game never makes (" + foreign + ")";
        return Attempt::NotOurs;
      }
    }
    // Every file the game makes carries its mark; an empty file has none yet (0).
    const int applicationId = ReadApplicationId(code);
    if (code != SQLITE_OK) {
      why = Error();
      return IsDamage(code) ? Attempt::NotOurs : Attempt::CannotOpen;
    }
    if (applicationId != kApplicationId && (objects > 0 || applicationId != 0)) {
      why = "its application id is " + std::to_string(applicationId) + ", not the game's " +
            std::to_string(kApplicationId);
      return Attempt::NotOurs;
    }
    if (objects > 0) {
      // The header and schema can be intact while pages below are lost (a truncated copy).
      Statement check;
      // The full check, not the quick one: rows out of key order pass the quick check, and a write
      // of such a key then adds a second row beside the first instead of replacing it. The file
      // is small, so this costs a few milliseconds once per start.
      sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check.stmt, nullptr);
      code = check.stmt ? sqlite3_step(check.stmt) : SQLITE_ERROR;
      if (code == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!verdict || std::string_view(verdict) != "ok") {
          why = std::string("the integrity check failed: ") + (verdict ? verdict : "no answer");
          return Attempt::NotOurs;
        }
      } else {
        why = Error();
        return IsDamage(code) ? Attempt::NotOurs : Attempt::CannotOpen;
      }
    }

    // A header whose text encoding is none SQLite knows still opens and reads, but every write then
    // fails; the game's files are UTF-8, so anything else is not one of them.
    if (objects > 0 && !inMemory) {
      if (const int encoding = HeaderTextEncoding(file); encoding != 0 && encoding != 1) {
        why = "its header names text encoding " + std::to_string(encoding) + ", not the game's UTF-8 (1)";
        return Attempt::NotOurs;
      }
    }

    // WAL with synchronous=NORMAL: a commit is in the log file when the write returns, so a killed
    // process loses nothing; only a power cut may lose the last moments, which is fine for progress.
    // The log file is cut back to this size whenever it starts over, so a long hold leaves no
    // large file behind.
    if (!inMemory && (!Exec("PRAGMA journal_mode=WAL", code) || !Exec("PRAGMA synchronous=NORMAL", code) ||
                      !Exec("PRAGMA journal_size_limit=1048576", code))) {
      why = Error();
      return IsDamage(code) ? Attempt::NotOurs : Attempt::CannotOpen;
    }
    if (objects == 0) {
      const std::string setup =
          std::string("PRAGMA application_id=") + std::to_string(kApplicationId) + ";" + kCreateTable + ";";
      if (!Exec(setup.c_str(), code)) {
        why = Error();
        return IsDamage(code) ? Attempt::NotOurs : Attempt::CannotOpen;
      }
    }
    if (!Prepare(why)) return Attempt::CannotOpen;
    if (!inMemory) checkpointer = std::make_unique<storage_detail::LogCheckpointer>(db, file);
    return Attempt::Ok;
  }

  // The database header's text-encoding field (bytes 56 to 59, big-endian), or 0 when unreadable.
  static int HeaderTextEncoding(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char field[4] = {};
    if (!in.seekg(56) || !in.read(reinterpret_cast<char*>(field), 4)) return 0;
    return static_cast<int>((uint32_t{field[0]} << 24) | (uint32_t{field[1]} << 16) | (uint32_t{field[2]} << 8) |
                            uint32_t{field[3]});
  }

  int ReadApplicationId(int& code) {
    Statement id;
    code = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &id.stmt, nullptr);
    if (code != SQLITE_OK) return 0;
    code = sqlite3_step(id.stmt);
    if (code != SQLITE_ROW) return 0;
    code = SQLITE_OK;
    return sqlite3_column_int(id.stmt, 0);
  }

  bool Prepare(std::string& why) {
    const std::pair<Statement*, const char*> statements[] = {
        {&put, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)"},
        {&get, "SELECT type, value FROM settings WHERE key = ?1"},
        {&remove, "DELETE FROM settings WHERE key = ?1"},
        {&clear, "DELETE FROM settings"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
    };
    for (const auto& [s, sql] : statements) {
      if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s->stmt, nullptr) != SQLITE_OK) {
        why = Error();
        return false;
      }
    }
    return true;
  }

  std::string Where() const { return path.empty() ? std::string("memory") : "'" + path + "'"; }

  void Committed() {
    ++commits;
    if (observer) observer(commits);
  }

  void Failed(std::string_view key, const char* what) {
    if (failedWrites++ == 0) {
      Log::Error("settings: " + std::string(what) + " of '" + std::string(key) + "' in " + Where() +
                 " failed: " + Error());
    }
  }

  // Steps a write. Outside a batch it is a commit of its own.
  void Run(sqlite3_stmt* stmt, std::string_view key, const char* what) {
    // A batch whose transaction SQLite has already rolled back (a full disk) takes no more writes:
    // each would otherwise commit alone and leave the batch half done.
    if (batchDepth > 0 && batchBroken) {
      sqlite3_reset(stmt);
      return;
    }
    const int code = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (code == SQLITE_DONE) {
      failedWrites = 0;
      if (batchDepth == 0) Committed();
      return;
    }
    Failed(key, what);
    if (batchDepth > 0 && sqlite3_get_autocommit(db)) batchBroken = true;
  }

  static bool Step(sqlite3_stmt* stmt) {
    const int code = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return code == SQLITE_DONE;
  }

  // Steps the read of `key`; answers the row's type, or -1 when there is no usable row. The caller
  // reads the value column, then resets.
  int Find(std::string_view key) const {
    BindKey(get.stmt, key);
    if (sqlite3_step(get.stmt) != SQLITE_ROW) return -1;
    const int type = sqlite3_column_int(get.stmt, 0);
    if (type != kTypeInt && type != kTypeFloat) {
      if (!reportedBadRow) {
        reportedBadRow = true;
        Log::Error("settings: key '" + std::string(key) + "' has an unknown value type " + std::to_string(type) +
                   "; such keys read as 0");
      }
      return -1;
    }
    return type;
  }
};

const char* StoreOpenStatusName(StoreOpenStatus status) {
  switch (status) {
    case StoreOpenStatus::Opened:
      return "opened";
    case StoreOpenStatus::Created:
      return "created";
    case StoreOpenStatus::Recovered:
      return "recovered";
    case StoreOpenStatus::Failed:
      return "failed";
  }
  return "?";
}

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
  auto impl = std::make_unique<Impl>();
  std::string why;
  if (impl->Connect("", true, why) != Attempt::Ok) {
    // Only out-of-memory gets here; a store that reads 0 everywhere is the safe answer.
    Log::Error("settings: cannot make an in-memory store: " + why);
  }
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

StoreOpenResult SettingsStore::Open(const std::string& path) {
  StoreOpenResult result;
  auto fail = [&](const std::string& message) {
    result.store = OpenInMemory();
    result.status = StoreOpenStatus::Failed;
    result.message = message + "; progress will not be kept this run";
    Log::Error(result.message);
    return std::move(result);
  };

  std::string why;
  if (!storage_detail::MakeParentFolders(path, why)) return fail("settings: " + why);
  std::error_code ec;
  // An empty file is what a crash between create and first write leaves: nothing to keep.
  const bool existed = std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  Attempt attempt = impl->Connect(path, false, why);
  if (attempt == Attempt::CannotOpen) return fail("settings: cannot open '" + path + "': " + why);
  if (attempt == Attempt::NotOurs) {
    impl.reset();  // close the file before moving it
    std::string error;
    result.movedAside = storage_detail::SetAside(path, "corrupt", error);
    if (result.movedAside.empty()) {
      return fail("settings: '" + path + "' is not a usable settings database (" + why + ") and " + error);
    }
    Log::Error("settings: '" + path + "' is not a usable settings database (" + why + "); it was moved to '" +
               result.movedAside + "' and progress starts afresh");
    impl = std::make_unique<Impl>();
    impl->path = path;
    std::string again;
    if (impl->Connect(path, false, again) != Attempt::Ok) {
      return fail("settings: cannot start a fresh database at '" + path + "': " + again);
    }
    result.status = StoreOpenStatus::Recovered;
    result.message =
        "settings: '" + path + "' was damaged (" + why + "); kept at '" + result.movedAside + "', started afresh";
  } else {
    result.status = existed ? StoreOpenStatus::Opened : StoreOpenStatus::Created;
    result.message = std::string("settings: ") + (existed ? "opened '" : "created '") + path + "'";
  }
  result.store = std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
  return result;
}

void SettingsStore::SetInt(std::string_view key, int value) {
  if (!impl_->put.stmt) return;
  sqlite3_stmt* s = impl_->put.stmt;
  BindKey(s, key);
  sqlite3_bind_int(s, 2, kTypeInt);
  sqlite3_bind_int(s, 3, value);
  impl_->Run(s, key, "write");
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  if (!impl_->put.stmt) return;
  sqlite3_stmt* s = impl_->put.stmt;
  BindKey(s, key);
  sqlite3_bind_int(s, 2, kTypeFloat);
  // SQLite has no NaN (it would store NULL anyway); NULL under a float key reads back as NaN.
  if (std::isnan(value))
    sqlite3_bind_null(s, 3);
  else
    sqlite3_bind_double(s, 3, static_cast<double>(value));
  impl_->Run(s, key, "write");
}

int SettingsStore::GetInt(std::string_view key) const {
  if (!impl_->get.stmt) return 0;
  sqlite3_stmt* s = impl_->get.stmt;
  const int type = impl_->Find(key);
  const int value = type == kTypeInt ? sqlite3_column_int(s, 1) : 0;
  sqlite3_reset(s);
  return value;
}

float SettingsStore::GetFloat(std::string_view key) const {
  if (!impl_->get.stmt) return 0.0f;
  sqlite3_stmt* s = impl_->get.stmt;
  float value = 0.0f;
  if (impl_->Find(key) == kTypeFloat) {
    value = sqlite3_column_type(s, 1) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                     : static_cast<float>(sqlite3_column_double(s, 1));
  }
  sqlite3_reset(s);
  return value;
}

bool SettingsStore::HasKey(std::string_view key) const {
  if (!impl_->get.stmt) return false;
  const bool found = impl_->Find(key) >= 0;
  sqlite3_reset(impl_->get.stmt);
  return found;
}

void SettingsStore::DeleteKey(std::string_view key) {
  if (!impl_->remove.stmt) return;
  BindKey(impl_->remove.stmt, key);
  impl_->Run(impl_->remove.stmt, key, "delete");
}

void SettingsStore::DeleteAll() {
  if (!impl_->clear.stmt) return;
  impl_->Run(impl_->clear.stmt, "*", "delete");
}

void SettingsStore::BeginBatch() {
  Impl& m = *impl_;
  if (!m.begin.stmt) return;
  if (m.batchDepth++ > 0) return;
  m.batchBroken = !Impl::Step(m.begin.stmt);
  if (m.batchBroken) m.Failed("*", "start of a batch");
}

void SettingsStore::CommitBatch() {
  Impl& m = *impl_;
  if (!m.commit.stmt || m.batchDepth == 0) return;
  if (--m.batchDepth > 0) return;
  const bool broken = m.batchBroken;
  m.batchBroken = false;
  if (sqlite3_get_autocommit(m.db)) return;  // never started, or already rolled back by SQLite
  if (!broken && Impl::Step(m.commit.stmt)) {
    m.failedWrites = 0;
    m.Committed();
    return;
  }
  if (!broken) m.Failed("*", "commit of a batch");
  Impl::Step(m.rollback.stmt);  // all or nothing: a part of the batch must not stay behind
}

namespace {

// The whole text must be a finite number ("37675", " 12.5"); anything else is not one.
double TextNumber(const char* text) {
  if (!text) return std::numeric_limits<double>::quiet_NaN();
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (end == text || !end || *end != '\0' || errno == ERANGE || !std::isfinite(v))
    return std::numeric_limits<double>::quiet_NaN();
  return v;
}

std::string Shown(std::string text) {
  constexpr size_t kMax = 40;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

StoredRow ReadRow(sqlite3_stmt* stmt, int keyColumn, int typeColumn, int valueColumn) {
  StoredRow row;
  if (keyColumn >= 0) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, keyColumn));
    row.key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(stmt, keyColumn)));
  }
  row.type = sqlite3_column_type(stmt, typeColumn) == SQLITE_INTEGER ? sqlite3_column_int(stmt, typeColumn) : -1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  switch (sqlite3_column_type(stmt, valueColumn)) {
    case SQLITE_INTEGER: {
      row.form = StoredRow::Form::Integer;
      const sqlite3_int64 v = sqlite3_column_int64(stmt, valueColumn);
      row.number = static_cast<double>(v);
      row.shown = std::to_string(v);
      break;
    }
    case SQLITE_FLOAT: {
      row.form = StoredRow::Form::Real;
      row.number = sqlite3_column_double(stmt, valueColumn);
      char text[40];
      std::snprintf(text, sizeof text, "%.9g", row.number);
      row.shown = text;
      break;
    }
    case SQLITE_TEXT: {
      row.form = StoredRow::Form::Text;
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, valueColumn));
      row.number = TextNumber(text);
      row.shown = Shown("text '" + std::string(text ? text : "") + "'");
      break;
    }
    case SQLITE_BLOB:
      row.form = StoredRow::Form::Blob;
      row.number = nan;
      row.shown = "a blob of " + std::to_string(sqlite3_column_bytes(stmt, valueColumn)) + " bytes";
      break;
    default:
      row.form = StoredRow::Form::Null;
      row.number = nan;
      row.shown = "null";
      break;
  }
  return row;
}

}  // namespace

std::vector<StoredRow> SettingsStore::Rows() const {
  std::vector<StoredRow> rows;
  Statement all;
  if (!impl_->db || sqlite3_prepare_v2(impl_->db, "SELECT key, type, value FROM settings ORDER BY key", -1, &all.stmt,
                                       nullptr) != SQLITE_OK)
    return rows;
  while (sqlite3_step(all.stmt) == SQLITE_ROW) rows.push_back(ReadRow(all.stmt, 0, 1, 2));
  return rows;
}

bool SettingsStore::Inspect(std::string_view key, StoredRow& row) const {
  sqlite3_stmt* s = impl_->get.stmt;
  if (!s) return false;
  BindKey(s, key);
  const bool found = sqlite3_step(s) == SQLITE_ROW;
  if (found) {
    row = ReadRow(s, -1, 0, 1);
    row.key = std::string(key);
  }
  sqlite3_reset(s);
  return found;
}

std::string SettingsStore::KeepOriginal(std::string& error) {
  Impl& m = *impl_;
  if (!m.keptOriginal.empty() || m.path.empty()) return m.keptOriginal;
  if (m.batchDepth > 0) {
    error = "'" + m.path + "' cannot be copied in the middle of a batch of writes";
    return {};
  }
  // A copy through SQLite, not of the bytes: the log may hold the newest writes, and the
  // checkpoint worker may be copying it into the file at this moment.
  const std::string target = storage_detail::FreeName(m.path, "before-repair");
  Statement copy;
  if (sqlite3_prepare_v2(m.db, "VACUUM INTO ?1", -1, &copy.stmt, nullptr) != SQLITE_OK) {
    error = "cannot copy '" + m.path + "': " + m.Error();
    return {};
  }
  sqlite3_bind_text(copy.stmt, 1, target.c_str(), static_cast<int>(target.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(copy.stmt) != SQLITE_DONE) {
    error = "cannot copy '" + m.path + "' to '" + target + "': " + m.Error();
    return {};
  }
  m.keptOriginal = target;
  return target;
}

void SettingsStore::SetCommitObserver(std::function<void(long long)> observer) {
  impl_->observer = std::move(observer);
}

const std::string& SettingsStore::path() const {
  return impl_->path;
}

std::vector<SettingsStore::Entry> SettingsStore::Entries() const {
  std::vector<Entry> entries;
  sqlite3* db = impl_->db;
  sqlite3_stmt* stmt = nullptr;
  if (!db ||
      sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return entries;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    Entry e;
    const unsigned char* key = sqlite3_column_text(stmt, 0);
    e.key = key ? reinterpret_cast<const char*>(key) : "";
    const int type = sqlite3_column_int(stmt, 1);
    if (type == kTypeInt) {
      e.intValue = sqlite3_column_int(stmt, 2);
    } else if (type == kTypeFloat) {
      e.isFloat = true;
      e.floatValue = sqlite3_column_type(stmt, 2) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                                 : sqlite3_column_double(stmt, 2);
    } else {
      continue;  // a row of no known type reads as absent, as it does for the game
    }
    entries.push_back(std::move(e));
  }
  sqlite3_finalize(stmt);
  return entries;
}

}  // namespace horde
