// Horde: until the window and the shipped scene are wired in, runs the engine headless on a small
// built-in scene and reports what happened.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace {
class Spinner : public horde::Component {
  HORDE_COMPONENT(Spinner, horde::Component)
 public:
  void OnUpdate() override { transform().Rotate({0, 90.0f * horde::Time::deltaTime(), 0}); }
};
HORDE_DEFINE_COMPONENT(Spinner)
void Spinner::Describe(horde::TypeBuilder<Spinner>&) {}
}  // namespace

int main(int argc, char** argv) {
  int frames = 120;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (a == "--help") {
      std::puts("usage: horde [--frames N]");
      return 0;
    } else {
      std::fprintf(stderr, "horde: unknown option '%s'\nusage: horde [--frames N]\n", a.c_str());
      return 2;
    }
  }
  horde::Engine engine;
  engine.SetFixedClock(true);
  engine.StartScene("built-in", [](horde::Scene& s) { s.CreateObject("Spinner")->AddComponent<Spinner>(); });
  engine.RunFrames(frames);
  std::printf("horde: no display in use; ran %d frames headless (%.2f s of game time)\n", frames,
              horde::Time::time());
  return 0;
}
