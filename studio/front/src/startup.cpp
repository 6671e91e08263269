#include "studio/startup.h"

#include <stdio.h>
#include <stdlib.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "doredo/config.h"
#include "pc_crash.h"
#include "pc_single_instance.h"
#include "pc_update.h"
#include "studio/commands.h"
#include "studio/compose.h"
#include "studio/diag.h"
#include "studio/disc_folders.h"
#include "studio/disc_pick.h"
#include "studio/hit.h"
#include "studio/self_tests.h"
#include "studio/ini.h"
#include "studio/lang.h"
#include "studio/layout.h"
#include "studio/log.h"
#include "studio/prefs.h"
#include "studio/disc_load.h"
#include "studio/looks_sound.h"
#include "studio/start_fonts.h"
#include "studio/start_options.h"
#include "studio/perf_timer.h"
#include "studio/place.h"
#include "studio/trail.h"
#include "studio/session.h"
#include "studio/session_restore.h"
#include "studio/tabs.h"
#include "studio/tear_off.h"
#include "studio/test_pictures.h"
#include "studio/viewer.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "studio/paint.h"
#include "studio/preview.h"
#include "studio/search_boxes.h"
#include "studio/text_util.h"
#include "studio/watch.h"
#include "studio/wnd_proc.h"

namespace studio {

int g_exit_code = 0;

namespace {

constexpr const char* kVersion = "0.1.1";
// The one-second limit on a hidden first window.
constexpr int kRevealTimer = 4;

// When the program's state was set up: the origin of "window shown after".
const std::chrono::steady_clock::time_point g_started = std::chrono::steady_clock::now();
// The first window waits hidden for its first page, or the one-second limit.
bool g_cloaked = false;
uint32_t g_first_window = 0;

// Shows the first window that waited hidden, says after how long and why, and writes the
// start-up report once.
void reveal(const char* why) {
  if (!g_cloaked) return;
  g_cloaked = false;
  const uint32_t id = g_windows.empty() ? g_first_window : g_windows.front().window;
  window_timers().kill(id, kRevealTimer);
  // The window shows a finished page the moment it appears.
  if (id == g.window) paint();
  if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_ShowWindow(w);
  // What was drawn while the window was unmapped may never reach the screen (X drops a
  // hidden window's contents): it is drawn again once it is shown.
  invalidate_window(id);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_started).count();
  logf(Level::Info, "app", "window shown after %.0f ms (%s)", ms, why);
  startup_report();
  if (id == g.window) log_window_place("opened");
}
constexpr int kFirstW = 1360, kFirstH = 840;

// A screenshot run's picture is taken this long after its page is complete.
constexpr int kShotTimer = 2;
constexpr uint32_t kShotMs = 700;
bool g_shot_pending = false;
// A screenshot run's search text, and whether the palette takes it.
std::u16string g_shot_query;
bool g_shot_palette = false;

// Arms the screenshot of a screenshot run, once; the picture then shows the search text
// typed in, so a run can picture the results.
void arm_shot() {
  if (g.screenshot.empty() || g_shot_pending) return;
  g_shot_pending = true;
  if (!g_shot_query.empty() && g.disc) {
    if (g_shot_palette) open_palette();
    else focus_box(Box::Global, false);
    put_box_text(g_shot_palette ? Box::Palette : Box::Global, g_shot_query);
  }
  window_timers().set(g.window, kShotTimer, kShotMs, SDL_GetTicks());
}

// The screenshot run's picture of the current window; then every window closes, the last
// one first, which ends the run.
void take_shot(int hover) {
  window_timers().kill(g.window, kShotTimer);
  if (hover >= 0) g.hover = hover;
  paint();
  // A held blur needs the frames before the hold drawn first, or the picture shows it cold.
  g.viewer.walk_into_hold(30);
  if (page_mode() && g.viewer.shared_frames() > 0) compose_view();
  capture_window(g.screenshot);
}

// Each line of a system-facts text as its own Info line.
void log_lines(const char* text) {
  std::string_view rest(text);
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string line(rest.substr(0, nl));
    logf(Level::Info, "system", "%s", line.c_str());
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
}

std::filesystem::path exe_folder() {
  const char* base = SDL_GetBasePath();  // SDL keeps it; it ends with a separator
  if (!base) return std::filesystem::current_path();
  std::string s = base;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The choices the command line makes before studio.ini has its say.
void options_into_prefs(const StartOptions& o, Prefs& prefs) {
  prefs.theme_forced = o.theme_forced;
  if (!o.lang.empty()) prefs.lang_code = o.lang;
  if (o.particles_on) prefs.particles_on = *o.particles_on;
  if (o.battle_cam) prefs.battle_cam = *o.battle_cam;
  if (o.game_light) prefs.game_light = *o.game_light;
  if (o.target_species) prefs.target_species = *o.target_species;
  if (o.rate) prefs.preview_rate = *o.rate;
}

bool updates_start(const StartOptions& o, const StartFolders& f, const Prefs& prefs) {
  if (o.test_run() && !getenv("VASK_UPDATE_URL")) return false;
  const std::string lang = prefs.lang_code.empty() || prefs.lang_code == "auto" ? "en" : prefs.lang_code;
  const bool on = pc_update_init(f.velmaris_root.string().c_str(), kVersion, lang.c_str()) != 0;
  if (on) {
    pc_update_set_auto_download(prefs.update_auto ? 1 : 0);
    pc_update_check(prefs.update_check ? 1 : 0);
    logf(Level::Info, "update", "version %s; checking %s, downloading %s", kVersion,
         prefs.update_check ? "on" : "off (fully offline)", prefs.update_auto ? "by itself" : "only when asked");
  } else {
    logf(Level::Info, "update", "updater not available here");
  }
  return on;
}

// The first window's place in desktop pixels: w_dip x h_dip at the scale of the display
// under the pointer (into `scale`), centred in that display's usable bounds; none when SDL
// knows no display.
std::optional<SDL_Rect> first_place(int w_dip, int h_dip, float& scale) {
  float mx = 0, my = 0;
  SDL_GetGlobalMouseState(&mx, &my);
  const SDL_Point p{int(mx), int(my)};
  SDL_DisplayID display = SDL_GetDisplayForPoint(&p);
  if (!display) display = SDL_GetPrimaryDisplay();
  scale = display ? SDL_GetDisplayContentScale(display) : 1.0f;
  if (!(scale > 0)) scale = 1.0f;
  SDL_Rect work{0, 0, 0, 0};
  if (!display || !SDL_GetDisplayUsableBounds(display, &work)) return std::nullopt;
  const int w = int(std::lround(w_dip * scale)), h = int(std::lround(h_dip * scale));
  return SDL_Rect{work.x + (work.w - w) / 2, work.y + (work.h - h) / 2, w, h};
}

// The session's rectangle when it touches a display. The corner is given to the window's
// making (a hidden window moved afterwards would be centred again when shown).
std::optional<SessionRect> session_place() {
  const std::optional<SessionRect> r = session_rect(g.session);
  if (!r) return std::nullopt;
  int count = 0;
  SDL_DisplayID* displays = SDL_GetDisplays(&count);
  bool touches = false;
  const SDL_Rect want{r->left, r->top, r->right - r->left, r->bottom - r->top};
  for (int i = 0; displays && i < count && !touches; ++i) {
    SDL_Rect b{};
    touches = SDL_GetDisplayBounds(displays[i], &b) && SDL_HasRectIntersection(&want, &b);
  }
  SDL_free(displays);
  if (!touches) return std::nullopt;
  return r;
}

// Closes a studio window; the last one keeps its session for the next start (not in a test
// run) and the log ends with its clean line. False for a window that is not the studio's.
// The window-cycle self-test: a window opened on the selected species and closed again,
// `--window-cycle` times, one step each tick; then the first window closes too.
constexpr int kCycleTimer = 17;
constexpr uint32_t kCycleMs = 1500;
uint32_t g_cycle_win = 0;
int g_cycles_done = 0;
// The turn-flip self-test's switches so far.
int g_flips_done = 0;

void post_close(uint32_t window) {
  SDL_Event e{};
  e.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  e.window.windowID = window;
  SDL_PushEvent(&e);
}

void window_cycle_step(int cycles) {
  if (g_cycle_win != 0 && SDL_GetWindowFromID(g_cycle_win)) {
    post_close(g_cycle_win);
    ++g_cycles_done;
    g_cycle_win = 0;
    return;
  }
  g_cycle_win = 0;
  if (g_cycles_done < cycles) {
    if (g_cycles_done > 0) watch_check("a window closed (cycle)");
    const int pos = std::max(g.selected, 0);
    NewWindowTabs init;
    init.tabs = {pos};
    init.hist = {{pos}};
    init.pos = {0};
    const uint32_t self = g.window;
    g_cycle_win = open_window(init);
    activate(self);
    return;
  }
  window_timers().kill(g.window, kCycleTimer);
  watch_check("window cycles done");
  logf(Level::Info, "test", "window cycle: %d windows opened and closed", g_cycles_done);
  post_close(g.window);
}

// A test run's second window on the species numbered `species`: one tab with that page
// alone; the first window stays the current one.
void open_second_window(int species) {
  const auto it = g.by_index.find(species);
  if (it == g.by_index.end()) return;
  NewWindowTabs init;
  init.tabs = {it->second};
  init.hist = {{it->second}};
  init.pos = {0};
  const uint32_t self = g.window;
  open_window(init);
  activate(self);
}

// The window a pointer or key event is for; 0 for other events.
uint32_t input_window(const SDL_Event& e) {
  switch (e.type) {
    case SDL_EVENT_MOUSE_MOTION: return e.motion.windowID;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: return e.button.windowID;
    case SDL_EVENT_MOUSE_WHEEL: return e.wheel.windowID;
    case SDL_EVENT_KEY_DOWN: return e.key.windowID;
    case SDL_EVENT_TEXT_INPUT: return e.text.windowID;
    default: return 0;
  }
}

// The product folder the other programs find the studio's window by, when this run
// announces it (not in a test run).
std::string g_announce_root;

bool close_window(uint32_t id) {
  if (!activate(id)) return false;
  const bool last = g_windows.size() == 1;
  const size_t tabs = g.page_tabs.size();
  if (last) {
    // A flash watch cut short by the close still says what it saw.
    flash_test_finish();
    watch_check("closing");
    save_session();
    logf(Level::Info, "app", "closed");
  }
  const bool was_first = g_windows.front().window == id;
  window_timers().kill_all(id);
  paint_window_closed();
  g.viewer.destroy();
  window_removed();
  // The window that is first now is the one the other programs bring forward.
  if (was_first && !g_windows.empty() && !g_announce_root.empty())
    pc_apps_set_window(PC_APP_STUDIO, g_announce_root.c_str(), g_windows.front().window);
  if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_DestroyWindow(w);
  if (last) log_exit(1, tabs);
  return true;
}

}  // namespace

int run(const std::vector<std::string>& args) {
  // Asked from a terminal, the usage and the build need no window, log or folder.
  if (const std::optional<std::string> said = answer_alone(args, diag_build_stamp())) {
    fputs(said->c_str(), stdout);
    return 0;
  }
  if (const std::optional<std::string> refused = refusal_alone(args)) {
    fputs(refused->c_str(), stderr);
    return 1;
  }
  pc_crash_install();
  const StartOptions o = read_start_options(args);
  const StartFolders f = start_folders(exe_folder(), o, getenv("VASK_ROOT"));
  g.root_dir = f.root_dir;
  g.settings_dir = f.settings_dir;
  g.screenshot = o.screenshot;
  set_test_clicks_model(o.clicks_model);
  if (o.form_at_start > 0) g.form_at_start = o.form_at_start;
  g.game_camera = o.game_camera;
  g.shot_model = o.shot_model;
  g_shot_query = widen(o.test_query);
  g_shot_palette = o.test_palette;
  g.select_given = o.select_given;
  g.region_disc_arg = o.region_disc;
  g.any_move = o.any_move;
  if (o.style) g.style_of[kStyleVellik] = *o.style;
  g.tab = o.tab;
  g.turn = o.turn;
  g.parts = o.parts;
  g.learn_group = o.learn_group;
  g.learn_move = o.learn_move;
  g.plain = o.plain;
  g.arena = o.arena;
  g.ov_stage = o.ov_stage;
  g.shiny = o.shiny;
  // The logs folder's parent lies under the data root, which VASK_ROOT may have moved to a
  // folder that is still empty: it is made whole so that the first start has its log too.
  if (!f.logs_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(f.logs_dir.parent_path(), ec);
  }
  // The product folder that names this copy to the other programs of the folder.
  std::string apps_root;
  if (!f.velmaris_root.empty()) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(f.velmaris_root, ec);
    apps_root = (ec ? f.velmaris_root : full).string();
  }
  // A copy that will hand over to the one running from this folder: that copy's log is
  // still being written, so it is no crash to report.
  const bool other_copy = !apps_root.empty() && !o.test_run() && pc_apps_running(PC_APP_STUDIO, apps_root.c_str());
  // The settings folder holds the device's cache as well as studio.ini: on a first start it
  // must exist before the device opens.
  if (!f.settings_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(f.settings_dir, ec);
  }
  log_open(f.logs_dir, o.detail);
  if (other_copy) log_forget_previous();
  startup_mark("log open");
  {
    const std::filesystem::path log = log_file_path();
    std::string dump = log.string();
    if (dump.size() > 4) pc_crash_set_dump_path((dump.substr(0, dump.size() - 4) + ".dmp").c_str());
  }
  if (const std::filesystem::path prev = previous_run_unclean(); !prev.empty())
    logf(Level::Warn, "app", "the previous run did not end cleanly (%s)", file_name(prev.string()).c_str());
  g.crash_bar = crash_bar_wanted(o, !previous_run_unclean().empty(), getenv("STUDIO_TEST_CRASH_BAR") != nullptr);
  // A press that comes within moments of its window taking the keyboard is the press's own,
  // not only the focus's: X hands the keyboard to each window shown where no window manager
  // runs (the drag's chip, a torn-off tab's window), and on a busy machine the press waiting
  // behind that news would otherwise be dropped.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Video comes up before the system facts so that they name the displays; without it the
  // run ends where the drawing device is asked for.
  const bool video = SDL_Init(SDL_INIT_VIDEO);
  const std::string video_error = video ? "" : SDL_GetError();
  if (video) register_diag_sources();
  {
    char text[4096];
    if (diag_sysinfo(text, sizeof text)) log_lines(text);
    if (diag_displays(text, sizeof text)) log_lines(text);
  }
  // The action trail goes to the log and into crash reports; the one-second timer runs on
  // the window thread from the loop on.
  trail_set_sink(log_trail_line);
  pc_crash_report_hook = crash_trail;
  perf_set_hang_test(o.hang_test);
  // The disc dialog's scripted answers, used in order before it is shown.
  for (const std::filesystem::path& pick : o.picks) pick_disc_queue(pick);
  // The performance rows count the 3D view's and the pages' frames, which live above the
  // services that write the rows.
  set_frame_stats_sources(viewer_frame_stats, page_frame_stats);
  if (o.crash_test) {
    trail_note("test", "about to crash on purpose");
    logf(Level::Info, "test", "crash test: reading a null pointer now");
    volatile int* nothing = nullptr;
    g_exit_code = *nothing;
  }
  logf(Level::Info, "app", "Velmaris Studio starting (%s layout)", f.root_dir.empty() ? "development" : "portable");
  const ProgramFiles files = program_files(f, o.fonts);
  g.ui_dir = files.ui_dir;
  const std::filesystem::path& fonts_dir = files.fonts_dir;
  if (files.ui_dir.empty())
    logf(Level::Warn, "app", "no ui folder beside the program: pictures and symbols are missing");
  if (files.shared_lang_dir.empty())
    logf(Level::Warn, "app", "no ui/lang beside the program: shared texts show as keys");
  options_into_prefs(o, g.prefs);
  read_shared_settings(shared_settings_file(), g.prefs);
  lang_load(files.lang_dir, g.prefs.lang_code);
  lang_load_shared(files.shared_lang_dir, g.prefs.lang_code);
  prefs_read(read_ini(f.settings_dir / "studio.ini"), g.prefs, !o.screenshot.empty());
  const DiscChoice disc = choose_disc(o, getenv("VASK_DISC"), f, g.prefs.disc_pref);
  g.disc_path = disc.path;
  g.disc_forced = disc.forced;
  // The disc folders are read once now: without a disc named, the ROM folder's accepted
  // image is the one to open, and the folder watch then acts only on what changes after.
  g_discs.sig = discs_signature();
  discs_scan(false);
  if (g.disc_path.empty()) g.disc_path = g_discs.path[0];
  set_discs_place_children(place_children);
  set_disc_pick_fallback(open_disc_pick);
  logf(Level::Info, "app", "Velmaris's folder: %s",
       f.velmaris_root.empty() ? "the older layout (user/settings.ini, Brekkaton/ROM)"
                               : "portable (data/settings/settings.ini, Vexlorn Brekkaton/ROM)");
  logf(Level::Info, "app", "disc: %s; fonts: %s; language: %s",
       g.disc_path.empty() ? "(none yet)" : file_name(g.disc_path.string()).c_str(),
       fonts_dir.empty() ? "not found" : "found", g.prefs.lang_code.c_str());
  prefs_log(g.prefs, PrefsPlace{f.settings_dir, f.root_dir, g.disc_path, shared_settings_file()}, true);
  startup_mark("settings read");

