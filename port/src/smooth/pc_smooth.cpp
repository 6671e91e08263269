// Frame smoothing's entry points for the video interface, the start-up, the settings window
// and the random-draw counter. They only pass on: the work is in pc_smooth_core, so that a
// test program may replace these whole.
#include "pc_smooth.h"

#include "pc_smooth_core.h"

extern "C" {

void pc_smooth_room_entered(uint32_t room) { pc_smooth::room_entered(room); }
void pc_smooth_step(unsigned step_kind, unsigned retrace) { pc_smooth::step(step_kind, retrace); }
void pc_smooth_after_end_frame(void) { pc_smooth::after_end_frame(); }
void pc_smooth_frame(void) { pc_smooth::frame(); }
void pc_smooth_hold(int on, const char* reason) { pc_smooth::hold(on != 0, reason != nullptr ? reason : ""); }
void pc_smooth_setting_changed(void) { pc_smooth::setting_changed(); }
int pc_smooth_on(void) { return pc_smooth::running() ? 1 : 0; }
void pc_smooth_check_rng_draw(void) { pc_smooth::check_rng_draw(); }

}  // extern "C"
