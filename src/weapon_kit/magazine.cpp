/*
 * Defines the Magazine component and binds its capacity figure, picture and price to named fields.
 */
#include "weapon_kit/magazine.h"

#include "platform/ui/sprite.h"
#include "weapon_kit/price_range.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Magazine)
void Magazine::Describe(TypeBuilder<Magazine>& b) {
  // The minimum of 0 rules out a negative count; the price takes its limits from the shared
  // kPriceRange.
  b.Field("ammunitionTotal", &Magazine::ammunitionTotal, {.min = 0.0})
      .Field("sprite", &Magazine::sprite)
      .Field("Price", &Magazine::Price, kPriceRange);
}

}  // namespace horde
