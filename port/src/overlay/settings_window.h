// The Settings window's state: one record on the main thread that the document builder
// reads whole on every rebuild, the input and frame work change, and tests set directly to
// check what a rebuild writes. Kept in one record so that a test can start from a clean
// window by assigning a fresh one.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL3/SDL_joystick.h>

#include "doredo/input/event.hpp"
#include "pc_update.h"
#include "settings_rows.h"
#include "pelorin/pad.h"

namespace vask::ui {
class UiDocument;
struct UiEvent;
}  // namespace vask::ui

namespace settings_overlay {

// One focusable thing of the window.
enum ItemKind { IT_ROW = 0, IT_CAT = 1, IT_FULL = 2, IT_RESUME = 3, IT_NOASK = 4, IT_REPORT = 5, IT_QUIT = 6 };
struct Item {
  ItemKind kind;
  int index;  // a row for IT_ROW, a tab for IT_CAT
  bool operator==(const Item&) const = default;
};

// The device the last input came from: it names the buttons and picks their pictures.
enum Ctrl { CTRL_KEYBOARD = 0, CTRL_TESSARON = 1, CTRL_XBOX = 2, CTRL_PLAYSTATION = 3, CTRL_DECK = 4 };

enum { BAR_FILE = 0, BAR_CHEATS = 1, BAR_HELP = 2, BAR_MENUS = 3 };

inline constexpr uint64_t kBadgeFull = 1000;  // ms the speed badge shows fully
inline constexpr uint64_t kBadgeFade = 300;  // ms it then fades out over

struct WindowState {
  bool tried = false;  // set-up was attempted (never twice)
  vask::ui::UiDocument* doc = nullptr;  // settings.rml once loaded
  bool open = false;  // shown for use
  bool in_hub = false;  // belongs to the hub rather than the game
  bool game_running = false;  // the game's frame has run once
  bool full = false;  // the full window rather than the side panel
  int level = 0;  // side panel: 0 the panel, 1 one category's rows
  bool cats = true;  // full window: the category column has the focus
  int tab = 0;
  int focus = 0;  // the focused entry of `items`
  std::vector<Item> items;  // the current item list
  int drop = -1;  // an open drop list's highlighted choice
  int drag = -1;  // the item whose slider the pointer holds
  float drag_left = 0, drag_width = 0;  // that slider's track in document pixels
  int hold_dir = 0;  // 1 up, 2 down, 3 left, 4 right
  uint64_t hold_next = 0;
  bool col_back = false, col_quit = false;  // the category column's Back and Quit entries
  bool quit_ask = false, quit_noask = false;
  bool fq = false;  // the full window's quit question
  int fq_focus = 0;  // 0 cancel, 1 quit, 2 the never-ask box
  bool fq_noask = false;
  bool gb = false;  // go back to the earlier version?
  int gb_focus = 0;  // 0 cancel, 1 go
  bool what = false, what_adds = false;  // the list dialog, and whether it lists the additions
  bool bar = false;  // the menu bar shows
  int bar_menu = -1;  // BAR_FILE, BAR_CHEATS, BAR_HELP or -1
  int bar_sub = -1;  // cheats submenu: 0 experience, 1 put in the PC
  bool about = false;
  std::string note, note_err, note_big;
  std::string toast_msg;  // RML
  uint64_t toast_until = 0;
  uint64_t quit_fade_since = 0, cover_since = 0, cover_switched = 0;
  bool fade_only = false;
  Ctrl ctrl = CTRL_KEYBOARD;
  vask::ui::UiDocument* badge_doc = nullptr;
  uint64_t badge_since = 0;
  unsigned badge_seen = 0;
  bool adapter_running = false, adapter_shown = false, adapter_claim = false;
  bool test_no_pause = false;
  long test_pause_left = -1;
  bool report = false, report_alone = false;
  int report_save = 0;
  bool report_done = false;
  std::string report_zip, shot_file;
  int focus_note = 0;
};

extern WindowState s_win;
// Set by the pad filter or the menu bar, taken by the next frame.
extern std::atomic<bool> s_open_request, s_quit_request;

// ---- The row builders: one row into RML, with no state of their own ----

struct RowDef;
// The toggle switch; `id` may be null.
std::string switch_rml(bool on, bool acc, bool ring, const char* id);
// The control at the right end of a row, or "".
std::string control_rml(const RowDef& row);
// The link to the fast-forward binding beside the fast-forward speed row, answering as
// list entry `item`.
std::string ff_link_rml(bool focused, int item);
// The row's second line, or the help line of the focused row (`for_help`).
std::string row_sub(int index, bool for_help);
// The second line of the two update rows of the About tab, or "".
std::string about_sub(const RowDef& row);

// ---- The document ----

// The hint bar under the list for the kind of input last used.
std::string hint_bar(bool on_row);
// One key chip; a label beginning with "ps-" is a picture of the menu icons.
std::string key_rml(const std::string& label, const char* bg, const char* fg, bool sq);

// Steps of the rebuild written apart: the menu bar with its lists and the About card, and
// the dialogs, the toast and the note line (dark: the theme the rebuild uses).
void bar_rml();
std::string bar_item(const std::string& id, const std::string& text, const std::string& right, bool check);
void dialogs_rml();
void toast_rml(bool dark);
void note_rml();
// Shows the folder in the desktop's file browser; when none can (or the run is automated,
// which leaves the desktop alone), the person is told so with the folder's path: in the note
// line while the window is open, else in the toast.
void open_folder_or_say(const char* folder);
// Forgets what the rebuild keeps between calls: the title bar's style, the menu bar's
// measured places and whether the list dialog is written (tests).
void reset_document();
void reset_bar_memory();

// Whether the studio program runs from the program's root folder.
bool about_studio_open();

// What pc_settings_overlay_log_rows runs once the rows are set up (their set-up sets it):
// the options service logs the rows through it, and a program that never sets up the
// window doesn't link the rows for it.
using RowsLogger = void (*)(const char* when);
extern RowsLogger s_rows_logger;

// Rebuilds the whole document from the rows and the window's state; nothing without one.
void refresh();

// ---- The window's life ----

// Sets the window up once: the document, the menu icons, the badge, the rows, the pad
// filter and the input layer. Nothing on later calls, also when the first one failed.
void init();
// Opens or closes, logged once per change with the reason.
void set_open(bool open, const char* why);
void bar_show(bool on);
// Tabs outside 0..6 select the first.
void set_tab(int tab);
// The UI scale for the window's size and the way the window shows.
void fit_to_window();
// VASK_SETTINGS_FOCUS while the window is open.
void test_focus();
// What VASK_SETTINGS_OPEN_AT does at its frame: the pause count, opening, the tab, the
// device kind and the pick.
void run_open_tests();
// Gives the title bar the window's theme when it changed.
void title_bar_check();
// The item list for the state as it stands, then the document rebuilt from it.
std::vector<Item> items();
void rebuild();

// ---- Input ----

void nav(int d);  // -1 up, +1 down
void adjust(int d);  // -1 left, +1 right
void choose();
void back();
void category(int d);  // -1 the previous tab, +1 the next
void step_direction(int dir);  // 1 up, 2 down, 3 left, 4 right
void bar_action(const std::string& id);
Ctrl ctrl_of_gamepad(SDL_JoystickID pad);
// The input layer's two calls: whether it claims the source, and whether it used the event.
bool captures(const doredo::input::InputSource& source);
bool on_event(const doredo::input::InputEvent& event);
// Player 1's pad while the game runs: only raises the two requests.
void pad_filter(PADStatus* status);
// The document's click and slider-drag listeners.
void on_click(vask::ui::UiEvent& event);
void on_drag(vask::ui::UiEvent& event);

// ---- The report panel ----

// Opens the panel (alone: the window was opened only for it) and asks for a screenshot.
void open_report(bool alone);
// Closes it without a report (deleting the unused screenshot); the window closes too when
// it was opened for the panel alone.
void close_report(const char* why);
// Ends it after a report and closes the window.
void finish_report(const char* why);
std::string note_text();
void update_note_placeholder();
// The panel's frame step: the text box's focus and the save waiting for the screenshot.
void report_frame();
// The way in from outside the window: opens the window for the panel when it is closed.
void open_report_entry();

// ---- Quitting and the About tab ----

void quit_to_hub();
void quit_ask_end();
void full_quit_answer(bool quit);
void gb_answer(bool go);
// Writes quit_hub_ask = 0 and turns the quit-question row off.
void stop_quit_question();
// The About tab's row buttons: the version's, going back and the logs folder.
void about_action(Live live);
// Ends the process for the launcher, which applies a ready update (or goes back) and
// starts the program again; the settings are saved and the log closed cleanly first.
[[noreturn]] void about_exit_for_update();
// "Restart now" beside a changed renderer, over the hub: the same way out, for a new start.
[[noreturn]] void renderer_restart();

// The update client as the window reaches it: the real client unless a test put in a
// double (every call of the window's goes through here, so that the two never mix).
struct UpdateCalls {
  int (*poll)(PcUpdateStatus* out);
  void (*check)(int allowed);
  void (*download)();
  int (*rollback)();
};
const UpdateCalls& update_client();
// Null puts the real client back.
void set_update_client(const UpdateCalls* calls);
PcUpdateStatus update_status();

// ---- The controller adapter's set-up ----

// The adapter row's activation: starts the set-up program once.
void adapter_start();
// The frame work's adapter steps: the look every 2 s, the claim window and the progress.
void adapter_frame(uint64_t now);

// The frame work of the game's frames and of the hub's.
void game_frame();
void hub_frame();
// The hub's ways in: its gear, and back from its disc-art page.
void open_in_hub();
void open_in_hub_disc_art();
// The hub's test switch: the list of what the port adds (adds) or what accurate mode turns off.
void test_what(bool adds);

// The window's entry points that the program installs (pc_settings_overlay_install), so
// that a program or test that links the port but never shows the window doesn't drag the
// window, its rows and the sound they set into its link. Null until installed.
struct EntryPoints {
  void (*frame)();
  void (*hub_frame)();
  void (*open_in_hub)();
  void (*open_in_hub_disc_art)();
  void (*test_whatoff)();
  void (*test_whatadds)();
  void (*open_report)();
};
extern const EntryPoints* s_entry;
// The pause row's value once set up (null before): the pause answer reads it.
extern const int* s_pause_value;

// Forget the memories of the life, the input and the frame work (tests).
void forget_life();
void forget_input();
void forget_frames();
void forget_adapter();

}  // namespace settings_overlay
