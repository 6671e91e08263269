// The small game's field room run by the game's own room system in this process: the
// fixture's disc with the common archive loaded, the game thread's start-up as far as the
// room system needs it (a current save with the hero's, the message font and bank, the
// common script image, the natives the scripts call), the main executable's pieces placed
// as the data fill places them, and the room manager, the characters, the menus, fades and
// effects started; a logic frame runs the engine's tasks, the threads, the characters, the
// menus (with the screen fade) and the messages, as the game's own frame tasks do. No
// frame is drawn.
#pragma once

#include <string.h>

#include <tuple>
#include <vector>

#include "small_game/harness/small_game_fixture.h"

namespace smallgametest {

class SmallGameRoom : public SmallGameDisc {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The battle's tables as the fill places them: the encounter's tables behind their
  // holders with their count words, the phase lists turned to host order, the stage
  // ratios, the counts of action kinds and wipes, the owners' model tables and the hero's
  // event table.
  void install_battle();
  static void logic_frame();

  Placed placed_;

 private:
  void install_natives();
  void clear_battle();
  std::vector<u8> natives_;
  void* previous_ = nullptr;
};

}  // namespace smallgametest
