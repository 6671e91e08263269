// The tests' move-script helpers over the move-script writer: scripts placed at the
// console addresses the game reads them from (the script table at 0x80379BFF, the fixed
// scripts at their own addresses). Console memory from 0x80000000 is reserved and checked
// by the port's mapping, as in the game.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "moves/ws_machine.h"
#include "pc_mem.h"
#include "pelorin/ar.h"
#include "support/move_script_writer.h"

namespace wstest {

// Reserves console memory once per process and lets the script machine check it.
inline void map_console_memory() {
  if (pc_mem_committed() == 0) ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
  pc_ar_set_main_memory_check(pc_mem_console_range_ok);
}

// The script table entry of a sequence id.
inline void set_script(uint32_t sequenceId, uint32_t script) {
  uint8_t* e = reinterpret_cast<uint8_t*>(uintptr_t(WS_SCRIPT_TABLE + sequenceId * 4));
  for (int i = 0; i < 4; ++i) e[i] = uint8_t(script >> (24 - 8 * i));
}

// Runs one opcode with its operands, followed by a branch target when `branching`, as a
// nested run: 1 when the run went on past the opcode, 2 when it jumped, 3 + i when it went
// to fixed script `fixed[i]` (each place stores its marker at 0x80379000).
inline uint8_t run_one(const std::string& name, std::vector<uint8_t> operands = {}, bool branching = false,
                       std::vector<uint32_t> fixed = {}) {
  constexpr uint32_t kMarker = 0x80379000u;
  Asm a(0x80378100u);
  a.op(name);
  for (uint8_t b : operands) a.u8(b);
  if (branching) a.to("jumped");
  a.op("wsCmd2E").u32(kMarker).u8(1).op("WS_SEQRET");
  a.label("jumped").op("wsCmd2E").u32(kMarker).u8(2).op("WS_SEQRET");
  a.place();
  for (size_t i = 0; i < fixed.size(); ++i) {
    Asm f(fixed[i]);
    f.op("wsCmd2E").u32(kMarker).u8(uint8_t(3 + i)).op("WS_SEQRET");
    f.place();
  }
  *reinterpret_cast<uint8_t*>(uintptr_t(kMarker)) = 0;
  wsRunScript(nullptr, 0x80378100u, 0);
  return *reinterpret_cast<uint8_t*>(uintptr_t(kMarker));
}

// The scripted shared generator: while armed, KXrand and KXrandf hand out the queued
// values in order; a draw with nothing queued, or a value left over at disarm, fails the
// test. Disarmed, the engine's own generator answers.
struct ScriptedRand {
  static void arm(std::vector<uint32_t> values);
  static void arm_f(std::vector<float> values);
  // Fails the test when values are left; disarms.
  static void disarm();
  static uint32_t draws();
};

}  // namespace wstest
