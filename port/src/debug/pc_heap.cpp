// The heap diagnostics' state and lines. Every entry only reads and prints; the counts of
// traces, census reports and dumped rows are capped, so a long run cannot flood the log.
#include "pc_heap.h"

#include <string.h>

namespace pc_heap {
namespace {

// One number with the base its prefix gives; false when there is none or it overflows.
bool read_number(const char** at, uint64_t* out) {
  // Works on a copy, so that a failed read leaves both the caller's position and *out as they
  // were.
  const char* p = *at;
  unsigned base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    // The leading zero is not skipped but read as a digit, so a plain "0" still counts as a
    // number; "010" gives 8.
    base = 8;
  }
  uint64_t value = 0;
  int digits = 0;
  for (;; ++p) {
    unsigned d;
    if (*p >= '0' && *p <= '9') d = static_cast<unsigned>(*p - '0');
    else if (*p >= 'a' && *p <= 'f') d = static_cast<unsigned>(*p - 'a' + 10);
    else if (*p >= 'A' && *p <= 'F') d = static_cast<unsigned>(*p - 'A' + 10);
    else break;
    // A digit too large for the base ends the number without an error: "12ab" reads as 12 and
    // leaves "ab" for the caller to judge.
    if (d >= base) break;
    // Tested before multiplying: the division tells whether value * base + d would still fit in 64
    // bits.
    if (value > (UINT64_MAX - d) / base) return false;
    value = value * base + d;
    ++digits;
  }
  // Catches text with no digits at all, including a bare "0x".
  if (digits == 0) return false;
  *at = p;
  *out = value;
  return true;
}

void skip_blanks(const char** at) {
  while (**at == ' ' || **at == '\t') ++*at;
}

}  // namespace

// Reads up to kTraceSizesMax sizes and stops at the first bad one, keeping those before it: "64,
// 0x80, x" gives 64 and 128. Duplicates are kept.
size_t parse_sizes(const char* text, uint32_t out[kTraceSizesMax]) {
  if (text == nullptr) return 0;
  size_t count = 0;
  const char* at = text;
  while (count < kTraceSizesMax) {
    skip_blanks(&at);
    uint64_t value = 0;
    if (!read_number(&at, &value) || value > UINT32_MAX) break;
    out[count++] = static_cast<uint32_t>(value);
    skip_blanks(&at);
    if (*at != ',') break;
    ++at;
  }
  return count;
}

// Gives either a number of at least 60 or kPeriodFrames, so a 0 in the text never reaches the
// division in kx_due(), where 0 stands for a period not read yet.
uint32_t parse_kx_period(const char* text) {
  if (text == nullptr) return kPeriodFrames;
  const char* at = text;
  skip_blanks(&at);
  uint64_t value = 0;
  if (!read_number(&at, &value)) return kPeriodFrames;
  skip_blanks(&at);
  if (*at != '\0' || value < 60 || value > UINT32_MAX) return kPeriodFrames;
  return static_cast<uint32_t>(value);
}

// 0 stands for no address, which kx_watch() takes as nothing to watch. Anything but blanks after
// the number makes the whole text invalid.
uint64_t parse_address(const char* text) {
  if (text == nullptr) return 0;
  const char* at = text;
  skip_blanks(&at);
  uint64_t value = 0;
  if (!read_number(&at, &value)) return 0;
  skip_blanks(&at);
  return *at == '\0' ? value : 0;
}

// A negative log_ means that the environment has not been asked yet. The answer is kept, so
// at_exit is called at most once, and only with the log on.
bool Diagnostics::log_on() {
  if (log_ < 0) {
    log_ = env("VASK_HEAP_LOG") != nullptr ? 1 : 0;
    if (log_ == 1 && src_.at_exit != nullptr) src_.at_exit();
  }
  return log_ == 1;
}

void Diagnostics::print_stack(int max, int skip) {
  uintptr_t frames[24];
  if (max > 24) max = 24;
  // The extra 1 leaves out print_stack's own frame, besides those the caller wants skipped.
  const int n = src_.stack != nullptr ? src_.stack(frames, max, skip + 1) : 0;
  // Bounded by max as well as n, so a larger count from the stack reader cannot run past the
  // array. With no frames, the newline below still ends the line the caller began.
  for (int i = 0; i < n && i < max; ++i) fprintf(src_.out, " %p", reinterpret_cast<void*>(frames[i]));
  fputc('\n', src_.out);
}

