// Lightning, bolts and electrons. Their shapes are random walks over the engine's shared
// generator; every draw is made in a fixed order so that a recording replays them.
// Spreads about a mean (jitter, flicker, bends) take the engine's signed draw, sizes,
// angles and chances its draw in 0..1.
#include "effect/effect_electric.h"

#include "effect/effect_blocks.h"
#include "effect_support.h"
#include "effect/kx_effect.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_texture.h"

namespace {

using fx::at;

// Lightning grows its strands at the start and regrows them at every update; a bolt grows its
// branching tree once and then only shifts and fades it; an electron keeps no shape and makes its
// arcs anew at every render. Strands and bolts live in a heap block that start takes and stop
// frees. Updates and renders both draw from the shared generator, so adding, dropping or
// reordering a single draw changes the shapes that follow.
constexpr f32 kTwoPi = 6.2831855f;
constexpr u8 kLineStrip = 2, kQuads = 6;

void* model_of(u16 group, u16 id) { return KXresGetResource(group, id); }

// v turned about the unit axis by `angle` radians.
void rotate(f32 v[3], const f32 axis[3], f32 angle) {
  if (axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f) return;  // straight up: no bend axis
  // This is the axis-angle rotation v cos + (axis x v) sin + axis (axis . v)(1 - cos). The cross
  // and dot products are taken before the loop because it overwrites v in place. Turning (1, 0, 0)
  // by a quarter about (0, 1, 0) gives (0, 0, -1).
  const f32 c = cosf(angle), s = sinf(angle);
  f32 k[3];
  fx::cross3(k, axis, v);
  const f32 d = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
  for (int i = 0; i < 3; ++i) v[i] = v[i] * c + k[i] * s + axis[i] * d * (1.0f - c);
}

// The line width of the effect's lines at the model: min(1, 64 |scale| / (distance x the
// camera's field of view)) of the widest line.
f32 line_width(void* model, f32 scale) {
  KXRenderCamera* cam = KXcameraGetActiveCamera();
  if (cam == nullptr) return 255.0f;
  KXvec eye{}, pos{};
  KXcameraGetPosition(cam, &eye);
  KXmodelGetPosition(model, &pos);
  f32 fov = 0, aspect = 0, n = 0, f = 0;
  KXcameraGetPerspective(cam, &fov, &aspect, &n, &f);
  // With a scale of 2, a distance of 10 and a field of view of 60, d is 600 and the width 128 /
  // 600 * 255, about 54. A distance of 0 gives the widest line.
  const f32 d = KXvecDistance(&eye, &pos) * fov;
  const f32 w = d > 0.0f ? 64.0f * fabsf(scale) / d : 1.0f;
  return (w < 1.0f ? w : 1.0f) * 255.0f;
}

void additive_lines() {
  gfxSetBlendMode(1, 6, 1);
  gfxSetCullMode(0);
}

// ---- Lightning

void grow_strand(const EffectLightning& l, EffectLightningStrand& s, bool regrow) {
  // Only the first growth picks a start on the ring. Regrowing keeps it, so a strand stays rooted
  // while its shape changes, and makes two draws fewer.
  if (!regrow) {
    const f32 radius = l.ringRadius + fx::rnd() * l.ringRandom;
    const f32 angle = fx::rnd() * kTwoPi;
    s.start[0] = cosf(angle) * radius, s.start[1] = 0.0f, s.start[2] = sinf(angle) * radius;
  }
  const f32 r = fx::len3(s.start);
  // The walk sets out as much upward as outward: a start at (3, 0, 4) gives (0.6, 1, 0.8) before
  // normalising, and one at the centre goes straight up.
  f32 dir[3] = {r > 0.0f ? s.start[0] / r : 0.0f, 1.0f, r > 0.0f ? s.start[2] / r : 0.0f};
  fx::norm3(dir);
  const f32 up[3] = {0.0f, 1.0f, 0.0f};
  f32 prev[3] = {s.start[0], s.start[1], s.start[2]};
  s.count = 0;
  for (int i = 0; i < 100; ++i) {
    f32 flat[3] = {dir[0], 0.0f, dir[2]};
    fx::norm3(flat);
    f32 axis[3];
    fx::cross3(axis, dir, flat);
    fx::norm3(axis);
    // The draw is an argument, so it is made even when rotate() returns early for lack of an axis.
    // Each step therefore takes the same six draws: bend, twist, length and three jitters.
    rotate(dir, axis, l.bend * fx::rnd_pm());
    rotate(dir, up, l.twist * fx::rnd_pm());
    f32* keep = s.point[i][1];
    if (regrow) {
      // Smoothing is the share of the new direction: 0 keeps the last shape's direction, 1 takes
      // the fresh one, and 0.25 moves a quarter of the way. The blend is what gets stored and what
      // the next step bends from.
      for (int c = 0; c < 3; ++c) dir[c] = keep[c] * (1.0f - l.smoothing) + dir[c] * l.smoothing;
      fx::norm3(dir);
    }
    memcpy(keep, dir, sizeof dir);
    const f32 len = l.stepLength + fx::rnd() * l.stepRandom;
    f32* p = s.point[i][0];
    for (int c = 0; c < 3; ++c) p[c] = prev[c] + dir[c] * len + l.jitterBase[c];
    p[0] += l.jitterAmp[0] * fx::rnd_pm();
    p[1] += l.jitterAmp[1] * fx::rnd_pm();
    p[2] += l.jitterAmp[2] * fx::rnd_pm();
    ++s.count;
    // The first point below height 0 finishes the strand. It is counted and drawn, while end takes
    // the point before it, which is not below the ground, as the centre of the second glow.
    if (p[1] < 0.0f) {
      memcpy(s.end, prev, sizeof prev);
      return;
    }
    memcpy(prev, p, sizeof prev);
  }
}

// ---- Bolt

struct BoltGrow {
  const EffectBolt& b;
  EffectBoltRecord& r;

