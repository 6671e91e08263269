// The problem report panel over the whole window (its note, its two options and Save, then
// where the archive went and how large it is), the dialog buttons it shares with the
// go-back dialog, and the message page that stands in for a page without data: the disc
// being read, no disc, an editor not built yet.
#pragma once

#include <string>

#include "studio/canvas.h"
#include "studio/draw.h"

namespace studio {

// An archive above this many megabytes is flagged as too big to mail.
inline constexpr double kReportBigMb = 9.5;

// A dialog button whose right edge is at `right`, 36 high from `y`; its left edge.
float dialog_button(Canvas& c, const PageLook& look, float right, float y, std::u16string_view label, int id,
                    bool primary);
// The panel's card and its note field, for a window `w` x `h`.
Rect report_rect(float w, float h);
Rect report_note_rect(float w, float h);
// The panel when it is open in the current window.
void draw_report(Canvas& c, const PageLook& look, float w, float h);
// The message page over a window `w` x `h`: an editor symbol (negative none), title, body,
// note, and the choose-a-disc button when `choose`.
void draw_message_page(Canvas& c, const PageLook& look, float w, float h, std::u16string_view title,
                       std::u16string_view body, int symbol, bool choose, std::u16string_view note);

}  // namespace studio
