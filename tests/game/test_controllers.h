#pragma once
// Small animation controllers made in code for the game's tests: states that loop or end, and a
// controller holding just the parameters a component sets (its states are idle poses).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/animator_controller.h"

namespace horde::test {

inline AnimatorState MakeState(const char* name, float length, bool loop = false) {
  AnimatorState s;
  s.name = name;
  s.length = length;
  s.loop = loop;
  return s;
}

// Not prepared: callers may add transitions first, then Prepare it before an animator uses it.
inline std::unique_ptr<AnimatorController> MakeSimpleController(
    const std::string& id, const std::vector<std::pair<std::string, AnimatorParameterType>>& params,
    std::initializer_list<const char*> states = {"Idle"}) {
  auto c = std::make_unique<AnimatorController>();
  c->id = id;
  for (const auto& [name, type] : params) {
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    c->parameters.push_back(p);
  }
  AnimatorLayer layer;
  layer.name = "Base";
  for (const char* s : states) layer.states.push_back(MakeState(s, 1.0f, true));
  c->layers.push_back(layer);
  return c;
}

// A controller with only bool parameters, prepared.
inline std::unique_ptr<AnimatorController> MakeBoolController(const std::string& id,
                                                              std::initializer_list<const char*> bools) {
  std::vector<std::pair<std::string, AnimatorParameterType>> params;
  for (const char* b : bools) params.emplace_back(b, AnimatorParameterType::Bool);
  auto c = MakeSimpleController(id, params);
  std::string error;
  if (!c->Prepare(error)) ADD_FAILURE() << id << ": " << error;
  return c;
}

}  // namespace horde::test
