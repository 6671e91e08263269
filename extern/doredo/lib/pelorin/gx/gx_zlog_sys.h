// What the Z log (GXPixel.cpp) needs of the operating system: where the program was loaded
// and the return addresses of the calls that led to a logged GX call, so that a line can be
// read back with addr2line. The log holds its lines; each system's half
// (linux/gx_zlog_linux.cpp) only the mechanism.
#pragma once

namespace doredo::gx::zlog_sys {

// The load bias of the program itself: return addresses minus this are what addr2line
// reads; null for a program that is not position-independent.
void* program_base();
// Up to `max` return addresses, innermost first, starting with the one in the caller's own
// frame (this function's frame is left out); their count.
int return_addresses(void** out, int max);

}  // namespace doredo::gx::zlog_sys
