#pragma once
// The bar under the HUD's top band that tells the player a boss has come and how much of it is
// left: the boss's name over a fill that follows its health. Shown from the moment the boss enters
// (its roar) and hidden when it dies or leaves the scene. One per HUD.
#include "platform/core/component.h"

namespace horde {

class Image;
class Label;

class BossHealthBar : public Component {
  HORDE_COMPONENT(BossHealthBar, Component)
 public:
  Handle<GameObject> Bar;  // shown while a boss is alive; the name and the fill sit under it
  Handle<Label> Name;
  Handle<Image> Fill;

  void CheckFields(FieldCheck& check) const override;
  void OnStart() override;
  void OnLateUpdate() override;

  // What the last frame showed.
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace horde
