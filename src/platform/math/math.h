#pragma once
// The engine's math conventions: +x right, +y up, +z forward (left-handed), angles in degrees at the
// API, Euler angles applied roll (z), then pitch (x), then yaw (y).
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace horde {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  Vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
  static Color Lerp(const Color& a, const Color& b, float t);
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

inline float Clamp(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Wraps an angle in degrees into (-180, 180].
float WrapAngle(float degrees);
float DeltaAngle(float current, float target);

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll): roll first, then pitch, then yaw.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) {
  return Euler(Vec3{x, y, z});
}
// Euler angles in degrees, each in [0, 360), inverse of Euler().
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose +z looks along forward with +y as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);
float Angle(const Vec3& a, const Vec3& b);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 SafeNormalize(const Vec3& v);
inline float Distance(const Vec3& a, const Vec3& b) {
  return glm::length(a - b);
}

// Translation * rotation * scale.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace math
}  // namespace horde
