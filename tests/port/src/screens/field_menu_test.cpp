// PC MENU over the services fake and a saves folder of the test's own: the pause menu's
// records, the spot line kept beside a save made from PC MENU and read back by CONTINUE,
// and the quick way out of the PC with its fades, window closing and loader hurry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../saves/saves_fixture.h"
#include "doredo/byte_order.hpp"
#include "pc_field_menu.h"
#include "pc_field_spot.h"
#include "pc_options.h"
#include "pc_screens.h"
#include "support/game_ui_fake.h"

namespace {

using vask_test::GameUiFake;
namespace fm = pc_field_menu;

// State shared by the services fake's callbacks and the tests: the mode that keeps PC MENU away, a
// retrace clock moved by hand, and a count of the calls asking the loader to hurry. SetUp restores
// all three, since statics outlive a test.
struct FieldMenuGame {
  static inline s32 battleMode = 0;
  static inline u32 clock = 5000;
  static inline int hurries = 0;
};
// Time stands still until a test adds to the clock, so the checks around the black screen can hit
// the exact retrace.
u32 field_menu_clock() { return FieldMenuGame::clock; }

class FieldMenu : public savestest::SavesRoot {
 protected:
  void SetUp() override {
    SavesRoot::SetUp();
    // Unset variables leave the built-in times, which several checks below expect.
    for (const char* name :
         {"VASK_FIELD_PC_MENU", "VASK_PC_EXIT_FADE_OUT", "VASK_PC_EXIT_FADE_IN", "VASK_PC_EXIT_SLIDE",
          "VASK_PC_EXIT_TOGETHER", "VASK_PC_EXIT_HURRY", "VASK_NAME_BACK_FADE_OUT", "VASK_NAME_BACK_FADE_IN"}) {
      env_.set(name, nullptr);
    }
    pc_options_reset();
    fm::reset();
    fm::set_retrace_clock(field_menu_clock);
    FieldMenuGame::battleMode = 0;
    FieldMenuGame::clock = 5000;
    FieldMenuGame::hurries = 0;
    // One record for each id up to kExit. Offset 4 holds y and offset 24 the number of the item
    // that follows; both come from the id, so a test can tell where a record stood and what it led
    // to. Values are stored big-endian, as the menu code reads them.
    for (int id = 0; id <= fm::kExit; ++id) {
      game_.menu_item_with_cursor(0);
      u8* r = game_.menu_items.back();
      doredo::store_be16(r + 4, uint16_t(id % 1000));
      doredo::store_be16(r + 6, 120);
      doredo::store_be16(r + 24, uint16_t(id + 1));
    }
    // Applying PC MENU has to take this bit off the exit record and set it on the added button,
    // which then ends the chain.
    game_.menu_items[fm::kExit][0] = 0x40;
    pc_game_ui.battle_mode = []() -> s32 { return FieldMenuGame::battleMode; };
    // Reports two jobs for each call, so the totals in the log are twice the number of calls.
    pc_game_ui.fsys_hurry = [](s32 budget) -> s32 {
      EXPECT_EQ(budget, 6000);
      ++FieldMenuGame::hurries;
      return 2;
    };
    // Copies the first 28 bytes after the edits above, 0x40 included, as the state a restore must
    // return to.
    for (int id : {fm::kRailBottom, fm::kRailMid2, fm::kPda, fm::kItems, fm::kExit}) {
      originals_.emplace_back(game_.menu_items[size_t(id)], game_.menu_items[size_t(id)] + 28);
    }
  }
  void TearDown() override {
    fm::reset();
    fm::set_retrace_clock(nullptr);
    pc_options_reset();
    SavesRoot::TearDown();
  }
  int y_of(int id) { return int16_t(doredo::load_be16(game_.menu_items[size_t(id)] + 4)); }
  bool records_are_the_games() {
    int i = 0;
    // Same ids in the same order as in SetUp, because originals_ is indexed by position.
    for (int id : {fm::kRailBottom, fm::kRailMid2, fm::kPda, fm::kItems, fm::kExit}) {
      if (memcmp(game_.menu_items[size_t(id)], originals_[size_t(i++)].data(), 28) != 0) return false;
    }
    return true;
  }
  // Keeps expected log lines out of the test output; a caller may ignore the text returned.
  std::string quietly(void (*f)()) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }

