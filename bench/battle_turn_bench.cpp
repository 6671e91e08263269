// One turn of a headless double battle (two creatures out a side, a computer trainer on
// each side): both trainers' AI choices, the four creatures' moves in speed order through
// the real move scripts and damage rules, and the turn end, over the engine frames they
// take, measured per turn in wall time and in the CPU time of every thread of the process
// (goal: 167 us, 1 % of a frame). The program's default settings hold: the event log is on
// (settings.ini's default), so the battle log runs through it and its lines go to standard
// output until the event log's cap for the run stops them; VASK_BATTLE_LOG=1 writes every
// line (what the event log writes until its cap), VASK_EVENT_LOG=0 none. Standard output
// here is not the run's log: the rows time the lines' making, not their way through the
// run's log (a write each once the log has made standard output unbuffered, then its reader
// and console threads). The moves run
// the small game's disc's own move scripts (its script table, fixed scripts and move rule
// tables, placed as its start-up places them): the hit, its critical hits and misses, the
// paralysing move and the two-turn move; the rest (moves, types, conditions, AI data) are
// the move-script tests' synthetic tables with their presentation fakes. The same turn with
// the disc's whole battle (its windows, lines and models) is small_game_bench's double
// battle turn. HP is put back after every turn so that the battle never ends by itself. The
// battle's thread is made once, as the battle makes its main thread, and runs a turn each
// time it is asked.
#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "menu/window.h"
#include "moves/fight_accuracy.h"
#include "moves/fight_added_effects.h"
#include "moves/ws_damage_apply.h"
#include "src/game/ai/ai_fixture.h"
#include "support/small_game.h"

namespace {

// The goal is a multiple of the calibration's walk in the same run, both by the wall (770
// us in the sitting the goals were set from): a turn within 167 us there (0.22 walks).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_BattleTurn"}, .at_most = 0.22, .of = {"BM_Calibration"}, .unit = "us"},
});

// The battle's turn steps (the turn list's kinds): selection, the actions, the turn end.
constexpr u16 kTurnKinds[3] = {7, 11, 13};

struct TurnBattle : aitest::AiBattle {
  void TestBody() override {}
  void start() {
    doubles_ = true;
    SetUp();
    publish({{10, 40}, {11, 60}, {12, 80, 3}, {13, 100, 10}, {20, 50}, {21, 70, 4}, {22, 90}, {23, 30, 11}});
    records(weighing_records());
    for (uint16_t selector = 31; selector <= 56; ++selector) ai(selector, 1);
    ai(31, 0);  // random send-in
    ai(48, 0);  // random target
    ai(49, 0);  // random move
    ai(37, 100);
    ai(38, 100);
    ai(39, 0);
    ai(44, 30);
    ai(46, 50);
    ai(53, 80);
    ai(55, 20);
    ai(56, 0);
    for (u32 side = 0; side < 2; ++side) {
      fightTrainerEnemyVexlornInitAry(trainer(side)->enemy, 12);
      fightTrainerSetStatus(trainer(side), 0, 87, 0, u32(u16(fightOutVexlornGetFightEntryId(out(1 - side)))));
    }
    for (FightOutVexlorn* fo : {out(1), out(1, 1)}) give_moves(fo, {10, 11, 12, 13});
    for (FightOutVexlorn* fo : {out(0), out(0, 1)}) give_moves(fo, {20, 21, 22, 23});
    place_scripts();
    // The battle's kind lets critical hits land (its critical hit flag).
    reinterpret_cast<u8*>(uintptr_t(fight_kind_data))[13] = 1;
    heal();
    // The battle's windows (the messages, the status windows) open as in the game.
    windowInit(kWindows);
  }
  static constexpr u16 kWindows = 64;

  // The disc's move scripts and the tables they read, and each side's four moves given the
  // disc's sequences: the hit, the keen hit (critical hits), the paralysing move and the
  // two-turn move.
  static void place_scripts() {
    for (const smallgame::Piece& p : smallgame::make().pieces) {
      if (p.address != 0) memcpy(reinterpret_cast<void*>(uintptr_t(p.address)), p.bytes.data(), p.bytes.size());
      const uint8_t* b = p.bytes.data();
      if (p.name == "effect conditions")
        for (uint32_t k = 0; k < p.rows; ++k) lbl_80279EF4[k] = doredo::load_be16(b + 2 * k);
      if (p.name == "effect scripts")
        for (uint32_t k = 0; k < p.rows; ++k) lbl_80399F58[k] = doredo::load_be32(b + 4 * k);
      if (p.name == "result lines")
        for (uint32_t k = 0; k < p.rows; ++k) lbl_80279D18[k] = doredo::load_be32(b + 4 * k);
      if (p.name == "accuracy ratios") {
        memcpy(fight_waza_hit_kakuritu_data, b, p.bytes.size());
        fight_waza_hit_kakuritu_data_number = p.rows;
      }
    }
    const uint16_t sequences[4] = {smallgame::kHitSequence, smallgame::kKeenHitSequence, smallgame::kParalyseSequence,
                                   smallgame::kChargeSequence};
    for (uint16_t first : {10, 20})
      for (uint16_t i = 0; i < 4; ++i) wazaDataBiosSetSeqId(wazaDataBiosGetPtr(first + i), sequences[i]);
  }

