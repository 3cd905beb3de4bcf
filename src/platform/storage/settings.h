#pragma once
// The game's view of stored settings: static calls on the current store. With no store set, a
// store in memory is used, so tests and tools never touch the player's file.
#include <string_view>

namespace horde {

class SettingsStore;

class Settings {
 public:
  // Not owned; the caller keeps it alive while it is current. Null goes back to the in-memory store.
  static void SetStore(SettingsStore* store);
  static SettingsStore& Store();

  static int GetInt(std::string_view key);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key);
  static void SetFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Every write made while one is alive reaches the file in one commit with the others, on the
  // store that was current when it was made: for values that must agree after a crash (money and
  // what it paid for). Nests; the outermost one commits when it goes out of scope.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& store_;
  };
};

}  // namespace horde
