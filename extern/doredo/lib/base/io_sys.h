// What the base library's file layer (io.cpp) needs of the operating system beyond SDL: a
// rename that never replaces its target and the pushes of a file and of a folder's entries
// to the disk, which SDL does not offer. io.cpp holds the rules
// and the error texts; each system's half (linux/io_sys_linux.cpp) holds only the
// mechanism.
#pragma once

#include "doredo/io.hpp"

namespace doredo::io::sys {

// rename_noreplace for UTF-8 paths of the system. On Failed, *error holds the system's
// error number (errno) and nothing has changed.
RenameOutcome rename_noreplace(const char* from, const char* to, int* error);

// Pushes the written contents of the open file `descriptor` to the disk: 0, or the
// system's error number.
int sync_descriptor(int descriptor);
// Pushes the entries of `folder` (a rename into it) to the disk; quiet when it cannot.
void sync_folder(const char* folder);

}  // namespace doredo::io::sys
