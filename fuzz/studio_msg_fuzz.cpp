// Message banks and the cleaning of their texts.
#include "vask/formats.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<vask::MessageLine> lines;
  vask::bank_text(data, size, lines);
  size_t total = 0;
  for (const vask::MessageLine& l : lines) total += vask::clean_text(l.second).size();
  return total == size_t(-1) ? 1 : 0;
}
