// The small readers the declarations' parser, the generator and the locator share (a
// number as the declarations write it, an address as the messages print it, a big-endian
// word of the executable) and the generator's own bounds, so that each is written once.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <string_view>

#include "doredo/byte_order.hpp"

namespace gamedata::text {

// More declarations than the game has objects, more fields than any record, more repeats
// of a slot than any table: whatever asks for more is refused, not looped over.
constexpr size_t kMaxDeclarations = 1u << 16;
constexpr size_t kMaxListItems = 4096;
constexpr uint32_t kMaxRepeats = 1u << 20;
// The entries a list reached through slots may hold.
constexpr uint32_t kMaxReachEntries = 1u << 16;
// The furthest call or data address of one function a declaration may name.
constexpr uint32_t kMaxFunctionCalls = 1024;
// The ids one table of a function's call arguments may hold.
constexpr uint32_t kMaxCallArguments = 64;

inline std::string hex(uint32_t v) {
  char b[16];
  snprintf(b, sizeof b, "0x%08X", v);
  return b;
}

inline bool number(std::string_view s, uint32_t& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r' ||
                        s.back() == 'u' || s.back() == 'U'))
    s.remove_suffix(1);
  if (s.empty() || s.size() > 12) return false;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c == '\'') continue;
    else return false;
    v = v * uint64_t(base) + uint64_t(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  out = uint32_t(v);
  return true;
}

inline uint32_t be32(const uint8_t* p) { return doredo::load_be32(p); }

}  // namespace gamedata::text
