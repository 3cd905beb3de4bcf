#pragma once
// The scene's physics world, the one owner of the simulation library for a scene. Made on first
// use by scene.System<PhysicsWorld>(); steps in the frame's fixed steps. Each step: structural
// changes (shown, hidden, added or removed colliders, bodies and joints), then kinematic bodies and
// static colliders follow their transforms and scales, continuous bodies are swept, the world
// steps, dynamic bodies write their poses back, and contact and trigger events gathered during the
// step are delivered in a stable order (by the colliders' registration order).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/math/math.h"

namespace horde {

class Collider;
class CharacterController;
class CharacterJoint;
class Rigidbody;
class Scene;
struct RaycastHit;

class PhysicsWorld : public FrameSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(Scene& scene, float fixedDt) override;

  // Queries (see Physics for their meaning).
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, int layerMask,
                  RaycastHit& hit);
  int OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& out);
  void IgnoreCollision(Collider& a, Collider& b, bool ignore);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  // Brings the world up to date with every transform now (the next query needs no sync).
  void SyncTransforms();

  // Counts for tests and benchmarks.
  size_t bodyCount() const;
  size_t colliderCount() const;
  size_t touchingPairCount() const;
  // Work sized to the whole world that changes of structure have cost since the world was made:
  // sync orders and ragdoll groupings made anew, and the bodies, colliders and joints these and
  // the flush of changes looked at. Showing or hiding a pooled body should cost only its own few.
  struct StructureWork {
    long long syncOrders = 0;
    long long groupings = 0;
    long long visited = 0;
  };
  StructureWork structureWork() const;

  // ---- used by the components ----
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void AddJoint(CharacterJoint& j);
  void RemoveJoint(CharacterJoint& j);
  int MoveController(CharacterController& cc, const Vec3& delta, bool& grounded);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace horde
