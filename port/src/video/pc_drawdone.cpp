/*
 * Carries the GX draw-done and draw-sync notifications to the game's callbacks, and also draws THP
 * movie frames. With the real clock the decoder thread posts each draw-done as an interrupt. Under
 * the replay clock it only counts them, and the game thread syncs and delivers at its own points,
 * so the moment does not hang on the decoder's speed. Movie drawing needs THPGXYuv2RgbSetup first,
 * then THPGXYuv2RgbDraw for each frame, and THPGXRestore at the end.
 */
#include "pc_drawdone.h"

#include <math.h>
#include <stdio.h>

#include <atomic>

#include "pc_os_thread.h"
#include "pc_vi.h"
#include "pelorin/os_interrupt.h"

namespace {

GXDrawDoneCallback s_draw_done = nullptr;
// Written on the decoder thread under the replay clock, consumed on the game thread.
std::atomic<u32> s_draw_done_arrived{0};
// Chosen on the game thread when the callback is set; read by the decoder thread.
std::atomic<bool> s_replay{false};
// Compared only for inequality, so wrapping does no harm. Neither count is atomic: the hook that
// raises the first must run on the thread that delivers.
u32 s_draw_done_issued = 0;
u32 s_draw_done_synced = 0;

GXDrawSyncCallback s_draw_sync = nullptr;
u16 s_token = 0;
u16 s_token_reported = 0;

GXTexObj s_tex_y;
GXTexObj s_tex_u;
GXTexObj s_tex_v;
u16 s_tex_width = 0;
u16 s_tex_height = 0;

void deliver_draw_done() {
  // The callback may have been cleared between the report and its delivery.
  if (s_draw_done != nullptr) s_draw_done();
}

// Runs on the decoder thread.
void draw_done_trampoline() {
  if (s_replay.load(std::memory_order_acquire)) {
    s_draw_done_arrived.fetch_add(1, std::memory_order_acq_rel);
  } else {
    pc_os_post_interrupt(deliver_draw_done);
  }
}

void draw_done_issued() { ++s_draw_done_issued; }

// Delivers every draw-done the decoder has reported so far; gives how many.
u32 deliver_arrived() {
  // Each arrival is taken off the count before its callback runs, so a callback that itself waits
  // for a draw-done cannot deliver the same one again; arrivals during a callback are picked up by
  // the reload.
  u32 delivered = 0;
  u32 n = s_draw_done_arrived.load(std::memory_order_acquire);
  while (n > 0) {
    // A failed exchange reloads n and the loop tests it again, so the count never drops below
    // zero.
    if (!s_draw_done_arrived.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel)) continue;
    ++delivered;
    deliver_draw_done();
    n = s_draw_done_arrived.load(std::memory_order_acquire);
  }
  return delivered;
}

void replay_deliver() {
  // The sync is paid for only when a draw-done was issued since the last one delivered here.
  if (s_draw_done_issued != s_draw_done_synced) {
    s_draw_done_synced = s_draw_done_issued;
    DoredoGXSync();
  }
  deliver_arrived();
}

void deliver_draw_sync() {
  // Changes at delivery, so GXReadDrawSync keeps giving the former token until the posted work has
  // run.
  s_token_reported = s_token;
  if (s_draw_sync != nullptr) s_draw_sync(s_token_reported);
}

