/*
 * Computes color blends, wrapped angles, quaternion rotations and transforms. Angles enter and
 * leave in degrees and become radians only for glm and the trigonometry. Near-zero lengths are
 * tested before dividing and cosines are kept in range before acos, since either could otherwise
 * yield NaN.
 */
#include "platform/math/math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace horde {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

// fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270 becomes
// -90, and -180 becomes 180.
float WrapAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

float DeltaAngle(float current, float target) {
  return WrapAngle(target - current);
}

Quat Euler(const Vec3& d) {
  const Quat qx = glm::angleAxis(d.x * kDeg2Rad, kRight);
  const Quat qy = glm::angleAxis(d.y * kDeg2Rad, kUp);
  const Quat qz = glm::angleAxis(d.z * kDeg2Rad, kForward);
  return qy * qx * qz;
}

Vec3 ToEuler(const Quat& qIn) {
  const Quat q = glm::normalize(qIn);
  // Inverse of yaw * pitch * roll (Y * X * Z).
  const float sinX = Clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
  float x, y, z;
  // Within about a quarter degree of straight up or down, yaw and roll turn about the same axis
  // and can't be told apart; yaw takes the whole turn and roll is 0.
  if (std::fabs(sinX) > 0.99999f) {
    x = std::copysign(kPi / 2, sinX);
    y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    z = 0.0f;
  } else {
    x = std::asin(sinX);
    y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  auto wrap360 = [](float rad) {
    float deg = std::fmod(rad * kRad2Deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which would leave the range [0,
    // 360).
    if (deg >= 360.0f - 1e-4f) deg = 0.0f;
    return deg;
  };
  return {wrap360(x), wrap360(y), wrap360(z)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, SafeNormalize(axis));
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  const float len = glm::length(forwardIn);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forwardIn / len;
  Vec3 r = glm::cross(upIn, f);
  // With up parallel to forward, or zero, the cross product vanishes. World up replaces it, or
  // world right when forward is itself nearly vertical.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  return glm::slerp(a, b, Clamp01(t));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
  const float denom = glm::length(a) * glm::length(b);
  if (denom < 1e-12f) return 0.0f;
  return std::acos(Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= 1e-5f) return to;
  // Moves by a share of the whole angle, capped at 1 so it can't overshoot: 30 degrees allowed out
  // of 90 gives a third.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDistance || len < 1e-9f) return target;
  return current + d / len * maxDistance;
}

Vec3 SafeNormalize(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-9f ? v / len : Vec3{0, 0, 0};
}

Mat4 TRS(const Vec3& p, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the rotation's columns equals rotation * scale, so scale acts along the object's own
  // axes.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}

}  // namespace math
}  // namespace horde
