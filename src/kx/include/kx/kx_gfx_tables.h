// The graphics layer's game data: the tables that translate the engine's codes (primitive
// kinds, compare functions, blend types and factors, logic operations, cull and wrap modes,
// texture-coordinate sources and slots, vertex attribute codes) into GX values, and the
// texts of its log lines. The translation tables take the console graphics library's own
// numbering (src/kx/kx_gfx_tables.cpp), which the game's tables follow; the texts and the
// rest the data fill writes from the player's disc (src/kx/kx_gfx_gamedata.cpp).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KXgfxTables {
  u32 primitive[8];  // primitive kinds 0 to 7
  u32 compare[8];  // compare functions
  u32 blendType[4];  // blend types
  u32 blendFactor[8];  // blend factors
  u32 logicOp[16];  // logic operations
  u32 alphaOp[4];  // alpha-test operations
  u32 cull[4];  // cull modes
  u32 wrap[4];  // wrap modes
  u32 texGenSrc[32];  // texture-coordinate sources
  u32 texCoord[8];  // texture-coordinate slots
  u32 texMap[8];  // texture-map slots
  u32 tlut[8];  // palette slots
  u32 posMtx[10];  // matrix slots
  u32 texMtx[10];  // texture-matrix slots
  u32 attrType[4];  // attribute types: direct, 8-bit index, 16-bit index
  u32 compCount[16];  // component count codes
  u32 compType[16];  // component format codes
  u32 slotAttr[14];  // the GX attribute of each description slot
  u32 vtxFmt[8];  // the 8 vertex formats
} KXgfxTables;
extern KXgfxTables kx_gamedata_gfx_tables;

// Each text is null until the disc gives it; the line then logs its own (KXlogGameText).
typedef struct KXgfxTexts {
  const char* initFailed;  // no memory for the layer's state
  const char* initDone;  // %08X the record, %d its size
  const char* stackOverflow;  // matrix stack full
  const char* stackUnderflow;  // matrix stack empty
  const char* badMatrixSlot;  // %d the slot
  const char* textureBadFormat;  // %d format, %d width, %d height
  const char* textureResized;  // %d %d the asked size, %d %d the aligned one
} KXgfxTexts;
extern KXgfxTexts kx_gamedata_gfx_texts;

// The models' and materials' log lines.
typedef struct KXmodelTexts {
  const char* materialPoolFull;  // %08X the pool, %08X the material object
  const char* peDescTwice;  // a second pixel-engine description without a reset
  const char* envMapNoTexture;  // an environment map without a texture
  const char* envMapBadFormat;  // %d the texture's GX format
  const char* partTwice;  // %d the part: a second rotation override
  const char* partFull;  // %d the part: no free override entry
  const char* partChainLong;  // a joint chain of 16 or more joints
} KXmodelTexts;
extern KXmodelTexts kx_gamedata_model_texts;
// 1: models stepped at 30 frames a second catch up at 60.
extern u8 lbl_80478AF8;
// The texture description an environment map is made from (92 bytes, big-endian).
extern u8 lbl_803154E4[92];

#ifdef __cplusplus
}  // extern "C"
#endif
