#pragma once
// The one owner of the GL context and of everything made in it (shaders, buffers, the picture
// target, the text atlas). It is made by the game window on its SDL window and torn down, in
// reverse, before the window goes.
#include <cstdint>
#include <memory>
#include <string>

namespace horde {

class GlDevice {
 public:
  ~GlDevice();
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  // "llvmpipe (LLVM 15.0.6, 256 bits)", say.
  const std::string& rendererName() const;
  // Distinguishes this device's GPU copies of meshes from an earlier device's.
  uint32_t serial() const;

  struct Impl;
  Impl& impl() { return *impl_; }

  // `sdlWindow` is an SDL_Window*; `samples` > 1 asks for a multisampled picture.
  static std::unique_ptr<GlDevice> Create(void* sdlWindow, int samples, std::string* error);

 private:
  GlDevice();
  std::unique_ptr<Impl> impl_;
};

}  // namespace horde
