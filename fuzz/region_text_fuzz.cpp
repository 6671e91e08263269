// Fuzz target: an archive of a language disc as the language layer reads it. The input's
// first byte picks the disc and the archive's kind (bit 0: a Japanese disc, whose fonts
// are read too; bit 1: the battle menu's archive, whose entries are all indexed); the
// rest is the archive file. Its head is listed through the layer's own listing, and every
// bank and font it names is unpacked and taken into memory below 4 GB as the reader
// takes them; then the whole input is taken once more as a bank and as a font.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_low_memory.h"
#include "pc_region_data.h"

namespace {

vaskfuzz::LowMemory& low() {
  static vaskfuzz::LowMemory memory;
  return memory;
}

void* region_text_block(size_t size) { return low().block(size); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  low().reset();
  const bool japanese = (data[0] & 1) != 0, battle_menu = (data[0] & 2) != 0;
  const std::vector<uint8_t> file(data + 1, data + size);
  pc_region::Language lang;
  std::vector<pc_region::Entry> now;
  if (pc_region::list_archive(file.data(), file.size(), file.size(), 7, battle_menu, japanese, lang, now)) {
    std::vector<uint8_t> unpacked;
    for (const pc_region::Entry& e : now) {
      if (uint64_t(e.offset) + e.stored > file.size()) __builtin_trap();  // the listing keeps entries inside
      if (!pc_region::unpack_entry(e, file.data() + e.offset, e.stored, unpacked)) continue;
      if (e.type == pc_region::kMessageBankType) {
        pc_region::take_bank(unpacked.data(), unpacked.size(), lang, region_text_block);
      } else {
        pc_region::take_font(unpacked.data(), unpacked.size(), lang, region_text_block);
      }
    }
  }
  pc_region::take_bank(file.data(), file.size(), lang, region_text_block);
  pc_region::take_font(file.data(), file.size(), lang, region_text_block);
  // Every text ends inside its copy: read each to its end as the game would.
  volatile uint32_t sum = 0;
  for (const auto& [key, text] : lang.texts) {
    for (uint32_t at = 0; at <= text.bytes; ++at) sum = sum + text.be[at];
  }
  return 0;
}
