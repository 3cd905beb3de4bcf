#pragma once
// Scene queries and the collision settings that hold for every scene: the 32 x 32 layer matrix,
// gravity and per-collider ignore pairs. Queries answer for the current scene's physics world and
// see transforms moved by game code since the last step (they sync once per frame, or at once
// after SyncTransforms()).
#include <limits>
#include <vector>

#include "platform/math/math.h"
#include "platform/physics/collision.h"

namespace horde {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;    // the collider's body, null for a static collider
  GameObject* gameObject = nullptr;  // the collider's object
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kAllLayers = -1;
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest collider (triggers included) whose layer is in layerMask along the ray, within
  // maxDistance. False for a zero direction, a negative distance or no current scene.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers) {
    return Raycast(origin, direction, maxDistance, layerMask, hit);
  }
  // A sphere of `radius` swept along the ray; the hit point is on the collider's surface.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, int layerMask,
                         RaycastHit& hit);
  // Every collider (triggers included) in layerMask touching the sphere, in a stable order; `out`
  // is cleared first. Answers the count.
  static int OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& out);

  // Keeps two colliders from touching (contacts, triggers and the other's sweeps) until undone or
  // until either is destroyed. Setting it forgets a contact in progress without an exit.
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);

  // The layer matrix, shared by every scene and kept across loads; it applies to contacts,
  // triggers and the sweeps of continuous bodies (not to raycasts, which take a mask).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Every pair collides again (tests; the engine's static reset calls it too).
  static void ResetLayerCollisions();
  // Bit n set when `layer` collides with layer n.
  static unsigned LayerCollisionMask(int layer);

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);

  // Makes the next query see every transform change made so far in this frame.
  static void SyncTransforms();
};

}  // namespace horde
