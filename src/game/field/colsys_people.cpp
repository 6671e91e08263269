// The characters' cylinders: a character's move pushed out of the others standing on the
// current floor, and the slots they stand in.
#include <math.h>

#include <algorithm>
#include <vector>

#include "colsys_internal.h"
#include "field/colsys.h"
#include "field/field.h"

namespace {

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

u32 check_collision(const KXColFloorEvent* own, u32 ownIndex, const Vec* end, Vec* result, OthersSeen seen) {
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (floor == nullptr) return 0;
  Vec p = *end;
  int pushes = 0;
  for (;;) {
    bool collided = false;
    for (u32 j = 0; j < 48; ++j) {
      const KXColFloorEvent& e = floor->events[j];
      if (j == ownIndex || (e.flags & 1) == 0 || (e.flags & 2) != 0) continue;
      const f32* q = position_of(seen, e, j);
      if (q == nullptr) continue;
      if (q[1] >= p.y + own->height || p.y >= q[1] + e.height) continue;
      f32 dx = p.x - q[0], dz = p.z - q[2];
      const f32 dd = dx * dx + dz * dz;
      if (surely_apart(dd, e.radius + own->radius)) continue;
      f32 d = sqrtf(dd);
      if (!(d < e.radius + own->radius)) continue;
      if (result == nullptr) return 1;
      if (d <= 0.0f) dx = 1.0f, dz = 0.0f, d = 1.0f;
      const f32 reach = e.radius + own->radius + kColsysPushMargin;
      p.x = q[0] + dx / d * reach;
      p.z = q[2] + dz / d * reach;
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
  const f32 s = len > 0.0f ? std::min(1.0f, own->radius / len) : 0.0f;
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
