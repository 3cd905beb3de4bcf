/*
 * Takes a gun from set-up to shot. SetUpWeapon finds the companions, has the attachment manager
 * show the parts, takes over their handles, computes the final stats, fills the magazine and makes
 * the projectiles; the stats need the parts, and the magazine needs the stats. Fire then spends
 * one round, takes shotCount projectiles from AmmoPool and sends them from the muzzle along the
 * camera's view, bent by the final accuracy. A part upgrade comes back in through SetAttachment,
 * which changes the stats but neither the loaded rounds nor the pool.
 */
#include "weapon_kit/weapon.h"

#include <algorithm>
#include <cmath>

#include "combat/bullet_control.h"
#include "feedback/effect_control.h"
#include "feedback/sound_and_vibration_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset_database.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/sprite.h"
#include "player/character_control.h"
#include "player/reward_item_behavior.h"
#include "screens/gameplay_ui.h"
#include "services/run_stats.h"
#include "weapon_kit/ahashes.h"
#include "weapon_kit/attachment_behaviours.h"
#include "weapon_kit/character_behaviour.h"
#include "weapon_kit/muzzle.h"
#include "weapon_kit/price_range.h"
#include "weapon_kit/service_locator.h"
#include "weapon_kit/weapon_attachment_manager_behaviour.h"

