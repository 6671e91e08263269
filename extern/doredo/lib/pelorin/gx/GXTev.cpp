// The colour combiner: TEV stage inputs, operations, orders, swap tables, colour and
// konstant registers and the alpha test. Registers with a copy in sGXData keep every field,
// so a setter of one field resends the others unchanged.
#include <cstdint>
#include <iterator>

#include "gx_write.hpp"
#include "pelorin/gx.h"

namespace {

using namespace doredo::gx::api;

// Builds combiner state as BP words, mostly by changing a field of a shadow in sGXData and
// resending that word at once. A stage's inputs and operation share tevc or teva, and swap tables
// share tevKsel with the konstant selections, so GXInit must first have put the register numbers
// in those words. Colour and konstant registers and the alpha test are written whole.
// GXSetTevOrder and GXSetNumTevStages also mark state that __GXSetDirtyState handles later.
constexpr u32 kTevRegisterRA = 0xE0;
constexpr u32 kAlphaCompareRegister = 0xF3;
// The register word goes straight to the stream; this copy only answers the getter.
u32 sAlphaCompare = kAlphaCompareRegister << 24;
// Colour and konstant registers share register numbers; this bit says which set a write is for.
constexpr u32 kKonstantBit = 1u << 23;

// Rasterised colour channel codes of the order registers, by GXChannelID.
constexpr u32 kChannelCode[] = {0, 1, 0, 1, 0, 1, 7, 5, 6};
constexpr u32 kNoChannel = 7;

// GX_COLOR_NULL lies past the table and so gets code 7; the unsigned cast makes a negative id fail
// the same test.
u32 channel_code(GXChannelID cid) {
  const auto index = static_cast<u32>(cid);
  return index < std::size(kChannelCode) ? kChannelCode[index] : kNoChannel;
}

// Bits 16-23 shared by the colour and alpha combiners. Compare operations reuse the scale
// field for their size and force the bias field to 3.
u32 with_operation(u32 word, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID outReg) {
  const auto o = static_cast<u32>(op);
  word = set_field(word, 18, 1, o & 1);
  if (o <= GX_TEV_SUB) {
    word = set_field(word, 20, 2, static_cast<u32>(scale) & 3);
    word = set_field(word, 16, 2, static_cast<u32>(bias) & 3);
  } else {
    // The caller's scale and bias are ignored for a compare. Op 11 puts its low bit in bit 18 and
    // (11 >> 1) & 3 = 1 in the size field.
    word = set_field(word, 20, 2, (o >> 1) & 3);
    word = set_field(word, 16, 2, 3);
  }
  word = set_field(word, 19, 1, clamp ? 1 : 0);
  return set_field(word, 22, 2, static_cast<u32>(outReg) & 3);
}

// A register takes two words, red with alpha and then green with blue: id 1 goes to 0xE2 and 0xE3.
// The 11-bit masks stop a negative S10 component from spilling into the neighbouring field.
void write_colour_register(u32 id, u32 red, u32 green, u32 blue, u32 alpha, bool konstant) {
  const u32 kind = konstant ? kKonstantBit : 0;
  const u32 ra = ((kTevRegisterRA + 2 * id) << 24) | kind | ((alpha & 0x7FF) << 12) | (red & 0x7FF);
  const u32 bg = ((kTevRegisterRA + 2 * id + 1) << 24) | kind | ((green & 0x7FF) << 12) | (blue & 0x7FF);
  send_bp(ra);
  send_bp(bg);
}

}  // namespace

