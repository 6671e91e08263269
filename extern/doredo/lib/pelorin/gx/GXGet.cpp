// Read-back of the API-side state: nothing here touches the command stream.
#include "gx_write.hpp"
#include "pelorin/gx.h"

using namespace doredo::gx::api;

namespace {

// An explicit mWidth wins. Otherwise the packed word is used, which stores width minus one in its
// low ten bits: 639 there gives 640. A word of all ones counts as not set and gives 0 rather than
// 1024.
u32 texobj_width(const GXTexObj_* t) {
  if (t->mWidth != 0) return t->mWidth;
  if (t->image0 == 0xFFFFFFFFu) return 0;
  return (t->image0 & 0x3FF) + 1;
}

// Same order of choice as the width, with height minus one in bits 10-19.
u32 texobj_height(const GXTexObj_* t) {
  if (t->mHeight != 0) return t->mHeight;
  if (t->image0 == 0xFFFFFFFFu) return 0;
  return ((t->image0 >> 10) & 0x3FF) + 1;
}

// Here all ones, not 0, means no explicit format, since 0 is itself a valid texture format. The
// fallback can only give the four-bit value kept in the packed word.
u32 texobj_format(const GXTexObj_* t) { return t->mFormat != 0xFFFFFFFFu ? t->mFormat : (t->image0 >> 20) & 15; }

struct FmtFieldRead {
  u32 cnt;
  u32 type;
  u32 frac;
  bool present;
};

// The inverse of SETVAT() in GXGeometry.cpp: a bit position moved in one must move in the other.
// The index must be 0 to 7; both public getters end up here with it masked.
FmtFieldRead read_format(u32 f, GXAttr attr) {
  const u32 va = sGXData.vatA[f];
  const u32 vb = sGXData.vatB[f];
  const u32 vc = sGXData.vatC[f];
  switch (attr) {
    case GX_VA_POS: return {get_field(va, 0, 1), get_field(va, 1, 3), get_field(va, 4, 5), true};
    case GX_VA_NRM:
    case GX_VA_NBT: {
      const u32 type = get_field(va, 10, 3);
      u32 cnt = GX_NRM_XYZ;
      // Bit 31 counts only when bit 9 is set: bit 9 alone is NBT, both together are NBT3, and
      // neither is XYZ.
      if (get_field(va, 9, 1) != 0) cnt = get_field(va, 31, 1) != 0 ? GX_NRM_NBT3 : GX_NRM_NBT;
      // The format keeps no normal fraction: the console's fixed ones are reported.
      const u32 frac = type == GX_S8 ? 6 : (type == GX_S16 ? 14 : 0);
      return {cnt, type, frac, true};
    }
    // Colours have no fraction, so 0 is reported for them.
    case GX_VA_CLR0: return {get_field(va, 13, 1), get_field(va, 14, 3), 0, true};
    case GX_VA_CLR1: return {get_field(va, 17, 1), get_field(va, 18, 3), 0, true};
    case GX_VA_TEX0: return {get_field(va, 21, 1), get_field(va, 22, 3), get_field(va, 25, 5), true};
    case GX_VA_TEX1: return {get_field(vb, 0, 1), get_field(vb, 1, 3), get_field(vb, 4, 5), true};
    case GX_VA_TEX2: return {get_field(vb, 9, 1), get_field(vb, 10, 3), get_field(vb, 13, 5), true};
    case GX_VA_TEX3: return {get_field(vb, 18, 1), get_field(vb, 19, 3), get_field(vb, 22, 5), true};
    // The one coordinate that is split over two words: count and type from vatB, fraction from
    // vatC.
    case GX_VA_TEX4: return {get_field(vb, 27, 1), get_field(vb, 28, 3), get_field(vc, 0, 5), true};
    case GX_VA_TEX5: return {get_field(vc, 5, 1), get_field(vc, 6, 3), get_field(vc, 9, 5), true};
    case GX_VA_TEX6: return {get_field(vc, 14, 1), get_field(vc, 15, 3), get_field(vc, 18, 5), true};
    case GX_VA_TEX7: return {get_field(vc, 23, 1), get_field(vc, 24, 3), get_field(vc, 27, 5), true};
    // Matrix indices and other attributes without a format get these fixed values instead of an
    // error.
    default: return {1, 0, 0, false};
  }
}

}  // namespace

