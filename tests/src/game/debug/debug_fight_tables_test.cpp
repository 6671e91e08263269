// The battle branch's record editors with scripted windows and panels: the trainer creature
// part's move-type revisions clamped to 0 to 255 and put back on B, the move editor's fields
// and its range of moves, and the kept trainer-data record's messages.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/fight_data.h"
#include "battle/fight_trainer_data.h"
#include "debug/debug_fight.h"
#include "debug_menu_fakes.h"
#include "kx/kx_uses.h"
#include "msg/kx_msg_text.h"
#include "records/waza_data.h"
#include "src/game/records/records_fixture.h"

namespace {

// Fixture for the record editors. It keeps the table address and count address of the part records
// and of the trainer records, since tests overwrite those globals. The floor, encounter, add/sub,
// battle kind and fight type globals are outside its care, so a test that changes one of them has
// to put it back itself.
class DebugFightTables : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    debug_menu_fakes() = DebugMenuFakes{};
    saved_[0] = fight_trainer_vexlorn_part_data, saved_[1] = fight_trainer_vexlorn_part_data_number;
    saved_[2] = lbl_80478F24, saved_[3] = lbl_80478F20;
  }
  void TearDown() override {
    // Put back before the base fixture tears down, the reverse of SetUp, so these four globals no
    // longer hold a test table's address by then.
    fight_trainer_vexlorn_part_data = saved_[0], fight_trainer_vexlorn_part_data_number = saved_[1];
    lbl_80478F24 = saved_[2], lbl_80478F20 = saved_[3];
    debug_menu_fakes() = DebugMenuFakes{};
    rectest::Tables::TearDown();
  }
  // Publishes a zeroed table: 3 records of 20 bytes take 60 bytes. The second global receives the
  // address of a word holding the count, not the count itself, so the number needs a placed block
  // of its own.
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
  // Each pair is a menu and the item its window gives back; the typed numbers are used up in the
  // same order. So 300 lands in revision 1 as 255, 17 in revision 4 unchanged, and -4 in revision
  // 11 as 0. The closing -2 is Start, which needs the yes (0) below to keep the edits.
  f.windows = {{141, 1534}, {141, 4077}, {141, 1543}, {141, -2}};
  f.numbers = {300, 17, -4};
  f.yesNo = {0};
  EXPECT_EQ(dbgMenuFightTrainerPartEditSub(2), 1);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 1), 255u);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 4), 17u);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 11), 0u);
  // B undoes only this visit: the 99 typed into revision 2 goes back to 0, while the 255 kept by
  // the visit before stays in revision 1.
  f.windows = {{141, 1535}, {141, -1}};
  f.numbers = {99};
  EXPECT_EQ(dbgMenuFightTrainerPartEditSub(2), -1);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 2), 0u);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 12, 1), 255u);
  // Record 0 is turned away with nothing scripted for it.
  EXPECT_EQ(dbgMenuFightTrainerPartEditSub(0), -1);
  // Without a battle the choosers stay on their level.
  EXPECT_EQ(dbgMenuFightFightTrainerVexlornPartDataEdit(0, 0), -1);
  EXPECT_EQ(dbgMenuFightWazaEdit(0, 0), -1);
}

TEST_F(DebugFightTables, TheMoveEditorChangesItsFieldsOfMovesOneTo354Only) {
  // The table is longer than the range the editor accepts, so move 355 below is refused by its
  // number and not for want of a record.
  rectest::publish_moves(std::vector<rectest::MoveSpec>(360));
  DebugMenuFakes& f = debug_menu_fakes();
  f.windows = {{142, 1555}, {142, 1554}, {142, 1553}, {142, -2}};
  // 20 is past its field's limit and is stored as 11; 3 fits and is stored as typed.
  f.numbers = {20, 3};
  f.yesNo = {0, 0};  // the flag: yes; then keep
  EXPECT_EQ(dbgMenuFightWazaEditSub(7), 1);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 26, 0), 11u);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 26, 2), 3u);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 27, 0), 1u);
  EXPECT_EQ(f.calls[0], "window 142 7");
  // The 5 typed here is dropped by B, and the 11 kept earlier survives because B returns to the
  // values found on opening.
  f.windows = {{142, 1556}, {142, -1}};
  f.numbers = {5};
  EXPECT_EQ(dbgMenuFightWazaEditSub(7), -1);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 26, 1), 0u);
  EXPECT_EQ(wazaGetStatus(nullptr, 7, 26, 0), 11u);
  // The two numbers just outside the range, one at each end.
  EXPECT_EQ(dbgMenuFightWazaEditSub(0), -1);
  EXPECT_EQ(dbgMenuFightWazaEditSub(355), -1);
}

