// Collision beyond the ground: spheres against walls with push-out, sweeps, the event
// triangles a moving sphere or a segment crosses, the check triangles in front of the
// hero and the sun's line of sight (the characters' cylinders are in colsys_people.cpp).
#include <math.h>
#include <stdlib.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "colsys_internal.h"
#include "field/colsys.h"
#include "field/field.h"
#include "pelorin/os_stubs.h"

namespace {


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
struct CellRange {
  s64 x0, x1, z0, z1;
};
CellRange cells_under(const ColGrid* g, const Vec& s, f32 r) {
  return CellRange{std::max<s64>(0, colsys_cell((s.x - r - g->minX) / g->cellWidth)),
                   std::min<s64>(s64(g->cellCountX) - 1, colsys_cell((s.x + r - g->minX) / g->cellWidth)),
                   std::max<s64>(0, colsys_cell((s.z - r - g->minZ) / g->cellDepth)),
                   std::min<s64>(s64(g->cellCountZ) - 1, colsys_cell((s.z + r - g->minZ) / g->cellDepth))};
}

template <typename F>
bool each_in_cells(const ColGrid* g, const Vec& s, f32 r, F visit) {
  if (g->tris == 0 || g->cells == 0) return false;
  const auto [x0, x1, z0, z1] = cells_under(g, s, r);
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

// The three passes of the sphere test on one triangle: 0 faces, 1 edges, 2 corners. A
// caller that has found the centre in front of the plane (as the side test finds it) says
// so with `front`.
bool sphere_pass(int pass, const Tri& t, const Vec& s, f32 r, Vec* hit, bool front = false) {
  if (pass > 0 && (t.edges & 7) == 0) return false;
  if (!front && KXcolsy2UtilGetSidePlanePoint(&t.n, &t.v[0], &s) < 0.0f) return false;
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
    const f32 mag = sqrtf(colsys_dot(normal, normal));
    const f32 k = (r + kColsysPushMargin) / mag;
    out = Vec{hit.x + normal.x * k, hit.y + normal.y * k, hit.z + normal.z * k};
  } else {
    KXcolsy2UtilGetPointExtentionLine(&out, &hit, &s, r + kColsysPushMargin);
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
  if (*n >= 4 || has_id(out, *n, t.id) || colsys_dot(t.n, dir) >= 0.0f) return;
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
bool clear_of_list(const ColGrid* model, const Vec& s, f32 r) {
  const ColBox& b = colsys_list_box(model);
  return s.x + r < b.min.x || s.x - r > b.max.x || s.y + r < b.min.y || s.y - r > b.max.y || s.z + r < b.min.z ||
         s.z - r > b.max.z;
}

bool stored_and_clear(const ColGrid* model, const Mtx srt, const Mtx rot, const Vec& s, f32 r, bool* identity) {
  *identity = is_identity(srt) && is_identity(rot);
  return *identity && clear_of_list(model, s, r);
}


// ---- The triangles a sphere test can meet
//
// Every pass accepts a point whose float distance to the centre is below the radius, so
// each of its axes lies within r (1 + 2^-20) of the centre's. The face pass takes the
// plane point only inside the box of the corners in the two axes the in-triangle test
// projects on; the edge and corner passes take points of the edges, each axis within its
// corners' range up to a few roundings of their size. So a triangle whose corners all lie
// beyond the centre by the radius and a wide margin (2^-16 of the sizes at hand) along
// such an axis cannot be met by that pass, nor can the face pass meet a plane whose point
// lies that far along the projection's own axis (worked out in double from the same
// numbers). A face whose normal lies along that axis puts its plane point exactly on the
// centre in the other two, so the in-triangle test's own box rules it out at once. The
// rest are tested as they stand and in their order: the same first hit, sooner.

f32 comp(const Vec& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// The axis the in-triangle test leaves out, chosen as it chooses it.
int dropped_axis(const Vec& n) {
  const f32 a = fabsf(n.y), b = fabsf(n.x), c = fabsf(n.z);
  if (a > b) return a < c ? 2 : 1;
  return b > c ? 0 : 2;
}

// Whether the face pass's plane point lies beyond the centre's reach along axis w.
bool face_beyond(const Tri& t, const Vec& s, f32 r, int w) {
  const double nx = t.n.x, ny = t.n.y, nz = t.n.z;
  const double nn = nx * nx + ny * ny + nz * nz;
  if (!(nn >= 0x1p-60 && nn <= 0x1p60)) return false;
  const double wx = double(t.v[0].x) - s.x, wy = double(t.v[0].y) - s.y, wz = double(t.v[0].z) - s.z;
  const double sw = fabs(double(comp(s, w)));
  const double size = std::max(fabs(wx), std::max(fabs(wy), fabs(wz)));
  if (!(size <= 0x1p40 && sw <= 0x1p40)) return false;
  const double nw = w == 0 ? nx : w == 1 ? ny : nz;
  const double along = fabs(nw) * fabs(wx * nx + wy * ny + wz * nz);
  const double reach = fabs(double(r)) * (1.0 + 0x1p-16) + 0x1p-16 * (sw + 2.0 * size) + 0x1p-40;
  return along > reach * nn;
}

// A grid's triangles as the sphere walk reads them, in the order of the grid's index
// array (a cell's triangles lie together), in arrays by what each step reads: the
// widened box of the corners, the plane of the facing test, the rest of the face test,
// and the stored numbers the passes test. Made on a grid's first sphere query and
// forgotten with the file.
// The walk's lanes: the widened box's low corner and its high one negated (so that both
// tests are one comparison the same way), for an aligned face the in-triangle test's box
// as (uMin, vMin, -uMax, -vMax), and the plane of the facing test. The fourth lanes of the
// boxes never compare true.
struct alignas(16) SphereLanes {
  f32 lo[4];
  f32 negHi[4];
  f32 uv[4];
  f32 v0[4];
  f32 n[4];
};
struct SphereFace {
  f32 uMin, uMax, vMin, vMax;  // the in-triangle test's box, for an aligned face
  u8 dropped;  // the axis the in-triangle test leaves out
  u8 flags;
};
constexpr u8 kEdges = 1;  // the triangle has flagged edges
constexpr u8 kAligned = 2;  // its normal lies along the dropped axis
constexpr u8 kAlongSure = 4;  // and its plane point's third axis is its first corner's
constexpr u8 kKindAxis = 3;  // the dropped axis
constexpr u8 kKindEdges = 4;  // flagged edges
constexpr u8 kKindAligned = 8;  // an aligned face whose plane point is its corner's
// Four records side by side, as the walk tests them four at a time: per axis, the widened
// box (an axis that cannot rule the triangle out is open: -inf), the aligned face's
// in-triangle box (open on the axis it leaves out, and for any other face), the plane,
// the passes kept when the centre lies inside the face's box and when outside, and the
// record each lane copies.
struct alignas(16) SphereBlock {
  f32 lo[3][4];
  f32 negHi[3][4];
  f32 faceLo[3][4];
  f32 faceNegHi[3][4];
  f32 v0[3][4];
  f32 n[3][4];
  u32 passesIn[4];
  u32 passesOut[4];
  u32 record[4];
};
// The most cell entries a grid's walk copies; a grid whose cells list more is walked plainly.
constexpr u64 kSphereListed = u64(1) << 22;
// Records in the order of the cells, so that a row of cells is one run: cell i's records
// are positions start[i] to start[i + 1].
struct SphereSequence {
  std::vector<SphereBlock> blocks;
  std::vector<u32> start;
};
struct SphereRecords {
  std::vector<SphereLanes> lanes;
  std::vector<u8> kinds;
  std::vector<SphereFace> faces;
  std::vector<Tri> tris;
  // Every cell's records, for a walk's first row; and each cell's records less the
  // triangles the cell above it (z - 1) also lists, in order: below a walk's first row
  // those were met a row earlier, with the same answer, so a walk that has that row skips
  // them. Empty when the cells list more than the walk's budget: the plain walk answers.
  SphereSequence full;
  SphereSequence rest;
};
std::unordered_map<uintptr_t, SphereRecords> g_sphere_records;
const ColGrid* g_last_grid = nullptr;
const SphereRecords* g_last_records = nullptr;

// A double margin as floats on either side of v, widened past the conversion's rounding.
void float_reach(double v, double reach, f32* lo, f32* hi) {
  const double wide = reach + 0x1p-22 * (fabs(v) + reach);
  *lo = f32(v - wide);
  *hi = f32(v + wide);
}

void add_sphere_record(SphereRecords& rs, const ColTri* t) {
  const int w = dropped_axis(t->normal);
  SphereLanes a{{0, 0, 0, -INFINITY},
                {0, 0, 0, -INFINITY},
                {0, 0, 0, INFINITY},
                {t->verts[0].x, t->verts[0].y, t->verts[0].z, 0},
                {t->normal.x, t->normal.y, t->normal.z, 0}};
  SphereFace f{};
  f.dropped = u8(w);
  f.flags = (t->edges & 7) != 0 ? kEdges : 0;
  double size = 0.0;
  for (const Vec& v : t->verts) size = std::max({size, fabs(double(v.x)), fabs(double(v.y)), fabs(double(v.z))});
  // NaN corners (they fail every comparison above) and corners of a million or more,
  // where the in-triangle test's own box starts, are never ruled out.
  bool open = !(size < 1000000.0);
  for (const Vec& v : t->verts) open = open || isnan(v.x) || isnan(v.y) || isnan(v.z);
  const double widen = 0x1p-16 * size + 0x1p-40;
  for (int i = 0; i < 3; ++i) {
    const double p = comp(t->verts[0], i), q = comp(t->verts[1], i), c = comp(t->verts[2], i);
    const double mid = 0.5 * (std::min({p, q, c}) + std::max({p, q, c}));
    f32 lo, hi;
    float_reach(mid, 0.5 * (std::max({p, q, c}) - std::min({p, q, c})) + widen, &lo, &hi);
    a.lo[i] = open ? -INFINITY : lo;
    a.negHi[i] = open ? -INFINITY : -hi;
  }
  const int u = (w + 1) % 3, v = (w + 2) % 3;
  if (comp(t->normal, u) == 0.0f && comp(t->normal, v) == 0.0f) {
    f.flags |= kAligned;
    const f32 nw = fabsf(comp(t->normal, w));
    if (!open && nw >= 0x1p-30f && nw <= 0x1p30f) f.flags |= kAlongSure;
    // As the in-triangle test makes it: from a million out, NaN corners left out.
    f.uMin = f.vMin = 1000000.0f;
    f.uMax = f.vMax = -1000000.0f;
    for (const Vec& corner : t->verts) {
      const f32 cu = comp(corner, u), cv = comp(corner, v);
      if (cu < f.uMin) f.uMin = cu;
      if (cu > f.uMax) f.uMax = cu;
      if (cv < f.vMin) f.vMin = cv;
      if (cv > f.vMax) f.vMax = cv;
    }
  }
  a.uv[0] = f.uMin, a.uv[1] = f.vMin, a.uv[2] = -f.uMax, a.uv[3] = -f.vMax;
  u8 kind = u8(w);
  if (f.flags & kEdges) kind |= kKindEdges;
  if (f.flags & kAlongSure) kind |= kKindAligned;
  rs.lanes.push_back(a);
  rs.kinds.push_back(kind);
  rs.faces.push_back(f);
  rs.tris.push_back(stored(t));
}

// The walk's passes for a record of kind `kind` whose lanes lie beyond the reach along the
// `far` axes (bits), whose aligned face's box leaves out the centre (`outside`) and whose
// plane the centre lies behind (`behind`): an aligned face near on every axis keeps its
// face pass inside its box and its edge passes; any other triangle near in the two axes
// its face test projects on learns its passes later (0x80); one the centre lies behind is
// never met. A block keeps each record's passes for a centre near and in front of it.
constexpr u8 sphere_walk_passes(u32 kind, u32 far, u32 outside, u32 behind) {
  if (behind != 0) return 0;
  const u32 w = kind & kKindAxis;
  const u32 edges = (kind & kKindEdges) != 0 ? 6u : 0u;
  if ((kind & kKindAligned) != 0) return far == 0 ? u8((outside != 0 ? 0u : 1u) | edges) : 0;
  return (far & (7u & ~(1u << w))) == 0 ? 0x80 : 0;
}

void add_sphere_cell(const SphereRecords& rs, SphereSequence& sq, const std::vector<u32>& records) {
  if (sq.start.empty()) sq.start.push_back(0);
  for (u32 j = 0; j < records.size(); ++j) {
    const u32 r = records[j];
    const u32 at = sq.start.back() + j;
    if (at % 4 == 0) sq.blocks.push_back(SphereBlock{});
    SphereBlock& b = sq.blocks.back();
    const u32 l = at % 4;
    const SphereLanes& a = rs.lanes[r];
    const SphereFace& f = rs.faces[r];
    const u32 kind = rs.kinds[r];
    const int w = f.dropped;
    const bool aligned = (kind & kKindAligned) != 0;
    for (int i = 0; i < 3; ++i) {
      // Beside an aligned face, only the two axes its face test projects on rule out.
      const bool open = !aligned && i == w;
      b.lo[i][l] = open ? -INFINITY : a.lo[i];
      b.negHi[i][l] = open ? -INFINITY : a.negHi[i];
      b.faceLo[i][l] = -INFINITY;
      b.faceNegHi[i][l] = -INFINITY;
      b.v0[i][l] = a.v0[i];
      b.n[i][l] = a.n[i];
    }
    if (aligned) {
      const int u = (w + 1) % 3, v = (w + 2) % 3;
      b.faceLo[u][l] = a.uv[0], b.faceLo[v][l] = a.uv[1];
      b.faceNegHi[u][l] = a.uv[2], b.faceNegHi[v][l] = a.uv[3];
    }
    b.passesIn[l] = sphere_walk_passes(kind, 0, 0, 0);
    b.passesOut[l] = sphere_walk_passes(kind, 0, 1, 0);
    b.record[l] = r;
  }
  sq.start.push_back(sq.start.back() + u32(records.size()));
}

const SphereRecords& sphere_records(const ColGrid* g) {
  if (g == g_last_grid) return *g_last_records;
  auto found = g_sphere_records.find(reinterpret_cast<uintptr_t>(g));
  if (found == g_sphere_records.end()) {
    SphereRecords records;
    if (g->tris != 0 && g->cells != 0) {
      const auto* tris = ptr<ColTri>(g->tris);
      const auto* cells = ptr<ColGridCell>(g->cells);
      const auto* index = ptr<u32>(g->indices);
      const u64 cellCount = u64(g->cellCountX) * g->cellCountZ;
      u64 used = 0;
      for (u64 i = 0; i < cellCount; ++i) {
        if (cells[i].count != 0) used = std::max(used, u64(cells[i].first) + cells[i].count);
      }
      for (u64 k = 0; k < used; ++k) add_sphere_record(records, &tris[index[k]]);
      u64 listed = 0;
      for (u64 i = 0; i < cellCount; ++i) listed += cells[i].count;
      if (listed <= kSphereListed) {
        std::vector<u32> row, above;
        for (u64 i = 0; i < cellCount; ++i) {
          const ColGridCell& c = cells[i];
          row.clear();
          above.clear();
          for (u32 k = 0; k < c.count; ++k) row.push_back(c.first + k);
          add_sphere_cell(records, records.full, row);
          if (c.count != 0 && i >= g->cellCountX) {
            const ColGridCell& a = cells[i - g->cellCountX];
            if (a.count != 0) above.assign(index + a.first, index + a.first + a.count);
            std::sort(above.begin(), above.end());
          }
          row.clear();
          for (u32 k = 0; k < c.count; ++k) {
            if (!std::binary_search(above.begin(), above.end(), index[c.first + k])) row.push_back(c.first + k);
          }
          add_sphere_cell(records, records.rest, row);
        }
      }
    }
    found = g_sphere_records.emplace(reinterpret_cast<uintptr_t>(g), std::move(records)).first;
  }
  g_last_grid = g;
  g_last_records = &found->second;
  return found->second;
}

// The query side of the lanes: the reach's high corner and its low one negated, and for
// each dropped axis the centre as (u, v, -u, -v); fourth lanes that no record lane passes.
struct SphereQuery {
  alignas(16) f32 hi[4];
  alignas(16) f32 negLo[4];
  alignas(16) f32 uv[3][4];
};

SphereQuery sphere_query(const Vec& s, const f32 lo[3], const f32 hi[3]) {
  SphereQuery q{{hi[0], hi[1], hi[2], INFINITY}, {-lo[0], -lo[1], -lo[2], INFINITY}, {}};
  for (int w = 0; w < 3; ++w) {
    const f32 u = comp(s, (w + 1) % 3), v = comp(s, (w + 2) % 3);
    q.uv[w][0] = u, q.uv[w][1] = v, q.uv[w][2] = -u, q.uv[w][3] = -v;
  }
  return q;
}

// The axes in which a triangle lies beyond the reach, as bits, and whether the centre lies
// outside an aligned face's in-triangle box (0 or 1).
#if defined(__SSE2__)
u32 far_axes(const SphereLanes& a, const SphereQuery& q) {
  const __m128 far = _mm_or_ps(_mm_cmpgt_ps(_mm_load_ps(a.lo), _mm_load_ps(q.hi)),
                               _mm_cmpgt_ps(_mm_load_ps(a.negHi), _mm_load_ps(q.negLo)));
  return u32(_mm_movemask_ps(far));
}
#else
u32 far_axes(const SphereLanes& a, const SphereQuery& q) {
  u32 far = 0;
  for (int i = 0; i < 4; ++i) far |= u32((a.lo[i] > q.hi[i]) | (a.negHi[i] > q.negLo[i])) << i;
  return far;
}
#endif

// The passes (bit 0 faces, 1 edges, 2 corners) that could meet record k's triangle from
// centre s, whose widened reach is [lo, hi]; 0 for none. It faces the centre.
u8 sphere_passes(const SphereRecords& rs, u32 k, const Vec& s, f32 r, const SphereQuery& q) {
  const SphereFace& f = rs.faces[k];
  const u32 far = far_axes(rs.lanes[k], q);
  const bool nearEdges = (f.flags & kEdges) != 0 && far == 0;
  const int w = f.dropped, u = (w + 1) % 3, v = (w + 2) % 3;
  bool nearFace;
  if (f.flags & kAligned) {
    const f32 su = comp(s, u), sv = comp(s, v);
    nearFace = !(su < f.uMin || sv < f.vMin || su > f.uMax || sv > f.vMax);
    if (f.flags & kAlongSure) nearFace = nearFace && (far & (1u << w)) == 0;
  } else {
    nearFace = (far & ((1u << u) | (1u << v))) == 0;
    if (nearFace && !nearEdges) nearFace = !face_beyond(rs.tris[k], s, r, w);
  }
  return u8((nearFace ? 1 : 0) | (nearEdges ? 6 : 0));
}

int g_thruLines = 0;

// ---- The triangles a segment can pass through
//
// A pass point lies on the segment, each axis within its ends' range up to a few
// roundings of their size, and inside the in-triangle test's box in the two axes it
// projects on: a triangle whose box misses the segment's in one of them is not passed.
// The boxes, made as that test makes them, are kept a model on its first pass query and
// forgotten with the file.
// A normal along the axis the test leaves out puts the pass point on the plane's own
// place along that axis, up to a few roundings: such a box also has that axis's range.
struct PassBox {
  f32 uMin, uMax, vMin, vMax;
  f32 wMin, wMax;
  u8 u, v, w;
};
PassBox pass_box(const ColTri* t) {
  const int w = dropped_axis(t->normal);
  PassBox b{1000000.0f, -1000000.0f,     1000000.0f,      -1000000.0f, -INFINITY,
            INFINITY,   u8((w + 1) % 3), u8((w + 2) % 3), u8(w)};
  for (const Vec& corner : t->verts) {
    const f32 cu = comp(corner, b.u), cv = comp(corner, b.v);
    if (cu < b.uMin) b.uMin = cu;
    if (cu > b.uMax) b.uMax = cu;
    if (cv < b.vMin) b.vMin = cv;
    if (cv > b.vMax) b.vMax = cv;
  }
  const f32 nw = fabsf(comp(t->normal, w)), at = comp(t->verts[0], w);
  if (comp(t->normal, b.u) == 0.0f && comp(t->normal, b.v) == 0.0f && nw >= 0x1p-30f && nw <= 0x1p30f &&
      fabsf(at) < 0x1p40f) {
    float_reach(at, 0x1p-16 * fabs(double(at)) + 0x1p-40, &b.wMin, &b.wMax);
  }
  return b;
}

// The model's triangles by where their boxes lie on the ground: 32 by 32 squares over the
// boxes' ground extent (the outer ones reaching on for ever), each listing the triangles
// whose box meets it (along an axis the box has no range in, every square of the row).
// A triangle whose box meets the segment's shares a square with it; the squares' lists
// are merged back into the triangles' order.
struct PassIndex {
  std::vector<PassBox> boxes;
  f32 min[2] = {0, 0}, size[2] = {1, 1};  // x and z
  std::vector<std::vector<u32>> squares;
  std::vector<u64> seen;  // a bit a triangle, clear between queries
};
constexpr int kPassSquares = 32;
std::unordered_map<uintptr_t, PassIndex> g_pass_index;

int pass_square(const PassIndex& x, int g, f32 v) {
  const f32 at = (v - x.min[g]) / x.size[g];
  if (!(at >= 0.0f)) return 0;
  return at >= f32(kPassSquares - 1) ? kPassSquares - 1 : int(at);
}

// The box's range along ground axis g (0 x, 1 z): false when it has none there.
bool pass_range(const PassBox& b, int g, f32* lo, f32* hi) {
  const int axis = g == 0 ? 0 : 2;
  if (b.u == axis) return *lo = b.uMin, *hi = b.uMax, true;
  if (b.v == axis) return *lo = b.vMin, *hi = b.vMax, true;
  if (b.w == axis && b.wMin > -INFINITY) return *lo = b.wMin, *hi = b.wMax, true;
  return false;
}

PassIndex& pass_index(const ColGrid* model) {
  auto found = g_pass_index.find(reinterpret_cast<uintptr_t>(model));
  if (found != g_pass_index.end()) return found->second;
  PassIndex x;
  const auto* tris = ptr<ColTri>(model->tris);
  x.boxes.reserve(model->triCount);
  for (u32 j = 0; j < model->triCount; ++j) x.boxes.push_back(pass_box(&tris[j]));
  for (int g = 0; g < 2; ++g) {
    f32 lo = INFINITY, hi = -INFINITY;
    for (const PassBox& b : x.boxes) {
      f32 a = 0, c = 0;
      if (pass_range(b, g, &a, &c) && a <= c) lo = std::min(lo, a), hi = std::max(hi, c);
    }
    if (lo <= hi && hi - lo < INFINITY) {
      x.min[g] = lo;
      x.size[g] = std::max((hi - lo) / f32(kPassSquares), 1e-3f);
    }
  }
  x.squares.resize(kPassSquares * kPassSquares);
  for (u32 j = 0; j < model->triCount; ++j) {
    const PassBox& b = x.boxes[j];
    if (b.uMin > b.uMax || b.vMin > b.vMax) continue;  // a box nothing lies in
    int from[2], to[2];
    for (int g = 0; g < 2; ++g) {
      f32 a = 0, c = 0;
      from[g] = 0, to[g] = kPassSquares - 1;
      if (pass_range(b, g, &a, &c)) from[g] = pass_square(x, g, a), to[g] = pass_square(x, g, c);
    }
    for (int z = from[1]; z <= to[1]; ++z) {
      for (int xs = from[0]; xs <= to[0]; ++xs) x.squares[size_t(xs + z * kPassSquares)].push_back(j);
    }
  }
  x.seen.assign((model->triCount + 63) / 64, 0);
  return g_pass_index.emplace(reinterpret_cast<uintptr_t>(model), std::move(x)).first->second;
}

// The triangles in the squares the segment's box meets, in order, once each; false when
// the box is no place (it meets every triangle).
bool pass_candidates(PassIndex& x, const f32 lo[3], const f32 hi[3], std::vector<u32>* out) {
  for (int i = 0; i < 3; ++i) {
    if (!(lo[i] <= hi[i]) || !isfinite(lo[i]) || !isfinite(hi[i])) return false;
  }
  out->clear();
  const int x0 = pass_square(x, 0, lo[0]), x1 = pass_square(x, 0, hi[0]);
  const int z0 = pass_square(x, 1, lo[2]), z1 = pass_square(x, 1, hi[2]);
  if (x0 == x1 && z0 == z1) {
    const std::vector<u32>& square = x.squares[size_t(x0 + z0 * kPassSquares)];
    out->assign(square.begin(), square.end());
    return true;
  }
  size_t first = x.seen.size(), last = 0;
  for (int z = z0; z <= z1; ++z) {
    for (int xs = x0; xs <= x1; ++xs) {
      for (const u32 j : x.squares[size_t(xs + z * kPassSquares)]) {
        x.seen[j / 64] |= u64(1) << (j % 64);
        first = std::min<size_t>(first, j / 64), last = std::max<size_t>(last, j / 64);
      }
    }
  }
  for (size_t w = first; w <= last && w < x.seen.size(); ++w) {
    for (u64 bits = x.seen[w]; bits != 0; bits &= bits - 1) out->push_back(u32(w * 64 + size_t(__builtin_ctzll(bits))));
    x.seen[w] = 0;
  }
  return true;
}

// The segment's box, widened past the roundings of a point on it.
void segment_reach(const Vec& a, const Vec& b, f32 lo[3], f32 hi[3]) {
  for (int i = 0; i < 3; ++i) {
    const double p = comp(a, i), q = comp(b, i);
    float_reach(0.5 * (p + q), 0.5 * fabs(q - p) + 0x1p-16 * (fabs(p) + fabs(q)) + 0x1p-40, &lo[i], &hi[i]);
  }
}

bool pass_near(const PassBox& b, const f32 lo[3], const f32 hi[3]) {
  return !(b.uMin > hi[b.u] || b.uMax < lo[b.u] || b.vMin > hi[b.v] || b.vMax < lo[b.v] || b.wMin > hi[b.w] ||
           b.wMax < lo[b.w]);
}

u32 pass_events(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4], bool quick) {
  const CCD_FILEHEAD* head = file();
  if (head == nullptr || head->count == 0) return 0;
  const Vec d = {end->x - start->x, end->y - start->y, end->z - start->z};
  f32 lo[3], hi[3];
  segment_reach(*start, *end, lo, hi);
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
    // A fixed model's triangles come from the squares the segment meets, in their order.
    PassIndex* index = moving || !quick ? nullptr : &pass_index(model);
    static std::vector<u32> near;
    const bool some = index != nullptr && pass_candidates(*index, lo, hi, &near);
    const u32 count = some ? u32(near.size()) : model->triCount;
    KXfieldQueryTriangle tmp[4];
    u32 k = 0;
    for (u32 c = 0; c < count && k < 4; ++c) {
      const u32 j = some ? near[c] : c;
      if (some && !pass_near(index->boxes[j], lo, hi)) continue;
      const Tri t = moving ? moved(&tris[j], srt, rot) : stored(&tris[j]);
      if (has_id(tmp, k, t.id) || colsys_dot(t.n, d) >= 0.0f) continue;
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

constexpr u32 kSphereWalk = 512;

// The four-lane walk of one block: lanes at positions [first, end) that are near on every
// axis their record tests and in front of its plane keep their passes at found[*m] on;
// true when one of them may be met by its face or learns its passes later. The plane is
// worked out as colsys_side_of_plane works it out: the same three differences and
// products, summed in its order.
#if defined(__SSE2__)
struct SphereLaneQuery {
  __m128 hi[3], negLo[3], s[3], negS[3];
};
SphereLaneQuery sphere_lane_query(const Vec& s, const f32 lo[3], const f32 hi[3]) {
  SphereLaneQuery q;
  for (int i = 0; i < 3; ++i) {
    q.hi[i] = _mm_set1_ps(hi[i]);
    q.negLo[i] = _mm_set1_ps(-lo[i]);
    q.s[i] = _mm_set1_ps(comp(s, i));
    q.negS[i] = _mm_set1_ps(-comp(s, i));
  }
  return q;
}
bool sphere_block(const SphereBlock& b, u32 at, u32 first, u32 end, const SphereLaneQuery& q, u32* found, u8* passesOf,
                  u32* m) {
  __m128 far = _mm_setzero_ps(), outside = _mm_setzero_ps();
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    far = _mm_or_ps(
        far, _mm_or_ps(_mm_cmpgt_ps(_mm_load_ps(b.lo[i]), q.hi[i]), _mm_cmpgt_ps(_mm_load_ps(b.negHi[i]), q.negLo[i])));
    outside = _mm_or_ps(outside, _mm_or_ps(_mm_cmplt_ps(q.s[i], _mm_load_ps(b.faceLo[i])),
                                           _mm_cmplt_ps(q.negS[i], _mm_load_ps(b.faceNegHi[i]))));
  }
  const __m128 side = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(q.s[0], _mm_load_ps(b.v0[0])), _mm_load_ps(b.n[0])),
                                            _mm_mul_ps(_mm_sub_ps(q.s[1], _mm_load_ps(b.v0[1])), _mm_load_ps(b.n[1]))),
                                 _mm_mul_ps(_mm_sub_ps(q.s[2], _mm_load_ps(b.v0[2])), _mm_load_ps(b.n[2])));
  const __m128i lane = _mm_add_epi32(_mm_set1_epi32(s32(at)), _mm_setr_epi32(0, 1, 2, 3));
  const __m128i inRun = _mm_andnot_si128(_mm_cmplt_epi32(lane, _mm_set1_epi32(s32(first))),
                                         _mm_cmplt_epi32(lane, _mm_set1_epi32(s32(end))));
  const __m128i out = _mm_castps_si128(outside);
  const __m128i kept = _mm_andnot_si128(_mm_castps_si128(_mm_or_ps(far, _mm_cmplt_ps(side, _mm_setzero_ps()))), inRun);
  const __m128i passes = _mm_and_si128(
      kept, _mm_or_si128(_mm_andnot_si128(out, _mm_load_si128(reinterpret_cast<const __m128i*>(b.passesIn))),
                         _mm_and_si128(out, _mm_load_si128(reinterpret_cast<const __m128i*>(b.passesOut)))));
  // The four passes as the bytes of one word (each fits a byte): read back from a register,
  // not through memory the vector was just stored to.
  const __m128i halves = _mm_packs_epi32(passes, passes);
  const u32 packed = u32(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves)));
  u32 n = *m;
