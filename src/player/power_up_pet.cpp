#include "player/power_up_pet.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/navigation/path_agent.h"
#include "player/character_control.h"

namespace horde {

HORDE_DEFINE_COMPONENT(PowerUpPet)
void PowerUpPet::Describe(TypeBuilder<PowerUpPet>& b) {
  b.Field("Pet", &PowerUpPet::Pet);
}

void PowerUpPet::ApplyItemToCharacter() {
  CharacterControl* player = CharacterControl::Instance;
  if (!player) return;
  if (!Pet || !Pet->prototype) {
    Log::Error("PowerUpPet on '" + gameObject().Path() + "': no pet template");
    return;
  }
  const PathAgent* carrier = player->CharacterTarget.Get();
  const Vec3 behind = carrier ? carrier->transform().TransformPoint(Vec3(0, 0, -1)) : transform().position();
  const Quat facing = carrier ? carrier->transform().rotation() : Quat(1, 0, 0, 0);
  GameObject* pet = scene().Instantiate(*Pet->prototype, behind, facing);
  player->AddFollower(pet);
}

}  // namespace horde
