// Fuzz target: the debug switches' lists and numbers read from the environment. The data is
// taken as the value of every switch at once: VASK_RDOC_CAPTURE, whose reader may keep no
// more than its sixteen frames and whose captures, over a bounded number of frames on an
// interface of the target's own, take at most one a frame and never more than were listed;
// and the heap diagnostics' VASK_HEAP_TRACE, VASK_HEAP_LOG_KX and VASK_HEAP_KX_WATCH, whose
// traces may print no more than forty per listed size and whose period is never below 60;
// and the game-state logs' levels (VASK_FSYS_LOG, VASK_PARTY_LOG, VASK_EVENT_LOG, VASK_MSG_LOG,
// VASK_RELPTR_LOG), frame ranges (VASK_ANIM_LOG, VASK_OWNERS_LOG), the character log's room and
// range (VASK_NPC_LOG) and the message window's id, whose readers may give no range that ends
// before it starts, with every log run over records of the target's own at the edges of
// their ranges.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "pc_heap.h"
#include "pc_renderdoc.h"
#include "pc_state_log.h"

namespace {

unsigned g_captures = 0;
const std::string* g_value = nullptr;

void count_capture() { ++g_captures; }
void take_path(const char*) {}
bool fake_renderdoc(pc_renderdoc::Api* api) {
  api->set_path_template = take_path;
  api->trigger_capture = count_capture;
  return true;
}

const char* every_switch(const char*) { return g_value->c_str(); }
uint32_t frame_zero() { return 0; }
int no_stack(uintptr_t*, int, int) { return 0; }
bool nothing_readable(const void*, void*, size_t) { return false; }

void renderdoc(const std::string& text, FILE* sink) {
  uint32_t frames[pc_renderdoc::kFramesMax];
  const size_t count = pc_renderdoc::parse_frames(text.c_str(), frames);
  if (count > pc_renderdoc::kFramesMax) abort();
  pc_renderdoc::Captures captures(sink);
  g_captures = 0;
  captures.start(text.c_str(), "capture", fake_renderdoc);
  for (uint32_t frame = 0; frame < 64; ++frame) {
    const unsigned before = g_captures;
    captures.frame(frame * 1000u + (count > 0 ? frames[0] % 1000u : 0u));
    if (g_captures > before + 1) abort();
  }
  if (g_captures > count) abort();
}

void heap(const std::string& text, FILE* sink) {
  uint32_t sizes[pc_heap::kTraceSizesMax];
  const size_t count = pc_heap::parse_sizes(text.c_str(), sizes);
  if (count > pc_heap::kTraceSizesMax) abort();
  const uint32_t period = pc_heap::parse_kx_period(text.c_str());
  if (period < 60) abort();
  (void)pc_heap::parse_address(text.c_str());
  g_value = &text;
  pc_heap::Diagnostics d(pc_heap::Sources{sink, every_switch, frame_zero, no_stack, nullptr, nothing_readable});
  d.created(0, 0x10000);
  uint32_t cells = 0;
  for (size_t i = 0; i < count; ++i) {
    if (sizes[i] != 0) cells += 45;
    for (int k = 0; k < 45; ++k) d.allocated(0, sizes[i], sizes[i], nullptr);
  }
  if (d.allocations(0) != cells) abort();
  (void)d.kx_due();
  d.kx_watch(reinterpret_cast<void*>(static_cast<uintptr_t>(0x80000000u)), 0x1000, 1);
  if (d.kx_check_on("fuzz")) d.kx_check_fail("fuzz", nullptr, 0, nullptr, 0);
  g_value = nullptr;
}

uint32_t retrace_zero() { return 0; }
int event_log_on() { return 1; }
uint32_t room_zero() { return 0; }
uint32_t three_slots(PcStateSlot* out, uint32_t cap) {
  const uint32_t n = cap < 3 ? cap : 3;
  for (uint32_t i = 0; i < n; ++i) out[i] = PcStateSlot{i, static_cast<int32_t>(i * 500), 1, "a/b.fsys"};
  return n;
}

// Every other input fills the logs' whole caps at its first frame, to reach the bounds of
// their lists; otherwise a few records, so that the runs stay quick.
bool g_full = false;
uint32_t how_many(uint32_t cap) { return g_full ? cap : (cap < 4 ? cap : 4); }

uint32_t many_npcs(PcStateNpc* out, uint32_t cap) {
  cap = how_many(cap);
  for (uint32_t i = 0; i < cap; ++i)
    out[i] = PcStateNpc{static_cast<int32_t>(i), 1, i, 0, 0, 0, 0.5f, {}, 0, 0, 0, 0, 0, i & 1, {}};
  return cap;
}
uint32_t many_owners(PcStateOwner* out, uint32_t cap) {
  cap = how_many(cap);
  for (uint32_t i = 0; i < cap; ++i) {
    out[i] = PcStateOwner{};
    out[i].slot = static_cast<int32_t>(i);
    out[i].playing = i & 1;
    out[i].sequence = i;
  }
  return cap;
}
uint32_t many_windows(PcStateWindow* out, uint32_t cap) {
  cap = how_many(cap);
  for (uint32_t i = 0; i < cap; ++i) out[i] = PcStateWindow{0xFFFFFFFFu - i, -128, -128, 255, 255, -128, -128, i};
  return cap;
}
int a_window(int32_t, PcStateMsgWindow* out) {
  *out = PcStateMsgWindow{};
  out->entry_found = 1;
  for (uint32_t& w : out->entry) w = 0xFFFFFFFFu;
  return 1;
}
uint32_t many_vids(uint32_t* out, uint32_t cap) {
  cap = how_many(cap);
  for (uint32_t i = 0; i < cap; ++i) out[i] = 0xFFFFFF00u + i;
  return cap;
}
uint32_t many_sfx(PcStateSfx* out, uint32_t cap) {
  cap = how_many(cap);
  for (uint32_t i = 0; i < cap; ++i) out[i] = PcStateSfx{1, i};
  return cap;
}
uint32_t many_nodes(PcStateCacheNode* out, uint32_t cap) {
  cap = how_many(cap);
  for (uint32_t i = 0; i < cap; ++i)
    out[i] = PcStateCacheNode{-1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, i};
  return cap;
}
void scan_nothing(uint32_t) {}

// The game-state logs' levels and ranges stay within what their lines know, and the logs run
// over them.
void state_logs(const std::string& text, FILE* sink) {
  const int fsys = pc_state_log::fsys_level(text.c_str());
  const int party = pc_state_log::party_level(text.c_str(), false);
  const int event = pc_state_log::event_level(text.c_str());
  const int msg = pc_state_log::number_level(text.c_str(), 2);
  if (fsys < 0 || fsys > 2 || party < 0 || party > 1000 || event < 0 || event > 2 || msg < 0 || msg > 2) abort();
  pc_state_log::FrameRange range;
  if (pc_state_log::parse_range(text.c_str(), &range) && range.to < range.from) abort();
  const int anim = pc_state_log::parse_anim(text.c_str(), &range);
  if (anim < -1 || anim > 1 || (anim == 1 && range.to < range.from)) abort();
  pc_state_log::NpcFilter npc;
  if (pc_state_log::parse_npc(text.c_str(), &npc) && npc.frames.to < npc.frames.from) abort();
  uint32_t id = 0;
  if (pc_state_log::parse_msg_window(text.c_str(), &id) && id > INT32_MAX) abort();
  g_value = &text;
  static const PcStateLogGame game = {room_zero,   three_slots,  nullptr,   nullptr,  nullptr,      nullptr,
                                      nullptr,     nullptr,      many_npcs, a_window, retrace_zero, nullptr,
                                      many_nodes,  many_windows, nullptr,   nullptr,  many_sfx,     nullptr,
                                      many_owners, many_vids,    nullptr,   nullptr};
  // The logs are made afresh for every input (their switches are read once), in one place
  // kept for the run: an allocation of their size each time would cost more than the logs.
  alignas(pc_state_log::Logs) static unsigned char storage[sizeof(pc_state_log::Logs)];
  pc_state_log::Logs* logs = new (storage) pc_state_log::Logs(pc_state_log::Sources{
      sink, retrace_zero, every_switch, event_log_on, nullptr, nullptr, nullptr, scan_nothing, scan_nothing, nullptr});
  logs->set_game(&game);
  // The edges of every range the readers can give.
  static const uint32_t kFrames[] = {0, 100, 4294967295u};
  for (uint32_t frame : kFrames) {
    g_full = (text.size() & 1) != 0 && frame == 0;
    logs->frame(frame);
  }
  g_full = false;
  logs->fsys_now("fuzz");
  logs->room_entered(1, 4);
  logs->hero_watch(5);
  logs->~Logs();
  g_value = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FILE* sink = fopen("/dev/null", "w");
  if (sink == nullptr) return 0;
  renderdoc(text, sink);
  heap(text, sink);
  state_logs(text, sink);
  fclose(sink);
  return 0;
}
