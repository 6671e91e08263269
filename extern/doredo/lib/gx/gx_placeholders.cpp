// Placeholders for neighbours of the command FIFO that are not built yet. Each one is
// replaced when its owner arrives.
#include "doredo/gx/attr_fmt.hpp"
#include "doredo/gx/command_processor.hpp"
#include "gx_internal.hpp"

namespace doredo::gx::fifo {
namespace {

// Placeholder: the emulated GX state and the draw recording are not built yet. Only the
// vertex layout is kept, so that draws are sized right; everything else is decoded and
// dropped.
class PlaceholderHandler final : public CommandHandler {
public:
  void load_cp(uint8_t address, uint32_t value) override { mLayout.load_cp(address, value); }
  void load_xf(uint16_t, uint32_t, const uint8_t*) override {}
  void load_xf_indexed(uint8_t, uint16_t, uint16_t, uint32_t) override {}
  void invalidate_vertex_cache() override {}
  void load_bp(uint32_t) override {}
  uint32_t vertex_size(uint8_t fmt) override { return mLayout.vertex_size(fmt); }
  void draw(uint8_t, uint8_t, uint16_t, const uint8_t*, uint32_t) override {}
  void draw_indexed(uint8_t, uint16_t, const uint8_t*, uint32_t, const uint8_t*, uint32_t) override {}
  void subcommand(uint16_t, ByteReader&) override {}
  void capture(uint16_t, ByteReader&) override {}

private:
  gx::VertexLayout mLayout;
};

}  // namespace

CommandHandler& default_command_handler() {
  static PlaceholderHandler handler;
  return handler;
}

// Placeholder: the command processor's per-frame draw cache is not built yet.
void clear_draw_cache() {}

namespace detail {
// Placeholder: frame smoothing is not built yet, so it never keeps steps.
bool smoothing_keeps_steps() { return false; }
// Placeholder: the render worker is not built yet.
bool on_render_worker() { return false; }
}  // namespace detail

}  // namespace doredo::gx::fifo

// ---- Placeholders of GX entry points whose owners are not built yet ----------------------
// Each is weak so that a test may stand in for it with a recording of its own, and each is
// replaced when the GX state emulation arrives. The state calls keep nothing yet.
#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/fifo.hpp"
#include "pelorin/gx.h"

#define DOREDO_GX_PLACEHOLDER extern "C" __attribute__((weak))

namespace {
void (*sDrawDoneIssuedHook)(void) = nullptr;
}

