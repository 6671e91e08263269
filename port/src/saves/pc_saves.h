// The port's saves: the game's memory-card saves kept in save slots on the PC, the card
// glue between the card layer and the game thread with its console-like timing, the
// versions kept before the game changes a save, and the imports, exports and copies the
// hub's Saves page offers. A slot is a folder "Slot N/" of the saves place holding the
// slot's GCI files, its slot.ini (name, tessaron_accurate, spot) and, for a save that came
// with long names, extras.ini. A save file is the player's: nothing here replaces a file
// that exists, and a failure is never reported as done.
//
// Everything runs on the main thread (the hub, then the game thread), except
// pc_card_used_within, which any thread may ask.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vask/bridge/saves.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PC_SAVES_SLOT_MAX = 4095,  // slot numbers run from 1 to this
  PC_SAVES_NAME_MAX = 160,  // a slot's name: at most 159 bytes of UTF-8
  PC_SAVES_SPOT_MAX = 199,  // characters of a slot's spot
  PC_SAVES_PATH_MAX = 1100,
  PC_SAVES_VERSIONS_KEPT = 10,  // "before_save" versions per slot
  PC_SAVES_TRAINER_MAX = 529,  // a trainer's name as typed: 132 letters of UTF-8 and the 0 byte
  PC_SAVES_WHY_MAX = 240,  // why a damaged save can't be loaded, in the UI's words
};

// ---- The card glue --------------------------------------------------------------------------

// Installs the card layer's dispatcher and timing hooks, selects the GCI folder back end
// and sets up the save slots (in the flat layout an older "USA/Card A" folder's saves are
// copied into a new "Slot 1/" once, the old files kept), then imports the save files
// lying loose in the saves folder. Once, before pc_card_open.
void pc_card_init(void);
// Gives card slot A the current save slot's folder, keeps the slot's save as found at
// launch, and starts the card layer (CARDInit "RQ4E" "01", also without save slots).
void pc_card_open(void);
// Mounts the current slot's card again (after a save was put into its folder from outside
// the card layer): 1 when it opened.
int pc_card_remount_current(void);
// Makes `slot` the current save slot and, once the card is open, moves card slot A to its
// folder (made when missing): 1 on success, logged; 0 when the saves are not ready, the
// number is outside 1 to 4095 or the card refused the folder, and the current slot stays.
int pc_card_switch(int slot);
// 1 when the memory card was used less than `ms` milliseconds ago (any thread).
int pc_card_used_within(unsigned ms);
// The folder holding the copy of the slot's save kept at launch; "" when none was kept.
const char* pc_card_launch_backup(void);

// The card timing model's operation hook and busy query go to the card layer.
void pc_card_timing_init(void);
// The card task record's log (VASK_CARD_LOG), from the retrace wait with the new game
// frame; the task record comes from the game (vask/bridge/saves.h).
void pc_card_timing_frame(uint32_t game_frame);
// The log's step for one frame: logs "[card] task frame ..." when the record (the game's
// MemcardTaskState, console field order) changed its kind, state, resume point or
// result since the last call. A null record forgets the last one.
void pc_card_task_watch(const void* task_record, uint32_t game_frame);
// What the timing model reads of the "fast_loading" option (pc_option when null) and the
// retrace count (VIGetRetraceCount when null); tests steer them here. Both reset the
// model's due retraces.
void pc_card_timing_set_sources(int (*option)(const char* id), uint32_t (*retrace_count)(void));
// The timing model's hooks themselves, as the card layer calls them.
void pc_card_timing_op(int32_t chan, const char* op, int32_t bytes);
int pc_card_timing_busy(int32_t chan);

// ---- Save slots -----------------------------------------------------------------------------

