// The guns of the shipped scene: the four own guns in evolution order with their planned values
// and four levels of every part, the first drawn into the lower right of the arms camera, every
// muzzle socket at the barrel's end, shots leaving it as pooled projectiles, and the three
// power-up gun templates the reward items hand over.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "platform/core/asset_database.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/icon_atlas.h"
#include "player/character_control.h"
#include "player/inventory_manager.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/character.h"
#include "weapon_kit/grip.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit/magazine.h"
#include "weapon_kit/motion_feel.h"
#include "weapon_kit/muzzle.h"
#include "weapon_kit/scope.h"
#include "weapon_kit/weapon.h"
#include "weapon_kit/weapon_attachment_manager.h"

namespace horde::test {
namespace {

// The tables below fill this by position, so the order of the fields matters. The projectile is an
// asset id, compared with the id of the gun's projectile prefab.
struct PlannedGun {
  const char* name;
  float damage;
  int rpm, magazine;
  float spread;
  int pellets;
  float price;
  const char* projectile;
};

// The planned bonus of each part by level; prices are 60, 150 and 300 times (gun index + 1).
constexpr std::array<float, 4> kMuzzle = {0, 0.2f, 0.4f, 0.6f};
// All these tables are indexed by level, 0 to 3. Level 0 is the part a gun starts from, with no
// bonus and no price.
constexpr std::array<float, 4> kGrip = {0, 0.1f, 0.2f, 0.3f};
constexpr std::array<float, 4> kScope = {0, 0.25f, 0.5f, 1.0f};
constexpr std::array<float, 4> kMagazine = {0, 0.25f, 0.5f, 1.0f};
// Prices for the first gun. For the Assault Rifle at index 2, level 2 costs 150 * 3 = 450.
constexpr std::array<float, 4> kPrice = {0, 60, 150, 300};

void ExpectPlanned(const Weapon& w, const PlannedGun& p) {
  EXPECT_FLOAT_EQ(w.WeaponDamage, p.damage);
  EXPECT_EQ(w.roundsPerMinutes, p.rpm);
  EXPECT_EQ(w.Ammo, p.magazine);
  EXPECT_FLOAT_EQ(w.spread, p.spread);
  EXPECT_EQ(w.shotCount, p.pellets);
  EXPECT_FLOAT_EQ(w.Price, p.price);
  // The id is read through this reference on the next line. A failed ASSERT leaves only this
  // helper, so the calling test goes on to its next checks.
  ASSERT_NE(w.prefabProjectile.Get(), nullptr);
  EXPECT_EQ(w.prefabProjectile->id, p.projectile);
  EXPECT_NE(w.GetAnimatorController(), nullptr);
  EXPECT_NE(w.GetAudioClipReload(), nullptr);
  EXPECT_NE(w.GetAudioClipReloadEmpty(), nullptr);
  EXPECT_NE(w.GetAudioClipFireEmpty(), nullptr);
}

// The farthest forward point of a renderer's mesh, in the gun's space.
float FrontOf(const MeshRenderer& r, const GameObject& gun) {
  // Starts far behind any real gun so that the first corner replaces it. It is also the result for
  // a renderer without a mesh.
  float front = -1e9f;
  const Mesh* mesh = r.mesh.Get();
  if (!mesh) return front;
  const Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
  // The three low bits of i choose the low or high side on x, y and z. For example, i = 5 is
  // binary 101 and gives hi.x, lo.y, hi.z.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    // Goes from the renderer's space to the world and then into the gun's space, where z points
    // along the barrel. All eight corners are tried because a rotated part can have any of them in
    // front.
    front = std::max(front, gun.transform().InverseTransformPoint(r.transform().TransformPoint(corner)).z);
  }
  return front;
}

class ShippedGuns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }

  void SetUp() override {
    ResetShippedAssets();
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
    // The managers set themselves up when they first become active, so a frame has to run before
    // the checks below.
    world.Frames(1);
    // inventory() dereferences both of these without a check, so SetUp stops here if either is
    // missing.
    ASSERT_NE(InventoryManager::Instance, nullptr);
    ASSERT_NE(InventoryManager::Instance->MainInventory.Get(), nullptr);
  }

  Inventory& inventory() { return *InventoryManager::Instance->MainInventory; }
  Character& character() { return *CharacterControl::Instance->GetCharacter(); }

  // Declared before the world so that it is destroyed after it, and the world before the input
  // session, which is built on its engine.
  JsonSceneSource source{ShippedAssetsDir()};
  TestWorld world;
  ScriptedInputSession input{world.engine()};
};

