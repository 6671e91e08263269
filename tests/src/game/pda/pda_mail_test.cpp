/*
 * Checks the PDA's mail list, sort menu, mail view, tone picker and attachment view. Some tests
 * call a key handler or the list builder directly and read back the cursor, index or order. Others
 * run a whole screen with start, send keys, and wait until a given menu is ready or the screen has
 * finished. The fixture enters the menus with the game's own callbacks and clears the fakes and
 * the mail list before each test. Results are read from the windows, from cursor slot 10 and from
 * the fakes' call log.
 */
#include <string.h>

#include <gtest/gtest.h>

#include "../menu/screen_fixture.h"
#include "field/cursor_bios.h"
#include "menu/menu.h"
#include "pda/pda.h"
#include "menu/window.h"
#include "pda_fakes.h"
#include "records/mail_memo.h"

using namespace screentest;

namespace {

// Holds the menu tables for five screens. Items form chains: each names the id of the next, and 0
// ends the chain.
class PdaMail : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    // The fakes, the cursor slots and the mail list are global. Without these resets a test would
    // count the calls of the one before it and start from its cursor.
    pda_fakes() = PdaFakes{};
    cursorBiosInit();
    pdaMailFreeList();
    // The list (115): rows 0-9, sort and tone buttons, then the drawn pieces.
    const void* draw = reinterpret_cast<const void*>(&pdaMailListDrawItem);
    // Row 9 (item 1131) links to 1137, the sort button, because the ids between them aren't part
    // of this chain.
    for (int k = 0; k < 10; ++k) item(1122 + k, 0x80, int16_t(20 * k), int16_t(k == 9 ? 1137 : 1123 + k), draw);
    item(1137, 0x80, 200, 1138, draw);
    item(1138, 0x80, 200, 1139, draw);
    // Items 1139 to 1198 each link to the following id. 1199 then jumps back to 1091, and 1092
    // ends the chain.
    for (int id = 1139; id < 1199; ++id) item(id, 0x00, 0, int16_t(id + 1), draw);
    item(1199, 0x00, 0, 1091, draw);
    item(1091, 0x00, 0, 1092, draw);
    item(1092, 0x40, 0, 0, draw);
    menu(115, 1, 4, 1, 1122, reinterpret_cast<const void*>(&pdaMailListKey), nullptr,
         reinterpret_cast<const void*>(&pdaMailListCtrl));
    // The sort menu (117): four modes.
    for (int k = 0; k < 4; ++k) item(1239 + k, uint8_t(0x80 | (k == 3 ? 0x40 : 0)), int16_t(20 * k), int16_t(1240 + k));
    menu(117, 1, 1, 1, 1239, nullptr, nullptr, reinterpret_cast<const void*>(&pdaMailSortCtrl));
    // The view (116).
    const void* viewDraw = reinterpret_cast<const void*>(&pdaMailViewDrawItem);
    item(1218, 0x80, 0, 1219, viewDraw);
    item(1219, 0x00, 0, 1220, viewDraw);
    item(1220, 0x00, 0, 1221, viewDraw);
    item(1221, 0x40, 0, 0, viewDraw);
    menu(116, 1, 4, 4, 1218, reinterpret_cast<const void*>(&pdaMailViewKey),
         reinterpret_cast<const void*>(&pdaMailViewButtonCB), reinterpret_cast<const void*>(&pdaMailViewCtrl));
    // The tone picker (118): eleven places.
    const void* toneDraw = reinterpret_cast<const void*>(&pdaMailPickerDrawItem);
    for (int k = 0; k < 11; ++k) {
      // The last place gets both flag bits, 0x80 | 0x40 = 0xC0, and 0 as its next item.
      item(1253 + k, uint8_t(0x80 | (k == 10 ? 0x40 : 0)), int16_t(20 * k), int16_t(k == 10 ? 0 : 1254 + k), toneDraw);
    }
    menu(118, 1, 4, 1, 1253, reinterpret_cast<const void*>(&pdaMailPickerKey), nullptr,
         reinterpret_cast<const void*>(&pdaMailPickerCtrl));
    // The attachment view (119).
    const void* attachDraw = reinterpret_cast<const void*>(&pdaMailAttachDrawItem);
    // The chain starts at 1291 and goes on with 1286, so the order comes from the links and not
    // from the ids.
    item(1291, 0x80, 0, 1286, attachDraw);
    item(1286, 0x00, 0, 1287, attachDraw);
    item(1287, 0x00, 0, 1288, attachDraw);
    item(1288, 0x40, 0, 0, attachDraw);
    menu(119, 0, 4, 4, 1291, reinterpret_cast<const void*>(&pdaMailAttachKey),
         reinterpret_cast<const void*>(&pdaMailAttachButtonCB), reinterpret_cast<const void*>(&pdaMailAttachCtrl));
    install();
  }
  void TearDown() override {
    // Frees the list before the screen fixture is taken down, also when a test has built it
    // without running the screen.
    pdaMailFreeList();
    Screen::TearDown();
  }

  // The cursor pair kept in slot 10: (row, page).
  static std::pair<int, int> slot10() {
    // The row is in the top byte and the page in the one below, both signed: 0x01020000 gives (1,
    // 2).
    const uint32_t v = cursorBiosGetPos(10);
    return {int8_t(v >> 24), int8_t(v >> 16)};
  }
};

