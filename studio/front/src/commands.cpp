// Command dispatch.
#include "studio/disc_pick.h"
#include "studio/commands.h"

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <string>

#include "pc_single_instance.h"
#include "pc_update.h"
#include "studio/about_panel.h"
#include "studio/cry.h"
#include "studio/disc_folders.h"
#include "studio/disc_load.h"
#include "studio/goback.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/lang.h"
#include "studio/layout.h"
#include "studio/list_view.h"
#include "studio/log.h"
#include "studio/looks_sound.h"
#include "studio/menus.h"
#include "studio/perf_timer.h"
#include "studio/place.h"
#include "studio/prefs.h"
#include "studio/preview.h"
#include "studio/report.h"
#include "studio/search.h"
#include "studio/search_boxes.h"
#include "studio/species_data.h"
#include "studio/start_options.h"
#include "studio/startup.h"
#include "studio/tabs.h"
#include "studio/trail.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

namespace {

// Reads the modifier state at the moment of the call, and either Ctrl key counts. `click` samples
// it once at its start, so a scripted click also sees whatever the keyboard holds then.
bool ctrl_down() { return (SDL_GetModState() & SDL_KMOD_CTRL) != 0; }

std::u16string dec(int v) { return widen(std::to_string(v)); }

// The three buttons become 0, 1 or 2. The animations tab (4) stores that number as it is, while
// the other tabs split it into two flags in which the arena implies the plain stage: 2 sets both
// `plain` and `arena`, 1 sets `plain` alone, 0 clears both.
void stage_click(int id) {
  const int which = id == HIT_VIEW_ARENA ? 2 : id == HIT_VIEW_PLAIN ? 1 : 0;
  if (g.tab == 4) {
    g.an_stage = which;
  } else {
    g.plain = which >= 1;
    g.arena = which == 2;
  }
  sync_preview();
  static const char* const kWords[3] = {"Studio view", "plain stage", "arena"};
  logf(Level::Info, "viewer", "%s preview: %s", g.tab == 4 ? "animations" : "moves", kWords[which]);
}

// The player's update choices go into the shared settings.ini, so that the game program
// follows them too; the updater of this run is told at once.
void update_switch(bool auto_download) {
  // A reference, so the same lines flip either setting. The value in memory changes before the
  // file is written: a failed write is logged, but the new choice still holds for this run.
  bool& flag = auto_download ? g.prefs.update_auto : g.prefs.update_check;
  const char* key = auto_download ? "update_auto_download" : "update_check";
  const bool was = flag;
  flag = !flag;
  if (!shared_setting_set(shared_settings_file(), key, flag ? "1" : "0"))
    logf(Level::Warn, "settings", "%s couldn't be saved to Velmaris's settings.ini", key);
  logf(Level::Info, "settings", "%s: %s -> %s", key, was ? "on" : "off", flag ? "on" : "off");
  // Both values are handed over whichever one was flipped, so the updater ends up with the pair as
  // the preferences now hold it.
  if (perf_update_on()) {
    pc_update_set_auto_download(g.prefs.update_auto ? 1 : 0);
    pc_update_check(g.prefs.update_check ? 1 : 0);
  }
}

// A member of the selected species' evolution family, or its method's editor.
void evolution_click(int id, bool ctrl) {
  if (g.selected < 0 || size_t(g.selected) >= g.all.size()) return;
  const std::vector<EvoStep> fam = evolution_family(g.all[size_t(g.selected)].index);
  const bool member = id <= HIT_EVO_END;
  // Members and methods use two id ranges over the same list, so `HIT_EVO + 2` and `HIT_EVO_METHOD
  // + 2` both mean step 2 of the family, the first its species and the second the way it evolves.
  const size_t i = size_t(id - (member ? HIT_EVO : HIT_EVO_METHOD));
  // The family is worked out again for the click, so an id that reaches past its end is dropped
  // instead of read.
  if (i >= fam.size()) return;
  if (!member) {
    open_editor(fam[i].kind == 6 || fam[i].kind == 7 ? 2 : 7, ctrl);
    return;
  }
  const auto it = g.by_index.find(fam[i].index);
  // `by_index` turns a species number into its position in `g.all`, which is what `g.shown` holds
  // and what `open_page` expects. A member that isn't on the loaded list opens nothing.
  if (it == g.by_index.end()) return;
  // A member the list's filter hides would open with no row to show it: the filter goes.
  if (std::find(g.shown.begin(), g.shown.end(), it->second) == g.shown.end()) {
    search_box(Box::List).set_text(u"");
    filter(u"");
  }
  if (it->second >= 0) open_page(it->second, ctrl);
}

// Views style `i` of the selected species. The choice is kept per species number in `style_of`, so
// going to another species and back finds it again.
void style_click(int i) {
  if (g.selected < 0 || size_t(g.selected) >= g.all.size()) return;
  const int sp = g.all[size_t(g.selected)].index;
  const int count = sp == kStyleVellik && japanese_disc() ? 2 : 1;
  // With a count of 1 an `i` of 1 is refused; it passes only for `kStyleVellik` on a Japanese
  // disc, where the count is 2. The style already in view is left alone, so the model isn't shown
  // anew for nothing.
  if (i >= count || i == style_now(sp)) return;
  g.style_of[sp] = i;
  show_form();
  logf(Level::Info, "styles", "species %d: style %d viewed", sp, i);
}

// An option every window's view shares: switched once, handed to each window's view, kept
// in studio.ini.
void shared_view_option(int id) {
  bool& flag = id == HIT_PARTICLES  ? g.prefs.particles_on
               : id == HIT_LIGHTING ? g.prefs.game_light
                                    : g.prefs.battle_cam;
  // Flipped once, ahead of the loop: flipping inside it would give alternate windows opposite
  // values.
  flag = !flag;
  // `activate` changes which window `g` stands for, so the clicked one is remembered here and made
  // current again after the loop; otherwise the rest of the click would act on the last window
  // visited.
  const uint32_t clicked = g.window;
  std::vector<uint32_t> windows;
  // The ids are copied first, so the loop doesn't walk `g_windows` itself while windows are being
  // made current. One that can't be activated is skipped.
  for (const WindowSlot& s : g_windows) windows.push_back(s.window);
  for (uint32_t w : windows) {
    if (!activate(w)) continue;
    if (id == HIT_PARTICLES) g.viewer.set_particles(flag);
    else if (id == HIT_LIGHTING) g.viewer.set_game_lighting(flag);
    else g.viewer.set_battle_camera(flag);
    invalidate_window(g.window);
  }
  activate(clicked);
  save_prefs(g.prefs, prefs_place());
  if (id == HIT_PARTICLES) logf(Level::Info, "viewer", "particles %s", flag ? "on" : "off");
  else if (id == HIT_LIGHTING) logf(Level::Info, "viewer", "lighting: %s", flag ? "the game's" : "Studio's even light");
  else logf(Level::Info, "viewer", "battle camera %s", flag ? "on" : "off");
}

// Offers the six preview rates. An entry's id is its place in `kRates` plus one, because 0 stands
// for no choice: answer 3 picks `kRates[2]`. A rate of 0 is the game's own and gets its own
// wording.
void rate_menu() {
  std::vector<MenuEntry> items;
  for (int k = 0; k < 6; ++k)
    items.push_back({k + 1, kRates[k] == 0 ? tx("studio.rate.menu_game") : rate_label(kRates[k]),
                     kRates[k] == g.prefs.preview_rate});
  const int item = show_menu(items);
  // Picking the rate already in force ends here too, so nothing is handed to the views or saved
  // again.
  if (item < 1 || item > 6 || kRates[item - 1] == g.prefs.preview_rate) return;
  const int hz = kRates[item - 1];
  g.prefs.preview_rate = hz;
  const uint32_t clicked = g.window;
  std::vector<uint32_t> windows;
  for (const WindowSlot& s : g_windows) windows.push_back(s.window);
  for (uint32_t w : windows) {
    if (!activate(w)) continue;
    g.viewer.set_rate(hz);
    invalidate_window(g.window);
  }
  activate(clicked);
  save_prefs(g.prefs, prefs_place());
  logf(Level::Info, "viewer", "preview rate: %d (0 = the game's)", hz);
}

// The menu mixes fixed commands and species in one id space: 1 is the box, 2 opens the chooser,
// and a species is its number plus 100, so species 25 is entry 125 and can't be taken for a
// command. A negative target means the box.
void target_menu() {
  const int target = g.prefs.target_species;
  std::vector<MenuEntry> items = {{1, tx("studio.moves.target_box"), target < 0}};
  std::vector<MenuEntry> recent;
  for (int s : g.prefs.target_recent) {
    // A recent target that the loaded species list doesn't have is left out, though it stays in
    // the preferences.
    if (g.by_index.count(s)) recent.push_back({s + 100, target_name(s), s == target});
  }
  // The separator comes with the recent species, so an empty list doesn't leave two separators in
  // a row.
  if (!recent.empty()) {
    items.push_back({0, {}, false});
    items.insert(items.end(), recent.begin(), recent.end());
  }
  items.push_back({0, {}, false});
  items.push_back({2, tx("studio.moves.target_choose"), false});
  const int item = show_menu(items);
  if (item == 1) {
    if (target >= 0) set_target(-1, prefs_place());
  } else if (item == 2) {
    // The search's palette picks the species, listing species alone.
    g.palette_target = true;
    open_palette();
  } else if (item > 99 && item != target + 100) {
    // Undoes the offset of 100. The current target was ruled out by the condition above; with the
    // box chosen, `target + 100` is 99, which no species entry can equal.
    set_target(item - 100, prefs_place());
  }
}

// The Overview keeps its stage in `ov_stage`, apart from the fields `stage_click` sets, so
// changing it here leaves the moves and animations previews as they were. Ids are one above the
// stage: entry 3 stores 2, the arena.
void stage_menu() {
  const std::vector<MenuEntry> items = {{1, tx("studio.moves.view_studio"), g.ov_stage == 0},
                                        {2, tx("studio.moves.view_plain"), g.ov_stage == 1},
                                        {3, tx("studio.moves.view_arena"), g.ov_stage == 2}};
  const int item = show_menu(items);
  if (item < 1 || item > 3 || item - 1 == g.ov_stage) return;
  g.ov_stage = item - 1;
  sync_preview();
  static const char* const kStages[3] = {"studio", "plain", "arena"};
  logf(Level::Info, "viewer", "Overview stage: %s", kStages[g.ov_stage]);
}

// The list of the window's tabs; the chosen one becomes current as its tab's click would.
void tab_list_menu() {
  std::vector<MenuEntry> items;
  for (size_t t = 0; t < g.page_tabs.size(); ++t)
    items.push_back({int(t) + 1, tab_label(g.page_tabs[t]), int(t) == g.cur_tab});
  const int item = show_menu(items);
  // The bound is tested against the tabs as they are after the menu has closed. Going through
  // `click` gives the choice the same log and trail entries as a press on the tab.
  if (item >= 1 && size_t(item) <= g.page_tabs.size()) click(tab_hit(item - 1));
}

// The chosen row's animation from its start.
void play_chosen() {
  // Starts the animation over even when it is already playing, unlike the play button, which
  // pauses and resumes it. A negative number means there is no animation to play; the playhead
  // timer is brought up to date either way.
  const int a = chosen_animation();
  if (a >= 0) g.viewer.play_once(a);
  playhead_timer();
}

// The game program of this folder: brought forward when it is known to be open (as the
// home page's button says), else started.
void open_velmaris() {
  const std::string& root = perf_apps_root();
  if (perf_hub_open()) {
    // A program that is open but can't be shown yet is only logged: falling through to the start
    // branch would launch it a second time.
    const bool shown = pc_apps_show(PC_APP_HUB, root.c_str()) != 0;
    logf(Level::Info, "apps", "Velmaris %s", shown ? "brought forward" : "is open but its window isn't published yet");
  } else if (pc_apps_start(PC_APP_HUB, root.c_str())) {
    logf(Level::Info, "apps", "Velmaris started");
  } else {
    logf(Level::Warn, "apps", "Velmaris.exe isn't in this Velmaris folder: not started");
    show_toast(tx("studio.home.velmaris_missing"));
  }
}

void close_velmaris() {
  // Three answers: 1 when the program was asked to close, -1 when it refused because its game is
  // running, anything else when it isn't open. Only the refusal is noted for the pages and
  // repainted.
  const int r = pc_apps_close(PC_APP_HUB, perf_apps_root().c_str());
  logf(Level::Info, "apps", "Close Velmaris: %s",
       r == 1    ? "asked"
       : r == -1 ? "refused, its game is running"
                 : "it isn't open");
  if (r == -1) {
    perf_note_game_running();
    repaint_all();
  }
}

// A launcher can start the studio again only in the portable layout, and the update waits
// while another program of the folder runs.
bool updates_can_restart() { return !g.root_dir.empty() && perf_update_status().other_running == 0; }

// Ends the run with the launcher's restart code: every window closes, the last one keeping
// the session, which ends the event loop.
void updates_restart() {
  logf(Level::Info, "update", "restarting for the update (exit code for the launcher)");
  // Set before the close requests are queued, so the code is in place by the time the event loop
  // ends.
  g_exit_code = PC_UPDATE_EXIT_CODE;
  // Walked backwards so that the request for the first window in `g_windows` is queued last. The
  // requests are only queued here: the windows are still open when this returns, and they close as
  // the event loop reaches them.
  for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it) {
    SDL_Event e{};
    e.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    e.window.windowID = it->window;
    SDL_PushEvent(&e);
  }
}

