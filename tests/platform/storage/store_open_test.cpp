/*
 * Opens settings files in every state a player's disk might offer and checks the status, the
 * message and what happened to the old file. Helpers build a file first, either with a plain
 * SQLite connection or by letting the store write real progress and then changing it from outside.
 * SettingsStore::Open or ResetProgress then runs on that path, and the fixture confirms that the
 * resulting store keeps data across a reopen. A builder must have closed its own connection before
 * the file is opened, read as bytes or cut. The last test covers how the default path follows the
 * environment.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/core/log.h"
#include "platform/storage/settings_store.h"
#include "temp_dir.h"

namespace horde {
namespace {

namespace fs = std::filesystem;

// Runs SQL on a file with a plain connection, to make databases that are not ours.
void MakeDatabase(const std::string& path, const char* sql) {
  // sqlite3_open creates the file when it is missing, so the same helper makes new databases and
  // alters existing ones. sqlite3_exec runs all the statements in the text, one after another.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A real settings file holding progress, then changed by `sql` from outside the game.
void MakeOursThen(const std::string& path, const char* sql) {
  {
    // The inner scope closes the store before the plain connection touches the file, so the SQL
    // works on a finished file with no log beside it.
    auto made = SettingsStore::Open(path);
    made.store->SetFloat("Money", 37675.0f);
    made.store->SetInt("CurrentLevel", 12);
  }
  MakeDatabase(path, sql);
}

// A real settings file with enough keys to span many pages, cut short.
void MakeTruncatedDatabase(const std::string& path) {
  {
    auto made = SettingsStore::Open(path);
    for (int i = 0; i < 2000; ++i) made.store->SetInt("some fairly long key number " + std::to_string(i), i);
  }  // closing checkpoints the log into the main file
  // With no log left, every page is in the main file, so cutting it really loses data that could
  // not be restored from elsewhere.
  ASSERT_FALSE(fs::exists(path + "-wal"));
  const auto size = fs::file_size(path);
  // More than 32768 bytes means that over four whole pages remain after halving. The header
  // survives, so the file still looks like a database and the damage lies in the missing pages.
  ASSERT_GT(size, 8u * 4096u);
  fs::resize_file(path, size / 2);
}

// Turns console logging off and captures the log for the length of each test, since many of these
// tests cause errors on purpose. The destructor turns both back, because the log is static and
// outlives the fixture.
struct StoreOpenTest : ::testing::Test {
  test::TempDir dir;
  StoreOpenTest() {
    Log::SetConsoleEnabled(false);
    Log::StartCapture();
  }
  ~StoreOpenTest() override {
    Log::StopCapture();
    Log::SetConsoleEnabled(true);
  }
  // The store answers and keeps what it is given, across a reopen.
  void ExpectWorkingFile(const std::string& path, StoreOpenResult& result) {
    result.store->SetFloat("Money", 42.5f);
    // The first store has to be closed before the reopen, so that the value is read back from
    // disk. This leaves result.store null, so callers make their own checks on it before calling
    // this helper.
    result.store.reset();
    auto again = SettingsStore::Open(path);
    EXPECT_EQ(again.status, StoreOpenStatus::Opened) << again.message;
    EXPECT_EQ(again.store->GetFloat("Money"), 42.5f);
  }
};

TEST_F(StoreOpenTest, UnusableFilesAreMovedAsideIntactAndStartFresh) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;  // part of the logged explanation
  } cases[] = {
      {"garbage", [](const std::string& p) { test::WriteBytes(p, std::string(10000, '\x5a') + "not a db"); },
       "not a database"},
      {"short text", [](const std::string& p) { test::WriteBytes(p, "hello"); }, "not a database"},
      {"truncated", MakeTruncatedDatabase, ""},
      {"wrong shape", [](const std::string& p) { MakeDatabase(p, "CREATE TABLE settings (key TEXT, value INTEGER)"); },
       "wrong shape"},
      {"someone else's",
       [](const std::string& p) { MakeDatabase(p, "CREATE TABLE notes (x); INSERT INTO notes VALUES (1)"); },
       "no settings table"},
      // Ours but for objects the game never makes: a trigger would run on every write of ours.
      {"with a trigger",
       [](const std::string& p) {
         // The trigger deletes every row except the one just inserted. Adding a key "Spare" would
         // wipe both Money and CurrentLevel.
         MakeOursThen(
             p, "CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings WHERE key <> NEW.key; END");
       },
       "trigger 'wipe'"},
      {"with a view", [](const std::string& p) { MakeOursThen(p, "CREATE VIEW peek AS SELECT * FROM settings"); },
       "view 'peek'"},
      {"with another table", [](const std::string& p) { MakeOursThen(p, "CREATE TABLE extra (x)"); }, "table 'extra'"},
      {"with an index", [](const std::string& p) { MakeOursThen(p, "CREATE INDEX by_type ON settings (type)"); },
       "index 'by_type'"},
      {"another program's id", [](const std::string& p) { MakeOursThen(p, "PRAGMA application_id = 1234"); },
       "application id is 1234"},
      // Keys out of order pass a quick check; a write of one then adds a second row beside it.
      {"rows out of key order",
       [](const std::string& p) {
         // The rows are stored under NOCASE, where a, B, c is the right order. Rewriting the
         // schema text then drops NOCASE without moving any row, and under plain byte order 'B'
         // belongs before 'a', so the tree no longer matches its own rule. The application id is
         // set so that the id is not the reason for refusing the file.
         MakeDatabase(p,
                      "PRAGMA application_id = 1213157956;"
                      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, "
                      "value) WITHOUT ROWID;"
                      "INSERT INTO settings VALUES ('a', 0, 1), ('B', 0, 2), ('c', 0, 3);"
                      "PRAGMA writable_schema = ON;"
                      "UPDATE sqlite_master SET sql = 'CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type "
                      "INTEGER NOT NULL, value) WITHOUT ROWID' WHERE name = 'settings';");
       },
       "not in PRIMARY KEY order"},
      // A text encoding SQLite does not know in the header: it still reads, but every write fails.
      {"unknown text encoding in the header",
       [](const std::string& p) {
         MakeOursThen(p, "INSERT INTO settings VALUES ('Spare', 0, 1)");
         std::string bytes = test::ReadBytes(p);
         // Bytes 56 to 59 of a SQLite header hold the text encoding as a big-endian number, and
         // only 1, 2 and 3 are defined. They are patched straight into the file after the database
         // is closed.
         bytes[56] = bytes[57] = bytes[58] = '\xff';
         bytes[59] = 'L';
         test::WriteBytes(p, bytes);
       },
       "text encoding"},
      {"our table with no id",
       [](const std::string& p) {
         // The table has the right shape, but no id was set, and SQLite reports 0 for a file that
         // never had one. The shape alone is not enough to claim a file as ours.
         MakeDatabase(p,
                      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT "
                      "ROWID");
       },
       "application id is 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (std::string(c.name) + ".db");
    c.make(path);
    // The bytes are read before Open runs, because afterwards a fresh database stands at this path
    // and the old content is found only under the moved name.
    const std::string original = test::ReadBytes(path);
    Log::StartCapture();

    auto result = SettingsStore::Open(path);

    EXPECT_EQ(result.status, StoreOpenStatus::Recovered) << result.message;
    EXPECT_NE(result.message.find(path), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // new name begins with the old path and ".corrupt-".
    EXPECT_EQ(result.movedAside.rfind(path + ".corrupt-", 0), 0u) << result.movedAside;
    EXPECT_EQ(test::ReadBytes(result.movedAside), original) << "the damaged file is kept as it was";
    bool logged = false;
    for (const auto& line : Log::Captured()) logged |= line.find(path) != std::string::npos;
    EXPECT_TRUE(logged) << "an error naming the file is logged";
    // Checked while result.store is still open, because ExpectWorkingFile closes it.
    EXPECT_EQ(result.store->GetInt("anything"), 0);
    ExpectWorkingFile(path, result);
  }
}

// SQLite treats a file of zero bytes as an empty database, so there is nothing worth keeping: the
// status is Created, not Recovered, and no copy is set aside.
TEST_F(StoreOpenTest, AnEmptyFileIsAFreshStartNotDamage) {
  const std::string path = dir / "empty.db";
  test::WriteBytes(path, "");
  auto result = SettingsStore::Open(path);
  EXPECT_EQ(result.status, StoreOpenStatus::Created) << result.message;
  EXPECT_TRUE(result.movedAside.empty());
  ExpectWorkingFile(path, result);
}

TEST_F(StoreOpenTest, SecondDamageInTheSameSecondGetsItsOwnName) {
  const std::string path = dir / "p.db";
  test::WriteBytes(path,
                   "first bad file, long enough to not be a header................................."
                   "..................................................");
  auto one = SettingsStore::Open(path);
  // Closes the fresh store before its file is overwritten, so that no open connection holds the
  // path when the second damage is made.
  one.store.reset();
  test::WriteBytes(path, std::string(4096, '\x01'));
  auto two = SettingsStore::Open(path);
  ASSERT_EQ(two.status, StoreOpenStatus::Recovered);
  EXPECT_NE(one.movedAside, two.movedAside);
  EXPECT_EQ(test::ReadBytes(two.movedAside), std::string(4096, '\x01'));
  // Had both got the same name, the second move would have replaced the first file and these two
  // reads would be equal.
  EXPECT_NE(test::ReadBytes(one.movedAside), test::ReadBytes(two.movedAside));
}

TEST_F(StoreOpenTest, MakesTheParentFolders) {
  const std::string path = dir / "a/b/c/progress.db";
  auto result = SettingsStore::Open(path);
  EXPECT_EQ(result.status, StoreOpenStatus::Created) << result.message;
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(StoreOpenTest, AnImpossiblePathFallsBackToMemoryAndMovesNothing) {
  test::WriteBytes(dir / "a file", "x");
  fs::create_directory(dir / "a folder");
  // The first path needs a folder where a plain file stands, and the second names a folder where
  // the database file should be. Neither can be opened, and neither may be renamed out of the way.
  const std::string paths[] = {dir / "a file/progress.db", dir / "a folder"};
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    auto result = SettingsStore::Open(path);
    EXPECT_EQ(result.status, StoreOpenStatus::Failed);
    // For the first path the search text is cut to the blocking file, ".../a file". The second has
    // no "/progress.db", so find gives npos and substr keeps the whole path.
    EXPECT_NE(result.message.find(path.substr(0, path.find("/progress.db"))), std::string::npos) << result.message;
    EXPECT_TRUE(result.movedAside.empty());
    result.store->SetInt("k", 3);
    EXPECT_EQ(result.store->GetInt("k"), 3) << "the memory store still works";
  }
  EXPECT_EQ(test::ReadBytes(dir / "a file"), "x");
  EXPECT_TRUE(fs::is_directory(dir / "a folder"));
}

TEST_F(StoreOpenTest, ResetProgressKeepsTheOldFileWithItsLog) {
  const std::string path = dir / "progress.db";
  // A child writes and dies without closing, as a killed game would: the writes are only in the log.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto opened = SettingsStore::Open(path);
    opened.store->SetInt("CurrentLevel", 6);
    opened.store->SetFloat("Money", 99.0f);
    // _exit skips destructors, so the store is never closed and its log is not merged into the
    // main file. It also keeps the child from running the rest of the test program.
    _exit(0);
  }
  int status = 0;
  // The parent has to wait, or it could move the file while the child is still writing.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_TRUE(fs::exists(path + "-wal"));

  auto reset = ResetProgress(path);
  EXPECT_EQ(reset.status, StoreOpenStatus::Created) << reset.message;
  EXPECT_EQ(reset.movedAside.rfind(path + ".reset-", 0), 0u) << reset.movedAside;
  EXPECT_NE(reset.message.find(reset.movedAside), std::string::npos);
  EXPECT_FALSE(reset.store->HasKey("CurrentLevel"));

  // SQLite looks for a log named after the database file plus "-wal". Reading 6 and 99 here
  // therefore shows that the log was moved along and renamed to match.
  auto old = SettingsStore::Open(reset.movedAside);
  EXPECT_EQ(old.status, StoreOpenStatus::Opened) << old.message;
  EXPECT_EQ(old.store->GetInt("CurrentLevel"), 6);
  EXPECT_EQ(old.store->GetFloat("Money"), 99.0f);
}

TEST_F(StoreOpenTest, ResetProgressWithNoFileJustStarts) {
  const std::string path = dir / "new/progress.db";
  auto reset = ResetProgress(path);
  EXPECT_EQ(reset.status, StoreOpenStatus::Created) << reset.message;
  EXPECT_TRUE(reset.movedAside.empty());
}

// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  // The old value is copied into a string before the change, because the pointer from getenv may
  // no longer be valid after setenv. A null value means the variable is removed. The name is kept
  // as a pointer, so it must outlive the object, as a literal does.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set before, which the destructor must tell apart from one set
  // to an empty text.
  std::optional<std::string> old_;
};

TEST(DefaultProgressPathTest, FollowsTheDataHomeRules) {
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data/me", "/home/me", "/data/me/horde/progress.db"},
      {nullptr, "/home/me", "/home/me/.local/share/horde/progress.db"},
      {"", "/home/me", "/home/me/.local/share/horde/progress.db"},
      {"relative/dir", "/home/me", "/home/me/.local/share/horde/progress.db"},
  };
  // The guards live for one round of the loop, so each case starts from the real environment. An
  // absolute data folder is used directly, while "relative/dir" is ignored and the path is built
  // from HOME instead.
  for (const auto& c : cases) {
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(DefaultProgressPath(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace horde
