// The small game's frames through the game's own room system on the small game's disc, as
// the room tests run it (small_game_room.h), over the default settings. Run pinned to two
// cores, e.g. `taskset -c 3,4 small_game_bench --benchmark_repetitions=3`.
// - A field frame: the room manager and its jobs, the common main script moving the hero,
//   the 48 room characters (the hero, the partner and the room's 46) updated by peopleMain
//   with their collision, and the menus' and messages' daemons, no frame drawn (goal for
//   the whole field frame: 1 ms), in wall time and every thread's CPU time.
// - A battle turn of encounter 2 (a computer trainer's LEAFLET against the wild SPARKIT,
//   both chosen by the real AI): both choices, both moves through the small game's move
//   scripts and damage rules, and the turn end, over the frames the turn takes, no frame
//   drawn (goal: 167 us). Both creatures' HP and PP are put back after every turn so that
//   the battle goes on, and the turn counter, which stops at 255, is taken back before it
//   gets there.
// - The double battle turn as played, of encounter 3 (two computer trainers, a LEAFLET and a
//   SPARKIT out a side, all four chosen by the real AI): the four moves through the small
//   game's own move scripts (the hit and its critical hits and misses, the paralysing move
//   with the paralysed creature that cannot move, the two-turn move's charge and strike)
//   and the turn end, with the battle's presentation as the disc gives it, its message
//   window among it, whose lines wait until they have been drawn, print the names their
//   codes put in, hold for their waits and end on the player's A (pressed every eighth
//   frame on the first pad). Every frame is drawn: the
//   game's own frame tasks run (its logic task, its retrace logic and its draw task with
//   the 3D scene's), and each frame's command stream goes to the device (the CPU Vulkan
//   driver, without a window) at the frame's end, as the program's frame end hands it
//   over, and begins the next frame, waiting for a frame slot only when the device is behind.
//   A turn is timed as the processor time of our threads (the game's, the render worker's,
//   the command stream's processor and the rest of our code's); the driver's threads (its rasteriser) are
//   counted apart (driver_us) and placed on the second core given, where a graphics
//   card's work would not be ours at all (the goals are a drawn frame's: its processor
//   time and its context switches, below). One battle of as many turns
//   as the run takes: HP (a thousand, so that no creature faints), PP and the turn counter
//   are put back after every turn, the conditions staying as in a long battle. (The event
//   log's cap of lines is the run's, not a battle's, so battles of a player's length would
//   spend it no differently; and the harness does not open a second battle in one process.)
//   Per turn, as counters: game_us (the game thread), of it
//   game_draw_us (the game's draw task) and game_frame_end_us (the frames' ends, where the
//   stream goes to the device); worker_us (the render worker), fifo_us (the command stream's
//   processor); driver_us (every other thread: the driver's rasteriser and queue, the
//   device library's); wall_ms; and
//   frames_per_turn, draws_per_frame (the device's draws), pp_per_turn; and per drawn frame
//   frame_us (our threads' processor time) and
//   switches_per_frame (our threads' context switches, waits and pre-emptions alike), of
//   them game_switches, worker_switches and fifo_switches.
// - What a player waits for, in frames and our processor time over them: the room changes
//   of the computer trainers' battle (the field to the battle room running, and the battle
//   decided to the field room running again) and the player's battle from its encounter to
//   the command menu's first question, one battle from the field an iteration, no frame
//   drawn; and a save loaded from the card by the game's card task, in a saves place of 64
//   slots.
//   The event log is the settings' default (on) and its lines go to standard output: run it
//   with VASK_BATTLE_LOG=1 for every battle line written, and with VASK_EVENT_LOG=0 for
//   none, e.g. `VASK_BATTLE_LOG=1 taskset -c 3,4 small_game_bench --benchmark_filter=Double >log`.
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <SDL3/SDL_hints.h>
#include <benchmark/benchmark.h>

#include "battle/battle.h"
#include "battle/fight_main.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "menu/menu.h"
#include "bench_run.h"
#include "bench_threads.h"
#include "doredo/config.h"
#include "doredo/doredo.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/window.hpp"
#include "field/field_natives.h"
#include "game/main.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "msg/kx_msg_engine.h"
#include "msg/msgctrl.h"
#include "pelorin/pad.h"
#include "kx/kx_movie.h"
#include "kx/kx_res.h"
#include "field/floor.h"
#include "kx/kx_thread.h"
#include "records/vexlorn.h"
#include "support/temp_folder.h"
#include "support/card_save_writer.h"
#include "pelorin/card.h"
#include "records/savedata.h"
#include "records/card_task.h"
#include "pc_lowmem.h"
#include "pc_saves.h"
#include "pelorin/os.h"
#include "pelorin/os_alloc.h"
#include "people/people.h"
#include "small_game/harness/small_game_room.h"
#include "vask/bridge/hooks.h"