// The go-back dialog's confirmation; nothing is repainted after it.
void go_back_confirmed() {
  // The dialog goes away first, whatever comes of the request, and the child controls are placed
  // to match.
  g.goback_open = false;
  place_children();
  // The request has to be written before any restart, since the next start is what acts on it. A
  // failed write therefore stops here and leaves the studio running.
  if (!pc_update_request_rollback()) {
    logf(Level::Warn, "update", "Go back: the request couldn't be written");
    return;
  }
  if (updates_can_restart()) {
    updates_restart();
    return;
  }
  logf(Level::Info, "update", "Go back: asked; applies at the next start");
  show_toast(tx("update.go_back_next", {{"version", goback_version()}}));
}

// A chosen disc image is checked on the settings page's disc pane, where its question shows.
void show_disc_pane() {
  // The pane is chosen before the page opens, so Settings comes up on the disc pane and not on the
  // one last used.
  g.settings_pane = 1;
  open_page(kSettings, false);
}

// The scripted clicks still to do, the next one in front. An entry of 0 or more is a click id and
// a negative one a pause in milliseconds: {HIT_HOME, -500, HIT_COPY} goes Home, waits half a
// second and copies the summary.
std::vector<int> s_clicks_model;

}  // namespace

// Replaces whatever is left of an earlier script; the clicks start with `next_test_click`.
void set_test_clicks_model(std::vector<int> clicks) { s_clicks_model = std::move(clicks); }

