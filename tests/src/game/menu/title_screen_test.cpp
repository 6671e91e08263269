/*
 * Runs the title room on fake menu tables and checks what it records: its opening, its prompt, the
 * card check, the preload and its links to other rooms. The fixture resets the title's global
 * variables, then a test sets the fakes, starts the room's thread where it needs one, and runs
 * titleInit followed by the opening sequence. Frames advance through step and press, while the
 * fakes for animation, drive and music decide when the sequence may move on. Some tests skip the
 * sequence and call the menu callbacks directly on hand-made sprites. Settings such as
 * titleRequest are made before start_title.
 */
#include <string.h>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "battle/fight_main.h"
#include "kx/kx_gfx.h"
#include "kx/kx_thread.h"
#include "kpl/mtx.h"
#include "menu/menu.h"
#include "menu/title_menu.h"
#include "menu/window.h"
#include "records/savedata.h"
#include "sequence/waza_sequence.h"
#include "menu_fakes.h"
#include "screen_fixture.h"
#include "title_fakes.h"

using namespace screentest;

namespace {

KXThread* g_room = nullptr;
// Set by the exit and preload entries as their last act. room_thread leaves it false, so TearDown
// terminates that thread itself.
bool g_roomDone = false;

u32 room_thread(u32, u32, u32, u32, u32, u32, u32, u32) {
  titleMain();
  return 0;
}

// The flag is set only after titleExit returns, so a test can tell an exit that is still waiting
// from one that is over.
u32 exit_thread(u32, u32, u32, u32, u32, u32, u32, u32) {
  titleExit();
  g_roomDone = true;
  return 0;
}

u32 preload_group2_thread(u32, u32, u32, u32, u32, u32, u32, u32) {
  fightPreloadResources(2);
  g_roomDone = true;
  return 0;
}

// Stores the high byte first whatever the host's byte order: 100 becomes the bytes 00 64.
void put_be16(u16* at, uint16_t v) {
  auto* p = reinterpret_cast<uint8_t*>(at);
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

// The title room's menus on the test tables: the prompt 21 (artwork items, the per-frame
// update as its draw callback, the prompt keys as its button handler) and the decide
// menu 19 (one row, the same button handler).
class TitleRoom : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    title_fakes() = TitleFakes{};
    title_fakes().on = true;
    // The tests count a second as 60 game frames, so their expected waits depend on this rate.
    KXgfxVideoVsyncRate = 60;
    const void* art = reinterpret_cast<const void*>(&fn_8001F304);
    item(708, 0x00, 0, 3834, art);
    item(3834, 0x00, 0, 3835, art);
    // Each artwork item names the following id as its next. 3853 alone carries 0x40, which marks
    // the end of the chain, since no item 3854 is made.
    for (int id = 3835; id <= 3853; ++id) item(id, id == 3853 ? 0x40 : 0x00, 0, int16_t(id + 1), art);
    menu(21, 0, 0, 4, 708, nullptr, reinterpret_cast<const void*>(&fn_8001F1E8));
    // The draw callback goes straight into the menu's row, before install() puts the tables to
    // use.
    tables.menus[21].drawCb = menutest::fn_addr(reinterpret_cast<const void*>(&fn_8001EF78));
    menu(19, 1, 1, 4, rows(3950, 1), nullptr, reinterpret_cast<const void*>(&fn_8001F1E8));
    install();
    titleState = 0;
    titleRequest = 0;
    // titleInit advances the variant from the value it finds, so a value left by an earlier test
    // would shift the order of the artwork.
    titleVariant = 0;
    titleSavedCursor = 0;
    titleHelpIndex = 0;
    titleShowOthers = 0;
    memset(titleArtworkX, 0, sizeof titleArtworkX);
    g_room = nullptr;
    g_roomDone = false;
  }
  void TearDown() override {
    // A thread still inside the title's code has to end before the fakes and the screen it uses
    // are taken down.
    if (g_room != nullptr && !g_roomDone) KXthreadTerminate(kxtest::addr32(g_room));
    title_fakes().on = false;
    // The preload test fills the archive list, its count and the table behind it. Clearing them
    // leaves later tests' titleInit nothing to load.
    lbl_80478D10 = 0;
    memset(lbl_803752A0, 0, sizeof lbl_803752A0);
    memset(lbl_803727C8, 0, sizeof lbl_803727C8);
    Screen::TearDown();
  }

