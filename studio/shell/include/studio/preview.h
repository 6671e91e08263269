// What each window's 3D view shows and plays for its species page: the chosen form's model
// loaded on a worker (a newer choice wins over a load still under way), the animation and
// the move's effect scripts for the chosen learnset row with the target species, the
// stages, and the playhead's scrubbing. Window thread only, but for the model load.
#pragma once

#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

inline constexpr int32_t kModelLoaded = 2;

// The two-turn moves, the two-part moves and those whose third script follows the hit.
inline constexpr int kTame[9] = {13, 19, 76, 91, 117, 130, 143, 291, 340};
inline constexpr int kEvent[6] = {164, 168, 270, 273, 289, 343};
inline constexpr int kAfterHit[9] = {71, 72, 141, 202, 102, 138, 166, 271, 285};
// The named animation slots in the Animations page's order (slot 9 is not listed).
inline constexpr int kAnimNameOrder[16] = {0, 1, 2, 3, 4, 6, 13, 12, 14, 15, 5, 7, 8, 10, 11, 16};

struct ModelResult : AppRecord {
  ~ModelResult() override { vask_model_free(&model); }
  int generation = 0;
  VaskModel model{};
  bool ok = false;
  double ms = 0;
};

// The picture's bitmap on the window's canvas, made on its first draw; null for a picture
// without pixels or one the canvas refuses (tried again on the next draw).
const Bitmap* pic_bitmap(Canvas& c, Pic& pic);
// Lets the Looks page's pictures and their bitmaps go.
void release_pics();
// The chosen form's pictures count and its model load on a worker.
void show_form();
// The window's side of a finished load: only the newest load's model reaches the view.
void model_loaded(std::unique_ptr<ModelResult> result);
std::u16string anim_name(int animation, bool* unused = nullptr, bool* noted = nullptr);
std::vector<int> anim_order();
const LearnRow* chosen_row();
int chosen_animation();
void sync_move_effects();
void sync_preview();
// The Moves preview's target in every window (-1 the box), remembered among the recent ones.
void set_target(int species, const PrefsPlace& place);
// The playhead at timeline position x: the chosen animation held at the nearest frame.
void scrub_to(float x);
// Gives the view its arena room once a disc is open ("D2_valley_1_bf" entry 2, or the
// "archive:entry" of VASK_ARENA); a room that can't be read is logged and tried again.
void ensure_arena_model();
// The playhead's timer: every 33 ms while a one-shot play runs unheld on the Moves or
// Animations page, killed otherwise. The window calls it again on each tick.
inline constexpr int TIMER_PLAYHEAD = 9;
inline constexpr uint32_t kPlayheadMs = 33;
void playhead_timer();
// Forgets the remembered hand-overs (tests).
void preview_reset();

}  // namespace studio