bool test_clicks_pending() { return !s_clicks_model.empty(); }

// Clicks through the script until a pause or its end. The timer is stopped first, so a pause still
// running can't fire into the steps made here.
void next_test_click() {
  window_timers().kill(g.window, kTestClickTimer);
  // Each pass drops an entry or returns, so the script's own length bounds it.
  while (!s_clicks_model.empty()) {
    const int v = s_clicks_model.front();
    if (v < 0) {
      // The pause stays at the front while its timer runs, so `test_clicks_pending` remains true
      // even when it is the last entry. Widening to 64 bits before the sign change matters for the
      // smallest int, whose negation doesn't fit an int; -500 becomes 500.
      window_timers().set(g.window, kTestClickTimer, uint32_t(-int64_t(v)), SDL_GetTicks());
      return;
    }
    // Dropped before the click is made, so a click that leads back into the script finds the next
    // step and not itself again.
    s_clicks_model.erase(s_clicks_model.begin());
    click(v);
  }
}

void test_click_pause_over() {
  window_timers().kill(g.window, kTestClickTimer);
  // Removes the pause that has just run out. The sign test keeps a real click from being lost when
  // the front of the script is no longer a pause.
  if (!s_clicks_model.empty() && s_clicks_model.front() < 0) s_clicks_model.erase(s_clicks_model.begin());
  next_test_click();
}

