// Display lists: recorded command-stream bytes, played by copying them into the stream.
#include "pelorin/gx.h"

#include "doredo/gx/fifo.hpp"

namespace fifo = doredo::gx::fifo;

extern "C" {

void GXBeginDisplayList(void* list, u32 size) { fifo::begin_display_list(list, size); }

u32 GXEndDisplayList(void) {
  if (!fifo::in_display_list()) {
    return 0;
  }
  return fifo::end_display_list();
}

void GXCallDisplayList(const void* data, u32 nbytes) {
  fifo::write_data(data, nbytes);
  fifo::publish();
}

}  // extern "C"
