// The window's icons, title and cloak. The icons are drawn from the UI folder's SVG files
// (pc_icon_draw.cpp) into one SDL icon set of 13 sizes, redrawn only when the colour,
// the theme or the save-icon choice changes what it shows. The save icon comes from the
// disc's main executable and is used only when its CRC-32 matches the supported disc's.
#include "pc_window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "doredo/window.hpp"
#include "pc_disc_check.h"
#include "pc_icon_draw.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pc_ui_look.h"

namespace {

using doredo::svg::Layer;

constexpr uint32_t kLightTile = 0xE9EDEA;
constexpr int kSizes[13] = {256, 128, 96, 72, 64, 48, 40, 36, 32, 28, 24, 20, 16};
constexpr uint32_t kSaveIconAddress = 0x802770E8u;
constexpr uint32_t kSaveIconSize = 8704;

// The colour's two files: the full icon (its "#tile" and "#mark") and, when there is one,
// the light mark.
struct Files {
  std::string colour;
  std::string full, light;
  bool has_light = false, has_tile = false;
};

std::string s_colour = "rust";
int s_dark = 1;
bool s_game_icon = false;
Files s_files;
std::string s_set_now;  // what the SDL icon set shows: colour and the two kinds
int s_cloaked = 0;
bool s_save_loaded = false;
uint8_t s_game_rgba[4096];

bool files_for() {
  if (s_files.colour == s_colour) return true;
  char dir[1024];
  pc_paths_get(PC_PLACE_UI, "icons/", dir, sizeof dir);
  std::string text;
  if (!pc_icon::load_text((std::string(dir) + "velmaris-icon-" + s_colour + ".svg").c_str(), text)) {
    printf("[window_icon] no icon files for '%s' in %s\n", s_colour.c_str(), dir);
    return false;
  }
  s_files.colour = s_colour;
  s_files.full = std::move(text);
  const std::shared_ptr<doredo::svg::Document> doc = doredo::svg::Document::parse(s_files.full);
  s_files.has_tile = doc && doc->has("#tile");
  std::string light;
  s_files.has_light =
      pc_icon::load_text((std::string(dir) + "velmaris-icon-" + s_colour + "-light-o.svg").c_str(), light);
  s_files.light = std::move(light);
  return true;
}

bool save_icon_rgba(uint8_t* out) {
  if (!s_save_loaded) {
    static uint8_t raw[kSaveIconSize];
    if (!pc_disc_save_icon_known ||
        !pc_disc_dol_try_read(raw, kSaveIconAddress, kSaveIconSize, pc_disc_save_icon_crc)) {
      return false;  // nothing remembered: the disc may be read later
    }
    pc_window_save_icon_decode(raw, s_game_rgba);
    s_save_loaded = true;
    printf("[window_icon] the save icon's Solmira and Noctyra read from the disc\n");
  }
  memcpy(out, s_game_rgba, sizeof s_game_rgba);
  return true;
}

// The box of the mark at px pixels: x, y, w, h; the whole square when the file has no mark.
void o_box(int px, float box[4]) {
  double b[4];
  const std::shared_ptr<doredo::svg::Document> doc = doredo::svg::Document::parse(s_files.full);
  if (!doc || !doc->element_box("#mark", px, b)) {
    box[0] = box[1] = 0;
    box[2] = box[3] = float(px);
    return;
  }
  for (int i = 0; i < 4; ++i) box[i] = float(b[i]);
}

// The save icon in the largest square centred in the mark's box, sampled nearest, with
// 4 x 4 samples per pixel when it is shrunk below 32 pixels.
SDL_Surface* draw_save_icon(int px, const uint8_t* rgba) {
  float box[4];
  o_box(px, box);
  SDL_Surface* surface = SDL_CreateSurface(px, px, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) return nullptr;
  SDL_FillSurfaceRect(surface, nullptr, 0);
  const float side = std::fmin(box[2], box[3]);
  const float ox = box[0] + (box[2] - side) / 2, oy = box[1] + (box[3] - side) / 2;
  const int ss = side < 32 ? 4 : 1;
  for (int y = 0; y < px; ++y) {
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    for (int x = 0; x < px; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const float fx = ss == 4 ? float(x) + (float(sx) + 0.5f) * 0.25f - ox : float(x) + 0.5f - ox;
          const float fy = ss == 4 ? float(y) + (float(sy) + 0.5f) * 0.25f - oy : float(y) + 0.5f - oy;
          if (fx < 0 || fy < 0 || !(fx < side) || !(fy < side)) continue;
          const int col = int(fx * 32 / side), line = int(fy * 32 / side);
          const uint8_t* p = rgba + (size_t(line) * 32 + size_t(col)) * 4;
          const double k = p[3] / 255.0;
          r += p[0] * k, g += p[1] * k, b += p[2] * k, a += k;
        }
      }
      uint8_t* o = row + size_t(x) * 4;
      o[0] = a > 0 ? uint8_t(std::lround(r / a)) : 0;
      o[1] = a > 0 ? uint8_t(std::lround(g / a)) : 0;
      o[2] = a > 0 ? uint8_t(std::lround(b / a)) : 0;
      o[3] = uint8_t(std::lround(a * 255 / (ss * ss)));
    }
  }
  return surface;
}

