#pragma once
// A small game for the ads and analytics tests: every load builds a root "Ad Control" and an
// "Integration" object, with the simulated SDKs installed on the engine.
#include <gtest/gtest.h>

#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "services/ad_control.h"
#include "services/integration.h"
#include "test_world.h"

namespace horde::test {

class ServicesScene : public SceneSource {
 public:
  bool showingAd = true;
  int builds = 0;
  int SceneCount() const override { return 1; }
  int IndexOf(const std::string&) const override { return 0; }
  std::string NameOf(int) const override { return "services"; }
  bool Build(Scene& s, int, std::string&) override {
    ++builds;
    s.CreateObject("Ad Control")->AddComponent<AdControl>()->ShowingAd = showingAd;
    s.CreateObject("Integration")->AddComponent<Integration>();
    return true;
  }
};

struct ServicesTest : ::testing::Test {
  TestWorld world{60};
  SimulatedSdks sdks;
  ServicesScene source;

  ServicesTest() {
    Settings::DeleteAll();
    sdks.Install(world.engine());
    world.engine().SetSceneSource(&source);
  }
  ~ServicesTest() override { sdks.Uninstall(); }

  void Load() { ASSERT_TRUE(world.engine().LoadSceneNow(0)); }
  // Asks for the reload and runs the frame at whose end it happens.
  void Reload() {
    world.engine().LoadScene(0);
    world.Frames(1);
  }
  // Game time, also while the time scale is below 1.
  void PlaySeconds(double seconds) {
    const double end = Time::time() + seconds - 1e-6;
    while (Time::time() < end) world.Frames(1);
  }
};

}  // namespace horde::test