void Diagnostics::created(int heap, uint32_t heap_size) {
  if (!valid(heap)) return;
  // Everything counted so far is dropped, so a heap created again under the same number starts
  // from zero.
  heaps_[heap] = Heap{};
  heaps_[heap].size = static_cast<int32_t>(heap_size);
}

void Diagnostics::read_traces() {
  // Set even when no sizes are found, so that the environment is read once and not at each
  // allocation.
  traces_read_ = true;
  trace_count_ = parse_sizes(env("VASK_HEAP_TRACE"), trace_sizes_);
}

// A cell_size of 0 reports a failed allocation. Otherwise in_use grows by the cell's size and not
// by the bytes requested, so freed() must be given the same cell size for the sum to come back
// down.
void Diagnostics::allocated(int heap, uint32_t requested, uint32_t cell_size, void* caller) {
  if (!valid(heap)) return;
  Heap& h = heaps_[heap];
  if (cell_size == 0) {
    ++h.failures;
    if (log_on())
      fprintf(src_.out, "[heap] heap %d: allocation of %u bytes FAILED (%ld bytes in use, peak %ld; called from %p)\n",
              heap, requested, static_cast<long>(h.in_use), static_cast<long>(h.peak), caller);
    return;
  }
  ++h.allocations;
  // Sums wrap as the console's 32-bit counters do, never into undefined overflow.
  h.in_use = static_cast<int32_t>(static_cast<uint32_t>(h.in_use) + cell_size);
  if (!traces_read_) read_traces();
  for (size_t i = 0; i < trace_count_; ++i) {
    // Traces do not depend on the heap log being on. Each listed size has its own counter, so a
    // size listed twice is printed twice for one allocation.
    if (trace_sizes_[i] != cell_size || trace_counts_[i] >= kTracesPerSize) continue;
    ++trace_counts_[i];
    fprintf(src_.out, "[heap] trace heap %d cell %u (#%u) at game frame %u:", heap, cell_size, trace_counts_[i],
            frame());
    print_stack(24, 1);
  }
  if (h.in_use > h.peak) h.peak = h.in_use;
  if (log_ == 0) return;
  if (!log_on()) return;
  const uint32_t period = frame() / kPeriodFrames;
  // The lines for all heaps come with the first allocation seen in a new period; later ones in
  // that period return here.
  if (period == period_) return;
  period_ = period;
  // Only a request: the census runs when a caller asks census_due() and then passes the cells in.
  census_due_ = true;
  for (int i = 0; i < kHeaps; ++i) {
    if (heaps_[i].size == 0) continue;
    fprintf(src_.out, "[heap] game frame %u: heap %d in use %ld of %ld (peak %ld), %u allocations\n", frame(), i,
            static_cast<long>(heaps_[i].in_use), static_cast<long>(heaps_[i].size), static_cast<long>(heaps_[i].peak),
            heaps_[i].allocations);
  }
}

void Diagnostics::freed(int heap, uint32_t cell_size) {
  if (!valid(heap)) return;
  heaps_[heap].in_use = static_cast<int32_t>(static_cast<uint32_t>(heaps_[heap].in_use) - cell_size);
}

// Asking clears the request, so each one is answered with true once.
bool Diagnostics::census_due() {
  const bool due = census_due_;
  census_due_ = false;
  return due;
}

// Takes one cell per call and then a closing call with last set, which prints the totals and
// ignores the cell arguments. Cells of different heaps must not be mixed before that call, because
// the sums are shared.
void Diagnostics::census(int heap, bool is_free, int32_t cell_size, bool last) {
  // Past the report limit the cells are no longer collected either, so the sums stay at the zeros
  // left by the last print.
  if (!log_on() || census_reports_ >= kCensusReportsMax) return;
  if (last) {
    census_print(heap);
    return;
  }
  if (is_free) {
    ++census_free_cells_;
    census_free_bytes_ += cell_size;
    if (cell_size > census_largest_) census_largest_ = cell_size;
    return;
  }
  ++census_cells_;
  census_bytes_ += cell_size;
  for (size_t i = 0; i < census_size_count_; ++i) {
    if (census_sizes_[i].size == cell_size) {
      ++census_sizes_[i].cells;
      return;
    }
  }
  if (census_size_count_ < kCensusSizesMax) {
    census_sizes_[census_size_count_++] = CensusSize{cell_size, 1};
  } else {
    // Once the table is full, a new size is not listed on its own, though its cells and bytes are
    // already in the totals above.
    ++census_further_;
  }
}

