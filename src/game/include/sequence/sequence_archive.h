// The sequence system's wait for an archive of owner resources or sequence files: the
// archive is requested when it is not there (or lacks the wanted resource) and the calling
// KX thread yields until it is loaded. Separate from the loaders so that every load
// (creature, trainer, sequence, the particle group) waits the same way.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// How long an archive may keep failing before the wait gives up, in seconds.
#define WAZA_SEQUENCE_ARCHIVE_PATIENCE 5

// Requests archive `group` when it is not requested, or when it is loaded but lacks entry
// `resource` (0: any), then yields until it is loaded: 1. An archive that keeps failing
// for WAZA_SEQUENCE_ARCHIVE_PATIENCE seconds is given up with a log line: 0 (the caller
// shows no animation). Must run on a KX thread.
u8 wazaSequenceLoadGroupAndWait(u32 group, u32 resource);

#ifdef __cplusplus
}  // extern "C"
#endif
