// The surf and the sea: a grid of their own in place of the shipped model's polygon, its
// display list built once, its positions (and the surf's normals) rewritten each frame. The
// grid's sizes come from the effect file, so a grid that would overflow its block size, its
// 16-bit vertex indices or the display list's 16-bit length is refused before anything is
// taken.
#include "effect/effect_water.h"

#include "effect/kx_effect.h"
#include "effect/tracefx.h"
#include "effect_support.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kpl/archive.h"
#include "kpl/mobj.h"
#include "kpl/types.h"
#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"

namespace {

using fx::at;

// Attribute numbers of the GX vertex descriptions. The grid feeds exactly these four, always in
// this order: the display list, kExpected and the arrays in replace_geometry all rely on it.
constexpr u32 kPosition = 9, kNormal = 10, kColour0 = 11, kTexCoord0 = 13;
// The GX code for a 16-bit index, written over the model's own index type because build_grid emits
// two-byte indices.
constexpr u32 kIndex16 = 3;

// The sea's one normal for every point.
f32 g_seaUp[3] = {0.0f, 1.0f, 0.0f};

// Rounds up to a multiple of 32, so 1200 gives 1216 and 1216 stays as it is. The sum is done in 64
// bits, but the result is cut to 32, so grid_layout calls this only after the whole size has been
// accepted.
u32 round32(u64 v) { return u32((v + 31) & ~u64(31)); }

u32 be32(const u8* p) { return doredo::load_be32(p); }
u16 be16(const u8* p) { return doredo::load_be16(p); }
void put_be32(u8* p, u32 v) { doredo::store_be32(p, v); }

struct Grid {
  u32 rows, columns, dl, positions, normals, colours, texCoords, total;
};

// The effect file counts gaps, so each side has one point more than the number read. The block
// holds the display list, positions, optional normals, colours and texture coordinates, each
// starting on a multiple of 32. With 9 by 9 read and normals wanted, there are 100 points: a
// 1472-byte display list, positions at 1472, normals at 2688, colours at 3904, texture coordinates
// at 4320, and 5152 bytes in all.
bool grid_layout(u32 rowsRead, u32 columnsRead, bool normals, Grid& g) {
  g.rows = rowsRead + 1, g.columns = columnsRead + 1;
  u32 dl = 0, total = 0;
  if (!effectWaterGridSizePC(g.rows, g.columns, normals ? 1 : 0, &dl, &total)) return false;
  const u64 points = u64(g.rows) * g.columns;
  g.dl = dl;
  g.positions = dl;
  g.normals = g.positions + round32(points * 12);
  // Without normals, the normal and colour offsets are the same, so nothing may be written through
  // g.normals in that case.
  g.colours = g.normals + (normals ? round32(points * 12) : 0);
  g.texCoords = g.colours + round32(points * 4);
  g.total = total;
  return true;
}

// The first display object's material and polygon of the model's tree, depth first.
KPL_DObj* first_dobj(KPL_JObj* j) {
  // The loop walks the siblings and the recursion walks the children. A joint is tested before its
  // children, and those before the next sibling. _seaStop repeats this search to find the object
  // that the start changed, so the order has to give the same answer both times.
  for (; j != nullptr; j = j->next) {
    if ((j->flags & 0x4020u) == 0 && j->u.dobj != nullptr) return j->u.dobj;
    if (KPL_DObj* d = first_dobj(j->child)) return d;
  }
  return nullptr;
}

struct Attr {
  u32 attr, count, type, stride;
};
// Only what fixes the data's shape is listed. The index type at byte 4 and the array address at
// byte 20 are left out of the test, since replace_geometry rewrites both, and a polygon already
// pointed at a grid still has to match.
constexpr Attr kExpected[4] = {{kPosition, 1, 4, 12}, {kNormal, 0, 4, 12}, {kColour0, 1, 5, 4}, {kTexCoord0, 1, 4, 8}};

// The polygon's four attribute descriptions (24 bytes each, big-endian), when it holds exactly
// the four attributes the grid feeds.
u8* grid_attrs(KPL_PObj* p) {
  if (p == nullptr || p->verts == nullptr) return nullptr;
  auto* v = const_cast<u8*>(p->verts);
  for (int i = 0; i < 4; ++i) {
    const u8* e = v + 24 * i;
    if (be32(e) != kExpected[i].attr || be32(e + 8) != kExpected[i].count || be32(e + 12) != kExpected[i].type ||
        be16(e + 18) != kExpected[i].stride)
      return nullptr;
  }
  // The fifth entry must be the end marker 255, which proves that no further attribute follows. A
  // longer description would make the hardware read more indices per vertex than the display list
  // holds.
  return be32(v + 96) == 255 ? v : nullptr;
}

template <typename W>
void build_grid(W& w, u8* block, const Grid& g, bool normals) {
  // Works for both effect records, which share these field names. It reads the origin, size,
  // colour and texture scale, so those must be set before the call. The surf's own normals address
  // is left for surfEffectStart to store.
  w.rows = u16(g.rows), w.columns = u16(g.columns);
  w.displayList = FX_ADDR(block);
  w.positions = FX_ADDR(block + g.positions);
  w.colours = FX_ADDR(block + g.colours);
  w.texCoords = FX_ADDR(block + g.texCoords);
  auto* pos = reinterpret_cast<f32*>(block + g.positions);
  auto* col = block + g.colours;
  auto* tex = reinterpret_cast<f32*>(block + g.texCoords);
  auto* nrm = normals ? reinterpret_cast<f32*>(block + g.normals) : nullptr;
  const f32 bx = -0.5f * w.width, bz = -0.5f * w.depth;
  for (u32 r = 0; r < g.rows; ++r) {
    for (u32 c = 0; c < g.columns; ++c) {
      const u32 i = r * g.columns + c;
      // Rows run along x and columns along z, both centred on the origin. A width of 10 with 5
      // rows gives -5, -2.5, 0, 2.5 and 5. A single row is allowed, and the test keeps it from
      // dividing by zero.
      const f32 x = bx + (g.rows > 1 ? f32(r) * w.width / f32(g.rows - 1) : 0.0f);
      const f32 z = bz + (g.columns > 1 ? f32(c) * w.depth / f32(g.columns - 1) : 0.0f);
      pos[3 * i] = w.origin[0] + x, pos[3 * i + 1] = w.origin[1], pos[3 * i + 2] = w.origin[2] + z;
      // Texture s follows z and t follows x, both counted from the grid's edge, so they start at 0
      // and grow by texScale for each unit of length.
      tex[2 * i] = (z - bz) * w.texScale, tex[2 * i + 1] = (x - bx) * w.texScale;
      // The opacity falls off as a parabola from the middle to nothing at the edges, which hides
      // the grid's border. Halfway out on both axes the factors are 0.75 each, so an alpha of 255
      // becomes 143.
      const f32 fx_ = bx != 0.0f ? 1.0f - x * x / (bx * bx) : 1.0f;
      const f32 fz = bz != 0.0f ? 1.0f - z * z / (bz * bz) : 1.0f;
      memcpy(col + 4 * i, w.colour, 3);
      col[4 * i + 3] = u8(f32(w.colour[3]) * fx_ * fz);
      if (nrm != nullptr) memcpy(nrm + 3 * i, surfRestNormal, 12);
    }
  }
  // One strip per column gap, alternating the rows of columns c and c - 1.
  u8* d = block;
  // Each strip takes a three-byte header (0x98 is the GX triangle strip command, then the vertex
  // count) and 16 bytes per row: two vertices of four 16-bit indices. effectWaterGridSizePC counts
  // the same 16 * rows + 3 bytes, so a change here has to be made there too.
  for (u32 c = 1; c < g.columns; ++c) {
    *d++ = 0x98;
    *d++ = u8((2 * g.rows) >> 8), *d++ = u8(2 * g.rows);
    for (u32 r = 0; r < g.rows; ++r) {
      for (u32 k = 0; k < 2; ++k) {
        // With 5 columns and c = 1, the strip runs through points 1, 0, 6, 5, 11, 10 and so on.
        const u16 idx = u16(r * g.columns + c - k);
        // Without normals every vertex uses index 0, so the normal array needs just one vector,
        // which is g_seaUp for the sea.
        const u16 n = normals ? idx : 0;
        const u16 v[4] = {idx, n, idx, idx};
        for (u16 x : v) *d++ = u8(x >> 8), *d++ = u8(x);
      }
    }
  }
  w.displayListSize = g.dl;
  KPL_ArchiveAddGeometryPC(block, g.total);
}

// Points the model's polygon at the grid; false when its layout is not the expected one.
template <typename W>
bool replace_geometry(W& w, void* model, u32 normalArray, EffectSea* save) {
  // Every check comes before the first write, so a false return leaves the model as it was and the
  // caller has only its own blocks to give back.
  auto* m = static_cast<KXmodel*>(model);
  KPL_DObj* dobj = m != nullptr ? first_dobj(m->renderJObj) : nullptr;
  u8* attrs = dobj != nullptr && dobj->mobj != nullptr ? grid_attrs(dobj->pobj) : nullptr;
  if (attrs == nullptr) {
    KXlogWrite("water effect: the model's polygon is not a position, normal, colour and texture grid\n");
    return false;
  }
  KPL_MObjSetFlags(dobj->mobj, 0x40000000u);
  KPL_MObjCompileTev(dobj->mobj);
  // The order must match kExpected, because entry i of the description receives array i.
  const u32 arrays[4] = {w.positions, normalArray, w.colours, w.texCoords};
  for (int i = 0; i < 4; ++i) {
    u8* e = attrs + 24 * i;
    // The old index types and addresses are kept before the next two lines overwrite them. A null
    // save means that the caller does not want them back.
    if (save != nullptr) save->savedTypes[i] = be32(e + 4), save->savedArrays[i] = be32(e + 20);
    put_be32(e + 4, kIndex16);
    put_be32(e + 20, arrays[i]);
  }
  // 100 bytes are the four 24-byte descriptions and the 4-byte end marker.
  KPL_ArchiveAddGeometryPC(attrs, 100);
  KPL_PObj* p = dobj->pobj;
  if (save != nullptr) {
    save->savedDisplayList = FX_ADDR(p->display);
    save->savedDisplayListSize = p->n_display;
    save->saved = 1;
  }
  p->display = at<u8>(w.displayList);
  // The polygon counts its display list in 32-byte units, so 1472 bytes become 46. The size check
  // has already made sure that the count fits 16 bits.
  p->n_display = u16(w.displayListSize / 32);
  return true;
}

void start_tex_anim(void* model) {
  if (!KXmodelCanTexAnimate(model)) return;
  KXmodelSetTexAnimIndex(model, 0);
  KXmodelSetTexAnimRate(model, 0.5f);
  KXmodelSetTexAnimFrame(model, 0.0f);
  KXmodelSetTexAnimType(model, 1);
  KXmodelStartTexAnimation(model);
}

}  // namespace

