// The studio watching itself from the window thread: the place (what the front window
// shows) noted in the action trail whenever it changes, the start-up marks reported in one
// line when the first page shows, the page frames' statistics for the performance rows,
// and the name of the loop that holds the window thread. A crash or hang thread reads the
// place and that name at any moment (crash_trail): both are published so that such a
// reader never sees a half-written text, and it allocates nothing and takes no lock.
#pragma once

#include <string>

namespace studio {

// The place text of the current window (at most 239 bytes).
std::string trail_context();
// Notes "now on" and the place in the trail when it changed for the current window.
void log_place();
// Makes the current window's last noted place the one a crash report names (the window
// switch calls it).
void publish_place();
// The crash and hang reports' addition: the place, the holding loop and the last actions,
// on standard error.
void crash_trail();
// The loop that holds the window thread ("a menu open"), a constant text, or null.
void set_modal(const char* name);
const char* modal();

// A start-up step (a constant text) and its time since the process started; nothing once
// the marks were reported.
void startup_mark(const char* step);
// Marks "first page shown" and writes the one start-up line; once per run.
void startup_report();
bool startup_done();
// Milliseconds since the process started; tests register a stepped source (null: the
// system's).
void set_process_age_source(double (*source)());

// One page frame drawn in `ms`; the statistics are handed out and cleared once a second.
void page_frame_drawn(double ms);
void page_frame_stats(int& frames, double& avg_ms, double& worst_ms);

// Back to a fresh run (tests).
void place_reset();

}  // namespace studio
