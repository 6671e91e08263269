// What the base library's log (log.cpp) needs of the operating system: a line put on the
// standard error stream in one piece, so that lines of several threads never interleave
// within a line, whatever the C library buffers. Each system's half
// (linux/log_sys_linux.cpp) holds the mechanism.
#pragma once

#include <cstddef>

namespace doredo::log_sys {

// Writes all `size` bytes of `text` to the standard error stream; quiet when it cannot.
void write_standard_error(const char* text, size_t size);

}  // namespace doredo::log_sys
