/*
 * Tests how a code of three symbols is checked against the grid and what follows when it passes.
 * The fixture fills the nine grid entries with ids 100 to 108. A code with an id outside them
 * answers 2 without a warp; a valid one goes to room 903 and stays unfinished until the room's
 * routine, called by hand here, has run.
 */
#include <gtest/gtest.h>

#include "../screen_fixture.h"
#include "battle_mode/battle_mode.h"
#include "battle_mode/key_code.h"
#include "pc_fakes.h"

using namespace screentest;

namespace {

class KeyCode : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    install();
    pc_fakes() = PcFakes{};
    for (int i = 0; i < 9; ++i) tbxKeyCodeGrid.ids[i] = uint16_t(100 + i);
    tbxKeyCodeState = {};
  }
  void TearDown() override {
    tbxKeyCodeGrid = {};
    Screen::TearDown();
  }
};

TEST_F(KeyCode, ACodeWithASymbolOutsideTheGridAnswers2AndStaysInTheRoom) {
  struct Case {
    uint32_t a, b, c;
  };
  // The wrong symbol stands in a different place each time: 99 is just below the grid, 109 just
  // above it, and 0 is far outside.
  const Case cases[] = {{99, 100, 101}, {100, 109, 101}, {100, 101, 0}};
  for (const Case& c : cases) {
    // Starts at a value that neither test expects, so the answer must come from the check.
    int result = -9;
    start([&] { result = dnaKeyCodeCheck(c.a, c.b, c.c); });
    ASSERT_TRUE(wait_finished(5));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(screen_fakes().count("warp"), 0);
    EXPECT_EQ(tbxKeyCodeState.ids[0], c.a);
  }
}

TEST_F(KeyCode, AValidCodeGoesToTheKeyCodeRoomAndAnswersWhatTheRoomLeft) {
  pc_fakes().keyAnswer = 7;
  int result = -9;
  // A symbol may appear more than once.
  start([&] { result = dnaKeyCodeCheck(104, 104, 108); });
  step(0);
  ASSERT_EQ(screen_fakes().count("warp 903"), 1);
  // The check must still be waiting here, because the room has not left its answer yet.
  ASSERT_FALSE(finished());
  // The room's script runs its routine before the check reads the answer.
  fn_80088428();
  ASSERT_TRUE(wait_finished(5));
  EXPECT_EQ(result, 7);
  const std::vector<std::string> expected = {"camera 1581 276568064 0", "camera wait", "key input",
                                             "camera 1581 276633600 0", "camera wait", "end scripts"};
  EXPECT_EQ(pc_fakes().calls, expected);
  EXPECT_EQ(menu_fakes().count("sound 39"), 1);
  EXPECT_EQ(menu_fakes().count("sound 40"), 1);
}

}  // namespace
