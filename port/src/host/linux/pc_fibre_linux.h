// Between the two halves of the Linux fibre back end: the trampoline lives in the switch
// routine's assembly, and the first frame built in pc_fibre_linux.cpp returns into it.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The first return address of a new fibre (no ordinary function: never call it).
void pc_fibre_trampoline(void);

#ifdef __cplusplus
}  // extern "C"
#endif
