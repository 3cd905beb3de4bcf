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

// The stored level of a part, within the gun's list of that part: a level past the list would show
// no attachment and sell nothing more.
template <class T>
int SavedLevel(const std::string& part, const std::vector<Handle<T>>& array) {
  SaveManager* save = SaveManager::Instance;
  const int level = save ? save->GetGunPartLevelFromSave(part) : 0;
  const int last = static_cast<int>(array.size()) - 1;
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

void WeaponAttachmentManager::SetUpAttachments() {
  muzzleIndex = scopeIndex = gripIndex = magazineIndex = 0;
  const WeaponBehaviour* gun = GetComponent<WeaponBehaviour>();
  // A power-up gun always shows its stock parts.
  if (!(gun && gun->GetIfIsPowerUp())) {
    muzzleIndex = SavedLevel(MuzzleSaveName, muzzleArray);
    scopeIndex = SavedLevel(ScopeSaveName, scopeArray);
    gripIndex = SavedLevel(GripSaveName, gripArray);
    magazineIndex = SavedLevel(MagazineSaveName, magazineArray);
  }
  muzzleBehaviour = Handle<MuzzleBehaviour>(SelectAndShow(muzzleArray, muzzleIndex));
  scopeBehaviour = Handle<ScopeBehaviour>(SelectAndShow(scopeArray, scopeIndex));
  // The stock sight stays on under an optic until the next upgrade.
  if (!scopeArray.empty())
    if (ScopeBehaviour* first = scopeArray.front().Get()) first->gameObject().SetActive(true);
  gripBehaviour = Handle<GripBehaviour>(SelectAndShow(gripArray, gripIndex));
  magazineBehaviour = Handle<MagazineBehaviour>(SelectAndShow(magazineArray, magazineIndex));
  GunAnim = Handle<Animator>(GetComponent<Animator>());
}

void WeaponAttachmentManager::RefreshGun() {
  if (Weapon* gun = GetComponent<Weapon>()) gun->SetAttachment();
}

void WeaponAttachmentManager::UpgradeMuzzle() {
  muzzleIndex += 1;
  muzzleBehaviour = Handle<MuzzleBehaviour>(SelectAndShow(muzzleArray, muzzleIndex));
  if (Animator* a = GunAnim.Get()) a->SetTrigger(AHashes::Get().ReplaceMuzzle);
  RefreshGun();
  SaveLevel(MuzzleSaveName, muzzleIndex);
}

void WeaponAttachmentManager::UpgradeScope() {
  scopeIndex += 1;
  scopeBehaviour = Handle<ScopeBehaviour>(SelectAndShow(scopeArray, scopeIndex));
  if (Animator* a = GunAnim.Get()) a->SetTrigger(AHashes::Get().ReplaceScope);
  RefreshGun();
  SaveLevel(ScopeSaveName, scopeIndex);
}

void WeaponAttachmentManager::UpgradeGrip() {
  gripIndex += 1;
  gripBehaviour = Handle<GripBehaviour>(SelectAndShow(gripArray, gripIndex));
  if (Animator* a = GunAnim.Get()) a->SetTrigger(AHashes::Get().ReplaceGrip);
  RefreshGun();
  SaveLevel(GripSaveName, gripIndex);
}

void WeaponAttachmentManager::UpgradeMagazine() {
  magazineIndex += 1;
  magazineBehaviour = Handle<MagazineBehaviour>(SelectAndShow(magazineArray, magazineIndex));
  if (Animator* a = GunAnim.Get()) a->SetTrigger(AHashes::Get().ReplaceMagazine);
  RefreshGun();
  SaveLevel(MagazineSaveName, magazineIndex);
}

Vec3 WeaponAttachmentManager::AnchorPosition(const Handle<GameObject>& anchor) const {
  const GameObject* a = anchor.Get();
  return a ? a->transform().position() : transform().position();
}

}  // namespace horde
