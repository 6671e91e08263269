// Joint matrices: the local matrix from rotation, scale and translation with the parent's
// accumulated scale, the lazy set-up with constraints, and the two-bone inverse-kinematics
// solvers.
#include <math.h>

#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "kpl/robj.h"
#include "kpl_internal.h"

namespace {

// Builds a joint's world matrix and then bends it to its constraints. KPL_JObjSetupMatrixSub
// drives the work: it calls the class's make_mtx, clears the dirty flag, then picks by role a
// solver, the effector placement or the plain constraint update. KPL_JObjMakeMatrix brings an
// out-of-date parent up to date first, and the solvers depend on that order: solve_first leaves
// the world target in the effector's translate and the first bone in its own matrix, and
// solve_second reads both.
constexpr const char* kJObjFile = "src/kpl/jobj";

KPL_JObjInfo* info_of(KPL_JObj* j) { return reinterpret_cast<KPL_JObjInfo*>(j->object.parent.class_info); }
bool out_of_date(const KPL_JObj* j) { return (j->flags & (JOBJ_USER_DEF_MTX | JOBJ_MTX_DIRTY)) == JOBJ_MTX_DIRTY; }
u32 role(const KPL_JObj* j) { return j->flags & JOBJ_EFFECTOR_MASK; }

Vec col(const Mtx m, int c) { return Vec{m[0][c], m[1][c], m[2][c]}; }
void set_col(Mtx m, int c, const Vec& v) {
  m[0][c] = v.x;
  m[1][c] = v.y;
  m[2][c] = v.z;
}
Vec add(const Vec& a, const Vec& b) { return Vec{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec sub(const Vec& a, const Vec& b) { return Vec{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec mul(const Vec& a, f32 k) { return Vec{a.x * k, a.y * k, a.z * k}; }
f32 dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(const Vec& a, const Vec& b) {
  return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit length as the solvers take it: v / sqrt(|v|^2 + 1e-10).
Vec unit(const Vec& v) { return mul(v, 1.0f / KPL_Sqrtf(dot(v, v) + 1e-10f)); }

KPL_RObj* ik_hint(KPL_JObj* j) { return KPL_RObjGetByType(j->robj, REFTYPE_IKHINT, 0); }

// The joint's effector: its first child with the effector role ("eff" when there is none),
// counted only when it has a position constraint.
KPL_JObj* effector(KPL_JObj* j) {
  KPL_JObj* e = j->child;
  while (e != nullptr && role(e) != JOBJ_EFFECTOR) e = e->next;
  KPL_ASSERT_LINE(kJObjFile, __LINE__, e != nullptr, "eff");
  return KPL_RObjGetByType(e->robj, REFTYPE_JOBJ, ROBJ_POSITION) != nullptr ? e : nullptr;
}

// A constraint may change the joint and mark it dirty again, and the matrix is then rebuilt once.
// The flag must be clear beforehand, or the rebuild would run without a change.
void update_constraints(KPL_JObj* j) {
  if (j->robj == nullptr) return;
  KPL_RObjUpdateAll(j->robj, j, info_of(j)->update);
  if (out_of_date(j)) {
    info_of(j)->make_mtx(j);
    j->flags &= ~JOBJ_MTX_DIRTY;
  }
}

// Aims the first bone along one side of a triangle made of both bone lengths and the distance to
// the target. Without a position-constrained effector the matrix stays as make_mtx built it. With
// no JOINT2 child l2 is 0, the height clamps to 0 and the bone points straight at the target.
void solve_first(KPL_JObj* j1) {
  KPL_JObj* j2 = j1->child;
  while (j2 != nullptr && role(j2) != JOBJ_JOINT2) j2 = j2->next;
  const Vec s = j1->scl != nullptr ? *j1->scl : Vec{1.0f, 1.0f, 1.0f};
  KPL_RObj* hint1 = ik_hint(j1);
  KPL_ASSERT_LINE(kJObjFile, __LINE__, hint1 != nullptr, "robj");
  const f32 l1 = hint1->u.ik_hint.bone_length;
  const f32 pole_angle = hint1->u.ik_hint.rotate_x;
  f32 l2 = 0.0f;
  bool flip = false;
  KPL_JObj* e;
  if (j2 != nullptr) {
    KPL_RObj* hint2 = ik_hint(j2);
    KPL_ASSERT_LINE(kJObjFile, __LINE__, hint2 != nullptr, "robj");
    l2 = hint2->u.ik_hint.bone_length * j2->scale.x * s.x;
    flip = (hint2->flags & 4u) != 0;
    e = effector(j2);
  } else {
    e = effector(j1);
  }
  if (e == nullptr) return;
  const bool has_pole = KPL_RObjGetByType(j1->robj, REFTYPE_JOBJ, ROBJ_UPVECTOR) != nullptr;
  // Has to run before the joint's own axes are read below, since it can rebuild the matrix.
  if (!has_pole) update_constraints(j1);

  const Vec p0 = j1->parent != nullptr ? col(j1->parent->mtx, 3) : Vec{0.0f, 0.0f, 0.0f};
  Vec target = e->translate;
  (void)KPL_RObjGetGlobalPosition(e->robj, ROBJ_POSITION, &target);
  // A world position in a field that is otherwise local: solve_second aims at it, and the effector
  // case of KPL_JObjSetupMatrixSub replaces the translation column that make_mtx derives from it.
  e->translate = target;
  const Vec d = sub(target, p0);
  const f32 dd = dot(d, d);
  const f32 b = l2 * l2;
  Vec side;
  Vec up;
  f32 along;
  f32 height;
  f32 h2;
  if (dd > 1e-8f) {
    const Vec axis = d;
    Vec pole;
    if (has_pole && KPL_RObjGetGlobalPosition(j1->robj, ROBJ_UPVECTOR, &pole) != 0) {
      up = sub(pole, p0);
      if (pole_angle != 0.0f) {
        Mtx r;
        C_MTXRotAxisRad(r, &axis, pole_angle);
        C_MTXMultVecSR(r, &up, &up);
      }
      side = cross(axis, up);
      up = cross(side, axis);
    } else {
      // Without a pole the joint's current z axis picks the bend plane; the two cross products
      // make it square to the reach.
      side = col(j1->mtx, 2);
      up = cross(side, axis);
      side = cross(axis, up);
    }
    side = unit(side);
    up = unit(up);
    const f32 a = (l1 * s.x) * (l1 * s.x);
    // Squared height of the triangle over the line to the target. Lengths 3 and 4 at distance 5
    // give a = 9, b = 16, dd = 25 and h2 = (50 - 25 - 49 / 25) / 4 = 5.76, a height of 2.4.
    h2 = ((a + b) * 2.0f - dd - (a - b) * (a - b) / dd) / 4.0f;
    // Negative when the target is too far or too near for a triangle; zero lays the bones along
    // the line.
    if (h2 < 0.0f) h2 = 0.0f;
    const f32 t = (a - h2) / dd;
    // A fraction of d, not a length: (9 - 5.76) / 25 = 0.1296 gives 0.36, or 1.8 of the 5 units.
    // The root loses the sign, so the comparison of dd with b - h2 below turns d round when the
    // foot of the height lies behind the root.
    along = KPL_Sqrtf(t);
    height = KPL_Sqrtf(h2);
  } else {
    // The target sits on the root: no direction to reach along. The bone then points along
    // the pole direction (the pole constraint's, else the joint's current up axis), which is
    // where a zero along factor puts it.
    Vec pole;
    if (has_pole && KPL_RObjGetGlobalPosition(j1->robj, ROBJ_UPVECTOR, &pole) != 0) {
      up = sub(pole, p0);
    } else {
      up = col(j1->mtx, 1);
    }
    up = unit(up);
    side = col(j1->mtx, 2);
    side = unit(sub(side, mul(up, dot(side, up))));
    along = 0.0f;
    height = 1.0f;
    h2 = 1.0f;
  }
  Vec dir = dd > b - h2 ? mul(d, along) : mul(d, -along);
  // The flip bends the knee to the other side of the reach; with nothing to reach there is
  // no side, and the bone keeps to the pole direction.
  dir = add(dir, mul(up, flip && dd > 1e-8f ? -height : height));
  dir = unit(dir);
  set_col(j1->mtx, 0, mul(dir, s.x));
  set_col(j1->mtx, 1, mul(cross(side, dir), s.y));
  set_col(j1->mtx, 2, mul(side, s.z));
  set_col(j1->mtx, 3, p0);
}

// Starts the second bone at the tip of the first and aims it at the target that solve_first
// stored. All four columns are replaced, so of the joint's own values only the accumulated scale
// still counts.
void solve_second(KPL_JObj* j2) {
  KPL_JObj* j1 = j2->parent;
  if (j1 == nullptr) return;
  KPL_JObj* e = effector(j2);
  if (e == nullptr) return;
  const Vec s = j2->scl != nullptr ? *j2->scl : Vec{1.0f, 1.0f, 1.0f};
  KPL_RObj* hint1 = ik_hint(j1);
  KPL_ASSERT_LINE(kJObjFile, __LINE__, hint1 != nullptr, "robj");
  const Vec x1 = col(j1->mtx, 0);
  const Vec u = unit(x1);
  const f32 sx1 = j1->scl != nullptr ? j1->scl->x : 1.0f;
  const Vec start = add(col(j1->mtx, 3), mul(u, sx1 * hint1->u.ik_hint.bone_length));
  Vec dir = unit(sub(e->translate, start));
  KPL_RObj* min = KPL_RObjGetByType(j2->robj, REFTYPE_LIMIT, LIMIT_MIN_ROTZ);
  KPL_RObj* max = KPL_RObjGetByType(j2->robj, REFTYPE_LIMIT, LIMIT_MAX_ROTZ);
  const Vec z1 = col(j1->mtx, 2);
  if (min != nullptr || max != nullptr) {
    KPL_RObj* hint2 = ik_hint(j2);
    KPL_ASSERT_LINE(kJObjFile, __LINE__, hint2 != nullptr, "robj");
    const f32 c = dot(u, dir);
    f32 angle = c >= 1.0f ? 0.0f : c <= -1.0f ? 3.14159265f : acosf(c);
    // acosf gives no sign. Unflipped, the first bone leans to the up side and the second turns
    // back, which is a negative turn about z.
    if ((hint2->flags & 4u) == 0) angle = -angle;
    const KPL_RObj* limit = nullptr;
    if (min != nullptr && angle < min->u.limit) limit = min;
    // Tested last, so the maximum wins if both limits are broken. An unflipped bend of 1.5 is -1.5
    // here; with a minimum of -1.0 the bone becomes u turned by -1.0 about z1.
    if (max != nullptr && angle > max->u.limit) limit = max;
    if (limit != nullptr) {
      Mtx r;
      C_MTXRotAxisRad(r, &z1, limit->u.limit);
      C_MTXMultVecSR(r, &u, &dir);
    }
  }
  const Vec y = unit(cross(z1, dir));
  const Vec z = cross(dir, y);
  set_col(j2->mtx, 0, mul(dir, s.x));
  set_col(j2->mtx, 1, mul(y, s.y));
  set_col(j2->mtx, 2, mul(z, s.z));
  set_col(j2->mtx, 3, start);
}

}  // namespace

extern "C" {

void KPL_JObjMakeMatrix(KPL_JObj* j) {
  KPL_JObj* parent = j->parent;
  if (parent != nullptr && out_of_date(parent)) KPL_JObjSetupMatrixSub(parent);
  const Vec* ps = parent != nullptr ? parent->scl : nullptr;
  // scl is what children receive as ps. With a scale of 2 under a parent's 3, an ordinary joint
  // passes on 6 and a classical one passes on 3, leaving its own scale out; a classical joint with
  // nothing to inherit keeps no vector at all.
  if ((j->flags & JOBJ_CLASSICAL_SCALE) == 0) {
    if (j->scl == nullptr) j->scl = KPL_VecAlloc();
    *j->scl = ps != nullptr ? Vec{j->scale.x * ps->x, j->scale.y * ps->y, j->scale.z * ps->z} : j->scale;
  } else if (ps != nullptr) {
    if (j->scl == nullptr) j->scl = KPL_VecAlloc();
    *j->scl = *ps;
  } else {
    KPL_VecFree(j->scl);
    j->scl = nullptr;
  }
  if (j->flags & JOBJ_USE_QUATERNION) {
    KPL_MtxSRTQuat(j->mtx, &j->scale, &j->rotate, &j->translate, ps);
  } else {
    const Vec r{j->rotate.x, j->rotate.y, j->rotate.z};
    KPL_MtxSRT(j->mtx, &j->scale, &r, &j->translate, ps);
  }
  if (parent != nullptr) C_MTXConcat(parent->mtx, j->mtx, j->mtx);
  if (j->aobj != nullptr && j->aobj->kpl_obj != nullptr &&
      kplIsDescendantOf(j->aobj->kpl_obj->parent.class_info, &kplJObj.parent)) {
    auto* target = reinterpret_cast<KPL_JObj*>(j->aobj->kpl_obj);
    // A joint that is its own path target would ask for its own matrix again. For another joint
    // only the position is replaced; rotation and scale still come from the parent.
    if (target != j) {
      KPL_JObjSetupMatrix(target);
      Vec t;
      C_MTXMultVec(target->mtx, &j->translate, &t);
      set_col(j->mtx, 3, t);
    }
  }
}

void KPL_JObjSetupMatrixSub(KPL_JObj* j) {
  // Joints that wait on each other's matrices (path targets, constraints) in damaged data
  // would recurse without end.
  static u32 depth = 0;
  if (depth >= 4 * kpl::kMaxDepth) {
    kpl::fault("joint matrix dependencies");
    return;
  }
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } guard;
  info_of(j)->make_mtx(j);
  // Cleared before the constraints run, so that update_constraints can tell whether one of them
  // changed the joint.
  j->flags &= ~JOBJ_MTX_DIRTY;
  if (j->flags & JOBJ_USER_DEF_MTX) return;
  switch (role(j)) {
    case JOBJ_JOINT1: solve_first(j); break;
    case JOBJ_JOINT2: solve_second(j); break;
    case JOBJ_EFFECTOR:
      if (j->parent != nullptr) {
        if (KPL_RObj* hint = ik_hint(j->parent)) {
          const f32 sx = j->parent->scl != nullptr ? j->parent->scl->x : 1.0f;
          const Vec x = unit(col(j->parent->mtx, 0));
          // The effector sits at the tip of its parent's bone, which may fall short of the target
          // when that is out of reach.
          set_col(j->mtx, 3, add(col(j->parent->mtx, 3), mul(x, sx * hint->u.ik_hint.bone_length)));
        }
      }
      break;
    default: update_constraints(j); break;
  }
}

}  // extern "C"
