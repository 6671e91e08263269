// Falling leaves and the Mottlyn spot pattern. The leaves are copies of a small model flying
// along chained random curves; every random number is a fresh draw of the engine's shared
// generator, taken in the order the curve is built.
#include "effect/effect_visual.h"

#include "effect/effect_blocks.h"
#include "effect/kx_effect.h"
#include "effect/tracefx.h"
#include "effect_support.h"
#include "kx/data_decl.h"
#include "kx/kx_log.h"
#include "kx/kx_material.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"

namespace {

using fx::at;

constexpr f32 kTwoPi = 6.2831855f, kPi = 3.1415927f;

// Takes two draws, the angle around the vertical axis first, then the angle from it. The second is
// uniform in angle, so directions gather towards straight up and straight down.
void random_direction(f32 out[3]) {
  const f32 theta = fx::rnd() * kTwoPi, phi = fx::rnd() * kPi;
  out[0] = sinf(phi) * cosf(theta), out[1] = cosf(phi), out[2] = sinf(phi) * sinf(theta);
}

// Takes three draws: two for the axis, then one for the angle. Reordering them would change each
// later number of the shared generator.
void random_turn(f32 q[4]) {
  f32 axis[3];
  random_direction(axis);
  const KXvec a{axis[0], axis[1], axis[2]};
  KXquat out{};
  fn_800E0718(&out, &a, kTwoPi * fx::rnd());
  q[0] = out.x, q[1] = out.y, q[2] = out.z, q[3] = out.w;
}

// p = from + a random direction x length.
void reach(f32 p[3], const f32 from[3], f32 length) {
  f32 d[3];
  random_direction(d);
  for (int i = 0; i < 3; ++i) p[i] = from[i] + d[i] * length;
}

void place(void* copy, const f32 q[4], f32 size, const f32 at_[3]) {
  Mtx m;
  const KXquat quat{q[0], q[1], q[2], q[3]};
  KXmtxFromQuat(m, &quat);
  for (int r = 0; r < 3; ++r) {
    // Only the rotation part is scaled; the position goes in unscaled, so a leaf's size does not
    // move it.
    for (int c = 0; c < 3; ++c) m[r][c] *= size;
    m[r][3] = at_[r];
  }
  KXmodelSetMatrix(copy, m);
}

// A model pointer set in the effect takes precedence over the resource lookup.
void* leaf_model(const EffectLeaves& l) {
  return l.model != 0 ? at<void>(l.model) : KXresGetResource(l.group, l.modelId);
}

void generate(EffectLeaves& l, EffectLeaf& f) {
  // Without a source model the leaves start at the origin.
  f32 source[3] = {0, 0, 0};
  if (void* src = KXresGetResource(l.sourceGroup, l.sourceId)) {
    KXvec p{};
    KXmodelGetPosition(src, &p);
    // A joint of 0 or more replaces the model's position with that part's; a negative joint, or a
    // part that is not found, keeps the model's position.
    if (l.joint >= 0) {
      if (void* part = KXmodelGetPart(src, l.joint)) {
        KXpartGetTransform(part, &p, nullptr, nullptr);
        KXpartFree(part);
      }
    }
    source[0] = p.x, source[1] = p.y, source[2] = p.z;
  }
  void* copy = KXmodelClone(leaf_model(l));
  // On failure the leaf's copy stays 0 from the zeroed block, and the update and drop pass over
  // it. The other leaves still fly.
  if (copy == nullptr) {
    KXlogWrite("leaffxStartEffect: no copy of the leaf model\n");
    return;
  }
  KXmodelSetVisibility(copy, 1);
  f.copy = FX_ADDR(copy);
  f.size = (l.sizeRandom * fx::rnd() + l.sizeBase) * l.scale;
  f.t = 0.0f;
  random_turn(f.startRot);
  random_turn(f.endRot);
  memcpy(f.p0, source, sizeof source);
  // The curve runs from p0 to p3, with p1 and p2 as its control points. p3 must be set before p2,
  // which is placed around it.
  reach(f.p1, f.p0, (l.radiusBase + fx::rnd() * l.radiusRandom) * f.size);
  // The extra random factor applies to a leaf's first segment only, which lets the opening burst
  // differ in reach from the later flight; new_segment leaves it out.
  const f32 length = (l.lengthBase + fx::rnd() * l.lengthRandom) * (l.factorRandom * fx::rnd() + l.factorBase) * f.size;
  reach(f.p3, f.p0, length);
  reach(f.p2, f.p3, (l.radiusBase + fx::rnd() * l.radiusRandom) * f.size);
  place(copy, f.startRot, f.size, f.p0);
}

void new_segment(EffectLeaves& l, EffectLeaf& f) {
  // Subtracting 1 instead of setting 0 keeps the surplus time: 1.2 continues at 0.2 of the new
  // segment, so the speed does not stutter.
  f.t -= 1.0f;
  // The old end rotation becomes the new start, so the leaf does not jump in its turn at the
  // joint.
  memcpy(f.startRot, f.endRot, sizeof f.endRot);
  random_turn(f.endRot);
  // Taken before p3 and p2 are overwritten. It points from the old end back to the old control
  // point.
  f32 tangent[3] = {f.p2[0] - f.p3[0], f.p2[1] - f.p3[1], f.p2[2] - f.p3[2]};
  fx::norm3(tangent);
  memcpy(f.p0, f.p3, sizeof f.p3);
  const f32 r = (l.radiusBase + fx::rnd() * l.radiusRandom) * f.size;
  // The new control point lies opposite the old one, so the path passes the joint without a
  // corner. With the end at 0 and the old p2 at x = -2, a radius of 3 puts p1 at x = 3.
  for (int i = 0; i < 3; ++i) f.p1[i] = f.p0[i] - tangent[i] * r;
  reach(f.p3, f.p0, (l.lengthBase + fx::rnd() * l.lengthRandom) * f.size);
  // Drift shifts the end point in y before p2 is placed, so the control point moves along with it.
  f.p3[1] += l.drift;
  reach(f.p2, f.p3, (l.radiusBase + fx::rnd() * l.radiusRandom) * f.size);
}

void drop(EffectLeaf& f) {
  if (f.copy == 0) return;
  void* copy = at<void>(f.copy);
  KXmodelSetVisibility(copy, 0);
  KXmodelFree(copy);
  // A copy of 0 marks a leaf as gone, which lets _leaffxStop call drop on leaves that have already
  // fallen.
  f.copy = 0;
}

u16 read16(const u16* image, u32 i) { return image[i]; }

}  // namespace

