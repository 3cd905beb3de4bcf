#pragma once
// The game's own icon (desktop entry, window, package, the browser build's home screen): a crosshair
// over a zombie's hand on a dark red rounded square, drawn by code at any size so every size is sharp.
#include <cstdint>
#include <vector>

namespace horde {

// The sizes a desktop looks for under share/icons/hicolor/<size>x<size>/apps.
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// RGBA pixels, `size` by `size`, rows top first, not premultiplied. A full-bleed icon fills the whole
// square and keeps its picture inside the middle 80 %, as home screens that cut their own shape out
// of it (maskable icons) expect.
std::vector<uint8_t> PaintAppIcon(int size, bool fullBleed = false);

}  // namespace horde
