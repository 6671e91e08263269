// The console SDK's video interface as the game calls it. On the PC the retrace wait is
// the heart of frame pacing, which the host keeps (pelorin/host.h).
#ifndef PELORIN_VI_H
#define PELORIN_VI_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*VIRetraceCallback)(u32 retraceCount);

typedef struct GXRenderModeObj {
  u32 viTVmode;
  u16 fbWidth;
  u16 efbHeight;
  u16 xfbHeight;
  u16 viXOrigin;
  u16 viYOrigin;
  u16 viWidth;
  u16 viHeight;
  u32 xFBmode;
  u8 field_rendering;
  u8 aa;
  u8 sample_pattern[12][2];
  u8 vfilter[7];
} GXRenderModeObj;
typedef void (*PADSamplingCallback)(void);

void VIInit(void);
// Remembers a copy of the mode (null forgets it: 640 x 480) and has the window's frame
// buffer resized when its size changes.
void VIConfigure(const GXRenderModeObj* rm);
void VIConfigurePan(u16 xOrg, u16 yOrg, u16 width, u16 height);
void VIFlush(void);
void VIWaitForRetrace(void);
void VISetNextFrameBuffer(void* fb);
void* VIGetNextFrameBuffer(void);
void* VIGetCurrentFrameBuffer(void);
u32 VIGetRetraceCount(void);
u32 VIGetNextField(void);
void VISetBlack(BOOL black);
u32 VIGetDTVStatus(void);
u32 VIGetTvFormat(void);
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
// The game's two further entry points of the same setters.
VIRetraceCallback fn_800A880C(VIRetraceCallback callback);
VIRetraceCallback fn_800A8850(VIRetraceCallback callback);
PADSamplingCallback PADSetSamplingCallback(PADSamplingCallback callback);

// The port's window calls, forwarded unchanged to the window layer.
void VISetWindowTitle(const char* title);
void VISetWindowFullscreen(BOOL fullscreen);
BOOL VIGetWindowFullscreen(void);
void VISetWindowSize(u32 width, u32 height);
void VISetWindowPosition(u32 x, u32 y);
void VICenterWindow(void);
void VISetFrameBufferScale(float scale);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_VI_H
