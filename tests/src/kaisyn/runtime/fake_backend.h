// A recording hardware layer (sample registry, song cache and group decode included) and
// notes, registered with the runtime, so that the runtime's tests see every call it makes.
#ifndef TESTS_KAISYN_FAKE_BACKEND_H
#define TESTS_KAISYN_FAKE_BACKEND_H

#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

#include <string>
#include <vector>

namespace fake {

struct Voice {
  bool active = false;
  int starts = 0;
  int keyOffs = 0;
  int breaks = 0;
  long startMs = -1;
  long keyOffMs = -1;
  u16 pitch = 0;
  f32 vol = -1.0f;
  u32 pan = 0;
  u32 span = 0;
  f32 auxa = 0.0f;
  f32 auxb = 0.0f;
  int volumeCalls = 0;
  u32 prio = 0;
  SAMPLE_INFO sample{};
  u16 smpId = 0xFFFF;
  u32 userValue = 0;
  u8 adsrMode = 0xFF;
};

struct Event {
  long ms;
  std::string what;
  u32 voice;
};

struct State {
  Voice voices[64];
  std::vector<Event> events;
  long ms = 0;  // milliseconds of engine time run by tick()
  u8 timeOffset = 0;
  SND_MESSAGE_HANDLER mesg = nullptr;
  std::vector<std::pair<u16, SAMPLE_INFO>> samples;
  int fxFail = 0;
  int fxFailKnown = -1;
  int pushes = 0;
  int lastPushOk = -1;
  u16 lastPushGid = 0xFFFF;
  bool failDecode = false;  // the group decoder refuses every group
  u32 projectBytes = 0xFFFFFFFFu;  // the size the group decoder gives the project
  int songReleases = 0;
  bool failAllocations = false;
  u8 nextStream = 0;
  std::vector<std::vector<u8>> streams;
};

State& state();
// Registers the fake as the runtime's hardware layer and notes.
void install();
// A fresh state, the engine's allocations below 4 GB, and install().
void reset();
// Registers a fake sample: base key and rate in info, `length` samples of 16-bit PCM.
void add_sample(u16 id, u8 baseKey, u32 rate, u32 length);
// One 5 ms engine frame: five sub-frames of sequencer and synth, then the services.
void tick();
void run_ms(long ms);
// The sample of a voice ends, as the mixer reports it.
void end_sample(u32 voice);
int count(const std::string& what, u32 voice);
// Memory below 4 GB, where everything lies whose address the engine keeps in 32 bits.
void* low_alloc(size_t len);
void low_free(void* p);
// `len` bytes below 4 GB that end where 1 MB of inaccessible memory begins: a read past
// their end faults at once. len a multiple of 8 keeps them 8-byte aligned.
void* guarded_alloc(size_t len);
void guarded_free(void* p, size_t len);
template <typename T>
T* low_copy(const std::vector<T>& v) {
  T* p = static_cast<T*>(low_alloc(v.size() * sizeof(T) + 1));
  for (size_t i = 0; i < v.size(); ++i) p[i] = v[i];
  return p;
}

}  // namespace fake

#endif
