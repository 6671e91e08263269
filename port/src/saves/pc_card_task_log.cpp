// The card task record's place, from the game's card task, and its log from the retrace
// wait (VASK_CARD_LOG). A file of its own: the frame-step tests take its place whole.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "pc_saves.h"

namespace {

uint32_t* s_task_pointer = nullptr;
int s_log_on = -1;

}  // namespace

extern "C" {

void pc_card_timing_set_task(uint32_t* status_pointer) { s_task_pointer = status_pointer; }

void pc_card_timing_frame(uint32_t game_frame) {
  if (s_log_on < 0) {
    const char* v = getenv("VASK_CARD_LOG");
    s_log_on = v != nullptr && v[0] != '\0' && strcmp(v, "0") != 0 ? 1 : 0;
  }
  if (s_log_on == 0 || s_task_pointer == nullptr || *s_task_pointer == 0) return;
  pc_card_task_watch(reinterpret_cast<const void*>(uintptr_t(*s_task_pointer)), game_frame);
}

}  // extern "C"
