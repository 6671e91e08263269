// The platform start: from the bare program to a running host with its window, its disc
// and the console OS, in a fixed order.
#include "pc_platform.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <SDL3/SDL.h>

#include "doredo/gx/texture_keys.hpp"
#include "doredo/gx/viewport.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/window.hpp"
#include "pc_controls.h"
#include "pc_crash.h"
#include "pc_debug.h"
#include "pc_disc_timing.h"
#include "pc_host_memory.h"
#include "pc_hub.h"
#include "pc_lang.h"
#include "pc_log.h"
#include "pc_lowmem.h"
#include "pc_mem.h"
#include "pc_overlay.h"
#include "pc_window.h"
#include "pc_paths.h"
#include "pc_saves.h"
#include "pc_screens.h"
#include "pc_settings.h"
#include "pc_single_instance.h"
#include "pc_stop.h"
#include "pc_text.h"
#include "pc_textures.h"
#include "pc_vi.h"
#include "ui_program.h"
#include "pelorin/ar.h"
#include "pelorin/gx_doredo.h"
#include "pelorin/os.h"

namespace {

char s_program[1024];
char s_root[1024];
char s_settings[1100];
char s_cache[1100];
char s_gpu[32];
// The default window was made to fit a small display (for the log's "[window] at" line).
bool s_default_fitted = false;
// The x the window was configured with: -1 when the system chose the place.
int32_t s_configured_x = -1;
// The window the platform layer makes when no size is given.
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 960;
// A side no display reaches (the largest picture a graphics device is sure to make).
constexpr int kLargestWindow = 16384;

const char* level_name(int level) {
  static const char* const names[] = {"DEBUG", "INFO", "WARNING", "ERROR", "FATAL"};
  return level >= 0 && level <= 4 ? names[level] : "?";
}

void log_callback(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
  FILE* out = level >= LOG_ERROR ? stderr : stdout;
  fprintf(out, "[%s: %s; %.*s]\n", level_name(level), module != nullptr ? module : "", static_cast<int>(length),
          message != nullptr ? message : "");
  if (level == LOG_FATAL) {
    fflush(stderr);
    pc_crash_print_stack("fatal log message; called from:");
    abort();
  }
}

void window_created(SDL_Window* window) {
  pc_startup_mark("window created, graphics device ready");
  pc_window_style_early();
  pc_startup_mark("window styled (icon, title bar)");
  pc_single_instance_set_has_window(window != nullptr);
  if (!pc_platform_automated_run()) return;
  const char* mode = getenv("VASK_WINDOW");
  if (mode != nullptr && strcmp(mode, "normal") == 0) return;
  SDL_SetHint("SDL_WINDOW_ACTIVATE_WHEN_SHOWN", "0");
  const bool ok = SDL_MinimizeWindow(window);
  printf("[window] minimize requested before the first show (automated run)%s\n", ok ? "" : ": FAILED");
}

void vi_frame_buffer_size(uint32_t* w, uint32_t* h) {
  u32 cw = 0, ch = 0;
  pc_vi_frame_buffer_size(&cw, &ch);
  *w = cw;
  *h = ch;
}

// A display's usable area, tested the way SDL orders displays.
SDL_DisplayID display_at(int px, int py) {
  int count = 0;
  SDL_DisplayID* ids = SDL_GetDisplays(&count);
  SDL_DisplayID found = 0;
  for (int i = 0; ids != nullptr && i < count && found == 0; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(ids[i], &r) && px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h) {
      found = ids[i];
    }
  }
  SDL_free(ids);
  return found;
}

