// The screens around a battle-mode fight, frame by frame at 60 frames a second: the entry
// screen's choices by controller and by the computer, and the battle-start screen's slide,
// HP drain and result marks.
#include <vector>

#include <gtest/gtest.h>

#include "battle_mode/bz_entry.h"
#include "battle_mode/bz_launch.h"
#include "battle_mode/bz_windows.h"
#include "battle/battle_entry.h"
#include "bz_fixture.h"
#include "menu/menu_sub.h"
#include "menu/window.h"
#include "msg/kx_msg_text.h"
#include "vask/bridge/hooks.h"

namespace {

using bztest::fakes;

constexpr uint16_t kPadLeft = 0x1, kPadUp = 0x8, kPadL = 0x40;

class BzScreens : public bztest::World {
 protected:
  void SetUp() override {
    bztest::World::SetUp();
    section_->m_eBattleMode = 0;
    section_->m_eBattleType = 0;
    section_->cpuRank = 0;
    section_->trainers[0].inputDevice = 1;
    section_->trainers[1].inputDevice = 2;
    // The computer's choices as the game data holds them: Left, Up, Y, Down, Right, X.
    rectest::Bytes b;
    for (uint32_t mask : {0x1u, 0x8u, 0x800u, 0x4u, 0x2u, 0x400u, 0u, 0u}) b.u32(mask);
    lbl_802EDB64 = rectest::addr32(b.place());
  }
  void TearDown() override {
    lbl_802EDB64 = 0;
    bztest::World::TearDown();
  }
  void party(int player, int creatures) {
    void* hero = section_->trainers[player].rental;
    heroCreate(hero, nullptr, 0);
    for (int i = 0; i < creatures; ++i) creature(hero, uint32_t(i), uint16_t(40 + i), 20);
  }
  // One frame of the entry screen's choice menu: the markers' tick, then the buttons.
  void entry_frame(WindowWork& w, uint16_t pad1 = 0) {
    fakes().padHeld[1] = pad1;
    menuBZEntryTick(&w);
    menuBZEntryButton(&w);
    fakes().padPrevious[1] = pad1;
  }
  int count(int player) const { return section_->trainers[player].entryCount; }
};

// Whether the battle-start screen shows an item.
bool shown(int item) {
  WinSprite sprite{};
  sprite.itemId = int16_t(item);
  sprite.flags = 0x03;
  menuBZBattleStartDraw(nullptr, &sprite);
  return (sprite.flags & 0x02) != 0;
}

TEST_F(BzScreens, TheComputerChoosesEveryEightTenthsOfASecondInPartyOrder) {
  party(0, 3);
  party(1, 3);
  menuBZEntryBegin(section_);
  WindowWork w{};
  w.id = 198;
  std::vector<int> picks;
  for (int frame = 1; frame <= 200; ++frame) {
    const int before = count(1);
    entry_frame(w);
    if (count(1) != before) picks.push_back(frame);
  }
  ASSERT_EQ(picks.size(), 3u);
  EXPECT_GE(picks[0], 48);
  EXPECT_LE(picks[0], 49);
  EXPECT_EQ(picks[1] - picks[0], picks[0]);
  EXPECT_EQ(picks[2] - picks[1], picks[0]);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(section_->trainers[1].entryOrder[k], k);
  EXPECT_EQ(lbl_803A9F08.ready[1], 1) << "the computer is ready once its last marker has landed";
  EXPECT_EQ(w.close, 0) << "player 0 has not chosen";
}

TEST_F(BzScreens, APlayerWithTwoCreaturesIsAskedOnceBothAreChosen) {
  party(0, 2);
  party(1, 3);
  menuBZEntryBegin(section_);
  WindowWork w{};
  w.id = 198;
  // L with nothing chosen takes nothing away, silently.
  entry_frame(w, kPadL);
  entry_frame(w);
  EXPECT_TRUE(fakes().sounds.empty());
  entry_frame(w, kPadLeft);
  entry_frame(w);
  entry_frame(w, kPadL);
  EXPECT_EQ(fakes().sounds, (std::vector<uint32_t>{963, 37}));
  EXPECT_EQ(count(0), 0);
  entry_frame(w);
  entry_frame(w, kPadUp);
  entry_frame(w);
  entry_frame(w, kPadLeft);
  EXPECT_EQ(count(0), 2);
  EXPECT_EQ(section_->trainers[0].entryOrder[0], 1);
  EXPECT_EQ(section_->trainers[0].entryOrder[1], 0);
  EXPECT_EQ(w.close, 0) << "the second marker is still sliding in";
  int frames = 0;
  while (w.close == 0 && frames < 120) {
    entry_frame(w);
    ++frames;
  }
  EXPECT_EQ(w.close, 1);
  EXPECT_EQ(w.cursor.offset, 1) << "the confirmation";
  EXPECT_EQ(w.back, 0);
}

TEST_F(BzScreens, AfterTheBattleTheBarsDrainAndTheMarksSettle) {
  section_->m_eBattleMode = 2;
  for (int p = 0; p < 2; ++p) {
    for (void* hero :
         {static_cast<void*>(section_->trainers[p].hero), static_cast<void*>(section_->trainers[p].rental)}) {
      heroCreate(hero, nullptr, 0);
      creature(hero, 0, 40, 30);
      creature(hero, 1, 41, 30);
    }
  }
  Vexlorn* fainted = heroBiosGetVexlornPtr(section_->trainers[0].hero, 0);
  vexlornSetStatus(fainted, 0, 131, 0, 0);
  menuBZBattleStartInit(section_, 1);
  const MenuBZBattleStartState& s = lbl_803A9A60;
  EXPECT_EQ(s.musicId, 30);
  const float full = s.parties[0].maximumHp[0];
  ASSERT_GT(full, 0.0f);
  EXPECT_EQ(s.parties[0].shownHp[0], full);
  EXPECT_EQ(s.parties[0].remainingHp[0], 0.0f);
  EXPECT_EQ(s.parties[0].maximumHp[2], 100.0f) << "an empty slot";
  WindowWork w{};
  w.id = 186;
  int frames = 0;
  while (s.state != 4 && frames < 600) {
    menuBZBattleStartTick(&w);
    ++frames;
  }
  ASSERT_EQ(s.state, 4);
  EXPECT_EQ(s.settled, 1);
  EXPECT_EQ(s.parties[0].offset[0], 0.0f);
  EXPECT_EQ(s.trainerPanels[1].offset, 0.0f);
  // A full bar empties in two seconds; a full creature's bar does not move.
  int drain = 0;
  while (s.parties[0].shownHp[0] > 0.0f && drain < 200) {
    menuBZBattleStartTick(&w);
    ++drain;
    EXPECT_EQ(s.parties[0].shownHp[1], s.parties[0].maximumHp[1]);
  }
  EXPECT_GE(drain, 120);
  EXPECT_LE(drain, 121);
  // The one-row layout's fainted marks are 3519 + place; the mark waits for the drain.
  for (int k = 0; k < 6; ++k) lbl_803A9A60.displayOrder[0][k] = uint32_t(k);
  EXPECT_FALSE(shown(3519)) << "still draining";
  menuBZBattleStartTick(&w);
  EXPECT_EQ(s.state, 5);
  EXPECT_TRUE(shown(3519)) << "the creature at 0 HP";
  EXPECT_FALSE(shown(3520)) << "the creature with its HP";
  // 1.3 s, then the result marks shrink from 2 to 1; the window takes buttons from here.
  menuBZBattleStartButton(&w);
  EXPECT_EQ(w.close, 0);
  frames = 0;
  while (s.state != 7 && frames < 600) {
    menuBZBattleStartTick(&w);
    ++frames;
  }
  ASSERT_EQ(s.state, 7);
  EXPECT_GE(frames, 78);
  EXPECT_NEAR(s.resultMark[0].scale, 1.0f, 0.01f);
  while (s.state != 9 && frames < 2000) {
    menuBZBattleStartTick(&w);
    ++frames;
  }
  menuBZBattleStartButton(&w);
  EXPECT_EQ(w.close, 1) << "the screen closes itself at the end";
}

// The start screen's tables are the disc's: a display slot past the six places shows the
// place's own creature, and a win count past the music table's eight rows plays its last.
TEST_F(BzScreens, TheStartScreenReadsItsTablesOnlyWithinTheirRows) {
  party(0, 3);
  party(1, 4);
  rectest::Bytes order;
  for (uint32_t row = 0; row < 6; ++row) {
    const uint32_t words[6][6] = {{0, 1, 2, 3, 4, 5}, {1, 0, 2, 3, 4, 5}, {2, 9, 0, 1, 3, 4},
                                  {3, 2, 1, 0, 4, 5}, {4, 3, 2, 1, 0, 5}, {5, 4, 3, 2, 1, 0}};
    for (uint32_t k = 0; k < 6; ++k) order.u32(words[row][k]);
  }
  rectest::Bytes music;
  for (uint32_t id = 0; id < 8; ++id) music.u32(500 + id);
  music.u32(900).u32(901);  // what lies behind the table
  section_->m_eBattleType = 0;
  section_->m_nBattleCount = 9;
  lbl_80267AF8 = rectest::addr32(order.place());
  lbl_802ED958 = rectest::addr32(music.place());
  menuBZBattleStartInit(section_, 0);
  lbl_80267AF8 = 0;
  lbl_802ED958 = 0;
  const MenuBZBattleStartState& s = lbl_803A9A60;
  const uint32_t three[6] = {2, 1, 0, 1, 3, 4};
  const uint32_t four[6] = {3, 2, 1, 0, 4, 5};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(s.displayOrder[0][k], three[k]) << k;
    EXPECT_EQ(s.displayOrder[1][k], four[k]) << k;
  }
  EXPECT_EQ(s.musicId, 507);
}

