// The engine's thread table under a sequence of thread operations from random bytes, as game
// code driven by disc data makes them: creation with any key, group, stack size and
// floating-point state, blocking, termination of threads and groups, arguments, passes of
// all threads or of a group, and the close of a finished thread. Between operations the
// input may write over the links of any slot, as damaged memory would leave them. Whatever
// the bytes, the table must end every walk and pass (a loop of links included), read and
// write no slot's neighbour through a link that is no slot, and report the first link the
// check after an operation finds outside the table.
//
// The input's first byte gives the table's size (at most the host's slots); the rest is
// read as operations. The threads run on the host's fibres and read their own operations
// from the same bytes; when the bytes run out they idle as the game's endless threads do,
// yielding every run. The engine heap lies in low memory in one block.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz_low_memory.h"
#include "fuzz_reader.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_thread.h"
#include "kx/kx_thread_host.h"
#include "pelorin/os_stubs.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

using vaskfuzz::Reader;

// The input, read once by the operations at the top and by the running threads alike.
Reader g_in;
// Every thread a creation returned in this input; at most one per operation read.
KXThread* g_made[1u << 12];
uint32_t g_madeCount = 0;
// One past the highest slot a thread was made in.
int32_t g_slotsUsed = 0;
// Whether a link that is no slot has been written into a used slot in this input.
bool g_badLinkPlanted = false;

constexpr uint32_t kGroups[] = {0, 1, 7, 1000, 2000};
// The sizes the game's threads are made with, and a few smaller ones.
constexpr uint32_t kStackSizes[] = {64, 256, 0x1000, 0x2000, 0x4000};

uint32_t group_of(uint8_t b) { return kGroups[b % (sizeof kGroups / sizeof kGroups[0])]; }

// A thread of this input that is still in use, or null.
KXThread* live(uint8_t b) {
  if (g_madeCount == 0) return nullptr;
  KXThread* t = g_made[b % g_madeCount];
  return t->active == 1 ? t : nullptr;
}

uint32_t addr32(const void* p) { return vaskfuzz::LowMemory::address(p); }

// The body every thread runs (fuzz_entry below), which makes threads in its turn.
void* g_entry = nullptr;

void create() {
  const uint8_t affinity = g_in.u8();
  const uint32_t group = group_of(g_in.u8());
  const uint8_t shape = g_in.u8();
  const uint32_t stack = kStackSizes[shape % (sizeof kStackSizes / sizeof kStackSizes[0])];
  KXThread* t = KXthreadCreate(affinity, group, stack, (shape >> 4) & 1, (shape >> 5) & 1, g_entry);
  if (t == nullptr || g_madeCount == sizeof g_made / sizeof g_made[0]) return;
  g_made[g_madeCount++] = t;
  const int32_t slot = int32_t(t - _threadList);
  if (slot + 1 > g_slotsUsed) g_slotsUsed = slot + 1;
}

void set_args(KXThread* t, uint8_t count) {
  switch (count % 4) {
    case 0: KXthreadSetArgs(t, 0); break;
    case 1: KXthreadSetArgs(t, 1, 5u); break;
    case 2: KXthreadSetArgs(t, 8, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u); break;
    default: KXthreadSetArgs(t, 10, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u); break;
  }
}

// The operations a thread and the top both make.
void shared_operation(uint8_t op) {
  switch (op) {
    case 0: create(); break;
    case 1:
      if (KXThread* t = live(g_in.u8())) KXthreadBlock(t);
      break;
    case 2:
      if (KXThread* t = live(g_in.u8())) KXthreadUnblock(t);
      break;
    case 3: KXthreadBlockGroup(group_of(g_in.u8())); break;
    case 4: KXthreadUnblockGroup(group_of(g_in.u8())); break;
    case 5:
      if (KXThread* t = live(g_in.u8())) KXthreadTerminate(addr32(t));
      break;
    default: KXthreadTerminateGroup(group_of(g_in.u8())); break;
  }
}

