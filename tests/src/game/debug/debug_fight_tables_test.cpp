// The battle branch's record editors with scripted windows and panels: the trainer creature
// part's move-type revisions clamped to 0 to 255 and put back on B, the move editor's fields
// and its range of moves, and the kept trainer-data record's messages.
#include <string.h>

#include <gtest/gtest.h>

#include "battle/fight_data.h"
#include "battle/fight_trainer_data.h"
#include "debug/debug_fight.h"
#include "debug_menu_fakes.h"
#include "records/waza_data.h"
#include "src/game/records/records_fixture.h"

namespace {

class DebugFightTables : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    debug_menu_fakes() = DebugMenuFakes{};
    saved_[0] = fight_trainer_vexlorn_part_data, saved_[1] = fight_trainer_vexlorn_part_data_number;
    saved_[2] = lbl_80478F24, saved_[3] = lbl_80478F20;
  }
  void TearDown() override {
    fight_trainer_vexlorn_part_data = saved_[0], fight_trainer_vexlorn_part_data_number = saved_[1];
    lbl_80478F24 = saved_[2], lbl_80478F20 = saved_[3];
    debug_menu_fakes() = DebugMenuFakes{};
    rectest::Tables::TearDown();
  }
  static void table(uint32_t& address, uint32_t& countAddress, uint32_t count, uint32_t size) {
    kxtest::Bytes b;
    b.data.assign(size_t(count) * size, 0);
    address = kxtest::addr32(b.place());
    kxtest::Bytes c;
    c.data.assign(4, 0);
    uint8_t* word = c.place();
    memcpy(word, &count, 4);
    countAddress = kxtest::addr32(word);
  }
  uint32_t saved_[4] = {};
};

TEST_F(DebugFightTables, PartRevisionsAreClampedTo255AndBPutsThePartBack) {
  table(fight_trainer_vexlorn_part_data, fight_trainer_vexlorn_part_data_number, 3, 20);
  DebugMenuFakes& f = debug_menu_fakes();
  f.windows = {{141, 1534}, {141, 4077}, {141, 1543}, {141, -2}};
  f.numbers = {300, 17, -4};
  f.yesNo = {0};
  EXPECT_EQ(dbgMenuFightTrainerPartEditSub(2), 1);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 1), 255u);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 4), 17u);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 11), 0u);
  f.windows = {{141, 1535}, {141, -1}};
  f.numbers = {99};
  EXPECT_EQ(dbgMenuFightTrainerPartEditSub(2), -1);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 2), 0u);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 1), 255u);
  EXPECT_EQ(dbgMenuFightTrainerPartEditSub(0), -1);
  // Without a battle the choosers stay on their level.
  EXPECT_EQ(dbgMenuFightFightTrainerVexlornPartDataEdit(0, 0), -1);
  EXPECT_EQ(dbgMenuFightWazaEdit(0, 0), -1);
}

TEST_F(DebugFightTables, TheMoveEditorChangesItsFieldsOfMovesOneTo354Only) {
  rectest::publish_moves(std::vector<rectest::MoveSpec>(360));
  DebugMenuFakes& f = debug_menu_fakes();
  f.windows = {{142, 1555}, {142, 1554}, {142, 1553}, {142, -2}};
  f.numbers = {20, 3};
  f.yesNo = {0, 0};  // the flag: yes; then keep
  EXPECT_EQ(dbgMenuFightWazaEditSub(7), 1);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 26, 0), 11u);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 26, 2), 3u);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 27, 0), 1u);
  EXPECT_EQ(f.calls[0], "window 142 7");
  f.windows = {{142, 1556}, {142, -1}};
  f.numbers = {5};
  EXPECT_EQ(dbgMenuFightWazaEditSub(7), -1);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 26, 1), 0u);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 26, 0), 11u);
  EXPECT_EQ(dbgMenuFightWazaEditSub(0), -1);
  EXPECT_EQ(dbgMenuFightWazaEditSub(355), -1);
}

TEST_F(DebugFightTables, TheKeptTrainerIsClampedToTheLastRecordAndAMissingMessageStays) {
  table(lbl_80478F24, lbl_80478F20, 4, 60);
  DebugMenuFakes& f = debug_menu_fakes();
  f.numbers = {70, kDebugNumberCancel};
  EXPECT_EQ(dbgMenuFightTrainerChoose(0, 0), 1);
  EXPECT_EQ(fightDbgTrainerDataKept, 3);
  EXPECT_EQ(dbgMenuFightTrainerChoose(0, 0), -1);
  EXPECT_EQ(fightDbgTrainerDataKept, 3);
  // The record's messages are all 0: each stays on its level.
  EXPECT_EQ(dbgMenuFightTrainerMsg0(0, 0), -1);
  EXPECT_EQ(dbgMenuFightTrainerMsg3(0, 0), -1);
  fightDbgTrainerDataKept = 0;
}

}  // namespace
