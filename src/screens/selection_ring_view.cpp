/*
 * Mirrors the selection icon's animator, reached through the player's controller, onto two HUD
 * images every frame. Data flows one way: the animator is only read here, and the result lands in
 * Shown, Filled and the images.
 */
#include "screens/selection_ring_view.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "player/character_control.h"

namespace horde {

namespace {
constexpr int kSelectOn = Animator::Hash("SelectOn");
constexpr int kSelectFill = Animator::Hash("SelectFill");
}  // namespace

HORDE_DEFINE_COMPONENT(SelectionRingView)
void SelectionRingView::Describe(TypeBuilder<SelectionRingView>& b) {
  b.Field("Track", &SelectionRingView::Track).Field("Fill", &SelectionRingView::Fill);
}

void SelectionRingView::OnUpdate() {
  const CharacterControl* player = CharacterControl::Instance;
  const GameObject* icon = player ? player->SelectionIcon.Get() : nullptr;
  // A missing player, icon or animator, or an icon that is inactive in the hierarchy, ends as null
  // here, which hides the ring and empties the arc.
  const Animator* ring = icon && icon->activeInHierarchy() ? icon->GetComponent<Animator>() : nullptr;
  const bool wasShown = Shown;
  Shown = ring && ring->GetBool(kSelectOn);
  if (Shown != wasShown) Log::Debug(Shown ? "Selection ring shown" : "Selection ring hidden");
  Filled = Shown ? std::clamp(ring->GetFloat(kSelectFill), 0.0f, 1.0f) : 0.0f;
  if (Image* track = Track.Get()) track->SetEnabled(Shown);
  if (Image* fill = Fill.Get()) {
    fill->SetEnabled(Shown);
    fill->fillAmount = Filled;
  }
}

}  // namespace horde
