// The hub's own pages beside its front screen, as the screen calls them: the Saves page,
// the language-discs page and the disc-label page. Each page owns its part of the hub's
// document and its input while it is open; the screen asks whether one is open before it
// acts itself. Main thread only.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "doredo/input/router.hpp"
#include "disc_label.h"
#include "ui_doc.h"

// ---- The Saves page ---------------------------------------------------------------------
// Gives the page the hub's document and what to run whenever the current save changes.
void hub_saves_attach(vask::ui::UiDocument* doc, std::function<void()> changed);
bool hub_saves_is_open();
void hub_saves_open();
void hub_saves_close();
void hub_saves_frame();
void hub_saves_click(vask::ui::UiElement* element);
doredo::input::EventResult hub_saves_event(const doredo::input::InputEvent& event);
// Every mouse press while the page is open, for its name field.
void hub_saves_name_press();
// Asks about the save files imported loose at start; nothing when there were none.
void hub_saves_ask_loose();
// A dropped save file (.vasksave, .gci, .raw) is imported, the page opened first.
bool hub_saves_is_save_file(const std::string& path);
void hub_saves_drop(const std::string& path);
// Opens the page on the slot with the offer of a console copy of its .vasksave.
void hub_saves_offer_copy(int slot);
// The test entries of an automated run, each logged: the slots' kinds, the console-copy
// offer, a console copy made at once (after the save file at `path`, when one is given,
// is imported as a dropped one is), PLAY armed to start from a slot's autosave, the
// accurate mode's list, and a file imported and then asked about as if it had been found
// loose at start.
void hub_saves_test_versions();
void hub_saves_test_accurate(int slot);
void hub_saves_test_gcopy(int slot, const char* path);
void hub_saves_test_play_autosave(int slot);
void hub_saves_test_whatoff();
void hub_saves_test_import_ask(const std::string& path);

// ---- The language-discs page ------------------------------------------------------------
void hub_lang_attach(vask::ui::UiDocument* doc);
bool hub_lang_is_open();
bool hub_lang_look_is_open();
void hub_lang_open(bool open);
void hub_lang_frame();
bool hub_lang_click(vask::ui::UiElement* element);
// Another region's disc of the game dropped on the hub: true when the page takes it.
bool hub_lang_drop(const std::string& path);
// A file chosen through the page's Browse: kept as a dropped one, or told why it is not.
void hub_lang_chosen(const std::string& path);
bool hub_lang_event(const doredo::input::InputEvent& event);
doredo::input::EventResult hub_lang_look_event(const doredo::input::InputEvent& event);
// The focused button: 0 the link itself, below 0 none.
int hub_lang_focus();
int hub_lang_buttons();
void hub_lang_set_focus(int index);

// ---- The disc-label page ----------------------------------------------------------------
namespace hub {
// Opens the disc-label page over the hub.
void open_labels();
}  // namespace hub

// ---- What the console-accurate mode changes -------------------------------------------
// The list as the hub shows it (its introduction, then the accurate list's entries), as
// RML for the Settings window's list dialog.
std::string hub_accurate_list_rml();
