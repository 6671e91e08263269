// What the reader's decoders share: a picture file opened for a reader that judges its
// first bytes before it reads on (the PNG reader, which hands libpng the rest as it asks,
// and the picture reader, which hands each kind's decoder the file as it reads), and the
// budget that ties a picture's pixels to the bytes of its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "doredo/io.hpp"
#include "doredo/png.hpp"

namespace doredo::png::detail {

struct FileHead {
  io::Stream stream;
  uint64_t size = 0;  // the file's whole length
  size_t got = 0;  // the bytes read into the caller's head: at most its room
};

// Opens `path` and reads its first bytes into `head` (at most `room`); NoFile with the
// system's reason when it can't be opened, sized or read, else Ok.
DecodeStatus open_with_head(const std::filesystem::path& path, uint8_t* head, size_t room, FileHead& out,
                            std::string& error);

// The RGBA a file of `fileBytes` bytes may decode to: every format packs a plain picture
// into a few bytes (deflate 1,032 to one, a GIF's codes, a JPEG's arithmetic coder, a
// lossless WebP a whole picture into a header), so a small file's claim is held to what its
// size pays for. Pictures come nowhere near this: a 4,096 x 4,096 picture of one colour takes
// 16 KiB as 8-bit PNG, 64 KiB as RGBA; only large plain areas kept at fewer bits a pixel pack
// tighter.
inline constexpr uint64_t BudgetFloorBytes = uint64_t{16} << 20;
inline constexpr uint64_t BudgetPerFileByte = 4096;
inline uint64_t rgba_budget(uint64_t fileBytes) {
  const uint64_t paid = fileBytes > MaxDecodeBytes / BudgetPerFileByte ? MaxDecodeBytes : fileBytes * BudgetPerFileByte;
  return paid < BudgetFloorBytes ? BudgetFloorBytes : paid;
}
inline bool budget_holds(uint64_t width, uint64_t height, uint64_t fileBytes) {
  return width <= MaxDecodeSide && height <= MaxDecodeSide && width * height * 4 <= rgba_budget(fileBytes);
}

}  // namespace doredo::png::detail
