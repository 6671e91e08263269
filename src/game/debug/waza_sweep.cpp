// The move sweep's item machine and its operations on the game's sequence system. The run
// lives for the process: built on the first model-mode cycle, never rebuilt, and silent
// after its "done" line.
#include "debug/waza_sweep.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "battle/fight_grid.h"
#include "debug/waza_viewer.h"
#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "moves/move_scripts.h"
#include "effect/fade.h"
#include "pelorin/os_stubs.h"
#include "records/vexlorn.h"
#include "sequence/waza_sequence.h"
#include "sequence/waza_viewer.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/video.h"

namespace {

// Capacity shared by the name and the finished label in end_item, terminator included.
constexpr uint32_t kLabel = 128;

// Logs the item that just ended and moves to the next. It leaves both owners on screen: they are
// freed when the next item's rest is over, or by done() after the last item. The reference into
// run.items is used up before the index moves.
void end_item(PcSweepRun& run, const PcSweepOps& ops, uint32_t now, uint32_t elapsed) {
  const PcSweepItem& it = run.items[run.index];
  char name[kLabel] = {};
  ops.name(it, name, kLabel);
  char label[kLabel];
  int n = snprintf(label, sizeof label, "%s", name);
  // snprintf returns the length it wanted, not what it wrote, so n can reach 128 or more after a
  // long name. The test keeps label + n inside the buffer and the size subtraction from wrapping.
  if (it.variant != 0 && n >= 0 && n < int(sizeof label))
    n += snprintf(label + n, sizeof label - size_t(n), " variant %u", unsigned(it.variant));
  if (it.model != 0 && n >= 0 && n < int(sizeof label))
    snprintf(label + n, sizeof label - size_t(n), " [model %u %s, record %u]", unsigned(it.model),
             it.side == 0 ? "attacker" : "target", unsigned(it.record));
  OSReport("[waza_sweep] item %d layout %d move %u %s: game frames %u-%u%s\n", run.index, int(it.layout),
           unsigned(it.move), label, run.start_frame, now,
           elapsed > PC_SWEEP_PHASE_FRAMES ? " (stopped after 30 s)" : "");
  ++run.index;
  run.state = 0;
  run.state_frame = now;
}

// Parks the index one past the count, a value pc_waza_sweep_step turns away at once, so the "done"
// line comes once. An empty list ends with index 1 and count 0.
void done(PcSweepRun& run, const PcSweepOps& ops, uint32_t now) {
  ops.free_owners();
  OSReport("[waza_sweep] done at game frame %u\n", now);
  run.index = run.count + 1;
}

}  // namespace

void pc_waza_sweep_begin(PcSweepRun& run, const PcSweepOps& ops, uint32_t now) {
  run.index = 0;
  run.state = 0;
  run.state_frame = now;
  if (run.count == 0) done(run, ops, now);
}