  // A parent is an address, either of the record's origin, which is bare coordinates, or of a
  // whole point. The origin has to be told apart before the address is read as a point.
  f32* pos_of(u32 parent) { return parent == FX_ADDR(r.origin) ? r.origin : at<EffectBoltPoint>(parent)->pos; }

  void chain(u32 origin, u32 depth, f32 width) {
    // A branch stops once it falls below a quarter of the height it left from, so one starting at
    // 80 ends under 20; the trunk goes down to 0.
    const f32 floor = depth > 0 ? 0.25f * pos_of(origin)[1] : 0.0f;
    const u32 first = r.count;
    u32 from = origin;
    while (r.count < 200) {
      EffectBoltPoint& p = r.point[r.count++];
      const f32* o = pos_of(from);
      p.pos[0] = o[0] + b.growJitter[0] * fx::rnd_pm() + b.growBase[0];
      p.pos[1] = o[1] + b.growJitter[1] * fx::rnd_pm() + b.growBase[1];
      p.pos[2] = o[2] + b.growJitter[2] * fx::rnd_pm() + b.growBase[2];
      p.parent = from;
      if (depth == 0) memcpy(r.trunkEnd, p.pos, sizeof r.trunkEnd);
      // The chance to go on is 1 / (depth + 1): the trunk always continues until it passes the
      // floor or the 200 points run out, a first branch continues half the time and a second a
      // third. A point below the floor breaks out before the draw, so it takes none from the
      // generator.
      if (p.pos[1] < floor || fx::rnd() > 1.0f / f32(depth + 1)) break;
      from = FX_ADDR(&p);
    }
    if (depth >= b.maxDepth) return;
    // Branches append to the same array, so this chain's length must be taken before the loop
    // below recurses. Its own points stay together from first on, with the branches behind them.
    const u32 made = r.count - first;
    // The trunk keeps its width, while a branch tapers to 0 over its points: a width of 4 over 8
    // points loses 0.5 at each. A branch begun with all 200 points used has made none, hence the
    // test before dividing.
    const f32 decrement = depth > 0 && made > 0 ? width / f32(made) : 0.0f;
    // Branching gets rarer with depth: with a maxDepth of 3 and a branchChance of 0.3 the chances
    // are 0.3, 0.2 and 0.1.
    const f32 chance = b.maxDepth > 0 ? f32(b.maxDepth - depth) * b.branchChance / f32(b.maxDepth) : 0.0f;
    f32 w = width;
    for (u32 i = first; i < first + made; ++i) {
      EffectBoltPoint& p = r.point[i];
      p.startWidth = w;
      w -= decrement;
      p.endWidth = w;
      // The branch leaves from the segment's upper end, its parent, at half the width this segment
      // ends with.
      if (fx::rnd() < chance) chain(p.parent, depth + 1, w * 0.5f);
    }
  }
};

}  // namespace

