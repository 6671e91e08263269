// The card glue: callbacks posted to the game thread in order, the console-like timing
// of card operations, slot switches (a refused one keeps the slot), the older card
// folder's one copy into slot 1, the launch copy, and the card task record's log.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_os_thread.h"
#include "pelorin/card.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"
#include "saves_fixture.h"
#include "support/child_process.h"
#include "vask/bridge/hooks.h"

namespace {

using namespace savestest;
using vask_test::has;

std::vector<std::string> g_calls;
void callback_a(s32 chan, s32 result) {
  g_calls.push_back("a " + std::to_string(chan) + " " + std::to_string(result) + " " +
                    std::to_string(pc_os_on_game_thread()));
}
void callback_b(s32 chan, s32 result) {
  g_calls.push_back("b " + std::to_string(chan) + " " + std::to_string(result) + " " +
                    std::to_string(pc_os_on_game_thread()));
}

int g_fast_loading = 0;
uint32_t g_retrace = 0;
int option(const char* id) { return strcmp(id, "fast_loading") == 0 ? g_fast_loading : 0; }
uint32_t retrace_count() { return g_retrace; }

void interrupt_point() { OSRestoreInterrupts(OSDisableInterrupts()); }

class CardGlue : public SavesRoot {
 protected:
  void SetUp() override {
    SavesRoot::SetUp();
    OSGetCurrentThread();  // the first call makes this the game thread
    g_calls.clear();
    g_fast_loading = 0;
    g_retrace = 100;
  }
  // The card opened on the current slot, as the game starts it.
  void open_card() {
    testing::internal::CaptureStdout();
    pc_card_init();
    pc_card_open();
    testing::internal::GetCapturedStdout();
    pc_card_timing_set_sources(option, retrace_count);
  }
};

TEST_F(CardGlue, CallbacksReachTheGameThreadInPostingOrder) {
  open_card();
  // More callbacks than the ring has blocks: none is lost or reordered.
  testing::internal::CaptureStdout();
  g_fast_loading = 1;
  for (int i = 0; i < 70; ++i) CARDCheckAsync(0, i % 2 == 0 ? callback_a : callback_b);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(g_calls.empty()) << "a callback ran inside the card call";
  interrupt_point();
  ASSERT_EQ(g_calls.size(), 70u);
  for (size_t i = 0; i < g_calls.size(); ++i) {
    EXPECT_EQ(g_calls[i], std::string(i % 2 == 0 ? "a" : "b") + " 0 0 1") << i;
  }
}

TEST_F(CardGlue, OperationsKeepTheSlotBusyForTheConsolesRetracesOnlyWithoutFastLoading) {
  pc_card_timing_set_sources(option, retrace_count);
  testing::internal::CaptureStdout();
  struct Case {
    const char* op;
    int32_t bytes;
    uint32_t retraces;
  } cases[] = {{"read", 23700, 3},   {"mount", 0, 5},  {"check", 0, 0},
               {"write", 16000, 12}, {"format", 0, 1}, {"read", 7899, 0}};
  for (const Case& c : cases) {
    g_retrace += 50;
    const uint32_t start = g_retrace;
    pc_card_timing_op(0, c.op, c.bytes);
    for (uint32_t r = 0; r < c.retraces; ++r) {
      g_retrace = start + r;
      EXPECT_EQ(pc_card_timing_busy(0), 1) << c.op << " at +" << r;
    }
    g_retrace = start + c.retraces;
    EXPECT_EQ(pc_card_timing_busy(0), 0) << c.op;
    EXPECT_EQ(pc_card_timing_busy(1), 0) << "slot B was never used";
  }
  // One operation after another: the second read's retraces follow the first's.
  g_retrace = 1000;
  pc_card_timing_op(1, "read", 15800);
  pc_card_timing_op(1, "read", 15800);
  g_retrace = 1003;
  EXPECT_EQ(pc_card_timing_busy(1), 1);
  g_retrace = 1004;
  EXPECT_EQ(pc_card_timing_busy(1), 0);
  // Fast loading: never busy; another channel never.
  g_fast_loading = 1;
  g_retrace = 2000;
  pc_card_timing_op(0, "mount", 0);
  EXPECT_EQ(pc_card_timing_busy(0), 0);
  EXPECT_EQ(pc_card_timing_busy(2), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[card] read on slot A (23700 bytes): busy until retrace 153 (now 150)\n")) << out;
  EXPECT_TRUE(has(out, "[card] mount on slot A (0 bytes)\n")) << out;
}

TEST_F(CardGlue, TheCardLayerAsksTheTimingAndTheLastUse) {
  save_in(1);
  open_card();
  EXPECT_EQ(pc_card_used_within(60000), 0);
  CARDFileInfo info{};
  ASSERT_EQ(CARDOpen(0, "vexlorn_brekkaton", &info), CARD_RESULT_READY);
  std::vector<uint8_t> buffer(23700);
  testing::internal::CaptureStdout();
  CARDReadAsync(&info, buffer.data(), int32_t(buffer.size()), 0, nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_BUSY);
  g_retrace += 3;
  EXPECT_EQ(CARDGetResultCode(0), CARD_RESULT_READY);
  CARDClose(&info);
  g_now_ms += 400;
  EXPECT_EQ(pc_card_used_within(500), 1);
  g_now_ms += 200;
  EXPECT_EQ(pc_card_used_within(500), 0);
}

TEST_F(CardGlue, ARefusedSwitchKeepsSlot1) {
  save_in(1);
  open_card();
  CARDFileInfo info{};
  ASSERT_EQ(CARDOpen(0, "vexlorn_brekkaton", &info), CARD_RESULT_READY);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_card_switch(2), 0);  // a save is open
  EXPECT_EQ(pc_card_switch(0), 0);
  EXPECT_EQ(pc_card_switch(4096), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(err, "[card] could not switch to slot 2 (")) << err;
  EXPECT_TRUE(has(err, "): staying on slot 1\n")) << err;
  EXPECT_EQ(pc_saves_current(), 1);
  char folder[1100];
  EXPECT_EQ(std::string(pc_saves_open_current(folder, sizeof folder)), slot(1));

  CARDClose(&info);
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_card_switch(2), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[card] switched to slot 2: " + slot(2) + "; the save it starts from: none yet\n")) << out;
  EXPECT_EQ(pc_saves_current(), 2);
  EXPECT_TRUE(fs::is_regular_file(slot(2) + "slot.ini"));
  EXPECT_EQ(CARDOpen(0, "vexlorn_brekkaton", &info), CARD_RESULT_NOFILE);  // slot 2's card is empty
  EXPECT_EQ(pc_card_switch(1), 1);
  EXPECT_EQ(CARDOpen(0, "vexlorn_brekkaton", &info), CARD_RESULT_READY);
  CARDClose(&info);
}

TEST_F(CardGlue, TheOldCardFolderIsCopiedIntoSlot1OnceAndInTheFlatLayoutOnly) {
  const std::string old = place(PC_PLACE_SETTINGS, "USA/Card A/");
  const std::vector<uint8_t> gci = cardsavew::save_gci({cardsavew::Save{}});
  put(old + cardsavew::gci_name(), gci);
  put_text(old + "notes.txt", "not a save");
  testing::internal::CaptureStdout();
  pc_card_init();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[saves] 1 save file(s) of " + old + " copied into slot 1; the old files stay\n")) << out;
  EXPECT_EQ(bytes(slot(1) + cardsavew::gci_name()), gci);
  EXPECT_FALSE(fs::exists(slot(1) + "notes.txt"));
  EXPECT_EQ(bytes(old + cardsavew::gci_name()), gci);

  // Once: a later start leaves slot 1 as the game made it.
  cardsavew::Save later;
  later.counter = 9;
  put(old + cardsavew::gci_name(), cardsavew::save_gci({later}));
  pc_saves_reset();
  testing::internal::CaptureStdout();
  pc_card_init();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(bytes(slot(1) + cardsavew::gci_name()), gci);

  // The portable layout never had that folder's saves: slot 1 starts empty.
  pc_saves_reset();
  layout(true);
  put(place(PC_PLACE_SETTINGS, "USA/Card A/") + cardsavew::gci_name(), gci);
  testing::internal::CaptureStdout();
  pc_card_init();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fs::is_directory(slot(1)));
  EXPECT_FALSE(fs::exists(slot(1) + cardsavew::gci_name()));
}