namespace {

// The goals are multiples of the calibration in the same run (BM_Calibration, 770 us in the
// sitting the goals were set from) or counts: the field frame within 1 ms there (1.3 x),
// the undrawn battle turn within 167 us (0.22 x), and the drawn frame of the double battle,
// our threads' processor time against the calibration's, within 0.39 x (300 us there) with at
// most 6 context switches of our threads a frame. The field frame and the battle turn are
// timed by the wall, as the calibration's time column.
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_FieldFrame48"}, .at_most = 1.3, .of = {"BM_Calibration"}, .unit = "us"},
    {.figure = {"BM_BattleTurn"}, .at_most = 0.22, .of = {"BM_Calibration"}, .unit = "us"},
    {.figure = {"BM_DoubleBattleTurn", "frame_us"},
     .at_most = 0.39,
     .of = {"BM_Calibration", "cpu"},
     .unit = "us",
     .beside = {{"BM_DoubleBattleTurn"}, {"BM_DoubleBattleTurn", "driver_us"}}},
    {.figure = {"BM_DoubleBattleTurn", "switches_per_frame"}, .at_most = 6, .unit = "switches"},
    // What a player waits for is counted in frames, which the disc's own presentation
    // decides: no frame more than the small game's disc takes (each a sixtieth of a second
    // more to wait). Our processor time over those frames is held at half again what it
    // measured when the goals were set (no goal was given for it).
    {.figure = {"BM_RoomChangeFieldToBattleAndBack", "frames_to_battle"}, .at_most = 30, .unit = "frames"},
    {.figure = {"BM_RoomChangeFieldToBattleAndBack", "frames_back"}, .at_most = 114, .unit = "frames"},
    {.figure = {"BM_RoomChangeFieldToBattleAndBack"}, .at_most = 4.4, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"BM_BattleOpeningToCommandMenu", "frames_to_menu"}, .at_most = 91, .unit = "frames"},
    {.figure = {"BM_BattleOpeningToCommandMenu"}, .at_most = 2.1, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    // The settings' default loads fast (no console card timing): the save is in within two
    // frames.
    {.figure = {"BM_SaveLoadedFromCard64", "frames"}, .at_most = 2, .unit = "frames"},
    {.figure = {"BM_SaveLoadedFromCard64"}, .at_most = 1.2, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
});

struct FieldRoom : smallgametest::SmallGameRoom {
  void TestBody() override {}
  // A frame of the room: the harness's logic frame, or, where the frames are drawn, the
  // game's own frame tasks in the harness's frame.
  static inline void (*step)() = logic_frame;
  static void frame() { step(); }
  // Where the frames are drawn the battle's lines wait for the player's A, as in play: the
  // benchmark presses it every eighth frame on the first pad and lets it go in between.
  static void game_frame() {
    static PADStatus pad[4] = {};
    static u32 n = 0;
    pad[0].button = (++n & 8) != 0 ? PAD_BUTTON_A : 0;
    PADSetVirtualStatus(0, &pad[0]);
    KXinputRead(1);
    SmallGameDisc::frame();
  }
  static void stop_drawing() { drawing = {}; }
  bool start() {
    SetUp();
    return !HasFailure() && enter_room();
  }
  bool enter_room() {
    fn_801128A0();
    return frames_until([] { return pc_floor_step() == 4; }, "the field room running", step);
  }
};