extern "C" {

void GXSetTevColorIn(GXTevStageID stageId, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
  u32& word = sGXData.tevc[stageId];
  // The four inputs fill bits 0-15 with d lowest; the operation bits above them are kept.
  word = set_field(word, 0, 4, static_cast<u32>(d));
  word = set_field(word, 4, 4, static_cast<u32>(c));
  word = set_field(word, 8, 4, static_cast<u32>(b));
  word = set_field(word, 12, 4, static_cast<u32>(a));
  send_bp(word);
}

void GXSetTevAlphaIn(GXTevStageID stageId, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
  u32& word = sGXData.teva[stageId];
  // Alpha inputs are three bits wide and start at bit 4, because bits 0-3 hold the swap
  // selections.
  word = set_field(word, 4, 3, static_cast<u32>(d));
  word = set_field(word, 7, 3, static_cast<u32>(c));
  word = set_field(word, 10, 3, static_cast<u32>(b));
  word = set_field(word, 13, 3, static_cast<u32>(a));
  send_bp(word);
}

void GXSetTevColorOp(GXTevStageID stageId, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID outReg) {
  u32& word = sGXData.tevc[stageId];
  word = with_operation(word, op, bias, scale, clamp, outReg);
  send_bp(word);
}

void GXSetTevAlphaOp(GXTevStageID stageId, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID outReg) {
  u32& word = sGXData.teva[stageId];
  word = with_operation(word, op, bias, scale, clamp, outReg);
  send_bp(word);
}

void GXSetTevOp(GXTevStageID id, GXTevMode mode) {
  // Stage 0 has no previous stage: it takes the rasterised colour instead.
  const GXTevColorArg x = id == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
  const GXTevAlphaArg xa = id == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
  // The combiner computes d + (1 - c)*a + c*b. Modulate therefore reduces to texture times x,
  // decal mixes x and texture by texture alpha, and replace passes the texture through d. An
  // unlisted mode leaves the inputs as they were, but the operations below are still reset.
  switch (mode) {
    case GX_MODULATE:
      GXSetTevColorIn(id, GX_CC_ZERO, GX_CC_TEXC, x, GX_CC_ZERO);
      GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_TEXA, xa, GX_CA_ZERO);
      break;
    case GX_DECAL:
      GXSetTevColorIn(id, x, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
      GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, xa);
      break;
    case GX_BLEND:
      GXSetTevColorIn(id, x, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
      GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_TEXA, xa, GX_CA_ZERO);
      break;
    case GX_REPLACE:
      GXSetTevColorIn(id, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
      GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
      break;
    case GX_PASSCLR:
      GXSetTevColorIn(id, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, x);
      GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, xa);
      break;
    default: break;
  }
  GXSetTevColorOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void GXSetTevSwapMode(GXTevStageID stageId, GXTevSwapSel rasSel, GXTevSwapSel texSel) {
  u32& word = sGXData.teva[stageId];
  word = set_field(word, 0, 2, static_cast<u32>(rasSel));
  word = set_field(word, 2, 2, static_cast<u32>(texSel));
  send_bp(word);
}

void GXSetTevSwapModeTable(GXTevSwapSel id, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha) {
  // A swap table spans two words: table 1 uses entries 2 and 3, with red and green in the first
  // and blue and alpha in the second. It owns just the low four bits; the konstant selections
  // above them are kept.
  u32& even = sGXData.tevKsel[2 * id];
  even = set_field(even, 0, 2, static_cast<u32>(red));
  even = set_field(even, 2, 2, static_cast<u32>(green));
  send_bp(even);
  u32& odd = sGXData.tevKsel[2 * id + 1];
  odd = set_field(odd, 0, 2, static_cast<u32>(blue));
  odd = set_field(odd, 2, 2, static_cast<u32>(alpha));
  send_bp(odd);
}

void GXSetTevKColorSel(GXTevStageID id, GXTevKColorSel sel) {
  u32& word = sGXData.tevKsel[id / 2];
  // Two stages share a word, so stage 5 sits in entry 2 at bit 14. The alpha selection of the same
  // stage starts five bits higher.
  word = set_field(word, (id & 1) != 0 ? 14 : 4, 5, static_cast<u32>(sel));
  send_bp(word);
}

void GXSetTevKAlphaSel(GXTevStageID id, GXTevKAlphaSel sel) {
  u32& word = sGXData.tevKsel[id / 2];
  word = set_field(word, (id & 1) != 0 ? 19 : 9, 5, static_cast<u32>(sel));
  send_bp(word);
}

void GXSetTevColor(GXTevRegID id, GXColor color) {
  write_colour_register(static_cast<u32>(id), color.r, color.g, color.b, color.a, false);
}

void GXSetTevColorS10(GXTevRegID id, GXColorS10 color) {
  // Signed components keep their low 11 bits, the register's two's complement width.
  write_colour_register(static_cast<u32>(id), static_cast<u16>(color.r), static_cast<u16>(color.g),
                        static_cast<u16>(color.b), static_cast<u16>(color.a), false);
}

void GXSetTevKColor(GXTevKColorID id, GXColor color) {
  write_colour_register(static_cast<u32>(id), color.r, color.g, color.b, color.a, true);
}

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
  u32 word = kAlphaCompareRegister << 24;
  word = set_field(word, 0, 8, ref0);
  word = set_field(word, 8, 8, ref1);
  word = set_field(word, 16, 3, static_cast<u32>(comp0));
  word = set_field(word, 19, 3, static_cast<u32>(comp1));
  word = set_field(word, 22, 2, static_cast<u32>(op));
  // A list that saves its context gives the state back when it ends; so does the copy.
  if (!(sGXData.inDispList && sGXData.dlSaveContext)) sAlphaCompare = word;
  send_bp(word);
}

