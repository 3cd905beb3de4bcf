#include "app/autoplay.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "combat/enemy_behavior.h"
#include "game_flow/level_control.h"
#include "game_flow/single_stage_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "player/character_control.h"

namespace horde::app {

void Autoplay::SceneLoaded(Scene&) {
  sceneFrames_ = 0;
  endFrame_ = -1;
  started_ = false;
  holding_ = false;
}

GameObject* Autoplay::PickTarget(Scene& scene) const {
  CharacterControl* cc = CharacterControl::Instance;
  if (!cc || !cc->MoveTarget) return nullptr;
  auto* stage = cc->MoveTarget->GetComponent<SingleStageManager>();
  if (!stage) return nullptr;
  GameObject* camera = cc->MainCamera ? cc->MainCamera.Get() : scene.FindWithTag("MainCamera");
  const Vec3 eye = camera ? camera->transform().position() : Vec3{0, 1.6f, 0};
  GameObject* best = nullptr;
  float bestDistance = 1e9f;
  auto consider = [&](GameObject* g) {
    if (!g || !g->activeInHierarchy()) return;
    if (auto* e = g->GetComponent<EnemyBehavior>(); e && e->IsDead) return;
    const float d = glm::length(g->transform().position() - eye);
    if (d < bestDistance) {
      bestDistance = d;
      best = g;
    }
  };
  for (auto& e : stage->EnemyList) consider(e.Get());
  if (!best)
    for (auto& i : stage->ItemsToPickList) consider(i.Get());
  if (!best)
    for (auto& r : stage->RoadSelectionList) consider(r.Get());
  return best;
}

void Autoplay::Steer(Scene& scene) {
  CharacterControl* cc = CharacterControl::Instance;
  const Vec2 screen = Input::ScreenSize();
  GameObject* target = PickTarget(scene);
  GameObject* camera = cc && cc->MainCamera ? cc->MainCamera.Get() : scene.FindWithTag("MainCamera");
  if (!cc || !cc->AllowedToFire || !target || !camera) {
    if (holding_) {
      input_.Release();
      holding_ = false;
    }
    return;
  }
  if (!holding_) {
    pointerX_ = screen.x * 0.5f;
    pointerY_ = screen.y * 0.4f;
    input_.Press(pointerX_, pointerY_);
    holding_ = true;
    return;
  }
  // Aim a little above the target's feet: at the chest of a figure, the middle of a signpost.
  const Vec3 aimPoint = target->transform().position() + Vec3{0, 1.2f, 0};
  const Vec3 local = camera->transform().InverseTransformPoint(aimPoint);
  const float yaw = std::atan2(local.x, std::max(local.z, 0.01f));
  const float pitch = std::atan2(local.y, std::max(local.z, 0.01f));
  const float dx = std::clamp(yaw * 240.0f, -30.0f, 30.0f);
  const float dy = std::clamp(pitch * 240.0f, -30.0f, 30.0f);
  pointerX_ += dx;
  pointerY_ += dy;
  if (pointerX_ < 40 || pointerX_ > screen.x - 40 || pointerY_ < 40 || pointerY_ > screen.y - 40) {
    // Out of room: lift the finger; it goes down again at the centre next frame.
    input_.Release();
    holding_ = false;
    return;
  }
  input_.Move(pointerX_, pointerY_);
}

void Autoplay::SampleInput() {
  Engine* engine = Engine::Current();
  if (!engine || !engine->hasScene()) return;
  Scene& scene = engine->scene();
  ++sceneFrames_;
  LevelControl* level = LevelControl::Instance;
  if (!started_ && sceneFrames_ == 5) {
    input_.Press(20, 20);
    input_.Release();
    started_ = true;
    return;
  }
  if (!started_) return;
  if (level && level->LevelCompleted && endFrame_ < 0) {
    endFrame_ = sceneFrames_;
    ++levelsPlayed_;
    (level->IsWinning ? wins_ : losses_) += 1;
    Log::Info(std::string("Autoplay: level ") + (level->IsWinning ? "won" : "lost") + " after " +
              std::to_string(sceneFrames_) + " frames");
    if (holding_) {
      input_.Release();
      holding_ = false;
    }
  }
  if (endFrame_ >= 0) {
    // The end screen would offer the next level; the bot asks for it after a second.
    if (finished()) {
      if (Engine* e = Engine::Current()) e->RequestQuit();
    } else if (sceneFrames_ == endFrame_ + 60 && level) {
      level->ResetScene();
    }
    return;
  }
  Steer(scene);
}

void Autoplay::PrintSummary() const {
  std::printf("autoplay: %d level(s) played, %d won, %d lost\n", levelsPlayed_, wins_, losses_);
}

}  // namespace horde::app
