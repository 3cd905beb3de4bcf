#pragma once
// Shows an object only while a bool parameter of an animator is set: the upgrade button's badge
// appears while something can be bought. (Animations move and turn parts but never hide them.)
#include <string>

#include "platform/core/component.h"

namespace horde {

class Animator;

class AnimatorBoolShow : public Component {
  HORDE_COMPONENT(AnimatorBoolShow, Component)
 public:
  Handle<Animator> Source;
  std::string Parameter;
  Handle<GameObject> Target;

  // At first active the parameter name is hashed once.
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  int parameterId_ = 0;
};

}  // namespace horde