extern "C" {

// The surf's rest normal and normal axis, two vectors of the game data (native floats).
f32 surfRestNormal[3];
// Crossed in _surfUpdate with the step from one column to the next, which turns the slope of the
// wave into a normal.
f32 surfNormalAxis[3];

// Tells whether a grid can be built and how large its block is. Two columns are the least that
// leave a gap for a strip. On FALSE neither output is written. Very large counts can wrap the
// display list's 64-bit size, but the product of rows and columns cannot wrap, and its limit
// refuses them.
BOOL effectWaterGridSizePC(u32 rows, u32 columns, u8 normals, u32* displayListSize, u32* total) {
  if (rows < 1 || columns < 2) return FALSE;
  const u64 points = u64(rows) * columns;
  const u64 dl = (u64(rows) * 16 + 3) * (columns - 1);
  const u64 dlRounded = (dl + 31) & ~u64(31);
  const u64 sum = dlRounded + ((points * 12 + 31) & ~u64(31)) * (normals != 0 ? 2 : 1) +
                  ((points * 4 + 31) & ~u64(31)) + ((points * 8 + 31) & ~u64(31));
  // 65536 points use up the indices 0 to 65535. Among grids within that limit, the strip's 16-bit
  // vertex count turns away just one, 32768 rows by 2 columns, whose strip would need 65536
  // vertices.
  if (points > 0x10000u || 2 * u64(rows) > 0xFFFFu || dlRounded / 32 > 0xFFFFu || sum > 0xFFFFFFFFu) return FALSE;
  *displayListSize = u32(dlRounded);
  *total = u32(sum);
  return TRUE;
}

// ---- Surf

u16 surfEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectSurf));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, nullptr, _surfDestroy, surfEffectStart, _surfStop, nullptr, _surfUpdate, nullptr);
  KXeffectSetup(id, 0);
  return id;
}

