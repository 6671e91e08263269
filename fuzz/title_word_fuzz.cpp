// Fuzz target: a battle-menu word sheet as a disc's texture entry. The input is decoded as
// the LOAD word reads it, letters are cut from places the input's first bytes name and
// measured as the tracing measures them (holes, ink box, the border fill), and the word is
// made from it for English and Japanese, which refuse every sheet of another size before
// any pixel is made.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_title_ink.h"
#include "pc_title_word.h"

namespace ink = pc_title::ink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  int w = 0, h = 0;
  if (ink::rgb5a3_header(bytes.data(), bytes.size(), &w, &h) && uint64_t(w) * uint64_t(h) <= (1u << 18)) {
    ink::Img sheet;
    if (ink::decode_rgb5a3_texture(bytes.data(), bytes.size(), sheet)) {
      // Four cuts from the words at 12.. (rows and columns may lie outside the sheet).
      for (size_t k = 0; k < 4 && 12 + 4 * k + 3 < size; ++k) {
        const uint8_t* c = data + 12 + 4 * k;
        const int y0 = c[0] % (h + 8) - 4, a = c[1] % (w + 8) - 4;
        const ink::Img shape = ink::letter_shape(sheet, y0, y0 + c[2] % 24, a, a + 1 + c[3] % 20);
        const ink::Img mask = ink::threshold(shape, 110.0f);
        int top = 0;
        (void)ink::holes(mask);
        (void)ink::crop_ink(mask, &top);
        (void)ink::outside_of(mask);
      }
    }
  }
  for (const char* lang : {"en", "ja"}) {
    std::vector<uint8_t> rgba;
    int width = 0;
    if (pc_title::word_from_sheet(lang, bytes.data(), bytes.size(), 74, rgba, &width, nullptr) && !rgba.empty()) {
      volatile uint8_t last = rgba.back();
      (void)last;
    }
  }
  return 0;
}
