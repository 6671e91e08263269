// The heap diagnostics: usage, peaks and failures of the console OS heaps, traces of the
// callers of chosen cell sizes and a census by size; summaries, failures, a watched address
// and free-list checks of the engine's KX heap. The counters are always kept, as they cost
// next to nothing; everything that prints waits for its environment switch, so a normal run
// says nothing. The state is a class so that tests run it on their own clock, stack source
// and output; the game's entries (pc_heap_*, the OS heap's diagnostics table) share one.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

namespace pc_heap {

constexpr int kHeaps = 16;
constexpr size_t kTraceSizesMax = 8;
constexpr uint32_t kTracesPerSize = 40;
constexpr size_t kCensusSizesMax = 512;
constexpr uint32_t kCensusReportsMax = 200;
constexpr uint32_t kPeriodFrames = 18000;

// VASK_HEAP_TRACE: up to 8 numbers (decimal, 0x hexadecimal, leading-0 octal) separated by
// commas; reading stops at the first text that is no number or a separator other than a
// comma. Returns how many were read into `out`.
size_t parse_sizes(const char* text, uint32_t out[kTraceSizesMax]);
// VASK_HEAP_LOG_KX: the KX summary's period in game frames; missing, unreadable or below 60
// gives 18000.
uint32_t parse_kx_period(const char* text);
// VASK_HEAP_KX_WATCH: an address (bases as above); 0 when missing or unreadable.
uint64_t parse_address(const char* text);

// Where a diagnostics object gets what lies outside it.
struct Sources {
  FILE* out = nullptr;  // every line ("[heap] ...")
  const char* (*env)(const char* name) = nullptr;  // the switches, each read once
  uint32_t (*frame)() = nullptr;  // the game frame
  int (*stack)(uintptr_t* frames, int max, int skip) = nullptr;  // the caller's stack
  void (*at_exit)() = nullptr;  // called once when the log turns on (registers the report)
  // Copies `size` bytes at `address` into `out`, or false where memory cannot be read: the
  // block dumps look at addresses a broken free list made up.
  bool (*read)(const void* address, void* out, size_t size) = nullptr;
};

// The platform's half: copies memory that may not be mapped without faulting.
bool read_memory(const void* address, void* out, size_t size);

// The diagnostics the game's entries share.
class Diagnostics;
Diagnostics& shared();

class Diagnostics {
 public:
  explicit Diagnostics(const Sources& sources) : src_(sources) {}

  // The OS heaps.
  void created(int heap, uint32_t heap_size);
  void allocated(int heap, uint32_t requested, uint32_t cell_size, void* caller);
  void freed(int heap, uint32_t cell_size);
  bool census_due();
  void census(int heap, bool is_free, int32_t cell_size, bool last);
  void report();

  // The KX heap.
  bool kx_due();
  void kx_report(uint32_t free_total, uint32_t largest, uint32_t blocks, uint32_t failed_size, uint32_t lowest,
                 uint32_t highest_end);
  void kx_bad(const void* block, uint32_t size, uint32_t allocation_size);
  void kx_chain(uint32_t index, const void* block, uint32_t size, const void* next);
  void kx_watch(const void* block, uint32_t size, int kind);
  bool kx_check_on(const char* where);
  void kx_check_fail(const char* where, const void* block, uint32_t size, const void* next, uint32_t index);

  bool log_on();
  int32_t in_use(int heap) const { return valid(heap) ? heaps_[heap].in_use : 0; }
  int32_t peak(int heap) const { return valid(heap) ? heaps_[heap].peak : 0; }
  uint32_t allocations(int heap) const { return valid(heap) ? heaps_[heap].allocations : 0; }
  uint32_t failures(int heap) const { return valid(heap) ? heaps_[heap].failures : 0; }

 private:
  struct Heap {
    int32_t size = 0;
    int32_t in_use = 0;
    int32_t peak = 0;
    uint32_t allocations = 0;
    uint32_t failures = 0;
  };
  struct CensusSize {
    int32_t size = 0;
    uint32_t cells = 0;
  };
  struct CheckPoint {
    const char* name = "none";
    uint32_t frame = 0;
    uintptr_t stack[16] = {};
    int depth = 0;
  };
  static bool valid(int heap) { return heap >= 0 && heap < kHeaps; }
  uint32_t frame() const { return src_.frame != nullptr ? src_.frame() : 0; }
  const char* env(const char* name) const { return src_.env != nullptr ? src_.env(name) : nullptr; }
  void print_stack(int max, int skip);
  void read_traces();
  void dump_around(const void* block, uint32_t size, uint32_t allocation_size);
  void census_print(int heap);

  Sources src_;
  Heap heaps_[kHeaps];
  int log_ = -1;
  // Traces.
  bool traces_read_ = false;
  uint32_t trace_sizes_[kTraceSizesMax] = {};
  uint32_t trace_counts_[kTraceSizesMax] = {};
  size_t trace_count_ = 0;
  // Census.
  CensusSize census_sizes_[kCensusSizesMax];
  size_t census_size_count_ = 0;
  uint32_t census_further_ = 0;
  uint32_t census_cells_ = 0, census_free_cells_ = 0;
  int64_t census_bytes_ = 0, census_free_bytes_ = 0, census_largest_ = 0;
  uint32_t census_reports_ = 0;
  uint32_t period_ = 0;
  bool census_due_ = false;
  // The KX heap.
  int64_t kx_lowest_free_ = -1, kx_smallest_largest_ = -1;
  uint32_t kx_period_frames_ = 0;
  uint32_t kx_period_ = 0;
  bool kx_watch_read_ = false;
  uint64_t kx_watch_ = 0;
  int kx_check_ = -1;
  CheckPoint check_now_, check_before_;
};

}  // namespace pc_heap