TEST_F(BzScreens, BeforeTheBattleTheCoursesMusicPlaysAndTheScreenClosesAfterFourSeconds) {
  party(0, 3);
  party(1, 4);
  rectest::Bytes music;
  for (uint32_t id = 0; id < 8; ++id) music.u32(500 + id);
  lbl_802ED958 = rectest::addr32(music.place());
  section_->m_nBattleCount = 6;
  menuBZBattleStartInit(section_, 0);
  lbl_802ED958 = 0;
  const MenuBZBattleStartState& s = lbl_803A9A60;
  EXPECT_EQ(s.musicId, 506);
  EXPECT_EQ(fakes().music.back(), 506u);
  EXPECT_EQ(s.parties[0].marker[0], 3);
  EXPECT_EQ(s.parties[1].offset[0], -640.0f);
  EXPECT_EQ(s.parties[0].offset[0], 640.0f);
  WindowWork w{};
  w.id = 186;
  int frames = 0;
  while (s.state != 3 && frames < 600) {
    menuBZBattleStartTick(&w);
    ++frames;
  }
  ASSERT_EQ(s.state, 3);
  fakes().soundBusy = 1;
  int wait = 0;
  while (s.state == 3 && wait < 600) {
    menuBZBattleStartTick(&w);
    ++wait;
  }
  EXPECT_GE(wait, 240);
  EXPECT_LE(wait, 241);
  menuBZBattleStartTick(&w);
  EXPECT_EQ(s.state, 10) << "the music still plays";
  fakes().soundBusy = 0;
  menuBZBattleStartTick(&w);
  menuBZBattleStartTick(&w);
  EXPECT_EQ(s.state, 100);
  menuBZBattleStartButton(&w);
  EXPECT_EQ(w.close, 1);
}

