/*
 * Gathers the StaticType calls of the motion system in one function. The list goes from the curve
 * and spring data, through the feel and item data, to the motions themselves, and ends with the
 * portal and the HUD elements.
 */
#include "weapon_kit/motion_module.h"

#include "weapon_kit/element.h"
#include "weapon_kit/image_weapon.h"
#include "weapon_kit/motion.h"
#include "weapon_kit/motion_applier.h"
#include "weapon_kit/motion_curve.h"
#include "weapon_kit/motion_data.h"
#include "weapon_kit/motion_feel.h"
#include "weapon_kit/motion_kinds.h"
#include "weapon_kit/motion_spring.h"
#include "weapon_kit/portal_teleport.h"

namespace horde {

// Nothing here finds types by itself: a new motion kind or data struct of this group needs its own
// line to be covered by this call.
void RegisterMotionTypes() {
  MotionKey::StaticType();
  MotionCurve::StaticType();
  SpringSettings::StaticType();
  ACurves::StaticType();
  SwayDirection::StaticType();
  SwayType::StaticType();
  SwayData::StaticType();
  FeelStateOffset::StaticType();
  FeelState::StaticType();
  Feel::StaticType();
  FeelPreset::StaticType();
  ItemOffsets::StaticType();
  LowerData::StaticType();
  LeaningData::StaticType();
  RecoilData::StaticType();
  FeelManager::StaticType();
  ItemAnimationDataBehaviour::StaticType();
  ItemAnimationData::StaticType();
  Motion::StaticType();
  MotionApplier::StaticType();
  SwayMotion::StaticType();
  RecoilMotion::StaticType();
  OffsetMotion::StaticType();
  LeaningMotion::StaticType();
  LoweredMotion::StaticType();
  JumpMotion::StaticType();
  LandMotion::StaticType();
  PortalTeleport::StaticType();
  Element::StaticType();
  ImageWeapon::StaticType();
}

}  // namespace horde
