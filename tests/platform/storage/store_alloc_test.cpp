// Hold-to-pay writes every frame, and the frame loop must not allocate: a steady write or read
// makes no C++ allocation (SQLite's own page cache is reused by the library).
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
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

}  // namespace
}  // namespace horde
