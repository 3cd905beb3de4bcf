#pragma once
// An explosion object: when set off, its damage sphere (layer 22) grows from nothing to full size
// over 0.4 s and every body part it touches takes the blast's damage; particles and a sound play.
// It can be set off again at any time; a new blast restarts the sphere at zero.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace horde {

class ParticleSystem;
class AudioClip;

class ExplosionControl : public Component {
  HORDE_COMPONENT(ExplosionControl, Component)
 public:
  static constexpr int kExplosionLayer = 22;
  static constexpr float kGrowSeconds = 0.4f;
  static constexpr float kSoundVolume = 0.4f;

  void Explode();
  void SetDamage(float damage) { Damage = damage; }
  float GetDamage() const { return Damage; }
  // Metres a second the blast throws the bodies of enemies it kills, away from its centre.
  float GetPush() const { return Push; }
  GameObject* GetImpactAura() const { return ImpactAura.Get(); }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void CompletedExplode();

  Handle<GameObject> ImpactAura;
  Handle<ParticleSystem> Particle;
  float Damage = 0;
  float Push = 0;
  AssetRef<AudioClip> ExplosionSound;
  TweenHandle grow_;
};

}  // namespace horde
