#pragma once
// SIGTERM and SIGINT end the game the way the close button does: the loop sees the request at its
// next round (paused or not), leaves, and the game says that its progress is on disk. Installed
// before SDL starts, so SDL keeps its hands off these two signals.
namespace horde::app {

void InstallQuitSignals();
// The signal that asked to quit, or 0.
int QuitSignal();
const char* QuitSignalName(int signal);

}  // namespace horde::app
