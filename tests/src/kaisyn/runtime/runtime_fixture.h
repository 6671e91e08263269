// A started engine over the recording back end, and builders for macros and effects.
#ifndef TESTS_KAISYN_RUNTIME_FIXTURE_H
#define TESTS_KAISYN_RUNTIME_FIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "fake_backend.h"

// Macro step words: w0 = op | b1 << 8 | b2 << 16 | b3 << 24.
inline MSTEP Step(u8 op, u8 b1 = 0, u8 b2 = 0, u8 b3 = 0, u32 w1 = 0) {
  MSTEP s;
  s.para[0] = (u32)op | (u32)b1 << 8 | (u32)b2 << 16 | (u32)b3 << 24;
  s.para[1] = w1;
  return s;
}
inline MSTEP StepH1(u8 op, u8 b1, u16 h1, u32 w1 = 0) { return Step(op, b1, (u8)h1, (u8)(h1 >> 8), w1); }
// Common steps.
inline MSTEP StartSample(u16 id) { return Step(16, (u8)id, (u8)(id >> 8), 0, 0); }
inline MSTEP WaitMs(u16 ms) { return Step(4, 0, 0, 0, (u32)ms << 16 | 0x100); }
inline MSTEP WaitKeyOff() { return Step(4, 1, 0, 0, 0xFFFFu << 16 | 0x100); }
inline MSTEP KeyOff() { return Step(18); }
inline MSTEP End() { return Step(0); }

class KaisynRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::reset();
    ASSERT_EQ(sndInit(16, 8, 8, 1, 0, 0), 0);
    // Effects play in volume group 31, whose fader starts at 0.
    synthVolume(127, 0, 31, 0, 0xFFFFFFFFu);
    fake::add_sample(1, 60, 32000, 4000);
  }
  void TearDown() override {
    sndQuit();
    for (void* p : low_) fake::low_free(p);
  }

  MSTEP* AddMacro(u16 id, std::vector<MSTEP> steps) {
    MSTEP* m = fake::low_copy(steps);
    low_.push_back(m);
    dataInsertMacro(id, m, (u32)steps.size());
    return m;
  }

  // One effect group of one table; returns the effect id.
  void AddFx(u16 gid, std::vector<FX_TAB> table) {
    FX_TAB* t = fake::low_copy(table);
    low_.push_back(t);
    fx_.push_back(t);
    dataInsertFX(gid, t, (u16)table.size());
  }

  static FX_TAB Fx(u16 id, u16 macro, u8 maxVoices = 4, u8 prio = 64, u8 key = 60) {
    FX_TAB f{};
    f.id = id;
    f.macro = macro;
    f.maxVoices = maxVoices;
    f.priority = prio;
    f.volume = 127;
    f.panning = 64;
    f.key = key;
    return f;
  }

  static u32 VoiceOf(u32 vid) { return vidGetInternalId(vid) & 0xFF; }

  std::vector<void*> low_;
  std::vector<FX_TAB*> fx_;
};

#endif