TEST_F(ShippedGuns, TheOwnGunsStandInEvolutionOrderWithTheirPlannedValuesAndParts) {
  // The position in this list is the inventory index and also sets the part prices, so the order
  // is part of what is tested.
  const std::vector<PlannedGun> planned = {
      {"Pistol", 25, 200, 12, 1.2f, 1, 0, "projectile"},
      {"Submachine Gun", 20, 480, 30, 2.0f, 1, 900, "projectile"},
      {"Assault Rifle", 40, 400, 30, 1.0f, 1, 2500, "projectile"},
      {"Battle Rifle", 70, 350, 40, 0.8f, 1, 6000, "projectile"},
  };
  // Must hold before the loop, which reads both lists by the same index.
  ASSERT_EQ(inventory().weapons.size(), planned.size());
  // The two are reached by different paths and as different types, so their game objects are
  // compared to show that the character and the manager share one inventory.
  EXPECT_EQ(&character().GetInventory()->gameObject(), &inventory().gameObject());
  for (size_t g = 0; g < planned.size(); ++g) {
    SCOPED_TRACE(planned[g].name);
    GameObject* object = inventory().GetGunAtIndex(static_cast<int>(g));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->name, planned[g].name);
    const Weapon* w = object->GetComponent<Weapon>();
    ASSERT_NE(w, nullptr);
    ExpectPlanned(*w, planned[g]);
    const auto* m = object->GetComponent<WeaponAttachmentManager>();
    ASSERT_NE(m, nullptr);
    // The sizes are asserted because the loop below reads levels 0 to 3 of each list directly.
    ASSERT_EQ(m->GetMuzzleList().size(), 4u);
    ASSERT_EQ(m->GetScopeList().size(), 4u);
    ASSERT_EQ(m->GetGripList().size(), 4u);
    ASSERT_EQ(m->GetMagazineList().size(), 4u);
    // The Pistol pays the base price and each later gun one more multiple of it, so the Submachine
    // Gun's level 3 parts cost 300 * 2 = 600.
    const float scale = static_cast<float>(g + 1);
    for (size_t level = 0; level < 4; ++level) {
      SCOPED_TRACE(level);
      EXPECT_FLOAT_EQ(m->GetMuzzleList()[level]->DamageMultiplier, kMuzzle[level]);
      EXPECT_NE(m->GetMuzzleList()[level]->GetAudioClipFire(), nullptr);
      EXPECT_FLOAT_EQ(m->GetGripList()[level]->FireSpeedMultiplier, kGrip[level]);
      EXPECT_FLOAT_EQ(m->GetScopeList()[level]->AccuracyMultiplier, kScope[level]);
      EXPECT_FLOAT_EQ(m->GetMagazineList()[level]->AmmoMultiplier, kMagazine[level]);
      EXPECT_FLOAT_EQ(m->GetMuzzleList()[level]->GetPrice(), kPrice[level] * scale);
      EXPECT_FLOAT_EQ(m->GetScopeList()[level]->GetPrice(), kPrice[level] * scale);
      EXPECT_FLOAT_EQ(m->GetGripList()[level]->GetPrice(), kPrice[level] * scale);
      EXPECT_FLOAT_EQ(m->GetMagazineList()[level]->GetPrice(), kPrice[level] * scale);
    }
  }
}