// One save slot as listed.
typedef struct PcSaveInfo {
  int slot;
  char name[PC_SAVES_NAME_MAX];  // UTF-8; the slot's own name, or "Slot N" in the UI's words
  char file[PC_SAVES_PATH_MAX];  // the slot's save file, "" when it has none
  int has_save;
  int is_vasksave;  // extras.ini lies in the slot: the save came with long names
  char trainer[PC_SAVES_TRAINER_MAX];  // UTF-8: the name as typed when the slot keeps it (long names)
  uint32_t play_seconds;
  int64_t saved_time;  // the save file's time, seconds since 1970
  int is_new;
  int came_from;
  int order;
  int damaged;  // the slot's save file (in `file`) is damaged: it can't be loaded, and it is kept
  char damaged_why[PC_SAVES_WHY_MAX];  // what is wrong with it, in the UI's words; "" when not damaged
  int accurate;  // the slot plays in the Tessaron-accurate mode
  int region;  // 1 Japan, 2 USA, 3 Europe, 0 none known
  char language[8];
  int imported_region;
} PcSaveInfo;

typedef struct PcSaveDetails {
  uint32_t floor_id;
  int64_t card_time;  // seconds since 2000-01-01 by the card's clock, -1 when it kept none
  uint32_t story_flags[PC_SAVE_STORY_WORDS];
} PcSaveDetails;

// A kept version of a slot's save: a folder under the slot's "Backups/".
typedef struct PcSaveVersion {
  char folder[PC_SAVES_PATH_MAX];  // ends with a slash
  char name[96];  // the folder's name: "<date> <time> <kind>"
  char file[PC_SAVES_PATH_MAX];  // the save file in it
} PcSaveVersion;

// The program registers the game's reader of save facts here, before the saves are set up.
void pc_saves_set_facts_reader(PcSaveFactsReader reader);

// Sets the store up on `saves_folder` (ending with a slash) and gives the card layer its
// before-write hook; pc_card_init calls it. 1 when the folder exists or could be made.
int pc_saves_init(const char* saves_folder);
// Nonzero once the save slots' folder is known.
int pc_saves_ready(void);
// The setting "save_slot" when it lies in 1 to 4095, else 1.
int pc_saves_current(void);
// The current slot's folder, made with its slot.ini when missing; "" when not ready.
const char* pc_saves_open_current(char* out, size_t size);
// "<saves folder>Slot N/".
const char* pc_saves_slot_dir(int slot, char* out, size_t size);
// 1 with *out filled when the slot's folder exists, else 0.
int pc_saves_get(int slot, PcSaveInfo* out);
// The slots by number, at most `max`: how many were written.
int pc_saves_list(PcSaveInfo* out, int max);
// 1 when the GCI file's save could be read: its room, card time and story flags.
int pc_saves_read_details(const char* path, PcSaveDetails* out);
// 1 with the slot's save file's SHA-1 in 40 lower-case digits; 0 with "" when the slot has
// no readable save file.
int pc_saves_save_digest(int slot, char hex[41]);
void pc_saves_sha1_hex(const void* data, size_t size, char hex[41]);
// The slot's spot (a place name the save windows keep): 1 when it is not empty.
int pc_saves_spot_get(int slot, char* out, size_t size);
// Stores `text` (null is empty; cut to 199 characters) as the slot's spot, rewriting
// slot.ini only when it changes: 1 when stored (or already so), 0 when the slot's setup
// cannot be read or written.
int pc_saves_spot_set(int slot, const char* text);
// The slot's kept versions, newest first, at most `max`: how many were written.
int pc_saves_versions(int slot, PcSaveVersion* out, int max);
// Whether the current slot plays in the Tessaron-accurate mode (never a slot with long
// names).
int pc_saves_current_accurate(void);

// ---- The hub's Saves page -------------------------------------------------------------------

