#pragma once
// A small economy scene built in code: the save store, the money counter with its label, an
// inventory of real guns with real attachment parts (prices per level given by each test), the
// inventory bridge and player controller, and the upgrade screen with one row template, the
// evolution panel and the four statistic bars. Rebuilding it in the same world is a restart: the
// in-memory stored settings survive.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "economy/currency_manager.h"
#include "economy/evolve_gun.h"
#include "economy/part_upgrade.h"
#include "economy/weapon_upgrade_ui.h"
#include "game_flow/save_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/scene.h"
#include "platform/tween/progress_bar.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "player/character_control.h"
#include "player/inventory_manager.h"
#include "test_controllers.h"
#include "test_world.h"
#include "weapon_kit/grip.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit/magazine.h"
#include "weapon_kit/muzzle.h"
#include "weapon_kit/scope.h"
#include "weapon_kit/weapon.h"
#include "weapon_kit/weapon_attachment_manager.h"

namespace horde::test {

// Prices of every level of the four parts (index 0 is the stock part, never bought), per PartT.
struct GunPrices {
  std::array<std::vector<float>, kPartTypeCount> parts;
  float evolvePrice = 0;
};

inline GunPrices UniformGun(std::vector<float> partPrices, float evolvePrice = 500) {
  GunPrices g;
  for (auto& p : g.parts) p = partPrices;
  g.evolvePrice = evolvePrice;
  return g;
}

struct EconomyRig {
  TestWorld world{60};
  std::unique_ptr<AnimatorController> buttonController =
      MakeBoolController("upgrade_button", {"OnFireMode", "CanUpgrade"});
  std::unique_ptr<AnimatorController> rowController = MakeBoolController("upgrade_row", {"Enough"});

  SaveManager* save = nullptr;
  CurrencyManager* money = nullptr;
  Label* moneyLabel = nullptr;
  Inventory* inventory = nullptr;
  InventoryManager* bridge = nullptr;
  CharacterControl* control = nullptr;
  std::vector<Weapon*> guns;
  WeaponUpgradeUI* screen = nullptr;
  EvolveGun* evolve = nullptr;
  Animator* buttonAnim = nullptr;

  template <class T>
  static T* Add(Scene& s, const char* name, GameObject* parent) {
    return s.CreateObject(name, parent)->AddComponent<T>();
  }

  template <class Part, class Base>
  static void AddParts(Scene& s, GameObject* gun, const std::vector<float>& prices, std::vector<Handle<Base>>& out) {
    for (float price : prices) {
      Part* part = Add<Part>(s, "Part", gun);
      part->Price = price;
      out.emplace_back(part);
    }
  }

  void BuildGun(Scene& s, const GunPrices& prices, int index) {
    GameObject* gun = s.CreateObject("Gun " + std::to_string(index), &inventory->gameObject());
    Weapon* w = gun->AddComponent<Weapon>();
    w->Price = prices.evolvePrice;
    w->WeaponDamage = 40;
    w->roundsPerMinutes = 350;
    w->spread = 0.5f;
    w->Ammo = 30;
    auto* m = gun->AddComponent<WeaponAttachmentManager>();
    AddParts<Muzzle>(s, gun, prices.parts[0], m->muzzleArray);
    AddParts<Scope>(s, gun, prices.parts[1], m->scopeArray);
    AddParts<Grip>(s, gun, prices.parts[2], m->gripArray);
    AddParts<Magazine>(s, gun, prices.parts[3], m->magazineArray);
    guns.push_back(w);
  }

  // The row template with every child the row drives.
  static GameObject* BuildRow(Scene& s, GameObject* panel, Animator*& anim, const AnimatorController* controller) {
    GameObject* row = s.CreateObject("Row", panel);
    row->AddComponent<RectTransform>();
    auto* r = row->AddComponent<PartUpgrade>();
    anim = row->AddComponent<Animator>();
    anim->controller = AssetRef<AnimatorController>(controller);
    r->PartUIAnim = Handle<Animator>(anim);
    r->IconMain = Handle<Image>(Add<Image>(s, "Icon", row));
    r->IconCompleted = Handle<Image>(Add<Image>(s, "Completed", row));
    r->PriceOb = Handle<GameObject>(s.CreateObject("Price", row));
    r->PriceText = Handle<Label>(Add<Label>(s, "Text", r->PriceOb.Get()));
    r->LevelObject = Handle<GameObject>(s.CreateObject("Levels", row));
    GameObject* circle = s.CreateObject("Circle", r->LevelObject.Get());
    circle->AddComponent<RectTransform>()->sizeDelta = Vec2(20, 20);
    circle->AddComponent<Image>();
    r->LevelCircle = Handle<GameObject>(circle);
    r->ProgressCircle = Handle<Image>(Add<Image>(s, "Ring", row));
    r->ProgressBarOb = Handle<GameObject>(s.CreateObject("Pop-up", row));
    r->ProgressBar = Handle<Image>(Add<Image>(s, "Fill", r->ProgressBarOb.Get()));
    r->ProgressBarText = Handle<Label>(Add<Label>(s, "Percent", r->ProgressBarOb.Get()));
    r->FreeUpgradeButton = Handle<GameObject>(s.CreateObject("Free", row));
    return row;
  }

