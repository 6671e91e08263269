/*
 * Runs the game's copies between main memory and auxiliary RAM, and under the virtual clock queues
 * their completions by retrace. pc_arq_post first settles which bytes a matching short block keeps
 * out of auxiliary RAM, then either passes the request to ARQPostRequest or copies at once and
 * fills a pending slot. The hook, deliver, later empties the due slots and calls their callbacks.
 * A short block has to be registered before the write that fills it, and that write has to come
 * before a read can get the tail back.
 */
#include "pc_arq.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pc_os_thread.h"
#include "pc_vi.h"

namespace {

struct PendingCopy {
  ARQCallback callback;  // null: free
  ARQRequest* request;
  u32 due;
  u32 seq;
};

enum ShortState { SHORT_FREE = 0, SHORT_EMPTY = 1, SHORT_TAIL = 2 };

// tail is null except in SHORT_TAIL, where it owns the size - room bytes that lie past the room.
struct ShortBlock {
  u32 aram;
  u32 room;
  u32 size;
  u8* tail;
  int state;
};

PendingCopy s_pending[PC_ARQ_MAX_PENDING];
// How many of them wait: the delivery runs at every interrupt point of the game thread,
// which with none in flight has nothing to scan.
int s_in_flight = 0;
u32 s_seq = 0;
ShortBlock s_short[PC_ARQ_MAX_SHORT_BLOCKS];
bool s_env_read = false;
int s_latency = 1;
bool s_log = false;
bool s_hook_installed = false;

void read_env() {
  if (s_env_read) return;
  s_env_read = true;
  const char* latency = getenv("VASK_ARQ_LATENCY");
  // Text that is not a number gives 0, which turns the delay off.
  s_latency = latency == nullptr || latency[0] == '\0' ? 1 : atoi(latency);
  const char* log = getenv("VASK_ARQ_LOG");
  s_log = log != nullptr && log[0] == '1';
}

bool log_on_delivery() {
  const char* log = getenv("VASK_ARQ_LOG");
  return log != nullptr && log[0] == '1';
}

void drop(ShortBlock& b) {
  free(b.tail);
  b = ShortBlock{};
}

void* host(u32 address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

// The callback takes the request's address as 32 bits, so the request must lie below 4 GiB.
void call(ARQCallback callback, ARQRequest* request) {
  callback(static_cast<u32>(reinterpret_cast<uintptr_t>(request)));
}

// The due completions, oldest first.
void deliver() {
  while (s_in_flight > 0) {
    const u32 now = pc_vi_retrace_count();
    PendingCopy* next = nullptr;
    for (PendingCopy& p : s_pending) {
      // The signed difference survives a wrap of the retrace counter: due 0xFFFFFFFF at now 2
      // gives -3, so the entry is due.
      if (p.callback == nullptr || static_cast<s32>(p.due - now) > 0) continue;
      if (next == nullptr || static_cast<s32>(p.seq - next->seq) < 0) next = &p;
    }
    if (next == nullptr) return;
    // The slot is freed and the count lowered before the call, because the callback may post again
    // and change the table; the next pass rescans it.
    const PendingCopy done = *next;
    *next = PendingCopy{};
    --s_in_flight;
    if (log_on_delivery()) {
      fprintf(stderr, "[arq] handed over at retrace %u, game frame %u\n", now, pc_vi_heartbeat);
    }
    call(done.callback, done.request);
  }
}

}  // namespace

extern "C" {

void pc_arq_post(ARQRequest* request, u32 owner, u32 type, u32 priority, u32 source, u32 dest, u32 length,
                 ARQCallback callback, int has_user_callback) {
  read_env();
  const bool write = type == ARQ_TYPE_MRAM_TO_ARAM;
  const u32 aram = write ? dest : source;
  const u32 main = write ? source : dest;
  // The main-memory side is the whole asked length, whatever a short block keeps aside.
  // A range the game cannot have is never touched: nothing is copied and no block
  // changes, and the request still completes.
  const bool main_ok = pc_ar_main_range_ok(main, length, write ? FALSE : TRUE) != FALSE;

  u32 transfer = length;
  for (ShortBlock& b : s_short) {
    if (b.state == SHORT_FREE || !main_ok) continue;
    if (b.aram == aram && b.room < length) {
      if (write && b.state == SHORT_EMPTY) {
        b.tail = static_cast<u8*>(malloc(length - b.room));
        if (b.tail == nullptr) {
          b = ShortBlock{};
        } else {
          memcpy(b.tail, static_cast<const u8*>(host(source)) + b.room, length - b.room);
          b.size = length;
          b.state = SHORT_TAIL;
          transfer = b.room;
        }
        break;
      }
      if (!write && b.state == SHORT_TAIL) {
        // With room 0x100, a tail kept from a write of 0x180 and a read of 0x140, the tail
        // supplies 0x40 bytes and auxiliary RAM the first 0x100.
        const u32 beyond = (b.size < length ? b.size : length) - b.room;
        memcpy(static_cast<u8*>(host(dest)) + b.room, b.tail, beyond);
        transfer = b.room;
        break;
      }
    }
    if (write) {
      const u64 lo = aram, hi = static_cast<u64>(aram) + length;
      const bool overlaps = b.aram < hi && lo < static_cast<u64>(b.aram) + b.room;
      // A write over the room makes the kept tail stale, so the block goes. One still waiting for
      // its first write at this address stays registered.
      if (overlaps && !(b.aram == aram && b.state == SHORT_EMPTY)) drop(b);
    }
  }

  if (s_log) {
    fprintf(stderr, "[arq] post %s aram 0x%X len %u%s at retrace %u, game frame %u%s\n", write ? "to" : "from", aram,
            length, transfer < length ? " (room only, rest kept aside)" : "", pc_vi_retrace_count(), pc_vi_heartbeat,
            has_user_callback ? "" : " (sync)");
  }

  // A null callback has to leave here, since null marks a free pending slot.
  if (!has_user_callback || s_latency <= 0 || callback == nullptr || !pc_vi_virtual_clock()) {
    ARQPostRequest(request, owner, type, priority, source, dest, transfer, callback);
    return;
  }
  if (!s_hook_installed) {
    s_hook_installed = true;
    pc_os_set_deliver_hook(deliver);
    fprintf(stderr, "[arq] ARAM copy completions are handed over %d retrace(s) after the request (replay clock)\n",
            s_latency);
  }
  // A refused copy moved nothing but completes like any other.
  pc_arq_copy(type, source, dest, transfer);
  for (PendingCopy& p : s_pending) {
    if (p.callback != nullptr) continue;
    p = PendingCopy{callback, request, pc_vi_retrace_count() + static_cast<u32>(s_latency), s_seq++};
    ++s_in_flight;
    return;
  }
  // The copy is already done, so this callback runs inside the post, ahead of older ones still
  // waiting.
  fprintf(stderr, "[arq] more than %d copies in flight: one completes at once\n", PC_ARQ_MAX_PENDING);
  call(callback, request);
}

// An entry already registered at this address is replaced and its tail freed. The size is rounded
// up to 32 bytes (100 becomes 128) and later replaced by the length actually written.
void pc_arq_short_block(u32 aram, u32 room, u32 size) {
  for (ShortBlock& b : s_short) {
    if (b.state != SHORT_FREE && b.aram == aram) drop(b);
  }
  ShortBlock* slot = nullptr;
  for (ShortBlock& b : s_short) {
    if (b.state == SHORT_FREE) {
      slot = &b;
      break;
    }
  }
  if (slot == nullptr) {
    fprintf(stderr, "[arq] more than %d short cache blocks: one dropped\n", PC_ARQ_MAX_SHORT_BLOCKS);
    slot = &s_short[0];
    drop(*slot);
  }
  *slot = ShortBlock{aram, room, (size + 31u) & ~31u, nullptr, SHORT_EMPTY};
}

int pc_arq_pending(void) { return s_in_flight; }

// Pending callbacks are discarded without being called; the delivery hook stays installed.
void pc_arq_reset(void) {
  for (PendingCopy& p : s_pending) p = PendingCopy{};
  s_in_flight = 0;
  for (ShortBlock& b : s_short) drop(b);
  s_seq = 0;
  s_env_read = false;
}

}  // extern "C"
