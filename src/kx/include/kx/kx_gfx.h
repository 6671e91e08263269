// The engine's graphics layer: its start-up and frame pacing (retrace waits, the frame
// step), the request buffer through which the game's drawing calls are recorded during the
// engine frame and replayed inside the frame's passes, the immediate-mode primitives,
// vertices and display lists, and the render state, texture environment and matrix stack
// they draw with. Everything runs on the game thread. The pools of textures, models, parts,
// materials and lights and the frame's layers are still stand-ins
// (src/game/standins/kx_gfx*.cpp).
#pragma once

#include <stddef.h>

#include "pelorin/gx.h"
#include "pelorin/mtx.h"
#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Vertex descriptions and display-list captures

typedef struct KXVtxAttr {
  u8 enabled;
  u32 type;  // 0 direct, 1 8-bit index, 2 16-bit index
  u32 count;  // component count code
  u32 compType;  // component format code
  u8 frac;
  void* data;  // array of indexed data, or null
  u8 stride;
} KXVtxAttr;

// Attribute slots: 0 matrix index, 1 position, 2 normal, 3 unused, 4 and 5 colours,
// 6 to 13 texture coordinates 0 to 7.
#define KXVTX_SLOTS 14
typedef struct KXVtxDesc {
  u8 active;
  u32 vtxFmt;
  KXVtxAttr attr[KXVTX_SLOTS];
} KXVtxDesc;

typedef struct KXgfxDLCapture {
  u8 active;
  u8 overflow;
  u16 handle;
  u8* data;
  u32 size;
  KXVtxDesc* desc;
  u32 totalVerts;
  u32 totalPrims;
} KXgfxDLCapture;

// A scene-graph vertex description as it lies in game data (big-endian), ended by
// attribute 0xFF.
typedef struct KXgfxVtxDescList {
  u32 attr;
  u32 attrType;
  u32 compCnt;
  u32 compType;
  u8 frac;
  u8 pad;
  u16 stride;
  u32 arrayAddr;
} KXgfxVtxDescList;

typedef struct KXgfxParseCallbackList {
  void (*begin)(u32 kind, u32 vertexCount, u32 attrMask, void* user);
  void (*beginVertex)(void* user);
  void (*vertexAttr)(u32 flags, const void* data, void* user);
  void (*endVertex)(void* user);
  void (*end)(void* user);
} KXgfxParseCallbackList;

// ---- The texture environment

typedef struct KXChanCtrl {
  u8 enable, ambSrc, matSrc, lightMask, diffFn, attnFn;
} KXChanCtrl;
typedef struct KXTevOrder {
  u8 coord, map, color;
} KXTevOrder;
typedef struct KXTevOp {
  u8 op, bias, scale, clamp, out;
} KXTevOp;
typedef struct KXTevIn {
  u8 a, b, c, d;
} KXTevIn;
typedef struct KXTevInd {
  u8 type, indStage, mtxSel, format, biasSel, alphaSel, wrapS, wrapT, addPrev, utcLod, warpSigned, warpReplace;
  u16 tileSizeS, tileSizeT, tileSpacingS, tileSpacingT;
} KXTevInd;
typedef struct KXIndOrder {
  u8 coord, map, scaleS, scaleT;
} KXIndOrder;
typedef struct KXIndMtx {
  f32 m[2][3];
  s8 scaleExp;
} KXIndMtx;

#define KXGFX_TEV_STAGES 16
typedef struct KXgfxTevState {
  u8 numChans;
  KXChanCtrl chanCtrl[4];
  u8 numTexGens;
  u8 numTevStages;
  KXTevOrder tevOrder[KXGFX_TEV_STAGES];
  KXTevOp colorOp[KXGFX_TEV_STAGES];
  KXTevOp alphaOp[KXGFX_TEV_STAGES];
  KXTevIn colorIn[KXGFX_TEV_STAGES];
  KXTevIn alphaIn[KXGFX_TEV_STAGES];
  u32 kcolorSel[KXGFX_TEV_STAGES];
  u32 kalphaSel[KXGFX_TEV_STAGES];
  GXColor kcolor[4];
  u8 indEnable[KXGFX_TEV_STAGES];
  KXTevInd ind[KXGFX_TEV_STAGES];
  u8 numIndStages;
  KXIndOrder indOrder[4];
  KXIndMtx indMtx[3];
} KXgfxTevState;

typedef struct KXTevStageSrc {
  u8 color, coord, map, mode;
} KXTevStageSrc;

