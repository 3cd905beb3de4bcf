// The shipped enemy templates as the code relies on them: six ragdoll bodies named like the body
// parts, each with its detector on a shootable layer, the breakable parts of each kind, the hit
// reactions and death trigger in the controller, and non-empty clip lists.
#include <algorithm>
#include <set>
#include <string>

#include "combat/enemy_behavior.h"
#include "enemies_test_rig.h"
#include "platform/animation/animator_controller.h"
#include "platform/navigation/path_agent.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"

namespace horde::test {
namespace {

// Reads the template data itself: the prototypes are looked up in the loaded library and inspected
// without building a stage. A table gives the expected class and breakable parts for each id, and
// one loop walks from the enemy component over its bodies and joints to the animator controller.
// Names are the link between asset and code here, so renaming a body, a state or a parameter on
// one side only makes this test fail. A new enemy kind needs its own row in the table.
class EnemyTemplatesTest : public EnemyStageTest {};

TEST_F(EnemyTemplatesTest, EveryKindCarriesAWiredRagdollAndTheNamesItsCodeUses) {
  const std::set<std::string> zombieBreaks = {"Head", "LeftHand", "RightHand", "LeftLeg", "RightLeg"};
  const std::set<std::string> bossBreaks = {"LeftHand", "RightHand"};
  const struct {
    const char* id;
    const char* kind;
    const std::set<std::string>* breakable;
  } cases[] = {
      {"zombie_rust", "EnemyControl", &zombieBreaks},   {"zombie_slate", "EnemyControl", &zombieBreaks},
      {"zombie_khaki", "EnemyControl", &zombieBreaks},  {"zombie_olive", "EnemyControl", &zombieBreaks},
      {"zombie_plum", "EnemyControl", &zombieBreaks},   {"heavy_boss", "BossHeavyControl", &bossBreaks},
      {"fast_boss", "BossRunFastControl", &bossBreaks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const GameObject& root = Prototype(c.id);
    const EnemyBehavior* enemy = root.GetComponent<EnemyBehavior>();
    ASSERT_NE(enemy, nullptr);
    // Compares the name of the actual class, so a template carrying another kind of enemy fails
    // even though it has an EnemyBehavior.
    EXPECT_EQ(enemy->GetType().name, std::string(c.kind));
    EXPECT_GT(enemy->MaxHP, 0.0f);
    EXPECT_GT(enemy->MoveSpeed, 0.0f);
    EXPECT_FALSE(enemy->ZombieRoarSound.empty());
    EXPECT_FALSE(enemy->ZombieAttackSound.empty());
    for (const auto& clip : enemy->ZombieRoarSound) EXPECT_NE(clip.Get(), nullptr);
    for (const auto& clip : enemy->ZombieAttackSound) EXPECT_NE(clip.Get(), nullptr);
    EXPECT_NE(root.GetComponent<PathAgent>(), nullptr);

    std::vector<Rigidbody*> bodies;
    // The flag includes inactive children, so a body that is switched off in the template is
    // checked too.
    root.GetComponentsInChildren(bodies, true);
    std::set<std::string> parts, breakable;
    for (const Rigidbody* body : bodies) {
      const HitDetector* part = body->GetComponent<HitDetector>();
      ASSERT_NE(part, nullptr) << body->gameObject().name;
      const std::string& name = HitDetector::PartName(part->GetPart());
      // The object's name must match the part its detector is set to, because the hit reactions
      // are found by this name.
      EXPECT_EQ(body->gameObject().name, name);
      parts.insert(name);
      if (part->GetIsBreakable()) breakable.insert(name);
      const Collider* collider = body->GetComponent<Collider>();
      ASSERT_NE(collider, nullptr) << name;
      EXPECT_TRUE(body->gameObject().layer() == 17 || body->gameObject().layer() == 24) << name;
    }
    // The set keeps each name once, so two bodies set to the same part would leave fewer than six.
    EXPECT_EQ(parts.size(), 6u);
    // Every limb hangs on the torso's body, so the ragdoll falls as one figure.
    const Rigidbody* torso = nullptr;
    for (const Rigidbody* body : bodies)
      if (body->gameObject().name == "Body") torso = body;
    ASSERT_NE(torso, nullptr);
    for (const Rigidbody* body : bodies) {
      // The torso is the root of the ragdoll and needs no joint; the other bodies must be joined
      // to it directly, not by way of another limb.
      if (body == torso) continue;
      const CharacterJoint* joint = body->GetComponent<CharacterJoint>();
      ASSERT_NE(joint, nullptr) << body->gameObject().name;
      EXPECT_EQ(joint->connectedBody.Get(), torso) << body->gameObject().name;
    }
    EXPECT_EQ(breakable, *c.breakable);

    const Animator* anim = root.GetComponentInChildren<Animator>(true);
    ASSERT_NE(anim, nullptr);
    const AnimatorController* controller = anim->GetController();
    ASSERT_NE(controller, nullptr);
    // Checked before the hit layer is taken by its index, which would otherwise reach beyond the
    // list.
    ASSERT_GT(controller->layers.size(), static_cast<size_t>(EnemyBehavior::kHitLayer));
    const auto& hitStates = controller->layers[EnemyBehavior::kHitLayer].states;
    for (const std::string& part : parts) {
      // The part name gives the state name: "Head" needs a state called "Hit Head" on this layer.
      const std::string state = "Hit " + part;
      EXPECT_TRUE(std::any_of(hitStates.begin(), hitStates.end(), [&](const AnimatorState& s) {
        return s.name == state;
      })) << state;
    }
    const auto& params = controller->parameters;
    // The type counts as well as the name: a flag called "Die" would not do, because a trigger
    // resets itself once a transition has used it.
    EXPECT_TRUE(std::any_of(params.begin(), params.end(), [](const AnimatorParameter& p) {
      return p.name == "Die" && p.type == AnimatorParameterType::Trigger;
    }));
  }
}

}  // namespace
}  // namespace horde::test
