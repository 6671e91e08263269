// Recorders for the evolution and gift scenes' tests: the link routes the scenes' calls of
// the move-sequence system, input, sound status, message windows, the status screen, the
// learning dialogue and the room stack to the __wrap_ substitutes of evolution_fakes.cpp
// while a test has them switched on (they pass on to the real calls otherwise). Calls leave
// lines in the room-event recorder's `calls`; each recorded yield is one frame.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>

#include "field/evolution.h"
#include "pelorin/types.h"

namespace evotest {

constexpr u32 kForever = 0xFFFFFFFFu;

struct Owner {
  u32 index = 0;
  bool used = false;
};

struct Scene {
  bool on = false;
  u32 frame = 0;  // recorded yields so far
  std::map<u32, u32> sequenceIndex;  // species -> move-sequence index (field 102)
  std::set<u32> refused;  // sequence ids that do not load
  std::map<u32, u32> runs;  // sequence id -> frames it plays once started
  std::map<std::pair<const void*, u32>, u32> ends;  // (owner, id) -> frame it ends
  std::map<u32, u32> soundEnds;  // sound id -> frame it stops playing
  u32 bFrom = kForever;  // B is held and newly pressed from this frame on
  u32 subSound = 0;
  s32 forgetSlot = 2;
  u32 readAfter = 2;  // frames a message shows before it has been read
  u32 messageOpened = 0;
  std::deque<s32> learned;  // the learning dialogue's slots in turn, -1 = not
  bool learnAsksForget = false;  // the dialogue calls the forget callback first
  const Vexlorn* learner = nullptr;  // the record the dialogue was given
  u32 pushedRoom = 0;  // a room pushed and not yet run
  Owner owners[8];
};

extern Scene s;
// Clears this recorder with the room-event and world-map ones and switches the fakes on.
void reset();
void off();
// The console address of fake owner i.
u32 owner_address(u32 i);
// The frame of the first recorded line starting with `prefix` at or after line `from`
// (the number of yields before it), or -1.
int frame_of(const std::string& prefix, int from = 0);

}  // namespace evotest
