/*
 * Builds one shared table of animator hashes from a list that pairs each animation name with an
 * AHashes member. Get walks the list on its first call, hashes each name and stores the result
 * through the paired member; later calls return the same table.
 */
#include "weapon_kit/ahashes.h"

#include "platform/animation/animator_hash.h"

namespace horde {

// The text itself is hashed, so it has to be the name the animator uses, spaces included: "Bolt
// Action" has one, "IsInspecting" has none. The member beside it decides where the hash goes, so a
// new name needs its own member in the same row.
const AHashes::Entry AHashes::kEntries[] = {
    {"Aim", &AHashes::Aim},
    {"Running", &AHashes::Running},
    {"Crouching", &AHashes::Crouching},
    {"Reloading", &AHashes::Reloading},
    {"Holstered", &AHashes::Holstered},
    {"IsInspecting", &AHashes::IsInspecting},
    {"Bolt Action", &AHashes::BoltAction},
    {"Aiming", &AHashes::Aiming},
    {"Movement", &AHashes::Movement},
    {"Leaning Forward", &AHashes::LeaningForward},
    {"Aiming Speed Multiplier", &AHashes::AimingSpeedMultiplier},
    {"Turning", &AHashes::Turning},
    {"Horizontal", &AHashes::Horizontal},
    {"Vertical", &AHashes::Vertical},
    {"Play Rate Locomotion", &AHashes::PlayRateLocomotion},
    {"Play Rate Locomotion Forward", &AHashes::PlayRateLocomotionForward},
    {"Play Rate Locomotion Sideways", &AHashes::PlayRateLocomotionSideways},
    {"Play Rate Locomotion Backwards", &AHashes::PlayRateLocomotionBackwards},
    {"Leaning", &AHashes::Leaning},
    {"Leaning Input", &AHashes::LeaningInput},
    {"Stop", &AHashes::Stop},
    {"Inspecting", &AHashes::Inspecting},
    {"Meleeing", &AHashes::Meleeing},
    {"Grenading", &AHashes::Grenading},
    {"Holstering", &AHashes::Holstering},
    {"Lowered", &AHashes::Lowered},
    {"Alpha Action Offset", &AHashes::AlphaActionOffset},
    {"Alpha IK Hand Left", &AHashes::AlphaIKHandLeft},
    {"Alpha IK Hand Right", &AHashes::AlphaIKHandRight},
    {"Fire", &AHashes::Fire},
    {"Fire Empty", &AHashes::FireEmpty},
    {"Reload", &AHashes::Reload},
    {"Reload Empty", &AHashes::ReloadEmpty},
    {"Reload Open", &AHashes::ReloadOpen},
    {"Inspect", &AHashes::Inspect},
    {"Unholster", &AHashes::Unholster},
    {"Grenade Throw", &AHashes::GrenadeThrow},
    {"Knife Attack", &AHashes::KnifeAttack},
    {"Slide Back", &AHashes::SlideBack},
    {"ReplaceMuzzle", &AHashes::ReplaceMuzzle},
    {"ReplaceScope", &AHashes::ReplaceScope},
    {"ReplaceGrip", &AHashes::ReplaceGrip},
    {"ReplaceMagazine", &AHashes::ReplaceMagazine},
};
// Taken from the array's size, so it follows when an entry is added or removed.
const int AHashes::kEntryCount = static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0]));

const AHashes& AHashes::Get() {
  // The lambda runs once, when this static is initialised; C++ makes other threads wait until that
  // is done.
  static const AHashes table = [] {
    AHashes t;
    for (const Entry& e : kEntries) t.*(e.hash) = AnimatorHash(e.name);
    return t;
  }();
  return table;
}

}  // namespace horde
