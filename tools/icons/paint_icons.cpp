// Build step: writes the game's icon as PNGs at every desktop size, for the install and the package
// (paint_icons OUTDIR writes OUTDIR/<size>x<size>/apps/horde.png, the hicolor theme layout).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/ui/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: paint_icons OUTDIR\n");
    return 2;
  }
  for (const int size : horde::kAppIconSizes) {
    const std::filesystem::path dir =
        std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = (dir / "horde.png").string();
    if (!horde::WritePng(file, horde::PaintAppIcon(size), size, size, /*topFirst=*/true)) {
      std::fprintf(stderr, "paint_icons: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