// Gives the wave's cross-section at time t as two Hermite curves, from back edge A to crest B and
// from B to front edge E. The life has three equal parts: the crest rises, moves forward over the
// front edge, then sinks. With depth 4, crest 1 and the origin at 0, t = 0.5 puts A at z = -1, B
// at z = 2 with height 1, and E at z = 3.
void surfWaveProfilePC(const EffectSurf* w, f32 t, EffectHermite c[2]) {
  const f32 a = 0.5f * w->depth, k = w->tangent, H = w->crest;
  f32 A[3] = {0, 0, -a}, B[3] = {0, H, 0}, E[3] = {0, 0, a};
  f32 T[3] = {0, 0, k}, U[3] = {0, 0, k}, lift[3] = {0, 0, 0};
  if (t < 1.0f / 3.0f) {
    const f32 s = 3.0f * t;
    // The front edge moves out from the middle while the back edge stays, and the crest grows
    // halfway between them.
    E[2] = a * s;
    B[2] = (a * s - a) * 0.5f;
    B[1] = H * s;
  } else if (t < 2.0f / 3.0f) {
    const f32 s = 3.0f * (t - 1.0f / 3.0f);
    B[2] = a * s;
    U[2] = (1.0f - s) * k;
    // From here the whole wave also travels forward. The parts meet without a jump: lift ends this
    // part at a, where the last one begins, and the crest's tangent U passes through 0.
    lift[2] = a * s;
  } else {
    const f32 s = 3.0f * (t - 2.0f / 3.0f);
    B[2] = a;
    B[1] = (1.0f - s) * H;
    U[2] = -s * k;
    lift[2] = (1.0f + s) * a;
  }
  for (int i = 0; i < 3; ++i) {
    const f32 move = w->origin[i] + lift[i];
    A[i] += move, B[i] += move, E[i] += move;
  }
  for (int i = 0; i < 3; ++i) {
    // Both curves share the point B, so the surface has no gap at the crest. Only the second curve
    // leaves it with the changing tangent U.
    c[0].p0[i] = A[i], c[0].p1[i] = B[i], c[0].t0[i] = T[i], c[0].t1[i] = T[i];
    c[1].p0[i] = B[i], c[1].p1[i] = E[i], c[1].t0[i] = U[i], c[1].t1[i] = T[i];
  }
}

