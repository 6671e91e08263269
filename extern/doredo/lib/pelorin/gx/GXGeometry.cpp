// Vertex descriptor, attribute formats, arrays and texture coordinate generation. The
// descriptor and formats wait in the deferred state and go out once before the next draw,
// however many attributes the game changed.
#include "gx_write.hpp"
#include "pelorin/gx.h"

using namespace doredo::gx::api;

namespace {

// Only the saved descriptor words change here, and a normal is merely noted as a flag and a type,
// so each caller must run finish_vcd() after its last attribute. An attribute that matches no
// branch changes nothing.
void SETVCDATTR(GXAttr attr, GXAttrType type) {
  u32& lo = sGXData.vcdLo;
  // The matrix index attributes come first in the enum, so the attribute's own value serves as its
  // bit number, 0 to 8.
  if (attr <= GX_VA_TEX7MTXIDX) {
    lo = set_field(lo, attr, 1, type & 1);
  } else if (attr == GX_VA_POS) {
    lo = set_field(lo, 9, 2, type);
  } else if (attr == GX_VA_NRM || attr == GX_VA_NBT) {
    // NRM and NBT share one two-bit field, so each keeps its own presence flag. Switching one off
    // leaves nrmType alone: NRM as GX_INDEX8 followed by NBT as GX_NONE still ends up as
    // GX_INDEX8.
    const u8 present = type != GX_NONE;
    (attr == GX_VA_NRM ? sGXData.hasNrms : sGXData.hasBiNrms) = present;
    if (present) {
      sGXData.nrmType = type;
    }
  } else if (attr == GX_VA_CLR0) {
    lo = set_field(lo, 13, 2, type);
  } else if (attr == GX_VA_CLR1) {
    lo = set_field(lo, 15, 2, type);
  } else if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7) {
    // Two bits for each coordinate: GX_VA_TEX3 lands in bits 6-7.
    sGXData.vcdHi = set_field(sGXData.vcdHi, 2 * (attr - GX_VA_TEX0), 2, type);
  }
}

// The normal bits always follow the two presence flags, whichever was named last.
void finish_vcd() {
  // Cleared first, so that with both flags off the field reads as GX_NONE instead of keeping an
  // old type.
  sGXData.vcdLo = set_field(sGXData.vcdLo, 11, 2, 0);
  if (sGXData.hasNrms || sGXData.hasBiNrms) {
    sGXData.vcdLo = set_field(sGXData.vcdLo, 11, 2, sGXData.nrmType);
  }
  sGXData.dirtyState |= GX_DIRTY_VCD;
}

// Where one texture coordinate's format sits: the word that holds it, then the lowest bit of its
// count, type and fraction.
struct FmtField {
  u8 word;  // 0 vatA, 1 vatB, 2 vatC
  u8 cnt;
  u8 type;
  u8 frac;  // 0xFF: none
};

// Texture coordinates 1 to 7; coordinate 4's fraction lives in vatC bits 0-4.
constexpr FmtField kTexFields[8] = {
    {0, 21, 22, 25}, {1, 0, 1, 4}, {1, 9, 10, 13},  {1, 18, 19, 22},
    {1, 27, 28, 0},  {2, 5, 6, 9}, {2, 14, 15, 18}, {2, 23, 24, 27},
};

// Changes just the bits of the named attribute, so attributes can be set in any order. The bit
// positions must agree with read_format() in GXGet.cpp, which decodes the same words.
void SETVAT(u32* va, u32* vb, u32* vc, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
  u32* words[3] = {va, vb, vc};
  switch (attr) {
    case GX_VA_POS:
      *va = set_field(*va, 0, 1, cnt & 1);
      *va = set_field(*va, 1, 3, type & 7);
      *va = set_field(*va, 4, 5, frac & 31);
      break;
    case GX_VA_NRM:
    case GX_VA_NBT:
      *va = set_field(*va, 10, 3, type & 7);
      // GX_NRM_NBT3 is 2, so its low bit alone would read as plain XYZ. It is stored as bit 9 plus
      // bit 31; the other counts must clear bit 31, or an earlier NBT3 would linger.
      if (cnt == GX_NRM_NBT3) {
        *va = set_field(*va, 9, 1, 1);
        *va = set_field(*va, 31, 1, 1);
      } else {
        *va = set_field(*va, 9, 1, cnt & 1);
        *va = set_field(*va, 31, 1, 0);
      }
      break;
    case GX_VA_CLR0:
      *va = set_field(*va, 13, 1, cnt & 1);
      *va = set_field(*va, 14, 3, type & 7);
      break;
    case GX_VA_CLR1:
      *va = set_field(*va, 17, 1, cnt & 1);
      *va = set_field(*va, 18, 3, type & 7);
      break;
    default:
      if (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7) {
        const u32 n = attr - GX_VA_TEX0;
        const FmtField& f = kTexFields[n];
        u32& w = *words[f.word];
        w = set_field(w, f.cnt, 1, cnt & 1);
        w = set_field(w, f.type, 3, type & 7);
        // Coordinate 4's type ends at bit 30 of vatB, which leaves one bit there, too few for the
        // five-bit fraction.
        u32& fracWord = n == 4 ? *vc : w;
        fracWord = set_field(fracWord, f.frac, 5, frac & 31);
      }
      break;
  }
}