void Diagnostics::census_print(int heap) {
  fprintf(src_.out,
          "[heap] census of heap %d at game frame %u: %u allocated cells, %ld bytes; %u free cells, %ld bytes, "
          "largest %ld\n",
          heap, frame(), census_cells_, static_cast<long>(census_bytes_), census_free_cells_,
          static_cast<long>(census_free_bytes_), static_cast<long>(census_largest_));
  bool printed[kCensusSizesMax] = {};
  // Each pass picks the size with the most bytes in total among those not printed, so 100 cells of
  // 32 bytes (3200) come before one cell of 2048. At most 25 sizes are shown.
  for (int line = 0; line < 25; ++line) {
    size_t best = kCensusSizesMax;
    // Starts below zero so that an entry with a total of 0 bytes can still be chosen.
    int64_t best_bytes = -1;
    for (size_t i = 0; i < census_size_count_; ++i) {
      const int64_t bytes = static_cast<int64_t>(census_sizes_[i].size) * census_sizes_[i].cells;
      if (!printed[i] && bytes > best_bytes) {
        best = i;
        best_bytes = bytes;
      }
    }
    // No entry was chosen in this pass, so all sizes are printed.
    if (best == kCensusSizesMax) break;
    printed[best] = true;
    fprintf(src_.out, "[heap]   cell size %ld x %u = %ld bytes\n", static_cast<long>(census_sizes_[best].size),
            census_sizes_[best].cells, static_cast<long>(best_bytes));
  }
  if (census_further_ != 0) fprintf(src_.out, "[heap]   (%u cells of further sizes not grouped)\n", census_further_);
  // The next census adds to these same fields, so without the reset it would include the cells of
  // this one.
  census_size_count_ = 0;
  census_further_ = census_cells_ = census_free_cells_ = 0;
  census_bytes_ = census_free_bytes_ = census_largest_ = 0;
  ++census_reports_;
}

void Diagnostics::report() {
  bool any = false;
  for (int i = 0; i < kHeaps; ++i) {
    const Heap& h = heaps_[i];
    if (h.size == 0 && h.allocations == 0 && h.failures == 0) continue;
    any = true;
    // Multiplied in 64 bits: a peak of 30000000 times 100 would not fit in 32. For a size of
    // 40000000 it gives 75. A heap with no recorded size shows 0 instead of dividing by it.
    const long percent = h.size != 0 ? static_cast<long>(static_cast<int64_t>(h.peak) * 100 / h.size) : 0;
    fprintf(src_.out, "[heap] heap %d: %ld bytes, %ld in use, peak %ld (%ld%%), %u allocations, %u failed\n", i,
            static_cast<long>(h.size), static_cast<long>(h.in_use), static_cast<long>(h.peak), percent, h.allocations,
            h.failures);
  }
  if (!any)
    fprintf(src_.out, "[heap] no SDK heap activity recorded (the allocator's TARGET_PC calls are not in this build)\n");
}

// True at most once in a period. With a period of 60, frames 60 to 119 all give 1, so only the
// first call among them reports.
bool Diagnostics::kx_due() {
  if (!log_on()) return false;
  if (kx_period_frames_ == 0) kx_period_frames_ = parse_kx_period(env("VASK_HEAP_LOG_KX"));
  const uint32_t period = frame() / kx_period_frames_;
  if (period == kx_period_) return false;
  kx_period_ = period;
  return true;
}

void Diagnostics::kx_report(uint32_t free_total, uint32_t largest, uint32_t blocks, uint32_t failed_size,
                            uint32_t lowest, uint32_t highest_end) {
  if (!log_on()) return;
  // A failed allocation prints its own line and leaves the lows as they are; the other arguments
  // are not used.
  if (failed_size != 0) {
    fprintf(src_.out, "[heap] KX heap: allocation of %u bytes FAILED at game frame %u\n", failed_size, frame());
    return;
  }
  // A negative low means that there has been no report yet, so the first one sets it.
  if (kx_lowest_free_ < 0 || free_total < kx_lowest_free_) kx_lowest_free_ = free_total;
  if (kx_smallest_largest_ < 0 || largest < kx_smallest_largest_) kx_smallest_largest_ = largest;
  // The end is exclusive, so a list ending exactly at 0x81800000 is still inside. With no blocks
  // the two bounds are not judged.
  const bool outside = blocks != 0 && (lowest < 0x80000000u || highest_end > 0x81800000u);
  fprintf(src_.out,
          "[heap] game frame %u: KX heap free %ld bytes in %u blocks, largest %ld (lowest free so far %ld, smallest "
          "largest %ld), free list 0x%llx-0x%llx%s\n",
          frame(), static_cast<long>(free_total), blocks, static_cast<long>(largest),
          static_cast<long>(kx_lowest_free_), static_cast<long>(kx_smallest_largest_),
          static_cast<unsigned long long>(lowest), static_cast<unsigned long long>(highest_end),
          outside ? " OUTSIDE the arena" : "");
}

