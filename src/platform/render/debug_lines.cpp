/*
 * Keeps two lists of coloured lines in one store, made on first use and shared by every caller.
 * Add fills the per-frame list, which EndFrame empties, so those lines must be drawn in between.
 */
#include "platform/render/debug_lines.h"

namespace horde {

namespace {
struct Store {
  std::vector<DebugLine> frame, persistent;
  bool enabled = false;
  Store() {
    frame.reserve(4096);
    persistent.reserve(4096);
  }
};
Store& S() {
  static Store s;
  return s;
}
}  // namespace

void DebugLines::Add(const Vec3& a, const Vec3& b, const Color& color) {
  if (S().enabled) S().frame.push_back({a, b, color});
}
// Unlike Add, this also stores lines while the switch is off, so they are ready when it goes on.
void DebugLines::AddPersistent(const Vec3& a, const Vec3& b, const Color& color) {
  S().persistent.push_back({a, b, color});
}
void DebugLines::ClearPersistent() {
  S().persistent.clear();
}
void DebugLines::SetEnabled(bool enabled) {
  S().enabled = enabled;
}
bool DebugLines::enabled() {
  return S().enabled;
}
const std::vector<DebugLine>& DebugLines::frameLines() {
  return S().frame;
}
const std::vector<DebugLine>& DebugLines::persistentLines() {
  return S().persistent;
}
void DebugLines::EndFrame() {
  S().frame.clear();
}

}  // namespace horde
