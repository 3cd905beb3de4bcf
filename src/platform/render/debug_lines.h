#pragma once
// Lines drawn over the world for debugging (the navigation mesh, paths, rays). Frame lines last one
// drawn frame; persistent lines stay until cleared. Off by default; the window toggles them with F3.
#include <vector>

#include "platform/math/math.h"

namespace horde {

struct DebugLine {
  Vec3 a, b;
  Color color;
};

class DebugLines {
 public:
  static void Add(const Vec3& a, const Vec3& b, const Color& color);
  static void AddPersistent(const Vec3& a, const Vec3& b, const Color& color);
  static void ClearPersistent();
  static void SetEnabled(bool enabled);
  static bool enabled();

  static const std::vector<DebugLine>& frameLines();
  static const std::vector<DebugLine>& persistentLines();
  // The renderer calls this after drawing a frame.
  static void EndFrame();
};

}  // namespace horde
