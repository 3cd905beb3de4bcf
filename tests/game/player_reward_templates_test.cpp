// The shipped item pickups and the pet dog template: each pickup carries the reward its stage
// item applies, and the pet comes with everything the follower code looks for.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/all_types.h"
#include "platform/animation/animator.h"
#include "platform/data/data_catalog.h"
#include "platform/navigation/path_agent.h"
#include "platform/ui/icon_atlas.h"
#include "player/pet_behavior.h"
#include "player/power_up_pet.h"
#include "player/reward_gun.h"
#include "player/reward_powers.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/weapon.h"

namespace horde::test {
namespace {

// A set HORDE_ASSETS wins even when it is empty, since only null falls through to the default.
// That default is relative, so without the variable the test must run from the directory that
// holds assets.
std::string AssetsDir() {
  if (const char* dir = std::getenv("HORDE_ASSETS")) return dir;
  return "assets";
}

// The members initialise in the order they are declared: catalog takes db, so db has to stay above
// it. The types are registered once for the suite, before the first fixture and its catalog exist.
struct RewardTemplatesTest : ::testing::Test {
  static void SetUpTestSuite() { RegisterAllTypes(); }
  AssetDatabase db;
  DataCatalog catalog{AssetsDir(), db};
  // The interface icons the guns' pictures name are drawn by code at launch, before any data.
  RewardTemplatesTest() { BuildIconAtlas(db); }

  // The id serves twice, as the file name and as the name searched for in db: item_pet_token is
  // read from templates/props/item_pet_token.template.json. Callers must check the answer for
  // null.
  const Template* Load(const std::string& id) {
    test::LoadShippedTemplate(catalog, db, "templates/props/" + id + ".template.json", id);
    return db.Find<Template>(id);
  }
};

TEST_F(RewardTemplatesTest, EachPickupCarriesItsReward) {
  enum class Kind { Damage, Ammo, Gun, Pet };
  struct Case {
    const char* id;
    Kind kind;
  };
  for (Case c :
       {Case{"item_damage_boost", Kind::Damage}, Case{"item_ammo_boost", Kind::Ammo}, Case{"item_gun_crate", Kind::Gun},
        Case{"item_gun_crate_rocket", Kind::Gun}, Case{"item_pet_token", Kind::Pet}}) {
    SCOPED_TRACE(c.id);
    const Template* item = Load(c.id);
    // A failed ASSERT leaves the whole test, so the cases after the failing one are not run.
    ASSERT_TRUE(item && item->prototype);
    // What the stage item finds at creation: the first reward on the pickup or below it.
    std::vector<RewardItemBehavior*> rewards;
    // The true takes in inactive objects. The gun cases need it, because their reward sits on an
    // object that is switched off.
    item->prototype->GetComponentsInChildren<RewardItemBehavior>(rewards, true);
    ASSERT_EQ(rewards.size(), 1u);
    RewardItemBehavior* reward = rewards[0];
    switch (c.kind) {
      case Kind::Damage:
      case Kind::Ammo: {
        // A pointer cast to the wrong class gives null, so the assertion below is the check of the
        // reward's type.
        auto* boost = dynamic_cast<RewardPowers*>(reward);
        ASSERT_NE(boost, nullptr);
        EXPECT_EQ(boost->Power,
                  c.kind == Kind::Damage ? RewardPowers::PowerType::Power : RewardPowers::PowerType::Ammo);
        EXPECT_TRUE(boost->UpgradeSound);
        break;
      }
      case Kind::Gun: {
        ASSERT_NE(dynamic_cast<RewardGun*>(reward), nullptr);
        EXPECT_GT(reward->NumberOfUse, 0);
        EXPECT_NE(reward->gameObject().GetComponent<Weapon>(), nullptr) << "the reward sits on the gun itself";
        EXPECT_FALSE(reward->gameObject().activeSelf()) << "the gun waits hidden inside the crate";
        break;
      }
      case Kind::Pet: {
        auto* pet = dynamic_cast<PowerUpPet*>(reward);
        ASSERT_NE(pet, nullptr);
        ASSERT_TRUE(pet->Pet && pet->Pet->prototype);
        const GameObject& dog = *pet->Pet->prototype;
        auto* behavior = dog.GetComponent<PetBehavior>();
        ASSERT_NE(behavior, nullptr);
        EXPECT_NE(dog.GetComponent<PathAgent>(), nullptr);
        EXPECT_FALSE(behavior->BarkSounds.empty());
        for (const auto& clip : behavior->BarkSounds) EXPECT_TRUE(clip);
        EXPECT_GT(behavior->AttackDamage, 0.0f);
        const Animator* anim = dog.GetComponentInChildren<Animator>(true);
        ASSERT_TRUE(anim && anim->controller);
        const AnimatorController& controller = *anim->controller.Get();
        // Each parameter is searched by exact name through the whole list, and a missing one is
        // reported by that name.
        for (const char* parameter : {"IsMoving", "Attack"}) {
          bool found = false;
          for (const auto& p : controller.parameters) found = found || p.name == parameter;
          EXPECT_TRUE(found) << parameter;
        }
        break;
      }
    }
  }
}

}  // namespace
}  // namespace horde::test
