#include <stdint.h>

#include "game/main.h"
#include "pc_main.h"

// Drivers of computers with two GPUs read these and run the program on the
// high-performance one.
extern "C" {
__attribute__((visibility("default"))) uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"))) int AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
  return pc_main(argc, argv, vask_game_main, pc_native_thunks, pc_native_thunk_count);
}