// A start position, the keys and the position wanted. Rows 0 to 9 are mails, row 10 is the sort
// button and row 11 the tone button.
struct CursorCase {
  const char* name;
  int page, row;
  uint16_t keys;
  int wantPage, wantRow;
};

class PdaMailCursor : public PdaMail, public ::testing::WithParamInterface<CursorCase> {};

// 23 mails: pages 0 and 1 hold ten, page 2 holds three.
TEST_P(PdaMailCursor, MovesOverPagesRowsAndButtons) {
  const CursorCase& c = GetParam();
  fake_mailbox(23);
  WindowWork w;
  memset(&w, 0, sizeof w);
  // The list window keeps its page in cursor.base and its row in cursor.offset.
  w.cursor.base = int8_t(c.page);
  w.cursor.offset = int8_t(c.row);
  winSysWork.keyInfo.repeatKeys = c.keys;
  pdaMailListKey(&w);
  EXPECT_EQ(w.cursor.base, c.wantPage);
  EXPECT_EQ(w.cursor.offset, c.wantRow);
  // Slot 10 must follow the window's cursor. The pair has the row first, the other way round from
  // the fields of the case.
  EXPECT_EQ(slot10(), std::make_pair(c.wantRow, c.wantPage));
}

// Page 2 has rows 0 to 2, so Down from row 2 goes to the sort button at 10, Up from there returns
// to 2, and Right from row 5 of page 1 lands on row 2. On the buttons Left and Right change
// between 10 and 11 and leave the page alone.
INSTANTIATE_TEST_SUITE_P(Cases, PdaMailCursor,
                         ::testing::Values(CursorCase{"DownFromLastMailOfLastPage", 2, 2, MENU_KEY_DOWN, 2, 10},
                                           CursorCase{"DownFromRow9", 0, 9, MENU_KEY_DOWN, 0, 10},
                                           CursorCase{"DownFromSort", 0, 10, MENU_KEY_DOWN, 0, 11},
                                           CursorCase{"DownFromToneWraps", 1, 11, MENU_KEY_DOWN, 1, 0},
                                           CursorCase{"UpFromRow0Wraps", 0, 0, MENU_KEY_UP, 0, 11},
                                           CursorCase{"UpFromTone", 0, 11, MENU_KEY_UP, 0, 10},
                                           CursorCase{"UpFromSortOfShortPage", 2, 10, MENU_KEY_UP, 2, 2},
                                           CursorCase{"RightKeepsRowWithinNextPage", 1, 5, MENU_KEY_RIGHT, 2, 2},
                                           CursorCase{"RightFromLastPageWraps", 2, 1, MENU_KEY_RIGHT, 0, 1},
                                           CursorCase{"LeftFromFirstPageWraps", 0, 7, MENU_KEY_LEFT, 2, 2},
                                           CursorCase{"RightOnButtons", 0, 10, MENU_KEY_RIGHT, 0, 11},
                                           CursorCase{"LeftOnButtons", 0, 11, MENU_KEY_LEFT, 0, 10}),
                         [](const ::testing::TestParamInfo<CursorCase>& i) { return std::string(i.param.name); });