  void start_room_thread(u32 (*entry)(u32, u32, u32, u32, u32, u32, u32, u32)) {
    // A test may start a second thread. With the flag still true from the first, its loop would
    // stop before running a frame.
    g_roomDone = false;
    g_room = KXthreadCreate(10, screen_fakes().roomContext, 0x10000, 1, 1, reinterpret_cast<void*>(entry));
    ASSERT_NE(g_room, nullptr);
  }
  void start_title() {
    titleInit();
    start([] { std021_newGameIntroSequence(); });
  }
  // Frames until the title state is `state`; fails with its own message.
  ::testing::AssertionResult wait_state(s32 state, int frames = 200) {
    // The state is looked at before each step, so a state already reached costs no frame.
    for (int i = 0; i < frames; ++i) {
      if (titleState == state) return ::testing::AssertionSuccess();
      step(0);
    }
    return ::testing::AssertionFailure() << "the title did not reach state " << state << " within " << frames
                                         << " frames (state " << titleState << ")";
  }
  // Frames until a call was recorded (the frames run, or -1 when it did not come).
  int frames_until(const std::string& call, int frames = 200) {
    for (int i = 0; i < frames; ++i) {
      // Gives 0 when the call is already on record, so a caller that wants a fresh wait must start
      // before the call is made.
      if (screen_fakes().count(call) != 0) return i;
      step(0);
    }
    return -1;
  }
  int sounds(int id) const { return menu_fakes().count("sound " + std::to_string(id)); }
};

// The parameter is how many game frames one step covers: a half second of 30 game frames takes 30
// steps at 1 and 15 at 2.
class TitleRoomAtFrameStep : public TitleRoom, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(TitleRoomAtFrameStep, AKeyDuringTheOpeningFadesOutPausesHalfASecondAndLoopsTheTitle) {
  const uint32_t frameStep = GetParam();
  menu_fakes().frameStep = frameStep;
  // Longer than any wait here, so the opening can end only through the key.
  title_fakes().animatingFrames = 100000;
  start_title();
  ASSERT_TRUE(wait_ready(21));
  ASSERT_EQ(titleState, 1) << "the first animation plays";
  EXPECT_EQ(screen_fakes().count("camera 18 0xB551800 loop 0"), 1);
  EXPECT_GE(screen_fakes().count("debug menu 0"), 1) << "no debug menu during the opening";
  step(kPadA);
  EXPECT_EQ(titleState, 4);
  EXPECT_EQ(screen_fakes().count("stop sound 1134"), 1);
  // The fade out is recorded one frame after the key, and the pause is counted from this point.
  step(0);
  ASSERT_EQ(screen_fakes().count("fade 5"), 1);
  const int pause = frames_until("camera 18 0xB561800 loop 1");
  EXPECT_NEAR(pause, 30 / int(frameStep), 1) << "half a second of game time";
  EXPECT_EQ(screen_fakes().count("fade 4"), 2) << "the opening's fade in and the title's";
  ASSERT_TRUE(wait_ready(19));
  EXPECT_EQ(titleState, 32);
  EXPECT_GE(screen_fakes().count("debug menu 1"), 1);
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, TitleRoomAtFrameStep, ::testing::Values(1u, 2u));

