// The graphics layer's translation tables in the console graphics library's own numbering:
// every engine code means the GX value of the same number (compare functions, blend types,
// logic and alpha operations, cull and wrap modes, texture-coordinate
// sources, palette slots, the integer component formats, of which the message letters use
// signed 16-bit), and the vertex codes whose meaning the engine fixes hold the GX values of
// those meanings. The blend factors are the engine's own list, whose codes 4 and 5
// are the destination's colour and its inverse and 6 and 7 the source's alpha and its
// inverse: the sprites, letters and pictures that fade by their alpha blend with 6 and 7,
// the multiplying sprites with 4 over 0, the adding ones with 6 over 1. The uses the
// engine makes of each code match these, so the program needs nothing of these tables from
// the disc.
#include "kx/kx_gfx_tables.h"
#include "pelorin/gx.h"

extern "C" {

KXgfxTables kx_gamedata_gfx_tables = {
    .primitive = {GX_POINTS, GX_LINES, GX_LINESTRIP, GX_TRIANGLES, GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_QUADS,
                  GX_QUADS},
    .compare = {GX_NEVER, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS},
    .blendType = {GX_BM_NONE, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_SUBTRACT},
    .blendFactor = {GX_BL_ZERO, GX_BL_ONE, GX_BL_SRCCLR, GX_BL_INVSRCCLR, GX_BL_DSTCLR, GX_BL_INVDSTCLR, GX_BL_SRCALPHA,
                    GX_BL_INVSRCALPHA},
    .logicOp = {GX_LO_CLEAR, GX_LO_AND, GX_LO_REVAND, GX_LO_COPY, GX_LO_INVAND, GX_LO_NOOP, GX_LO_XOR, GX_LO_OR,
                GX_LO_NOR, GX_LO_EQUIV, GX_LO_INV, GX_LO_REVOR, GX_LO_INVCOPY, GX_LO_INVOR, GX_LO_NAND, GX_LO_SET},
    .alphaOp = {GX_AOP_AND, GX_AOP_OR, GX_AOP_XOR, GX_AOP_XNOR},
    .cull = {GX_CULL_NONE, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_ALL},
    .wrap = {GX_CLAMP, GX_REPEAT, GX_MIRROR, GX_CLAMP},
    .texGenSrc = {GX_TG_POS,       GX_TG_NRM,       GX_TG_BINRM,     GX_TG_TANGENT,   GX_TG_TEX0,      GX_TG_TEX1,
                  GX_TG_TEX2,      GX_TG_TEX3,      GX_TG_TEX4,      GX_TG_TEX5,      GX_TG_TEX6,      GX_TG_TEX7,
                  GX_TG_TEXCOORD0, GX_TG_TEXCOORD1, GX_TG_TEXCOORD2, GX_TG_TEXCOORD3, GX_TG_TEXCOORD4, GX_TG_TEXCOORD5,
                  GX_TG_TEXCOORD6, GX_TG_COLOR0,    GX_TG_COLOR1},
    .texCoord = {GX_TEXCOORD0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3, GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6,
                 GX_TEXCOORD7},
    .texMap = {GX_TEXMAP0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3, GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6, GX_TEXMAP7},
    .tlut = {GX_TLUT0, GX_TLUT1, GX_TLUT2, GX_TLUT3, GX_TLUT4, GX_TLUT5, GX_TLUT6, GX_TLUT7},
    .posMtx = {GX_PNMTX0, GX_PNMTX1, GX_PNMTX2, GX_PNMTX3, GX_PNMTX4, GX_PNMTX5, GX_PNMTX6, GX_PNMTX7, GX_PNMTX8,
               GX_PNMTX9},
    .texMtx = {GX_TEXMTX0, GX_TEXMTX1, GX_TEXMTX2, GX_TEXMTX3, GX_TEXMTX4, GX_TEXMTX5, GX_TEXMTX6, GX_TEXMTX7,
               GX_TEXMTX8, GX_TEXMTX9},
    .attrType = {GX_DIRECT, GX_INDEX8, GX_INDEX16, GX_NONE},
    .compCount = {GX_POS_XY, GX_POS_XYZ, GX_NRM_XYZ, 0, 0, 0, GX_CLR_RGBA, 0, GX_TEX_ST},
    .compType = {GX_U8, GX_S8, GX_U16, GX_S16, GX_F32, 0, 0, 0, 0, 0, GX_RGBA8},
    .slotAttr = {GX_VA_PNMTXIDX, GX_VA_POS, GX_VA_NRM, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1, GX_VA_TEX0, GX_VA_TEX1,
                 GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7},
    .vtxFmt = {GX_VTXFMT0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3, GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6, GX_VTXFMT7},
};

}  // extern "C"
