// The immediate-mode render state: blending, depth, alpha test, culling, clipping, dither,
// scissor and viewport, projections and the layer switch. Each call records its command
// while the layer records and otherwise keeps its shadow value and writes GX. The engine's
// codes reach GX through the game's translation tables.
#include <string.h>

#include "kx/kx_camera.h"
#include "kx/kx_game.h"
#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"
#include "kx/kx_math.h"
#include "kpl/state.h"
#include "kpl/video.h"
#include "pelorin/gx.h"
#include "vask/bridge/hooks.h"

extern "C" {
// Handed to KPL_FogSet when fog is on. While this is null, switching fog on passes the same
// argument as switching it off.
KPL_Fog* lbl_8047AA8C = nullptr;
}

namespace {

// Unlike the test in the vertex calls, this ignores captureActive: a state change made during a
// capture is recorded or carried out at once, and isn't written to the display list.
bool recording() { return kxgfxState->recordMode == 1; }

// 1 on, 0 off, anything else keeps.
u8 keep_or(u8 value, u8 current) { return value == 1 ? 1 : value == 0 ? 0 : current; }

const KXgfxTables& T() { return kx_gamedata_gfx_tables; }

}  // namespace

extern "C" {

void gfxSetFlags(u32 bits) {
  if (recording()) {
    gfxRecordCommand(40, 1, bits);
    return;
  }
  // gfxBegin reads these bits when it builds the default descriptor.
  kxgfxState->flags |= bits;
}

void gfxClearFlags(u32 bits) {
  if (recording()) {
    gfxRecordCommand(41, 1, bits);
    return;
  }
  kxgfxState->flags &= ~bits;
}

void gfxSetPointSize(f32 size) {
  if (recording()) {
    gfxRecordCommand(37, 11, double(size));
    return;
  }
  // GX takes the size as a byte in sixths of a pixel, and 42.5 * 6 = 255 is the most that fits.
  // 1.5 gives 9; a size out of range leaves the old one in force.
  if (size < 0.0f || size > 42.5f) return;
  GXSetPointSize(u8(size * 6.0f), GX_TO_ZERO);
}

void gfxSetLineWidth(f32 width) {
  if (recording()) {
    gfxRecordCommand(36, 11, double(width));
    return;
  }
  if (width < 0.0f || width > 42.5f) return;
  GXSetLineWidth(u8(width * 6.0f), GX_TO_ZERO);
}

void gfxSetUpdates(u8 colour, u8 alpha, u8 depth) {
  if (recording()) {
    gfxRecordCommand(46, 3, u32(colour), u32(alpha), u32(depth));
    return;
  }
  KXgfxState* st = kxgfxState;
  st->colorUpdate = keep_or(colour, st->colorUpdate);
  st->alphaUpdate = keep_or(alpha, st->alphaUpdate);
  st->zUpdate = keep_or(depth, st->zUpdate);
  GXSetColorUpdate(st->colorUpdate ? GX_TRUE : GX_FALSE);
  GXSetAlphaUpdate(st->alphaUpdate ? GX_TRUE : GX_FALSE);
  // GXSetZMode sets test, function and write enable together, so a change of the write flag has to
  // send the kept test and function again.
  GXSetZMode(st->zCompare ? GX_TRUE : GX_FALSE, GXCompare(T().compare[st->zFunc & 7]),
             st->zUpdate ? GX_TRUE : GX_FALSE);
}

void gfxSetZMode(u8 test, u8 function, u8 compareLocation) {
  if (recording()) {
    gfxRecordCommand(47, 3, u32(test), u32(function), u32(compareLocation));
    return;
  }
  KXgfxState* st = kxgfxState;
  st->zCompare = keep_or(test, st->zCompare);
  // The function has no value that means keep. It is stored as the engine's code and translated at
  // each use.
  st->zFunc = function & 7;
  st->zCompLoc = keep_or(compareLocation, st->zCompLoc);
  GXSetZMode(st->zCompare ? GX_TRUE : GX_FALSE, GXCompare(T().compare[st->zFunc]), st->zUpdate ? GX_TRUE : GX_FALSE);
  GXSetZCompLoc(st->zCompLoc == 1 ? GX_TRUE : GX_FALSE);
}

void gfxSetAlphaCompare(u8 enable, u8 comp0, u8 ref0, u8 op, u8 comp1, u8 ref1) {
  if (recording()) {
    gfxRecordCommand(48, 6, u32(enable), u32(comp0), u32(ref0), u32(op), u32(comp1), u32(ref1));
    return;
  }
  KXgfxState* st = kxgfxState;
  st->alphaCompare = keep_or(enable, st->alphaCompare);
  // With enable neither 0 nor 1, GX is left alone and the comparison arguments are ignored.
  if (enable == 1) {
    GXSetAlphaCompare(GXCompare(T().compare[comp0 & 7]), ref0, GXAlphaOp(T().alphaOp[op & 3]),
                      GXCompare(T().compare[comp1 & 7]), ref1);
  } else if (enable == 0) {
    // GX has no separate switch for the alpha test, so off is expressed as two comparisons that
    // pass everything.
    GXSetAlphaCompare(GX_ALWAYS, 0, GXAlphaOp(T().alphaOp[1]), GX_ALWAYS, 0);
  }
}

void gfxSetBlendMode(u8 type, u8 source, u8 destination) {
  if (recording()) {
    gfxRecordCommand(43, 3, u32(type), u32(source), u32(destination));
    return;
  }
  KXgfxState* st = kxgfxState;
  if (type == 0) {
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    // draw_test checks drawEnable against drawMask, so the blend mode also decides the draw group
    // of the primitives that follow and has to be set before their gfxBegin.
    st->drawEnable = 0x10;
    return;
  }
  GXSetBlendMode(GXBlendMode(T().blendType[type & 3]), GXBlendFactor(T().blendFactor[source & 7]),
                 GXBlendFactor(T().blendFactor[destination & 7]), GX_LO_NOOP);
  st->drawEnable = 0x2000;
}

void gfxSetBlendModeRaw(u8 logicOp) {
  if (recording()) {
    gfxRecordCommand(44, 1, u32(logicOp));
    return;
  }
  KXgfxState* st = kxgfxState;
  if (logicOp == 0) {
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    st->drawEnable = 0x10;
    return;
  }
  GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ONE, GXLogicOp(T().logicOp[logicOp & 15]));
  st->drawEnable = 0x2000;
}