namespace horde {

namespace {
// A fill always tops the magazine up: the count added before the clamp.
constexpr int kFillRounds = 500;

// A point inside the unit sphere (surface included), drawn from the game's one generator.
Vec3 RandomInsideUnitSphere() {
  // Draws from the cube around the sphere until a point lands inside, which about half the draws
  // do. Scaling outside points back in would be quicker but would crowd them towards the cube's
  // corners.
  for (;;) {
    const Vec3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}
}  // namespace

HORDE_DEFINE_COMPONENT(Weapon)
void Weapon::Describe(TypeBuilder<Weapon>& b) {
  b.Field("weaponName", &Weapon::weaponName)
      .Field("WeaponIcon", &Weapon::WeaponIcon)
      .Field("Price", &Weapon::Price, kPriceRange)
      .Field("IsPowerUp", &Weapon::IsPowerUp)
      .Field("NumberOfUsed", &Weapon::NumberOfUsed)
      .Field("FinalDamage", &Weapon::FinalDamage)
      .Field("FinalFireRate", &Weapon::FinalFireRate)
      .Field("FinalAccuracy", &Weapon::FinalAccuracy)
      .Field("FinalAmmo", &Weapon::FinalAmmo)
      .Field("multiplierMovementSpeed", &Weapon::multiplierMovementSpeed)
      .Field("automatic", &Weapon::automatic)
      .Field("boltAction", &Weapon::boltAction)
      .Field("shotCount", &Weapon::shotCount, {.min = 1.0})
      .Field("WeaponDamage", &Weapon::WeaponDamage, {.min = 0.0})
      .Field("spread", &Weapon::spread, {.min = 0.0})
      .Field("projectileImpulse", &Weapon::projectileImpulse, {.min = 0.0})
      .Field("roundsPerMinutes", &Weapon::roundsPerMinutes, {.min = 0.0})
      .Field("Ammo", &Weapon::Ammo, {.min = 0.0})
      .Field("cycledReload", &Weapon::cycledReload)
      .Field("canReloadWhenFull", &Weapon::canReloadWhenFull)
      .Field("automaticReloadOnEmpty", &Weapon::automaticReloadOnEmpty)
      .Field("automaticReloadOnEmptyDelay", &Weapon::automaticReloadOnEmptyDelay, {.min = 0.0})
      .Field("socketEjection", &Weapon::socketEjection)
      .Field("canReloadAimed", &Weapon::canReloadAimed)
      .Field("prefabCasing", &Weapon::prefabCasing)
      .Field("prefabProjectile", &Weapon::prefabProjectile)
      .Field("controller", &Weapon::controller)
      .Field("spriteBody", &Weapon::spriteBody)
      .Field("audioClipHolster", &Weapon::audioClipHolster)
      .Field("audioClipUnholster", &Weapon::audioClipUnholster)
      .Field("audioClipReload", &Weapon::audioClipReload)
      .Field("audioClipReloadEmpty", &Weapon::audioClipReloadEmpty)
      .Field("audioClipReloadOpen", &Weapon::audioClipReloadOpen)
      .Field("audioClipReloadInsert", &Weapon::audioClipReloadInsert)
      .Field("audioClipReloadClose", &Weapon::audioClipReloadClose)
      .Field("audioClipFireEmpty", &Weapon::audioClipFireEmpty)
      .Field("audioClipBoltAction", &Weapon::audioClipBoltAction)
      .Field("ammunitionCurrent", &Weapon::ammunitionCurrent, {.min = 0.0});
}

// ---- lifecycle ----

void Weapon::OnCreate() {
  // The flag is also a data field, so it is cleared here and comes back only if FindCompanions
  // sees a reward item.
  IsPowerUp = false;
  FindCompanions();
}

void Weapon::FindCompanions() {
  if (!animator) animator = Handle<Animator>(GetComponent<Animator>());
  if (!attachmentManager)
    attachmentManager = Handle<WeaponAttachmentManagerBehaviour>(GetComponent<WeaponAttachmentManagerBehaviour>());
  // A reward item added after this gun was first shown still makes it a power-up gun.
  if (!IsPowerUp)
    if (const RewardItemBehavior* item = GetComponent<RewardItemBehavior>()) {
      IsPowerUp = true;
      NumberOfUsed = item->NumberOfUse;
    }
  // A found camera ends the search for good. While the scene has no character the handle stays
  // empty, and the next call tries again.
  if (playerCamera) return;
  gameModeService = &ServiceLocator::Of(scene()).GameMode();
  CharacterBehaviour* character = gameModeService->GetPlayerCharacter();
  characterBehaviour = Handle<CharacterBehaviour>(character);
  Camera* camera = character ? character->GetCameraWorld() : nullptr;
  playerCamera = Handle<GameObject>(camera ? &camera->gameObject() : nullptr);
}

// ---- set-up and stats ----

void Weapon::SetUpWeapon() {
  // A power-up gun handed over hidden was never shown, so its creation hook may not have run yet.
  FindCompanions();
  // FindCompanions must run before this: the manager asks the gun whether it is a power-up gun to
  // choose between stock and saved parts. SetAttachment must run after it, to read the parts now
  // shown.
  if (WeaponAttachmentManagerBehaviour* manager = attachmentManager.Get()) manager->SetUpAttachments();
  SetAttachment();
  // The total comes from FinalAmmo, which SetAttachment has just recomputed.
  ammunitionCurrent = GetAmmunitionTotal();
  CreatePool();
}

// Without a manager the part handles keep what they held and only the stats are recomputed. The
// loaded rounds stay as they are, so a bigger magazine is felt at the next fill.
void Weapon::SetAttachment() {
  if (WeaponAttachmentManagerBehaviour* manager = attachmentManager.Get()) {
    muzzleBehaviour = Handle<MuzzleBehaviour>(manager->GetEquippedMuzzle());
    scopeBehaviour = Handle<ScopeBehaviour>(manager->GetEquippedScope());
    gripBehaviour = Handle<GripBehaviour>(manager->GetEquippedGrip());
    magazineBehaviour = Handle<MagazineBehaviour>(manager->GetEquippedMagazine());
  }
  SetWeaponStat();
}

void Weapon::SetWeaponStat() {
  // A missing part or player controller counts as no bonus, so a half-built gun still fires.
  const CharacterControl* player = CharacterControl::Instance;
  const float pDamage = player ? player->DamageMultiplier : 0.0f;
  const float pFireRate = player ? player->FireRateMultiplier : 0.0f;
  const float pAccuracy = player ? player->AccuracyMultiplier : 0.0f;
  const float pAmmo = player ? player->AmmoMultiplier : 0.0f;
  const float muzzle = muzzleBehaviour ? muzzleBehaviour->DamageMultiplier : 0.0f;
  const float grip = gripBehaviour ? gripBehaviour->FireSpeedMultiplier : 0.0f;
  const float scope = scopeBehaviour ? scopeBehaviour->AccuracyMultiplier : 0.0f;
  const float magazine = magazineBehaviour ? magazineBehaviour->AmmoMultiplier : 0.0f;

  // The muzzle's and the player's bonuses multiply: a base of 20 with 0.1 and 0.5 gives 20 * 1.1 *
  // 1.5 = 33.
  FinalDamage = WeaponDamage * (1.0f + muzzle) * (1.0f + pDamage);
  // Here the bonuses add up instead: 200 rounds with 0.1 and 0.25 gives 270, where multiplying
  // would give 275.
  FinalFireRate = (1.0f + pFireRate + grip) * static_cast<float>(roundsPerMinutes);
  // This is a spread, so a smaller value is better and bonuses divide it: 0.25 with bonuses of
  // 0.25 in all gives 0.2.
  FinalAccuracy = spread / (1.0f + pAccuracy + scope);
  FinalAmmo = (1.0f + magazine) * static_cast<float>(Ammo) * (1.0f + pAmmo);
  Log::Info("Swt Wp Stats");
}

void Weapon::GetInfoForUI(float& D, float& F, float& A, float& Am) const {
  const float muzzle = muzzleBehaviour ? muzzleBehaviour->DamageMultiplier : 0.0f;
  const float grip = gripBehaviour ? gripBehaviour->FireSpeedMultiplier : 0.0f;
  const float scope = scopeBehaviour ? scopeBehaviour->AccuracyMultiplier : 0.0f;
  const float magazine = magazineBehaviour ? magazineBehaviour->AmmoMultiplier : 0.0f;
  // Big base damages are squeezed so the bars of every gun fit one scale.
  const float shownDamage = WeaponDamage <= 50.0f ? WeaponDamage : WeaponDamage / 10.0f + 50.0f;
  // A base of 40 shows as 40 and one of 200 as 70; the muzzle's bonus then scales the squeezed
  // figure.
  D = shownDamage * (1.0f + muzzle);
  F = (1.0f + grip) * static_cast<float>(roundsPerMinutes);
  A = spread / (1.0f + scope);
  Am = (1.0f + magazine) * static_cast<float>(Ammo);
}

// Rounds up, so a capacity of 41.25 holds 42 rounds. Firing and filling both clamp the count to
// this total.
int Weapon::GetAmmunitionTotal() const {
  return static_cast<int>(std::ceil(FinalAmmo));
}

// ---- the projectile pool ----

void Weapon::CreatePool() {
  // Every equip sets the gun up again; the projectiles made the first time are used again, so
  // the pool stays the size of one magazine however often the gun changes hands.
  AmmoPool.erase(std::remove_if(AmmoPool.begin(), AmmoPool.end(), [](const Handle<GameObject>& p) { return !p; }),
                 AmmoPool.end());
  const Template* prefab = prefabProjectile.Get();
  // Counts from the base Ammo, not FinalAmmo: 30 rounds of 8 pellets keep 240 projectiles whatever
  // the magazine's bonus. A longer magazine just comes round to the oldest ones sooner.
  const int missing = PoolSize() - static_cast<int>(AmmoPool.size());
  if (prefab && prefab->prototype && missing > 0) {
    // Parked under the shared effect storage node (at the root when the scene has none).
    GameObject* storage = EffectControl::Instance ? EffectControl::Instance->Storage.Get() : nullptr;
    AmmoPool.reserve(AmmoPool.size() + static_cast<size_t>(missing));
    for (int i = 0; i < missing; ++i) {
      GameObject* projectile = scene().Instantiate(*prefab->prototype, storage);
      projectile->name = gameObject().name + "_Ammo";
      projectile->SetActive(false);
      AmmoPool.push_back(Handle<GameObject>(projectile));
    }
    Log::Info("Create Pool " + gameObject().name);
  }
}

void Weapon::PreparePool() {
  CreatePool();
  std::vector<Muzzle*> muzzles;
  gameObject().GetComponentsInChildren<Muzzle>(muzzles, true);
  for (Muzzle* m : muzzles) m->MakeFlash();
  std::vector<ParticleSystem*> systems;
  gameObject().GetComponentsInChildren<ParticleSystem>(systems, true);
  for (ParticleSystem* s : systems) s->ReserveParticles();
}

// The projectiles hang under the storage node or the scene's root, not under the gun, so
// destroying the gun alone would leave them behind. Clearing the list leaves a second call, from
// OnDestroy after the inventory's, nothing to do.
void Weapon::ReleasePool() {
  for (const Handle<GameObject>& projectile : AmmoPool)
    if (GameObject* p = projectile.Get()) scene().Destroy(p);
  AmmoPool.clear();
}

void Weapon::OnDestroy() {
  ReleasePool();
}

GameObject* Weapon::ReturnAmmoFromPool() {
  // Entries destroyed from outside (a scene reload of the storage node) are dropped on the way.
  while (!AmmoPool.empty()) {
    // Copied rather than referenced, because the erase below shifts the other entries down.
    Handle<GameObject> first = AmmoPool.front();
    AmmoPool.erase(AmmoPool.begin());
    GameObject* projectile = first.Get();
    if (!projectile) continue;
    // It goes to the back even if it is still in flight: with two projectiles in the pool, the
    // third request takes the first one again.
    AmmoPool.push_back(first);
    projectile->SetActive(true);
    return projectile;
  }
  return nullptr;
}

// ---- shooting ----

void Weapon::Fire(float spreadMultiplier) {
  MuzzleBehaviour* muzzle = muzzleBehaviour.Get();
  GameObject* camera = playerCamera.Get();
  // Tested before anything changes, so a gun without a muzzle or camera spends no round and counts
  // no shot. Launch relies on both being present.
  if (!muzzle || !camera) return;
  constexpr AHashes h{};
  if (Animator* a = animator.Get()) a->Play(h.Fire, 0, 0.0f);

  const long long shot = RunStats::ShotFired();  // one shot, however many projectiles it throws
  // An empty magazine is not refused here: the clamp holds the count at 0 and the projectiles
  // still fly, so asking HasAmmunition first is up to the caller.
  ammunitionCurrent = std::clamp(ammunitionCurrent - 1, 0, GetAmmunitionTotal());
  if (ammunitionCurrent == 0) SetSlideBack(1);
  muzzle->Effect();

  // One shot's damage is shared among its pellets: 80 over 8 pellets is 10 each. The guard keeps
  // the division valid for a count of 0, when the loop launches nothing.
  const float damage = FinalDamage / static_cast<float>(shotCount > 0 ? shotCount : 1);
  for (int i = 0; i < shotCount; ++i) {
    // Each pellet gets its own deviation. It is drawn before the pool is asked, so a missing
    // projectile does not shift the random numbers that later draws get.
    const Vec3 r = RandomInsideUnitSphere();
    GameObject* projectile = ReturnAmmoFromPool();
    if (!projectile) continue;
    Launch(*projectile, r * (FinalAccuracy * spreadMultiplier), damage);
    if (BulletControl* bullet = projectile->GetComponent<BulletControl>()) bullet->SetShot(shot);
  }

  // The item is told of a use when the magazine runs out, not at each shot, and NumberOfUsed is
  // then copied from it again.
  if (IsPowerUp && ammunitionCurrent <= 0) {
    if (RewardItemBehavior* item = GetComponent<RewardItemBehavior>()) {
      item->UsedItem();
      NumberOfUsed = item->NumberOfUse;
    }
  }
  if (SoundAndVibrationManager* feedback = SoundAndVibrationManager::Instance) feedback->Vibrate();
  if (GameplayUI* hud = GameplayUI::Instance) hud->ExtendCrossHair();
}

void Weapon::Launch(GameObject& projectile, const Vec3& deviation, float damage) {
  const Transform* socket = muzzleBehaviour->GetSocket();
  const Vec3 camera = playerCamera->transform().eulerAngles();
  // The direction follows the camera although the flight starts at the muzzle. With a
  // FinalAccuracy of 0.25 and a multiplier of 2, a drawn point (0.5, -0.2) adds 0.25 and -0.1 to
  // the two angles; its third coordinate is dropped, which gathers pellets towards the centre.
  const Quat rotation = math::Euler(camera.x + deviation.x, camera.y + deviation.y, camera.z);
  projectile.transform().SetPositionAndRotation(socket ? socket->position() : transform().position(), rotation);
  // Needs the rotation set above, since forward() reads it. The velocity is replaced, not added
  // to, so a reused projectile does not keep its old speed.
  if (Rigidbody* body = projectile.GetComponent<Rigidbody>())
    body->SetVelocity(projectile.transform().forward() * projectileImpulse);
  if (BulletControl* bullet = projectile.GetComponent<BulletControl>()) bullet->SetDamage(damage);
}

// Only starts the animation; the rounds arrive when FillAmmunition is called. The choice between
// Reload and ReloadEmpty therefore still sees the count from before the fill.
void Weapon::Reload() {
  constexpr AHashes h{};
  if (Animator* a = animator.Get()) {
    a->SetBool(h.Reloading, true);
    const int state = cycledReload ? h.ReloadOpen : (HasAmmunition() ? h.Reload : h.ReloadEmpty);
    a->Play(state, 0, 0.0f);
  }
  // The reload is heard from the arms' reload state (its action-sound behaviour), like every other
  // action: playing it here as well doubled it.
}

void Weapon::FillAmmunition(int /*amount*/) {
  // With 12 rounds and a total of 42 the sum is 512, clamped to 42. One call fills any magazine of
  // up to 500 rounds.
  ammunitionCurrent = std::clamp(ammunitionCurrent + kFillRounds, 0, GetAmmunitionTotal());
}

void Weapon::SetSlideBack(int back) {
  if (Animator* a = animator.Get()) a->SetBool(AHashes::SlideBack, back != 0);
}

// ---- answers ----

const AudioClip* Weapon::GetAudioClipFire() const {
  // The shot's sound belongs to the equipped muzzle, so it can change with an upgrade, while the
  // other clips are the gun's own fields.
  const MuzzleBehaviour* muzzle = muzzleBehaviour.Get();
  return muzzle ? muzzle->GetAudioClipFire() : nullptr;
}

float Weapon::GetFieldOfViewMultiplierAim() const {
  if (const ScopeBehaviour* scope = scopeBehaviour.Get()) return scope->GetFieldOfViewMultiplierAim();
  Log::Error("Weapon has no scope equipped!");
  // A multiplier of 1 leaves the field of view as it is, so a gun without a scope can still be
  // aimed.
  return 1.0f;
}

float Weapon::GetFieldOfViewMultiplierAimWeapon() const {
  if (const ScopeBehaviour* scope = scopeBehaviour.Get()) return scope->GetFieldOfViewMultiplierAimWeapon();
  Log::Error("Weapon has no scope equipped!");
  return 1.0f;
}

}  // namespace horde
