#pragma once
// Draws what the ad network shows while an ad plays when the network does not draw it itself (the
// simulated network): a full-screen panel with the ad's label and the seconds left, so an ad never
// looks like the game froze.
#include <string>

#include "platform/core/component.h"

namespace horde {

class Label;

class AdPlaceholderView : public Component {
  HORDE_COMPONENT(AdPlaceholderView, Component)
 public:
  Handle<GameObject> Panel;
  Handle<Label> Title;
  Handle<Label> Countdown;

  void OnStart() override;
  void OnUpdate() override;

  bool GetShown() const { return shown_; }

 private:
  bool shown_ = false;
  int shownSeconds_ = -1;  // the countdown text is rebuilt only when its number changes
};

}  // namespace horde
