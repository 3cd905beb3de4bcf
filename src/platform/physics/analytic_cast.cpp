#include "platform/physics/analytic_cast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/world_impl.h"

namespace horde::physics_detail {

bool RaySphere(const btVector3& o, const btVector3& d, float radius, float maxT, float& t, btVector3& n) {
  const float b = o.dot(d);
  const float c = o.length2() - radius * radius;
  if (c <= 0 || b > 0) return false;  // inside, or pointing away
  const float disc = b * b - c;
  if (disc < 0) return false;
  const float hit = -b - std::sqrt(disc);
  if (hit < 0 || hit > maxT) return false;
  t = hit;
  n = (o + d * hit) / radius;
  return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b, float radius,
                float maxT, float& t, btVector3& n) {
  const btVector3 ba = b - a, oa = o - a;
  const float baba = ba.dot(ba);
  // Inside: the origin is within radius of the axis segment.
  const float s = baba > 0 ? std::clamp(oa.dot(ba) / baba, 0.0f, 1.0f) : 0.0f;
  if ((oa - ba * s).length2() <= radius * radius) return false;
  float best = std::numeric_limits<float>::infinity();
  btVector3 normal(0, 0, 0);
  const float bard = ba.dot(d), baoa = ba.dot(oa);
  const float qa = baba - bard * bard;
  if (qa > 1e-8f * baba) {  // not parallel to the axis: the side
    const float qb = baba * oa.dot(d) - baoa * bard;
    const float qc = baba * oa.dot(oa) - baoa * baoa - radius * radius * baba;
    const float h = qb * qb - qa * qc;
    if (h >= 0) {
      const float hit = (-qb - std::sqrt(h)) / qa;
      const float y = baoa + hit * bard;
      if (hit >= 0 && y > 0 && y < baba) {
        best = hit;
        normal = (oa + d * hit - ba * (y / baba)) / radius;
      }
    }
  }
  for (const btVector3* cap : {&a, &b}) {  // the end spheres
    float ct = 0;
    btVector3 cn;
    if (RaySphere(o - *cap, d, radius, maxT, ct, cn) && ct < best) {
      best = ct;
      normal = cn;
    }
  }
  if (best > maxT) return false;
  t = best;
  n = normal;
  return true;
}

bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, float maxT, float& t, btVector3& n) {
  float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (std::fabs(o[i]) > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = d[i] > 0 ? -1.0f : 1.0f;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0 || tmin > maxT) return false;  // inside, behind or too far
  t = tmin;
  n.setValue(0, 0, 0);
  n[axis] = sign;
  return true;
}

bool SweepSphereBox(const btVector3& o, const btVector3& d, const btVector3& half, float r, float maxT, float& t,
                    btVector3& n) {
  const btVector3 grown = half + btVector3(r, r, r);
  // The rounded box's edge along axis j on the side given by the signs of axes k and l, as a
  // capsule; the nearest hit of the ones tried so far is kept in `best`.
  float best = std::numeric_limits<float>::infinity();
  auto tryEdge = [&](int j, bool positiveK, bool positiveL) {
    const int k = (j + 1) % 3, l = (j + 2) % 3;
    btVector3 a, b;
    a[k] = b[k] = positiveK ? half[k] : -half[k];
    a[l] = b[l] = positiveL ? half[l] : -half[l];
    a[j] = -half[j];
    b[j] = half[j];
    float ct = 0;
    btVector3 cn;
    if (RayCapsule(o, d, a, b, r, maxT, ct, cn) && ct < best) {
      best = ct;
      n = cn;
    }
  };
  auto nearestEdge = [&] {
    if (best > maxT) return false;
    t = best;
    return true;
  };
  float ht = 0;
  btVector3 hn;
  if (!RayBox(o, d, grown, maxT, ht, hn)) {
    // Starting inside the grown box but clear of the rounded one (beside an edge or a corner), the
    // sphere can only meet a rounded part first: every flat face of the rounded box lies on the
    // grown box, which the ray only leaves. Try all twelve edges (their ends are the corners).
    btVector3 outside(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(o[i]) >= grown[i]) return false;
      outside[i] = std::max(std::fabs(o[i]) - half[i], btScalar(0));
    }
    if (outside.length2() <= r * r) return false;  // starts touching the box
    for (int j = 0; j < 3; ++j)
      for (int corner = 0; corner < 4; ++corner) tryEdge(j, corner & 1, corner & 2);
    return nearestEdge();
  }
  const btVector3 p = o + d * ht;
  bool out[3];
  int outside = 0;
  for (int i = 0; i < 3; ++i) outside += (out[i] = std::fabs(p[i]) > half[i]) ? 1 : 0;
  if (outside <= 1) {  // on a face
    t = ht;
    n = hn;
    return true;
  }
  // Near an edge or a corner the grown box is rounded: try the edges there as capsules.
  for (int j = 0; j < 3; ++j) {
    const int k = (j + 1) % 3, l = (j + 2) % 3;
    if (out[k] && out[l]) tryEdge(j, p[k] > 0, p[l] > 0);
  }
  return nearestEdge();
}

bool CastCollider(const ColliderState& c, const btTransform& w, const btVector3& o, const btVector3& d, float radius,
                  float maxT, float& t, btVector3& normal) {
  const btMatrix3x3& basis = w.getBasis();
  const btVector3 lo = w.invXform(o);
  const btVector3 ld = basis.transpose() * d;
  btVector3 n;
  bool hit = false;
  switch (c.dims.shape) {
    case ColliderShape::Sphere:
      hit = RaySphere(lo, ld, static_cast<const btSphereShape*>(c.shape)->getRadius() + radius, maxT, t, n);
      break;
    case ColliderShape::Capsule: {
      const auto* cap = static_cast<const btCapsuleShape*>(c.shape);
      const float h = cap->getHalfHeight();
      hit = RayCapsule(lo, ld, btVector3(0, -h, 0), btVector3(0, h, 0), cap->getRadius() + radius, maxT, t, n);
      break;
    }
    case ColliderShape::Box: {
      const btVector3 half = static_cast<const btBoxShape*>(c.shape)->getHalfExtentsWithMargin();
      hit = radius > 0 ? SweepSphereBox(lo, ld, half, radius, maxT, t, n) : RayBox(lo, ld, half, maxT, t, n);
      break;
    }
  }
  if (hit) normal = basis * n;
  return hit;
}

}  // namespace horde::physics_detail
