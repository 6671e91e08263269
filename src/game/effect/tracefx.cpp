// Effect entries of move-effect files read into the kinds' initial data, and the trace ribbon
// drawn between two joints along their recent path. A record is measured against the end of
// its file before a field of it is read; the file format module says where each kind ends.
#include "effect/tracefx.h"

#include "effect/effect_aura.h"
#include "effect/effect_electric.h"
#include "effect/effect_keyed.h"
#include "effect_support.h"
#include "effect/effect_visual.h"
#include "effect/effect_water.h"
#include "effect/kx_effect.h"
#include "field/floor_read.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_texture.h"
#include "pelorin/gx_texture.h"
#include "sequence/sequence_file.h"
#include "sequence/sequence_ids.h"
#include "vask/wzx_format.hpp"

namespace {

using fx::at;
using vask::wzx::Span;

constexpr u32 kTextureHead = 128;

// Palette entries of the engine's palette formats.
u32 palette_entries(s32 format) {
  switch (format) {
    case 0: return 16;
    case 1: return 256;
    case 48: return 1024;
    default: return 0;
  }
}

// Whether an embedded texture's header, levels and palette lie inside its `size` bytes.
bool texture_fits(const u8* image, u32 size) {
  if (size < kTextureHead) return false;
  const Span s{image, size};
  KXtextureHandle probe{};
  probe.format = s32(s.u32(8));
  const s32 gx = KXtextureGetGXformat(&probe, 0);
  // Width is the high half of the first word and height the low half: 0x00400020 is 64 by 32.
  const u32 width = s.u32(0) >> 16, height = s.u32(0) & 0xFFFF;
  const u32 levels = image[5];
  if (gx < 0 || width == 0 || height == 0 || width > 1024 || height > 1024 || levels == 0 || levels > 8) return false;
  const u32 base = s.u32(40);  // the first level
  const u32 bytes = GXGetTexBufferSize(u16(width), u16(height), u32(gx), levels > 1 ? 1 : 0, u8(levels - 1));
  // Comparing with size - base, once base is known to be no larger, avoids a 32-bit sum that could
  // wrap round and pass.
  if (base > size || bytes > size - base) return false;
  // The texture module turns every level's offset, and a palette offset that is not 0,
  // into an address: each must name bytes of this picture.
  for (u32 l = 1; l < levels; ++l) {
    const u32 at = s.u32(40 + 4 * int64_t(l));
    // Each level halves both sides, never below 1: a 64 by 16 picture is 2 by 1 at level 5.
    const u32 w = width >> l > 0 ? width >> l : 1, h = height >> l > 0 ? height >> l : 1;
    if (at > size || GXGetTexBufferSize(u16(w), u16(h), u32(gx), 0, 0) > size - at) return false;
  }
  const u32 tlut = s.u32(72);
  const u32 entries = palette_entries(probe.format);
  if (entries != 0) {
    // Palette entries take two bytes, so 256 of them need 512 bytes from tlut on. Offset 0 is the
    // header and cannot hold a palette.
    if (tlut == 0 || tlut > size || entries * 2 > size - tlut) return false;
  } else if (tlut >= size) {
    return false;
  }
  return true;
}

// Key lists of the file: `count` 16-byte keys from `keys` (the count was measured).
void filter_keys(EffectFilter* f, const Span& s, int64_t keys, s32 count, u32 flags, s32 rate) {
  for (s32 k = 0; k < count; ++k) {
    const int64_t q = keys + 16 * int64_t(k);
    u32 from = s.u32(q), to = s.u32(q + 4);
    const s32 t = s.s32(q + 8);
    // Flag 4 swaps the colour of both ends for mid grey and keeps the top byte, but only when the
    // mode is not 0.
    if (f->mode != 0 && (flags & 4) != 0) {
      from = (from & 0xFF000000u) | 0x7F7F7Fu;
      to = (to & 0xFF000000u) | 0x7F7F7Fu;
    }
    // Without flag 1 the file's top byte is not used: 0x40102030 becomes 0xFF102030.
    if ((flags & 1) == 0) {
      from |= 0xFF000000u;
      to |= 0xFF000000u;
    }
    // A negative time is passed on as -1 and not scaled, so it stays recognisable whatever the
    // rate.
    filterAddKey(f, from, to, t < 0 ? -1 : vask::wzx::scale_ticks(t, rate));
  }
}

// The add function is a template argument, so one loop serves the key lists of both the
// environment map and the blur.
template <typename Block, BOOL (*Add)(Block*, s32, f32, f32)>
void value_keys(Block* b, const Span& s, int64_t keys, s32 count, s32 rate) {
  for (s32 k = 0; k < count; ++k) {
    const int64_t q = keys + 16 * int64_t(k);
    const s32 t = s.s32(q + 8);
    Add(b, t < 0 ? -1 : vask::wzx::scale_ticks(t, rate), s.f32(q), s.f32(q + 4));
  }
}

template <typename Block, BOOL (*Add)(Block*, s32, f32, f32)>
void ramp(Block* b, s32 ticks, f32 value) {
  // Whole-number division drops the rest: 100 ticks give three keys of 33, 99 in all. The keys
  // carry 0 to value, value to value and 0 to 0.
  const s32 third = ticks / 3;
  Add(b, third, 0.0f, value);
  Add(b, third, value, value);
  Add(b, third, 0.0f, 0.0f);
}

void vec3(f32 out[3], const Span& s, int64_t off) {
  for (int i = 0; i < 3; ++i) out[i] = s.f32(off + 4 * i);
}

// The embedded texture of a record: made when its size is set and it fits; null otherwise.
// Embedded data begins at the first 32-byte boundary of the file at or after `from`; files
// are loaded 32-byte aligned, so the record's address tells where that is.
const u8* aligned(const u8* record, int64_t from) {
  // Rounds the absolute address up, not the offset. A record at an address ending in 0x04 with
  // from 36 reaches 0x28, so the data starts at 0x40.
  const uintptr_t a = reinterpret_cast<uintptr_t>(record) + uintptr_t(from);
  return reinterpret_cast<const u8*>((a + 31) & ~uintptr_t(31));
}

u32 embedded_texture(const u8* record, int64_t from, s32 size, u32 wrap) {
  if (size <= 0) return 0;
  auto* tex = static_cast<KXtextureHandle*>(wazaEffectLoadTexturePC(aligned(record, from), u32(size)));
  if (tex != nullptr && wrap != 0xFFFFFFFFu) KXtextureSetWrap(tex, wrap, wrap);
  return FX_ADDR(tex);
}

bool embedded_archive(const u8* record, int64_t from, s32 size, u32* archiveId, u32* modelId, u32* model) {
  // With no embedded data the outputs are not touched, so the entry keeps the zeros that
  // wazaEffectEntryReadPC put there.
  if (size <= 0) return false;
  void* m = nullptr;
  if (!wazaEffectLoadArchivePC(aligned(record, from), u32(size), archiveId, modelId, &m)) return false;
  *model = FX_ADDR(m);
  return true;
}

bool known_form(const Span& s) {
  switch (s.s32(0)) {
    case WAZA_EFFECT_ENVMAP: return s.s32(24) == 1 || s.s32(24) == 2;
    case WAZA_EFFECT_BLUR: return s.s32(16) >= 1 && s.s32(16) <= 3;
    case WAZA_EFFECT_DISTORTION: return s.s32(32) == 1 || s.s32(32) == 2;
    default: return true;
  }
}

// The size field of a kind's embedded data, for the check that it is not negative.
s32 embedded_size(const Span& s) {
  // The offsets have to agree with the sizes that fill passes to the loaders. Kinds without
  // embedded data give 0 and pass.
  switch (s.s32(0)) {
    case WAZA_EFFECT_BOLT:
    case WAZA_EFFECT_LIGHTNING: return s.s32(88);
    case WAZA_EFFECT_TRACE: return s.s32(28);
    case WAZA_EFFECT_LEAVES: return s.s32(64);
    case WAZA_EFFECT_SEA: return s.s32(68);
    case WAZA_EFFECT_SURF: return s.s32(56);
    case WAZA_EFFECT_BILLBOARD: return s.s32(12);
    case WAZA_EFFECT_DISTORTION: return s.s32(28);
    default: return 0;
  }
}

void fill(WazaEffectEntry* e, const u8* record, const Span& s, s32 rate) {
  // Relies on the caller having cleared the entry, checked the record's extent and set
  // e->duration. Fields that a record does not supply stay zero.
  const s32 kind = s.s32(0);
  switch (kind) {
    case WAZA_EFFECT_FILTER: {
      EffectFilter& f = e->data.filter;
      f.mode = u8(s.s32(12));
      const s32 count = s.s32(16);
      const s32 form = s.s32(20);
      // Forms 1 and 2 have no flags word: flags count as 1 and the keys begin at 24, four bytes
      // earlier than otherwise.
      const bool short_form = form == 1 || form == 2;
      u32 flags = short_form ? 1u : s.u32(24);
      // Mode 0 always keeps the file's top bytes in its keys, and it is also kept out of usePE by
      // the next line.
      if (f.mode == 0) flags |= 1u;
      f.usePE = f.mode != 0 && (flags & 1) != 0 ? 1 : 0;
      filter_keys(&f, s, short_form ? 24 : 28, count, flags, rate);
      break;
    }
    case WAZA_EFFECT_BOLT: {
      EffectBolt& b = e->data.bolt;
      vec3(b.flicker, s, 12);
      vec3(b.growJitter, s, 24);
      vec3(b.scale, s, 36);
      vec3(b.growBase, s, 48);
      b.height = s.f32(60);
      b.trunkWidth = s.f32(64);
      b.branchChance = s.f32(68);
      b.count = u16(s.u32(72));
      b.maxDepth = u16(s.u32(76));
      fx::colour_bytes(s.u32(80), b.colour);
      b.duration = u16(e->duration);
      e->jointSlot[0] = s.s32(84);
      // Tells how many jointSlot values the record supplied; the others stay -1.
      e->slotCount = 1;
      b.texture = embedded_texture(record, 96, s.s32(88), 0xFFFFFFFFu);
      break;
    }
    case WAZA_EFFECT_ELECTRON: {
      EffectElectron& el = e->data.electron;
      fx::colour_bytes(s.u32(12), el.colour);
      el.scale = s.f32(16);
      el.jitter = s.f32(20);
      el.segmentsBase = f32(s.s32(24));
      el.segmentsRandom = f32(s.s32(28));
      el.sparkChance = s.f32(32);
      el.duration = u16(e->duration);
      break;
    }
    case WAZA_EFFECT_LIGHTNING: {
      EffectLightning& l = e->data.lightning;
      fx::colour_bytes(s.u32(12), l.lineColour);
      fx::colour_bytes(s.u32(16), l.glowColour);
      l.count = u16(s.u32(20));
      vec3(l.jitterBase, s, 24);
      vec3(l.jitterAmp, s, 36);
      l.bend = s.f32(48);
      l.twist = s.f32(52);
      l.ringRadius = s.f32(56);
      l.ringRandom = s.f32(60);
      l.stepLength = s.f32(64);
      l.stepRandom = s.f32(68);
      l.smoothing = s.f32(72);
      l.glowSize = s.f32(76);
      l.glowRandom = s.f32(80);
      l.duration = u16(e->duration);
      e->jointSlot[0] = s.low16(84);
      e->slotCount = 1;
      l.texture = embedded_texture(record, 96, s.s32(88), GX_MIRROR);
      break;
    }
    case WAZA_EFFECT_TRACE: {
      EffectTrace& t = e->data.trace;
      fx::colour_bytes(s.u32(12), t.colour);
      t.nodeCount = u16(s.u32(16));
      t.length = u16(e->duration);
      e->jointSlot[0] = s.s32(20);
      e->jointSlot[1] = s.s32(24);
      e->slotCount = 2;
      t.texture = embedded_texture(record, 36, s.s32(28), GX_CLAMP);
      break;
    }
    case WAZA_EFFECT_LEAVES: {
      EffectLeaves& l = e->data.leaves;
      l.sizeBase = s.f32(12), l.sizeRandom = s.f32(16);
      l.lengthBase = s.f32(20), l.lengthRandom = s.f32(24);
      l.radiusBase = s.f32(28), l.radiusRandom = s.f32(32);
      l.drift = s.f32(36), l.speed = s.f32(40);
      l.factorBase = s.f32(44), l.factorRandom = s.f32(48);
      l.count = u16(s.u32(52));
      l.fadeStart = u16(s.u32(56));
      l.duration = u16(e->duration);
      l.group = WAZA_SEQUENCE_RES_GROUP;
      // The narrowing keeps the sign, so 0x0000FFFF in the file becomes -1.
      e->jointSlot[0] = s16(s.u32(60));
      e->slotCount = 1;
      u32 archive = 0, id = 0, model = 0;
      if (embedded_archive(record, 72, s.s32(64), &archive, &id, &model)) {
        l.archiveId = u16(archive), l.modelId = u16(id), l.model = model;
      }
      break;
    }
    case WAZA_EFFECT_SEA: {
      EffectSea& w = e->data.sea;
      vec3(w.origin, s, 12);
      fx::colour_bytes(s.u32(24), w.colour);
      w.width = s.f32(28), w.depth = s.f32(32), w.texScale = s.f32(36);
      w.rowsRead = u16(s.u32(40));
      w.columnsRead = u16(s.u32(44));
      // Row and column counts are made odd, so each has a middle line: 8 becomes 9, while 9 stays.
      // The largest even u16 is 65534, so this cannot overflow.
      if ((w.rowsRead & 1) == 0) ++w.rowsRead;
      if ((w.columnsRead & 1) == 0) ++w.columnsRead;
      w.amplitudeMin = s.f32(48), w.amplitudeMax = s.f32(52);
      w.wavelengthMin = s.f32(56), w.wavelengthMax = s.f32(60);
      w.speed = s.f32(64);
      w.duration = u16(e->duration);
      w.group = WAZA_SEQUENCE_RES_GROUP;
      // The short form lacks the offset word at 76, so the search for the archive starts there and
      // positionOffset stays 0.
      const bool short_form = s.s32(72) == 1;
      if (!short_form) w.positionOffset = s.s32(76) != 0 ? 1 : 0;
      embedded_archive(record, short_form ? 76 : 80, s.s32(68), &w.archiveId, &w.modelId, &w.model);
      break;
    }
    case WAZA_EFFECT_SURF: {
      EffectSurf& w = e->data.surf;
      vec3(w.origin, s, 12);
      fx::colour_bytes(s.u32(24), w.colour);
      w.width = s.f32(28), w.depth = s.f32(32), w.texScale = s.f32(36);
      w.rowsRead = u16(s.u32(40));
      w.columnsRead = u16(s.u32(44));
      w.tangent = s.f32(48);
      w.crest = s.f32(52);
      w.duration = u16(e->duration);
      w.group = WAZA_SEQUENCE_RES_GROUP;
      embedded_archive(record, 64, s.s32(56), &w.archiveId, &w.modelId, &w.model);
      break;
    }
    case WAZA_EFFECT_ENVMAP: {
      EffectEnvMap& m = e->data.envMap;
      m.mode = s.u32(12);
      m.type = s.u32(16);
      // Form 1 stores one value at 20 and gets the built-in three-part curve; form 2 stores a key
      // count there and its keys from 28.
      if (s.s32(24) == 1) ramp<EffectEnvMap, envMapAddKey>(&m, e->duration, s.f32(20));
      else value_keys<EffectEnvMap, envMapAddKey>(&m, s, 28, s.s32(20), rate);
      break;
    }
    case WAZA_EFFECT_BLUR: {
      EffectBlur& b = e->data.blur;
      // The word at 12 is a float value in form 1 and a key count in forms 2 and 3. Form 3 adds a
      // screen word at 20, which moves its keys to 24; the other forms have screen set.
      const s32 form = s.s32(16);
      b.screen = form == 3 ? (s.s32(20) != 0 ? 1 : 0) : 1;
      if (form == 1) ramp<EffectBlur, blurAddKey>(&b, e->duration, s.f32(12));
      else value_keys<EffectBlur, blurAddKey>(&b, s, form == 2 ? 20 : 24, s.s32(12), rate);
      break;
    }
    case WAZA_EFFECT_AURA: {
      EffectAura& a = e->data.aura;
      fx::colour_bytes(s.u32(12), a.colour);
      a.layers = u8(s.u32(16));
      // Four yes-or-no words become bits 4, 2, 1 and 8 in file order: with only those at 20 and 28
      // set, flags is 5.
      a.flags =
          u8((s.s32(20) != 0 ? 4 : 0) | (s.s32(24) != 0 ? 2 : 0) | (s.s32(28) != 0 ? 1 : 0) | (s.s32(32) != 0 ? 8 : 0));
      a.base = s.f32(36), a.range = s.f32(40), a.frequency = s.f32(44);
      a.duration = u16(e->duration);
      break;
    }
    case WAZA_EFFECT_BILLBOARD: {
      EffectBillboard& b = e->data.billboard;
      b.group = WAZA_SEQUENCE_RES_GROUP;
      b.animIndex = u16(s.u32(20));
      b.animType = s.s32(28) == 1 ? 1 : 0;
      b.duration = u32(e->duration);
      embedded_archive(record, 36, s.s32(12), &b.archiveId, &b.modelId, &b.model);
      break;
    }
    case WAZA_EFFECT_DISTORTION: {
      EffectDistortion& d = e->data.distortion;
      d.particles = s.s32(12) != 0 ? 1 : 0;
      d.followJoint = s.s32(16) != 0 ? 1 : 0;
      d.recordSpeed = s.f32(20);
      d.speed = d.recordSpeed;
      d.initialStrength = s.f32(24);
      d.strength = d.initialStrength;
      // Form 1 has no peak word: 1 is used instead, and the texture is sought from 36 and not 40.
      const bool form1 = s.s32(32) == 1;
      d.peak = form1 ? 1.0f : s.f32(36);
      d.duration = u16(e->duration);
      d.joint = -1;
      d.texture = embedded_texture(record, form1 ? 36 : 40, s.s32(28), 0xFFFFFFFFu);
      break;
    }
    default: break;
  }
}

}  // namespace

