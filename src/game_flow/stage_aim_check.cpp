/*
 * Checks that the view can turn to every place a stage's enemies may be shot from. CheckStagesAim
 * walks the stages of a scene and files each sentence CheckStageAim returns under the stage's
 * path. Angles are taken relative to the look direction, so 0 is straight ahead and left is
 * negative. The checks run from basic to fine, and a failed one ends the stage's check because the
 * later ones build on it.
 */
#include "game_flow/stage_aim_check.h"

#include <cmath>
#include <cstdio>

#include "combat/enemy_behavior.h"
#include "game_flow/single_stage_manager.h"
#include "platform/core/scene.h"

namespace horde {

namespace {

// Signed degrees from `forward` to `to` in the ground plane, positive to the right (+x of +z).
float BearingDegrees(const Vec3& forward, const Vec3& to) {
  // Height is ignored. With forward along +z, a target along +x gives 90.
  const float a = std::atan2(forward.x, forward.z);
  const float b = std::atan2(to.x, to.z);
  // The raw difference can pass half a turn: headings of 170 and -170 differ by -340, which the
  // loops bring to 20, the short way round.
  float d = (b - a) * 57.29578f;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

// Rounds for the message only; the comparisons use the full value, so an enemy at 80.3 can be
// reported as 80 against a limit of 80.
std::string Degrees(float d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", d);
  return text;
}

}  // namespace

std::vector<std::string> CheckStageAim(const SingleStageManager& stage, const StageAimRule& rule) {
  std::vector<std::string> problems;
  std::vector<EnemyBehavior*> enemies;
  stage.gameObject().GetComponentsInChildren<EnemyBehavior>(enemies, true);
  if (enemies.empty()) return problems;
  // Tested first because the getters answer (0, 0, 0) for an unset marker, which would give a
  // believable but meaningless bearing. Only the first one lacking is named.
  const char* missing = !stage.LeftLimit    ? "LeftLimit"
                        : !stage.RightLimit ? "RightLimit"
                        : !stage.LookTarget ? "LookTarget"
                                            : nullptr;
  if (missing) {
    problems.push_back(std::string("has enemies but no ") + missing + ", so the view's turn cannot be checked");
    return problems;
  }
  const Vec3 stand = stage.transform().position();
  const Vec3 look = stage.ReturnLookTG() - stand;
  const float left = BearingDegrees(look, stage.GetLeftLimit() - stand);
  const float right = BearingDegrees(look, stage.GetRightLimit() - stand);
  if (left >= right) {
    problems.push_back("its LeftLimit (" + Degrees(left) + " degrees) is not left of its RightLimit (" +
                       Degrees(right) + " degrees) as seen from the stage");
    return problems;
  }
  // Starts from the crowd's arc and is only ever widened. With limits of -80 and 80, an enemy at
  // 78 is inside them, but its 5 degrees of margin push highest to 83 and the stage is reported.
  float lowest = -rule.crowdArcDegrees, highest = rule.crowdArcDegrees;
  for (const EnemyBehavior* enemy : enemies) {
    const float bearing = BearingDegrees(look, enemy->transform().position() - stand);
    lowest = std::min(lowest, bearing - rule.marginDegrees);
    highest = std::max(highest, bearing + rule.marginDegrees);
    if (bearing < left || bearing > right)
      problems.push_back("enemy \"" + enemy->gameObject().name + "\" waits at " + Degrees(bearing) +
                         " degrees, outside the turn limits [" + Degrees(left) + ", " + Degrees(right) + "]");
  }
  // An enemy outside the limits has also widened the arc past them, so the message below would
  // repeat the same trouble.
  if (!problems.empty()) return problems;
  if (lowest < left || highest > right)
    problems.push_back("enemies can strike from " + Degrees(lowest) + " to " + Degrees(highest) +
                       " degrees round the player, but the view turns only from " + Degrees(left) + " to " +
                       Degrees(right) + " (move LeftLimit/RightLimit out)");
  return problems;
}

void CheckStagesAim(const Scene& scene, const std::string& file, DataErrors& errors) {
  std::vector<SingleStageManager*> stages;
  scene.FindObjectsOfType<SingleStageManager>(stages, true);
  for (const SingleStageManager* stage : stages)
    for (const std::string& problem : CheckStageAim(*stage))
      errors.push_back({file, stage->gameObject().Path(), problem});
}

}  // namespace horde
