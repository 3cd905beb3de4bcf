#pragma once
// Economy: the money balance, the upgrade screen, part upgrades and gun evolution.
namespace horde {

void RegisterEconomyTypes();

}  // namespace horde
