// The window's three search boxes at work: the species list's filter, the global field in
// the top bar with its drop-down of results, and the palette that Ctrl+K opens. Keys and
// typed text reach the box that has the keyboard focus; a changed text searches (or filters
// the list) at once, and choosing a result opens its page. Window thread only.
#pragma once

#include <SDL3/SDL_events.h>

#include <string>

#include "studio/search_rows.h"
#include "studio/text_field.h"

namespace studio {

// The current window's box, made (empty, with its cue text) on first use.
TextField& search_box(Box which);
// Which box has the keyboard focus; false when none does.
bool focused_box(Box& which);
// Closes the drop-down and the palette and leaves the target mode.
void close_search();
// Opens the palette afresh: its field empty, no results, the focus in it.
void open_palette();
// Carries out result `k` of the window's results; `new_tab` asks for a new tab.
void choose_result(int k, bool new_tab);
// Gives the keyboard focus to `which` (Ctrl+F: the list's filter with its text selected).
void focus_box(Box which, bool select_all);
// Writes `text` into `which` as if typed over its text: the list filters, the fields search.
void put_box_text(Box which, std::u16string_view text);
// Takes the keyboard focus from every box.
void blur_boxes();
// A key press or typed text for the focused box, or a left press on a shown box; true when
// the box (or the shortcut it handed the key to) took it. A press elsewhere takes the focus
// from the boxes and is left to the window.
bool search_box_event(const SDL_Event& e);
// The canvas the text fields measure their text with: the window's, or before its first
// paint (and in a test without one) a canvas of their own, since typing moves the cursor
// by the text's widths.
Canvas& field_measure();

}  // namespace studio
