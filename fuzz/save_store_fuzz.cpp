// Feeds arbitrary bytes to the progress database, two ways chosen by the first byte: as the whole
// file the game finds at start (damaged, foreign or hostile), or as rows of keys and values of any
// type written into a good file behind the game's back. Besides crashes and sanitizer reports it
// stops on a broken promise: after the check at load every value of the game's keys is within its
// range and of its type (a second check finds nothing), money is a finite number within the cap,
// a file it could not use was kept aside and not lost, and the store still takes a batch of writes.
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game_flow/stored_values.h"
#include "platform/core/log.h"
#include "platform/storage/settings_store.h"

namespace {

namespace fs = std::filesystem;
using namespace horde;

// One folder per fuzzing process ("horde-fuzz-save-<pid>"); libFuzzer ends without running exit
// handlers, so a new process clears the folders of processes that are gone.
const std::string& WorkDir() {
  static const std::string dir = [] {
    std::error_code ec;
    // In memory where there is such a folder: every run syncs the file several times.
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const std::string prefix = "horde-fuzz-save-";
    for (const auto& entry : fs::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
    const fs::path mine = base / (prefix + std::to_string(getpid()));
    fs::create_directories(mine, ec);
    if (ec) std::abort();
    return mine.string();
  }();
  return dir;
}

void Empty(const std::string& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

// Reads bytes off the front of the input.
struct Reader {
  const uint8_t* data;
  size_t size;
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::string Text(size_t most) {
    const size_t n = std::min<size_t>(Byte() % (most + 1), size);
    std::string t(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return t;
  }
};

// Keys the game knows, so random rows often land on them.
const char* const kKeys[] = {
    "Money",     "GunLevel", "CurrentLevel", "ActiveLevel", "LevelCount",   "NumberOfTry",     "LoopTime",  "IsSoundOn",
    "FirstOpen", "0Muzzle",  "1Scope2Price", "0Evolve",     "12Grip0Price", "LevelRewardOwed", "3Magazine", "01Muzzle"};

void WriteRows(const std::string& path, Reader& in) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", -1, &put, nullptr);
  if (!put) std::abort();
  for (int row = 0; row < 32 && in.size > 0; ++row) {
    const uint8_t pick = in.Byte();
    std::string key = pick < 128 ? kKeys[pick % std::size(kKeys)] : in.Text(24);
    sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put, 2, static_cast<int>(in.Byte()) - 2);  // mostly 0 and 1, sometimes not
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | in.Byte();
    switch (in.Byte() % 6) {
      case 0:
        sqlite3_bind_int64(put, 3, static_cast<sqlite3_int64>(bits));
        break;
      case 1: {
        double number = 0;
        std::memcpy(&number, &bits, sizeof number);
        sqlite3_bind_double(put, 3, number);
        break;
      }
      case 2: {
        const std::string text = in.Text(16);
        sqlite3_bind_text(put, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      case 3: {
        const std::string blob = in.Text(16);
        sqlite3_bind_blob(put, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
      }
      case 4:
        sqlite3_bind_null(put, 3);
        break;
      default:
        sqlite3_bind_int(put, 3, static_cast<int>(in.Byte()) - 128);
        break;
    }
    sqlite3_step(put);
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)ready;
  const std::string& dir = WorkDir();
  Empty(dir);
  const std::string path = dir + "/progress.db";
  Reader in{data, size};
  const bool asFile = in.Byte() % 2 == 0;
  if (asFile) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(in.data), static_cast<long>(in.size));
  } else {
    { SettingsStore::Open(path).store->SetFloat("Money", 5); }
    WriteRows(path, in);
  }

  {
    StoreOpenResult opened = SettingsStore::Open(path);
    if (!opened.store) __builtin_trap();
    // A file that could not be used is kept whole beside the fresh one.
    if (opened.status == StoreOpenStatus::Recovered && !fs::exists(opened.movedAside)) __builtin_trap();
    SettingsStore& store = *opened.store;
    stored::CheckStoredValues(store);
    if (opened.status != StoreOpenStatus::Failed && stored::CheckStoredValues(store) != 0) __builtin_trap();
    for (const StoredRow& row : store.Rows()) {
      stored::Rule rule;
      if (!stored::RuleFor(row.key, rule)) continue;
      const bool typeOk = rule.type == stored::Type::Int ? row.type == 0 && row.form == StoredRow::Form::Integer
                                                         : row.type == 1 && row.form == StoredRow::Form::Real;
      if (!typeOk || !(row.number >= rule.min && row.number <= rule.max)) __builtin_trap();
    }
    const float money = store.GetFloat("Money");
    if (!std::isfinite(money) || money < 0 || money > stored::kMoneyCap) __builtin_trap();

    store.BeginBatch();
    store.SetFloat("Money", money + 1);
    store.SetInt("0Muzzle", 1);
    store.CommitBatch();
    if (opened.status != StoreOpenStatus::Failed && store.GetFloat("Money") != money + 1) __builtin_trap();
  }
  return 0;
}
