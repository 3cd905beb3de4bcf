#include "weapon_kit/grip.h"

#include "platform/ui/sprite.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Grip)
void Grip::Describe(TypeBuilder<Grip>& b) {
  b.Field("sprite", &Grip::sprite).Field("Price", &Grip::Price, {.min = 0.0});
}

}  // namespace horde
