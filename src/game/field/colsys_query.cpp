// Collision beyond the ground: spheres against walls with push-out, sweeps, the event
// triangles a moving sphere or a segment crosses, the check triangles in front of the
// hero, the character cylinders and the sun's line of sight.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "colsys_internal.h"
#include "field/colsys.h"
#include "field/field.h"
#include "pelorin/os_stubs.h"

namespace {

constexpr f32 kPushMargin = 0.0001f;  // lbl_8047CF08

const CCD_FILEHEAD* file() { return KXcolsys2GetCCDFileHead(); }

const CcdOffsetRecord* record(const CCD_FILEHEAD* head, u32 i) {
  return reinterpret_cast<const CcdOffsetRecord*>(uintptr_t(head->records)) + i;
}

template <typename T>
const T* ptr(u32 address) {
  return reinterpret_cast<const T*>(uintptr_t(address));
}

bool enabled(u32 i) {
  u32 on = 0;
  return KXcolsys2GetObjEnable(s32(i), &on) == 0 && on != 0;
}

f32 dist2(const Vec& a, const Vec& b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

f32 dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool finite(const Vec& v) { return isfinite(v.x) && isfinite(v.y) && isfinite(v.z); }

// A triangle as tested: corners and normal (stored, or through an object's matrices).
struct Tri {
  Vec v[3];
  Vec n;
  u8 edges;
  u16 id;
};

Tri stored(const ColTri* t) { return Tri{{t->verts[0], t->verts[1], t->verts[2]}, t->normal, t->edges, t->id}; }

Tri moved(const ColTri* t, const Mtx srt, const Mtx rot) {
  Tri out;
  for (int k = 0; k < 3; ++k) PSMTXMultVec(srt, &t->verts[k], &out.v[k]);
  PSMTXMultVec(rot, &t->normal, &out.n);
  out.edges = t->edges;
  out.id = t->id;
  return out;
}

// The triangles of a grid under the square of a sphere, row by row, each cell in index
// order (a triangle of several cells comes once per cell). `visit` answers true to stop.
template <typename F>
bool each_in_cells(const ColGrid* g, const Vec& s, f32 r, F visit) {
  if (g->tris == 0 || g->cells == 0) return false;
  const s64 x0 = std::max<s64>(0, colsys_cell((s.x - r - g->minX) / g->cellWidth));
  const s64 x1 = std::min<s64>(s64(g->cellCountX) - 1, colsys_cell((s.x + r - g->minX) / g->cellWidth));
  const s64 z0 = std::max<s64>(0, colsys_cell((s.z - r - g->minZ) / g->cellDepth));
  const s64 z1 = std::min<s64>(s64(g->cellCountZ) - 1, colsys_cell((s.z + r - g->minZ) / g->cellDepth));
  if (z0 > z1) return false;
  const auto* tris = ptr<ColTri>(g->tris);
  const auto* cells = ptr<ColGridCell>(g->cells);
  const auto* index = ptr<u32>(g->indices);
  for (s64 z = z0; z <= z1; ++z) {
    for (s64 x = x0; x <= x1; ++x) {
      const ColGridCell& c = cells[x + z * g->cellCountX];
      for (u32 k = 0; k < c.count; ++k) {
        if (visit(&tris[index[c.first + k]])) return true;
      }
    }
  }
  return false;
}

// The three passes of the sphere test on one triangle: 0 faces, 1 edges, 2 corners.
bool sphere_pass(int pass, const Tri& t, const Vec& s, f32 r, Vec* hit) {
  if (pass > 0 && (t.edges & 7) == 0) return false;
  if (KXcolsy2UtilGetSidePlanePoint(&t.n, &t.v[0], &s) < 0.0f) return false;
  const f32 r2 = r * r;
  if (pass == 0) {
    Vec f;
    KXcolsy2UtilGetCpPlanePoint(&f, &t.n, t.v, &s);
    if (dist2(f, s) < r2 && KXcolsy2UtilChkInTri(&f, &t.v[0], &t.v[1], &t.v[2], &t.n)) {
      *hit = f;
      return true;
    }
    return false;
  }
  if (pass == 1) {
    for (int e = 0; e < 3; ++e) {
      if ((t.edges & (1 << e)) == 0) continue;
      Vec p;
      const f32 u = KXcolsys2UtilGetCpLinePoint(&p, &t.v[e], &t.v[(e + 1) % 3], &s);
      if (u >= 0.0f && u <= 1.0f && dist2(p, s) < r2) {
        *hit = p;
        return true;
      }
    }
    return false;
  }
  for (int k = 0; k < 3; ++k) {
    if ((t.edges & (1 << k)) == 0 || (t.edges & (1 << ((k + 2) % 3))) == 0) continue;
    if (dist2(t.v[k], s) < r2) {
      *hit = t.v[k];
      return true;
    }
  }
  return false;
}

// The centre pushed out from the hit point to r + margin. A centre on the hit point has
// no direction of its own: it goes along the face normal. A non-finite answer is never
// written; the centre then stays.
void push_out(const Vec& hit, const Vec& s, const Vec& normal, f32 r, Vec* result) {
  Vec out;
  if (dist2(hit, s) == 0.0f) {
    const f32 mag = sqrtf(dot(normal, normal));
    const f32 k = (r + kPushMargin) / mag;
    out = Vec{hit.x + normal.x * k, hit.y + normal.y * k, hit.z + normal.z * k};
  } else {
    KXcolsy2UtilGetPointExtentionLine(&out, &hit, &s, r + kPushMargin);
  }
  *result = finite(out) ? out : s;
}

bool has_id(const KXfieldQueryTriangle* list, u32 n, u16 id) {
  for (u32 i = 0; i < n; ++i) {
    if (list[i].id == id) return true;
  }
  return false;
}

void put(KXfieldQueryTriangle* list, u32* n, const Tri& t, u16 id) {
  KXfieldQueryTriangle& q = list[(*n)++];
  q.verts[0] = t.v[0], q.verts[1] = t.v[1], q.verts[2] = t.v[2];
  q.normal = t.n;
  q.id = id;
  q.pad = 0;
}

u32 append_new(KXfieldQueryTriangle* out, u32 n, const KXfieldQueryTriangle* from, u32 count) {
  for (u32 i = 0; i < count && n < 4; ++i) {
    if (!has_id(out, n, from[i].id)) out[n++] = from[i];
  }
  return n;
}

// The thru passes on one triangle: a hit is appended, a known id or a triangle facing
// along the direction is skipped.
void thru_pass(int pass, const Tri& t, const Vec& c, const Vec& dir, f32 r, KXfieldQueryTriangle* out, u32* n) {
  if (*n >= 4 || has_id(out, *n, t.id) || dot(t.n, dir) >= 0.0f) return;
  Vec hit;
  if (sphere_pass(pass, t, c, r, &hit)) put(out, n, t, t.id);
}

bool is_identity(const Mtx m) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    }
  }
  return true;
}

