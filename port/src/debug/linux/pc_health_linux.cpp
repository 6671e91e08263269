// The process's memory on Linux, from /proc/self/status: the private part is what only this
// process holds (anonymous pages in RAM and those swapped out), the rest is what is in RAM.
#include <fcntl.h>
#include <unistd.h>

#include "pc_health.h"

namespace pc_health {

bool read_memory(Memory* out) {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[8192];
  size_t size = 0;
  ssize_t n;
  while (size < sizeof text && (n = ::read(fd, text + size, sizeof text - size)) > 0) size += static_cast<size_t>(n);
  ::close(fd);
  return parse_status(text, size, out);
}

}  // namespace pc_health
