/*
 * Registers the economy's component types by calling StaticType on each one; a new component of
 * this module needs its own call here.
 */
#include "economy/module.h"

#include "economy/animator_bool_show.h"
#include "economy/currency_manager.h"
#include "economy/evolve_gun.h"
#include "economy/part_upgrade.h"
#include "economy/progress_bar_fill.h"
#include "economy/weapon_upgrade_ui.h"

namespace horde {

void RegisterEconomyTypes() {
  CurrencyManager::StaticType();
  WeaponUpgradeUI::StaticType();
  PartUpgrade::StaticType();
  EvolveGun::StaticType();
  ProgressBarFill::StaticType();
  AnimatorBoolShow::StaticType();
}

}  // namespace horde
