/*
 * Keeps one map from behaviour type name to factory, filled when a type defined with the macro
 * first runs its StaticType() and read to create behaviours by name.
 */
#include "platform/animation/state_behaviour.h"

#include <map>

namespace horde {

namespace {
std::map<std::string, detail::StateBehaviourFactory, std::less<>>& Factories() {
  static std::map<std::string, detail::StateBehaviourFactory, std::less<>> factories;
  return factories;
}
}  // namespace

const TypeInfo& StateBehaviour::StaticType() {
  static const TypeInfo& info = detail::BuildType<StateBehaviour>("StateBehaviour", nullptr, false);
  return info;
}

void detail::RegisterStateBehaviour(const std::string& name, StateBehaviourFactory factory) {
  Factories()[name] = factory;
}

// A type whose StaticType() has not run yet is reported as unknown too.
std::shared_ptr<StateBehaviour> CreateStateBehaviour(std::string_view typeName, std::string& error) {
  auto it = Factories().find(typeName);
  if (it == Factories().end()) {
    error = "unknown state behaviour '" + std::string(typeName) + "'";
    return nullptr;
  }
  return std::shared_ptr<StateBehaviour>(it->second());
}

}  // namespace horde