TEST_F(PdaMail, SortsByModeAndPutsTheLaterOfOneSenderFirst) {
  fake_mailbox(4);
  auto& box = pda_fakes().mailbox;
  box[0].sender = 1;  // "Bo", received first
  box[1].sender = 2;  // "Al"
  box[2].sender = 1;  // "Bo", received third
  box[3].sender = 3;  // "Cy"
  pda_fakes().texts = {{1, "Bo"}, {2, "Al"}, {3, "Cy"}};
  // Subjects use the sender texts, so modes 2 and 3 must give the same order: Al (101), the two of
  // Bo with the later one first (102, 100), then Cy (103). Mode 0 is newest first and mode 1
  // oldest first.
  for (auto& m : box) m.subject = m.sender;
  const struct {
    int mode;
    std::vector<int> want;
  } cases[] = {
      {0, {103, 102, 101, 100}}, {1, {100, 101, 102, 103}}, {2, {101, 102, 100, 103}}, {3, {101, 102, 100, 103}}};
  for (const auto& c : cases) {
    pdaMailBuildList(uint8_t(c.mode));
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) got.push_back(pdaMailGetMailID(i));
    EXPECT_EQ(got, c.want) << "mode " << c.mode;
  }
  // An index before or after the four mails gives -1 rather than an id.
  EXPECT_EQ(pdaMailGetMailID(-1), -1);
  EXPECT_EQ(pdaMailGetMailID(4), -1);
}

TEST_F(PdaMail, ANewSortPutsTheCursorOnTheFirstMail) {
  fake_mailbox(23);
  pda_fakes().sortMode = 0;
  start([] { pdaMailRun(); });
  ASSERT_TRUE(wait_ready(115));
  EXPECT_EQ(slot10(), std::make_pair(0, 0));
  EXPECT_TRUE(pda_fakes().has("value 52 3")) << "23 mails make three pages";
  press(kPadRight);  // page 1
  press(kPadDown);  // row 1
  EXPECT_EQ(slot10(), std::make_pair(1, 1));
  // Nine presses take the cursor from row 1 to row 10, past the last mail of a full page.
  for (int i = 0; i < 9; ++i) press(kPadDown);  // the sort button
  ASSERT_EQ(slot10(), std::make_pair(10, 1));
  press(kPadA);
  ASSERT_TRUE(wait_ready(117));
  press(kPadDown);  // mode 1
  press(kPadA);
  ASSERT_TRUE(wait_ready(115));
  EXPECT_TRUE(pda_fakes().has("sort mode 1"));
  // The list was left on page 1 at row 10. With a new order that place means nothing, so both the
  // slot and the window go back to the start.
  EXPECT_EQ(slot10(), std::make_pair(0, 0));
  EXPECT_EQ(windowSearchID(115)->cursor.offset, 0);
  EXPECT_EQ(pdaMailGetMailID(0), 100);  // oldest first
  press(kPadB);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(pdaMailGetMailID(0), -1) << "the list lives for one run";
}

TEST_F(PdaMail, ViewingMarksReadOnceAndLogsOnlyAChangedMail) {
  fake_mailbox(3);
  // Mail 101. Sort mode 0 puts the newest first, so it is at view index 1, just after 102.
  pda_fakes().mailbox[1].read = true;
  start([] { pdaMailRun(); });
  ASSERT_TRUE(wait_ready(115));
  press(kPadA);  // the newest mail, 102
  ASSERT_TRUE(wait_ready(116));
  step(0);
  EXPECT_EQ(pda_fakes().count("log [mail] view index 0 of 3: mail 102, already read 0"), 1);
  EXPECT_EQ(pda_fakes().count("read 102"), 1);
  EXPECT_EQ(pda_fakes().count("opening 102"), 1);
  // The view runs again in each frame. Five idle frames must not add a log line or mark the mail a
  // second time.
  for (int i = 0; i < 5; ++i) step(0);
  EXPECT_EQ(pda_fakes().count("log [mail]"), 1) << "the same mail is logged once";
  EXPECT_EQ(pda_fakes().count("opening 102"), 1);
  press(kPadDown);  // 101, already read
  EXPECT_EQ(pda_fakes().count("log [mail] view index 1 of 3: mail 101, already read 1"), 1);
  EXPECT_EQ(pda_fakes().count("opening 101"), 0);
  EXPECT_EQ(pda_fakes().count("sound start 35"), 1);
  press(kPadUp);  // back to 102: logged again after another mail
  // The log now says already read 1, because the first viewing set the flag in the fake mailbox.
  EXPECT_EQ(pda_fakes().count("log [mail] view index 0 of 3: mail 102, already read 1"), 1);
  EXPECT_EQ(pda_fakes().count("opening 102"), 1);
  press(kPadB);
  ASSERT_TRUE(wait_ready(115));
  press(kPadB);
  ASSERT_TRUE(wait_finished());
}

