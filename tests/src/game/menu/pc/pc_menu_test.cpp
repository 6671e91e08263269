// The PC menu's flow over the wheel's rows, its save step against a scripted card (the
// card's save read into the live body, the write seeing the player's own body), and the
// closing of the PC screen's windows.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../screen_fixture.h"
#include "field/floor.h"
#include "game/main.h"
#include "menu/menu.h"
#include "menu/pc_menu.h"
#include "menu/pc_terminal.h"
#include "menu/window.h"
#include "pc_fakes.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"

using namespace screentest;

namespace {

constexpr int32_t kOwnMoney = 1234, kCardMoney = 999;
constexpr uint32_t kOwnTrainer = 77;

std::vector<int> g_saveSteps;
int g_opened = 0, g_exited = 0, g_choiceAnswer = 0;
std::vector<int> g_choices;

void on_save_step(s32 step) { g_saveSteps.push_back(step); }
void on_open() { ++g_opened; }
void on_exit() { ++g_exited; }
s32 on_choice(s32 row) {
  g_choices.push_back(row);
  return g_choiceAnswer;
}
s32 close_together() { return 1; }

class PcMenu : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    pc_fakes() = PcFakes{};
    g_saveSteps.clear();
    g_choices.clear();
    g_opened = g_exited = g_choiceAnswer = 0;
    VaskHook_PcSaveStep = &on_save_step;
    menu(29, 1, 1, 1, rows(3600, 5));
    menu(36, 1, 4, 4, rows(3620, 4), reinterpret_cast<const void*>(&itemStorageTopCursorCB),
         reinterpret_cast<const void*>(&menuButtonNormal));
    install();
    pcSaveShownPlayTime = 0;
    heroBiosSetVexldoru(nullptr, kOwnMoney);
    heroSetStatus(nullptr, 2, kOwnTrainer);
    gamedatasaveSetStatus(nullptr, 4, 3);
    gamedataSetPlaytime(500.0f);
  }
  void TearDown() override {
    VaskHook_PcSaveStep = nullptr;
    VaskHook_PcMenuOpen = nullptr;
    VaskHook_PcMenuExit = nullptr;
    VaskHook_PcMenuChoice = nullptr;
    VaskHook_PcMenuCloseTogether = nullptr;
    Screen::TearDown();
  }

  // Waits for the menu and moves its cursor to the row, then decides; row -1 cancels.
  void choose(int menuId, int row) {
    ASSERT_TRUE(wait_ready(menuId));
    if (row < 0) {
      press(kPadB);
      return;
    }
    for (int guard = 0; guard < 10 && menuGetCursor(u32(menuId)) != row; ++guard) {
      press(menuGetCursor(u32(menuId)) < row ? kPadDown : kPadUp);
    }
    ASSERT_EQ(menuGetCursor(u32(menuId)), row);
    press(kPadA);
  }
  static int32_t money() { return heroBiosGetVexldoru(nullptr); }
};