  // Builds (or rebuilds: a restart) the scene and equips the stored gun.
  // `extra` adds objects of other subsystems (the tutorial, the ad controller) to the scene.
  void Start(const std::vector<GunPrices>& arsenal, const std::function<void(Scene&)>& extra = {}) {
    guns.clear();
    world.Start([&](Scene& s) {
      if (extra) extra(s);
      save = Add<SaveManager>(s, "Save", nullptr);
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<Canvas>();
      money = Add<CurrencyManager>(s, "Money", canvas);
      moneyLabel = Add<Label>(s, "Money Text", canvas);
      money->MoneyText = Handle<Label>(moneyLabel);

      inventory = Add<Inventory>(s, "Inventory", nullptr);
      for (size_t i = 0; i < arsenal.size(); ++i) BuildGun(s, arsenal[i], static_cast<int>(i));
      bridge = Add<InventoryManager>(s, "Inventory Manager", nullptr);
      bridge->MainInventory = Handle<Inventory>(inventory);
      control = Add<CharacterControl>(s, "Character Control", nullptr);
      control->InventoryControl = Handle<InventoryManager>(bridge);

      screen = Add<WeaponUpgradeUI>(s, "Upgrade Screen", canvas);
      GameObject* root = &screen->gameObject();
      GameObject* button = s.CreateObject("Upgrade Button", root);
      buttonAnim = button->AddComponent<Animator>();
      buttonAnim->controller = AssetRef<AnimatorController>(buttonController.get());
      screen->UpgradeButton = Handle<GameObject>(button);
      screen->UpgradeBG = Handle<GameObject>(s.CreateObject("BG", root));
      screen->UICover = Handle<GameObject>(s.CreateObject("Cover", root));
      GameObject* parts = s.CreateObject("Parts", root);
      screen->PartUpgradePanel = Handle<GameObject>(parts);
      Animator* rowAnim = nullptr;
      screen->PartUpgradeRow = Handle<GameObject>(BuildRow(s, parts, rowAnim, rowController.get()));
      GameObject* stats = s.CreateObject("Stats", root);
      screen->GunStatsPanel = Handle<GameObject>(stats);
      for (auto* bar : {&screen->Damage, &screen->FireSpeed, &screen->Accuracy, &screen->Ammo})
        *bar = Handle<GameObject>(&Add<ProgressBar>(s, "Bar", stats)->gameObject());

      GameObject* panel = s.CreateObject("Evolve", root);
      evolve = panel->AddComponent<EvolveGun>();
      screen->WeaponEvolePanel = Handle<GameObject>(panel);
      evolve->UpgradeButton = Handle<GameObject>(s.CreateObject("Hold", panel));
      evolve->UpgradeCompletedPanel = Handle<GameObject>(s.CreateObject("Done", panel));
      evolve->Icon = Handle<Image>(Add<Image>(s, "Icon", panel));
      evolve->PriceText = Handle<Label>(Add<Label>(s, "Price", panel));
      evolve->PercentText = Handle<Label>(Add<Label>(s, "Percent", panel));
      evolve->PercentFill = Handle<Image>(Add<Image>(s, "Fill", panel));
      evolve->FreeUpgradeButton = Handle<GameObject>(s.CreateObject("Free", panel));
    });
    world.Frames(1);  // first-active hooks: balance loaded, rows built, screen closed
    bridge->EquipWeaponAtStart(save->GetGunLevelFromSave());
    control->CurrentGunIndex = save->GetGunLevelFromSave();
  }

  PartUpgrade* row(PartT part) const { return screen->Row(static_cast<size_t>(part)); }
  WeaponAttachmentManager* attachments() const {
    return bridge->GetCurrentWeapon()->GetComponent<WeaponAttachmentManager>();
  }

  // Opens the screen through the inventory bridge: the game stands still while it is open.
  void OpenPaused() {
    bridge->ShowGunUpgrade();
    EXPECT_TRUE(screen->IsUpgradingOn);
    EXPECT_EQ(Time::timeScale(), 0.0f);
  }

  void SetMoney(float m) {
    money->CurrentMoney = 0;
    money->AddMoney(m);
  }
  // Holds a row's button for up to `frames` frames: the press, then one held call per frame until
  // the payment stops (the level bought).
  void Hold(PartUpgrade* r, int frames) {
    r->PressedFirstTimeUpgradePart();
    for (int i = 0; i < frames && r->IsUpgrading; ++i) {
      world.Frames(1);
      r->PressedUpgradePart();
    }
  }
};

}  // namespace horde::test
