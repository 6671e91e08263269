// Which folder a path names on its file system (device and inode on Linux), so that a
// walk that follows folder links can tell a folder it has already entered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace doredo::gfx {

std::optional<std::pair<uint64_t, uint64_t>> folder_identity(const std::filesystem::path& path);

}  // namespace doredo::gfx
