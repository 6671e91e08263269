// The game's readers for the event log, over the message banks, the window system and the
// move records.
#include "debug/event_log_text.h"

#include "menu/window.h"
#include "msg/kx_msg_text.h"
#include "records/waza_data.h"
#include "vask/bridge/debug.h"

namespace {

const uint8_t* event_log_message(uint32_t key) {
  return reinterpret_cast<const uint8_t*>(KXmsgGetKXchar(key));
}

// A dialogue window keeps the key of the message it shows in the first word of its work.
uint32_t event_log_box_key(int32_t window_id) {
  WindowWork* window = windowSearchID(window_id);
  if (window == nullptr) return 0;
  const void* work = windowGetFreeWork(window);
  return work != nullptr ? *static_cast<const u32*>(work) : 0;
}

uint32_t event_log_move_name_key(uint32_t move) {
  return wazaGetStatus(nullptr, static_cast<u16>(move), 1, 0);
}

constexpr PcEventLogText kEventLogText = {event_log_message, event_log_box_key, event_log_move_name_key};

}  // namespace

extern "C" void pc_event_log_game_register(void) { pc_event_log_set_text(&kEventLogText); }
