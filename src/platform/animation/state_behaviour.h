#pragma once
// A behaviour attached to an animation state in a controller, referenced there by its registered
// type name. Its entry hook runs in the animator phase each time the state is entered (playing the
// current state again is a new entry). One instance per state of a loaded controller is shared by
// every animator using that controller: keep per-animator data on the animator's object, not here.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/type_info.h"

namespace horde {

class Animator;

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  static const TypeInfo& StaticType();
  static void Describe(TypeBuilder<StateBehaviour>&) {}
  virtual const TypeInfo& GetType() const { return StaticType(); }
  // The object the reflected fields live in (the most derived class; see the macro below).
  virtual void* ReflectedObject() { return this; }

  virtual void OnStateEnter(Animator& /*animator*/, int /*layer*/) {}
};

// Makes a fresh behaviour of a registered type; null (with a message) when the name is unknown.
std::shared_ptr<StateBehaviour> CreateStateBehaviour(std::string_view typeName, std::string& error);

namespace detail {
using StateBehaviourFactory = StateBehaviour* (*)();
void RegisterStateBehaviour(const std::string& name, StateBehaviourFactory factory);
}  // namespace detail

}  // namespace horde

// In a behaviour class body: HORDE_STATE_BEHAVIOUR(PlaySound, StateBehaviour).
#define HORDE_STATE_BEHAVIOUR(Type, Base)             \
 public:                                              \
  using Super = Base;                                 \
  static const ::horde::TypeInfo& StaticType();       \
  const ::horde::TypeInfo& GetType() const override { \
    return StaticType();                              \
  }                                                   \
  void* ReflectedObject() override {                  \
    return this;                                      \
  }                                                   \
  static void Describe(::horde::TypeBuilder<Type>& b);

// In the .cpp, followed by `void Type::Describe(TypeBuilder<Type>& b) { ... }`. Calling
// StaticType() (from the module's Register...Types) makes the name known to controllers.
#define HORDE_DEFINE_STATE_BEHAVIOUR(Type)                                                                      \
  const ::horde::TypeInfo& Type::StaticType() {                                                                 \
    static const ::horde::TypeInfo& info = []() -> const ::horde::TypeInfo& {                                   \
      const ::horde::TypeInfo& t = ::horde::detail::BuildType<Type>(#Type, &Super::StaticType(), false);        \
      ::horde::detail::RegisterStateBehaviour(t.name, []() -> ::horde::StateBehaviour* { return new Type(); }); \
      return t;                                                                                                 \
    }();                                                                                                        \
    return info;                                                                                                \
  }