extern "C" {

// ---- Lightning

u16 lightningEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectLightning));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, nullptr, _lightningDestroy, lightningStartEffect, _lightningStop, nullptr, _lightningUpdate,
                       _lightningRenderMain);
  KXeffectSetup(id, 0);
  return id;
}

BOOL lightningStartEffect(void* data, u32) {
  auto* l = static_cast<EffectLightning*>(data);
  if (l == nullptr) {
    KXlogWrite("lightningStartEffect: Could not start lightning effect!\n");
    return FALSE;
  }
  if (model_of(l->modelGroup, l->modelId) == nullptr) {
    KXlogWrite("lightningStartEffect: Could not start lightning effect - invalid model: group %d, model %d.\n",
               s32(l->modelGroup), s32(l->modelId));
    return FALSE;
  }
  auto* strands =
      static_cast<EffectLightningStrand*>(fx::heap_block(u32(l->count) * sizeof(EffectLightningStrand), &l->memHandle));
  if (strands == nullptr) {
    KXlogWrite("lightningStartEffect: Could not start lightning effect - not enough memory!\n");
    return FALSE;
  }
  l->strands = FX_ADDR(strands);
  for (u32 i = 0; i < l->count; ++i) grow_strand(*l, strands[i], false);
  l->timer = 0;
  return TRUE;
}

BOOL _lightningUpdate(void* data, u32 step) {
  auto* l = static_cast<EffectLightning*>(data);
  // A duration of 0 means no time limit, so such lightning goes on until something else stops it.
  if (l->duration != 0 && l->timer >= l->duration) return FALSE;
  auto* strands = at<EffectLightningStrand>(l->strands);
  for (u32 i = 0; strands != nullptr && i < l->count; ++i) grow_strand(*l, strands[i], true);
  l->timer = u16(l->timer + step);
  return TRUE;
}

