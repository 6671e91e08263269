// What the launcher's fronts (launcher_run.cpp, launcher_swap.cpp) need of the operating
// system to start its program and to wait for it and for every process it leaves behind,
// and to look at, read and remove the update folder's files. The fronts hold the rules
// (which ended process counts, how often to start, what a swap moves); each system's half
// (linux/) only the mechanism.
#pragma once

#include <cstddef>
#include <string>

// Makes this process the one that orphaned descendants are handed to, so that a copy the
// program starts of itself (to hand over to) ends as this process's child; false when the
// system refuses.
bool launcher_sys_become_subreaper();

// Starts `program` with `argv` (argv[0] included, null-terminated) and `envp`, with
// `folder` as its working folder: the process id, or 0 with the system's error number in
// *error.
long launcher_sys_spawn(const char* program, char* const* argv, char* const* envp, const char* folder, int* error);

// Waits until a child of this process has ended and stores its id, leaving it to be
// reaped: 1, or 0 when no child is left.
int launcher_sys_next_ended(long* pid);

// The name of an ended, not yet reaped child as the system keeps it for its main thread
// (at most 15 bytes); empty when unknown.
std::string launcher_sys_process_name(long pid);

// Reaps the ended child: its exit code, or 128 + the signal that ended it.
int launcher_sys_reap(long pid);

// What is at a path: anything, a folder, a plain file that may be run. With `follow`
// false a link is looked at itself (a link to a folder is no folder).
struct LauncherPathLook {
  bool exists = false;
  bool folder = false;
  bool program = false;
};
LauncherPathLook launcher_sys_look(const char* path, bool follow);

// Removes a file (or a link); quiet when nothing is there.
void launcher_sys_remove_file(const char* path);

// Up to `cap` bytes from the start of a plain file, read without blocking: a pipe or a
// device in its place reads as nothing. The count read.
size_t launcher_sys_read_plain_file(const char* path, char* out, size_t cap);
