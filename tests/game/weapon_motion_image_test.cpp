// The weapon image of the heads-up display: the equipped gun's body and one image per equipped
// attachment, all tinted alike; a missing part's image is switched off and keeps its old sprite;
// the scope image stays off while the scope is the default scope.
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "weapon_kit/grip.h"
#include "weapon_kit/image_weapon.h"
#include "weapon_kit/magazine.h"
#include "weapon_kit/muzzle.h"
#include "weapon_kit/scope.h"
#include "weapon_kit_test_rig.h"

namespace horde::test {
namespace {

// TestGun answers null for its body sprite; this gun answers a field, so that the body image has
// something to show.
class PictureGun : public TestGun {
  HORDE_COMPONENT(PictureGun, TestGun)
 public:
  const Sprite* body = nullptr;
  const Sprite* GetSpriteBody() const override { return body; }
};

// Answers whatever parts the test puts in.
class PartsManager : public WeaponAttachmentManagerBehaviour {
  HORDE_COMPONENT(PartsManager, WeaponAttachmentManagerBehaviour)
 public:
  // The equipped and the default scope are separate here, unlike in TestAttachments, because the
  // scope image depends on whether they are the same.
  ScopeBehaviour *scope = nullptr, *scopeDefault = nullptr;
  MagazineBehaviour* magazine = nullptr;
  MuzzleBehaviour* muzzle = nullptr;
  GripBehaviour* grip = nullptr;
  ScopeBehaviour* GetEquippedScope() const override { return scope; }
  ScopeBehaviour* GetEquippedScopeDefault() const override { return scopeDefault; }
  MagazineBehaviour* GetEquippedMagazine() const override { return magazine; }
  MuzzleBehaviour* GetEquippedMuzzle() const override { return muzzle; }
  LaserBehaviour* GetEquippedLaser() const override { return nullptr; }
  GripBehaviour* GetEquippedGrip() const override { return grip; }
  void SetUpAttachments() override {}
};

HORDE_DEFINE_COMPONENT(PictureGun)
void PictureGun::Describe(TypeBuilder<PictureGun>&) {}
HORDE_DEFINE_COMPONENT(PartsManager)
void PartsManager::Describe(TypeBuilder<PartsManager>&) {}

// Tests start from the state SetUp leaves: the third gun equipped, a scope, magazine, muzzle and
// grip but no laser, and one frame already run. They then change the parts and run another frame
// to see the images follow.
struct ImageWeaponTest : ::testing::Test {
  TestWorld world;
  std::unique_ptr<AnimatorController> controller = MakeArmsController("image_arms");
  KitRig rig;
  // The sprites stay empty, as the tests compare their addresses and not their content.
  Sprite bodySprite, scopeSprite, otherScopeSprite, magazineSprite, muzzleSprite, gripSprite;
  PictureGun* gun = nullptr;
  PartsManager* parts = nullptr;
  Scope *scope = nullptr, *otherScope = nullptr;
  Grip* grip = nullptr;
  ImageWeapon* element = nullptr;
  Image *tint = nullptr, *body = nullptr, *scopeImage = nullptr, *scopeDefaultImage = nullptr, *magazineImage = nullptr,
        *muzzleImage = nullptr, *gripImage = nullptr, *laserImage = nullptr, *elsewhere = nullptr;

