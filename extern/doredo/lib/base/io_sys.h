// What the base library's file layer (io.cpp) needs of the operating system beyond SDL: a
// rename that never replaces its target, which SDL does not offer. io.cpp holds the rules
// and the error texts; each system's half (linux/io_sys_linux.cpp) holds only the
// mechanism.
#pragma once

#include "doredo/io.hpp"

namespace doredo::io::sys {

// rename_noreplace for UTF-8 paths of the system. On Failed, *error holds the system's
// error number (errno) and nothing has changed.
RenameOutcome rename_noreplace(const char* from, const char* to, int* error);

}  // namespace doredo::io::sys
