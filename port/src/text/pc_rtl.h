// Names in Arabic and Hebrew drawn by the game's message font, which only draws codes left
// to right: this pass turns a name's logical code points into the presentation forms to draw
// and puts them in display order, with small tables of its own and no font or library. The
// name keyboard, the message re-wrapping and the hub's name display use it when names are
// not shaped.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// For the hub's display: combining marks follow their base letter in display order.
enum { PC_RTL_MARKS_AFTER_BASE = 1 };

// 1 when any code point belongs to a right-to-left script (or is the right-to-left mark).
int pc_rtl_needed(const uint32_t* cps, int n);

// 1 when the text's base direction is right to left.
int pc_rtl_base_rtl(const uint32_t* cps, int n);

// Writes the codes to draw, left to right, into out (room for n codes) and, when vis_to_log
// is not null, the input index each came from; returns how many were written.
int pc_rtl_display(const uint32_t* in, int n, uint32_t* out, int32_t* vis_to_log, int flags);

// The same for zero-terminated UTF-8; the result is zero-terminated, at most out_size - 1
// bytes and never cut inside a letter. Returns its length in bytes.
int pc_rtl_display_utf8(const char* in, char* out, size_t out_size, int flags);

// pc_rtl_base_rtl of a zero-terminated UTF-8 text.
int pc_rtl_base_rtl_utf8(const char* in);

#ifdef __cplusplus
}
#endif
