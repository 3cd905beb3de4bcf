#pragma once
// The optional argument of a named operation called by an animation event or a delayed call.
#include <string>

namespace horde {

struct EventArg {
  enum class Kind { None, Int, Float, String };
  Kind kind = Kind::None;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;

  static EventArg Int(int v) {
    EventArg a;
    a.kind = Kind::Int;
    a.intValue = v;
    return a;
  }
  static EventArg Float(float v) {
    EventArg a;
    a.kind = Kind::Float;
    a.floatValue = v;
    return a;
  }
  static EventArg String(std::string v) {
    EventArg a;
    a.kind = Kind::String;
    a.stringValue = std::move(v);
    return a;
  }
};

}  // namespace horde