TEST_F(TitleRoom, AnOpeningPlayedThroughLoopsWithoutAFadeAndItsSoundPlaysOnce) {
  title_fakes().animatingFrames = 100000;
  start_room_thread(room_thread);
  start_title();
  ASSERT_TRUE(wait_state(1));
  // At frame 180 the sound has started and at 199 it has been stopped. The animation itself goes
  // on until animatingFrames drops to 0.
  title_fakes().animFrame = 180.0f;
  step(0);
  EXPECT_EQ(sounds(1134), 1);
  title_fakes().animFrame = 199.0f;
  step(0);
  EXPECT_EQ(screen_fakes().count("stop sound 1134"), 1);
  title_fakes().animatingFrames = 0;
  ASSERT_TRUE(wait_state(3));
  // Keeps the second animation running while its frame number is moved by hand. Otherwise the
  // sequence would go on to the looped title.
  title_fakes().animatingFrames = 100000;
  for (float frame : {180.0f, 199.0f}) {
    title_fakes().animFrame = frame;  // the second animation passes the frames again
    step(0);
  }
  EXPECT_EQ(sounds(1134), 1);
  EXPECT_EQ(screen_fakes().count("stop sound 1134"), 1);
  title_fakes().animatingFrames = 0;
  ASSERT_TRUE(wait_ready(19));
  EXPECT_EQ(screen_fakes().count("camera 18 0xB561800 loop 1"), 1);
  EXPECT_EQ(screen_fakes().count("fade 4"), 1) << "only the opening's fade in";
}

TEST_F(TitleRoom, TheRequestSkipsTheOpeningAndItsSound) {
  titleRequest = 1;
  start_room_thread(room_thread);
  start_title();
  ASSERT_TRUE(wait_ready(19));
  EXPECT_EQ(titleRequest, 0);
  EXPECT_EQ(screen_fakes().count("camera 18 0xB551800"), 0) << "no opening";
  EXPECT_EQ(screen_fakes().count("camera 18 0xB561800 loop 1"), 1);
  EXPECT_EQ(screen_fakes().count("fade 4"), 1);
  // Lies between 180 and 199, where the opening would have its sound playing.
  title_fakes().animFrame = 190.0f;
  step(0);
  EXPECT_EQ(sounds(1134), 0);
}

struct CardCase {
  // Also gives the test its name, so it must stay unique among the cases once its spaces are
  // removed.
  const char* what;
  std::vector<int32_t> results;  // the card task's answers in turn
  // Used only with the answer 3; for other answers the card fake writes a count of 0.
  int32_t saveCount;  // the loaded save's count
  // Expected number of "create" calls: none when a save was loaded, one when the player goes on
  // without one.
  int creates;
  int32_t cursor;
  uint32_t frameStep;
};
class TitleCardCheck : public TitleRoom, public ::testing::WithParamInterface<CardCase> {};

TEST_P(TitleCardCheck, ThePromptLeadsThroughTheCardCheckToTheTopMenu) {
  const CardCase& c = GetParam();
  menu_fakes().frameStep = c.frameStep;
  size_t answered = 0;
  screen_fakes().card = [&](int32_t) {
    // Past the end the last answer repeats: {-1, 3} gives -1, 3, 3. The check of answered after
    // the loop fails if the title asks more often than planned.
    const int32_t r = c.results[std::min(answered, c.results.size() - 1)];
    ++answered;
    gamedatasaveBiosSetSavecount(nullptr, r == 3 ? c.saveCount : 0);
    return r;
  };
  titleRequest = 1;
  start_title();
  // One round for each answer. After -1 the title comes back to menu 19 and the key has to be
  // pressed again.
  for (size_t k = 0; k < c.results.size(); ++k) {
    ASSERT_TRUE(wait_ready(19));
    // Drops the sounds of earlier rounds, so the decide sound is counted for this press alone.
    menu_fakes().events.clear();
    press(kPadA);
    EXPECT_EQ(sounds(1218), 1) << "the decide sound";
    ASSERT_EQ(titleState, 31);
    // The record of card calls grows over the rounds, so a new call shows only as a change from
    // this count.
    const int before = screen_fakes().count("card 1");
    int wait = 0;
    for (; wait < 200 && screen_fakes().count("card 1") == before; ++wait) step(0);
    // A second of game time, then the round that runs the card task.
    EXPECT_GE(wait, 60 / int(c.frameStep));
    // With a frame step of 2 the wait may be 30 to 32 steps.
    EXPECT_LE(wait, 60 / int(c.frameStep) + 2);
  }
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(answered, c.results.size());
  EXPECT_EQ(screen_fakes().count("create"), c.creates);
  EXPECT_EQ(titleSavedCursor, c.cursor);
  // The calls are kept in order, so this also shows that nothing is recorded after the link.
  EXPECT_EQ(screen_fakes().calls.back(), "link 929 0");
  EXPECT_EQ(titleState, TITLE_STATE_DONE);
}

