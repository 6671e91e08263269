// The one-second timer.
#include "studio/perf_timer.h"

#include <cstring>

#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include "pc_crash.h"
#include "pc_single_instance.h"
#include "studio/disc_folders.h"
#include "studio/log.h"
#include "studio/place.h"
#include "studio/watch.h"
#include "studio/win_state.h"

namespace studio {

namespace {

// Read by the watchdog thread: stored and read as whole atomic values.
volatile uint32_t g_heartbeat = 0;
bool g_hang_test = false;
bool g_upd_on = false;
// The last status the updater reported; goback.cpp reads it through perf_update_status.
PcUpdateStatus g_upd{};
std::string g_apps_root;
bool g_hub_open = false, g_game_running = false;
// Ticks the sign of a check asked for stays without news from the updater.
int g_asked_ticks = 0;
// Counted in timer ticks, so about three seconds.
constexpr int kAskedTicks = 3;

// perf_reset leaves this set, so the watchdog is started only once in the life of the program.
bool s_watching = false;
// 0 means no tick yet, which keeps the first one from being taken for a long gap.
uint64_t s_last = 0;
int s_ticks = 0;

// Kept as a pointer, not copied: the struct must live until another one or null is set. Each
// member left null falls back to the real call.
const PerfSources* s_sources = nullptr;

const char* const kRowTabs[6] = {"overview", "moves", "looks", "sound", "animations", "status"};
// Indexed by the update state, which follow_update first clamps to 0 to 7.
const char* const kUpdateStates[8] = {"idle",      "off",         "checking", "up to date",
                                      "available", "downloading", "ready",    "failed"};

uint64_t now_ms() { return s_sources && s_sources->now_ms ? s_sources->now_ms() : SDL_GetTicks(); }

bool window_in_front(uint32_t window) {
  if (s_sources && s_sources->in_front) return s_sources->in_front(window);
  SDL_Window* w = SDL_GetWindowFromID(window);
  return w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void follow_update() {
  if (!g_upd_on) return;
  PcUpdateStatus s{};
  const int changed = s_sources && s_sources->update_poll ? s_sources->update_poll(&s) : pc_update_poll(&s);
  if (!changed) {
    // A quiet poll counts the sign down; the repaint at 0 takes it off the screen. Any news ends
    // it at once.
    if (g_asked_ticks > 0 && --g_asked_ticks == 0) repaint_all();
    return;
  }
  g_asked_ticks = 0;
  // Only a change of state is logged; news within one state, such as during a download, just
  // updates g_upd and repaints.
  if (s.state != g_upd.state) {
    const int st = int(s.state) < 0 ? 0 : int(s.state) > 7 ? 7 : int(s.state);
    const bool latest = s.latest[0] != 0, error = s.error_key[0] != 0;
    // The empty pieces drop out: a state with a version reads "available: " and the version, a
    // failure with a key "failed (key)".
    logf(s.state == PC_UPDATE_FAILED ? Level::Warn : Level::Info, "update", "%s%s%s%s%s%s", kUpdateStates[st],
         latest ? ": " : "", latest ? s.latest : "", error ? " (" : "", error ? s.error_key : "", error ? ")" : "");
  }
  // Runs on each piece of download news, but for "ready" only on arrival, while g_upd still holds
  // the old state. It must therefore stay before the assignment below.
  if (s.state == PC_UPDATE_DOWNLOADING || (s.state == PC_UPDATE_READY && g_upd.state != PC_UPDATE_READY)) {
    watch_forget_io();
  }
  g_upd = s;
  // The update lines and buttons are drawn from g_upd.
  repaint_all();
}

void follow_apps() {
  if (g_apps_root.empty()) return;
  const char* root = g_apps_root.c_str();
  const bool hub =
      (s_sources && s_sources->hub_running ? s_sources->hub_running(root) : pc_apps_running(PC_APP_HUB, root)) != 0;
  const bool game =
      (s_sources && s_sources->game_running ? s_sources->game_running(root) : pc_apps_game_running(root)) != 0;
  // Without this test every tick would log a line and repaint all windows.
  if (hub == g_hub_open && game == g_game_running) return;
  logf(Level::Info, "apps", "Velmaris %s%s", hub ? "is open" : "is closed", game ? ", its game running" : "");
  g_hub_open = hub, g_game_running = game;
  // The update area's buttons depend on whether the game program is open.
  repaint_all();
}

void count_windows() {
  size_t tabs = 0;
  std::string summary;
  for (const WindowSlot& s : g_windows) {
    // The active window's state lives in g and the others' in their parked copy, so each slot has
    // to be read from the right one. The summary reads like "w1 3 tabs (in front), w2 1 tab".
    const size_t n = s.active ? g.page_tabs.size() : s.parked.page_tabs.size();
    const int no = s.active ? g.win_no : s.parked.win_no;
    tabs += n;
    if (!summary.empty()) summary += ", ";
    summary += "w" + std::to_string(no) + " " + std::to_string(n) + (n == 1 ? " tab" : " tabs");
    if (window_in_front(s.window)) summary += " (in front)";
  }
  log_note_open(int(g_windows.size()), int(tabs));
  // The counts are noted on every tick, the text only on every 30th.
  if (s_ticks % 30 == 0) {
    const std::string text =
        std::to_string(g_windows.size()) + (g_windows.size() == 1 ? " window: " : " windows: ") + summary;
    log_state(text.c_str());
  }
}

}  // namespace

void set_perf_sources(const PerfSources* sources) { s_sources = sources; }
void perf_set_hang_test(bool on) { g_hang_test = on; }
void perf_set_update_on(bool on) { g_upd_on = on; }
bool perf_update_on() { return g_upd_on; }
void perf_set_apps_root(const std::string& root) { g_apps_root = root; }

const std::string& perf_apps_root() { return g_apps_root; }
const PcUpdateStatus& perf_update_status() { return g_upd; }
bool perf_hub_open() { return g_hub_open; }
bool perf_game_running() { return g_game_running; }
// Takes effect before the next poll; follow_apps corrects it if the game turns out not to be
// running.
void perf_note_game_running() { g_game_running = true; }
void perf_note_update_asked() {
  g_asked_ticks = kAskedTicks;
  repaint_all();
}
bool perf_update_asked() { return g_asked_ticks > 0; }
// Relaxed order is enough: the counter stands alone and announces no other data.
uint32_t perf_heartbeat() { return __atomic_load_n(&g_heartbeat, __ATOMIC_RELAXED); }

std::string perf_place_word() {
  const int p = g.cur_tab >= 0 && size_t(g.cur_tab) < g.page_tabs.size() ? g.page_tabs[size_t(g.cur_tab)] : kHome;
  if (p == kSettings) return "settings";
  // Settings and editor pages are tested before p < 0, which takes whatever negative page is left
  // as home.
  if (const std::optional<int> ed = page_editor(p)) return kEditors[*ed];
  if (p < 0) return "home";
  std::string word = std::string("vexlorn-") + (g.tab >= 0 && g.tab < 6 ? kRowTabs[g.tab] : "?");
  if (word.size() > 47) word.resize(47);
  return word;
}

// Must run on the UI thread: the heartbeat rises only while that thread still handles its timers,
// and that is what the watchdog looks at.
void perf_timer() {
  perf_tick(perf_place_word().c_str());
  __atomic_store_n(&g_heartbeat, __atomic_load_n(&g_heartbeat, __ATOMIC_RELAXED) + 1, __ATOMIC_RELAXED);
  if (!s_watching) {
    s_watching = true;
    // Started after the first beat, so the watchdog never sees a counter that hasn't moved yet.
    if (s_sources && s_sources->start_watchdog) {
      s_sources->start_watchdog(&g_heartbeat, 10);
    } else {
      pc_crash_watchdog(&g_heartbeat, 10);
    }
  }
  const uint64_t now = now_ms();
  // Logged once the thread answers again, since a blocked thread can't tick. A gap of 12500 ms is
  // written as 12.5 s, with what modal() names, if anything.
  if (s_last != 0 && now - s_last > 10000) {
    const char* held = modal();
    logf(Level::Warn, "hang", "Studio didn't answer for %.1f s%s%s", double(now - s_last) / 1000.0,
         held ? " while " : "", held ? held : "");
  }
  s_last = now;
  log_place();
  if (s_sources && s_sources->discs_watch) {
    s_sources->discs_watch();
  } else {
    discs_watch();
  }
  follow_update();
  follow_apps();
  ++s_ticks;
  // s_last is already set for this tick, so the 12 s pause exceeds the 10 s limit and the next
  // tick logs it.
  if (s_ticks == 3 && g_hang_test) {
    logf(Level::Info, "test", "hang test: the UI thread stops for 12 s now");
    if (s_sources && s_sources->sleep_ms) {
      s_sources->sleep_ms(12000);
    } else {
      SDL_Delay(12000);
    }
  }
  count_windows();
}

// Clears the state of the ticks but keeps the sources, the heartbeat and the running watchdog.
void perf_reset() {
  g_hang_test = false;
  g_upd_on = false;
  g_upd = PcUpdateStatus{};
  g_apps_root.clear();
  g_hub_open = g_game_running = false;
  g_asked_ticks = 0;
  s_last = 0;
  s_ticks = 0;
}

}  // namespace studio
