// Stand-ins of the graphics layer's game data (kx/kx_gfx_tables.h), until the data fill
// writes it from the main executable. The vertex codes whose meaning the engine itself fixes
// (primitive kinds, attribute types, counts and formats, the slots of a description, the
// texture-coordinate, texture-map and matrix slots, the 8 vertex formats) hold the GX values
// of those meanings, so that what is drawn is well formed; every code whose meaning only the
// game's data gives (compare functions, blend types and factors, logic and alpha operations,
// cull and wrap modes, texture-coordinate sources, palette slots) translates to 0. The log
// lines are plain descriptions until the game's own texts are read.
#include "doredo/standin.h"
#include "kx/kx_gfx_tables.h"
#include "pelorin/gx.h"

extern "C" {

VASK_STANDIN KXgfxTables kx_gamedata_gfx_tables = {
    .primitive = {GX_POINTS, GX_LINES, GX_LINESTRIP, GX_TRIANGLES, GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_QUADS,
                  GX_QUADS},
    .texCoord = {GX_TEXCOORD0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3, GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6,
                 GX_TEXCOORD7},
    .texMap = {GX_TEXMAP0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3, GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6, GX_TEXMAP7},
    .posMtx = {GX_PNMTX0, GX_PNMTX1, GX_PNMTX2, GX_PNMTX3, GX_PNMTX4, GX_PNMTX5, GX_PNMTX6, GX_PNMTX7, GX_PNMTX8,
               GX_PNMTX9},
    .texMtx = {GX_TEXMTX0, GX_TEXMTX1, GX_TEXMTX2, GX_TEXMTX3, GX_TEXMTX4, GX_TEXMTX5, GX_TEXMTX6, GX_TEXMTX7,
               GX_TEXMTX8, GX_TEXMTX9},
    .attrType = {GX_DIRECT, GX_INDEX8, GX_INDEX16, GX_NONE},
    .compCount = {GX_POS_XY, GX_POS_XYZ, GX_NRM_XYZ, 0, 0, 0, GX_CLR_RGBA, 0, GX_TEX_ST},
    .compType = {0, 0, GX_U16, 0, GX_F32, 0, 0, 0, 0, 0, GX_RGBA8},
    .slotAttr = {GX_VA_PNMTXIDX, GX_VA_POS, GX_VA_NRM, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1, GX_VA_TEX0, GX_VA_TEX1,
                 GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7},
    .vtxFmt = {GX_VTXFMT0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3, GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6, GX_VTXFMT7},
};
VASK_STANDIN KXgfxTexts kx_gamedata_gfx_texts = {
    "KXgfx: no memory for the state\n",
    "KXgfx: state at %08X, %d bytes\n",
    "KXgfx: matrix stack full\n",
    "KXgfx: matrix stack empty\n",
    "KXgfx: no matrix slot %d\n",
    "KXtexture: format %d unknown (%d x %d)\n",
    "KXtexture: %d x %d aligned to %d x %d\n",
};

VASK_STANDIN KXmodelTexts kx_gamedata_model_texts = {
    "KXmaterial: pool %08X full (material object %08X)\n",
    "KXmaterial: pixel-engine description replaced twice\n",
    "KXmaterial: environment map without a texture\n",
    "KXmaterial: environment map format %d refused\n",
    "KXpart: part %d already overridden\n",
    "KXpart: no override left for part %d\n",
    "KXpart: joint chain too long\n",
};
VASK_STANDIN u8 lbl_80478AF8 = 0;
// A plain texture on the first coordinate set, scale 1, repeated once, clamped.
VASK_STANDIN u8 lbl_803154E4[92] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4,                  // name, next, id, source 4
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                              // rotation
    0x3F, 0x80, 0, 0, 0x3F, 0x80, 0, 0, 0x3F, 0x80, 0, 0,            // scale 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                              // translation
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0,                              // wraps, repeats
    0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0, 0, 0, 1,                        // flags, blending 1, filter 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};                 // image, palette, LOD, TEV

}  // extern "C"