// The system places the default window wherever it likes, also partly off a small
// screen (1280 x 960 on a 720-line one starts above its top): on such a screen the
// window is made to fit the main display's usable area.
void fit_default_window(int32_t* px, int32_t* py, uint32_t* pw, uint32_t* ph) {
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) return;
  SDL_Rect usable;
  const SDL_DisplayID main_display = SDL_GetPrimaryDisplay();
  if (main_display != 0 && SDL_GetDisplayUsableBounds(main_display, &usable)) {
    int x, y, w, h;
    pc_platform_default_place(&x, &y, &w, &h, usable.x, usable.y, usable.w, usable.h);
    if (w > 0 && h > 0) {
      printf(
          "[window] the main display's usable area (%dx%d at %d,%d) is smaller than the default %dx%d window: "
          "%dx%d at %d,%d\n",
          usable.w, usable.h, usable.x, usable.y, kDefaultWidth, kDefaultHeight, w, h, x, y);
      *px = x;
      *py = y;
      *pw = static_cast<uint32_t>(w);
      *ph = static_cast<uint32_t>(h);
      s_default_fitted = true;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void start_calls() {
  pc_heap_start();
  pc_health_start();
  pc_font_render_start();
  pc_game_text_start();
  pc_options_lang_start();
  pc_title_loadsave_start();
  pc_name_keyboard_start();
  pc_msg_rewrap_start();
  pc_names_start();
  pc_field_menu_start();
  pc_pc_screen_start();
  pc_autosave_start();
  pc_save_windows_start();
  pc_savecheck_start();
  pc_pose_rows_start();
  pc_bag_tweaks_start();
  pc_relic_forest_start();
  pc_cstick_walk_start();
  pc_party_ui_start();
}

// ---- The steps of the platform start, in their order --------------------------------------

void install_crash_handling() {
  pc_crash_install();
  pc_crash_watch_install();
  if (const char* dog = getenv("VASK_WATCHDOG")) {
    const int seconds = atoi(dog);  // 0 or not a number: the default
    pc_crash_watchdog(&pc_vi_alive, seconds > 0 ? static_cast<unsigned>(seconds) : 0);
  }
}

bool map_console_memory() {
  if (!pc_mem_reserve(0x1800000) || !pc_mem_map_locked_cache() || !pc_lowmem_init()) {
    fputs("[velmaris] cannot map Tessaron memory below 4 GB; see the messages above\n", stderr);
    return false;
  }
  pc_ar_set_main_memory_check(pc_mem_console_range_ok);
  // The program's image holds the game's initialised data and static textures: texture
  // words may name it, beside console memory.
  pc_os_image_segments(
      [](uintptr_t start, size_t bytes, void*) {
        doredo::gx::texture::add_source_region(reinterpret_cast<const void*>(start), bytes);
      },
      nullptr);
  return true;
}

void prepare_folders() {
  pc_paths_get(PC_PLACE_PROGRAM, nullptr, s_program, sizeof s_program);
  pc_paths_get(PC_PLACE_ROOT, nullptr, s_root, sizeof s_root);
  pc_paths_get(PC_PLACE_SETTINGS, nullptr, s_settings, sizeof s_settings);
  pc_paths_get(PC_PLACE_CACHE, nullptr, s_cache, sizeof s_cache);
  pc_paths_log();
  std::error_code ec;
  std::filesystem::create_directories(s_settings, ec);
  std::filesystem::create_directories(s_cache, ec);
  if (pc_paths_is_portable()) pc_paths_game_folder_exists();
}

// A settings folder that cannot be written to ends the start with a message box.
bool settings_folder_writable() {
  char probe[1200];
  snprintf(probe, sizeof probe, "%s.write_test", s_settings);
  FILE* f = fopen(probe, "wb");
  if (f == nullptr) {
    pc_text_init();
    char text[1600];
    pc_text_format(text, sizeof text, "platform.unwritable.text", "folder", s_root, (const char*)nullptr);
    fprintf(stderr, "[velmaris] the folder %s is not writable; move Velmaris somewhere writable\n", s_root);
    pc_dialog_error(pc_text("platform.unwritable.title"), text);
    return false;
  }
  fclose(f);
  remove(probe);
  return true;
}

// The platform layer cannot start without a display and would stop the program with a
// crash report; saying so and ending the start-up is what helps the player.
// A display that is named but busy (a loaded X server that has not yet accepted the
// connection) refuses now and then; it is asked again a few times, about a second in all,
// before the start-up gives up on it. The connection that answered stays open for the
// platform layer's window: a second one could be refused by the same busy server, and
// there the platform layer can only stop the program.
bool display_found() {
  const bool named = getenv("DISPLAY") != nullptr || getenv("WAYLAND_DISPLAY") != nullptr;
  for (int attempt = 0;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO)) return true;
    if (!named || attempt == 4) break;
    SDL_Delay(50u << attempt);
  }
  fprintf(stderr,
          "[velmaris] no display found (%s): Velmaris needs a desktop session to show its window "
          "(DISPLAY or WAYLAND_DISPLAY)\n",
          SDL_GetError());
  return false;
}