void _lightningRenderMain(void* data) {
  auto* l = static_cast<EffectLightning*>(data);
  void* model = model_of(l->modelGroup, l->modelId);
  auto* strands = at<EffectLightningStrand>(l->strands);
  MtxPtr camera = gfxGetCameraMatrix(0);
  if (model == nullptr || strands == nullptr || camera == nullptr) return;
  gfxPushLoadMatrix(camera);
  additive_lines();
  gfxSetUpdates(1, 1, 1);
  gfxSetZMode(1, 1, 1);
  gfxSetLineWidth(line_width(model, fx::len3(l->scale)));
  KXvec pos{};
  KXmodelGetPosition(model, &pos);
  gfxTranslateMatrix(pos.x, pos.y, pos.z);
  gfxScaleMatrix(l->scale[0], l->scale[1], l->scale[2]);
  gfxSetVtxDesc(at<KXVtxDesc>(l->lineDesc));
  gfxSetPrimitive(kLineStrip);
  const u8* lc = l->lineColour;
  for (u32 i = 0; i < l->count; ++i) {
    const EffectLightningStrand& s = strands[i];
    if (s.count <= 0) continue;
    // The start is a vertex of its own in front of the counted points, and the number announced
    // here must match the vertices sent.
    gfxBegin(u16(s.count + 1));
    gfxVtxPos(s.start[0], s.start[1], s.start[2]);
    gfxVtxColor4u8(0, lc[0], lc[1], lc[2], lc[3]);
    for (s32 k = 0; k < s.count && k < 100; ++k) {
      gfxVtxPos(s.point[k][0][0], s.point[k][0][1], s.point[k][0][2]);
      gfxVtxColor4u8(0, lc[0], lc[1], lc[2], lc[3]);
    }
    gfxEnd();
  }
  if (l->texture != 0) {
    gfxSetZMode(1, 2, 1);
    gfxSetUpdates(1, 1, 0);
    gfxSetFlags(3);
    gfxClearFlags(4);
    gfxSetVtxDesc(at<KXVtxDesc>(l->glowDesc));
    gfxLoadTexture(0, at<KXtextureHandle>(l->texture));
    gfxSetPrimitive(kQuads);
    const u8* gc = l->glowColour;
    for (u32 i = 0; i < l->count; ++i) {
      const EffectLightningStrand& s = strands[i];
      // One size is drawn per strand at each render, and only when there is a glow texture. Both
      // quads lie flat at the heights of the strand's start and end, the second twice as large as
      // the first.
      const f32 size = l->glowSize + fx::rnd() * l->glowRandom;
      const f32* centre[2] = {s.start, s.end};
      gfxBegin(8);
      for (int q = 0; q < 2; ++q) {
        const f32 h = q == 0 ? size : 2.0f * size;
        const f32 corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        const f32 uv[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
        for (int c = 0; c < 4; ++c) {
          gfxVtxPos(centre[q][0] + corners[c][0], centre[q][1], centre[q][2] + corners[c][1]);
          gfxVtxColor4u8(0, gc[0], gc[1], gc[2], gc[3]);
          gfxVtxTexCoord(0, uv[c][0], uv[c][1]);
        }
      }
      gfxEnd();
    }
  }
  gfxPopMatrix();
}

void _lightningStop(void* data) {
  auto* l = static_cast<EffectLightning*>(data);
  fx::gpu_wait();
  fx::heap_free(&l->memHandle);
  // With the pointer at 0, a later update regrows nothing and a later render returns at once, so
  // neither touches the freed block.
  l->strands = 0;
}

void _lightningDestroy(void* data) {
  auto* l = static_cast<EffectLightning*>(data);
  fx::gpu_wait();
  KXtextureFree(at<KXtextureHandle>(l->texture));
  l->texture = 0;
}

// ---- Bolt

u16 boltEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectBolt));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, nullptr, _boltDestroy, boltStartEffect, _boltStop, nullptr, _boltUpdate, _boltRender);
  KXeffectSetup(id, 0);
  return id;
}

BOOL boltStartEffect(void* data, u32) {
  auto* b = static_cast<EffectBolt*>(data);
  if (b == nullptr || b->texture == 0) return FALSE;
  auto* bolts = static_cast<EffectBoltRecord*>(fx::heap_block(u32(b->count) * sizeof(EffectBoltRecord), &b->memHandle));
  if (bolts == nullptr) {
    KXlogWrite("boltStartEffect: not enough memory for %d bolts\n", s32(b->count));
    return FALSE;
  }
  b->bolts = FX_ADDR(bolts);
  const u32 n = b->count, d = b->duration;
  // The bolts' times overlap. With 4 bolts and a duration of 60, span is 60 / 3 = 20 and gap (60 -
  // 20) / 4 = 10, so they run 0-20, 10-30, 20-40 and 30-50. One bolt takes the whole duration, and
  // two both run through all of it.
  const u32 span = n < 2 ? d : d / (n - 1);
  const u32 gap = n < 2 ? 0 : (d - span) / n;
  for (u32 i = 0; i < n; ++i) {
    EffectBoltRecord& r = bolts[i];
    r.start = u16(n < 2 ? 0 : i * gap);
    r.end = u16(r.start + span);
    r.origin[0] = 0.0f, r.origin[1] = b->height, r.origin[2] = 0.0f;
    memcpy(r.colour, b->colour, 4);
    BoltGrow{*b, r}.chain(FX_ADDR(r.origin), 0, b->trunkWidth);
  }
  b->timer = 0;
  return TRUE;
}

