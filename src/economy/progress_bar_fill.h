#pragma once
// Shows a progress-bar widget as the fill of an image: the statistic bars of the upgrade screen
// are progress bars that the screen moves, and this draws them.
#include "platform/core/component.h"

namespace horde {

class Image;
class ProgressBar;

class ProgressBarFill : public Component {
  HORDE_COMPONENT(ProgressBarFill, Component)
 public:
  Handle<ProgressBar> Bar;  // default: the one on this object
  Handle<Image> Fill;       // default: the image on this object

  // At creation the siblings exist (they may not be set up yet, which does not matter here).
  void OnCreate() override;
  // Late, so a bar moved during the frame's tweens is drawn where it ended.
  void OnLateUpdate() override;
};

}  // namespace horde
