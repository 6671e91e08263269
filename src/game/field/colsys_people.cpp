// The characters' cylinders: a character's move pushed out of the others standing on the
// current floor, and the slots they stand in.
#include <math.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <vector>

#include "colsys_internal.h"
#include "field/colsys.h"
#include "field/field.h"

namespace {

// The most steps a character's path through the others is tested in.
constexpr f32 kHumanSweepSteps = 1024.0f;

// The other characters' positions as the cylinder test reads them. A lookup reads the
// characters' pool (who is in it, under which group and id, with which handle and model)
// and the slot's group and id; while none of that changes it gives what it gave before,
// so its answer is kept and the pool is compared with what it was at each move. A lookup
// that found its character by group and id, or found none at all, said nothing; one that
// matched by id alone warned, and is asked again each time, as it always was.
struct PoolEntrySeen {
  const PeopleEntry* self;
  const void* model;
  u32 group, index;
  u8 active;
  bool operator==(const PoolEntrySeen&) const = default;
};
struct CylinderLookups {
  const PeopleEntry* pool = nullptr;
  s32 count = 0;
  std::vector<PoolEntrySeen> entries;
  struct Slot {
    s32 key0, key1;
    const f32* at;
    bool known;
  } slots[48] = {};
};
CylinderLookups g_lookups;

// Forgets every kept lookup when anything a lookup reads of the pool has changed.
void check_pool(CylinderLookups& c) {
  const s32 count = lbl_8047B200 != nullptr ? std::max<s32>(lbl_8047B1F8, 0) : 0;
  bool same = c.pool == lbl_8047B200 && c.count == count;
  if (!same) {
    c.pool = lbl_8047B200;
    c.count = count;
    c.entries.assign(size_t(count), PoolEntrySeen{});
  }
  for (s32 i = 0; i < count; ++i) {
    const PeopleEntry& e = lbl_8047B200[i];
    const PoolEntrySeen now{e.selfPtr, e.modelHandle, e.groupId, e.index, e.active};
    if (now == c.entries[size_t(i)]) continue;
    c.entries[size_t(i)] = now;
    same = false;
  }
  if (!same) {
    for (CylinderLookups::Slot& slot : c.slots) slot.known = false;
  }
}

// Null: every lookup is asked.
using OthersSeen = CylinderLookups*;

const f32* position_of(OthersSeen seen, const KXColFloorEvent& e, u32 j) {
  if (seen != nullptr) {
    const CylinderLookups::Slot& slot = seen->slots[j];
    if (slot.known && slot.key0 == e.key0 && slot.key1 == e.key1) return slot.at;
  }
  void* handle = peopleIsInGroup(e.key0, e.key1);
  PeopleEntry* entry = handle != nullptr ? peopleSearchID(handle) : nullptr;
  const f32* q = entry != nullptr ? peopleGetPositionPtr(entry) : nullptr;
  const bool quiet = handle == nullptr || (entry != nullptr && entry->active && entry->groupId == u32(e.key0) &&
                                           entry->index == u32(e.key1));
  if (quiet && seen != nullptr) seen->slots[j] = CylinderLookups::Slot{e.key0, e.key1, q, true};
  return q;
}

// Whether two cylinders' axes lie at least their radii apart for certain, without the
// root: the distance's root would round to no less than the sum.
bool surely_apart(f32 dd, f32 reach) {
  const double r = double(reach) * (1.0 + 0x1p-20);
  return double(dd) > r * r;
}

// Whether the other character at q, standing in slot e, meets the cylinder at p; then the
// offset from it and its length.
bool meets(const KXColFloorEvent* own, const KXColFloorEvent& e, const f32* q, const Vec& p, f32* dx, f32* dz, f32* d) {
  if (q[1] >= p.y + own->height || p.y >= q[1] + e.height) return false;
  *dx = p.x - q[0], *dz = p.z - q[2];
  const f32 dd = *dx * *dx + *dz * *dz;
  if (surely_apart(dd, e.radius + own->radius)) return false;
  *d = sqrtf(dd);
  return *d < e.radius + own->radius;
}

// p pushed out of the character at q to both radii and the margin.
void push_from(const KXColFloorEvent* own, const KXColFloorEvent& e, const f32* q, f32 dx, f32 dz, f32 d, Vec* p) {
  if (d <= 0.0f) dx = 1.0f, dz = 0.0f, d = 1.0f;
  const f32 reach = e.radius + own->radius + kColsysPushMargin;
  p->x = q[0] + dx / d * reach;
  p->z = q[2] + dz / d * reach;
}

#if defined(__SSE2__)
// The push-out when every other character's position is kept (asking for one says nothing):
// each pass finds, four slots at a time, those whose axis may lie within both radii (the
// root of the same sum below the same reach), and the first of them in slot order that the
// one-slot test meets pushes. A push moves only across the floor, so which slots stand at
// a height that can meet is known once.
bool kept_collision(const KXColFloorEvent* own, u32 ownIndex, const KXColFloor* floor, const CylinderLookups& seen,
                    Vec* p, Vec* result, u32* answer) {
  alignas(16) f32 qx[48], qz[48], reach[48];
  const f32* at[48];
  u64 standing = 0;
  for (u32 j = 0; j < 48; ++j) {
    const KXColFloorEvent& e = floor->events[j];
    qx[j] = qz[j] = reach[j] = 0.0f;
    at[j] = nullptr;
    if (j == ownIndex || (e.flags & 1) == 0 || (e.flags & 2) != 0) continue;
    const CylinderLookups::Slot& slot = seen.slots[j];
    if (!slot.known || slot.key0 != e.key0 || slot.key1 != e.key1) return false;
    const f32* q = slot.at;
    if (q == nullptr || q[1] >= p->y + own->height || p->y >= q[1] + e.height) continue;
    qx[j] = q[0], qz[j] = q[2], reach[j] = e.radius + own->radius;
    at[j] = q;
    standing |= u64(1) << j;
  }
  int pushes = 0;
  for (;;) {
    const __m128 px = _mm_set1_ps(p->x), pz = _mm_set1_ps(p->z);
    u64 within = 0;
    for (u32 j = 0; j < 48; j += 4) {
      const __m128 dx = _mm_sub_ps(px, _mm_load_ps(qx + j)), dz = _mm_sub_ps(pz, _mm_load_ps(qz + j));
      const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
      within |= u64(_mm_movemask_ps(_mm_cmplt_ps(d, _mm_load_ps(reach + j)))) << j;
    }
    within &= standing;
    bool collided = false;
    for (; within != 0; within &= within - 1) {
      const u32 j = u32(std::countr_zero(within));
      f32 dx, dz, d;
      if (!meets(own, floor->events[j], at[j], *p, &dx, &dz, &d)) continue;
      if (result == nullptr) {
        *answer = 1;
        return true;
      }
      push_from(own, floor->events[j], at[j], dx, dz, d, p);
      collided = true;
      ++pushes;
      break;
    }
    if (!collided || pushes == 10) {
      if (pushes != 0) *result = *p;
      *answer = pushes != 0 ? 1 : 0;
      return true;
    }
  }
}
#endif

u32 check_collision(const KXColFloorEvent* own, u32 ownIndex, const Vec* end, Vec* result, OthersSeen seen) {
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (floor == nullptr) return 0;
  Vec p = *end;
#if defined(__SSE2__)
  u32 answer;
  if (seen != nullptr && kept_collision(own, ownIndex, floor, *seen, &p, result, &answer)) return answer;
#endif
  int pushes = 0;
  for (;;) {
    bool collided = false;
    for (u32 j = 0; j < 48; ++j) {
      const KXColFloorEvent& e = floor->events[j];
      if (j == ownIndex || (e.flags & 1) == 0 || (e.flags & 2) != 0) continue;
      const f32* q = position_of(seen, e, j);
      if (q == nullptr) continue;
      f32 dx, dz, d;
      if (!meets(own, e, q, p, &dx, &dz, &d)) continue;
      if (result == nullptr) return 1;
      push_from(own, e, q, dx, dz, d, &p);
      collided = true;
      ++pushes;
      break;
    }
    if (!collided) {
      if (pushes == 0) return 0;
      *result = p;
      return 1;
    }
    if (pushes == 10) {
      *result = p;
      return 1;
    }
  }
}

u32 human_collision(u32 slot, const Vec* start, const Vec* end, Vec* result, bool keep) {
  if (slot > 47) return 4;
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (floor == nullptr) return 1;
  const KXColFloorEvent* own = &floor->events[slot];
  if ((own->flags & 1) == 0) return 4;
  const Vec d = {end->x - start->x, end->y - start->y, end->z - start->z};
  const f32 len = sqrtf(colsys_dot(d, d));
  f32 s = len > 0.0f ? std::min(1.0f, own->radius / len) : 0.0f;
  // The path is tested a radius at a time: a radius tiny beside the path (the model
  // table's, or a path of no sensible length) would take more steps than any frame has,
  // or never end once the step is lost in the sum. Such a path takes this many steps.
  if (s > 0.0f && s < 1.0f / kHumanSweepSteps) s = 1.0f / kHumanSweepSteps;
  f32 u = 0.0f;
  OthersSeen seen = nullptr;
  if (keep) {
    check_pool(g_lookups);
    seen = &g_lookups;
  }
  do {
    u = u + s;
    const Vec b = colsys_lerp(*start, d, std::min(1.0f, u));
    if (check_collision(own, slot, &b, result, seen)) return 6;
  } while (s > 0.0f && u < 1.0f);
  return 7;
}

}  // namespace