  void SetUp() override {
    world.Start([&](Scene& s) {
      // The rig comes first because the gun is created under its inventory.
      rig.Build(s, controller.get());
      // A third gun with pictures, equipped below.
      gun = s.CreateObject("Picture Gun", &rig.inventory->gameObject())->AddComponent<PictureGun>();
      gun->body = &bodySprite;
      GameObject* g = &gun->gameObject();
      parts = g->AddComponent<PartsManager>();
      // Adding the component is not enough, since GetAttachmentManager answers this field.
      gun->attachments = parts;
      scope = s.CreateObject("Scope", g)->AddComponent<Scope>();
      scope->sprite = AssetRef<Sprite>(&scopeSprite);
      otherScope = s.CreateObject("Other Scope", g)->AddComponent<Scope>();
      otherScope->sprite = AssetRef<Sprite>(&otherScopeSprite);
      auto* magazine = s.CreateObject("Magazine", g)->AddComponent<Magazine>();
      magazine->sprite = AssetRef<Sprite>(&magazineSprite);
      auto* muzzle = s.CreateObject("Muzzle", g)->AddComponent<Muzzle>();
      muzzle->sprite = AssetRef<Sprite>(&muzzleSprite);
      grip = s.CreateObject("Grip", g)->AddComponent<Grip>();
      grip->sprite = AssetRef<Sprite>(&gripSprite);
      // Starts with the default scope equipped, the case in which the scope image is off.
      parts->scope = parts->scopeDefault = scope;
      parts->magazine = magazine;
      parts->muzzle = muzzle;
      parts->grip = grip;

      GameObject* hud = s.CreateObject("Weapon Image");
      tint = hud->AddComponent<Image>();
      element = hud->AddComponent<ImageWeapon>();
      // The four channels differ, so a swapped channel or a lost alpha would show in the
      // comparison.
      element->imageColor = Color(0.2f, 0.4f, 0.6f, 0.8f);
      // These images become children of the element's object; tint, in contrast, sits on that
      // object itself.
      auto image = [&](const char* name) { return s.CreateObject(name, hud)->AddComponent<Image>(); };
      body = image("Body");
      scopeImage = image("Scope");
      scopeDefaultImage = image("Scope Default");
      magazineImage = image("Magazine");
      muzzleImage = image("Muzzle");
      gripImage = image("Grip");
      laserImage = image("Laser");
      elsewhere = image("Not Tinted");
      element->imageWeaponBody = Handle<Image>(body);
      element->imageWeaponScope = Handle<Image>(scopeImage);
      element->imageWeaponScopeDefault = Handle<Image>(scopeDefaultImage);
      element->imageWeaponMagazine = Handle<Image>(magazineImage);
      element->imageWeaponMuzzle = Handle<Image>(muzzleImage);
      element->imageWeaponGrip = Handle<Image>(gripImage);
      element->imageWeaponLaser = Handle<Image>(laserImage);
    });
    // Guns are listed in hierarchy order: Gun A is 0, Gun B is 1, Picture Gun is 2. Calling Init
    // directly equips the gun at once, without going through the character's OnTryEquip, and the
    // frame after it lets the element read the gun.
    rig.inventory->Init(2);
    world.Frames(1);
  }
};

TEST_F(ImageWeaponTest, DrawsTheBodyAndEachEquippedPart) {
  // Stops the test on failure, as the rows below mean nothing for another gun.
  ASSERT_EQ(element->equippedWeapon.Get(), gun);
  EXPECT_EQ(element->attachmentManagerBehaviour.Get(), parts);
  EXPECT_EQ(body->sprite.Get(), &bodySprite);
  struct Row {
    const char* part;
    Image* image;
    const Sprite* sprite;
    bool shown;
  };
  for (const Row& r :
       {Row{"default scope", scopeDefaultImage, &scopeSprite, true},
        Row{"scope, the same as the default", scopeImage, &scopeSprite, false},
        Row{"magazine", magazineImage, &magazineSprite, true}, Row{"muzzle", muzzleImage, &muzzleSprite, true},
        Row{"grip", gripImage, &gripSprite, true}, Row{"laser, never equipped", laserImage, nullptr, false}}) {
    // Sprite and visibility are checked apart, because they can disagree: the scope row has its
    // sprite set while its image is off.
    EXPECT_EQ(r.image->sprite.Get(), r.sprite) << r.part;
    EXPECT_EQ(r.image->enabled(), r.shown) << r.part;
  }
  // Only the images on the element's own object take its colour.
  EXPECT_EQ(tint->color, element->imageColor);
  // This image is a child of the element's object and is wired to none of its handles, and it
  // stays white.
  EXPECT_EQ(elsewhere->color, Color(1, 1, 1, 1));
}

TEST_F(ImageWeaponTest, AGunWithoutAGripShowsNoGripImage) {
  // The element looks at the parts again as frames run, so a changed pointer shows after one
  // frame.
  parts->grip = nullptr;
  world.Frames(1);
  EXPECT_FALSE(gripImage->enabled());
  EXPECT_EQ(gripImage->sprite.Get(), &gripSprite) << "the old sprite stays, switched off";
  // The grip is put back so that its missing sprite is now the one reason for the image to be off.
  parts->grip = grip;
  grip->sprite = AssetRef<Sprite>();  // a part without a picture
  world.Frames(1);
  EXPECT_FALSE(gripImage->enabled());
}

TEST_F(ImageWeaponTest, AScopeOtherThanTheDefaultShowsBoth) {
  // The equipped scope now differs from the default, so each of the two images shows its own
  // sprite.
  parts->scope = otherScope;
  world.Frames(1);
  EXPECT_TRUE(scopeImage->enabled());
  EXPECT_EQ(scopeImage->sprite.Get(), &otherScopeSprite);
  EXPECT_TRUE(scopeDefaultImage->enabled());
  // The two pointers are equal again, but null, so neither image has a part to show.
  parts->scope = parts->scopeDefault = nullptr;
  world.Frames(1);
  EXPECT_FALSE(scopeImage->enabled());
  EXPECT_FALSE(scopeDefaultImage->enabled());
}

}  // namespace
}  // namespace horde::test
