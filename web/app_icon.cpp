// Writes the browser build's home-screen icon: the game's own icon, as the desktop has it.
//   horde_app_icon SIZE OUT.png [--maskable]
// A maskable icon fills the whole square and keeps its picture inside the middle 80 %, as home
// screens that cut their own shape out of it expect.
#include "platform/ui/app_icon.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/renderer.h"

int main(int argc, char** argv) {
  if (argc < 3 || (argc == 4 && std::string(argv[3]) != "--maskable") || argc > 4) {
    std::fprintf(stderr, "usage: horde_app_icon SIZE OUT.png [--maskable]\n");
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[1], &end, 10);
  if (*end != '\0' || size < 16 || size > 2048) {
    std::fprintf(stderr, "horde_app_icon: SIZE must be a whole number of pixels from 16 to 2048, not '%s'\n", argv[1]);
    return 2;
  }
  const int side = static_cast<int>(size);
  if (!horde::WritePng(argv[2], horde::PaintAppIcon(side, argc == 4), side, side, /*topFirst=*/true)) {
    std::fprintf(stderr, "horde_app_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
