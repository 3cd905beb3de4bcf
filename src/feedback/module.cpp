#include "feedback/module.h"

#include "feedback/effect_control.h"
#include "feedback/pooled_effect.h"
#include "feedback/sound_and_vibration_manager.h"

namespace horde {

void RegisterFeedbackTypes() {
  EffectControl::Pool::StaticType();
  EffectControl::StaticType();
  PooledEffect::StaticType();
  SoundAndVibrationManager::StaticType();
}

}  // namespace horde