// An identity placement tests the stored corners (the same numbers the matrices give),
// and a sphere clear of the list's box by more than its radius meets none of them.
bool stored_and_clear(const ColGrid* model, const Mtx srt, const Mtx rot, const Vec& s, f32 r, bool* identity) {
  *identity = is_identity(srt) && is_identity(rot);
  if (!*identity) return false;
  const ColBox& b = colsys_list_box(model);
  return s.x + r < b.min.x || s.x - r > b.max.x || s.y + r < b.min.y || s.y - r > b.max.y || s.z + r < b.min.z ||
         s.z - r > b.max.z;
}

Vec lerp(const Vec& a, const Vec& d, f32 u) { return Vec{a.x + d.x * u, a.y + d.y * u, a.z + d.z * u}; }

int g_thruLines = 0;

}  // namespace

extern "C" {

u32 colsysWallSphere(const Vec* centre, const ColGrid* model, f32 radius, Vec* result) {
  for (int pass = 0; pass < 3; ++pass) {
    Vec hit;
    Vec normal;
    if (each_in_cells(model, *centre, radius, [&](const ColTri* t) {
          if (!sphere_pass(pass, stored(t), *centre, radius, &hit)) return false;
          normal = t->normal;
          return true;
        })) {
      if (result != nullptr) push_out(hit, *centre, normal, radius, result);
      return 1;
    }
  }
  return 0;
}

u32 colsysCheckHitMdl(const Vec* centre, const ColGrid* model, const Mtx srt, const Mtx rot, f32 radius, Vec* result) {
  if (model->tris == 0) return 0;
  bool identity;
  if (stored_and_clear(model, srt, rot, *centre, radius, &identity)) return 0;
  const auto* tris = ptr<ColTri>(model->tris);
  for (int pass = 0; pass < 3; ++pass) {
    for (u32 k = 0; k < model->triCount; ++k) {
      const Tri t = identity ? stored(&tris[k]) : moved(&tris[k], srt, rot);
      Vec hit;
      if (sphere_pass(pass, t, *centre, radius, &hit)) {
        if (result != nullptr) push_out(hit, *centre, t.n, radius, result);
        return 1;
      }
    }
  }
  return 0;
}

u32 colsysWallAll(const Vec*, const Vec* end, f32 radius, Vec* result, u32 secondHit) {
  const CCD_FILEHEAD* head = file();
  if (head == nullptr) return 0;
  const int kind = secondHit ? COL_HIT_NPC : COL_HIT;
  Vec c = *end;
  for (int pass = 0; pass < 10; ++pass) {
    u32 hits = 0;
    for (u32 i = 0; i < head->count; ++i) {
      const CcdOffsetRecord* r = record(head, i);
      if (r->models[kind] == 0 || !enabled(i)) continue;
      const auto* model = ptr<ColGrid>(r->models[kind]);
      Vec moved_to;
      u32 hit;
      if (r->flags & 1) {
        Mtx srt, rot;
        colsysMakeSRTMatrix(srt, s32(i));
        colsysMakeRotMatrix(rot, s32(i));
        hit = colsysCheckHitMdl(&c, model, srt, rot, radius, result != nullptr ? &moved_to : nullptr);
      } else {
        hit = colsysWallSphere(&c, model, radius, result != nullptr ? &moved_to : nullptr);
      }
      if (!hit) continue;
      if (result == nullptr) return 1;
      c = moved_to;
      ++hits;
    }
    if (hits == 0) {
      if (pass == 0) return 0;
      *result = c;
      return 1;
    }
  }
  *result = c;
  return 1;
}

static u32 sweep(const Vec* start, const Vec* end, f32 radius, Vec* result, u32 which) {
  if (file() == nullptr) return 0;
  const Vec d = {end->x - start->x, end->y - start->y, end->z - start->z};
  const f32 len = sqrtf(dot(d, d));
  const f32 s = len > 0.0f ? std::min(1.0f, radius / len) : 0.0f;
  f32 u = 0.0f;
  do {
    const Vec a = lerp(*start, d, u);
    u = u + s;
    const Vec b = lerp(*start, d, std::min(1.0f, u));
    if (colsysWallAll(&a, &b, radius, result, which)) return 1;
  } while (s > 0.0f && u < 1.0f);
  return 0;
}

u32 colsysWallSweep(const Vec* start, const Vec* end, f32 radius, Vec* result) {
  return sweep(start, end, radius, result, 0);
}

u32 KXcolsys2HitNpcCollision(const Vec* start, const Vec* end, f32 radius, Vec* result) {
  return sweep(start, end, radius, result, 1);
}

u32 KXcolsys2ThruGetFixedMdlEventList(const Vec* centre, const Vec* direction, f32 radius, const ColGrid* model,
                                      KXfieldQueryTriangle out[4]) {
  u32 n = 0;
  for (int pass = 0; pass < 3 && n < 4; ++pass) {
    each_in_cells(model, *centre, radius, [&](const ColTri* t) {
      thru_pass(pass, stored(t), *centre, *direction, radius, out, &n);
      return n >= 4;
    });
  }
  return n;
}

u32 KXcolsys2ThruGetMdlEventList(const Vec* centre, const Vec* direction, f32 radius, const ColGrid* model,
                                 const Mtx srt, const Mtx rot, KXfieldQueryTriangle out[4]) {
  u32 n = 0;
  if (model->tris == 0) return 0;
  bool identity;
  if (stored_and_clear(model, srt, rot, *centre, radius, &identity)) return 0;
  const auto* tris = ptr<ColTri>(model->tris);
  for (int pass = 0; pass < 3 && n < 4; ++pass) {
    for (u32 k = 0; k < model->triCount && n < 4; ++k) {
      thru_pass(pass, identity ? stored(&tris[k]) : moved(&tris[k], srt, rot), *centre, *direction, radius, out, &n);
    }
  }
  return n;
}

u32 KXcolsys2ThruGetEventList(const Vec* centre, const Vec* direction, KXfieldQueryTriangle out[4], f32 radius) {
  const CCD_FILEHEAD* head = file();
  u32 n = 0;
  for (u32 i = 0; head != nullptr && i < head->count && n < 4; ++i) {
    const CcdOffsetRecord* r = record(head, i);
    if (r->models[COL_THRU] == 0 || !enabled(i)) continue;
    const auto* model = ptr<ColGrid>(r->models[COL_THRU]);
    KXfieldQueryTriangle tmp[4];
    u32 k;
    if (r->flags & 1) {
      Mtx srt, rot;
      colsysMakeSRTMatrix(srt, s32(i));
      colsysMakeRotMatrix(rot, s32(i));
      k = KXcolsys2ThruGetMdlEventList(centre, direction, radius, model, srt, rot, tmp);
    } else {
      k = KXcolsys2ThruGetFixedMdlEventList(centre, direction, radius, model, tmp);
    }
    n = append_new(out, n, tmp, k);
  }
  return n;
}

u32 KXcolsys2ThruGetEventID(const Vec* start, const Vec* end, f32 radius, KXfieldQueryTriangle out[4]) {
  if (file() == nullptr) return 0;
  const Vec d = {end->x - start->x, end->y - start->y, end->z - start->z};
  const f32 len = sqrtf(dot(d, d));
  if (len <= 0.0f) return 0;
  const f32 s = std::min(1.0f, radius / len);
  u32 n = 0;
  f32 u = 0.0f;
  do {
    u = u + s;
    const Vec c = lerp(*start, d, std::min(1.0f, u));
    KXfieldQueryTriangle tmp[4];
    const u32 k = KXcolsys2ThruGetEventList(&c, &d, tmp, radius);
    n = append_new(out, n, tmp, k);
  } while (s > 0.0f && n < 4 && u < 1.0f);
  return n;
}

u32 colsysPassGetEventID(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4]) {
  const CCD_FILEHEAD* head = file();
  if (head == nullptr || head->count == 0) return 0;
  const Vec d = {end->x - start->x, end->y - start->y, end->z - start->z};
  u32 n = 0;
  for (u32 i = 0; i < head->count && n < 4; ++i) {
    const CcdOffsetRecord* r = record(head, i);
    if (r->models[COL_THRU] == 0 || !enabled(i)) continue;
    const auto* model = ptr<ColGrid>(r->models[COL_THRU]);
    if (model->tris == 0) continue;
    Mtx srt, rot;
    const bool moving = r->flags & 1;
    if (moving) {
      colsysMakeSRTMatrix(srt, s32(i));
      colsysMakeRotMatrix(rot, s32(i));
    }
    const auto* tris = ptr<ColTri>(model->tris);
    KXfieldQueryTriangle tmp[4];
    u32 k = 0;
    for (u32 j = 0; j < model->triCount && k < 4; ++j) {
      const Tri t = moving ? moved(&tris[j], srt, rot) : stored(&tris[j]);
      if (has_id(tmp, k, t.id) || dot(t.n, d) >= 0.0f) continue;
      Vec p;
      f32 u;
      if (KXcolsys2UtilGetCpPlaneLine(&p, &u, &t.n, &t.v[0], start, end) && u >= 0.0f && u <= 1.0f &&
          KXcolsy2UtilChkInTri(&p, &t.v[0], &t.v[1], &t.v[2], &t.n)) {
        put(tmp, &k, t, t.id);
      }
    }
    n = append_new(out, n, tmp, k);
  }
  if (n != 0 && g_thruLines < 12) {
    ++g_thruLines;
    OSReport("[thru] %d hit(s), first id %d, segment (%.1f %.1f %.1f) -> (%.1f %.1f %.1f)\n", int(n), int(out[0].id),
             double(start->x), double(start->y), double(start->z), double(end->x), double(end->y), double(end->z));
  }
  return n;
}

