// Texture objects: loading chains from descriptions, hardware maps, coordinates and matrices
// per set-up, the texture matrix, loading images and palettes into GX, coordinate
// generation, the stages a texture adds to its material's expression, the extra stages of
// bump and shadow textures, and animation.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "kpl/cobj.h"
#include "kpl/lobj.h"
#include "kpl/init.h"
#include "kpl/mtx.h"
#include "kpl/shadow.h"
#include "kpl/state.h"
#include "kpl/tobj.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/video.h"

namespace {

constexpr const char* kTObjFile = "src/kpl/tobj";
// These sizes tell kpl::desc and kpl::desc_ptr how many bytes of a description will be read. They
// must cover the last field the loaders touch: the texture description's final word starts at
// offset 88, hence 92.
constexpr u32 kTObjDescBytes = 92;
constexpr u32 kImageDescBytes = 24;
constexpr u32 kTlutDescBytes = 16;
constexpr u32 kLodDescBytes = 16;
constexpr u32 kTevDescBytes = 32;
// Value of a texture's id when KPL_TObjAssignResources gave it no hardware map. Set-up, coordinate
// generation and the extra stages each skip such a texture.
constexpr u32 kNoMap = 255;
constexpr u32 kMaxPalettes = 8;

// Null stands for kplTObj; KPL_TObjGetDefaultClass makes the substitution.
KPL_ClassInfo* s_default_class = nullptr;
// Head of the list last given to KPL_TObjSetup, where _KPL_TObjGetCurrentByType starts searching.
// It is borrowed, not owned.
KPL_TObj* s_current = nullptr;

// The level-of-detail settings of a texture without its own: trilinear, the rest zero.
const u8 kDefaultLod[kLodDescBytes] = {0, 0, 0, GX_LIN_MIP_LIN};

// The cast holds only for objects whose class record begins with a KPL_TObjInfo, that is kplTObj
// or a class derived from it.
KPL_TObjInfo* info_of(KPL_TObj* t) { return reinterpret_cast<KPL_TObjInfo*>(t->parent.parent.class_info); }
u32 coord_mode(const KPL_TObj* t) { return t->flags & TEX_COORD_MASK; }
bool is_bump(const KPL_TObj* t) { return (t->flags & TEX_BUMP) != 0; }

f32 unit(f32 v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
// Clamps before scaling, so the product fits a byte, and then truncates: 0.5 gives 127, and
// anything from 1 up gives 255.
u8 level(f32 v) { return static_cast<u8>(unit(v) * 255.0f); }

s32 tobj_init(KPL_Class* obj) {
  if (kplObj.init(obj) < 0) return -1;
  // Zero is a usable animation id, so a texture that has not been loaded starts with 0xFFFF to
  // keep KPL_TObjAddAnim from matching it to animation 0.
  reinterpret_cast<KPL_TObj*>(obj)->anim_id = 0xFFFF;
  return 0;
}

// The table owns its palettes and ends at a null entry. The palettes go first, because the array
// is the only way to reach them, and the pointer is cleared so that a second call does nothing.
void free_tluttbl(KPL_TObj* t) {
  if (t->tluttbl == nullptr) return;
  for (KPL_Tlut** p = t->tluttbl; *p != nullptr; ++p) KPL_TlutRemove(*p);
  KPL_Free(t->tluttbl);
  t->tluttbl = nullptr;
}

// Frees what the texture owns: its animation, its palette, its TEV record and its palette table.
// The image description, the LOD description and the image table are only pointed at and stay. The
// next link is not followed, so the rest of a chain is untouched. The parent's release comes last,
// while the object's own fields are still needed.
void tobj_release(KPL_Class* obj) {
  auto* t = reinterpret_cast<KPL_TObj*>(obj);
  KPL_AObjRemove(t->aobj);
  t->aobj = nullptr;
  KPL_TlutRemove(t->tlut);
  t->tlut = nullptr;
  KPL_TObjTevRemove(t->tev);
  t->tev = nullptr;
  free_tluttbl(t);
  kplObj.release(obj);
}

// Drops static pointers when a class is forgotten: the default class if it is the one named, and
// the current list only when kplTObj itself goes.
void tobj_amnesia(KPL_ClassInfo* info) {
  if (info == s_default_class) s_default_class = nullptr;
  if (info == &kplTObj.parent) s_current = nullptr;
  kplObj.amnesia(info);
}

// Builds the matrix that takes a surface coordinate to an image coordinate, which is the inverse
// of placing the image on the surface. Translation and z rotation are therefore negated and scale
// divides. With scale.x 2, repeat_s 1 and translate.x 0.5, a coordinate of 1.5 becomes (1.5 - 0.5)
// / 2 = 0.5.
void make_texture_mtx(KPL_TObj* t) {
  KPL_ASSERT_LINE(kTObjFile, __LINE__, t->repeat_s != 0 && t->repeat_t != 0, "tobj->repeat_s && tobj->repeat_t");
  // A scale of almost nothing would divide to a huge or infinite factor; it collapses the axis to
  // 0 instead.
  const f32 sx = fabsf(t->scale.x) < 1e-10f ? 0.0f : t->repeat_s / t->scale.x;
  const f32 sy = fabsf(t->scale.y) < 1e-10f ? 0.0f : t->repeat_t / t->scale.y;
  // A mirrored t wrap reads the image upside down; one image height puts it back.
  const f32 e = t->wrap_t == GX_MIRROR ? t->scale.y / t->repeat_t : 0.0f;
  const Vec s{sx, sy, t->scale.z};
  const Vec r{t->rotate.x, t->rotate.y, -t->rotate.z};
  // The scale undoes the division in e, so without rotation the shift is exactly 1: with scale.y 1
  // and repeat_t 2, e is 0.5 and sy is 2.
  const Vec tr{-t->translate.x, -(t->translate.y + e), t->translate.z};
  Mtx sm, rm, tm, srm;
  C_MTXScale(sm, s.x, s.y, s.z);
  KPL_MkRotationMtx(rm, &r);
  C_MTXTrans(tm, tr.x, tr.y, tr.z);
  // The product is scale times rotation times translation, so a coordinate is translated first,
  // then rotated, then scaled. Another order would make the translation depend on the repeat
  // counts.
  C_MTXConcat(sm, rm, srm);
  C_MTXConcat(srm, tm, t->mtx);
}

// Fills a new texture from a big-endian description by fixed byte offsets. Palette and TEV data
// become records of the texture's own, while the image and LOD descriptions are kept as pointers
// and decoded each time they are used. A null description leaves the texture as its init made it
// and still returns 0.
s32 tobj_load(KPL_TObj* t, const KPL_TObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kTObjDescBytes, "texture description");
  if (d == nullptr) return 0;
  // Only the low 16 bits are kept, and KPL_TObjAddAnim later compares them with a full 32-bit
  // word.
  t->anim_id = static_cast<u16>(kpl::be32(d + 8));
  t->src = static_cast<s32>(kpl::be32(d + 12));
  t->mtxid = GX_IDENTITY;
  t->rotate = Quaternion{kpl::bef(d + 16), kpl::bef(d + 20), kpl::bef(d + 24), 0.0f};
  t->scale = Vec{kpl::bef(d + 28), kpl::bef(d + 32), kpl::bef(d + 36)};
  t->translate = Vec{kpl::bef(d + 40), kpl::bef(d + 44), kpl::bef(d + 48)};
  t->wrap_s = static_cast<s32>(kpl::be32(d + 52));
  t->wrap_t = static_cast<s32>(kpl::be32(d + 56));
  t->repeat_s = d[60];
  t->repeat_t = d[61];
  t->flags = kpl::be32(d + 64);
  t->blending = kpl::bef(d + 68);
  t->magFilt = static_cast<s32>(kpl::be32(d + 72));
  t->imagedesc = const_cast<u8*>(kpl::desc(kpl::be32(d + 76), kImageDescBytes, "image description"));
  t->tlut = KPL_TlutLoadDesc(
      reinterpret_cast<const KPL_TlutDesc*>(kpl::desc(kpl::be32(d + 80), kTlutDescBytes, "palette description")));
  t->lod = kpl::desc(kpl::be32(d + 84), kLodDescBytes, "LOD description");
  t->aobj = nullptr;
  // No matrix is built here; the flag makes load_mtx build it before its first use.
  t->flags |= TEX_MTX_DIRTY;
  // 255 means that no entry of a palette table is chosen, so palette_of returns the texture's own
  // palette.
  t->tlut_no = 255;
  t->tev = KPL_TObjTevLoadDesc(
      reinterpret_cast<const KPL_TObjTevDesc*>(kpl::desc(kpl::be32(d + 88), kTevDescBytes, "texture TEV")));
  // The texture caches may hold what these images' memory held before.
  KPL_SetInvalidateFlags(KPL_INVALIDATE_TEX_CACHE);
  return 0;
}

// ---- Stages of a texture ---------------------------------------------------------------

struct Input {
  // One operand as KPL_TExpColorIn and KPL_TExpAlphaIn take it: sel picks the component, exp the
  // node it comes from. Plain constants such as KPL_TE_0 and KPL_TE_1 go with a null exp.
  u32 sel;
  KPL_TExp* exp;
};

// A TEV colour register's value: a pass-through node whose D input is the constant makes the
// compiler keep it in a colour register rather than a konst one.
KPL_TExp* through_register(GXColor* colour, u32 comp, KPL_TExp** list) {
  KPL_TExp* t = KPL_TExpTev(list);
  KPL_TExpOrder(t, nullptr, GX_COLOR_NULL);
  KPL_TExpColorOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  KPL_TExpAlphaOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  // Only the half that was asked for gets an input. The colour half takes all three components,
  // while the alpha half takes the colour's alpha byte as a single value, which callers then
  // select with KPL_TE_A.
  if (comp == KPL_TE_RGB) {
    KPL_TExpColorIn(t, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB,
                    KPL_TExpCnst(colour, KPL_TE_RGB, KPL_TE_U8, list));
  } else {
    KPL_TExpAlphaIn(t, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_X,
                    KPL_TExpCnst(&colour->a, KPL_TE_X, KPL_TE_U8, list));
  }
  return t;
}

// Turns a colour input code of a texture's TEV record into an operand. Low codes name the texture
// or a fixed value; codes from 0x80 up name the record's own colours. Some cases add nodes to the
// list, so it should be called once for each input.
Input colour_arg(KPL_TObjTev* tev, u8 code, KPL_TExp** list) {
  switch (code) {
    case 8: return {KPL_TE_RGB, KPL_TEXP_TEX};
    case 9: return {KPL_TE_A, KPL_TEXP_TEX};
    case 12: return {KPL_TE_1, nullptr};
    case 13: return {KPL_TE_4_8, nullptr};
    case 15: return {KPL_TE_0, nullptr};
    case 0x80: return {KPL_TE_RGB, KPL_TExpCnst(&tev->konst, KPL_TE_RGB, KPL_TE_U8, list)};
    case 0x81:
    case 0x82:
    case 0x83:
    // The four codes step through konst by address, relying on r, g, b and a being consecutive
    // bytes: 0x83 gives offset 2, which is b.
    case 0x84: return {KPL_TE_X, KPL_TExpCnst(&tev->konst.r + (code - 0x81), KPL_TE_X, KPL_TE_U8, list)};
    case 0x85: return {KPL_TE_RGB, through_register(&tev->tev0, KPL_TE_RGB, list)};
    case 0x86: return {KPL_TE_A, through_register(&tev->tev0, KPL_TE_A, list)};
    case 0x87: return {KPL_TE_RGB, through_register(&tev->tev1, KPL_TE_RGB, list)};
    case 0x88: return {KPL_TE_A, through_register(&tev->tev1, KPL_TE_A, list)};
    default: KPL_ASSERT_LINE(kTObjFile, __LINE__, false, "0"); return {KPL_TE_0, nullptr};
  }
}

// The alpha counterpart of colour_arg, with its own numbering: the texture is 4 here and not 9,
// and the konst components start at 0x40, so 0x42 reads b.
Input alpha_arg(KPL_TObjTev* tev, u8 code, KPL_TExp** list) {
  switch (code) {
    case 4: return {KPL_TE_A, KPL_TEXP_TEX};
    case 7: return {KPL_TE_0, nullptr};
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: return {KPL_TE_X, KPL_TExpCnst(&tev->konst.r + (code - 0x40), KPL_TE_X, KPL_TE_U8, list)};
    case 0x44: return {KPL_TE_A, through_register(&tev->tev0, KPL_TE_A, list)};
    case 0x45: return {KPL_TE_A, through_register(&tev->tev1, KPL_TE_A, list)};
    default: KPL_ASSERT_LINE(kTObjFile, __LINE__, false, "0"); return {KPL_TE_0, nullptr};
  }
}

// Appends this texture's stage to the expression. On entry *c and *a are the colour and alpha so
// far; on return they name the new stage, so calling this for one texture after another chains
// them. If the TEV record is active, a second node first reworks the texture's sample and the
// blend uses that result instead.
void tobj_make_texp(KPL_TObj* t, u32 lightmap, u32 done, KPL_TExp** c, KPL_TExp** a, KPL_TExp** list) {
  (void)lightmap;
  KPL_TExp* s = KPL_TExpTev(list);
  KPL_TExpOrder(s, t, GX_COLOR_NULL);
  // Without an active TEV record the blend reads the raw sample.
  Input src{KPL_TE_RGB, KPL_TEXP_TEX};
  Input src_a{KPL_TE_A, KPL_TEXP_TEX};
  KPL_TObjTev* tev = t->tev;
  // The top two bits of active switch the halves separately, 0x40000000 for colour and 0x80000000
  // for alpha. With only the first set, src comes from p while src_a remains the raw texture
  // alpha.
  if (tev != nullptr && (tev->active & 0xC0000000u)) {
    KPL_TExp* p = KPL_TExpTev(list);
    KPL_TExpOrder(p, t, GX_COLOR_NULL);
    if (tev->active & 0x40000000u) {
      KPL_TExpColorOp(p, tev->color_op, tev->color_bias, tev->color_scale, tev->color_clamp);
      const Input ia = colour_arg(tev, tev->color_a, list);
      const Input ib = colour_arg(tev, tev->color_b, list);
      const Input ic = colour_arg(tev, tev->color_c, list);
      const Input id = colour_arg(tev, tev->color_d, list);
      KPL_TExpColorIn(p, ia.sel, ia.exp, ib.sel, ib.exp, ic.sel, ic.exp, id.sel, id.exp);
      src = {KPL_TE_RGB, p};
    }
    if (tev->active & 0x80000000u) {
      KPL_TExpAlphaOp(p, tev->alpha_op, tev->alpha_bias, tev->alpha_scale, tev->alpha_clamp);
      const Input ia = alpha_arg(tev, tev->alpha_a, list);
      const Input ib = alpha_arg(tev, tev->alpha_b, list);
      const Input ic = alpha_arg(tev, tev->alpha_c, list);
      const Input id = alpha_arg(tev, tev->alpha_d, list);
      KPL_TExpAlphaIn(p, ia.sel, ia.exp, ib.sel, ib.exp, ic.sel, ic.exp, id.sel, id.exp);
      src_a = {KPL_TE_A, p};
    }
  }
  // The colour mode's "alpha source" is this texture's alpha.
  KPL_TExpColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  // Bits 16 to 19 hold the colour mode. A stage computes d + (1 - c) * a + c * b, or d minus that
  // blend when the operation is GX_TEV_SUB; the cases differ in what they feed to a, b, c and d.
  const u32 cmode = (t->flags >> 16) & 0xF;
  KPL_TExp* prev = *c;
  switch (cmode) {
    case 0:
    // The colour passes through unchanged, but a stage is still made because the alpha half may
    // need it.
    case 6: KPL_TExpColorIn(s, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, prev); break;
    // The weight is the texture's alpha: at 0 the earlier colour stays, at 1 the texture covers
    // it.
    case 1: KPL_TExpColorIn(s, KPL_TE_RGB, prev, src.sel, src.exp, src_a.sel, src_a.exp, KPL_TE_0, nullptr); break;
    // The texture's colour is also its own weight, channel by channel. An earlier value of 1 and a
    // texture value of 0.5 give 0.5 * 1 + 0.5 * 0.5 = 0.75.
    case 2: KPL_TExpColorIn(s, KPL_TE_RGB, prev, src.sel, src.exp, src.sel, src.exp, KPL_TE_0, nullptr); break;
    case 3:
      // The weight is the blending field, which animation can change: 0.25 keeps three quarters of
      // the earlier colour.
      KPL_TExpColorIn(s, KPL_TE_RGB, prev, src.sel, src.exp, KPL_TE_X,
                      KPL_TExpCnst(&t->blending, KPL_TE_X, KPL_TE_F32, list), KPL_TE_0, nullptr);
      break;
    // With a and d at zero only b * c is left, so the texture multiplies the earlier colour.
    case 4: KPL_TExpColorIn(s, KPL_TE_0, nullptr, KPL_TE_RGB, prev, src.sel, src.exp, KPL_TE_0, nullptr); break;
    case 5: KPL_TExpColorIn(s, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, src.sel, src.exp); break;
    case 7: KPL_TExpColorIn(s, src.sel, src.exp, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, prev); break;
    case 8:
      // Replaces the add set before the switch. The result is the earlier colour minus the
      // texture, clamped at zero.
      KPL_TExpColorOp(s, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
      KPL_TExpColorIn(s, src.sel, src.exp, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, prev);
      break;
    default: KPL_ASSERT_LINE(kTObjFile, __LINE__, false, "0");
  }
  *c = s;
  // Bits 4 to 7 of the flags are compared with the groups the caller reports as done. If they
  // share a bit, the alpha half is left alone and *a keeps naming the earlier node: flags with
  // 0x10 and a done of 0x10 stop here. The colour has already been replaced by then.
  if (t->flags & done & 0xF0u) return;
  KPL_TExpAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  KPL_TExp* pa = *a;
  // Bits 20 to 23 hold the alpha mode. Its numbering is not that of the colour modes: 3 multiplies
  // here, but blends by the constant there.
  switch ((t->flags >> 20) & 0xF) {
    case 0:
    case 5: KPL_TExpAlphaIn(s, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_A, pa); break;
    case 1: KPL_TExpAlphaIn(s, KPL_TE_A, pa, src_a.sel, src_a.exp, src_a.sel, src_a.exp, KPL_TE_0, nullptr); break;
    case 2:
      KPL_TExpAlphaIn(s, KPL_TE_A, pa, src_a.sel, src_a.exp, KPL_TE_X,
                      KPL_TExpCnst(&t->blending, KPL_TE_X, KPL_TE_F32, list), KPL_TE_0, nullptr);
      break;
    case 3: KPL_TExpAlphaIn(s, KPL_TE_0, nullptr, KPL_TE_A, pa, src_a.sel, src_a.exp, KPL_TE_0, nullptr); break;
    case 4: KPL_TExpAlphaIn(s, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, src_a.sel, src_a.exp); break;
    case 6: KPL_TExpAlphaIn(s, src_a.sel, src_a.exp, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_A, pa); break;
    case 7:
      KPL_TExpAlphaOp(s, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
      KPL_TExpAlphaIn(s, src_a.sel, src_a.exp, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_A, pa);
      break;
    default: KPL_ASSERT_LINE(kTObjFile, __LINE__, false, "0");
  }
  *a = s;
}

// Receives one animated value at a time from KPL_AObjInterpretAnim and stores it in the field its
// track number names. Nothing reaches GX here; the next KPL_TObjSetup loads the changed state.
void tobj_update(void* obj, u32 track, KPL_ObjData* value) {
  auto* t = static_cast<KPL_TObj*>(obj);
  if (t == nullptr) return;
  const f32 v = value->fv;
  switch (track) {
    case 1: {
      KPL_ASSERT_LINE(kTObjFile, __LINE__, t->imagetbl != nullptr, "tobj->imagetbl");
      // The curve's value is an index into the table of 4-byte image references. A negative index,
      // or one that leads to no entry or no description, keeps the present image.
      const s32 i = kpl::f2i(v);
      const u8* entry = i >= 0 ? kpl::desc_ptr(t->imagetbl + 4 * i, 4, "image table") : nullptr;
      if (entry == nullptr) break;
      if (const u8* img = kpl::desc(kpl::be32(entry), kImageDescBytes, "image description")) {
        t->imagedesc = const_cast<u8*>(img);
      }
      break;
    }
    case 2:
      t->translate.x = v;
      // Marking the matrix instead of rebuilding it lets several tracks change in one frame at the
      // cost of a single rebuild in load_mtx.
      t->flags |= TEX_MTX_DIRTY;
      break;
    case 3:
      t->translate.y = v;
      t->flags |= TEX_MTX_DIRTY;
      break;
    case 4:
      t->scale.x = v;
      t->flags |= TEX_MTX_DIRTY;
      break;
    case 5:
      t->scale.y = v;
      t->flags |= TEX_MTX_DIRTY;
      break;
    case 6:
      t->rotate.x = v;
      t->flags |= TEX_MTX_DIRTY;
      break;
    case 7:
      t->rotate.y = v;
      t->flags |= TEX_MTX_DIRTY;
      break;
    case 8:
      t->rotate.z = v;
      t->flags |= TEX_MTX_DIRTY;
      break;
    case 9:
    case 24: t->blending = unit(v); break;
    case 10:
      // The number is stored without a check against the table's length; palette_of makes that
      // check when the texture is drawn.
      if (t->tluttbl != nullptr) t->tlut_no = static_cast<u8>(kpl::f2i(v));
      break;
    case 11:
      // Written big-endian into the LOD description itself, because load_texture reads the bias
      // back from there. Textures that share the description see the change too. The built-in
      // default is not affected, since it is used only when lod is null.
      if (t->lod != nullptr) kpl::put_bef(const_cast<u8*>(t->lod) + 4, v);
      break;
    default:
      // Twelve tracks cover three colours of four components, which relies on GXColor being four
      // consecutive bytes. Track 18 gives k = 6, so colour 1 (tev0) and component 2 (b).
      if (track >= 12 && track <= 23 && t->tev != nullptr) {
        GXColor* colours[3] = {&t->tev->konst, &t->tev->tev0, &t->tev->tev1};
        const u32 k = track - 12;
        (&colours[k / 4]->r)[k % 4] = level(v);
      }
      break;
  }
}

// ---- Set-up ----------------------------------------------------------------------------

// Bytes of an image as GX reads them: every level the description's mipmap flag and
// maximum level of detail let the texture object sample.
u32 image_bytes(const u8* id) {
  const u16 w = kpl::be16(id + 4);
  const u16 h = kpl::be16(id + 6);
  const bool mipmap = kpl::be32(id + 12) != 0;
  const f32 max_lod = kpl::bef(id + 20);
  // The fraction is dropped and the level capped at 10: 3.7 gives 3, hence four levels counting
  // the full-size one.
  const u32 top = max_lod > 0.0f ? (max_lod < 10.0f ? u32(max_lod) : 10u) : 0u;  // not a number: 0
  return GXGetTexBufferSize(w, h, kpl::be32(id + 8), mipmap ? GX_TRUE : GX_FALSE, u8(mipmap ? top + 1 : 1));
}

// The image a description names. A description from an archive names its image there (a
// damaged word may name anything, and nothing else vouches for it): an image that does not
// lie whole in an archive is not loaded. What the program made itself is taken as it is.
const u8* image_of(const KPL_TObj* t) {
  KPL_ASSERT_LINE(kTObjFile, __LINE__, t->imagedesc != nullptr, "tobj->imagedesc");
  const u8* img = kpl::at(kpl::be32(t->imagedesc));
  KPL_ASSERT_LINE(kTObjFile, __LINE__, img != nullptr, "tobj->imagedesc->image_ptr");
  if (kpl::in_archive(t->imagedesc, kImageDescBytes) && !kpl::in_archive(img, image_bytes(t->imagedesc))) {
    kpl::fault("image data");
    // Null tells load_texture to leave this texture's map as it was.
    return nullptr;
  }
  return img;
}

// The shadow trace of one projected-shadow texture: a camera whose inverse no longer matches
// its viewing matrix (stale) projects the shadow from where the camera was.
void trace_shadow(const KPL_TObj* t, KPL_CObj* cam, const Mtx m) {
  const u32 frame = pc_vi_heartbeat;
  if (!KPL_ShadowLogFrame(frame)) return;
  const MtxPtr v = KPL_CObjGetViewingMtxPtr(cam);
  Mtx product;
  // A view matrix times its true inverse is the identity, so for finite entries stale is the
  // largest distance of an entry from it: a diagonal entry of 0.98 counts as 0.02.
  C_MTXConcat(v, KPL_CObjGetInvViewingMtxPtrDirect(cam), product);
  f32 stale = 0.0f;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      const f32 d = fabsf(product[r][c] - (r == c ? 1.0f : 0.0f));
      if (!(d <= stale)) stale = d;
    }
  }
  OSReport(
      "[shadowtex] frame %u cobj %p tobj %p id %u stale %.4g shadow %.4g %.4g %.4g %.4g / %.4g %.4g %.4g %.4g / "
      "%.4g %.4g %.4g %.4g view-t %.4g %.4g %.4g\n",
      unsigned(frame), static_cast<void*>(cam), static_cast<const void*>(t), unsigned(t->mtxid), double(stale),
      double(m[0][0]), double(m[0][1]), double(m[0][2]), double(m[0][3]), double(m[1][0]), double(m[1][1]),
      double(m[1][2]), double(m[1][3]), double(m[2][0]), double(m[2][1]), double(m[2][2]), double(m[2][3]),
      double(v[0][3]), double(v[1][3]), double(v[2][3]));
}

// Loads the matrix of one texture at its mtxid. The texture's own matrix is rebuilt first if it is
// marked, through the class so that a derived class can supply its own. Then the coordinate mode
// decides what it is combined with. The choices must agree with KPL_TObjSetupTextureCoordGen,
// which selects the source vector and the matrix size.
void load_mtx(KPL_TObj* t) {
  if (t->flags & TEX_MTX_DIRTY) {
    info_of(t)->make_mtx(t);
    t->flags &= ~TEX_MTX_DIRTY;
  }
  Mtx m;
  switch (coord_mode(t)) {
    // The input is a unit normal. This is the texture matrix applied to (x/2 + 1/2, -y/2 + 1/2,
    // 1), which brings -1..1 into 0..1 and turns y over. With an identity matrix, x = -1 gives s =
    // 0 and y = 1 gives t = 0.
    case TEX_COORD_REFLECTION:
      for (int r = 0; r < 3; ++r) {
        const f32 a = t->mtx[r][0], b = t->mtx[r][1], c = t->mtx[r][2], d = t->mtx[r][3];
        m[r][0] = a / 2;
        m[r][1] = -b / 2;
        m[r][2] = 0;
        m[r][3] = a / 2 + b / 2 + c + d;
      }
      GXLoadTexMtxImm(m, t->mtxid, GX_MTX3x4);
      return;
    case TEX_COORD_HILIGHT: {
      // These rows make both coordinates 1 for any normal, which is the result when there is no
      // infinite light.
      memset(m, 0, sizeof m);
      m[0][3] = 1.0f;
      m[1][3] = 1.0f;
      KPL_LObj* light = KPL_LObjGetCurrentByType(LOBJ_INFINITE);
      if (light != nullptr) {
        KPL_CObj* cam = KPL_CObjGetCurrent();
        KPL_ASSERT_LINE(kTObjFile, __LINE__, cam != nullptr, "cobj");
        Vec d{0, 0, 0};
        KPL_LObjGetLightVector(light, &d);
        // Only the rotation and scale part is applied, because the light vector is a direction and
        // the camera's position must not shift it.
        C_MTXMultVecSR(KPL_CObjGetViewingMtxPtr(cam), &d, &d);
        // Adding the view axis (0, 0, -1) and normalising gives the axis halfway between light and
        // viewer. Its length is set to one half, so its product with a unit normal lies in
        // -0.5..0.5.
        d.z -= 1.0f;
        const f32 l = KPL_Sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
        // When the light vector cancels the view axis there is no direction to normalise; a zero
        // factor then gives every normal the same coordinate.
        const f32 k = l > 0.0f ? -0.5f / l : 0.0f;
        const Vec h{d.x * k, d.y * k, d.z * k};
        const Mtx& tm = t->mtx;
        // Both rows use the same product of h and the normal. Adding one half moves it into 0..1
        // before the texture's scale and offset apply, so a normal that lies along h reaches 1.
        m[0][0] = h.x * tm[0][0];
        m[0][1] = h.y * tm[0][0];
        m[0][2] = h.z * tm[0][0];
        m[0][3] = tm[0][0] / 2 + tm[0][3];
        m[1][0] = h.x * tm[1][0];
        m[1][1] = h.y * tm[1][0];
        m[1][2] = h.z * tm[1][0];
        m[1][3] = tm[1][0] / 2 + tm[1][3];
      }
      // Also without a light: a third row of zeros would divide the coordinates by zero,
      // where the first two rows ask for (1, 1).
      m[2][3] = 1.0f;
      GXLoadTexMtxImm(m, t->mtxid, GX_MTX3x4);
      return;
    }
    case TEX_COORD_SHADOW: {
      KPL_CObj* cam = KPL_CObjGetCurrent();
      KPL_ASSERT_LINE(kTObjFile, __LINE__, cam != nullptr, "cobj");
      // The positions arrive in view space. The inverse viewing matrix takes them back to world
      // space, where the texture's own matrix projects them onto the shadow image.
      C_MTXConcat(t->mtx, KPL_CObjGetInvViewingMtxPtrDirect(cam), m);
      GXLoadTexMtxImm(m, t->mtxid, GX_MTX3x4);
      trace_shadow(t, cam, m);
      return;
    }
    case TEX_COORD_CAMERA: {
      KPL_CObj* cam = KPL_CObjGetCurrent();
      KPL_ASSERT_LINE(kTObjFile, __LINE__, cam != nullptr, "cobj");
      Mtx p;
      const auto& pp = cam->projection_param;
      switch (cam->projection_type) {
        case PROJ_PERSPECTIVE:
          // The camera's own projection, with scales and offsets that turn the screen range -1..1
          // into 0..1 and point t downwards. The texture matrix is applied after it.
          C_MTXLightPerspective(p, pp.perspective.fov, pp.perspective.aspect, 0.5f, -0.5f, 0.5f, 0.5f);
          break;
        case PROJ_FRUSTUM:
          C_MTXLightFrustum(p, pp.frustum.top, pp.frustum.bottom, pp.frustum.left, pp.frustum.right, cam->near, 0.5f,
                            -0.5f, 0.5f, 0.5f);
          break;
        default:
          C_MTXLightOrtho(p, pp.ortho.top, pp.ortho.bottom, pp.ortho.left, pp.ortho.right, 0.5f, -0.5f, 0.5f, 0.5f);
          break;
      }
      C_MTXConcat(t->mtx, p, m);
      GXLoadTexMtxImm(m, t->mtxid, GX_MTX3x4);
      return;
    }
    case TEX_COORD_SCREEN:
      // Passes x and y through and sets the divisor to 1; the texture's own matrix plays no part
      // in this mode.
      memset(m, 0, sizeof m);
      m[0][0] = 1.0f;
      m[1][1] = 1.0f;
      m[2][3] = 1.0f;
      GXLoadTexMtxImm(m, t->mtxid, GX_MTX3x4);
      return;
    // A bump texture uses an ordinary 2x4 texture matrix, while the others use post-transform
    // matrices, which GX takes only as 3x4.
    default: GXLoadTexMtxImm(t->mtx, t->mtxid, is_bump(t) ? GX_MTX2x4 : GX_MTX3x4); return;
  }
}

// The palettes loaded in one set-up. A palette is the same one when it is the same palette
// record, or has the same data, format and size; equal sizes alone would draw a second
// palette of that size with the first one's colours.
struct Palettes {
  // loaded and names run in parallel and are valid below count.
  const KPL_Tlut* loaded[kMaxPalettes];
  u32 names[kMaxPalettes];
  u32 count = 0;
  u32 next_small = GX_TLUT0;
  u32 next_big = GX_BIGTLUT0;

