/*
 * Forwards static reads, writes and deletes to the current store, or to a shared in-memory one
 * when none is set. The store is looked up on every call, so SetStore takes effect at the next
 * one.
 */
#include "platform/storage/settings.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/storage/settings_store.h"

namespace horde {

namespace {

SettingsStore* gCurrent = nullptr;

SettingsStore& MemoryStore() {
  static std::unique_ptr<SettingsStore> store = SettingsStore::OpenInMemory();
  return *store;
}

// Tests start clean: the in-memory store is emptied and made current again.
const bool kResetRegistered = [] {
  // Static initialisation only registers the reset; the in-memory store is not opened until first
  // needed.
  Engine::AddStaticReset([] {
    gCurrent = nullptr;
    MemoryStore().DeleteAll();
  });
  return true;
}();

}  // namespace

void Settings::SetStore(SettingsStore* store) {
  gCurrent = store;
}
SettingsStore& Settings::Store() {
  return gCurrent ? *gCurrent : MemoryStore();
}

int Settings::GetInt(std::string_view key) {
  return Store().GetInt(key);
}
void Settings::SetInt(std::string_view key, int value) {
  Store().SetInt(key, value);
}
float Settings::GetFloat(std::string_view key) {
  return Store().GetFloat(key);
}
void Settings::SetFloat(std::string_view key, float value) {
  Store().SetFloat(key, value);
}
bool Settings::HasKey(std::string_view key) {
  return Store().HasKey(key);
}
void Settings::DeleteKey(std::string_view key) {
  Store().DeleteKey(key);
}
void Settings::DeleteAll() {
  Store().DeleteAll();
}

Settings::Batch::Batch() : store_(Store()) {
  store_.BeginBatch();
}
// Uses the reference taken at the start, so a SetStore in between cannot leave the batch open.
Settings::Batch::~Batch() {
  store_.CommitBatch();
}

}  // namespace horde