#pragma GCC unroll 4
  for (int l = 0; l < 4; ++l) {
    const u32 p = (packed >> (8 * l)) & 0xFF;
    found[n] = b.record[l];
    passesOf[n] = u8(p);
    n += p != 0 ? 1 : 0;
  }
  *m = n;
  return (packed & 0x81818181u) != 0;
}
#else
struct SphereLaneQuery {
  Vec s;
  f32 hi[3], negLo[3];
};
SphereLaneQuery sphere_lane_query(const Vec& s, const f32 lo[3], const f32 hi[3]) {
  return SphereLaneQuery{s, {hi[0], hi[1], hi[2]}, {-lo[0], -lo[1], -lo[2]}};
}
bool sphere_block(const SphereBlock& b, u32 at, u32 first, u32 end, const SphereLaneQuery& q, u32* found, u8* passesOf,
                  u32* m) {
  u32 n = *m, faces = 0;
  for (u32 l = 0; l < 4; ++l) {
    bool far = false, outside = false;
    for (int i = 0; i < 3; ++i) {
      const f32 si = comp(q.s, i);
      far = far || b.lo[i][l] > q.hi[i] || b.negHi[i][l] > q.negLo[i];
      outside = outside || si < b.faceLo[i][l] || -si < b.faceNegHi[i][l];
    }
    const Vec n3 = {b.n[0][l], b.n[1][l], b.n[2][l]}, v0 = {b.v0[0][l], b.v0[1][l], b.v0[2][l]};
    const bool kept = at + l >= first && at + l < end && !far && !(colsys_side_of_plane(&n3, &v0, &q.s) < 0.0f);
    const u32 p = kept ? (outside ? b.passesOut[l] : b.passesIn[l]) : 0;
    found[n] = b.record[l];
    passesOf[n] = u8(p);
    n += p != 0 ? 1 : 0;
    faces |= p;
  }
  *m = n;
  return (faces & 0x81) != 0;
}
#endif


}  // namespace

