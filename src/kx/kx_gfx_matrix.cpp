// The immediate-mode matrix stack and matrix slots, texture loading and texture-coordinate
// generation. The stack grows from its last entry towards its first; after every change
// its current matrix is what GX draws with, through the stack's own matrix slot.
#include <string.h>

#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"
#include "kx/kx_log.h"
#include "kx/kx_math.h"
#include "kx/kx_mem.h"
#include "kx/kx_texture.h"
#include "pelorin/gx.h"

namespace {

// Most calls here work in one of two ways: while recordMode is 1 they store a command with its
// arguments, and otherwise they act at once. Acting stack calls change an entry of s_stack and
// then go through load_current, which sends it to GX and mirrors it in s_kept, where gfxGetMatrix
// reads. gfxMatrixStackInit must succeed before the stack can be used. Textures are remembered by
// slot in boundTexture, so binding the same one again costs nothing until _gfxSetFlagsImm clears
// the record.
constexpr u32 kSlots = 10;
// This slot belongs to the stack: load_current rewrites it, while the other slots stay as
// gfxSetMatrix left them.
constexpr u32 kStackSlot = 9;

f32 (*s_stack)[3][4] = nullptr;
u32 s_count = 0;
u32 s_current = 0;
Mtx s_kept[kSlots];
// True while gfxSetMatrix has put another matrix into the stack's slot, so GX and the stack's
// current entry may differ; load_current ends that.
bool s_slot9Override = false;

bool recording() { return kxgfxState->recordMode == 1; }
const KXgfxTables& T() { return kx_gamedata_gfx_tables; }

f32 (*current())[4] { return s_stack[s_current]; }

void load_current() {
  if (s_stack == nullptr) return;
  const u32 id = T().posMtx[kStackSlot];
  GXLoadPosMtxImm(current(), id);
  GXLoadNrmMtxImm(current(), id);
  GXSetCurrentMtx(id);
  memcpy(s_kept[kStackSlot], current(), sizeof(Mtx));
  s_slot9Override = false;
}

void multiply_current(const Mtx m) {
  if (s_stack == nullptr) return;
  KXmtxConcat(current(), current(), m);
  load_current();
}

}  // namespace