extern "C" {

void* wazaEffectLoadTexturePC(const u8* image, u32 size) {
  if (image == nullptr || !texture_fits(image, size)) {
    KXlogWrite("effect entry: embedded texture of %d bytes does not hold its picture\n", s32(size));
    return nullptr;
  }
  u16 handle = 0;
  auto* copy = static_cast<u8*>(fx::heap_block((size + 31) & ~31u, &handle));
  if (copy == nullptr) return nullptr;
  // Works on a copy, since loading turns offsets inside the picture into addresses; the file's
  // bytes stay as they were and can be read again.
  memcpy(copy, image, size);
  KXtextureHandle* tex = KXtextureLoad(reinterpret_cast<KXtextureHandle*>(copy));
  if (tex == nullptr) {
    fx::heap_free(&handle);
    return nullptr;
  }
  // Passes the block's handle on with the texture: from here the callers keep just the texture and
  // release it with KXtextureFree.
  fn_800EFD14(tex, handle);
  return tex;
}

u8 wazaEffectLoadArchivePC(const u8* archive, u32 size, u32* archiveId, u32* modelId, void** model) {
  *archiveId = *modelId = 0;
  *model = nullptr;
  const u32 a = wazaSequenceSysGetResID();
  const u32 m = wazaSequenceSysGetResID();
  loadArchivePtr(const_cast<u8*>(archive), size, WAZA_SEQUENCE_RES_GROUP, a);
  auto* parsed = static_cast<const KPL_Archive*>(KXresGetResource(WAZA_SEQUENCE_RES_GROUP, a));
  // If the archive did not parse, no model is loaded from it, so the one null check on made covers
  // both failures.
  if (parsed != nullptr) loadModel(parsed, WAZA_SEQUENCE_RES_GROUP, 0, m);
  void* made = KXresGetResource(WAZA_SEQUENCE_RES_GROUP, m);
  if (made == nullptr) {
    KXlogWrite("effect entry: embedded model archive of %d bytes made no model\n", s32(size));
    wazaEffectReleaseArchivePC(a, m);
    return 0;
  }
  KXmodelSetVisibility(made, 0);
  *archiveId = a, *modelId = m, *model = made;
  return 1;
}

void wazaEffectReleaseArchivePC(u32 archiveId, u32 modelId) {
  // The model goes first, as it was made from the archive. Id 0 means there is nothing to release.
  if (modelId != 0) fn_800F9210(WAZA_SEQUENCE_RES_GROUP, modelId);
  if (archiveId != 0) fn_800F9210(WAZA_SEQUENCE_RES_GROUP, archiveId);
}

const u8* wazaEffectEntryReadPC(WazaEffectEntry* e, const u8* record, u32 available) {
  // Clearing first and setting kind to -1 means that after a failed read, releasing the entry
  // frees nothing and creating from it gives 0.
  memset(e, 0, sizeof *e);
  e->kind = -1;
  e->jointSlot[0] = e->jointSlot[1] = -1;
  if (record == nullptr || available < 12) {
    KXlogWrite("effect entry: record of %d bytes is too short\n", s32(available));
    return nullptr;
  }
  const Span s{record, available};
  const s32 kind = s.s32(0);
  // Null tells the caller that the next record cannot be located, as the length depends on the
  // kind. A known record that overruns gives record + available instead, and success gives the
  // first byte after the record.
  if (kind < 0 || kind >= WAZA_EFFECT_KINDS || !known_form(s)) {
    KXlogWrite("effect entry: unknown kind %d or form; the file's entries end here\n", kind);
    return nullptr;
  }
  // The format module measures from the file's start: a span from the 32-byte boundary at or
  // before the record keeps its alignment rule.
  const u32 lead = u32(reinterpret_cast<uintptr_t>(record) & 31);
  int64_t end = 0;
  vask::wzx::effect_end(Span{record - lead, size_t(available) + lead}, lead, end);
  end -= lead;
  const s32 rate = s32(fn_800D37CC());
  if (end > int64_t(available) || embedded_size(s) < 0) {
    KXlogWrite("effect entry: kind %d record ends at %d, past the file's end at %d\n", kind, s32(end), s32(available));
    return record + available;
  }
  // Has to be set before fill, which copies the duration into the kinds' data and builds ramps
  // from it.
  e->duration = vask::wzx::scale_ticks(s.s32(4), rate);
  e->length = seq::effect_length(s, 0, rate);
  e->kind = kind;
  fill(e, record, s, rate);
  return record + end;
}

// Takes the bytes left from the allocation that holds the record. An extent of 0 or UINT64_MAX
// gives no usable bound, so the read is refused; one beyond 32 bits is clamped.
const u8* fn_801364A8(WazaEffectEntry* e, const u8* record) {
  const uint64_t extent = KXmemPcBlockExtent(record);
  if (extent == 0 || extent == UINT64_MAX) {
    memset(e, 0, sizeof *e);
    e->kind = -1;
    KXlogWrite("effect entry: the record lies in no file\n");
    return nullptr;
  }
  return wazaEffectEntryReadPC(e, record, extent > 0xFFFFFFFFu ? 0xFFFFFFFFu : u32(extent));
}

// Frees what fill obtained for the kind: keys, a texture, or a model with its archive. Resetting
// kind to -1 at the end makes a second call do nothing.
void wazaEffectEntryReleasePC(WazaEffectEntry* e) {
  switch (e->kind) {
    case WAZA_EFFECT_FILTER: effectFreeKeysPC(&e->data.filter.keys); break;
    case WAZA_EFFECT_ENVMAP: effectFreeKeysPC(&e->data.envMap.keys); break;
    case WAZA_EFFECT_BLUR: effectFreeKeysPC(&e->data.blur.keys); break;
    case WAZA_EFFECT_BOLT: KXtextureFree(at<KXtextureHandle>(e->data.bolt.texture)); break;
    case WAZA_EFFECT_LIGHTNING: KXtextureFree(at<KXtextureHandle>(e->data.lightning.texture)); break;
    case WAZA_EFFECT_TRACE: KXtextureFree(at<KXtextureHandle>(e->data.trace.texture)); break;
    case WAZA_EFFECT_DISTORTION: KXtextureFree(at<KXtextureHandle>(e->data.distortion.texture)); break;
    case WAZA_EFFECT_LEAVES: wazaEffectReleaseArchivePC(e->data.leaves.archiveId, e->data.leaves.modelId); break;
    case WAZA_EFFECT_SEA: wazaEffectReleaseArchivePC(e->data.sea.archiveId, e->data.sea.modelId); break;
    case WAZA_EFFECT_SURF: wazaEffectReleaseArchivePC(e->data.surf.archiveId, e->data.surf.modelId); break;
    case WAZA_EFFECT_BILLBOARD:
      wazaEffectReleaseArchivePC(e->data.billboard.archiveId, e->data.billboard.modelId);
      break;
    default: break;
  }
  e->kind = -1;
}

u16 wazaEffectEntryCreatePC(const WazaEffectEntry* e) {
  const void* d = e->data.bytes;
  switch (e->kind) {
    case WAZA_EFFECT_FILTER: return filterEffectCreate(d);
    case WAZA_EFFECT_BOLT: return boltEffectCreate(d);
    case WAZA_EFFECT_ELECTRON: return electronEffectCreate(d);
    case WAZA_EFFECT_LIGHTNING: return lightningEffectCreate(d);
    case WAZA_EFFECT_TRACE: return tracefxEffectCreate(d);
    case WAZA_EFFECT_LEAVES: return leaffxEffectCreate(d);
    case WAZA_EFFECT_SEA: return seaEffectCreate(d);
    case WAZA_EFFECT_SURF: return surfEffectCreate(d);
    case WAZA_EFFECT_ENVMAP: return envMapEffectCreate(d);
    case WAZA_EFFECT_BLUR: return blurEffectCreate(d);
    case WAZA_EFFECT_AURA: return auraEffectCreate(d);
    case WAZA_EFFECT_BILLBOARD: return billboardEffectCreate(d);
    case WAZA_EFFECT_DISTORTION: return distortionEffectCreate(d);
    default: return 0;
  }
}

// ---- Trace

u16 tracefxEffectCreate(const void* initial) {
  const u16 id = KXeffectCreate(initial, sizeof(EffectTrace));
  if (id == 0) return 0;
  // There is no start callback, so KXeffectSetup just moves the state on; without that call
  // KXeffect would refuse to run the effect.
  KXeffectSetCallbacks(id, nullptr, fn_801379E4, tracefxStartEffect, fn_80137A2C, nullptr, _tracefxUpdate,
                       _tracefxRender);
  KXeffectSetup(id, 0);
  return id;
}

namespace {

bool joint_position(void* model, u16 joint, f32 out[3]) {
  void* part = KXmodelGetPart(model, joint);
  if (part == nullptr) return false;
  KXvec p{};
  KXpartGetTransform(part, &p, nullptr, nullptr);
  KXpartFree(part);
  out[0] = p.x, out[1] = p.y, out[2] = p.z;
  return true;
}

void* trace_model(const EffectTrace* t) { return KXresGetResource(t->modelGroup, t->modelId); }

}  // namespace

BOOL tracefxStartEffect(void* data, u32) {
  auto* t = static_cast<EffectTrace*>(data);
  if (t == nullptr) {
    KXlogWrite("tracefxStartEffect: no data\n");
    return FALSE;
  }
  void* model = trace_model(t);
  f32 probe[3];
  // Both joints are probed once so that a ribbon with a missing joint is refused before anything
  // is allocated.
  if (t->texture == 0 || t->nodeCount == 0 || t->length == 0 || model == nullptr ||
      !joint_position(model, t->jointA, probe) || !joint_position(model, t->jointB, probe))
    return FALSE;
  // The ribbon grows by one node per tick and shrinks the same way at the end, so it needs two
  // ticks per node. Length 30 with 20 nodes gives 15; length 1 gives 0 and no start.
  if (t->nodeCount > t->length / 2) t->nodeCount = u16(t->length / 2);
  const u32 count = t->nodeCount;
  if (count == 0) return FALSE;
  auto* ring = static_cast<EffectTraceNode*>(fx::heap_block(count * sizeof(EffectTraceNode), &t->ringHandle));
  if (ring == nullptr) return FALSE;
  for (u32 i = 0; i < count; ++i) {
    // Links a closed ring. Adding count before subtracting 1 keeps the unsigned index from
    // wrapping at i = 0; a single node links to itself.
    ring[i].next = FX_ADDR(&ring[(i + 1) % count]);
    ring[i].prev = FX_ADDR(&ring[(i + count - 1) % count]);
  }
  auto* table = static_cast<f32*>(fx::heap_block(count * 16, &t->tableHandle));
  if (table == nullptr) {
    fx::heap_free(&t->ringHandle);
    t->ring = 0;
    return FALSE;
  }
  for (u32 k = 0; k < count; ++k) {
    // One node has no span to spread over: its u is 0.
    const f32 u = count > 1 ? f32(k) / f32(count - 1) : 0.0f;
    // Four floats per node: u and v 0 for joint A's edge, u and v 1 for joint B's. Five nodes get
    // u 0, 0.25, 0.5, 0.75 and 1.
    table[4 * k] = u, table[4 * k + 1] = 0.0f, table[4 * k + 2] = u, table[4 * k + 3] = 1.0f;
  }
  t->ring = FX_ADDR(ring);
  t->newest = t->ring;
  t->table = FX_ADDR(table);
  t->filled = t->visible = 0;
  return TRUE;
}

BOOL _tracefxUpdate(void* data, u32 step) {
  auto* t = static_cast<EffectTrace*>(data);
  // Returning FALSE makes _KXeffectUpdateAll stop the effect, which releases the ring and table
  // through fn_80137A2C.
  if (t->filled >= t->length || t->texture == 0 || t->newest == 0) return FALSE;
  void* model = trace_model(t);
  f32 a[3], b[3];
  if (model == nullptr || !joint_position(model, t->jointA, a) || !joint_position(model, t->jointB, b)) return FALSE;
  EffectTraceNode* node = at<EffectTraceNode>(t->newest);
  f32 pa[3], pb[3];
  // Copied out because the loop comes back round to this node when step is at least nodeCount.
  memcpy(pa, node->a, sizeof pa);
  memcpy(pb, node->b, sizeof pb);
  for (u32 i = 1; i <= step; ++i) {
    node = at<EffectTraceNode>(node->next);
    // A step of several ticks adds that many nodes on a straight line: step 2 places them at 0.5
    // and 1. On the first update nothing was recorded yet, so they all land on the current joints.
    const f32 f = t->filled > 0 ? f32(i) / f32(step) : 1.0f;
    for (int c = 0; c < 3; ++c) {
      node->a[c] = pa[c] + (a[c] - pa[c]) * f;
      node->b[c] = pb[c] + (b[c] - pb[c]) * f;
    }
  }
  t->newest = FX_ADDR(node);
  const u32 filled = u32(t->filled) + step;
  t->filled = u16(filled < t->length ? filled : t->length);
  u32 visible = u32(t->visible) + step;
  if (visible > t->nodeCount) visible = t->nodeCount;
  // Ticks left also limit the ribbon, so it shortens at the end: with length 30 and 10 nodes,
  // filled 25 leaves 5 visible and filled 30 leaves 0.
  if (visible > u32(t->length - t->filled)) visible = u32(t->length - t->filled);
  t->visible = u16(visible);
  return TRUE;
}

void _tracefxRender(void* data) {
  auto* t = static_cast<EffectTrace*>(data);
  if (t->filled <= 1 || t->visible <= 1 || t->texture == 0 || t->newest == 0) return;
  MtxPtr camera = gfxGetCameraMatrix(0);
  if (camera == nullptr) return;
  gfxPushLoadMatrix(camera);
  gfxSetBlendMode(1, 6, 7);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(1, 2, 1);
  gfxSetCullMode(0);
  gfxSetFlags(3);
  gfxClearFlags(4);
  gfxLoadTexture(0, at<KXtextureHandle>(t->texture));
  gfxSetPrimitive(4);
  gfxBegin(u16(2 * t->visible));
  const f32* table = at<f32>(t->table);
  const EffectTraceNode* n = at<EffectTraceNode>(t->newest);
  for (u32 i = 0; i < t->visible; ++i) {
    // Uses the end of the table, so the oldest visible node always has u 1: with 5 nodes and 3
    // visible, the newest gets 0.5 and the next 0.75.
    const f32* uv = table + 4 * (t->nodeCount - t->visible + i);
    gfxVtxPos(n->a[0], n->a[1], n->a[2]);
    gfxVtxColor4u8(0, t->colour[0], t->colour[1], t->colour[2], t->colour[3]);
    gfxVtxTexCoord(0, uv[0], uv[1]);
    gfxVtxPos(n->b[0], n->b[1], n->b[2]);
    gfxVtxColor4u8(0, t->colour[0], t->colour[1], t->colour[2], t->colour[3]);
    gfxVtxTexCoord(0, uv[2], uv[3]);
    n = at<EffectTraceNode>(n->prev);
  }
  gfxEnd();
  gfxPopMatrix();
}

// The stop callback. It waits for the graphics hardware before freeing the ring and table, and
// keeps the texture, which another start of the same effect needs.
void fn_80137A2C(void* data) {
  auto* t = static_cast<EffectTrace*>(data);
  fx::gpu_wait();
  fx::heap_free(&t->ringHandle);
  fx::heap_free(&t->tableHandle);
  t->ring = t->table = t->newest = 0;
}

// The destroy callback, run by KXeffectFree after any stop. Clearing the address marks the texture
// as gone for the checks in start, update and render.
void fn_801379E4(void* data) {
  auto* t = static_cast<EffectTrace*>(data);
  fx::gpu_wait();
  KXtextureFree(at<KXtextureHandle>(t->texture));
  t->texture = 0;
}

}  // extern "C"
