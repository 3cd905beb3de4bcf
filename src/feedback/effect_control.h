#pragma once
// The one owner of short-lived visual effects: blood, gore, surface impacts, damage numbers, coins
// on the ground and coins flying to the money counter, the reward glow. Every effect is copied once
// when the level starts into a fixed ring per tag; taking one always hands out the copy used
// longest ago, so nothing is created or destroyed while playing. It also turns the coins dropped in
// a stage into money when the stage is cleared, holds the enemies' dead materials and the node
// under which projectiles and detached explosion objects wait.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_database.h"
#include "platform/core/component.h"
#include "platform/render/material.h"

namespace horde {

class Animator;
class ParticleSystem;
class PooledEffect;
class TextMesh;

class EffectControl : public Component {
  HORDE_COMPONENT(EffectControl, Component)
 public:
  // One pool as the scene declares it.
  struct Pool {
    HORDE_STRUCT(Pool)
   public:
    std::string tag;
    AssetRef<Template> Prefab;
    int Size = 1;
  };

  // The copies of one pool, handed out in turn. `next` is the front of the queue.
  struct Ring {
    struct Entry {
      // Found once when the copy is made; they live and die with it.
      Handle<GameObject> object;
      ParticleSystem* rootParticles = nullptr;  // on the copy's root
      std::vector<ParticleSystem*> particles;   // on the root and every child
      PooledEffect* lifetime = nullptr;         // hides the copy once it has played
      TextMesh* text = nullptr;                 // damage numbers: the label among the children
      Animator* animator = nullptr;             // damage numbers: on the root
    };
    std::vector<Entry> entries;
    size_t next = 0;
  };

  // Each coin becomes this much money when it reaches the counter.
  static constexpr float kMoneyPerCoin = 5.0f;

  // Published at creation; the pools exist from the first-active hook on.
  static EffectControl* Instance;

  Handle<GameObject> UIEffectParent;  // parent of pooled screen elements (layer 5)
  Handle<GameObject> MoneyUITG;       // the money counter flying coins head for
  std::vector<Pool> pools;
  Handle<GameObject> Storage;  // holds projectiles and detached explosion objects
  Color CriticalDamageColor{1.0f, 0.85f, 0.1f, 1.0f};
  // The palette for players who asked for colour-blind-safe numbers: sky blue and orange differ
  // in every common kind of colour blindness and in brightness too.
  Color SafeDamageColor{0.45f, 0.75f, 1.0f, 1.0f};
  Color SafeCriticalDamageColor{1.0f, 0.5f, 0.0f, 1.0f};
  bool UseSafeColours = false;  // set from the player's settings
  AssetRef<Material> Zombie_Normal_Dead_Texture;
  AssetRef<Material> Zombie_Boss_DeadTexture;

  // Built by CreatePool; looked up by tag without making a string.
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Ring, TagHash, std::equal_to<>> poolDirectionary;

  // At creation the instance is published and tweens are set to follow the game's time scale.
  void CheckFields(FieldCheck& check) const override;
  void OnCreate() override;
  // At first active every template is loaded: the pools are built.
  void OnStart() override;
  void OnDestroy() override;

  // The next object of the pool, shown and with its particles playing; null for an unknown tag.
  GameObject* GetPrefabForControl(std::string_view EffectName);
  void SpawnEffectOnBulletImpact(std::string_view EffectName, const Vec3& Pos, const Quat& Rotation);
  void SpawnEffectOnPos(std::string_view EffectName, const Vec3& Pos);
  // Placed and turned before it is shown, so it never flashes at its old place.
  void PlayImpactEffect(std::string_view ImpactType, const Vec3& Pos, const Quat& Ro);
  void SpawnDamageText(float Damage, bool IsCritical, const Vec3& Pos);
  // The colour a damage number is drawn in, from the palette the player chose.
  Color DamageColor(bool IsCritical) const;
  void SpawnMoney3D(const Vec3& StartPos);
  // Called when the stage's enemies are all dead: every coin on the ground flies to the counter.
  void CollectMoneyInStage();
  const Material* GetZombieDeadTexture() const { return Zombie_Normal_Dead_Texture.Get(); }
  const Material* GetZombieBossDeadTexture() const { return Zombie_Boss_DeadTexture.Get(); }

  // Coins dropped in this stage and not yet collected.
  size_t moneyOnGround() const { return MoneyList.size(); }

 private:
  void CreatePool();
  Ring::Entry* TakeFront(std::string_view tag);
  void TurnOffMoneyUI(GameObject* M);
  void SendMoneyData();

  std::vector<Handle<GameObject>> MoneyList;
};

}  // namespace horde
