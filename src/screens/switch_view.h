#pragma once
// How the settings panel shows a switch: the knob slides by the switch's animator (its bool
// "IsOn") and the track is lit when on, so the state reads without telling left from right.
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"

namespace horde {

inline constexpr Color kSwitchTrackOn{1.0f, 0.71f, 0.18f, 1.0f};
inline constexpr Color kSwitchTrackOff{0.082f, 0.098f, 0.149f, 1.0f};

inline void ShowSwitch(GameObject* object, bool on) {
  if (!object) return;
  static const int kIsOnId = Animator::Hash("IsOn");
  Animator* animator = object->GetComponent<Animator>();
  if (!animator) animator = object->GetComponentInChildren<Animator>(true);
  if (animator) animator->SetBool(kIsOnId, on);
  if (Image* track = object->GetComponent<Image>()) track->color = on ? kSwitchTrackOn : kSwitchTrackOff;
}

}  // namespace horde
