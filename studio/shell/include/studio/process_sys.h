// What the studio's place and start-up marks need of the operating system: the process's
// own age (the system knows when the process started, which is earlier than anything the
// program itself can note) and a write to standard error that a crash handler may make.
// The Linux half is studio/linux/shell/process_linux.cpp.
#pragma once

#include <cstddef>

namespace studio::sys {

// Milliseconds since the process started; false when the system can't tell.
bool process_age_ms(double& ms);

// Writes all of `text` to standard error with the system's own call, no buffer between:
// safe inside a crash handler. Quiet when standard error refuses.
void write_standard_error(const char* text, size_t len);

}  // namespace studio::sys
