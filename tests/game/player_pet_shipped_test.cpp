// The pet of the shipped scene in a real level: won on the way to a stage, it runs up to one of
// that stage's zombies once the player stands there and bites it through the enemy interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>

#include "app/all_types.h"
#include "combat/enemy_behavior.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stage_item.h"
#include "game_flow/stored_keys.h"
#include "platform/core/asset_database.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/storage/settings.h"
#include "platform/ui/icon_atlas.h"
#include "player/character_control.h"
#include "player/pet_behavior.h"
#include "player/power_up_pet.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

TEST(ShippedPet, BitesAZombieOfTheStageThePlayerStandsIn) {
  RegisterAllTypes();
  ResetShippedAssets();
  TestWorld world;
  ScriptedInputSession input{world.engine()};
  JsonSceneSource source{ShippedAssetsDir()};
  Settings::SetInt(keys::kActiveLevel, 2);
  ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
  world.Frames(1);
  CharacterControl& player = *CharacterControl::Instance;

  GameObject* token = world.scene().Find("Levels/Level 3/Stage 2/Pet Dog");
  ASSERT_NE(token, nullptr);
  auto* item = token->GetComponent<StageItem>();
  ASSERT_NE(item, nullptr);
  auto* reward = dynamic_cast<PowerUpPet*>(item->Item.Get());
  ASSERT_NE(reward, nullptr) << "the pet token's stage item carries the pet reward";

  input.input.Press(360, 640);
  world.Frames(1);
  input.input.Release();
  world.Frames(1);
  // Won on the run to the first stage: it joins and will attack on arrival.
  reward->ApplyItemToCharacter();
  ASSERT_EQ(player.Followers.size(), 1u);
  auto* pet = player.Followers[0]->GetComponent<PetBehavior>();
  ASSERT_NE(pet, nullptr);

  // It runs on its legs: the walk turns them about their tops.
  GameObject* leg = player.Followers[0]->Find("Body/FrontLeftLeg");
  ASSERT_NE(leg, nullptr) << "the legs hang from the body, where the pet's clips look for them";
  const Quat rest = leg->transform().localRotation();
  const Transform& body = leg->parent()->transform();
  const float standing = body.localPosition().y;
  float swing = 0;          // the most the leg turned from its rest pose, in degrees
  float lowest = standing;  // the body's lowest height over the run
  ASSERT_TRUE(world.FramesUntil(
      [&] {
        swing = std::max(swing, glm::degrees(glm::angle(glm::inverse(rest) * leg->transform().localRotation())));
        lowest = std::min(lowest, body.localPosition().y);
        return player.AllowedToFire;
      },
      60 * 20))
      << "the player reaches the stage";
  EXPECT_GT(swing, 5.0f) << "the legs stood still while the pet ran";
  EXPECT_GT(lowest, standing - 0.1f) << "the run bobs the body from where it stands, not from the ground";
  EXPECT_FALSE(Log::CapturedContains("for its pose")) << "a clip names a part the pet does not have";
  EXPECT_TRUE(pet->IsAttacking);
  const auto* enemies = player.GetEnemies();
  ASSERT_TRUE(enemies && !enemies->empty());
  auto bitten = [&] {
    for (const auto& e : *enemies)
      if (e)
        if (auto* enemy = e->GetComponent<EnemyBehavior>(); enemy && enemy->HP < enemy->MaxHP) return true;
    return false;
  };
  ASSERT_TRUE(world.FramesUntil(bitten, 60 * 15));
  EXPECT_GE(Log::CapturedCount("Attack Zombie"), 1);
}

}  // namespace
}  // namespace horde::test
