// The small game's field through the game's room read callbacks: the field archive gives
// the hero's and the partner's models as the hero movement opens them, the field room's
// archive places its map models and camera, hands its collision to the collision system
// (the floor is found under the entry point) and registers its script image.
#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"

#include "field/colsys.h"
#include "field/floor.h"
#include "people/people.h"
#include "field/floor_read.h"
#include "kx/kx_model.h"
#include "kx/kx_vm.h"
#include "small_game/harness/small_game_fixture.h"

namespace smallgametest {
namespace {

using namespace smallgame;

using SmallGameField = SmallGameDisc;

TEST_F(SmallGameField, TheFieldArchiveGivesTheHeroAndThePartner) {
  ASSERT_TRUE(load_archive(kFieldArchive));
  for (u32 object : {kHeroObject, kPartnerModel}) {
    auto* model = static_cast<KXmodel*>(floorOpenObject(object));
    ASSERT_NE(model, nullptr) << std::hex << object;
    EXPECT_TRUE(KXmodelCanAnimate(model)) << std::hex << object;
    EXPECT_EQ(model->animCount, 4u);
    KXmodelFree(model);
  }
}

TEST_F(SmallGameField, TheRoomArchivePlacesItsMapHandsOverItsFloorAndRegistersItsScript) {
  ASSERT_TRUE(load_archive(kFieldRoomArchive));
  for (u32 i = 0; i < kMapModels; ++i)
    EXPECT_NE(KXresGetResource(kFieldRoomArchive, floorReadMakeModelResID(kMapRes, i)), nullptr) << i;
  EXPECT_EQ(KXresGetResource(kFieldRoomArchive, floorReadMakeModelResID(kMapRes, kMapModels)), nullptr);
  EXPECT_NE(KXresGetResource(kFieldRoomArchive, floorReadMakeCameraResID(kMapRes)), nullptr);

  ASSERT_NE(KXcolsys2GetCCDFileHead(), nullptr);
  fn_8010CD6C();
  const Vec above = {0.0f, 5.0f, 0.0f};
  ColWalkHit hits[8];
  ASSERT_GE(KXcolsys2WalkGetHeight(&above, hits), 1u);
  EXPECT_FLOAT_EQ(hits[0].height, 0.5f);

  EXPECT_EQ(cms_RegisterScript(static_cast<KXVMScript*>(KXresGetResource(kFieldRoomArchive, kRoomScriptRes))), 0);
}

// The room table's record of the field room, read through the room accessors: its group,
// its one entry position, its characters, each a character model of the room archive.
TEST_F(SmallGameField, TheFieldRoomsRecordNamesItsEntryAndItsCharacters) {
  const Placed p = place(game_.pieces);
  fn_800FF81C(p["rooms"], p.rows.at("rooms"));
  peopleInfoData = p["character models"];
  peopleInfoData_number = p.rows.at("character models");
  const FloorData* room = floorDataBiosGetPtr(kFieldRoom);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(floorDataBiosGetGroupID(room), kFieldRoomArchive);
  EXPECT_EQ(floorDataBiosGetFloorKind(room), 1u);
  const u8* positions = floorDataBiosGetPosListPtr(room);
  ASSERT_NE(positions, nullptr);
  EXPECT_EQ(doredo::load_be32(reinterpret_cast<const u8*>(uintptr_t(doredo::load_be32(positions)))), 1u);

  ASSERT_TRUE(load_archive(kFieldRoomArchive));
  ASSERT_EQ(floorDataBiosGetCharNum(room), kRoomCharacters);
  for (u32 i = 0; i < kRoomCharacters; ++i) {
    const u8* c = floorDataBiosGetCharInfo(room, i);
    ASSERT_NE(c, nullptr) << i;
    const u8* info = peopleInfoBiosGetPtrFromIndex(floorCharacterBiosGetPeopleInfoIndex(c));
    ASSERT_NE(info, nullptr) << i;
    EXPECT_EQ(fn_8018F6B4(info), character_object(i % kCharacterModels)) << i;
    if (i < kCharacterModels) {
      auto* model = static_cast<KXmodel*>(floorOpenObject(fn_8018F6B4(info)));
      ASSERT_NE(model, nullptr) << i;
      KXmodelFree(model);
    }
  }
  peopleInfoData = nullptr;
  peopleInfoData_number = 0;
  fn_800FF81C(nullptr, 0);
}

}  // namespace
}  // namespace smallgametest
