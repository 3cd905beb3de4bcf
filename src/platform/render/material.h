#pragma once
// A surface: base colour (alpha below 1 draws blended), emission added after lighting, an unlit
// switch for things that glow or must read flat (sparks, coins, signs), and a rim: light added
// where the surface turns away from the view, so a figure's outline stands out against a dark sky
// or a dark street whatever the scene's lights do.
#include "platform/core/type_info.h"

namespace horde {

class Material : public Asset {
  HORDE_ASSET(Material)
 public:
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  bool unlit = false;
  // Added at grazing angles: rim * (1 - facing)^rimPower, where facing is 1 for a face that looks
  // straight at the camera. Black (the default) adds nothing.
  Color rim{0, 0, 0, 1};
  float rimPower = 3.0f;

  bool hasRim() const { return rim.r > 0.0f || rim.g > 0.0f || rim.b > 0.0f; }

  bool transparent() const { return color.a < 0.999f; }
};

}  // namespace horde
