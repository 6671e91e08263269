// The program's data sections as the GNU linker marks them: the initialised data from
// __data_start to _edata, the zero-initialised data from __bss_start to _end.
#include <stddef.h>
#include <stdint.h>

#include "pc_state_log.h"

// The linker's own symbols; they have no header to come from.
extern "C" char __data_start[], _edata[], __bss_start[], _end[];

namespace pc_state_log {

int program_data(const uint8_t** bss, size_t* bss_size, uintptr_t* data_begin, uintptr_t* data_end) {
  if (bss == nullptr || bss_size == nullptr || data_begin == nullptr || data_end == nullptr) return 0;
  const uintptr_t bss_begin = reinterpret_cast<uintptr_t>(__bss_start);
  const uintptr_t bss_end = reinterpret_cast<uintptr_t>(_end);
  const uintptr_t begin = reinterpret_cast<uintptr_t>(__data_start);
  const uintptr_t end = reinterpret_cast<uintptr_t>(_edata);
  if (bss_end < bss_begin || end < begin) return 0;
  *bss = reinterpret_cast<const uint8_t*>(bss_begin);
  *bss_size = static_cast<size_t>(bss_end - bss_begin);
  *data_begin = begin;
  *data_end = end;
  return 1;
}

}  // namespace pc_state_log