void task_start_seen(s32 kind) { g_calls.push_back("task " + std::to_string(kind)); }

TEST_F(CardGlue, TheSaveAsLaunchedIsKeptAtTheFirstCardTask) {
  const std::vector<uint8_t> gci = save_in(1);
  VaskHook_CardTaskStart = task_start_seen;
  open_card();
  EXPECT_STREQ(pc_card_launch_backup(), "");
  ASSERT_NE(VaskHook_CardTaskStart, nullptr);
  testing::internal::CaptureStdout();
  VaskHook_CardTaskStart(3);
  VaskHook_CardTaskStart(4);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"task 3", "task 4"}));  // the game's own hook still runs
  const std::string kept = pc_card_launch_backup();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.rfind(slot(1) + "Backups/", 0), 0u) << kept;
  EXPECT_TRUE(has(kept, " launch/")) << kept;
  EXPECT_EQ(bytes(kept + cardsavew::gci_name()), gci);
  EXPECT_EQ(names(slot(1) + "Backups/").size(), 1u);

  // A later launch of the same save keeps the copy it has.
  g_now_ms += 60000;
  pc_card_open();
  VaskHook_CardTaskStart(3);
  EXPECT_EQ(std::string(pc_card_launch_backup()), kept);
  EXPECT_EQ(names(slot(1) + "Backups/").size(), 1u);
  pc_saves_reset();
  EXPECT_EQ(VaskHook_CardTaskStart, task_start_seen);
  VaskHook_CardTaskStart = nullptr;
}