  if (!f.velmaris_root.empty()) {
    perf_set_update_on(updates_start(o, f, g.prefs));
    perf_set_apps_root(apps_root);
    if (!o.test_run() && !pc_apps_claim(PC_APP_STUDIO, apps_root.c_str())) {
      const char* said = "Studio is already open from this Velmaris folder: brought it forward, this copy ends";
      logf(Level::Info, "apps", "%s", said);
      // Started from a terminal, the person learns why no window came.
      fprintf(stderr, "vaskstudio: %s\n", said);
      pc_apps_show(PC_APP_STUDIO, apps_root.c_str());
      if (perf_update_on()) pc_update_shutdown();
      // The running copy's log stays the newest, so that a crash of it is still offered
      // at the next start.
      log_discard();
      SDL_Quit();
      return 0;
    }
  }

  if (!video) {
    logf(Level::Error, "app", "no video: %s", video_error.c_str());
    // Started from a terminal without a display, the log alone would leave the person
    // looking at nothing: the reason goes to standard error too.
    fprintf(stderr, "vaskstudio: no video: %s\n", video_error.c_str());
    if (perf_update_on()) pc_update_shutdown();
    // The run ended by its own decision, not by a crash: the next start must not offer a
    // crash report for it.
    log_exit(0, 0);
    return 1;
  }
  set_window_made_hook(&further_window_made);
  {
    ViewStart v;
    v.hold_frame = o.hold_frame;
    v.yaw = o.yaw;
    v.has_yaw = o.has_yaw;
    v.game_camera = o.game_camera;
    if (const std::optional<std::vector<float>> shot = parse_shot_camera(o.shot_camera)) v.shot_camera = *shot;
    v.play = o.test_play;
    set_view_start(v);
  }
  // The device's pipeline cache goes with the settings, not into whatever folder the
  // program was started from.
  static const std::string gpu_cache = g.settings_dir.string();
  if (doredo::g_config.cachePath == nullptr) doredo::g_config.cachePath = gpu_cache.c_str();
  if (!gpu_open()) {
    logf(Level::Error, "app", "no WebGPU device to draw with (a Vulkan driver is needed)");
    fprintf(stderr, "vaskstudio: no WebGPU device to draw with (a Vulkan driver is needed)\n");
    if (perf_update_on()) pc_update_shutdown();
    SDL_Quit();
    return 1;
  }
  if (session_wanted(o, !g.disc_path.empty())) g.session = read_ini(session_ini());
  load_start_fonts(fonts_dir);
  startup_mark("fonts loaded");
  int w = kFirstW, h = kFirstH;
  if (auto size = parse_size(o.size_arg)) w = std::max(1, size->first), h = std::max(1, size->second);
  float scale = 1.0f;
  std::optional<SDL_Rect> place = first_place(w, h, scale);
  SessionRect restored{};
  bool has_restored = false;
  if (o.size_arg.empty()) {
    if (const std::optional<SessionRect> r = session_place()) restored = *r, has_restored = true;
  }
  if (has_restored)
    place = SDL_Rect{restored.left, restored.top, restored.right - restored.left, restored.bottom - restored.top};
  // Every window a person meets lies wholly on a screen, whatever size was asked for or kept
  // from a larger screen; a screenshot run's picture keeps the size it asked for.
  const std::optional<SDL_Rect> wanted = place;
  if (place && o.screenshot.empty()) place = fit_on_screen(*place);
  // The window is made at its fitted size: one resized while still hidden was seen to draw
  // its first page only a second later.
  if (place && !has_restored && (place->w != wanted->w || place->h != wanted->h)) {
    w = std::max(1, int(float(place->w) / scale));
    h = std::max(1, int(float(place->h) / scale));
  }
  SDL_Point at =
      place ? SDL_Point{place->x, place->y} : SDL_Point{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED)};
  // A quiet screenshot run keeps its window off the desktop, out of the person's way: a tool
  // window 64 pixels past the desktop's right edge.
  const bool quiet = !o.screenshot.empty() && o.quiet_window;
  if (int right = 0, top = 0; quiet && desktop_right_top(right, top)) at = SDL_Point{right + 64, top};
  const std::string title = narrow(tx("studio.app.title"));
  SDL_Window* window = create_window(title.c_str(), w, h, &at, quiet);
  if (!window) {
    if (perf_update_on()) pc_update_shutdown();
    SDL_Quit();
    return 1;
  }
  const uint32_t id = SDL_GetWindowID(window);
  window_added(id);
  if (!apps_root.empty() && !o.test_run()) {
    pc_apps_set_window(PC_APP_STUDIO, apps_root.c_str(), id);
    g_announce_root = apps_root;
  }
  g_first_window = id;
  if (has_restored) SDL_SetWindowSize(window, place->w, place->h);
  if (has_restored && restored.maximized) SDL_MaximizeWindow(window);
  window_made(window, o.no_3d);
  startup_mark("window and 3D view made");
  if (!o.screenshot.empty()) SDL_SetHint(SDL_HINT_WINDOW_ACTIVATE_WHEN_SHOWN, "0");
  // With a disc the window stays hidden until its first page is whole, a second at most.
  if (!g.disc_path.empty() && o.screenshot.empty()) {
    g_cloaked = true;
    window_timers().set(id, kRevealTimer, 1000, SDL_GetTicks());
  } else {
    SDL_ShowWindow(window);
    log_window_place("opened");
  }
  if (!g.disc_path.empty()) {
    start_loading();
  } else if (!g.screenshot.empty()) {
    // No model will arrive to start the scripted clicks of a run without a disc: they run
    // on the page painted now, and the picture waits while any are queued.
    paint();
    next_test_click();
    arm_shot();
  }

  window_timers().set(0, kPerfTimerId, 1000, SDL_GetTicks());
  std::set<uint32_t> dirty;  // windows with a paint asked for
  // Every window's events on the one UI thread until the last window has closed.
  for (;;) {
    // Paints wait until the queue is empty, so a burst of changes draws one frame. They run
    // at the top of every turn, so no way through the turn below (an application event, a
    // timer, a wait that got nothing) leaves a window asked to repaint unpainted.
    if (!dirty.empty() && !SDL_HasEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST)) {
      for (const uint32_t w : dirty) {
        // A hidden window is painted when it is shown (reveal) or pictured (a screenshot).
        SDL_Window* window = SDL_GetWindowFromID(w);
        if (window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) && activate(w)) paint();
      }
      dirty.clear();
    }
    SDL_Event e;
    const int wait = window_timers().wait_ms(SDL_GetTicks());
    const bool got = SDL_WaitEventTimeout(&e, wait < 0 ? 1000 : wait);
    // Timers run between events too, so a busy queue never starves them.
    for (const TimerTable::Fired& t : window_timers().due(SDL_GetTicks())) {
      if (t.window == 0) {
        if (t.id == kPerfTimerId) perf_timer();
        continue;
      }
      if (!activate(t.window)) continue;
      if (t.id == kRevealTimer) {
        reveal("the 1 s limit");
      } else if (t.id == kMoveEndTimer) {
        window_move_ended();
      } else if (t.id == kDragTestTimer) {
        drag_test_step(t.window);
      } else if (t.id == kDragWatchTimer) {
        drag_watch();
      } else if (t.id == kFlashTimer || t.id == kFlashStartTimer) {
        flash_test_step(t.id, o.flash_test, o.flash_watch);
      } else if (t.id == kMenuTestTimer) {
        menu_test_step(o.menu_test);
      } else if (t.id == kCycleTimer) {
        window_cycle_step(o.window_cycle);
      } else if (t.id == kFlipTurnsTimer) {
        if (flip_turn_step(g_flips_done)) {
          window_timers().kill(g.window, kFlipTurnsTimer);
          post_close(g.window);
        }
      } else if (t.id == kTestClickTimer) {
        test_click_pause_over();
      } else if (t.id == kShotTimer && test_clicks_pending()) {
        // The picture waits for the scripted clicks to finish.
        window_timers().set(g.window, kShotTimer, 200, SDL_GetTicks());
      } else if (t.id == kShotTimer) {
        take_shot(o.hover);
        while (!g_windows.empty() && close_window(g_windows.back().window)) {
        }
      } else {
        window_timer(t.id);
      }
    }
    // Another start from this folder handed over to this copy: its first window comes
    // forward (asked from the claim's own thread, taken here within a second).
    if (pc_single_instance_take_forward() && !g_windows.empty() && activate(g_windows.front().window)) {
      if (SDL_Window* w = SDL_GetWindowFromID(g.window)) {
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
        SDL_RaiseWindow(w);
      }
      logf(Level::Info, "apps", "another start from this Velmaris folder: this window comes forward");
    }
    if (g_windows.empty()) break;  // a screenshot run closed them all
    if (!got) continue;
    if (e.type == app_event_type()) {
      const int32_t code = e.user.code;
      // The record is ours from here, even for a window that has gone meanwhile.
      std::unique_ptr<AppRecord> record = take_app_record(e);
      if (!activate(e.user.windowID)) continue;
      if (code == kListLoaded) {
        const bool stay = g.load_stays;
        const auto* list = dynamic_cast<const ListResult*>(record.get());
        const size_t count = list ? list->entries.size() : 0;
        const double ms = list ? list->ms : 0;
        take_loading_message(code, std::move(record));
        if (g.disc) startup_mark("Vexlorn list read");
        const bool restored = list_arrived(stay, count, ms, o.select_at_start);
        if (g.disc && !stay && !o.list_query.empty()) put_box_text(Box::List, widen(o.list_query));
        if (g.disc && !stay) {
          open_start_tabs(o.test_tabs, o.test_tab_select, o.test_tab_move);
          // Each scripted click acts on the page as painted, as a press would.
          for (const int id : o.clicks) {
            paint();
            click(id);
          }
          // A session that comes back on Home, Settings or an editor has no model to wait
          // for: its page is whole now.
          if (restored && (g.cur_tab < 0 || size_t(g.cur_tab) >= g.page_tabs.size() || cur_page() < 0))
            reveal("a page without a Vexlorn");
          // The form asked for at start (or kept by the session), when the shown species has
          // it and it can be shown.
          const int form = g.form_at_start;
          if (form > 0 && size_t(form) < g.forms.size() && g.forms[size_t(form)].available) click(HIT_FORM + form);
          if (o.drag_test >= 0 && !o.test_tabs.empty()) {
            g_drag_test = o.drag_test;
            window_timers().set(g.window, kDragTestTimer, kDragTestMs, SDL_GetTicks());
          }
        }
        if (o.second_window > 0 && g.disc && g_windows.size() == 1) open_second_window(o.second_window);
        if (o.window_cycle > 0 && g.disc) window_timers().set(g.window, kCycleTimer, kCycleMs, SDL_GetTicks());
        if (!stay) menu_test_arm(g.window, o.menu_test);
        // A page without a species waits for no model: its picture can be taken.
        if (on_app_page()) arm_shot();
        if (!g.disc) reveal("the disc couldn't be read");
        else if (!g.viewer.has_impl()) reveal("no 3D view");
      } else if (code == kModelLoaded) {
        const int got = model_arrived(std::move(record));
        if (got != 0 && test_clicks_pending()) next_test_click();
        if (got != 0 && o.flip_turns > 0 && g_flips_done == 0)
          window_timers().set(g.window, kFlipTurnsTimer, uint32_t(o.flip_turns), SDL_GetTicks());
        if (got < 0) reveal("a Vexlorn without a model");
        if (got != 0 && (o.second_window < 1 || g_windows.empty() || g.window != g_windows.front().window)) arm_shot();
      } else if (view_message(e)) {
        if (code == kViewFramed) {
          reveal("the first full page");
          flash_test_view_framed(o.flash_test);
        }
      } else {
        take_discs_message(code, std::move(record));
      }
      continue;
    }
    if (e.type == SDL_EVENT_QUIT) {
      // The desktop asked the studio to end (a signal, the session ending): a tab drag ends
      // where it is, and the windows go as if each was closed.
      drag_end();
      while (!g_windows.empty() && close_window(g_windows.back().window)) {
      }
      break;
    }
    if (e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) {
      if (close_window(e.window.windowID) && g_windows.empty()) break;
      continue;
    }
    if (e.type == SDL_EVENT_SYSTEM_THEME_CHANGED) {
      apply_theme_all();
      continue;
    }
    // While a tab is pressed, the pointer's input of the chip and of the other windows is
    // the drag's.
    if (drag_pointer_event(e)) continue;
    if (e.type >= SDL_EVENT_WINDOW_FIRST && e.type <= SDL_EVENT_WINDOW_LAST) {
      if (!activate(e.window.windowID)) continue;
      if (e.type == SDL_EVENT_WINDOW_EXPOSED) dirty.insert(e.window.windowID);
      if (!window_event(e)) input_event(e);
    } else if (const uint32_t on = input_window(e); on != 0 && activate(on)) {
      // Keys, the side buttons and a middle press on a tab go to the shortcuts; the rest
      // of the pointer's input to the window procedure, each event once.
      if (!window_event(e)) input_event(e);
    }
  }
  if (perf_update_on()) pc_update_shutdown();
  gpu_drop();
  SDL_Quit();
  return g_exit_code;
}

}  // namespace studio