INSTANTIATE_TEST_SUITE_P(Results, TitleCardCheck,
                         ::testing::Values(CardCase{"a save loaded", {3}, 4, 0, 1, 1},
                                           CardCase{"no save on the card", {1}, 0, 1, 0, 1},
                                           CardCase{"going on without saving", {5}, 0, 1, 0, 2},
                                           CardCase{"a failed check asks again", {-1, 3}, 2, 0, 1, 2}),
                         [](const ::testing::TestParamInfo<CardCase>& info) {
                           // Test names in gtest may hold only letters, digits and underscores, so
                           // "a save loaded" becomes "asaveloaded".
                           std::string name;
                           for (const char* p = info.param.what; *p != 0; ++p) {
                             if (*p != ' ') name += *p;
                           }
                           return name;
                         });

TEST_F(TitleRoom, MusicEndingUnattendedLeadsToRoom924) {
  start_room_thread(room_thread);
  titleRequest = 1;
  start_title();
  ASSERT_TRUE(wait_ready(19));
  title_fakes().musicPlaying = false;
  const int frames = frames_until("link 924 0");
  ASSERT_GE(frames, 0);
  EXPECT_LE(frames, 2) << "the per-frame update sees it, then the room's thread links";
  EXPECT_EQ(titleState, TITLE_STATE_DONE);
  // A key while the room is on its way out no longer leads to the card and the top menu.
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(screen_fakes().count("link 929"), 0);
  EXPECT_EQ(screen_fakes().count("card"), 0);
}

TEST_F(TitleRoom, AStoppedDriveHoldsTheAnimationsTheCameraAndTheMusicUntilItAnswers) {
  title_fakes().animatingFrames = 100000;
  start_title();
  ASSERT_TRUE(wait_state(1));
  title_fakes().drive = 11;
  // Ten frames with the drive stopped must give one pause of each kind, not one a frame.
  for (int i = 0; i < 10; ++i) step(0);
  EXPECT_EQ(screen_fakes().count("models pause"), 1);
  EXPECT_EQ(screen_fakes().count("camera pause"), 1);
  EXPECT_EQ(screen_fakes().count("music pause"), 1);
  EXPECT_EQ(screen_fakes().count("models resume"), 0);
  // The animation ends while the drive is stopped. The state may move to 2 only in the frame where
  // the drive answers, which is also the frame of the resumes.
  title_fakes().animatingFrames = 0;
  step(0);
  EXPECT_EQ(titleState, 1) << "the sequence waits with the drive";
  title_fakes().drive = 0;
  step(0);
  EXPECT_EQ(screen_fakes().count("models resume"), 1);
  EXPECT_EQ(screen_fakes().count("camera resume"), 1);
  EXPECT_EQ(screen_fakes().count("music resume 77"), 1) << "the paused music resumes";
  EXPECT_EQ(titleState, 2);
}

