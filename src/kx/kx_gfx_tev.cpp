// The texture environment of immediate-mode primitives: the custom program that game code
// fills stage by stage, and the colour channels and stages derived for each primitive from
// the layer's flags and the vertex description, written to GX as far as they changed.
#include <string.h>
#include "kx/data_decl.h"

#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"
#include "kx_gfx_internal.h"
#include "pelorin/gx.h"

extern "C" {
// Prepares the texture environment of a primitive in two steps: state is built in memory, then
// sent to GX. Game code fills a custom program here, kept apart from the live state in kxgfxState,
// so it can be written at any time before the primitive that uses it. setup_channels_tev_state
// then builds the live state from that program, from the per-stage texture modes or from plain
// vertex colour, and marks what it wrote as dirty. _gfxFlushTevState turns the marked groups into
// GX calls and clears the marks. While commands are being recorded, every setter except
// gfxSetTevOp appends a command and leaves the state alone.
KXgfxTevState lbl_80400B28;
}

namespace {

// Setters test this first and return after recording, so a recorded call has no effect on the
// state at that moment.
bool recording() { return kxgfxState->recordMode == 1; }
const KXgfxTables& T() { return kx_gamedata_gfx_tables; }
KXgfxTevState& custom() { return lbl_80400B28; }
// Keeps the index inside the sixteen stages by wrapping: stage 16 lands on 0 and 17 on 1.
u8 stage_of(u8 s) { return s & 15; }

// Bits of kxgfxState->dirty, one for each group of registers that the flush can write on its own.
constexpr u32 kDirtyChannels = 0x2;
constexpr u32 kDirtyTexGens = 0x4;
constexpr u32 kDirtyStages = 0x10;

// The plain operation: add with no bias, scale 1, clamped, result in the previous-stage register.
// The last active stage has to end there, because GX takes the final pixel from that register.
void set_op(KXTevOp* op) {
  op->op = GX_TEV_ADD;
  op->bias = GX_TB_ZERO;
  op->scale = GX_CS_SCALE_1;
  op->clamp = 1;
  op->out = GX_TEVPREV;
}

// The inputs combine as d + (1 - c) * a + c * b, which is how the argument lists in gfxSetTevOp
// are to be read.
void set_in(KXTevIn* in, u8 a, u8 b, u8 c, u8 d) { *in = {a, b, c, d}; }

// A stage's colour source is a channel in the console graphics library's numbering. A stage
// reads its channel's colour and alpha together, so the colour-only and alpha-only names of
// a channel mean the same rasterised input as the combined one (the letters name 4, the
// combined channel 0, the menus 0). Anything else reaches no channel.
u8 channel_of(u8 source) {
  switch (source) {
    case GX_COLOR0:
    case GX_ALPHA0:
    case GX_COLOR0A0: return u8(GX_COLOR0A0);
    case GX_COLOR1:
    case GX_ALPHA1:
    case GX_COLOR1A1: return u8(GX_COLOR1A1);
    case GX_COLOR_ZERO:
    case GX_ALPHA_BUMP:
    case GX_ALPHA_BUMPN: return source;
    default: return u8(GX_COLOR_NULL);
  }
}

// Untextured stages get the null coordinate and map, so they sample nothing. The masks with 7 keep
// both indices inside the eight-entry tables.
void set_order(KXgfxTevState& tev, u32 stage, const KXTevStageSrc& src, bool textured) {
  KXTevOrder& o = tev.tevOrder[stage];
  o.coord = textured ? u8(T().texCoord[src.coord & 7]) : u8(GX_TEXCOORD_NULL);
  o.map = textured ? u8(T().texMap[src.map & 7]) : u8(GX_TEXMAP_NULL);
  o.color = channel_of(src.color);
}

// An enabled channel is lit with clamped diffuse light and no attenuation. A disabled one passes
// its material source straight through, and the mask then plays no part.
void chan(KXChanCtrl* c, u8 enable, u8 amb, u8 mat, u8 mask) {
  c->enable = enable;
  c->ambSrc = amb;
  c->matSrc = mat;
  c->lightMask = mask;
  c->diffFn = enable ? GX_DF_CLAMP : GX_DF_NONE;
  c->attnFn = GX_AF_NONE;
}

}  // namespace

