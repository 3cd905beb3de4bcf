/*
 * Reads the boss afresh in each late update and copies its name and health to the HUD. No event
 * reaches the bar; its visibility follows from the entered boss, its death flag and its active
 * state.
 */
#include "screens/boss_health_bar.h"

#include <algorithm>

#include "combat/boss_control.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace horde {

HORDE_DEFINE_COMPONENT(BossHealthBar)
void BossHealthBar::Describe(TypeBuilder<BossHealthBar>& b) {
  b.Field("Bar", &BossHealthBar::Bar).Field("Name", &BossHealthBar::Name).Field("Fill", &BossHealthBar::Fill);
}

void BossHealthBar::CheckFields(FieldCheck& check) const {
  if (!check.placed()) return;
  if (!Bar) check.Fail("Bar", "is not set; the boss's bar has nothing to show");
  if (!Fill) check.Fail("Fill", "is not set; the bar cannot show the boss's health");
}

void BossHealthBar::OnStart() {
  if (GameObject* bar = Bar.Get()) bar->SetActive(false);
  shown_ = false;
}

void BossHealthBar::OnLateUpdate() {
  const BossControl* boss = BossControl::Entered();
  const bool show = boss && !boss->IsDead && boss->gameObject().activeInHierarchy();
  // Compared with the object's own state rather than shown_, so a bar switched elsewhere is
  // corrected here.
  if (GameObject* bar = Bar.Get(); bar && bar->activeSelf() != show) bar->SetActive(show);
  shown_ = show;
  if (!show) return;
  if (Label* name = Name.Get(); name && name->text != boss->DisplayName) name->text = boss->DisplayName;
  // 150 of 600 gives 0.25; a maximum of 0 gives an empty bar instead of a division by zero.
  if (Image* fill = Fill.Get())
    fill->fillAmount = boss->MaxHP > 0 ? std::clamp(boss->HP / boss->MaxHP, 0.0f, 1.0f) : 0.0f;
}

}  // namespace horde
