#pragma once
// The player: controller, health and stage movement, and the debug animation driver.
namespace horde {

void RegisterPlayerTypes();

}  // namespace horde
