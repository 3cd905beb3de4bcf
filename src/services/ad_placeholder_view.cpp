/*
 * Polls the ad network each frame for a screen it wants drawn and shows it as a panel with a title
 * and countdown. The panel and title change only when the ad appears or goes; the countdown
 * changes when its whole second does.
 */
#include "services/ad_placeholder_view.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/label.h"

namespace horde {

HORDE_DEFINE_COMPONENT(AdPlaceholderView)
void AdPlaceholderView::Describe(TypeBuilder<AdPlaceholderView>& b) {
  b.Field("Panel", &AdPlaceholderView::Panel)
      .Field("Title", &AdPlaceholderView::Title)
      .Field("Countdown", &AdPlaceholderView::Countdown);
}

void AdPlaceholderView::OnStart() {
  if (GameObject* panel = Panel.Get()) panel->SetActive(false);
  // An ad comes up in play (at a level's end): its texts are written into room made now.
  if (Label* title = Title.Get()) title->text.reserve(64);
  // The longest countdown text is 33 characters, even with an 11-character int, so later writes
  // fit the reserved room.
  if (Label* countdown = Countdown.Get()) countdown->text.reserve(64);
}

void AdPlaceholderView::OnUpdate() {
  Engine* engine = Engine::Current();
  const AdNetwork* network = engine ? engine->Service<AdNetwork>() : nullptr;
  std::string_view label;
  float secondsLeft = 0.0f;
  const bool shown = network && network->ShownScreen(label, secondsLeft);
  if (shown != shown_) {
    shown_ = shown;
    // No countdown reaches -1 in normal use, so a new ad writes its text even if it starts on the
    // number the last one ended with.
    shownSeconds_ = -1;
    if (GameObject* panel = Panel.Get()) panel->SetActive(shown);
    if (shown)
      if (Label* title = Title.Get()) title->text.assign(label.data(), label.size());
  }
  if (!shown) return;
  // Rounded up: 4.2 seconds left reads 5, and 0 appears only when no time remains.
  const int seconds = static_cast<int>(std::ceil(secondsLeft));
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (Label* countdown = Countdown.Get()) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
    countdown->text.assign("Back to the game in ").append(digits, end).append(" s");
  }
}

}  // namespace horde