// One step of the turn-switching test; the caller keeps the counter and stops on true. The count
// goes up before the test, so with a maximum of 3 the calls one to three click and the fourth
// reports the end without clicking.
bool flip_turn_step(int& flips_done) {
  if (++flips_done > kFlipTurnsMax) {
    logf(Level::Info, "test", "flip-turns: %d switches done", kFlipTurnsMax);
    return true;
  }
  click(g.turn == 1 ? HIT_TURN2 : HIT_TURN1);
  return false;
}

// Built afresh on each call from the current folders and disc path, so a save after a disc change
// goes by the new values.
PrefsPlace prefs_place() { return PrefsPlace{g.settings_dir, g.root_dir, g.disc_path, shared_settings_file()}; }

void copy_summary() {
  if (g.selected < 0 || size_t(g.selected) >= g.all.size()) return;
  const Entry& e = g.all[size_t(g.selected)];
  const VaskSpecies& s = e.s;
  std::u16string types = type_name(s.types[0]);
  // A species with a single type carries it in both slots, so the second is added only when it
  // differs. Abilities work otherwise: there a 0 in the second slot means none.
  if (s.types[1] != s.types[0]) types += u" / " + type_name(s.types[1]);
  std::u16string abilities = ability_name(s.abilities[0]);
  if (s.abilities[1] != 0) abilities += u" / " + ability_name(s.abilities[1]);
  const std::u16string text = tx("studio.copy.text", {{"name", e.name},
                                                      {"category", e.category},
                                                      {"national", number3(s.national_kiv)},
                                                      {"types", types},
                                                      {"hp", dec(s.base_stats[0])},
                                                      {"atk", dec(s.base_stats[1])},
                                                      {"def", dec(s.base_stats[2])},
                                                      {"spa", dec(s.base_stats[3])},
                                                      {"spd", dec(s.base_stats[4])},
                                                      {"spe", dec(s.base_stats[5])},
                                                      {"abilities", abilities}});
  // Only a clipboard that took the text earns the message: saying "copied" after a refusal
  // would leave the player pasting whatever was there before.
  if (!SDL_SetClipboardText(narrow(text).c_str())) {
    logf(Level::Warn, "app", "copy: the clipboard refused the summary (%s)", SDL_GetError());
    return;
  }
  show_toast(tx("studio.toast.copied"));
}