extern "C" {

// Entry count - 1 is the bottom: with 8 entries, 7 pushes reach entry 0 and the eighth is refused.
// The identity is only written to memory here; GX gets it when a later call loads the stack.
void gfxMatrixStackInit(u32 count) {
  if (count == 0) return;
  const u16 handle = _toolentryAlloc(count * sizeof(Mtx));
  s_stack = handle != 0 ? static_cast<f32(*)[3][4]>(KXmemLock(handle)) : nullptr;
  s_count = s_stack != nullptr ? count : 0;
  if (s_stack == nullptr) return;
  s_current = count - 1;
  fn_800E064C(current());
}

// Points into the stack itself, not to a copy, so the contents follow later changes to that entry,
// while a push moves on to another one. Null without a stack.
const f32 (*gfxCurrentMatrix(void))[4] { return s_stack != nullptr ? current() : nullptr; }

void gfxLoadIdentity(void) {
  if (recording()) {
    gfxRecordCommand(59, 0);
    return;
  }
  if (s_stack == nullptr) return;
  fn_800E064C(current());
  load_current();
}

void gfxScaleMatrix(f32 x, f32 y, f32 z) {
  if (recording()) {
    // The second number goes with the kind of arguments: 13 with three doubles, 16 with one matrix
    // pointer, 0 with none. It must change along with them.
    gfxRecordCommand(62, 13, double(x), double(y), double(z));
    return;
  }
  Mtx m;
  fn_800E048C(m, x, y, z);
  multiply_current(m);
}

void gfxTranslateMatrix(f32 x, f32 y, f32 z) {
  if (recording()) {
    gfxRecordCommand(61, 13, double(x), double(y), double(z));
    return;
  }
  Mtx m;
  fn_800E05C0(m, x, y, z);
  multiply_current(m);
}

void gfxRotateXYZ(f32 x, f32 y, f32 z) {
  if (recording()) {
    gfxRecordCommand(60, 13, double(x), double(y), double(z));
    return;
  }
  if (s_stack == nullptr) return;
  KXmtxRotateX(current(), x);
  KXmtxRotateY(current(), y);
  KXmtxRotateZ(current(), z);
  load_current();
}

void gfxMultMatrix(const Mtx m) {
  if (recording()) {
    gfxRecordCommand(64, 16, static_cast<const void*>(m));
    return;
  }
  multiply_current(m);
}

void gfxPushLoadMatrix(const Mtx m) {
  if (recording()) {
    gfxRecordCommand(63, 16, static_cast<const void*>(m));
    return;
  }
  // A refused push changes nothing, so a caller that still pops afterwards drops an outer matrix.
  if (s_stack == nullptr || s_current == 0) {
    KXlogWrite(KXlogGameText(kx_gamedata_gfx_texts.stackOverflow, "KXgfx: matrix stack full\n"));
    return;
  }
  s_current -= 1;
  memcpy(current(), m, sizeof(Mtx));
  load_current();
}

void gfxPushMultMatrix(const Mtx m) {
  if (recording()) {
    gfxRecordCommand(65, 16, static_cast<const void*>(m));
    return;
  }
  if (s_stack == nullptr || s_current == 0) {
    KXlogWrite(KXlogGameText(kx_gamedata_gfx_texts.stackOverflow, "KXgfx: matrix stack full\n"));
    return;
  }
  // Written into the next entry while s_current still names the parent, which stays intact for
  // gfxPopMatrix.
  KXmtxConcat(s_stack[s_current - 1], s_stack[s_current], m);
  s_current -= 1;
  load_current();
}

void gfxPopMatrix(void) {
  if (recording()) {
    gfxRecordCommand(66, 0);
    return;
  }
  if (s_stack == nullptr || s_current + 1 >= s_count) {
    KXlogWrite(KXlogGameText(kx_gamedata_gfx_texts.stackUnderflow, "KXgfx: matrix stack empty\n"));
    return;
  }
  s_current += 1;
  load_current();
}

void gfxSetMatrix(u32 slot, const Mtx m) {
  if (recording()) {
    gfxRecordCommand(67, 17, slot, static_cast<const void*>(m));
    return;
  }
  if (slot >= kSlots) {
    KXlogWrite(KXlogGameText(kx_gamedata_gfx_texts.badMatrixSlot, "KXgfx: no matrix slot %d\n"), int(slot));
    return;
  }
  GXLoadPosMtxImm(m, T().posMtx[slot]);
  memcpy(s_kept[slot], m, sizeof(Mtx));
  if (slot == kStackSlot) s_slot9Override = true;
}

// Gives the matrix last loaded into the slot, or zeros for a slot not loaded yet. While recording,
// this call does not fill dst.
void gfxGetMatrix(u32 slot, Mtx dst) {
  if (recording()) {
    gfxRecordCommand(68, 2, slot, u32(reinterpret_cast<uintptr_t>(dst)));
    return;
  }
  if (slot >= kSlots || dst == nullptr) return;
  memcpy(dst, s_kept[slot], sizeof(Mtx));
}

void gfxFlushMatrix(void) {
  if (recording()) {
    gfxRecordCommand(69, 0);
    return;
  }
  if (s_slot9Override) load_current();
}

void gfxLoadTexMatrix(u8 slot, u8 mode, u8 source, const Mtx m) {
  if (recording()) {
    gfxRecordCommand(39, 19, u32(slot), u32(mode), u32(source), static_cast<const void*>(m));
    return;
  }
  // Large slot numbers wrap instead of failing, and differently for each table: slot 9 gives
  // coordinate 9 & 7 = 1 but matrix 9 % 10 = 9.
  const GXTexCoordID coord = GXTexCoordID(T().texCoord[slot & 7]);
  const GXTexGenSrc src = GXTexGenSrc(T().texGenSrc[source & 31]);
  if (mode == 0 || m == nullptr) {
    GXSetTexCoordGen2(coord, GX_TG_MTX2x4, src, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    return;
  }
  const u32 id = T().texMtx[slot % 10];
  GXLoadTexMtxImm(m, id, mode == 1 ? GX_MTX3x4 : GX_MTX2x4);
  GXSetTexCoordGen2(coord, mode == 1 ? GX_TG_MTX3x4 : GX_TG_MTX2x4, src, id, GX_FALSE, GX_PTIDENTITY);
}

void gfxLoadTexture(u32 slot, void* texture) {
  if (recording()) {
    gfxRecordCommand(38, 2, slot, u32(reinterpret_cast<uintptr_t>(texture)));
    return;
  }
  KXgfxState* st = kxgfxState;
  // A null texture leaves the old binding in place; it does not unbind.
  if (texture == nullptr || slot >= 8 || st->boundTexture[slot] == texture) return;
  KXtextureHandle* h = static_cast<KXtextureHandle*>(texture);
  PcKxTextureObjs* o = pc_kx_texture_objs(h);
  if (h->dirty) {
    GXInitTexObjWrapMode(&o->texObj, GXTexWrapMode(T().wrap[h->wrapS & 3]), GXTexWrapMode(T().wrap[h->wrapT & 3]));
    const bool linear = h->minFilter == 2;
    GXTexFilter minf = linear ? GX_LINEAR : GX_NEAR;
    if (h->mipFilter == 1) minf = linear ? GX_LIN_MIP_NEAR : GX_NEAR_MIP_NEAR;
    if (h->mipFilter == 2) minf = linear ? GX_LIN_MIP_LIN : GX_NEAR_MIP_LIN;
    const GXTexFilter magf = h->magFilter == 2 ? GX_LINEAR : GX_NEAR;
    // The highest level of detail is one less than the level count: 4 levels give 3, while 0 or 1
    // give 0.
    GXInitTexObjLOD(&o->texObj, minf, magf, 0.0f, f32(h->mipLevels > 0 ? h->mipLevels - 1 : 0), 0.0f, GX_FALSE,
                    GX_FALSE, GX_ANISO_1);
    h->dirty = 0;
  }
  st->boundTexture[slot] = texture;
  if (KXtextureHasPalette(h)) {
    // The palette's place depends on the slot, so it is set on each new binding, and before
    // GXLoadTexObj, which sends the palette's name along with the texture.
    GXInitTexObjTlut(&o->texObj, T().tlut[slot]);
    GXLoadTlut(&o->tlutObj, T().tlut[slot]);
  }
  GXLoadTexObj(&o->texObj, GXTexMapID(T().texMap[slot]));
}

void _gfxSetFlagsImm(u32 bits) {
  KXgfxState* st = kxgfxState;
  st->dirty |= bits;
  if (bits & 0x4) {
    for (u32 i = 0; i < 8; ++i) {
      // Without this, gfxLoadTexture would take the same pointer for already loaded and skip it.
      st->boundTexture[i] = nullptr;
      GXSetTexCoordGen2(GXTexCoordID(T().texCoord[i]), GX_TG_MTX2x4, GXTexGenSrc(GX_TG_TEX0 + i), GX_IDENTITY, GX_FALSE,
                        GX_PTIDENTITY);
    }
  }
  if (bits & 0x10) {
    for (u32 s = 0; s < KXGFX_TEV_STAGES; ++s) st->tev.indEnable[s] = 0;
    st->tev.numIndStages = 0;
  }
}

}  // extern "C"
