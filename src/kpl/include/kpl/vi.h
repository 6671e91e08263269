/* The library's video module: up to three external frame buffers (XFBs) that a finished
 * frame is copied into and the retrace callbacks show, with their states kept as the
 * console kept them, because the engine's frame pacing and its callbacks depend on them.
 * The copy of a finished frame also hands it to the port, which presents it.
 *
 * The video record (lbl_80466BC0) opens with the current render mode (GXRenderModeObj):
 * cameras read its frame-buffer width, embedded frame-buffer height and field rendering to
 * scale their 640x480 viewports, and the engine's movie wrapper reads it too. */
#ifndef KPL_VI_H
#define KPL_VI_H

#include "pelorin/gx_struct.h"
#include "pelorin/types.h"
#include "pelorin/vi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The display settings of one frame. */
typedef struct KPL_VIStatus {
  GXRenderModeObj rmode;
  s32 black;
  u8 vf;
  s32 gamma;
  GXColor clear_clr;
  u32 clear_z;
  u8 update_clr, update_alpha, update_z;
} KPL_VIStatus;

typedef enum KPL_VIXFBDrawDispStatus {
  KPL_VI_XFB_NONE = 0,
  KPL_VI_XFB_NOUSE = 1,
  KPL_VI_XFB_FREE = 2,
  KPL_VI_XFB_DRAWING = 3,
  KPL_VI_XFB_WAITDONE = 4,
  KPL_VI_XFB_DRAWDONE = 5,
  KPL_VI_XFB_NEXT = 6,
  KPL_VI_XFB_DISPLAY = 7,
  KPL_VI_XFB_COPYEFB = 8,
  KPL_VI_XFB_TERMINATE = 9,
} KPL_VIXFBDrawDispStatus;

typedef enum KPL_VIEFBDrawDispStatus {
  KPL_VI_EFB_FREE = 0,
  KPL_VI_EFB_DRAWDONE = 1,
  KPL_VI_EFB_TERMINATE = 2,
} KPL_VIEFBDrawDispStatus;

/* The user's draw-done callback, given the index of the buffer whose draw-done came. */
typedef void (*KPL_VIDrawDoneCallback)(s32 arg);

typedef struct KPL_VIStatusAll {
  KPL_VIStatus vi;
  u8 chg_flag; /* the render mode or black changed */
} KPL_VIStatusAll;

typedef struct KPL_VIInfo {
  KPL_VIStatusAll current;
  struct {
    void* buffer;
    s32 status;
    KPL_VIStatusAll vi_all; /* `current` when the frame in this buffer was finished */
  } xfb[3];
  struct {
    s32 status;
    KPL_VIStatusAll vi_all;
  } efb;
  s32 nb_xfb;
  VIRetraceCallback pre_cb;
  VIRetraceCallback post_cb;
  struct {
    s32 waiting;
    s32 arg; /* the buffer index */
    KPL_VIDrawDoneCallback cb;
  } drawdone;
  struct {
    s32 frame_period; /* retraces per second */
    s32 frame_renew; /* frames shown during the last period */
  } perf;
} KPL_VIInfo;

/* The one video record, as bytes (it opens with the current render mode). */
extern u8 lbl_80466BC0[];
/* The scratch target of the lower half's clearing copy. */
extern u8 lbl_804657C0[5120];

void KPL_VIInit(const KPL_VIStatus* vi, void* xfb0, void* xfb1, void* xfb2);
void KPL_VISetConfigure(const GXRenderModeObj* rmode);
void KPL_VISetBlack(u8 black);
s32 KPL_VIGetXFBDrawEnable(void);
s32 KPL_VIWaitXFBDrawEnable(void);
void KPL_VICopyEFB2XFB(const KPL_VIStatus* vi, void* buffer, s32 rpass);
/* The frame copy at the end of each frame: into a free buffer, then to the port. */
void fn_801BF8A0(s32 rpass);
void KPL_VIGXSetDrawDone(s32 arg);
void KPL_VISetXFBWaitDone(s32 idx);
void KPL_VIDrawDoneXFB(s32 idx);
void KPL_VIFinishDrawXFB(void);
/* The first buffer waiting, else drawn, else next, else shown; −1 for none. */
s32 KPL_VIGetXFBLastDrawDone(void);
void KPL_VIWaitXFBFlush(void);
void KPL_VIWaitXFBFlushNoYield(void);
s32 KPL_VISearchXFBByStatus(s32 status);
VIRetraceCallback KPL_VISetUserPreRetraceCallback(VIRetraceCallback cb);
VIRetraceCallback KPL_VISetUserPostRetraceCallback(VIRetraceCallback cb);
KPL_VIDrawDoneCallback KPL_VISetUserGXDrawDoneCallback(KPL_VIDrawDoneCallback cb);
s32 KPL_VIGetDrawDoneWaitingFlag(void);
/* The image of buffer `index` (null for −1 or an unused slot). */
void* KPL_VIXFBImage(s32 index);

void KPL_VIPreRetraceCB(u32 retrace_count);
void KPL_VIPostRetraceCB(u32 retrace_count);
void KPL_VIGXDrawDoneCB(void);

#ifdef __cplusplus
}
#endif

#endif /* KPL_VI_H */