extern "C" {

// Reads the saved words, so a change shows at once even while it still waits for the next draw. An
// attribute outside the branches reports GX_NONE.
void GXGetVtxDesc(GXAttr attr, GXAttrType* type) {
  const u32 lo = sGXData.vcdLo;
  u32 value = GX_NONE;
  if (attr <= GX_VA_TEX7MTXIDX) {
    value = get_field(lo, attr, 1);
  } else if (attr == GX_VA_POS) {
    value = get_field(lo, 9, 2);
  } else if (attr == GX_VA_NRM) {
    // The two type bits serve both NRM and NBT, so the presence flag decides who owns them. With
    // only NBT set to GX_INDEX8, NRM reports GX_NONE and NBT reports GX_INDEX8.
    value = sGXData.hasNrms ? get_field(lo, 11, 2) : 0u;
  } else if (attr == GX_VA_NBT) {
    value = sGXData.hasBiNrms ? get_field(lo, 11, 2) : 0u;
  } else if (attr == GX_VA_CLR0) {
    value = get_field(lo, 13, 2);
  } else if (attr == GX_VA_CLR1) {
    value = get_field(lo, 15, 2);
  } else if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7) {
    value = get_field(sGXData.vcdHi, 2 * (attr - GX_VA_TEX0), 2);
  }
  *type = static_cast<GXAttrType>(value);
}

// The caller's array needs room for 23 entries: 21 from GX_VA_PNMTXIDX to GX_VA_TEX7, then NBT and
// the terminator. The result has the form GXSetVtxDescv() takes, so a descriptor can be saved and
// set again.
void GXGetVtxDescv(GXVtxDescList* vcd) {
  u32 n = 0;
  for (u32 attr = GX_VA_PNMTXIDX; attr <= GX_VA_TEX7; ++attr, ++n) {
    vcd[n].attr = static_cast<GXAttr>(attr);
    GXGetVtxDesc(vcd[n].attr, &vcd[n].type);
  }
  // NBT's enum value lies beyond GX_VA_TEX7, so the loop does not reach it.
  vcd[n].attr = GX_VA_NBT;
  GXGetVtxDesc(GX_VA_NBT, &vcd[n].type);
  ++n;
  vcd[n].attr = GX_VA_NULL;
  vcd[n].type = GX_NONE;
}

// All three results are written without a null check, so the caller must pass valid pointers.
void GXGetVtxAttrFmt(GXVtxFmt idx, GXAttr attr, GXCompCnt* compCnt, GXCompType* compType, u8* shift) {
  const FmtFieldRead r = read_format(idx & 7, attr);
  *compCnt = static_cast<GXCompCnt>(r.cnt);
  *compType = static_cast<GXCompType>(r.type);
  *shift = static_cast<u8>(r.frac);
}

// Needs room for 13 entries: 12 attributes from position to texture coordinate 7 and the
// terminator. NBT gets no entry of its own, because the count in the normal's entry already tells
// XYZ, NBT and NBT3 apart.
void GXGetVtxAttrFmtv(GXVtxFmt fmt, GXVtxAttrFmtList* vat) {
  u32 n = 0;
  for (u32 attr = GX_VA_POS; attr <= GX_VA_TEX7; ++attr, ++n) {
    vat[n].attr = static_cast<GXAttr>(attr);
    GXGetVtxAttrFmt(fmt, vat[n].attr, &vat[n].cnt, &vat[n].type, &vat[n].frac);
  }
  // GX_VA_NULL ends the list for GXSetVtxAttrFmtv(); the remaining fields are filled so that none
  // is left with an undefined value.
  vat[n].attr = GX_VA_NULL;
  vat[n].cnt = GX_POS_XY;
  vat[n].type = GX_U8;
  vat[n].frac = 0;
}

