// The move sweep: an unattended run of many move animations in the move viewer's room, one
// item after another (an attacker and a target spawned, the move's parts played, the game
// frames each took logged). The list is built once from the game's sequence tables; the
// steps act through a table of operations so that the timing can be followed apart from
// the sequence system.
#pragma once

#include <stdint.h>

#include "debug/waza_viewer_switches.h"
#include "vask/wzx_lookup.hpp"

enum { PC_SWEEP_ITEMS_MAX = 1024 };
// Frames of rest before an item, frames between the spawn and the attacker's start, and the
// longest a phase may play before it is cut.
enum { PC_SWEEP_REST_FRAMES = 20, PC_SWEEP_SPAWN_FRAMES = 10, PC_SWEEP_PHASE_FRAMES = 1800 };

// One item: layout 0 attacker part 1 and target part 2, 1 attacker part 3 only, 2 the
// attacker's status sequence (part 4, `move` its index); `model` a per-creature version's
// battle model for `side` (0 attacker, 1 target), 0 for the default pair.
struct PcSweepItem {
  uint16_t move;
  uint8_t layout;
  uint8_t variant;
  uint16_t model;
  uint8_t side;
  uint16_t record;
};

// The sweep's list: at most PC_SWEEP_ITEMS_MAX items of `spec`'s table from the tables of
// `t` (kinds: the main table, pairs: the status table, variants, own: the per-creature
// records), the per-creature items ordered by model. Logs the summary line.
int32_t pc_waza_sweep_build(const vask::wzx::Lookup& t, const PcSweepSpec& spec, PcSweepItem* out);
// The default pair's lines: the per-creature records of models a and b and the pair.
void pc_waza_sweep_log_pair(const vask::wzx::Lookup& t, uint32_t model_a, uint32_t model_b);

// What the steps do to the game: free both owners; spawn an owner (side 0 attacker, 1
// target; part 0 for none), 1 when it was made; start owner i's loaded sequence, 1 when it
// started; whether owner i exists and plays; start the screen's fade-in; an item's label.
struct PcSweepOps {
  void (*free_owners)(void);
  int (*spawn)(uint32_t model, int side, uint32_t move, uint32_t part, uint32_t variant);
  int (*start)(int owner);
  int (*playing)(int owner);
  void (*fade_in)(void);
  void (*name)(const PcSweepItem& item, char* text, uint32_t capacity);
};

// The sweep's run: its list, the current item (-1 until built), state 0 idle, 1 spawned,
// 2 attacker playing, 3 target playing, and the frames of the last change and the
// attacker's start.
struct PcSweepRun {
  PcSweepItem items[PC_SWEEP_ITEMS_MAX];
  int32_t count = 0;
  int32_t index = -1;
  int32_t state = 0;
  uint32_t state_frame = 0;
  uint32_t start_frame = 0;
  uint32_t model_a = 0, model_b = 0;  // the default pair's battle models
};

// Starts the run over a built list at frame `now`; an empty list logs "done" at once.
void pc_waza_sweep_begin(PcSweepRun& run, const PcSweepOps& ops, uint32_t now);
// One step of the item machine at game frame `now`.
void pc_waza_sweep_step(PcSweepRun& run, const PcSweepOps& ops, uint32_t now);

// The per-frame model log (VASK_WAZA_SWEEP_MODELLOG, read at start-up): whether it runs, and
// its lines for the two owners (0 attacker, 1 target; either may be null) at game frame now.
void pc_waza_sweep_set_model_log(int on);
bool pc_waza_sweep_model_log_on();
void pc_waza_sweep_log_models(uint32_t now, void* const owners[2]);
// The per-frame particle log (VASK_WAZA_SWEEP_PARTICLES, read at start-up): whether it runs,
// and its lines for every live particle at game frame now, then the total.
void pc_waza_sweep_set_particle_log(int on);
bool pc_waza_sweep_particle_log_on();
void pc_waza_sweep_log_particles(uint32_t now);
// The record of particle bank `bank` whose command list begins highest at or below `at` (a
// particle's or generator's current command); -1 for none, a bank above 63 or no records.
int32_t pc_waza_particle_record(uint32_t bank, const uint8_t* at);

extern "C" {
// The viewer thread's hook in sweep mode: builds the list on the first model-mode cycle,
// then steps it once a cycle.
void pc_waza_sweep_thread(void* work);
// The run of this process (read by the viewer's emitter log to name the sweep's models).
PcSweepRun* pc_waza_sweep_run(void);
// The model of sweep owner i (0 attacker, 1 target), or null.
void* pc_waza_sweep_owner_model(int owner);
}