// The adapter walk ended on the null back end: the window can show nothing, so the log
// and (for a player) a box say why rather than leave a black window unexplained.
void say_no_graphics(int automated) {
  fputs(
      "[gpu] no graphics adapter could be started (the adapter walk ended on the null back end): the window "
      "stays empty; the lines above say why each back end failed (without a graphics card, gpu = software in "
      "settings.ini draws on the processor)\n",
      stderr);
  if (automated) return;
  // The player is sent to the file by its whole path, and it is there to open: a first run
  // that ends here would otherwise not have written it yet.
  char settings[1400];
  pc_paths_get(PC_PLACE_SETTINGS, "settings.ini", settings, sizeof settings);
  std::error_code ec;
  if (!std::filesystem::exists(settings, ec)) pc_settings_save();
  char text[3400];
  const char* log = pc_log_path();
  snprintf(text, sizeof text,
           "Velmaris found no graphics adapter it can draw with (it draws through Vulkan), so its window "
           "stays empty.\n\nWith no graphics card, the line \"gpu = software\" in\n%s\ndraws on the processor "
           "instead (slowly); it is the Renderer choice \"Vulkan on the processor\" in Settings \xE2\x80\xBA "
           "Graphics.\n\nThe log says why each adapter was refused:\n%s",
           settings, log != nullptr ? log : "(no log file)");
  pc_dialog_error("Velmaris: no graphics adapter", text);
}

// The GPU choice, the window's place and the platform layer's start with its window;
// whether this is an automated run.
int start_graphics(int argc, char** argv) {
  const char* gpu = getenv("VASK_GPU");
  if (gpu == nullptr) gpu = pc_settings_string("gpu", "high-performance");
  snprintf(s_gpu, sizeof s_gpu, "%s", gpu);
  const char* backend_label = "";
  const DoredoBackend backend = pc_platform_backend(pc_settings_string("gpu_backend", "auto"), &backend_label);
  printf("[gpu] preference %s, backend %s (settings.ini gpu / gpu_backend)\n", s_gpu, backend_label);

  int32_t wx, wy;
  uint32_t ww, wh;
  pc_platform_window_place(&wx, &wy, &ww, &wh);
  s_configured_x = wx;

  const int automated = pc_platform_automated_run();
  DoredoConfig config;
  pc_platform_fill_config(&config, automated, s_settings, s_cache, backend, s_gpu, wx, wy, ww, wh);

  SDL_SetHint("SDL_JOYSTICK_ENHANCED_REPORTS", "1");
  pc_ime_win32_hint();
  pc_ui_font_engine_install();

  doredo::window::set_console_size_source(vi_frame_buffer_size);
  doredo::gx::set_configured_fb_size_source(vi_frame_buffer_size);
  pc_startup_mark("graphics start (Doredo)");
  // The UI (the panel and the screens' layer) joins the platform's start, frames and present.
  doredo::rmlui::install();
  const DoredoInfo info = doredo_initialize(argc, argv, &config);
  pc_startup_mark("Doredo ready (pipeline cache, RmlUi)");
  if (info.backend == BACKEND_NULL) say_no_graphics(automated);
  doredo_set_resize_workaround(static_cast<uint32_t>(pc_settings_int("test_resize_workaround", 0)));
  return automated;
}