BOOL surfEffectStart(void* data, u32) {
  auto* w = static_cast<EffectSurf*>(data);
  // Clears only the front of the record, which a start fills in again. The settings read below,
  // such as the group and model numbers, have to survive this.
  memset(w, 0, 36);
  w->model = FX_ADDR(KXresGetResource(w->group, w->modelId));
  w->timer = 0;
  void* model = at<void>(w->model);
  if (model == nullptr) {
    KXlogWrite("surfEffectStart: no model\n");
    return FALSE;
  }
  Grid g{};
  if (!grid_layout(w->rowsRead, w->columnsRead, true, g)) {
    KXlogWrite("surfEffectStart: a grid of %d by %d points does not fit\n", s32(w->rowsRead) + 1,
               s32(w->columnsRead) + 1);
    return FALSE;
  }
  auto* block = static_cast<u8*>(fx::heap_block(g.total, &w->memHandle));
  if (block == nullptr) return FALSE;
  build_grid(*w, block, g, true);
  w->normals = FX_ADDR(block + g.normals);
  // One vector for each column, so 11 columns take 132 bytes. From here on, a failure must also
  // give back the grid's block.
  if (!fx::heap_block((g.columns - 1) * 12 + 12, &w->profileHandle)) {
    fx::heap_free(&w->memHandle);
    return FALSE;
  }
  w->profile = FX_ADDR(KXmemLock(w->profileHandle));
  if (!replace_geometry(*w, model, w->normals, nullptr)) {
    fx::heap_free(&w->profileHandle);
    fx::heap_free(&w->memHandle);
    w->profile = 0;
    return FALSE;
  }
  // Hidden until the first _surfUpdate has shaped the wave, since build_grid leaves a flat sheet.
  KXmodelSetVisibility(model, 0);
  const KXvec rot{w->rotation[0], w->rotation[1], w->rotation[2]};
  KXmodelSetRotation(model, &rot);
  start_tex_anim(model);
  return TRUE;
}

