// Indirect texture stages: orders, coordinate scales, matrices and the per-TEV-stage
// indirect settings with the console's presets. Matrices and stage settings have no copy
// in sGXData; they are built from the arguments alone.
#include <cstdint>

#include "gx_write.hpp"
#include "pelorin/gx.h"

namespace {

using namespace doredo::gx::api;

// Packs indirect texture settings into register words, with the register number in the top byte,
// and sends them through send_bp. The stage presets fill an IndirectSettings for write_indirect,
// while the stage count is only noted in genMode with dirty bits. Orders and scales are kept in
// sGXData because several stages share one word, and changing one must keep the others.
constexpr u32 kIndMtxFirstRegister = 0x06;
constexpr u32 kTevIndirectRegister = 0x10;

// The defaults describe a stage without indirect effect, so a preset sets only what differs.
struct IndirectSettings {
  u32 indStage = 0;
  u32 format = GX_ITF_8;
  u32 bias = GX_ITB_NONE;
  u32 matrix = GX_ITM_OFF;
  u32 wrapS = GX_ITW_OFF;
  u32 wrapT = GX_ITW_OFF;
  u32 addPrev = 0;
  u32 indLod = 0;
  u32 alpha = GX_ITBA_OFF;
};

// Stage 3 goes to register 0x13, so its word starts as 0x13000000. The whole word is rebuilt each
// time, so settings left at their defaults replace what the stage had before.
void write_indirect(u32 tevStage, const IndirectSettings& s) {
  u32 word = (kTevIndirectRegister + tevStage) << 24;
  word = set_field(word, 0, 2, s.indStage);
  word = set_field(word, 2, 2, s.format);
  word = set_field(word, 4, 3, s.bias);
  word = set_field(word, 7, 2, s.alpha);
  word = set_field(word, 9, 4, s.matrix);
  word = set_field(word, 13, 3, s.wrapS);
  word = set_field(word, 16, 3, s.wrapT);
  word = set_field(word, 19, 1, s.indLod);
  word = set_field(word, 20, 1, s.addPrev);
  send_bp(word);
}

u32 tile_wrap(u16 tileSize) {
  switch (tileSize) {
    case 256: return GX_ITW_256;
    case 128: return GX_ITW_128;
    case 64: return GX_ITW_64;
    case 32: return GX_ITW_32;
    case 16: return GX_ITW_16;
    default: return GX_ITW_0;
  }
}

// Matrix elements are signed fixed point with 10 fraction bits in an 11-bit field.
u32 matrix_element(f32 value) { return static_cast<u32>(static_cast<s32>(value * 1024.0f)) & 0x7FF; }

}  // namespace

