// The one home of the PNG writer's implementation.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/render/renderer.h"

namespace horde {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, bool topFirst) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return false;
  // PNG rows go top first; rows read back from GL arrive bottom first.
  const int stride = width * 4;
  stbi_flip_vertically_on_write(topFirst ? 0 : 1);
  int length = 0;
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), stride, width, height, 4, &length);
  stbi_flip_vertically_on_write(0);
  if (!png) return false;
  // Written here rather than by the library, which does not look at what fwrite and fclose answer:
  // a full disk must not pass for a written picture.
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool ok = out && std::fwrite(png, 1, static_cast<size_t>(length), out) == static_cast<size_t>(length);
  if (out) ok = std::fclose(out) == 0 && ok;
  const int why = errno;
  std::free(png);
  if (!ok) errno = why ? why : EIO;
  return ok;
}

}  // namespace horde
