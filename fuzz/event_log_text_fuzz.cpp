// Fuzz target: a message's stored codes as the event log reads them from a bank (the data,
// two bytes a code), through the short and long bank texts, the text conversion into small
// and large buffers, a speaker's name, and a dialogue box that shows the message and leaves it
// unmeasured or measured. Every text must end inside its buffer.
#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "pc_event_log.h"

namespace {

std::vector<uint16_t> g_codes;
uint32_t g_shown = 0;

uint32_t fuzz_message(uint32_t key, uint16_t* out, uint32_t cap) {
  if (key != 1) return 0;
  uint32_t n = 0;
  for (; n < cap && n < g_codes.size(); ++n) out[n] = g_codes[n];
  return n;
}
uint32_t fuzz_box(int32_t window) { return window == 0x40 ? g_shown : 0; }
uint32_t fuzz_move(uint32_t) { return 1; }

const PcEventLogText kFuzzText = {fuzz_message, fuzz_box, fuzz_move};

void must_end_inside(const char* text, size_t cap) {
  if (memchr(text, 0, cap) == nullptr) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* sink = fopen("/dev/null", "w");
  if (sink == nullptr) return 0;
  g_codes.assign(size / 2, 0);
  for (size_t i = 0; i < g_codes.size(); ++i) g_codes[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));

  char small[7];
  char large[1024];
  pc_event_log::bank_text(&kFuzzText, 1, small, sizeof small);
  must_end_inside(small, sizeof small);
  pc_event_log::bank_text(&kFuzzText, 1, large, sizeof large);
  must_end_inside(large, sizeof large);
  pc_event_log::long_bank_text(&kFuzzText, 1, small, sizeof small);
  must_end_inside(small, sizeof small);
  pc_event_log::long_bank_text(&kFuzzText, 1, large, sizeof large);
  must_end_inside(large, sizeof large);
  pc_event_log::to_text(g_codes.data(), g_codes.size(), small, sizeof small);
  must_end_inside(small, sizeof small);

  volatile uint32_t frame = 1;
  pc_event_log::Log log(pc_event_log::Sources{sink, &frame});
  log.set_text(&kFuzzText);
  log.character_talk(0, 100, 1, 3, 1);
  if (strlen(log.move_name(7)) >= 64) abort();
  g_shown = 1;
  log.dialog_frame();
  log.message_measured(1, g_codes.data(), static_cast<uint32_t>(g_codes.size()));
  g_shown = 2;
  log.dialog_frame();
  g_shown = 1;
  log.dialog_frame();
  g_shown = 0;
  log.dialog_frame();  // leaves unmeasured: the long bank text
  return 0;
}
