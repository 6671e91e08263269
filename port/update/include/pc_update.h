// The update client, shared by the game program and the studio: it checks whether a newer
// version is published, downloads it on request (or by itself), proves it genuine against
// the signed manifest, unpacks it beside the installed program and marks it ready for the
// launcher, which swaps the folders on its next start. Everything between the worker
// thread, the interface and the other program travels through small files in the update
// folder (root/data/system/update/); the interface reads the status back from them.
// Plain C functions, 1 or 0 for truth; nothing logs.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum PcUpdateState {
  PC_UPDATE_IDLE = 0,
  PC_UPDATE_OFF = 1,
  PC_UPDATE_CHECKING = 2,
  PC_UPDATE_UP_TO_DATE = 3,
  PC_UPDATE_AVAILABLE = 4,
  PC_UPDATE_DOWNLOADING = 5,
  PC_UPDATE_READY = 6,
  PC_UPDATE_FAILED = 7,
} PcUpdateState;

typedef struct PcUpdateStatus {
  PcUpdateState state;
  char current[32];  // the running version
  char latest[32];  // the newest published version seen
  char notes[4096];  // release notes in the interface language
  uint64_t size;  // the archive's size
  uint64_t done;  // bytes downloaded so far
  char error_key[64];  // a UI text key, or empty
  char error_detail[64];  // what an unpack found wrong: a UI text key ({entry} in it), or empty
  char error_entry[208];  // the archive's entry it found it in, or empty
  int other_running;  // the update is ready but another program runs from the program folder
  char previous[32];  // the version going back would restore, or empty
} PcUpdateStatus;

// The exit code that asks the launcher to apply a ready update (or to restart). A POSIX
// parent sees only its low byte, 0x31; the launcher compares with pc_update_exit_code_seen.
#define PC_UPDATE_EXIT_CODE 0x55504431
#define PC_UPDATE_EXIT_CODE_SEEN (PC_UPDATE_EXIT_CODE & 0xFF)

// Starts the client once: `root` holds the program folder "app" and the data folder
// "data". Returns 1 while the worker runs. Later calls change nothing.
int pc_update_init(const char* root, const char* version, const char* lang);
void pc_update_set_auto_download(int on);
// 0 turns checks off, 1 checks unless one ran within 3 hours, 2 checks now.
void pc_update_check(int allowed);
void pc_update_download(void);
void pc_update_set_playing(int playing);
// Fills *out; 1 when the status changed since the previous call.
int pc_update_poll(PcUpdateStatus* out);
// Asks the launcher to go back to the previous version; 1 when the request was written.
int pc_update_request_rollback(void);
// Stops the worker (waits up to 3 s).
void pc_update_shutdown(void);
// Lets the program started next take the foreground (nothing to do on Linux).
void pc_update_pass_foreground(void);

#ifdef __cplusplus
}
#endif
