// The tests' move-script assembler: opcodes by name, labels, big-endian unaligned
// operands, and scripts placed at the console addresses the game reads them from (the
// script table at 0x80379BFF, the fixed scripts at their own addresses). Console memory
// from 0x80000000 is reserved and checked by the port's mapping, as in the game.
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
#include "ws_op_names.h"

namespace wstest {

// Reserves console memory once per process and lets the script machine check it.
inline void map_console_memory() {
  if (pc_mem_committed() == 0) ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
  pc_ar_set_main_memory_check(pc_mem_console_range_ok);
}

inline uint8_t opcode(const std::string& name) {
  for (int i = 0; i < 256; ++i) {
    if (name == kOpNames[i]) return uint8_t(i);
  }
  ADD_FAILURE() << "no opcode named " << name;
  return 0xFF;
}

class Asm {
 public:
  explicit Asm(uint32_t base) : base_(base) {}

  uint32_t here() const { return base_ + uint32_t(bytes_.size()); }
  Asm& op(const std::string& name) { return u8(opcode(name)); }
  Asm& raw(uint8_t b) { return u8(b); }
  Asm& u8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  Asm& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
  Asm& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
  // A 32-bit address operand naming a label, defined before or after.
  Asm& to(const std::string& label) {
    fixups_.emplace_back(bytes_.size(), label);
    return u32(0);
  }
  Asm& label(const std::string& name) {
    labels_[name] = here();
    return *this;
  }
  uint32_t at(const std::string& name) const { return labels_.at(name); }

  // Writes the bytes at their console address; returns the base.
  uint32_t place() {
    for (auto& [offset, name] : fixups_) {
      auto it = labels_.find(name);
      if (it == labels_.end()) {
        ADD_FAILURE() << "label " << name << " never defined";
        continue;
      }
      for (int i = 0; i < 4; ++i) bytes_[offset + i] = uint8_t(it->second >> (24 - 8 * i));
    }
    memcpy(reinterpret_cast<void*>(uintptr_t(base_)), bytes_.data(), bytes_.size());
    return base_;
  }

 private:
  uint32_t base_;
  std::vector<uint8_t> bytes_;
  std::map<std::string, uint32_t> labels_;
  std::vector<std::pair<size_t, std::string>> fixups_;
};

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
