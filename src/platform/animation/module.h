#pragma once
// Animation: controllers (assets), animators, state behaviours and the animation system.
namespace horde {

void RegisterAnimationTypes();

}  // namespace horde
