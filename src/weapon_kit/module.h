#pragma once
// The weapon kit: the first-person character, its abstract bases, relays, action sounds and camera look.
namespace horde {

void RegisterWeaponKitTypes();

}  // namespace horde
