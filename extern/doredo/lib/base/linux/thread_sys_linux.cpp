/*
 * Thin wrappers over pthread and scheduler calls that act on the calling thread; a failed query
 * comes back as no value and a failed pin as false.
 */
#include "thread_sys.h"

#include <pthread.h>
#include <sched.h>

namespace doredo::thread::sys {

void set_current_name(const char* name) { pthread_setname_np(pthread_self(), name); }

std::optional<uint32_t> current_processor() {
  const int cpu = sched_getcpu();
  if (cpu < 0) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(cpu);
}

std::optional<std::vector<uint32_t>> allowed_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) {
    return std::nullopt;
  }
  std::vector<uint32_t> cpus;
  for (uint32_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) {
      cpus.push_back(cpu);
    }
  }
  return cpus;
}

// Numbers from CPU_SETSIZE up do not fit the fixed-size set and are dropped; if nothing remains,
// the system is not asked at all.
bool run_only_on(const std::vector<uint32_t>& processors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  bool any = false;
  for (const uint32_t number : processors) {
    if (number < CPU_SETSIZE) {
      CPU_SET(number, &set);
      any = true;
    }
  }
  return any && sched_setaffinity(0, sizeof(set), &set) == 0;
}

}  // namespace doredo::thread::sys