extern "C" {

// The four spot anchors of the mottled pattern, pairs of bytes of the game data.
u8 mottlynSpotAnchors[8];

// ---- Falling leaves

u16 leaffxEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectLeaves));
  if (id == 0) return 0;
  KXeffectSetCallbacks(id, nullptr, _leaffxDestroy, leaffxStartEffect, _leaffxStop, nullptr, _leaffxUpdate, nullptr);
  KXeffectSetup(id, 0);
  return id;
}

BOOL leaffxStartEffect(void* data, u32) {
  auto* l = static_cast<EffectLeaves*>(data);
  // The limit is written back, because the update and stop loops run over the same count as the
  // allocation.
  if (l->count > 32) l->count = 32;
  if (leaf_model(*l) == nullptr) {
    KXlogWrite("leaffxStartEffect: no leaf model\n");
    return FALSE;
  }
  // A count of 0 asks for no memory, so it gets a null block and ends in the failure below.
  auto* leaves = static_cast<EffectLeaf*>(fx::heap_block(u32(l->count) * sizeof(EffectLeaf), &l->memHandle));
  if (leaves == nullptr) {
    KXlogWrite("leaffxStartEffect: not enough memory for %d leaves\n", s32(l->count));
    return FALSE;
  }
  l->leaves = FX_ADDR(leaves);
  l->timer = 0;
  for (u32 i = 0; i < l->count; ++i) generate(*l, leaves[i]);
  return TRUE;
}