void GXGetLineWidth(u8* width, GXTexOffset* texOffsets) {
  *width = static_cast<u8>(get_field(sGXData.lpSize, 0, 8));
  *texOffsets = static_cast<GXTexOffset>(get_field(sGXData.lpSize, 16, 3));
}

void GXGetPointSize(u8* pointSize, GXTexOffset* texOffsets) {
  *pointSize = static_cast<u8>(get_field(sGXData.lpSize, 8, 8));
  *texOffsets = static_cast<GXTexOffset>(get_field(sGXData.lpSize, 19, 3));
}

// Fills seven floats: the type first, 0 for perspective and 1 for anything else, then the six
// saved matrix values.
void GXGetProjectionv(f32* p) {
  p[0] = sGXData.projType != GX_PERSPECTIVE ? 1.0f : 0.0f;
  for (int i = 0; i < 6; ++i) p[i + 1] = sGXData.projMtx[i];
}

// Fills six floats from the saved viewport values; no register is decoded, so nothing is lost to
// packing.
void GXGetViewportv(f32* vp) {
  vp[0] = sGXData.vpLeft;
  vp[1] = sGXData.vpTop;
  vp[2] = sGXData.vpWd;
  vp[3] = sGXData.vpHt;
  vp[4] = sGXData.vpNearz;
  vp[5] = sGXData.vpFarz;
}

void GXGetCullMode(GXCullMode* mode) {
  // Indexed by the hardware code, this undoes the exchange in GXSetCullMode(): GX_CULL_FRONT was
  // stored as 2, and entry 2 gives it back.
  static constexpr GXCullMode kFromHardware[4] = {GX_CULL_NONE, GX_CULL_BACK, GX_CULL_FRONT, GX_CULL_ALL};
  *mode = kFromHardware[get_field(sGXData.genMode, 14, 2)];
}

// Takes off the 342 that GXSetScissor() added. The second corner is inclusive, hence the + 1: left
// 0 and width 640 are stored as 342 and 981, and 981 - 342 + 1 gives 640 again.
void GXGetScissor(u32* left, u32* top, u32* wd, u32* ht) {
  const u32 l = get_field(sGXData.suScis0, 12, 11);
  const u32 t = get_field(sGXData.suScis0, 0, 11);
  const u32 r = get_field(sGXData.suScis1, 12, 11);
  const u32 b = get_field(sGXData.suScis1, 0, 11);
  *left = l - 342;
  *top = t - 342;
  *wd = r - l + 1;
  *ht = b - t + 1;
}

// The object keeps a const pointer while the interface returns a plain one, so the const is cast
// away here.
void* GXGetTexObjData(const GXTexObj* tex_obj) { return const_cast<void*>(view(tex_obj)->data); }
u16 GXGetTexObjWidth(const GXTexObj* tex_obj) { return static_cast<u16>(texobj_width(view(tex_obj))); }
u16 GXGetTexObjHeight(const GXTexObj* tex_obj) { return static_cast<u16>(texobj_height(view(tex_obj))); }
GXTexFmt GXGetTexObjFmt(const GXTexObj* tex_obj) { return static_cast<GXTexFmt>(texobj_format(view(tex_obj))); }
// The wrap modes sit side by side in mode0: S in bits 0-1, T in bits 2-3.
GXTexWrapMode GXGetTexObjWrapS(const GXTexObj* tex_obj) { return static_cast<GXTexWrapMode>(view(tex_obj)->mode0 & 3); }
GXTexWrapMode GXGetTexObjWrapT(const GXTexObj* tex_obj) {
  return static_cast<GXTexWrapMode>((view(tex_obj)->mode0 >> 2) & 3);
}
GXBool GXGetTexObjMipMap(const GXTexObj* tex_obj) { return view(tex_obj)->flags & 1; }
u32 GXGetTexObjTlut(const GXTexObj* tex_obj) { return view(tex_obj)->tlut; }

