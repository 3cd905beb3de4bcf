#pragma once
// Audio: clips (from WAV files or synthesis recipes), sources, the listener, the mixer.
namespace horde {

void RegisterAudioTypes();

}  // namespace horde
