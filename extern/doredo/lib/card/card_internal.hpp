// What the card library's sources share and no caller sees: the module they log under, and
// how a path reads in a message.
#pragma once

#include <exception>
#include <filesystem>
#include <string>

#include "doredo/io.hpp"
#include "doredo/log.hpp"

namespace doredo::card {

inline constexpr Module Log("doredo::card");

// A path as UTF-8 text for a message; its native spelling when it has none.
inline std::string text_of(const std::filesystem::path& path) {
  try {
    return io::fs_path_to_string(path);
  } catch (const std::exception&) {
    return path.string();
  }
}

}  // namespace doredo::card
