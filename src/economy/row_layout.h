#pragma once
// The part rows float over their parts on the gun, and on a phone those parts sit close together
// (or, in some poses, off the screen). This pushes overlapping rows apart and keeps every row
// wholly inside an area of the screen, so each stays readable and pressable near its part.
#include <vector>

#include "platform/ui/ui_rect.h"

namespace horde {

class RectTransform;

// `area` in screen pixels; `gap` the least space left between two rows, in pixels.
void SpreadRowsOnScreen(const std::vector<RectTransform*>& rows, const UIRect& area, float gap);

// The rows in one line along the bottom edge of `area` (screen pixels), centred, `gap` apart,
// ordered left to right as their parts lie on the gun (their screen x when called), so the line
// reads like the gun above it and leaves the gun itself in view. A line wider than the area closes
// its gaps first and then overlaps evenly rather than leaving the screen.
void LayRowsInLine(const std::vector<RectTransform*>& rows, const UIRect& area, float gap);

}  // namespace horde
