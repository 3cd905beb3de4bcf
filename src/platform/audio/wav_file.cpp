// WAV reading through SDL (kept out of every header).
#include <SDL.h>

#include <cstring>

#include "platform/audio/audio_clip.h"

namespace horde {

// Loads a WAV file as mono floats at the file's own rate; the mixer resamples when it plays them.
// On failure `out` and `sampleRate` are left as they were.
bool LoadWavFile(const std::string& path, std::vector<float>& out, int& sampleRate, std::string& error) {
  SDL_AudioSpec wavFormat;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &length)) {
    error = "cannot read WAV file '" + path + "': " + SDL_GetError();
    return false;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1, wavFormat.freq) <
      0) {
    error = "cannot convert WAV file '" + path + "': " + SDL_GetError();
    SDL_FreeWAV(buffer);
    return false;
  }
  // SDL converts in place, so the buffer must hold the largest size the data reaches on the way,
  // which is the length times len_mult.
  std::vector<Uint8> work(static_cast<size_t>(length) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = "cannot convert WAV file '" + path + "': " + SDL_GetError();
    return false;
  }
  // SDL_ConvertAudio sets len_cvt, so data that needed no conversion keeps its original length.
  const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
  out.resize(static_cast<size_t>(bytes) / sizeof(float));
  std::memcpy(out.data(), work.data(), out.size() * sizeof(float));
  sampleRate = wavFormat.freq;
  return true;
}

}  // namespace horde
