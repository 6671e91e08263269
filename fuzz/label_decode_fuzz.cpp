// Fuzz target: a user's label picture read as the hub reads it, from a file through the
// product's decode (the name's check, the header's size, then the picture reader over the
// file), so that the reads a kind makes of its file are the program's own. The first byte
// chooses the name's extension (the content still chooses the decoder); the rest is the
// file. A picture that decodes must be within the limits and whole; a refusal says why.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "disc_label.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"a.png", "a.jpg", "a.webp", "a.gif", "a.dat", "a.bmp", "a.tga", "a.psd"};
  const std::string path = (vaskfuzz::scratch() / kNames[data[0] % 8]).string();
  vaskfuzz::write_file(path, data + 1, size - 1);
  constexpr int kDecodedSide = 4096;
  disc_label::Rgba out;
  std::string why;
  if (disc_label::decode(path, out, why)) {
    if (out.w < 1 || out.h < 1 || out.w > kDecodedSide || out.h > kDecodedSide) std::abort();
    if (out.px.size() != size_t(out.w) * size_t(out.h) * 4) std::abort();
    disc_label::Rgba small;
    disc_label::shrink(out, 64, small);
    if (small.w > 64 || small.h > 64 || small.px.size() != size_t(small.w) * size_t(small.h) * 4) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
