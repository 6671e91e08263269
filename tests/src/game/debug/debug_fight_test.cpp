// The battle debug settings and editors with scripted windows, number panels and yes/no
// boxes: the message speed's clamps, B restoring every setting, Start keeping them, the wait
// key, the AI data and add/sub value clamps, and the encounter chooser asking again on 0.
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/fight_data.h"
#include "battle/fight_main.h"
#include "battle/fight_trainer_data.h"
#include "debug/debug_fight.h"
#include "debug_menu_fakes.h"
#include "game/debug_tools.h"
#include "kx/kx_thread.h"
#include "moves/ws_animation.h"
#include "moves/ws_machine.h"
#include "pc_mem.h"
#include "src/kx/kx_test_support.h"

namespace {

using Calls = std::vector<std::string>;

// Fixture for the battle settings and editors. It keeps the addresses of the AI data, add/sub and
// encounter tables with their counts. The settings themselves are plain globals it does not save,
// so tests that change them set them back at their end.
class DebugFight : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    // The effect animation flag lives in the battle's flag word at its console address.
    if (pc_mem_committed() == 0) ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
    wsSetServerStatusFlag(0);
    debug_menu_fakes() = DebugMenuFakes{};
    saved_[0] = lbl_80478F34, saved_[1] = lbl_80478F30;
    saved_[2] = fight_trainer_ai_value_addsub_data, saved_[3] = fight_trainer_ai_value_addsub_data_number;
    saved_[4] = fight_encount_data, saved_[5] = fight_encount_data_number;
  }
  void TearDown() override {
    // Undone before the base teardown, so these globals no longer hold a test table's address when
    // it runs.
    lbl_80478F34 = saved_[0], lbl_80478F30 = saved_[1];
    fight_trainer_ai_value_addsub_data = saved_[2], fight_trainer_ai_value_addsub_data_number = saved_[3];
    fight_encount_data = saved_[4], fight_encount_data_number = saved_[5];
    debug_menu_fakes() = DebugMenuFakes{};
    EngineHeap::TearDown();
  }
  // A table of `count` zeroed records in low memory and its host-order count word.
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
  // These three helpers queue the answers the fakes hand out, oldest first. A test has to queue a
  // whole visit before it calls the action.
  static void window(uint32_t menu, int32_t result) { debug_menu_fakes().windows.push_back({menu, result}); }
  static void number(int64_t n) { debug_menu_fakes().numbers.push_back(n); }
  static void yes_no(int32_t r) { debug_menu_fakes().yesNo.push_back(r); }

  uint32_t saved_[6] = {};
};

TEST_F(DebugFight, MessageSpeedIsClampedToOneToNine) {
  struct Case {
    int64_t typed;
    uint8_t stored;
  };
  const Case cases[] = {{0, 1}, {15, 9}, {4, 4}, {9, 9}, {1, 1}};
  for (const Case& c : cases) {
    // Set to the middle before each case, so that a stored 1 or 9 must come from this visit and
    // not from the one before.
    fightDbgMsgSpeed = 5;
    // One full visit: item 89 opens the speed panel, -2 is Start, and the yes (0) keeps the
    // number. 0 is stored as 1 and 15 as 9.
    window(14, 89);
    number(c.typed);
    window(14, -2);
    yes_no(0);
    EXPECT_EQ(dbgMenuFightFlagEdit(0, 0), 1);
    EXPECT_EQ(fightDbgMsgSpeed, c.stored) << c.typed;
    // An empty queue shows that the editor asked for both windows and did not leave early.
    EXPECT_TRUE(debug_menu_fakes().windows.empty());
  }
  // The panel opens unsigned with the present speed.
  EXPECT_EQ(debug_menu_fakes().calls[1], "number 5 mode 1");
  fightDbgMsgSpeed = 5;
}

