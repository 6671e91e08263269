// Writes a console main executable (the DOL format: 18 section offsets, load addresses
// and sizes, the zero-initialised range and the entry point in a 256-byte header) from
// code and data sections placed at console addresses, for tests and synthetic discs.
// Invented bytes only.
#pragma once

#include <stdint.h>

#include <vector>

namespace dol_test {

struct Section {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
};

struct Executable {
  std::vector<Section> text;  // at most 7
  std::vector<Section> data;  // at most 11
  uint32_t bss = 0, bss_size = 0;
  uint32_t entry = 0;
};

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

inline std::vector<uint8_t> write(const Executable& e) {
  std::vector<uint8_t> out(0x100, 0);
  auto place = [&](const Section& s, uint32_t slot) {
    while (out.size() % 32 != 0) out.push_back(0);
    put32(out, 0x00 + 4 * slot, uint32_t(out.size()));
    put32(out, 0x48 + 4 * slot, s.address);
    put32(out, 0x90 + 4 * slot, uint32_t(s.bytes.size()));
    out.insert(out.end(), s.bytes.begin(), s.bytes.end());
  };
  for (size_t i = 0; i < e.text.size() && i < 7; ++i) place(e.text[i], uint32_t(i));
  for (size_t i = 0; i < e.data.size() && i < 11; ++i) place(e.data[i], uint32_t(7 + i));
  put32(out, 0xD8, e.bss);
  put32(out, 0xDC, e.bss_size);
  put32(out, 0xE0, e.entry);
  return out;
}

}  // namespace dol_test
