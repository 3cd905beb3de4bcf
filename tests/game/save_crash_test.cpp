// A phone that dies in the middle of a purchase must not lose money: a child process holds the
// button of a real upgrade screen on a progress file and is killed right after its n-th commit, for
// every n the whole purchase makes; after each kill the file must still account for every coin.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "economy_test_rig.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "temp_dir.h"

namespace horde {
namespace {

using test::GunPrices;
using test::UniformGun;

const char* const kParts[] = {"Muzzle", "Scope", "Grip", "Magazine"};

// Money plus everything the file says has been paid into parts and guns. Reads the keys by their
// stored names, not through the save manager, so a wrong key formed in the game shows here.
double Accounted(SettingsStore& store, const std::vector<GunPrices>& arsenal) {
  double total = store.GetFloat("Money");
  const int gun = store.GetInt("GunLevel");
  for (int g = 0; g <= gun && g < static_cast<int>(arsenal.size()); ++g) {
    for (int p = 0; p < kPartTypeCount; ++p) {
      const std::vector<float>& prices = arsenal[static_cast<size_t>(g)].parts[static_cast<size_t>(p)];
      const std::string part = std::to_string(g) + kParts[p];
      const int level = store.GetInt(part);
      for (int l = 0; l < level; ++l) total += prices[static_cast<size_t>(l) + 1];
      if (level + 1 < static_cast<int>(prices.size())) {
        const float left = store.GetFloat(part + std::to_string(level) + "Price");
        if (left != 0.0f) total += prices[static_cast<size_t>(level) + 1] - left;  // 0 is nothing paid
      }
    }
    if (g + 1 < static_cast<int>(arsenal.size())) {
      const float next = arsenal[static_cast<size_t>(g) + 1].evolvePrice;
      if (g < gun) {
        total += next;  // evolved: the old gun's key may still hold its last price left
      } else {
        const float left = store.GetFloat(std::to_string(g) + "Evolve");
        if (left != 0.0f) total += next - left;
      }
    }
  }
  return total;
}

struct Purchase {
  const char* name;
  std::vector<GunPrices> arsenal;
  std::function<void(SettingsStore&)> before;  // the save as the purchase finds it
  std::function<void(test::EconomyRig&)> hold;
  std::function<void(SettingsStore&)> whole;  // checks on the file once nothing was cut short
};

void HoldRow(test::EconomyRig& rig, PartT part) {
  rig.OpenPaused();
  rig.Hold(rig.row(part), 3000);
}

void HoldEvolve(test::EconomyRig& rig) {
  rig.OpenPaused();
  ASSERT_TRUE(rig.screen->WeaponEvolePanel->activeSelf());
  rig.evolve->PressedFirst();
  for (int i = 0; i < 3000 && rig.evolve->IsUpgrading; ++i) {
    rig.world.Frames(1);
    rig.evolve->Pressed();
  }
}

// Runs the purchase in a child on the file at `path`. With killAt > 0 the child dies by SIGKILL
// right after its killAt-th commit; answers the number of commits a whole purchase makes (or -1).
long long RunChild(const std::string& path, const Purchase& p, long long killAt) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(fds[0]);
    {
      test::EconomyRig rig;  // resets the engine's statics, so the store is set after it
      auto opened = SettingsStore::Open(path);
      opened.store->SetCommitObserver([killAt](long long n) {
        if (n == killAt) raise(SIGKILL);
      });
      Settings::SetStore(opened.store.get());
      rig.Start(p.arsenal);
      p.hold(rig);
      long long commits = 0;
      opened.store->SetCommitObserver([&commits](long long n) { commits = n; });
      opened.store->SetInt("probe", 1);  // one more commit tells the count
      Settings::SetStore(nullptr);
      const std::string line = std::to_string(commits - 1) + "\n";
      if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(2);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[64];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (killAt > 0) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? killAt : -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty() ? std::stoll(out) : -1;
}

TEST(SaveCrashTest, AKillAfterAnyCommitOfAPurchaseOrAnEvolutionLosesNoCoin) {
  const std::vector<GunPrices> oneGun = {UniformGun({0, 100, 250})};
  const std::vector<GunPrices> twoGuns = {UniformGun({0, 100}, 800), UniformGun({0, 100}, 300)};
  const Purchase purchases[] = {
      {"a part bought from its full price", oneGun, [](SettingsStore& s) { s.SetFloat("Money", 1000); },
       [](test::EconomyRig& rig) { HoldRow(rig, PartT::Muzzle); },
       [](SettingsStore& s) {
         EXPECT_EQ(s.GetInt("0Muzzle"), 1);
         EXPECT_EQ(s.GetFloat("Money"), 900.0f);
       }},
      {"a part partly paid before", oneGun,
       [](SettingsStore& s) {
         s.SetFloat("Money", 500);
         s.SetInt("0Scope", 1);
         s.SetFloat("0Scope1Price", 37);
       },
       [](test::EconomyRig& rig) { HoldRow(rig, PartT::Scope); },
       [](SettingsStore& s) {
         EXPECT_EQ(s.GetInt("0Scope"), 2);
         EXPECT_EQ(s.GetFloat("Money"), 463.0f);
       }},
      {"the balance runs out before the price", oneGun, [](SettingsStore& s) { s.SetFloat("Money", 40); },
       [](test::EconomyRig& rig) {
         // Held until the balance is gone, one frame more, then let go.
         rig.OpenPaused();
         PartUpgrade* row = rig.row(PartT::Grip);
         row->PressedFirstTimeUpgradePart();
         for (int i = 0; i < 3000 && rig.money->GetCurrentMoney() > 0; ++i) {
           rig.world.Frames(1);
           row->PressedUpgradePart();
         }
         row->PressedUpgradePart();
         row->ReleasedUpgradePart();
       },
       [](SettingsStore& s) {
         EXPECT_EQ(s.GetInt("0Grip"), 0);
         EXPECT_EQ(s.GetFloat("0Grip0Price"), 60.0f);
       }},
      {"an evolution", twoGuns,
       [](SettingsStore& s) {
         s.SetFloat("Money", 1000);
         for (const char* part : kParts) s.SetInt(std::string("0") + part, 1);
         s.SetFloat("0Evolve", 120);  // 180 of 300 paid on an earlier visit
       },
       HoldEvolve,
       [](SettingsStore& s) {
         EXPECT_EQ(s.GetInt("GunLevel"), 1);
         EXPECT_EQ(s.GetFloat("Money"), 880.0f);
       }},
  };

  test::TempDir dir;
  for (const Purchase& p : purchases) {
    SCOPED_TRACE(p.name);
    const std::string base = dir / "base.db";
    {
      auto made = SettingsStore::Open(base);
      p.before(*made.store);
      made.store.reset();
    }
    double before = 0;
    {
      auto opened = SettingsStore::Open(base);
      before = Accounted(*opened.store, p.arsenal);
    }

    const std::string path = dir / "progress.db";
    auto fresh = [&] {
      for (const char* f : {"", "-wal", "-shm"}) std::filesystem::remove(path + f);
      std::filesystem::copy_file(base, path);
    };
    fresh();
    const long long commits = RunChild(path, p, 0);
    ASSERT_GT(commits, 10) << "the whole purchase ran and committed step by step";
    {
      auto opened = SettingsStore::Open(path);
      EXPECT_EQ(Accounted(*opened.store, p.arsenal), before);
      p.whole(*opened.store);
    }

    for (long long n = 1; n <= commits; ++n) {
      fresh();
      ASSERT_EQ(RunChild(path, p, n), n) << "the child died at commit " << n;
      auto opened = SettingsStore::Open(path);
      ASSERT_EQ(opened.status, StoreOpenStatus::Opened) << opened.message;
      ASSERT_EQ(Accounted(*opened.store, p.arsenal), before) << "killed after commit " << n << " of " << commits;
    }
    std::printf("[ crash    ] %s: killed after each of %lld commits, no coin lost\n", p.name, commits);
  }
}

}  // namespace
}  // namespace horde