extern "C" {

// These sources sit in the layer's state and not in the custom program, yet the custom path reads
// them too, for its stage orders. The mode matters just on the textured path, where it is handed
// to gfxSetTevOp.
void gfxSetTevStage(u8 stage, u8 color, u8 coord, u8 map, u8 mode) {
  if (recording()) {
    gfxRecordCommand(72, 5, u32(stage), u32(color), u32(coord), u32(map), u32(mode));
    return;
  }
  kxgfxState->stageSrc[stage_of(stage)] = {color, coord, map, mode};
}

// Writes the live state directly and does not record, since setup_channels_tev_state calls it
// while building a primitive. Each mode sets just the inputs; the operations are the same for all
// five.
void gfxSetTevOp(u8 stage, u8 mode) {
  KXgfxTevState& tev = kxgfxState->tev;
  const u8 s = stage_of(stage);
  switch (mode) {
    case 0:
      // Modulate: texture times raster colour, and the same for alpha. Half-bright texture on
      // half-bright colour gives a quarter.
      set_in(&tev.colorIn[s], GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
      set_in(&tev.alphaIn[s], GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
      break;
    case 1:
      // Decal: texture alpha blends from the raster colour to the texture colour, and the alpha
      // stays the raster one.
      set_in(&tev.colorIn[s], GX_CC_RASC, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
      set_in(&tev.alphaIn[s], GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
      break;
    case 2:
      // Replace: the texture passes through as d and the raster colour is ignored.
      set_in(&tev.colorIn[s], GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
      set_in(&tev.alphaIn[s], GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
      break;
    case 3:
      // Blend towards white by the texture colour: raster 0.5 and texture 0.5 give 0.5 * 0.5 + 0.5
      // = 0.75. Alpha is the product of both.
      set_in(&tev.colorIn[s], GX_CC_RASC, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
      set_in(&tev.alphaIn[s], GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO);
      break;
    case 4:
      // Raster colour and alpha alone, for stages without a texture.
      set_in(&tev.colorIn[s], GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
      set_in(&tev.alphaIn[s], GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
      break;
    // An unknown mode keeps the stage's earlier inputs and operations and marks nothing dirty.
    default: return;
  }
  set_op(&tev.colorOp[s]);
  set_op(&tev.alphaOp[s]);
  kxgfxState->dirty |= kDirtyStages;
}

void fn_800DC1D4(u8 count) {
  if (recording()) {
    gfxRecordCommand(73, 1, u32(count));
    return;
  }
  // The custom setters raise no dirty bit. None is needed, because the set-up copies the program
  // and marks the stages for each primitive. The count is stored unmasked, and the flush bounds
  // its loop instead.
  custom().numTevStages = count;
}
void fn_800DC14C(u8 stage, u8 op, u8 bias, u8 scale, u8 clamp, u8 out) {
  if (recording()) {
    gfxRecordCommand(74, 6, u32(stage), u32(op), u32(bias), u32(scale), u32(clamp), u32(out));
    return;
  }
  custom().colorOp[stage_of(stage)] = {op, bias, scale, clamp, out};
}
void fn_800DC0D4(u8 stage, u8 a, u8 b, u8 c, u8 d) {
  if (recording()) {
    gfxRecordCommand(75, 5, u32(stage), u32(a), u32(b), u32(c), u32(d));
    return;
  }
  custom().colorIn[stage_of(stage)] = {a, b, c, d};
}
void fn_800DC04C(u8 stage, u8 op, u8 bias, u8 scale, u8 clamp, u8 out) {
  if (recording()) {
    gfxRecordCommand(76, 6, u32(stage), u32(op), u32(bias), u32(scale), u32(clamp), u32(out));
    return;
  }
  custom().alphaOp[stage_of(stage)] = {op, bias, scale, clamp, out};
}
void fn_800DBFD4(u8 stage, u8 a, u8 b, u8 c, u8 d) {
  if (recording()) {
    gfxRecordCommand(77, 5, u32(stage), u32(a), u32(b), u32(c), u32(d));
    return;
  }
  custom().alphaIn[stage_of(stage)] = {a, b, c, d};
}
void fn_800DBF78(u8 stage, u32 sel) {
  if (recording()) {
    gfxRecordCommand(78, 2, u32(stage), sel);
    return;
  }
  custom().kcolorSel[stage_of(stage)] = sel;
}
void fn_800DBF1C(u8 stage, u32 sel) {
  if (recording()) {
    gfxRecordCommand(79, 2, u32(stage), sel);
    return;
  }
  custom().kalphaSel[stage_of(stage)] = sel;
}
void fn_800DBEB4(u8 reg, GXColor color) {
  if (recording()) {
    // The colour travels as one word with red in the top byte: 0x11, 0x22, 0x33, 0x44 becomes
    // 0x11223344.
    gfxRecordCommand(80, 20, u32(reg), u32(color.r) << 24 | u32(color.g) << 16 | u32(color.b) << 8 | color.a);
    return;
  }
  // GX has four constant colours, so the register number wraps at 4.
  custom().kcolor[reg & 3] = color;
}

void fn_800DBE5C(u8 stage) {
  if (recording()) {
    gfxRecordCommand(81, 1, u32(stage));
    return;
  }
  // Clears just the switch and keeps the stage's indirect settings. The flush then makes the stage
  // direct.
  custom().indEnable[stage_of(stage)] = 0;
}

void fn_800DBD70(u8 stage, u8 indStage, u8 format, u8 biasSel, u8 mtxSel, u8 wrapS, u8 wrapT, u8 addPrev, u8 utcLod,
                 u8 alphaSel) {
  if (recording()) {
    gfxRecordCommand(82, 10, u32(stage), u32(indStage), u32(format), u32(biasSel), u32(mtxSel), u32(wrapS), u32(wrapT),
                     u32(addPrev), u32(utcLod), u32(alphaSel));
    return;
  }
  // The six indirect setters share one record per stage, and type tells the flush which GX call to
  // make. Fields belonging to another type keep old values, so each setter has to fill everything
  // its own type reads.
  KXTevInd& i = custom().ind[stage_of(stage)];
  i.type = 0;
  i.indStage = indStage, i.format = format, i.biasSel = biasSel, i.mtxSel = mtxSel;
  i.wrapS = wrapS, i.wrapT = wrapT, i.addPrev = addPrev, i.utcLod = utcLod, i.alphaSel = alphaSel;
  custom().indEnable[stage_of(stage)] = 1;
}

void fn_800DBCE4(u8 stage, u8 indStage, u8 signedOffsets, u8 replace, u8 mtxSel) {
  if (recording()) {
    gfxRecordCommand(83, 5, u32(stage), u32(indStage), u32(signedOffsets), u32(replace), u32(mtxSel));
    return;
  }
  KXTevInd& i = custom().ind[stage_of(stage)];
  // Type 1 becomes a warp; its two flags have fields of their own and leave those of type 0 as
  // they were.
  i.type = 1;
  i.indStage = indStage, i.warpSigned = signedOffsets, i.warpReplace = replace, i.mtxSel = mtxSel;
  custom().indEnable[stage_of(stage)] = 1;
}

void fn_800DBBFC(u8 stage, u8 indStage, u16 tileSizeS, u16 tileSizeT, u16 tileSpacingS, u16 tileSpacingT, u8 format,
                 u8 mtxSel, u8 biasSel, u8 alphaSel) {
  if (recording()) {
    gfxRecordCommand(84, 10, u32(stage), u32(indStage), u32(tileSizeS), u32(tileSizeT), u32(tileSpacingS),
                     u32(tileSpacingT), u32(format), u32(mtxSel), u32(biasSel), u32(alphaSel));
    return;
  }
  KXTevInd& i = custom().ind[stage_of(stage)];
  // Type 2 becomes a tiled lookup. The tile sizes and spacings are 16-bit, unlike the other fields
  // set here.
  i.type = 2;
  i.indStage = indStage, i.tileSizeS = tileSizeS, i.tileSizeT = tileSizeT;
  i.tileSpacingS = tileSpacingS, i.tileSpacingT = tileSpacingT;
  i.format = format, i.mtxSel = mtxSel, i.biasSel = biasSel, i.alphaSel = alphaSel;
  custom().indEnable[stage_of(stage)] = 1;
}

void fn_800DBB84(u8 stage, u8 indStage, u8 mtxSel) {
  if (recording()) {
    gfxRecordCommand(85, 3, u32(stage), u32(indStage), u32(mtxSel));
    return;
  }
  KXTevInd& i = custom().ind[stage_of(stage)];
  // Type 3 is the bump offset in S and T; type 4, set by the next method, is the XYZ form with the
  // same two parameters.
  i.type = 3, i.indStage = indStage, i.mtxSel = mtxSel;
  custom().indEnable[stage_of(stage)] = 1;
}

void fn_800DBB0C(u8 stage, u8 indStage, u8 mtxSel) {
  if (recording()) {
    gfxRecordCommand(86, 3, u32(stage), u32(indStage), u32(mtxSel));
    return;
  }
  KXTevInd& i = custom().ind[stage_of(stage)];
  i.type = 4, i.indStage = indStage, i.mtxSel = mtxSel;
  custom().indEnable[stage_of(stage)] = 1;
}

void fn_800DBAA4(u8 stage) {
  if (recording()) {
    gfxRecordCommand(87, 1, u32(stage));
    return;
  }
  // Repeats the previous stage's indirect result, so the flush passes nothing but the stage
  // itself.
  custom().ind[stage_of(stage)].type = 5;
  custom().indEnable[stage_of(stage)] = 1;
}

void fn_800DBA54(u8 count) {
  if (recording()) {
    gfxRecordCommand(88, 1, u32(count));
    return;
  }
  // Zero turns indirect texturing off for the whole program, even for stages whose own switch is
  // set.
  custom().numIndStages = count;
}

void fn_800DB9F0(u8 indStage, u8 coord, u8 map) {
  if (recording()) {
    gfxRecordCommand(89, 3, u32(indStage), u32(coord), u32(map));
    return;
  }
  // Order and scale of an indirect stage share one record but are set by separate calls, so each
  // call leaves the other's fields alone.
  KXIndOrder& o = custom().indOrder[indStage & 3];
  o.coord = coord, o.map = map;
}

void fn_800DB988(u8 indStage, u8 scaleS, u8 scaleT) {
  if (recording()) {
    gfxRecordCommand(90, 3, u32(indStage), u32(scaleS), u32(scaleT));
    return;
  }
  KXIndOrder& o = custom().indOrder[indStage & 3];
  o.scaleS = scaleS, o.scaleT = scaleT;
}

void fn_800DB900(u8 mtxId, const f32 m[2][3], s8 scaleExp) {
  if (recording()) {
    // The exponent is widened with its sign before it becomes unsigned: -1 is recorded as
    // 0xFFFFFFFF, not 0xFF.
    gfxRecordCommand(91, 18, u32(mtxId), static_cast<const void*>(m), u32(s32(scaleExp)));
    return;
  }
  // Matrix ids count from 1, as GX_ITM_0 does, so id 1 is entry 0 and id 3 is entry 2. Other ids
  // are ignored.
  if (mtxId < 1 || mtxId > 3) return;
  KXIndMtx& x = custom().indMtx[mtxId - 1];
  // A null matrix changes just the exponent and keeps the stored elements.
  if (m != nullptr) memcpy(x.m, m, sizeof x.m);
  x.scaleExp = scaleExp;
}

}  // extern "C"

namespace kxgfx {

// Fills the live state without calling GX; the description may be null, which counts as having no
// second colour and no texture coordinates. The top flag bit selects the custom program and wins
// over bit 2, which selects the per-stage modes.
void setup_channels_tev_state(const KXVtxDesc* desc) {
  KXgfxState* st = kxgfxState;
  KXgfxTevState& tev = st->tev;
  const u32 flags = st->flags;
  s32 channels = -1;  // -1: left as they are
  // With this flag set, the channel controls and their count stay as the caller left them and are
  // not marked dirty.
  if ((flags & 0x40000000u) == 0) {
    // Slot 5 is the second vertex colour. When present it takes precedence over the lighting
    // flags: both channels pass vertex colours through unlit.
    const bool colour1 = desc != nullptr && desc->attr[5].enabled;
    if (colour1) {
      channels = 2;
      for (u32 c = 0; c < 4; ++c) chan(&tev.chanCtrl[c], 0, GX_SRC_VTX, GX_SRC_VTX, 0);
    } else if (flags & 5) {
      channels = 1;
      // Flag bits 4 to 11 are the light mask. Flags 0x35 give mask 3, the first two lights, with
      // bit 4 asking for lighting and bit 1 for vertex colour as material.
      const u8 mask = u8(flags >> 4);
      if (flags & 4) {
        const u8 mat = (flags & 1) ? GX_SRC_VTX : GX_SRC_REG;
        // In GX numbering controls 0 and 2 are the colour and alpha halves of channel 0, so both
        // must be set alike for alpha to follow the colour.
        chan(&tev.chanCtrl[0], 1, GX_SRC_REG, mat, mask);
        chan(&tev.chanCtrl[2], 1, GX_SRC_REG, mat, mask);
      } else {
        chan(&tev.chanCtrl[0], 0, GX_SRC_VTX, GX_SRC_VTX, 0);
        chan(&tev.chanCtrl[2], 0, GX_SRC_VTX, GX_SRC_VTX, 0);
      }
    } else {
      channels = 0;
    }
    tev.numChans = u8(channels);
    st->dirty |= kDirtyChannels;
  }
  // Texture coordinates start at slot 6. The count comes from the highest enabled slot and not
  // from the number enabled: slots 6 and 8 give 3, so gaps still take a generator.
  s32 highest = -1;
  if (desc != nullptr)
    for (u32 slot = 6; slot < KXVTX_SLOTS; ++slot)
      if (desc->attr[slot].enabled) highest = s32(slot - 6);
  const u8 coords = u8(highest + 1);
  if (flags & 0x80000000u) {
    const KXgfxTevState& c = custom();
    tev.numTexGens = coords;
    tev.numTevStages = c.numTevStages;
    memcpy(tev.colorOp, c.colorOp, sizeof tev.colorOp);
    memcpy(tev.alphaOp, c.alphaOp, sizeof tev.alphaOp);
    memcpy(tev.colorIn, c.colorIn, sizeof tev.colorIn);
    memcpy(tev.alphaIn, c.alphaIn, sizeof tev.alphaIn);
    memcpy(tev.kcolorSel, c.kcolorSel, sizeof tev.kcolorSel);
    memcpy(tev.kalphaSel, c.kalphaSel, sizeof tev.kalphaSel);
    memcpy(tev.kcolor, c.kcolor, sizeof tev.kcolor);
    tev.numIndStages = c.numIndStages;
    // Without indirect stages the old indirect arrays may stay, because the flush ignores them
    // when the count is zero.
    if (c.numIndStages != 0) {
      memcpy(tev.indOrder, c.indOrder, sizeof tev.indOrder);
      memcpy(tev.indMtx, c.indMtx, sizeof tev.indMtx);
      memcpy(tev.ind, c.ind, sizeof tev.ind);
      memcpy(tev.indEnable, c.indEnable, sizeof tev.indEnable);
    }
    // All stages get an order, whatever the program's count, and all count as textured.
    for (u32 s = 0; s < KXGFX_TEV_STAGES; ++s) set_order(tev, s, st->stageSrc[s], true);
  } else if (flags & 2) {
    // At least one stage runs even when the description has no texture coordinates.
    const u8 n = coords != 0 ? coords : 1;
    tev.numTexGens = n;
    tev.numTevStages = n;
    tev.numIndStages = 0;
    for (u8 s = 0; s < n; ++s) {
      set_order(tev, s, st->stageSrc[s], true);
      gfxSetTevOp(s, st->stageSrc[s].mode);
    }
  } else {
    tev.numTexGens = 0;
    tev.numIndStages = 0;
    const KXTevStageSrc c0 = {0, 0, 0, 4};
    set_order(tev, 0, c0, false);
    gfxSetTevOp(0, 4);
    // With exactly one channel, stage 0 is enough. Any other value, including -1 for channels left
    // alone, adds the second stage.
    if (channels == 1) {
      tev.numTevStages = 1;
    } else {
      tev.numTevStages = 2;
      const KXTevStageSrc c1 = {1, 0, 0, 4};
      set_order(tev, 1, c1, false);
      // Adds the second channel's colour to the first stage's result: with b and c zero, a and d
      // simply sum, and the clamp holds 0.75 + 0.5 at 1. Alpha is carried over from stage 0.
      set_in(&tev.colorIn[1], GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
      set_in(&tev.alphaIn[1], GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
      set_op(&tev.colorOp[1]);
      set_op(&tev.alphaOp[1]);
    }
  }
  st->dirty |= kDirtyTexGens | kDirtyStages;
}

}  // namespace kxgfx

extern "C" {

void gfxSetupChannelsTev(const KXVtxDesc* desc) {
  kxgfx::setup_channels_tev_state(desc);
  _gfxFlushTevState();
}

void _gfxFlushTevState(void) {
  KXgfxState* st = kxgfxState;
  const KXgfxTevState& tev = st->tev;
  const u32 dirty = st->dirty;
  // The whole word is cleared, so a new dirty bit must also be handled in this method or its
  // change is lost.
  st->dirty = 0;
  if (dirty & kDirtyChannels) {
    GXSetNumChans(tev.numChans);
    for (u32 c = 0; c < 4; ++c) {
      const KXChanCtrl& k = tev.chanCtrl[c];
      GXSetChanCtrl(GXChannelID(c), k.enable != 0, GXColorSrc(k.ambSrc), GXColorSrc(k.matSrc), k.lightMask,
                    GXDiffuseFn(k.diffFn), GXAttnFn(k.attnFn));
    }
  }
  if (dirty & kDirtyTexGens) GXSetNumTexGens(tev.numTexGens);
  if (dirty & kDirtyStages) {
    GXSetNumTevStages(tev.numTevStages);
    GXSetNumIndStages(tev.numIndStages);
    // The stored counts are not range-checked when set, so this loop and the stage loop below stop
    // at the size of their arrays.
    for (u32 i = 0; i < tev.numIndStages && i < 4; ++i) {
      const KXIndOrder& o = tev.indOrder[i];
      GXSetIndTexOrder(GXIndTexStageID(i), GXTexCoordID(o.coord), GXTexMapID(o.map));
      GXSetIndTexCoordScale(GXIndTexStageID(i), GXIndTexScale(o.scaleS), GXIndTexScale(o.scaleT));
    }
    if (tev.numIndStages != 0)
      for (u32 m = 0; m < 3; ++m) GXSetIndTexMtx(GXIndTexMtxID(GX_ITM_0 + m), tev.indMtx[m].m, tev.indMtx[m].scaleExp);
    for (u32 s = 0; s < tev.numTevStages && s < KXGFX_TEV_STAGES; ++s) {
      const GXTevStageID id = GXTevStageID(s);
      const KXTevInd& i = tev.ind[s];
      const GXIndTexStageID is = GXIndTexStageID(i.indStage & 3);
      if (tev.indEnable[s] && tev.numIndStages != 0) {
        switch (i.type) {
          case 0:
            GXSetTevIndirect(id, is, GXIndTexFormat(i.format), GXIndTexBiasSel(i.biasSel), GXIndTexMtxID(i.mtxSel),
                             GXIndTexWrap(i.wrapS), GXIndTexWrap(i.wrapT), i.addPrev ? GX_TRUE : GX_FALSE,
                             i.utcLod ? GX_TRUE : GX_FALSE, GXIndTexAlphaSel(i.alphaSel));
            break;
          case 1:
            GXSetTevIndWarp(id, is, i.warpSigned ? GX_TRUE : GX_FALSE, i.warpReplace ? GX_TRUE : GX_FALSE,
                            GXIndTexMtxID(i.mtxSel));
            break;
          case 2:
            GXSetTevIndTile(id, is, i.tileSizeS, i.tileSizeT, i.tileSpacingS, i.tileSpacingT, GXIndTexFormat(i.format),
                            GXIndTexMtxID(i.mtxSel), GXIndTexBiasSel(i.biasSel), GXIndTexAlphaSel(i.alphaSel));
            break;
          case 3: GXSetTevIndBumpST(id, is, GXIndTexMtxID(i.mtxSel)); break;
          case 4: GXSetTevIndBumpXYZ(id, is, GXIndTexMtxID(i.mtxSel)); break;
          case 5: GXSetTevIndRepeat(id); break;
          default: GXSetTevDirect(id); break;
        }
      } else {
        // The direct setting must be written as well, since the hardware stage would otherwise
        // keep the indirect set-up of an earlier primitive.
        GXSetTevDirect(id);
      }
      const KXTevOrder& o = tev.tevOrder[s];
      GXSetTevOrder(id, GXTexCoordID(o.coord), GXTexMapID(o.map), GXChannelID(o.color));
      const KXTevOp& c = tev.colorOp[s];
      GXSetTevColorOp(id, GXTevOp(c.op), GXTevBias(c.bias), GXTevScale(c.scale), c.clamp ? GX_TRUE : GX_FALSE,
                      GXTevRegID(c.out));
      const KXTevOp& a = tev.alphaOp[s];
      GXSetTevAlphaOp(id, GXTevOp(a.op), GXTevBias(a.bias), GXTevScale(a.scale), a.clamp ? GX_TRUE : GX_FALSE,
                      GXTevRegID(a.out));
      const KXTevIn& ci = tev.colorIn[s];
      GXSetTevColorIn(id, GXTevColorArg(ci.a), GXTevColorArg(ci.b), GXTevColorArg(ci.c), GXTevColorArg(ci.d));
      const KXTevIn& ai = tev.alphaIn[s];
      GXSetTevAlphaIn(id, GXTevAlphaArg(ai.a), GXTevAlphaArg(ai.b), GXTevAlphaArg(ai.c), GXTevAlphaArg(ai.d));
      // Constant selections are sent for every stage in use, but the set-up refreshes them just
      // for custom programs; on the other paths they keep their last values.
      GXSetTevKColorSel(id, GXTevKColorSel(tev.kcolorSel[s]));
      GXSetTevKAlphaSel(id, GXTevKAlphaSel(tev.kalphaSel[s]));
    }
    for (u32 k = 0; k < 4; ++k) GXSetTevKColor(GXTevKColorID(k), tev.kcolor[k]);
    // Sets swap table 0 to the identity order, so red, green, blue and alpha reach the stages
    // unswapped.
    GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  }
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80400B28, 0x80400B28);
