// Fuzz target: a user's label picture from memory through the product's decode, with the
// side limit at the label's decoded side (4,096), so that a claim the file cannot hold
// reaches the decoders' judgement of it, and one past the limit is cheap to reach. The
// first byte chooses the name's extension (the content still chooses the decoder); the
// rest is the file. A picture that decodes must be within the limits and whole.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "disc_label.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"a.png", "a.jpg", "a.webp", "a.gif", "a.dat", "a.bmp", "a.tga", "a.psd"};
  const std::string name = kNames[data[0] % 8];
  constexpr int kSide = 4096;
  disc_label::Rgba out;
  std::string why;
  if (disc_label::decode_bytes(name, data + 1, size - 1, out, why, kSide)) {
    if (out.w < 8 || out.h < 8 || out.w > kSide || out.h > kSide) std::abort();
    if (out.px.size() != size_t(out.w) * size_t(out.h) * 4) std::abort();
    disc_label::Rgba small;
    disc_label::shrink(out, 64, small);
    if (small.w > 64 || small.h > 64 || small.px.size() != size_t(small.w) * size_t(small.h) * 4) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
