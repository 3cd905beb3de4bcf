/*
 * Links a behaviour to its owner and, through it, to the scene. Delayed calls, routines and enable
 * changes are handed to the scene; with no owner or scene, those requests have no effect there.
 * The transform and scene accessors make no such check and need both links set.
 */
#include "platform/core/component.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace horde {

const TypeInfo& Component::StaticType() {
  // The lambda runs on the first call only, so the type is registered once.
  static const TypeInfo& info = []() -> const TypeInfo& {
    auto* t = new TypeInfo();
    t->name = "Component";
    t->isComponent = true;
    t->isAbstract = true;
    TypeRegistry::Add(t);
    return *t;
  }();
  return info;
}

bool Component::HearsContacts() const {
  const TypeInfo& t = GetType();
  // An undeclared class reports Component's own TypeInfo, which cannot tell what hooks the class
  // has, so the answer is yes.
  return &t == &StaticType() || t.hearsContacts;
}
bool Component::HearsTriggers() const {
  const TypeInfo& t = GetType();
  return &t == &StaticType() || t.hearsTriggers;
}

Transform& Component::transform() const {
  return owner_->transform();
}
Scene& Component::scene() const {
  return *owner_->scene();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the scene is told, so code it runs in response reads the new value.
  enabled_ = enabled;
  if (owner_ && owner_->scene()) owner_->scene()->OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::Invoke(std::string_view operation, float seconds) {
  // The negative rate marks a call that does not repeat.
  if (owner_ && owner_->scene()) owner_->scene()->AddDelayedCall(*this, operation, seconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view operation, float seconds, float rate) {
  if (owner_ && owner_->scene()) owner_->scene()->AddDelayedCall(*this, operation, seconds, rate);
}

void Component::CancelInvoke() {
  if (owner_ && owner_->scene()) owner_->scene()->CancelDelayedCalls(*this, {});
}

void Component::CancelInvoke(std::string_view operation) {
  // An empty name would cancel all of this component's calls, as the overload without a name does,
  // so it is ignored here.
  if (owner_ && owner_->scene() && !operation.empty()) owner_->scene()->CancelDelayedCalls(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
  return owner_ && owner_->scene() && owner_->scene()->HasDelayedCall(*this, operation);
}

bool Component::CallOperation(std::string_view operation, const EventArg& arg) {
  const OperationFn* fn = GetType().FindOperation(operation);
  if (!fn) return false;
  (*fn)(this, arg);
  return true;
}

RoutineId Component::StartRoutine(Routine routine) {
  if (!owner_ || !owner_->scene() || !owner_->activeInHierarchy()) {
    Log::Warn("StartRoutine: '" + (owner_ ? owner_->name : std::string("?")) +
              "' is inactive; the routine does not run");
    // The empty id is harmless to keep: StopRoutine ignores it.
    return {};
  }
  return owner_->scene()->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (owner_ && owner_->scene() && id) owner_->scene()->StopRoutine(*this, id);
}

void Component::StopAllRoutines() {
  if (owner_ && owner_->scene()) owner_->scene()->StopRoutines(*this);
}

}  // namespace horde