BOOL _boltUpdate(void* data, u32 step) {
  auto* b = static_cast<EffectBolt*>(data);
  if (b->texture == 0 || b->timer >= b->duration) return FALSE;
  auto* bolts = at<EffectBoltRecord>(b->bolts);
  for (u32 i = 0; bolts != nullptr && i < b->count; ++i) {
    EffectBoltRecord& r = bolts[i];
    r.visible = b->timer >= r.start && b->timer < r.end ? 1 : 0;
    if (r.visible == 0) continue;
    for (u32 k = 0; k < r.count; ++k) {
      // The shifts add up from update to update, so the shape wanders away from the one grown at
      // the start. trunkEnd is not shifted, which keeps the bolt's placement steady. Hidden bolts
      // make no draws.
      r.point[k].pos[0] += b->flicker[0] * fx::rnd_pm();
      r.point[k].pos[1] += b->flicker[1] * fx::rnd_pm();
      r.point[k].pos[2] += b->flicker[2] * fx::rnd_pm();
    }
    const u32 half = (u32(r.end) - r.start) / 2;
    // The second half of a bolt's time fades it out. For a bolt from 0 to 20, half is 10 and timer
    // 15 gives 5 / 10 of the colour. The effect's own colour is scaled each time, not the faded
    // one, so the fade stays linear; the test on half keeps a span of 0 or 1 from dividing by 0.
    if (half > 0 && b->timer > r.start + half) {
      for (int c = 0; c < 4; ++c) r.colour[c] = u8(f32(b->colour[c]) * f32(r.end - b->timer) / f32(half));
    }
  }
  b->timer = u16(b->timer + step);
  return TRUE;
}

