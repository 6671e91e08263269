// Disc reads at console-like times.
//
// The image answers almost at once, but the game's loading screens and everything that
// waits for a read were tuned against a drive that seeks and transfers. Every read the
// game issues through DVDRead or DVDReadAsync (pelorin/dvd.h, whose read timing this
// layer is) gets a modelled completion, counted in retraces, and the game sees the completion only when
// the retrace count reaches it. Modes: fast loading (no model), the seek-and-transfer
// formula, a read-ahead drive model (VASK_DVD_DRIVE=pelorin) and the replay of a
// recorded list of real reads (VASK_DVD_TRACE).
#pragma once

#include <stdint.h>

#include "pelorin/dvd.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads noted (whatever the mode), their lengths summed, and completions that reached
// the dispatcher. All wrap.
extern uint32_t pc_dvd_reads_started;
extern uint32_t pc_dvd_bytes_started;
extern uint32_t pc_dvd_completions;

// Puts the read timing, the dispatcher, the poll and status hooks into the disc layer and
// the replay hand-over into the scheduler. Called once before the disc is opened.
void pc_dvd_install(void);
// 1 when reads get modelled times now.
int pc_dvd_console_timing(void);
// 1 when a recording of reads is loaded.
int pc_dvd_replaying(void);
// The game entered a room: arms the recording and writes its per-room line.
void pc_dvd_trace_room_entered(uint32_t room);

// ---- Tests ----------------------------------------------------------------------------

// Back to the state before the first read: time line, pending reads, recording,
// switches and the environment read once.
void pc_dvd_reset(void);
// Where the option `fast_loading` is read from (null: pc_option).
void pc_dvd_set_option_reader(int (*reader)(const char* id));
// The modelled completion of the latest read, in retraces.
double pc_dvd_drive_free(void);

#ifdef __cplusplus
}  // extern "C"
#endif
