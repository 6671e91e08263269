/* Library start-up and render passes. Start-up carves the GX FIFO and the external frame
 * buffers out of the console arena, makes the library's heap, starts the video module and
 * makes every pool; each render pass then begins with KPL_StartRender, which sets the pixel
 * format and field mode and performs the cache invalidations that loading left pending.
 * Cameras read the current pass to decide how viewport, scissor and projection are loaded
 * (the whole screen, the upper or lower half, or an off-screen target such as the
 * projected shadows). */
#ifndef KPL_INIT_H
#define KPL_INIT_H

#include "kpl/class.h"
#include "pelorin/gx_struct.h"
#include "pelorin/os_alloc.h"
#include "pelorin/vi.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum KPL_RenderPass {
  KPL_RP_SCREEN = 0,
  KPL_RP_TOPHALF = 1,
  KPL_RP_BOTTOMHALF = 2,
  KPL_RP_OFFSCREEN = 3,
} KPL_RenderPass;

/* Start parameters and what follows each in KPL_SetInitParameter: a byte count (u32), a
 * frame-buffer count (u32), nothing useful (obsolete), a render mode (its address as a
 * uintptr_t), a byte count (u32), the arena's low and high addresses (two uintptr_t), or the
 * five memory callbacks of __mem_cb in order and a terminating null. */
typedef enum KPL_InitParam {
  KPL_INIT_FIFO_SIZE = 0,
  KPL_INIT_XFB_MAX_NUM = 1,
  KPL_INIT_HEAP_MAX_NUM = 2,
  KPL_INIT_AUDIO_HEAP_SIZE = 3,
  KPL_INIT_RENDER_MODE_OBJ = 4,
  KPL_INIT_HEAP_SIZE = 5,
  KPL_INIT_ARENA = 6,
  KPL_INIT_MEMORY_CALLBACKS = 7,
} KPL_InitParam;

/* The engine's names for the two it sets. */
#define KPL_INIT_XFB_COUNT KPL_INIT_XFB_MAX_NUM
#define KPL_INIT_RENDER_MODE KPL_INIT_RENDER_MODE_OBJ

/* Where start-up put the console's memory (bytes). */
typedef struct KPL_MemReport {
  u32 total;
  u32 system;
  u32 xfb;
  u32 gxfifo;
  u32 heap;
} KPL_MemReport;

extern KPL_MemReport memReport;

/* FALSE after start-up (with one message for the run), for a zero or null value, for an
 * obsolete parameter (the heap count excepted when 0) and for an unknown one. */
BOOL KPL_SetInitParameter(u32 parameter, ...);
void KPL_InitComponent(void);
/* Three slots; those from the count on are null, all of them for a null render mode. */
void** KPL_AllocateXFB(s32 count, const GXRenderModeObj* rmode);
void* KPL_AllocateFifo(u32 size);
void KPL_GXSetFifoObj(GXFifoObj* fifo, u32 size);
OSHeapHandle KPL_GetHeap(void);

void* _KPL_MemAllocDefaultCB(u32 size, u32 align, u32 flags);
void _KPL_MemFreeDefaultCB(void* p);
void _KPL_MemClearDefaultCB(void);
u32 _KPL_MemGetRemainDefaultCB(void);
BOOL _KPL_MemCheckOwnDefaultCB(const void* p);

void KPL_StartRender(s32 pass);
s32 KPL_GetCurrentRenderPass(void);
/* Pixel format for later passes: 0 colour 8 bits with 24-bit depth, 1 RGBA6 with 24-bit
 * depth; 16-bit colour is refused. */
void fn_8019C690(s32 pix_fmt, s32 z_fmt);
/* Bit 0 the vertex cache, bit 1 the texture caches: invalidated at the next pass start. */
#define KPL_INVALIDATE_VTX_CACHE 0x1u
#define KPL_INVALIDATE_TEX_CACHE 0x2u
void KPL_SetInvalidateFlags(u32 bits);
/* The engine's render hook around its own drawing; nothing to do. */
void fn_8019C6FC(void);

/* Tests: start-up may run again (every parameter back to its default). */
void _KPL_InitForget(void);

#ifdef __cplusplus
}
#endif

#endif /* KPL_INIT_H */