double wall_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_FieldFrame48(benchmark::State& state) {
  static FieldRoom room;
  static bool started = room.start();
  if (!started) {
    state.SkipWithError("the field room did not start");
    return;
  }
  u32 people = 0;
  for (s32 i = 0; i < 48; ++i)
    if (PeopleEntry* e = peopleGetEntry(i); e != nullptr && e->active != 0) ++people;
  if (people != 48) {
    state.SkipWithError("the room did not open its 48 characters");
    return;
  }
  const double cpu0 = vask_bench::process_cpu_seconds();
  for (auto _ : state) FieldRoom::frame();
  state.counters["process_cpu_us"] =
      benchmark::Counter((vask_bench::process_cpu_seconds() - cpu0) * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["characters"] = people;
}
BENCHMARK(BM_FieldFrame48)->Unit(benchmark::kMicrosecond)->UseRealTime();

struct BattleRoom : FieldRoom {
  explicit BattleRoom(u32 id = smallgame::kAiEncounter, u32 sides = 1) : sides_(sides) { encounter_id = id; }
  // The battle's message window keeps its record (its lines wait until drawn).
  bool message_window_ = false;
  static inline u32 encounter_id = smallgame::kAiEncounter;
  static u32 encounter(u32, u32, u32, u32, u32, u32, u32, u32) {
    fieldStartEncount(encounter_id, 1, 0);
    for (;;) _threadSwitch();
  }
  static FightOutVexlorn* out(u32 slot) {
    return reinterpret_cast<FightOutVexlorn*>(uintptr_t(fightFloorBiosGetFightFloorPtr()->outAry[slot]));
  }
  u32 sides_;
  bool start_battle() { return start() && enter_battle(); }
  bool enter_battle() {
    install_battle();
    // The creatures' panels count their bars' animations down, which the battle waits for.
    smallgametest::use_battle_menus(game_.pieces, message_window_);
    return open_battle();
  }
  // The encounter started from the field room, until every creature is out.
  bool open_battle() const {
    if (KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(encounter)) == nullptr)
      return false;
    const u32 creatures = 2 * sides_;
    return frames_until([creatures] { return creatures_out() == creatures; }, "every creature out", step);
  }
  static u32 creatures_out() {
    u32 n = 0;
    for (u32 slot = 0; slot < 8; ++slot) n += out(slot) != nullptr ? 1 : 0;
    return n;
  }
  // The PP left in every slot of the creatures out, in all.
  static u32 pp_left() {
    u32 n = 0;
    for (u32 slot = 0; slot < 8; ++slot)
      if (FightOutVexlorn* fo = out(slot); fo != nullptr)
        for (u32 m = 0; m < 4; ++m) n += vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 128, m) & 0xFF;
    return n;
  }
  static constexpr u32 kPp = 30;
  void heal() const {
    for (u32 slot = 0; slot < 8; ++slot) {
      if (out(slot) == nullptr) continue;
      Vexlorn* v = fightOutVexlornGetVexlornPtr(out(slot));
      if (sides_ == 2) v->status[VEXLORN_STAT_MAXHP] = 999;
      v->hp = v->status[VEXLORN_STAT_MAXHP];
      for (u32 m = 0; m < 4; ++m) vexlornSetStatus(v, 0, 128, m, kPp);
    }
    // The game's turn counter stops at 255; the benchmark's turns go on past it.
    FightFloor* f = fightFloorBiosGetFightFloorPtr();
    if (f->turnCount >= 200) f->turnCount = 2;
  }
};

// The frames of one turn, counted into `frames`; false (the state told why) when the turn
// does not end within 100,000 frames or the battle ends first.
bool play_one_turn(benchmark::State& state, uint64_t& frames) {
  const u16 turn = fightFloorBiosGetFightFloorPtr()->turnCount;
  for (uint32_t f = 0; fightFloorBiosGetFightFloorPtr()->turnCount == turn; ++f) {
    if (f == 100000 || std103_battleGetResult() != 0) {
      state.SkipWithError("a turn did not end within 100,000 frames, or the battle ended");
      return false;
    }
    BattleRoom::frame();
    ++frames;
  }
  return true;
}

// ---- What a player waits for: the room changes between the field and the battle, and the
// battle's opening until its command menu asks for the player's choice. Each is counted
// in frames (a frame is a sixtieth of a second to the player, whatever the host: the count
// is the wait) and timed as the process's processor time over those frames (what our code
// adds to them). One battle an iteration, from the field room running to the field room
// running again, the encounter started as the room's script starts it, on a thread of its
// own that ends with it.

u32 g_encounter = 0;
u32 g_encounter_result = 0xFFFF;
// Started self-releasing: its slot is free again once it returns.
u32 player_encounter(u32, u32, u32, u32, u32, u32, u32, u32) {
  g_encounter_result = fieldStartEncount(g_encounter, 1, 0);
  return 0;
}

