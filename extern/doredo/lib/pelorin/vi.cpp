// The console SDK's video interface calls. The retrace clock and the frame end are the
// port's (pc_vi); these keep the SDK's names, arguments and results for the game code.
#include "pelorin/vi.h"

#include "pc_vi.h"

extern "C" {

void VIInit(void) {}
void VIConfigure(const GXRenderModeObj* rm) { pc_vi_configure(rm); }
void VIConfigurePan(u16, u16, u16, u16) {}
void VIFlush(void) {}

void VIWaitForRetrace(void) { pc_vi_wait_for_retrace(); }

void VISetNextFrameBuffer(void* fb) { pc_vi_set_next_frame_buffer(fb); }
void* VIGetNextFrameBuffer(void) { return pc_vi_next_frame_buffer(); }
void* VIGetCurrentFrameBuffer(void) { return pc_vi_current_frame_buffer(); }

u32 VIGetRetraceCount(void) { return pc_vi_retrace_count(); }
u32 VIGetNextField(void) { return pc_vi_retrace_count() & 1; }

void VISetBlack(BOOL black) { pc_vi_set_black(black); }
u32 VIGetDTVStatus(void) { return 0; }
u32 VIGetTvFormat(void) { return 0; }  // NTSC

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback) {
  return pc_vi_set_pre_retrace_callback(callback);
}
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) {
  return pc_vi_set_post_retrace_callback(callback);
}
VIRetraceCallback fn_800A880C(VIRetraceCallback callback) { return pc_vi_set_pre_retrace_callback(callback); }
VIRetraceCallback fn_800A8850(VIRetraceCallback callback) { return pc_vi_set_post_retrace_callback(callback); }

PADSamplingCallback PADSetSamplingCallback(PADSamplingCallback callback) {
  return pc_vi_set_sampling_callback(callback);
}

void VISetWindowTitle(const char* title) { pc_vi_window_set_title(title); }
void VISetWindowFullscreen(BOOL fullscreen) { pc_vi_window_set_fullscreen(fullscreen); }
BOOL VIGetWindowFullscreen(void) { return pc_vi_window_get_fullscreen(); }
void VISetWindowSize(u32 width, u32 height) { pc_vi_window_set_size(width, height); }
void VISetWindowPosition(u32 x, u32 y) { pc_vi_window_set_position(x, y); }
void VICenterWindow(void) { pc_vi_window_center(); }
void VISetFrameBufferScale(float scale) { pc_vi_window_set_frame_buffer_scale(scale); }

}  // extern "C"
