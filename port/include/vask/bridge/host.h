/* What the game calls of the port's console host: fibres (the stacks of the engine's
 * cooperative threads), the mapping of the locked cache, and the auxiliary-RAM transfer
 * queue. The port's host service provides these (port/src/host); the game includes only
 * this header of it. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "pelorin/ar.h"
#include "pelorin/os_context.h"
#include "kpl/types.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Fibres: stacks of their own on the game thread, entered and left only by an
 * explicit switch. */
typedef void (*PcFibreFunc)(void* arg);

typedef struct PcFibre {
  /* Where the fibre's switch frame lies while it is not running. */
  void* sp;
  /* The low-memory block holding the stack; null for the main fibre. */
  void* stack_block;
  /* Highest address of the usable stack (exclusive), 4 KiB aligned. */
  void* stack_top;
  PcFibreFunc entry;
  void* arg;
  int32_t is_main;
} PcFibre;

/* Console threads and engine threads ask for this much stack. */
#define PC_FIBRE_STACK_SIZE 0x100000u

/* The fibre that stands for the thread's own stack. The first call makes it current if
 * nothing is current yet. */
PcFibre* pc_fibre_init_main(void);

/* A fibre that will call entry(arg) when first switched to, or null. It starts with the
 * creating thread's MXCSR and x87 control word. entry must never return. */
PcFibre* pc_fibre_create(size_t stack_size, PcFibreFunc entry, void* arg);

/* Continues the target; returns when a later switch comes back to the caller. Before any
 * initialisation the caller is taken as the main fibre. */
void pc_fibre_switch(PcFibre* target);

PcFibre* pc_fibre_current(void);

/* Frees a fibre that is not running. Null and the main fibre are ignored; the running
 * fibre is refused with a line on standard error. */
void pc_fibre_destroy(PcFibre* fibre);

/* ---- Console memory */

/* Maps the 16 KiB locked cache at 0xE0000000 read-write; idempotent. */
int pc_mem_map_locked_cache(void);

/* ---- Auxiliary RAM */

/* The game's transfer entry. `has_user_callback` is 0 for synchronous copies. */
void pc_arq_post(ARQRequest* request, u32 owner, u32 type, u32 priority, u32 source, u32 dest, u32 length,
                 ARQCallback callback, int has_user_callback);

/* ---- The scene graph's panic context: the host routine KPL_SaveContext clears it, the
 * library's panic hands it to its panic callback. */
extern OSContext lbl_80465080;
void KPL_SaveContext(void);

/* ---- The scene graph's vertex arrays: the console hands GX an array's address alone, the
 * PC needs its byte size, so a freshly loaded joint tree is scanned for the arrays it uses
 * and their sizes recorded; the array wrapper passes the recorded size on to GX. */
void pc_kpl_scan_arrays(const KPL_JObj* root);

/* ---- GX array set-up for indexed vertex data: the array's size comes from the sizes the
 * scene graph's arrays were scanned with, else a bounded default. */
void fn_800B84E0(uint32_t attr, uint32_t address, uint8_t stride);

#ifdef __cplusplus
} /* extern "C" */
#endif
