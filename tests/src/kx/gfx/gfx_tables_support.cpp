/*
 * Fills the global translation tables that the graphics layer looks its numbers up in, mostly so
 * that an index translates to itself. The whole structure is zeroed first, so an entry not
 * assigned here reads as 0.
 */
#include "gfx_tables_support.h"

#include <string.h>

#include "kx/kx_gfx_tables.h"
#include "pelorin/gx.h"

namespace gfxtest {

void install_tables() {
  KXgfxTables& t = kx_gamedata_gfx_tables;
  memset(&t, 0, sizeof t);
  const u32 prims[8] = {GX_POINTS,        GX_LINES,       GX_LINESTRIP, GX_TRIANGLES,
                        GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_QUADS,     GX_QUADS};
  memcpy(t.primitive, prims, sizeof prims);
  for (u32 i = 0; i < 8; ++i) t.compare[i] = i, t.blendFactor[i] = i, t.texCoord[i] = i, t.texMap[i] = i;
  for (u32 i = 0; i < 8; ++i) t.tlut[i] = i, t.vtxFmt[i] = i;
  for (u32 i = 0; i < 4; ++i) t.blendType[i] = i, t.cull[i] = i, t.wrap[i] = i, t.alphaOp[i] = i;
  for (u32 i = 0; i < 16; ++i) t.logicOp[i] = i;
  for (u32 i = 0; i < 32; ++i) t.texGenSrc[i] = i;
  // A matrix takes three rows of GX's matrix memory, so index 2 becomes 6 for positions and 36 for
  // textures, whose rows start at 30.
  for (u32 i = 0; i < 10; ++i) t.posMtx[i] = i * 3, t.texMtx[i] = 30 + i * 3;
  t.attrType[0] = GX_DIRECT, t.attrType[1] = GX_INDEX8, t.attrType[2] = GX_INDEX16;
  t.compCount[0] = GX_POS_XY, t.compCount[1] = GX_POS_XYZ, t.compCount[2] = GX_NRM_XYZ;
  t.compCount[6] = GX_CLR_RGBA, t.compCount[8] = GX_TEX_ST;
  t.compType[2] = GX_U16, t.compType[3] = GX_S16, t.compType[4] = GX_F32, t.compType[10] = GX_RGBA8;
  // Slots 2 and 3 both name the normal, so colours start at slot 4 and texture coordinates at slot
  // 6.
  const u32 slots[14] = {GX_VA_PNMTXIDX, GX_VA_POS,  GX_VA_NRM,  GX_VA_NRM,  GX_VA_CLR0, GX_VA_CLR1, GX_VA_TEX0,
                         GX_VA_TEX1,     GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7};
  memcpy(t.slotAttr, slots, sizeof slots);
}

}  // namespace gfxtest
