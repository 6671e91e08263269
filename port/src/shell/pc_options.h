// Gameplay options and the preset above them. Each option is a row of a fixed table; the
// Tessaron-accurate preset turns every one of them off and is fixed for the rest of the
// run when the game starts, so that a run never mixes the two behaviours.
//
// Main thread only.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PcOption {
  const char* id;  // also the settings.ini key
  const char* category;
  const char* name;
  const char* description;
  int normal_default;
  const char* env;  // overrides the option, or null
  int in_menu;
  int automated_value;
  int built_in;  // always on in normal play; its settings.ini key is ignored
} PcOption;

typedef enum PcAccurateKind {
  PC_ACCURATE_OFF = 0,  // an addition the preset turns off
  PC_ACCURATE_TS = 1,  // a behaviour the preset sets to the console's
  PC_ACCURATE_SAME = 2,  // the same in both presets
} PcAccurateKind;

typedef struct PcAccurateRow {
  PcAccurateKind kind;
  const char* key;  // UI text key of the line
} PcAccurateRow;

int pc_option(const char* id);
int pc_option_choice(const char* id);
void pc_option_set(const char* id, int value);
int pc_option_built_in(const char* id);
int pc_option_count(void);
const PcOption* pc_option_at(int index);
int pc_option_smooth_party_screen(void);
int pc_option_tessaron_accurate(void);
void pc_option_accurate_lock(void);
int pc_option_accurate_locked(void);
int pc_option_accurate_new_saves(void);
void pc_option_set_accurate_new_saves(int on);
int pc_accurate_list_count(void);
const PcAccurateRow* pc_accurate_list_at(int index);

// Forgets every decision and the fixed preset (tests).
void pc_options_reset(void);

#ifdef __cplusplus
}
#endif