u32 colsys_human_collision_plain(u32 slot, const Vec* start, const Vec* end, Vec* result) {
  return human_collision(slot, start, end, result, false);
}

extern "C" {

u32 KXcolsys2HumanAddCurrentFloor(u32* slot, const KXColFloorEvent* rec) {
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (floor == nullptr) return 1;
  for (u32 i = 0; i < 48; ++i) {
    KXColFloorEvent& e = floor->events[i];
    if (e.flags & 1) continue;
    e.key0 = rec->key0;
    e.key1 = rec->key1;
    e.radius = rec->radius;
    e.height = rec->height;
    e.flags = 1;
    *slot = i;
    return 0;
  }
  return 5;
}

u32 KXcolsys2HumanEnable(u32 slot, u32 enable) {
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (floor == nullptr) return 1;
  if (slot > 47 || (floor->events[slot].flags & 1) == 0) return 4;
  if (enable != 0) {
    floor->events[slot].flags &= u16(~2u);
  } else {
    floor->events[slot].flags |= 2;
  }
  return 0;
}

u32 KXcolsys2CheckCollision(const KXColFloorEvent* own, u32 ownIndex, const Vec*, const Vec* end, Vec* result) {
  check_pool(g_lookups);
  return check_collision(own, ownIndex, end, result, &g_lookups);
}

u32 KXcolsys2HumanCollision(u32 slot, const Vec* start, const Vec* end, Vec* result) {
  return human_collision(slot, start, end, result, true);
}

}  // extern "C"
