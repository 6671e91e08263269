// Posing: a joint's local values at a frame (with its path curve), and the pose solver
// that turns them into world matrices: forward kinematics with limits and the parents'
// scale compensated, then the inverse-kinematics chains and the reference constraints,
// joint by joint. Everything is double precision; nothing is kept between calls.
#include <math.h>

#include <algorithm>

#include "kpl_model.hpp"

namespace vask {

namespace {

// An index outside the list gives the origin, so a control point list that was cut short can still
// be evaluated.
V3 cv_at(const Spline& c, int64_t j) { return j >= 0 && size_t(j) < c.cv.size() ? c.cv[size_t(j)] : V3{}; }

V3 weighted(const Spline& c, int64_t base, const double w[4]) {
  V3 p;
  for (int k = 0; k < 4; ++k) p = v3add(p, scale(cv_at(c, base + k), w[k]));
  return p;
}

// The point at curve parameter f (0 <= f < 1); false for a kind that has none.
bool spline_point(const Spline& c, double f, V3& p) {
  // numcv points make numcv - 1 segments. With numcv 5 and f 0.6, x is 2.4: segment 2, at u = 0.4
  // within it.
  const double x = double(c.numcv - 1) * f;
  const int64_t i = int64_t(x);
  const double u = x - double(i), w = 1 - u;
  switch (c.type) {
    case 0: {
      const V3 a = cv_at(c, i), b = cv_at(c, i + 1);
      p = v3add(a, scale(v3sub(b, a), u));
      return true;
    }
    case 1: {
      // Cubic Bezier weights. Neighbouring segments share an end point, hence the step of three:
      // segment 2 uses points 6 to 9.
      const double wt[4] = {w * w * w, 3 * u * w * w, 3 * u * u * w, u * u * u};
      p = weighted(c, 3 * i, wt);
      return true;
    }
    case 2: {
      // Uniform cubic B-spline weights, which sum to 1. At u = 0 they are 1/6, 2/3, 1/6 and 0, so
      // the curve passes near its points and not through them.
      const double wt[4] = {w * w * w / 6, (3 * u * u * u - 6 * u * u + 4) / 6, (3 * (u * u - u * u * u + u) + 1) / 6,
                            u * u * u / 6};
      p = weighted(c, i, wt);
      return true;
    }
    case 3: {
      // A cardinal spline with R as its tension. At u = 0 the weights are 0, 1, 0, 0, so segment i
      // starts exactly at point i + 1, and the first and last points only shape the ends.
      const double R = c.tension;
      const double wt[4] = {(2 * u * u - u * u * u - u) * R, (2 - R) * u * u * u + (R - 3) * u * u + 1,
                            (3 - 2 * R) * u * u + (R - 2) * u * u * u + u * R, (u * u * u - u * u) * R};
      p = weighted(c, i, wt);
      return true;
    }
    default: return false;
  }
}

// The point at f = 1. spline_point would pick a segment beyond the last one there, so this takes
// the last segment at u = 1 instead. For numcv 4 that is point 3 for kind 0, point 9 for kind 1
// and point 4 for kind 3, and a blend of points 3 to 5 for kind 2.
bool spline_end(const Spline& c, V3& p) {
  const int64_t n = c.numcv;
  switch (c.type) {
    case 0: p = cv_at(c, n - 1); return true;
    case 1: p = cv_at(c, 3 * (n - 1)); return true;
    case 2: {
      const double wt[4] = {0, 1.0 / 6, 2.0 / 3, 1.0 / 6};
      p = weighted(c, n - 2, wt);
      return true;
    }
    case 3: p = cv_at(c, n); return true;
    default: return false;
  }
}

// The polynomial, highest power first, is the squared speed along the curve, so the integral of
// its root is arc length. Rounding can push it just below zero, which counts as no speed.
double poly_speed(const std::array<double, 5>& c, double t) {
  const double q = (((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4];
  return q > 0 ? sqrt(q) : 0;
}

}  // namespace

// Finds the segment in which the fraction falls, then the parameter inside it: by proportion for
// the straight kind 0, by measuring arc length for the others.
void spline_arc_point(const Spline& c, double v, V3& p) {
  V3 q;
  // Written as a negation so that a value that is not a number also gets the start point; the
  // ordered comparisons further down would all be false for it.
  if (!(v >= 0)) {
    if (spline_point(c, 0, q)) p = q;
  }
  const double u = std::min(v, 1.0);
  if (u <= 0) {
    if (spline_point(c, 0, q)) p = q;
    return;
  }
  if (u >= 1) {
    if (spline_end(c, q)) p = q;
    return;
  }
  if (!(v >= 0)) return;  // not a number: the start point stands
  size_t k = 0;
  if (c.seg.size() >= 2) {
    // The first segment whose end reaches u, or the last index if none does. With seg {0, 0.25,
    // 0.6, 1} and u = 0.5, k is 1 and kind 0 gets par = 0.25 / 0.35 = 0.714; for numcv 4 that
    // makes f = 1.714 / 3 = 0.571.
    k = c.seg.size() - 1;
    for (size_t i = 0; i + 1 < c.seg.size(); ++i)
      if (c.seg[i + 1] >= u) {
        k = i;
        break;
      }
  }
  double par = 0;
  if (c.type == 0) {
    if (!c.seg.empty()) {
      const double next = k + 1 < c.seg.size() ? c.seg[k + 1] : 1.0;
      const double d = next - c.seg[k];
      par = d != 0 ? (u - c.seg[k]) / d : 0;
    }
  } else if (k < c.poly.size()) {
    const double start = k < c.seg.size() ? c.seg[k] : 1.0;
    // The length still to cover from the segment's start, in the curve's own units: 0.1 of a total
    // of 20 is 2.
    double want = (u - start) * c.total;
    double lo = 0, hi = 1, mid = 0;
    // Bisection. The piece from lo to mid is measured with Simpson's rule over eight steps. If it
    // is too short it is taken off `want` and lo moves up, so `want` is always counted from lo;
    // otherwise hi comes down. The width falls below 1e-5 after 17 halvings, well before the
    // loop's limit.
    for (int step = 0; step < 64; ++step) {
      mid = (lo + hi) / 2;
      const double h = (mid - lo) / 8;
      double sum = 0;
      for (int i = 0; i <= 8; ++i) {
        const double wgt = i == 0 || i == 8 ? 1 : (i % 2 == 1 ? 4 : 2);
        sum += wgt * poly_speed(c.poly[k], lo + h * i);
      }
      const double part = sum * h / 3;
      if (part + 1e-5 <= want) {
        want -= part;
        lo = mid;
      } else {
        hi = mid;
      }
      if (fabs(lo - hi) < 1e-5) break;
    }
    par = mid;
  }
  // The parser keeps only curves with numcv above 1, so the divisor is at least 1.
  const double f = (double(k) + par) / double(c.numcv - 1);
  if (f < 0 || f > 1) return;
  if (f == 1) {
    if (spline_end(c, q)) p = q;
    return;
  }
  if (spline_point(c, f, q)) p = q;
}

// Starts from the rest values and lets each track overwrite one component, in track order. A track
// without a value at this frame leaves the component as it was, and so does a null or too short
// animation.
void joint_local(const ModelInternal& mi, const Animation* an, size_t i, float frame, double r[3], double s[3],
                 double t[3]) {
  const Joint& J = mi.joints[i];
  for (int c = 0; c < 3; ++c) {
    r[c] = J.r[c];
    s[c] = J.s[c];
    t[c] = J.t[c];
  }
  if (an == nullptr || i >= an->joints.size()) return;
  for (const Track& tr : an->joints[i]) {
    float v;
    if (tr.type < 1 || tr.type > 10) continue;
    if (!track_value(mi, tr, frame, &v)) continue;
    switch (tr.type) {
      case 1:
      case 2:
      case 3: r[tr.type - 1] = v; break;
      case 5:
      case 6:
      case 7: t[tr.type - 5] = v; break;
      case 8:
      case 9:
      case 10:
        // Near zero a scale would collapse the joint; the floor is the float 0.001 widened.
        s[tr.type - 8] = fabsf(v) < 0.001f ? double(0.001f) : double(v);
        break;
      case 4: {
        const int32_t pj = tr.path_joint;
        if (pj < 0 || size_t(pj) >= mi.joints.size() || !mi.joints[size_t(pj)].spline) break;
        // Starts from the current translation because spline_arc_point may find no point and leave
        // p alone.
        V3 p{t[0], t[1], t[2]};
        spline_arc_point(*mi.joints[size_t(pj)].spline, v, p);
        t[0] = p.x;
        t[1] = p.y;
        t[2] = p.z;
        break;
      }
      default: break;
    }
  }
}

// ---- The solver ----

const RObj* Poser::robj_by_type(size_t j, uint32_t type, uint32_t sub) const {
  // The first active reference that matches; a `sub` of 0 accepts any sub-kind.
  for (const RObj& o : mi.joints[j].robj)
    if ((o.flags & kRobjActive) && (o.flags & kRefType) == type && (sub == 0 || (o.flags & kSubKind) == sub)) return &o;
  return nullptr;
}

// Joints are solved in index order, so a reference to a later one gets its plain
// forward-kinematics position instead of a solved one.
V3 Poser::pos(int32_t j) const { return col(done[size_t(j)] ? world[size_t(j)] : plain[size_t(j)], 3); }

// The mean position of the matching references: two at x = 2 and x = 6 give 4. With none the count
// is 0 and p is left alone.
int Poser::global_position(size_t j, uint32_t sub, V3& p) const {
  V3 sum;
  int count = 0;
  for (const RObj& o : mi.joints[j].robj) {
    if (!(o.flags & kRobjActive) || (o.flags & kRefType) != kRefJobj || (o.flags & kSubKind) != sub || o.joint < 0)
      continue;
    sum = v3add(sum, pos(o.joint));
    ++count;
  }
  if (count > 0) p = scale(sum, 1.0 / count);
  return count;
}

int32_t Poser::child_with(size_t ji, uint32_t kind) const {
  // Children have higher indices than their parent, so the search can start just after it.
  for (size_t c = ji + 1; c < mi.joints.size(); ++c)
    if (mi.joints[c].parent == int32_t(ji) && (mi.joints[c].flags & kJointKind) == kind) return int32_t(c);
  return -1;
}

int32_t Poser::effector_of(size_t ji) const {
  const int32_t c = child_with(ji, kEffector);
  // An effector counts only with an active position reference, because that is the chain's target.
  return c >= 0 && robj_by_type(size_t(c), kRefJobj, 1) != nullptr ? c : -1;
}

// Aims the first bone of a chain. The two bone lengths and the distance to the target form a
// triangle, and this joint's X axis is turned towards the corner between the bones. Without a
// second bone len2 is 0, the triangle is flat and the axis points straight at the target. Any
// missing piece leaves the forward-kinematics matrix in place.
void Poser::joint1(size_t i) {
  const V3 sc = scl[i];
  const RObj* hint = robj_by_type(i, kRefIkHint, 0);
  if (hint == nullptr) return;
  int32_t eff;
  double len2 = 0;
  bool flip = false;
  const int32_t j2 = child_with(i, kJoint2);
  if (j2 >= 0) {
    const RObj* h2 = robj_by_type(size_t(j2), kRefIkHint, 0);
    if (h2 == nullptr) return;
    eff = effector_of(size_t(j2));
    if (eff < 0) return;
    len2 = local_sx[size_t(j2)] * h2->bone * sc.x;
    flip = (h2->flags & 0x4) != 0;
  } else {
    eff = effector_of(i);
    if (eff < 0) return;
  }
  const int32_t parent = mi.joints[i].parent;
  const V3 base = parent >= 0 ? col(world[size_t(parent)], 3) : V3{};
  V3 target;
  if (global_position(size_t(eff), 1, target) == 0) return;
  // Kept for joint2, which comes later in index order and aims at the same point.
  eff_target[size_t(eff)] = target;
  const double len1 = hint->bone * sc.x;
  const double rot_x = hint->rotate_x;
  const V3 d = v3sub(target, base);
  const double dd = dot(d, d);
  V3 u, bn;
  double t, hh, lim;
  if (dd > 1e-8) {
    V3 v, b;
    V3 pole;
    if (global_position(i, 3, pole) > 0) {
      pole = v3sub(pole, base);
      if (rot_x != 0) pole = rot_axis(d, rot_x, pole);
      // v is the normal of the plane in which the chain bends, and b lies in that plane at right
      // angles to d, on the pole's side. Without a pole the joint's present Z axis stands in for
      // the normal.
      v = cross(d, pole);
      b = cross(v, d);
    } else {
      const V3 z0 = col(world[i], 2);
      b = cross(z0, d);
      v = cross(d, b);
    }
    u = unit10(v);
    bn = unit10(b);
    const double l1 = len1 * len1, l2 = len2 * len2;
    // Squared height of the middle corner over the line from base to target. Bones of 3 and 4 with
    // a target at distance 5 give (50 - 25 - 49 / 25) / 4 = 5.76, a height of 2.4. It goes
    // negative when the target is out of reach, and 0 then stretches the chain straight.
    double hsq = (2 * (l1 + l2) - dd - (l1 - l2) * (l1 - l2) / dd) * 0.25;
    if (hsq < 0) hsq = 0;
    const double along = (l1 - hsq) / dd;
    // In effect the square root of `along`, with a small term against division by zero. In the
    // example along is 3.24 / 25 = 0.1296 and t is 0.36, so the corner lies 1.8 along the line,
    // and 1.8 and 2.4 give back the bone of 3.
    t = along * sqrt(1 / (along + 1e-10));
    hh = hsq * sqrt(1 / (hsq + 1e-10));
    lim = l2 - hsq;
  } else {
    u = col(world[i], 2);
    bn = col(world[i], 1);
    t = 0;
    hh = len1;
    lim = 0;
  }
  if (flip) hh = -hh;
  // lim is the squared reach of the second bone along the line. If the target is nearer than that,
  // the corner lies behind the base: bones of 3 and 4 and a distance of 2 give lim 7.5625 against
  // dd 4, so t turns negative.
  if (!(dd > lim)) t = -t;
  const V3 x = unit10(v3add(scale(d, t), scale(bn, hh)));
  M4& w = world[i];
  set_col(w, 0, scale(x, sc.x));
  set_col(w, 1, scale(cross(u, x), sc.y));
  set_col(w, 2, scale(u, sc.z));
  set_col(w, 3, base);
}

// Places the second bone at the tip of the first and aims it at the effector's target, within the
// bend limits. It reads the parent's solved matrix, which the index order has ready.
void Poser::joint2(size_t i) {
  const int32_t eff = effector_of(i);
  const int32_t p = mi.joints[i].parent;
  if (eff < 0 || p < 0) return;
  const RObj* ph = robj_by_type(size_t(p), kRefIkHint, 0);
  if (ph == nullptr) return;
  const V3 sc = scl[i];
  const M4& pm = world[size_t(p)];
  const V3 start = v3add(col(pm, 3), scale(unit10(col(pm, 0)), scl[size_t(p)].x * ph->bone));
  V3 x = unit10(v3sub(eff_target[size_t(eff)], start));
  const RObj* lo = robj_by_type(i, kRefLimit, 5);
  const RObj* hi = robj_by_type(i, kRefLimit, 6);
  if (lo != nullptr || hi != nullptr) {
    const V3 px = unit10(col(pm, 0));
    const double c = dot(px, x);
    // Rounding can take the cosine of two unit vectors just past 1 or -1, where acos has no value.
    const double theta = c >= 1 ? 0 : c <= -1 ? M_PI : acos(c);
    const RObj* h = robj_by_type(i, kRefIkHint, 0);
    const double ang = h != nullptr && (h->flags & 0x4) ? theta : -theta;
    // Out of range, the bone is set afresh by turning the parent's X axis about its Z axis by the
    // limit itself. With theta 2.5, no flag and a lower limit of -2, ang is -2.5 and the bone ends
    // up at -2 radians.
    if (lo != nullptr && ang < lo->value) x = rot_axis(col(pm, 2), lo->value, px);
    else if (hi != nullptr && ang > hi->value) x = rot_axis(col(pm, 2), hi->value, px);
  }
  const V3 y = unit10(cross(col(pm, 2), x));
  M4& w = world[i];
  set_col(w, 0, scale(x, sc.x));
  set_col(w, 1, scale(y, sc.y));
  set_col(w, 2, scale(cross(x, y), sc.z));
  set_col(w, 3, start);
}

// Only the position changes, to the tip of the parent's bone; the axes stay as forward kinematics
// left them.
void Poser::effector(size_t i) {
  const int32_t p = mi.joints[i].parent;
  if (p < 0) return;
  const RObj* ph = robj_by_type(size_t(p), kRefIkHint, 0);
  if (ph == nullptr) return;
  const M4& pm = world[size_t(p)];
  set_col(world[i], 3, v3add(col(pm, 3), scale(unit10(col(pm, 0)), scl[size_t(p)].x * ph->bone)));
}

// The order matters: the position comes first because the aim is measured from it, and the copied
// orientation comes last, so it replaces the directions the aim has set.
void Poser::constraints(size_t i) {
  M4& w = world[i];
  V3 p;
  if (global_position(i, 1, p) > 0) set_col(w, 3, p);
  V3 aim;
  if (global_position(i, 2, aim) > 0) {
    const V3 here = col(w, 3);
    const V3 dir = v3sub(aim, here);
    V3 up_at, up;
    if (global_position(i, 3, up_at) > 0) {
      up = v3sub(up_at, here);
    } else {
      up = {0, 1, 0};
      if (fabs(1 - dot(dir, up)) < 1e-10) up = {0, 0, 1};
    }
    const V3 z = unit10(cross(dir, up));
    const V3 dn = unit10(dir);
    set_col(w, 0, scale(dn, scl[i].x));
    set_col(w, 1, scale(cross(z, dn), scl[i].y));
    set_col(w, 2, scale(z, scl[i].z));
  }
  const RObj* o = robj_by_type(i, kRefJobj, 4);
  if (o != nullptr && o->joint >= 0) {
    const M4& src = done[size_t(o->joint)] ? world[size_t(o->joint)] : plain[size_t(o->joint)];
    for (int c = 0; c < 3; ++c) {
      const V3 sc = col(src, c);
      const double L = mag(sc);
      // Takes the source's direction but keeps this joint's own length: a source column of length
      // 2 and an own one of length 3 are scaled by 3 / 2. A column of almost no length would blow
      // up when divided, so it stays near zero.
      const double f = L > 1e-10 ? 1 / L : L;
      set_col(w, c, scale(sc, f * mag(col(w, c))));
    }
  }
}

// Two passes. The first computes the local matrices, inherited scales and plain world matrices of
// all joints, so that the second can look up a referenced joint it has not solved yet.
void Poser::run() {
  const size_t n = mi.joints.size();
  world.assign(n, ident());
  plain.assign(n, ident());
  done.assign(n, 0);
  eff_target.assign(n, V3{});
  scl.assign(n, V3{1, 1, 1});
  has_scl.assign(n, 0);
  local_sx.assign(n, 1.0);
  local_.assign(n, ident());
  for (size_t i = 0; i < n; ++i) {
    const Joint& J = mi.joints[i];
    double r[3], s[3], t[3];
    joint_local(mi, an, i, frame, r, s, t);
    // Limits on the chain joints are left out here; joint2 applies its bend limits while solving.
    if ((J.flags & kJointKind) == 0) {
      for (const RObj& o : J.robj) {
        if ((o.flags & kRefType) != kRefLimit) continue;
        // Odd sub-kinds are lower bounds and even ones upper bounds, in pairs per component.
        // Sub-kind 3 with value 0.5 raises a Y rotation of 0.2 to 0.5.
        const uint32_t sub = o.flags & kSubKind;
        if (sub < 1 || sub > 12) continue;
        double* v;
        switch (sub) {
          case 1:
          case 2: v = &r[0]; break;
          case 3:
          case 4: v = &r[1]; break;
          case 5:
          case 6: v = &r[2]; break;
          case 7:
          case 8: v = &t[0]; break;
          default: v = &t[1]; break;  // 9 to 12: translation Y (11 and 12 as well)
        }
        *v = sub % 2 == 1 ? std::max(*v, o.value) : std::min(*v, o.value);
      }
    }
    const int32_t parent = J.parent;
    const bool p_has = parent >= 0 && has_scl[size_t(parent)];
    // The joint's own X scale before inheritance; joint1 needs it for the length of the second
    // bone.
    local_sx[i] = s[0];
    if (J.flags & kJobjPassScale) {
      if (p_has) {
        scl[i] = scl[size_t(parent)];
        has_scl[i] = 1;
      }
    } else {
      scl[i] = p_has ? V3{s[0] * scl[size_t(parent)].x, s[1] * scl[size_t(parent)].y, s[2] * scl[size_t(parent)].z}
                     : V3{s[0], s[1], s[2]};
      has_scl[i] = 1;
    }
    double ps[3];
    if (p_has) {
      ps[0] = scl[size_t(parent)].x;
      ps[1] = scl[size_t(parent)].y;
      ps[2] = scl[size_t(parent)].z;
    }
    local_[i] = srt(s, r, t, p_has ? ps : nullptr);
    plain[i] = parent >= 0 ? mul(plain[size_t(parent)], local_[i]) : local_[i];
  }
  for (size_t i = 0; i < n; ++i) {
    const Joint& J = mi.joints[i];
    // Built again from the parent's solved matrix, so whatever moved the parent carries its
    // children along.
    world[i] = J.parent >= 0 ? mul(world[size_t(J.parent)], local_[i]) : local_[i];
    switch (J.flags & kJointKind) {
      case kJoint1: joint1(i); break;
      case kJoint2: joint2(i); break;
      case kEffector: effector(i); break;
      default: break;
    }
    if (!J.robj.empty()) constraints(i);
    // Set only after the constraints, so that other joints see the finished matrix.
    done[i] = 1;
  }
}

}  // namespace vask

// out12 takes 12 floats per joint, row by row, and scl3, if given, 3 per joint. An animation index
// out of range gives the rest pose. Zeros in scl3 mark a joint without an inherited scale, for
// which the solver itself works with 1.
extern "C" int vask_model_joint_world(const VaskModel* m, int a, float frame, float* out12, float* scl3) {
  const vask::ModelInternal* mi = vask::internal_of(m);
  if (mi == nullptr || out12 == nullptr) return 0;
  return vask::guarded(0, [&] {
    vask::Poser P(*mi, vask::animation_of(*mi, a), frame);
    P.run();
    for (size_t i = 0; i < mi->joints.size(); ++i) {
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out12[12 * i + 4 * size_t(r) + size_t(c)] = float(P.world[i].m[r][c]);
      if (scl3 != nullptr) {
        const bool has = P.has_scl[i] != 0;
        scl3[3 * i] = has ? float(P.scl[i].x) : 0.0f;
        scl3[3 * i + 1] = has ? float(P.scl[i].y) : 0.0f;
        scl3[3 * i + 2] = has ? float(P.scl[i].z) : 0.0f;
      }
    }
    return 1;
  });
}