TEST_F(ShippedGuns, EveryMuzzleSocketSitsAtTheBarrelsEnd) {
  for (const auto& handle : inventory().weapons) {
    const GameObject& gun = handle->gameObject();
    SCOPED_TRACE(gun.name);
    const MeshRenderer* body = gun.Find("Body")->GetComponent<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    // Every level is checked, not just the fitted one, since each muzzle has its own length and so
    // needs its own socket position.
    for (const auto& muzzle : gun.GetComponent<WeaponAttachmentManager>()->GetMuzzleList()) {
      SCOPED_TRACE(muzzle->gameObject().name);
      const Transform* socket = muzzle->GetSocket();
      ASSERT_NE(socket, nullptr);
      // Measured in the gun's space, so the result does not depend on where the player stands or
      // which way the gun points.
      const Vec3 local = gun.transform().InverseTransformPoint(socket->position());
      const float muzzleFront = FrontOf(*muzzle->GetComponent<MeshRenderer>(), gun);
      // Ahead of the body, at the front face of its own muzzle, on the barrel's line.
      EXPECT_GT(local.z, FrontOf(*body, gun));
      // The socket is where shots leave. Too far back and they would appear inside the muzzle; too
      // far forward and they would start in the air ahead of it.
      EXPECT_NEAR(local.z, muzzleFront, 0.01f);
      EXPECT_NEAR(local.x, muzzle->transform().localPosition().x, 1e-4f);
    }
  }
}

TEST_F(ShippedGuns, ThePistolIsDrawnIntoTheLowerRightOfTheArmsCamera) {
  // Leaves time for the draw to finish, since the gun is still moving into place before that.
  world.Seconds(1.5);
  Weapon* pistol = dynamic_cast<Weapon*>(inventory().GetEquipped());
  ASSERT_NE(pistol, nullptr);
  EXPECT_EQ(pistol->gameObject().name, "Pistol");
  EXPECT_EQ(character().equippedWeapon.Get(), pistol);
  Camera* arms = character().GetCameraDepth();
  ASSERT_NE(arms, nullptr);
  // The gun's layer is seen by the arms camera and left out by the world camera, so it is drawn
  // once, and only by the camera whose view is measured below.
  EXPECT_TRUE(arms->SeesLayer(pistol->gameObject().layer()));
  EXPECT_FALSE(character().GetCameraWorld()->SeesLayer(pistol->gameObject().layer()));
  const float w = static_cast<float>(Camera::ScreenWidth()), h = static_cast<float>(Camera::ScreenHeight());
  // The grip and the barrel's end are both on screen, right of the middle and in the lower half.
  const Vec3 grip = arms->WorldToScreenPoint(pistol->transform().position());
  const Vec3 muzzle = arms->WorldToScreenPoint(pistol->GetComponent<WeaponAttachmentManager>()->GetMuzzlePos());
  for (const Vec3& p : {grip, muzzle}) {
    // A point behind the camera could still project to a place on screen. Requiring a depth beyond
    // the near plane rules that out before x and y are trusted.
    EXPECT_GT(p.z, arms->nearClipPlane);
    EXPECT_GT(p.x, w * 0.5f);
    EXPECT_LT(p.x, w);
    EXPECT_GT(p.y, 0.0f);
    // Screen y grows upwards from the bottom edge, so the lower half is below h * 0.5.
    EXPECT_LT(p.y, h * 0.5f);
  }
  for (const auto& other : inventory().weapons) {
    if (other.Get() == pistol) continue;
    EXPECT_FALSE(other->gameObject().activeSelf()) << other->gameObject().name;
  }
}

