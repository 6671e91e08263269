// What the UI texts' clock needs of the operating system: the user's own time format,
// from which the front decides between a 12- and a 24-hour clock. The Linux back end is
// in linux/pc_text_clock_linux.cpp.
#pragma once

#include <stddef.h>

// Writes the user's time format (a C strftime pattern such as "%H:%M:%S") into `out`;
// false when the system gives none.
bool pc_text_clock_sys_format(char* out, size_t size);
