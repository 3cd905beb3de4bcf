/*
 * Takes the player to another scene behind a fading cover. Entering the trigger starts Load, which
 * shows the screen, fades in, looks the scene up and waits for the asynchronous load; Uncover then
 * fades out and hides the portal. The load handle and the uncovering flag are shared between the
 * routine and OnUpdate, so that whichever comes first starts the uncovering.
 */
#include "weapon_kit/portal_teleport.h"

#include <charconv>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/label.h"

namespace horde {

HORDE_DEFINE_COMPONENT(PortalTeleport)
void PortalTeleport::Describe(TypeBuilder<PortalTeleport>& b) {
  b.Field("displayName", &PortalTeleport::displayName)
      .Field("sceneToLoad", &PortalTeleport::sceneToLoad)
      .Field("loadingScreen", &PortalTeleport::loadingScreen)
      .Field("canvasGroup", &PortalTeleport::canvasGroup)
      .Field("sceneText", &PortalTeleport::sceneText)
      .Field("fadeDuration", &PortalTeleport::fadeDuration)
      .Op("HidePortal", &PortalTeleport::HidePortal);
}

void PortalTeleport::OnStart() {
  if (CanvasGroup* group = canvasGroup.Get()) group->alpha = 0.0f;
}

void PortalTeleport::OnTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "Player") return;
  StartRoutine(Load());
}

// The text is tried as a scene name first and as a build index second, so a scene actually named
// "3" wins over index 3. The whole text must be a number within the scene count: "3a" and "-1"
// both give -1.
int PortalTeleport::SceneIndex() const {
  const SceneSource* source = scene().engine()->sceneSource();
  if (!source) return -1;
  const int byName = source->IndexOf(sceneToLoad);
  if (byName >= 0) return byName;
  int index = -1;
  const char* first = sceneToLoad.data();
  const char* last = first + sceneToLoad.size();
  const auto [end, ec] = std::from_chars(first, last, index);
  if (ec != std::errc() || end != last || index < 0 || index >= source->SceneCount()) return -1;
  return index;
}

Routine PortalTeleport::Load() {
  if (GameObject* screen = loadingScreen.Get()) screen->SetActive(true);
  if (Label* text = sceneText.Get()) text->text = displayName;
  uncovering_ = false;
  co_await Fade(1.0f, fadeDuration);
  const int index = SceneIndex();
  if (index < 0) {
    Log::Error("PortalTeleport: no scene '" + sceneToLoad + "' in the build list");
  } else {
    load_ = scene().engine()->LoadSceneAsync(index);
    const AsyncLoad* progress = load_.get();
    co_await WaitUntil{[progress] { return progress->isDone(); }};
  }
  // A load that went through took this routine with the old scene; a portal kept across the load
  // uncovers the new scene from its update instead.
  if (!uncovering_) {
    uncovering_ = true;
    co_await Uncover();
  }
}

void PortalTeleport::OnUpdate() {
  if (!load_ || !load_->isDone() || uncovering_) return;
  uncovering_ = true;
  StartRoutine(Uncover());
}

Routine PortalTeleport::Uncover() {
  // Dropping the load makes OnUpdate return at its first test from now on.
  load_.reset();
  co_await Fade(0.0f, fadeDuration);
  // Hiding the object stops its routines, this one included: done from a delayed call, which
  // comes due later in this same frame, once the routine has finished.
  Invoke("HidePortal", 0.0f);
}

void PortalTeleport::HidePortal() {
  gameObject().SetActive(false);
}

// Starts from the group's present alpha, so a fade can take over from any level. From 0 to 1 over
// 0.5 seconds, t = 0.25 gives 0.5. A duration of 0 skips the loop and sets the target at once.
Routine PortalTeleport::Fade(float target, float duration) {
  CanvasGroup* group = canvasGroup.Get();
  if (!group) co_return;
  const Handle<CanvasGroup> handle(group);
  const float start = group->alpha;
  float t = 0.0f;
  while (t < duration) {
    group->alpha = start + (target - start) * math::Clamp01(t / duration);
    co_await NextFrame{};
    // The group can be destroyed during the wait, so the handle is tested before the raw pointer
    // is used again.
    if (!handle) co_return;
    // Unscaled time keeps the fade running at its normal length while the game's time is slowed or
    // stopped.
    t += Time::unscaledDeltaTime();
  }
  // The loop ends before writing the final value, so the exact target is set here.
  group->alpha = target;
}

}  // namespace horde
