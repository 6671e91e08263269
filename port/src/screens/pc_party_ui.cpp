// Party-screen portraits: the face archive kept from start-up, stand-ins drawn from it
// while the game's own faces load, or every face held back until all are there.
#include "pc_party_ui.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <unordered_map>
#include <utility>

#include "fsys/fsys_format.h"
#include "pc_lowmem.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_screens.h"
#include "pelorin/dvd.h"
#include "pelorin/vi.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

namespace pc_party_ui {

namespace {

constexpr u32 kHoldCap = 120;  // retraces a held party screen waits at most
constexpr size_t kFaceBytes = 28352;  // a face texture: its 128-byte header and the texels
constexpr size_t kTexHeader = 128;
constexpr size_t kTexels = kFaceBytes - kTexHeader;
constexpr size_t kUnpackBound = 9;  // output bytes per packed input byte at most
constexpr size_t kChunk = 1u << 20;
constexpr int kSlots = 6;

// The face walk: records of 40 bytes, the magic required, damage costs only itself.
constexpr FsysReadOptions kFaceRead = {40, 0, 1, 1, 0, 1, 0};

// Offsets into State::arc rather than pointers, so an index fits only the archive it was made
// from; take_archive clears it before swapping the bytes.
struct Entry {
  uint32_t dataOff;
  uint32_t stored;
  bool packed;
};

using Clock = std::chrono::steady_clock;

struct State {
  u16 keys[kSlots] = {};
  u32 ids[kSlots] = {};
  int count = 0;
  bool armed = false;
  bool hold = false;
  u32 asked = 0;
  u32 armAt = 0;
  std::vector<uint8_t> arc;
  std::unordered_map<uint32_t, Entry> entries;
  bool arcTried = false;
  std::unordered_map<uint32_t, void*> standIns;
  std::unordered_map<uint32_t, bool> checked;
  // Length of the unpacked file, not of its block: the block is zero-filled past this point, and
  // compare_once uses the length to leave that padding out.
  std::unordered_map<uint32_t, uint32_t> sizes;
  std::vector<void*> blocks;  // the low-memory copies behind the stand-ins
  int logSwitch = -1;  // VASK_PARTY_UI_LOG, read on first need
  int holdSwitch = -1;  // VASK_PARTY_UI_HOLD_ONLY
};

State& st() {
  static State* s = new State;  // stand-ins live for the run, so the state does too
  return *s;
}

bool switch_on(const char* name) {
  const char* v = getenv(name);
  return v != nullptr && v[0] == '1';
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Walk {
  const uint8_t* arc;
  size_t size;
  std::unordered_map<uint32_t, Entry>* entries;
};

void index_entry(void* user, uint32_t, const FsysEntryInfo* e) {
  auto* w = static_cast<Walk*>(user);
  // The sum is taken in 64 bits: an offset and a size that wrap past 4 GB are outside.
  if (e->stored == 0 || !fsys_entry_in_file(e, w->size)) return;
  (*w->entries)[e->id] = Entry{e->offset, e->stored, fsys_entry_packed(e) != 0};
}

void consume(void* user, const u8* data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  out->insert(out->end(), data, data + size);
}

void read_archive() {
  State& s = st();
  if (s.arcTried) return;
  const Clock::time_point t0 = Clock::now();
  s32 entry = DVDConvertPathToEntrynum("/vexl_face.fsys");
  if (entry < 0) entry = DVDConvertPathToEntrynum("vexl_face.fsys");
  if (entry < 0) return;  // a later party screen looks again
  // Set once the file is found but before it is read, so a failed read isn't tried again. The
  // empty index then sends a screen with a missing face to the hold.
  s.arcTried = true;
  std::vector<uint8_t> bytes;
  const s64 got = doredo_dvd_read_entry(entry, kChunk, consume, &bytes);
  if (got <= 0 || bytes.empty()) {
    fprintf(stderr, "[party_ui] vexl_face.fsys couldn't be read: the party screen holds its portraits instead\n");
    take_archive({});
    return;
  }
  const size_t total = bytes.size();
  const size_t n = take_archive(std::move(bytes));
  fprintf(stderr, "[party_ui] vexl_face.fsys read for the stand-in portraits: %zu bytes, %zu portraits, %ld ms\n",
          total, n, long(ms_since(t0)));
}

int slot_of(u16 key) {
  const State& s = st();
  for (int i = 0; i < s.count; ++i) {
    if (s.keys[i] == key) return i;
  }
  return -1;
}

int ready_count() {
  const State& s = st();
  int ready = 0;
  for (int i = 0; i < s.count; ++i) {
    if (pc_game_ui.face_ready != nullptr && pc_game_ui.face_ready(s.keys[i]) != 0) ++ready;
  }
  return ready;
}

// Once per id: the stand-in against the game's own portrait, texel by texel.
void compare_once(u16 key, u32 id) {
  State& s = st();
  const auto si = s.standIns.find(id);
  if (si == s.standIns.end() || si->second == nullptr || pc_game_ui.resource_find == nullptr) return;
  if (s.checked.count(id) != 0) return;
  const u8* game = pc_game_ui.resource_find(id);
  if (game == nullptr || game == si->second) return;
  s.checked[id] = true;
  const uint32_t size = s.sizes[id];
  const uint32_t n = size >= kTexHeader + 1 && size <= kFaceBytes ? size - uint32_t(kTexHeader) : uint32_t(kTexels);
  const u8* mine = static_cast<const u8*>(si->second) + kTexHeader;
  const u8* theirs = game + kTexHeader;
  uint32_t differ = 0, first = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (mine[i] != theirs[i] && differ++ == 0) first = i;
  }
  if (differ == 0) {
    fprintf(stderr,
            "[party_ui] stand-in 0x%04X (id 0x%08X) matches the game's own portrait (%u texel bytes; retrace %u)\n",
            unsigned(key), unsigned(id), unsigned(n), unsigned(VIGetRetraceCount()));
    return;
  }
  u8 a[4] = {}, b[4] = {};
  // The bound on first + k keeps the sample inside the texels: a difference in the very last byte
  // prints that byte and three zeros.
  for (uint32_t k = 0; k < 4 && first + k < n; ++k) a[k] = mine[first + k], b[k] = theirs[first + k];
  fprintf(stderr,
          "[party_ui] stand-in 0x%04X (id 0x%08X) DIFFERS FROM the game's own portrait: %u of %u texel bytes, the "
          "first at +0x%X (%02X %02X %02X %02X / game %02X %02X %02X %02X)\n",
          unsigned(key), unsigned(id), unsigned(differ), unsigned(n), unsigned(first + kTexHeader), a[0], a[1], a[2],
          a[3], b[0], b[1], b[2], b[3]);
}

s32 party_portrait_wait(s32 from_battle, s32 waited) {
  // A repeated call must leave the state alone: going on would clear armed and take a new start
  // time, and the hold limit would begin again.
  if (waited != 0) return 0;
  State& s = st();
  s.armed = s.hold = false;
  s.count = 0;
  s.asked = 0;
  if (from_battle != 0 || pc_game_ui.ready != 1 || pc_game_ui.party_face_key == nullptr ||
      pc_option_smooth_party_screen() == 0) {
    return 0;
  }
  for (s32 slot = 0; slot < kSlots; ++slot) {
    const u16 key = pc_game_ui.party_face_key(slot);
    if (key == 0) continue;
    s.keys[s.count] = key;
    s.ids[s.count] = pc_game_ui.face_resource_id != nullptr ? pc_game_ui.face_resource_id(key) : 0;
    ++s.count;
  }
  const int ready = ready_count();
  // A party without any face key also ends here, as 0 of 0, with armed still off.
  if (ready == s.count) {
    fprintf(stderr, "[party_ui] the party screen opens with all %d portraits cached\n", s.count);
    return 0;
  }
  s.armed = true;
  s.armAt = VIGetRetraceCount();
  if (s.holdSwitch < 0) s.holdSwitch = switch_on("VASK_PARTY_UI_HOLD_ONLY") ? 1 : 0;
  // Returns at once when the archive was read at start-up. Otherwise the read happens here, before
  // stand_in needs the index.
  read_archive();
  const Clock::time_point t0 = Clock::now();
  if (s.holdSwitch == 1) {
    s.hold = true;
  } else {
    for (int i = 0; i < s.count; ++i) {
      if (pc_game_ui.face_ready != nullptr && pc_game_ui.face_ready(s.keys[i]) != 0) continue;
      // A face without a stand-in holds the screen; the others are still made for later.
      if (s.ids[i] == 0 || stand_in(s.ids[i]) == nullptr) s.hold = true;
    }
  }
  if (s.hold) {
    fprintf(stderr,
            "[party_ui] the party screen opens with %d of %d portraits ready (%s): the list opens now, the portraits "
            "appear together when ready\n",
            ready, s.count, s.holdSwitch == 1 ? "VASK_PARTY_UI_HOLD_ONLY" : "a stand-in couldn't be made");
  } else {
    fprintf(stderr,
            "[party_ui] the party screen opens with %d of %d portraits ready: %d stand-in(s) drawn until the game's "
            "own are loaded (%.2f ms)\n",
            ready, s.count, s.count - ready, ms_since(t0));
  }
  return 0;
}

s32 face_draw_hold(u16 key) {
  State& s = st();
  const int slot = slot_of(key);
  if (!s.armed || slot < 0) return 0;
  if (s.hold) {
    // Counts the whole party, not just this key, so the first face asked about after the last one
    // loads releases them all: with armed off, the others pass the test at the top.
    if (ready_count() == s.count) {
      fprintf(stderr, "[party_ui] all %d portraits shown together\n", s.count);
      s.armed = false;
      return 0;
    }
    // The unsigned difference stays right when the retrace counter wraps: armed at 0xFFFFFFF0 and
    // asked at 0x10 gives 32.
    if (VIGetRetraceCount() - s.armAt <= kHoldCap) return 1;
    fprintf(stderr, "[party_ui] a portrait didn't load in time: the ready ones are shown\n");
    s.armed = false;
    return 0;
  }
  compare_once(key, s.ids[slot]);
  if (ready_count() == s.count) {
    fprintf(stderr, "[party_ui] all %d portraits are the game's own now\n", s.count);
    s.armed = false;
  }
  return 0;
}

void* face_stand_in(u16 key, u32 resource) {
  State& s = st();
  const int slot = slot_of(key);
  // Only looks up what the wait hook prepared, so nothing is unpacked or read from the disc in the
  // middle of drawing.
  if (!s.armed || s.hold || slot < 0) return nullptr;
  void* tex = nullptr;
  if (resource == s.ids[slot]) {
    const auto it = s.standIns.find(resource);
    if (it != s.standIns.end()) tex = it->second;
  }
  if (s.logSwitch < 0) s.logSwitch = switch_on("VASK_PARTY_UI_LOG") ? 1 : 0;
  if (s.logSwitch == 1 && (s.asked & (1u << slot)) == 0) {
    s.asked |= 1u << slot;
    fprintf(stderr, "[party_ui] key 0x%04X (id 0x%08X) asked at retrace %u: %s\n", unsigned(key), unsigned(resource),
            unsigned(VIGetRetraceCount()), tex != nullptr ? "stand-in drawn" : "no stand-in");
  }
  return tex;
}

}  // namespace

size_t take_archive(std::vector<uint8_t> arc) {
  State& s = st();
  s.entries.clear();
  s.arc = std::move(arc);
  if (s.arc.size() >= 32 && memcmp(s.arc.data(), "FSYS", 4) == 0) {
    Walk w{s.arc.data(), s.arc.size(), &s.entries};
    fsys_archive_list(s.arc.data(), s.arc.size(), &kFaceRead, index_entry, &w);
  }
  return s.entries.size();
}

void* stand_in(uint32_t id) {
  State& s = st();
  const auto made = s.standIns.find(id);
  if (made != s.standIns.end() && made->second != nullptr) return made->second;
  const auto it = s.entries.find(id);
  if (it == s.entries.end() || pc_game_ui.texture_load == nullptr) return nullptr;
  const Entry& e = it->second;
  // The index was made over these bytes; checked again in 64 bits all the same.
  if (uint64_t(e.dataOff) + e.stored > s.arc.size()) return nullptr;
  const uint8_t* src = s.arc.data() + e.dataOff;
  std::vector<uint8_t> data;
  if (e.packed) {
    // An entry no longer than the LZSS header leaves data empty, and the length test further down
    // turns that into null.
    if (e.stored > FSYS_LZSS_HEADER_SIZE) {
      data.reserve(kFaceBytes);
      // Room for the worst case first, then cut to what the decoder wrote: 10000 stored bytes get
      // 90000 bytes of output space.
      data.resize(size_t(e.stored) * kUnpackBound);
      const FsysLzssResult r = fsys_lzss_decode(src + FSYS_LZSS_HEADER_SIZE, e.stored - FSYS_LZSS_HEADER_SIZE,
                                                data.data(), data.size(), nullptr);
      data.resize(r.written);
    }
  } else {
    data.assign(src, src + e.stored);
  }
  if (data.size() < kTexHeader) return nullptr;
  // At least one full face, or the next multiple of 32 above it: 28353 bytes take a block of
  // 28384. The zero fill covers whatever a short file leaves open.
  const size_t block = data.size() > kFaceBytes ? (data.size() + 31) & ~size_t(31) : kFaceBytes;
  u8* low = static_cast<u8*>(pc_lowmem_alloc(block));
  if (low == nullptr) return nullptr;
  memset(low, 0, block);
  memcpy(low, data.data(), data.size());
  // The face header comes from the disc: the game's check refuses levels outside the block.
  void* tex = pc_game_ui.texture_load(low, u32(block));
  if (tex == nullptr) {
    pc_lowmem_free(low);  // asked again at the next screen
    return nullptr;
  }
  s.standIns[id] = tex;
  s.sizes[id] = uint32_t(data.size());
  s.blocks.push_back(low);
  return tex;
}

void reset() {
  State& s = st();
  // Has to come before the assignment below, which drops the only list of these blocks.
  for (void* b : s.blocks) pc_lowmem_free(b);
  s = State{};
}

}  // namespace pc_party_ui

extern "C" void pc_party_ui_start(void) {
  VaskHook_PartyPortraitWait = pc_party_ui::party_portrait_wait;
  VaskHook_FaceDrawHold = pc_party_ui::face_draw_hold;
  VaskHook_FaceStandIn = pc_party_ui::face_stand_in;
  // The hooks go in regardless, because the wait hook checks the option at each opening; if it is
  // on by then, that opening reads the archive itself.
  if (pc_platform_automated_run() != 0 && pc_option_smooth_party_screen() == 0) return;
  pc_party_ui::read_archive();
}