int s_hookCalls = 0;
void widen_header(s32 item, s32 index, s16* x, s16*, s16* width, s16*) {
  s_hookCalls += 1;
  EXPECT_EQ(index, 3) << item;
  *x = 7;
  *width = 99;
}

TEST_F(BzScreens, TheStartScreensPiecesShowByCourseLayoutAndResult) {
  party(0, 4);
  party(1, 3);
  section_->m_eBrekkaton = 5;
  menuBZBattleStartInit(section_, 0);
  // Course 5 shows header piece 3; the hundred-trainer piece and the others stay hidden.
  for (int item = 3057; item <= 3070; ++item) EXPECT_EQ(shown(item), item == 3062 || item == 3063) << item;
  section_->m_eBattleMode = 1;
  EXPECT_TRUE(shown(3061));
  EXPECT_FALSE(shown(3062));
  section_->m_eBattleMode = 0;
  // The port's hook may move and size a shown piece.
  VaskHook_StadiumHeader = &widen_header;
  WinSprite piece{};
  piece.itemId = 3062;
  piece.width = 10;
  menuBZBattleStartDraw(nullptr, &piece);
  VaskHook_StadiumHeader = nullptr;
  EXPECT_EQ(s_hookCalls, 1);
  EXPECT_EQ(piece.x, 7);
  EXPECT_EQ(piece.width, 99);
  // Four creatures take the two-row layout; three the one-row one.
  EXPECT_FALSE(shown(3510)) << "player 0, one row";
  EXPECT_TRUE(shown(3556 + 0)) << "player 0, two rows, place 3";
  EXPECT_TRUE(shown(3522)) << "player 1, one row";
  EXPECT_FALSE(shown(3568)) << "player 1, two rows";
  EXPECT_FALSE(shown(3513)) << "the hidden part";
  EXPECT_FALSE(shown(3540)) << "no result before the battle";

  // After a draw both players show the draw mark, at player 1's scale.
  section_->battleResult = 6;
  lbl_803A9A60.status = 1;
  lbl_803A9A60.state = 6;
  lbl_803A9A60.resultMark[1].scale = 1.5f;
  for (int item = 3540; item <= 3543; ++item) EXPECT_FALSE(shown(item)) << item;
  WinSprite mark{};
  mark.itemId = 4141;
  menuBZBattleStartDraw(nullptr, &mark);
  EXPECT_TRUE(mark.flags & 0x02);
  EXPECT_EQ(mark.scaleX, 1.5f);
  EXPECT_EQ(mark.color[3], 127);
  section_->battleResult = 3;
  EXPECT_TRUE(shown(3541)) << "player 0 lost";
  EXPECT_TRUE(shown(3542)) << "player 1 won";
  EXPECT_FALSE(shown(4140));
}

