// Fitting rules for messages printed into places of fixed width: a message wider than its
// place is drawn narrower (or, centred, moved left), and the size the game measures for it
// narrows with it so that the boxes and cursors around it follow.
#include <stdio.h>
#include <stdlib.h>

#include <set>
#include <vector>

#include "pc_crash_sys.h"
#include "pc_names.h"
#include "pc_names_internal.h"
#include "pc_options.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/msg_task.h"

namespace pc_names {

namespace {

// Looks up a rule by message key and print place, then narrows or shifts a print whose measured
// width exceeds the room the rule gives it. message_fit changes the task's scale and start, and
// message_fit_rect applies the same factor to the size the game is told; both take it from
// fit_scale so that text and boxes stay in step. Measuring goes back through the game, so s_inFit
// marks the inner measurement and message_fit_rect passes it through unscaled.
struct Fit {
  uint32_t key;
  float place;
  bool resize;
  float dx;
  bool baseline;
  bool centre;
  // The rule matches only while VaskHook_PrintPlace equals this value, 0 included.
  uint32_t at;
  // Key of a message whose own width is taken off place; 0 for none.
  uint32_t label;
  bool vaskOnly;
  bool optionsScreen;
};

std::vector<Fit>& fits() {
  static std::vector<Fit> s_fits = {
      {0x1793, 136, true, -13, true, false, 0, 0, false, false},
      {0x36DA, 134, true, 0, false, false, 0, 0, false, false},
      {0x36D2, 236, false, 0, false, false, 0, 0, false, false},
      {0x196, 214, false, 0, false, false, 0, 0, false, false},
      {0x1902, 31, false, 0, false, true, 0, 0, false, true},
      {0x1903, 42, false, 0, false, true, 0, 0, false, true},
      {0xCF, 181, false, 0, false, false, 341, 0x2BC1, false, false},
  };
  return s_fits;
}

bool s_optionsOpen = false;
bool s_inFit = false;

bool have_rect() { return pc_game_ui.ready == 1 && pc_game_ui.msg_rect != nullptr; }

// A measurement asked for by a rule: the measure hook leaves it as the game measured it.
int32_t measure(uint32_t key) {
  s_inFit = true;
  const int32_t r = pc_game_ui.msg_rect(key);
  s_inFit = false;
  return r;
}

const Fit* fit_of(uint32_t key) {
  const uint32_t place = VaskHook_PrintPlace;
  for (const Fit& f : fits()) {
    if (f.key == key && f.at == place) return &f;
  }
  return nullptr;
}

bool fit_active(const Fit& f) {
  if (f.vaskOnly) return true;
  if (f.optionsScreen && s_optionsOpen) return true;
  return !pc_option_tessaron_accurate();
}

// The factor that brings the text into its room, or 1 when it fits, the rule is off or the game
// can't measure yet. Rule 0xCF has place 181: beside a label 40 wide the room is 141, so a text
// 188 wide gets 141 / 188 = 0.75. A label that uses up the whole place leaves the text at its
// size.
float fit_scale(const Fit& f, uint32_t key) {
  if (!fit_active(f) || !have_rect()) return 1.0f;
  const int32_t w = measure(key) >> 16;
  const int32_t l = f.label != 0 ? measure(f.label) >> 16 : 0;
  const float room = f.place - float(l);
  if (float(w) > room && room > 0 && int16_t(w) > 0) return room / float(w);
  return 1.0f;
}

// Not inlined, so that the two frames the level-2 line leaves out are this one and its hook's.
[[gnu::noinline]] void fit_log(uint32_t key, const MessageTask* task) {
  static int level = -1;
  if (level < 0) {
    const char* v = getenv("VASK_FIT_LOG");
    level = v == nullptr ? 0 : (v[0] == '2' ? 2 : 1);
  }
  if (level == 0 || !have_rect() || task == nullptr) return;
  static std::set<uint64_t> seen;
  // Level 1 logs a key once; level 2 logs it once for each start position, cut to whole numbers
  // and packed below the key.
  uint64_t entry = key;
  if (level == 2) {
    entry = uint64_t(key) << 32 | uint64_t(uint16_t(int32_t(task->startX))) << 16 | uint16_t(int32_t(task->startY));
  }
  if (!seen.insert(entry).second) return;
  const int32_t w = measure(key) >> 16;
  const char* fitted = fit_of(key) != nullptr ? " (fitted)" : "";
  if (level == 1) {
    fprintf(stderr, "[fit] print key 0x%X width %d%s\n", key, int(w), fitted);
  } else {
    // Who printed it: the game's callers above the message hook.
    uintptr_t frames[4];
    const int n = pc_crash_sys_capture_here(frames, 4, 2);
    char callers[4 * 20 + 1] = "";
    size_t at = 0;
    for (int i = 0; i < n && at < sizeof callers; ++i) {
      const int wrote = snprintf(callers + at, sizeof callers - at, " %p", reinterpret_cast<void*>(frames[i]));
      if (wrote <= 0) break;
      at += size_t(wrote);
    }
    fprintf(stderr, "[fit] print key 0x%X width %d at %.0f,%.0f%s%s\n", key, int(w), double(task->startX),
            double(task->startY), fitted, callers);
  }
}

// An added rule has print place 0, no label and no centring. push_back may move the vector, so a
// pointer from fit_of must not be held across this call.
void add(uint32_t key, float place, int32_t resize, float dx, int32_t baseline, bool own) {
  if (fit_of(key) != nullptr) return;
  fits().push_back(Fit{key, place, resize != 0, dx, baseline != 0, false, 0, 0, own, false});
}

}  // namespace

void message_fit(uint32_t key, MessageTask* task) {
  if (task == nullptr) return;
  fit_log(key, task);
  const Fit* f = fit_of(key);
  if (f == nullptr) return;
  if (!f->centre) {
    const float s = fit_scale(*f, key);
    if (s >= 1.0f) return;
    task->scaleX *= s;
    task->startX += f->dx;
    if (f->resize) {
      task->scaleY *= s;
      // A cell 24 high at scale 0.75 loses 6: a baseline rule adds all 6 to startY, another rule
      // half of it, 3.
      const float lost = float(task->cellHeight) * (1.0f - s);
      task->startY += f->baseline ? lost : lost * 0.5f;
    }
    return;
  }
  if (!fit_active(*f) || !have_rect()) return;
  const int32_t w = measure(key) >> 16;
  // Centred text has some slack: with place 31 nothing moves up to a width of 46.5, while a width
  // of 51 moves the start left by 10, half the excess over 31.
  if (float(w) > 1.5f * f->place) task->startX -= (float(w) - f->place) * 0.5f;
}

uint32_t message_fit_rect(uint32_t key, uint32_t rect) {
  if (s_inFit) return rect;
  const Fit* f = fit_of(key);
  if (f == nullptr || f->centre) return rect;
  const float s = fit_scale(*f, key);
  if (s >= 1.0f) return rect;
  // Width is the high half, height the low one. Under rule 0x1793 a text of 272 by 24 gets 136 /
  // 272 = 0.5 and is reported as 136 by 12. The mask on the height keeps a negative one from
  // spilling into the width.
  const int32_t width = int32_t(float(int32_t(rect) >> 16) * s);
  int32_t height = int16_t(rect & 0xFFFF);
  if (f->resize) height = int32_t(float(height) * s);
  return uint32_t(width) << 16 | (uint32_t(height) & 0xFFFF);
}

}  // namespace pc_names

extern "C" {

void pc_names_add_fit(uint32_t key, float place, int32_t resize, float dx, int32_t baseline) {
  pc_names::add(key, place, resize, dx, baseline, false);
}

void pc_names_add_fit_own(uint32_t key, float place, int32_t resize, float dx, int32_t baseline) {
  pc_names::add(key, place, resize, dx, baseline, true);
}

void pc_names_options_screen(int32_t open) { pc_names::s_optionsOpen = open != 0; }

}  // extern "C"