void Diagnostics::dump_around(const void* block, uint32_t size, uint32_t allocation_size) {
  fprintf(src_.out, "[heap] KX heap: free block %p claims %u bytes (0x%x) for an allocation of %u; bytes around it:\n",
          block, size, size, allocation_size);
  // Four rows of 16 bytes lie before the block and four from its start on, so damage that runs in
  // from the memory in front shows too.
  const uintptr_t start = reinterpret_cast<uintptr_t>(block) - 64;
  for (int row = 0; row < 8; ++row) {
    const uintptr_t at = start + static_cast<uintptr_t>(row) * 16;
    uint8_t bytes[16];
    fprintf(src_.out, "[heap]   %p:", reinterpret_cast<void*>(at));
    // The bytes go through the caller's reader because the address may itself be bad. One
    // unreadable row does not stop the others from being tried.
    if (src_.read == nullptr || !src_.read(reinterpret_cast<const void*>(at), bytes, sizeof bytes)) {
      fputs(" unreadable\n", src_.out);
      continue;
    }
    for (uint8_t b : bytes) fprintf(src_.out, " %02x", b);
    fputc('\n', src_.out);
  }
}

void Diagnostics::kx_bad(const void* block, uint32_t size, uint32_t allocation_size) {
  dump_around(block, size, allocation_size);
}

void Diagnostics::kx_chain(uint32_t index, const void* block, uint32_t size, const void* next) {
  fprintf(src_.out, "[heap]   free list %d: block %p size %u (0x%x) next %p\n", static_cast<int>(index), block, size,
          size, next);
}

void Diagnostics::kx_watch(const void* block, uint32_t size, int kind) {
  if (!kx_watch_read_) {
    kx_watch_read_ = true;
    kx_watch_ = parse_address(env("VASK_HEAP_KX_WATCH"));
  }
  if (kx_watch_ == 0) return;
  const uint64_t from = reinterpret_cast<uintptr_t>(block);
  // Hits when the watched address lies inside the block: for 0x80001010, a block at 0x80001000 of
  // 0x20 bytes gives an offset of 0x10 and matches. Subtracting avoids an end address that could
  // overflow, and a size of 0 never matches.
  if (kx_watch_ < from || kx_watch_ - from >= size) return;
  fprintf(src_.out, "[heap] KX watch: %s of %p (%u bytes) at game frame %u, stack:", kind == 70 ? "free" : "allocation",
          block, size, frame());
  print_stack(24, 1);
}

bool Diagnostics::kx_check_on(const char* where) {
  if (kx_check_ < 0) kx_check_ = env("VASK_HEAP_KX_CHECK") != nullptr ? 1 : 0;
  if (kx_check_ != 1) return false;
  // Called ahead of each check. The former record moves aside, so if this check fails,
  // check_before_ names the one before it, which had passed, as a failure turns checking off.
  check_before_ = check_now_;
  // Only the pointer is kept, so the name must stay valid until a later check has replaced it or
  // reported it.
  check_now_.name = where != nullptr ? where : "?";
  check_now_.frame = frame();
  check_now_.depth = src_.stack != nullptr ? src_.stack(check_now_.stack, 16, 1) : 0;
  return true;
}

void Diagnostics::kx_check_fail(const char* where, const void* block, uint32_t size, const void* next, uint32_t index) {
  if (kx_check_ != 1) return;
  fprintf(src_.out, "[heap] KX check: free list entry %d at %p (size %u, next %p) is bad, %s, game frame %u; stack:",
          static_cast<int>(index), block, size, next, where != nullptr ? where : "?", frame());
  print_stack(24, 1);
  fprintf(src_.out, "[heap] KX check: the last check that passed: %s, game frame %u; stack:", check_before_.name,
          check_before_.frame);
  // The limit of 16 matches the number of frames kx_check_on() asks for.
  for (int i = 0; i < check_before_.depth && i < 16; ++i)
    fprintf(src_.out, " %p", reinterpret_cast<void*>(check_before_.stack[i]));
  fputc('\n', src_.out);
  // Without a block or a size there is nothing to dump around. The 0 stands in for the allocation
  // size, as no allocation is involved here.
  if (block != nullptr && size != 0) dump_around(block, size, 0);
  // One corruption is reported once: what follows from it would only repeat it.
  kx_check_ = 0;
}

}  // namespace pc_heap
