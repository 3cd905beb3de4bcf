// A write that returned must survive the game being killed at any moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/settings_store.h"
#include "temp_dir.h"

namespace horde {
namespace {

TEST(SettingsKillTest, EveryReportedWriteSurvivesSigkill) {
  test::TempDir dir;
  const std::string path = dir / "progress.db";
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    Log::SetConsoleEnabled(false);
    auto opened = SettingsStore::Open(path);
    for (int i = 0;; ++i) {
      opened.store->SetInt("k" + std::to_string(i), i);
      // Also rewrite one hot key, as hold-to-pay does every frame.
      opened.store->SetFloat("Money", static_cast<float>(i));
      char line[32];
      const int n = std::snprintf(line, sizeof line, "%d\n", i);
      if (write(pipeFds[1], line, static_cast<size_t>(n)) != n) _exit(1);
    }
  }
  close(pipeFds[1]);

  // Read reports until enough writes have happened, then kill without warning.
  std::vector<int> reported;
  std::string pending;
  char buffer[4096];
  bool killed = false;
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the child is gone and the pipe is drained
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      reported.push_back(std::stoi(pending.substr(0, nl)));
    }
    if (!killed && reported.size() >= 1500) {
      kill(child, SIGKILL);
      killed = true;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child must die by the kill";
  ASSERT_GE(reported.size(), 1500u);

  auto reopened = SettingsStore::Open(path);
  ASSERT_EQ(reopened.status, StoreOpenStatus::Opened) << reopened.message;
  for (size_t i = 0; i < reported.size(); ++i) {
    ASSERT_EQ(reported[i], static_cast<int>(i));
    ASSERT_EQ(reopened.store->GetInt("k" + std::to_string(i)), static_cast<int>(i)) << "write " << i << " was lost";
  }
  // The hot key holds at least the last reported value (the child may have written once more).
  EXPECT_GE(reopened.store->GetFloat("Money"), static_cast<float>(reported.back()));
}

}  // namespace
}  // namespace horde