// Built from the single getters, so the fallbacks for size and format apply here too. Every output
// pointer must be valid.
void GXGetTexObjAll(const GXTexObj* tex_obj, void** image_ptr, u16* width, u16* height, GXTexFmt* format,
                    GXTexWrapMode* wrap_s, GXTexWrapMode* wrap_t, u8* mipmap) {
  *image_ptr = GXGetTexObjData(tex_obj);
  *width = GXGetTexObjWidth(tex_obj);
  *height = GXGetTexObjHeight(tex_obj);
  *format = GXGetTexObjFmt(tex_obj);
  *wrap_s = GXGetTexObjWrapS(tex_obj);
  *wrap_t = GXGetTexObjWrapT(tex_obj);
  *mipmap = GXGetTexObjMipMap(tex_obj);
}

// The mode is not stored as a number but worked out from three enable bits, and their order
// matters: with bits 11 and 0 both set the answer is GX_BM_SUBTRACT, and logic is reported only
// when neither is set. A caller may pass null for any result it does not need.
void GXGetBlendMode(GXBlendMode* type, GXBlendFactor* src, GXBlendFactor* dst, GXLogicOp* op) {
  const u32 r = sGXData.cmode0;
  GXBlendMode t = GX_BM_NONE;
  if (get_field(r, 11, 1) != 0) {
    t = GX_BM_SUBTRACT;
  } else if (get_field(r, 0, 1) != 0) {
    t = GX_BM_BLEND;
  } else if (get_field(r, 1, 1) != 0) {
    t = GX_BM_LOGIC;
  }
  if (type != nullptr) *type = t;
  if (src != nullptr) *src = static_cast<GXBlendFactor>(get_field(r, 8, 3));
  if (dst != nullptr) *dst = static_cast<GXBlendFactor>(get_field(r, 5, 3));
  if (op != nullptr) *op = static_cast<GXLogicOp>(get_field(r, 12, 4));
}

void GXGetColorUpdate(GXBool* enabled) {
  if (enabled != nullptr) *enabled = static_cast<GXBool>(get_field(sGXData.cmode0, 3, 1));
}

void GXGetAlphaUpdate(GXBool* enabled) {
  if (enabled != nullptr) *enabled = static_cast<GXBool>(get_field(sGXData.cmode0, 4, 1));
}

void GXGetDither(GXBool* dither) {
  if (dither != nullptr) *dither = static_cast<GXBool>(get_field(sGXData.cmode0, 2, 1));
}

// The enable bit sits just above the eight-bit value: 0x180 reads as enabled with alpha 128.
void GXGetDstAlpha(GXBool* enabled, u8* value) {
  if (enabled != nullptr) *enabled = static_cast<GXBool>(get_field(sGXData.cmode1, 8, 1));
  if (value != nullptr) *value = static_cast<u8>(get_field(sGXData.cmode1, 0, 8));
}

// The compare function lies between the two enable bits: 0x17 reads as compare on, function 3
// (GX_LEQUAL) and update on.
void GXGetZMode(GXBool* compare_enable, GXCompare* func, GXBool* update_enable) {
  const u32 r = sGXData.zmode;
  if (compare_enable != nullptr) *compare_enable = static_cast<GXBool>(get_field(r, 0, 1));
  if (func != nullptr) *func = static_cast<GXCompare>(get_field(r, 1, 3));
  if (update_enable != nullptr) *update_enable = static_cast<GXBool>(get_field(r, 4, 1));
}

// This setting comes from peCtrl, not from zmode with the other depth settings.
void GXGetZCompLoc(GXBool* before_tex) {
  if (before_tex != nullptr) *before_tex = static_cast<GXBool>(get_field(sGXData.peCtrl, 6, 1));
}

}  // extern "C"