// The save step against a card that may hold a save: every path leaves the player's own
// body live, and the card is only written with that body.
TEST_F(PcMenu, TheSaveStepWritesOnlyThePlayersOwnBody) {
  struct Case {
    const char* what;
    bool noBuffer;
    int32_t checkResult;  // the card check's answer (3: a save was read)
    uint32_t cardTrainer;
    int32_t cardCount;
    int32_t writeResult;
    std::vector<bool> answers;  // save question, overwrite question, ...
    std::vector<std::string> cardCalls;
    bool written;
    std::vector<int> steps;
    bool cardError;
  };
  const Case cases[] = {
      {"empty card: saved", false, 1, 0, 0, 4, {true}, {"card 3", "card 4"}, true, {0, 1, 2, 3}, false},
      {"own save on the card, overwrite agreed",
       false,
       3,
       kOwnTrainer,
       5,
       4,
       {true, true},
       {"card 3", "card 4"},
       true,
       {0, 1, 2, 3},
       false},
      {"own save on the card, overwrite declined, then no save",
       false,
       3,
       kOwnTrainer,
       5,
       4,
       {true, false, false},
       {"card 3"},
       false,
       {0, 1, 0, 1},
       false},
      {"another trainer's save: no question",
       false,
       3,
       5,
       5,
       4,
       {true},
       {"card 3", "card 4"},
       true,
       {0, 1, 2, 3},
       false},
      {"a card save with count 0 asks nothing",
       false,
       3,
       kOwnTrainer,
       0,
       4,
       {true},
       {"card 3", "card 4"},
       true,
       {0, 1, 2, 3},
       false},
      {"card refused at the check", false, -1, 0, 0, 4, {true}, {"card 3", "card 4"}, true, {0, 1, 2, 3}, false},
      {"write failure", false, 1, 0, 0, -1, {true}, {"card 3", "card 4"}, true, {0, 1, 2, 3}, false},
      {"no room for the backup", true, 3, kOwnTrainer, 5, 4, {true}, {}, false, {0, 1}, true},
      {"save declined", false, 3, kOwnTrainer, 5, 4, {false}, {}, false, {0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen_fakes().calls.clear();
    menu_fakes().clear();
    g_saveSteps.clear();
    pc_fakes().noBodyBuffer = c.noBuffer;
    int32_t writtenMoney = -1;
    uint32_t writtenTrainer = 0;
    float writtenTime = -1.0f;
    screen_fakes().card = [&](int32_t kind) -> int32_t {
      if (kind == 3) {
        // The card's newest save replaces the live body for the question.
        heroBiosSetVexldoru(nullptr, kCardMoney);
        heroSetStatus(nullptr, 2, c.cardTrainer);
        gamedatasaveSetStatus(nullptr, 4, uint32_t(c.cardCount));
        gamedataSetPlaytime(9000.0f);
        return c.checkResult;
      }
      if (kind == 4) {
        writtenMoney = money();
        writtenTrainer = heroGetStatus(nullptr, 2, 0);
        writtenTime = float(fn_80005748());
        return c.writeResult;
      }
      return 0;
    };
    s32 result = 0;
    start([&] { result = pcMenuSave(); });
    for (size_t k = 0; k < c.answers.size(); ++k) {
      ASSERT_TRUE(wait_ready(17));
      if (k == 1) {
        // The overwrite question shows the card's save; its cursor starts on no.
        EXPECT_EQ(money(), kCardMoney);
        EXPECT_EQ(pcSaveShownPlayTime, 9000u);
        EXPECT_EQ(pcHelpMessage, 7008u);
        EXPECT_EQ(menuGetCursor(17), 1);
      } else {
        EXPECT_EQ(pcHelpMessage, 15361u);
        EXPECT_EQ(menuGetCursor(17), 0);
      }
      const int want = c.answers[k] ? 0 : 1;
      if (menuGetCursor(17) != want) press(want == 0 ? kPadUp : kPadDown);
      press(kPadA);
    }
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(result, 1);
    std::vector<std::string> cardCalls;
    for (const std::string& call : screen_fakes().calls) {
      if (call.compare(0, 5, "card ") == 0) cardCalls.push_back(call);
    }
    EXPECT_EQ(cardCalls, c.cardCalls);
    EXPECT_EQ(g_saveSteps, c.steps);
    // The player's body is live again, whatever the card said.
    EXPECT_EQ(money(), kOwnMoney);
    EXPECT_EQ(heroGetStatus(nullptr, 2, 0), kOwnTrainer);
    EXPECT_EQ(gamedatasaveGetStatus(nullptr, 4), 3u);
    EXPECT_EQ(fn_80005748(), 500u);
    if (c.written) {
      EXPECT_EQ(writtenMoney, kOwnMoney);
      EXPECT_EQ(writtenTrainer, kOwnTrainer);
      EXPECT_EQ(writtenTime, 500.0f);
    } else {
      EXPECT_EQ(writtenMoney, -1);
    }
    EXPECT_EQ(menu_fakes().count("message 2 15408"), c.cardError ? 1 : 0);
    EXPECT_EQ(pc_fakes().bodyBuffers, 0) << "every backup is freed";
    EXPECT_EQ(pcSaveShownPlayTime, 0u);
    EXPECT_EQ(pcHelpMessage, 7002u);
    EXPECT_EQ(windowSearchID(40), nullptr);
  }
  screen_fakes().card = nullptr;
}

// The write stores the partner flag and the return map's room in the body it writes.
TEST_F(PcMenu, TheWrittenBodyCarriesTheReturnMap) {
  std128_mapSetReturnMap(31, 32, 3);
  heroSetStatus(nullptr, 24, 1);
  uint32_t floor = 0, previous = 0, index = 0, partner = 9;
  screen_fakes().card = [&](int32_t kind) -> int32_t {
    if (kind != 4) return 1;
    floor = gamedatasaveGetStatus(nullptr, 5);
    previous = gamedatasaveGetStatus(nullptr, 7);
    index = gamedatasaveGetStatus(nullptr, 8);
    partner = heroGetStatus(nullptr, 24, 0);
    return 4;
  };
  start([] { pcMenuSave(); });
  ASSERT_TRUE(wait_ready(17));
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(floor, 31u);
  EXPECT_EQ(previous, 32u);
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(partner, 0u) << "no partner walks with the hero here";
  screen_fakes().card = nullptr;
}

// The wheel's rows: the storages and the save come back to the choice; row 3 and a cancel
// leave; a port's row leaves only when its hook says so.
TEST_F(PcMenu, TheWheelsRowsComeBackToTheChoiceUntilThePlayerLeaves) {
  struct Act {
    int menu, row;
  };
  struct Case {
    const char* what;
    bool hook;
    int hookAnswer;
    std::vector<Act> acts;
    std::vector<int> choices;
    int transfers;
  };
  const Case cases[] = {
      {"cancel", false, 0, {{29, -1}}, {}, 0},
      {"leave row", false, 0, {{29, 3}}, {}, 0},
      {"item storage, then leave", false, 0, {{29, 1}, {36, 0}, {36, 3}, {29, 3}}, {}, 1},
      {"save declined, then cancel", false, 0, {{29, 2}, {17, 1}, {29, -1}}, {}, 0},
      {"port row without a hook", false, 0, {{29, 4}, {29, -1}}, {}, 0},
      {"port row whose hook stays", true, 0, {{29, 4}, {29, 3}}, {4}, 0},
      {"port row whose hook leaves", true, 1, {{29, 4}}, {4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc_fakes() = PcFakes{};
    screen_fakes().calls.clear();
    g_choices.clear();
    g_opened = g_exited = 0;
    g_choiceAnswer = c.hookAnswer;
    VaskHook_PcMenuOpen = &on_open;
    VaskHook_PcMenuExit = &on_exit;
    VaskHook_PcMenuChoice = c.hook ? &on_choice : nullptr;
    pcWheelStartAngle = 1.5f;
    pcRowAnimsInitial[0][2].offset = -40.0f;
    start([] { std024_dialogDisplayPCBoxMenu(); });
    for (const Act& a : c.acts) {
      if (a.menu == 36) {
        ASSERT_TRUE(wait_ready(36));
        EXPECT_EQ(pcHelpMessage, 7009u);
        EXPECT_EQ(pcChosenRow, 1);
      }
      if (a.menu == 29) {
        ASSERT_TRUE(wait_ready(29));
        EXPECT_EQ(pcChosenRow, s8(255));
        EXPECT_EQ(pcHelpMessage, 7002u);
        EXPECT_FLOAT_EQ(pcWheelAngle, 1.5f) << "the screen is reset after every row";
        EXPECT_EQ(pcRowAnims[0][2].offset, -40.0f);
      }
      choose(a.menu, a.row);
      if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(g_choices, c.choices);
    EXPECT_EQ(pc_fakes().count("transfer"), c.transfers);
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(g_exited, 1);
    EXPECT_EQ(screen_fakes().count("duck 85"), 1);
    EXPECT_EQ(screen_fakes().count("unduck 1"), 1);
    EXPECT_EQ(pc_fakes().count("end scripts"), 1);
    EXPECT_EQ(windowSearchID(29), nullptr);
    // The frame stays for the room's module to close (the storage reopens 25 and 27 under
    // the wheel, which takes them along).
    for (int id : {24, 30, 31, 26}) EXPECT_NE(windowSearchID(id), nullptr) << id;
    start([] { fn_800388C4(); });
    ASSERT_TRUE(wait_finished());
    for (int id : {24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35}) EXPECT_EQ(windowSearchID(id), nullptr) << id;
  }
}

// Closing all at once writes one log line per window, in the closing order.
TEST_F(PcMenu, ClosingTogetherLogsTheElevenWindowsInOrder) {
  for (int id : {24, 30, 31, 26, 27, 25, 32, 33, 34, 35, 29}) menuOpen(u32(id), 0);
  VaskHook_PcMenuCloseTogether = &close_together;
  setenv("VASK_FLOOR_LOG", "1", 1);
  testing::internal::CaptureStdout();
  start([] { fn_800388C4(); });
  const bool done = wait_finished();
  const std::string out = testing::internal::GetCapturedStdout();
  unsetenv("VASK_FLOOR_LOG");
  ASSERT_TRUE(done);
  size_t at = 0;
  for (int id : {25, 26, 27, 24, 30, 31, 32, 33, 34, 35, 29}) {
    char line[64];
    snprintf(line, sizeof line, "[pc_exit] window 0x%X closed after ", id);
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " in\n" << out;
    at = found + 1;
    EXPECT_EQ(windowSearchID(id), nullptr);
  }
}

}  // namespace
