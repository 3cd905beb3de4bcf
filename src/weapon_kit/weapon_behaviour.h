/*
 * Gives a gun one interface of pure virtual calls: questions about its sounds, animation,
 * ammunition, handling and power-up state, and actions such as firing, reloading and filling
 * ammunition. The class keeps no data of its own, so a concrete gun supplies the answers and must
 * implement every pure virtual before it can be created. Calling code needs just a WeaponBehaviour
 * pointer, and reaches the shown scope, magazine and other parts through the attachment manager
 * the gun returns.
 */
#pragma once
// The kit's abstract gun, through which the character, the inventory and the game hold a gun.
// Operations are declared in the order the kit relies on.
#include "platform/core/component.h"

namespace horde {

// Forward declarations are enough here because these types appear just behind pointers; a source
// file that looks inside one of them has to include its full header.
class AudioClip;
class Animator;
class AnimatorController;
class Sprite;
class WeaponAttachmentManagerBehaviour;

class WeaponBehaviour : public Component {
  HORDE_COMPONENT(WeaponBehaviour, Component)
 public:
  // The four engine hooks come first: creation, first active, every frame, late every frame.
  void OnCreate() override {}
  void OnStart() override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}

  virtual const Sprite* GetSpriteBody() const = 0;
  virtual float GetMultiplierMovementSpeed() const = 0;
  virtual const AudioClip* GetAudioClipHolster() const = 0;
  virtual const AudioClip* GetAudioClipUnholster() const = 0;
  virtual const AudioClip* GetAudioClipReload() const = 0;
  virtual const AudioClip* GetAudioClipReloadEmpty() const = 0;
  virtual const AudioClip* GetAudioClipReloadOpen() const = 0;
  virtual const AudioClip* GetAudioClipReloadInsert() const = 0;
  virtual const AudioClip* GetAudioClipReloadClose() const = 0;
  virtual const AudioClip* GetAudioClipFireEmpty() const = 0;
  virtual const AudioClip* GetAudioClipBoltAction() const = 0;
  virtual const AudioClip* GetAudioClipFire() const = 0;
  virtual int GetAmmunitionCurrent() const = 0;
  virtual int GetAmmunitionTotal() const = 0;
  virtual bool HasCycledReload() const = 0;
  virtual Animator* GetAnimator() const = 0;
  virtual bool CanReloadAimed() const = 0;
  virtual bool IsAutomatic() const = 0;
  virtual bool HasAmmunition() const = 0;
  virtual bool IsFull() const = 0;
  virtual bool IsBoltAction() const = 0;
  virtual bool GetAutomaticallyReloadOnEmpty() const = 0;
  virtual float GetAutomaticallyReloadOnEmptyDelay() const = 0;
  virtual bool CanReloadWhenFull() const = 0;
  // Rounds per minute.
  virtual float GetRateOfFire() const = 0;
  virtual float GetFieldOfViewMultiplierAim() const = 0;
  virtual float GetFieldOfViewMultiplierAimWeapon() const = 0;
  virtual const AnimatorController* GetAnimatorController() const = 0;
  virtual WeaponAttachmentManagerBehaviour* GetAttachmentManager() const = 0;
  virtual bool GetIfIsPowerUp() const = 0;
  virtual int GetNumberOfPowerUsed() const = 0;
  virtual void Fire(float spreadMultiplier) = 0;
  virtual void Reload() = 0;
  virtual void FillAmmunition(int amount) = 0;
  virtual void SetSlideBack(int back) = 0;
  virtual void EjectCasing() = 0;

 protected:
  // Protected, so that a gun comes into being as a concrete subclass and not through this type.
  WeaponBehaviour() = default;
};

}  // namespace horde
