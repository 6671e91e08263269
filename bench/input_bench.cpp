// The input layer's hot paths: mouse motions routed past two screen layers to the console
// pad's layer (each event also brings all four ports' binding sets up to date), and the
// per-retrace PADRead of four ports fed by a gamepad, the keyboard and a virtual pad.
// Goals: under 5 us an event, under 17 us a read.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <array>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>
#include <string>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/input/gamepad.hpp"
#include "doredo/input/router.hpp"
#include "doredo/input/sdl_bridge.hpp"
#include "pelorin/pad.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 5 us an event (420 steps), 17 us a read (1,440).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_MouseMotions", 420, "per_event"),
    vask_bench::at_most_steps("BM_PADReadFourPorts", 1440),
});

using namespace doredo::input;

doredo::input::EventResult pass(const InputEvent&, void*) { return EventResult::Pass; }
bool claims_nothing(const InputSource&, void*) { return false; }

// Two screens above the pad, a gamepad on port 0, keys on port 1, a script on port 2.
void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  // An empty user folder of its own: the gamepad reads its defaults and nothing is written.
  static std::string folder = (std::filesystem::temp_directory_path() / "vask_input_bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  std::atexit([] { std::filesystem::remove_all(folder); });
  doredo::g_config.userPath = folder.c_str();
  doredo::g_config.logLevel = LOG_ERROR;
  for (int32_t priority : {100, 101}) {
    LayerDescriptor d;
    d.priority = priority;
    d.onEvent = &pass;
    d.capturesSource = &claims_nothing;
    register_layer(d);
  }
  doredo::gamepad::initialize();
  SDL_VirtualJoystickDesc desc;
  SDL_INIT_INTERFACE(&desc);
  desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
  desc.nbuttons = 26;
  desc.naxes = 6;
  desc.name = "Bench Pad";
  desc.Rumble = [](void*, Uint16, Uint16) { return true; };
  const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
  const int32_t instance = doredo::gamepad::add_controller(id);
  if (instance > 0) sdl::gamepad_added(SDL_JoystickID(instance));
  PADSetKeyboardActive(1, TRUE);
  PADInit();
  PADKeyButtonBinding a{SDL_SCANCODE_J, PAD_BUTTON_A, {}};
  PADSetKeyButtonBinding(1, a);
  PADStatus script{};
  script.button = PAD_BUTTON_X;
  script.stickX = 40;
  PADSetVirtualStatus(2, &script);
  std::array<PADStatus, 4> status{};
  PADRead(status.data());
  if (status[0].err != 0 || status[1].err != 0 || status[2].err != 0) std::abort();
}

constexpr int kMotions = 10000;

void BM_MouseMotions(benchmark::State& state) {
  set_up();
  PointerChanged move;
  move.phase = PointerChanged::Phase::Move;
  for (auto _ : state) {
    for (int i = 0; i < kMotions; ++i) {
      move.position = {float(i % 640), float(i % 480)};
      move.delta = {1.0f, 1.0f};
      detail::dispatch(InputEvent{mouse_source(), 1, move}, nullptr);
    }
  }
  state.counters["per_event"] =
      benchmark::Counter(kMotions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MouseMotions)->Unit(benchmark::kMillisecond);

void BM_PADReadFourPorts(benchmark::State& state) {
  set_up();
  std::array<PADStatus, 4> status{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(PADRead(status.data()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PADReadFourPorts)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
