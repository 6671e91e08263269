/*
 * Decides whether each gameplay tweak is on, and lets the Tessaron-accurate preset overrule them.
 * A tweak is asked for by its id: the first question settles its own choice from the environment,
 * settings.ini or the table's defaults, and that choice is kept for later questions. pc_option
 * then lays the preset over the choice and gives 0 while the preset is accurate. Until
 * pc_option_accurate_lock runs, the preset is worked out afresh at each question; afterwards it
 * stays the same until pc_options_reset. The choices and the fixed preset are plain statics
 * without a lock, so calls must stay on one thread.
 */
#include "pc_options.h"

#include "vask/bridge/hooks.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pc_overlay.h"
#include "pc_platform.h"
#include "pc_saves.h"
#include "pc_settings.h"

namespace {

// Sizes the table and the three state arrays below. A new row needs this number raised, or the
// table no longer compiles.
constexpr int kOptionCount = 10;

// After the description a row gives normal_default, env, in_menu, automated_value and built_in. So
// fast_loading's 1, 0, 1, 1 around its variable name means on in normal play, not in the menu, on
// in automated runs too, and no switch. Ids must be unique, since index_of stops at the first
// match.
const PcOption s_options[kOptionCount] = {
    {"smooth_battle_start", "Gameplay", "Smooth battle start",
     "Loads the Vexlorn's portraits while the trainers walk in, so the battle doesn't pause after a send-out. "
     "Off: the original pause, which can change random-number timing (matters for RNG manipulation). Related "
     "to Smooth party screen (both preload portraits)",
     0, "VASK_SMOOTH_BATTLE_START", 0, 0, 0},
    {"smooth_party_screen", "Gameplay", "Smooth Party UI",
     "Your party's portraits are all there on the party screen's first frame, instead of popping in one by "
     "one. Off: the original one-by-one pop-in",
     1, "VASK_SMOOTH_PARTY_SCREEN", 0, 0, 1},
    {"fast_loading", "Gameplay", "Fast loading",
     "Loading and saving finish at once. Off: disc reads and memory card operations take about as long as on "
     "the Tessaron (a model calibrated on Pelorin's timing), so load times and anything timed by them match "
     "the console",
     1, "VASK_FAST_LOADING", 0, 1, 1},
    {"continue_yes", "Gameplay", "Continue and New Game start on YES",
     "When you continue a save, the question \"Is it okay to continue from here?\" starts on YES, so one press "
     "plays. On an empty save, New Game's question starts on YES too; a save with a story keeps NO there. "
     "Off: both start on NO, as on the Tessaron (Up, then A)",
     1, "VASK_CONTINUE_YES", 0, 0, 1},
    {"keep_using_item", "Gameplay", "Keep using an item",
     "After you use or give an item from the bag on a Vexlorn, the party list stays open while you have more "
     "of it, and it starts on the last Vexlorn you chose. A TM that isn't learned stays on the list; a taught "
     "TM goes back to the bag. B goes back to the bag. Off: back to the bag after every use, as on the "
     "Tessaron",
     1, "VASK_KEEP_USING_ITEM", 0, 0, 1},
    {"tm_party_list", "Gameplay", "TMs: the LEARNED label",
     "On the party list for a TM, a Vexlorn that already knows the move reads LEARNED instead of ABLE. Off: "
     "ABLE, as on the Tessaron",
     1, "VASK_TM_PARTY_LIST", 0, 0, 1},
    {"infinite_tms", "Gameplay", "Infinite TMs",
     "Teaching a TM keeps it, as HMs already do. Off: a taught TM is used up, as on the Tessaron", 1,
     "VASK_INFINITE_TMS", 1, 0, 0},
    {"scent_memory", "Gameplay", "Scents: remember the last one",
     "The Cologne Case lists Vivid first and starts on the scent you used last, and the party list on the "
     "Vexlorn it went to. Off: Joy first and the first rows, as on the Tessaron",
     1, "VASK_SCENT_MEMORY", 0, 0, 1},
    {"relic_forest", "Gameplay", "Vuded Uvadar shortcuts",
     "In the Vuded Uvadar, PURIFY appears in the menu of a Shadow Vexlorn whose heart is open, and the Time "
     "Flute works anywhere in the forest. The Relic Stone works as always. Off: only at the stone, as on the "
     "Tessaron",
     1, "VASK_RELIC_FOREST", 0, 0, 1},
    {"cstick_walk", "Gameplay", "The right stick works like the left one",
     "In story mode the right stick (C-Stick) does everything the left stick does: walking, running, battles "
     "and every menu. Battle Mode and the P*DA's Vexlorn pictures keep its own use. Off: as on the Tessaron",
     1, "VASK_CSTICK_WALK", 1, 0, 0},
};

// Text keys for a list shown to the player; nothing here switches a tweak. The rows are not tied
// to s_options, so a change to the options has to be carried over here by hand.
const PcAccurateRow s_accurate_rows[] = {
    {PC_ACCURATE_OFF, "accurate.what_off.pc_menu"},
    {PC_ACCURATE_OFF, "accurate.what_off.main_menu"},
    {PC_ACCURATE_OFF, "accurate.what_off.wrap"},
    {PC_ACCURATE_OFF, "accurate.what_off.pc_exit"},
    {PC_ACCURATE_OFF, "accurate.what_off.continue_yes"},
    {PC_ACCURATE_OFF, "accurate.what_off.load_question"},
    {PC_ACCURATE_OFF, "accurate.what_off.keyboard"},
    {PC_ACCURATE_OFF, "accurate.what_off.name_back"},
    {PC_ACCURATE_OFF, "accurate.what_off.rewrap"},
    {PC_ACCURATE_OFF, "accurate.what_off.options_b"},
    {PC_ACCURATE_OFF, "accurate.what_off.smooth"},
    {PC_ACCURATE_OFF, "accurate.what_off.keep_using_item"},
    {PC_ACCURATE_OFF, "accurate.what_off.tm_party_list"},
    {PC_ACCURATE_OFF, "accurate.what_off.infinite_tms"},
    {PC_ACCURATE_OFF, "accurate.what_off.scent_memory"},
    {PC_ACCURATE_OFF, "accurate.what_off.bag_options"},
    {PC_ACCURATE_OFF, "accurate.what_off.relic_forest"},
    {PC_ACCURATE_OFF, "accurate.what_off.cstick_walk"},
    {PC_ACCURATE_OFF, "accurate.what_off.extras"},
    {PC_ACCURATE_TS, "accurate.what_off.fast_loading"},
    {PC_ACCURATE_TS, "accurate.what_off.stick"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_display"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_speed"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_battles"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_ff"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_badge"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_music"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_text"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_sound"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_buttons"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_load_save"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_menu"},
    {PC_ACCURATE_SAME, "accurate.what_off.same_cheats"},
};
constexpr int kAccurateRowCount = static_cast<int>(sizeof s_accurate_rows / sizeof s_accurate_rows[0]);
// 19 rows turned off, 2 set to the console's behaviour and 12 the same in both. Adding or removing
// a row stops the build until this number is changed as well.
static_assert(kAccurateRowCount == 33);

// These three arrays share s_options's index. s_value[i] means something only once s_loaded[i] is
// true; s_told[i] keeps the forced-off message to one per option.
bool s_loaded[kOptionCount];
int s_value[kOptionCount];
bool s_told[kOptionCount];
// -1 while the preset is still open, then 0 for normal or 1 for accurate.
int s_locked = -1;

int index_of(const char* id) {
  if (id == nullptr) return -1;
  for (int i = 0; i < kOptionCount; ++i) {
    if (strcmp(s_options[i].id, id) == 0) return i;
  }
  return -1;
}

// Needs a non-null string. Text that does not start with a number counts as 0, so "yes" is off and
// "2" is on.
int env_on(const char* value) { return atoi(value) != 0 ? 1 : 0; }

// Settles one option without looking at the preset. The order of the branches is the order of
// precedence, and it differs between automated and normal runs.
int decide(int i) {
  const PcOption& o = s_options[i];
  const char* env = o.env != nullptr ? getenv(o.env) : nullptr;
  const char* reason;
  int value;
  // An automated run never reads settings.ini for an option, so its result does not depend on the
  // player's file.
  if (pc_platform_automated_run()) {
    if (env != nullptr) {
      value = env_on(env);
      reason = o.env;
    } else if (getenv("VASK_PLAYER_DEFAULTS") != nullptr) {
      value = o.normal_default;
      reason = "automated run with VASK_PLAYER_DEFAULTS: the normal preset's default";
    } else {
      value = o.automated_value;
      reason = "automated run: the entry's automated value, unless its environment variable says otherwise";
    }
  } else if (o.built_in) {
    // The default of 1 means a missing key stays quiet; only a stored 0 prints the line. The value
    // is not affected. This branch comes before the environment's, so a built-in tweak follows its
    // variable in automated runs only.
    if (pc_settings_int(o.id, 1) == 0) {
      printf("[options] %s: settings.ini's %s=0 is ignored: this tweak is built in now (2026-11-21)\n", o.id, o.id);
    }
    value = o.normal_default;
    reason = "built in: no switch; on in normal play, off in Tessaron-accurate mode";
  } else if (env != nullptr) {
    value = env_on(env);
    reason = o.env;
  } else {
    value = pc_settings_int(o.id, o.normal_default) != 0 ? 1 : 0;
    reason = "settings.ini, or the normal preset's default";
  }
  printf("[options] %s %s (%s)\n", o.id, value ? "on" : "off", reason);
  return value;
}

// The preset while it is open; `reason` receives why.
int current_mode(const char** reason) {
  // Any value other than "accurate" selects normal, whatever the save or settings.ini says.
  if (const char* preset = getenv("VASK_PRESET")) {
    *reason = "VASK_PRESET (a test run's override)";
    return strcmp(preset, "accurate") == 0 ? 1 : 0;
  }
  if (pc_saves_ready()) {
    *reason = "the save's own setting (slot.ini tessaron_accurate)";
    return pc_saves_current_accurate() != 0 ? 1 : 0;
  }
  *reason = "settings.ini preset (no save slots: not the portable layout)";
  return strcmp(pc_settings_string("preset", "normal"), "accurate") == 0 ? 1 : 0;
}

}  // namespace

extern "C" {

// The option's own choice, which can be 1 while the accurate preset keeps the tweak off. An
// unknown id gives 0 and prints its message at each call.
int pc_option_choice(const char* id) {
  const int i = index_of(id);
  if (i < 0) {
    fprintf(stderr, "[options] unknown option '%s' (not in pc_options's list): treated as off\n",
            id != nullptr ? id : "(null)");
    return 0;
  }
  if (!s_loaded[i]) {
    s_value[i] = decide(i);
    s_loaded[i] = true;
  }
  return s_value[i];
}

// What game code should act on. With a choice of 1, the normal preset gives 1 and the accurate one
// 0.
int pc_option(const char* id) {
  const int choice = pc_option_choice(id);
  if (!pc_option_tessaron_accurate()) return choice;
  const int i = index_of(id);
  // The message waits for the lock, because an open preset may still change. A choice of 1 also
  // implies a known id, and the index test guards s_told.
  if (choice && s_locked >= 0 && i >= 0 && !s_told[i]) {
    s_told[i] = true;
    printf("[options] %s off (Tessaron-accurate mode forces it off; the choice stays on for normal saves)\n", id);
  }
  return 0;
}

void pc_option_set(const char* id, int value) {
  const int i = index_of(id);
  // Under a locked accurate preset the change is dropped silently. With the normal preset, or
  // before the lock, it takes effect at the next question.
  if (i < 0 || s_locked == 1) return;
  if (s_options[i].built_in) {
    printf("[options] %s is built in: no switch, the change is ignored\n", id);
    return;
  }
  s_value[i] = value != 0 ? 1 : 0;
  // Marking it loaded keeps a later question from running decide and overwriting this value. For
  // the rest of the run it therefore also wins over the environment variable.
  s_loaded[i] = true;
  // An automated run changes the value in memory only and leaves the player's settings alone.
  if (!pc_platform_automated_run()) {
    pc_settings_set_int(id, s_value[i]);
    pc_settings_save();
  }
  char when[64];
  pc_settings_when(when, sizeof when);
  printf("[options] %s %s (menu bar or Settings; %s)\n", id, s_value[i] ? "on" : "off", when);
}

int pc_option_built_in(const char* id) {
  const int i = index_of(id);
  return i >= 0 ? s_options[i].built_in : 0;
}

int pc_option_count(void) { return kOptionCount; }

const PcOption* pc_option_at(int index) { return index >= 0 && index < kOptionCount ? &s_options[index] : nullptr; }

int pc_option_smooth_battle_start(void) { return pc_option("smooth_battle_start"); }
int pc_option_smooth_party_screen(void) { return pc_option("smooth_party_screen"); }

// Before the lock the answer can differ from one call to the next, for example once the save slots
// are ready.
int pc_option_tessaron_accurate(void) {
  if (s_locked >= 0) return s_locked;
  const char* reason;
  return current_mode(&reason);
}

// Later calls do nothing, so the first one decides. It has to come after the save to be played is
// chosen, or another save's setting is fixed for the run.
void pc_option_accurate_lock(void) {
  if (s_locked >= 0) return;
  const char* reason;
  s_locked = current_mode(&reason);
  printf("[options] preset %s (%s): %s; fixed for this run\n", s_locked ? "Tessaron-accurate" : "normal", reason,
         s_locked ? "every enhancement off" : "enhancements at their settings");
  // Logged after s_locked is set, so that questions about the preset asked from here get the fixed
  // answer.
  pc_settings_log_options("in this run");
  pc_settings_overlay_log_rows("in this run");
}

int pc_option_accurate_locked(void) { return s_locked >= 0 ? 1 : 0; }

// Without a key of its own this follows the settings.ini preset: preset = accurate and no
// accurate_new_saves gives 1, while a stored 0 gives 0.
int pc_option_accurate_new_saves(void) {
  const int fallback = strcmp(pc_settings_string("preset", "normal"), "accurate") == 0 ? 1 : 0;
  return pc_settings_int("accurate_new_saves", fallback) != 0 ? 1 : 0;
}

// Affects neither the open preset's lock nor the option choices. The setting is changed in an
// automated run too, but not saved from here.
void pc_option_set_accurate_new_saves(int on) {
  pc_settings_set_int("accurate_new_saves", on ? 1 : 0);
  if (!pc_platform_automated_run()) pc_settings_save();
  printf("[options] Tessaron-accurate mode for new saves: %s (Settings)\n", on ? "on" : "off");
}

int pc_accurate_list_count(void) { return kAccurateRowCount; }

const PcAccurateRow* pc_accurate_list_at(int index) {
  return index >= 0 && index < kAccurateRowCount ? &s_accurate_rows[index] : nullptr;
}

// The next question reads the environment and settings again, and the forced-off messages can
// print once more.
void pc_options_reset(void) {
  for (int i = 0; i < kOptionCount; ++i) {
    s_loaded[i] = false;
    s_value[i] = 0;
    s_told[i] = false;
  }
  s_locked = -1;
}

}  // extern "C"
