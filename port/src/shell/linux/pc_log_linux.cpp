// The run log's back end for Linux: a pipe in place of file descriptors 1 and 2, a
// duplicate of the original descriptor 2 as the console, and files opened close-on-exec.
#include "pc_log_sys.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

namespace {

bool s_had_stderr = false;
int s_pipe_read = -1;
int s_console = -1;

bool fd_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

// A closed standard descriptor would be handed out again by the next open or pipe, and
// the redirection would then overwrite the log file or the pipe's own read end.
void reopen_on_null(int fd) {
  int null_fd = open("/dev/null", O_RDWR);
  if (null_fd < 0) return;
  if (null_fd != fd) {
    dup2(null_fd, fd);
    close(null_fd);
  }
}

void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

PcLogSysSink s_sink = nullptr;

ssize_t stream_write(void* cookie, const char* data, size_t size) {
  s_sink(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), data, size);
  return static_cast<ssize_t>(size);
}

}  // namespace

extern "C" {

int pc_log_sys_streams_ready(void) {
  s_had_stderr = fd_open(2);
  if (!fd_open(1)) reopen_on_null(1);
  if (!s_had_stderr) reopen_on_null(2);
  return s_had_stderr ? 1 : 0;
}

FILE* pc_log_sys_create(const char* path, int* exists) {
  *exists = 0;
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    *exists = errno == EEXIST ? 1 : 0;
    return nullptr;
  }
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
  return file;
}

int pc_log_sys_capture(void) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return 0;
  (void)fcntl(fds[1], F_SETPIPE_SZ, 65536);  // a smaller pipe only means earlier blocking

  // The standard error the process started with keeps showing everything. There is no
  // console to allocate here, so VASK_CONSOLE has nothing to add.
  s_console = s_had_stderr ? fcntl(2, F_DUPFD_CLOEXEC, 0) : -1;

  s_pipe_read = fds[0];
  dup2(fds[1], 1);
  dup2(fds[1], 2);
  close(fds[1]);
  return 1;
}

void pc_log_sys_uncapture(void) {
  // Leaving 1 and 2 on a pipe that nobody reads would block every print once it is full.
  if (s_console >= 0) {
    dup2(s_console, 1);
    dup2(s_console, 2);
  } else {
    close(1);
    close(2);
    reopen_on_null(1);
    reopen_on_null(2);
  }
  close(s_pipe_read);
  s_pipe_read = -1;
}

void pc_log_sys_reader_begin(void) {
  pthread_setname_np(pthread_self(), "vask log");
  // A console that went away (a closed pipe) must cost the mirror only, not the process.
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &block, nullptr);
}

long pc_log_sys_read(char* buf, size_t size) {
  for (;;) {
    const ssize_t got = read(s_pipe_read, buf, size);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

void pc_log_sys_console_write(const char* data, size_t size) {
  if (s_console >= 0) write_all(s_console, data, size);
}

int pc_log_sys_mark(char byte) { return write(2, &byte, 1) == 1 ? 1 : 0; }

int pc_log_sys_line_streams(PcLogSysSink sink) {
  s_sink = sink;
  cookie_io_functions_t io{};
  io.write = stream_write;
  FILE* out = fopencookie(reinterpret_cast<void*>(intptr_t{1}), "w", io);
  FILE* err = fopencookie(reinterpret_cast<void*>(intptr_t{2}), "w", io);
  if (out == nullptr || err == nullptr) {
    if (out != nullptr) fclose(out);
    if (err != nullptr) fclose(err);
    return 0;
  }
  setvbuf(out, nullptr, _IONBF, 0);
  setvbuf(err, nullptr, _IONBF, 0);
  // The C library lets a program set its standard streams; every later print goes here.
  stdout = out;
  stderr = err;
  return 1;
}

void pc_log_sys_fd_write(int fd, const char* data, size_t size) { write_all(fd, data, size); }

}  // extern "C"
