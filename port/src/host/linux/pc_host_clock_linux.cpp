// Linux host clock primitives: clock_gettime for the clocks, localtime_r for the local
// time, and the kernel's start time of the process from /proc/self/stat.
#include "pc_host_clock.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

extern "C" {

int64_t pc_host_monotonic_ns(void) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int pc_host_wall_clock_ns(int64_t* out) {
  timespec ts{};
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return 0;
  *out = static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  return 1;
}

int pc_host_local_time(int64_t utc_seconds, PcHostLocalTime* out) {
  const time_t t = static_cast<time_t>(utc_seconds);
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  out->year = tm.tm_year + 1900;
  out->month = tm.tm_mon + 1;
  out->day = tm.tm_mday;
  out->hour = tm.tm_hour;
  out->minute = tm.tm_min;
  out->second = tm.tm_sec;
  out->utc_offset = tm.tm_gmtoff;
  return 1;
}

// The kernel's start time of the process counts clock ticks since boot.
int pc_host_process_age(double* seconds) {
  FILE* f = fopen("/proc/self/stat", "r");
  if (f == nullptr) return 0;
  char line[2048];
  size_t n = fread(line, 1, sizeof line - 1, f);
  fclose(f);
  line[n] = '\0';
  // The command name in parentheses may itself hold spaces and parentheses.
  const char* p = strrchr(line, ')');
  if (p == nullptr) return 0;
  ++p;
  // Fields after the name start at field 3 (the state); the start time is field 22.
  unsigned long long start_ticks = 0;
  for (int field = 3; field <= 22; ++field) {
    while (*p == ' ') ++p;
    if (*p == '\0') return 0;
    if (field == 22) {
      char* end = nullptr;
      start_ticks = strtoull(p, &end, 10);
      if (end == p) return 0;
      break;
    }
    while (*p != ' ' && *p != '\0') ++p;
  }
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks_per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
  *seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
             static_cast<double>(start_ticks) / static_cast<double>(ticks_per_second);
  return 1;
}

}  // extern "C"
