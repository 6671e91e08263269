/* What the game calls of the port's start-up services: the linking of its room modules
 * (OSLink, OSUnlink) and the bridge from the script machine's "callStandard" to the game's
 * standard natives, with the argument block the machine fills before each call. The port
 * provides these (port/src/startup). */
#pragma once

#include <stdint.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Links the module image of `size` bytes; `bss` is the area of `bss_size` bytes for its
 * zero-filled section (null when the caller gives none). Every offset and size the module
 * names is checked against these before anything is written; a module that does not fit
 * them is refused with a line. */
BOOL OSLink(void* module, uint32_t size, void* bss, uint32_t bss_size);
BOOL OSUnlink(void* module);

/* The argument block of a standard native call: the native, then its integer and float
 * arguments, each kind packed from slot 0 in argument order. */
extern const void* lbl_8047AC38;
extern uint32_t* lbl_8047AC40;
extern float* lbl_8047AC3C;

/* Calls the native of the argument block through its thunk (or the generic call); its
 * 32-bit result. */
uint32_t cms_CallStdTrampoline(void);

#ifdef __cplusplus
}  /* extern "C" */
#endif
