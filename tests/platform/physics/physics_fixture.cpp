/*
 * Builds the objects the physics tests use and turns their collision callbacks into a list that
 * can be searched. A test makes a box or ball, may give it a body, and attaches a recorder tied to
 * its own vector. As the world runs, callbacks append events stamped with the frame and the shared
 * step count, and the test then counts them or looks up the earliest.
 */
#include "physics_fixture.h"

#include "platform/core/time.h"

namespace horde::test {

// Static, so recorders can read it without holding a counter; it runs on from world to world until
// a test zeroes it.
long long StepCounter::steps = 0;

HORDE_DEFINE_COMPONENT(Recorder)
void Recorder::Describe(TypeBuilder<Recorder>&) {}

void Recorder::OnCollisionEnter(const Collision& c) {
  // Only the first contact point is kept, and names are copied, so an event stays readable after
  // its objects are gone.
  if (log)
    log->push_back({"enter", gameObject().name, c.gameObject->name, c.GetContact(0).point, c.GetContact(0).normal,
                    Time::frameCount(), StepCounter::steps});
  // Runs even when no log is set.
  if (onCollision) onCollision(*this, c);
}
void Recorder::OnTriggerEnter(Collider& other) {
  if (log)
    log->push_back(
        {"trigger-enter", gameObject().name, other.gameObject().name, {}, {}, Time::frameCount(), StepCounter::steps});
}
void Recorder::OnTriggerExit(Collider& other) {
  if (log)
    log->push_back(
        {"trigger-exit", gameObject().name, other.gameObject().name, {}, {}, Time::frameCount(), StepCounter::steps});
}

GameObject* Box(Scene& s, const std::string& name, const Vec3& position, const Vec3& size, int layer,
                GameObject* parent) {
  GameObject* g = s.CreateObject(name, parent);
  g->transform().SetPosition(position);
  g->SetLayer(layer);
  g->AddComponent<BoxCollider>()->size = size;
  return g;
}

GameObject* Ball(Scene& s, const std::string& name, const Vec3& position, float radius, int layer, GameObject* parent) {
  GameObject* g = s.CreateObject(name, parent);
  g->transform().SetPosition(position);
  g->SetLayer(layer);
  g->AddComponent<SphereCollider>()->radius = radius;
  return g;
}

Rigidbody* AddBody(GameObject* g, bool kinematic, bool gravity, bool continuous, float mass) {
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetKinematic(kinematic);
  rb->SetUseGravity(gravity);
  rb->SetContinuous(continuous);
  rb->SetMass(mass);
  return rb;
}

Recorder* Record(GameObject* g, std::vector<Event>& log) {
  auto* r = g->AddComponent<Recorder>();
  // Only the address is kept, so the vector must outlive the callbacks.
  r->log = &log;
  return r;
}

int Count(const std::vector<Event>& log, const std::string& kind, const std::string& receiver,
          const std::string& other) {
  int n = 0;
  // An empty other matches any partner.
  for (const Event& e : log)
    if (e.kind == kind && e.receiver == receiver && (other.empty() || e.other == other)) ++n;
  return n;
}

const Event* First(const std::vector<Event>& log, const std::string& kind, const std::string& receiver,
                   const std::string& other) {
  // The result points into the log, so a later append may leave it dangling; null means no match.
  for (const Event& e : log)
    if (e.kind == kind && e.receiver == receiver && (other.empty() || e.other == other)) return &e;
  return nullptr;
}

}  // namespace horde::test