// A thread's body: up to four operations a run, the run ended early by a yield or its own
// termination, until it reads a return; out of bytes, it idles.
u32 fuzz_entry(u32 a0, u32, u32, u32, u32, u32, u32, u32) {
  for (;;) {
    for (int i = 0; i < 4 && !g_in.done(); ++i) {
      const uint8_t op = g_in.u8() % 10;
      if (op == 7) break;
      if (op == 8) return a0 + op;
      if (op == 9) {
        KXthreadTerminate(KXthreadGetCurrentThread());
        break;
      }
      shared_operation(op);
    }
    _threadSwitch();
  }
}

// Writes over one link of a slot, then runs the check: a link that is no slot in a slot a
// thread was made in must be reported when it is the first of this input (the table
// reports its first damaged link only).
void corrupt() {
  const int32_t slot = int32_t(g_in.u8() % uint32_t(_maxThreads));
  const uint8_t how = g_in.u8();
  KXThread* const base = _threadList;
  KXThread* value = nullptr;
  switch (how % 6) {
    case 0: value = nullptr; break;
    case 1: value = &base[g_in.u8() % uint32_t(_maxThreads)]; break;
    case 2:
      value = reinterpret_cast<KXThread*>(reinterpret_cast<uintptr_t>(&base[g_in.u8() % uint32_t(_maxThreads)]) + 4 +
                                          (how >> 3) % 48);
      break;
    case 3:
      value =
          reinterpret_cast<KXThread*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(_maxThreads) * sizeof(KXThread));
      break;
    case 4: value = reinterpret_cast<KXThread*>(reinterpret_cast<uintptr_t>(base) - sizeof(KXThread)); break;
    default: value = reinterpret_cast<KXThread*>(uintptr_t(g_in.u32())); break;
  }
  KXThread& t = base[slot];
  ((how >> 7) != 0 ? t.prev : t.next) = value;

  const uintptr_t offset = reinterpret_cast<uintptr_t>(value) - reinterpret_cast<uintptr_t>(base);
  const bool bad =
      value != nullptr && (reinterpret_cast<uintptr_t>(value) < reinterpret_cast<uintptr_t>(base) ||
                           offset >= uintptr_t(_maxThreads) * sizeof(KXThread) || offset % sizeof(KXThread) != 0);
  const bool first = bad && slot < g_slotsUsed && !g_badLinkPlanted;
  if (bad && slot < g_slotsUsed) g_badLinkPlanted = true;
  const u32 reports = OSReportCountPC();
  pc_thread_scan(nullptr);
  if (first && OSReportCountPC() == reports) {
    fprintf(stderr, "kx_thread_fuzz: the link %p in slot %d was not reported\n", static_cast<void*>(value), slot);
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  constexpr size_t kHeap = 1u << 20;
  uint8_t* heap = m.block(kHeap);
  if (heap == nullptr) return 0;
  KXlogInit(0, 0);
  KXmemInit(0, heap, heap + kHeap);
  g_entry = reinterpret_cast<void*>(&fuzz_entry);
  g_in = Reader{data, size, 0};
  g_madeCount = 0;
  g_slotsUsed = 0;
  g_badLinkPlanted = false;
  if (KXthread(1 + g_in.u8() % KX_HOST_THREAD_SLOTS) != 1) return 0;

  while (!g_in.done()) {
    const uint8_t op = g_in.u8();
    switch (op % 14) {
      case 7: {
        const uint8_t pick = g_in.u8();
        if (KXThread* t = live(pick)) set_args(t, g_in.u8());
        break;
      }
      case 8: KXthreadExecuteAll(); break;
      case 9: KXthreadExecuteGroup(group_of(g_in.u8())); break;
      case 10:
      case 11: corrupt(); break;
      case 12: pc_thread_scan(nullptr); break;
      case 13:
        // A thread that keeps its result is closed by its maker once it has finished.
        if (g_madeCount != 0) {
          KXThread* t = g_made[g_in.u8() % g_madeCount];
          if (t->autoStart == 0 && t->pad1 != 0) KXthreadClose(t);
        }
        break;
      default: shared_operation(op % 14); break;
    }
  }
  return 0;
}
