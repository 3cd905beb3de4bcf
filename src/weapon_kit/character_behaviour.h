#pragma once
// The kit's abstract first-person character. Every other kit part holds the character only through
// this base; the operations are declared in the order the kit's parts rely on.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace horde {

class Camera;
class AudioClip;
class InventoryBehaviour;

class CharacterBehaviour : public Component {
  HORDE_COMPONENT(CharacterBehaviour, Component)
 public:
  using AudioClips = std::vector<AssetRef<AudioClip>>;

  // The four engine hooks come first: creation, first active, every frame, late every frame.
  void OnCreate() override {}
  void OnStart() override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}

  virtual int GetShotsFired() const = 0;
  virtual bool IsLowered() const = 0;
  virtual Camera* GetCameraWorld() const = 0;
  virtual Camera* GetCameraDepth() const = 0;
  virtual InventoryBehaviour* GetInventory() const = 0;
  virtual int GetGrenadesCurrent() const = 0;
  virtual int GetGrenadesTotal() const = 0;
  virtual bool IsRunning() const = 0;
  virtual bool IsHolstered() const = 0;
  virtual bool IsCrouching() const = 0;
  virtual bool IsReloading() const = 0;
  virtual bool IsThrowingGrenade() const = 0;
  virtual bool IsMeleeing() const = 0;
  virtual bool IsAiming() const = 0;
  virtual bool IsCursorLocked() const = 0;
  virtual bool IsTutorialTextVisible() const = 0;
  virtual Vec2 GetInputMovement() const = 0;
  virtual Vec2 GetInputLook() const = 0;
  virtual const AudioClips& GetAudioClipsGrenadeThrow() const = 0;
  virtual const AudioClips& GetAudioClipsMelee() const = 0;
  virtual bool IsInspecting() const = 0;
  virtual bool IsHoldingButtonFire() const = 0;
  virtual void EjectCasing() = 0;
  virtual void FillAmmunition(int amount) = 0;
  virtual void Grenade() = 0;
  virtual void SetActiveMagazine(int active) = 0;
  virtual void AnimationEndedBolt() = 0;
  virtual void AnimationEndedReload() = 0;
  virtual void AnimationEndedGrenadeThrow() = 0;
  virtual void AnimationEndedMelee() = 0;
  virtual void AnimationEndedInspect() = 0;
  virtual void AnimationEndedHolster() = 0;
  virtual void SetSlideBack(int back) = 0;
  virtual void SetActiveKnife(int active) = 0;

 protected:
  CharacterBehaviour() = default;
};

}  // namespace horde
