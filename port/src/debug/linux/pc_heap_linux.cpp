// Reading memory that a broken free list points at, on Linux: through the kernel's copy
// between processes, aimed at this one, which answers an unmapped address with an error
// instead of a fault.
#include <sys/uio.h>
#include <unistd.h>

#include "pc_heap.h"

namespace pc_heap {

bool read_memory(const void* address, void* out, size_t size) {
  iovec local{out, size};
  iovec remote{const_cast<void*>(address), size};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

}  // namespace pc_heap
