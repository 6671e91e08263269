// The F1 debug panel's own rules, apart from its Dear ImGui drawing so that tests reach them:
// the typed speed's clamp, the checkpoint slot's clamp and the spot filter. The panel's C
// entry points (pc_debug_ui_draw, pc_debug_ui_toggle) are in pc_debug.h.
#pragma once

namespace pc_debug_ui {

// Queues a typed speed clamped to 10..1000, as Enter in "speed (type a value)" does.
void queue_typed_speed(int value);
// Makes a slot clamped to 0..99 the panel's and the shortcuts' slot.
void choose_slot(int slot);
int slot();
// Whether the quick-jump list shows a spot of this name (case-sensitive; all for "").
bool spot_matches(const char* name, const char* filter);
bool is_open();
// Opens every section at the next draws (tests build them all).
void open_every_section(bool on);
// Back to a fresh run's panel.
void reset();

}  // namespace pc_debug_ui