TEST_F(BzScreens, AfterTheBattleTheHpBarsTakeTheirColourAndLength) {
  section_->m_eBattleMode = 2;
  for (int p = 0; p < 2; ++p) {
    for (void* hero :
         {static_cast<void*>(section_->trainers[p].hero), static_cast<void*>(section_->trainers[p].rental)}) {
      heroCreate(hero, nullptr, 0);
      creature(hero, 0, 40, 30);
      creature(hero, 1, 41, 30);
    }
  }
  menuBZBattleStartInit(section_, 1);
  ASSERT_EQ(toolentryTaisenGetEntryVexlornNum(0), 2) << "two entered: the one-row layout";
  MenuBZBattleStartState& s = lbl_803A9A60;
  for (int k = 0; k < 6; ++k) s.displayOrder[0][k] = uint32_t(k);
  struct Case {
    float ratio;
    uint8_t r, g, b;
  };
  // The one-row layout's HP bars are 3516 + place.
  const Case cases[] = {{1.0f, 5, 179, 17}, {0.5f, 193, 189, 22}, {0.2f, 167, 35, 19}, {0.0f, 0, 0, 0}};
  for (const Case& c : cases) {
    fakes().shapes.clear();
    fakes().sprites.clear();
    s.parties[0].maximumHp[0] = 100.0f;
    s.parties[0].shownHp[0] = 100.0f * c.ratio;
    WinSprite bar{};
    bar.itemId = 3516;
    bar.width = 110;
    bar.height = 8;
    bar.flags = 0x03;
    WindowWork w{};
    w.color[3] = 255;
    menuBZBattleStartDraw(&w, &bar);
    EXPECT_EQ(bar.flags & 0x02, 0) << "the item's own picture stays hidden";
    EXPECT_EQ(fakes().sprites, std::vector<uint16_t>{788});
    if (c.ratio == 0.0f) {
      EXPECT_TRUE(fakes().shapes.empty());
      continue;
    }
    ASSERT_EQ(fakes().shapes.size(), 1u) << c.ratio;
    const auto& q = fakes().shapes[0];
    ASSERT_EQ(q.size(), 4u);
    EXPECT_FLOAT_EQ(q[1].x, 110.0f * c.ratio);
    EXPECT_FLOAT_EQ(q[2].y, 8.0f);
    EXPECT_EQ(q[0].rgba[0], uint8_t(c.r - 2)) << "the upper edge is a shade darker";
    EXPECT_EQ(q[3].rgba[0], c.r);
    EXPECT_EQ(q[3].rgba[1], c.g);
    EXPECT_EQ(q[3].rgba[2], c.b);
    EXPECT_EQ(q[3].rgba[3], 255);
  }
}