bool in_room(u32 room) { return std092_getCurrentRoomID() == room && pc_floor_step() == 4; }
bool field_back() { return in_room(smallgame::kFieldRoom) && fn_800FF52C() == 0; }

// The frames and the processor time of one stretch of a battle.
struct Stretch {
  uint64_t frames = 0;
  double cpu = 0;
};

// Frames until `done`, each with the player's pad as `press` sets it; false (the state
// told why) when it does not come within 20,000 frames.
template <typename Done, typename Press>
bool frames_to(benchmark::State& state, Done done, Press press, Stretch& s, const char* what) {
  const double cpu0 = vask_bench::process_cpu_seconds();
  static PADStatus pad[4] = {};
  for (uint32_t f = 0; !done(); ++f) {
    if (f == 20000) {
      state.SkipWithError(what);
      return false;
    }
    pad[0] = {};
    pad[0].button = press(f);
    PADSetVirtualStatus(0, &pad[0]);
    KXinputRead(1);
    BattleRoom::frame();
    ++s.frames;
  }
  s.cpu += vask_bench::process_cpu_seconds() - cpu0;
  return true;
}

// The stretches of one battle: the field to the battle room running, the opening to the
// command menu, the battle decided to the field room running again.
struct Battle {
  Stretch to_battle, to_menu, back;
};

// One battle of `encounter` from the field room: the player presses A every eighth frame
// once the command menu is open (the top menu's first command, then the first move), so
// that a battle the player takes part in ends too.
bool one_battle(benchmark::State& state, u32 encounter, Battle& b) {
  g_encounter = encounter;
  g_encounter_result = 0xFFFF;
  const auto none = [](uint32_t) -> u16 { return 0; };
  const auto a_every_eighth = [](uint32_t f) -> u16 { return (f & 8) != 0 ? PAD_BUTTON_A : 0; };
  const double cpu0 = vask_bench::process_cpu_seconds();
  KXThread* thread =
      KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(player_encounter));
  b.to_battle.cpu += vask_bench::process_cpu_seconds() - cpu0;
  if (thread == nullptr) {
    state.SkipWithError("the encounter's thread was not made");
    return false;
  }
  bool ok = frames_to(
      state, [] { return in_room(smallgame::kBattleRoom); }, none, b.to_battle,
      "the battle room did not run within 20,000 frames");
  // The computer trainers' battle has no menu of the player's: its opening ends with its
  // creatures out.
  if (ok && encounter == smallgame::kWildEncounter)
    ok = frames_to(
        state, [] { return menuIsCheck(smallgame::kBattleTopMenu) != 0; }, none, b.to_menu,
        "the command menu did not open within 20,000 frames");
  Stretch fight;
  ok = ok && frames_to(
                 state, [] { return std103_battleGetResult() >= 2; }, a_every_eighth, fight,
                 "the battle was not decided within 20,000 frames");
  ok = ok && frames_to(
                 state, [] { return field_back() && g_encounter_result != 0xFFFF; }, none, b.back,
                 "the field room did not come back within 20,000 frames");
  // A stretch that gave up leaves the thread where it stood: the row ends there.
  return ok;
}

// The player's battle (encounter 1, the wild SPARKIT the path's event starts) or the
// computer trainers' (encounter 2), one an iteration.
struct WaitingRoom : BattleRoom {
  bool open() {
    if (!start()) return false;
    install_battle();
    smallgametest::use_battle_menus(game_.pieces, false);
    KXinputInit();
    KXinputOpen(1);
    PADSetVirtualExclusive(TRUE);
    return true;
  }
};

// The battles of a row, their stretches summed and the longest of each kept (the first
// battle of a process loads what the later ones find loaded); the party healed before
// each, as a creature centre would (untimed), so that every battle opens alike.
void battles(benchmark::State& state, u32 encounter, Battle& sum, Battle& longest) {
  static WaitingRoom room;
  static bool opened = room.open();
  if (!opened) {
    state.SkipWithError("the field room did not start");
    return;
  }
  for (auto _ : state) {
    std216_partyStatusUpdate_8ae(0);
    Battle b;
    if (!one_battle(state, encounter, b)) return;
    // The row's own stretches: the opening's for the player's battle, the room changes'
    // for the trainers'.
    state.SetIterationTime(encounter == smallgame::kWildEncounter ? b.to_battle.cpu + b.to_menu.cpu
                                                                  : b.to_battle.cpu + b.back.cpu);
    for (auto [to, from] : {std::pair{&sum.to_battle, &b.to_battle}, {&sum.to_menu, &b.to_menu}, {&sum.back, &b.back}})
      to->frames += from->frames, to->cpu += from->cpu;
    longest.to_battle.frames = std::max(longest.to_battle.frames, b.to_battle.frames);
    longest.to_menu.frames = std::max(longest.to_menu.frames, b.to_battle.frames + b.to_menu.frames);
    longest.back.frames = std::max(longest.back.frames, b.back.frames);
  }
}

