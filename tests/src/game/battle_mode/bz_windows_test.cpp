// The battle-mode windows' callbacks over real window items: the party window's marks and
// "[partycheck]" lines, the frame's title and header tables, the rule information, the
// course buttons, the rule pages' texts and digits, and the small windows.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle_mode/bz_rule_screens.h"
#include "battle_mode/bz_windows.h"
#include "bz_fixture.h"
#include "kx/kx_uses.h"
#include "records/savedata.h"
#include "menu/menu_stack.h"
#include "menu/window.h"
#include "pc_lowmem.h"

namespace {

using bztest::fakes;

constexpr uint16_t kA = 0x10;

class BzWindows : public bztest::World {
 protected:
  void SetUp() override {
    bztest::World::SetUp();
    winSpriteInit();
  }
  void TearDown() override {
    winSpriteRelease(&window_.itemSprites);
    winSysWork.keyInfo = MenuKeyInfo{};
    memset(menu_bz_party_check_items, 0, sizeof menu_bz_party_check_items);
    bztest::World::TearDown();
  }
  WinSprite* add(int id) {
    WinSprite* s = winSpriteAdd(&window_.itemSprites);
    EXPECT_NE(s, nullptr);
    s->itemId = int16_t(id);
    s->width = 100;
    s->height = 20;
    return s;
  }
  WinSprite* item(int id) { return windowSearchItemID(&window_, int16_t(id)); }
  bool shown(int id) { return winSpriteGetDisp(item(id)) != 0; }
  uint32_t label(int id) { return item(id)->drawArg; }
  MenuRuleCopy* rule(const bztest::RuleSpec& spec) {
    auto* r = static_cast<MenuRuleCopy*>(pc_lowmem_alloc(sizeof(MenuRuleCopy)));
    *r = bztest::make_rule(spec);
    return r;
  }
  WindowWork window_{};
};

// Rows 0 to 2 of the party window get items 5000 + 10 row + part.
void number_rows() {
  for (int row = 0; row < 12; ++row) {
    for (int part = 0; part < 5; ++part)
      menu_bz_party_check_items[row][part] = int16_t(row < 3 ? 5000 + 10 * row + part : 0);
  }
}

TEST_F(BzWindows, ThePartyWindowMarksAndLogsRowsThatBreakTheRule) {
  number_rows();
  for (int row = 0; row < 3; ++row) {
    for (int part = 0; part < 5; ++part) add(5000 + 10 * row + part);
  }
  Vexlorn* egg = creature(hero_, 0, 40, 5);
  vexlornBiosSetTamagoFlag(egg, 1);
  creature(hero_, 1, 151, 30);  // fails check 0 without its event flag
  creature(hero_, 2, 42, 30, 12);
  window_.params[0] = rectest::addr32(hero_);
  window_.phase = 0;
  testing::internal::CaptureStdout();
  menuTaisenPartyCheckSeq(&window_);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("[partycheck] slot 0: empty 0 error 1; checks 0-5 110111; rule no modes -1 kinds -1-1-1"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("slot 1:"), std::string::npos) << "a creature failing check 0 writes no line";
  EXPECT_EQ(log.find("slot 2:"), std::string::npos);
  EXPECT_EQ(item(5000)->textureId, 603u) << "the egg passes check 0 with an error";
  EXPECT_EQ(item(5001)->textureId, 604u);
  EXPECT_TRUE(shown(5003)) << "its error marker";
  EXPECT_EQ(item(5010)->textureId, 885u);
  EXPECT_EQ(item(5020)->textureId, 0u) << "a sound row keeps its mark";
  EXPECT_EQ(item(5021)->textureId, 628u);
  EXPECT_FALSE(shown(5023));
  // While open: the held item shows, white while allowed, red for the forbidden 175.
  window_.phase = 2;
  menuTaisenPartyCheckSeq(&window_);
  EXPECT_TRUE(shown(5024));
  EXPECT_EQ(item(5024)->color[1], 0xFF);
  vexlornBiosSetItemDataId(heroBiosGetVexlornPtr(hero_, 2), 175);
  menuTaisenPartyCheckSeq(&window_);
  EXPECT_EQ(item(5024)->color[0], 0xFF);
  EXPECT_EQ(item(5024)->color[1], 0x00);
  EXPECT_FALSE(shown(5004)) << "nothing held";

  // With a rule the modes are reported and the rule's first bytes follow.
  bztest::RuleSpec spec;
  spec.maxLevel = 20;
  window_.params[2] = rectest::addr32(rule(spec));
  window_.phase = 0;
  testing::internal::CaptureStdout();
  menuTaisenPartyCheckSeq(&window_);
  const std::string ruled = testing::internal::GetCapturedStdout();
  EXPECT_NE(ruled.find("slot 2: empty 0 error 1; checks 0-5 111011; rule yes modes 0 kinds 111"), std::string::npos)
      << ruled;
  EXPECT_NE(ruled.find("slot 2: level 30 item 0xAF; rule levels 1-20, item mode 0, bytes 0001 0014 0258 0001 "
                       "00000000"),
            std::string::npos)
      << ruled;
}

TEST_F(BzWindows, TheFrameNamesEachMenusTitleAndHeader) {
  struct Case {
    int menu, mode;
    uint32_t first, second;
  };
  const Case headers[] = {{168, 0, 15674, 0},     {170, 0, 0, 0},         {172, 0, 15674, 16190},
                          {174, 0, 15674, 15787}, {174, 1, 15674, 16956}, {174, 2, 15674, 15661},
                          {174, 3, 15726, 0},     {192, 0, 16951, 0},     {193, 2, 15740 + 4, 0},
                          {245, 1, 17012, 0},     {235, 0, 15674, 15696}, {999, 0, 0, 0}};
  section_->ruleType = 4;
  for (const Case& c : headers) {
    section_->m_eBattleMode = c.mode;
    uint32_t a = 1, b = 1;
    menuBZFrameHeader(c.menu, &a, &b);
    EXPECT_EQ(a, c.first) << c.menu << " mode " << c.mode;
    EXPECT_EQ(b, c.second) << c.menu << " mode " << c.mode;
  }
  s32 style = 0;
  EXPECT_EQ(menuBZFrameTitle(173, &style), 15751);
  EXPECT_EQ(style, 2);
  EXPECT_EQ(menuBZFrameTitle(188, &style), -1) << "keeps the previous";
  EXPECT_EQ(menuBZFrameTitle(177, &style), 0) << "no registered trainer";

  // The title item places the style's hint pieces by the text's width less 32.
  add(2359), add(2360), add(2361), add(3830), add(3831), add(3832);
  WinSprite* title = add(2358);
  title->x = 10;
  window_.params[0] = 175;
  fn_800706C4(&window_, title);
  EXPECT_EQ(title->drawArg, 15402u);
  EXPECT_TRUE(shown(3830));
  EXPECT_FALSE(shown(2359));
  EXPECT_EQ(item(3831)->x, 10 + fakes().textWidth - 32);
  window_.params[0] = 188;
  fn_800706C4(&window_, title);
  EXPECT_EQ(title->drawArg, 15402u);
}

TEST_F(BzWindows, RuleInformationAndCourseButtons) {
  for (int id : {2470, 2471, 2472, 2473}) add(id);
  for (int i = 0; i < 8; ++i) menu_bz_rule_mark_items[i] = int16_t(add(6000 + i)->itemId);
  section_->ruleType = 3;
  section_->m_eBattleType = 2;
  section_->trainers[0].trainerId = 1;  // the story hero
  window_.phase = 2;
  menuBattleModeRefreshRules(&window_);
  memset(menu_bz_rule_mark_items, 0, sizeof menu_bz_rule_mark_items);
  EXPECT_EQ(label(2470), 15801u);
  EXPECT_EQ(label(2472), 15659u);
  EXPECT_EQ(label(2471), 15660u);
  const bool expected[8] = {0, 1, 1, 1, 1, 0, 0, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(shown(6000 + i), expected[i]) << i;

  // A locked course only sounds; an open one takes the standard buttons.
  window_.cursor.offset = 3;
  winSysWork.keyInfo.pressedKeys = kA;
  menuBattleModeCourseSelectButtonCB(&window_);
  EXPECT_EQ(fakes().sounds, std::vector<uint32_t>{38});
  EXPECT_EQ(window_.close, 0);
  window_.cursor.offset = 2;
  menuBattleModeCourseSelectButtonCB(&window_);
  EXPECT_EQ(window_.close, 1);
}

TEST_F(BzWindows, RulePagesShowTheRulesTextsAndDigits) {
  bztest::RuleSpec spec;
  spec.minLevel = 57;
  spec.maxLevel = 60;
  spec.levelTotal = 360;
  spec.itemMode = 2;
  spec.battleTime = -5;
  spec.commandTime = 30;
  window_.params[0] = rectest::addr32(rule(spec));
  section_->ruleType = 3;
  section_->m_eBattleMode = 2;
  for (int id : {2508, 2509, 2510, 2511, 2512, 2513, 2516, 4016, 3483, 2515, 3530}) add(id);
  fakes().cursorItem = 2509;
  window_.phase = 1;
  fn_8006F720(&window_);
  EXPECT_EQ(label(2508), 3456u);
  EXPECT_EQ(label(2509), 2542u);
  EXPECT_EQ(label(2513), 2549u);
  EXPECT_TRUE(shown(2516)) << "a total of six times the maximum is no limit";
  EXPECT_TRUE(shown(4016)) << "the item list's hint";
  EXPECT_EQ(label(3483), 0u);
  // In the arena a text stands for the levels.
  section_->m_eBattleMode = 0;
  fn_8006F720(&window_);
  EXPECT_EQ(label(3483), 16952u);
  EXPECT_EQ(label(2515), 16952u);

  // The digit cells: hundreds, tens and ones of the minimum, the battle time's magnitude.
  struct Digit {
    int item;
    uint32_t digit;
  };
  for (const Digit& d : {Digit{3469, 0}, Digit{3470, 5}, Digit{3471, 7}, Digit{3477, 0}, Digit{3476, 6}, Digit{2574, 5},
                         Digit{2575, 0}, Digit{3489, 3}}) {
    fakes().values.clear();
    fakes().prints.clear();
    WinSprite cell{};
    cell.itemId = int16_t(d.item);
    fn_8006E9A4(&window_, &cell);
    ASSERT_EQ(fakes().prints.size(), 1u) << d.item;
    EXPECT_EQ(fakes().prints[0].message, 201u);
    EXPECT_EQ(fakes().values.back().second, d.digit) << d.item;
  }
}

TEST_F(BzWindows, TheYesNoDialogLiftsALongQuestion) {
  add(3724), add(3725);
  WinSprite* question = add(3722);
  WinSprite* mark = add(3719);
  question->y = 40;
  mark->y = 30;
  window_.params[0] = 100;
  window_.params[1] = 101;
  window_.params[2] = 102;
  window_.params[3] = 222;
  fakes().textWidth = 51;
  fn_8006DAE4(&window_);
  EXPECT_EQ(label(3724), 100u);
  EXPECT_EQ(label(3722), 102u);
  EXPECT_EQ(window_.y, 222);
  EXPECT_EQ(question->y, 20);
  EXPECT_EQ(mark->y, 20);
  window_.params[2] = 0;
  fn_8006DAE4(&window_);
  EXPECT_FALSE(shown(3719)) << "no question";
}

TEST_F(BzWindows, PlayersGetReadyWithAAndLeaveWithB) {
  section_->m_eBattleType = 0;
  section_->players[0].inputDevice = 1;
  section_->players[1].inputDevice = 2;
  window_.phase = 2;
  auto press = [&](int pad, uint16_t buttons) {
    fakes().padHeld[pad] = buttons;
    fn_8006B9B8(&window_);
    fakes().padHeld[pad] = 0;
  };
  press(2, 0x100);
  EXPECT_EQ(section_->players[1].selectFlag, 1);
  EXPECT_EQ(section_->players[0].selectFlag, 0);
  press(2, 0x200);
  EXPECT_EQ(section_->players[1].selectFlag, 0);
  EXPECT_EQ(fakes().sounds, (std::vector<uint32_t>{36, 37}));
  EXPECT_EQ(window_.close, 0);
  press(1, 0x200);
  EXPECT_EQ(window_.close, 1) << "B from a player not ready leaves";
  EXPECT_EQ(window_.back, 1);
}

TEST_F(BzWindows, ALockedCourseShowsNoNameNoPictureAndNoDetails) {
  MenuBZCourseItems& c = menu_bz_course_items;
  c = MenuBZCourseItems{};
  c.picture = add(7000)->itemId;
  for (int k = 0; k < 6; ++k) {
    c.labels[k] = add(7010 + k)->itemId;
    c.pictures[k] = uint16_t(900 + k);
  }
  c.lockedHides[0] = add(7020)->itemId;
  c.cleared[0] = add(7030)->itemId;
  c.clearedLabels[0] = add(7032)->itemId;
  c.arrows[0] = add(7040)->itemId;
  c.arrows[2] = add(7042)->itemId;
  savedataBattleSetCourseCleared(2, 0);
  window_.phase = 2;
  window_.cursor.offset = 3;
  menuBattleModeCourseSelectCtrl(&window_);
  EXPECT_EQ(menuBattleModeCourseSelectCurrent(), 3);
  EXPECT_EQ(item(7000)->textureId, 620u);
  EXPECT_EQ(label(7013), 15786u);
  EXPECT_EQ(label(7010), 15766u);
  EXPECT_FALSE(shown(7020));
  window_.cursor.offset = 2;
  menuBattleModeCourseSelectCtrl(&window_);
  EXPECT_EQ(item(7000)->textureId, 902u) << "the course's own picture";
  EXPECT_TRUE(shown(7020));
  EXPECT_TRUE(shown(7030)) << "cleared in single battles";
  EXPECT_EQ(item(7032)->color[1], 0xFF);
  // The arrows turn a degree a frame, two each way, kept within a full turn.
  EXPECT_NEAR(item(7040)->rotation, 2 * 0.017453292f, 1e-6);
  EXPECT_NEAR(item(7042)->rotation, 6.2831855f - 2 * 0.017453292f, 1e-5);
  c = MenuBZCourseItems{};
}

}  // namespace

namespace {

// The handheld's own key bits and the pad buttons they stand for.
constexpr uint16_t kHandA = 0x001, kHandB = 0x002, kHandSelect = 0x004, kHandStart = 0x008, kHandRight = 0x010,
                   kHandLeft = 0x020, kHandUp = 0x040, kHandDown = 0x080, kHandR = 0x100, kHandL = 0x200;

TEST_F(BzWindows, ALinkedHandheldsKeysStandInWhenItsControllerPressesNothing) {
  struct Case {
    const char* what;
    uint16_t pad;
    bool linked;
    int32_t answer;
    uint16_t keys;
    uint32_t buttons;
  };
  const Case cases[] = {
      {"the pad's own press", 0x100, true, 0, kHandB, 0x100},
      {"nothing pressed, no handheld", 0, false, 0, kHandA, 0},
      {"a handheld that does not answer", 0, true, -3, kHandA, 0},
      {"A, B and START", 0, true, 0, kHandA | kHandB | kHandStart, 0x1300},
      {"the directions", 0, true, 0, kHandUp | kHandDown | kHandLeft | kHandRight, 0x000F},
      {"the shoulders; SELECT has no button", 0, true, 0, kHandR | kHandL | kHandSelect, 0x0060},
  };
  for (const Case& c : cases) {
    fakes().padHeld[2] = c.pad;
    fakes().linked[2] = c.linked;
    fakes().handheldAnswer[2] = c.answer;
    fakes().handheldKeys[2] = c.keys;
    EXPECT_EQ(fn_80071208(2), c.buttons) << c.what;
  }
  fakes().padHeld[2] = 0;

  // A registered player of a handheld whose link is down is the one the screens give up for.
  EXPECT_EQ(fn_80071160(), 0) << "nobody plays by handheld";
  section_->players[1].inputDevice = 2;
  section_->players[1].homePlace = 1;
  section_->players[3].inputDevice = 4;
  section_->players[3].homePlace = 2;
  fakes().linked[2] = fakes().linked[4] = true;
  EXPECT_EQ(fn_80071160(), 0) << "both linked";
  fakes().linked[4] = false;
  EXPECT_EQ(fn_80071160(), 4);
  fakes().linked[2] = false;
  EXPECT_EQ(fn_80071160(), 2) << "the first in record order";
  section_->players[1].inputDevice = 0;
  EXPECT_EQ(fn_80071160(), 4) << "a record without a controller does not count";

  // On the ready screen a linked handheld's A makes its player ready.
  section_->players[0].inputDevice = 1;
  section_->players[1].inputDevice = 2;
  fakes().linked[2] = fakes().linked[4] = true;
  fakes().handheldAnswer[2] = 0;
  fakes().handheldKeys[2] = kHandA;
  window_.phase = 2;
  fn_8006B9B8(&window_);
  EXPECT_EQ(section_->players[1].selectFlag, 1);
  EXPECT_EQ(window_.close, 0);
  fakes().linked[2] = false;
  fn_8006B9B8(&window_);
  EXPECT_EQ(window_.close, 1) << "a lost link gives up";
  EXPECT_EQ(window_.back, 1);
}

// A trainer card's id is printed with the disc's format only when that holds one number
// conversion; any other format (a string, two numbers, a width star, no end within its
// room) prints the five digits a disc without one gets.
TEST_F(BzWindows, ACardsIdTakesTheDiscsFormatOnlyWhenItHoldsOneNumber) {
  heroCreate(section_->trainers[1].hero, nullptr, 0);
  heroBiosSetRnd(section_->trainers[1].hero, 0x10000u + 4321u);
  WinSprite* card = add(3778 + 24 + 1);  // the id part of player 1's card
  const auto printed = [&](const char* format) {
    menu_bz_id_format.idFormat = format;
    fakes().values.clear();
    menuTaisenDrawTrainerCard(&window_, card);
    std::vector<uint16_t> units;
    for (const auto& [slot, value] : fakes().values) {
      if (slot != 55) continue;
      const auto* text = kx_ptr<const uint16_t>(value);
      for (size_t i = 0; i < 32 && text[i] != 0; ++i) units.push_back(text[i]);
    }
    return units;
  };
  const std::vector<uint16_t> five = printed(nullptr);
  ASSERT_EQ(five.size(), 5u) << "04321";
  EXPECT_EQ(printed("%05u"), five);
  EXPECT_EQ(printed("ID%u").size(), 6u) << "the disc's own format";
  char unended[72];
  memset(unended, 'A', sizeof unended);
  for (const char* bad : {"%s", "%u%u", "%*u", "%n", "%lu", static_cast<const char*>(unended)}) {
    EXPECT_EQ(printed(bad), five) << bad;
  }
  menu_bz_id_format.idFormat = nullptr;
}

TEST_F(BzWindows, TheReadyScreenFramesThePortsOfThePlayersTakingPart) {
  for (int port = 0; port < 4; ++port) {
    MenuBZReadyPortItems& p = menu_bz_ready_ports[port];
    const int base = 8000 + 100 * port;
    for (int k = 0; k < 14; ++k) p.items[k] = int16_t(add(base + k)->itemId);
    p.kindPicture = int16_t(base);
    p.badge = int16_t(base + 1);
    for (int k = 0; k < 3; ++k) p.coloured[k] = int16_t(base + 2 + k);
    p.readyMarks[0] = int16_t(base + 5);
    p.readyMarks[1] = int16_t(base + 6);
    item(base + 2)->color[3] = 77;
  }
  menu_bz_ready_all_mark = add(8500)->itemId;
  add(2643), add(2651);
  section_->m_eBattleType = 0;
  section_->players[0].inputDevice = 1;  // port 0
  section_->players[0].trainerId = 1;  // the story hero
  section_->players[1].inputDevice = 3;  // port 2
  section_->players[1].trainerId = 4;
  section_->players[2].inputDevice = 2;  // not taking part in a single battle
  fn_8006E338(&window_);
  for (int port = 0; port < 4; ++port) {
    for (int k = 0; k < 14; ++k) EXPECT_EQ(shown(8000 + 100 * port + k), port == 0 || port == 2) << port << "/" << k;
  }
  EXPECT_EQ(item(8000)->textureId, 686u);
  EXPECT_EQ(item(8200)->textureId, 690u);
  EXPECT_EQ(item(8001)->textureId, 682u) << "player 0's badge";
  EXPECT_EQ(item(8201)->textureId, 681u) << "player 1's badge on port 2";
  EXPECT_EQ(item(8002)->color[2], 0x80);
  EXPECT_EQ(item(8002)->color[3], 77) << "the item keeps its alpha";
  EXPECT_EQ(item(8204)->color[0], 0x00);
  EXPECT_EQ(item(8204)->color[1], 0x58);
  EXPECT_EQ(item(8204)->color[2], 0x26);
  EXPECT_EQ(label(8005), 16191u);
  EXPECT_EQ(label(8206), 16192u);
  EXPECT_FALSE(shown(8500));
  EXPECT_EQ(window_.value, 0u);
  EXPECT_EQ(item(2643)->textureId, 0u) << "player 0 plays on controller 1";

  section_->players[0].selectFlag = 1;
  fn_8006E338(&window_);
  EXPECT_EQ(label(8005), 0u) << "a ready player's marks are empty";
  EXPECT_EQ(label(8205), 16191u);
  EXPECT_FALSE(shown(8500));
  section_->players[1].selectFlag = 1;
  fn_8006E338(&window_);
  EXPECT_TRUE(shown(8500));
  EXPECT_EQ(window_.value, 1u);

  // Player 0 on another controller: its port moves and the two pictures change.
  section_->players[0].inputDevice = 2;
  fn_8006E338(&window_);
  EXPECT_TRUE(shown(8100));
  EXPECT_FALSE(shown(8000));
  EXPECT_EQ(item(2643)->textureId, 686u);
  EXPECT_EQ(item(2651)->textureId, 686u);
  memset(menu_bz_ready_ports, 0, sizeof menu_bz_ready_ports);
  menu_bz_ready_all_mark = 0;

  // The versus menu shows the slot of player 0's port.
  for (int slot = 0; slot < 2; ++slot) {
    MenuBZReadySlotItems& s = menu_bz_ready_slots[slot];
    for (int k = 0; k < 5; ++k) s.items[k] = int16_t(add(8600 + 10 * slot + k)->itemId);
    s.labels[0] = int16_t(8600 + 10 * slot);
    s.labels[1] = int16_t(8601 + 10 * slot);
    item(8600 + 10 * slot)->drawArg = 5;
  }
  fn_8006E258(&window_);
  for (int k = 0; k < 5; ++k) {
    EXPECT_FALSE(shown(8600 + k)) << k;
    EXPECT_TRUE(shown(8610 + k)) << k;
  }
  EXPECT_EQ(label(8610), 16971u);
  EXPECT_EQ(label(8611), 16192u);
  EXPECT_EQ(label(8600), 0u) << "the other slot is emptied";
  memset(menu_bz_ready_slots, 0, sizeof menu_bz_ready_slots);

  // The versus confirmation shows the one of its six items that its cursor is on.
  for (int k = 0; k < 6; ++k) menu_bz_cursor_items[k] = int16_t(add(8700 + k)->itemId);
  window_.phase = 2;
  for (int row : {0, 4}) {
    window_.cursor.offset = int8_t(row);
    fn_8006E18C(&window_);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(shown(8700 + k), k == row) << row << "/" << k;
  }
  EXPECT_EQ(window_.close, 0) << "no link lost";
  memset(menu_bz_cursor_items, 0, sizeof menu_bz_cursor_items);
}

// Each rule page sets its labels from its own table of (item, message) pairs, big-endian
// as the disc holds them, and shows only the highlight of the cursor's row, with sequence
// 401; a fixed rule shows none. The copy of a table is made once and kept.
TEST_F(BzWindows, RulePagesTakeTheirLabelsFromTheirTablesAndShowTheCursorRowsHighlight) {
  rectest::Bytes page1, page2;
  page1.u32(2517).u32(15601).u32(2518).u32(15602).u32(2519).u32(15603);
  page2.u32(2576).u32(15701).u32(2577).u32(15702);
  menu_bz_rule_label_data = rectest::addr32(page1.place());
  menu_bz_rule_label_data_number = 2;  // the third pair lies past the count
  menu_bz_rule_label2_data = rectest::addr32(page2.place());
  menu_bz_rule_label2_data_number = 2;
  for (int k = 0; k < 8; ++k) menu_bz_rule_page1_highlights[k] = int16_t(8800 + k);
  for (int k = 0; k < 6; ++k) menu_bz_rule_page2_highlights[k] = int16_t(8900 + k);
  for (int id : {2517, 2518, 2519, 2576, 2577}) add(id);
  for (int k = 0; k < 8; ++k) winSpriteSetDisp(add(8800 + k), 1);
  for (int k = 0; k < 6; ++k) winSpriteSetDisp(add(8900 + k), 1);
  section_->ruleType = 3;
  section_->m_eBattleMode = 2;
  window_.phase = 1;
  using Seq = std::vector<std::pair<int16_t, uint16_t>>;
  struct Row {
    int cursor, row;
  };
  // Page 1: the level rows and their digits, the total, then one row each for 2508 to 2513.
  for (const Row& c : {Row{2533, 0}, Row{2537, 1}, Row{2508, 2}, Row{2513, 7}}) {
    SCOPED_TRACE(c.cursor);
    fakes().cursorItem = c.cursor;
    fakes().itemSequences.clear();
    for (int k = 0; k < 8; ++k) winSpriteSetDisp(item(8800 + k), 0);
    fn_8006F720(&window_);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(shown(8800 + k), k == c.row) << k;
    EXPECT_EQ(fakes().itemSequences, (Seq{{int16_t(8800 + c.row), 401}}));
  }
  EXPECT_EQ(label(2517), 15601u);
  EXPECT_EQ(label(2518), 15602u);
  EXPECT_EQ(label(2519), 0u) << "a pair past the count is none";
  // Page 2: the three options, the battle time with its digits, the command time with its
  // digits, anything past 2573 (back).
  for (const Row& c : {Row{2552, 1}, Row{2573, 3}, Row{3636, 4}, Row{3637, 5}}) {
    SCOPED_TRACE(c.cursor);
    fakes().cursorItem = c.cursor;
    fakes().itemSequences.clear();
    fn_8006F284(&window_);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(shown(8900 + k), k == c.row) << k;
  }
  window_.phase = 0;
  fn_8006F284(&window_);
  EXPECT_EQ(label(2576), 15701u);
  EXPECT_EQ(label(2577), 15702u);
  // A fixed rule hides every highlight.
  section_->ruleType = 1;
  fakes().cursorItem = 2508;
  fn_8006F720(&window_);
  for (int k = 0; k < 8; ++k) EXPECT_FALSE(shown(8800 + k)) << k;
  // The copy stays: a changed table is not read again.
  menu_bz_rule_label_data = menu_bz_rule_label_data_number = 0;
  menu_bz_rule_label2_data = menu_bz_rule_label2_data_number = 0;
  item(2517)->drawArg = 0;
  fn_8006F720(&window_);
  EXPECT_EQ(label(2517), 15601u);
  memset(menu_bz_rule_page1_highlights, 0, sizeof menu_bz_rule_page1_highlights);
  memset(menu_bz_rule_page2_highlights, 0, sizeof menu_bz_rule_page2_highlights);
}

// The regulation list's display fills each of its eleven rows from the row's four items:
// the name (text 302 for an id that names no item), the state (15727 in red for a disabled
// item, 15720 in white for an allowed one), the icon of a disabled item and the cursor's
// marker; place 60 is the end row.
TEST_F(BzWindows, TheRegulationListsRowsShowEachPlacesStateOnTheirOwnItems) {
  for (int row = 0; row < 11; ++row)
    for (int part = 0; part < 4; ++part)
      menu_bz_rule_list_items[row][part] = int16_t(add(7000 + 10 * row + part)->itemId);
  uint8_t* disabled = static_cast<uint8_t*>(pc_lowmem_alloc(64));
  memset(disabled, 0, 64);
  disabled[1] = 1;
  window_.params[0] = rectest::addr32(disabled);
  window_.cursor.offset = 3;
  window_.phase = 0;
  menuRuleItemListCtrl(&window_);
  EXPECT_EQ(label(7000), 302u) << "no item of that id";
  EXPECT_EQ(label(7001), 15720u);
  EXPECT_EQ(item(7001)->color[1], 0xFF);
  EXPECT_EQ(label(7011), 15727u);
  EXPECT_EQ(item(7011)->color[0], 0xFF);
  EXPECT_EQ(item(7011)->color[1], 0);
  EXPECT_TRUE(shown(7012)) << "a disabled item's icon";
  EXPECT_FALSE(shown(7002));
  for (int row = 0; row < 11; ++row) EXPECT_EQ(shown(7000 + 10 * row + 3), row == 3) << row;
  // Scrolled to the bottom, the last row is the end row.
  winSysWork.keyInfo.repeatKeys = 0x2;
  window_.cursor.offset = 10;
  for (int i = 0; i < 60; ++i) menuRuleItemListCursorCB(&window_);
  winSysWork.keyInfo.repeatKeys = 0;
  window_.phase = 2;
  menuRuleItemListCtrl(&window_);
  EXPECT_EQ(label(7100), 17382u);
  EXPECT_EQ(label(7101), 0u);
  EXPECT_FALSE(shown(7102));
  memset(menu_bz_rule_list_items, 0, sizeof menu_bz_rule_list_items);
}

// The 16-item list's callback gives each listed item the opening slide of its pair while
// the window opens and the closing one while it closes, once per phase.
TEST_F(BzWindows, TheListedItemsGetTheirSlidesOncePerPhase) {
  rectest::Bytes pairs;
  for (uint16_t n = 0; n < 3; ++n) pairs.u16(uint16_t(300 + n)).u16(uint16_t(400 + n));
  menu_bz_sequence_data = rectest::addr32(pairs.place());
  menu_bz_sequence_data_number = 3;
  for (int k = 0; k < 16; ++k) menu_bz_sequence_list_c[k] = {int16_t(9100 + k), uint16_t(k % 3)};
  using Seq = std::vector<std::pair<int16_t, uint16_t>>;
  Seq opening, closing;
  for (int k = 0; k < 16; ++k) {
    opening.push_back({int16_t(9100 + k), uint16_t(300 + k % 3)});
    closing.push_back({int16_t(9100 + k), uint16_t(400 + k % 3)});
  }
  window_.phase = 0;
  fn_80070318(&window_);
  EXPECT_EQ(fakes().itemSequences, opening);
  fakes().itemSequences.clear();
  fn_80070318(&window_);
  window_.phase = 2;
  fn_80070318(&window_);
  EXPECT_TRUE(fakes().itemSequences.empty()) << "once while opening, nothing while open";
  window_.phase = 3;
  fn_80070318(&window_);
  fn_80070318(&window_);
  EXPECT_EQ(fakes().itemSequences, closing);
  memset(menu_bz_sequence_list_c, 0, sizeof menu_bz_sequence_list_c);
  menu_bz_sequence_data = menu_bz_sequence_data_number = 0;
}

TEST_F(BzWindows, WindowItemsSlideByTheirOwnSequencePairs) {
  // Pairs 0-3: opening 100 + n, closing 200 + n; items 9000 and 9002 slide by pairs 2 and 3.
  rectest::Bytes pairs;
  for (uint16_t n = 0; n < 4; ++n) pairs.u16(uint16_t(100 + n)).u16(uint16_t(200 + n));
  rectest::Bytes own;
  own.u16(9000).u16(2).u16(9002).u16(3).u16(9003).u16(9);
  menu_bz_sequence_data = rectest::addr32(pairs.place());
  menu_bz_sequence_data_number = 4;
  menu_bz_sequence_items = rectest::addr32(own.place());
  menu_bz_sequence_items_number = 3;
  for (int id : {9000, 9001, 9002, 9003}) add(id);
  window_.phase = 0;
  EXPECT_EQ(menuTaisenSetSequence(&window_, nullptr, 0), 1);
  using Seq = std::vector<std::pair<int16_t, uint16_t>>;
  EXPECT_EQ(fakes().itemSequences, (Seq{{9000, 102}, {9002, 103}})) << "a pair past the table gives nothing";
  fakes().itemSequences.clear();
  window_.phase = 3;
  EXPECT_EQ(menuTaisenSetSequence(&window_, nullptr, 0), 1);
  EXPECT_EQ(fakes().itemSequences, (Seq{{9000, 202}, {9002, 203}}));
  fakes().itemSequences.clear();
  EXPECT_EQ(menuTaisenSetSequence(&window_, nullptr, 0), 0) << "done once closed";
  EXPECT_TRUE(fakes().itemSequences.empty());
  menu_bz_sequence_data = menu_bz_sequence_data_number = 0;
  menu_bz_sequence_items = menu_bz_sequence_items_number = 0;
}

}  // namespace