TEST_F(DebugFight, BRestoresAllTenSettingsAndStartWithYesKeepsThem) {
  // The start values mix set and clear, so putting them all back to one constant would fail the
  // checks below.
  _tuikakouka_flag = 1;
  fightDbgMsgSpeed = 3;
  fightDbgMsgWaitKey = 0;
  fightSeqSetEffectAminFlag(1);
  _all_fight_trainer_operate_flag = 0;
  _fight_debug_menu_open_flag = 0;
  _fight_trainer_ai_flow_disp_flag = 1;
  _soubikakouka_flag = 0;
  _yubiwohuru_waza_data_id = 42;
  _fight_vexlorn_status_menu_open_flag = 1;
  // Answer 0 is yes and sets a flag, 1 is no and clears it. Each answer is the opposite of its
  // flag's start value, so all eight flags really change.
  const std::vector<std::pair<int32_t, int32_t>> flips = {{87, 1},   {91, 0},   {93, 1},   {95, 0},
                                                          {1758, 0}, {1785, 1}, {1912, 0}, {4504, 1}};
  // Queues the same ten steps for both visits, since the first visit uses its answers up.
  auto script_changes = [&] {
    for (const auto& [item, answer] : flips) {
      window(14, item);
      yes_no(answer);
    }
    window(14, 89);
    number(7);
    window(14, 1914);  // no battle runs: the forced move is not asked for
  };
  script_changes();
  // Start answered with no does not leave the editor; only the B after it does, and by then every
  // change has to be undone.
  window(14, -2);
  yes_no(1);  // no: the editor goes on with the changes in place
  window(14, -1);
  EXPECT_EQ(dbgMenuFightFlagEdit(0, 0), -1);
  EXPECT_EQ(_tuikakouka_flag, 1);
  EXPECT_EQ(fightDbgMsgSpeed, 3);
  EXPECT_EQ(fightDbgMsgWaitKey, 0);
  EXPECT_EQ(fightSeqGetEffectAminFlag(), 1);
  EXPECT_EQ(_all_fight_trainer_operate_flag, 0);
  EXPECT_EQ(_fight_debug_menu_open_flag, 0);
  EXPECT_EQ(_fight_trainer_ai_flow_disp_flag, 1);
  EXPECT_EQ(_soubikakouka_flag, 0);
  EXPECT_EQ(_yubiwohuru_waza_data_id, 42);
  EXPECT_EQ(_fight_vexlorn_status_menu_open_flag, 1);
  // Each yes/no box starts on yes for a set field and on no for a clear one.
  EXPECT_EQ(debug_menu_fakes().yesNoInitial[0], 0);
  EXPECT_EQ(debug_menu_fakes().yesNoInitial[1], 1);

  // The same changes again from the restored values, this time kept: each flag ends opposite to
  // its start and the speed goes from 3 to 7.
  script_changes();
  window(14, -2);
  yes_no(0);
  EXPECT_EQ(dbgMenuFightFlagEdit(0, 0), 1);
  EXPECT_EQ(_tuikakouka_flag, 0);
  EXPECT_EQ(fightDbgMsgSpeed, 7);
  EXPECT_EQ(fightDbgMsgWaitKey, 1);
  EXPECT_EQ(fightSeqGetEffectAminFlag(), 0);
  EXPECT_EQ(dbgMenuFightGetAllFightTrainerOperateFlag(), 1);
  EXPECT_EQ(dbgMenuFightGetFightDebugMenuOpenFlag(), 1);
  EXPECT_EQ(dbgMenuFightGetFightTrainerAiFlowDispFlag(), 0);
  EXPECT_EQ(dbgMenuFightGetSoubikoukaFlag(), 1);
  EXPECT_EQ(dbgMenuFightGetFightVexlStMenuOpenFlag(), 0);
  // Still 42 after a kept visit, because item 1914 asks for nothing without a battle.
  EXPECT_EQ(dbgMenuFightGetYubiwohuruWazaDataId(), 42);
  // The fixture does not save these settings, so they are cleared here and the speed goes back to
  // 5.
  _tuikakouka_flag = fightDbgMsgWaitKey = _all_fight_trainer_operate_flag = _fight_debug_menu_open_flag = 0;
  _soubikakouka_flag = _fight_trainer_ai_flow_disp_flag = _fight_vexlorn_status_menu_open_flag = 0;
  _yubiwohuru_waza_data_id = 0;
  fightSeqSetEffectAminFlag(0);
  fightDbgMsgSpeed = 5;
}

// The thread's entry gets only plain words and can capture nothing, so it reports through these
// globals.
uint32_t g_frames = 0;
bool g_waited = false;
// Runs the wait in a thread of its own: with the wait key on, the call does not return until A is
// pressed, which would hang the test if it were called directly.
u32 wait_entry(u32, u32, u32, u32, u32, u32, u32, u32) {
  g_frames = dbgMenuFightGetMsgSpeedToFrame(60);
  g_waited = true;
  return 0;
}

