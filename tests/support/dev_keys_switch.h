#pragma once
// Sets the developer's keys for one test and puts back what was there before.
#include "platform/core/dev_keys.h"

namespace horde::test {

class DevKeysSwitch {
 public:
  explicit DevKeysSwitch(bool on) : before_(DevKeys::enabled()) { DevKeys::SetEnabled(on); }
  ~DevKeysSwitch() { DevKeys::SetEnabled(before_); }
  DevKeysSwitch(const DevKeysSwitch&) = delete;
  DevKeysSwitch& operator=(const DevKeysSwitch&) = delete;
  void Set(bool on) { DevKeys::SetEnabled(on); }

 private:
  bool before_;
};

}  // namespace horde::test
