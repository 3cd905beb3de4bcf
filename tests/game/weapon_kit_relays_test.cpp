// The character's companions: the animation-event relays, the action-sound choice, the camera
// look, and the service registry that finds the player character.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset_database.h"
#include "weapon_kit/play_sound_character_behaviour.h"
#include "weapon_kit/service_locator.h"
#include "weapon_kit/weapon_animation_event_handler.h"
#include "weapon_kit_test_rig.h"

namespace horde::test {
namespace {

// Puts a knife, a magazine and a grenade template on the kit rig, then sends animation events by
// name and checks what they changed on the character or its gun. The camera tests set axisLook
// directly and count frames, so their angles follow from degrees per frame. The sound tests
// inspect the clip, volume and pitch that Choose returns. The registry test at the end uses a
// world of its own instead of this fixture.
struct RelayTest : ::testing::Test {
  TestWorld world{60};
  std::unique_ptr<AnimatorController> controller = MakeArmsController("test_arms");
  KitRig rig;
  GameObject* knife = nullptr;
  GameObject* magazineObject = nullptr;
  // The character's grenadePrefab points at this member, so it must outlive SetUp and cannot be a
  // local there.
  Template grenade;

  void SetUp() override {
    grenade.id = "test_grenade";
    grenade.prototype = std::make_unique<GameObject>("Grenade");
    world.Start([&](Scene& s) {
      rig.Build(s, controller.get());
      knife = s.CreateObject("Knife", &rig.arms->gameObject());
      magazineObject = s.CreateObject("Magazine", &rig.gunA->gameObject());
      auto* attachments = rig.gunA->gameObject().AddComponent<TestAttachments>();
      attachments->magazine = magazineObject->AddComponent<TestMagazine>();
      rig.gunA->attachments = attachments;
      rig.character->knife = Handle<GameObject>(knife);
      rig.character->grenadePrefab = AssetRef<Template>(&grenade);
    });
    // Equipping comes after the attachments are in place, because the character picks them up from
    // the gun when it equips it.
    rig.EquipFirstGun(world);
  }
  Character& ch() { return *rig.character; }
};

TEST_F(RelayTest, EveryArmsEventReachesTheCharacter) {
  struct Case {
    const char* event;
    EventArg arg;
    std::function<void()> arrange;
    std::function<bool()> reached;
  };
  // The rows run in order on one rig, so a row may rely on the one before. The knife is shown and
  // then hidden, the magazine hidden and then shown, and the grenade count drops from 10 to 9.
  const std::vector<Case> cases = {
      {"OnEjectCasing", {}, [] {}, [&] { return rig.gunA->ejected == 1; }},
      {"OnAmmunitionFill", EventArg::Int(1), [&] { rig.gunA->ammo = 0; },
       [&] { return rig.gunA->ammo == rig.gunA->total; }},
      {"OnSetActiveKnife", EventArg::Int(1), [] {}, [&] { return knife->activeSelf(); }},
      {"OnSetActiveKnife", EventArg::Int(0), [] {}, [&] { return !knife->activeSelf(); }},
      {"OnGrenade", {}, [] {}, [&] { return ch().GetGrenadesCurrent() == 9; }},
      {"OnSetActiveMagazine", EventArg::Int(0), [] {}, [&] { return !magazineObject->activeSelf(); }},
      {"OnSetActiveMagazine", EventArg::Int(1), [] {}, [&] { return magazineObject->activeSelf(); }},
      {"OnAnimationEndedBolt", {}, [&] { ch().bolting = true; }, [&] { return !ch().bolting; }},
      {"OnAnimationEndedReload", {}, [&] { ch().reloading = true; }, [&] { return !ch().IsReloading(); }},
      {"OnAnimationEndedGrenadeThrow",
       {},
       [&] { ch().throwingGrenade = true; },
       [&] { return !ch().IsThrowingGrenade(); }},
      {"OnAnimationEndedMelee", {}, [&] { ch().meleeing = true; }, [&] { return !ch().IsMeleeing(); }},
      {"OnAnimationEndedInspect", {}, [&] { ch().inspecting = true; }, [&] { return !ch().IsInspecting(); }},
      {"OnAnimationEndedHolster", {}, [&] { ch().holstering = true; }, [&] { return !ch().holstering; }},
      {"OnSlideBack", EventArg::Int(1), [] {}, [&] { return rig.gunA->slideBack == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    c.arrange();
    // The result must not hold before the event is sent, or an event that does nothing would pass.
    EXPECT_FALSE(c.reached());
    ASSERT_TRUE(rig.relay->CallOperation(c.event, c.arg));
    EXPECT_TRUE(c.reached());
  }
}

TEST_F(RelayTest, GrenadeAppearsInFrontOfTheWorldCamera) {
  rig.camera->transform().SetPosition(Vec3(1, 2, 3));
  ch().grenadeSpawnOffset = 2;
  rig.relay->CallOperation("OnGrenade");
  // The thrown object is found by the prototype's name, so the two strings have to match.
  GameObject* thrown = world.scene().Find("Grenade");
  ASSERT_NE(thrown, nullptr);
  // The unrotated camera looks along positive z, so an offset of 2 from (1, 2, 3) gives (1, 2, 5).
  EXPECT_NEAR(glm::length(thrown->transform().position() - Vec3(1, 2, 5)), 0.0f, 1e-4f);
  ch().grenadesUnlimited = true;
  rig.relay->CallOperation("OnGrenade");
  // The first throw took the count from 10 to 9. The second, with unlimited grenades, leaves it
  // there.
  EXPECT_EQ(ch().GetGrenadesCurrent(), 9);
}

TEST_F(RelayTest, RelayWithoutCharacterIgnoresEvents) {
  rig.relay->playerCharacter.Reset();
  // An empty magazine makes a fill visible: had the event still reached the gun, the count would
  // no longer be 0.
  rig.gunA->ammo = 0;
  rig.relay->CallOperation("OnAmmunitionFill", EventArg::Int(1));
  EXPECT_EQ(rig.gunA->ammo, 0);
}

TEST_F(RelayTest, GunRelayEjectsCasingOnItsGun) {
  auto* relay = rig.gunB->gameObject().AddComponent<WeaponAnimationEventHandler>();
  // Gun B is not the equipped gun, so its object is switched on before the event is sent.
  rig.gunB->gameObject().SetActive(true);
  ASSERT_TRUE(relay->CallOperation("OnEjectCasing"));
  EXPECT_EQ(rig.gunB->ejected, 1);
  EXPECT_EQ(rig.gunA->ejected, 0);
}

// ---- camera look ----

float PitchOf(const Transform& t) {
  // An angle of 300 degrees is the same turn as -60. Wrapping gives the signed form in which the
  // limits are compared.
  return math::WrapAngle(t.localEulerAngles().x);
}

TEST_F(RelayTest, CameraPitchStopsAtSixtyDegreesEitherWay) {
  ch().axisLook = Vec2(0, 10);  // dragging up looks up, without end
  // Thirty frames at 10 degrees ask for 300 degrees, far beyond the limit. Looking up is negative
  // pitch, so it stops at -60.
  world.Frames(30);
  EXPECT_NEAR(PitchOf(rig.camera->transform()), -60.0f, 0.01f);
  ch().axisLook = Vec2(0, -10);
  world.Frames(30);
  EXPECT_NEAR(PitchOf(rig.camera->transform()), 60.0f, 0.01f);
  ch().axisLook = Vec2(0, 3);
  world.Frames(2);
  // Two frames at 3 degrees bring the pitch from 60 back to 54 at once. If the excess drag had
  // been stored, the camera would still be stuck at the limit.
  EXPECT_NEAR(PitchOf(rig.camera->transform()), 54.0f, 0.01f);
}

TEST_F(RelayTest, CameraTurnsTheBodyWithoutLimit) {
  ch().axisLook = Vec2(10, 0);
  world.Frames(27);  // 270 degrees to the right
  const Vec3 forward = ch().transform().forward();
  // Starting from positive z, three quarter turns to the right leave the body facing negative x.
  EXPECT_NEAR(forward.x, -1.0f, 1e-3f);
  EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
  EXPECT_NEAR(PitchOf(rig.camera->transform()), 0.0f, 1e-3f);
}

TEST_F(RelayTest, CameraDoesNotTurnWithTheCursorUnlocked) {
  ch().cursorLocked = false;
  // Both axes are non-zero, so the body's turn and the camera's pitch would each show a change.
  ch().axisLook = Vec2(10, 10);
  const Quat body = ch().transform().rotation();
  const Quat camera = rig.camera->transform().localRotation();
  world.Frames(10);
  EXPECT_LT(math::Angle(body, ch().transform().rotation()), 1e-3f);
  EXPECT_LT(math::Angle(camera, rig.camera->transform().localRotation()), 1e-3f);
}

TEST_F(RelayTest, SmoothCameraStillStopsAtTheLimit) {
  rig.look->smooth = true;
  ch().axisLook = Vec2(0, 10);
  // Smoothing closes in on the limit gradually, so this test runs twice as many frames as the
  // unsmoothed one and allows a wider tolerance.
  world.Frames(60);
  EXPECT_NEAR(PitchOf(rig.camera->transform()), -60.0f, 0.05f);
}

// ---- action sounds ----

TEST_F(RelayTest, ActionSoundsPickTheGunsClipByType) {
  AudioClip clips[10];
  for (int i = 0; i < 10; ++i) rig.gunA->clips[i] = &clips[i];
  for (int type = static_cast<int>(SoundType::Holster); type <= static_cast<int>(SoundType::BoltAction); ++type) {
    SCOPED_TRACE(type);
    const ActionSound s = PlaySoundCharacterBehaviour::Choose(static_cast<SoundType>(type), ch(), rig.gunA);
    // The clip index is the type minus Holster, so the enum values from Holster to BoltAction must
    // stay contiguous and in the order of the gun's clips.
    EXPECT_EQ(s.clip, &clips[type - static_cast<int>(SoundType::Holster)]);
    if (static_cast<SoundType>(type) == SoundType::Fire) {
      // Fire is the exception among the gun's sounds: it is quieter, and its pitch is drawn
      // between 0.9 and 1.0 instead of fixed.
      EXPECT_FLOAT_EQ(s.volume, 0.3f);
      EXPECT_GE(s.pitch, 0.9f);
      EXPECT_LE(s.pitch, 1.0f);
    } else {
      EXPECT_FLOAT_EQ(s.volume, 1.0f);
      EXPECT_FLOAT_EQ(s.pitch, 1.0f);
    }
  }
  // A type without a clip and a missing gun both give a null clip, so callers have to expect one.
  EXPECT_EQ(PlaySoundCharacterBehaviour::Choose(static_cast<SoundType>(12), ch(), rig.gunA).clip, nullptr);
  EXPECT_EQ(PlaySoundCharacterBehaviour::Choose(SoundType::Reload, ch(), nullptr).clip, nullptr);
}

TEST_F(RelayTest, TwoShotsDrawTheirPitchesApart) {
  const float first = PlaySoundCharacterBehaviour::Choose(SoundType::Fire, ch(), rig.gunA).pitch;
  const float second = PlaySoundCharacterBehaviour::Choose(SoundType::Fire, ch(), rig.gunA).pitch;
  EXPECT_NE(first, second);
}

TEST_F(RelayTest, GrenadeAndMeleeSoundsComeFromTheCharactersLists) {
  AudioClip a, b;
  ch().audioClipsMelee = {AssetRef<AudioClip>(&a), AssetRef<AudioClip>(&b)};
  bool sawA = false, sawB = false;
  // The clip is drawn at random. If both are equally likely, the chance that fifty draws miss one
  // of them is about 2 in 2^50.
  for (int i = 0; i < 50; ++i) {
    const AudioClip* c = PlaySoundCharacterBehaviour::Choose(SoundType::Melee, ch(), rig.gunA).clip;
    sawA |= c == &a;
    sawB |= c == &b;
    EXPECT_TRUE(c == &a || c == &b);
  }
  EXPECT_TRUE(sawA && sawB);
  // The grenade list was left empty here, and an empty list gives a null clip.
  EXPECT_EQ(PlaySoundCharacterBehaviour::Choose(SoundType::GrenadeThrow, ch(), rig.gunA).clip, nullptr);
}

// ---- service registry ----

TEST(ServiceLocatorTest, AnswersTheFirstCharacterAndForgetsItAtTheNextLoad) {
  TestWorld world;
  Character* first = nullptr;
  world.Start([&](Scene& s) {
    first = s.CreateObject("First")->AddComponent<Character>();
    s.CreateObject("Second")->AddComponent<Character>();
  });
  GameModeService& service = ServiceLocator::Of(world.scene()).GameMode();
  EXPECT_EQ(service.GetPlayerCharacter(), first);
  // Remembered: a fresh search would now find the second one.
  first->gameObject().SetActive(false);
  EXPECT_EQ(service.GetPlayerCharacter(), first);

  Character* next = nullptr;
  world.Start([&](Scene& s) { next = s.CreateObject("Next")->AddComponent<Character>(); });
  // The registry is fetched again from the new scene; the service reference taken above belongs to
  // the scene that was replaced.
  EXPECT_EQ(ServiceLocator::Of(world.scene()).GameMode().GetPlayerCharacter(), next);
}

}  // namespace
}  // namespace horde::test