TEST_F(DebugFight, MessageWaitsFollowTheSpeedAndTheWaitKeyGivesZeroFramesOnA) {
  DebugMenuFakes& f = debug_menu_fakes();
  f.record = true;
  // Without a battle message window the wait keeps its length whatever the settings.
  f.messageWindowOpen = 0;
  // A speed other than 5 is needed here: at 5 the length would stay 60 anyway and the closed
  // window would prove nothing.
  fightDbgMsgSpeed = 1;
  EXPECT_EQ(dbgMenuFightGetMsgSpeedToFrame(60), 60u);
  f.messageWindowOpen = 1;
  EXPECT_EQ(dbgMenuFightGetMsgSpeedToFrame(60), 60u * fightDbgMsgPercent[1] / 100);
  fightDbgMsgSpeed = 5;
  EXPECT_EQ(dbgMenuFightGetMsgSpeedToFrame(60), 60u);  // the start speed keeps every wait

  fightDbgMsgWaitKey = 1;
  ASSERT_EQ(KXthread(8), 1);
  g_waited = false;
  ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(wait_entry)), nullptr);
  // Five passes without A must leave the thread inside its wait.
  for (int i = 0; i < 5; ++i) KXthreadExecuteAll();
  EXPECT_FALSE(g_waited);
  // A single pass with A down ends the wait, and it gives 0 frames instead of the 60 asked for.
  f.aPressed = true;
  KXthreadExecuteAll();
  EXPECT_TRUE(g_waited);
  EXPECT_EQ(g_frames, 0u);
  fightDbgMsgWaitKey = 0;
}

TEST_F(DebugFight, AiDataNumbersAreClampedToTheirFieldsRanges) {
  table(lbl_80478F34, lbl_80478F30, 4, 40);
  struct Case {
    int32_t item;
    uint16_t field;
    int64_t typed;
    uint32_t stored;
  };
  // Each field has its own limit: 100 for field 38, 84 for field 46 and 255 for field 56. So 90 in
  // field 46 becomes 84, while 60 passes unchanged.
  const Case cases[] = {
      {1441, 38, 120, 100}, {1441, 38, -5, 0}, {1461, 46, 90, 84}, {1461, 46, 60, 60}, {4503, 56, 300, 255}};
  for (const Case& c : cases) {
    window(134, c.item);
    number(c.typed);
    window(134, -2);
    yes_no(0);
    EXPECT_EQ(dbgMenuFightTrainerAiEditSub(2), 1);
    EXPECT_EQ(fightTrainerDataGetStatus(2, c.field, 0), c.stored) << c.item << " " << c.typed;
  }
  // B puts the whole record back; record 0 is not edited.
  window(134, 1441);
  number(50);
  window(134, 1445);
  yes_no(0);
  window(134, -1);
  EXPECT_EQ(dbgMenuFightTrainerAiEditSub(2), -1);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 38, 0), 0u);
  EXPECT_EQ(fightTrainerDataGetStatus(2, 31, 0), 0u);
  EXPECT_EQ(dbgMenuFightTrainerAiEditSub(0), -1);
  EXPECT_EQ(debug_menu_fakes().calls.back(), "close 134");
}

TEST_F(DebugFight, AddSubValuesAreClampedToPlusMinus200AndBPutsTheTableBack) {
  // 553 records make 552 the last one, the number the chooser is clamped to at the end.
  table(fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number, 553, 20);
  struct Case {
    int64_t typed;
    int32_t stored;
  };
  // Typed values run past both limits and on to the upper one. The last case leaves 200 in record
  // 26, which the checks after B rely on.
  const Case cases[] = {{250, 200}, {-300, -200}, {-17, -17}, {200, 200}};
  for (const Case& c : cases) {
    window(139, 1492);  // sending in: record 26
    number(c.typed);
    window(139, -2);
    yes_no(0);
    EXPECT_EQ(dbgMenuTrainerAiEditDasu(0, 0), 1);
    // The getter returns an unsigned word, so it is cast back before it is compared with a
    // negative value.
    EXPECT_EQ(int32_t(fightTrainerDataGetStatus(26, 62, 0)), c.stored) << c.typed;
  }
  // The withdrawing window's runs: item 1475 is record 9, 1894 record 8.
  window(138, 1475);
  number(33);
  window(138, 1894);
  number(-44);
  window(138, -1);
  EXPECT_EQ(dbgMenuTrainerAiEditModosu(0, 0), -1);
  EXPECT_EQ(int32_t(fightTrainerDataGetStatus(9, 62, 0)), 0);
  EXPECT_EQ(int32_t(fightTrainerDataGetStatus(8, 62, 0)), 0);
  EXPECT_EQ(int32_t(fightTrainerDataGetStatus(26, 62, 0)), 200);
  // The chooser of any record clamps a number past the table to its last record.
  number(9999);
  number(250);
  number(kDebugNumberCancel);
  EXPECT_EQ(dbgMenuFightFightTrainerAiAddsubDataEdit(0, 0), -1);
  EXPECT_EQ(int32_t(fightTrainerDataGetStatus(552, 62, 0)), 200);
}