TEST_F(PdaMail, DownOnTheLastMailShowsTheFirstUnlessUpIsHeld) {
  fake_mailbox(4);
  pdaMailBuildList(1);
  const struct {
    uint16_t repeat, held;
    int want;
  } cases[] = {{MENU_KEY_DOWN, MENU_KEY_DOWN, 0},
               {MENU_KEY_DOWN, MENU_KEY_DOWN | MENU_KEY_UP, 3},
               {MENU_KEY_UP | MENU_KEY_DOWN, MENU_KEY_DOWN | MENU_KEY_UP, 3}};
  // From index 3 of 4, Down alone wraps to 0. With Up held as well the index stays at 3, whether
  // or not Up is among the repeated keys.
  for (const auto& c : cases) {
    pdaMailViewIndex = 3;
    winSysWork.keyInfo.repeatKeys = c.repeat;
    winSysWork.keyInfo.keys = c.held;
    // The handler is called without a window; the index and the key record are its input here.
    pdaMailViewKey(nullptr);
    EXPECT_EQ(pdaMailViewIndex, c.want) << "repeat " << c.repeat << " held " << c.held;
  }
  pdaMailViewIndex = 0;
  winSysWork.keyInfo.repeatKeys = MENU_KEY_UP;
  winSysWork.keyInfo.keys = MENU_KEY_UP;
  pdaMailViewKey(nullptr);
  EXPECT_EQ(pdaMailViewIndex, 3) << "Up before the first shows the last";
}

TEST_F(PdaMail, TonePickerPreviewsTheNextToneAFrameLaterAndResumesTheMusic) {
  // Three tones fill places 0 to 2, and place 3 follows them. The picker starts at place 1, tone
  // 302.
  pda_fakes().tones = {{301, 9001}, {302, 9002}, {303, 0}};
  uint8_t answer = 0;
  start([&] { answer = pdaMailPickerRun(1); });
  ASSERT_TRUE(wait_ready(118));
  EXPECT_TRUE(pda_fakes().has("music pause"));
  EXPECT_TRUE(pda_fakes().has("res alloc 0 1032 65536"));
  EXPECT_TRUE(pda_fakes().has("sound load 302 65536"));
  EXPECT_TRUE(pda_fakes().has("sound work 302 1032"));
  EXPECT_EQ(pda_fakes().count("sound raw 302"), 1);
  // A single step is one frame, which lets the test see the frame between stopping the old tone
  // and starting the new one.
  step(kPadDown);  // place 2: the playing tone stops, the new one waits a frame
  EXPECT_EQ(pda_fakes().count("sound stop 302"), 1);
  EXPECT_EQ(pda_fakes().count("sound raw 303"), 0);
  step(0);
  EXPECT_EQ(pda_fakes().count("sound raw 303"), 1);
  EXPECT_EQ(pda_fakes().count("sound kill 302"), 1);
  step(kPadDown);  // the place after the last tone
  step(0);
  step(kPadDown);  // not beyond it
  step(0);
  // The cursor stops at 3, the number of tones. Choosing that place gives 255 as the answer
  // instead of a tone index.
  EXPECT_EQ(windowSearchID(118)->cursor.offset, 3);
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(answer, 255);
  EXPECT_TRUE(pda_fakes().has("res free 0 1032"));
  // 77 is the token the fake returned when the music was paused, so the picker has to keep it
  // until it ends.
  EXPECT_TRUE(pda_fakes().has("music resume 77"));
  EXPECT_EQ(pda_fakes().count("tone "), 0) << "the picker itself stores nothing";
}

TEST_F(PdaMail, OnePictureShowsNoArrowsAndTheGroupIsReleased) {
  fake_mailbox(1);
  pda_fakes().mailbox[0].attachGroup = 44;
  // The group has two entries but just the first counts as a picture, so there is nothing to page
  // to and both arrows stay hidden.
  pda_fakes().groups[44] = {0x0300 /* type 1 */, 0x1201 /* type 9 */};
  EXPECT_EQ(pdaMailAttachPictureCount(44), 1);
  start([] { pdaMailAttachRun(100); });
  ASSERT_TRUE(wait_ready(119));
  step(0);
  WindowWork* w = windowSearchID(119);
  ASSERT_NE(w, nullptr);
  for (int16_t id : {int16_t(1286), int16_t(1287)}) {
    WinSprite* s = windowSearchItemID(w, id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(winSpriteGetDisp(s), 0) << "arrow " << id;
  }
  EXPECT_EQ(winSpriteGetDisp(windowSearchItemID(w, 1288)), 1);
  press(kPadB);
  ASSERT_TRUE(wait_finished());
  EXPECT_TRUE(pda_fakes().has("group load 44"));
  EXPECT_TRUE(pda_fakes().has("group release 44"));
  EXPECT_TRUE(pda_fakes().has("group free 44")) << "the group's pictures go with it";
}

}  // namespace