BOOL _leaffxUpdate(void* data, u32 step) {
  auto* l = static_cast<EffectLeaves*>(data);
  if (l->timer >= l->duration) return FALSE;
  l->timer = u16(l->timer + step);
  f32 dt = f32(step) * l->speed;
  if (l->timer < l->fadeStart) {
    // Leaves start at double speed and slow evenly to normal at fadeStart: timer 25 of 100 gives
    // 1.75. With fadeStart 0 this branch is not entered, so nothing is divided by 0.
    dt *= 2.0f - f32(l->timer) / f32(l->fadeStart);
  } else if (void* model = leaf_model(*l)) {
    // A fade with no time left to it is already over.
    const f32 span = f32(l->duration) - f32(l->fadeStart);
    // With fadeStart 60 and duration 100, timer 80 gives 0.5. The last step may overshoot the
    // duration, and the negative result is then clamped to 0.
    const f32 alpha = span > 0.0f ? 1.0f - (f32(l->timer) - f32(l->fadeStart)) / span : 0.0f;
    // The fade is set on the leaf model itself, not on each copy, so _leaffxStop has to put it
    // back to 1.
    KXmodelSetMaterialAlpha(static_cast<KXmodel*>(model), alpha < 0.0f ? 0.0f : alpha);
    KXmodelResetTextureChange(model);
  }
  auto* leaves = at<EffectLeaf>(l->leaves);
  for (u32 i = 0; leaves != nullptr && i < l->count; ++i) {
    EffectLeaf& f = leaves[i];
    if (f.copy == 0) continue;
    f.t += dt;
    while (f.t >= 1.0f) new_segment(*l, f);
    KXvec p{};
    // Both end points come first, then both control points, so this order differs from the order
    // along the curve.
    const f32 points[12] = {f.p0[0], f.p0[1], f.p0[2], f.p3[0], f.p3[1], f.p3[2],
                            f.p1[0], f.p1[1], f.p1[2], f.p2[0], f.p2[1], f.p2[2]};
    KXbezierCalculateVector(&p, reinterpret_cast<const KXvec*>(points), f.t);
    // A leaf below height 0 is removed for good. The continue is needed because its copy no longer
    // exists to be placed.
    if (p.y < 0.0f) {
      drop(f);
      continue;
    }
    const KXquat a{f.startRot[0], f.startRot[1], f.startRot[2], f.startRot[3]};
    const KXquat b{f.endRot[0], f.endRot[1], f.endRot[2], f.endRot[3]};
    KXquat q{};
    // Rotation uses the same parameter as the position, so the turn is complete exactly where the
    // segment ends.
    KXquatSlerp(&q, &a, &b, f.t);
    const f32 qv[4] = {q.x, q.y, q.z, q.w};
    const f32 at_[3] = {p.x, p.y, p.z};
    place(at<void>(f.copy), qv, f.size, at_);
  }
  return TRUE;
}

void _leaffxStop(void* data) {
  auto* l = static_cast<EffectLeaves*>(data);
  auto* leaves = at<EffectLeaf>(l->leaves);
  for (u32 i = 0; leaves != nullptr && i < l->count; ++i) drop(leaves[i]);
  if (void* model = leaf_model(*l)) {
    // Undoes the fade, which would otherwise stay on the leaf model after the effect.
    KXmodelSetMaterialAlpha(static_cast<KXmodel*>(model), 1.0f);
    KXmodelResetTextureChange(model);
  }
  // The leaf copies have been dropped by now; the wait comes before the array's memory is given
  // back.
  fx::gpu_wait();
  fx::heap_free(&l->memHandle);
  l->leaves = 0;
}

void _leaffxDestroy(void* data) {
  auto* l = static_cast<EffectLeaves*>(data);
  wazaEffectReleaseArchivePC(l->archiveId, l->modelId);
  l->archiveId = l->modelId = 0;
  l->model = 0;
}

// ---- Spot pattern

void mottlynStampSpotsPC(u16* image, u32 width, u32 height, const u16* spot, u32 spotWidth, u32 spotHeight, u32 pattern,
                         const u8 anchors[8]) {
  // Signed 64-bit, because a spot moved up or left can begin at a negative index, which unsigned
  // arithmetic would turn into a huge one.
  const s64 total = s64(width) * height;
  // Each spot uses one byte of the pattern, lowest byte first: the low four bits shift it in x,
  // the high four in y.
  for (int i = 0; i < 4; ++i, pattern >>= 8) {
    // Four bits, 0 to 15, become -8 to 7 and are then scaled and cut towards zero: 0 gives -27, 8
    // gives 0 and 15 gives 23.
    const s32 dx = s32(f32(s32(pattern & 0xF) - 8) * 3.4f);
    const s32 dy = s32(f32(s32((pattern >> 4) & 0xF) - 8) * 3.4f);
    s64 row = s64(width) * (dy + anchors[2 * i + 1]) + dx + anchors[2 * i];
    for (u32 y = 0; y < spotHeight; ++y, row += width) {
      for (u32 x = 0; x < spotWidth; ++x) {
        const s64 at_ = row + x;
        // Pixels before the start or past the end of the image are skipped, so a spot may hang
        // over the top or bottom.
        if (at_ < 0 || at_ >= total) continue;
        const u16 v = read16(spot, y * spotWidth + x);
        // Keeping the larger value makes overlapping spots independent of their order, and a spot
        // pixel of 0 changes nothing.
        if (v > image[at_]) image[at_] = v;
      }
    }
  }
}