// The game data's bar insets, marker sprites and rule titles: a bar from the insets to the
// item's far edge less the inset, a face's marker k drawn with the table's sprite k, and a
// rule battle's title the message of its rule type.
TEST_F(BzScreens, TheStartScreensInsetsMarkersAndRuleTitlesAreTheGameDatas) {
  section_->m_eBattleMode = 2;
  for (int p = 0; p < 2; ++p) {
    for (void* hero :
         {static_cast<void*>(section_->trainers[p].hero), static_cast<void*>(section_->trainers[p].rental)}) {
      heroCreate(hero, nullptr, 0);
      creature(hero, 0, 40, 30);
      creature(hero, 1, 41, 30);
    }
  }
  rectest::Bytes insets, markers, titles;
  insets.u32(3).u32(2);
  markers.u32(901).u32(902).u32(903);
  for (uint32_t k = 0; k < 6; ++k) titles.u32(15740 + k);
  menu_bz_start_bar_inset_data = rectest::addr32(insets.place());
  menu_bz_start_marker_data = rectest::addr32(markers.place());
  menu_bz_start_title_data = rectest::addr32(titles.place());
  section_->ruleType = 4;
  menuBZBattleStartInit(section_, 0);
  MenuBZBattleStartState& s = lbl_803A9A60;
  WindowWork w{};
  w.color[3] = 255;

  // Before the battle every face carries marker 3.
  fakes().sprites.clear();
  WinSprite face{};
  face.itemId = 3510;
  menuBZBattleStartDraw(&w, &face);
  ASSERT_FALSE(fakes().sprites.empty());
  EXPECT_EQ(fakes().sprites.front(), 903);

  fakes().prints.clear();
  WinSprite title{};
  title.itemId = 4246;
  title.width = 200;
  menuBZBattleStartDraw(nullptr, &title);
  ASSERT_FALSE(fakes().prints.empty());
  EXPECT_EQ(fakes().prints[0].message, 15744u);

  s.status = 1;
  for (int k = 0; k < 6; ++k) s.displayOrder[0][k] = uint32_t(k);
  s.parties[0].maximumHp[0] = 100.0f;
  s.parties[0].shownHp[0] = 50.0f;
  fakes().shapes.clear();
  WinSprite bar{};
  bar.itemId = 3516;
  bar.width = 110;
  bar.height = 8;
  menuBZBattleStartDraw(&w, &bar);
  menu_bz_start_bar_inset_data = menu_bz_start_marker_data = menu_bz_start_title_data = 0;
  ASSERT_EQ(fakes().shapes.size(), 1u);
  const auto& q = fakes().shapes[0];
  ASSERT_EQ(q.size(), 4u);
  EXPECT_FLOAT_EQ(q[0].x, 3.0f);
  EXPECT_FLOAT_EQ(q[0].y, 2.0f);
  EXPECT_FLOAT_EQ(q[1].x, 3.0f + 107.0f * 0.5f);
  EXPECT_FLOAT_EQ(q[2].y, 6.0f);
}

