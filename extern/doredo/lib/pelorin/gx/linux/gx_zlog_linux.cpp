/*
 * Finds the program's load bias through the loader's object list and copies a backtrace into the
 * caller's array.
 */
#include "../gx_zlog_sys.h"

#include <execinfo.h>
#include <link.h>

namespace doredo::gx::zlog_sys {

// The first object the loader lists is the program.
void* program_base() {
  void* base = nullptr;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        *static_cast<void**>(out) = reinterpret_cast<void*>(info->dlpi_addr);
        // A nonzero result ends the walk after the first object.
        return 1;
      },
      &base);
  return base;
}

int return_addresses(void** out, int max) {
  constexpr int kMost = 32;
  void* frames[kMost + 1];
  if (max > kMost) max = kMost;
  if (max <= 0) return 0;
  // One extra frame makes up for frames[0], which is dropped.
  const int captured = backtrace(frames, max + 1);
  for (int i = 1; i < captured; ++i) out[i - 1] = frames[i];
  return captured > 0 ? captured - 1 : 0;
}

}  // namespace doredo::gx::zlog_sys
