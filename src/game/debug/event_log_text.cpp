// The game's readers for the event log, over the message banks, the window system and the
// move records.
#include "debug/event_log_text.h"

#include "doredo/byte_order.hpp"
#include "doredo/message_codes.hpp"
#include "field/floor.h"
#include "kx/kx_msg.h"
#include "kx/kx_uses.h"
#include "menu/window.h"
#include "msg/kx_msg_text.h"
#include "records/waza_data.h"
#include "vask/bridge/debug.h"

namespace {

// The stored codes up to the ending zero, read as the message engine reads them: a letter is
// a 16-bit unit, the mark 0xFFFF is followed by its code in one byte and by the code's
// arguments a byte each, and each comes out as one unit. The message banks are asked before
// every read, so that a text without its zero stops at its bank's end.
uint32_t event_log_message(uint32_t key, uint16_t* out, uint32_t cap) {
  const u8* at = reinterpret_cast<const u8*>(KXmsgGetKXchar(key));
  if (at == nullptr || out == nullptr) return 0;
  auto fits = [&](u32 bytes) {
    if (pc_msg_text_fits(kx_addr32(at, "event_log_text", __LINE__), bytes) != 0) return true;
    pc_msg_text_cut(key);
    return false;
  };
  uint32_t n = 0;
  // Each pass writes at least one unit: the loop ends within cap passes.
  while (n < cap && fits(2)) {
    const u16 unit = doredo::load_be16(at);
    if (unit == 0) break;
    at += 2;
    out[n++] = unit;
    if (unit != 0xFFFF) continue;
    if (n == cap || !fits(1)) break;
    const u8 code = *at++;
    out[n++] = code;
    const size_t arguments = doredo::message::control_arguments(code);
    for (size_t i = 0; i < arguments && n < cap; ++i) {
      if (!fits(1)) return n;
      out[n++] = *at++;
    }
  }
  return n;
}

// The room the game is in now: the one a pushed room went back to once it ends.
uint32_t event_log_room() { return lbl_8047ACC8 != nullptr ? std092_getCurrentRoomID() : 0; }

// A dialogue window keeps the key of the message it shows in the first word of its work.
uint32_t event_log_box_key(int32_t window_id) {
  WindowWork* window = windowSearchID(window_id);
  if (window == nullptr) return 0;
  const void* work = windowGetFreeWork(window);
  return work != nullptr ? *static_cast<const u32*>(work) : 0;
}

uint32_t event_log_move_name_key(uint32_t move) { return wazaGetStatus(nullptr, static_cast<u16>(move), 1, 0); }

constexpr PcEventLogText kEventLogText = {event_log_message, event_log_box_key, event_log_move_name_key,
                                          event_log_room};

}  // namespace

extern "C" void pc_event_log_game_register(void) { pc_event_log_set_text(&kEventLogText); }