TEST_F(DebugFightTables, TheKeptTrainerIsClampedToTheLastRecordAndAMissingMessageStays) {
  table(lbl_80478F24, lbl_80478F20, 4, 60);
  DebugMenuFakes& f = debug_menu_fakes();
  // With four records the last index is 3, so 70 is kept as 3. The second number cancels the next
  // panel, which has to leave that 3 alone.
  f.numbers = {70, kDebugNumberCancel};
  EXPECT_EQ(dbgMenuFightTrainerChoose(0, 0), 1);
  EXPECT_EQ(fightDbgTrainerDataKept, 3);
  EXPECT_EQ(dbgMenuFightTrainerChoose(0, 0), -1);
  EXPECT_EQ(fightDbgTrainerDataKept, 3);
  // The record's messages are all 0: each stays on its level.
  EXPECT_EQ(dbgMenuFightTrainerMsg0(0, 0), -1);
  EXPECT_EQ(dbgMenuFightTrainerMsg3(0, 0), -1);
  // The kept number is a global the fixture does not restore, so it goes back to 0 for the tests
  // that follow.
  fightDbgTrainerDataKept = 0;
}

}  // namespace

namespace {

TEST_F(DebugFightTables, NameLinesNameNumbersInTheirRangeAndOtherwiseTheMissingEntry) {
  // Only moves 1 and 354 get names, the two ends of the range. Move 2 is in range with name 0, and
  // 355 has a record but lies past the range; both must give the missing entry, 60259.
  std::vector<rectest::MoveSpec> moves(360);
  moves[1].name = 900;
  moves[354].name = 901;
  rectest::publish_moves(moves);
  // The routines share one signature, so a single loop can check them all. Device names run on
  // from 60676: number 4 gives 60680, while 5 and -1 fall outside.
  const struct {
    uint32_t (*name)(int32_t);
    int32_t number;
    uint32_t message;
  } cases[] = {
      {dbgMenuFightGetInputDeviceNameSub, 0, 60676}, {dbgMenuFightGetInputDeviceNameSub, 4, 60680},
      {dbgMenuFightGetInputDeviceNameSub, 5, 60259}, {dbgMenuFightGetInputDeviceNameSub, -1, 60259},
      {_dbgMenuFightGetWazaDataIdSub, 1, 900},       {_dbgMenuFightGetWazaDataIdSub, 354, 901},
      {_dbgMenuFightGetWazaDataIdSub, 2, 60259},     {_dbgMenuFightGetWazaDataIdSub, 355, 60259},
      {_dbgMenuFightGetWazaDataIdSub, 0, 60259},     {_dbgMenuFightGetWazaTypeIdSub, 0, 60259},
      {_dbgMenuFightGetWazaTypeIdSub, 12, 60259},    {dbgMenuFightGetEncountNameSub, 0, 60259},
  };
  for (const auto& c : cases) EXPECT_EQ(c.name(c.number), c.message) << c.number;
  // Without their tables the battle kinds, fight types and encounters name nothing.
  const uint32_t kept[3] = {fight_kind_data_number, fight_type_data_number, fight_encount_data_number};
  // These globals hold addresses of count words, so 0 stands for a table that was never published.
  // They are kept above and put back below because the fixture does not save them.
  fight_kind_data_number = fight_type_data_number = fight_encount_data_number = 0;
  for (int32_t n : {0, 1, 7}) {
    EXPECT_EQ(_dbgMenuFightGetFightKindDataIdSub(n), 60259u) << n;
    EXPECT_EQ(dbgMenuFightGetFightTypeNameSub(n), 60259u) << n;
    EXPECT_EQ(dbgMenuFightGetEncountNameSub(n), 60259u) << n;
  }
  fight_kind_data_number = kept[0];
  fight_type_data_number = kept[1];
  fight_encount_data_number = kept[2];
}

TEST_F(DebugFightTables, TableNameLinesNameTheirRecordsWithinTheTablesAndSkipTheirFirstOrMissingOnes) {
  table(fight_trainer_vexlorn_part_data, fight_trainer_vexlorn_part_data_number, 3, 20);
  table(lbl_80478F24, lbl_80478F20, 3, 52);
  const uint32_t keptFloor[2] = {fight_floor_data, fight_floor_data_number};
  table(fight_floor_data, fight_floor_data_number, 2, 24);
  // Part record 0 gets a name on purpose: it must still read as missing, which shows that its
  // number is refused. Trainer record 0 has no such rule and gives its 710. Record 1 keeps name 0
  // in both tables.
  fightTrainerDataSetStatus(0, 11, 0, 700);
  fightTrainerDataSetStatus(2, 11, 0, 702);
  fightTrainerDataSetStatus(0, 3, 0, 710);
  fightTrainerDataSetStatus(2, 3, 0, 712);
  fightFloorDataBiosSetField(fightFloorDataBiosGetPtr(1), 1, 0, 721);
  // Twelve elements make 11 the last number with a name and 12 the first one past the chart.
  rectest::publish_types(12, [](uint32_t, uint32_t) -> uint16_t { return 0; });
  const struct {
    uint32_t (*name)(int32_t);
    int32_t number;
    uint32_t message;
  } cases[] = {
      // Part record 0 is never offered; 1 has no name; 3 is past the table.
      {_dbgMenuFightGetFightTrainerVexlornPartDataIdSub, 0, 60259},
      {_dbgMenuFightGetFightTrainerVexlornPartDataIdSub, 1, 60259},
      {_dbgMenuFightGetFightTrainerVexlornPartDataIdSub, 2, 702},
      {_dbgMenuFightGetFightTrainerVexlornPartDataIdSub, 3, 60259},
      {dbgMenuFightGetTrainerDataNameSub, 0, 710},
      {dbgMenuFightGetTrainerDataNameSub, 1, 60259},
      {dbgMenuFightGetTrainerDataNameSub, 2, 712},
      {dbgMenuFightGetTrainerDataNameSub, 3, 60259},
      {dbgMenuFightGetTrainerDataNameSub, -1, 60259},
      {_dbgMenuFightGetFightFloorDataIdSub, 0, 60259},
      {_dbgMenuFightGetFightFloorDataIdSub, 1, 721},
      {_dbgMenuFightGetFightFloorDataIdSub, 2, 60259},
      // The chart's names are 9000 + the element; element 9 is never named.
      {_dbgMenuFightGetZokuseiDataIdSub, 0, 9000},
      {_dbgMenuFightGetZokuseiDataIdSub, 8, 9008},
      {_dbgMenuFightGetZokuseiDataIdSub, 9, 60259},
      {_dbgMenuFightGetZokuseiDataIdSub, 11, 9011},
      {_dbgMenuFightGetZokuseiDataIdSub, 12, 60259},
      {_dbgMenuFightGetZokuseiDataIdSub, -1, 60259},
  };
  for (const auto& c : cases) EXPECT_EQ(c.name(c.number), c.message) << c.number;
  fight_floor_data = keptFloor[0], fight_floor_data_number = keptFloor[1];
}

TEST_F(DebugFightTables, TheAddsubNameLineFillsItsValueSlotsFromTheRecord) {
  const uint32_t kept[2] = {fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number};
  table(fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number, 2, 20);
  // The field is handed over as an unsigned word, and the name line has to show it signed again,
  // as -150.
  fightTrainerDataSetStatus(1, 62, 0, uint32_t(-150));
  fightTrainerDataSetStatus(1, 63, 0, 801);
  fightTrainerDataSetStatus(1, 64, 0, 802);
  DebugMenuFakes& f = debug_menu_fakes();
  // Turns on the logging of value slots, which the comparison with the wanted lines relies on.
  f.record = true;
  EXPECT_EQ(_dbgMenuFightGetFightTrainerAiAddsubValueDataIdSub(1), 61785u);
  // A text slot is logged as the text's 32-bit address in signed decimal, so the wanted line is
  // built from the same lookup rather than from a fixed number.
  auto text = [](uint32_t m) { return std::to_string(int32_t(kx_addr32(KXmsgGetKXchar(m), __FILE__, __LINE__))); };
  // The prefix text (field 65) is 0 and reads as the missing entry's text.
  const std::vector<std::string> want = {"value 13 = " + text(802), "value 14 = " + text(60259),
                                         "value 77 = " + text(801), "value 47 = -150"};
  EXPECT_EQ(f.calls, want);
  // Emptied so that the check below can show that a number outside the two records fills no slot
  // at all.
  f.calls.clear();
  EXPECT_EQ(_dbgMenuFightGetFightTrainerAiAddsubValueDataIdSub(2), 60259u);
  EXPECT_EQ(_dbgMenuFightGetFightTrainerAiAddsubValueDataIdSub(-1), 60259u);
  EXPECT_TRUE(f.calls.empty());
  f.record = false;
  fight_trainer_ai_value_addsub_data = kept[0], fight_trainer_ai_value_addsub_data_number = kept[1];
}

TEST_F(DebugFightTables, EachChooserGivesThePanelTheRoutineThatNamesItsNumber) {
  // Turns a routine's address into the integer form in which the fake panel notes the routine it
  // was given.
  auto routine = [](uint32_t (*name)(int32_t)) { return uintptr_t(reinterpret_cast<const void*>(name)); };
  table(lbl_80478F24, lbl_80478F20, 3, 52);
  const uint32_t kept[4] = {fight_encount_data, fight_encount_data_number, fight_trainer_ai_value_addsub_data,
                            fight_trainer_ai_value_addsub_data_number};
  table(fight_encount_data, fight_encount_data_number, 2, 56);
  table(fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number, 2, 20);
  const struct {
    int32_t (*action)(int32_t, int32_t);
    int32_t result;
    uint32_t (*name)(int32_t);
  } choosers[] = {
      {dbgMenuFightTrainerChoose, -1, dbgMenuFightGetTrainerDataNameSub},
      {dbgMenuFightEncountStart, -1, dbgMenuFightGetEncountNameSub},
      {dbgMenuFightFightTrainerAiAddsubDataEdit, -1, _dbgMenuFightGetFightTrainerAiAddsubValueDataIdSub},
  };
  DebugMenuFakes& f = debug_menu_fakes();
  for (const auto& c : choosers) {
    f.nameRoutines.clear();
    // One cancel ends each chooser at its first panel, so exactly one routine is noted per action.
    f.numbers = {kDebugNumberCancel};
    EXPECT_EQ(c.action(0, 0), c.result);
    EXPECT_EQ(f.nameRoutines, std::vector<uintptr_t>{routine(c.name)});
  }
  // The encounter editor's fields: kind, layout, floor, then a slot's trainer and its device.
  f.nameRoutines.clear();
  // Five items lead to six panels. Cancelling the trainer at 3394 skips its device panel; at 3395
  // trainer 2 is picked, so the device is asked for as well and that panel takes the last cancel.
  f.windows = {{205, 3391}, {205, 3392}, {205, 3393}, {205, 3394}, {205, 3395}, {205, -1}};
  f.numbers = {kDebugNumberCancel, kDebugNumberCancel, kDebugNumberCancel, kDebugNumberCancel, 2, kDebugNumberCancel};
  EXPECT_EQ(dbgMenuFightEncountEdit(1), -1);
  const std::vector<uintptr_t> want = {
      routine(_dbgMenuFightGetFightKindDataIdSub),  routine(dbgMenuFightGetFightTypeNameSub),
      routine(_dbgMenuFightGetFightFloorDataIdSub), routine(dbgMenuFightGetTrainerDataNameSub),
      routine(dbgMenuFightGetTrainerDataNameSub),   routine(dbgMenuFightGetInputDeviceNameSub)};
  EXPECT_EQ(f.nameRoutines, want);
  fight_encount_data = kept[0], fight_encount_data_number = kept[1];
  fight_trainer_ai_value_addsub_data = kept[2], fight_trainer_ai_value_addsub_data_number = kept[3];
}

}  // namespace
