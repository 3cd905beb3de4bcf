#pragma once
// What a receiver learns when a contact begins: the other collider, its object and body, and the
// point where they touch. The normal points from the other collider toward the receiver, so the
// two sides of one contact see opposite normals.
#include "platform/math/math.h"

namespace horde {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float separation = 0;  // negative while the two overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object (layer and tag tests)
  Rigidbody* rigidbody = nullptr;    // the other collider's body, null for a static collider
  Vec3 relativeVelocity{0, 0, 0};    // the receiver's velocity minus the other's
  ContactPoint contact;

  int contactCount() const { return 1; }
  // Every contact reports one point, the deepest of the step; any index answers it.
  const ContactPoint& GetContact(int /*index*/) const { return contact; }
  Transform& transform() const;
};

}  // namespace horde
