/*
 * Records the last SIGTERM or SIGINT for the game to poll. The handler only stores the number in a
 * volatile sig_atomic_t, because little else is allowed inside a signal handler; nothing here
 * resets it to 0.
 */
#include "app/quit_signals.h"

#include <csignal>

namespace horde::app {

namespace {
volatile std::sig_atomic_t gSignal = 0;

extern "C" void OnQuitSignal(int signal) {
  gSignal = signal;
}
}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int QuitSignal() {
  return gSignal;
}

const char* QuitSignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    default:
      return "a signal";
  }
}

}  // namespace horde::app
