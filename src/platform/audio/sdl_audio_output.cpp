// The SDL audio device. SDL headers stay in this file.
#include <SDL.h>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"

namespace horde {

namespace {

// Feeds the device from a Mixer, which SDL's audio thread calls through Callback. Open gives SDL
// the mixer's address, so the mixer must stay alive and in place until Close.
class SdlAudioOutput : public AudioOutput {
 public:
  ~SdlAudioOutput() override { Close(); }

  bool Open(Mixer& mixer, std::string& error) override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("SDL audio: ") + SDL_GetError();
      return false;
    }
    // Set before the device is opened, so that Close still releases the subsystem if that fails.
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      error = std::string("SDL audio device: ") + SDL_GetError();
      return false;
    }
    mixer.SetOutputRate(have.freq);
    // SDL opens devices paused, so the output rate is in place before the first callback mixes.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    if (initialised_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      initialised_ = false;
    }
  }

  void Lock() override {
    if (device_) SDL_LockAudioDevice(device_);
  }
  void Unlock() override {
    if (device_) SDL_UnlockAudioDevice(device_);
  }

 private:
  static void Callback(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(userdata);
    // The byte count covers both channels: 4096 bytes at 8 bytes a frame are 512 frames.
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
  }

  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlAudioOutput() {
  return std::make_unique<SdlAudioOutput>();
}

}  // namespace horde
