// Long names kept beside the save: the name keyboard lets a player type a name longer than
// the game's short field, in any script; the game stores only its short form. This module
// keeps the typed form with the short one, in memory and in the save slot's extras.ini,
// and the message hook shows it again wherever the game prints the short form.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One name of a slot's file as the save listings take it: zero-ended UTF-8, each value cut
// to its array.
typedef struct PcLongName {
  char id[48];  // "hero", "partner", "box1".."box3" or "nick." and 16 hex digits
  char species[64];  // empty when the file has none
  char full[529];  // as typed: 132 units of at most 4 bytes, and the 0 byte
  char ts[64];  // as the game stores it
} PcLongName;

// The name keyboard's report after the game stored a name. mode 0 hero, 1 partner, 2 a
// creature's nickname (record: its 312-byte record), 3 PC box `index` (0-2); full is the
// typed name, stored the game's form, both zero-ended big-endian game text.
void pc_names_commit(int32_t mode, int32_t index, const void* record, const uint16_t* full, const uint16_t* stored);

// At most max names of the slot's extras.ini, in ascending id order; how many were filled
// (0 when the file is missing or holds no complete name). Touches no kept name.
int32_t pc_names_read_slot(int32_t slot, PcLongName* out, int32_t max);

// Fitting rules for messages of fixed places: a game message's and one of the port's own
// (the latter applies also under the console-accurate preset); nothing when the key has a
// rule already. The Options screen reports when it opens (1) and closes (0).
void pc_names_add_fit(uint32_t key, float place, int32_t resize, float dx, int32_t baseline);
void pc_names_add_fit_own(uint32_t key, float place, int32_t resize, float dx, int32_t baseline);
void pc_names_options_screen(int32_t open);

#ifdef __cplusplus
}  // extern "C"
#endif