// ---- The layer's state

// A value of a vertex attribute as the vertex calls left it, kept in every width.
typedef struct KXgfxVtxValue {
  f32 f[3];
  s16 h[3];
  u8 b[4];
  u32 word;
} KXgfxVtxValue;
typedef void (*KXgfxEmitter)(const KXgfxVtxValue* value, u32 slot);

#define KXGFX_NO_FRAME ((void*)(uintptr_t)0xFEFEFEFEu)

typedef struct KXgfxState {
  s32 recordMode;  // 1 record into the request buffer, otherwise act
  u32 drawMask;
  u32 drawEnable;
  void* frameTarget;
  u32 flags;
  s32 primType;
  u8 lineHalf;
  u8 eraseEnabled;
  u8 layerCur;
  u8 layerDraw;
  u8 eraseColor[4];
  KXVtxDesc* defaultVtxDesc;
  KXVtxDesc* vtxDesc;
  void* boundTexture[8];
  void (*retraceCallback)(u32 retraceCount);
  u32 retraceCount;
  u32 lastRetrace;
  u32 frameRetraces;
  u32 minFrameRetraces;
  u8 waitRetrace;
  u8 fogActive;
  KXgfxTevState tev;
  u32 dirty;
  u8 dstAlpha, colorUpdate, alphaUpdate, zUpdate, zCompare;
  u32 zFunc;
  u8 zCompLoc, alphaCompare, dither;
  s32 cullMode;
  u8 clipMode, coPlanar;
  KXTevStageSrc stageSrc[KXGFX_TEV_STAGES];
  u16 scissor[4];
  u16 viewport[4];
  u8 captureActive;
  KXgfxDLCapture* captureDL;
  u8* captureCursor;
  s32 capturePrimType;
  u16 requestBufferHandle;
  u32* requestBuffer;
  u32* requestBufferPos;
  u32 requestBufferSize;
  u8 overlayColorUpdate;
  u8 frameBegun;
  u8 vtxPending;
  // The vertex under assembly: slot 0 matrix index, 1 position, 2 normal, 4 and 5
  // colours, 6 to 13 texture coordinates (slot 3 is never given).
  KXgfxEmitter emit[KXVTX_SLOTS];
  KXgfxVtxValue value[KXVTX_SLOTS];
  // Port addition: the draw-done waits that timed out.
  u32 drawDoneTimeouts;
} KXgfxState;

// The record lives in scratch memory; 4 blocks hold it.
#define KXGFX_SCRATCH_BLOCKS 4

extern KXgfxState* kxgfxState;
// The backing record that holds the state while the scratch block is withdrawn, or when
// there is none.
extern KXgfxState lbl_80400248;
extern s32 KXgfxVideoVsyncRate;
extern u8 lbl_8047AA9C;  // the start-up mode allows the 50 Hz standard
extern u32 lbl_8047AAA0;  // frame-buffer height given at start-up
extern u8 lbl_8047AA91;  // draw-done flag
// The render mode that fn_800D37D4 applied last.
extern GXRenderModeObj kxgfxRenderMode;

// ---- Start-up and frame pacing
void KXgfxInit(u32 requestBufferSize, u32 mtxStackCount, u32 vtxDescCount, u32 dlCaptureCount, s32 videoMode,
               u32 efbHeight);
