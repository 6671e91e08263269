// The card room's surroundings for its tests: while armed, the messages, menus, sounds,
// fades, camera, room links and battles the room reaches are recorded and answered from a
// script instead of opening windows or starting battles. Disarmed, each call goes on to
// the game's own.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <vector>

namespace mirtoroomfake {

struct Fakes {
  bool armed = false;
  std::vector<uint32_t> messages;
  std::vector<uint32_t> sounds;
  std::vector<uint32_t> fanfares;
  std::vector<uint32_t> menus;
  std::deque<int32_t> menuAnswers;  // then 0
  std::function<void(uint32_t)> onMenu;  // while a menu waits for its answer
  std::vector<uint32_t> encounters;
  std::deque<uint32_t> battleResults;  // then 1 (lost)
  std::function<void(uint32_t)> onBattle;
  std::vector<uint32_t> links;
  std::vector<uint32_t> shrineAnimations;  // of the shrine's object, a looped one + 100
  uint16_t pressedKeys = 0;  // pad 1's newly pressed menu keys
  int32_t messageCheck = 1;  // winMsgCheck: 1 still showing, 0 acknowledged
  uint32_t keyReads = 0;
  std::deque<int32_t> saveResults;  // then 4 (saved)
  uint32_t saves = 0;
};

Fakes& fakes();
void arm();
void disarm();

}  // namespace mirtoroomfake
