// What the base library's thread settings (thread.cpp) need of the operating system beyond
// SDL: the thread's name as debuggers show it, and which processors the calling thread may
// run on. thread.cpp holds the rules (what a name is cut to, which cache is searched);
// each system's half (linux/thread_sys_linux.cpp) holds only the mechanism.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace doredo::thread::sys {

// Names the calling thread; `name` is UTF-8 and no longer than the system keeps.
void set_current_name(const char* name);
// The processor the calling thread runs on now, or no value.
std::optional<uint32_t> current_processor();
// The processors the calling thread may run on, in rising order, or no value when that
// cannot be read.
std::optional<std::vector<uint32_t>> allowed_processors();
// Lets the calling thread run only on `processors` (numbers the system can name; others
// are left out): false when none is left or the system refuses.
bool run_only_on(const std::vector<uint32_t>& processors);

}  // namespace doredo::thread::sys
