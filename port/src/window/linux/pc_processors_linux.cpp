// The processors the process may run on, from its affinity: a run pinned with taskset or a
// container's share gets no more threads than it can run at once.
#include <sched.h>

#include <thread>

#include "pc_svg.h"

int pc_usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? int(all) : 1;
}
