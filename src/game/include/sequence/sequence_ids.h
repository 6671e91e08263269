// The ids under which the sequence system registers what sequence and owner files embed
// (camera archives, model archives and models, particle banks) in resource group 20000.
// One counter for all of them, so that no two embedded resources share an id.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define WAZA_SEQUENCE_RES_GROUP 20000

// The last id handed out (0 at start).
extern u32 wazaSequenceResIdCounter;

// The next id: the counter plus one, never 0 (after 0xFFFFFFFF comes 1).
u32 wazaSequenceSysGetResID(void);

#ifdef __cplusplus
}  // extern "C"
#endif
