// A writer of field-script images for tests and fuzz seeds only: the header, the function
// table, the globals, the functions' bytecode and the relocation table, big-endian as the
// disc holds them, with helpers for the instructions. The product reads this format; it
// never writes it.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace scriptw {

using Bytes = std::vector<uint8_t>;

// Operand descriptors: a popped integer or float, and a variable's place.
constexpr uint8_t kInt = 0x82;
constexpr uint8_t kFloat = 0x81;
constexpr uint8_t kGlobalInt = 0x02;
constexpr uint8_t kFrameInt = 0x42;
constexpr uint8_t kAddress = 0x20;

// One function's bytecode; `at` is where the function will lie in the image, so that a
// push of a text's offset can be relocated into the text's address.
struct Code {
  Bytes b;

  Code& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Code& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
  Code& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
  Code& op(uint8_t opcode) { return u8(opcode); }
  Code& push(uint32_t v) { return u8(8).u8(0).u32(v); }
  Code& binary(uint8_t opcode, uint8_t right = kInt, uint8_t left = kInt) { return u8(opcode).u8(right).u8(left); }
  // printf (35), yield (36) and a native call (37) with their argument count.
  Code& call_with(uint8_t opcode, uint16_t argc) { return u8(opcode).u8(0).u8(0).u16(argc); }
  Code& call(uint32_t function, uint16_t argc, uint16_t locals) { return u8(4).u32(function).u16(argc).u16(locals); }
  Code& jump(uint8_t opcode, uint32_t offset) { return u8(opcode).u32(offset); }
  Code& pop(uint16_t n) { return u8(3).u8(0).u16(n); }
  Code& text(const std::string& s) {
    for (char c : s) b.push_back(uint8_t(c));
    b.push_back(0);
    return *this;
  }
  uint32_t size() const { return uint32_t(b.size()); }
};

struct Image {
  uint16_t id = 0x0012;
  std::vector<Code> functions;
  std::vector<uint32_t> globals;
  std::vector<uint32_t> relocs;  // image offsets of words that hold offsets

  uint32_t globals_at() const { return 24 + 4 * uint32_t(functions.size()); }
  // Where function i will lie.
  uint32_t function_at(size_t i) const {
    uint32_t at = globals_at() + 4 * uint32_t(globals.size());
    for (size_t k = 0; k < i; ++k) at += functions[k].size();
    return at;
  }

  Bytes build() const {
    Bytes b;
    auto u8 = [&b](uint8_t v) { b.push_back(v); };
    auto u16 = [&](uint16_t v) { u8(uint8_t(v >> 8)), u8(uint8_t(v)); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v >> 16)), u16(uint16_t(v)); };
    const uint32_t relocAt = function_at(functions.size());
    u16(id), u16(0), u16(uint16_t(functions.size())), u16(uint16_t(relocs.size())), u16(0), u8(0), u8(0);
    u32(relocAt), u32(globals_at()), u32(0);
    for (size_t i = 0; i < functions.size(); ++i) u32(function_at(i));
    for (uint32_t g : globals) u32(g);
    for (const Code& f : functions) b.insert(b.end(), f.b.begin(), f.b.end());
    for (uint32_t r : relocs) u32(r);
    return b;
  }
};

}  // namespace scriptw
