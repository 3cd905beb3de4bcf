/*
 * Runs StaticType for the audio types, with SynthPart ahead of AudioClip, which holds SynthParts.
 */
#include "platform/audio/module.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace horde {

void RegisterAudioTypes() {
  SynthPart::StaticType();
  AudioClip::StaticType();
  AudioSource::StaticType();
  AudioListener::StaticType();
}

}  // namespace horde
