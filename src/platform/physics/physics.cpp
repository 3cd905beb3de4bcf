/*
 * Static front for the physics settings and scene queries. The layer matrix and gravity sit in one
 * process-wide Settings object, while raycasts, sweeps and overlaps go to the PhysicsWorld of the
 * current scene and find nothing when there is none. Ignore pairs go to the world of the two
 * colliders' own scene, which need not be the current one.
 */
#include "platform/physics/physics.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace horde {

namespace {

// Bit b of rows[a] is set while layers a and b collide. The version grows with each change to the
// rows, so a reader that remembers it can tell when something derived from them is stale;
// SetGravity leaves it alone.
struct Settings {
  unsigned rows[Physics::kLayerCount];
  unsigned version = 1;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  Settings() { Reset(); }
  void Reset() {
    for (unsigned& r : rows) r = ~0u;
    gravity = {0.0f, -9.81f, 0.0f};
    ++version;
  }
};

Settings& Global() {
  static Settings settings;
  // A second static, so that the reset hook is registered just once however often Global() is
  // called.
  static const bool registered = (Engine::AddStaticReset([] { Global().Reset(); }), true);
  (void)registered;
  return settings;
}

bool ValidLayer(int layer) {
  return layer >= 0 && layer < Physics::kLayerCount;
}

PhysicsWorld* CurrentWorld() {
  Engine* e = Engine::Current();
  if (!e || !e->hasScene()) return nullptr;
  return &e->scene().System<PhysicsWorld>();
}

}  // namespace

namespace physics_detail {
unsigned LayerRow(int layer) {
  return ValidLayer(layer) ? Global().rows[layer] : 0u;
}
bool LayersCollide(int a, int b) {
  return ValidLayer(a) && ValidLayer(b) && (Global().rows[a] >> b & 1u);
}
unsigned LayerMatrixVersion() {
  return Global().version;
}
}  // namespace physics_detail

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Error("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  Settings& s = Global();
  // With a = 8 and b = 9, bit 9 of row 8 and bit 8 of row 9 change together, which keeps the
  // matrix symmetric. Repeating a setting leaves both rows equal to these copies, so the version
  // stays put.
  const unsigned before[2] = {s.rows[a], s.rows[b]};
  if (ignore) {
    s.rows[a] &= ~(1u << b);
    s.rows[b] &= ~(1u << a);
  } else {
    s.rows[a] |= 1u << b;
    s.rows[b] |= 1u << a;
  }
  if (before[0] != s.rows[a] || before[1] != s.rows[b]) ++s.version;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  // The range check is repeated because LayersCollide answers false for a bad layer, which negated
  // would read as ignored.
  return ValidLayer(a) && ValidLayer(b) && !physics_detail::LayersCollide(a, b);
}

void Physics::ResetLayerCollisions() {
  Settings& s = Global();
  for (unsigned& r : s.rows) r = ~0u;
  ++s.version;
}

unsigned Physics::LayerCollisionMask(int layer) {
  return physics_detail::LayerRow(layer);
}

Vec3 Physics::gravity() {
  return Global().gravity;
}
void Physics::SetGravity(const Vec3& g) {
  Global().gravity = g;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit) {
  PhysicsWorld* w = CurrentWorld();
  return w && w->Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, int layerMask,
                         RaycastHit& hit) {
  PhysicsWorld* w = CurrentWorld();
  return w && w->SphereCast(origin, radius, direction, maxDistance, layerMask, hit);
}

int Physics::OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& out) {
  // Cleared before the world is looked up, so no old results remain when there is no scene.
  out.clear();
  PhysicsWorld* w = CurrentWorld();
  return w ? w->OverlapSphere(center, radius, layerMask, out) : 0;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  Scene* scene = a->gameObject().scene();
  if (!scene || scene != b->gameObject().scene()) {
    Log::Error("IgnoreCollision: the two colliders are not in one scene");
    return;
  }
  scene->System<PhysicsWorld>().IgnoreCollision(*a, *b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  if (!a || !b || a == b) return false;
  Scene* scene = a->gameObject().scene();
  if (!scene || scene != b->gameObject().scene()) return false;
  return scene->System<PhysicsWorld>().GetIgnoreCollision(*a, *b);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = CurrentWorld()) w->SyncTransforms();
}

Transform* RaycastHit::transform() const {
  return gameObject ? &gameObject->transform() : nullptr;
}
// Needs gameObject to be set, whereas RaycastHit::transform() answers null without one.
Transform& Collision::transform() const {
  return gameObject->transform();
}

}  // namespace horde