void talkTriLog(const char* reason, u32 id, const Vec* hit, const Vec* normal, const Vec* corners, f32 t) {
  static const int level = [] {
    const char* v = getenv("VASK_TALK_LOG");
    return v != nullptr ? atoi(v) : 0;
  }();
  if (level <= 1) return;
  auto bits = [](f32 f) {
    u32 b;
    memcpy(&b, &f, 4);
    return b;
  };
  OSReport("[talk] tri %u %s: t %08x hit %08x %08x %08x n %08x %08x %08x v %08x %08x %08x %08x %08x %08x %08x %08x "
           "%08x\n",
           id, reason, bits(t), bits(hit->x), bits(hit->y), bits(hit->z), bits(normal->x), bits(normal->y),
           bits(normal->z), bits(corners[0].x), bits(corners[0].y), bits(corners[0].z), bits(corners[1].x),
           bits(corners[1].y), bits(corners[1].z), bits(corners[2].x), bits(corners[2].y), bits(corners[2].z));
}

u32 fn_80111864(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4]) {
  const CCD_FILEHEAD* head = file();
  const Vec d = {end->x - start->x, end->y - start->y, end->z - start->z};
  u32 n = 0;
  Vec p = {0.0f, 0.0f, 0.0f};
  f32 u = 0.0f;
  for (u32 i = 0; head != nullptr && i < head->count && n < 4; ++i) {
    const CcdOffsetRecord* r = record(head, i);
    if (r->models[COL_CHECK] == 0 || !enabled(i)) continue;
    const auto* list = ptr<ColList>(r->models[COL_CHECK]);
    if (list->tris == 0) continue;
    Mtx srt, rot;
    colsysMakeSRTMatrix(srt, s32(i));
    colsysMakeRotMatrix(rot, s32(i));
    const auto* tris = ptr<ColTri>(list->tris);
    KXfieldQueryTriangle tmp[4];
    u32 k = 0;
    for (u32 j = 0; j < list->triCount && k < 4; ++j) {
      const Tri t = moved(&tris[j], srt, rot);
      const u16 id = colsys_check_id(&tris[j]);
      if (has_id(tmp, k, id)) continue;
      if (dot(t.n, d) >= 0.0f) {
        talkTriLog("faces away", id, &p, &t.n, tris[j].verts, u);
        continue;
      }
      if (!KXcolsys2UtilGetCpPlaneLine(&p, &u, &t.n, &t.v[0], start, end)) {
        talkTriLog("parallel", id, &p, &t.n, tris[j].verts, u);
        continue;
      }
      if (u < 0.0f || u > 1.0f) {
        talkTriLog("out of reach", id, &p, &t.n, tris[j].verts, u);
        continue;
      }
      talkTriLog("in reach", id, &p, &t.n, tris[j].verts, u);
      if (!KXcolsy2UtilChkInTri(&p, &t.v[0], &t.v[1], &t.v[2], &t.n)) {
        talkTriLog("not in the triangle", id, &p, &t.n, tris[j].verts, u);
        continue;
      }
      put(tmp, &k, t, id);
    }
    n = append_new(out, n, tmp, k);
  }
  return n;
}

