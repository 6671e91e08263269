// Start-up of the GX interface, the deferred registers every other family relies on, and
// draw-done synchronisation with the FIFO processor.
#include <cstring>

#include "gx_write.hpp"
#include "pelorin/gx.h"

using namespace doredo::gx::api;
namespace fifo = doredo::gx::fifo;

// Holds the shadow copies of the hardware registers and decides when deferred ones reach the
// stream. GXInit clears this state, attaches the FIFO, seeds the register words and then runs the
// public setters to establish defaults, so it has to come before other GX calls. Later setters
// edit a shadow and either send it or mark a bit in dirtyState. GXFlush, GXDrawDone and
// GXSetDrawDone hand those bits to __GXSetDirtyState, which sends the groups they name.
__GXData_struct sGXData;
__GXData_struct* __gx = nullptr;

// GXNtsc480IntDf, whose frame-buffer sizes and copy filter GXInit reads, is defined with the
// other render modes in GXFrameBuffer.cpp.

namespace {

GXFifoObj sFifoObj;
// Called by GXSetDrawDone but not by GXDrawDone; null means no hook.
void (*s_drawDoneIssuedHook)(void) = nullptr;

void write_draw_done() { write_bp(doredo::gx::kDrawDoneCommand); }

u32 indirect_stage_count() { return get_field(sGXData.genMode, 16, 3); }

}  // namespace