TEST_F(BzScreens, TheStartScreensTitleNamesTheBattleAndItsResult) {
  party(0, 3);
  party(1, 3);
  struct Case {
    int mode, wins, status;
    std::vector<uint32_t> messages;
    std::vector<int32_t> xs;
    uint32_t count;
  };
  // Texts measure 40 wide; the item is 200 wide.
  const Case cases[] = {
      {0, 2, 0, {16185}, {80}, 3},
      {0, 6, 0, {16186}, {80}, 7},
      {0, 7, 1, {16187, 16189}, {55, 104}, 8},
      {1, 41, 1, {16188, 16189}, {54, 105}, 42},
  };
  for (const Case& c : cases) {
    section_->m_eBattleMode = c.mode;
    section_->m_nBattleCount = c.wins;
    menuBZBattleStartInit(section_, c.status);
    fakes().prints.clear();
    fakes().values.clear();
    WinSprite title{};
    title.itemId = 4246;
    title.width = 200;
    menuBZBattleStartDraw(nullptr, &title);
    ASSERT_EQ(fakes().prints.size(), c.messages.size()) << c.mode << "/" << c.wins;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(fakes().prints[i].message, c.messages[i]);
      EXPECT_EQ(fakes().prints[i].x, c.xs[i]) << c.messages[i];
    }
    EXPECT_EQ(fakes().values.back(), (std::pair<uint32_t, uint32_t>{47, c.count}));
  }
  // The two-trainer screen's name lines: the opponent's name for the computer.
  section_->m_eBattleMode = 0;
  section_->cpuRank = 0;
  fakes().prints.clear();
  WinSprite name{};
  name.itemId = 3537;
  menuBZBattleStartDraw(nullptr, &name);
  ASSERT_EQ(fakes().prints.size(), 1u);
  EXPECT_EQ(fakes().prints[0].message, 206u);
  name.itemId = 3536;
  menuBZBattleStartDraw(nullptr, &name);
  EXPECT_EQ(fakes().prints[1].message, 12514u);
  // Versus: the class line of player 0 names the battle number.
  section_->cpuRank = 4;
  section_->trainers[0].playerId = 2;
  fakes().values.clear();
  WinSprite line{};
  line.itemId = 3535;
  menuBZBattleStartDraw(nullptr, &line);
  EXPECT_EQ(fakes().prints.back().message, 12521u);
  EXPECT_EQ(fakes().values.back(), (std::pair<uint32_t, uint32_t>{52, 3}));
}

TEST_F(BzScreens, TheEntryPanelsShowTheLimitsAndSlidingMarkers) {
  party(0, 2);
  party(1, 3);
  menuBZEntryBegin(section_);
  WindowWork w{};
  w.id = 198;
  entry_frame(w, kPadLeft);
  auto draw = [](int id) {
    WinSprite item{};
    item.itemId = int16_t(id);
    item.flags = 0x03;
    item.color[3] = 255;
    menuBZEntryDraw(nullptr, &item);
    return item;
  };
  // Order marks 1 to 6: as many as the entry limit (two creatures).
  for (int k = 0; k < 6; ++k) EXPECT_EQ((draw(2877 + k).flags & 0x02) != 0, k < 2) << k;
  // The marker of place 0 has started 120 to the right and fades in as it lands.
  const WinSprite marker = draw(2883);
  EXPECT_TRUE(marker.flags & 0x02);
  const float offset = lbl_803A9F08.tracks[0].offset[0];
  EXPECT_GT(offset, 0.0f);
  EXPECT_EQ(marker.color[3], uint8_t(255.0f - 2.0f * offset));
  EXPECT_FALSE(draw(2884).flags & 0x02) << "no second choice yet";
  // Panels 2 and 3 show nobody in a single battle; the level of an empty place is hidden.
  EXPECT_FALSE(draw(2905 + 14 * 0 + 14).flags & 0x02);
  EXPECT_FALSE(draw(2958).flags & 0x02);
  EXPECT_TRUE(draw(2956).flags & 0x02);
  fakes().prints.clear();
  draw(2890);
  ASSERT_EQ(fakes().prints.size(), 1u);
  EXPECT_EQ(fakes().prints[0].message, 12518u) << "the computer's panel";
}

// A panel's colour items take the game data's three bytes of their panel's player, keeping
// their own alpha; a player id past the table keeps the item's colour.
TEST_F(BzScreens, TheEntryPanelsColourItemsTakeTheirPlayersColourFromTheGameData) {
  party(0, 2);
  party(1, 3);
  menuBZEntryBegin(section_);
  rectest::Bytes colours;
  for (const uint8_t b : {0x00, 0x45, 0x80, 0x00, 0x58, 0x26}) colours.u8(b);
  menu_bz_entry_colour_data = rectest::addr32(colours.place());
  menu_bz_entry_colour_data_number = 2;
  auto colour_of = [](int id) {
    WinSprite item{};
    item.itemId = int16_t(id);
    item.flags = 0x03;
    item.color[0] = item.color[1] = item.color[2] = 7;
    item.color[3] = 200;
    menuBZEntryDraw(nullptr, &item);
    return std::vector<int>{item.color[0], item.color[1], item.color[2], item.color[3]};
  };
  section_->trainers[0].playerId = 1;
  section_->trainers[1].playerId = 0;
  EXPECT_EQ(colour_of(2931), (std::vector<int>{0x00, 0x58, 0x26, 200})) << "panel 0 shows player 0";
  EXPECT_EQ(colour_of(2962), (std::vector<int>{0x00, 0x45, 0x80, 200})) << "panel 1 shows player 1";
  section_->trainers[0].playerId = 2;
  EXPECT_EQ(colour_of(2931), (std::vector<int>{7, 7, 7, 200}));
  menu_bz_entry_colour_data = menu_bz_entry_colour_data_number = 0;
}

