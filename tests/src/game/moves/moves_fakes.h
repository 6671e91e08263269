// What the move-script tests record through their fakes: the sequence calls, the battle
// windows closed, the message values set and the waits (moves_fakes.cpp).
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace wstest {

struct Recorder {
  std::vector<std::string> events;
  std::vector<uint32_t> waits;
  // The sequence calls in detail ("load NAME ID.PART.VARIANT", "start NAME ID.PART",
  // "stop NAME ID.PART"), owners named by `names`; loads answer `loads`, and the playing
  // query answers 1 for the next `playing` questions.
  std::vector<std::string> sequences;
  std::map<const void*, std::string> names;
  bool loads = false;
  uint32_t playing = 0;
  // While set, the presentation calls around the animation player and the dark-creature
  // sensing (presentation_fakes.cpp) are recorded into `sequences` in place of running.
  bool stage = false;
  // Story flags the staged flag query answers (0 for the others).
  std::map<uint32_t, uint32_t> flags;
  std::string name(const void* owner) const {
    auto it = names.find(owner);
    return it != names.end() ? it->second : "?";
  }
  void clear() {
    events.clear();
    waits.clear();
    sequences.clear();
    names.clear();
    loads = false;
    playing = 0;
    stage = false;
    flags.clear();
  }
};

Recorder& recorder();

}  // namespace wstest
