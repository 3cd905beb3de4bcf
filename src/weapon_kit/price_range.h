#pragma once
// The range of every price the data gives a gun or a part: a price far beyond what a player can
// earn could never be paid, and beyond 2^24 the float that payments run on stops counting single
// coins.
#include "platform/core/type_info.h"

namespace horde {

inline const FieldOptions kPriceRange{.min = 0.0, .max = 1e6};

}  // namespace horde
