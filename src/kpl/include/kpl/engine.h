/* What the scene graph needs of the engine above it: the game's panic stop, the engine
 * heap's handle blocks (the bound table, the shadow images), the running task for the
 * random trace, and the engine's immediate drawing layer for the debug drawing of model
 * bounds. The library lies below the engine, so the engine fills this table and registers
 * it at start-up; tests register their own. Without a table, or with a member left null,
 * a panic prints its message and aborts, heap requests get nothing (handle 0), the task
 * reads 0 and the bound drawing draws nothing. */
#ifndef KPL_ENGINE_H
#define KPL_ENGINE_H

#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_Engine {
  /* errorPanicStop: the game's panic report; does not return. */
  void (*panic_stop)(const char* file, s32 line, const char* message);

  /* The engine heap: 16-bit handles locked to get an address. */
  u16 (*tool_alloc)(u32 size); /* _toolentryAlloc */
  u16 (*mem_alloc_high)(u32 size, u16 align); /* fn_800E2B00 */
  void* (*mem_lock)(u16 handle); /* KXmemLock */
  s32 (*mem_unlock)(u16 handle); /* fn_800E24B0 */
  s32 (*mem_free)(u16 handle); /* KXmemFree */
  u16 (*mem_handle_of)(void* p); /* KXmemGetHandleByPtr */

  /* pc_gapp_current_task: the running engine task as (index + 1) << 8 | priority. */
  u32 (*current_task)(void);

  /* The immediate drawing layer, as the debug bound drawing and the bound test use it. */
  s32 (*world_to_screen)(const Vec* world, Vec* screen); /* gfxWorldToScreen */
  void (*load_active_camera)(void); /* the active camera into the drawing layer */
  void (*gfx_set_flags)(u32 bits);
  void (*gfx_clear_flags)(u32 bits);
  void (*gfx_set_cull_mode)(u8 mode);
  void (*gfx_set_blend_mode)(u8 type, u8 src, u8 dst);
  void (*gfx_set_vtx_desc)(void* descriptor);
  void (*gfx_set_primitive)(u8 kind);
  void (*gfx_begin)(u16 count);
  void (*gfx_vtx_pos)(f32 x, f32 y, f32 z);
  void (*gfx_vtx_color4u8)(u8 channel, u8 r, u8 g, u8 b, u8 a);
  void (*gfx_end)(void);
} KPL_Engine;

/* Registers the table (null removes it). It stays the caller's and must outlive its
 * registration. */
void KPL_SetEngine(const KPL_Engine* engine);
const KPL_Engine* KPL_GetEngine(void);

#ifdef __cplusplus
}
#endif

#endif /* KPL_ENGINE_H */
