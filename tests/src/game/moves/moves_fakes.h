// What the move-script tests record through their fakes: the sequence calls, the battle
// windows closed, the message values set and the waits (moves_fakes.cpp).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace wstest {

struct Recorder {
  std::vector<std::string> events;
  std::vector<uint32_t> waits;
  void clear() {
    events.clear();
    waits.clear();
  }
};

Recorder& recorder();

}  // namespace wstest
