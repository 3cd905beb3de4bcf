#pragma once
// The heavy stage of the frame-cost figures, made of the game's own pieces: the shipped effect
// pools, sound ring and flight volume, the shipped zombies on a baked navigation mesh walking to
// the player, the shipped projectile fired at them through the real hit path, and a ring of the
// shipped dust bursts kept playing.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace horde {

class EnemyBehavior;
class EffectControl;
class GameObject;
class JsonSceneSource;

struct HeavyStageLayout {
  int enemies = 60;
  int projectiles = 200;
  int playingEffects = 30;
  unsigned seed = 42;
  float muzzleSpeed = 400.0f;
  float spreadDegrees = 1.0f;
  float enemySpeed = 1.2f;
  Vec3 target{0, 0, 2.5f};  // where every enemy walks
};

class HeavyStageRig {
 public:
  // Reads the shipped data through `source` (opened already) into the global asset database.
  explicit HeavyStageRig(JsonSceneSource& source, HeavyStageLayout layout = {});

  // Starts the stage in `engine`; false with a message when the shipped data lacks something.
  bool Start(Engine& engine, std::string& error);

  // Counters kept by the stage's own components while it runs.
  long long launches() const;
  long long hitsTaken() const;  // projectiles stopped by a contact (not by leaving the flight volume)
  int enemiesAlive() const;
  int effectsPlaying() const;
  double damageDealt() const;  // health taken from the enemies so far
  // Copies of a shipped effect pool shown now; -1 for a tag without a pool.
  int effectsShown(const char* tag) const;
  int enemiesMoving() const;  // path agents with speed above a crawl
  int enemiesOnMesh() const;  // path agents the navigation crowd holds

 private:
  bool LoadData(std::string& error);
  void Build(Scene& s, std::string& error);

  JsonSceneSource& source_;
  HeavyStageLayout layout_;
  std::vector<EnemyBehavior*> enemies_;
  class ProjectileLauncher* launcher_ = nullptr;
  class PlayingEffects* effects_ = nullptr;
};

}  // namespace horde