  // Returns the hardware name of a palette, loading it on first use. Palettes of up to 256 entries
  // take names counted from GX_TLUT0, larger ones from GX_BIGTLUT0, so the two sizes do not share
  // slots.
  u32 name_for(const KPL_Tlut* p) {
    for (u32 i = 0; i < count; ++i) {
      const KPL_Tlut* q = loaded[i];
      if (q == p || (q->lut == p->lut && q->fmt == p->fmt && q->n_entries == p->n_entries)) return names[i];
    }
    if (count == kMaxPalettes) return 0;
    const u32 name = p->n_entries <= 256 ? next_small++ : next_big++;
    GXTlutObj obj;
    GXInitTlutObj(&obj, p->lut, static_cast<GXTlutFmt>(p->fmt), p->n_entries);
    GXLoadTlut(&obj, name);
    loaded[count] = p;
    names[count] = name;
    ++count;
    return name;
  }
};

// The palette a texture draws with: its own, or the one of its palette table that its
// animation chose. The number comes from a key-frame curve and may lie past the table,
// which then leaves the texture its own palette.
const KPL_Tlut* palette_of(const KPL_TObj* t) {
  if (t->tlut_no == 255 || t->tluttbl == nullptr) return t->tlut;
  for (u32 i = 0; t->tluttbl[i] != nullptr; ++i) {
    // The table's length is not stored, so the number is found by counting up to the null end.
    if (i == t->tlut_no) return t->tluttbl[i];
  }
  kpl::fault("palette number");
  return t->tlut;
}

void load_texture(KPL_TObj* t, Palettes& palettes) {
  const u8* img = image_of(t);
  if (img == nullptr) return;
  const u8* id = t->imagedesc;
  const u16 w = kpl::be16(id + 4);
  const u16 h = kpl::be16(id + 6);
  const u32 fmt = kpl::be32(id + 8);
  const bool mipmap = kpl::be32(id + 12) != 0;
  const u8* lod = t->lod != nullptr ? t->lod : kDefaultLod;
  u32 min_filter = kpl::be32(lod);
  GXTexObj obj;
  // The direct colour formats need only the image. The palette formats, 8 to 10, must have their
  // palette in hardware first, because the texture object records its name.
  if (fmt <= 6 || fmt == 14) {
    GXInitTexObj(&obj, img, w, h, static_cast<GXTexFmt>(fmt), static_cast<GXTexWrapMode>(t->wrap_s),
                 static_cast<GXTexWrapMode>(t->wrap_t), mipmap ? GX_TRUE : GX_FALSE);
  } else if (fmt >= 8 && fmt <= 10) {
    const KPL_Tlut* p = palette_of(t);
    KPL_ASSERT_LINE(kTObjFile, __LINE__, p != nullptr, "tlut");
    const u32 name = palettes.name_for(p);
    GXInitTexObjCI(&obj, img, w, h, static_cast<GXCITexFmt>(fmt), static_cast<GXTexWrapMode>(t->wrap_s),
                   static_cast<GXTexWrapMode>(t->wrap_t), mipmap ? GX_TRUE : GX_FALSE, name);
    // Palette textures keep linear filtering within a level but take the nearest level instead of
    // mixing two. The default LOD asks for trilinear, so it is changed here too.
    if (min_filter == GX_LIN_MIP_LIN) min_filter = GX_LIN_MIP_NEAR;
  } else {
    KPL_ASSERT_LINE(kTObjFile, __LINE__, false, "0");
  }
  // Without mipmaps only near or linear is possible, and the low bit holds that choice:
  // GX_LIN_MIP_LIN, 5, becomes GX_LINEAR, 1. This has to follow the palette adjustment, which
  // compares the full value.
  if (!mipmap) min_filter &= 1u;
  // The level range comes from the image description; the bias, the two flags and the anisotropy
  // come from the LOD description.
  GXInitTexObjLOD(&obj, static_cast<GXTexFilter>(min_filter), static_cast<GXTexFilter>(t->magFilt), kpl::bef(id + 16),
                  kpl::bef(id + 20), kpl::bef(lod + 4), lod[8] ? GX_TRUE : GX_FALSE, lod[9] ? GX_TRUE : GX_FALSE,
                  static_cast<GXAnisotropy>(kpl::be32(lod + 12)));
  GXLoadTexObj(&obj, static_cast<GXTexMapID>(t->id));
}

// One half of the bump effect: the texture times the rasterised colour, added to or subtracted
// from the colour so far as op says. Alpha passes through.
void two_stage_setup(u32 stage, u32 coord, u32 map, u32 op, u8 clamp) {
  GXSetTevOrder(static_cast<GXTevStageID>(stage), static_cast<GXTexCoordID>(coord), static_cast<GXTexMapID>(map),
                GX_COLOR0A0);
  GXSetTevColorIn(static_cast<GXTevStageID>(stage), GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_CPREV);
  GXSetTevColorOp(static_cast<GXTevStageID>(stage), static_cast<GXTevOp>(op), GX_TB_ZERO, GX_CS_SCALE_1, clamp,
                  GX_TEVPREV);
  GXSetTevAlphaIn(static_cast<GXTevStageID>(stage), GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
  GXSetTevAlphaOp(static_cast<GXTevStageID>(stage), static_cast<GXTevOp>(op), GX_TB_ZERO, GX_CS_SCALE_1, clamp,
                  GX_TEVPREV);
}

void tobj_info_init() {
  kplInitClassInfo(&kplTObj.parent, &kplObj, KPL_CLASS_LIBRARY_NAME, "kpl_tobj", sizeof(KPL_TObjInfo),
                   sizeof(KPL_TObj));
  // These assignments follow kplInitClassInfo so that they stand whatever it writes into the
  // record.
  kplTObj.parent.init = tobj_init;
  kplTObj.parent.release = tobj_release;
  kplTObj.parent.amnesia = tobj_amnesia;
  kplTObj.make_mtx = make_texture_mtx;
  kplTObj.load = tobj_load;
  kplTObj.make_texp = tobj_make_texp;
  kplTObj.update = tobj_update;
}

}  // namespace

extern "C" {

// Only the initialising function is set statically; tobj_info_init fills in the methods when it
// runs.
KPL_TObjInfo kplTObj = {{{tobj_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr},
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};

KPL_ClassInfo* KPL_TObjGetDefaultClass(void) { return s_default_class != nullptr ? s_default_class : &kplTObj.parent; }

KPL_TObj* KPL_TObjAlloc(void) {
  auto* t = static_cast<KPL_TObj*>(kplNew(KPL_TObjGetDefaultClass()));
  KPL_ASSERT_LINE(kTObjFile, __LINE__, t != nullptr, "tobj");
  return t;
}

// Loads a chain in the order of its descriptions and returns its head, or null for a null
// description. Each object loads through its class. The count limit ends the loop even if the
// descriptions form a ring.
KPL_TObj* KPL_TObjLoadDesc(const KPL_TObjDesc* desc) {
  KPL_TObj* first = nullptr;
  KPL_TObj** link = &first;
  const u8* d = kpl::desc_ptr(desc, kTObjDescBytes, "texture description");
  for (u32 n = 0; d != nullptr && n < kpl::kMaxChain; ++n) {
    KPL_ClassInfo* info = kplSearchClassInfo(nullptr);
    auto* t = static_cast<KPL_TObj*>(kplNew(info != nullptr ? info : KPL_TObjGetDefaultClass()));
    KPL_ASSERT_LINE(kTObjFile, __LINE__, t != nullptr, "tobj");
    info_of(t)->load(t, reinterpret_cast<const KPL_TObjDesc*>(d));
    *link = t;
    // link always points at the empty slot for the next texture, so the first one needs no special
    // case.
    link = &t->next;
    d = kpl::desc(kpl::be32(d + 4), kTObjDescBytes, "texture description");
  }
  return first;
}

// Shares out the maps, matrices and coordinates and returns how many coordinates were used. The
// numbering follows the order GX demands of its generators: ordinary coordinates first, then bump,
// then those made from colours. Within the ordinary ones, the generated modes come before the
// textures with plain coordinates.
s32 KPL_TObjAssignResources(KPL_TObj* list) {
  KPL_TObj* toon = nullptr;
  KPL_TObj* bump = nullptr;
  for (KPL_TObj* t = list; t != nullptr; t = t->next) {
    // A later toon or bump texture replaces an earlier one, so the last of each kind is used and
    // the others end up without a map.
    if (coord_mode(t) == TEX_COORD_TOON) {
      toon = t;
    } else if (is_bump(t)) {
      bump = t;
    }
  }
  // Leaves room for the special textures. With both present, 5 maps remain for ordinary ones;
  // their 5 coordinates, two for bump and one for toon make the hardware's 8.
  const u32 limit = 8 - (bump != nullptr ? 2 : 0) - (toon != nullptr ? 1 : 0);
  u32 maps = 0;
  u32 coords = 0;
  for (KPL_TObj* t = list; t != nullptr; t = t->next) {
    t->id = kNoMap;
    if (t == toon || t == bump || coord_mode(t) == TEX_COORD_TOON || is_bump(t)) continue;
    if (maps >= limit) continue;
    t->id = s32(maps++);
    if (t->id > 7) KPL_Panic(kTObjFile, __LINE__, "unexpected texmap id.\n");
    // A matrix takes three rows and GX numbers them by row: the texture with map 2 gets
    // GX_PTTEXMTX0 + 6.
    t->mtxid = GX_PTTEXMTX0 + 3 * t->id;
    const u32 mode = coord_mode(t);
    if ((mode >= 1 && mode <= 3) || mode == 5 || mode == 6) t->coord = s32(coords++);
  }
  for (KPL_TObj* t = list; t != nullptr; t = t->next) {
    if (t->id != s32(kNoMap) && coord_mode(t) == TEX_COORD_UV && !is_bump(t)) t->coord = s32(coords++);
  }
  if (bump != nullptr) {
    bump->id = s32(maps++);
    bump->mtxid = GX_TEXMTX9;
    bump->coord = s32(coords);
    // Bump needs a second coordinate, directly after the first, for the sample shifted towards the
    // light.
    coords += 2;
  }
  if (toon != nullptr) {
    toon->id = s32(maps++);
    toon->coord = s32(coords++);
  }
  return s32(coords);
}

// Makes a list current and loads its matrices, images and palettes. Resources are assigned first
// because loading uses each texture's id and mtxid. A null list only clears the current one.
void KPL_TObjSetup(KPL_TObj* list) {
  s_current = list;
  if (list == nullptr) return;
  const s32 coords = KPL_TObjAssignResources(list);
  // The argument is the index of the last coordinate in use, so a list that uses none must not get
  // here: 0 - 1 would wrap to a huge number.
  if (coords > 0) KPL_StateRegisterTexGen(u32(coords - 1));
  // Created anew for each call, so palette names are shared between the textures of one list but
  // not carried over to the next.
  Palettes palettes;
  for (KPL_TObj* t = list; t != nullptr; t = t->next) {
    if (t->id == s32(kNoMap)) continue;
    // Toon coordinates come straight from a colour channel and use no matrix.
    if (coord_mode(t) != TEX_COORD_TOON) load_mtx(t);
    load_texture(t, palettes);
  }
}

// Programs one generator for each texture, two for bump. It relies on the ids, coordinates and
// matrices that KPL_TObjSetup assigned to the same list.
void KPL_TObjSetupTextureCoordGen(KPL_TObj* list) {
  for (KPL_TObj* t = list; t != nullptr; t = t->next) {
    if (t->id == s32(kNoMap)) continue;
    const auto coord = static_cast<GXTexCoordID>(t->coord);
    switch (coord_mode(t)) {
      case TEX_COORD_REFLECTION:
      case TEX_COORD_HILIGHT:
      case TEX_COORD_CAMERA:
        // The normal is transformed and then normalised before the texture's matrix. The
        // reflection and highlight matrices of load_mtx count on that unit length.
        GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, GX_TRUE, u32(t->mtxid));
        break;
      case TEX_COORD_SHADOW:
        // The position goes to view space, where the shadow matrix expects it. It is not
        // normalised, since that would lose the distance the projection needs.
        GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_POS, GX_PNMTX0, GX_FALSE, u32(t->mtxid));
        break;
      case TEX_COORD_SCREEN:
        GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_POS, GX_IDENTITY, GX_TRUE, u32(t->mtxid));
        break;
      case TEX_COORD_TOON:
        GXSetTexCoordGen2(coord, GX_TG_SRTG, static_cast<GXTexGenSrc>(t->src), GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        break;
      default:
        if (is_bump(t)) {
          GXSetTexCoordGen2(coord, GX_TG_MTX2x4, static_cast<GXTexGenSrc>(t->src), u32(t->mtxid), GX_FALSE,
                            GX_PTIDENTITY);
          // The lowest diffuse light in the mask drives the bump: a mask of 6 picks light 1 and so
          // GX_TG_BUMP1. An empty mask falls back to light 0.
          u32 light = 0;
          const u32 mask = KPL_LObjGetLightMaskDiffuse();
          for (u32 i = 0; i < 8; ++i) {
            if (mask & (1u << i)) {
              light = i;
              break;
            }
          }
          // The second coordinate starts from the first one's result and shifts it by the light,
          // so the first has to be generated before it.
          GXSetTexCoordGen2(static_cast<GXTexCoordID>(t->coord + 1), static_cast<GXTexGenType>(GX_TG_BUMP0 + light),
                            static_cast<GXTexGenSrc>(KPL_TexCoordID2TexGenSrc(u32(t->coord))), GX_IDENTITY, GX_FALSE,
                            GX_PTIDENTITY);
        } else {
          GXSetTexCoordGen2(coord, GX_TG_MTX2x4, static_cast<GXTexGenSrc>(t->src), GX_IDENTITY, GX_FALSE,
                            u32(t->mtxid));
        }
        break;
    }
  }
}

void KPL_TObjSetupVolatileTev(KPL_TObj* list, u32) {
  for (KPL_TObj* t = list; t != nullptr; t = t->next) {
    if (t->id == s32(kNoMap)) continue;
    if (is_bump(t)) {
      // Adds the sample at the plain coordinate and then subtracts the one at the shifted
      // coordinate, so flat areas cancel out. The add must not clamp: from 0.8, adding 0.5 gives
      // 1.3 and subtracting 0.5 returns to 0.8, where a clamped 1.0 would end at 0.5.
      two_stage_setup(KPL_StateAssignTev(), u32(t->coord), u32(t->id), GX_TEV_ADD, GX_FALSE);
      two_stage_setup(KPL_StateAssignTev(), u32(t->coord + 1), u32(t->id), GX_TEV_SUB, GX_TRUE);
    }
    if (t->flags & TEX_SHADOW_RUN) {
      // Takes the flagged texture and the shadow textures that directly follow it; the first one
      // in another mode ends the run.
      for (KPL_TObj* s = t; s != nullptr && (s == t || coord_mode(s) == TEX_COORD_SHADOW); s = s->next) {
        const auto stage = static_cast<GXTevStageID>(KPL_StateAssignTev());
        GXSetTevOrder(stage, static_cast<GXTexCoordID>(s->coord), static_cast<GXTexMapID>(s->id), GX_COLOR_NULL);
        // Each shadow multiplies the colour so far: 0.8 under a shadow value of 0.5 becomes 0.4.
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
        GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
      }
      // The run ends the whole walk, so textures behind it add no stages here.
      return;
    }
  }
}

void KPL_TObjAnim(KPL_TObj* t) {
  if (t == nullptr) return;
  // The update function is taken from the object's class, so a derived class can handle tracks of
  // its own.
  KPL_AObjInterpretAnim(t->aobj, t, info_of(t)->update);
}

void KPL_TObjAnimAll(KPL_TObj* list) {
  for (KPL_TObj* t = list; t != nullptr; t = t->next) KPL_TObjAnim(t);
}

void KPL_TObjReqAnimByFlags(KPL_TObj* t, f32 frame, u32 flags) {
  if (t != nullptr && (flags & 0x10u)) KPL_AObjReqAnim(t->aobj, frame);
}

void KPL_TObjReqAnimAllByFlags(KPL_TObj* list, f32 frame, u32 flags) {
  for (KPL_TObj* t = list; t != nullptr; t = t->next) KPL_TObjReqAnimByFlags(t, frame, flags);
}

// Attaches the first animation in the chain whose id equals the texture's, replacing its
// animation, image table and palette table. Without a match the texture keeps what it has.
void KPL_TObjAddAnim(KPL_TObj* t, const KPL_TexAnim* texanim) {
  if (t == nullptr) return;
  const u8* a = kpl::desc_ptr(texanim, 24, "texture animation");
  for (u32 n = 0; a != nullptr && n < kpl::kMaxChain; ++n) {
    if (kpl::be32(a + 4) == t->anim_id) {
      KPL_AObjRemove(t->aobj);
      t->aobj = KPL_AObjLoadDesc(
          reinterpret_cast<const KPL_AObjDesc*>(kpl::desc(kpl::be32(a + 8), 16, "animation description")));
      const u16 n_images = kpl::be16(a + 20);
      const u16 n_tluts = kpl::be16(a + 22);
      t->imagetbl = kpl::desc(kpl::be32(a + 12), 4u * n_images, "image table");
      free_tluttbl(t);
      const u8* tbl = n_tluts != 0 ? kpl::desc(kpl::be32(a + 16), 4u * n_tluts, "palette table") : nullptr;
      if (tbl != nullptr) {
        // One slot more than the count, for the null that ends the table: three palettes need four
        // pointers.
        t->tluttbl = static_cast<KPL_Tlut**>(KPL_MemAlloc(sizeof(KPL_Tlut*) * (n_tluts + 1u)));
        KPL_ASSERT_LINE(kTObjFile, __LINE__, t->tluttbl != nullptr, "tobj->tluttbl");
        u32 k = 0;
        for (u32 i = 0; i < n_tluts; ++i) {
          KPL_Tlut* p = KPL_TlutLoadDesc(reinterpret_cast<const KPL_TlutDesc*>(
              kpl::desc(kpl::be32(tbl + 4 * i), kTlutDescBytes, "palette description")));
          // Palettes that failed to load are left out, because a null in the middle would end the
          // table for its readers.
          if (p != nullptr) t->tluttbl[k++] = p;
        }
        t->tluttbl[k] = nullptr;
      }
      // An old number would refer to the table just freed, so the texture shows its own palette
      // until a track chooses another.
      t->tlut_no = 255;
      return;
    }
    a = kpl::desc(kpl::be32(a), 24, "texture animation");
  }
}

void KPL_TObjAddAnimToList(KPL_TObj* list, const KPL_TexAnim* texanim) {
  for (KPL_TObj* t = list; t != nullptr; t = t->next) KPL_TObjAddAnim(t, texanim);
}

void KPL_TObjAddNext(KPL_TObj* t, KPL_TObj* next) {
  if (t == nullptr || next == nullptr) return;
  // Overwrites the link of the inserted texture, so next must be a single texture; anything that
  // followed it is no longer reached through it.
  next->next = t->next;
  t->next = next;
}

// Releases what the object holds and then destroys the object itself, both through its class. It
// does not unlink the texture, so the caller has to mend a chain that still points at it.
void KPL_TObjRemove(KPL_TObj* t) {
  if (t == nullptr) return;
  KPL_ClassInfo* info = t->parent.parent.class_info;
  info->release(&t->parent.parent);
  info->destroy(&t->parent.parent);
}

void KPL_TObjRemoveAll(KPL_TObj* list) {
  while (list != nullptr) {
    // The link is read before the removal, since the object is gone afterwards.
    KPL_TObj* next = list->next;
    KPL_TObjRemove(list);
    list = next;
  }
}

KPL_TObj* _KPL_TObjGetCurrentByType(KPL_TObj* from, u32 mode) {
  // With a null from the search starts at the head of the current list, otherwise just after from.
  // Passing the last result back in walks through all textures of one mode.
  for (KPL_TObj* t = from != nullptr ? from->next : s_current; t != nullptr; t = t->next) {
    if (coord_mode(t) == mode) return t;
  }
  return nullptr;
}

u32 KPL_Index2TexMap(u32 i) {
  if (i <= 7) return i;
  KPL_ASSERT_LINE(kTObjFile, __LINE__, false, "0");
  return 0;
}

u32 KPL_Index2TexCoord(u32 i) {
  if (i <= 7) return i;
  KPL_ASSERT_LINE(kTObjFile, __LINE__, false, "0");
  return 0;
}

u32 KPL_Index2TexMtx(u32 i) {
  // Matrices lie three rows apart, so index 4 gives GX_TEXMTX0 + 12. Index 10 stands for the
  // identity.
  if (i <= 9) return GX_TEXMTX0 + 3 * i;
  if (i == 10) return GX_IDENTITY;
  char text[64];
  snprintf(text, sizeof text, "texmtx index exceed hardware limit (%d).\n", int(i));
  OSReport("%s", text);
  KPL_Panic(kTObjFile, __LINE__, text);
  return GX_IDENTITY;
}

u32 KPL_TexCoordID2TexGenSrc(u32 coord) {
  // GX offers only coordinates 0 to 6 as a source, since the last one has no later generator to
  // feed.
  if (coord <= 6) return GX_TG_TEXCOORD0 + coord;
  KPL_ASSERT_LINE(kTObjFile, __LINE__, false, "0");
  return GX_TG_TEXCOORD0;
}

KPL_Tlut* KPL_TlutAlloc(void) {
  auto* p = static_cast<KPL_Tlut*>(KPL_MemAlloc(sizeof(KPL_Tlut)));
  KPL_ASSERT_LINE(kTObjFile, __LINE__, p != nullptr, "tlut");
  memset(p, 0, sizeof *p);
  return p;
}

// Makes a palette record that the caller owns. Its entries stay where the description points, and
// KPL_TlutFree frees the record alone.
KPL_Tlut* KPL_TlutLoadDesc(const KPL_TlutDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kTlutDescBytes, "palette description");
  if (d == nullptr) return nullptr;
  KPL_Tlut* p = KPL_TlutAlloc();
  p->lut = const_cast<u8*>(kpl::at(kpl::be32(d)));
  p->fmt = kpl::be32(d + 4);
  p->tlut_name = kpl::be32(d + 8);
  p->n_entries = kpl::be16(d + 12);
  // The palette's entries lie in the archive, as the description does; one that does not
  // is no palette (drawing skips it).
  if (p->lut != nullptr && !kpl::in_archive(p->lut, u64(p->n_entries) * 2)) {
    kpl::fault("palette data");
    p->lut = nullptr;
  }
  return p;
}

