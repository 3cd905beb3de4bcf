#pragma once
// A rig for animator tests: an object "Rig" carrying an Animator and a probe that records the
// animation events it receives, with a child "Rig/Arm" for pose clips.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/controller_builder.h"
#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {

// Receives animation events; each call is recorded with its argument and the animator's time.
class EventProbe : public Component {
  HORDE_COMPONENT(EventProbe, Component)
 public:
  std::vector<std::string> calls;
  std::vector<float> times;
  void Record(const std::string& call);
  void Ping() { Record("Ping"); }
  void Pong() { Record("Pong"); }
  void Count(int v) { Record("Count:" + std::to_string(v)); }
  void Scale(float v);
  void Say(const std::string& s) { Record("Say:" + s); }
};

// Counts entries of the states that carry it (shared by every animator, so the journal is static).
class EntryProbe : public StateBehaviour {
  HORDE_STATE_BEHAVIOUR(EntryProbe, StateBehaviour)
 public:
  static std::vector<std::string>* journal;
  std::string label = "entry";
  void OnStateEnter(Animator& animator, int layer) override;
};

struct AnimatorTest : ::testing::Test {
  test::TestWorld world;
  std::vector<std::string> entries;
  GameObject* rig = nullptr;
  GameObject* arm = nullptr;
  Animator* anim = nullptr;
  EventProbe* probe = nullptr;
  std::vector<std::unique_ptr<AnimatorController>> controllers;

  AnimatorTest() {
    EntryProbe::StaticType();
    EntryProbe::journal = &entries;
    Log::StartCapture();
    Log::SetConsoleEnabled(false);
  }
  ~AnimatorTest() override {
    Log::StopCapture();
    Log::SetConsoleEnabled(true);
  }

  const AnimatorController* Keep(ControllerBuilder& b) {
    std::string error;
    auto c = b.Build(&error);
    EXPECT_TRUE(c) << error;
    controllers.push_back(std::move(c));
    return controllers.back().get();
  }

  // Starts a scene with the rig playing `controller`.
  void StartRig(const AnimatorController* controller, bool unscaled = false) {
    world.Start([&](Scene& s) {
      rig = s.CreateObject("Rig");
      arm = s.CreateObject("Arm", rig);
      anim = rig->AddComponent<Animator>();
      anim->controller = controller;
      anim->SetUnscaled(unscaled);
      probe = rig->AddComponent<EventProbe>();
    });
  }

  float ArmX() const { return arm->transform().localPosition().x; }
  float ArmYaw() const { return math::WrapAngle(arm->transform().localEulerAngles().y); }
};

// Constant pose keys: the part sits at x with a yaw of `yaw` degrees.
inline std::vector<PoseKey> Hold(float x, float yaw = 0.0f) {
  return {PoseKey{0.0f, Vec3{x, 0.0f, 0.0f}, math::Euler(0.0f, yaw, 0.0f)}};
}

}  // namespace horde
