#pragma once
// Base of every behaviour on a scene object. Hooks run in this order: OnCreate (when the object is
// first active in the hierarchy), OnEnable, OnStart (once, before the first update), OnUpdate and
// OnLateUpdate every frame, OnDisable, OnDestroy. Physics delivers contacts and triggers after each
// fixed step.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event_arg.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

namespace horde {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// Where a component's own check reports what is wrong with one of its fields (or an item of a list
// field); the loader adds the file, the JSON pointer and the object.
class FieldCheck {
 public:
  virtual void Fail(std::string_view field, std::string message) = 0;
  virtual void Fail(std::string_view field, size_t index, std::string message) = 0;
  // False while checking a template: its instances may still set what it leaves out.
  virtual bool placed() const = 0;

 protected:
  ~FieldCheck() = default;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }
  static void Describe(TypeBuilder<Component>&) {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Checks what the field ranges of the reflection cannot say (an empty list, two pools with one tag,
  // a value that must not be 0), when a scene or template is loaded and by --check-data. Runs on the
  // loaded values once references are resolved, before any hook; reports through `check` only.
  virtual void CheckFields(FieldCheck& /*check*/) const {}

  // Hooks. At OnCreate a sibling may not be set up yet; at OnStart every object of the scene exists.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  // The layers (a bit per layer) whose contacts OnCollisionEnter cares about. Physics still
  // delivers every contact it finds, but it may skip looking for contacts between two bodies it
  // does not move when neither side cares about the other's layer.
  virtual unsigned ContactLayers() const { return ~0u; }
  // Whether this component's class has a contact hook, or trigger hooks, of its own. A class
  // that does not declare its type (HORDE_COMPONENT) is taken to hear both.
  bool HearsContacts() const;
  bool HearsTriggers() const;

  // Delayed calls by registered operation name, in game time. They fire while the object is
  // inactive and are cancelled when the component is destroyed.
  void Invoke(std::string_view operation, float seconds);
  void InvokeRepeating(std::string_view operation, float seconds, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;
  // Calls a registered operation now; false when this class has no operation of that name.
  bool CallOperation(std::string_view operation, const EventArg& arg = {});

  // Routines stop when the object is deactivated or destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Shorthands for the owner's queries.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;       // OnCreate has run
  bool enabledState_ = false;  // OnEnable ran more recently than OnDisable
  bool started_ = false;       // OnStart has run
  int updateIndex_ = -1;       // slot in the scene's update list, -1 when not in it
  bool startQueued_ = false;
};

}  // namespace horde

#include "platform/core/game_object.h"

namespace horde {
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return owner_->GetComponentInParent<T>(includeInactive);
}
}  // namespace horde