// Gives a slot another name (control characters dropped, cut to 159 bytes): 1 when stored.
int pc_saves_rename(int slot, const char* name);
// Imports a ".gci" save, a ".raw" card image (its save of the game) or a ".vasksave" as a
// new slot with the next free number: the slot's number, or 0 (logged) when nothing was
// made. The source stays as it is.
int pc_saves_import(const char* path);
// Imports the save files lying loose in the saves folder, each as a new slot; an imported
// ".gci" is removed when its copy has its size, the others move to "Imported/". Logs each
// file it cannot take. How many were imported.
int pc_saves_import_loose(void);
// The files the last pc_saves_import_loose took in, by file name with the slot each became:
// up to `max` pairs into `names` (PC_SAVES_PATH_MAX bytes each, may be null) and `slots`;
// how many there were.
int pc_saves_loose_imported(char (*names)[PC_SAVES_PATH_MAX], int* slots, int max);
// Writes the slot as a one-file ".vasksave" at `path`, or beside it under a free name when
// that is taken; the name used goes to `written` (may be null). 1 on success.
int pc_saves_export(int slot, const char* path, char* written, size_t size);
// Copies a slot with long names into a new slot without them (its extras.ini stays
// behind), so that it can play as on the console: the new slot's number, or 0.
int pc_saves_console_copy(int slot);

// ---- Kept versions --------------------------------------------------------------------------

// The card layer's hook before it changes a save file: keeps the slot's save, when it
// verifies, as "Backups/<time> before_save/" (the newest 10 of them).
void pc_saves_before_write(const char* path);

// The time the store names its versions by (milliseconds since 1970); tests step it. Null
// restores the computer's clock.
void pc_saves_set_clock(int64_t (*now_ms)(void));

// ---- Autosave, save windows and save check ---------------------------------------------------

typedef struct PcAutosaveInfo {
  char place[128];  // may be empty
  uint32_t play_seconds;
  int64_t unix_time;
} PcAutosaveInfo;

// The program registers the game's card save writer, with which autosaves are made.
void pc_autosave_set_file_maker(PcSaveFileMaker maker);
// The autosave's and the save check's reaction to a story-flag change: a changed story
// makes an autosave due once the gap has passed.
void pc_autosave_flag_changed(int flag_id, uint32_t old_value, uint32_t new_value);
// The slot whose autosave PLAY will load, 0 when none: the one armed by hand, else the
// current slot when its autosave is newer than its save.
int pc_autosave_armed(void);
// Nonzero with *out filled when the slot has an autosave whose file is as it was written.
int pc_autosave_info(int slot, PcAutosaveInfo* out);
// Makes PLAY load that slot's autosave (0: none); what an automated run's
// VASK_AUTOSAVE_LOAD and the hub's test entry ask.
void pc_autosave_arm(int slot);
// At PLAY (the card's opening): when the current slot's autosave is armed, it takes the
// place of the slot's save, which is kept as a version first; the game then continues
// where the autosave was made. The slot, or 0 when the save stays.
int pc_autosave_take(void);
// Waits until the autosave being written, if any, is on disk (tests).
void pc_autosave_wait(void);
// Ends the writer after the autosave it writes; the program's end does it.
void pc_autosave_stop(void);
// Back to a fresh process's state, the hooks it set given back (tests).
void pc_autosave_reset(void);

// The saves' feature start calls. The autosave reads VASK_AUTOSAVE_GAP and
// VASK_AUTOSAVE_TIMER and chains VaskHook_RoomLeave, VaskHook_CardTaskEnd,
// VaskHook_CardTaskStart and VaskHook_ContinueSpot.
void pc_autosave_start(void);
// The save windows set VaskHook_PcSaveStep and VaskHook_HeroEventScript and chain
// VaskHook_ContinueSpot, VaskHook_CardTaskEnd and VaskHook_RoomLeave: a card write that has
// not ended after 30 s of game frames takes the way back to the main menu.
void pc_save_windows_start(void);
// The clock the hang watch counts retraces by (null: the console's retrace count), and the
// state of a fresh process with the hooks given back (tests).
void pc_save_windows_set_clock(uint32_t (*retraces)(void));
void pc_save_windows_reset(void);
// Only in automated runs with VASK_SAVECHECK=1: chains VaskHook_RoomLeave twice and
// VaskHook_ContinueSpot; each new save of the current slot is read back and its facts
// logged, and for a slot with long names the console copy's question is logged with the
// names the copy would lose.
void pc_savecheck_start(void);
void pc_savecheck_reset(void);

// Back to a fresh process's state: no store, no clock or reader, no card glue (tests).
void pc_saves_reset(void);

#ifdef __cplusplus
}
#endif
