#pragma once
// A data rule for `--check-data`: every place an enemy of a stage can be shot from must lie inside
// the stage's turn limits. An enemy the view cannot turn to never dies, the stage never ends, and
// when its blows are weaker than the player's healing nobody can lose either: the run locks up.
//
// Bearings are measured in the ground plane from where the player stands (the stage object),
// against the direction of the stage's look target:
//   - each enemy where it waits for the stage to start (the first thing the player aims at), and
//   - the arc of the reach circle where the crowd stops to strike: enemies that arrive together
//     push each other sideways round the player, well beyond the bearings they came from.
#include <string>
#include <vector>

#include "platform/data/data_error.h"

namespace horde {

class Scene;
class SingleStageManager;

struct StageAimRule {
  // How far either side of the look direction the crowd is pushed round the player when it strikes
  // (the shipped levels measure up to 74 degrees with five to eight zombies arriving together).
  float crowdArcDegrees = 75.0f;
  // Room kept between an enemy's own bearing and a limit: the view slows as it nears a limit marker.
  float marginDegrees = 5.0f;
};

// What is wrong with one stage ("" when nothing). Each problem is one sentence.
std::vector<std::string> CheckStageAim(const SingleStageManager& stage, const StageAimRule& rule = {});

// Every stage of a loaded scene; problems are reported against `file` with the stage's path.
void CheckStagesAim(const Scene& scene, const std::string& file, DataErrors& errors);

}  // namespace horde
