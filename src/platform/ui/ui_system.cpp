/*
 * Turns a scene's canvases into positioned UI objects, button events and a draw list. Layout,
 * GraphicAt and BuildDrawList share one recursive walk that hands each active object its frame and
 * inherited group state; they differ in the visitor they pass. The canvas list is sorted lazily
 * through canvases(), and draw order doubles as hit order, since the last graphic found under a
 * point wins. PointerEvents lays out first, then carries the pressed button across frames in
 * pressed_, from Down through Held to Up and Click.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_layout.h"

namespace horde {

namespace {

// Passed down by copy at each level, so what one child's group changes reaches its own subtree but
// not its siblings.
struct WalkState {
  UIFrame frame;
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Visits every active object of a canvas tree in hierarchy order with its frame and inherited
// group state. The tree is not changed by visitors (handlers run after the walk).
template <class Visit>
void WalkObject(GameObject& g, const WalkState& s, Visit& visit) {
  visit(g, s);
  for (size_t i = 0; i < g.childCount(); ++i) {
    GameObject& c = *g.child(i);
    // Skipping here drops the whole subtree, so an active object under an inactive parent is not
    // visited.
    if (!c.activeSelf()) continue;
    WalkState cs = s;
    cs.frame = UILayout::ChildFrame(s.frame, c);
    if (const CanvasGroup* group = c.GetComponent<CanvasGroup>(); group && group->enabled()) {
      // Opacity multiplies down the tree: a 0.5 group inside a 0.5 group draws at 0.25. The two
      // flags are ANDed, so a child group can switch input off but not back on.
      cs.alpha *= group->alpha;
      cs.interactable = cs.interactable && group->interactable;
      cs.blocksRaycasts = cs.blocksRaycasts && group->blocksRaycasts;
    }
    WalkObject(c, cs, visit);
  }
}

template <class Visit>
void WalkCanvas(Canvas& canvas, Visit& visit) {
  GameObject& root = canvas.gameObject();
  WalkState s;
  s.frame = UILayout::CanvasFrame(canvas);
  if (const CanvasGroup* group = root.GetComponent<CanvasGroup>(); group && group->enabled()) {
    s.alpha = group->alpha;
    s.interactable = group->interactable;
    s.blocksRaycasts = group->blocksRaycasts;
  }
  WalkObject(root, s, visit);
}

Color WithAlpha(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

}  // namespace

UISystem::UISystem(Scene& scene) : scene_(scene) {
  canvases_.reserve(8);
}

void UISystem::AddCanvas(Canvas* canvas) {
  // A canvas listed twice would be walked twice, doubling its draw items.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
  canvases_.push_back(canvas);
  canvasesDirty_ = true;
}

void UISystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

namespace {
// Sibling indices from the root down: compares in hierarchy order.
std::vector<int> HierarchyKey(const GameObject& g, const Scene& scene) {
  // The path is collected from the object up and then reversed: the third child of the first root
  // gives {0, 2}. Vectors compare lexicographically, so a parent, being a prefix, sorts before its
  // descendants.
  std::vector<int> key;
  for (const GameObject* o = &g; o; o = o->parent()) {
    int index = 0;
    if (o->parent()) {
      index = o->SiblingIndex();
    } else {
      for (size_t i = 0; i < scene.rootCount(); ++i)
        if (scene.root(i) == o) index = static_cast<int>(i);
    }
    key.push_back(index);
  }
  std::reverse(key.begin(), key.end());
  return key;
}
}  // namespace

void UISystem::SortCanvases() {
  // Only when a canvas was added: the frame loop does not come here in steady play.
  canvasesDirty_ = false;
  std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
  for (Canvas* c : canvases_) keyed.emplace_back(HierarchyKey(c->gameObject(), scene_), c);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
    return a.first < b.first;
  });
  for (size_t i = 0; i < keyed.size(); ++i) canvases_[i] = keyed[i].second;
}

const std::vector<Canvas*>& UISystem::canvases() {
  if (canvasesDirty_) SortCanvases();
  return canvases_;
}

void UISystem::Layout() {
  auto nothing = [](GameObject&, const WalkState&) {};
  for (Canvas* c : canvases())
    if (c->isActiveAndEnabled() && UILayout::IsRootCanvas(c->gameObject())) WalkCanvas(*c, nothing);
}

Graphic* UISystem::GraphicAt(Vec2 screenPoint) {
  Graphic* top = nullptr;
  Vec2 point;
  auto visit = [&](GameObject& g, const WalkState& s) {
    // Tests only this object and does not end the walk: a child reaching outside its parent's
    // rectangle can still be hit.
    if (!s.blocksRaycasts || !s.interactable || !s.frame.rect.Contains(point)) return;
    for (size_t i = 0; i < g.componentCount(); ++i) {
      auto* graphic = dynamic_cast<Graphic*>(g.component(i));
      // Overwriting rather than stopping at the first match leaves the last one in draw order,
      // which is the topmost.
      if (graphic && graphic->enabled() && graphic->raycastTarget && !graphic->IsPendingDestroy()) top = graphic;
    }
  };
  for (Canvas* c : canvases()) {
    if (!c->isActiveAndEnabled() || !UILayout::IsRootCanvas(c->gameObject())) continue;
    // visit reads point by reference, so it must be in this canvas's units before the walk starts.
    point = c->ScreenToCanvas(screenPoint);
    WalkCanvas(*c, visit);
  }
  return top;
}

Button* UISystem::ButtonAt(Vec2 screenPoint) {
  Graphic* hit = GraphicAt(screenPoint);
  if (!hit) return nullptr;
  // A press on an icon or label inside a button counts for the button: the search climbs from the
  // hit graphic and ends at its root canvas.
  for (GameObject* g = &hit->gameObject(); g; g = g->parent()) {
    Button* b = g->GetComponent<Button>();
    if (b && b->enabled()) return b;
    if (UILayout::IsRootCanvas(*g)) break;
  }
  return nullptr;
}

void UISystem::PointerEvents(Scene&) {
  Layout();
  const PointerState p = ReadPointer();
  if (p.down) {
    if (Button* old = pressed_.Get()) old->pressed_ = false;
    pressed_.Reset();
    Button* b = ButtonAt(p.position);
    if (b && b->interactable) {
      pressed_ = b;
      b->pressed_ = true;
      b->Fire(Button::Event::Down);
    }
  } else if (p.held) {
    if (Button* b = pressed_.Get()) {
      if (!b->isActiveAndEnabled() || !b->pressed_) {
        pressed_.Reset();  // hidden or disabled during the press: the press is over for it
      } else if (b->interactable) {
        b->Fire(Button::Event::Held);
      }
    }
  }
  if (p.up) {
    Button* b = pressed_.Get();
    pressed_.Reset();
    if (b && b->isActiveAndEnabled() && b->pressed_) {
      b->pressed_ = false;
      b->Fire(Button::Event::Up);
      // The Up handler may have hidden or disabled the button, so its state is checked again.
      // Click also needs the pointer to be over the same button as at the press.
      if (b->isActiveAndEnabled() && b->interactable && ButtonAt(p.position) == b) b->Fire(Button::Event::Click);
    } else if (b) {
      b->pressed_ = false;
    }
  }
}

void UISystem::BuildDrawList(UIDrawList& out) {
  out.Clear();
  float scale = 1.0f;
  auto visit = [&](GameObject& g, const WalkState& s) {
    // Descendants multiply a zero alpha onward, so they are skipped in their turn too.
    if (s.alpha <= 0.0f) return;
    const UIRect rect = s.frame.rect.Scaled(scale);
    for (size_t i = 0; i < g.componentCount(); ++i) {
      Component* comp = g.component(i);
      if (!comp->enabled() || comp->IsPendingDestroy()) continue;
      if (auto* image = dynamic_cast<Image*>(comp)) {
        UIDrawItem item;
        item.kind = UIDrawItem::Kind::Quad;
        item.rect = rect;
        item.color = WithAlpha(image->color, s.alpha);
        item.sprite = image->sprite.Get();
        item.imageType = image->type;
        item.fillMethod = image->fillMethod;
        item.fillAmount = math::Clamp01(image->fillAmount);
        item.fillOrigin = image->fillOrigin;
        item.fillClockwise = image->fillClockwise;
        out.items.push_back(item);
      } else if (auto* label = dynamic_cast<Label*>(comp)) {
        if (label->text.empty()) continue;
        UIDrawItem item;
        item.kind = UIDrawItem::Kind::Text;
        item.rect = rect;
        item.color = WithAlpha(label->color, s.alpha);
        // Points into the label instead of copying, so the list must be consumed before the text
        // changes or the label goes away.
        item.text = &label->text;
        item.fontSize = label->fontSize * scale * std::fabs(s.frame.scale.y);
        item.alignment = label->alignment;
        item.bold = label->bold;
        out.items.push_back(item);
      }
    }
  };
  for (Canvas* c : canvases()) {
    if (!c->isActiveAndEnabled() || !UILayout::IsRootCanvas(c->gameObject())) continue;
    // Set for the walk that follows; visit reads it by reference to scale rectangles and font
    // sizes.
    scale = c->scaleFactor();
    WalkCanvas(*c, visit);
  }
}

}  // namespace horde