TEST_F(TitleRoom, FourVisitsShowTheFourArtworkVariantsInTurnSlidingIn) {
  // Gives each of the 19 items its own x, so a position read from the wrong entry shows up below.
  for (int id = 0; id < 19; ++id) put_be16(&titleArtworkX[id], uint16_t(100 + id));
  // The four runs cover 3835 to 3853 without a gap or overlap: 4 + 6 + 5 + 4 = 19.
  const int firsts[4] = {3835, 3839, 3845, 3850}, counts[4] = {4, 6, 5, 4};
  for (int visit = 0; visit < 4; ++visit) {
    titleInit();
    // titleInit advances the variant before it is used, so from 0 the visits give 1, 2, 3 and then
    // 0.
    const int v = (visit + 1) % 4;
    EXPECT_EQ(titleVariant, v);
    titleState = 32;
    for (int id = 3835; id <= 3853; ++id) {
      WinSprite s{};
      s.itemId = int16_t(id);
      s.flags = 0x02;
      fn_8001F304(nullptr, &s);
      const bool mine = id >= firsts[v] && id < firsts[v] + counts[v];
      EXPECT_EQ(winSpriteGetDisp(&s), mine ? 1 : 0) << "item " << id << " variant " << v;
    }
  }
  // Variant 0 (the fourth visit): items 3835-3838 follow slides 3, 4, 0, 1.
  const float starts[4] = {-300, -400, 300, 400};
  for (uint32_t frameStep : {1u, 2u}) {
    SCOPED_TRACE(frameStep);
    // Four visits bring the variant round from 0 to 0, so both frame steps look at the same four
    // items.
    titleInit();
    titleInit();
    titleInit();
    titleInit();
    ASSERT_EQ(titleVariant, 0);
    menu_fakes().frameStep = frameStep;
    titleState = 3;
    fn_8001EF78(nullptr);
    EXPECT_EQ(titleMenuWork.offset[0], 300.0f) << "nothing slides during the opening";
    titleState = 32;
    fn_8001EF78(nullptr);
    for (int k = 0; k < 4; ++k) {
      WinSprite s{};
      s.itemId = int16_t(3835 + k);
      fn_8001F304(nullptr, &s);
      // One update closes 4/60 of the distance for each game frame. Item 3837 starts at 300: at
      // step 1 it moves to 280 and its x is 102 + 280 = 382, at step 2 the slide is at 260.
      const float moved = starts[k] - starts[k] * 4.0f * float(frameStep) / 60.0f;
      EXPECT_EQ(s.x, int16_t(100 + k + int(moved))) << "item " << 3835 + k;
    }
    // Closing the same fraction each time would leave a slide just above 0 even after 300 updates,
    // so the exact 0 shows that the rest is cut off.
    for (int i = 0; i < 300; ++i) fn_8001EF78(nullptr);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(titleMenuWork.offset[k], 0.0f) << "slide " << k << " snapped home";
  }
}

TEST_F(TitleRoom, ThePromptBlinksFasterOnceDecidedAndOtherItemsFollowTheFlag) {
  struct Case {
    s32 state;
    float blink;
    int shown;
    // -1 where the prompt is hidden and its alpha is not checked.
    int alpha;
  };
  // State 31 has at phases 0.125 and 0.375 the alphas that state 32 has at 0.25 and 0.75, which is
  // twice the rate.
  const Case cases[] = {
      {32, 0.25f, 1, 255}, {32, 0.75f, 1, 72}, {31, 0.125f, 1, 255},
      {31, 0.375f, 1, 72}, {30, 0.0f, 1, 200}, {3, 0.25f, 0, -1},
  };
  for (const Case& c : cases) {
    titleState = c.state;
    titleBlink = c.blink;
    WinSprite prompt{}, box{};
    prompt.itemId = 3834;
    box.itemId = 708;
    fn_8001F304(nullptr, &prompt);
    fn_8001F304(nullptr, &box);
    EXPECT_EQ(winSpriteGetDisp(&prompt), c.shown) << "state " << c.state;
    EXPECT_EQ(winSpriteGetDisp(&box), c.shown) << "state " << c.state;
    if (c.alpha >= 0) {
      EXPECT_NEAR(prompt.color[3], c.alpha, 1) << "state " << c.state << " blink " << c.blink;
    }
  }
  // titleState is still 3 from the last case, so the phase runs while the prompt is hidden. What
  // goes past 1 is dropped, not carried over.
  titleBlink = 0.995f;
  fn_8001EF78(nullptr);
  EXPECT_EQ(titleBlink, 0.0f) << "the phase wraps to 0";
  for (u8 flag : {0, 1}) {
    titleShowOthers = flag;
    WinSprite other{};
    // An id outside the prompt and the artwork, whose display follows titleShowOthers alone.
    other.itemId = 900;
    other.flags = 0x02;
    fn_8001F304(nullptr, &other);
    EXPECT_EQ(winSpriteGetDisp(&other), flag);
  }
}

