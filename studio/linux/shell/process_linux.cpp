// The process's start from /proc/self/stat (clock ticks since boot) against the boot clock.
#include "studio/process_sys.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace studio::sys {

bool process_age_ms(double& ms) {
  FILE* f = fopen("/proc/self/stat", "r");
  if (f == nullptr) return false;
  char buf[1024];
  const size_t got = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[got] = 0;
  // The command name may hold blanks and brackets: the fields count from the last ')'.
  const char* p = strrchr(buf, ')');
  if (p == nullptr) return false;
  // After ')' come field 3 (state) onwards; the start time is field 22.
  for (int field = 2; field < 22 && p != nullptr; ++field) p = strchr(p + 1, ' ');
  if (p == nullptr) return false;
  const unsigned long long start_ticks = strtoull(p + 1, nullptr, 10);
  const long hz = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return false;
  const double now_ms = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
  const double start_ms = double(start_ticks) * 1000.0 / double(hz);
  ms = now_ms > start_ms ? now_ms - start_ms : 0;
  return true;
}

void write_standard_error(const char* text, size_t len) {
  while (len > 0) {
    const ssize_t n = write(STDERR_FILENO, text, len);
    if (n <= 0) return;
    text += n;
    len -= size_t(n);
  }
}

}  // namespace studio::sys