// One call a frame drives one item through four states: 0 rests and then spawns, 1 waits for the
// spawned pair, 2 plays the attacker's sequence, 3 the target's. Each change of state stamps
// state_frame, from which the next wait is measured.
void pc_waza_sweep_step(PcSweepRun& run, const PcSweepOps& ops, uint32_t now) {
  if (run.index < 0 || run.index > run.count) return;
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32 frames.
  const uint32_t elapsed = now - run.state_frame;
  // Must come before the item is looked up, since index == count names no item.
  if (run.state == 0 && run.index == run.count) {
    done(run, ops, now);
    return;
  }
  const PcSweepItem& it = run.items[run.index];
  switch (run.state) {
    case 0: {
      if (elapsed < PC_SWEEP_REST_FRAMES) return;
      ops.free_owners();
      // An item's own model takes the place of one side only. With model 25 and side 1 the
      // attacker stays model_a and the target becomes 25; with model 0 both sides use the run's
      // pair.
      const uint32_t attacker = it.model != 0 && it.side == 0 ? it.model : run.model_a;
      // Layout 0 gives part 1 to the attacker and part 2 to the target. Layout 1 gives the
      // attacker part 3 and layout 2 part 4, and the target then gets part 0, which loads no move.
      const uint32_t part = it.layout == 0 ? 1 : it.layout == 1 ? 3 : 4;
      const uint32_t target = it.model != 0 && it.side == 1 ? it.model : run.model_b;
      ops.spawn(attacker, 0, it.move, part, it.variant);
      ops.spawn(target, 1, it.move, it.layout == 0 ? 2 : 0, it.variant);
      // Only the first item fades in; later ones swap their owners without a fade.
      if (run.index == 0) ops.fade_in();
      run.state = 1;
      run.state_frame = now;
      return;
    }
    case 1:
      if (elapsed < PC_SWEEP_SPAWN_FRAMES) return;
      if (ops.start(0)) {
        run.state = 2;
        run.start_frame = run.state_frame = now;
        return;
      }
      {
        char name[64] = {};
        ops.name(it, name, sizeof name);
        OSReport("[waza_sweep] item %d layout %d move %u %s: no sequence on the attacker; skipped\n", run.index,
                 int(it.layout), unsigned(it.move), name);
      }
      ++run.index;
      run.state = 0;
      run.state_frame = now;
      return;
    // States 2 and 3 share this branch, as they differ only in the owner they watch.
    default: {
      const int owner = run.state == 2 ? 0 : 1;
      if (ops.playing(owner) && elapsed <= PC_SWEEP_PHASE_FRAMES) return;
      // The target's turn comes only when the attacker's ended within the limit; a stopped
      // attacker phase ends the item. A target without a sequence makes start return 0, which also
      // ends it. The new state_frame gives the target a full limit of its own, while start_frame
      // goes on covering both phases for the log.
      if (run.state == 2 && elapsed <= PC_SWEEP_PHASE_FRAMES && ops.start(1)) {
        run.state = 3;
        run.state_frame = now;
        return;
      }
      end_item(run, ops, now, elapsed);
      return;
    }
  }
}

// ---- The game's side of the sweep

