// The player's choices: settings.ini, kept in memory as an ordered table of key and value
// texts. Reads take a fallback; changes stay in memory until pc_settings_save, which
// merges with the file on disc so that keys changed meanwhile by another program (the
// studio, a text editor) survive unless this process changed them too.
//
// No lock: everything runs on the game's main thread.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PC_SETTINGS_MAX_KEYS = 512,
  PC_SETTINGS_KEY_MAX = 47,  // characters kept of a key
  PC_SETTINGS_VALUE_MAX = 207  // characters kept of a value
};

// Reads "<folder>settings.ini" into an emptied table; a missing file leaves it empty.
void pc_settings_load(const char* folder);

// The first row's value read by strtol with base 0, or the fallback when the key is
// absent or the value starts with no number.
int pc_settings_int(const char* key, int fallback);

// The first row's value, or the fallback when the key is absent or empty. The text
// belongs to the store and changes when the key is set again.
const char* pc_settings_string(const char* key, const char* fallback);

void pc_settings_set_int(const char* key, int value);
void pc_settings_set_string(const char* key, const char* value);

// Merges with the file on disc and replaces it atomically. Nothing happens before a load.
void pc_settings_save(void);

int pc_settings_count(void);
const char* pc_settings_key_at(int index);  // "" outside 0 .. count - 1
const char* pc_settings_value_at(int index);  // "" outside 0 .. count - 1

// The current game frame, 0 before the first one.
typedef uint32_t (*PcSettingsFrameSource)(void);
void pc_settings_set_frame_source(PcSettingsFrameSource source);

// The time stamp of change lines: "game frame N", or "hub +S s" before the game runs.
void pc_settings_when(char* out, size_t size);

// Back to the state of a fresh process: no table, not loaded, no frame source, the
// table-full message not yet given (tests).
void pc_settings_reset(void);

#ifdef __cplusplus
}
#endif
