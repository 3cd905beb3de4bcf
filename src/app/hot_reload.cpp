/*
 * Reloads data during a run and shows what is wrong with it. Callbacks polls for F5 and for edited
 * files and asks `reloader_` to reload; DrawErrors reads the same object's error text and paints
 * it in a panel along the top of the screen for as long as that text isn't empty.
 */
#include "app/hot_reload.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/dev_keys.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/overlay_batch.h"

namespace horde::app {

namespace {
// Saving a file is noticed within this long; a look over the assets folder is a few hundred stats.
constexpr std::chrono::milliseconds kLookEvery{700};
constexpr size_t kMaxLinesShown = 12;
}  // namespace

void HotReload::Callbacks(Scene&) {
  if (!DevKeys::enabled()) return;
  bool reload = Input::GetKeyDown("F5");
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook_ >= kLookEvery) {
    lastLook_ = now;
    // FilesChanged stands first so that || can't skip it: when F5 falls on a look, one Reload
    // covers both.
    reload = reloader_.FilesChanged() || reload;
  }
  if (reload) reloader_.Reload();
}

void HotReload::DrawErrors(OverlayBatch& batch) const {
  const std::string& error = reloader_.error();
  if (error.empty()) return;
  const Vec2 screen = Screen::size();
  const float line = std::max(14.0f, screen.y / 70.0f), small = line * 0.8f, margin = line * 0.5f;
  // Lines are wrapped at the screen's width (the font is about half as wide as it is high).
  const size_t perLine = std::max<size_t>(20, static_cast<size_t>((screen.x - 2 * margin) / (small * 0.55f)));
  std::vector<std::string_view> rows;
  for (size_t start = 0; start < error.size() && rows.size() < kMaxLinesShown;) {
    size_t end = error.find('\n', start);
    if (end == std::string::npos) end = error.size();
    std::string_view rest(error.data() + start, end - start);
    while (!rest.empty() && rows.size() < kMaxLinesShown) {
      // The search runs back from index perLine: with perLine 20 and spaces at 12 and 25, the row
      // is cut at 12.
      size_t cut = rest.size() <= perLine ? rest.size() : rest.rfind(' ', perLine);
      // With no space to break at, or only a leading one, the row is cut at full width.
      if (cut == std::string_view::npos || cut == 0) cut = std::min(perLine, rest.size());
      rows.push_back(rest.substr(0, cut));
      rest.remove_prefix(std::min(rest.size(), cut + (cut < rest.size() && rest[cut] == ' ' ? 1 : 0)));
    }
    start = end + 1;
  }
  const float top = screen.y, height = line * 1.3f * static_cast<float>(rows.size() + 1) + line;
  batch.AddRect({0, top - height}, {screen.x, top}, Color{0.05f, 0.0f, 0.0f, 0.85f});
  float y = top - line;
  batch.AddText("Data error: fix the file and save it (or press F5)", {margin, y}, line,
                Color{1.0f, 0.55f, 0.45f, 1.0f}, true);
  for (std::string_view row : rows) {
    y -= line * 1.3f;
    batch.AddText(row, {margin, y}, small, Color{1, 1, 1, 1});
  }
}

}  // namespace horde::app