void gfxSetDstAlpha(u8 enable, u8 alpha) {
  if (recording()) {
    gfxRecordCommand(45, 2, u32(enable), u32(alpha));
    return;
  }
  KXgfxState* st = kxgfxState;
  st->dstAlpha = keep_or(enable, st->dstAlpha);
  // alpha is passed on even when enable keeps the old setting, so an enable of 2 changes just the
  // value.
  GXSetDstAlpha(st->dstAlpha ? GX_TRUE : GX_FALSE, alpha);
}

void gfxSetDither(u8 on) {
  if (recording()) {
    gfxRecordCommand(49, 1, u32(on));
    return;
  }
  KXgfxState* st = kxgfxState;
  st->dither = keep_or(on, st->dither);
  GXSetDither(st->dither ? GX_TRUE : GX_FALSE);
}

void gfxSetCullMode(u8 mode) {
  if (recording()) {
    gfxRecordCommand(50, 1, u32(mode));
    return;
  }
  KXgfxState* st = kxgfxState;
  // This shadow holds the translated GX value, unlike zFunc, so it must not go through the table a
  // second time.
  st->cullMode = s32(T().cull[mode & 3]);
  GXSetCullMode(GXCullMode(st->cullMode));
}

void gfxSetClipMode(u8 on) {
  if (recording()) {
    gfxRecordCommand(51, 1, u32(on));
    return;
  }
  KXgfxState* st = kxgfxState;
  st->clipMode = keep_or(on, st->clipMode);
  GXSetClipMode(st->clipMode ? GX_CLIP_ENABLE : GX_CLIP_DISABLE);
}

void gfxSetCoPlanar(u8 on) {
  if (recording()) {
    gfxRecordCommand(52, 1, u32(on));
    return;
  }
  KXgfxState* st = kxgfxState;
  st->coPlanar = keep_or(on, st->coPlanar);
  GXSetCoPlanar(st->coPlanar ? GX_TRUE : GX_FALSE);
}

void fn_800D9ED8(u8 layer) {
  if (recording()) {
    gfxRecordCommand(53, 1, u32(layer));
    return;
  }
  // Values above 1 are ignored. draw_test compares layerCur with layerDraw, so this picks the
  // layer that the following primitives belong to.
  if (layer <= 1) kxgfxState->layerCur = layer;
}

