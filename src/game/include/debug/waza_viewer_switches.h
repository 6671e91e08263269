// The move viewer's and move sweep's environment switches as values: the species to show,
// plain numbers, frame counts, joint lists and the sweep's table and range. They are read
// once before the game starts; a value that cannot be used logs its line and leaves its
// option unset, so a mistyped switch never stops the game.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { PC_WAZA_JOINTS_MAX = 32 };

// On when set, not empty and not beginning with '0'.
int pc_waza_viewer_switch_on(const char* value);
// The species id at the start of `value` (decimal, "0x" hexadecimal or leading-0 octal) when
// it is above 0 (1, *species set; *shiny non-zero when the text holds "shiny"), else 0.
int pc_waza_viewer_species(const char* value, int32_t* species, int32_t* shiny);
// A number at the start of `value`: 1 with *out set; 0 for a null or empty value (no line)
// and for one that does not begin with a number (its line, naming `name`).
int pc_waza_viewer_number(const char* name, const char* value, float* out);
// A count of frames: the number truncated to whole frames when above 0, else 0.
int32_t pc_waza_viewer_frames(const char* name, const char* value);
// Joint numbers and ranges ("1-3, 7"), at most PC_WAZA_JOINTS_MAX: the count stored in `out`;
// a bad number or range logs its line and keeps what was read before it.
int32_t pc_waza_viewer_joint_list(const char* name, const char* value, int32_t out[PC_WAZA_JOINTS_MAX]);

// The sweep's item tables.
enum { PC_SWEEP_MAIN = 0, PC_SWEEP_STATUS = 1, PC_SWEEP_VARIANT = 2, PC_SWEEP_VEXLORN = 3 };
typedef struct PcSweepSpec {
  int32_t table;
  int32_t first, last;
} PcSweepSpec;
// The table word at the start of `value` ("status", "variant", "vexlorn", anything else the
// main table) and, after a colon, the range "first-last" (1 and 32767 where missing).
PcSweepSpec pc_waza_sweep_spec(const char* value);
// The table's word for log lines.
const char* pc_waza_sweep_table_word(int32_t table);

#ifdef __cplusplus
}
#endif