TEST_F(DebugFight, ChoosingEncounterZeroAsksAgainAndBInTheEditorReturnsToTheChooser) {
  table(fight_encount_data, fight_encount_data_number, 6, 56);
  uint32_t kinds = 0, kindCount = 0;
  // Three battle kinds make 2 the highest, so the 7 typed below is clamped to 2. The kind table's
  // globals are not among those the fixture saves, so they are kept and put back here.
  table(kinds, kindCount, 3, 4);
  const uint32_t savedKind[2] = {fight_kind_data, fight_kind_data_number};
  fight_kind_data = kinds, fight_kind_data_number = kindCount;
  fightDbgEncountLast = 0;
  number(0);  // asks again
  number(4);  // encounter 4
  window(205, 3391);  // its battle kind
  number(7);  // clamped below the three kinds
  window(205, -1);  // B: the kind comes back, the chooser asks again
  number(kDebugNumberCancel);
  EXPECT_EQ(dbgMenuFightEncountStart(0, 0), -1);
  EXPECT_EQ(fightEncountDataBiosGetFightKind(fightEncountDataBiosGetPtr(4)), 0);
  // The log shows the path: the chooser twice because 0 is not accepted, the editor's window, the
  // kind panel at 0, the window again, its close on B, then the chooser once more. It now opens at
  // 4, the encounter chosen last.
  EXPECT_EQ(debug_menu_fakes().calls, (Calls{"number 0 mode 1", "number 0 mode 1", "window 205 4", "number 0 mode 1",
                                             "window 205 4", "close 205", "number 4 mode 1"}));
  // Kept with Start and yes, the clamped kind stays; encounter 0 and 6 are not edited.
  debug_menu_fakes() = DebugMenuFakes{};
  window(205, 3391);
  number(7);
  window(205, -2);
  yes_no(0);
  EXPECT_EQ(dbgMenuFightEncountEdit(4), 1);
  EXPECT_EQ(fightEncountDataBiosGetFightKind(fightEncountDataBiosGetPtr(4)), 2);
  EXPECT_EQ(dbgMenuFightEncountEdit(0), -1);
  EXPECT_EQ(dbgMenuFightEncountEdit(6), -1);
  fight_kind_data = savedKind[0], fight_kind_data_number = savedKind[1];
}

}  // namespace

namespace {

TEST_F(DebugFight, HeadingsGoOnAndBattleOnlyActionsStayOnTheirLevelWithoutABattle) {
  using Action = int32_t (*)(int32_t, int32_t);
  struct Case {
    const char* name;
    Action action;
    int32_t result;
  };
  // A result of 1 goes on to the next level and -1 stays. Only the first three go on here; the
  // others need a battle, or a side, trainer or creature from one.
  const Case cases[] = {
      {"main", dbgMenuFightMain, 1},
      {"moves heading", dbgMenuFightFightTrainerAiAddsubWaza, 1},
      {"switch heading", dbgMenuFightFightTrainerAiAddsubIrekae, 1},
      {"stop heading", dbgMenuFightStop, -1},
      {"floor heading", dbgMenuFightFightFloorEdit, -1},
      {"weather heading", dbgMenuFightFightFloorEditTenkou, -1},
      {"time out", dbgMenuFightStopTimeOut, -1},
      {"host lose", dbgMenuFightStopHostLose, -1},
      {"host win", dbgMenuFightStopHostWin, -1},
      {"host side", dbgMenuFightFightSideSelectHost, -1},
      {"enemy side", dbgMenuFightFightSideSelectHostEnemy, -1},
      {"trainer 0", dbgMenuFightFightTrainerSelect0, -1},
      {"trainer 1", dbgMenuFightFightTrainerSelect1, -1},
      {"creature 0", dbgMenuFightFightVexlornSelect0, -1},
      {"creature 5", dbgMenuFightFightVexlornSelect5, -1},
      {"trainer's AI data", dbgMenuFightFightTrainerAiDataEdit, -1},
  };
  // Stops the test at once if a battle is running, since the results in the table hold only
  // without one.
  ASSERT_EQ(fightIsBattleActive(), 0);
  for (const Case& c : cases) EXPECT_EQ(c.action(0, 0), c.result) << c.name;
  // The stop actions above must have left no battle result, and the side actions must have
  // selected no side.
  EXPECT_EQ(std103_battleGetResult(), 0);
  EXPECT_EQ(fightDbgSelectedSide, nullptr);
  EXPECT_EQ(menuFightVexlornSelectSub(nullptr), -1);
}

}  // namespace