// Another game's save that sorts before the game's own in the slot folder, and a folder
// named like a save, do not stand in for it: the launch copy holds the game's save.
TEST_F(CardGlue, TheLaunchCopyIsTheGamesSaveWhateverSortsFirstInTheFolder) {
  const std::vector<uint8_t> gci = save_in(1);
  put(slot(1) + "00-GXXE-vexlorn_brekkaton.gci", cardsavew::gci(std::vector<uint8_t>(8192, 0x5A), "GXXE"));
  fs::create_directories(slot(1) + "000.gci");
  open_card();
  testing::internal::CaptureStdout();
  VaskHook_CardTaskStart(3);
  testing::internal::GetCapturedStdout();
  const std::string kept = pc_card_launch_backup();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(bytes(kept + cardsavew::gci_name()), gci);
  pc_saves_reset();
  VaskHook_CardTaskStart = nullptr;
}

TEST_F(CardGlue, TheTaskLogSaysEachChangeOfTheTaskRecord) {
  int32_t record[64] = {};
  record[0] = 4;  // kind
  record[3] = 12;  // state
  record[5] = 0;  // channel
  record[10] = -1;
  testing::internal::CaptureStdout();
  pc_card_task_watch(record, 7);
  pc_card_task_watch(record, 8);  // unchanged: nothing
  record[3] = 13;
  pc_card_task_watch(record, 9);
  record[6] = 99;  // a field the log does not follow
  pc_card_task_watch(record, 10);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[card] task frame 7: kind 4 state 12 resume 0 card_result -1 sdk ")) << out;
  EXPECT_FALSE(has(out, "task frame 8")) << out;
  EXPECT_TRUE(has(out, "[card] task frame 9: kind 4 state 13 resume 0 card_result -1 sdk ")) << out;
  EXPECT_FALSE(has(out, "task frame 10")) << out;
  pc_card_task_watch(nullptr, 0);
}

}  // namespace