u32 KXcolsys2CheckGetEventID(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4]) {
  if (file() == nullptr) return 0;
  if (start->x == end->x && start->y == end->y && start->z == end->z) return 0;
  return fn_80111864(start, end, out);
}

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
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (floor == nullptr) return 0;
  Vec p = *end;
  int pushes = 0;
  for (;;) {
    bool collided = false;
    for (u32 j = 0; j < 48; ++j) {
      const KXColFloorEvent& e = floor->events[j];
      if (j == ownIndex || (e.flags & 1) == 0 || (e.flags & 2) != 0) continue;
      void* handle = peopleIsInGroup(e.key0, e.key1);
      PeopleEntry* entry = handle != nullptr ? peopleSearchID(handle) : nullptr;
      const f32* q = entry != nullptr ? peopleGetPositionPtr(entry) : nullptr;
      if (q == nullptr) continue;
      if (q[1] >= p.y + own->height || p.y >= q[1] + e.height) continue;
      f32 dx = p.x - q[0], dz = p.z - q[2];
      f32 d = sqrtf(dx * dx + dz * dz);
      if (!(d < e.radius + own->radius)) continue;
      if (result == nullptr) return 1;
      if (d <= 0.0f) dx = 1.0f, dz = 0.0f, d = 1.0f;
      const f32 reach = e.radius + own->radius + kPushMargin;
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

u32 KXcolsys2HumanCollision(u32 slot, const Vec* start, const Vec* end, Vec* result) {
  if (slot > 47) return 4;
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (floor == nullptr) return 1;
  const KXColFloorEvent* own = &floor->events[slot];
  if ((own->flags & 1) == 0) return 4;
  const Vec d = {end->x - start->x, end->y - start->y, end->z - start->z};
  const f32 len = sqrtf(dot(d, d));
  const f32 s = len > 0.0f ? std::min(1.0f, own->radius / len) : 0.0f;
  f32 u = 0.0f;
  do {
    const Vec a = lerp(*start, d, u);
    u = u + s;
    const Vec b = lerp(*start, d, std::min(1.0f, u));
    if (KXcolsys2CheckCollision(own, slot, &a, &b, result)) return 6;
  } while (s > 0.0f && u < 1.0f);
  return 7;
}

u32 KXcolsys2Sun(const Vec* origin, const Vec* end) {
  const CCD_FILEHEAD* head = file();
  if (head == nullptr) return 0;
  if (!(dist2(*end, *origin) > 0.0f)) return 0;
  for (u32 i = 0; i < head->count; ++i) {
    const CcdOffsetRecord* r = record(head, i);
    if (r->models[COL_SUN] == 0 || !enabled(i)) continue;
    const auto* list = ptr<ColList>(r->models[COL_SUN]);
    if (list->tris == 0) continue;
    Mtx srt, rot;
    colsysMakeSRTMatrix(srt, s32(i));
    colsysMakeRotMatrix(rot, s32(i));
    const auto* tris = ptr<ColSunTri>(list->tris);
    for (u32 k = 0; k < list->triCount; ++k) {
      Vec v[3], n, p;
      for (int c = 0; c < 3; ++c) PSMTXMultVec(srt, &tris[k].verts[c], &v[c]);
      PSMTXMultVec(rot, &tris[k].normal, &n);
      f32 u;
      if (KXcolsys2UtilGetCpPlaneLine(&p, &u, &n, &v[0], origin, end) && u >= 0.0f && u <= 1.0f &&
          KXcolsy2UtilChkInTri(&p, &v[0], &v[1], &v[2], &n)) {
        return 1;
      }
    }
  }
  return 0;
}

}  // extern "C"