  GameUiFake game_;
  std::vector<std::vector<u8>> originals_;
};

TEST_F(FieldMenu, ThePauseMenuGainsPcMenuAndLosesItElsewhere) {
  testing::internal::CaptureStderr();
  fm::field_menu_open(fm::kMenuPause);
  // Opening twice must not move the records twice: the checks below want y up by 43 once, not by
  // 86.
  fm::field_menu_open(fm::kMenuPause);
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(fm::applied()) << log;
  EXPECT_EQ(log.find("PC MENU added to the pause menu"), log.rfind("PC MENU added to the pause menu")) << "once";
  for (int id : {fm::kPda, fm::kItems, fm::kExit}) EXPECT_EQ(y_of(id), id % 1000 + 43) << id;
  EXPECT_EQ(y_of(fm::kRailBottom), 97 + 43);
  EXPECT_EQ(y_of(fm::kRailMid2), 99) << "the middle rail piece stays";
  // The exit record now leads to the added button. In the same way the middle rail piece leads to
  // the added one, which takes over the old link to 100.
  EXPECT_EQ(doredo::load_be16(game_.menu_items[fm::kExit] + 24), fm::kItemButton);
  EXPECT_EQ(game_.menu_items[fm::kExit][0] & 0x40, 0);
  EXPECT_EQ(doredo::load_be16(game_.menu_items[fm::kRailMid2] + 24), fm::kItemRail);
  const u8* button = static_cast<const u8*>(fm::menu_extra(0, fm::kItemButton));
  const u8* rail = static_cast<const u8*>(fm::menu_extra(0, fm::kItemRail));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(rail, nullptr);
  EXPECT_EQ(int16_t(doredo::load_be16(button + 4)), 504) << "where PDA stood";
  EXPECT_EQ(button[0] & 0xC0, 0xC0);
  EXPECT_EQ(doredo::load_be32(button + 16), fm::kKeyLabel);
  EXPECT_EQ(int16_t(doredo::load_be16(rail + 4)), 99 + 43);
  EXPECT_EQ(doredo::load_be16(rail + 24), 100u) << "the rail's piece goes on to the bottom";
  EXPECT_EQ(fm::field_menu_item(4), s32(fm::kItemButton));
  EXPECT_EQ(fm::field_menu_choice(4), 1);
  EXPECT_EQ(fm::menu_wrap(65), 1);
  EXPECT_EQ(fm::menu_back_keys(265), 0x0800u);
  EXPECT_EQ(fm::menu_wrap(66), 0);
  struct Case {
    const char* what;
    s32 menu, battleMode;
  } const cases[] = {{"the mountain battle's pause menu", fm::kMenuPauseMtBattle, 0},
                     {"Battle Mode", fm::kMenuPause, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an applied menu, since the row before it put the records back and there
    // would be nothing left to undo.
    fm::field_menu_open(fm::kMenuPause);
    ASSERT_TRUE(fm::applied());
    FieldMenuGame::battleMode = c.battleMode;
    testing::internal::CaptureStderr();
    fm::field_menu_open(c.menu);
    log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fm::applied());
    EXPECT_TRUE(records_are_the_games());
    EXPECT_NE(log.find("[field_menu] the pause menu is the game's own again"), std::string::npos) << log;
    EXPECT_EQ(fm::field_menu_choice(4), 0);
    FieldMenuGame::battleMode = 0;
  }
}

