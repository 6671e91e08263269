// The small game's common archive through the game's own code: the archive system reads it
// off the disc by the table of archives, the room-module loader links the common module and
// runs its start code, which publishes the table resources and the species and move tables;
// the message system opens the font and the bank, the script machine registers the common
// script image, and the creature and move records read back through their accessors.
#include <string.h>

#include <gtest/gtest.h>

#include "kx/kx_vm.h"
#include "msg/kx_font.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_text.h"
#include "records/game_tables.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"
#include "small_game/harness/small_game_fixture.h"

namespace smallgametest {
namespace {

using namespace smallgame;

TEST_F(SmallGameDisc, TheCommonArchiveLinksItsModuleAndPublishesItsTables) {
  ASSERT_TRUE(load_archive(kCommonArchive));

  // The module was linked where the engine keeps it and its start code published.
  EXPECT_NE(KXresGetResource(kCommonArchive, kCommonModuleEntry), nullptr);
  for (const Publication& p : game_.published) EXPECT_NE(*globals().native.at(p.global), 0u) << p.global;

  // The table resources: the count turned native, the three the game thread opens, and the
  // entries nothing fills reading as none.
  ASSERT_NE(lbl_80478E08, 0u);
  EXPECT_EQ(*reinterpret_cast<const u32*>(uintptr_t(lbl_80478E08)), kTableResources);
  for (u32 i = 0; i < kTableResources; ++i) {
    const bool used = i == kResFont || i == kResMessages || i == kResScript;
    EXPECT_EQ(tableResBiosGetResPtr(s32(i)) != nullptr, used) << i;
  }
  EXPECT_EQ(tableResBiosGetResPtr(s32(kTableResources)), nullptr);
  const Bytes font_bytes = font();
  EXPECT_EQ(memcmp(tableResBiosGetResPtr(kResFont), font_bytes.data(), font_bytes.size()), 0);

  // Species and moves by their accessors.
  const void* leaf = vexlornDataBiosGetPtr(kSpeciesLeaf);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(vexlornDataBiosGetName(leaf), kMsgSpeciesLeaf);
  EXPECT_EQ(vexlornDataBiosGetName(vexlornDataBiosGetPtr(kSpeciesSpark)), kMsgSpeciesSpark);
  EXPECT_EQ(vexlornDataBiosGetPtr(kSpeciesCount), nullptr);
  const void* tackle = wazaDataBiosGetPtr(kMoveTackle);
  ASSERT_NE(tackle, nullptr);
  EXPECT_EQ(wazaDataBiosGetName(tackle), kMsgMoveTackle);
  EXPECT_EQ(wazaDataBiosGetIryoku(tackle), 40);
  EXPECT_EQ(wazaDataBiosGetZokuseiDataId(wazaDataBiosGetPtr(kMoveEmber)), 10);
}

TEST_F(SmallGameDisc, TheTableResourcesOpenAsTheGameThreadOpensThem) {
  ASSERT_TRUE(load_archive(kCommonArchive));
  KXmsgInit(2, 5);
  EXPECT_NE(KXmsgFontOpen(tableResBiosGetResPtr(kResFont)), nullptr);
  EXPECT_EQ(vask_font_has_glyph(kFontId, 'A'), 1);
  auto* bank = static_cast<MessageGroup*>(tableResBiosGetResPtr(kResMessages));
  EXPECT_EQ(KXmsgOpen(bank), bank);
  for (u32 id : {kMsgSpeciesLeaf, kMsgMoveTackle, kMsgWild}) EXPECT_NE(KXmsgGetKXchar(id), nullptr) << id;
  cms_InitThreadPool(16);
  EXPECT_EQ(cms_RegisterScript(static_cast<KXVMScript*>(tableResBiosGetResPtr(kResScript))), 0);
}

}  // namespace
}  // namespace smallgametest