void init_movie_textures(u8* y_data, u8* u_data, u8* v_data, u16 width, u16 height) {
  const u16 half_width = static_cast<u16>(width / 2);
  const u16 half_height = static_cast<u16>(height / 2);
  // I8 puts the same sample in colour and alpha; the alpha inputs of the stages in
  // THPGXYuv2RgbSetup rely on it.
  GXInitTexObj(&s_tex_y, y_data, width, height, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObjLOD(&s_tex_y, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXInitTexObj(&s_tex_u, u_data, half_width, half_height, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObjLOD(&s_tex_u, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXInitTexObj(&s_tex_v, v_data, half_width, half_height, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObjLOD(&s_tex_v, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
}

}  // namespace

extern "C" {

GXDrawDoneCallback fn_800B90A4(GXDrawDoneCallback callback) {
  const GXDrawDoneCallback previous = s_draw_done;
  s_draw_done = callback;
  const bool replay = pc_vi_virtual_clock() != 0;
  // Stored before the trampoline is registered, so that a draw-done arriving at once already takes
  // the right path. The decoder keeps to this mode until a callback is set again or
  // pc_drawdone_reset runs.
  s_replay.store(replay, std::memory_order_release);
  GXSetDrawDoneCallback(callback != nullptr ? draw_done_trampoline : nullptr);
  if (replay) {
    DoredoSetDrawDoneIssuedHook(draw_done_issued);
    pc_os_set_deliver_hook(replay_deliver);
  }
  return previous;
}

void GXWaitDrawDone(void) {
  if (pc_vi_virtual_clock()) {
    // Interrupts are off while the callbacks run, as they would be in an interrupt handler.
    const BOOL enabled = OSDisableInterrupts();
    DoredoGXSync();
    const u32 delivered = deliver_arrived();
    OSRestoreInterrupts(enabled);
    if (delivered == 0) {
      fprintf(stderr, "[pc_gx] GXWaitDrawDone: no draw done after draining the GPU worker (replay clock)\n");
    }
    return;
  }
  // The draw-done arrives as posted work, and the wait delivers it.
  if (pc_os_wait_posted_interrupt(100) != 1) {
    fprintf(stderr, "[pc_gx] GXWaitDrawDone: no draw done within 100 ms\n");
  }
}

void GXSetDrawSync(u16 token) {
  s_token = token;
  pc_os_post_interrupt(deliver_draw_sync);
}

u16 GXReadDrawSync(void) { return s_token_reported; }

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback) {
  const GXDrawSyncCallback previous = s_draw_sync;
  s_draw_sync = callback;
  return previous;
}

void GXSetCopyClamp(u32) {}
void GXSetGPMetric(u32, u32) {}
void GXClearGPMetric(void) {}
u32 GXReadGP0Metric(void) { return 0; }
u32 GXReadGP1Metric(void) { return 0; }
void GXReadGPMetric(u32* cnt0, u32* cnt1) {
  if (cnt0 != nullptr) *cnt0 = 0;
  if (cnt1 != nullptr) *cnt1 = 0;
}

void GXInitFogAdjTable(GXFogAdjTable* table, u16 width, const Mtx44 projection) {
  if (table == nullptr || width == 0) return;
  // Focal length in pixels. Each entry is a fixed-point factor, 256 for 1.0, that grows with the
  // distance from the centre column. With projection[0][0] = 1 and width 640, focal is 320: i = 0
  // gives x = 0.05 and r = 256, i = 9 gives x = 0.95 and r = 353.
  const f32 focal = projection[0][0] * static_cast<f32>(width) * 0.5f;
  const bool perspective = projection[3][3] == 0.0f;
  for (int i = 0; i < 10; ++i) {
    u32 r = 256;
    if (perspective && focal > 0.0f) {
      const f32 x = ((static_cast<f32>(i) + 0.5f) * static_cast<f32>(width) / 20.0f) / focal;
      r = static_cast<u32>(sqrtf(x * x + 1.0f) * 256.0f + 0.5f);
      if (r > 4095) r = 4095;
    }
    table->r[i] = static_cast<u16>(r);
  }
}

void pc_gx_virtual_retrace(void) {}

void pc_vi_draw_done_retrace_step(void) { pc_gx_virtual_retrace(); }

void THPGXYuv2RgbSetup(const GXRenderModeObj* rm) {
  const u32 width = rm->fbWidth;
  const u32 height = rm->efbHeight;
  Mtx44 projection;
  Mtx identity;

  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  // One unit is one pixel, with y running down from the top, so THPGXYuv2RgbDraw can pass screen
  // positions.
  C_MTXOrtho(projection, 0.0f, static_cast<f32>(height), 0.0f, static_cast<f32>(width), 0.0f, -1.0f);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);
  GXSetViewport(0.0f, 0.0f, static_cast<f32>(width), static_cast<f32>(height), 0.0f, 1.0f);
  GXSetScissor(0, 0, width, height);
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);

  GXSetZMode(GX_ENABLE, GX_ALWAYS, GX_FALSE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_FALSE);
  GXSetDispCopyGamma(GX_GM_1_0);
  GXSetNumChans(0);

  // Both coordinates carry the same values; they are separate because GX scales a coordinate to
  // its texture's size, and the luma and chroma planes differ in size.
  GXSetNumTexGens(2);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  GXInvalidateTexAll();

  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_U16, 0);

  // Stages 0 and 1 build the chroma terms from U and V; stage 2 adds luma; stage 3
  // folds the alpha-held part back into the colour.
  GXSetNumTevStages(4);
  // Red and blue gather in colour while green gathers in alpha, where the U and V shares are
  // subtracted from a start value. Clamping stays off in stages 0 and 1, since the terms may be
  // negative until luma is added.
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_C0);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_A0);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
  GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
  GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
  GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);

  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP2, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_FALSE, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV);
  GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
  GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
  GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K1_A);
  GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP0);

  GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV);
  // Clamped now because stage 3 reads both results through inputs that take only 8 unsigned bits.
  GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
  GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevSwapMode(GX_TEVSTAGE2, GX_TEV_SWAP0, GX_TEV_SWAP0);

  GXSetTevOrder(GX_TEVSTAGE3, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  // K2 picks per channel: 255 takes red and blue from colour, 0 takes green from alpha.
  GXSetTevColorIn(GX_TEVSTAGE3, GX_CC_APREV, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE3, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
  GXSetTevAlphaOp(GX_TEVSTAGE3, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevKColorSel(GX_TEVSTAGE3, GX_TEV_KCSEL_K2);
  GXSetTevSwapMode(GX_TEVSTAGE3, GX_TEV_SWAP0, GX_TEV_SWAP0);

  // The offsets cancel the chroma midpoint, so grey stays grey: at U = V = 128, red gets 2 * (-90
  // + 179 * 128 / 255) and green 135 - (88 + 182) * 128 / 255, both close to 0, on top of luma.
  GXSetTevColorS10(GX_TEVREG0, GXColorS10{-90, 0, -114, 135});
  GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, 226, 88});
  GXSetTevKColor(GX_KCOLOR1, GXColor{179, 0, 0, 182});
  GXSetTevKColor(GX_KCOLOR2, GXColor{255, 0, 255, 128});
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
}