void fn_800D9E4C(u8 on) {
  if (recording()) {
    gfxRecordCommand(54, 1, u32(on));
    return;
  }
  KXgfxState* st = kxgfxState;
  if (on == 1) {
    st->fogActive = 1;
    KPL_FogSet(lbl_8047AA8C);
  } else if (on == 0) {
    st->fogActive = 0;
    KPL_FogSet(nullptr);
  } else {
    // Other values send the current setting again, which picks up a changed lbl_8047AA8C.
    KPL_FogSet(st->fogActive == 1 ? lbl_8047AA8C : nullptr);
  }
}

void gfxSetScissor(u16 left, u16 top, u16 right, u16 bottom) {
  if (recording()) {
    gfxRecordCommand(55, 4, u32(left), u32(top), u32(right), u32(bottom));
    return;
  }
  KXgfxState* st = kxgfxState;
  // Right and bottom are inclusive: 0 to 639 gives a width of 640. The edges must be in order,
  // since a negative difference would become a huge u32.
  GXSetScissor(left, top, u32(right - left + 1), u32(bottom - top + 1));
  st->scissor[0] = left, st->scissor[1] = top, st->scissor[2] = right, st->scissor[3] = bottom;
  KXcameraSetScissor(KXcameraGetActiveCamera(), left, top, right, bottom);
}

void gfxSetViewport(u16 left, u16 top, u16 right, u16 bottom) {
  if (recording()) {
    gfxRecordCommand(56, 4, u32(left), u32(top), u32(right), u32(bottom));
    return;
  }
  KXgfxState* st = kxgfxState;
  KXgfxSetViewportJitter(0, f32(left), f32(top), f32(right - left + 1), f32(bottom - top + 1), 0.0f, 1.0f);
  st->viewport[0] = left, st->viewport[1] = top, st->viewport[2] = right, st->viewport[3] = bottom;
  // The camera is given the inclusive edges, not the width and height used above.
  KXcameraSetViewport(KXcameraGetActiveCamera(), left, top, right, bottom);
}

void fn_800D9AF0(u16* left, u16* top, u16* right, u16* bottom) {
  // A gfxSetViewport that is being recorded doesn't touch this copy, so the result is the last
  // viewport carried out, not the last one asked for.
  const u16* v = kxgfxState->viewport;
  *left = v[0], *top = v[1], *right = v[2], *bottom = v[3];
}

void fn_800D9B24(u16* left, u16* top, u16* right, u16* bottom) {
  const u16* v = kxgfxState->scissor;
  *left = v[0], *top = v[1], *right = v[2], *bottom = v[3];
}

void gfxSetPerspective(f32 fovy, f32 aspect, f32 nearZ, f32 farZ) {
  if (recording()) {
    gfxRecordCommand(57, 14, double(fovy), double(aspect), double(nearZ), double(farZ));
    return;
  }
  Mtx44 m;
  KXmtx44Perspective(m, fovy, aspect, nearZ, farZ);
  GXSetProjection(m, GX_PERSPECTIVE);
}

void gfxSetOrtho(f32 left, f32 top, f32 right, f32 bottom) {
  // The hook runs ahead of the recording test, so it sees a recorded call once now and again at
  // each replay; recordMode in the piece tells the two apart. Position and size lose their
  // fractions: 10.7 becomes 10.
  if (VaskHook_Ui2DDraw != nullptr) {
    VaskUi2DPiece piece;
    memset(&piece, 0, sizeof piece);
    piece.source = VASK_UI2D_ORTHO;
    piece.activeWindow = KXgameActiveWindow();
    piece.x = s16(s32(left));
    piece.y = s16(s32(top));
    piece.w = s16(s32(right - left));
    piece.h = s16(s32(bottom - top));
    piece.recordMode = kxgfxState->recordMode;
    piece.caller = __builtin_return_address(0);
    VaskHook_Ui2DDraw(&piece);
  }
  if (recording()) {
    gfxRecordCommand(58, 14, double(left), double(top), double(right), double(bottom));
    return;
  }
  Mtx44 m;
  // KXmtx44Ortho takes top and bottom before left and right, unlike this function.
  KXmtx44Ortho(m, top, bottom, left, right, 0.0f, -30000.0f);
  GXSetProjection(m, GX_ORTHOGRAPHIC);
  // The current matrix is reset, so a translation or scale has to come after this call. It needs
  // no command of its own, because replaying code 58 passes through here.
  gfxLoadIdentity();
}

}  // extern "C"
