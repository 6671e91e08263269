// The game's readers for the event log, over the message banks, the window system and the
// move records.
#include "debug/event_log_text.h"

#include "doredo/byte_order.hpp"
#include "kx/kx_msg.h"
#include "kx/kx_uses.h"
#include "menu/window.h"
#include "msg/kx_msg_text.h"
#include "records/waza_data.h"
#include "vask/bridge/debug.h"

namespace {

// The stored codes up to the ending zero, asking the message banks before every code so that
// a text without its zero stops at its bank's end.
uint32_t event_log_message(uint32_t key, uint16_t* out, uint32_t cap) {
  const u8* text = reinterpret_cast<const u8*>(KXmsgGetKXchar(key));
  if (text == nullptr || out == nullptr) return 0;
  uint32_t n = 0;
  for (; n < cap; ++n) {
    const u8* at = text + 2 * n;
    if (pc_msg_text_fits(kx_addr32(at, "event_log_text", __LINE__), 2) == 0) {
      pc_msg_text_cut(key);
      break;
    }
    const u16 code = doredo::load_be16(at);
    if (code == 0) break;
    out[n] = code;
  }
  return n;
}

// A dialogue window keeps the key of the message it shows in the first word of its work.
uint32_t event_log_box_key(int32_t window_id) {
  WindowWork* window = windowSearchID(window_id);
  if (window == nullptr) return 0;
  const void* work = windowGetFreeWork(window);
  return work != nullptr ? *static_cast<const u32*>(work) : 0;
}

uint32_t event_log_move_name_key(uint32_t move) { return wazaGetStatus(nullptr, static_cast<u16>(move), 1, 0); }

constexpr PcEventLogText kEventLogText = {event_log_message, event_log_box_key, event_log_move_name_key};

}  // namespace

extern "C" void pc_event_log_game_register(void) { pc_event_log_set_text(&kEventLogText); }