// kind 0 the plain mark, 1 the light mark, 2 the save icon, 3 the full icon, 4 the light
// full icon (the tile in the light colour under the light mark). A file without a mark
// gives its whole picture for the mark; without a light file the light mark is the plain one.
SDL_Surface* draw_kind(int kind, int px, const uint8_t* game) {
  const Layer mark{s_files.full, "#mark"};
  const Layer light = s_files.has_light ? Layer{s_files.light, ""} : mark;
  switch (kind) {
    case 0: return pc_icon::draw({mark}, px);
    case 1: return pc_icon::draw({light}, px);
    case 2: return draw_save_icon(px, game);
    case 3: return pc_icon::draw({Layer{s_files.full, ""}}, px);
    default: {
      std::vector<Layer> layers;
      if (s_files.has_tile) layers.push_back(Layer{s_files.full, "#tile", int32_t(kLightTile)});
      layers.push_back(light);
      return pc_icon::draw(layers, px);
    }
  }
}

void apply_icons() {
  SDL_Window* window = doredo::window::get_sdl_window();
  if (window == nullptr || !files_for()) return;
  static uint8_t game_rgba[4096];
  const bool game = s_game_icon && save_icon_rgba(game_rgba);
  const int small_kind = game ? 2 : s_dark ? 0 : 1;
  const int big_kind = s_dark ? 3 : 4;
  const std::string now = s_colour + "/" + std::to_string(small_kind) + "/" + std::to_string(big_kind);
  if (now == s_set_now) return;
  SDL_Surface* drawn[13] = {};
  std::vector<std::function<void()>> jobs;
  for (int i = 0; i < 13; ++i) {
    jobs.emplace_back([&, i] { drawn[i] = draw_kind(kSizes[i] < 48 ? small_kind : big_kind, kSizes[i], game_rgba); });
  }
  pc_run_together(jobs);
  if (drawn[0] == nullptr) {
    for (SDL_Surface* s : drawn) SDL_DestroySurface(s);
    return;
  }
  for (int i = 1; i < 13; ++i) {
    if (drawn[i] == nullptr) continue;
    SDL_AddSurfaceAlternateImage(drawn[0], drawn[i]);
    SDL_DestroySurface(drawn[i]);
  }
  const bool ok = SDL_SetWindowIcon(window, drawn[0]);
  SDL_DestroySurface(drawn[0]);
  s_set_now = now;
  static const char* const kWords[3] = {"plain O", "light O", "Solmira and Noctyra"};
  if (ok) {
    printf("[window_icon] icons: %s below 48 px, the full icon%s from 48 px\n", kWords[small_kind],
           big_kind == 4 ? ", light" : "");
  } else {
    printf("[window_icon] %s O: %s\n", s_colour.c_str(), SDL_GetError());
  }
}

}  // namespace

