#pragma once
// Captions for the sounds that matter, for players who cannot hear them: a zombie of the stage
// that is close and out of sight (beside or behind the view) lights the marker on the screen's
// edge on the side it is coming from, so the player knows which way to turn. Off unless the
// player switches captions on in the settings panel. One per HUD.
#include "platform/core/component.h"

namespace horde {

class ThreatMarkers : public Component {
  HORDE_COMPONENT(ThreatMarkers, Component)
 public:
  Handle<GameObject> LeftMarker;
  Handle<GameObject> RightMarker;
  float Range = 15.0f;  // metres: a zombie farther away is no threat yet
  bool Enabled = false;

  void OnStart() override;
  void OnUpdate() override;

  // Which markers the last frame lit.
  bool leftShown() const { return leftShown_; }
  bool rightShown() const { return rightShown_; }

 private:
  void Show(GameObject* marker, bool on, float nearest);

  bool leftShown_ = false;
  bool rightShown_ = false;
};

}  // namespace horde
