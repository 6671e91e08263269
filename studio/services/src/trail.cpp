// The action trail's ring. The window thread writes notes while a crash or hang thread
// may read: each slot's words are atomics under a sequence number that names the note it
// holds and is odd while it is written, so a reader keeps a copy only when the number
// named that note, finished, before and after the copy.
#include "studio/trail.h"

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <cstdint>

#include "services_sys.h"

namespace studio {
namespace trail_local {
namespace {

constexpr int kKeep = 64;
constexpr size_t kCat = 12;
constexpr size_t kText = 200;
constexpr size_t kLine = 236;
constexpr size_t kWords = 1 + (kCat + 7) / 8 + (kText + 7) / 8;
// A slot that a writer keeps changing under a reader is given up after this many tries.
constexpr int kReadTries = 4;

struct Slot {
  std::atomic<uint32_t> seq{0};
  std::atomic<uint64_t> words[kWords];
};

struct Note {
  double t = 0;
  char cat[kCat] = {};
  char text[kText] = {};
};

Slot s_ring[kKeep];
std::atomic<int> s_count{0};
std::atomic<TrailSink> s_sink{nullptr};
std::atomic<double> s_t0{-1.0};

void pack(const Note& n, uint64_t (&w)[kWords]) {
  unsigned char bytes[kWords * 8] = {};
  memcpy(bytes, &n.t, 8);
  memcpy(bytes + 8, n.cat, kCat);
  memcpy(bytes + 8 + ((kCat + 7) / 8) * 8, n.text, kText);
  memcpy(w, bytes, sizeof bytes);
}

void unpack(const uint64_t (&w)[kWords], Note& n) {
  unsigned char bytes[kWords * 8];
  memcpy(bytes, w, sizeof bytes);
  memcpy(&n.t, bytes, 8);
  memcpy(n.cat, bytes + 8, kCat);
  memcpy(n.text, bytes + 8 + ((kCat + 7) / 8) * 8, kText);
  n.cat[kCat - 1] = 0;
  n.text[kText - 1] = 0;
}

bool read_slot(int index, Note& out) {
  Slot& s = s_ring[index % kKeep];
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    const uint32_t before = s.seq.load(std::memory_order_acquire);
    if (before == 2u * uint32_t(index) + 1u) continue;  // being written: try again
    if (before != 2u * uint32_t(index) + 2u) return false;  // already overwritten
    uint64_t w[kWords];
    for (size_t k = 0; k < kWords; ++k) w[k] = s.words[k].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (s.seq.load(std::memory_order_relaxed) != before) continue;
    unpack(w, out);
    return true;
  }
  return false;
}

int format_line(const Note& n, char* out, size_t size) {
  return snprintf(out, size, "%8.3f %-7s %s", n.t, n.cat, n.text);
}

void copy_cut(char* dst, size_t cap, const char* src) {
  size_t n = src ? strlen(src) : 0;
  if (n > cap - 1) n = cap - 1;
  if (n) memcpy(dst, src, n);
  dst[n] = 0;
}

}  // namespace
}  // namespace trail_local

void trail_set_sink(TrailSink sink) {
  using namespace trail_local;
  s_sink.store(sink);
  double unset = -1.0;
  s_t0.compare_exchange_strong(unset, sys::uptime_seconds());
}

void trail_note(const char* category, const char* text) {
  using namespace trail_local;
  const int k = s_count.load(std::memory_order_relaxed);
  const double now = sys::uptime_seconds();
  double unset = -1.0;
  s_t0.compare_exchange_strong(unset, now);
  Note n;
  n.t = now - s_t0.load();
  copy_cut(n.cat, kCat, category);
  copy_cut(n.text, kText, text);
  uint64_t w[kWords];
  pack(n, w);
  Slot& s = s_ring[k % kKeep];
  // The sequence number names the note: 2k + 1 while note k is written, 2k + 2 after.
  s.seq.store(2u * uint32_t(k) + 1u, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  for (size_t i = 0; i < kWords; ++i) s.words[i].store(w[i], std::memory_order_relaxed);
  s.seq.store(2u * uint32_t(k) + 2u, std::memory_order_release);
  s_count.store(k + 1, std::memory_order_release);
  if (TrailSink sink = s_sink.load()) {
    char line[kLine];
    if (format_line(n, line, sizeof line) >= 0) sink(line);
  }
}

int trail_last(int n, char* out, size_t size) {
  using namespace trail_local;
  if (!out || size == 0) return 0;
  out[0] = 0;
  const int total = s_count.load(std::memory_order_acquire);
  int count = n < total ? n : total;
  if (count > kKeep) count = kKeep;
  if (count <= 0) return 0;
  size_t used = 0;
  int lines = 0;
  for (int k = total - count; k < total; ++k) {
    Note note;
    // A note being rewritten by the window thread is left out rather than shown torn.
    if (!read_slot(k, note)) continue;
    char line[kLine];
    const int len = format_line(note, line, sizeof line);
    if (len < 0) break;
    if (used + size_t(len) + 2 > size) break;
    memcpy(out + used, line, size_t(len));
    used += size_t(len);
    out[used++] = '\n';
    out[used] = 0;
    ++lines;
  }
  return lines;
}

}  // namespace studio
