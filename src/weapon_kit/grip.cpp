/*
 * Registers the grip's sprite and price as described fields, the price with kPriceRange.
 */
#include "weapon_kit/grip.h"

#include "platform/ui/sprite.h"
#include "weapon_kit/price_range.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Grip)
void Grip::Describe(TypeBuilder<Grip>& b) {
  b.Field("sprite", &Grip::sprite).Field("Price", &Grip::Price, kPriceRange);
}

}  // namespace horde
