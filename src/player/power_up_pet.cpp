/*
 * Brings a pet into the scene behind the player and hands it to the controller as a follower.
 * PreparePet can build the copy ahead of time; ApplyItemToCharacter uses up that copy if it is
 * there and otherwise makes one on the spot. On both paths the pet is placed before it joins.
 */
#include "player/power_up_pet.h"

#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/navigation/path_agent.h"
#include "player/character_control.h"

namespace horde {

HORDE_DEFINE_COMPONENT(PowerUpPet)
void PowerUpPet::Describe(TypeBuilder<PowerUpPet>& b) {
  b.Field("Pet", &PowerUpPet::Pet);
}

void PowerUpPet::PreparePet() {
  // At most one pet waits at a time; a second call changes nothing until the first pet has been
  // taken.
  if (waiting_ || !Pet || !Pet->prototype) return;
  // The holder stays hidden, so the pet's components wake only when it comes out.
  GameObject* holder = scene().CreateObject("Waiting Pet");
  holder->SetActive(false);
  waiting_ = Handle<GameObject>(scene().Instantiate(*Pet->prototype, holder));
  std::vector<Animator*> animators;
  waiting_->GetComponentsInChildren<Animator>(animators, true);
  for (Animator* a : animators) a->ReserveBuffers();
}

void PowerUpPet::ApplyItemToCharacter() {
  CharacterControl* player = CharacterControl::Instance;
  if (!player) return;
  if (!Pet || !Pet->prototype) {
    Log::Error("PowerUpPet on '" + gameObject().Path() + "': no pet template");
    return;
  }
  const PathAgent* carrier = player->CharacterTarget.Get();
  // The offset turns with the agent: when its z axis points along +x, the pet appears towards -x.
  // Without an agent the reward's own position serves.
  const Vec3 behind = carrier ? carrier->transform().TransformPoint(Vec3(0, 0, -1)) : transform().position();
  const Quat facing = carrier ? carrier->transform().rotation() : Quat(1, 0, 0, 0);
  GameObject* pet = waiting_.Get();
  if (pet) {
    // Placed while still hidden, then brought to the root: it wakes there as a new copy would.
    GameObject* holder = pet->parent();
    waiting_.Reset();
    pet->transform().SetPosition(behind);
    pet->transform().SetRotation(facing);
    pet->SetParent(nullptr, true);
    // Destroyed only after the pet has moved to the root, since a destroyed parent takes its
    // children with it.
    if (holder) scene().Destroy(holder);
  } else {
    pet = scene().Instantiate(*Pet->prototype, behind, facing);
  }
  player->AddFollower(pet);
}

}  // namespace horde