double per_iteration(const benchmark::State& state, double v) {
  return v / double(std::max<int64_t>(state.iterations(), 1));
}

// The room changes of the computer trainers' battle: the field to the battle room running
// and the battle decided to the field room running again, timed together.
void BM_RoomChangeFieldToBattleAndBack(benchmark::State& state) {
  Battle sum, longest;
  battles(state, smallgame::kAiEncounter, sum, longest);
  // The longest waits in frames (the first battle's), and the processor time a battle.
  state.counters["frames_to_battle"] = double(longest.to_battle.frames);
  state.counters["frames_back"] = double(longest.back.frames);
  state.counters["to_battle_us"] = per_iteration(state, sum.to_battle.cpu * 1e6);
  state.counters["back_us"] = per_iteration(state, sum.back.cpu * 1e6);
}
BENCHMARK(BM_RoomChangeFieldToBattleAndBack)
    ->UseManualTime()
    ->Iterations(vask_bench::iterations(8))
    ->Unit(benchmark::kMillisecond);

// The player's battle from its encounter until the command menu asks for the first choice.
void BM_BattleOpeningToCommandMenu(benchmark::State& state) {
  Battle sum, longest;
  battles(state, smallgame::kWildEncounter, sum, longest);
  state.counters["frames_to_menu"] = double(longest.to_menu.frames);
  state.counters["opening_us"] = per_iteration(state, (sum.to_battle.cpu + sum.to_menu.cpu) * 1e6);
}
BENCHMARK(BM_BattleOpeningToCommandMenu)
    ->UseManualTime()
    ->Iterations(vask_bench::iterations(8))
    ->Unit(benchmark::kMillisecond);