TEST_F(TitleRoom, TheStartPreloadsTheBattleArchivesAndTheExitWaitsForThem) {
  const uint32_t archives[3] = {0x111, 0x222, 0x333};
  const uint16_t rows_[3] = {2, 5, 7};
  // Table rows are 12 bytes long and start with the archive's id, so row 5 begins at byte 60.
  for (int k = 0; k < 3; ++k) memcpy(lbl_803727C8 + rows_[k] * 12, &archives[k], 4);
  // Pairs of a table row and a group: row 2 in group 1, rows 5 and 7 in group 2. The count set
  // below is in single values, six for three pairs.
  const uint16_t list[6] = {2, 1, 5, 2, 7, 2};
  memcpy(lbl_803752A0, list, sizeof list);
  lbl_80478D10 = 6;
  // Holds the first archive in loading for three rounds, long enough to see both the second load
  // and the exit waiting. The recorded ids are decimal: 0x111 is 273, 0x222 is 546 and 0x333 is
  // 819.
  title_fakes().loadingRounds[0x111] = 3;
  titleHelpIndex = 2;
  title_fakes().roomKind = 1;
  titleInit();
  EXPECT_EQ(titleHelpIndex, 2) << "a restored room keeps its help line";
  EXPECT_EQ(screen_fakes().count("fade script 0 0"), 1);
  start_room_thread(exit_thread);
  step(0);
  EXPECT_EQ(screen_fakes().count("preload 273"), 1);
  EXPECT_EQ(screen_fakes().count("preload 546"), 0) << "the next load waits for the first";
  EXPECT_FALSE(g_roomDone) << "the exit waits for the preload";
  for (int i = 0; i < 10 && !g_roomDone; ++i) step(0);
  EXPECT_TRUE(g_roomDone);
  step(0);
  EXPECT_EQ(titlePreloadDone, 1);
  EXPECT_EQ(screen_fakes().count("preload 546"), 1);
  EXPECT_EQ(screen_fakes().count("preload 819"), 1);
  // Counts over the whole thread table, so the finished exit thread must be gone as well as the
  // preload thread.
  const int live = [] {
    int n = 0;
    for (s32 i = 0; i < _maxThreads; ++i) n += _threadList[i].active != 0;
    return n;
  }();
  EXPECT_EQ(live, 0) << "the preload thread has been ended";

  // The counts below start afresh: the new titleInit loads each archive once, and the group 2
  // thread loads 546 and 819 a second time.
  screen_fakes().calls.clear();
  title_fakes().roomKind = 0;
  titleInit();
  EXPECT_EQ(titleHelpIndex, 0);
  start_room_thread(preload_group2_thread);
  for (int i = 0; i < 10 && !g_roomDone; ++i) step(0);
  EXPECT_EQ(screen_fakes().count("preload 273"), 1) << "the title's own preload takes every group";
  EXPECT_EQ(screen_fakes().count("preload 546"), 2);
  EXPECT_EQ(screen_fakes().count("preload 819"), 2);
}

TEST_F(TitleRoom, TheTitleDrawsNothingFromTheSharedRandomGenerator) {
  // Read before the room starts, so the comparison at the end covers the opening, the prompt, the
  // card check and the way out.
  const u32 seed = *lbl_80478C94;
  screen_fakes().card = [](int32_t) { return 1; };
  // Short enough for the opening to play through without a key, so its whole course is covered
  // too.
  title_fakes().animatingFrames = 20;
  start_room_thread(room_thread);
  start_title();
  ASSERT_TRUE(wait_ready(19));
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(screen_fakes().calls.back(), "link 929 0");
  EXPECT_EQ(*lbl_80478C94, seed) << "a replay's draws stay where they were";
}

}  // namespace
