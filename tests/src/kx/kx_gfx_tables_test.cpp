// The graphics layer's blend factors as the engine's drawing uses its codes: the sprites,
// letters and pictures that fade by their alpha blend with 6 over 7, the multiplying
// sprites with 4 over 0 and the adding ones with 6 over 1.
#include "kx/kx_gfx_tables.h"

#include <gtest/gtest.h>

#include "pelorin/gx.h"

namespace {

TEST(GfxTables, BlendFactorCodesAreTheEnginesOwn) {
  const KXgfxTables& t = kx_gamedata_gfx_tables;
  EXPECT_EQ(t.blendFactor[0], u32(GX_BL_ZERO));
  EXPECT_EQ(t.blendFactor[1], u32(GX_BL_ONE));
  EXPECT_EQ(t.blendFactor[2], u32(GX_BL_SRCCLR));
  EXPECT_EQ(t.blendFactor[3], u32(GX_BL_INVSRCCLR));
  EXPECT_EQ(t.blendFactor[4], u32(GX_BL_DSTCLR));
  EXPECT_EQ(t.blendFactor[5], u32(GX_BL_INVDSTCLR));
  EXPECT_EQ(t.blendFactor[6], u32(GX_BL_SRCALPHA));
  EXPECT_EQ(t.blendFactor[7], u32(GX_BL_INVSRCALPHA));
}

}  // namespace