extern "C" {

void GXSetNumIndStages(u8 num) {
  sGXData.genMode = set_field(sGXData.genMode, 16, 3, num);
  sGXData.dirtyState |= GX_DIRTY_BP_MASK | GX_DIRTY_GEN_MODE;
}

void GXSetIndTexOrder(GXIndTexStageID indStage, GXTexCoordID texCoord, GXTexMapID texMap) {
  const auto stage = static_cast<u32>(indStage);
  // Each stage has six bits: stage 2 keeps its map in bits 12 to 14 and its coordinate in 15 to
  // 17. For a stage out of range the unchanged word is sent again.
  if (stage < GX_MAX_INDTEXSTAGE) {
    sGXData.iref = set_field(sGXData.iref, 6 * stage, 3, static_cast<u32>(texMap));
    sGXData.iref = set_field(sGXData.iref, 6 * stage + 3, 3, static_cast<u32>(texCoord));
  }
  send_bp(sGXData.iref);
  sGXData.dirtyState |= GX_DIRTY_SU_TEX | GX_DIRTY_BP_MASK;
}

void GXSetIndTexCoordScale(GXIndTexStageID indStage, GXIndTexScale scaleS, GXIndTexScale scaleT) {
  const auto s = static_cast<u32>(scaleS);
  const auto t = static_cast<u32>(scaleT);
  // Stages 0 and 1 share IndTexScale0, stages 2 and 3 share IndTexScale1, each with one byte that
  // holds S in its low half and T in its high half.
  switch (indStage) {
    case GX_INDTEXSTAGE0:
      sGXData.IndTexScale0 = set_field(set_field(sGXData.IndTexScale0, 0, 4, s), 4, 4, t);
      send_bp(sGXData.IndTexScale0);
      return;
    case GX_INDTEXSTAGE1:
      sGXData.IndTexScale0 = set_field(set_field(sGXData.IndTexScale0, 8, 4, s), 12, 4, t);
      send_bp(sGXData.IndTexScale0);
      return;
    case GX_INDTEXSTAGE2: sGXData.IndTexScale1 = set_field(set_field(sGXData.IndTexScale1, 0, 4, s), 4, 4, t); break;
    case GX_INDTEXSTAGE3: sGXData.IndTexScale1 = set_field(set_field(sGXData.IndTexScale1, 8, 4, s), 12, 4, t); break;
    default: break;
  }
  send_bp(sGXData.IndTexScale1);
}

void GXSetIndTexMtx(GXIndTexMtxID id, const void* offset, s8 scaleExp) {
  const auto* m = static_cast<const f32(*)[3]>(offset);
  // A scaleExp of 10 gives 27, binary 011011, sent two bits per column: 3, then 2, then 1. Six
  // bits hold 0 to 63, so scaleExp must lie between -17 and 46.
  const u32 exponent = static_cast<u32>(scaleExp + 17);
  // GX_ITM_0 has the value 1 and so starts at register 0x06; GX_ITM_1 starts at 0x09.
  const u32 first = 3 * (static_cast<u32>(id) - 1) + kIndMtxFirstRegister;
  for (u32 column = 0; column < 3; ++column) {
    u32 word = ((first + column) & 0xFF) << 24;
    // 0.5 is stored as 0x200 and -0.5 as 0x600. Elements must stay below 1.0, which would become
    // 0x400, the pattern for -1.0.
    word = set_field(word, 0, 11, matrix_element(m[0][column]));
    word = set_field(word, 11, 11, matrix_element(m[1][column]));
    word = set_field(word, 22, 2, exponent >> (2 * column));
    send_bp(word);
  }
}

void GXSetTevIndirect(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexFormat fmt, GXIndTexBiasSel biasSel,
                      GXIndTexMtxID matrixSel, GXIndTexWrap wrapS, GXIndTexWrap wrapT, GXBool addPrev, GXBool indLod,
                      GXIndTexAlphaSel alphaSel) {
  IndirectSettings s;
  s.indStage = indStage;
  s.format = fmt;
  s.bias = biasSel;
  s.matrix = matrixSel;
  s.wrapS = wrapS;
  s.wrapT = wrapT;
  s.addPrev = addPrev;
  s.indLod = indLod;
  s.alpha = alphaSel;
  write_indirect(tevStage, s);
}

void GXSetTevDirect(GXTevStageID tevStage) { write_indirect(tevStage, IndirectSettings{}); }

void GXSetTevIndWarp(GXTevStageID tevStage, GXIndTexStageID indStage, GXBool signedOffsets, GXBool replaceMode,
                     GXIndTexMtxID matrixSel) {
  IndirectSettings s;
  s.indStage = indStage;
  s.bias = signedOffsets ? GX_ITB_STU : GX_ITB_NONE;
  s.matrix = matrixSel;
  // GX_ITW_0 drops the regular coordinate, so that the offset replaces it instead of being added.
  s.wrapS = replaceMode ? GX_ITW_0 : GX_ITW_OFF;
  s.wrapT = s.wrapS;
  write_indirect(tevStage, s);
}

void GXSetTevIndRepeat(GXTevStageID tevStage) {
  IndirectSettings s;
  s.wrapS = GX_ITW_0;
  s.wrapT = GX_ITW_0;
  s.addPrev = 1;
  write_indirect(tevStage, s);
}

void GXSetTevIndBumpXYZ(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexMtxID matrixSel) {
  IndirectSettings s;
  s.indStage = indStage;
  s.bias = GX_ITB_STU;
  s.matrix = matrixSel;
  write_indirect(tevStage, s);
}

void GXSetTevIndBumpST(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexMtxID matrixSel) {
  // GX_ITM_1, for example, leads to GX_ITM_S1 and then GX_ITM_T1. For other selectors the matrix
  // is off and n, which may have wrapped, is not used.
  const bool named = matrixSel >= GX_ITM_0 && matrixSel <= GX_ITM_2;
  const u32 n = static_cast<u32>(matrixSel) - GX_ITM_0;

  IndirectSettings s;
  s.indStage = indStage;
  s.bias = GX_ITB_STU;
  s.matrix = named ? GX_ITM_S0 + n : u32{GX_ITM_OFF};
  s.wrapS = GX_ITW_0;
  s.wrapT = GX_ITW_0;
  write_indirect(tevStage, s);

  s.matrix = named ? GX_ITM_T0 + n : u32{GX_ITM_OFF};
  s.addPrev = 1;
  write_indirect(tevStage + 1, s);

  // The last stage brings no offset of its own; addPrev is still 1 from the step before, so it
  // takes over the sum of the first two. The preset fills three stages in a row, and tevStage + 2
  // must still be a valid one.
  s.bias = GX_ITB_NONE;
  s.matrix = GX_ITM_OFF;
  s.wrapS = GX_ITW_OFF;
  s.wrapT = GX_ITW_OFF;
  write_indirect(tevStage + 2, s);
}

void GXSetTevIndTile(GXTevStageID tevStage, GXIndTexStageID indStage, u16 tileSizeS, u16 tileSizeT, u16 tileSpacingS,
                     u16 tileSpacingT, GXIndTexFormat fmt, GXIndTexMtxID matrixSel, GXIndTexBiasSel biasSel,
                     GXIndTexAlphaSel alphaSel) {
  // The division cancels the factor of 1024 in matrix_element, so a spacing of 64 is stored as 64.
  // From 1024 up the value no longer fits the signed field.
  const f32 matrix[2][3] = {{static_cast<f32>(tileSpacingS) / 1024.0f, 0.0f, 0.0f},
                            {0.0f, static_cast<f32>(tileSpacingT) / 1024.0f, 0.0f}};
  GXSetIndTexMtx(matrixSel, matrix, 10);
  GXSetTevIndirect(tevStage, indStage, fmt, biasSel, matrixSel, static_cast<GXIndTexWrap>(tile_wrap(tileSizeS)),
                   static_cast<GXIndTexWrap>(tile_wrap(tileSizeT)), GX_FALSE, GX_TRUE, alphaSel);
}

}  // extern "C"