  static void heal() {
    for (FightOutVexlorn* fo : {out(0), out(0, 1), out(1), out(1, 1)}) {
      Vexlorn* v = record(fo);
      v->status[VEXLORN_STAT_MAXHP] = 999;
      v->hp = 999;
      for (u32 slot = 0; slot < 4; ++slot) vexlornSetStatus(v, 0, 128, slot, kPp);
    }
  }
  static constexpr u32 kPp = 10;

  // The battle's main thread: it lives as long as the battle and runs a turn's steps each
  // time one is asked for, waiting a frame at a time in between.
  static uint32_t battle_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    const FightActionData* list = reinterpret_cast<const FightActionData*>(uintptr_t(lbl_80375D30));
    for (;;) {
      while (!turn_asked) _threadSwitch();
      turn_asked = false;
      for (u16 kind : kTurnKinds) {
        // As the battle's main thread runs its steps: through its own action record, the
        // queued actions dispatched around the selection.
        if (kind == 7) fightActionDispFifoAll();
        fightActionCreateAndFlowFifo(&lbl_8046D760, nullptr, nullptr, kind, 0, list);
        if (kind == 7) fightActionDispFifoAll();
        if (std103_battleGetResult() != 0) break;
      }
      turn_done = true;
    }
  }

  // Runs one turn on the battle's thread over engine frames; the frame count of the turn,
  // 0 when it did not end within kMaxFrames.
  static constexpr uint32_t kMaxFrames = 100000;
  uint32_t one_turn() {
    if (thread_ == nullptr) {
      thread_ = KXthreadCreate(10, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(battle_thread));
      if (thread_ == nullptr) return 0;
    }
    turn_done = false;
    turn_asked = true;
    uint32_t frames = 0;
    while (!turn_done) {
      if (frames == kMaxFrames) return 0;
      KXthreadExecuteAll();
      ++frames;
    }
    return frames;
  }
  KXThread* thread_ = nullptr;
  static inline bool turn_asked = false;
  // The moves the four creatures made this turn: the PP they spent (one a move; a
  // paralysed creature that cannot move and the two-turn move's strike spend none).
  static uint64_t moves_made() {
    uint64_t n = 0;
    for (FightOutVexlorn* fo : {out(0), out(0, 1), out(1), out(1, 1)}) {
      for (u32 slot = 0; slot < 4; ++slot) n += kPp - (vexlornGetStatus(record(fo), 0, 128, slot) & 0xFF);
    }
    return n;
  }
  static inline bool turn_done = false;
};

void BM_BattleTurn(benchmark::State& state) {
  static TurnBattle battle;
  static bool started = false;
  if (!started) {
    started = true;
    battle.start();
  }
  uint64_t frames = 0;
  uint64_t moves = 0;
  for (auto _ : state) {
    const uint32_t turn = battle.one_turn();
    state.PauseTiming();
    moves += TurnBattle::moves_made();
    TurnBattle::heal();
    // The fakes' record of the presentation calls is for the tests; kept over thousands
    // of turns it would grow without end and its growth would be timed as the battle's.
    wstest::Recorder& seen = wstest::recorder();
    seen.events.clear();
    seen.waits.clear();
    seen.sequences.clear();
    state.ResumeTiming();
    if (turn == 0 || std103_battleGetResult() != 0) {
      state.SkipWithError("a turn did not end within 100,000 frames, or the battle ended");
      break;
    }
    frames += turn;
  }
  state.counters["frames_per_turn"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  state.counters["moves_per_turn"] = benchmark::Counter(double(moves), benchmark::Counter::kAvgIterations);
  if (moves < 2 * uint64_t(state.iterations())) state.SkipWithError("the turns did not make two moves each at least");
}
BENCHMARK(BM_BattleTurn)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

VASK_BENCH_MAIN()
