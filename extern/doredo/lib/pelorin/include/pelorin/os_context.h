// The console's saved register context. On the PC it is never loaded: the game fills it
// for its exception code and nothing else reads it, so it is an opaque block of the
// console's size.
#ifndef PELORIN_OS_CONTEXT_H
#define PELORIN_OS_CONTEXT_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OSContext {
  u8 storage[712];
} OSContext;

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_OS_CONTEXT_H
