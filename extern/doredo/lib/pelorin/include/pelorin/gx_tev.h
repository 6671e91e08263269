/* The console GX interface's colour combiner (TEV) and indirect texture stages. */
#ifndef PELORIN_GX_TEV_H
#define PELORIN_GX_TEV_H

#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A stage blends a towards b by c, then adds or subtracts that blend and d as GXSetTevColorOp
   chooses. With an add, a = 0.2, b = 0.6, c = 0.5 and d = 0.1 give 0.5 before bias and scale, so
   swapping a and b inverts the blend. */
void GXSetTevColorIn(GXTevStageID stageId, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stageId, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stageId, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID outReg);
void GXSetTevAlphaOp(GXTevStageID stageId, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID outReg);
/* Replaces both the inputs and the operations of the stage, for colour and alpha alike, so finer
   settings must come after it. */
void GXSetTevOp(GXTevStageID id, GXTevMode mode);
void GXSetTevSwapMode(GXTevStageID stageId, GXTevSwapSel rasSel, GXTevSwapSel texSel);
/* Tables are shared: a change reaches each stage whose rasSel or texSel names this id. */
void GXSetTevSwapModeTable(GXTevSwapSel id, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha);
/* Two stages share one tevKsel word (stage 5 is in word 2), so an update must keep the neighbour's
   bits. */
void GXSetTevKColorSel(GXTevStageID id, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID id, GXTevKAlphaSel sel);
void GXSetTevColor(GXTevRegID id, GXColor color);
/* Signed components let a register start below 0 or above 255, which GXColor cannot express. */
void GXSetTevColorS10(GXTevRegID id, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
/* Alpha is the left operand of both tests: greater than 16 AND less than 240 keeps 17 to 239. */
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
/* The alpha compare last set outside a display list that restores its context. */
void GXGetAlphaCompare(GXCompare* comp0, u8* ref0, GXAlphaOp* op, GXCompare* comp1, u8* ref1);
void GXSetTevOrder(GXTevStageID id, GXTexCoordID tcid, GXTexMapID tmid, GXChannelID cid);
/* Stages run from 0 upwards, so num = 3 runs stages 0, 1 and 2. */
void GXSetNumTevStages(u8 num);
/* Depth textures are not emulated. */
void GXSetZTexture(GXZTexOp op, GXTexFmt fmt, u32 bias);

void GXSetNumIndStages(u8 num);
void GXSetIndTexOrder(GXIndTexStageID indStage, GXTexCoordID texCoord, GXTexMapID texMap);
void GXSetIndTexCoordScale(GXIndTexStageID indStage, GXIndTexScale scaleS, GXIndTexScale scaleT);
/* offset is a 2 x 3 matrix of floats. */
void GXSetIndTexMtx(GXIndTexMtxID id, const void* offset, s8 scaleExp);
/* The general form; the direct, warp, repeat, bump and tile calls below set the same per-stage
   state, so the last call for a stage wins. */
void GXSetTevIndirect(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexFormat fmt, GXIndTexBiasSel biasSel,
                      GXIndTexMtxID matrixSel, GXIndTexWrap wrapS, GXIndTexWrap wrapT, GXBool addPrev, GXBool indLod,
                      GXIndTexAlphaSel alphaSel);
void GXSetTevDirect(GXTevStageID tevStage);
void GXSetTevIndWarp(GXTevStageID tevStage, GXIndTexStageID indStage, GXBool signedOffsets, GXBool replaceMode,
                     GXIndTexMtxID matrixSel);
/* Reuses the offset of the stage before it, so it needs a preceding stage. */
void GXSetTevIndRepeat(GXTevStageID tevStage);
void GXSetTevIndBumpXYZ(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexMtxID matrixSel);
void GXSetTevIndBumpST(GXTevStageID tevStage, GXIndTexStageID indStage, GXIndTexMtxID matrixSel);
void GXSetTevIndTile(GXTevStageID tevStage, GXIndTexStageID indStage, u16 tileSizeS, u16 tileSizeT, u16 tileSpacingS,
                     u16 tileSpacingT, GXIndTexFormat fmt, GXIndTexMtxID matrixSel, GXIndTexBiasSel biasSel,
                     GXIndTexAlphaSel alphaSel);

#ifdef __cplusplus
}
#endif

#endif
