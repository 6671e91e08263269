// Recorders for the room events' tests: the link routes the calls the placed objects,
// treasure, doors and elevators make of the room characters, story flags, messages, items,
// sounds, collision and models to the __wrap_ substitutes of room_event_fakes.cpp. Each
// call leaves a line in `calls`; flags, the bag and the models keep state of their own.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kx/kx_math.h"
#include "pelorin/types.h"

namespace roomtest {

struct Model {
  bool animations = true;
  bool animating = false;
  s32 anim = -1;
  f32 frame = -1.0f;
  f32 rate = 0.0f;
  u32 type = 9;
  f32 frameCount = 30.0f;
  u32 shadowCleared = 0;
};

struct Recorder {
  std::vector<std::string> calls;
  std::set<u32> flags;  // story flags that read true
  std::map<s16, u32> collision;  // collision object -> last enable
  std::map<u32, Model> models;  // resource id -> door/elevator model
  std::map<u32, bool> visible;  // object id -> shown
  std::map<u32, s32> characterAnim;  // object id -> last animation
  std::set<u32> opened;  // object ids opened as characters
  u32 room = 300, group = 9;
  bool resumed = false;
  s32 bagLeft = 0;  // what heroItemAddItemDataId leaves over (>0 part, <0 refused)
  s32 boxAnswer = 0;  // pcboxDelItem's answer
  s32 yesNo = 1;  // the yes/no menu's answer
  u32 refresh = 60;
  bool partner = true;
  bool hinderClear = true;  // the partner's way to the hero is clear
  bool reach = false;  // the partner can reach a point directly
  u32 pcboxTaken = 0;  // items handed to the PC box
  u32 itemsGiven = 0;  // items the bag took
  std::vector<u32> messages;
  std::vector<u32> sounds;
  std::vector<u32> fanfares;
  std::vector<std::string> log;
  std::vector<s32> parts;  // the model joints asked for, in turn
  u32 turnYields = 0;  // the yields a started turn lasts
  u32 turning = 0;  // the yields the turn under way has left
  void (*onYield)() = nullptr;  // one engine frame's work after each recorded yield
};

extern Recorder g;
void reset();
// Records a call line (printf format).
void rec(const char* fmt, ...);
// Whether a call line starting with `prefix` was recorded.
bool called(const std::string& prefix);

}  // namespace roomtest
