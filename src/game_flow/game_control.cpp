#include "game_flow/game_control.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "combat/enemy_behavior.h"
#include "game_flow/level_control.h"
#include "game_flow/single_stage_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/particle_system.h"
#include "player/character_control.h"
#include "player/power_up_pet.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit/weapon.h"

namespace horde {

HORDE_DEFINE_COMPONENT(GameControl)
void GameControl::Describe(TypeBuilder<GameControl>& b) {
  b.Field("FirstStage", &GameControl::FirstStage)
      .Field("Difficulty", &GameControl::Difficulty, {.min = 0.1, .max = 10.0})
      .Field("IsStarted", &GameControl::IsStarted)
      .Field("IsFinished", &GameControl::IsFinished);
}

void GameControl::SetUpLevel() {
  if (Difficulty != 1.0f) {
    // Before the stages set their enemies up, which is when health is filled from MaxHP.
    std::vector<EnemyBehavior*> enemies;
    gameObject().GetComponentsInChildren<EnemyBehavior>(enemies, true);
    for (EnemyBehavior* e : enemies) {
      e->MaxHP *= Difficulty;
      e->MoveSpeed *= Difficulty;
    }
    Log::Info("GameControl: " + gameObject().name + " plays at difficulty " + std::to_string(Difficulty) + " (" +
              std::to_string(enemies.size()) + " enemies)");
  }
  // The guns this level can put in the player's hands (the power-up guns hidden in its crates, and
  // the player's own) get their projectiles now, not at a first draw or pick-up in a fight.
  std::vector<Weapon*> guns;
  gameObject().GetComponentsInChildren<Weapon>(guns, true);
  std::vector<Inventory*> inventories;
  scene().FindObjectsOfType<Inventory>(inventories, true);
  for (Inventory* inventory : inventories) {
    std::vector<Weapon*> own;
    inventory->gameObject().GetComponentsInChildren<Weapon>(own, true);
    guns.insert(guns.end(), own.begin(), own.end());
  }
  for (Weapon* gun : guns) gun->PreparePool();
  // The level's hidden effects (a barrel's blast) are first shown in a fight: their particle
  // stores are sized now.
  std::vector<ParticleSystem*> effects;
  gameObject().GetComponentsInChildren<ParticleSystem>(effects, true);
  for (ParticleSystem* effect : effects) effect->ReserveParticles();
  std::vector<PowerUpPet*> pets;
  gameObject().GetComponentsInChildren<PowerUpPet>(pets, true);
  for (PowerUpPet* pet : pets) pet->PreparePet();
  std::vector<SingleStageManager*> stages;
  gameObject().GetComponentsInChildren<SingleStageManager>(stages);
  for (SingleStageManager* s : stages) s->SetUp();
  if (!StartStageName.empty()) {
    const std::string wanted = std::exchange(StartStageName, std::string());
    auto found = std::find_if(stages.begin(), stages.end(),
                              [&](SingleStageManager* s) { return s->gameObject().name == wanted; });
    if (found != stages.end()) {
      FirstStage = Handle<GameObject>(&(*found)->gameObject());
      Log::Info("GameControl: " + gameObject().name + " begins at " + wanted);
    } else {
      std::string names;
      for (SingleStageManager* s : stages) names += (names.empty() ? "" : ", ") + s->gameObject().name;
      Log::Error("GameControl: " + gameObject().name + " has no stage '" + wanted + "' (its stages: " + names + ")");
    }
  }
  if (FirstStage)
    if (auto* first = FirstStage->GetComponent<SingleStageManager>()) first->SetActiveStage();
}

void GameControl::StartGame() {
  if (IsStarted) return;
  IsStarted = true;
  if (CharacterControl::Instance) CharacterControl::Instance->MoveToTarget(FirstStage.Get());
  (LogLine() << "Start Stage +" << gameObject().name).Info();
}

void GameControl::LevelWin() {
  if (IsFinished) return;
  IsFinished = true;
  Log::Info("Level Completed");
  if (LevelControl::Instance) LevelControl::Instance->WinGame();
}

}  // namespace horde
