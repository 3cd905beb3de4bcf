/*
 * Registers the feedback types by asking each for its StaticType, each nested struct ahead of the
 * component whose fields hold it.
 */
#include "feedback/module.h"

#include "feedback/effect_control.h"
#include "feedback/pooled_effect.h"
#include "feedback/sound_and_vibration_manager.h"
#include "feedback/soundscape.h"

namespace horde {

void RegisterFeedbackTypes() {
  EffectControl::Pool::StaticType();
  EffectControl::StaticType();
  PooledEffect::StaticType();
  SoundAndVibrationManager::StaticType();
  Soundscape::Mood::StaticType();
  Soundscape::StaticType();
}

}  // namespace horde
