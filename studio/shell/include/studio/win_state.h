// The state every studio window keeps, and the one working record `g` that always holds
// the current window's part: every window's events run on the one UI thread, and before
// an event is handled its window's state is swapped into `g` (activate), so the rest of the
// studio reads and writes window state as if there were one window. Other windows' states
// are parked in `g_windows`. Swaps only move storage; nothing is copied.
#pragma once

#include <stdint.h>

#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "studio/hit.h"
#include "studio/ini.h"
#include "studio/prefs.h"
#include "studio/text_field.h"
#include "studio/theme.h"
#include "studio/view_handle.h"

#include "vask_core.h"

struct SDL_Window;

namespace studio {

// Pages of a tab: 0 and above a species' position in `all`, else these.
inline constexpr int kHome = -1;
inline constexpr int kSettings = -2;
inline constexpr int kEditorCount = 8;
inline constexpr const char* kEditors[kEditorCount] = {"vexlorn", "move", "item",    "trainer",
                                                       "people",  "type", "ability", "battle"};
inline constexpr int editor_page(int ed) { return -10 - ed; }
// The editor of an editor page (-17 .. -11), else none.
std::optional<int> page_editor(int page);

class Bitmap;

// One row of the species list.
struct Entry {
  int index = 0;  // the species' number in the game's species table
  std::u16string name;
  std::u16string category;
  VaskSpecies s{};
  std::vector<uint8_t> mug;  // 42 x 42 RGBA, empty when the disc has none
  std::shared_ptr<Bitmap> bmp;  // the mug shot made by the window's canvas on first draw
};

// One row of a species' learnset (and, with group 4, the Animations page's row).
struct LearnRow {
  int group = 0;  // 0 level-up, 1 machine, 2 egg, 4 animation
  int move = 0;  // the move's number; 20000 plus the animation in an animation row
  int how = 0;
  VaskMove mv{};
  std::u16string name;
  bool own = false;
  bool has_effect = false;
  int slot = -1;
  int anim = -1;
};

// One card of the form strip.
struct FormCard {
  std::u16string label;
  bool available = false;
  std::vector<uint8_t> mug;  // the form's mug shot, RGBA; empty when the disc has none
  int mug_w = 0, mug_h = 0;
};

// One picture of the Looks page.
struct Pic {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::u16string label;
  // Made by the window's canvas when the picture is first drawn (pic_bitmap).
  std::shared_ptr<Bitmap> bmp;
};

// One search result: a species (kind 0, idx its position in `all`) or an editor (kind 1,
// idx the editor); smaller tiers first, larger scores first within one; `via` the shown
// line it was found through, `marks` the folded words to light up in its title.
// One row of the studio's own disc dialog: a folder, or a file whose name ends in a disc
// image's extension.
struct PickEntry {
  std::u16string name;
  bool folder = false;
};

struct SRes {
  int kind = 0;
  int idx = 0;
  int tier = 0;
  int score = 0;
  std::u16string via;
  std::vector<std::u16string> marks;
};

// A window's outer rectangle and state as the placement line compares them.
struct PlaceSeen {
  bool valid = false;
  int state = 0;  // 0 normal, 2 minimised, 3 maximised
  int left = 0, top = 0, width = 0, height = 0;
};

struct WinState {
  struct Place {
    int page = INT_MIN;  // none kept
    float scroll = 0;
  };

  uint32_t window = 0;  // the SDL window id; 0 none
  float scale = 1.0f;
  int win_no = 0;
  std::string place_logged;
  PlaceSeen place_seen;
  // The window's rectangle when neither maximised nor minimised (left, top, right, bottom),
  // kept up by the window's move and size events; and whether it comes back maximised.
  int normal[4] = {0, 0, 0, 0};
  bool restore_maximized = false;