void colsys_forget_sphere_records(void) {
  g_sphere_records.clear();
  g_pass_index.clear();
  g_last_grid = nullptr;
  g_last_records = nullptr;
}

u32 colsys_pass_event_id_plain(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4]) {
  return pass_events(start, end, out, false);
}

namespace {

// A list model's three passes, at its stored corners or through its matrices.
u32 hit_model(const Vec* centre, const ColGrid* model, bool identity, const Mtx srt, const Mtx rot, f32 radius,
              Vec* result) {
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

}  // namespace

u32 colsys_wall_sphere_plain(const Vec* centre, const ColGrid* model, f32 radius, Vec* result) {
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

extern "C" {

u32 colsysWallSphere(const Vec* centre, const ColGrid* model, f32 radius, Vec* result) {
  if (model->tris == 0 || model->cells == 0) return 0;
  const auto [x0, x1, z0, z1] = cells_under(model, *centre, radius);
  if (z0 > z1 || x0 > x1) return 0;
  f32 lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    const double si = comp(*centre, i);
    float_reach(si, fabs(double(radius)) * (1.0 + 0x1p-16) + 0x1p-16 * fabs(si) + 0x1p-40, &lo[i], &hi[i]);
  }
  const SphereRecords& records = sphere_records(model);
  const SphereQuery q = sphere_query(*centre, lo, hi);
  if (records.full.start.empty()) return colsys_wall_sphere_plain(centre, model, radius, result);
  // The walk keeps, in its order, the triangles near enough with the passes that could
  // meet them (0x80 for those that learn theirs from sphere_passes). The face pass goes
  // first over every triangle in walk order, so the first face the walk meets is the
  // answer: once the walk has kept a face that may be met (or may learn so), what it kept
  // so far is tried, and the walk ends at the first that is met.
  // (Indices and passes in arrays of their own: each is read back as it was written; a
  // block writes all four lanes and keeps those it passes.)
  u32 found[kSphereWalk + 4];
  u8 passesOf[kSphereWalk + 4];
  const SphereLaneQuery lq = sphere_lane_query(*centre, lo, hi);
  u32 m = 0, tried = 0;
  for (s64 z = z0; z <= z1; ++z) {
    // Below the first row, the triangles the row above listed in this column are skipped.
    const SphereSequence& sq = z > z0 ? records.rest : records.full;
    const u64 row = u64(z) * model->cellCountX;
    const u32 first = sq.start[row + u64(x0)], end = sq.start[row + u64(x1) + 1];
    if (end - first > kSphereWalk - m) return colsys_wall_sphere_plain(centre, model, radius, result);
    for (u32 b = first / 4; b * 4 < end; ++b) {
      if (!sphere_block(sq.blocks[b], b * 4, first, end, lq, found, passesOf, &m)) continue;
      for (; tried < m; ++tried) {
        if (passesOf[tried] == 0x80) passesOf[tried] = sphere_passes(records, found[tried], *centre, radius, q);
        if ((passesOf[tried] & 1) == 0) continue;
        const Tri& t = records.tris[found[tried]];
        Vec hit;
        if (!sphere_pass(0, t, *centre, radius, &hit, true)) continue;
        if (result != nullptr) push_out(hit, *centre, t.n, radius, result);
        return 1;
      }
    }
  }
  // No face is met: the edges, then the corners, in walk order.
  for (int pass = 1; pass < 3; ++pass) {
    for (u32 k = 0; k < m; ++k) {
      if ((passesOf[k] & (1 << pass)) == 0) continue;
      const Tri& t = records.tris[found[k]];
      Vec hit;
      if (!sphere_pass(pass, t, *centre, radius, &hit, true)) continue;
      if (result != nullptr) push_out(hit, *centre, t.n, radius, result);
      return 1;
    }
  }
  return 0;
}

u32 colsysCheckHitMdl(const Vec* centre, const ColGrid* model, const Mtx srt, const Mtx rot, f32 radius, Vec* result) {
  if (model->tris == 0) return 0;
  bool identity;
  if (stored_and_clear(model, srt, rot, *centre, radius, &identity)) return 0;
  return hit_model(centre, model, identity, srt, rot, radius, result);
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
      if ((r->flags & 1) && colsys_identity(s32(i))) {
        // An enabled object's matrices are the identity: its stored corners are tested.
        hit = model->tris != 0 && !clear_of_list(model, c, radius)
                  ? hit_model(&c, model, true, nullptr, nullptr, radius, result != nullptr ? &moved_to : nullptr)
                  : 0;
      } else if (r->flags & 1) {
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
  const f32 len = sqrtf(colsys_dot(d, d));
  const f32 s = len > 0.0f ? std::min(1.0f, radius / len) : 0.0f;
  f32 u = 0.0f;
  do {
    const Vec a = colsys_lerp(*start, d, u);
    u = u + s;
    const Vec b = colsys_lerp(*start, d, std::min(1.0f, u));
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
  const f32 len = sqrtf(colsys_dot(d, d));
  if (len <= 0.0f) return 0;
  const f32 s = std::min(1.0f, radius / len);
  u32 n = 0;
  f32 u = 0.0f;
  do {
    u = u + s;
    const Vec c = colsys_lerp(*start, d, std::min(1.0f, u));
    KXfieldQueryTriangle tmp[4];
    const u32 k = KXcolsys2ThruGetEventList(&c, &d, tmp, radius);
    n = append_new(out, n, tmp, k);
  } while (s > 0.0f && n < 4 && u < 1.0f);
  return n;
}

u32 colsysPassGetEventID(const Vec* start, const Vec* end, KXfieldQueryTriangle out[4]) {
  return pass_events(start, end, out, true);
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
  OSReport(
      "[talk] tri %u %s: t %08x hit %08x %08x %08x n %08x %08x %08x v %08x %08x %08x %08x %08x %08x %08x %08x "
      "%08x\n",
      id, reason, bits(t), bits(hit->x), bits(hit->y), bits(hit->z), bits(normal->x), bits(normal->y), bits(normal->z),
      bits(corners[0].x), bits(corners[0].y), bits(corners[0].z), bits(corners[1].x), bits(corners[1].y),
      bits(corners[1].z), bits(corners[2].x), bits(corners[2].y), bits(corners[2].z));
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
      if (colsys_dot(t.n, d) >= 0.0f) {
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
