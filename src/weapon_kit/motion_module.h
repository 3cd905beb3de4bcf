#pragma once
// Registration of the kit's procedural motions, their data, the scene portal and the HUD elements.
namespace horde {

void RegisterMotionTypes();

}  // namespace horde