  std::vector<int> shown;
  uint64_t shown_for = 0;  // the list serial `shown` was filtered from; 0 never
  int selected = -1;
  float scroll = 0;
  int form = 0;
  int editor = 0;
  int tab = 0;  // the species page's sub-page, 0 .. 5
  int era = 0;  // the header's era: 0 the game's own, 1 .. 6 generations 4 to 9
  std::vector<int> page_tabs;
  int cur_tab = -1;
  std::vector<std::vector<int>> tab_hist;
  std::vector<int> tab_pos;
  std::vector<uint8_t> tab_sel;
  int tab_anchor = -1;  // the tab a Shift press ranges from: the last plain or Ctrl press
  bool navigating = false;  // a page shown by history or tab switch leaves the history alone
  int sel_kind = 0;
  float rscroll = 0;
  int last_mon = -1;
  Place places[kEditorCount];
  int settings_pane = 0;
  float pscroll = 0;
  bool shiny = false;
  int learn_group = 0, learn_move = 0;
  int learn_for = -1, learn_form = -1;
  int anim_sel = -1, anim_for = -1;
  int an_stage = 0;
  bool plain = false, arena = false;
  int ov_stage = 0;
  int turn = 2;
  int parts = 0;
  std::vector<LearnRow> learn;
  std::vector<FormCard> forms;
  uint64_t forms_serial = 0;  // raised whenever `forms` is made again
  // The form cards' mug shots as this window's canvas made them, for `forms_serial`.
  std::vector<std::shared_ptr<Bitmap>> form_mugs;
  uint64_t form_mugs_serial = 0;
  ViewHandle viewer;
  std::vector<Pic> mugs, pcs;
  int model_generation = 0;
  bool model_loading = false;
  std::u16string model_info;
  int fx_tab = -1;
  bool fx_dirty = false;
  float used_scroll = 0;
  int hover = -1;  // the element under the mouse
  bool tab_dragging = false;  // a page tab is being dragged
  // The page's SVG documents hold the old palette's colours: the next paint lets them go.
  bool svgs_stale = false;
  std::u16string toast;  // the message shown over the window; empty none
  // The page's scroll limit from the last placement, and the floating parts that are open.
  float pscroll_max = 0;
  bool palette_open = false, drop_open = false, report_open = false, goback_open = false;
  bool scrubbing = false;  // the Moves preview's timeline is held
  // The tab strip as the last paint drew it: its scroll, the current tab it last scrolled
  // to with the tab count then, a tab growing into place and when it was born, tab 0's
  // edge, the step from tab to tab and the strip's visible width (a drag reads them to
  // place the tabs it moves).
  float tab_scroll = 0;
  int tab_followed = -2, tab_count_seen = 0;
  int tab_born = -1;
  uint64_t tab_born_at = 0;
  float strip_x0 = 0, strip_step = 182, strip_avail = 0;
  float mouse_x = -1, mouse_y = -1;  // the last pointer position in DIPs; -1 unknown
  // The clickable areas of the frame on screen, and those of its base layer alone.
  HitList hits, base_hits;
  // The texture the 3D view copies its frames into for the page (made on the device of
  // generation `share_gen`), its size, and the view's frame count when it was made: only
  // frames after that are drawn.
  std::shared_ptr<struct WGPUTextureImpl> share_tex;
  int share_w = 0, share_h = 0, share_frames_at = 0;
  uint32_t share_gen = 0;
  // The search's results, the chosen row and the note on corrected or dropped words; and
  // whether the palette was opened to pick the Moves page's target (species only).
  std::vector<SRes> sres;
  int ssel = 0;
  std::u16string snote;
  bool palette_target = false;
  // The three search boxes: the list's filter, the global field in the top bar and the
  // palette's field; made on first use.
  std::unique_ptr<TextField> search, gsearch, psearch;
  bool dev_view = false;  // the developer view is drawn over the page
  // The problem report panel: 0 composing, 1 saved; its two options (screenshots, what's
  // open); the note; the saved archive's name, or why the last save failed.
  int report_stage = 0;
  bool report_tick[2] = {true, true};
  std::unique_ptr<TextField> report_note;
  std::string report_file;
  std::u16string report_error;
  bool report_copied = false;
  double report_mb = 0;
  // The studio's own disc dialog, open where the desktop shows none: the folder it lists and
  // its rows (folders first), the first row shown, the path field, the disc row the choice
  // goes to and what runs first when one is made, and why the last Open did nothing.
  bool pick_open = false;
  std::filesystem::path pick_dir;
  std::vector<PickEntry> pick_entries;
  int pick_top = 0;
  std::unique_ptr<TextField> pick_field;
  int pick_row = 0;
  void (*pick_chosen)() = nullptr;
  std::u16string pick_error;
  // The species' mug shots as this window's canvas made them, by position in `all`, for the
  // list loaded under `entry_mugs_serial`; made when a row first shows them.
  std::vector<std::shared_ptr<Bitmap>> entry_mugs;
  uint64_t entry_mugs_serial = 0;