TEST(FieldSpotLine, RoundTripsExactlyAndRefusesWhatItCantRead) {
  // 40 hexadecimal digits, hence the 41 bytes of d with its terminator.
  const char* digest = "0123456789abcdef0123456789abcdef01234567";
  // Extremes that a shortened decimal would lose: the lowest finite float, the smallest normal
  // one, negative zero, and the ends of the integer ranges. The last heading is written as a
  // subtraction because 2147483648 doesn't fit an int.
  const VaskFieldSpot spots[] = {
      {0x2A1, 0x2A0, 3, 12.5f, -0.1f, 1e-7f, -179},
      {1, 0, 0, -3.4028235e38f, 1.17549435e-38f, 0.333333343f, 359},
      {0xFFFFFFFF, 0xFFFFFFFF, 4294967295u, 0, -0.0f, 100000.125f, -2147483647 - 1},
  };
  for (const VaskFieldSpot& s : spots) {
    const std::string line = fm::spot_line(digest, s);
    EXPECT_LE(line.size(), fm::kSpotLineMax);
    char d[41];
    VaskFieldSpot back{};
    ASSERT_EQ(fm::spot_parse(line.c_str(), d, &back), 1) << line;
    EXPECT_STREQ(d, digest);
    // Compares bytes and not values, since -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(memcmp(&back, &s, sizeof s), 0) << line;
  }
  const std::string bad[] = {
      "",
      std::string(digest) + " 2A1 2A0 3 1 2 3",  // seven fields
      std::string(digest) + " 0 2A0 3 1 2 3 4",  // room 0
      std::string("0123") + " 2A1 2A0 3 1 2 3 4",  // a short digest
      std::string(digest).replace(0, 1, "G") + " 2A1 2A0 3 1 2 3 4",  // not hexadecimal
      std::string(digest) + " 2A1 2A0 3 nan 2 3 4",
      std::string(digest) + " 2A1 2A0 3 1 2 3 4" + std::string(200, ' '),
  };
  for (const std::string& line : bad) {
    char d[41];
    VaskFieldSpot back{};
    EXPECT_EQ(fm::spot_parse(line.c_str(), d, &back), 0) << line;
  }
}

TEST_F(FieldMenu, ASaveFromPcMenuResumesThereUntilTheSaveFileChanges) {
  ready();
  save_in(1, {}, "one");
  VaskFieldSpot spot{0x2A1, 0x2A0, 3, 12.5f, -0.1f, 7.0f, 90};
  testing::internal::CaptureStderr();
  // The spot is only held in memory here; it is written beside slot 1's save when the card task
  // ends, and continue_spot() reads it back from there.
  fm::field_menu_spot(&spot);
  fm::card_task_end(4, 4);
  VaskFieldSpot out{};
  EXPECT_EQ(pc_field_menu_pc_spot(&out), 1);
  ASSERT_EQ(fm::continue_spot(&out), 1);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(memcmp(&out, &spot, sizeof spot), 0);
  EXPECT_NE(log.find("saved from PC MENU: Continue goes on from this spot (slot 1)"), std::string::npos) << log;
  EXPECT_NE(log.find("Continue goes on from the PC MENU save's spot: room 0x2A1 at (12.5, -0.1, 7.0), facing 90"),
            std::string::npos)
      << log;
  // Another save file in the slot: the spot is older than it.
  cardsavew::Save other;
  // Makes this save's contents differ from the first one's, so the digest kept in the line no
  // longer fits the file in slot 1.
  other.counter = 7;
  save_in(1, other);
  testing::internal::CaptureStderr();
  EXPECT_EQ(fm::continue_spot(&out), 0);
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("slot 1's spot belongs to an older save"), std::string::npos) << log;
  char line[200];
  EXPECT_EQ(pc_saves_spot_get(1, line, sizeof line), 0) << "the line is cleared";
  // A save from an ordinary PC clears a spot too.
  fm::card_task_end(4, 4);
  // The spot from PC MENU is still held in memory after the refusal, so the next finished save
  // writes the line again.
  ASSERT_EQ(pc_saves_spot_get(1, line, sizeof line), 1);
  // Null stands for an ordinary PC: it drops the held spot, and the save that ends next clears the
  // slot's line.
  fm::field_menu_spot(nullptr);
  EXPECT_EQ(pc_field_menu_pc_spot(&out), 0);
  fm::card_task_end(9, 4);
  EXPECT_EQ(pc_saves_spot_get(1, line, sizeof line), 0);
  // A spot with room 0 is never kept, and a line that can't be read is ignored.
  VaskFieldSpot story{};
  fm::field_menu_spot(&story);
  fm::card_task_end(4, 4);
  EXPECT_EQ(pc_saves_spot_get(1, line, sizeof line), 0);
  pc_saves_spot_set(1, "not a spot");
  testing::internal::CaptureStderr();
  EXPECT_EQ(fm::continue_spot(&out), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("slot 1's spot line can't be read"), std::string::npos);
}

