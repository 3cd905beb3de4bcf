#pragma once
// Draws the current scene every frame (an engine-wide system: engine.AddSystem(&renderer)). Cameras
// draw in depth order with their culling masks; meshes are drawn instanced, one draw per mesh and
// material; then blob shadows, particles, trails, debug lines and 3D labels; the interface last.
// The picture goes to the window, or stays in the offscreen target for ReadPixels/SaveScreenshot.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/math/math.h"

namespace horde {

class GameWindow;
class OverlayBatch;

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;  // mesh instances and particles drawn
  int cameras = 0;
};

class Renderer : public FrameSystem {
 public:
  explicit Renderer(GameWindow& window);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Render(Scene& scene) override;
  void SceneLoaded(Scene& scene) override;

  // Draws the scene now (what Render does, without presenting to the window).
  void Draw(Scene& scene);

  // The interface is drawn last from this batch of screen-space quads and texts; `fill` is called
  // every frame just before drawing it (the ui module's draw list plugs in here).
  void SetOverlay(std::function<void(OverlayBatch&)> fill);

  const RenderStats& stats() const { return stats_; }
  int width() const;
  int height() const;

  // The last picture, rows bottom first, RGBA8.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // One pixel of the last picture; (0, 0) is the bottom left.
  Color ReadPixel(int x, int y);
  bool SaveScreenshot(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

// Writes RGBA8 rows as a PNG; false when the file cannot be written. Rows come bottom first, as the
// renderer reads them back, unless `topFirst` (pictures painted on the CPU).
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, bool topFirst = false);

}  // namespace horde
