// The programs' own file and the desktop on Linux: /proc/self/exe and the display
// servers' variables.
#include <unistd.h>

#include <cstdlib>

#include "pc_programs.h"

std::string pc_programs_own_path() {
  std::string path(512, '\0');
  // A link's length is not known in advance: grow until the whole path fits.
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
  return {};
}

bool pc_programs_has_display() {
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}
