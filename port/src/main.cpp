#include <stdint.h>

#include "msg/kx_msg_engine.h"
#include "game/main.h"
#include "pc_lang.h"
#include "pc_main.h"
#include "pc_overlay.h"
#include "pc_saves.h"
#include "records/card_save.h"

// Drivers of computers with two GPUs read these and run the program on the
// high-performance one.
extern "C" {
__attribute__((visibility("default"))) uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"))) int AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
  // What the port's save slots and own texts need of the game, registered before the
  // port lists a save or prints a text.
  pc_saves_set_facts_reader(cardSaveReadFacts);
  pc_autosave_set_file_maker(cardSaveMakeFile);
  pc_game_text_set_group_finder(pc_msg_group_of);
  pc_settings_overlay_install();
  return pc_main(argc, argv, vask_game_main, pc_native_thunks, pc_native_thunk_count);
}
