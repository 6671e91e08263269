// The card's console-like timing: while "fast_loading" is off, each card operation keeps
// its slot busy for as many retraces as the console's card took (a mount 5, a check none,
// a read one per 7,900 bytes, a write one per 1,600 bytes and 2 more, anything else 1),
// one operation after another, so that the game's card task waits as long as it did.
// Also the card's last use, and the card task record's log.
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <climits>

#include "pc_options.h"
#include "pc_saves_internal.h"
#include "pelorin/card.h"
#include "pelorin/vi.h"

namespace {

int (*s_option)(const char* id) = nullptr;
uint32_t (*s_retraces)(void) = nullptr;
uint32_t s_due[2] = {0, 0};
std::atomic<int64_t> s_last_use{INT64_MIN};

struct TaskSnapshot {
  bool valid = false;
  int32_t kind = 0;
  int32_t state = 0;
  int32_t resume = 0;
  int32_t result = 0;
};
TaskSnapshot s_task;

bool timing_on() { return (s_option != nullptr ? s_option : pc_option)("fast_loading") == 0; }

uint32_t retraces() { return s_retraces != nullptr ? s_retraces() : VIGetRetraceCount(); }

uint32_t fields_of(const char* op, int32_t bytes) {
  const uint32_t n = bytes > 0 ? uint32_t(bytes) : 0;
  if (strcmp(op, "mount") == 0) return 5;
  if (strcmp(op, "check") == 0) return 0;
  if (strcmp(op, "read") == 0) return n / 7900;
  if (strcmp(op, "write") == 0) return n / 1600 + 2;
  return 1;
}

void op_started(s32 chan, const char* op, s32 bytes) { pc_card_timing_op(chan, op, bytes); }

bool busy(s32 chan) { return pc_card_timing_busy(chan) != 0; }

int32_t word(const void* record, size_t offset) {
  int32_t v;
  memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}

}  // namespace

extern "C" {

void pc_card_timing_init(void) { doredo_card_set_timing_hooks(op_started, busy); }

void pc_card_timing_set_sources(int (*option)(const char*), uint32_t (*retrace_count)(void)) {
  s_option = option;
  s_retraces = retrace_count;
  s_due[0] = s_due[1] = 0;
  s_last_use.store(INT64_MIN);
  s_task = TaskSnapshot{};
}

void pc_card_timing_op(int32_t chan, const char* op, int32_t bytes) {
  s_last_use.store(pc_saves::now_ms());
  if (op == nullptr) op = "?";
  if (chan != 0 && chan != 1) return;
  const char slot = chan == 0 ? 'A' : 'B';
  if (!timing_on()) {
    printf("[card] %s on slot %c (%d bytes)\n", op, slot, int(bytes));
    return;
  }
  const uint32_t now = retraces();
  const uint32_t from = int32_t(s_due[chan] - now) > 0 ? s_due[chan] : now;
  s_due[chan] = from + fields_of(op, bytes);
  printf("[card] %s on slot %c (%d bytes): busy until retrace %u (now %u)\n", op, slot, int(bytes),
         unsigned(s_due[chan]), unsigned(now));
}

int pc_card_timing_busy(int32_t chan) {
  if (chan != 0 && chan != 1) return 0;
  return timing_on() && int32_t(s_due[chan] - retraces()) > 0 ? 1 : 0;
}

int pc_card_used_within(unsigned ms) {
  const int64_t last = s_last_use.load();
  return last != INT64_MIN && pc_saves::now_ms() - last < int64_t(ms) ? 1 : 0;
}

void pc_card_task_watch(const void* record, uint32_t game_frame) {
  if (record == nullptr) {
    s_task = TaskSnapshot{};
    return;
  }
  // The game's MemcardTaskState: kind at 0, state at 12, resume at 16, channel at 20 and
  // card result at 40, words in host order.
  TaskSnapshot now{true, word(record, 0), word(record, 12), word(record, 16), word(record, 40)};
  if (s_task.valid && now.kind == s_task.kind && now.state == s_task.state && now.resume == s_task.resume &&
      now.result == s_task.result) {
    return;
  }
  s_task = now;
  const int32_t chan = word(record, 20);
  const int32_t sdk = chan == 0 || chan == 1 ? CARDGetResultCode(chan) : CARD_RESULT_FATAL_ERROR;
  printf("[card] task frame %u: kind %d state %d resume %d card_result %d sdk %d\n", unsigned(game_frame),
         int(now.kind), int(now.state), int(now.resume), int(now.result), int(sdk));
}

}  // extern "C"
