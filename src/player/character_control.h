#pragma once
// The player controller: turns the one finger into look input, automatic fire, selection of roads
// and items and automatic reloads; holds the player's health, death and revival, and the run between
// stages on the path agent. One instance per scene.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace horde {

class PathAgent;
class Animator;
class AudioClip;
class InventoryManager;
class Character;
class WeaponBehaviour;
class SingleStageManager;

class CharacterControl : public Component {
  HORDE_COMPONENT(CharacterControl, Component)
 public:
  static CharacterControl* Instance;
  // A drag longer than this many pixels in one frame is shortened to it; each pixel turns the view
  // by kTurnPerPixel times the sensitivity.
  static constexpr float kMaxDragPixels = 50.0f;
  static constexpr float kTurnPerPixel = 0.1f;

  Handle<GameObject> CharacterMain;
  Handle<PathAgent> CharacterTarget;
  Handle<GameObject> MoveTarget;
  bool CharacterMovingToTG = false;
  bool AllowedToFire = false;
  Handle<GameObject> MainCamera;
  float HP = 1.0f;
  Handle<Animator> HPAnimator;
  float Sensitivity = 1.0f;
  Vec3 OldMousePos{0, 0, 0};
  Vec3 LeftRotationLimit{0, 0, 0};
  Vec3 RightRotationLimit{0, 0, 0};
  int InteractiveLayer = 0x10000;
  float WaitTimeBeforeMove = 0.5f;
  float WaitTime = 0;
  float WaitTimeAutoReload = 2.0f;
  float TimeBeforeReload = 0;
  float WaitTimeBeforeFire = 0.5f;
  float TimeBeforeFire = 0;
  Handle<InventoryManager> InventoryControl;
  int CurrentGunIndex = 0;
  Handle<GameObject> SelectionIcon;
  float SelectTime = 1.0f;
  float SelectWaitTime = 0;
  Handle<GameObject> SelectingObject;
  float DamageMultiplier = 0;
  float AmmoMultiplier = 0;
  float FireRateMultiplier = 0;
  float AccuracyMultiplier = 0;
  std::vector<Handle<GameObject>> Followers;
  Vec3 PetPos{0, 0, 0};
  bool IsDead = false;
  Handle<GameObject> ReviveExplosion;
  AssetRef<AudioClip> DieSound;

  // At creation the instance is published; nothing else is relied on yet.
  void OnCreate() override;
  // At first active the character and its inventory exist: the stored gun is equipped here.
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // ---- aiming, firing, selection ----
  // Permits or forbids aiming and firing.
  void SetFireReady(bool isAllowed);
  // Attempts a reload under the controller's rules.
  void Reload();
  void UpgradePower();
  void UpgradeAmmo();
  void SwitchToNextWeapon();
  void UpgradingWeapon();
  int GetCurrentGunIndex() const { return CurrentGunIndex; }
  bool CheckIfHoldingPowerWeapon() const;
  // A power-up gun won from a reward item: adopted by the inventory and drawn at once.
  void SetPowerUpWeapon(GameObject* Weapon);
  // The power-up gun is used up: the player's own gun is drawn again, then the power-up gun goes.
  void RemovePowerUpWeapon();
  // The same for that particular power-up gun; a newer one that has taken its place stays.
  void RemovePowerUpWeapon(GameObject* Weapon);
  // The gun the controller is drawing: asked again each frame until the character holds it,
  // since the character refuses a change while its hands are busy (a reload, a holster).
  WeaponBehaviour* GetWantedWeapon() const { return WantedWeapon.Get(); }

  // ---- health and stage movement ----
  void CharacterGotHit(float damage);
  void Revive();
  bool GetIsDeadStatus() const { return IsDead; }
  // Runs to a stage object.
  void MoveToTarget(GameObject* target);
  void ReturnRoLimit(const Vec3& leftLimit, const Vec3& rightLimit);
  void AddFollower(GameObject* follower);
  Vec3 GetPetPos();
  // The enemies of the stage being moved to or played; null without a target.
  const std::vector<Handle<GameObject>>* GetEnemies() const;

  // The kit character on CharacterMain, and the gun it holds.
  Character* GetCharacter() const;
  WeaponBehaviour* GetEquippedWeapon() const;

 private:
  void CharacterBehavior();
  bool CheckIfMouseOverUI();
  void ControlFire();
  void CancleControl();
  bool CheckIfAimingShootableObject() const;
  void SelectingBehavior(bool isSelecting, GameObject* aimedObject);
  bool CheckIfOutOfAmmo() const;
  bool CheckIfMaxAmmo() const;

  void SetHP(float addingHP);
  void Die();
  void CharacterFollowTG();
  bool CheckIfHavepet() const { return !Followers.empty(); }
  void StartFollowerAttack();
  void StopFollowerAttack();
  void MoveFollowerToPos(const Vec3& pos);
  Animator* BodyAnimator() const;
  SingleStageManager* TargetStage() const;
  Routine StartRemoveWP(Handle<GameObject> power);
  // Draws that gun of the inventory as soon as the character can change guns.
  void DrawWeapon(WeaponBehaviour* gun);
  void KeepDrawingWantedWeapon();
  class Inventory* MainInventory() const;

  Handle<WeaponBehaviour> WantedWeapon;
};

}  // namespace horde