extern "C" {

void pc_window_rgb5a3_pixel(uint32_t v, uint8_t* p) {
  if (v & 0x8000) {
    p[0] = uint8_t(((v >> 10) & 31) * 255 / 31);
    p[1] = uint8_t(((v >> 5) & 31) * 255 / 31);
    p[2] = uint8_t((v & 31) * 255 / 31);
    p[3] = 255;
  } else {
    p[0] = uint8_t(((v >> 8) & 15) * 17);
    p[1] = uint8_t(((v >> 4) & 15) * 17);
    p[2] = uint8_t((v & 15) * 17);
    p[3] = uint8_t(((v >> 12) & 7) * 255 / 7);
  }
}

void pc_window_save_icon_decode(const uint8_t* raw, uint8_t* rgba) {
  const uint8_t* frame = raw + 3 * 1024;
  const uint8_t* palette = raw + 8192;
  for (int ty = 0; ty < 8; ++ty) {
    for (int tx = 0; tx < 4; ++tx) {
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
          const uint8_t index = frame[ty * 128 + tx * 32 + y * 8 + x];
          const uint32_t v = uint32_t(palette[index * 2]) << 8 | palette[index * 2 + 1];
          pc_window_rgb5a3_pixel(v, rgba + (size_t(ty * 4 + y) * 32 + size_t(tx * 8 + x)) * 4);
        }
      }
    }
  }
}

const char* pc_window_title(void) {
  static std::string title;
  title = std::string("Velmaris \xC2\xB7 ") + pc_text("hub.game.brekkaton.title");
  return title.c_str();
}

void pc_window_icon_set(const char* colour) {
  s_colour = colour != nullptr ? colour : "rust";
  apply_icons();
}

void pc_window_icon_game(int on) {
  s_game_icon = on != 0;
  apply_icons();
}

int pc_window_icon_game_available(void) {
  uint8_t scratch[4096];
  return save_icon_rgba(scratch) ? 1 : 0;
}

void pc_window_title_bar_style(int dark) {
  if (s_dark != (dark != 0)) {
    s_dark = dark != 0;
    apply_icons();
  }
}

void pc_window_transitions(int) {}

void pc_window_cloak(int on) {
  if ((on != 0) == (s_cloaked != 0)) return;
  SDL_Window* window = doredo::window::get_sdl_window();
  if (window == nullptr) return;
  if (!(on ? SDL_HideWindow(window) : SDL_ShowWindow(window))) return;
  s_cloaked = on != 0;
  printf("[window] %s\n", on ? "cloaked until the hub is drawn" : "shown");
  if (on) return;
  const char* mode = getenv("VASK_WINDOW");
  if (getenv("VASK_TEST_RUN") != nullptr || getenv("VASK_PAD_SCRIPT") != nullptr ||
      (mode != nullptr && strcmp(mode, "minimized") == 0) || (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) {
    return;
  }
  printf("[window] to the front: %s\n",
         SDL_RaiseWindow(window) ? "yes" : "no (the desktop kept another window in front)");
}

void pc_window_style_early(void) {
  pc_window_icon_set("rust");
  pc_window_icon_game(pc_settings_int("ui_window_icon", 0) == 1);
  pc_window_title_bar_style(pc_ui_theme_is_dark());
  pc_platform_set_title(getenv("VASK_SKIP_HUB") != nullptr ? pc_window_title() : "Velmaris");
  if (!pc_platform_automated_run() && getenv("VASK_SKIP_HUB") == nullptr) pc_window_cloak(1);
}

}  // extern "C"
