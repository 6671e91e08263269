// What the hub's files share: its state (one hub per process, main thread unless a line
// says otherwise), the page operations every part of the hub sets its texts and classes
// through, and the steps of its life that the screen's tests drive one at a time. Only
// the hub's own files and its tests include this.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>

#include "ui_doc.h"

namespace hub {

// ---- State ----------------------------------------------------------------------------
extern vask::ui::UiContext* s_ui;     // the context the page was loaded into
extern vask::ui::UiDocument* s_doc;   // the loaded page; null before setup, after teardown
extern bool s_no_disc;                // the waiting form: no disc accepted yet
extern bool s_disc_found;             // the waiting form's scan found the supported disc
extern bool s_play;                   // PLAY was accepted; the disc lifts and the hub ends
extern uint64_t s_play_at;            // tick of the accepted PLAY
extern bool s_quit;                   // the window was closed while the hub showed

// Milliseconds of the platform's monotonic clock (the tests' clock stands in for it).
uint64_t now_ms();

// ---- Page operations (nothing while no page is loaded) -------------------------------
void set_body_class(std::string_view name, bool on);
// Replaces the inner RML of the element with that id.
void set_text(std::string_view id, std::string_view rml);
// The note line, escaped.
void set_note(std::string_view text);
// The status line: the dot and the escaped text.
void set_status(std::string_view text);
// The three lines of the drop area, escaped.
void drop_texts(const std::string& title, const std::string& sub, const std::string& sub2);
// The drop area's own texts; the kept language discs are counted once per run.
void default_drop_texts();
// Forgets what the page operations remember (tests).
void page_reset();

// ---- The disc: offers, the copy, the ROM folder's watchers ----------------------------
void consider(const std::string& path);
void accept_offer(bool move);
void cancel_offer();
void browse();
void open_rom_folder();
// Each entry's "name:size;" as the folder lists them; "" for an empty or unreadable one.
std::string rom_signature();
// The full hub's watcher, once per frame.
void watch_open_disc();
// The waiting form's start: the folder as it is now counts as scanned.
void wait_disc_start();
// One pass of the waiting form over the disc: the dialog's pick, the test path, the copy
// and the watcher, in that order.
void wait_disc_pass(uint64_t since_start_ms);
// The part after the last "\" or "/".
std::string file_name(std::string_view path);
// "hub.add.size" with the byte count in binary gigabytes, one decimal.
std::string gigabytes(uint64_t bytes);
// Forgets the disc part's state (tests; no copy may run).
void disc_reset();
// Tests: heard by the copy thread after each block it wrote, with the bytes so far; it
// may hold the copy there. Null for none; set only while no copy runs.
void set_copy_gate(std::function<void(uint64_t done)> gate);

// ---- Life -----------------------------------------------------------------------------
bool setup();
void frame();
void teardown();
// The waiting form's set-up after setup(): classes, texts, the watcher's start; its
// clock starts now.
void wait_start();
// One pass of the waiting loop, its frame included: 1 the disc was found (its two frames
// drawn), 0 the window was closed, -1 go on.
int wait_pass();
// Forgets the whole hub (tests): closes a page, clears every flag.
void reset();

// ---- Input ----------------------------------------------------------------------------
// The click listener's work for a click whose target is `target`: the first element on
// the way up that has an id the hub knows takes it.
void on_click(vask::ui::UiElement* target);

}  // namespace hub