// One bit for each format: format 3 sets 0x08. The mask matches the index the callers use, so the
// marked bit names the words they changed.
void mark_vat(GXVtxFmt vtxfmt) {
  sGXData.dirtyState |= GX_DIRTY_VAT;
  sGXData.dirtyVAT |= static_cast<u8>(1u << (vtxfmt & 7));
}

// Source row and input form of a texture coordinate generation source.
void texgen_source(GXTexGenSrc src, u32& row, u32& form) {
  form = 0;
  switch (src) {
    case GX_TG_POS:
      row = 0;
      form = 1;
      break;
    case GX_TG_NRM:
      row = 1;
      form = 1;
      break;
    case GX_TG_BINRM:
      row = 3;
      form = 1;
      break;
    case GX_TG_TANGENT:
      row = 4;
      form = 1;
      break;
    case GX_TG_COLOR0:
    case GX_TG_COLOR1: row = 2; break;
    // GX_TG_TEX0 to GX_TG_TEX7 give rows 5 to 12; a source not named above falls back to row 5.
    default: row = (src >= GX_TG_TEX0 && src <= GX_TG_TEX7) ? 5 + (src - GX_TG_TEX0) : 5; break;
  }
}

}  // namespace

extern "C" {

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  SETVCDATTR(attr, type);
  finish_vcd();
}

// The list must end with GX_VA_NULL. The normal bits are settled once, after the last entry, so
// the order of NRM and NBT affects only which type is remembered.
void GXSetVtxDescv(const GXVtxDescList* list) {
  for (; list->attr != GX_VA_NULL; ++list) {
    SETVCDATTR(list->attr, list->type);
  }
  finish_vcd();
}

// Leaves position as GX_DIRECT and everything else absent. nrmType may stay old, because
// finish_vcd() reads it only when a presence flag is set.
void GXClearVtxDesc(void) {
  sGXData.vcdLo = static_cast<u32>(GX_DIRECT) << 9;
  sGXData.vcdHi = 0;
  sGXData.hasNrms = 0;
  sGXData.hasBiNrms = 0;
  sGXData.dirtyState |= GX_DIRTY_VCD;
}

void GXSetVtxAttrFmt(GXVtxFmt vtxfmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
  const u32 f = vtxfmt & 7;
  SETVAT(&sGXData.vatA[f], &sGXData.vatB[f], &sGXData.vatC[f], attr, cnt, type, frac);
  mark_vat(vtxfmt);
}

void GXSetVtxAttrFmtv(GXVtxFmt vtxfmt, const GXVtxAttrFmtList* list) {
  const u32 f = vtxfmt & 7;
  for (; list->attr != GX_VA_NULL; ++list) {
    SETVAT(&sGXData.vatA[f], &sGXData.vatB[f], &sGXData.vatC[f], list->attr, list->cnt, list->type, list->frac);
  }
  mark_vat(vtxfmt);
}