// Brings up editor `ed`, 0 being the species pages, at the place last noted for it in `g.places`.
// Numbers outside the editor range do nothing.
void open_editor(int ed, bool new_tab) {
  if (ed < 0 || ed >= kEditorCount) return;
  const int page = cur_page();
  const bool has_page = g.cur_tab >= 0 && size_t(g.cur_tab) < g.page_tabs.size();
  // Already on that editor: the page, its history and its scroll stay as they are. For editor 0
  // any species page counts, since those are the pages from 0 up.
  if (!new_tab && has_page && ((ed == 0 && page >= 0) || (ed > 0 && page == editor_page(ed)))) {
    place_children();
    return;
  }
  if (ed > 0) {
    open_page(editor_page(ed), new_tab);
    // The scroll is put back after the page is open, and only when the noted place belongs to this
    // page.
    if (g.places[ed].page == editor_page(ed)) g.pscroll = g.places[ed].scroll;
  } else if (!g.disc) {
    // Without a disc there are no species to show, so Home opens instead, unless it is already in
    // front with no editor chosen. The message tells a disc still being read from one that is
    // missing.
    if (page != kHome || g.editor != 0) open_page(kHome, false);
    show_toast(tx(g.loading ? "studio.disc.reading" : "studio.disc.needed"));
    logf(Level::Info, "disc", "the Vexlorn editor needs a disc: %s",
         g.loading ? "it is still being read" : "Home's strip shown");
    return;
  } else {
    const int p = g.places[0].page;
    if (p >= 0 && size_t(p) < g.all.size()) {
      open_page(p, new_tab);
      g.pscroll = g.places[0].scroll;
    } else {
      // Without a usable noted place the last viewed species is taken, then the first row of the
      // filtered list. The emptiness test must come before `shown[0]` is read. When neither gives
      // a page, nothing is opened.
      int to = g.last_mon >= 0 ? g.last_mon : !g.shown.empty() && g.shown[0] >= 0 ? g.shown[0] : -1;
      if (to >= 0) {
        open_page(to, new_tab);
        if (to == p) g.pscroll = g.places[0].scroll;
      }
    }
  }
  place_children();
  invalidate_window(g.window);
}

