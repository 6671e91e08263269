// What the battle tests steer and record through their fakes of the move scripts, the
// move-sequence owners, the trainer AI and the battle menus (battle_fakes.cpp).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <vector>

#include "battle/fight_types.h"

namespace battletest {

struct FakeOwner {
  uint32_t id;
  int32_t sizeClass;
  uint8_t visible;
  uint8_t flags;
  int8_t facing;
  uint8_t model[16];
};

struct Fakes {
  // The damage each hit takes off (the test writer's table, one value per hit).
  std::vector<uint32_t> damage;
  size_t hits = 0;
  uint32_t turnsCounted = 0;
  // The hero's menu: frames the top menu waits before it answers, its answers in turn (0,
  // fight, once they run out), the records it was opened with (24 bytes each) and how often
  // it was closed.
  uint32_t menuDelayFrames = 2;
  uint32_t menuCalls = 0;
  std::vector<int32_t> topAnswers;
  std::vector<std::vector<uint8_t>> topRecords;
  uint32_t topClosed = 0;
  int32_t menuThreadKey = -1;
  bool menuOnMainThread = false;
  bool makeOwners = true;
  int32_t sizeClass = -2;
  uint32_t ownersMade = 0;
  uint32_t lastCreatureModel = 0;
  uint32_t modelShown = 0;
  // The battle messages opened, in order (trainer lines as well), and the first key word
  // that pad 1's menu key state answers.
  std::vector<uint32_t> messages;
  uint32_t keys = 0;
  // The message values set, by slot (the last value set in each).
  std::map<uint32_t, uint32_t> values;
  // The owners the battle camera cut to, in order.
  std::vector<const void*> cameraCuts;
  // The bag's answers in turn (item, then the party slot it leaves), 0 once they run out;
  // the target menu's answers in turn (-1 once they run out; none given: always 0).
  std::vector<std::pair<uint16_t, int32_t>> bagAnswers;
  size_t bagRuns = 0;  // times the bag opened
  std::vector<int32_t> targetAnswers;
  size_t targetAsked = 0;
  // The last target record shown: its four positions, count and secret flag.
  std::vector<int32_t> targetPositions;
  uint8_t targetCount = 0, targetSecret = 0;
  // The party screen's answer and the fight-kind-16 flag it was last opened with.
  int32_t partyAnswer = -1;
  int32_t partyKind16 =
      -1;  // times a model was asked to show (the hit blink)  // the model number the last creature owner was made of
  uint32_t ownersFreed = 0;
  // The battle-mode rules' time limits in seconds (negative: none).
  int32_t battleLimit = -1;
  int16_t commandLimit = -1;
  // A result the sequence loader sets (as a debug stop would) when it is asked to load.
  uint16_t resultOnLoad = 0;
  // The sequence operations asked for, in order: 'L' load, 'S' start, 'W' asked whether
  // playing, 'X' stop, 'A' put into the stop state, 'F' all of an owner's freed; and how
  // many times the playing question answers yes first.
  struct SequenceCall {
    char op;
    const void* owner;
    uint32_t effect, group;
    uint32_t variant = 0;
  };
  std::vector<SequenceCall> sequenceCalls;
  uint32_t playingAnswers = 0;
};

// Where the grid last placed a fake owner's model (x, y, z).
struct Placed {
  const void* model;
  float x, y, z;
};
std::vector<Placed>& placements();

Fakes& fakes();
void reset_fakes();
FakeOwner* fake_owner(uint32_t index);
// A new fake move-sequence owner from the pool of 32 (null while fakes().makeOwners is off).
void* new_fake_owner();

}  // namespace battletest