BOOL _surfUpdate(void* data, u32 step) {
  auto* w = static_cast<EffectSurf*>(data);
  void* model = at<void>(w->model);
  // FALSE once the time is up, or after _surfStop has cleared the positions. A duration of 0 ends
  // here at once.
  if (model == nullptr || w->positions == 0 || w->timer >= w->duration) return FALSE;
  KXmodelSetVisibility(model, 1);
  const f32 t = w->duration != 0 ? f32(w->timer) / f32(w->duration) : 1.0f;
  surfWaveProfilePC(w, t, w->curve);
  auto* profile = at<KXvec>(w->profile);
  // The two halves always add up to the column count: 11 columns take 6 samples from the first
  // curve and 5 from the second.
  const u32 cols = w->columns, first = (cols + 1) / 2, second = cols / 2;
  fn_800E09E8(profile, reinterpret_cast<const KXvec*>(&w->curve[0]), s32(first));
  fn_800E09E8(profile + first, reinterpret_cast<const KXvec*>(&w->curve[1]), s32(second));
  auto* pos = at<f32>(w->positions);
  auto* nrm = at<f32>(w->normals);
  for (u32 r = 0; r < w->rows; ++r) {
    for (u32 c = 0; c < cols; ++c) {
      f32* p = pos + 3 * (r * cols + c);
      // Every row gets the same profile. x keeps the value from build_grid.
      p[1] = profile[c].y, p[2] = profile[c].z;
    }
  }
  for (u32 c = 0; c < cols; ++c) {
    f32 n[3] = {surfRestNormal[0], surfRestNormal[1], surfRestNormal[2]};
    // The edge columns have a neighbour on one side only and keep the rest normal. The others
    // average the normals of the two segments that meet there. Row 0 is enough to work from,
    // because all rows have the same y and z.
    if (c > 0 && c + 1 < cols) {
      const f32 d0[3] = {pos[3 * c] - pos[3 * (c - 1)], pos[3 * c + 1] - pos[3 * (c - 1) + 1],
                         pos[3 * c + 2] - pos[3 * (c - 1) + 2]};
      const f32 d1[3] = {pos[3 * (c + 1)] - pos[3 * c], pos[3 * (c + 1) + 1] - pos[3 * c + 1],
                         pos[3 * (c + 1) + 2] - pos[3 * c + 2]};
      f32 a[3], b[3];
      fx::cross3(a, d0, surfNormalAxis);
      fx::cross3(b, d1, surfNormalAxis);
      for (int i = 0; i < 3; ++i) n[i] = 0.5f * (a[i] + b[i]);
      fx::norm3(n);
    }
    for (u32 r = 0; r < w->rows; ++r) memcpy(nrm + 3 * (r * cols + c), n, 12);
  }
  w->timer = u16(w->timer + step);
  return TRUE;
}