// Carries out the command behind a hit id; the first matching branch takes it. Branches that run
// to the end get the window repainted. Those that return early have passed the work to a nested
// `click`, which repaints for itself, or leave the repaint out. An id no branch knows is only
// noted and repainted.
void click(int id) {
  log_place();
  trail_note("click", hit_words(id).c_str());
  const bool ctrl = ctrl_down();
  const int tabs = int(g.page_tabs.size());
  if (id == HIT_SPIN) {
    g.viewer.set_spin(!g.viewer.spin());
  } else if (id == HIT_RESET) {
    g.viewer.reset_view();
  } else if (id == HIT_IDLE || id == HIT_STANDING) {
    g.viewer.set_idle(id == HIT_IDLE);
    logf(Level::Info, "viewer", "motion: %s", id == HIT_IDLE ? "idle" : "standing pose");
  } else if (id == HIT_PARTICLES || id == HIT_LIGHTING || id == HIT_BATTLECAM) {
    shared_view_option(id);
  } else if (id == HIT_PLAY) {
    const int a = chosen_animation();
    if (a >= 0) {
      // The same animation is held or let go on where it stands; a different one starts from its
      // beginning.
      if (g.viewer.playing() == a) g.viewer.set_held(!g.viewer.held());
      else g.viewer.play_once(a);
    }
    playhead_timer();
  } else if (id == HIT_STEP_BACK || id == HIT_STEP_FWD) {
    const int a = chosen_animation();
    if (a >= 0) g.viewer.step(a, id == HIT_STEP_BACK ? -1 : 1);
    playhead_timer();
  } else if (id >= HIT_AROW && id < HIT_AROW + 100) {
    const int a = id - HIT_AROW;
    if (a != g.anim_sel) {
      g.anim_sel = a;
      g.used_scroll = 0;
      // Ties the chosen row to the species and form it was chosen for, packed in one number:
      // position 10 with form 3 gives 643. The pairs stay distinct as long as forms are below 64.
      g.anim_for = g.selected * 64 + g.form;
      g.viewer.stop_once();
      sync_preview();
    }
    play_chosen();
  } else if (id == HIT_OPEN_VELMARIS) {
    open_velmaris();
  } else if (id == HIT_UPD_CLOSE_OTHER) {
    close_velmaris();
  } else if (id == HIT_RATE) {
    rate_menu();
  } else if (id == HIT_TARGET) {
    target_menu();
  } else if (id == HIT_OV_STAGE) {
    stage_menu();
  } else if (id == HIT_TAB_MENU) {
    tab_list_menu();
  } else if (id == HIT_NORMAL || id == HIT_SHINY) {
    if (g.shiny != (id == HIT_SHINY)) {
      g.shiny = id == HIT_SHINY;
      show_form();
    }
  } else if (id == HIT_COPY) {
    copy_summary();
  } else if (id == HIT_CHANGE_STYLE) {
    click(HIT_TAB + 2);
    return;
  } else if (id >= HIT_RAIL && id < HIT_RAIL + kEditorCount) {
    open_editor(id - HIT_RAIL, ctrl);
  } else if (id >= HIT_TAB && id <= HIT_TAB + 5) {
    g.tab = id - HIT_TAB;
    sync_preview();
    playhead_timer();
    place_children();
  } else if (id == HIT_ABILITY || id == HIT_ABILITY + 1) {
    open_editor(6, ctrl);
  } else if ((id >= HIT_TYPE && id < HIT_TYPE + 18) || (id >= HIT_MATCH && id < HIT_MATCH + 18)) {
    open_editor(5, ctrl);
  } else if (id >= HIT_SRES && id <= HIT_SRES_END) {
    choose_result(id - HIT_SRES, ctrl);
    return;
  } else if (id == HIT_SEARCH_CLEAR) {
    search_box(Box::List).set_text(u"");
    filter(u"");
    ensure_visible();
    focus_box(Box::List, false);
  } else if (id == HIT_GSEARCH_KEY) {
    if (g.disc) open_palette();
    return;
  } else if (id == HIT_PAL_BG) {
    // The whole window takes a click while the palette is open: inside the palette it
    // goes to the field, outside it closes the palette.
    const Rect p = pal_rect(layout().w, g.sres.size(), !g.snote.empty());
    // The left and top edges belong to the palette, the right and bottom ones don't: at x 100 and
    // width 400, 100 is inside and 500 outside.
    if (g.mouse_x >= p.x && g.mouse_x < p.x + p.w && g.mouse_y >= p.y && g.mouse_y < p.y + p.h)
      focus_box(Box::Palette, false);
    else close_search();
    return;
  } else if (id == HIT_GSEARCH) {
    focus_box(Box::Global, false);
    return;
  } else if (id >= HIT_ROW && id <= HIT_ROW_END) {
    const size_t r = size_t(id - HIT_ROW);
    if (r < g.shown.size() && g.shown[r] >= 0) open_page(g.shown[r], ctrl);
  } else if (id >= HIT_FORM && id <= HIT_FORM_END) {
    const size_t i = size_t(id - HIT_FORM);
    if (i < g.forms.size() && g.forms[i].available && g.form != int(i)) {
      g.form = int(i);
      show_form();
    }
  } else if (hit_tab(id) >= 0) {
    // A tab id past the current number of tabs is ignored.
    if (hit_tab(id) < tabs) show_tab(hit_tab(id));
  } else if (hit_tab_close(id) >= 0) {
    close_tab(hit_tab_close(id));
  } else if (id == HIT_HOME) {
    g.editor = 0;
    if (cur_page() != kHome || g.cur_tab < 0) open_page(kHome, false);
    place_children();
  } else if (id == HIT_PTAB_ADD) {
    open_page(kHome, true);
  } else if (id == HIT_BACK || id == HIT_FORWARD) {
    go(id == HIT_BACK ? -1 : 1);
  } else if (id == HIT_SETTINGS) {
    open_page(kSettings, false);
  } else if (id >= HIT_SET_PANE && id < HIT_SET_PANE + 4) {
    g.settings_pane = id - HIT_SET_PANE;
  } else if (id == HIT_VIEW_STUDIO || id == HIT_VIEW_PLAIN || id == HIT_VIEW_ARENA) {
    stage_click(id);
  } else if (id == HIT_TIMELINE) {
    // The place comes from the last recorded pointer position, not from the id, so a scripted
    // click scrubs to wherever the pointer was last seen.
    scrub_to(g.mouse_x);
  } else if (id == HIT_MOVE_EDITOR) {
    click(HIT_RAIL + 1);
    return;
  } else if (id == HIT_TURN1 || id == HIT_TURN2) {
    g.turn = id == HIT_TURN1 ? 1 : 2;
    sync_preview();
    logf(Level::Info, "viewer", "moves preview: turn %d", g.turn);
  } else if (id >= HIT_PARTS_MOVE && id <= HIT_PARTS_BOTH) {
    g.parts = id - HIT_PARTS_MOVE;
    sync_preview();
    logf(Level::Info, "viewer", "moves preview: parts %d", g.parts);
  } else if (id == HIT_CRY_SOUND) {
    click(HIT_TAB + 3);
    return;
  } else if (id >= HIT_THEME_OPT && id < HIT_THEME_OPT + 3) {
    g.prefs.studio_theme = id - HIT_THEME_OPT;
    save_prefs(g.prefs, prefs_place());
    apply_theme_all();
    static const char* const kThemes[3] = {"follow Windows", "light", "dark"};
    logf(Level::Info, "settings", "theme: %s", kThemes[id - HIT_THEME_OPT]);
  } else if (id >= HIT_EVO && id <= HIT_EVO_METHOD_END && (id <= HIT_EVO_END || id >= HIT_EVO_METHOD)) {
    evolution_click(id, ctrl);
  } else if (id >= HIT_STYLE && id <= HIT_STYLE_END) {
    style_click(id - HIT_STYLE);
  } else if (id >= HIT_DISC_REMOVE && id < HIT_DISC_REMOVE + kDiscRows) {
    // Only raises the question for this row; the disc is removed by the confirm button, which
    // reads `confirm`. A pending pick and an old message are cleared so that they don't stand
    // beside it.
    g_discs.pick = -1;
    g_discs.confirm = id - HIT_DISC_REMOVE;
    g_discs.msg_row = -1;
  } else if (id == HIT_DISC_CANCEL) {
    g_discs.confirm = -1;
    g_discs.pick = -1;
  } else if (id == HIT_DISC_CONFIRM) {
    if (g_discs.confirm >= 0) discs_remove(g_discs.confirm);
  } else if (id == HIT_DISC_COPY || id == HIT_DISC_MOVE) {
    discs_start(id == HIT_DISC_MOVE);
  } else if (id == HIT_UPD_SW_AUTO || id == HIT_UPD_SW_CHECK) {
    update_switch(id == HIT_UPD_SW_AUTO);
  } else if (id == HIT_UPD_DOWNLOAD || id == HIT_UPD_RETRY) {
    if (perf_update_on()) pc_update_download();
  } else if (id == HIT_UPD_NOTES) {
    update_notes_open() = !update_notes_open();
  } else if (id == HIT_UPD_CHECK) {
    if (perf_update_on()) {
      // A check asked for by hand passes 2 where the settings switch passes 1. With checks
      // switched off it passes 0, and no request is noted.
      pc_update_check(g.prefs.update_check ? 2 : 0);
      if (g.prefs.update_check) perf_note_update_asked();
    }
  } else if (id >= HIT_LGROUP && id < HIT_LGROUP + 4) {
    const int was = g.learn_move;
    g.learn_group = id - HIT_LGROUP;
    ensure_learnset();
    // `ensure_learnset` may choose another move for the new group. Only then is the playing
    // animation stopped; a move that stays chosen plays on.
    if (g.learn_move != was) g.viewer.stop_once();
    sync_preview();
    place_children();
  } else if (id >= HIT_LROW && id <= HIT_LROW_END) {
    const size_t i = size_t(id - HIT_LROW);
    if (i >= g.learn.size()) {
      invalidate_window(g.window);
      return;
    }
    if (g.learn[i].move != g.learn_move) {
      g.learn_move = g.learn[i].move;
      g.viewer.stop_once();
      sync_preview();
    }
    play_chosen();
  } else if (id == HIT_SEE_ANIM) {
    const int a = chosen_animation();
    if (a >= 0) {
      // Takes the move's animation along as the chosen row of the animations tab, marked for this
      // species and form, before the nested click switches to that tab.
      g.anim_sel = a;
      g.anim_for = g.selected * 64 + g.form;
    }
    g.used_scroll = 0;
    click(HIT_TAB + 4);
    return;
  } else if (id == HIT_CRY || id == HIT_CRY_FAINT) {
    play_cry(id == HIT_CRY_FAINT);
  } else if (id >= HIT_PICK_BG && id <= HIT_PICK_ROW_END && disc_pick_click(id)) {
    // Reached only when `disc_pick_click` took the id; one it declines goes on to the branches
    // below.
    return;
  } else if (id == HIT_CHOOSE_DISC || id == HIT_HOME_ADD_DISC) {
    // The dialog answers later; a cancelled one changes nothing and repaints nothing.
    pick_disc_file(0, show_disc_pane);
    return;
  } else if (id >= HIT_DISC_ADD && id < HIT_DISC_ADD + kDiscRows) {
    g_discs.confirm = -1;
    pick_disc_file(id - HIT_DISC_ADD);
  } else if (id >= HIT_DISC_SHOW && id < HIT_DISC_SHOW + kDiscRows) {
    const int row = id - HIT_DISC_SHOW;
    if (!g_discs.path[row].empty()) open_folder(disc_folder(row), g_discs.path[row].filename());
  } else if (id == HIT_SET_REPORTS_DIR || id == HIT_SET_LOGS_DIR) {
    open_folder(id == HIT_SET_REPORTS_DIR ? reports_dir() : log_file_path().parent_path(), {});
  } else if (id == HIT_REP_OPEN) {
    open_folder(reports_dir(), g.report_file);
  } else if (id == HIT_SET_REPORT) {
    open_report();
  } else if (id == HIT_REP_TICK || id == HIT_REP_TICK + 1) {
    g.report_tick[id - HIT_REP_TICK] = !g.report_tick[id - HIT_REP_TICK];
  } else if (id == HIT_REP_SAVE) {
    save_report();
  } else if (id == HIT_REP_CANCEL || id == HIT_REP_DONE) {
    close_report();
  } else if (id == HIT_CRASH_REPORT || id == HIT_CRASH_DISMISS) {
    g.crash_bar = false;
    g.report_prev = id == HIT_CRASH_REPORT;
    place_children();
    if (g.report_prev) open_report();
  } else if (id == HIT_DISC_GONE_OPEN || id == HIT_DISC_GONE_OK) {
    // The bar about a removed disc goes in every window; its primary button also shows
    // the disc folders.
    if (id == HIT_DISC_GONE_OPEN) {
      g.settings_pane = 1;
      open_page(kSettings, false);
    }
    discs_gone_dismiss();
  } else if (id == HIT_UPD_GOBACK || id == HIT_UPD_GOBACK_NO) {
    // Opens the dialog only while going back is still on offer at the time of the click; the No
    // button always closes it.
    g.goback_open = id == HIT_UPD_GOBACK && goback_offered();
    place_children();
  } else if (id == HIT_UPD_GOBACK_YES) {
    go_back_confirmed();
    return;
  } else if (id == HIT_UPD_RESTART) {
    // Asked again at the click, because another program of the folder may have been started since
    // the button was drawn.
    if (!updates_can_restart()) return;
    updates_restart();
    return;
  } else if (id >= HIT_USED && id <= HIT_USED_END) {
    open_editor(1, ctrl);
  }
  // Repaints the window that is current now, which is why the branches that visit other windows
  // make the clicked one current again before they finish.
  invalidate_window(g.window);
}

}  // namespace studio
