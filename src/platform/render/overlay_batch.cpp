/*
 * Collects the interface's drawing for a frame. Quads and texts live in separate arrays, while the
 * item list records the order in which they were added and points into one or the other.
 * Characters of all texts share one byte store.
 */
#include "platform/render/overlay_batch.h"

namespace horde {

// Clearing a vector keeps its capacity, which is what lets the next frame fill the batch without
// allocating.
void OverlayBatch::Clear() {
  items_.clear();
  quads_.clear();
  texts_.clear();
  textStore_.clear();
}

void OverlayBatch::Reserve(size_t quads, size_t texts, size_t textBytes) {
  // Every quad and every text adds one item, hence the sum.
  items_.reserve(quads + texts);
  quads_.reserve(quads);
  texts_.reserve(texts);
  textStore_.reserve(textBytes);
}

void OverlayBatch::AddQuad(const Quad& q) {
  // The index is read before the push, so it names the quad about to be added.
  items_.push_back({false, static_cast<uint32_t>(quads_.size())});
  quads_.push_back(q);
}

void OverlayBatch::AddRect(Vec2 min, Vec2 max, const Color& color) {
  AddImage(min, max, {0, 0}, {1, 1}, color, {});
}

void OverlayBatch::AddImage(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color,
                            const OverlayTexture& texture) {
  Quad q;
  q.p[0] = {min.x, min.y};
  q.p[1] = {max.x, min.y};
  q.p[2] = {max.x, max.y};
  q.p[3] = {min.x, max.y};
  // Screen y grows up, texture v grows down.
  q.uv[0] = {uvMin.x, uvMax.y};
  q.uv[1] = {uvMax.x, uvMax.y};
  q.uv[2] = {uvMax.x, uvMin.y};
  q.uv[3] = {uvMin.x, uvMin.y};
  q.color = color;
  q.texture = texture;
  AddQuad(q);
}

void OverlayBatch::AddText(std::string_view utf8, Vec2 position, float pixelHeight, const Color& color, bool bold,
                           TextAlign align) {
  Text t;
  t.position = position;
  t.pixelHeight = pixelHeight;
  t.color = color;
  t.bold = bold;
  t.align = align;
  // Keeps an offset, not a pointer, since the store may move as it grows. After "ab", adding "cde"
  // gives first 2 and count 3. The bytes are copied, so the caller's string may go away
  // afterwards.
  t.first = static_cast<uint32_t>(textStore_.size());
  t.count = static_cast<uint32_t>(utf8.size());
  textStore_.insert(textStore_.end(), utf8.begin(), utf8.end());
  items_.push_back({true, static_cast<uint32_t>(texts_.size())});
  texts_.push_back(t);
}

}  // namespace horde
