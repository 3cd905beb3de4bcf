#pragma once
// Draws the selection ring around the crosshair. The player's controller drives the ring's animator
// (SelectOn while the crosshair rests on a road or a pickup, SelectFill from 0 to 1 as the choice
// fills); this view shows that state on the HUD: a faint track and an arc that sweeps clockwise
// from the top, so the player sees that something is filling and how soon it will be chosen.
#include "platform/core/component.h"

namespace horde {

class Image;

class SelectionRingView : public Component {
  HORDE_COMPONENT(SelectionRingView, Component)
 public:
  Handle<Image> Track;
  Handle<Image> Fill;

  void OnUpdate() override;

  // For tests: whether the ring shows and how much of it is filled.
  bool GetShown() const { return Shown; }
  float GetFilled() const { return Filled; }

 private:
  bool Shown = false;
  float Filled = 0;
};

}  // namespace horde