// Completes the scene graph's registered engine services (kpl/engine.h) with this layer's
// projection and immediate drawing; KXgfxInit calls it.
void gfxRegisterSceneGraphServices(void);
s32 fn_800D37D4(s32 standard, s32 lines, s32 interlace, s32 filter, s32 progressive, s32 retraces);
void fn_800D377C(s32 mode);
// Retraces a second: 60 or 50.
u32 fn_800D37CC(void);
s32 fn_800D45F8(void);
void fn_800D4604(s32 mode);
void fn_800D4610(u8 overlayColorUpdate);
void KXgfxWaitRetrace(u8 lockFrameRate);
// Retraces the last frame took.
u32 KXgetFrameStep(void);
// The retrace count.
u32 fn_800D3094(void);
u32 fn_800D3068(void);
u32 fn_800D3074(u32 retraces);
void fn_800D305C(u8 level);
void fn_800D30A0(void (*callback)(u32 retraceCount));
void KXgfxSetViewportJitter(s32 flag, f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void _gfxScratchNotify(BOOL valid, void* address, u8 blockCount);
// The retrace and draw-done callbacks the scene graph's video layer calls.
void fn_800D3F5C(u32 retraceCount);
void fn_800D3F50(s32 buffer);

void KXgfxSwapBuffers(u32 flags);
void KXgfxCaptureUpdate(void);
// The timed-out draw-done waits (a wait ends after 4 s of time base as if it had come).
u32 KXgfxDrawDoneTimeouts(void);

// ---- The filter system (textures, models, cameras and lights have headers of their own)
void fn_80168638(u8 capacity);
// The screen filters' per-frame draw task that fn_80168638 registers (kind 1, priority 252).
void fn_80168284(u32 taskId, void* param);

// ---- The room's fog (null clears it); the erase colour is fn_800D36B4 below.
void gfxSetFog(const void* fog);

// ---- The active camera's matrices: 0 its view, 1 the inverse view, 2 its 4x4 projection;
// null without an active camera.
MtxPtr gfxGetCameraMatrix(u32 mode);
// A world point on the 640x480 screen through the active camera: 2 with screen x, y and
// depth, 1 for a point behind the camera (screen untouched), 0 without a camera.
s32 gfxWorldToScreen(const KXvec* point, KXvec* screen);
// `count` points at once; a point behind gets (1, 1, 1). 3 when any was behind, else 2;
// 0 without a camera.
s32 gfxProjectPoint(const KXvec* points, KXvec* screen, s32 count);

// ---- The frame's layers
extern u8 lbl_8047AA90;  // the update switch of the open frame
void KXgfxRenderLayer(void* target, u8 updates);
void KXgfxDrawScene(u32 flags, u8 setupCamera, u8 resetQueue);
void gfxRenderPass(u32 flags, u8 setupCamera, u8 pass);
void KXgfxRenderEnd(void);
// The erase colour, r, g, b, a in 0..1.
void fn_800D36B4(const f32 colour[4]);

// ---- The request buffer
void gfxAllocRequestBuffer(u32 size);
// Appends one command; floats arrive widened to double, matrices as pointers. A command
// that does not fit is refused (and, inside an open primitive, the primitive is cut back
// to before its gfxBegin); 0 then, 1 when recorded.
s32 gfxRecordCommand(u32 code, u32 format, ...);
const u32* gfxPlayCommands(const u32* command);
// Replays the whole buffer.
void gfxPlayAll(void);
// Empties the buffer.
void gfxResetRequests(void);
// Whether the buffer refused a command since the last reset.
u8 gfxRequestsOverflowed(void);

// ---- Immediate-mode primitives and vertices
void gfxSetPrimitive(u8 kind);  // 1 lines, 4 triangle strip, 7 rectangle by two corners
void gfxBegin(u16 vertexCount);
void gfxEnd(void);
void fn_800D30AC(void);
void gfxVtxPos(f32 x, f32 y, f32 z);
void gfxVtxPos3u16(u16 x, u16 y, u16 z);
void gfxVtxPos3s16(s16 x, s16 y, s16 z);
void gfxVtxPos3u8(u8 x, u8 y, u8 z);
void gfxVtxPos3s8(s8 x, s8 y, s8 z);
void gfxVtxPos2f32(f32 x, f32 y);
void gfxVtxPos2u16(u16 x, u16 y);
void gfxVtxPos2s16(s16 x, s16 y);
void gfxVtxPos2u8(u8 x, u8 y);
void gfxVtxPos2s8(s8 x, s8 y);
void gfxVtxPos1x16(u16 index);
void gfxVtxPos1x8(u8 index);
void gfxVtxNormal3f32(f32 x, f32 y, f32 z);
void gfxVtxNormal3s16(s16 x, s16 y, s16 z);
void gfxVtxNormal3s8(s8 x, s8 y, s8 z);
void gfxVtxNormal1x16(u16 index);
void gfxVtxNormal1x8(u8 index);
void gfxVtxColor4u8(u8 channel, u8 r, u8 g, u8 b, u8 a);
void gfxVtxColor(u8 channel, u8 r, u8 g, u8 b);
void gfxVtxColor1u32(u8 channel, u32 rgba);
void gfxVtxColor1u16(u8 channel, u16 packed);
void gfxVtxColor1x16(u8 channel, u16 index);
void gfxVtxColor1x8(u8 channel, u8 index);
void gfxVtxTexCoord(u8 slot, f32 s, f32 t);
void gfxVtxTexCoord2u16(u8 slot, u16 s, u16 t);
void gfxVtxTexCoord2s16(u8 slot, s16 s, s16 t);
void gfxVtxTexCoord2u8(u8 slot, u8 s, u8 t);
void gfxVtxTexCoord1x16(u8 slot, u16 index);
void gfxVtxTexCoord1x8(u8 slot, u8 index);
void gfxVtxMtxIdx(u8 index);
void gfxFlushPendingVertex(void);

// ---- Vertex descriptions
// The built-in 2D description: direct u16 positions and direct RGBA8 colour 0.
extern KXVtxDesc lbl_803147C8;
void gfxVtxDescPoolInit(u32 count);
KXVtxDesc* gfxVtxDescAlloc(void);
void gfxVtxDescFree(KXVtxDesc* desc);
void gfxVtxDescClear(KXVtxDesc* desc);
void gfxVtxDescSetAttr(KXVtxDesc* desc, u32 slot, u32 type, u32 count, u32 compType, u8 frac, void* data, u8 stride);
void gfxSetVtxDesc(KXVtxDesc* desc);
void gfxSetVtxDescRaw(KXVtxDesc* desc, u32 vertexCount);
void gfxLoadVtxDesc(KXVtxDesc* desc);

// ---- Display lists
void fn_800DB890(u32 count);
u8 KXgfxDLBegin(KXVtxDesc* desc, u32 size);
KXgfxDLCapture* KXgfxDLEnd(void);
void KXgfxDLDraw(KXgfxDLCapture* capture);
void KXgfxDLFree(KXgfxDLCapture* capture);
// Walks a big-endian GX display list of `size` bytes; never reads past it. The vertex
// descriptions and every indexed value must lie inside a parsed scene-graph archive (or
// added geometry): the walk ends at the first one that does not.
void KXgfxParseDisplayList(const KXgfxVtxDescList* descs, const void* data, u32 size,
                           const KXgfxParseCallbackList* callbacks, void* user);
// Bytes of one attribute value as the reader describes it by its flags (component format
// times count): what a `vertexAttr` callback may read at the address it is handed.
u32 KXgfxParseValueBytes(u32 flags);

// ---- Render state
void gfxSetFlags(u32 bits);
void gfxClearFlags(u32 bits);
void _gfxSetFlagsImm(u32 bits);
void gfxSetPointSize(f32 size);
void gfxSetLineWidth(f32 width);
void gfxSetUpdates(u8 colour, u8 alpha, u8 depth);
void gfxSetZMode(u8 test, u8 function, u8 compareLocation);
void gfxSetAlphaCompare(u8 enable, u8 comp0, u8 ref0, u8 op, u8 comp1, u8 ref1);
void gfxSetBlendMode(u8 type, u8 source, u8 destination);
void gfxSetBlendModeRaw(u8 logicOp);
void gfxSetDstAlpha(u8 enable, u8 alpha);
void gfxSetDither(u8 on);
void gfxSetCullMode(u8 mode);
void gfxSetClipMode(u8 on);
void gfxSetCoPlanar(u8 on);
void fn_800D9ED8(u8 layer);  // 1 = the 2D overlay layer, 0 = the scene
void fn_800D9E4C(u8 on);
void gfxSetScissor(u16 left, u16 top, u16 right, u16 bottom);
void gfxSetViewport(u16 left, u16 top, u16 right, u16 bottom);
void fn_800D9AF0(u16* left, u16* top, u16* right, u16* bottom);
void fn_800D9B24(u16* left, u16* top, u16* right, u16* bottom);
void gfxSetPerspective(f32 fovy, f32 aspect, f32 nearZ, f32 farZ);
void gfxSetOrtho(f32 left, f32 top, f32 right, f32 bottom);

// ---- The texture environment
void gfxSetTevStage(u8 stage, u8 color, u8 coord, u8 map, u8 mode);
void gfxSetTevOp(u8 stage, u8 mode);
void fn_800DC1D4(u8 count);
void fn_800DC14C(u8 stage, u8 op, u8 bias, u8 scale, u8 clamp, u8 out);
void fn_800DC0D4(u8 stage, u8 a, u8 b, u8 c, u8 d);
void fn_800DC04C(u8 stage, u8 op, u8 bias, u8 scale, u8 clamp, u8 out);
void fn_800DBFD4(u8 stage, u8 a, u8 b, u8 c, u8 d);
void fn_800DBF78(u8 stage, u32 sel);
void fn_800DBF1C(u8 stage, u32 sel);
void fn_800DBEB4(u8 reg, GXColor color);
void fn_800DBE5C(u8 stage);
void fn_800DBD70(u8 stage, u8 indStage, u8 format, u8 biasSel, u8 mtxSel, u8 wrapS, u8 wrapT, u8 addPrev, u8 utcLod,
                 u8 alphaSel);
void fn_800DBCE4(u8 stage, u8 indStage, u8 signedOffsets, u8 replace, u8 mtxSel);
void fn_800DBBFC(u8 stage, u8 indStage, u16 tileSizeS, u16 tileSizeT, u16 tileSpacingS, u16 tileSpacingT, u8 format,
                 u8 mtxSel, u8 biasSel, u8 alphaSel);
void fn_800DBB84(u8 stage, u8 indStage, u8 mtxSel);
void fn_800DBB0C(u8 stage, u8 indStage, u8 mtxSel);
void fn_800DBAA4(u8 stage);
void fn_800DBA54(u8 count);
void fn_800DB9F0(u8 indStage, u8 coord, u8 map);
void fn_800DB988(u8 indStage, u8 scaleS, u8 scaleT);
void fn_800DB900(u8 mtxId, const f32 m[2][3], s8 scaleExp);
// The custom program that codes 73 to 91 fill.
extern KXgfxTevState lbl_80400B28;
void gfxSetupChannelsTev(const KXVtxDesc* desc);
void _gfxFlushTevState(void);

// ---- Matrices and textures
void gfxMatrixStackInit(u32 count);
void gfxLoadIdentity(void);
void gfxScaleMatrix(f32 x, f32 y, f32 z);
void gfxTranslateMatrix(f32 x, f32 y, f32 z);
void gfxRotateXYZ(f32 x, f32 y, f32 z);
void gfxMultMatrix(const Mtx m);
void gfxPushLoadMatrix(const Mtx m);
void gfxPushMultMatrix(const Mtx m);
void gfxPopMatrix(void);
void gfxSetMatrix(u32 slot, const Mtx m);
void gfxGetMatrix(u32 slot, Mtx dst);
void gfxFlushMatrix(void);
// The current entry of the matrix stack.
const f32 (*gfxCurrentMatrix(void))[4];
void gfxLoadTexMatrix(u8 slot, u8 mode, u8 source, const Mtx m);
void gfxLoadTexture(u32 slot, void* texture);

// ---- Screen filters, back frame-buffer captures and the movie capture mode
typedef struct KXtextureHandle KXtextureHandle;
typedef struct KXFilter {
  u8 index;  // slot number
  u8 active;
  u8 drawing;  // alpha is not 0
  u8 pad;
} KXFilter;
typedef struct KXFilterState {
  KXFilter* filters;
  u8* colors;  // r, g, b, a per filter
  u16 viewport[8];  // the screen's corners
  u8 capacity;
  u8 count;
  u8 drawingCount;
  u16 filterHandle;
  u16 colorHandle;
  KXVtxDesc* renderState;
} KXFilterState;
extern KXFilterState lbl_804526E0;
// The filter taken at start-up.
extern KXFilter* lbl_8047B100;

typedef u8 (*KXbackFBCallback)(KXtextureHandle* texture, u32 frame, void* userData);
typedef struct KXbackFBCapture {
  u8 active;
  KXtextureHandle* texture;
  KXbackFBCallback callback;  // 0 ends the capture
  void* userData;
  u32 frame;  // frames delivered
} KXbackFBCapture;
#define KXGFX_BACK_CAPTURES 4
extern KXbackFBCapture lbl_80400EE0[KXGFX_BACK_CAPTURES];
extern u8 lbl_8047AAE0;  // any capture active

KXFilter* KXfilterCreate(const u8 colour[4]);
void KXfilterSetColor(KXFilter* filter, const u8 colour[4]);
void KXfilterRelease(KXFilter* filter);
void KXgfxBackFBInit(void);
u8 KXgfxBeginBackFBCapture(KXtextureHandle* texture, KXbackFBCallback callback, void* userData);
u8 KXgfxEndBackFBCapture(KXtextureHandle* texture);
void KXgfxBackFBDoFrame(void);
void KXgfxCaptureMovieStart(u32 parameter);
void KXgfxCaptureMovieStop(void);
u8 fn_80175FFC(void);

// ---- Fog
typedef struct KPL_Fog KPL_Fog;
// The scene fog object, or none.
extern KPL_Fog* lbl_8047AA8C;

#ifdef __cplusplus
}  // extern "C"
#endif
