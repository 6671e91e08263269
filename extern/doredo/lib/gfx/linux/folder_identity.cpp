/*
 * Identifies a path by the device and inode numbers stat reports, following symbolic links;
 * nothing when stat fails.
 */
#include "../folder_identity.hpp"

#include <sys/stat.h>

namespace doredo::gfx {

std::optional<std::pair<uint64_t, uint64_t>> folder_identity(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::pair{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace doredo::gfx