DOREDO_GX_PLACEHOLDER void GXSetPixelFmt(GXPixelFmt, GXZFmt16) {}
DOREDO_GX_PLACEHOLDER void GXSetProjection(const Mtx44, GXProjectionType) {}
DOREDO_GX_PLACEHOLDER void GXSetViewport(f32, f32, f32, f32, f32, f32) {}
DOREDO_GX_PLACEHOLDER void GXSetScissor(u32, u32, u32, u32) {}
DOREDO_GX_PLACEHOLDER void GXLoadPosMtxImm(const Mtx, u32) {}
DOREDO_GX_PLACEHOLDER void GXSetCurrentMtx(u32) {}
DOREDO_GX_PLACEHOLDER void GXSetZMode(GXBool, GXCompare, GXBool) {}
DOREDO_GX_PLACEHOLDER void GXSetBlendMode(GXBlendMode, GXBlendFactor, GXBlendFactor, GXLogicOp) {}
DOREDO_GX_PLACEHOLDER void GXSetColorUpdate(GXBool) {}
DOREDO_GX_PLACEHOLDER void GXSetAlphaUpdate(GXBool) {}
DOREDO_GX_PLACEHOLDER void GXSetDispCopyGamma(GXGamma) {}
DOREDO_GX_PLACEHOLDER void GXSetNumChans(u8) {}
DOREDO_GX_PLACEHOLDER void GXSetNumTexGens(u8) {}
DOREDO_GX_PLACEHOLDER void GXSetTexCoordGen2(GXTexCoordID, GXTexGenType, GXTexGenSrc, u32, GXBool, u32) {}
DOREDO_GX_PLACEHOLDER void GXInvalidateTexAll(void) {}
DOREDO_GX_PLACEHOLDER void GXClearVtxDesc(void) {}
DOREDO_GX_PLACEHOLDER void GXSetVtxDesc(GXAttr, GXAttrType) {}
DOREDO_GX_PLACEHOLDER void GXSetVtxAttrFmt(u32, GXAttr, GXCompCnt, GXCompType, u8) {}
DOREDO_GX_PLACEHOLDER void GXSetNumTevStages(u8) {}
DOREDO_GX_PLACEHOLDER void GXSetTevOrder(GXTevStageID, GXTexCoordID, GXTexMapID, GXChannelID) {}
DOREDO_GX_PLACEHOLDER void GXSetTevColorIn(GXTevStageID, GXTevColorArg, GXTevColorArg, GXTevColorArg, GXTevColorArg) {}
DOREDO_GX_PLACEHOLDER void GXSetTevAlphaIn(GXTevStageID, GXTevAlphaArg, GXTevAlphaArg, GXTevAlphaArg, GXTevAlphaArg) {}
DOREDO_GX_PLACEHOLDER void GXSetTevColorOp(GXTevStageID, GXTevOp, GXTevBias, GXTevScale, GXBool, GXTevRegID) {}
DOREDO_GX_PLACEHOLDER void GXSetTevAlphaOp(GXTevStageID, GXTevOp, GXTevBias, GXTevScale, GXBool, GXTevRegID) {}
DOREDO_GX_PLACEHOLDER void GXSetTevKColorSel(GXTevStageID, GXTevKColorSel) {}
DOREDO_GX_PLACEHOLDER void GXSetTevKAlphaSel(GXTevStageID, GXTevKAlphaSel) {}
DOREDO_GX_PLACEHOLDER void GXSetTevSwapMode(GXTevStageID, GXTevSwapSel, GXTevSwapSel) {}
DOREDO_GX_PLACEHOLDER void GXSetTevSwapModeTable(GXTevSwapSel, GXTevColorChan, GXTevColorChan, GXTevColorChan,
                                                 GXTevColorChan) {}
DOREDO_GX_PLACEHOLDER void GXSetTevColorS10(GXTevRegID, GXColorS10) {}
DOREDO_GX_PLACEHOLDER void GXSetTevKColor(GXTevKColorID, GXColor) {}
DOREDO_GX_PLACEHOLDER void GXSetTevOp(GXTevStageID, GXTevMode) {}
DOREDO_GX_PLACEHOLDER void GXInitTexObj(GXTexObj*, void*, u16, u16, GXTexFmt, GXTexWrapMode, GXTexWrapMode, GXBool) {}
DOREDO_GX_PLACEHOLDER void GXInitTexObjLOD(GXTexObj*, GXTexFilter, GXTexFilter, f32, f32, f32, GXBool, GXBool,
                                           GXAnisotropy) {}
DOREDO_GX_PLACEHOLDER void GXInitTexObjData(GXTexObj*, void*) {}
DOREDO_GX_PLACEHOLDER void GXLoadTexObj(const GXTexObj*, GXTexMapID) {}

// Placeholder of the vertex writer's texture coordinate: written as it stands.
DOREDO_GX_PLACEHOLDER void GXTexCoord2u16(u16 s, u16 t) {
  doredo::gx::fifo::write_u16(s);
  doredo::gx::fifo::write_u16(t);
}

// Placeholder of the draw-done marker: a BP load of the draw-done register, which the
// decoder reports through the FIFO's draw-done callback.
DOREDO_GX_PLACEHOLDER void GXSetDrawDone(void) {
  doredo::gx::fifo::write_u8(doredo::gx::kBpLoadOpcode);
  doredo::gx::fifo::write_u32(doredo::gx::kDrawDoneCommand);
  doredo::gx::fifo::publish();
  if (sDrawDoneIssuedHook != nullptr) sDrawDoneIssuedHook();
}

// Placeholder: forwards to the FIFO's draw-done callback.
DOREDO_GX_PLACEHOLDER GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback) {
  return doredo::gx::fifo::set_draw_done_callback(callback);
}

// Placeholder: drains the FIFO.
DOREDO_GX_PLACEHOLDER void DoredoGXSync(void) { doredo::gx::fifo::drain(); }

// Placeholder: keeps the hook for GXSetDrawDone above.
DOREDO_GX_PLACEHOLDER void DoredoSetDrawDoneIssuedHook(void (*hook)(void)) { sDrawDoneIssuedHook = hook; }