void _boltRender(void* data) {
  auto* b = static_cast<EffectBolt*>(data);
  auto* bolts = at<EffectBoltRecord>(b->bolts);
  MtxPtr camera = gfxGetCameraMatrix(0);
  if (b->texture == 0 || bolts == nullptr || camera == nullptr) return;
  f32 target[3] = {0, 0, 0};
  if (void* model = model_of(b->modelGroup, b->modelId)) {
    KXvec p{};
    KXmodelGetPosition(model, &p);
    // A joint above 0 replaces the model's position outright: if its part is not found, the target
    // is the world's origin and not the model.
    if (b->joint > 0) {
      p = KXvec{};
      if (void* part = KXmodelGetPart(model, b->joint)) {
        KXpartGetTransform(part, &p, nullptr, nullptr);
        KXpartFree(part);
      }
    }
    target[0] = p.x, target[1] = p.y, target[2] = p.z;
  }
  KXvec eye{};
  if (KXRenderCamera* cam = KXcameraGetActiveCamera()) KXcameraGetPosition(cam, &eye);
  gfxPushLoadMatrix(camera);
  gfxSetBlendMode(1, 6, 1);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(1, 1, 1);
  gfxSetCullMode(0);
  gfxSetFlags(3);
  gfxClearFlags(4);
  gfxSetVtxDesc(at<KXVtxDesc>(b->vtxDesc));
  gfxLoadTexture(0, at<KXtextureHandle>(b->texture));
  for (u32 i = 0; i < b->count; ++i) {
    EffectBoltRecord& r = bolts[i];
    if (r.visible == 0) continue;
    const u32 half = (u32(r.end) - r.start) / 2;
    const u32 t = u32(b->timer) - r.start;
    // In the first half of its time the bolt comes down from the top: only segments whose upper
    // end lies above the threshold are drawn. With a height of 100 and a half of 10, t = 4 puts it
    // at 60; from the halfway point on it is 0.
    const f32 threshold = t < half ? (1.0f - f32(t) / f32(half)) * b->height : 0.0f;
    Mtx place;
    PSMTXScale(place, b->scale[0], b->scale[1], b->scale[2]);
    // The trunk's last point is put on the target, scale included: with a target height of 5, a
    // trunkEnd of -2 and a scale of 3 the shift is 11, and 3 * -2 + 11 = 5.
    place[0][3] = target[0] - r.trunkEnd[0] * b->scale[0];
    place[1][3] = target[1] - r.trunkEnd[1] * b->scale[1];
    place[2][3] = target[2] - r.trunkEnd[2] * b->scale[2];
    gfxPushMultMatrix(place);
    // The eye in the bolt's own space, so the quads face it.
    const f32 e[3] = {b->scale[0] != 0 ? (eye.x - place[0][3]) / b->scale[0] : 0.0f,
                      b->scale[1] != 0 ? (eye.y - place[1][3]) / b->scale[1] : 0.0f,
                      b->scale[2] != 0 ? (eye.z - place[2][3]) / b->scale[2] : 0.0f};
    gfxSetPrimitive(kQuads);
    for (u32 k = 0; k < r.count; ++k) {
      const EffectBoltPoint& p = r.point[k];
      const f32* a = p.parent == FX_ADDR(r.origin) ? r.origin : at<EffectBoltPoint>(p.parent)->pos;
      if (!(a[1] > threshold)) continue;
      f32 dir[3] = {p.pos[0] - a[0], p.pos[1] - a[1], p.pos[2] - a[2]};
      f32 view[3] = {e[0] - (a[0] + p.pos[0]) * 0.5f, e[1] - (a[1] + p.pos[1]) * 0.5f, e[2] - (a[2] + p.pos[2]) * 0.5f};
      fx::norm3(view);
      f32 side[3];
      fx::cross3(side, view, dir);
      // A segment pointing at the eye has almost no side direction. It is left tiny instead of
      // being normalised, so the quad collapses to a sliver.
      if (fx::len3(side) > 0.001f) fx::norm3(side);
      const f32 h0 = 0.5f * p.startWidth, h1 = 0.5f * p.endWidth;
      const f32 c[4][3] = {{a[0] + side[0] * h0, a[1] + side[1] * h0, a[2] + side[2] * h0},
                           {a[0] - side[0] * h0, a[1] - side[1] * h0, a[2] - side[2] * h0},
                           {p.pos[0] - side[0] * h1, p.pos[1] - side[1] * h1, p.pos[2] - side[2] * h1},
                           {p.pos[0] + side[0] * h1, p.pos[1] + side[1] * h1, p.pos[2] + side[2] * h1}};
      const f32 uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      gfxBegin(4);
      for (int v = 0; v < 4; ++v) {
        gfxVtxPos(c[v][0], c[v][1], c[v][2]);
        gfxVtxColor4u8(0, r.colour[0], r.colour[1], r.colour[2], r.colour[3]);
        gfxVtxTexCoord(0, uv[v][0], uv[v][1]);
      }
      gfxEnd();
    }
    gfxPopMatrix();
  }
  gfxPopMatrix();
}

void _boltStop(void* data) {
  auto* b = static_cast<EffectBolt*>(data);
  fx::gpu_wait();
  fx::heap_free(&b->memHandle);
  b->bolts = 0;
}

void _boltDestroy(void* data) {
  auto* b = static_cast<EffectBolt*>(data);
  fx::gpu_wait();
  KXtextureFree(at<KXtextureHandle>(b->texture));
  b->texture = 0;
}

// ---- Electron

u16 electronEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectElectron));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, nullptr, nullptr, electronStartEffect, nullptr, nullptr, _electronUpdate, _electronRender);
  KXeffectSetup(id, 0);
  return id;
}

BOOL electronStartEffect(void* data, u32) {
  auto* e = static_cast<EffectElectron*>(data);
  if (e == nullptr || model_of(e->modelGroup, e->modelId) == nullptr) {
    KXlogWrite("electronStartEffect: no model\n");
    return FALSE;
  }
  e->timer = 0;
  return TRUE;
}

BOOL _electronUpdate(void* data, u32 step) {
  auto* e = static_cast<EffectElectron*>(data);
  if (e->timer >= e->duration) return FALSE;
  e->timer = u16(e->timer + step);
  return TRUE;
}

