// Hold-to-pay writes every frame, and the frame loop must not allocate: a steady write or read
// makes no C++ allocation, and SQLite's own blocks come from its pooled heap, not the system's.
#include <gtest/gtest.h>

#include <memory>

#include "allocation_counter.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "platform/storage/sqlite_heap.h"
#include "temp_dir.h"

namespace horde {
namespace {

TEST(SettingsAllocationTest, SteadyWritesAndReadsAllocateNothing) {
  test::TempDir dir;
  auto opened = SettingsStore::Open(dir / "progress.db");
  Settings::SetStore(opened.store.get());
  Settings::SetFloat("0Muzzle1Price", 1.0f);  // warm up: first use of each statement
  (void)Settings::GetFloat("0Muzzle1Price");
  (void)Settings::HasKey("0Muzzle1Price");

  float sum = 0;
  const long long before = test::AllocationCount();
  for (int i = 0; i < 200; ++i) {
    Settings::SetFloat("0Muzzle1Price", static_cast<float>(i));
    Settings::SetInt("GunLevel", i);
    sum += Settings::GetFloat("0Muzzle1Price") + static_cast<float>(Settings::GetInt("GunLevel"));
  }
  const long long allocations = test::AllocationCount() - before;
  Settings::SetStore(nullptr);

  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(sum, 2.0f * (199.0f * 200.0f / 2.0f)) << "the writes and reads really happened";
}

// What play writes (coins one at a time, a held upgrade button's price every frame, a purchase with
// its money in one batch), on the player's file and on the store in memory a run without a file
// uses: once each statement has run, SQLite takes every block it asks for from the blocks its heap
// already holds.
TEST(SettingsAllocationTest, SteadyWritesMakeNoCallIntoTheSystemHeapFromSqlite) {
  for (const bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "in memory" : "file");
    test::TempDir dir;
    std::unique_ptr<SettingsStore> store =
        inMemory ? SettingsStore::OpenInMemory() : SettingsStore::Open(dir / "progress.db").store;
    ASSERT_TRUE(storage_detail::SqliteHeap().installed) << "the store installed the heap before SQLite started";
    auto play = [&](int rounds) {
      for (int i = 0; i < rounds; ++i) {
        store->SetFloat("Money", static_cast<float>(i));
        store->SetFloat("0Muzzle1Price", static_cast<float>(i) * 0.5f);
        (void)store->GetInt("GunLevel");
        store->BeginBatch();
        store->SetFloat("Money", static_cast<float>(i) + 0.25f);
        store->SetInt("0Muzzle", i % 5);
        store->CommitBatch();
      }
    };
    play(50);  // the statements' first runs, the pages and journal reaching their size
    const storage_detail::SqliteHeapStats before = storage_detail::SqliteHeap();
    play(2000);  // past the log's checkpoints on the file
    const storage_detail::SqliteHeapStats after = storage_detail::SqliteHeap();
    EXPECT_EQ(after.systemAllocations - before.systemAllocations, 0) << "calls into the system heap by SQLite";
    EXPECT_GT(after.allocations - before.allocations, 2000) << "SQLite took its blocks from the pooled heap";
    EXPECT_FLOAT_EQ(store->GetFloat("Money"), 1999.25f);
    EXPECT_EQ(store->GetInt("0Muzzle"), 1999 % 5);
  }
}

}  // namespace
}  // namespace horde
