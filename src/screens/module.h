#pragma once
// Screens: end of level, the HUD, settings and end panels, the tutorial.
namespace horde {

void RegisterScreensTypes();

}  // namespace horde
