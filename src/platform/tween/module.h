#pragma once
// Tweens and the progress-bar widget.
namespace horde {

void RegisterTweenTypes();

}  // namespace horde
