// The closed-form casts against one shape, checked against an exact reference in double precision
// over many random rays per shape: every hit and miss must agree, and hits must agree on the distance
// and the normal. The reference knows nothing of the closed forms: it walks the distance from the
// ray to the shape (convex along a ray for these shapes), finds its minimum and then its first zero.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "platform/physics/analytic_cast.h"

namespace horde::physics_detail {
namespace {

struct V {
  double x, y, z;
  V operator+(V o) const { return {x + o.x, y + o.y, z + o.z}; }
  V operator-(V o) const { return {x - o.x, y - o.y, z - o.z}; }
  V operator*(double k) const { return {x * k, y * k, z * k}; }
  double Dot(V o) const { return x * o.x + y * o.y + z * o.z; }
  double Length() const { return std::sqrt(Dot(*this)); }
};
V FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btVector3 ToBt(V v) {
  return btVector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Signed distances in double (negative inside), for the swept sphere already less its radius.
double SphereDistance(V p, double r) {
  return p.Length() - r;
}
double SegmentDistance(V p, V a, V b) {
  const V ab = b - a;
  const double t = std::clamp((p - a).Dot(ab) / ab.Dot(ab), 0.0, 1.0);
  return (p - (a + ab * t)).Length();
}
double BoxDistance(V p, V h) {
  const V q{std::fabs(p.x) - h.x, std::fabs(p.y) - h.y, std::fabs(p.z) - h.z};
  const V outside{std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0)};
  return outside.Length() + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0);
}

struct Reference {
  bool hit = false;
  bool clear = true;  // far enough from grazing or the ends of the ray to call either way
  double t = 0;
};

// First t in [0, maxT] where f(o + t d) reaches zero, for f convex along the ray.
Reference FirstZero(const std::function<double(V)>& f, V o, V d, double maxT) {
  Reference r;
  constexpr double kMargin = 1e-4;
  const auto at = [&](double t) { return f(o + d * t); };
  if (at(0) <= kMargin) {
    r.clear = at(0) < -kMargin;  // a cast starting inside does not hit
    return r;
  }
  double lo = 0, hi = maxT;
  for (int i = 0; i < 200; ++i) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    (at(m1) < at(m2) ? hi : lo) = at(m1) < at(m2) ? m2 : m1;
  }
  const double tMin = (lo + hi) / 2;
  const double fMin = at(tMin);
  if (std::fabs(fMin) < kMargin) r.clear = false;
  if (fMin > 0) return r;
  double a = 0, b = tMin;
  for (int i = 0; i < 200; ++i) {
    const double m = (a + b) / 2;
    (at(m) > 0 ? a : b) = m;
  }
  r.hit = true;
  r.t = (a + b) / 2;
  if (maxT - r.t < kMargin) r.clear = false;
  return r;
}

// The outward normal of f at p, by central differences.
V Gradient(const std::function<double(V)>& f, V p) {
  constexpr double e = 1e-6;
  V g{f(p + V{e, 0, 0}) - f(p - V{e, 0, 0}), f(p + V{0, e, 0}) - f(p - V{0, e, 0}),
      f(p + V{0, 0, e}) - f(p - V{0, 0, e})};
  return g * (1.0 / g.Length());
}

struct ShapeCase {
  const char* name;
  std::function<double(V)> distance;
  std::function<bool(const btVector3& o, const btVector3& d, float maxT, float& t, btVector3& n)> cast;
};

const V kHalf{0.6, 0.25, 1.1};
const V kCapA{-0.2, -0.7, 0.1}, kCapB{0.3, 0.8, -0.2};
constexpr double kRadius = 0.35;

