#pragma once
// The player rig for the controller's tests: the kit rig (character, arms, camera, two test guns)
// under a root carried by a path agent, the body, the health bar and the selection ring with real
// animators, the controller itself, scripted input, and helpers for shootable and selectable boxes.
#include <memory>

#include "platform/input/scripted_session.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/path_agent.h"
#include "platform/physics/collider.h"
#include "player/character_control.h"
#include "weapon_kit_test_rig.h"

namespace horde::test {

// The body falls with "Die" and stands up again with "Revive".
inline std::unique_ptr<AnimatorController> MakeBodyController() {
  auto c = MakeSimpleController("test_body",
                                {{"Die", AnimatorParameterType::Trigger}, {"Revive", AnimatorParameterType::Trigger}},
                                {"Alive", "Dead"});
  for (auto [from, to, trigger] : {std::tuple{"Alive", "Dead", "Die"}, std::tuple{"Dead", "Alive", "Revive"}}) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.duration = 0;
    AnimatorCondition cond;
    cond.parameter = trigger;
    t.conditions.push_back(cond);
    c->layers[0].transitions.push_back(t);
  }
  std::string error;
  EXPECT_TRUE(c->Prepare(error)) << error;
  return c;
}

struct PlayerRigTest : ::testing::Test {
  TestWorld world{60};
  std::unique_ptr<ScriptedInputSession> input;
  std::unique_ptr<AnimatorController> armsController = MakeArmsController("test_arms");
  std::unique_ptr<AnimatorController> ringController =
      MakeSimpleController("test_ring", {{"SelectOn", AnimatorParameterType::Bool},
                                         {"SelectFill", AnimatorParameterType::Float},
                                         {"Selected", AnimatorParameterType::Trigger}});
  std::unique_ptr<AnimatorController> barController = MakeSimpleController(
      "test_bar", {{"HP", AnimatorParameterType::Float}, {"GetHit", AnimatorParameterType::Trigger}});
  std::unique_ptr<AnimatorController> bodyController = MakeBodyController();

  KitRig kit;
  CharacterControl* control = nullptr;
  PathAgent* agent = nullptr;
  GameObject* rigRoot = nullptr;
  GameObject* ring = nullptr;
  Animator* ringAnimator = nullptr;
  Animator* barAnimator = nullptr;
  Animator* bodyAnimator = nullptr;

  void StartRig(const std::function<void(Scene&)>& extra = {}) {
    std::string error;
    for (auto* c : {ringController.get(), barController.get()}) EXPECT_TRUE(c->Prepare(error)) << error;
    input = std::make_unique<ScriptedInputSession>(world.engine());
    world.Start([&](Scene& s) {
      rigRoot = s.CreateObject("Player Rig");
      agent = rigRoot->AddComponent<PathAgent>();
      agent->maxSpeed = 4;
      agent->canMove = false;
      kit.Build(s, armsController.get(), rigRoot, [&](GameObject* main) {
        bodyAnimator = s.CreateObject("Body", main)->AddComponent<Animator>();
        bodyAnimator->controller = AssetRef<AnimatorController>(bodyController.get());
      });
      GameObject* bar = s.CreateObject("HP Bar");
      barAnimator = bar->AddComponent<Animator>();
      barAnimator->controller = AssetRef<AnimatorController>(barController.get());
      ring = s.CreateObject("Selection Ring");
      ringAnimator = ring->AddComponent<Animator>();
      ringAnimator->controller = AssetRef<AnimatorController>(ringController.get());

      control = s.CreateObject("Character Control")->AddComponent<CharacterControl>();
      control->CharacterMain = Handle<GameObject>(&kit.character->gameObject());
      control->CharacterTarget = Handle<PathAgent>(agent);
      control->MainCamera = Handle<GameObject>(&kit.camera->gameObject());
      control->HPAnimator = Handle<Animator>(barAnimator);
      control->SelectionIcon = Handle<GameObject>(ring);
      control->SelectTime = 1.0f;
      // Limits far to either side: turning is not slowed unless a test says so.
      control->ReturnRoLimit(Vec3(-100, 0, 1), Vec3(100, 0, 1));
      if (extra) extra(s);
    });
    // The controller equips the stored gun (none stored: the first) through the holster sequence.
    ASSERT_TRUE(world.FramesUntil(
        [&] { return kit.character->equippedWeapon.Get() == kit.gunA && !kit.character->holstered; }, 120));
  }

  void TearDown() override { input.reset(); }

  ScriptedInput& finger() { return input->input; }

  // A box on `layer` at a world position, facing nothing in particular.
  static GameObject* AddBox(Scene& s, const char* name, int layer, const Vec3& position, const Vec3& size = Vec3(1)) {
    GameObject* box = s.CreateObject(name);
    box->SetLayer(layer);
    box->transform().SetPosition(position);
    box->AddComponent<BoxCollider>()->size = size;
    return box;
  }
};

}  // namespace horde::test