TEST_F(BzScreens, TheStatusPageShowsTypeSignsAndTheCourseHeader) {
  // Species 40 is of types 3 and 5, species 41 of type 4 alone; type t's sign is sprite 500 + t.
  std::vector<rectest::SpeciesSpec> species(420);
  species[40].types[0] = 3;
  species[40].types[1] = 5;
  species[41].types[0] = species[41].types[1] = 4;
  rectest::publish_species(species);
  rectest::publish_types(18, [](uint32_t, uint32_t) -> uint16_t { return 10; });
  std::vector<rectest::MoveSpec> moves(360);
  moves[7].type = 6;
  moves[9].type = 2;
  rectest::publish_moves(moves);
  party(0, 2);
  menuBZEntryBegin(section_);
  Vexlorn* v = toolentryTaisenGetVexlornPtr(0, 0);
  vexlornBiosSetVexlornWazaDataId(v, 0, 7);
  vexlornBiosSetVexlornWazaDataId(v, 2, 9);
  vexlornBiosSetVexlornWazaDataId(v, 3, 0xFFFE);
  auto draw = [](int id) {
    fakes().sprites.clear();
    WinSprite item{};
    item.itemId = int16_t(id);
    item.flags = 0x03;
    menuBZEntryStatusDraw(nullptr, &item);
    return item;
  };
  using Sprites = std::vector<uint16_t>;
  struct Sign {
    int selection, item;
    Sprites sprites;
  };
  const Sign signs[] = {
      {0, 2847, {503}}, {0, 2848, {505}}, {0, 2868, {506}}, {0, 2869, {}},
      {0, 2870, {502}}, {0, 2871, {}},    {1, 2847, {504}}, {1, 2848, {}} /* the second type only when it differs */,
  };
  for (const Sign& s : signs) {
    lbl_803A9F08.selection = s.selection;
    draw(s.item);
    EXPECT_EQ(fakes().sprites, s.sprites) << s.selection << "/" << s.item;
  }

  // The nickname, then the sex sign's text through the name message at x 90.
  lbl_803A9F08.selection = 0;
  const u8 sex = menuSubGetVexlornSexForDisp(v);
  ASSERT_LE(sex, 1);
  fakes().prints.clear();
  fakes().values.clear();
  draw(2872);
  ASSERT_EQ(fakes().prints.size(), 2u);
  EXPECT_EQ(fakes().prints[0].message, 231u);
  EXPECT_EQ(fakes().prints[1].x, 90);
  EXPECT_EQ(fakes().prints[1].message, 207u);
  const u16* sign = KXmsgGetKXchar(sex == 0 ? 3431 : 3432);
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(fakes().values.back(), (std::pair<uint32_t, uint32_t>{55, rectest::addr32(sign)}));

  // The header pieces follow the battle-start screen's rule: course 5 shows piece 3, the
  // mountain its own piece.
  struct Header {
    int mode, course;
    std::vector<int> shown;
  };
  const Header headers[] = {{0, 5, {4252, 4253}}, {0, 0, {4260}}, {1, 6, {4251}}, {2, 6, {4247, 4248, 4249, 4250}}};
  for (const Header& h : headers) {
    section_->m_eBattleMode = h.mode;
    section_->m_eBrekkaton = h.course;
    std::vector<int> on;
    for (int id = 4247; id <= 4260; ++id) {
      if (draw(id).flags & 0x02) on.push_back(id);
    }
    EXPECT_EQ(on, h.shown) << h.mode << "/" << h.course;
  }
}

}  // namespace
