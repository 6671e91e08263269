// The hub's text helpers that its pages share: names fitted to a width in an element's
// font (right-to-left names turned for display first), a save's one-line summary as RML,
// and a place's path as a string. Main thread only: they measure through the document.
#pragma once

#include <functional>
#include <string>

#include "pc_saves.h"
#include "ui_doc.h"

// Names are prepared for display by the presenter's text path: where it draws letters in the
// order given, a right-to-left name is turned here first; where the UI font engine orders and
// shapes lines itself (`pc_ui_text_shaped`), the name stays in its own order, or it would be
// turned twice. `shaped` -1 asks the engine; 0 and 1 say which path draws.
//
// The name prepared for display and shortened, letter by letter from its end with "…" (at
// its start for a right-to-left name turned here), to the width of an 11-letter reference
// word in the element's font. An empty name or no element gives the name as it is
// (displayed).
std::string hub_fit_name(vask::ui::UiElement* element, const std::string& name, int shaped = -1);
// RML: the name prepared for display and shortened (trailing blanks dropped, "…" at its end,
// or start for a right-to-left name turned here) until wrap(shortened) fits `room` pixels in
// the element's font; wrap applied and the result escaped. No element or a room of 0 or
// less: the whole name wrapped and escaped.
std::string hub_fit_name_px(vask::ui::UiElement* element, const std::string& name, float room,
                            const std::function<std::string(const std::string&)>& wrap, int shaped = -1);
// The RML of a save's summary: "saves.row.region" with the region badge (an element of id
// `badge_id`) when the save has a known region, else "saves.row"; every value escaped.
std::string hub_save_line_rml(const PcSaveInfo& info, const std::string& trainer, const std::string& time,
                              const std::string& date, bool full, const char* badge_id);
// What pc_paths_get writes for the place and name into 1400 bytes, as a string.
std::string pc_paths_str(int place, const char* name);
