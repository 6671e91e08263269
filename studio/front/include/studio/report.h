// The problem report: the panel's opening and closing, the summary of the machine and the
// studio, and the archive a save writes into the reports folder (the note, the summary, the
// logs, studio.ini, and on request the open tabs and one picture of every window), put on
// the clipboard as a file in an ordinary run. Every text in the archive is scrubbed of the
// user's folders and name, and so are the folder texts the pictures show. Window thread only.
#pragma once

#include <string>
#include <string_view>

#include <SDL3/SDL_events.h>

#include "studio/canvas.h"

namespace studio {

// Opens the current window's report panel (stage 0, the note empty and focused); nothing
// when it is open already.
void open_report();
void close_report();
// The note while the panel asks for it: a press inside its box focuses it and places the
// cursor (a press elsewhere leaves it to the panel's buttons), and while focused it takes
// the keys and text but Escape. True when the event was the note's.
bool report_note_event(const SDL_Event& e, float dips_per_point);
// Places the note on the panel of a window `w` × `h` DIPs and draws it (stage 0 only).
void draw_report_note(Canvas& c, float w, float h);
// The archive's "about.txt".
std::string about_text();
// Writes the archive from the current window's panel; true when it was written (stage 1),
// false (an Error line, stage 0 with the note kept) when not.
bool save_report();

}  // namespace studio