namespace {

PcSweepRun g_run;
// Slot 0 is the attacker, slot 1 the target. The slots hold the owners from spawn until
// free_owners.
void* g_owner[2] = {nullptr, nullptr};

u32 clamp_rows(u32 count, u32 capacity) { return count < capacity ? count : capacity; }

// The same tables the sequence system looks its files up in.
vask::wzx::Lookup tables() {
  // The kinds, variants and pairs tables take the game's own row count, capped at the array's
  // capacity; the own table has a fixed count.
  vask::wzx::Lookup t;
  t.kinds = {lbl_8036E150, clamp_rows(lbl_80478CC0, WAZA_KIND_ROWS), 28, false};
  t.variants = {lbl_80373210, clamp_rows(lbl_80478CE8, WAZA_VARIANT_ROWS), 32, false};
  t.pairs = {lbl_803727C8, clamp_rows(lbl_80478CE0, WAZA_PAIR_ROWS), 12, false};
  t.own = {lbl_80373750, WAZA_OWN_ROWS, 16, false};
  return t;
}

// Clearing each slot makes a second call harmless, which matters because both the spawn step and
// done() call this.
void free_owners() {
  for (void*& o : g_owner) {
    if (o != nullptr) wazaSequenceOwnerFree(o);
    o = nullptr;
  }
}

// Overwrites the side's slot without freeing what was there, so free_owners has to run first, as
// the step does.
int spawn(uint32_t model, int side, uint32_t move, uint32_t part, uint32_t variant) {
  const f32 distance = battleGridGetDistance(1);
  const u32 personality = (KXrand() << 16) | KXrand();
  void* o = wazaSequenceVexlornCreate(model, personality, 0);
  g_owner[side & 1] = o;
  // The slot is null by now, so start() later finds no sequence and the step skips the item if
  // this was the attacker.
  if (o == nullptr) return 0;
  if (void* m = wazaSequenceOwnerGetModel(o)) {
    // The two stand at equal distances either side of the origin on x, each turned a quarter turn
    // about y in opposite directions.
    const KXvec at{side == 0 ? -distance : distance, 0.0f, 0.0f};
    const KXvec turn{0.0f, side == 0 ? 1.5707964f : -1.5707964f, 0.0f};
    KXmodelSetPosition(m, &at);
    KXmodelSetRotation(m, &turn);
  }
  wazaSequenceOwnerSetVisibility(o, 1);
  wazaSequenceOwnerSetFacing(o, side == 0 ? -1 : 1);
  if (part != 0 && move != 0) wazaSequenceOwnerLoadWaza(o, move, part, variant);
  return 1;
}

// Plays the head of the owner's sequence list with the move index and animation mode stored in
// that sequence, not the item's numbers. Returns 0 for an empty slot or an empty list.
int start(int owner) {
  auto* o = static_cast<WazaEffect*>(g_owner[owner & 1]);
  const WazaSequence* s = o != nullptr ? kx_ptr<WazaSequence>(o->sequenceList) : nullptr;
  if (s == nullptr) return 0;
  wazaSequenceOwnerSetVisibility(o, 1);
  wazaSequenceSysStartWaza(o, s->moveIndex, s->animationMode);
  return 1;
}

int playing(int owner) { return g_owner[owner & 1] != nullptr && wazaSequenceOwnerIsPlaying(g_owner[owner & 1]); }

void fade_in() { fadeSet(2, 0.5f); }

void name(const PcSweepItem& it, char* text, uint32_t capacity) {
  if (capacity == 0) return;
  text[0] = '\0';
  if (it.layout == 2) {
    const vask::wzx::Lookup t = tables();
    // For layout 2 the item's move is a row of the pairs table, and the text id sits at byte 8 of
    // that row.
    const uint32_t id = t.pairs.u32(it.move, 8);
    pc_msg_text_utf8(id, text, capacity);
    // Tried only when the id as read gave no text: the same id with its bytes reversed.
    if (text[0] == '\0') pc_msg_text_utf8(__builtin_bswap32(id), text, capacity);
    if (text[0] == '\0') snprintf(text, capacity, "(no name)");
    return;
  }
  const char* move_name = pc_event_log_move_name(it.move);
  if (move_name == nullptr) move_name = "";
  if (it.move == 355) {
    char upper[64];
    size_t i = 0;
    // The cast is needed because toupper is undefined for negative values, which a plain char can
    // hold. The bound leaves room for the terminator.
    for (; move_name[i] != '\0' && i + 1 < sizeof upper; ++i) upper[i] = char(toupper((unsigned char)move_name[i]));
    upper[i] = '\0';
    snprintf(text, capacity, "%s (move 356's animation)", upper);
    return;
  }
  snprintf(text, capacity, "%s", move_name);
}

// Filled by position, so this order must match the fields of PcSweepOps.
const PcSweepOps kOps{free_owners, spawn, start, playing, fade_in, name};

void build() {
  const vask::wzx::Lookup t = tables();
  g_run.count = pc_waza_sweep_build(t, pc_waza_viewer_sweep_spec(), g_run.items);
  g_run.model_a = vexlornGetStatus(nullptr, 196, 102, 0);
  g_run.model_b = vexlornGetStatus(nullptr, 197, 102, 0);
  pc_waza_sweep_log_pair(t, g_run.model_a, g_run.model_b);
}

}  // namespace

extern "C" {

// The logs run before the step, so they show the state the last step left, and the frame in which
// an item ends still gets its lines. Index -1 means the list isn't built yet; that cycle only
// builds and begins, and stepping starts with the next one.
void pc_waza_sweep_thread(void* work) {
  const auto* v = static_cast<const WazaViewerState*>(work);
  if (v == nullptr || v->mode != 1) return;
  const uint32_t now = pc_vi_heartbeat;
  const bool playing = (g_run.state == 2 || g_run.state == 3) && g_run.index >= 0 && g_run.index < g_run.count;
  if (playing && pc_waza_sweep_model_log_on()) pc_waza_sweep_log_models(now, g_owner);
  if (playing && pc_waza_sweep_particle_log_on()) pc_waza_sweep_log_particles(now);
  pc_waza_viewer_sweep_logs(now, g_run.state, playing);
  if (g_run.index == -1) {
    build();
    pc_waza_sweep_begin(g_run, kOps, now);
    return;
  }
  pc_waza_sweep_step(g_run, kOps, now);
}

PcSweepRun* pc_waza_sweep_run(void) { return &g_run; }

// Null when the slot is empty, as it is before the first spawn and after the run is done.
void* pc_waza_sweep_owner_model(int owner) {
  void* o = g_owner[owner & 1];
  return o != nullptr ? wazaSequenceOwnerGetModel(o) : nullptr;
}

}  // extern "C"
