// The sequence tests' shared fixture: the engine heap and resources, the owner and sequence
// tables cleared, a pool of four owners, and owners and sequence files from the test-side
// writers placed where the tables find them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/bcam_log.h"
#include "kx/kx_res.h"
#include "moves/move_scripts.h"
#include "sequence/move_camera.h"
#include "sequence/sequence_ids.h"
#include "sequence/waza_sequence.h"
#include "sequence_play_fakes.h"
#include "src/kx/kx_test_support.h"
#include "support/wzx_owner_writer.h"
#include "vask/bridge/debug.h"

namespace seqtest {

using namespace wzxw;

inline constexpr u32 kOwnerGroup = 3001;
inline constexpr u32 kSeqGroup = 3000;

inline void put_native(u8* table, u32 at, u32 v) { memcpy(table + at, &v, 4); }

inline void place(u32 group, u32 id, const Bytes& b) {
  void* p = KXresAllocResourceAlign(u32(b.size()), 32, group, id, nullptr);
  ASSERT_NE(p, nullptr);
  memcpy(p, b.data(), b.size());
}

inline MotionRecord record(std::vector<int32_t> keys) {
  MotionRecord m;
  m.count_a = int32_t(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) m.values[k] = keys[k];
  m.count_b = 1;
  m.tracks[0][0] = 1;  // the second track in memory: idle
  for (int k = 0; k < 16; ++k) m.block[k] = k;
  return m;
}

inline Bytes owner_file(int32_t size_class, bool colours = false) {
  OwnerFile o;
  o.size_class = size_class;
  o.table = {record({0, 10}), record({0, 10, 20, 30})};
  o.colours = colours;
  if (colours) {
    o.colour_word = 0x80000000u;
    o.swap[0] = 2;
    o.swap[2] = 0;
    o.modulation = 0x7F7F7F40;  // red 64
  }
  return write_owner(o);
}

inline Entry at_tick(int32_t type, Payload p, int32_t tick, int32_t key = 0) {
  Entry e;
  e.type = type;
  e.key = key;
  e.own_index = 1;
  e.timing[1] = -tick;  // anchored on the owner's key time 0 (0)
  e.payload = std::move(p);
  return e;
}

// Sequence `id` of part 4 with the given entries, placed where the pair table finds it.
inline void place_file(u32 id, const File& f) {
  const u32 resource = 0x100 + id;
  put_native(lbl_803727C8, id * 12, kSeqGroup);
  put_native(lbl_803727C8, id * 12 + 4, resource);
  place(kSeqGroup, resource, write(f));
}

inline void place_sequence(u32 id, const std::vector<Entry>& entries, uint32_t flags = 0) {
  File f;
  f.slot = 0;
  f.flags = flags;
  f.mode = 6;
  f.entries = entries;
  place_file(id, f);
}

class SequenceFixture : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    KXresInit(256);
    fakes() = seqtest::Fakes{};
    memset(lbl_80370BD0, 0, sizeof lbl_80370BD0);
    memset(lbl_80374F20, 0, sizeof lbl_80374F20);
    memset(lbl_80370840, 0, sizeof lbl_80370840);
    memset(lbl_803727C8, 0, sizeof lbl_803727C8);
    lbl_80478CD0 = 400;
    lbl_80478CF8 = 4;
    lbl_80478CC8 = 16;
    lbl_80478CE0 = 64;
    wazaSequenceResIdCounter = 0;
    wazaSequenceFanfareThread = 0;
    gLastMotionType = -1;
    pc_bcam_hook = nullptr;
    memset(lbl_80371F60, 0, sizeof lbl_80371F60);
    memset(lbl_803721C0, 0, sizeof lbl_803721C0);
    wazaSequenceSysInit(4);
  }
  void TearDown() override {
    wazaSequenceSysRelease();
    EngineHeap::TearDown();
  }

  void creature_row(u32 model, u32 resource) {
    put_native(lbl_80370BD0, model * 12, kOwnerGroup);
    put_native(lbl_80370BD0, model * 12 + 4, resource);
  }
  WazaEffect* creature(u32 model, int32_t size_class = 0, bool shiny = false, bool colours = false) {
    creature_row(model, 0x200 + model);
    place(kOwnerGroup, 0x200 + model, owner_file(size_class, colours));
    return static_cast<WazaEffect*>(wazaSequenceVexlornCreate(model, 0, shiny ? 1 : 0));
  }

  // Runs frames until the sequence ends (at most `limit`), each frame's calls behind a
  // "frame N" line.
  std::vector<std::string> play(WazaEffect* o, u32 id, int limit = 16) {
    fakes().calls.clear();
    wazaSequenceSysStartWaza(o, id, 4);
    for (int f = 1; f <= limit && wazaSequenceSysIsPlayingWaza(o, id, 4); ++f) {
      seqtest::log("frame " + std::to_string(f));
      wazaSequenceSysUpdate();
    }
    return fakes().calls;
  }
};

}  // namespace seqtest
