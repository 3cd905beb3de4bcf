#pragma once
// A surface: base colour (alpha below 1 draws blended), emission added after lighting, and an unlit
// switch for things that glow or must read flat (sparks, coins, signs).
#include "platform/core/type_info.h"

namespace horde {

class Material : public Asset {
  HORDE_ASSET(Material)
 public:
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  bool unlit = false;

  bool transparent() const { return color.a < 0.999f; }
};

}  // namespace horde