// Builds a new texture from a copy of the base, so the shared base picture is not marked. The
// caller owns the result; null means that nothing was kept.
KXtextureHandle* _mottlynEffectCreateTexture(KXtextureHandle* base, KXtextureHandle* spot, u32 pattern) {
  if (base == nullptr || spot == nullptr) return nullptr;
  const u32 w = KXtextureGetXsize(base), h = KXtextureGetYsize(base);
  KXtextureHandle* tex = KXtextureCreate(s32(w), s32(h), KXtextureGetFormat(base), s32(KXtextureGetTlutFormat(base)),
                                         u8(KXtextureGetMiplevels(base)));
  if (tex == nullptr) return nullptr;
  void* from = KXtextureLockImage(base, 0);
  void* to = KXtextureLockImage(tex, 0);
  if (from == nullptr || to == nullptr) {
    KXlogWrite("_mottlynEffectCreateTexture: an image cannot be locked\n");
    if (from != nullptr) KXtextureUnlockImage(base);
    if (to != nullptr) KXtextureUnlockImage(tex);
    KXtextureFree(tex);
    return nullptr;
  }
  // Copies the first image level at two bytes per pixel, still in the base's own layout; the
  // conversion comes afterwards.
  memcpy(to, from, size_t(w) * h * 2);
  KXtextureUnlockImage(base);
  KXtextureUnlockImage(tex);
  fn_800EF098(tex);
  // The spot picture is converted in place, although it is a shared resource, so each path from
  // here on must convert it back.
  fn_800EF098(spot);
  const u32 sw = KXtextureGetXsize(spot), sh = KXtextureGetYsize(spot);
  auto* image = static_cast<u16*>(KXtextureLockImage(tex, 0));
  auto* spots = static_cast<u16*>(KXtextureLockImage(spot, 0));
  // A spot may be at most a quarter of the base each way: for a base 128 wide, 32 passes and 33
  // fails.
  if (sw > w / 4 || sh > h / 4 || image == nullptr || spots == nullptr) {
    KXlogWrite("_mottlynEffectCreateTexture: the spot picture is too big or cannot be locked\n");
    if (image != nullptr) KXtextureUnlockImage(tex);
    if (spots != nullptr) KXtextureUnlockImage(spot);
    KXtextureConvertToHW(spot);
    KXtextureFree(tex);
    return nullptr;
  }
  mottlynStampSpotsPC(image, w, h, spots, sw, sh, pattern, mottlynSpotAnchors);
  KXtextureUnlockImage(tex);
  KXtextureUnlockImage(spot);
  KXtextureConvertToHW(tex);
  KXtextureConvertToHW(spot);
  return tex;
}

BOOL mottlynEffectSetupModel(MottlynSpots* record, void* model, u32 pattern) {
  // Cleared first, so that mottlynEffectRelease has nothing to undo after a failed setup.
  record->material = nullptr;
  record->texture = nullptr;
  auto* part = static_cast<KXpart*>(KXmodelGetPart(model, 2));
  KXmaterial* material = part != nullptr ? KXpartGetMaterial(part, 0) : nullptr;
  if (part != nullptr) KXpartFree(part);
  auto* base = static_cast<KXtextureHandle*>(KXresGetResource(903, 0x10561200));
  auto* spot = static_cast<KXtextureHandle*>(KXresGetResource(903, 0x10571200));
  // Without a material no texture is made, since nothing would hold it.
  KXtextureHandle* tex = material != nullptr ? _mottlynEffectCreateTexture(base, spot, pattern) : nullptr;
  if (tex == nullptr) {
    if (material != nullptr) KXmaterialRemoveExtraTObj(material);
    return FALSE;
  }
  KXmaterialSetTexture(material, tex);
  record->material = material;
  record->texture = tex;
  return TRUE;
}

void mottlynEffectRelease(MottlynSpots* record) {
  // The material lets go of the texture before it is freed, with a wait for the GPU in between.
  // Clearing the record makes a second release do nothing.
  if (record->material != nullptr) KXmaterialRemoveExtraTObj(static_cast<KXmaterial*>(record->material));
  if (record->texture != nullptr) {
    fx::gpu_wait();
    KXtextureFree(record->texture);
  }
  record->material = nullptr;
  record->texture = nullptr;
}

}  // extern "C"

// The pattern's maker forms the anchors' address; it makes the code's only calls of the
// tile-layout conversion, which give its address.
VASK_DATA_PLAIN(mottlynSpotAnchors, 0, 8);
VASK_DATA_AT_CODE(mottlynSpotAnchors, _mottlynEffectCreateTexture, "address", 0);
VASK_DATA_CALLER(_mottlynEffectCreateTexture, fn_800EF098);
