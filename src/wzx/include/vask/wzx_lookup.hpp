// Which archive entry holds the sequence file of an (id, part, variant) for an owner. The
// tables are game data: the game reads them from console memory in native order, a tool from
// the main executable in big-endian order, and both find the same file through this.
#pragma once

#include <stdint.h>

namespace vask::wzx {

struct Table {
  const uint8_t* p = nullptr;
  uint32_t rows = 0;
  uint32_t row_size = 0;
  bool big_endian = false;

  uint32_t u32(uint32_t row, uint32_t off) const;
  uint32_t u16(uint32_t row, uint32_t off) const;
  uint32_t u8(uint32_t row, uint32_t off) const;
};

// The four lookup tables: by id, a key and three (group, resource) pairs for parts 1 to 3
// (28-byte rows); variants, an id, a variant and three pairs (32-byte rows); stand-alone
// sequences, a (group, resource) pair and an unused word (12-byte rows); and the owners'
// own versions, 16-byte rows of variant (8 bits), model number (16 bits at 2), id (16 bits
// at 4), group (at 8) and resource (at 12).
struct Lookup {
  Table kinds;
  Table variants;
  Table pairs;
  Table own;
};

// Number of files available for (id, part): part 4 has at most one; parts 1 to 3 count the
// id's own pair and every variant of the id that has one for the part.
int32_t files_for(const Lookup& t, uint32_t id, int32_t part);

struct Found {
  uint32_t group = 0;
  uint32_t resource = 0;
};

// The file of (id, part, variant); a creature owner (model number `model`) may have a
// version of its own. Both numbers are 0 when nothing is found.
Found find_file(const Lookup& t, bool creature, uint32_t model, uint32_t id, int32_t part, uint32_t variant);

}  // namespace vask::wzx
