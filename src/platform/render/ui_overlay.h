#pragma once
// Turns the ui module's draw list into the renderer's interface batch: plain and sprite quads
// (sprites come from their atlas pages), horizontal, vertical and radial fills, and labels.
// Wire it with renderer.SetOverlay([&](OverlayBatch& b) { ui.BuildDrawList(list); AppendUIDrawList(list, b); }).
namespace horde {

struct UIDrawList;
class OverlayBatch;

void AppendUIDrawList(const UIDrawList& list, OverlayBatch& out);

}  // namespace horde
