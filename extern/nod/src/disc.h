// An opened disc and its data partition: what the handles of the C interface share.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "internal.h"

namespace nod {

struct Disc {
  explicit Disc(std::unique_ptr<Container> c);
  std::unique_ptr<Container> container;
  uint8_t header[0x440];  // boot.bin
};

// The console's discs carry one partition, the whole disc; its system files are read
// and checked once, when it is opened.
struct Partition {
  explicit Partition(std::shared_ptr<Disc> d);
  std::shared_ptr<Disc> disc;
  std::vector<uint8_t> boot, bi2, apploader, dol, fst;
  uint32_t count = 0;  // file-table entries, root included
  const uint8_t* names = nullptr;
  uint64_t names_size = 0;

  const uint8_t* entry(uint32_t i) const { return fst.data() + 12 * uint64_t(i); }
  const char* name(uint32_t i) const {
    const uint8_t* e = entry(i);
    return reinterpret_cast<const char*>(names + ((uint32_t(e[1]) << 16) | (uint32_t(e[2]) << 8) | e[3]));
  }

 private:
  void validate_fst(uint64_t disc_size);
};

}  // namespace nod