// What the window does after it is made: its place is logged, an automated run
// minimizes it, and a window closed maximized opens maximized.
void apply_window_policy(int automated) {
  SDL_Window* window = doredo::window::get_sdl_window();
  if (automated && window != nullptr) {
    const SDL_WindowFlags fl = SDL_GetWindowFlags(window);
    printf("[window] flags right after creation: %s, %s\n", (fl & SDL_WINDOW_MINIMIZED) ? "minimized" : "NOT minimized",
           (fl & SDL_WINDOW_HIDDEN) ? "hidden" : "shown");
  }
  pc_ime_win32_install(window);
  if (window != nullptr) {
    int x, y, w, h;
    if (SDL_GetWindowPosition(window, &x, &y) && SDL_GetWindowSize(window, &w, &h)) {
      printf("[window] at %d,%d, %dx%d%s (%s)\n", x, y, w, h,
             (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) ? ", fullscreen" : "",
             pc_platform_place_source(s_configured_x, s_default_fitted ? 1 : 0));
    }
  }
  if (automated) {
    const char* mode = getenv("VASK_WINDOW");
    if (mode != nullptr && strcmp(mode, "normal") == 0) {
      printf("[window] automated run, left un-minimized (VASK_WINDOW=normal)\n");
    } else {
      // Every window the program has, not only the renderer's: none of an automated run may
      // stand in front of the person at the machine.
      int count = 0;
      SDL_Window** windows = SDL_GetWindows(&count);
      for (int i = 0; windows != nullptr && i < count; ++i) {
        const bool ok = SDL_MinimizeWindow(windows[i]);
        printf("[window] minimize requested (automated run)%s\n", ok ? "" : ": FAILED");
      }
      SDL_free(windows);
    }
  }
  const char* maximized_env = getenv("VASK_START_MAXIMIZED");
  const bool maximize =
      maximized_env != nullptr ? strcmp(maximized_env, "1") == 0 : pc_settings_int("window_maximized", 0) != 0;
  if (maximize && window != nullptr && !automated && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) {
    pc_window_transitions(0);
    pc_platform_window_note_transitions_off();
    SDL_MaximizeWindow(window);
    printf("[window] maximized, as it was at the last close\n");
  }
}

// Texture packs and how the game picture fills the window.
void set_up_picture() {
  char textures[1100];
  pc_textures_init(pc_paths_get(PC_PLACE_TEXTURES, nullptr, textures, sizeof textures));
  const int stretch = pc_settings_int("stretch", 0) != 0 ? 1 : 0;
  DoredoSetViewportPolicy(stretch ? DOREDO_VIEWPORT_STRETCH : DOREDO_VIEWPORT_FIT);
  printf("[window] picture %s (settings.ini stretch = %d)\n", stretch ? "stretched to the window" : "4:3 with bars",
         stretch);
}

// The save slots, the console OS and the video interface, then the start calls.
void start_console() {
  pc_card_init();
  OSInit();
  pc_vi_begin();
  pc_startup_mark("disc checked, save slots registered (the card opens after the hub)");
  start_calls();
}

}  // namespace

