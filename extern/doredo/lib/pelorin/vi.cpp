// The console SDK's video interface calls. The retrace clock, the frame end and the
// window are the host's (pelorin/host.h); these keep the SDK's names, arguments and
// results for the game code.
#include "pelorin/vi.h"

#include "host_calls.hpp"

using pelorin::host::need;

extern "C" {

// Forwards the game's video calls to the host: a wrapper gives need a PelorinHost member and the
// call's own name, then calls what comes back with its arguments unchanged. No state is kept here,
// so frame buffers, callbacks, the retrace count and window settings live behind the host's
// members. A few calls are empty or return a constant and never reach the host.
void VIInit(void) {}
void VIConfigure(const GXRenderModeObj* rm) { need(&PelorinHost::vi_configure, "VIConfigure")(rm); }
// The pan arguments are dropped, so a call has no effect on the picture.
void VIConfigurePan(u16, u16, u16, u16) {}
// Nothing is queued in this layer: the setters call the host at once, which leaves a flush no
// work.
void VIFlush(void) {}

void VIWaitForRetrace(void) { need(&PelorinHost::vi_wait_for_retrace, "VIWaitForRetrace")(); }

void VISetNextFrameBuffer(void* fb) { need(&PelorinHost::vi_set_next_frame_buffer, "VISetNextFrameBuffer")(fb); }
void* VIGetNextFrameBuffer(void) { return need(&PelorinHost::vi_next_frame_buffer, "VIGetNextFrameBuffer")(); }
void* VIGetCurrentFrameBuffer(void) { return need(&PelorinHost::vi_current_frame_buffer, "VIGetCurrentFrameBuffer")(); }

u32 VIGetRetraceCount(void) { return need(&PelorinHost::vi_retrace_count, "VIGetRetraceCount")(); }
// The field is the low bit of the same count VIGetRetraceCount returns, so it alternates with each
// retrace: count 7 gives 1, count 8 gives 0.
u32 VIGetNextField(void) { return need(&PelorinHost::vi_retrace_count, "VIGetNextField")() & 1; }

void VISetBlack(BOOL black) { need(&PelorinHost::vi_set_black, "VISetBlack")(black); }
u32 VIGetDTVStatus(void) { return 0; }
u32 VIGetTvFormat(void) { return 0; }  // NTSC

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback) {
  return need(&PelorinHost::vi_set_pre_retrace_callback, "VISetPreRetraceCallback")(callback);
}
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) {
  return need(&PelorinHost::vi_set_post_retrace_callback, "VISetPostRetraceCallback")(callback);
}
// Goes to the same host member as VISetPreRetraceCallback, so the two are one registration under
// two names; only the name given to need differs.
VIRetraceCallback fn_800A880C(VIRetraceCallback callback) {
  return need(&PelorinHost::vi_set_pre_retrace_callback, "fn_800A880C")(callback);
}
// Likewise shares its host member with VISetPostRetraceCallback.
VIRetraceCallback fn_800A8850(VIRetraceCallback callback) {
  return need(&PelorinHost::vi_set_post_retrace_callback, "fn_800A8850")(callback);
}

// A pad call by name, but its callback is registered through the host's video members like the
// retrace ones.
PADSamplingCallback PADSetSamplingCallback(PADSamplingCallback callback) {
  return need(&PelorinHost::vi_set_sampling_callback, "PADSetSamplingCallback")(callback);
}

void VISetWindowTitle(const char* title) { need(&PelorinHost::window_set_title, "VISetWindowTitle")(title); }
void VISetWindowFullscreen(BOOL fullscreen) {
  need(&PelorinHost::window_set_fullscreen, "VISetWindowFullscreen")(fullscreen);
}
BOOL VIGetWindowFullscreen(void) { return need(&PelorinHost::window_get_fullscreen, "VIGetWindowFullscreen")(); }
void VISetWindowSize(u32 width, u32 height) { need(&PelorinHost::window_set_size, "VISetWindowSize")(width, height); }
void VISetWindowPosition(u32 x, u32 y) { need(&PelorinHost::window_set_position, "VISetWindowPosition")(x, y); }
void VICenterWindow(void) { need(&PelorinHost::window_center, "VICenterWindow")(); }
void VISetFrameBufferScale(float scale) {
  need(&PelorinHost::window_set_frame_buffer_scale, "VISetFrameBufferScale")(scale);
}

}  // extern "C"
