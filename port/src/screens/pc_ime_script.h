// The scripted input-method test's script: steps of a keyboard frame and an action with its
// parts ("compose|か|1", "choices|0|甲|乙", "commit|可", "key|enter", "ime_on|1",
// "pointer|0xBC"), separated by ";" or line ends, "#" starting a comment. Read from an
// environment variable or a file the tester names, so it is parsed as outside input: no
// step without a frame and an action, and no more than a bounded number of steps.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace pc_ime_script {

constexpr size_t kStepsMax = 4096;
constexpr size_t kPartsMax = 64;

struct Step {
  uint32_t frame = 0;  // counted from 1 in each name-entry window
  std::vector<std::string> parts;  // the action (trimmed), then its parts as written
};

std::vector<Step> parse(const std::string& script);

}  // namespace pc_ime_script
