#include "weapon_kit/weapon_attachment_manager.h"

#include "game_flow/save_manager.h"
#include "game_flow/stored_values.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "weapon_kit/ahashes.h"
#include "weapon_kit/attachment_behaviours.h"
#include "weapon_kit/magazine.h"
#include "weapon_kit/weapon.h"

namespace horde {

namespace {
// Hides every attachment of a part and shows the one at `index`; null (all hidden) when the
// index is out of range, and nothing changes for a missing or empty array.
template <class T>
T* SelectAndShow(const std::vector<Handle<T>>& array, int index) {
  if (array.empty()) return nullptr;
  for (const Handle<T>& element : array)
    if (T* e = element.Get()) e->gameObject().SetActive(false);
  if (index < 0 || index >= static_cast<int>(array.size())) return nullptr;
  T* shown = array[static_cast<size_t>(index)].Get();
  if (shown) shown->gameObject().SetActive(true);
  return shown;
}

template <class T>
float PriceAt(const std::vector<Handle<T>>& array, int level) {
  if (level < 0 || level >= static_cast<int>(array.size())) return 0.0f;
  const T* part = array[static_cast<size_t>(level)].Get();
  return part ? part->GetPrice() : 0.0f;
}

// The stored level of a part, within the gun's `count` levels of that part: a level past the list
// would show no attachment and sell nothing more.
int SavedLevel(const std::string& part, int count) {
  SaveManager* save = SaveManager::Instance;
  const int level = save ? save->GetGunPartLevelFromSave(part) : 0;
  const int last = count - 1;
  if (last < 0 || level <= last) return level;
  stored::RepairInt(save->PartKey(part), level, last, "but the gun has levels 0 to " + std::to_string(last));
  return last;
}

void SaveLevel(const std::string& part, int level) {
  if (SaveManager::Instance) SaveManager::Instance->SavePart(part, level);
}
}  // namespace

HORDE_DEFINE_COMPONENT(WeaponAttachmentManager)
void WeaponAttachmentManager::Describe(TypeBuilder<WeaponAttachmentManager>& b) {
  b.Field("MuzzlePos", &WeaponAttachmentManager::MuzzlePos)
      .Field("ScopePos", &WeaponAttachmentManager::ScopePos)
      .Field("GripPos", &WeaponAttachmentManager::GripPos)
      .Field("MagazinePos", &WeaponAttachmentManager::MagazinePos)
      .Field("scopeIndex", &WeaponAttachmentManager::scopeIndex)
      .Field("scopeIndexFirst", &WeaponAttachmentManager::scopeIndexFirst)
      .Field("scopeIndexRandom", &WeaponAttachmentManager::scopeIndexRandom)
      .Field("scopeArray", &WeaponAttachmentManager::scopeArray)
      .Field("muzzleIndex", &WeaponAttachmentManager::muzzleIndex)
      .Field("muzzleIndexRandom", &WeaponAttachmentManager::muzzleIndexRandom)
      .Field("muzzleArray", &WeaponAttachmentManager::muzzleArray)
      .Field("laserIndex", &WeaponAttachmentManager::laserIndex)
      .Field("laserIndexRandom", &WeaponAttachmentManager::laserIndexRandom)
      .Field("laserArray", &WeaponAttachmentManager::laserArray)
      .Field("gripIndex", &WeaponAttachmentManager::gripIndex)
      .Field("gripIndexRandom", &WeaponAttachmentManager::gripIndexRandom)
      .Field("gripArray", &WeaponAttachmentManager::gripArray)
      .Field("magazineIndex", &WeaponAttachmentManager::magazineIndex)
      .Field("magazineIndexRandom", &WeaponAttachmentManager::magazineIndexRandom)
      .Field("magazineArray", &WeaponAttachmentManager::magazineArray)
      .Field("MuzzleSaveName", &WeaponAttachmentManager::MuzzleSaveName)
      .Field("ScopeSaveName", &WeaponAttachmentManager::ScopeSaveName)
      .Field("GripSaveName", &WeaponAttachmentManager::GripSaveName)
      .Field("MagazineSaveName", &WeaponAttachmentManager::MagazineSaveName)
      .Op("UpgradeMuzzle", &WeaponAttachmentManager::UpgradeMuzzle)
      .Op("UpgradeScope", &WeaponAttachmentManager::UpgradeScope)
      .Op("UpgradeGrip", &WeaponAttachmentManager::UpgradeGrip)
      .Op("UpgradeMagazine", &WeaponAttachmentManager::UpgradeMagazine);
}

// The four part slots as one table: each row names the slot's level, its save key, the gun's
// trigger for a new part, and how to show the part at the slot's level (the one step that depends
// on the part's type).
struct WeaponAttachmentManager::PartSlot {
  int WeaponAttachmentManager::*level;
  std::string WeaponAttachmentManager::*saveName;
  Handle<GameObject> WeaponAttachmentManager::*anchor;
  int trigger;  // the gun animator's trigger for a new part
  void (*show)(WeaponAttachmentManager&);
  int (*count)(const WeaponAttachmentManager&);
  float (*price)(const WeaponAttachmentManager&, int level);
};

namespace {
using WAM = WeaponAttachmentManager;
using PartSlot = WAM::PartSlot;
constexpr PartSlot kMuzzle{
    &WAM::muzzleIndex,
    &WAM::MuzzleSaveName,
    &WAM::MuzzlePos,
    AHashes::ReplaceMuzzle,
    [](WAM& m) { m.muzzleBehaviour = Handle<MuzzleBehaviour>(SelectAndShow(m.muzzleArray, m.muzzleIndex)); },
    [](const WAM& m) { return static_cast<int>(m.muzzleArray.size()); },
    [](const WAM& m, int level) { return PriceAt(m.muzzleArray, level); }};
constexpr PartSlot kScope{
    &WAM::scopeIndex,
    &WAM::ScopeSaveName,
    &WAM::ScopePos,
    AHashes::ReplaceScope,
    [](WAM& m) { m.scopeBehaviour = Handle<ScopeBehaviour>(SelectAndShow(m.scopeArray, m.scopeIndex)); },
    [](const WAM& m) { return static_cast<int>(m.scopeArray.size()); },
    [](const WAM& m, int level) { return PriceAt(m.scopeArray, level); }};
constexpr PartSlot kGrip{
    &WAM::gripIndex,
    &WAM::GripSaveName,
    &WAM::GripPos,
    AHashes::ReplaceGrip,
    [](WAM& m) { m.gripBehaviour = Handle<GripBehaviour>(SelectAndShow(m.gripArray, m.gripIndex)); },
    [](const WAM& m) { return static_cast<int>(m.gripArray.size()); },
    [](const WAM& m, int level) { return PriceAt(m.gripArray, level); }};
constexpr PartSlot kMagazine{
    &WAM::magazineIndex,
    &WAM::MagazineSaveName,
    &WAM::MagazinePos,
    AHashes::ReplaceMagazine,
    [](WAM& m) { m.magazineBehaviour = Handle<MagazineBehaviour>(SelectAndShow(m.magazineArray, m.magazineIndex)); },
    [](const WAM& m) { return static_cast<int>(m.magazineArray.size()); },
    [](const WAM& m, int level) { return PriceAt(m.magazineArray, level); }};
constexpr const PartSlot* kSlots[] = {&kMuzzle, &kScope, &kGrip, &kMagazine};
}  // namespace

void WeaponAttachmentManager::SetUpAttachments() {
  for (const PartSlot* slot : kSlots) this->*slot->level = 0;
  const WeaponBehaviour* gun = GetComponent<WeaponBehaviour>();
  // A power-up gun always shows its stock parts.
  if (!(gun && gun->GetIfIsPowerUp()))
    for (const PartSlot* slot : kSlots) this->*slot->level = SavedLevel(this->*slot->saveName, slot->count(*this));
  for (const PartSlot* slot : kSlots) {
    slot->show(*this);
    // The stock sight stays on under an optic until the next upgrade.
    if (slot == &kScope && !scopeArray.empty())
      if (ScopeBehaviour* first = scopeArray.front().Get()) first->gameObject().SetActive(true);
  }
  GunAnim = Handle<Animator>(GetComponent<Animator>());
}

// Steps the slot to its next level, shows the part, pops it on the gun, recomputes the gun's
// stats and saves the level.
void WeaponAttachmentManager::UpgradePart(const PartSlot& slot) {
  this->*slot.level += 1;
  slot.show(*this);
  if (Animator* a = GunAnim.Get()) a->SetTrigger(slot.trigger);
  if (Weapon* gun = GetComponent<Weapon>()) gun->SetAttachment();
  SaveLevel(this->*slot.saveName, this->*slot.level);
}

void WeaponAttachmentManager::UpgradeMuzzle() {
  UpgradePart(kMuzzle);
}
void WeaponAttachmentManager::UpgradeScope() {
  UpgradePart(kScope);
}
void WeaponAttachmentManager::UpgradeGrip() {
  UpgradePart(kGrip);
}
void WeaponAttachmentManager::UpgradeMagazine() {
  UpgradePart(kMagazine);
}

namespace {
const WeaponAttachmentManager::PartSlot* SlotAt(int slot) {
  return slot >= 0 && slot < WeaponAttachmentManager::kPartSlotCount ? kSlots[slot] : nullptr;
}
}  // namespace

int WeaponAttachmentManager::PartLevel(int slot) const {
  const PartSlot* s = SlotAt(slot);
  return s ? this->*s->level : 0;
}
int WeaponAttachmentManager::PartCount(int slot) const {
  const PartSlot* s = SlotAt(slot);
  return s ? s->count(*this) : 0;
}
float WeaponAttachmentManager::PartPrice(int slot, int level) const {
  const PartSlot* s = SlotAt(slot);
  return s ? s->price(*this, level) : 0.0f;
}
Vec3 WeaponAttachmentManager::PartAnchor(int slot) const {
  const PartSlot* s = SlotAt(slot);
  return AnchorPosition(s ? this->*s->anchor : Handle<GameObject>());
}
void WeaponAttachmentManager::UpgradePart(int slot) {
  if (const PartSlot* s = SlotAt(slot)) UpgradePart(*s);
}

Vec3 WeaponAttachmentManager::AnchorPosition(const Handle<GameObject>& anchor) const {
  const GameObject* a = anchor.Get();
  return a ? a->transform().position() : transform().position();
}

}  // namespace horde
