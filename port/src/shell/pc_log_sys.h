// What a back end of the run log provides to its front (pc_log.cpp): the plumbing that
// sends the process's standard output and standard error into a pipe, the reading of that
// pipe, the console beside it, and a log file that child processes do not inherit. The
// front decides the file's name, what reaches it and when a drain is done.
#pragma once

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes standard output and standard error lead somewhere: a closed one is reopened on the
// null device, so that the next file or pipe opened does not take its place. Whether
// standard error was open before (it becomes the console of pc_log_sys_capture).
int pc_log_sys_streams_ready(void);

// Creates the file `path`, which must be new, for writing without line-end translation and
// not handed to child processes. Null when it cannot, with `*exists` set when a file of
// that name is there already.
FILE* pc_log_sys_create(const char* path, int* exists);

// Sends standard output and standard error into a pipe of 64 KiB that child processes do
// not inherit, keeping the standard error the process started with (when it had one) as
// the console. 0, with nothing changed, when no pipe can be had.
int pc_log_sys_capture(void);

// Undoes pc_log_sys_capture when nobody will read the pipe: standard output and standard
// error lead to the console again, or to the null device; the pipe's reading end closes.
void pc_log_sys_uncapture(void);

// Called first on the reading thread: names it "vask log" and keeps a console that went
// away from ending the process.
void pc_log_sys_reader_begin(void);

// Reads what was printed into `buf`: the count, or 0 or less once the pipe has ended.
long pc_log_sys_read(char* buf, size_t size);

// Copies bytes to the console; nothing when there is none.
void pc_log_sys_console_write(const char* data, size_t size);

// Writes the one byte straight to standard error: 1 when it was written.
int pc_log_sys_mark(char byte);

// Where the process's printing goes once pc_log_sys_line_streams has run: every write made
// through standard output (`fd` 1) or standard error (2), on the thread that made it.
typedef void (*PcLogSysSink)(int fd, const char* data, size_t size);

// Puts streams in place of standard output and standard error that hand each write, as
// it is made and unbuffered, to `sink`. 0, with nothing changed, when they cannot be made.
int pc_log_sys_line_streams(PcLogSysSink sink);

// Writes all the bytes to descriptor `fd` (1 or 2), as far as it takes them.
void pc_log_sys_fd_write(int fd, const char* data, size_t size);

#ifdef __cplusplus
}  // extern "C"
#endif