  WinState() = default;
  WinState(WinState&&) = default;
  WinState& operator=(WinState&&) = default;
  WinState(const WinState&) = delete;
  WinState& operator=(const WinState&) = delete;
};

// What the whole process shares besides the current window's state.
struct App : WinState {
  Prefs prefs;
  // The palette in force (apply_theme); dark, with its colours unset, until the first window
  // applies the theme.
  Palette pal = [] {
    Palette p;
    p.dark = true;
    return p;
  }();
  std::filesystem::path settings_dir, root_dir, disc_path, ui_dir;
  // The open disc, shared with the threads that read it: it closes when the last of them
  // lets go. Each disc opened in the run gets the next serial, which caches key on (an
  // address may come back for another disc).
  std::shared_ptr<VaskDisc> disc;
  uint64_t disc_serial = 0;
  std::string load_error;
  bool loading = false, load_stays = false;
  std::vector<std::string> disc_lines;  // identity lines of the discs opened this run
  std::filesystem::path region_disc_arg;  // --region-disc: the Japanese image to use
  std::shared_ptr<VaskDisc> jp_disc;
  bool jp_tried = false;
  std::filesystem::path jp_path;
  std::vector<Entry> all;
  std::map<int, int> by_index;  // species number -> position in `all`
  std::map<int, int> style_of;  // species number -> chosen style
  int any_move = 0;  // the move chosen on the Moves page for every species
  int target_loaded = -1;  // the target whose model the views have
  float tl_x0 = 0, tl_x1 = 0;  // the timeline's ends in page units, as last drawn
  int tl_frames = 0;
  std::string screenshot;  // a screenshot run's picture; such a run is a test run
  bool select_given = false;  // a species named on the command line, or no session wanted
  bool disc_forced = false;  // the disc was given on the command line: the folders don't switch it
  IniMap session;
  bool crash_bar = false;  // the previous run ended uncleanly and the bar offers a report
  int form_at_start = 0;  // the form to show once the first species' model is there
  // A test run's camera file of the game's (--game-camera): it films the model, so the
  // studio's stage camera stays off outside the Moves and Animations pages.
  std::filesystem::path game_camera;
  bool shot_model = false;  // a screenshot run's picture holds only the 3D view (--shot-model)
  bool report_prev = false;  // the report to write is about the previous run (the crash bar)
};

struct WindowSlot {
  uint32_t window = 0;
  WinState parked;
  bool active = false;
};

// One tab lifted out of a window, with its history and its place in it.
struct TabRec {
  int idx = 0;
  std::vector<int> hist;
  int pos = 0;
};

// What a further window starts with: its tabs (none: Home), their histories and places,
// the tab shown, and where its top-left corner goes when `has_at`.
struct NewWindowTabs {
  std::vector<int> tabs;
  std::vector<std::vector<int>> hist;
  std::vector<int> pos;
  int cur = 0;
  bool has_at = false;
  int at_x = 0, at_y = 0;
};

// A tab drag: the window it started in, the window that would take the tabs and the chip
// window that follows the pointer; at rest all false, 0 or empty but press_tab -1.
struct TabDrag {
  bool pressed = false, active = false, torn = false, clear_on_up = false;
  uint32_t src = 0, dock = 0;
  SDL_Window* preview = nullptr;
  int win_off_x = 0, win_off_y = 0, new_off_x = 0, new_off_y = 0;
  int press_tab = -1, insert = 0, dock_at = 0;
  int press_x = 0, press_y = 0;
  float grab_dx = 0, mouse_x = 0;
  std::vector<int> tabs;
  std::vector<std::u16string> names;
};

extern App g;
extern std::vector<WindowSlot> g_windows;
extern int g_windows_opened;
// The record a window being opened starts with (null otherwise), and the one tab drag.
extern const NewWindowTabs* g_new_window;
extern TabDrag g_drag;

// What the program does with a further window once it is current and holds its tabs (its
// 3D view, the theme and its first page): the front registers it at start-up, since the
// shell never names the front. `brought_tabs` is false for a window that opens Home.
using WindowMadeHook = void (*)(SDL_Window* window, bool brought_tabs);
void set_window_made_hook(WindowMadeHook hook);
// Opens a further window the current one's size, 32 DIPs right of and below it (or at
// `init`'s corner), that starts with `init`'s tabs and becomes current; 0 (logged) when SDL
// makes none, with no slot for it.
uint32_t open_window(const NewWindowTabs& init);
// The new window's tabs from g_new_window: histories and places as they were, the shown
// tab limited to the tabs there are; false when it brings none (the window opens Home).
bool take_new_window_tabs();
// Asks every open window to repaint.
void repaint_all();
// Ends a tab drag at whatever stage: the views it paused play again, the chip window goes,
// and the window that would have taken the tabs repaints without its insertion mark.
void drag_end();

// Makes the window's state current; true for 0, for the current window and for a window
// in the list, false (nothing touched) for an unknown one.
bool activate(uint32_t window);
// A new window's slot: the active one is parked, `g` gets a fresh state (the first window
// keeps the start-up state) with the next window number.
void window_added(uint32_t window);
// The current window's slot goes; the first remaining window becomes current.
void window_removed();
// Whether the current tab's history can move by `step` (-1 Back, +1 Forward).
bool can_go(int step);
// The page of the current tab; kHome when there is no valid current tab.
int cur_page();
// The current tab shows no species page: a negative page, or there is no current tab.
bool on_app_page();
// The selected tabs of the current window, ascending: the current one and those marked in
// `tab_sel`.
std::vector<int> sel_list();
// The label of a tab that shows page `idx`.
std::u16string tab_label(int idx);
// Logs the current window's placement when it changed since the last line.
void log_window_place(const char* why);
// Keeps the current window's restored rectangle and state up from SDL (move, size,
// maximise and minimise events).
void note_window_rect();
// Back to a fresh process: no windows, `g` fresh (tests).
void win_state_reset();

}  // namespace studio
