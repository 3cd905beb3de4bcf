#pragma once
// Small scene builders and an event recorder for the physics tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/scene.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "test_world.h"

namespace horde::test {

struct Event {
  std::string kind;  // "enter", "trigger-enter", "trigger-exit"
  std::string receiver;
  std::string other;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  long long frame = 0;
  long long step = 0;  // fixed steps run so far
};

// Counts the engine's fixed steps (the frame that runs the first one depends on the clock).
struct StepCounter : FrameSystem {
  static long long steps;
  void FixedStep(Scene&, float) override { ++steps; }
};

// Appends every contact and trigger event its object receives to `log`; `onCollision` runs after.
class Recorder : public Component {
  HORDE_COMPONENT(Recorder, Component)
 public:
  std::vector<Event>* log = nullptr;
  std::function<void(Recorder&, const Collision&)> onCollision;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

GameObject* Box(Scene& s, const std::string& name, const Vec3& position, const Vec3& size, int layer = 0,
                GameObject* parent = nullptr);
GameObject* Ball(Scene& s, const std::string& name, const Vec3& position, float radius, int layer = 0,
                 GameObject* parent = nullptr);
Rigidbody* AddBody(GameObject* g, bool kinematic = false, bool gravity = false, bool continuous = false,
                   float mass = 1.0f);
Recorder* Record(GameObject* g, std::vector<Event>& log);

int Count(const std::vector<Event>& log, const std::string& kind, const std::string& receiver,
          const std::string& other = "");
const Event* First(const std::vector<Event>& log, const std::string& kind, const std::string& receiver,
                   const std::string& other = "");

// Starts and ends every test with the default layer matrix and gravity.
struct PhysicsTest : ::testing::Test {
  PhysicsTest() {
    StepCounter::steps = 0;
    world.engine().AddSystem(&counter);
    Physics::ResetLayerCollisions();
    Physics::SetGravity({0, -9.81f, 0});
  }
  ~PhysicsTest() override {
    Physics::ResetLayerCollisions();
    Physics::SetGravity({0, -9.81f, 0});
  }
  TestWorld world;
  StepCounter counter;
  std::vector<Event> log;
  PhysicsWorld& physics() { return world.scene().System<PhysicsWorld>(); }
};

}  // namespace horde::test
