#pragma once
// Enemies and combat: the enemy kinds, body-part hit detection, projectiles and explosions.
namespace horde {

void RegisterCombatTypes();

}  // namespace horde