TEST_F(ShippedGuns, HoldingTheTriggerLaunchesPooledProjectilesFromTheMuzzle) {
  world.Seconds(1.5);
  Weapon* pistol = dynamic_cast<Weapon*>(inventory().GetEquipped());
  ASSERT_NE(pistol, nullptr);
  // The pool holds one projectile per round of the 12-round magazine. The size is kept to compare
  // with after firing.
  const size_t pool = pistol->AmmoPool.size();
  EXPECT_EQ(pool, 12u);
  // Half a second at 200 rounds a minute: shots at 0 and 0.3 s. Each is looked at in the frame
  // it leaves, before it flies out of the volume that bounds projectile flight.
  const Vec3 ahead = character().GetCameraWorld()->transform().forward();
  int launched = 0;
  // At 200 rounds a minute the shots are 60 / 200 = 0.3 s apart, or 18 frames, so 30 frames have
  // room for two and not for a third at 0.6 s.
  for (int frame = 0; frame < 30; ++frame) {
    const int before = pistol->GetAmmunitionCurrent();
    character().StartFiring(true);
    world.Frames(1);
    // A drop in ammunition marks the frame in which a shot left. In other frames there is no new
    // projectile to look at.
    if (pistol->GetAmmunitionCurrent() == before) continue;
    ++launched;
    // The shot just launched is read from the back of the pool.
    GameObject* shot = pistol->AmmoPool.back().Get();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->activeSelf());
    EXPECT_EQ(shot->name, "Pistol_Ammo");
    EXPECT_EQ(shot->layer(), 15);
    const Vec3 v = shot->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(glm::length(v), 400.0f, 1.0f);
    // A larger cosine means a smaller angle, so this keeps the shot within 3 degrees of the view.
    // That leaves room for the Pistol's spread of 1.2.
    EXPECT_GT(glm::dot(glm::normalize(v), ahead), std::cos(3.0f * math::kDeg2Rad));
  }
  character().StartFiring(false);
  EXPECT_EQ(launched, 2);
  // Two shots out of 12 leave 10, which also shows that no round was used without a launch being
  // seen.
  EXPECT_EQ(pistol->GetAmmunitionCurrent(), 10);
  // An unchanged size shows that firing takes projectiles from the pool and does not add new ones.
  EXPECT_EQ(pistol->AmmoPool.size(), pool);
}

TEST_F(ShippedGuns, ThePowerUpGunTemplatesCarryTheirPlannedValues) {
  const std::vector<std::pair<const char*, PlannedGun>> planned = {
      {"weapon_shotgun", {"Shotgun", 120, 90, 6, 4.0f, 8, 0, "projectile"}},
      {"weapon_rocket_launcher", {"Rocket Launcher", 300, 40, 3, 0.5f, 1, 0, "rocket"}},
      {"weapon_minigun", {"Minigun", 18, 900, 100, 2.5f, 1, 0, "projectile"}},
  };
  // The templates' prototypes are inspected directly, without putting a gun into the scene or the
  // player's hands.
  for (const auto& [id, plan] : planned) {
    SCOPED_TRACE(id);
    const Template* t = AssetDatabase::Get().Find<Template>(id);
    ASSERT_NE(t, nullptr);
    // Everything below reads through the prototype, so a template that was found but has no object
    // must stop the test here.
    ASSERT_NE(t->prototype, nullptr);
    EXPECT_EQ(t->prototype->name, plan.name);
    EXPECT_EQ(t->prototype->layer(), 9);
    const Weapon* w = t->prototype->GetComponent<Weapon>();
    ASSERT_NE(w, nullptr);
    ExpectPlanned(*w, plan);
    EXPECT_EQ(t->prototype->GetComponent<WeaponAttachmentManager>()->GetMuzzleList().size(), 4u);
    // Its own recoil for the procedural motion, as the player's guns have.
    const auto* motion = t->prototype->GetComponent<ItemAnimationDataBehaviour>();
    // These guns are not in the player's inventory at the start, so a check over that list would
    // not notice missing recoil data here.
    ASSERT_NE(motion, nullptr);
    EXPECT_NE(motion->GetRecoilData(MotionType::Item), nullptr);
    EXPECT_NE(motion->GetRecoilData(MotionType::Camera), nullptr);
  }
}

}  // namespace
}  // namespace horde::test
