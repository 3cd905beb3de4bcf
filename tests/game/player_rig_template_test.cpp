// The shipped player rig template loads without errors and wires the controller, the character
// and the cameras the way the code expects them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "combat/module.h"
#include "platform/animation/module.h"
#include "platform/audio/module.h"
#include "platform/data/data_catalog.h"
#include "platform/data/module.h"
#include "platform/navigation/module.h"
#include "platform/physics/module.h"
#include "platform/render/module.h"
#include "platform/ui/icon_atlas.h"
#include "player/module.h"
#include "player_test_rig.h"
#include "weapon_kit/module.h"

namespace horde::test {
namespace {

std::string AssetsDir() {
  if (const char* dir = std::getenv("HORDE_ASSETS")) return dir;
  return "assets";
}

TEST(PlayerRigTemplateTest, LoadsAndWiresTheRig) {
  RegisterDataTypes();
  RegisterAnimationTypes();
  RegisterAudioTypes();
  RegisterNavigationTypes();
  // The guns under the rig carry their projectile templates.
  RegisterPhysicsTypes();
  RegisterCombatTypes();
  RegisterRenderTypes();
  RegisterWeaponKitTypes();
  RegisterPlayerTypes();
  ASSERT_TRUE(std::filesystem::exists(AssetsDir() + "/templates/player_rig.template.json")) << AssetsDir();

  AssetDatabase db;
  DataCatalog catalog(AssetsDir(), db);
  BuildIconAtlas(db);  // drawn by code at launch; the guns' pictures name its icons
  DataErrors errors;
  ASSERT_TRUE(catalog.LoadTemplateFile("templates/player_rig.template.json", errors)) << JoinErrors(errors);
  const Template* rig = db.Find<Template>("player_rig");
  ASSERT_NE(rig, nullptr);

  TestWorld world;
  world.Start([&](Scene& s) { s.Instantiate(*rig->prototype); });
  world.Frames(2);

  CharacterControl* control = CharacterControl::Instance;
  ASSERT_NE(control, nullptr);
  GameObject* root = &control->gameObject();
  ASSERT_NE(control->CharacterMain.Get(), nullptr);
  Character* character = control->GetCharacter();
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(control->CharacterTarget.Get(), root->GetComponent<PathAgent>());
  EXPECT_EQ(control->MainCamera.Get(), world.scene().FindWithTag("MainCamera"));
  ASSERT_NE(character->GetCameraWorld(), nullptr);
  EXPECT_EQ(&character->GetCameraWorld()->gameObject(), control->MainCamera.Get());
  ASSERT_NE(character->GetCameraDepth(), nullptr);
  EXPECT_EQ(&character->GetCameraDepth()->gameObject(), world.scene().FindWithTag("FPCamera"));
  ASSERT_NE(character->characterAnimator.Get(), nullptr);
  EXPECT_EQ(character->characterAnimator->gameObject().layer(), 9);
  EXPECT_NE(character->characterAnimator->gameObject().GetComponent<CharacterAnimationEventHandler>(), nullptr);
  // The body's animator is the first one below the character, ahead of the arms.
  EXPECT_EQ(control->CharacterMain->GetComponentInChildren<Animator>()->gameObject().name, "Body");
  ASSERT_NE(control->HPAnimator.Get(), nullptr);
  EXPECT_FALSE(control->SelectionIcon->activeSelf());
  EXPECT_EQ(control->InteractiveLayer, 0x10000);
}

}  // namespace
}  // namespace horde::test
