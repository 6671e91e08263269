// The game's two slate colours as the port's panels get them from the table of game
// services: the two colours the disc's battle-mode background drawing reads, where the
// build placed them from the closure's disc (beside a decoy whose address another function
// forms), the first for 0 and the second for any other choice.
#include <stdint.h>

#include <gtest/gtest.h>

#include "closure_disc.h"
#include "pc_game_ui/pc_game_ui.h"
#include "vask/bridge/game_ui.h"

namespace closure_slate {
namespace {

TEST(GameDataClosureSlate, TheSlateColoursAreTheTwoWordsTheBackgroundDrawingReads) {
  closure_relocate();
  pc_game_ui_register();
  ASSERT_NE(pc_game_ui.slate_color, nullptr);
  ASSERT_EQ(closure().located.count("menu_bz_background_colours"), 1u);
  const uint8_t* words =
      closure().data.data() + (closure().located.at("menu_bz_background_colours") - closure().data_lo);
  const uint32_t first = closure_be32(words), second = closure_be32(words + 4);
  ASSERT_NE(first, second);  // so that the choice shows
  EXPECT_EQ(pc_game_ui.slate_color(0), first);
  EXPECT_EQ(pc_game_ui.slate_color(1), second);
  EXPECT_EQ(pc_game_ui.slate_color(-3), second);
}

}  // namespace
}  // namespace closure_slate
