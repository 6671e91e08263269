// Frame smoothing's reach into the rest of the program: the planner's flat calls, the host's
// clocks and screen, and the GX tags, each behind a table a test can replace; and the
// hooks that tag the game's cameras, model pieces, particles and 2D pieces while
// smoothing runs. The hooks run for every draw the game makes, so they only compare and
// pass on: no allocation, no lock.
#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "doredo/vask_dump.hpp"
#include "doredo/window.hpp"
#include "pc_host_clock.h"
#include "pc_log.h"
#include "pc_smooth_core.h"
#include "vask/bridge/crash.h"
#include "pc_vi.h"
#include "pelorin/gx_doredo.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/smooth.h"
#include "vask/bridge/video.h"

namespace pc_smooth {
namespace {

const Planner kPlanner = {
    doredo_smooth_configure,    doredo_smooth_field_ns,     doredo_smooth_step,      doredo_smooth_hold,
    doredo_smooth_set_outpaced, doredo_smooth_request_dump, doredo_smooth_wait,      doredo_smooth_get_stats,
    doredo_smooth_last_cut,     doredo_smooth_present_mode, doredo_smooth_test_wipe, doredo_smooth_in_between_now,
};

double window_screen_hz() {
  SDL_Window* window = doredo::window::get_sdl_window();
  if (window == nullptr) return 0.0;
  const SDL_DisplayID display = SDL_GetDisplayForWindow(window);
  if (display == 0) return 0.0;
  const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(display);
  return mode != nullptr && mode->refresh_rate > 0.0f ? static_cast<double>(mode->refresh_rate) : 0.0;
}

void make_smooth_dumps_folder() {
  std::error_code error;
  std::filesystem::create_directories("smooth_dumps", error);
}

[[noreturn]] void stop_after_tripwire() {
  pc_log_drain();
  std::abort();
}

const Host kHost = {
    [] { return static_cast<uint64_t>(pc_host_monotonic_ns()); },
    window_screen_hz,
    [] { return pc_vi_fields_per_second(); },
    [] { return static_cast<uint64_t>(pc_vi_retrace_due_ns()); },
    [] { return pc_vi_retrace_clock(); },
    [] { return static_cast<uint32_t>(pc_vi_heartbeat); },
    make_smooth_dumps_folder,
    stop_after_tripwire,
    pc_crash_print_stack,
};

const Tags kTags = {
    [](uint64_t id, int32_t pass, const float* view, const float* interest) {
      GXVaskSmoothCamera(id, pass, view, interest);
    },
    [](uint64_t jobj, uint64_t pobj, uint64_t root, uint32_t slots) { GXVaskSmoothModel(jobj, pobj, root, slots); },
    [](uint64_t particle, uint32_t guard, uint32_t life) { GXVaskSmoothParticle(particle, guard, life); },
    [](uint32_t kind, uint32_t variant, uint32_t id, uint32_t bits) { GXVaskSmooth2D(kind, variant, id, bits); },
};

const Planner* g_planner = &kPlanner;
const Host* g_host = &kHost;
const Tags* g_tags = &kTags;
const PcSmoothGameServices* g_services = nullptr;

// The 2D piece stack: the pieces open now, innermost last. Deeper pieces than the stack
// holds are still counted, so that closing them finds its way back to the stored ones.
constexpr uint32_t kStackPieces = 16;
constexpr uint32_t kDepthBound = 1u << 20;  // far beyond any real nesting; only stops a runaway count
struct Piece2D {
  uint32_t kind = 0, variant = 0, id = 0, valueBits = 0;
  bool transparent = false;
};
Piece2D g_stack[kStackPieces];
uint32_t g_depth = 0;
uint64_t g_calls2d = 0;

// VASK_SMOOTH_2D_MENUS and VASK_SMOOTH_CAMLOG, read at the first use.
bool g_switchesRead = false;
bool g_menusPause = false;
bool g_camlog = false;
uint32_t g_camlogFirst = 0, g_camlogLast = 0;

void read_switches() {
  if (g_switchesRead) return;
  g_switchesRead = true;
  const char* menus = std::getenv("VASK_SMOOTH_2D_MENUS");
  g_menusPause = menus != nullptr && std::strcmp(menus, "pause") == 0;
  const char* camlog = std::getenv("VASK_SMOOTH_CAMLOG");
  unsigned first = 0, last = 0;
  g_camlog = camlog != nullptr && std::sscanf(camlog, "%u-%u", &first, &last) == 2;
  g_camlogFirst = first, g_camlogLast = last;
}

// The tag a piece's kind gets: menus and screen pieces are smoothed by their vertices (the
// top bit); under the "pause" choice only the pause menu's own pieces are.
uint32_t mapped_kind(uint32_t kind) {
  const uint32_t group = kind >> 16;
  if (group == 0) return kind;
  if (group == 1 || group == 2) {
    const uint32_t low = kind & 0xFFFFu;
    if (g_menusPause && low != 65 && low != 265) return 0;
    return kind | 0x80000000u;
  }
  if (group == 3) return kind | 0x80000000u;
  if (group == 4) return g_menusPause ? 0 : kind | 0x80000000u;
  return 0;
}

void tag_piece(const Piece2D& p) { tags().piece_2d(p.kind, p.variant, p.id, p.valueBits); }

int hook_camera_set(const void* camera, int renderPass, const float (*view)[4], const float* interest) {
  return camera_set(camera, renderPass, view, interest);
}
void hook_model_draw(const void* joint, const void* polygon) { model_draw(joint, polygon); }
void hook_particle_draw(void* particle, u32 guard, u32 life) { particle_draw(particle, guard, life); }
void hook_piece_2d(u32 kind, u32 variant, u32 id, u32 valueBits) { piece_2d(kind, variant, id, valueBits); }

uint64_t address(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

const Planner& planner() { return *g_planner; }
const Host& host() { return *g_host; }
const Tags& tags() { return *g_tags; }
void set_planner(const Planner* p) { g_planner = p != nullptr ? p : &kPlanner; }
void set_host(const Host* h) { g_host = h != nullptr ? h : &kHost; }
void set_tags(const Tags* t) { g_tags = t != nullptr ? t : &kTags; }

int camera_set(const void* camera, int renderPass, const float (*view)[4], const float* interest) {
  read_switches();
  if (g_camlog) {
    const uint32_t frame = host().game_frame();
    if (frame >= g_camlogFirst && frame <= g_camlogLast) {
      const int projection =
          g_services != nullptr && g_services->projection_type != nullptr ? g_services->projection_type(camera) : -1;
      std::fprintf(stderr, "[smooth] camlog frame %u camera %p pass %d projection %d interest %d\n", frame, camera,
                   renderPass, projection, interest != nullptr ? 1 : 0);
    }
  }
  tags().camera(address(camera), renderPass, view != nullptr ? view[0] : nullptr, interest);
  return 0;
}

void model_draw(const void* joint, const void* polygon) {
  if (polygon == nullptr) {
    tags().model(address(joint), 0, 0, 0);
    return;
  }
  const void* root = nullptr;
  int slots = 0;
  if (g_services != nullptr && g_services->model_info != nullptr) slots = g_services->model_info(joint, polygon, &root);
  tags().model(address(joint), address(polygon), address(root), static_cast<uint32_t>(slots));
}

void particle_draw(void* particle, uint32_t guard, uint32_t life) { tags().particle(address(particle), guard, life); }

void piece_2d(uint32_t kind, uint32_t variant, uint32_t id, uint32_t valueBits) {
  read_switches();
  if (kind != 0) {
    ++g_calls2d;
    if ((kind >> 16) == 4 && g_depth > 0) {
      // A see-through piece inside a tagged one keeps the outer tag in force.
      if (g_depth < kStackPieces) g_stack[g_depth] = Piece2D{kind, variant, id, valueBits, true};
      if (g_depth < kDepthBound) ++g_depth;
      return;
    }
    const Piece2D piece{mapped_kind(kind), variant, id, valueBits, false};
    if (g_depth < kStackPieces) g_stack[g_depth] = piece;
    if (g_depth < kDepthBound) ++g_depth;
    tag_piece(piece);
    return;
  }
  if (g_depth == 0) {
    tags().piece_2d(0, 0, 0, 0);
    return;
  }
  const uint32_t innermost = g_depth - 1;
  --g_depth;
  if (innermost < kStackPieces && g_stack[innermost].transparent) return;
  if (g_depth > 0 && g_depth <= kStackPieces) {
    tag_piece(g_stack[g_depth - 1]);
  } else {
    tags().piece_2d(0, 0, 0, 0);
  }
}

void install_hooks(bool withPieces) {
  VaskHook_CameraSet = hook_camera_set;
  VaskHook_ModelDraw = hook_model_draw;
  VaskHook_ParticleDraw = hook_particle_draw;
  if (withPieces) VaskHook_2DPiece = hook_piece_2d;
}

void clear_hooks() {
  // Another module may have set a hook meanwhile; only ours go.
  if (VaskHook_CameraSet == hook_camera_set) VaskHook_CameraSet = nullptr;
  if (VaskHook_ModelDraw == hook_model_draw) VaskHook_ModelDraw = nullptr;
  if (VaskHook_ParticleDraw == hook_particle_draw) VaskHook_ParticleDraw = nullptr;
  if (VaskHook_2DPiece == hook_piece_2d) VaskHook_2DPiece = nullptr;
}

void reset_2d() { g_depth = 0; }
uint64_t calls_2d() { return g_calls2d; }

void reset_tags() {
  clear_hooks();
  g_depth = 0;
  g_calls2d = 0;
  g_switchesRead = false;
}

}  // namespace pc_smooth

extern "C" void pc_smooth_register_game_services(const PcSmoothGameServices* services) {
  pc_smooth::g_services = services;
}