void THPGXYuv2RgbDraw(u8* y_data, u8* u_data, u8* v_data, s16 x, s16 y, s16 texture_width, s16 texture_height,
                      s16 polygon_width, s16 polygon_height) {
  pc_vi_movie_drew = 1;
  const u16 width = static_cast<u16>(texture_width);
  const u16 height = static_cast<u16>(texture_height);
  if (width == s_tex_width && height == s_tex_height) {
    // Same size as the last frame: only the data pointers change, format and filter settings stay.
    GXInitTexObjData(&s_tex_y, y_data);
    GXInitTexObjData(&s_tex_u, u_data);
    GXInitTexObjData(&s_tex_v, v_data);
  } else {
    s_tex_width = width;
    s_tex_height = height;
    init_movie_textures(y_data, u_data, v_data, width, height);
  }
  GXLoadTexObj(&s_tex_y, GX_TEXMAP0);
  GXLoadTexObj(&s_tex_u, GX_TEXMAP1);
  GXLoadTexObj(&s_tex_v, GX_TEXMAP2);

  const s16 right = static_cast<s16>(x + polygon_width);
  const s16 bottom = static_cast<s16>(y + polygon_height);
  // The calls must follow the vertex descriptor set in THPGXYuv2RgbSetup: position, then texture
  // coordinate, for exactly 4 vertices.
  GXBegin(GX_QUADS, GX_VTXFMT7, 4);
  GXPosition3s16(x, y, 0);
  GXTexCoord2u16(0, 0);
  GXPosition3s16(right, y, 0);
  GXTexCoord2u16(1, 0);
  GXPosition3s16(right, bottom, 0);
  GXTexCoord2u16(1, 1);
  GXPosition3s16(x, bottom, 0);
  GXTexCoord2u16(0, 1);
  GXEnd();
}

void THPGXRestore(void) {
  // Sets fixed values instead of bringing back what stood before the movie: one stage showing one
  // texture.
  GXSetZMode(GX_ENABLE, GX_ALWAYS, GX_FALSE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_SET);
  GXSetNumTexGens(1);
  GXSetNumChans(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  for (GXTevStageID stage : {GX_TEVSTAGE0, GX_TEVSTAGE1, GX_TEVSTAGE2, GX_TEVSTAGE3}) {
    GXSetTevSwapMode(stage, GX_TEV_SWAP0, GX_TEV_SWAP0);
  }
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  // Tables 1 to 3 each spread one colour channel over red, green and blue.
  GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_GREEN, GX_CH_GREEN, GX_CH_GREEN, GX_CH_ALPHA);
  GXSetTevSwapModeTable(GX_TEV_SWAP3, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
}

void pc_drawdone_reset(void) {
  s_draw_done = nullptr;
  s_draw_done_arrived.store(0);
  s_replay.store(false);
  s_draw_done_issued = 0;
  s_draw_done_synced = 0;
  s_draw_sync = nullptr;
  s_token = 0;
  s_token_reported = 0;
  // Size zero makes the next movie frame build its texture objects anew.
  s_tex_width = 0;
  s_tex_height = 0;
}

}  // extern "C"