TEST_F(FieldMenu, LeavingThePcTakesShortFadesAndClosesOnceBlack) {
  // The wait fits 60 retraces a second plus one: 0.5 gives 31 and the built-in 0.15 gives 10. Text
  // that is no number, and 3, fall back to 0.15.
  struct Case {
    const char* value;
    u32 blackAfter;
    float fadeOut;
  } const cases[] = {{"0.5", 31, 0.5f}, {"abc", 10, 0.15f}, {"3", 10, 0.15f}, {nullptr, 10, 0.15f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
    env_.set("VASK_PC_EXIT_FADE_OUT", c.value);
    quietly(fm::pc_menu_exit);
    EXPECT_EQ(fm::black_after(), c.blackAfter);
    EXPECT_EQ(fm::window_close_now(24), 0);
    // With 0.5 the clock goes from 5000 to 5030, one retrace short, and the window stays; at 5031
    // it may close. Closing sooner would show the window vanish before the screen is black.
    FieldMenuGame::clock += c.blackAfter - 1;
    EXPECT_EQ(fm::window_close_now(30), 0);
    FieldMenuGame::clock += 1;
    EXPECT_EQ(fm::window_close_now(35), 1);
    EXPECT_EQ(fm::window_close_now(36), 0) << "only the PC screen's windows";
    EXPECT_FLOAT_EQ(fm::fade_duration(3, 1.0f), c.fadeOut);
    EXPECT_FLOAT_EQ(fm::fade_duration(3, 1.0f), c.fadeOut);
    // One exit pays for two short fades out. The third keeps the game's own length, so a later
    // fade elsewhere isn't cut short.
    EXPECT_FLOAT_EQ(fm::fade_duration(3, 1.0f), 1.0f) << "two fades out only";
    // Type 4 is neither the fade out, 3, nor the fade in, 2, so its length passes through.
    EXPECT_FLOAT_EQ(fm::fade_duration(4, 0.7f), 0.7f);
  }
  // The fade in ends the short fades and the hurry.
  env_.set("VASK_PC_EXIT_FADE_IN", "0.25");
  quietly(fm::pc_menu_exit);
  // Five frames at two jobs each make the 10 in the log line.
  for (int i = 0; i < 5; ++i) fm::after_gapp_update();
  testing::internal::CaptureStderr();
  EXPECT_FLOAT_EQ(fm::fade_duration(2, 1.0f), 0.25f);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("10 loader job(s) run sooner over 5 frame(s) (the field's fade "
                                                        "in starts)"),
            std::string::npos);
  // The short fade in was spent by the call above, so this one has the game's length again.
  EXPECT_FLOAT_EQ(fm::fade_duration(2, 1.0f), 1.0f);
  EXPECT_EQ(fm::window_close_now(24), 0);
}

TEST_F(FieldMenu, TheHurryStopsAfter600FramesWithoutAFadeIn) {
  quietly(fm::pc_menu_exit);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 700; ++i) fm::after_gapp_update();
  const std::string log = testing::internal::GetCapturedStderr();
  // Frame 601 finds the limit reached and logs the stop without another call. That is why the line
  // counts 601 frames but 1200 jobs, two for each of 600 calls, and the 99 frames after it do
  // nothing.
  EXPECT_EQ(FieldMenuGame::hurries, 600);
  EXPECT_NE(log.find("1200 loader job(s) run sooner over 601 frame(s) (stopped: the field's fade in never came)"),
            std::string::npos)
      << log;
}

TEST_F(FieldMenu, BackingOutOfTheNameKeyboardShortensItsFades) {
  env_.set("VASK_NAME_BACK_FADE_OUT", "0.3");
  pc_fast_fades_backout();
  EXPECT_FLOAT_EQ(fm::fade_duration(3, 1.0f), 0.3f);
  // Unlike leaving the PC, the second fade out here doesn't repeat the first one's length but is
  // cut to 0.01.
  EXPECT_FLOAT_EQ(fm::fade_duration(3, 1.0f), 0.01f);
  // A fade of another type in between keeps its length and doesn't end the sequence: the fade in
  // below is still shortened.
  EXPECT_FLOAT_EQ(fm::fade_duration(5, 0.6f), 0.6f);
  EXPECT_FLOAT_EQ(fm::fade_duration(2, 1.0f), 0.1f);
  EXPECT_FLOAT_EQ(fm::fade_duration(3, 1.0f), 1.0f) << "the fade in ended it";
}

}  // namespace
