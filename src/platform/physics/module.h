#pragma once
// Physics: rigid bodies, colliders, ragdoll joints, the character controller, layers, queries and
// contact and trigger events.
namespace horde {

void RegisterPhysicsTypes();

}  // namespace horde
