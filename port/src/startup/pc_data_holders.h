// Globals that hold the address or the row count of one of the game's tables. On the
// console the loader set them; here the data relocation publishes them, and start-up
// checks that each one was, so that the game never runs with a table at address 0.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PcDataHolder {
  const char* name;
  const void* holder;  // zero until published
  uint32_t size;  // 4, or a pointer's 8
} PcDataHolder;

// Generated with the build (empty when the build had no USA disc).
extern const PcDataHolder pc_data_holders[];
extern const uint32_t pc_data_holder_count;
// Objects and slots the build could not place from its disc (its report names them).
extern const uint32_t pc_data_unplaced_count;

// Stops the program, naming the first holder that is still zero.
void pc_data_check_holders(const PcDataHolder* holders, uint32_t count);

#ifdef __cplusplus
}  // extern "C"
#endif
