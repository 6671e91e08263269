// Fuzz target: the picture reader's decode over any bytes. Whatever the file claims, the
// reader must stay within its limits and either give a whole picture of the size it names
// or refuse it and leave the output alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "doredo/png.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  doredo::png::Image image;
  std::string error;
  const auto status = doredo::png::decode_rgba(std::span<const uint8_t>(data, size), image, error);
  if (status == doredo::png::DecodeStatus::Ok) {
    if (image.width == 0 || image.height == 0 || image.width > doredo::png::MaxDecodeSide ||
        image.height > doredo::png::MaxDecodeSide || image.rgba.size() != size_t{image.width} * image.height * 4) {
      std::abort();
    }
  } else if (!image.rgba.empty() || error.empty()) {
    std::abort();
  }
  return 0;
}
