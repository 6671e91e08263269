/*
 * Puts a buffer on standard error with raw write calls, going on after short writes and
 * interrupting signals and giving up silently on any other error.
 */
#include "log_sys.h"

#include <errno.h>
#include <unistd.h>

namespace doredo::log_sys {

void write_standard_error(const char* text, size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(STDERR_FILENO, text, size);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    text += put;
    size -= static_cast<size_t>(put);
  }
}

}  // namespace doredo::log_sys
