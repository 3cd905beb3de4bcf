#pragma once
// What the upgrade screen asks of the tutorial, in one place: the tutorial decides when the free
// (advertisement) buttons may show and is told about the upgrade steps it guides.
namespace horde {

class GameObject;

namespace tutorial_link {

// True once the tutorial is over, so a free upgrade by advertisement may be offered.
bool IsRewardAdAvailable();
void FinishHoldForUpgrade();
void FinishQuitUpgrade();
void StartHoldForUpgrade(GameObject* row);
void StartTapToUpgrade();
// The upgrade screen opened (true) or closed (false): the start panel steps aside meanwhile.
void UpgradeScreenShown(bool shown);

}  // namespace tutorial_link
}  // namespace horde
