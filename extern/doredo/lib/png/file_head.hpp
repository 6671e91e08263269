// A picture file opened for a reader that judges its first bytes before it reads on: the
// PNG reader (which hands libpng the rest as it asks) and the picture reader (which reads a
// kind's own extent, within a budget) open and read ahead the same way.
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
  size_t got = 0;     // the bytes read into the caller's head: at most its room
};

// Opens `path` and reads its first bytes into `head` (at most `room`); NoFile with the
// system's reason when it can't be opened, sized or read, else Ok.
DecodeStatus open_with_head(const std::filesystem::path& path, uint8_t* head, size_t room, FileHead& out,
                            std::string& error);

}  // namespace doredo::png::detail
