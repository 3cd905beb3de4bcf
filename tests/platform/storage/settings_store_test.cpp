/*
 * Checks a key-value store for ints and floats, and then the static Settings facade in front of
 * it. The early tests use a store in memory and pin down what a read gives back after each kind of
 * write. The middle ones open a real file in a temporary folder, two of them with a second
 * connection, to see when writes reach others and how the log is copied back and kept short.
 * Settings is shared static state that is handed a plain pointer, so a test that installs its own
 * store lets go of it before that store is destroyed.
 */
#include "platform/storage/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "platform/core/engine.h"
#include "platform/storage/log_checkpointer.h"
#include "platform/storage/settings.h"
#include "temp_dir.h"

namespace horde {
namespace {

TEST(SettingsStoreTest, AbsentKeysAndTheOtherTypeReadZero) {
  auto store = SettingsStore::OpenInMemory();
  EXPECT_EQ(store->GetInt("never"), 0);
  EXPECT_EQ(store->GetFloat("never"), 0.0f);
  EXPECT_FALSE(store->HasKey("never"));

  store->SetInt("count", 7);
  store->SetFloat("money", 12.5f);
  EXPECT_EQ(store->GetInt("count"), 7);
  EXPECT_EQ(store->GetFloat("count"), 0.0f) << "an int key read as float";
  EXPECT_EQ(store->GetFloat("money"), 12.5f);
  EXPECT_EQ(store->GetInt("money"), 0) << "a float key read as int";
  EXPECT_TRUE(store->HasKey("count"));
  EXPECT_TRUE(store->HasKey("money"));
}

// A key holds one value with one type, so the float 4.25 replaces the int 3 instead of sitting
// beside it. A read with the replaced type must then give zero, not the old value and not a
// converted 4.
TEST(SettingsStoreTest, RewritingAKeyWithTheOtherTypeChangesItsType) {
  auto store = SettingsStore::OpenInMemory();
  store->SetInt("k", 3);
  store->SetFloat("k", 4.25f);
  EXPECT_EQ(store->GetInt("k"), 0);
  EXPECT_EQ(store->GetFloat("k"), 4.25f);
  store->SetInt("k", 9);
  EXPECT_EQ(store->GetInt("k"), 9);
  EXPECT_EQ(store->GetFloat("k"), 0.0f);
}

TEST(SettingsStoreTest, KeysAreExactCaseSensitiveTexts) {
  auto store = SettingsStore::OpenInMemory();
  // At 5000 characters this key is longer than a 4 KiB database page, so it cannot fit on one
  // page.
  const std::string longKey(5000, 'x');
  const struct {
    std::string key;
    int value;
  } cases[] = {{"Money", 1}, {"money", 2},      {"MONEY", 3},
               {"", 4},      {"with space", 5}, {"0Muzzle1Price", 6},
               {"ключ", 7},  {longKey, 8},      {"a'; DROP TABLE settings; --", 9}};
  // All keys are written before the first is read, so keys that were wrongly merged show up. If
  // case were ignored, "Money" would read 3, the value written last under "MONEY".
  for (const auto& c : cases) store->SetInt(c.key, c.value);
  for (const auto& c : cases) EXPECT_EQ(store->GetInt(c.key), c.value) << "key '" << c.key.substr(0, 20) << "'";
  // A view into a larger buffer must use only its own characters.
  const std::string buffer = "MoneyBag";
  // The view covers "Money" inside "MoneyBag" and has no terminating zero after its fifth
  // character. A lookup that ignored the view's length would search for "MoneyBag" and read 0
  // instead of 1.
  EXPECT_EQ(store->GetInt(std::string_view(buffer).substr(0, 5)), 1);
  EXPECT_EQ(store->GetInt(std::string_view()), 4) << "a default view is the empty key";
}

TEST(SettingsStoreTest, ValuesKeepTheirFullRange) {
  auto store = SettingsStore::OpenInMemory();
  const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  for (int v : ints) {
    store->SetInt("i", v);
    EXPECT_EQ(store->GetInt("i"), v);
  }
  // The list covers values that a detour through text or a rounded number could lose. 1e-38f is
  // already below the smallest normal float, and 16777217 is 2^24 + 1, which a float cannot hold,
  // so the literal itself becomes 16777216 before it is stored.
  const float floats[] = {0.1f,
                          -37.5f,
                          1e-38f,
                          3.4e38f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          16777217.0f};
  for (float v : floats) {
    store->SetFloat("f", v);
    EXPECT_EQ(store->GetFloat("f"), v);
  }
  // Negative zero compares equal to zero, so this accepts either sign coming back.
  store->SetFloat("f", -0.0f);
  EXPECT_EQ(store->GetFloat("f"), 0.0f);
  store->SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  // NaN is not equal even to itself, so EXPECT_EQ could not be used here. SQLite turns a bound NaN
  // into NULL, which is why the value and the presence of the key are checked separately.
  EXPECT_TRUE(std::isnan(store->GetFloat("f")));
  EXPECT_TRUE(store->HasKey("f")) << "a NaN write is still a write";
}

TEST(SettingsStoreTest, DeleteKeyAndDeleteAll) {
  auto store = SettingsStore::OpenInMemory();
  store->SetInt("a", 1);
  store->SetFloat("b", 2.0f);
  store->DeleteKey("a");
  // Deleting an absent key must do nothing, and the read of "b" below shows that the other rows
  // are untouched.
  store->DeleteKey("not there");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a"), 0);
  EXPECT_EQ(store->GetFloat("b"), 2.0f);
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_EQ(store->GetFloat("b"), 0.0f);
  store->SetInt("a", 5);
  EXPECT_EQ(store->GetInt("a"), 5) << "the store still works after DeleteAll";
}

TEST(SettingsStoreTest, WritesAreInTheFileWithoutClosingTheStore) {
  test::TempDir dir;
  const std::string path = dir / "progress.db";
  auto first = SettingsStore::Open(path);
  ASSERT_EQ(first.status, StoreOpenStatus::Created) << first.message;
  EXPECT_EQ(first.store->path(), path);
  first.store->SetInt("GunLevel", 2);
  first.store->SetFloat("Money", 1234.5f);
  first.store->SetInt("gone", 1);
  first.store->DeleteKey("gone");

  // A second connection sees every committed write while the first is still open.
  auto second = SettingsStore::Open(path);
  ASSERT_EQ(second.status, StoreOpenStatus::Opened) << second.message;
  EXPECT_EQ(second.store->GetInt("GunLevel"), 2);
  EXPECT_EQ(second.store->GetFloat("Money"), 1234.5f);
  EXPECT_FALSE(second.store->HasKey("gone"));
  // Both connections are closed before the third open, so the values it reads come from what is
  // left on disk and not from a connection still running.
  first.store.reset();
  second.store.reset();

  auto third = SettingsStore::Open(path);
  EXPECT_EQ(third.status, StoreOpenStatus::Opened);
  EXPECT_EQ(third.store->GetInt("GunLevel"), 2);
  EXPECT_EQ(third.store->GetFloat("Money"), 1234.5f);
}

TEST(SettingsStoreTest, TheLogIsCopiedBackIntoTheDatabaseFile) {
  test::TempDir dir;
  const std::string path = dir / "progress.db";
  auto opened = SettingsStore::Open(path);
  // The size is taken after opening and before the writes, so growth beyond it can only come from
  // pages copied out of the log.
  const auto emptySize = std::filesystem::file_size(path);
  // Enough distinct keys to need many pages and more than a thousand log frames.
  for (int i = 0; i < 1500; ++i)
    opened.store->SetInt("a key long enough to fill pages quickly " + std::to_string(i), i);
  // Checkpoints run in the background; give them a generous while, then judge.
  bool copied = false;
  // At most 500 waits of 10 ms, about five seconds, and the loop ends as soon as the file has
  // grown by more than 64 KiB, which is 16 pages of 4 KiB.
  for (int wait = 0; wait < 500 && !copied; ++wait) {
    copied = std::filesystem::file_size(path) > emptySize + 64 * 1024;
    if (!copied) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(copied) << "the database file never received the logged pages";
  EXPECT_EQ(opened.store->GetInt("a key long enough to fill pages quickly 1499"), 1499);
}

TEST(SettingsStoreTest, ABatchIsOneCommitThatOthersSeeOnlyWhole) {
  test::TempDir dir;
  const std::string path = dir / "progress.db";
  auto writer = SettingsStore::Open(path);
  auto reader = SettingsStore::Open(path);
  long long commits = 0;
  // The observer is passed a running total, not a count per call: it stands at 2 after the two
  // single writes and at 3 once the batch closes.
  writer.store->SetCommitObserver([&](long long n) { commits = n; });
  writer.store->SetFloat("Money", 100);
  writer.store->SetFloat("0Muzzle0Price", 50);
  EXPECT_EQ(commits, 2) << "outside a batch every write is a commit";

  // Batch and the static setters act on the current store, so the writer has to be installed
  // before the outer batch is opened.
  Settings::SetStore(writer.store.get());
  {
    Settings::Batch outer;
    Settings::SetFloat("Money", 60);
    {
      Settings::Batch inner;  // a payment step inside a larger change
      Settings::SetFloat("0Muzzle0Price", 10);
      Settings::SetInt("0Muzzle", 1);
    }
    EXPECT_EQ(commits, 2) << "only the outermost batch commits";
    EXPECT_EQ(Settings::GetFloat("Money"), 60.0f) << "the batch reads its own writes";
    EXPECT_EQ(reader.store->GetFloat("Money"), 100.0f) << "nobody else sees half a batch";
    EXPECT_FALSE(reader.store->HasKey("0Muzzle"));
  }
  // The batch has closed by now, so its commit went to the writer. The facade is released here
  // because the writer still owns the store and destroys it at the end of the test.
  Settings::SetStore(nullptr);
  EXPECT_EQ(commits, 3);
  EXPECT_EQ(reader.store->GetFloat("Money"), 60.0f);
  EXPECT_EQ(reader.store->GetFloat("0Muzzle0Price"), 10.0f);
  EXPECT_EQ(reader.store->GetInt("0Muzzle"), 1);
}

// A fast headless run writes as fast as the disk takes it, so passive checkpoints never catch up on
// their own; the checkpoint worker must come back quickly and cut the log short once it is large.
TEST(SettingsStoreTest, SustainedWritesKeepTheLogSmall) {
  test::TempDir dir;
  const std::string path = dir / "progress.db";
  auto opened = SettingsStore::Open(path);
  for (int i = 0; i < 200; ++i) opened.store->SetInt("filler " + std::to_string(i), i);  // a lived-in file
  std::uintmax_t largest = 0;
  float money = 1e6f;
  for (int i = 0; i < 40000; ++i) {
    // What a held upgrade button writes every frame: the balance and the price left, one commit.
    opened.store->BeginBatch();
    // The balance runs from 1000000 down to 960000 in whole steps, which a float holds exactly, so
    // the last read can be compared without a tolerance.
    opened.store->SetFloat("Money", money -= 1.0f);
    opened.store->SetFloat("0Muzzle1Price", static_cast<float>(i));
    opened.store->CommitBatch();
    if (i % 64 == 0) {
      std::error_code ec;
      // The error_code form is needed because the log may not exist at that moment. On failure
      // file_size returns the largest possible number, which would spoil the maximum if it were
      // not skipped.
      const auto size = std::filesystem::file_size(path + "-wal", ec);
      if (!ec) largest = std::max(largest, size);
    }
  }
  // The writer's hard limit in pages of 4 KiB, each with its frame header, and a few pages the last
  // commits add before it is cut.
  constexpr std::uintmax_t kBound = (storage_detail::LogCheckpointer::kWriterFrames + 16) * (4096 + 24);
  // Without this check the upper bound would also pass if no log had ever been measured, since the
  // maximum would still be 0.
  EXPECT_GT(largest, 0u) << "the log was in use";
  EXPECT_LT(largest, kBound) << "the log reached " << largest << " bytes";
  EXPECT_EQ(opened.store->GetFloat("Money"), money);
}

TEST(SettingsFacadeTest, UsesTheCurrentStoreOrMemory) {
  // Clears whatever an earlier test in the same process left in the static state, so "shared" goes
  // to an empty memory store.
  Engine::ResetStatics();
  Settings::SetInt("shared", 1);
  EXPECT_EQ(Settings::GetInt("shared"), 1);

  auto own = SettingsStore::OpenInMemory();
  Settings::SetStore(own.get());
  EXPECT_EQ(&Settings::Store(), own.get());
  EXPECT_EQ(Settings::GetInt("shared"), 0) << "the new store does not see the memory store";
  Settings::SetFloat("Money", 3.5f);
  EXPECT_EQ(own->GetFloat("Money"), 3.5f);
  EXPECT_TRUE(Settings::HasKey("Money"));
  Settings::DeleteKey("Money");
  EXPECT_FALSE(own->HasKey("Money"));

  // Passing null brings the memory store back with its contents: "shared" is still 1 because
  // swapping stores neither copies nor clears anything.
  Settings::SetStore(nullptr);
  EXPECT_EQ(Settings::GetInt("shared"), 1) << "back on the memory store";
  Settings::DeleteAll();
  EXPECT_EQ(Settings::GetInt("shared"), 0);
}

TEST(SettingsFacadeTest, ResetStaticsEmptiesMemoryAndDropsTheCurrentStore) {
  auto own = SettingsStore::OpenInMemory();
  // The order matters: with no store installed, "left over" lands in the memory store. Installing
  // `own` afterwards means the reset has two things to undo, the pointer and the remembered value.
  Settings::SetStore(nullptr);
  Settings::SetInt("left over", 1);
  Settings::SetStore(own.get());
  Engine::ResetStatics();
  EXPECT_NE(&Settings::Store(), own.get());
  EXPECT_FALSE(Settings::HasKey("left over"));
}

}  // namespace
}  // namespace horde
