// What the ladder's tests share: a small executable laid out as the console's are, and what
// the generator's result says of one table.
#pragma once

#include <stdint.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_data_rules.h"
#include "support/dol_writer.h"
#include "support/ppc_code_writer.h"

// A start code that sets r13 (the small data's address + 0x8000), then the functions each
// case writes at their addresses up to `code_end`; one data section whose bytes a case does
// not write hold 0x5A, as a disc's other data does, a small-data section of 0x100 zeros and
// a zero-initialised range behind it.
struct LadderProgram {
  LadderProgram(uint32_t text, uint32_t data_at, uint32_t data_bytes, uint32_t small_at, uint32_t code_end)
      : code(text),
        data(data_bytes, 0x5A),
        small(0x100, 0),
        text_(text),
        data_(data_at),
        small_(small_at),
        end_(code_end) {
    const uint32_t r13 = small_at + 0x8000;
    code.lis(13, uint16_t(r13 >> 16));
    code.ori(13, 13, uint16_t(r13 & 0xFFFF));
    code.blr();
  }
  void at(uint32_t address) { code.align_to(address); }
  void put16(uint32_t address, uint16_t v) {
    data[address - data_] = uint8_t(v >> 8);
    data[address - data_ + 1] = uint8_t(v);
  }
  void put32(uint32_t address, uint32_t v) { dol_test::put32(data, address - data_, v); }
  std::vector<uint8_t> dol() const {
    ppc_test::Code all = code;
    all.align_to(end_);
    dol_test::Executable e;
    e.entry = text_;
    e.text.push_back({text_, all.bytes()});
    e.data.push_back({data_, data});
    e.data.push_back({small_, small});
    e.bss = small_ + 0x100;
    e.bss_size = 0x1000;
    return dol_test::write(e);
  }

  ppc_test::Code code;
  std::vector<uint8_t> data, small;

 private:
  uint32_t text_, data_, small_, end_;
};

inline std::string placement(const gamedata::Result& r, const std::string& name) {
  const auto it = r.placements.find(name);
  return it == r.placements.end() ? "(not placed)" : "step " + std::to_string(it->second.step) + ", " + it->second.how;
}
inline std::string left(const gamedata::Result& r, const std::string& name) {
  for (const gamedata::LeftAtZero& z : r.left_at_zero)
    if (z.name == name) return "step " + std::to_string(z.step) + " failed: " + z.why;
  return "(not left at zero)";
}

// The declaration statements of the product's source `file` whose first argument is one of
// `names`, as the build's generator reads them.
inline std::string declarations_of(const char* file, const std::set<std::string>& names) {
  std::ifstream in(std::string(VASK_SOURCE_DIR) + "/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::string out;
  for (size_t at = s.find("\nVASK_DATA_"); at != std::string::npos; at = s.find("\nVASK_DATA_", at + 1)) {
    const size_t open = s.find('(', at);
    size_t close = open;
    for (bool quoted = false; close < s.size(); ++close) {
      if (s[close] == '"') quoted = !quoted;
      if (!quoted && s[close] == ')') break;
    }
    const size_t comma = s.find_first_of(",)", open);
    std::string first = s.substr(open + 1, comma - open - 1);
    first.erase(0, first.find_first_not_of(" \n"));
    if (names.count(first) != 0) out += s.substr(at + 1, close + 2 - (at + 1)) + "\n";
  }
  return out;
}

// The generator over `program` with the declaration `lines` and the program's `functions`
// (each declared by a header of its own).
inline gamedata::Result generate_program(const LadderProgram& program, const std::string& lines,
                                         const std::vector<std::string>& functions) {
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(lines, "player.cpp", d, errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front()) << "\n" << lines;
  std::string names, header;
  for (const std::string& f : functions) names += f + "\n", header += "void " + f + "(void);\n";
  gamedata::parse_functions(names, d);
  gamedata::parse_header(header, "code/player.h", d);
  const std::vector<uint8_t> dol = program.dol();
  return gamedata::generate(d, dol.data(), dol.size());
}
