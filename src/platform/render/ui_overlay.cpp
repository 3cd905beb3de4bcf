#include "platform/render/ui_overlay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/render/overlay_batch.h"
#include "platform/ui/draw_list.h"

namespace horde {

namespace {

// DejaVu Sans's line is about 1.17 of its em; labels give the em in pixels.
constexpr float kLineToEm = 1.17f;

struct Target {
  Vec2 min, max;      // screen rect
  Vec2 uvMin, uvMax;  // uv of the rect's top-left and bottom-right
  OverlayTexture texture;
  Color color;
  Vec2 Uv(Vec2 p) const {  // uv of a screen point inside the rect
    const float u = (p.x - min.x) / std::max(max.x - min.x, 1e-6f);
    const float v = (max.y - p.y) / std::max(max.y - min.y, 1e-6f);
    return {uvMin.x + (uvMax.x - uvMin.x) * u, uvMin.y + (uvMax.y - uvMin.y) * v};
  }
};

// The point where a ray from the centre at `angle` (radians, 0 = +x, counter-clockwise) leaves the rect.
Vec2 EdgePoint(const Target& t, float angle) {
  const Vec2 c = (t.min + t.max) * 0.5f, half = (t.max - t.min) * 0.5f;
  const Vec2 d{std::cos(angle), std::sin(angle)};
  const float sx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e9f;
  const float sy = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e9f;
  return c + d * std::min(sx, sy);
}

void Radial(const Target& t, float amount, int origin, bool clockwise, OverlayBatch& out) {
  constexpr int kSteps = 36;
  const float start = (origin == 0 ? -90.0f : origin == 1 ? 0.0f : origin == 2 ? 90.0f : 180.0f) * math::kDeg2Rad;
  const float sweep = amount * 2.0f * math::kPi * (clockwise ? -1.0f : 1.0f);
  const int steps = std::max(1, static_cast<int>(std::ceil(kSteps * amount)));
  const Vec2 c = (t.min + t.max) * 0.5f;
  for (int i = 0; i < steps; ++i) {
    const Vec2 a = EdgePoint(t, start + sweep * static_cast<float>(i) / static_cast<float>(steps));
    const Vec2 b = EdgePoint(t, start + sweep * static_cast<float>(i + 1) / static_cast<float>(steps));
    OverlayBatch::Quad q;
    q.p[0] = c;
    q.p[1] = a;
    q.p[2] = b;
    q.p[3] = b;
    for (int k = 0; k < 4; ++k) q.uv[k] = t.Uv(q.p[k]);
    q.color = t.color;
    q.texture = t.texture;
    out.AddQuad(q);
  }
}

// Nine pieces: the sprite's border keeps its size in pixels (shrunk evenly when the rect is too
// small for it) and only the middle stretches, so rounded corners stay round on any rect.
void Sliced(const Target& t, const Sprite& sprite, OverlayBatch& out) {
  const Vec4 b = sprite.border;  // left, bottom, right, top
  const Vec2 size = glm::max(sprite.pixelSize(), Vec2{1, 1});
  const Vec2 span = t.max - t.min;
  const float k = std::min({1.0f, span.x / std::max(b.x + b.z, 1e-6f), span.y / std::max(b.y + b.w, 1e-6f)});
  const Vec2 du = {t.uvMax.x - t.uvMin.x, t.uvMax.y - t.uvMin.y};
  const float xs[4] = {t.min.x, t.min.x + b.x * k, t.max.x - b.z * k, t.max.x};
  const float ys[4] = {t.min.y, t.min.y + b.y * k, t.max.y - b.w * k, t.max.y};
  const float us[4] = {t.uvMin.x, t.uvMin.x + du.x * b.x / size.x, t.uvMax.x - du.x * b.z / size.x, t.uvMax.x};
  // v grows downwards: the bottom row of the rect reads the bottom of the sprite.
  const float vs[4] = {t.uvMax.y, t.uvMax.y - du.y * b.y / size.y, t.uvMin.y + du.y * b.w / size.y, t.uvMin.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        out.AddImage({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, t.color,
                     t.texture);
}

void AppendQuad(const UIDrawItem& item, OverlayBatch& out) {
  Target t;
  t.min = {item.rect.x, item.rect.y};
  t.max = {item.rect.xMax(), item.rect.yMax()};
  t.uvMin = {0, 0};
  t.uvMax = {1, 1};
  t.color = item.color;
  if (item.sprite && item.sprite->atlas) {
    const SpriteAtlas& page = *item.sprite->atlas.Get();
    if (page.width > 0 && page.height > 0 && page.pixels.size() >= static_cast<size_t>(page.width * page.height * 4)) {
      t.texture = {&page, page.width, page.height, page.pixels.data(), page.version};
      const Vec4 uv = item.sprite->uv();
      t.uvMin = {uv.x, uv.y};
      t.uvMax = {uv.z, uv.w};
    }
  }
  if (item.imageType == ImageType::Sliced && t.texture.key) {
    const Vec4 b = item.sprite->border;
    if (b.x + b.y + b.z + b.w > 0) return Sliced(t, *item.sprite, out);
  }
  const float amount = math::Clamp01(item.fillAmount);
  if (item.imageType == ImageType::Filled) {
    if (amount <= 0) return;
    if (item.fillMethod == FillMethod::Radial360) {
      if (amount < 1) {
        Radial(t, amount, item.fillOrigin, item.fillClockwise, out);
        return;
      }
    } else {
      Vec2 lo = t.min, hi = t.max;
      if (item.fillMethod == FillMethod::Horizontal) {
        const float w = (hi.x - lo.x) * amount;
        if (item.fillOrigin == 1)
          lo.x = hi.x - w;
        else
          hi.x = lo.x + w;
      } else {
        const float h = (hi.y - lo.y) * amount;
        if (item.fillOrigin == 1)
          lo.y = hi.y - h;
        else
          hi.y = lo.y + h;
      }
      const Vec2 uvTopLeft = t.Uv({lo.x, hi.y}), uvBottomRight = t.Uv({hi.x, lo.y});
      out.AddImage(lo, hi, uvTopLeft, uvBottomRight, t.color, t.texture);
      return;
    }
  }
  out.AddImage(t.min, t.max, t.uvMin, t.uvMax, t.color, t.texture);
}

// A line break starts a new line: the lines stand as one block, placed in the rect as one line would be.
void AppendText(const UIDrawItem& item, OverlayBatch& out) {
  if (!item.text || item.text->empty()) return;
  const std::string_view text = *item.text;
  const int a = static_cast<int>(item.alignment);
  const int column = a % 3, row = a / 3;  // 0 upper, 1 middle, 2 lower
  const float line = item.fontSize * kLineToEm;
  const float block = line * static_cast<float>(1 + std::count(text.begin(), text.end(), '\n'));
  const float top = row == 0   ? item.rect.yMax()
                    : row == 1 ? item.rect.y + item.rect.height * 0.5f + block * 0.5f
                               : item.rect.y + block;
  const float x = column == 0 ? item.rect.x : column == 1 ? item.rect.x + item.rect.width * 0.5f : item.rect.xMax();
  const TextAlign align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
  float middle = top - line * 0.5f;  // y is up
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    const std::string_view one =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!one.empty()) out.AddText(one, {x, middle}, line, item.color, item.bold, align);
    if (end == std::string_view::npos) break;
    start = end + 1;
    middle -= line;
  }
}

}  // namespace

void AppendUIDrawList(const UIDrawList& list, OverlayBatch& out) {
  for (const UIDrawItem& item : list.items) {
    if (item.kind == UIDrawItem::Kind::Text)
      AppendText(item, out);
    else
      AppendQuad(item, out);
  }
}

}  // namespace horde