// Unlike the descriptor, the array goes into the stream at once: address, size and byte order as a
// subcommand, the stride as a CP register. NBT uses the normal's slot. GX_VA_TEX0 is slot 4, so
// its stride goes to 0xB4. The attribute must not come before GX_VA_POS, or the subtraction wraps.
void GXSetArray(GXAttr attr, const void* data, u32 size, u8 stride, bool le) {
  const u32 slot = (attr == GX_VA_NBT ? GX_VA_NRM : attr) - GX_VA_POS;
  write_sub(static_cast<u16>(doredo::gx::GX_DOREDO_LOAD_ARRAYBASE + slot));
  fifo::write_u64(reinterpret_cast<uintptr_t>(data));
  fifo::write_u32(size);
  fifo::write_u8(le ? 1 : 0);
  write_cp(static_cast<u8>(0xB0 + slot), stride);
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 mtx, GXBool normalize, u32 postMtx) {
  u32 row = 5;
  u32 form = 0;
  texgen_source(src, row, form);
  u32 value = 0;
  // For the matrix types the row starts at bit 7 and the form at bit 2; bit 1 marks 3x4.
  // GX_TG_TEX0 with GX_TG_MTX3x4 gives 5 << 7 | 2 = 0x282.
  if (type == GX_TG_MTX3x4) {
    value = form << 2 | row << 7 | 2;
  } else if (type == GX_TG_MTX2x4) {
    value = form << 2 | row << 7;
  } else if (type >= GX_TG_BUMP0 && type <= GX_TG_BUMP7) {
    // GX_TG_BUMP0 is 2 and the first generated coordinate source is 12, so both are rebased to 0.
    // GX_TG_BUMP3 with source 13 gives 0x18000 | 0x1000 | 0x280 | 0x10 = 0x19290.
    value = (static_cast<u32>(type) - 2) << 15 | ((static_cast<u32>(src) - 12) << 12 & 0x7000) | row << 7 | form << 2 |
            0x10;
  } else if (type == GX_TG_SRTG) {
    // Both colours share row 2 (0x100), so the constants tell them apart: 0x120 for colour 0,
    // 0x130 for any other source.
    value = form << 2 | (src == GX_TG_COLOR0 ? 0x120u : 0x130u);
  }
  write_xf(static_cast<u16>(0x1040 + dst), value);
  write_xf(static_cast<u16>(0x1050 + dst), (postMtx & 63) | (static_cast<u32>(normalize) << 8));
  const u32 m = mtx & 63;
  // Six-bit fields: coordinates 0 to 3 start at bit 6 of matIdxA, whose lowest six bits stay
  // untouched, and 4 to 7 start at bit 0 of matIdxB. Coordinate 2 goes to bit 18 of matIdxA.
  if (dst < GX_TEXCOORD4) {
    sGXData.matIdxA = set_field(sGXData.matIdxA, 6 + 6 * dst, 6, m);
  } else if (dst <= GX_TEXCOORD7) {
    sGXData.matIdxB = set_field(sGXData.matIdxB, 6 * (dst - GX_TEXCOORD4), 6, m);
  }
  __GXSetMatrixIndex(static_cast<GXAttr>(static_cast<u32>(GX_VA_TEX0MTXIDX) + dst));
}

// The count is held in two registers: the XF one is written now, while genMode waits for the
// deferred state.
void GXSetNumTexGens(u8 num) {
  sGXData.genMode = set_field(sGXData.genMode, 0, 4, num & 15);
  write_xf(0x103F, num);
  sGXData.dirtyState |= GX_DIRTY_GEN_MODE;
}

void GXInvalidateVtxCache(void) { fifo::write_u8(doredo::gx::CP_CMD_INVAL_VTX); }

// Line and point settings share lpSize, so each setter replaces only its own bits (here 0-7 and
// 16-18) and resends the whole word.
void GXSetLineWidth(u8 width, GXTexOffset offs) {
  sGXData.lpSize = set_field(sGXData.lpSize, 0, 8, width);
  sGXData.lpSize = set_field(sGXData.lpSize, 16, 3, offs & 7);
  send_bp(sGXData.lpSize);
}

void GXSetPointSize(u8 pointSize, GXTexOffset texOffsets) {
  sGXData.lpSize = set_field(sGXData.lpSize, 8, 8, pointSize);
  sGXData.lpSize = set_field(sGXData.lpSize, 19, 3, texOffsets & 7);
  send_bp(sGXData.lpSize);
}

// Only bits 18 and 19 change; the rest of this coordinate's saved register is sent again as it
// was.
void GXEnableTexOffsets(GXTexCoordID coord, GXBool line_enable, GXBool point_enable) {
  u32& reg = sGXData.suTs0[coord & 7];
  reg = set_field(reg, 18, 1, line_enable & 1);
  reg = set_field(reg, 19, 1, point_enable & 1);
  send_bp(reg);
}

}  // extern "C"
