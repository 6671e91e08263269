// Turns an input recording back into a pad script for port 1, so that a test can replay a
// recorded run through the same scripting path a tester uses. The game only writes
// recordings; this lives beside the tests because nothing in the product reads them back
// as input.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "pc_pad_record.h"

namespace vask_test {

// One step a record: "FRAME:" and port 1's buttons by name, then its sticks and triggers as
// values (the sticks with their centre at 128, as scripts write them). Records in which port
// 1 did not change (another port did) give no step. A record of port 1 with an error code
// (no controller: what the port gave before a script took it over, at the sitting's first
// read) gives none either: a script has no word for it, and a step there would put a
// controller on the port earlier than the recorded run had one. The analog buttons have no
// words in a script and are left out.
inline std::string pad_script_from_recording(const pc_pad_record::Recording& recording) {
  struct Name {
    const char* word;
    uint16_t bit;
  };
  static const Name kButtons[] = {{"A", 0x0100},  {"B", 0x0200},    {"X", 0x0400},    {"Y", 0x0800},
                                  {"Z", 0x0010},  {"L", 0x0040},    {"R", 0x0020},    {"START", 0x1000},
                                  {"UP", 0x0008}, {"DOWN", 0x0004}, {"LEFT", 0x0001}, {"RIGHT", 0x0002}};
  std::string script;
  bool have_last = false;
  PADStatus last = {};
  for (const pc_pad_record::Record& record : recording.records) {
    const PADStatus pad = pc_pad_record::unpack_port(record.ports);
    if (pad.err != 0) continue;
    const bool same = have_last && pad.button == last.button && pad.stickX == last.stickX &&
                      pad.stickY == last.stickY && pad.substickX == last.substickX && pad.substickY == last.substickY &&
                      pad.triggerLeft == last.triggerLeft && pad.triggerRight == last.triggerRight;
    if (same) continue;
    have_last = true;
    last = pad;
    std::string what;
    for (const Name& name : kButtons) {
      if ((pad.button & name.bit) == 0) continue;
      what += what.empty() ? "" : "+";
      what += name.word;
    }
    char values[96];
    snprintf(values, sizeof values, "SX=%d+SY=%d+CX=%d+CY=%d+LT=%u+RT=%u", pad.stickX + 128, pad.stickY + 128,
             pad.substickX + 128, pad.substickY + 128, unsigned{pad.triggerLeft}, unsigned{pad.triggerRight});
    what += what.empty() ? "" : "+";
    what += values;
    script += std::to_string(record.frame) + ":" + what + "\n";
  }
  return script;
}

}  // namespace vask_test
