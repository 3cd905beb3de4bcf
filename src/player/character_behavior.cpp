/*
 * Polls development keys once per frame and turns them into parameters on the CharacterAnim
 * animator: a trigger for each one-shot action, and a bool that follows the key for each lasting
 * one.
 */
#include "player/character_behavior.h"

#include "platform/animation/animator.h"
#include "platform/input/input.h"

namespace horde {

HORDE_DEFINE_COMPONENT(CharacterBehavior)
void CharacterBehavior::Describe(TypeBuilder<CharacterBehavior>& b) {
  b.Field("CharacterAnim", &CharacterBehavior::CharacterAnim).Field("GunAnim", &CharacterBehavior::GunAnim);
}

void CharacterBehavior::OnUpdate() {
  static const int fire = AnimatorHash("Fire");
  static const int reload = AnimatorHash("Reload");
  static const int inspecting = AnimatorHash("Inspecting");
  static const int isRunning = AnimatorHash("IsRunning");
  Animator* arms = CharacterAnim.Get();
  if (!arms) return;
  if (Input::GetDevKeyDown("F")) arms->SetTrigger(fire);
  if (Input::GetDevKeyDown("R")) arms->SetTrigger(reload);
  // The bool is raised on key-down and stays set until the matching key-up.
  if (Input::GetDevKeyDown("S")) arms->SetBool(inspecting, true);
  if (Input::GetDevKeyUp("S")) arms->SetBool(inspecting, false);
  if (Input::GetDevKeyDown("W")) arms->SetBool(isRunning, true);
  if (Input::GetDevKeyUp("W")) arms->SetBool(isRunning, false);
}

}  // namespace horde