class ExactCast : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ExactCast, AgreesWithTheDoublePrecisionReferenceOnEveryRay) {
  const ShapeCase& shape = GetParam();
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> pos(-2.5, 2.5);
  std::normal_distribution<double> dir(0.0, 1.0);
  constexpr int kRays = 20000;
  constexpr double kMaxT = 6.0;
  int compared = 0, hits = 0, hitMissErrors = 0, distanceErrors = 0, normalErrors = 0;
  std::string firstError;
  for (int i = 0; i < kRays; ++i) {
    V o{pos(rng), pos(rng), pos(rng)};
    V d{dir(rng), dir(rng), dir(rng)};
    d = d * (1.0 / d.Length());
    // Aim half the rays near the shape, so hits are as common as misses.
    if (i % 2 == 0) {
      const V target{pos(rng) * 0.4, pos(rng) * 0.4, pos(rng) * 0.4};
      d = (target - o) * (1.0 / (target - o).Length());
    }
    // The casts take single precision: the reference starts from the same rounded ray.
    const btVector3 bo = ToBt(o), bd = ToBt(d).normalized();
    o = FromBt(bo);
    d = FromBt(bd);
    const Reference ref = FirstZero(shape.distance, o, d, kMaxT);
    if (!ref.clear) continue;
    ++compared;
    float t = 0;
    btVector3 n(0, 0, 0);
    const bool hit = shape.cast(bo, bd, static_cast<float>(kMaxT), t, n);
    if (hit != ref.hit) {
      ++hitMissErrors;
      if (firstError.empty())
        firstError = "ray " + std::to_string(i) + ": cast says " + (hit ? "hit" : "miss") + ", reference says " +
                     (ref.hit ? "hit at " + std::to_string(ref.t) : "miss");
      continue;
    }
    if (!hit) continue;
    ++hits;
    if (std::fabs(t - ref.t) > 1e-3) ++distanceErrors;
    const V normal = Gradient(shape.distance, o + d * ref.t);
    // At a box's edge or corner the normal is any of the faces meeting there; compare only where
    // the surface is smooth.
    if (FromBt(n).Dot(normal) < 0.999 && FromBt(n).Length() > 0.5) {
      const V p = o + d * ref.t;
      const V q{std::fabs(p.x) - kHalf.x, std::fabs(p.y) - kHalf.y, std::fabs(p.z) - kHalf.z};
      const int near = (std::fabs(q.x) < 1e-3) + (std::fabs(q.y) < 1e-3) + (std::fabs(q.z) < 1e-3);
      if (std::string(shape.name) != "box" || near < 2) ++normalErrors;
    }
  }
  EXPECT_EQ(hitMissErrors, 0) << firstError;
  EXPECT_EQ(distanceErrors, 0);
  EXPECT_EQ(normalErrors, 0);
  // The random rays do reach both answers in numbers (a cast that always missed would fail above).
  EXPECT_GT(hits, compared / 10) << compared << " rays compared";
  EXPECT_GT(compared - hits, compared / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ExactCast,
    ::testing::Values(ShapeCase{"sphere", [](V p) { return SphereDistance(p, kRadius * 2); },
                                [](const btVector3& o, const btVector3& d, float maxT, float& t, btVector3& n) {
                                  return RaySphere(o, d, static_cast<float>(kRadius * 2), maxT, t, n);
                                }},
                      ShapeCase{"capsule", [](V p) { return SegmentDistance(p, kCapA, kCapB) - kRadius; },
                                [](const btVector3& o, const btVector3& d, float maxT, float& t, btVector3& n) {
                                  return RayCapsule(o, d, ToBt(kCapA), ToBt(kCapB), static_cast<float>(kRadius), maxT,
                                                    t, n);
                                }},
                      ShapeCase{"box", [](V p) { return BoxDistance(p, kHalf); },
                                [](const btVector3& o, const btVector3& d, float maxT, float& t, btVector3& n) {
                                  return RayBox(o, d, ToBt(kHalf), maxT, t, n);
                                }},
                      ShapeCase{"sphere_swept_at_a_box", [](V p) { return BoxDistance(p, kHalf) - kRadius; },
                                [](const btVector3& o, const btVector3& d, float maxT, float& t, btVector3& n) {
                                  return SweepSphereBox(o, d, ToBt(kHalf), static_cast<float>(kRadius), maxT, t, n);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horde::physics_detail