extern "C" {

int pc_platform_automated_run(void) {
  if (getenv("VASK_PAD_SCRIPT") != nullptr) return 1;
  const char* window = getenv("VASK_WINDOW");
  return window != nullptr && strcmp(window, "minimized") == 0;
}

void pc_platform_stop(void) {
  // The health thread writes its file and takes its lock until it is told to end.
  pc_health_stop();
  // The window's UI gives its pictures back while the device is still there.
  vask::ui::stop_window_ui();
  doredo_shutdown();
}

const char* pc_platform_data_path(const char* name, char* out, size_t size) {
  return pc_paths_get(PC_PLACE_ROOT, name, out, size);
}

const char* pc_platform_checkpoints_dir(char* out, size_t size) {
  return pc_paths_dir(PC_PLACE_CHECKPOINTS, out, size);
}

DoredoBackend pc_platform_backend(const char* setting, const char** label) {
  const char* s = setting != nullptr ? setting : "auto";
#ifdef _WIN32
  if (strcmp(s, "d3d12") == 0) {
    *label = "d3d12";
    return BACKEND_D3D12;
  }
  if (strcmp(s, "d3d11") == 0) {
    *label = "d3d11";
    return BACKEND_D3D11;
  }
#else
  // A settings.ini brought from Windows may name a Direct3D back end, which cannot start
  // here; Vulkan stands in for both, as the Settings window's renderer row shows.
  if (strcmp(s, "d3d12") == 0 || strcmp(s, "d3d11") == 0) {
    *label = strcmp(s, "d3d12") == 0 ? "vulkan (d3d12 cannot start here)" : "vulkan (d3d11 cannot start here)";
    return BACKEND_VULKAN;
  }
  if (strcmp(s, "null") == 0) {
    *label = "null";
    return BACKEND_NULL;
  }
#endif
  if (strcmp(s, "vulkan") == 0) {
    *label = "vulkan";
    return BACKEND_VULKAN;
  }
  *label = "auto (Vulkan first, A14 workaround)";
  return BACKEND_VULKAN;
}

void pc_platform_fill_config(DoredoConfig* c, int automated, const char* settings_folder, const char* cache_folder,
                             DoredoBackend backend, const char* gpu, int32_t x, int32_t y, uint32_t width,
                             uint32_t height) {
  *c = DoredoConfig{};
  c->appName = "Velmaris";
  c->userPath = settings_folder;
  c->cachePath = cache_folder;
  c->resourcesPath = nullptr;
  c->desiredBackend = backend;
  const int aniso = pc_settings_int("anisotropy", 1);
  c->msaa = automated ? 1 : (pc_settings_int("msaa", 1) == 4 ? 4 : 1);
  c->maxTextureAnisotropy =
      automated ? 16 : static_cast<uint16_t>(aniso == 2 || aniso == 4 || aniso == 8 || aniso == 16 ? aniso : 1);
  c->vsync = !automated && pc_settings_int("vsync", 0) != 0;
  c->startFullscreen = !automated && pc_settings_int("fullscreen", 0) != 0;
  c->allowJoystickBackgroundEvents = false;
  c->pauseOnFocusLost = false;
  c->allowTextureDumps = getenv("VASK_TEXTURE_REPORT") != nullptr;
  c->allowCpuAdapter = gpu != nullptr && strcmp(gpu, "software") == 0;
  c->windowPosX = x;
  c->windowPosY = y;
  c->windowWidth = width;
  c->windowHeight = height;
  c->logCallback = log_callback;
  c->logLevel = LOG_DEBUG;
  c->imGuiInitCallback = nullptr;
  c->mem1Size = 0x1800000;
  c->mem2Size = 0x1000000;
  c->mem1Base = reinterpret_cast<void*>(static_cast<uintptr_t>(0x80000000u));
  c->arenaLoOffset = 0x48E740;
  c->arenaHiOffset = 0x17F0560;
  c->gpuPreference = gpu;
  c->windowCreatedCallback = window_created;
}

void pc_platform_fit_place(int* x, int* y, int* w, int* h, int ux, int uy, int uw, int uh) {
  *w = std::min(*w, uw);
  *h = std::min(*h, uh);
  if (*x + *w > ux + uw + 16) *x = ux + uw - *w;
  if (*y + *h > uy + uh + 16) *y = uy + uh - *h;
  if (*x < ux - 16) *x = ux;
  if (*y < uy) *y = uy;
  if (*x == -1 && *y == -1) *x = 0;  // a real place must not read as the default one
}

void pc_platform_default_place(int* x, int* y, int* w, int* h, int ux, int uy, int uw, int uh) {
  *x = -1;
  *y = -1;
  *w = 0;
  *h = 0;
  if (uw <= 0 || uh <= 0 || (kDefaultWidth <= uw && kDefaultHeight <= uh)) return;
  // The picture is 4:3: the largest such window that fits.
  int fw = uw;
  int fh = uw * 3 / 4;
  if (fh > uh) {
    fh = uh;
    fw = uh * 4 / 3;
  }
  *w = fw;
  *h = fh;
  *x = ux + (uw - fw) / 2;
  *y = uy + (uh - fh) / 2;
  if (*x == -1 && *y == -1) *x = 0;  // a real place must not read as the default one
}

const char* pc_platform_place_source(int32_t configured_x, int default_fitted) {
  // A fitted default place has a real x of its own; a saved place that no display holds
  // any more was given up for the default one, whatever settings.ini still says.
  if (default_fitted) return "default place, fitted to the display";
  return configured_x >= 0 ? "settings.ini" : "default place";
}

void pc_platform_window_place(int32_t* px, int32_t* py, uint32_t* pw, uint32_t* ph) {
  int x = pc_settings_int("window_x", INT32_MIN);
  int y = pc_settings_int("window_y", INT32_MIN);
  int w = pc_settings_int("window_w", 0);
  int h = pc_settings_int("window_h", 0);
  // No display is this large; a size beyond it (a hand-edited settings.ini) would ask the
  // graphics device for a picture it cannot make.
  if (w > kLargestWindow || h > kLargestWindow) {
    printf("[window] the saved size %dx%d is larger than any display: fitted to the display\n", w, h);
    w = std::min(w, kLargestWindow);
    h = std::min(h, kLargestWindow);
  }
  *px = -1;
  *py = -1;
  *pw = w > 0 ? static_cast<uint32_t>(w) : 0;
  *ph = h > 0 ? static_cast<uint32_t>(h) : 0;
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) return;
  SDL_DisplayID display = 0;
  if (x != INT32_MIN && y != INT32_MIN) {
    display = display_at(x + (w > 0 ? w / 2 : 640), y + 16);
    if (display == 0)
      printf("[window] the saved place is on no monitor now (one unplugged?): centred on the main one\n");
  }
  const bool placed = display != 0;
  if (!placed) display = SDL_GetPrimaryDisplay();
  SDL_Rect usable;
  const bool known = display != 0 && SDL_GetDisplayUsableBounds(display, &usable) && usable.w > 0 && usable.h > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!placed) {
    // The system's place (centred), with a saved size that fits the display it opens on.
    if (known && w > 0 && h > 0) {
      w = std::min(w, usable.w);
      h = std::min(h, usable.h);
      *pw = static_cast<uint32_t>(w);
      *ph = static_cast<uint32_t>(h);
      return;
    }
    if (x == INT32_MIN || y == INT32_MIN || w <= 0 || h <= 0) fit_default_window(px, py, pw, ph);
    return;
  }
  if (w > 0 && h > 0 && known) pc_platform_fit_place(&x, &y, &w, &h, usable.x, usable.y, usable.w, usable.h);
  *px = x;
  *py = y;
  *pw = w > 0 ? static_cast<uint32_t>(w) : 0;
  *ph = h > 0 ? static_cast<uint32_t>(h) : 0;
}

int pc_platform_start(int argc, char** argv, const char* disc) {
  pc_platform_disc_set_argument(disc);
  install_crash_handling();
  if (!map_console_memory()) return 0;
  prepare_folders();
  if (!settings_folder_writable()) return 0;
  pc_settings_load(s_settings);
  pc_text_init();
  if (!display_found()) return 0;
  const int automated = start_graphics(argc, argv);
  apply_window_policy(automated);
  set_up_picture();
  {
    char page[1400], settings[1400];
    pc_paths_get(PC_PLACE_UI, "hub.rml", page, sizeof page);
    pc_paths_get(PC_PLACE_UI, "settings.rml", settings, sizeof settings);
    vask::ui::start_window_ui(page, settings);
  }
  pc_dvd_install();
  if (!pc_platform_disc_open(automated)) {
    vask::ui::stop_window_ui();
    doredo_shutdown();
    return 0;
  }
  start_console();
  return 1;
}

}  // extern "C"
