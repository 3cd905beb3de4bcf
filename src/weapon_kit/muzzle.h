#pragma once
// A muzzle of a gun, one per level: where the projectiles leave the barrel, the shot's sound and
// flash, and the damage bonus.
#include "weapon_kit/attachment_behaviours.h"

namespace horde {

class Template;

class Muzzle : public MuzzleBehaviour {
  HORDE_COMPONENT(Muzzle, MuzzleBehaviour)
 public:
  Handle<GameObject> socket;  // the barrel's end
  AssetRef<Sprite> sprite;
  float Price = 0;
  AssetRef<AudioClip> audioClipFire;
  AssetRef<Template> prefabFlashParticles;
  int flashParticlesCount = 5;
  float flashLightDuration = 0;
  Vec3 flashLightOffset{0, 0, 0};
  Handle<ParticleSystem> particles;

  // At creation the flash is made once under the socket; it is replayed, never made again.
  void OnCreate() override { MakeFlash(); }
  // Makes the flash now if it is not made yet: the level's set-up makes the flashes of the guns it
  // holds hidden (a power-up gun in a crate), so a first draw in a fight makes nothing.
  void MakeFlash();

  Transform* GetSocket() const override;
  const Sprite* GetSprite() const override { return sprite.Get(); }
  const AudioClip* GetAudioClipFire() const override { return audioClipFire.Get(); }
  ParticleSystem* GetParticlesFire() const override { return particles.Get(); }
  int GetParticlesFireCount() const override { return flashParticlesCount; }
  float GetFlashLightDuration() const override { return flashLightDuration; }
  float GetPrice() const override { return Price; }
  // Plays the flash, smaller and with fewer sparks when the player reduces flashes.
  void Effect() override;

 private:
  bool flashMade_ = false;
  int fullBurst_ = 0;
  Vec2 fullSize_{0, 0};
};

}  // namespace horde
