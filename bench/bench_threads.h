// The threads of a benchmark that drives the device: ours (the benchmark's own thread and
// the threads of our code) apart from the driver's, placed on cores of their own and timed
// each on its own processor clock. On the CPU Vulkan driver the driver's rasteriser is
// threads of this process; on a graphics card it is no thread of ours, so our share of a
// frame is our threads' time alone, and the rasteriser is kept off our core so that it
// does not run between our frames there.
#pragma once

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace vask_bench {

// The cores the benchmark was given (its affinity at start, before any thread of the
// device inherits it), and the first two of them: ours and the others'.
struct Cores {
  cpu_set_t given;
  int ours = -1, others = -1;
};

inline Cores given_cores() {
  Cores c;
  CPU_ZERO(&c.given);
  if (sched_getaffinity(0, sizeof c.given, &c.given) != 0) return c;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (!CPU_ISSET(core, &c.given)) continue;
    if (c.ours < 0) {
      c.ours = core;
    } else {
      c.others = core;
      break;
    }
  }
  return c;
}

// Every thread of the process, as /proc/self/task lists it now.
inline std::vector<pid_t> process_threads() {
  std::vector<pid_t> threads;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const pid_t thread = pid_t(atoi(entry.path().filename().c_str()));
    if (thread > 0) threads.push_back(thread);
  }
  return threads;
}

// A thread's name (as the system keeps it, at most 15 characters).
inline std::string thread_name(pid_t thread) {
  std::ifstream comm("/proc/self/task/" + std::to_string(thread) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Places every thread: those `own` picks on our core, the others on theirs when `apart`
// and there is a second core, else on ours. The number of other threads placed.
inline int place_threads(const Cores& cores, bool apart, const std::function<bool(pid_t)>& own) {
  if (cores.ours < 0) return 0;
  cpu_set_t ours, others;
  CPU_ZERO(&ours);
  CPU_ZERO(&others);
  CPU_SET(cores.ours, &ours);
  CPU_SET(apart && cores.others >= 0 ? cores.others : cores.ours, &others);
  int placed = 0;
  for (const pid_t thread : process_threads()) {
    const bool mine = own(thread);
    // A thread that ended since the folder was read is no longer ours to place.
    if (sched_setaffinity(thread, sizeof(cpu_set_t), mine ? &ours : &others) == 0 && !mine) ++placed;
  }
  return placed;
}

// A thread's processor time in seconds, read from any thread of the process (0 once it
// has ended).
inline double thread_cpu_seconds(pid_t thread) {
  // The kernel's clock of one thread: its id, complemented, over the per-thread
  // scheduler clock's bits, as pthread_getcpuclockid makes it.
  const clockid_t clock = clockid_t((~unsigned(thread)) << 3) | 6;
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0;
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The whole process's processor time in seconds: every thread's, ended ones included.
inline double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The times a thread has been switched out so far, waiting (voluntary) or pre-empted, as
// the kernel counts them (0 once it has ended): each is a hand-over between threads or a
// core given away, whatever the host's speed.
inline uint64_t thread_switches(pid_t thread) {
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  uint64_t switches = 0;
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      switches += strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
  }
  return switches;
}

}  // namespace vask_bench
