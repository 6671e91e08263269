// The Settings window's rows: the fixed table of the 50 settings, links and buttons in
// seven tabs, and everything that gives a row its meaning (the settings.ini key behind it,
// how a stored value reads back, its locks, the texts of its value, how it changes and what
// a change does at once). The window's document, input and frame work read these; they are
// kept apart from the document so that a row's behaviour is tested without one.
//
// Main thread only, like every part of the window.
#pragma once

#include <string>
#include <vector>

#include "pc_version.h"

namespace settings_overlay {

enum Kind { SELECT = 0, TOGGLE = 1, SLIDER = 2, INFO = 3, DISABLED = 4, ACTION = 5, OPEN = 6, GROUP = 7 };

// What a row stands for; the numbers are kept by the rows log and the document's ids.
enum Live {
  NONE = 0,
  LIVE_WINDOW = 1,
  LIVE_THEME = 2,
  LIVE_PAUSE = 3,
  LIVE_ANIM = 4,
  LIVE_GAMEICON = 5,
  LIVE_MENUBG = 6,
  LIVE_MENUHINT = 7,
  LIVE_MENUSIZE = 8,
  LIVE_QUITASK = 9,
  LIVE_MENUBAR = 10,
  LIVE_DISCLABEL = 11,
  LIVE_DEBUG = 12,
  LIVE_LANG = 13,
  LIVE_LANGDISCS = 14,
  LIVE_BACKEND = 15,
  LIVE_RES = 16,
  LIVE_VSYNC = 17,
  LIVE_MSAA = 18,
  LIVE_ANISO = 19,
  LIVE_VOL_MASTER = 20,
  LIVE_VOL_MUSIC = 21,
  LIVE_VOL_EFFECTS = 22,
  LIVE_SPEED_GAME = 23,
  LIVE_SPEED_BATTLE = 24,
  LIVE_SPEED_SOUND = 25,
  LIVE_ADAPTER = 26,
  LIVE_FF_SPEED = 27,
  LIVE_FF_LINK = 28,
  LIVE_FF_MODE = 29,
  LIVE_FF_BADGE = 30,
  LIVE_OPTION = 31,
  LIVE_ACC_DEFAULT = 32,
  LIVE_ACC_WHAT = 33,
  LIVE_IMPORT_ASK = 34,
  LIVE_UPD_CHECK = 35,
  LIVE_UPD_AUTO = 36,
  LIVE_UPD_VERSION = 37,
  LIVE_UPD_BACK = 38,
  LIVE_LOGS = 39,
  LIVE_ADDS = 40,
  LIVE_FRAME_RATE = 41,
};

inline constexpr int TAB_COUNT = 7;
// Tab numbers: 0 General, 1 Appearance, 2 Graphics, 3 Audio, 4 Controls, 5 Enhancements,
// 6 About. Enhancements is listed between Graphics and Audio.
inline constexpr int kTabOrder[TAB_COUNT] = {0, 1, 2, 5, 3, 4, 6};
extern const char* const kTabNames[TAB_COUNT];
extern const char* const kTabIcons[TAB_COUNT];

// The program's version as the About tab shows it.
inline constexpr const char* kVersion = PC_PROGRAM_VERSION;

struct RowDef {
  int tab;
  Kind kind;
  const char* name;  // text key; mode_values may point it at another
  const char* sub;  // text key of the help line, or null
  std::vector<std::string> options;
  int value;
  Live live;
  bool locked = false;
  const char* lock_reason = nullptr;
  const char* lock_tag = nullptr;
  const char* lock_tag_panel = nullptr;
  int rec = -1;  // the recommended choice, -1 for none
};

// The table, built before main in its order; only values, names, locks and the language
// row's choices change afterwards.
extern std::vector<RowDef> s_rows;
// Each row's built-in value, kept at set-up before any setting is read.
extern std::vector<int> s_defaults;
// The codes behind the language row's choices 1 and up.
extern std::vector<std::string> s_lang_codes;
// The renderer row's value when first read (-1 until then): a different value means a
// restart is pending.
extern int s_backend_at_start;

// The first row standing for `live`, or null.
RowDef* row_of(Live live);
// Its index in s_rows, or -1.
int row_index(Live live);

// Reads settings.ini into the rows once: built-in values kept, the keys read in their
// order, the language row built, mode_values.
void setup_values();
// Stores and applies the row's value, then rebuilds the document.
void apply_live(RowDef& row);
// The values and locks that follow the console-accurate preset, the hub and the keys read
// again each time the window opens.
void mode_values();
// The rows of the current tab that can take the focus, as indices into s_rows.
std::vector<int> tab_rows();

// The four ways a value changes; each applies the row only when its value really changed
// and never touches a locked row.
// Left and right: a toggle goes on for +1 and off for -1, a choice or a slider moves one
// step without wrapping.
void step_value(RowDef& row, int d);
// Activation: a toggle flips; a choice opens its drop list, and the next activation takes
// the list's highlighted pick.
void activate_value(RowDef& row);
// Sets the dragged slider from the pointer's x in document pixels.
void drag_to(float x);
// Returns the focused row to its built-in value.
void reset_default();

// A choice's or a key's text in the UI language ("settings." and "common." keys), or the
// text itself.
std::string word(const std::string& s);
// The same in English, for the log.
std::string en_word(const std::string& s);
// The text of the row's current choice.
std::string select_box_text(const RowDef& row);
std::string frame_rate_option(const RowDef& row, int choice);
// What the frame-rate row stores: "off", "match" or the choice's text.
std::string frame_rate_code(const RowDef& row);

struct DisplayRates {
  int now = 0;  // the current mode's refresh rate in Hz, 0 when unknown
  int best = 0;  // the highest rate at the desktop's size, 0 when unknown
};
// The refresh rates of the display that shows the window, read again after 1000 ms or
// when the display changes.
DisplayRates display_rates();
// Where display_rates reads the display (null: SDL's), so tests give a display of their own.
using DisplayRatesReader = DisplayRates (*)();
void set_display_rates_reader(DisplayRatesReader reader);
// The id of the display that shows the window, 0 without a window.
uint32_t rates_display_id();
// Where rates_display_id reads it (null: SDL's), as for the rates.
using DisplayIdReader = uint32_t (*)();
void set_display_id_reader(DisplayIdReader reader);

// The label of an About row, with the version filled in.
std::string about_name(const RowDef& row);
// The one-line summary of a tab for the pause panel.
std::string summary(int tab);
// The "[settings] rows" lines of every tab, for the moment `when`.
void log_rows(const char* when);

// Whether the window is dark by its own theme row, so that a choice shows before it is
// read back: dark, light, or the system's (dark when it can't tell).
bool theme_is_dark();

// Back to the table's built-in state (tests).
void reset_rows();

}  // namespace settings_overlay