void _surfStop(void* data) {
  auto* w = static_cast<EffectSurf*>(data);
  if (void* model = at<void>(w->model)) KXmodelSetVisibility(model, 0);
  // The GPU may still be reading the display list and the arrays, so the wait has to come before
  // the blocks are freed.
  fx::gpu_wait();
  fx::heap_free(&w->memHandle);
  fx::heap_free(&w->profileHandle);
  w->positions = w->normals = w->colours = w->texCoords = w->displayList = w->profile = 0;
}

void _surfDestroy(void* data) {
  auto* w = static_cast<EffectSurf*>(data);
  wazaEffectReleaseArchivePC(w->archiveId, w->modelId);
  w->archiveId = w->modelId = 0;
}

// ---- Sea

u16 seaEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectSea));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, nullptr, _seaDestroy, seaEffectStart, _seaStop, nullptr, _seaUpdate, nullptr);
  KXeffectSetup(id, 0);
  return id;
}

BOOL seaEffectStart(void* data, u32) {
  auto* w = static_cast<EffectSea*>(data);
  // As in the surf, only the fields that a start fills in are cleared, and the settings behind
  // them stay.
  memset(w, 0, 72);
  w->model = FX_ADDR(KXresGetResource(w->group, w->modelId));
  w->timer = 0;
  void* model = at<void>(w->model);
  if (model == nullptr) {
    KXlogWrite("seaEffectStart: no model\n");
    return FALSE;
  }
  fx::gpu_wait();
  Grid g{};
  if (!grid_layout(w->rowsRead, w->columnsRead, false, g)) {
    KXlogWrite("seaEffectStart: a grid of %d by %d points does not fit\n", s32(w->rowsRead) + 1,
               s32(w->columnsRead) + 1);
    return FALSE;
  }
  auto* block = static_cast<u8*>(fx::heap_block(g.total, &w->memHandle));
  if (block == nullptr) return FALSE;
  build_grid(*w, block, g, false);
  const u32 n = g.rows + 1;
  auto* waves = static_cast<f32*>(fx::heap_block(n * 12, &w->waveHandle));
  // The wave block is taken before the model is touched, so the polygon is changed only when all
  // the memory is in hand. The record itself is passed as the save, which lets _seaStop restore
  // the polygon.
  if (waves == nullptr || !replace_geometry(*w, model, FX_ADDR(g_seaUp), w)) {
    fx::heap_free(&w->waveHandle);
    fx::heap_free(&w->memHandle);
    return FALSE;
  }
  // One block holds three arrays of n floats, one after the other: for n = 11 they start at floats
  // 0, 11 and 22.
  w->amplitude = FX_ADDR(waves), w->wavelength = FX_ADDR(waves + n), w->phase = FX_ADDR(waves + 2 * n);
  for (u32 i = 0; i < n; ++i) {
    waves[i] = w->amplitudeMin + fx::rnd() * (w->amplitudeMax - w->amplitudeMin);
    waves[n + i] = w->wavelengthMin + fx::rnd() * (w->wavelengthMax - w->wavelengthMin);
    waves[2 * n + i] = fx::rnd() * 6.2831855f;
  }
  KXmodelSetVisibility(model, 1);
  if (KXvec* rot = KXmodelGetRotationPtr(model)) {
    KXvec r = *rot;
    r.y += 1.5707964f;
    KXmodelSetRotation(model, &r);
  }
  KXmodelLinkTexAnimToAnim(model, 1);
  start_tex_anim(model);
  return TRUE;
}