// Null pointers skip fields the caller does not want. The values are the last ones set outside a
// context-saving display list, and zeros before the first such call.
void GXGetAlphaCompare(GXCompare* comp0, u8* ref0, GXAlphaOp* op, GXCompare* comp1, u8* ref1) {
  if (comp0 != nullptr) *comp0 = static_cast<GXCompare>(get_field(sAlphaCompare, 16, 3));
  if (ref0 != nullptr) *ref0 = static_cast<u8>(get_field(sAlphaCompare, 0, 8));
  if (op != nullptr) *op = static_cast<GXAlphaOp>(get_field(sAlphaCompare, 22, 2));
  if (comp1 != nullptr) *comp1 = static_cast<GXCompare>(get_field(sAlphaCompare, 19, 3));
  if (ref1 != nullptr) *ref1 = static_cast<u8>(get_field(sAlphaCompare, 8, 8));
}

void GXSetTevOrder(GXTevStageID id, GXTexCoordID tcid, GXTexMapID tmid, GXChannelID cid) {
  const auto map = static_cast<u32>(tmid);
  const auto coord = static_cast<u32>(tcid);
  // Kept with its disable flag, because __GXSetSUTexRegs needs the real map later and the register
  // field cannot express null.
  sGXData.texmapId[id] = map;

  const u32 mapField = (map & ~static_cast<u32>(GX_TEX_DISABLE)) >= GX_MAX_TEXMAP ? 0 : map & 7;
  const u32 coordField = coord >= GX_MAX_TEXCOORD ? 0 : coord;
  const u32 enable = map != GX_TEXMAP_NULL && (map & GX_TEX_DISABLE) == 0 ? 1 : 0;
  // A stage has ten bits: stage 3 with coordinate 2, map 1 and GX_COLOR0A0 gives 0x51, placed at
  // bit 12 of tref[1]. A null map is stored as 0, so the clear enable bit is what keeps map 0 from
  // being sampled.
  const u32 half = mapField | (coordField << 3) | (enable << 6) | (channel_code(cid) << 7);

  u32& word = sGXData.tref[id / 2];
  word = set_field(word, (id & 1) != 0 ? 12 : 0, 10, half);
  send_bp(word);
  // A new pairing can change which texture size scales the coordinate, so those registers have to
  // be derived again.
  sGXData.dirtyState |= GX_DIRTY_SU_TEX;
}

void GXSetNumTevStages(u8 num) {
  // Stored less one so that 1 to 16 stages fit in four bits; the word itself waits for the next
  // dirty-state flush.
  sGXData.genMode = set_field(sGXData.genMode, 10, 4, num - 1u);
  sGXData.dirtyState |= GX_DIRTY_GEN_MODE;
}

void GXSetZTexture(GXZTexOp op, GXTexFmt fmt, u32 bias) {
  if (vask_gx_zlog_on()) {
    vask_gx_zlog("ztexture op=%d fmt=%d bias=%u (not implemented by Doredo)", static_cast<int>(op),
                 static_cast<int>(fmt), bias);
  }
}

}  // extern "C"
