/*
 * Each frame finds the nearest living enemy out of view on either side of the camera and lights
 * that side's marker, brighter the nearer it is. OnUpdate gathers the two distances from the
 * player's enemy list; Show turns one distance into a marker's active state and alpha.
 */
#include "screens/threat_markers.h"

#include <algorithm>
#include <limits>

#include "combat/enemy_behavior.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "player/character_control.h"

namespace horde {

HORDE_DEFINE_COMPONENT(ThreatMarkers)
void ThreatMarkers::Describe(TypeBuilder<ThreatMarkers>& b) {
  b.Field("LeftMarker", &ThreatMarkers::LeftMarker)
      .Field("RightMarker", &ThreatMarkers::RightMarker)
      .Field("Range", &ThreatMarkers::Range, {.min = 0.0})
      .Field("Enabled", &ThreatMarkers::Enabled);
}

void ThreatMarkers::OnStart() {
  // Both markers start hidden, whatever state the layout left them in.
  Show(LeftMarker.Get(), false, 0);
  Show(RightMarker.Get(), false, 0);
}

void ThreatMarkers::OnUpdate() {
  // Stands for "nobody on this side"; it stays in place when captions are off, the player is dead
  // or there is no camera, so the same lines below hide the markers.
  constexpr float kNone = std::numeric_limits<float>::max();
  float nearestLeft = kNone;
  float nearestRight = kNone;
  const CharacterControl* player = CharacterControl::Instance;
  const Camera* camera = Camera::Main();
  const auto* enemies = player && !player->IsDead ? player->GetEnemies() : nullptr;
  if (Enabled && camera && enemies) {
    const Transform& eye = camera->transform();
    const float width = static_cast<float>(Camera::ScreenWidth());
    const float height = static_cast<float>(Camera::ScreenHeight());
    for (const Handle<GameObject>& h : *enemies) {
      const GameObject* enemy = h.Get();
      if (!enemy || !enemy->activeInHierarchy()) continue;
      const auto* behaviour = enemy->GetComponent<EnemyBehavior>();
      if (!behaviour || behaviour->IsDead) continue;
      // The chest, not the feet: a zombie whose feet are just below the picture is in sight.
      const Vec3 at = enemy->transform().position() + Vec3(0, 1, 0);
      const Vec3 offset = at - eye.position();
      const float distance = glm::length(offset);
      if (distance > Range) continue;
      const Vec3 screen = camera->WorldToScreenPoint(at);
      // The depth test is needed because a point behind the camera can still project to x and y
      // inside the screen.
      const bool inSight = screen.z > 0 && screen.x >= 0 && screen.x <= width && screen.y >= 0 && screen.y <= height;
      if (inSight) continue;
      // The sign of the offset along the camera's right axis picks the side; an enemy exactly
      // behind gives 0 and counts as right.
      float& nearest = glm::dot(offset, eye.right()) >= 0 ? nearestRight : nearestLeft;
      nearest = std::min(nearest, distance);
    }
  }
  Show(LeftMarker.Get(), nearestLeft < kNone, nearestLeft);
  Show(RightMarker.Get(), nearestRight < kNone, nearestRight);
  leftShown_ = nearestLeft < kNone;
  rightShown_ = nearestRight < kNone;
}

void ThreatMarkers::Show(GameObject* marker, bool on, float nearest) {
  if (!marker) return;
  if (marker->activeSelf() != on) marker->SetActive(on);
  if (!on) return;
  // Closer is brighter: a zombie at arm's length is the one to turn to first.
  const float closeness = Range > 0 ? 1.0f - std::clamp(nearest / Range, 0.0f, 1.0f) : 1.0f;
  // Alpha runs from 0.6 at the edge of Range to 1.0 at no distance: with Range 15, an enemy 3 away
  // has closeness 0.8 and alpha 0.92.
  if (Graphic* graphic = marker->GetComponent<Graphic>()) graphic->color.a = 0.6f + 0.4f * closeness;
}

}  // namespace horde
