/*
 * Turns a console address range into a file offset by one pass over the header's big-endian
 * section tables.
 */
#include "dol/dol_section.h"

#include <string.h>

#include "doredo/byte_order.hpp"

namespace {

constexpr size_t kHeaderSize = 256;
constexpr int kSections = 18;  // 7 text, then 11 data

uint32_t be32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return doredo::to_from_big_endian(v);
}

}  // namespace

int64_t dol_section_offset(const uint8_t* dol, size_t dol_size, uint32_t address, uint32_t size, DolFit fit) {
  if (dol == nullptr || dol_size < kHeaderSize) return -1;
  for (int i = 0; i < kSections; ++i) {
    // Three parallel tables of 18 words, so each starts 18 * 4 = 0x48 bytes after the last.
    const uint32_t offset = be32(dol + 0x00 + 4 * i);
    const uint32_t load = be32(dol + 0x48 + 4 * i);
    const uint32_t length = be32(dol + 0x90 + 4 * i);
    if (fit == DolFit::WholeSection && length == 0) continue;
    // Summed in 64 bits: address 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 and pass as inside.
    if (load > address || uint64_t(address) + size > uint64_t(load) + length) continue;
    const uint64_t at = uint64_t(offset) + (address - load);
    // A failure here only moves on, as a later section may still serve.
    if (fit == DolFit::WholeSection ? uint64_t(offset) + length > dol_size : at + size > dol_size) continue;
    return int64_t(at);
  }
  return -1;
}
