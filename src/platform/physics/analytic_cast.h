#pragma once
// Rays and sphere sweeps against single boxes, spheres and capsules, solved in closed form in the
// shape's own frame. The queries and the projectile sweeps use these instead of the library's
// iterative casts: they are exact (faces report their true normal) and many times cheaper.
// A cast that starts inside the shape does not hit it.
#include <LinearMath/btVector3.h>

namespace horde::physics_detail {

// Direction `d` is unit length; hits at t in [0, maxT]; `n` is the surface normal at the hit.
bool RaySphere(const btVector3& o, const btVector3& d, float radius, float maxT, float& t, btVector3& n);
bool RayCapsule(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b, float radius,
                float maxT, float& t, btVector3& n);
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& half, float maxT, float& t, btVector3& n);
// A sphere of radius r swept from o along d against a box: the box grown by r, edges rounded.
bool SweepSphereBox(const btVector3& o, const btVector3& d, const btVector3& half, float r, float maxT, float& t,
                    btVector3& n);

}  // namespace horde::physics_detail
