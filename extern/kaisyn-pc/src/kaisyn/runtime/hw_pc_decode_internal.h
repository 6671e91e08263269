// Limits of the decoder that tests may lower.
#ifndef KAISYN_HW_PC_DECODE_INTERNAL_H
#define KAISYN_HW_PC_DECODE_INTERNAL_H

#include <stdint.h>

// Entries of a reader's field table beyond which a decode is refused ("field table too
// large"); real sound data stays far below it.
extern uint64_t salPCFieldTableLimit;

#endif
