// Display lists: recording redirects every writer into the caller's buffer; playing a list
// copies its bytes back into the stream, where they decode like directly written commands.
#include <cstring>

#include "gx_write.hpp"
#include "pelorin/gx.h"

using namespace doredo::gx::api;

namespace {
__GXData_struct sSavedGXData;
}

extern "C" {

void GXBeginDisplayList(void* list, u32 size) {
  // Pending state belongs to the stream, not to the list.
  if (sGXData.dirtyState != 0) {
    __GXSetDirtyState();
  }
  if (sGXData.dlSaveContext) {
    std::memcpy(&sSavedGXData, &sGXData, sizeof sGXData);
  }
  sGXData.inDispList = 1;
  fifo::begin_display_list(list, size);
}

u32 GXEndDisplayList(void) {
  if (!fifo::in_display_list()) {
    return 0;
  }
  // State set inside the list is recorded into it.
  if (sGXData.dirtyState != 0) {
    __GXSetDirtyState();
  }
  const u32 size = fifo::end_display_list();
  if (sGXData.dlSaveContext) {
    std::memcpy(&sGXData, &sSavedGXData, sizeof sGXData);
  }
  sGXData.inDispList = 0;
  return size;
}

void GXCallDisplayList(const void* data, u32 nbytes) {
  if (vask_gx_zlog_on()) {
    vask_gx_zlog("calldl bytes=%u", static_cast<unsigned>(nbytes));
  }
  if (sGXData.dirtyState != 0) {
    __GXSetDirtyState();
  }
  if (sGXData.vNum != 0 || sGXData.bpSent != 0) {
    __GXSendFlushPrim();
  }
  fifo::write_data(data, nbytes);
  fifo::publish();
}

}  // extern "C"