void KPL_TlutFree(KPL_Tlut* tlut) { KPL_Free(tlut); }
void KPL_TlutRemove(KPL_Tlut* tlut) { KPL_TlutFree(tlut); }

KPL_TObjTev* KPL_TObjTevAlloc(void) {
  auto* t = static_cast<KPL_TObjTev*>(KPL_MemAlloc(sizeof(KPL_TObjTev)));
  KPL_ASSERT_LINE(kTObjFile, __LINE__, t != nullptr, "tev");
  memset(t, 0, sizeof *t);
  return t;
}

KPL_TObjTev* KPL_TObjTevLoadDesc(const KPL_TObjTevDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kTevDescBytes, "texture TEV");
  if (d == nullptr) return nullptr;
  KPL_TObjTev* t = KPL_TObjTevAlloc();
  // The first 28 bytes are single-byte fields and need no byte swap, so they are copied as they
  // are; KPL_TObjTev must keep the description's layout there. Only the active word is converted.
  memcpy(t, d, 28);
  t->active = kpl::be32(d + 28);
  return t;
}

void KPL_TObjTevFree(KPL_TObjTev* tev) { KPL_Free(tev); }
void KPL_TObjTevRemove(KPL_TObjTev* tev) { KPL_TObjTevFree(tev); }

// The record is raw bytes in the description's big-endian layout, which image_of and load_texture
// decode. A texture does not free its image description when released, so whoever allocates one
// must remove it.
u8* KPL_ImageDescAlloc(void) {
  auto* d = static_cast<u8*>(KPL_MemAlloc(kImageDescBytes));
  KPL_ASSERT_LINE(kTObjFile, __LINE__, d != nullptr, "imagedesc");
  memset(d, 0, kImageDescBytes);
  return d;
}

void KPL_ImageDescFree(u8* desc) { KPL_Free(desc); }
void KPL_ImageDescRemove(u8* desc) { KPL_ImageDescFree(desc); }

}  // extern "C"
