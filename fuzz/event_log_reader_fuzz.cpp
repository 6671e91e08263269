// Fuzz target: the game's own reader of a message's stored codes for the event log, over a
// message bank from random bytes opened as a room opens one from the disc (in a block of the
// engine heap with a poisoned zone after it, so that AddressSanitizer reports a read past
// its end). The reader is the one the game registers with the event log; every message the
// bank's entries name, and one it does not, goes through the log's short and long bank texts
// into small and large buffers, each of which must end inside its buffer. The message
// engine's sources are compiled in, so that they carry the coverage; the port's sharp atlas
// and font lab, which it calls, are left out by link wraps, and the reader's registration
// is seen through one.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz_message_bank.h"
#include "msg/kx_msg_engine.h"
#include "debug/event_log_text.h"
#include "msg/msgctrl.h"
#include "pc_event_log.h"
#include "vask/bridge/debug.h"

extern "C" {
void __real_pc_event_log_set_text(const PcEventLogText* text);
void __wrap_pc_event_log_set_text(const PcEventLogText* text);
}

namespace {

const PcEventLogText* g_text = nullptr;

void must_end_inside(const char* text, size_t cap) {
  if (memchr(text, 0, cap) == nullptr) abort();
}

void read_through_the_log(uint32_t key) {
  char small[7];
  char large[1024];
  pc_event_log::bank_text(g_text, key, small, sizeof small);
  must_end_inside(small, sizeof small);
  pc_event_log::bank_text(g_text, key, large, sizeof large);
  must_end_inside(large, sizeof large);
  pc_event_log::long_bank_text(g_text, key, small, sizeof small);
  must_end_inside(small, sizeof small);
  pc_event_log::long_bank_text(g_text, key, large, sizeof large);
  must_end_inside(large, sizeof large);
  // The service other logs read the same text through.
  pc_msg_text_utf8(key, large, sizeof large);
  must_end_inside(large, sizeof large);
}

}  // namespace

extern "C" void __wrap_pc_event_log_set_text(const PcEventLogText* text) {
  g_text = text;
  __real_pc_event_log_set_text(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vaskfuzz::LowMemory memory;
  pc_msgctrl_table_fill();  // the table a disc holds
  KXmsgSetCtrlFunc(msgctrlcode);
  pc_event_log_game_register();
  if (g_text == nullptr || g_text->message == nullptr) abort();
  vaskfuzz::over_message_bank(memory, data, size, read_through_the_log);
  return 0;
}
