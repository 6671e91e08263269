// The screens around a battle-mode fight, frame by frame at 60 frames a second: the entry
// screen's choices by controller and by the computer, and the battle-start screen's slide,
// HP drain and result marks.
#include <vector>

#include <gtest/gtest.h>

#include "battle_mode/bz_entry.h"
#include "battle_mode/bz_launch.h"
#include "bz_fixture.h"
#include "menu/window.h"
#include "vask/bridge/hooks.h"

namespace {

using bztest::fakes;

constexpr uint16_t kPadLeft = 0x1, kPadUp = 0x8, kPadL = 0x40;

class BzScreens : public bztest::World {
 protected:
  // Player 0 reads controller 1, the index entry_frame() writes to, and in this mode the computer
  // plays for player 1. The table of choices has one button mask per party place, so Left stands
  // for place 0 and Up for place 1.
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
    // The table belongs to the test, so the global pointer to it is cleared before the world is
    // taken down.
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
    // A button counts as pressed when it is held now but was not in the previous frame. The
    // previous state is therefore updated last, and a test puts an empty frame between two
    // presses.
    fakes().padHeld[1] = pad1;
    menuBZEntryTick(&w);
    menuBZEntryButton(&w);
    fakes().padPrevious[1] = pad1;
  }
  int count(int player) const { return section_->trainers[player].entryCount; }
};

// At 60 frames a second, 0.8 s is 48 frames, with one more allowed for rounding. Three picks end
// by about frame 147, and the rest of the 200 frames let the last marker land, which is what makes
// the computer ready.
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

// With two creatures, two choices are all the player can make, so no third is waited for. Up and
// then Left choose places 1 and 0, and that order is kept in entryOrder. The window closes only
// after the second marker has finished sliding.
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
  // Sound 963 belongs to the choice and 37 to taking it back. The first L added nothing, since
  // there was no choice to undo.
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

// Follows the screen shown after a fight through its states: the slide ends in state 4, the bars
// drain, state 5 waits 1.3 s, the marks have shrunk by state 7, and state 9 is the end. The frame
// limits in the loops only stop a test that hangs.
TEST_F(BzScreens, AfterTheBattleTheBarsDrainAndTheMarksSettle) {
  section_->m_eBattleMode = 2;
  for (int p = 0; p < 2; ++p) {
    void* hero = section_->trainers[p].hero;
    heroCreate(hero, nullptr, 0);
    creature(hero, 0, 40, 30);
    creature(hero, 1, 41, 30);
  }
  Vexlorn* fainted = heroBiosGetVexlornPtr(section_->trainers[0].hero, 0);
  // Sets the creature's HP to 0. The screen still starts with a full bar, because the shown HP
  // begins at the maximum and falls to what remains.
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
  // Two seconds at 60 frames are 120, and one more is allowed for rounding.
  EXPECT_GE(drain, 120);
  EXPECT_LE(drain, 121);
  menuBZBattleStartTick(&w);
  EXPECT_EQ(s.state, 5);
  // 1.3 s, then the result marks shrink from 2 to 1; the window takes buttons from here.
  menuBZBattleStartButton(&w);
  EXPECT_EQ(w.close, 0);
  frames = 0;
  while (s.state != 7 && frames < 600) {
    menuBZBattleStartTick(&w);
    ++frames;
  }
  ASSERT_EQ(s.state, 7);
  // The wait alone takes 78 frames, 1.3 times 60, and the marks need some more, so this is only a
  // lower bound.
  EXPECT_GE(frames, 78);
  EXPECT_NEAR(s.resultMark[0].scale, 1.0f, 0.01f);
  while (s.state != 9 && frames < 2000) {
    menuBZBattleStartTick(&w);
    ++frames;
  }
  menuBZBattleStartButton(&w);
  EXPECT_EQ(w.close, 1) << "the screen closes itself at the end";
}

// The music is entry 6 of a table that starts at 500, so its id is 506. The parties start 640 to
// either side. After the slide, state 3 lasts four seconds, or 240 frames; state 10 then waits for
// the music to stop before state 100 lets the window close.
TEST_F(BzScreens, BeforeTheBattleTheCoursesMusicPlaysAndTheScreenClosesAfterFourSeconds) {
  party(0, 3);
  party(1, 4);
  rectest::Bytes music;
  for (uint32_t id = 0; id < 8; ++id) music.u32(500 + id);
  lbl_802ED958 = rectest::addr32(music.place());
  section_->m_nBattleCount = 6;
  menuBZBattleStartInit(section_, 0);
  // The id was read during the setup above, so the pointer to the test's table can go at once.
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

// The sprite goes in with its visible bit 0x02 set, so a false answer means that the draw function
// cleared it.
bool shown(int item) {
  WinSprite sprite{};
  sprite.itemId = int16_t(item);
  sprite.flags = 0x03;
  menuBZBattleStartDraw(nullptr, &sprite);
  return (sprite.flags & 0x02) != 0;
}

int s_hookCalls = 0;
// Writes only the x and the width through the pointers it gets, and leaves the other two values
// alone. Index 3 is the header piece that belongs to item 3062.
void widen_header(s32 item, s32 index, s16* x, s16*, s16* width, s16*) {
  s_hookCalls += 1;
  EXPECT_EQ(index, 3) << item;
  *x = 7;
  *width = 99;
}

// Checks the draw function item by item, changing the section between the checks without a new
// setup. Party sizes of 4 and 3 give each player a different row layout.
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
  // Mode 1 hides item 3062, so mode 0 has to come back before the hook can be tested on it.
  section_->m_eBattleMode = 0;
  // The port's hook may move and size a shown piece.
  VaskHook_StadiumHeader = &widen_header;
  WinSprite piece{};
  piece.itemId = 3062;
  piece.width = 10;
  menuBZBattleStartDraw(nullptr, &piece);
  // Cleared at once so that later draws are neither moved nor counted.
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
  // Puts the screen straight into the time after the battle, while the marks shrink, without
  // running the frames that lead there.
  lbl_803A9A60.status = 1;
  lbl_803A9A60.state = 6;
  lbl_803A9A60.resultMark[1].scale = 1.5f;
  for (int item = 3540; item <= 3543; ++item) EXPECT_FALSE(shown(item)) << item;
  WinSprite mark{};
  mark.itemId = 4141;
  menuBZBattleStartDraw(nullptr, &mark);
  EXPECT_TRUE(mark.flags & 0x02);
  // Only player 1's mark was given the scale 1.5, so finding it here shows which one is used.
  // Halfway from 2 to 1 the mark is half opaque: 0.5 times 255, cut to 127.
  EXPECT_EQ(mark.scaleX, 1.5f);
  EXPECT_EQ(mark.color[3], 127);
  section_->battleResult = 3;
  EXPECT_TRUE(shown(3541)) << "player 0 lost";
  EXPECT_TRUE(shown(3542)) << "player 1 won";
  EXPECT_FALSE(shown(4140));
}

}  // namespace
