#pragma once
// A first-person rig for the kit's tests: the character with a real arms animator (a small
// controller made in code with the kit's layers, states and end events), an inventory of two test
// guns, the world camera with its camera look, and the relay on the arms.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "test_controllers.h"
#include "test_world.h"
#include "weapon_kit/camera_look.h"
#include "weapon_kit/character.h"
#include "weapon_kit/character_animation_event_handler.h"
#include "weapon_kit_test_doubles.h"

namespace horde::test {

inline void AddEvent(AnimatorState& state, float time, const char* function, int intArg = 0) {
  AnimationEvent e;
  e.time = time;
  e.function = function;
  e.intParameter = intArg;
  state.events.push_back(e);
}

// The arms: reload fills at half time and ends at 0.95; holster ends at its end; inspect ends at
// its end. Every state but the idle ones returns to idle when it is over.
inline std::unique_ptr<AnimatorController> MakeArmsController(const std::string& id) {
  auto c = std::make_unique<AnimatorController>();
  c->id = id;
  for (const char* b : {"Aim", "Running", "Crouching", "Reloading", "Holstered", "IsInspecting", "Bolt Action"}) {
    AnimatorParameter p;
    p.name = b;
    p.type = AnimatorParameterType::Bool;
    c->parameters.push_back(p);
  }
  for (const char* f : {"Aiming", "Movement", "Leaning Forward", "Aiming Speed Multiplier", "Turning", "Horizontal",
                        "Vertical", "Play Rate Locomotion", "Play Rate Locomotion Forward",
                        "Play Rate Locomotion Sideways", "Play Rate Locomotion Backwards"}) {
    AnimatorParameter p;
    p.name = f;
    p.type = AnimatorParameterType::Float;
    c->parameters.push_back(p);
  }
  auto backToIdle = [](AnimatorLayer& layer, const char* from) {
    AnimatorTransition t;
    t.from = from;
    t.to = "None";
    t.hasExitTime = true;
    t.exitTime = 1.0f;
    t.duration = 0.0f;
    layer.transitions.push_back(t);
  };

  AnimatorLayer base;
  base.name = "Base";
  base.states.push_back(MakeState("Idle", 1.0f, true));

  AnimatorLayer overlay;
  overlay.name = "Layer Overlay";
  overlay.states = {MakeState("None", 1.0f, true), MakeState("Fire", 0.1f), MakeState("Fire Empty", 0.1f)};
  backToIdle(overlay, "Fire");
  backToIdle(overlay, "Fire Empty");

  AnimatorLayer actions;
  actions.name = "Layer Actions";
  AnimatorState reload = MakeState("Reload", 1.0f);
  AddEvent(reload, 0.5f, "OnAmmunitionFill", 30);
  AddEvent(reload, 0.95f, "OnAnimationEndedReload");
  AnimatorState reloadEmpty = reload;
  reloadEmpty.name = "Reload Empty";
  AnimatorState reloadOpen = reload;
  reloadOpen.name = "Reload Open";
  AnimatorState inspect = MakeState("Inspect", 1.0f);
  AddEvent(inspect, 1.0f, "OnAnimationEndedInspect");
  actions.states = {MakeState("None", 1.0f, true), reload, reloadEmpty, reloadOpen, inspect};
  for (const char* s : {"Reload", "Reload Empty", "Reload Open", "Inspect"}) backToIdle(actions, s);

  AnimatorLayer holster;
  holster.name = "Layer Holster";
  AnimatorState put = MakeState("Holster", 0.5f);
  AddEvent(put, 1.0f, "OnAnimationEndedHolster");
  holster.states = {MakeState("None", 1.0f, true), put, MakeState("Unholster", 0.5f)};
  AnimatorTransition toHolster;
  toHolster.from = "None";
  toHolster.to = "Holster";
  toHolster.duration = 0.0f;
  AnimatorCondition holstered;
  holstered.parameter = "Holstered";
  holstered.mode = AnimatorConditionMode::If;
  toHolster.conditions.push_back(holstered);
  holster.transitions.push_back(toHolster);
  backToIdle(holster, "Unholster");

  c->layers = {base, overlay, actions, holster};
  std::string error;
  EXPECT_TRUE(c->Prepare(error)) << error;
  return c;
}

struct KitRig {
  Character* character = nullptr;
  Animator* arms = nullptr;
  CharacterAnimationEventHandler* relay = nullptr;
  TestInventory* inventory = nullptr;
  TestGun* gunA = nullptr;
  TestGun* gunB = nullptr;
  Camera* camera = nullptr;
  CameraLook* look = nullptr;

  // Builds the rig into the scene under construction; `beforeCamera` may add children that must
  // come first in hierarchy order (the player's body).
  void Build(Scene& s, const AnimatorController* controller, GameObject* parent = nullptr,
             const std::function<void(GameObject*)>& beforeCamera = {}) {
    GameObject* root = s.CreateObject("Player", parent);
    character = root->AddComponent<Character>();
    if (beforeCamera) beforeCamera(root);
    GameObject* eye = s.CreateObject("Main Camera", root);
    eye->tag = "MainCamera";
    camera = eye->AddComponent<Camera>();
    look = eye->AddComponent<CameraLook>();
    GameObject* armsObject = s.CreateObject("Arms", eye);
    armsObject->SetLayer(9);
    arms = armsObject->AddComponent<Animator>();
    arms->controller = AssetRef<AnimatorController>(controller);
    relay = armsObject->AddComponent<CharacterAnimationEventHandler>();
    GameObject* inv = s.CreateObject("Inventory", armsObject);
    inventory = inv->AddComponent<TestInventory>();
    gunA = s.CreateObject("Gun A", inv)->AddComponent<TestGun>();
    gunB = s.CreateObject("Gun B", inv)->AddComponent<TestGun>();
    character->inventory = Handle<InventoryBehaviour>(inventory);
    character->characterAnimator = Handle<Animator>(arms);
    character->cameraWorld = Handle<Camera>(camera);
  }

  // What the player controller does when first active: the first gun ends up in the hands.
  void EquipFirstGun(TestWorld& world) {
    inventory->Init(0);
    character->GetEquipedWeapon();
    character->OnTryEquip(0);
    ASSERT_TRUE(world.FramesUntil([&] { return !character->holstering && !character->holstered; }, 120));
  }
};

}  // namespace horde::test