void BM_BattleTurn(benchmark::State& state) {
  static BattleRoom battle;
  static bool started = battle.start_battle();
  if (!started) {
    state.SkipWithError("the battle did not open");
    return;
  }
  const double cpu0 = vask_bench::process_cpu_seconds();
  uint64_t frames = 0;
  for (auto _ : state) {
    if (!play_one_turn(state, frames)) return;
    state.PauseTiming();
    battle.heal();
    state.ResumeTiming();
  }
  state.counters["process_cpu_us"] =
      benchmark::Counter((vask_bench::process_cpu_seconds() - cpu0) * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["frames_per_turn"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleTurn)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- The frames drawn: the device, the game's graphics layer and the frame's end.

// Where the benchmark's frames and their clocks stand.
struct Drawn {
  bool device = false;
  std::string cache;
  pid_t game = 0;  // the game thread: the benchmark's own
  double drawing = 0, ending = 0;  // its time in the game's draw task and in frame ends
  uint64_t frames = 0, draws = 0;  // frames ended, and the device's draws in them
  vask_bench::Cores cores;
};
Drawn& drawn() {
  static Drawn d;
  return d;
}

// The device without a window (its frame buffers at the game's size), the frame core on
// it and the command stream's processor, once a process; false when there is none.
bool start_device() {
  Drawn& d = drawn();
  if (d.device) return true;
  d.cache = (std::filesystem::temp_directory_path() / ("vask-small-game-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(d.cache);
  doredo::g_config.msaa = 1;
  doredo::g_config.logLevel = LOG_WARNING;
  doredo::g_config.windowWidth = 640;
  doredo::g_config.windowHeight = 480;
  doredo::g_config.cachePath = d.cache.c_str();
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_VULKAN)) return false;
  if (!doredo::webgpu::initialize(BACKEND_VULKAN, true)) return false;
  doredo::gfx::initialize();
  doredo::gx::fifo::init();
  d.device = true;
  return true;
}

// Taken down in order before the process ends (left to the static destructors, the
// device's loss is reported as fatal); the frame begun last is ended first.
void stop_device() {
  Drawn& d = drawn();
  if (d.device) {
    FieldRoom::stop_drawing();
    doredo_end_frame();
    doredo::gfx::synchronize();
    doredo::gx::fifo::shutdown();
    doredo::gfx::shutdown();
    doredo::webgpu::shutdown();
    doredo::window::shutdown();
    d.device = false;
  }
  std::error_code ignored;
  if (!d.cache.empty()) std::filesystem::remove_all(d.cache, ignored);
}

// The game's graphics layer as its system start makes it: the OS arena and heap it takes
// its frame buffers, command buffer and scene graph from (a block of low memory here, the
// rest of console memory in the program), the scene graph's engine and the game's
// services, and the graphics state, inside the first frame, as the program's platform has
// begun one before the game starts.
void start_graphics() {
  constexpr u32 kArena = 16u << 20;
  static u8* const arena = static_cast<u8*>(pc_lowmem_alloc(kArena));
  OSSetArenaHi(arena + kArena);
  OSSetArenaLo(OSInitAlloc(arena, arena + kArena, 1));
  doredo::gfx::begin_frame();
  doredo::gx::fifo::begin_frame();
  mainRegisterSceneGraphEngine();
  mainRegisterEngineServices();
  KXscratchInit(0);
  KXgfxInit(450000, 16, 8, 32, 1, 480);
}

// A frame's end, as the program's: its command stream handed to the device, which draws it
// on the render worker and the driver, and the next frame begun, which waits for a frame
// slot and a staging buffer only when the device is behind (the game thread then sleeps:
// its processor time in the wait is a few calls). The device's draws are the last frame
// it submitted, a frame or two behind, which over a turn's hundreds of frames is the same
// sum.
void end_frame() {
  Drawn& d = drawn();
  const double e0 = vask_bench::thread_cpu_seconds(d.game);
  doredo_end_frame();
  ++d.frames;
  d.draws += doredo_get_stats()->drawCallCount;
  doredo::gfx::begin_frame();
  doredo::gx::fifo::begin_frame();
  d.ending += vask_bench::thread_cpu_seconds(d.game) - e0;
}

// The game's draw task, its game-thread time counted apart (its retrace wait sleeps).
void draw_task(u32 id, void* param) {
  Drawn& d = drawn();
  const double t0 = vask_bench::thread_cpu_seconds(d.game);
  mainRetraceDraw(id, param);
  d.drawing += vask_bench::thread_cpu_seconds(d.game) - t0;
}

// Our threads: the game's (the benchmark's own) and those our code names; the rest are
// the driver's and its libraries'.
bool ours(pid_t thread) { return thread == drawn().game || vask_bench::thread_name(thread).rfind("Doredo", 0) == 0; }

// The processor time of our threads and of the others, now.
struct ThreadTimes {
  double game = 0, worker = 0, fifo = 0, ours = 0, others = 0;
  // Our threads' context switches, and of them the game thread's, the render worker's and
  // the command stream processor's.
  uint64_t switches = 0, game_switches = 0, worker_switches = 0, fifo_switches = 0;
};
ThreadTimes thread_times() {
  ThreadTimes t;
  for (const pid_t thread : vask_bench::process_threads()) {
    const double seconds = vask_bench::thread_cpu_seconds(thread);
    if (!ours(thread)) {
      t.others += seconds;
      continue;
    }
    t.ours += seconds;
    const uint64_t switches = vask_bench::thread_switches(thread);
    t.switches += switches;
    const std::string name = vask_bench::thread_name(thread);
    if (thread == drawn().game) t.game += seconds, t.game_switches += switches;
    if (name.rfind("Doredo render", 0) == 0) t.worker += seconds, t.worker_switches += switches;
    if (name.rfind("Doredo FIFO", 0) == 0) t.fifo += seconds, t.fifo_switches += switches;
  }
  return t;
}

// The double battle with every frame drawn, its message window's record kept.
struct DrawnBattleRoom : BattleRoom {
  DrawnBattleRoom() : BattleRoom(smallgame::kDoubleEncounter, 2) { message_window_ = true; }
  bool start_drawn() {
    drawn().game = gettid();
    if (!start_device()) return false;
    drawing = {start_graphics, end_frame};
    SetUp();
    if (HasFailure()) return false;
    // The game's frame tasks at the priorities its system start gives them; the harness's
    // frame runs them in its engine update.
    step = game_frame;
    // The control codes' handlers, as the program's start sets them: the battle's lines
    // print their names and hold for their waits and their key end. The first pad is the
    // benchmark's alone.
    pc_msgctrl_table_fill();  // the table a disc holds
    KXmsgSetCtrlFunc(msgctrlcode);
    KXinputInit();
    KXinputOpen(1);
    PADSetVirtualExclusive(TRUE);
    const u32 logic = KXgappCreate(KXGAPP_FRAME, 10, nullptr, mainLogicTask);
    if (KXgappCreate(KXGAPP_FRAME, 255, nullptr, draw_task) == 0 || logic == 0 ||
        KXgappCreate(KXGAPP_FRAME, 254, nullptr, mainRetraceLogic) == 0)
      return false;
    // The debug stepper's list of the tasks it holds (full in a process whose earlier rows
    // opened rooms of their own, which the stepper would then not hold here).
    KXvtrRegisterKXgapp(logic);
    // The harness's retrace and the draw task's wait make two retraces a frame: every
    // frame is one retrace long, as at 60 Hz.
    VaskHook_FrameStep = [] { return 1; };
    return enter_room() && enter_battle();
  }
};

// The frames drawn and our threads' processor time per turn (see the head comment).
void BM_DoubleBattleTurn(benchmark::State& state) {
  static DrawnBattleRoom battle;
  static bool started = battle.start_drawn();
  if (!started) {
    state.SkipWithError("the drawn double battle did not open (or there is no Vulkan device)");
    return;
  }
  Drawn& d = drawn();
  // The cores given are read once: after the first placement this thread's own affinity is
  // our core alone, which read again would put the driver's threads on it in every later
  // repetition.
  if (d.cores.ours < 0) d.cores = vask_bench::given_cores();
  const int others = vask_bench::place_threads(d.cores, true, ours);
  battle.heal();
  uint64_t frames = 0, moves = 0;
  const uint64_t draws0 = d.draws, frames0 = d.frames;
  ThreadTimes sum;
  double wall = 0, drawing = 0, ending = 0;
  u32 pp = BattleRoom::pp_left();
  for (auto _ : state) {
    const ThreadTimes t0 = thread_times();
    const double wall0 = wall_seconds(), draw0 = d.drawing, end0 = d.ending;
    const u16 turn = fightFloorBiosGetFightFloorPtr()->turnCount;
    for (uint32_t f = 0; fightFloorBiosGetFightFloorPtr()->turnCount == turn; ++f) {
      if (f == 100000 || std103_battleGetResult() != 0) {
        state.SkipWithError("a turn did not end within 100,000 frames, or the battle ended");
        return;
      }
      BattleRoom::frame();
      ++frames;
    }
    const ThreadTimes t1 = thread_times();
    wall += wall_seconds() - wall0;
    state.SetIterationTime(t1.ours - t0.ours);
    sum.game += t1.game - t0.game, sum.worker += t1.worker - t0.worker, sum.fifo += t1.fifo - t0.fifo;
    sum.others += t1.others - t0.others;
    sum.ours += t1.ours - t0.ours, sum.switches += t1.switches - t0.switches;
    sum.game_switches += t1.game_switches - t0.game_switches;
    sum.worker_switches += t1.worker_switches - t0.worker_switches;
    sum.fifo_switches += t1.fifo_switches - t0.fifo_switches;
    drawing += d.drawing - draw0, ending += d.ending - end0;
    // The moves made: the PP they spent (the two-turn move's strike pays none).
    const u32 left = BattleRoom::pp_left();
    moves += pp > left ? pp - left : 0;
    battle.heal();
    pp = BattleRoom::pp_left();
  }
  using C = benchmark::Counter;
  const double n = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["game_us"] = sum.game * 1e6 / n;
  state.counters["game_draw_us"] = drawing * 1e6 / n;
  state.counters["game_frame_end_us"] = ending * 1e6 / n;
  state.counters["worker_us"] = sum.worker * 1e6 / n;
  state.counters["fifo_us"] = sum.fifo * 1e6 / n;
  state.counters["driver_us"] = sum.others * 1e6 / n;
  state.counters["wall_ms"] = wall * 1e3 / n;
  state.counters["frames_per_turn"] = C(double(frames), C::kAvgIterations);
  // The drawn frame: our threads' processor time and their context switches.
  const double per_frame = 1.0 / double(std::max<uint64_t>(frames, 1));
  state.counters["frame_us"] = sum.ours * 1e6 * per_frame;
  state.counters["switches_per_frame"] = double(sum.switches) * per_frame;
  state.counters["game_switches"] = double(sum.game_switches) * per_frame;
  state.counters["worker_switches"] = double(sum.worker_switches) * per_frame;
  state.counters["fifo_switches"] = double(sum.fifo_switches) * per_frame;
  state.counters["pp_per_turn"] = C(double(moves), C::kAvgIterations);
  state.counters["draws_per_frame"] = double(d.draws - draws0) / double(std::max<uint64_t>(d.frames - frames0, 1));
  state.counters["others"] = others;
}
// A fixed count of turns: each takes tens of frames the device draws.
BENCHMARK(BM_DoubleBattleTurn)->UseManualTime()->Iterations(vask_bench::iterations(40))->Unit(benchmark::kMicrosecond);

// ---- A save loaded from the card: the game's card task (its load, kind 1) over the folder
// card of the current save slot, in a saves place of 64 slots each holding a save of the
// game's own writer (the hero's save, its counter the slot's), as the program's card layer
// is given the current slot's folder. Registered last: its start makes the engine's tasks
// anew, which the rows above run. Counted in frames until the task's result (the card
// layer's console-like timing decides them) and timed as the process's processor time.
struct CardRoom : smallgametest::SmallGameDisc {
  void TestBody() override {}
  static inline uint32_t retraces = 0;
  vask_test::TempFolder saves{"vask_small_game_card_bench"};
  std::string card;
  bool open() {
    SetUp();
    if (HasFailure() || !load_archive(smallgame::kCommonArchive)) return false;
    smallgametest::use_growth(smallgametest::place(game_.pieces));
    savedataBiosSetNowSavedataPtr(savedataBiosGetSavedataBufferPtr());
    const std::vector<uint8_t> body = smallgametest::hero_save();
    for (int slot = 1; slot <= 64; ++slot) {
      const std::string dir = saves.path() + "/Slot " + std::to_string(slot) + "/";
      std::filesystem::create_directories(dir);
      const std::vector<uint8_t> gci = cardsavew::gci(cardsavew::card_file_of({body}, {slot}));
      std::ofstream(dir + cardsavew::gci_name(), std::ios::binary)
          .write(reinterpret_cast<const char*>(gci.data()), std::streamsize(gci.size()));
      card = dir;
    }
    KXgappInit(8, 2);
    // The card's console-like timing with the settings' default, one retrace a frame.
    pc_card_timing_init();
    pc_card_timing_set_sources(nullptr, [] { return retraces; });
    CARDSetLoadType(CARD_GCIFOLDER);
    CARDSetFolderPath(card.c_str(), 0);
    memcardInit();
    if (!doredo_card_switch_folder(card.c_str(), 0)) return false;
    KXmsgInit(2, 5);
    return true;
  }
};

void BM_SaveLoadedFromCard64(benchmark::State& state) {
  static CardRoom room;
  static bool opened = room.open();
  if (!opened) {
    state.SkipWithError("the card's saves place did not open");
    return;
  }
  uint64_t frames = 0, longest = 0;
  for (auto _ : state) {
    // A fresh save in memory, as at start-up, the load then filling it from the card.
    state.PauseTiming();
    savedataCreate(nullptr, nullptr);
    state.ResumeTiming();
    const double cpu0 = vask_bench::process_cpu_seconds();
    memcardStartTask(1, 0, 0);
    s32 result = 0;
    uint64_t n = 0;
    for (; n < 20000 && result == 0; ++n) {
      ++CardRoom::retraces;
      KXgappUpdate();
      result = memcardGetTaskResult();
    }
    memcardEndTask();
    state.SetIterationTime(vask_bench::process_cpu_seconds() - cpu0);
    if (result != 3) {
      state.SkipWithError("the card task did not load the save");
      return;
    }
    frames += n;
    longest = std::max(longest, n);
  }
  state.counters["frames"] = double(longest);
  state.counters["mean_frames"] = double(frames) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_SaveLoadedFromCard64)->UseManualTime()->Unit(benchmark::kMillisecond);

// The calibrations printed beside the turns (the sitting runs them before each benchmark),
// and the reference of the drawn frame's goal.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration(true);

}  // namespace

int main(int argc, char** argv) {
  const int code = vask_bench::run(argc, argv);
  stop_device();
  return code;
}
