// Horde: until the window and the shipped scene are wired in, runs the engine headless on a small
// built-in scene and reports what happened.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "app/options.h"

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
  std::string error;
  auto opts = horde::app::ParseOptions(argc, argv, error);
  if (!opts) {
    std::fprintf(stderr, "horde: %s\n%s", error.c_str(), horde::app::Usage());
    return 2;
  }
  if (opts->help) {
    std::fputs(horde::app::Usage(), stdout);
    return 0;
  }
  if (opts->version) {
    std::printf("horde %s\n", HORDE_VERSION);
    return 0;
  }
  const int frames = opts->frames ? static_cast<int>(*opts->frames) : 120;
  horde::Engine engine;
  engine.SetFixedClock(true);
  engine.StartScene("built-in", [](horde::Scene& s) { s.CreateObject("Spinner")->AddComponent<Spinner>(); });
  engine.RunFrames(frames);
  std::printf("horde: no display in use; ran %d frames headless (%.2f s of game time)\n", frames,
              horde::Time::time());
  return 0;
}