BOOL _seaUpdate(void* data, u32 step) {
  auto* w = static_cast<EffectSea*>(data);
  // The time test also keeps the division below from seeing a duration of 0.
  if (w->timer >= w->duration || w->positions == 0) return FALSE;
  fx::gpu_wait();
  const f32* amp = at<f32>(w->amplitude);
  const f32* wl = at<f32>(w->wavelength);
  const f32* ph = at<f32>(w->phase);
  auto* pos = at<f32>(w->positions);
  const f32 t = f32(w->timer) / f32(w->duration);
  const u32 cols = w->columns;
  for (u32 r = 0; r < w->rows; ++r) {
    // A row without a wavelength stands still at its phase.
    const f32 l = wl[r];
    f32 angle = (l != 0.0f ? 360.0f * w->depth * w->speed * t / l : 0.0f) + ph[r];
    // Degrees from one column to the next. A depth of 10, a wavelength of 5 and 11 columns give
    // 72, so two full waves lie across the grid.
    const f32 advance = l != 0.0f && cols > 1 ? 360.0f * w->depth / f32(cols - 1) / l : 0.0f;
    for (u32 c = 0; c < cols; ++c) {
      // Only the height changes. Each row is a cosine of its own around the origin's height, so
      // neighbouring rows do not move in step.
      pos[3 * (r * cols + c) + 1] = cosf(angle * 0.017453292f) * amp[r] + w->origin[1];
      angle += advance;
    }
  }
  w->timer = u16(w->timer + step);
  return TRUE;
}

void _seaStop(void* data) {
  auto* w = static_cast<EffectSea*>(data);
  void* model = at<void>(w->model);
  if (model != nullptr) {
    KXmodelStopTexAnimation(model);
    KXmodelSetVisibility(model, 0);
  }
  fx::gpu_wait();
  // saved is set only once the polygon has been switched to the grid. The old list and arrays go
  // back before the block is freed, so the model is not left pointing at freed memory.
  if (w->saved != 0 && model != nullptr) {
    KPL_DObj* dobj = first_dobj(static_cast<KXmodel*>(model)->renderJObj);
    if (dobj != nullptr && dobj->pobj != nullptr && dobj->pobj->verts != nullptr) {
      auto* attrs = const_cast<u8*>(dobj->pobj->verts);
      for (int i = 0; i < 4; ++i)
        put_be32(attrs + 24 * i + 4, w->savedTypes[i]), put_be32(attrs + 24 * i + 20, w->savedArrays[i]);
      dobj->pobj->display = at<u8>(w->savedDisplayList);
      dobj->pobj->n_display = u16(w->savedDisplayListSize);
    }
    w->saved = 0;
  }
  fx::heap_free(&w->memHandle);
  fx::heap_free(&w->waveHandle);
  // A cleared positions address makes a later _seaUpdate return FALSE before it reads any of the
  // freed arrays.
  w->positions = w->colours = w->texCoords = w->displayList = 0;
  w->amplitude = w->wavelength = w->phase = 0;
}

void _seaDestroy(void* data) {
  auto* w = static_cast<EffectSea*>(data);
  fx::gpu_wait();
  wazaEffectReleaseArchivePC(w->archiveId, w->modelId);
  w->archiveId = w->modelId = 0;
}

}  // extern "C"

// The surf's update forms the rest normal's address, then the axis's; the update is the
// fourth function its creator hands the effect pool (after the destroy, trigger and stop).
VASK_DATA_SWAPPED(surfRestNormal, 0, 12, 4);
VASK_DATA_AT_CODE(surfRestNormal, _surfUpdate, "address", 1);
VASK_DATA_SWAPPED(surfNormalAxis, 0, 12, 4);
VASK_DATA_AT_CODE(surfNormalAxis, _surfUpdate, "address", 2);
VASK_DATA_FORMED(_surfUpdate, surfEffectCreate, 4);