extern "C" {

// Returns the single static FIFO object, so a second call reuses it and wipes the register state
// built up since the first.
GXFifoObj* GXInit(void* base, u32 size) {
  std::memset(&sGXData, 0, sizeof sGXData);
  __gx = &sGXData;
  sGXData.dlSaveContext = 1;
  // The FIFO has to be attached before the first register write further down.
  GXInitFifoBase(&sFifoObj, base, size);
  GXSetCPUFifo(&sFifoObj);
  GXSetGPFifo(&sFifoObj);

  sGXData.genMode = 0;
  sGXData.bpMask = 0x0F0000FF;
  sGXData.lpSize = 0x22000000;
  // The top byte of a BP word is its register number. Setters change fields below it and send the
  // whole word, so without this seed their data would go to register 0. Stage 3, for instance,
  // gets 0xC6 for colour and 0xC7 for alpha.
  for (u32 i = 0; i < 16; ++i) {
    sGXData.tevc[i] = (0xC0 + 2 * i) << 24;
    sGXData.teva[i] = (0xC1 + 2 * i) << 24;
    // Zero would name map 0; the null value makes __GXSetSUTexRegs pass over a stage that has no
    // texture.
    sGXData.texmapId[i] = GX_TEXMAP_NULL;
  }
  for (u32 i = 0; i < 8; ++i) {
    sGXData.tevKsel[i] = (0xF6 + i) << 24;
    sGXData.tref[i] = (0x28 + i) << 24;
    sGXData.suTs0[i] = (0x30 + 2 * i) << 24;
    sGXData.suTs1[i] = (0x31 + 2 * i) << 24;
  }
  sGXData.iref = 0x27000000;
  sGXData.suScis0 = 0x20u << 24;
  sGXData.suScis1 = 0x21u << 24;
  sGXData.cmode0 = 0x41u << 24;
  sGXData.cmode1 = 0x42u << 24;
  sGXData.zmode = 0x40u << 24;
  sGXData.peCtrl = 0x43u << 24;
  sGXData.IndTexScale0 = 0x25u << 24;
  sGXData.IndTexScale1 = 0x26u << 24;
  sGXData.cpTex &= ~0x180u;
  sGXData.dirtyState = 0;
  sGXData.dirtyVAT = 0;

  // Group B is sent here, while group A waits for __GXSetVAT, which sends a format once its
  // dirtyVAT bit is set.
  for (u32 i = 0; i < GX_MAX_VTXFMT; ++i) {
    sGXData.vatA[i] |= 1u << 30;
    sGXData.vatB[i] |= 1u << 31;
    write_cp(static_cast<u8>(0x80 + i), sGXData.vatB[i]);
  }
  write_xf(0x1000, 0x3F);
  write_xf(0x1012, 1);
  write_bp(0x5800000F);

  const GXRenderModeObj& rm = GXNtsc480IntDf;
  GXSetCopyClear(GXColor{64, 64, 64, 255}, 0xFFFFFF);
  for (u32 i = 0; i < GX_MAX_TEXCOORD; ++i) {
    GXSetTexCoordGen2(static_cast<GXTexCoordID>(GX_TEXCOORD0 + i), GX_TG_MTX2x4,
                      static_cast<GXTexGenSrc>(GX_TG_TEX0 + i), GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  }
  GXSetNumTexGens(1);
  GXClearVtxDesc();
  GXInvalidateVtxCache();
  GXSetLineWidth(6, GX_TO_ZERO);
  GXSetPointSize(6, GX_TO_ZERO);
  for (u32 i = 0; i < GX_MAX_TEXCOORD; ++i) {
    GXEnableTexOffsets(static_cast<GXTexCoordID>(i), GX_DISABLE, GX_DISABLE);
  }
  const Mtx identity = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXLoadNrmMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXLoadTexMtxImm(identity, GX_IDENTITY, GX_MTX3x4);
  GXLoadTexMtxImm(identity, GX_PTIDENTITY, GX_MTX3x4);
  GXSetViewport(0.0f, 0.0f, rm.fbWidth, rm.xfbHeight, 0.0f, 1.0f);
  GXSetCoPlanar(GX_DISABLE);
  GXSetCullMode(GX_CULL_BACK);
  GXSetClipMode(GX_CLIP_ENABLE);
  GXSetScissor(0, 0, rm.fbWidth, rm.efbHeight);
  GXSetScissorBoxOffset(0, 0);
  GXSetNumChans(0);
  GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
  GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
  GXSetChanCtrl(GX_COLOR1A1, false, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
  GXSetChanAmbColor(GX_COLOR1A1, GXColor{0, 0, 0, 0});
  GXSetChanMatColor(GX_COLOR1A1, GXColor{255, 255, 255, 255});
  GXInvalidateTexAll();
  for (u32 i = 0; i < 8; ++i) {
    GXSetTevOrder(static_cast<GXTevStageID>(i), static_cast<GXTexCoordID>(i), static_cast<GXTexMapID>(i), GX_COLOR0A0);
  }
  for (u32 i = 8; i < GX_MAX_TEVSTAGE; ++i) {
    GXSetTevOrder(static_cast<GXTevStageID>(i), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  }
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZTexture(GX_ZT_DISABLE, GX_TF_Z8, 0);
  for (u32 i = 0; i < GX_MAX_TEVSTAGE; ++i) {
    const auto stage = static_cast<GXTevStageID>(i);
    GXSetTevKColorSel(stage, GX_TEV_KCSEL_2_8);
    GXSetTevKAlphaSel(stage, GX_TEV_KASEL_8_8);
    GXSetTevSwapMode(stage, GX_TEV_SWAP0, GX_TEV_SWAP0);
  }
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
  for (u32 i = 0; i < GX_MAX_TEVSTAGE; ++i) {
    GXSetTevDirect(static_cast<GXTevStageID>(i));
  }
  GXSetNumIndStages(0);
  for (u32 i = 0; i < GX_MAX_INDTEXSTAGE; ++i) {
    GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(i), GX_ITS_1, GX_ITS_1);
  }
  GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, GXColor{0, 0, 0, 0});
  GXSetFogRangeAdj(GX_DISABLE, 0, nullptr);
  GXSetBlendMode(GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  GXSetColorUpdate(GX_ENABLE);
  GXSetAlphaUpdate(GX_ENABLE);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetZCompLoc(GX_TRUE);
  GXSetDither(GX_ENABLE);
  GXSetDstAlpha(GX_DISABLE, 0);
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  GXSetFieldMask(GX_ENABLE, GX_ENABLE);
  GXSetFieldMode(rm.field_rendering != 0, rm.viHeight == 2 * rm.xfbHeight);
  GXSetDispCopySrc(0, 0, rm.fbWidth, rm.efbHeight);
  GXSetDispCopyDst(rm.fbWidth, rm.efbHeight);
  GXSetDispCopyYScale(static_cast<f32>(rm.xfbHeight) / static_cast<f32>(rm.efbHeight));
  u8 samplePattern[12][2];
  std::memcpy(samplePattern, rm.sample_pattern, sizeof samplePattern);
  u8 vfilter[7];
  std::memcpy(vfilter, rm.vfilter, sizeof vfilter);
  GXSetCopyFilter(rm.aa != 0, samplePattern, GX_TRUE, vfilter);
  GXSetDispCopyGamma(GX_GM_1_0);
  GXPokeAlphaRead(GX_READ_FF);
  return &sFifoObj;
}

// Runs the handler for each marked group, then clears the bits together. A bit set inside a
// handler would be lost in that clear, so handlers must not mark state dirty.
void __GXSetDirtyState(void) {
  const u32 dirty = sGXData.dirtyState;
  if (dirty & GX_DIRTY_SU_TEX) __GXSetSUTexRegs();
  if (dirty & GX_DIRTY_BP_MASK) __GXUpdateBPMask();
  if (dirty & GX_DIRTY_GEN_MODE) send_bp(sGXData.genMode);
  if (dirty & GX_DIRTY_VCD) __GXSetVCD();
  if (dirty & GX_DIRTY_VAT) __GXSetVAT();
  sGXData.dirtyState = 0;
}

void __GXSetVCD(void) {
  write_cp(0x50, sGXData.vcdLo);
  write_cp(0x60, sGXData.vcdHi);
  // XF needs attribute counts that agree with the descriptor just sent to CP: colours in the low
  // bits, 4 for normals or 8 with binormals, and texture coordinates from bit 4. One colour, plain
  // normals and two coordinates give 0x25.
  u32 colours = 0;
  if (get_field(sGXData.vcdLo, 13, 2) != 0) ++colours;
  if (get_field(sGXData.vcdLo, 15, 2) != 0) ++colours;
  const u32 normals = sGXData.hasBiNrms ? 8 : (sGXData.hasNrms ? 4 : 0);
  u32 texcoords = 0;
  for (u32 i = 0; i < 8; ++i) {
    if (get_field(sGXData.vcdHi, 2 * i, 2) != 0) ++texcoords;
  }
  write_xf(0x1008, colours | normals | (texcoords << 4));
  sGXData.bpSent = 0;
}

void __GXSetVAT(void) {
  for (u32 i = 0; i < GX_MAX_VTXFMT; ++i) {
    if (sGXData.dirtyVAT & (1u << i)) {
      write_cp(static_cast<u8>(0x70 + i), sGXData.vatA[i]);
      write_cp(static_cast<u8>(0x80 + i), sGXData.vatB[i]);
      write_cp(static_cast<u8>(0x90 + i), sGXData.vatC[i]);
    }
  }
  sGXData.dirtyVAT = 0;
}

void __GXSetSUTexRegs(void) {
  // 0xFF means that all eight coordinates have manual scaling, so nothing is derived from
  // textures.
  if (sGXData.tcsManEnab == 0xFF) {
    return;
  }
  const u32 indStages = indirect_stage_count();
  // An indirect stage takes six bits of iref, the map in the lower three and the coordinate above
  // it.
  for (u32 i = 0; i < indStages; ++i) {
    const u32 map = (sGXData.iref >> (6 * i)) & 7;
    const u32 coord = (sGXData.iref >> (6 * i + 3)) & 7;
    if ((sGXData.tcsManEnab & (1u << coord)) == 0) {
      __SetSURegs(map, coord);
    }
  }
  // genMode stores the stage count less one, as GXSetNumTevStages writes it.
  const u32 tevStages = get_field(sGXData.genMode, 10, 4) + 1;
  for (u32 i = 0; i < tevStages; ++i) {
    // The mask removes the disable flag that GXSetTevOrder keeps in texmapId, so a disabled map
    // still sizes its coordinate. Two stages share a tref word with the odd one 12 bits higher,
    // hence coordinate fields at bits 3 and 15.
    const u32 map = sGXData.texmapId[i] & ~0x100u;
    const u32 coord = (sGXData.tref[i / 2] >> ((i & 1) ? 15 : 3)) & 7;
    if (map != GX_TEXMAP_NULL && (sGXData.tcsManEnab & (1u << coord)) == 0) {
      __SetSURegs(map, coord);
    }
  }
}

// Copies the two 10-bit size fields of a texture into the scale registers of the coordinate that
// samples it, with bit 16 marking repeat wrapping. Bits 17 and up are kept because they do not
// come from the texture. If stages share a coordinate but use different maps, the last one
// processed sets the size.
void __SetSURegs(u32 tmap, u32 tcoord) {
  const u32 image0 = sGXData.tImage0[tmap];
  const u32 mode0 = sGXData.tMode0[tmap];
  const u32 repeatS = (mode0 & 3) == GX_REPEAT ? 1u << 16 : 0;
  const u32 repeatT = ((mode0 >> 2) & 3) == GX_REPEAT ? 1u << 16 : 0;
  sGXData.suTs0[tcoord] = (sGXData.suTs0[tcoord] & ~0x1FFFFu) | (image0 & 0x3FF) | repeatS;
  sGXData.suTs1[tcoord] = (sGXData.suTs1[tcoord] & ~0x1FFFFu) | ((image0 >> 10) & 0x3FF) | repeatT;
  write_bp(sGXData.suTs0[tcoord]);
  write_bp(sGXData.suTs1[tcoord]);
  sGXData.bpSent = 1;
}

// Builds a mask of the maps read by indirect stages: maps 1 and 3 give 0x0A, and no stages give 0.
// The word is resent just when this differs from the low byte already stored.
void __GXUpdateBPMask(void) {
  u32 mask = 0;
  const u32 indStages = indirect_stage_count();
  for (u32 i = 0; i < indStages; ++i) {
    mask |= 1u << ((sGXData.iref >> (6 * i)) & 7);
  }
  if ((sGXData.bpMask & 0xFF) != mask) {
    sGXData.bpMask = (sGXData.bpMask & ~0xFFu) | mask;
    send_bp(sGXData.bpMask);
  }
}

// Sends at once but leaves the dirty bit alone, so a pending flush sends the word again.
void __GXSetGenMode(void) { send_bp(sGXData.genMode); }

void __GXSendFlushPrim(void) { sGXData.bpSent = 0; }

void __GXSetMatrixIndex(GXAttr attr) {
  // Indices up to GX_VA_TEX3MTXIDX live in word A and later ones in word B; CP and XF must hold
  // the same value.
  if (attr > GX_VA_TEX3MTXIDX) {
    write_cp(0x40, sGXData.matIdxB);
    write_xf(0x1019, sGXData.matIdxB);
  } else {
    write_cp(0x30, sGXData.matIdxA);
    write_xf(0x1018, sGXData.matIdxA);
  }
  sGXData.bpSent = 0;
}

void GXFlush(void) {
  if (sGXData.dirtyState != 0) {
    __GXSetDirtyState();
  }
}

void GXDrawDone(void) {
  // Pending registers go out ahead of the draw-done command, so its completion covers them too.
  if (sGXData.dirtyState != 0) {
    __GXSetDirtyState();
  }
  write_draw_done();
  fifo::drain();
}

void GXSetDrawDone(void) {
  if (sGXData.dirtyState != 0) {
    __GXSetDirtyState();
  }
  write_draw_done();
  fifo::publish();
  // Runs after publishing, so the hook is told of a command that has already been handed over.
  if (s_drawDoneIssuedHook != nullptr) {
    s_drawDoneIssuedHook();
  }
}

GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback) { return fifo::set_draw_done_callback(callback); }

void DoredoSetDrawDoneIssuedHook(void (*hook)(void)) { s_drawDoneIssuedHook = hook; }

void GXPixModeSync(void) { send_bp(sGXData.peCtrl); }

void GXTexModeSync(void) { send_bp(0x63000000); }

}  // extern "C"