namespace {

void random_direction(f32 out[3]) {
  // The angles make a unit vector, so callers set the length by their own factor. As phi is spread
  // evenly, directions crowd towards straight up and down.
  const f32 theta = fx::rnd() * kTwoPi, phi = fx::rnd() * 3.1415927f;
  out[0] = sinf(phi) * cosf(theta), out[1] = cosf(phi), out[2] = sinf(phi) * sinf(theta);
}

bool joint_at(void* model, u32 joint, KXvec* out) {
  void* part = KXmodelGetPart(model, s32(joint));
  if (part == nullptr) return false;
  KXpartGetTransform(part, out, nullptr, nullptr);
  KXpartFree(part);
  return true;
}

}  // namespace

void _electronRender(void* data) {
  auto* e = static_cast<EffectElectron*>(data);
  auto* model = static_cast<KXmodel*>(model_of(e->modelGroup, e->modelId));
  MtxPtr camera = gfxGetCameraMatrix(0);
  if (model == nullptr || camera == nullptr) return;
  const u32 joints = KXmodelWalkJObjs(model);
  KXvec origin{};
  KXmodelGetPosition(model, &origin);
  gfxPushLoadMatrix(camera);
  additive_lines();
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(1, 1, 1);
  gfxSetLineWidth(line_width(model, e->scale));
  gfxSetVtxDesc(at<KXVtxDesc>(e->vtxDesc));
  gfxSetPrimitive(kLineStrip);
  const u8* c = e->colour;
  // Joint 0 is left out, as are joints within 0.1 of the model's position. The inner loop starts
  // at i + 1, so each pair is tried once: 5 joints give 6 pairs.
  for (u32 i = 1; i < joints; ++i) {
    KXvec pi{};
    if (!joint_at(model, i, &pi) || KXvecDistance(&pi, &origin) <= 0.1f) continue;
    for (u32 j = i + 1; j < joints; ++j) {
      // The chance is drawn before the second joint is looked up, so a pair takes its draw even if
      // that joint is then turned down.
      if (!(fx::rnd() < e->sparkChance)) continue;
      KXvec pj{};
      if (!joint_at(model, j, &pj) || KXvecDistance(&pj, &origin) <= 0.1f) continue;
      const f32 half = KXvecDistance(&pi, &pj) * 0.5f;
      // Both ends come first, then the two inner control points, which begin at the ends and are
      // pushed in random directions by up to half the joints' distance.
      f32 pts[4][3] = {{pi.x, pi.y, pi.z}, {pj.x, pj.y, pj.z}, {pi.x, pi.y, pi.z}, {pj.x, pj.y, pj.z}};
      for (int k = 2; k < 4; ++k) {
        f32 d[3];
        const f32 m = fx::rnd() * half;
        random_direction(d);
        for (int a = 0; a < 3; ++a) pts[k][a] += d[a] * m;
      }
      // A base of 4, a random part of 8, a draw of 0.5 and a scale of 1 give 8 segments and so 9
      // vertices. Fewer than 1 draws no arc, which also keeps n from being 0 in the division
      // below.
      const f32 segments = (e->segmentsRandom * fx::rnd() + e->segmentsBase) * e->scale;
      if (!(segments >= 1.0f)) continue;
      const s32 n = segments < 1024.0f ? s32(segments) : 1024;
      gfxBegin(u16(n + 1));
      for (s32 v = 0; v <= n; ++v) {
        KXvec q{};
        KXbezierCalculateVector(&q, reinterpret_cast<const KXvec*>(pts), f32(v) / f32(n));
        // The first and last points get no jitter, so the arc still meets both joints.
        if (v > 0 && v < n) {
          f32 d[3];
          const f32 m = e->jitter * e->scale * fx::rnd();
          random_direction(d);
          q.x += d[0] * m, q.y += d[1] * m, q.z += d[2] * m;
        }
        gfxVtxPos(q.x, q.y, q.z);
        gfxVtxColor4u8(0, c[0], c[1], c[2], c[3]);
      }
      gfxEnd();
    }
  }
  gfxPopMatrix();
}

}  // extern "C"
