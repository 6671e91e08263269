// The move sweep's list over sequence tables of the test's own, its item machine over
// operations that play for as many frames as each case asks, and its model log over an
// owner and sequence entries of the test's own.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/waza_sweep.h"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "moves/waza_effect.h"
#include "kpl/class.h"
#include "particle/particle.h"
#include "particle/ps_types.h"
#include "sequence/waza_sequence.h"

namespace {

using vask::wzx::Lookup;

// Copies in the host's byte order, which the tables are kept in. There is no bounds check: `at`
// and the three bytes after it must lie within the table.
void put32(std::vector<uint8_t>& t, size_t at, uint32_t v) { memcpy(t.data() + at, &v, 4); }
void put16(std::vector<uint8_t>& t, size_t at, uint16_t v) { memcpy(t.data() + at, &v, 2); }

// Tables in the program's byte order, as the game keeps them.
struct Tables {
  // A `kinds` row is one word and three group and file pairs (4 + 3 * 8 = 28 bytes); a `variants`
  // row is move, variant and three pairs (8 + 3 * 8 = 32 bytes). The vectors start zeroed, and a
  // pair of zeros stands for no file.
  std::vector<uint8_t> kinds, pairs, variants, own;
  explicit Tables(uint32_t kind_rows = 8, uint32_t pair_rows = 8, uint32_t variant_rows = 4)
      : kinds(kind_rows * 28), pairs(pair_rows * 12), variants(variant_rows * 32), own(367 * 16) {}
  // Parts count from 1. Part 3 of move 2 has its group at 2 * 28 + 4 + 16 = 76 and its file at 80.
  void kind(uint32_t move, int part, uint32_t group, uint32_t res) {
    put32(kinds, move * 28 + 4 + 8 * (part - 1), group);
    put32(kinds, move * 28 + 8 + 8 * (part - 1), res);
  }
  void pair(uint32_t index, uint32_t group, uint32_t res) {
    put32(pairs, index * 12, group);
    put32(pairs, index * 12 + 4, res);
  }
  // The row is just a place in the table; the move and variant are stored in it. Part 3 in row 3
  // has its group at 96 + 8 + 16 = 120 and its file at 124.
  void variant(uint32_t row, uint32_t move, uint32_t variant, int part, uint32_t group, uint32_t res) {
    put32(variants, row * 32, move);
    put32(variants, row * 32 + 4, variant);
    put32(variants, row * 32 + 8 + 8 * (part - 1), group);
    put32(variants, row * 32 + 12 + 8 * (part - 1), res);
  }
  // Byte 0 is the variant, 2 the model and 4 the move. The 3 and 4 give each record the same
  // non-zero pair, so the cases differ by index, model, move and variant alone.
  void record(uint32_t r, uint16_t model, uint16_t move, uint8_t variant = 0) {
    own[r * 16] = variant;
    put16(own, r * 16 + 2, model);
    put16(own, r * 16 + 4, move);
    put32(own, r * 16 + 8, 3);
    put32(own, r * 16 + 12, 4);
  }
  // The views point into the vectors, so a `Lookup` is good only while its `Tables` lives and is
  // not resized. Row counts come from the byte sizes, so they follow the constructor's arguments.
  Lookup lookup() const {
    Lookup t;
    t.kinds = {kinds.data(), uint32_t(kinds.size() / 28), 28, false};
    t.pairs = {pairs.data(), uint32_t(pairs.size() / 12), 12, false};
    t.variants = {variants.data(), uint32_t(variants.size() / 32), 32, false};
    t.own = {own.data(), 367, 16, false};
    return t;
  }
};

// Runs the builder on a spec text and returns just the items it made. Standard output is captured
// whether or not the caller wants it, so the summary line stays out of the test's own output.
std::vector<PcSweepItem> build(const Tables& t, const char* spec, std::string* out = nullptr) {
  // The builder gets a bare pointer and no capacity, so the buffer must have room for the largest
  // list it can make.
  std::vector<PcSweepItem> items(PC_SWEEP_ITEMS_MAX);
  testing::internal::CaptureStdout();
  const int32_t n = pc_waza_sweep_build(t.lookup(), pc_waza_sweep_spec(spec), items.data());
  const std::string lines = testing::internal::GetCapturedStdout();
  if (out != nullptr) *out = lines;
  items.resize(size_t(n));
  return items;
}

TEST(WazaSweepList, StatusFiveToSevenListsOnlyEntriesWithAPartFour) {
  Tables t(8, 10);
  // Entries 4 and 8 lie just outside the range and 6 is missing inside it. That leaves 5 and 7,
  // which shows that both ends of the range are included.
  for (uint32_t i : {4u, 5u, 7u, 8u}) t.pair(i, 9, i);
  std::string lines;
  const std::vector<PcSweepItem> items = build(t, "status:5-7", &lines);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].move, 5);
  EXPECT_EQ(items[1].move, 7);
  for (const PcSweepItem& it : items) EXPECT_EQ(it.layout, 2);
  EXPECT_EQ(lines,
            "[waza_sweep] status: 2 items (moves 5-7; the main table holds 8, the type-4 table 10, the "
            "variant table 4)\n");
}

TEST(WazaSweepList, TheMainTableGivesALayoutPerPartAndStopsAtItsLimit) {
  // Six rows make move 5 the last one, so the row with half a pair is also the end of the table.
  Tables t(6);
  t.kind(1, 1, 2, 3);
  t.kind(2, 2, 2, 3);
  t.kind(2, 3, 2, 4);
  t.kind(3, 3, 2, 5);
  t.kind(5, 1, 0, 7);  // half a pair is no file
  const std::vector<PcSweepItem> items = build(t, "main");
  ASSERT_EQ(items.size(), 4u);
  // Part 1 or part 2 is enough for layout 0, and part 3 gives layout 1. Move 2 has parts 2 and 3
  // and so gives two items, one after the other.
  const int expected[4][2] = {{1, 0}, {2, 0}, {2, 1}, {3, 1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i].move, expected[i][0]);
    EXPECT_EQ(items[i].layout, expected[i][1]);
  }

  // 699 moves with two layouts each ask for 1398 items. The builder has to stop at the limit,
  // since `build` gives it a buffer of exactly that size.
  Tables many(700);
  for (uint32_t m = 1; m < 700; ++m) {
    many.kind(m, 1, 1, m);
    many.kind(m, 3, 1, m);
  }
  EXPECT_EQ(build(many, "main").size(), size_t(PC_SWEEP_ITEMS_MAX));
}

TEST(WazaSweepList, MainZeroToZeroIsEmptyAndDoneFollowsAtOnce) {
  Tables t;
  // Move 1 has a file, so the empty list comes from the range and not from an empty table.
  t.kind(1, 1, 2, 3);
  std::string lines;
  EXPECT_TRUE(build(t, "main:0-0", &lines).empty());
  EXPECT_EQ(lines,
            "[waza_sweep] main: 0 items (moves 0-0; the main table holds 8, the type-4 table 8, the variant "
            "table 4)\n");
}

TEST(WazaSweepList, VariantsWithFilesOfTheirOwn) {
  Tables t(8, 8, 4);
  // The plain file that the variant rows of move 3 are compared with. Row 0 names file 9 instead
  // of 1 and is listed; row 1 names the same group and file and is not.
  t.kind(3, 1, 1, 1);
  t.variant(0, 3, 1, 1, 1, 9);  // its own part 1
  t.variant(1, 3, 2, 1, 1, 1);  // the plain file again: nothing of its own
  t.variant(2, 3, 0, 3, 1, 5);  // variant 0 is the plain one
  // Move 4 has no plain file at all, so any pair here is its own.
  t.variant(3, 4, 1, 3, 2, 2);  // its own part 3
  const std::vector<PcSweepItem> items = build(t, "variant");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].move, 3);
  EXPECT_EQ(items[0].variant, 1);
  EXPECT_EQ(items[0].layout, 0);
  EXPECT_EQ(items[1].move, 4);
  EXPECT_EQ(items[1].layout, 1);
}

TEST(WazaSweepList, PerCreatureItemsComeOrderedByModelAndSkipTheGaps) {
  Tables t;
  // Records 0, 284, 299, 352 and 366 are filled in like the others, yet none of them is expected
  // in the list: having a model, a move and a file is not enough.
  t.record(0, 1, 10);
  t.record(5, 30, 11);
  t.record(6, 20, 12);
  t.record(284, 5, 13);
  t.record(290, 20, 14);
  t.record(299, 5, 15);
  t.record(310, 40, 16);
  t.record(352, 5, 17);
  t.record(355, 40, 16, 2);  // the same model and move as record 310: part 3
  t.record(360, 10, 18, 1);
  t.record(366, 5, 19);
  const std::vector<PcSweepItem> items = build(t, "vexlorn");
  struct Want {
    uint16_t model, move, record;
    uint8_t layout, side, variant;
  };
  // Ordered by model; where two records share one, the lower record comes first, as 6 before 290
  // for model 20. Record 290 is the one item on side 1, and records 310 and 355 use layout 1.
  const Want want[] = {{10, 18, 360, 0, 0, 1}, {20, 12, 6, 0, 0, 0},   {20, 14, 290, 0, 1, 0},
                       {30, 11, 5, 0, 0, 0},   {40, 16, 310, 1, 0, 0}, {40, 16, 355, 1, 0, 2}};
  ASSERT_EQ(items.size(), std::size(want));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].model, want[i].model) << i;
    EXPECT_EQ(items[i].move, want[i].move) << i;
    EXPECT_EQ(items[i].record, want[i].record) << i;
    EXPECT_EQ(items[i].layout, want[i].layout) << i;
    EXPECT_EQ(items[i].side, want[i].side) << i;
    EXPECT_EQ(items[i].variant, want[i].variant) << i;
  }
  // The range counts records: it holds 6 and 290, and 284 stays out as before. All six listed
  // moves and models would also fit within 6 to 290, so reading it as either would give 6 items,
  // not 2.
  EXPECT_EQ(build(t, "vexlorn:6-290").size(), 2u);
}

TEST(WazaSweepList, TheDefaultPairsOwnVersionsAreListed) {
  Tables t;
  t.record(7, 50, 33, 0);
  // Model 60 is neither of the pair, so this record must not be counted.
  t.record(8, 60, 34, 0);
  testing::internal::CaptureStdout();
  pc_waza_sweep_log_pair(t.lookup(), 50, 51);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[waza_sweep] per-Vexlorn version for model 50: record 7, move 33 (variant 0)\n"
            "[waza_sweep] pair: Solmira model 50 -> Noctyra model 51; per-Vexlorn versions for them: 1\n");
}

// ---- The item machine

struct Fake {
  // Frees, spawns and fades are noted here; starting, asking whether an owner plays and naming
  // leave no entry, so the expected lists hold just those three.
  std::vector<std::string> calls;
  // In these arrays index 0 is the attacker and 1 the target.
  bool loaded[2] = {true, true};
  int plays[2] = {0, 0};  // frames each owner plays once started
  uint32_t started[2] = {0, 0};
  bool running[2] = {false, false};
  uint32_t now = 0;
} g_fake;

void fake_free() { g_fake.calls.push_back("free"); }
// The noted numbers are model, side, move, part and variant, in that order. It reports success
// each time, so a missing sequence shows up later, when `fake_start` is called.
int fake_spawn(uint32_t model, int side, uint32_t move, uint32_t part, uint32_t variant) {
  g_fake.calls.push_back("spawn " + std::to_string(model) + " " + std::to_string(side) + " " + std::to_string(move) +
                         " " + std::to_string(part) + " " + std::to_string(variant));
  return 1;
}
int fake_start(int i) {
  if (!g_fake.loaded[i]) return 0;
  g_fake.started[i] = g_fake.now;
  g_fake.running[i] = true;
  return 1;
}
// An owner started at 130 with 50 frames still plays at 179 and has ended at 180. `running` stays
// set after that; the frame count ends the play.
int fake_playing(int i) { return g_fake.running[i] && int(g_fake.now - g_fake.started[i]) < g_fake.plays[i]; }
void fake_fade() { g_fake.calls.push_back("fade"); }
void fake_name(const PcSweepItem& it, char* text, uint32_t capacity) { snprintf(text, capacity, "MOVE%u", it.move); }
// Filled by position. `fake_start` and `fake_playing` have the same signature, as do `fake_free`
// and `fake_fade`, so swapping either two would still compile.
const PcSweepOps kFakeOps{fake_free, fake_spawn, fake_start, fake_playing, fake_fade, fake_name};

class WazaSweepRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake is one global shared by the tests, so calls and start frames from an earlier test
    // must be cleared.
    g_fake = Fake{};
    run_ = new PcSweepRun();
    // The default pair: an item whose own model is 0 is played with 196 as the attacker and 197 as
    // the target.
    run_->model_a = 196;
    run_->model_b = 197;
  }
  void TearDown() override { delete run_; }
  // Steps the machine from frame `from` to `to` (inclusive) and gives what it logged.
  std::string frames(uint32_t from, uint32_t to) {
    testing::internal::CaptureStdout();
    for (uint32_t f = from; f <= to; ++f) {
      // Set before the step, so that a start or a playing check made within it sees the same frame
      // number as the machine.
      g_fake.now = f;
      pc_waza_sweep_step(*run_, kFakeOps, f);
    }
    return testing::internal::GetCapturedStdout();
  }
  PcSweepRun* run_ = nullptr;
};

TEST_F(WazaSweepRun, AnItemRestsSpawnsPlaysBothPartsAndReportsItsFrames) {
  run_->items[0] = PcSweepItem{42, 0, 0, 0, 0, 0};
  run_->count = 1;
  g_fake.plays[0] = 50;
  g_fake.plays[1] = 30;
  pc_waza_sweep_begin(*run_, kFakeOps, 100);
  const std::string out = frames(100, 400);
  // Rest 20 frames (spawn at 120), 10 more (attacker at 130, plays to 180), target 180 to 210.
  EXPECT_EQ(out,
            "[waza_sweep] item 0 layout 0 move 42 MOVE42: game frames 130-210\n"
            "[waza_sweep] done at game frame 211\n");
  // Layout 0 gives the attacker part 1 and the target part 2. One free comes before the spawns and
  // one after the play, so nothing of an item is left for what follows.
  const std::vector<std::string> want = {"free", "spawn 196 0 42 1 0", "spawn 197 1 42 2 0", "fade", "free"};
  EXPECT_EQ(g_fake.calls, want);
}

TEST_F(WazaSweepRun, APhaseThatNeverEndsIsCutAfterThirtySeconds) {
  // The fields are move, layout, variant, model, side and record. Model 88 on side 0 replaces the
  // default attacker, while the target stays 197; layout 1 spawns parts 3 and 0.
  run_->items[0] = PcSweepItem{7, 1, 3, 88, 0, 301};
  run_->count = 1;
  // Far more frames than the run has, so the attacker does not end by itself. It starts at 30, and
  // 30 seconds at 60 frames each are 1800, so 1831 is the first frame past the limit.
  g_fake.plays[0] = 1 << 30;
  pc_waza_sweep_begin(*run_, kFakeOps, 0);
  const std::string out = frames(0, 2000);
  EXPECT_EQ(out,
            "[waza_sweep] item 0 layout 1 move 7 MOVE7 variant 3 [model 88 attacker, record 301]: game frames "
            "30-1831 (stopped after 30 s)\n"
            "[waza_sweep] done at game frame 1832\n");
  EXPECT_FALSE(g_fake.running[1]) << "no target part after a cut";
  EXPECT_EQ(g_fake.calls[1], "spawn 88 0 7 3 3");
  EXPECT_EQ(g_fake.calls[2], "spawn 197 1 7 0 3");
}

TEST_F(WazaSweepRun, AnAttackerWithoutASequenceIsSkippedAndDoneIsSaidOnce) {
  run_->items[0] = PcSweepItem{9, 2, 0, 0, 0, 0};
  run_->items[1] = PcSweepItem{10, 0, 0, 0, 0, 0};
  run_->count = 2;
  g_fake.loaded[0] = false;
  pc_waza_sweep_begin(*run_, kFakeOps, 0);
  // A skipped item costs about 30 frames of rest and waiting, which brings two of them to the end
  // at 61. Running on to 500 shows that the done line does not come again.
  EXPECT_EQ(frames(0, 500),
            "[waza_sweep] item 0 layout 2 move 9 MOVE9: no sequence on the attacker; skipped\n"
            "[waza_sweep] item 1 layout 0 move 10 MOVE10: no sequence on the attacker; skipped\n"
            "[waza_sweep] done at game frame 61\n");
  // The fade belongs to the first item only.
  int fades = 0;
  for (const std::string& c : g_fake.calls) fades += c == "fade";
  EXPECT_EQ(fades, 1);
}

TEST_F(WazaSweepRun, AnEmptyListIsDoneAtItsStart) {
  testing::internal::CaptureStdout();
  // The done line is printed by the begin call itself, and the steps after it must stay silent.
  pc_waza_sweep_begin(*run_, kFakeOps, 77);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[waza_sweep] done at game frame 77\n");
  EXPECT_EQ(frames(78, 200), "");
}

}  // namespace

// ---- The model log


namespace {

// Static, so that they lie at addresses the game's 32-bit fields can hold.
WazaEffect g_ws_owner;
WazaSequence g_ws_sequence;
// One list for both passes of the test: first it ends at node 3, then node 3 is linked back to
// node 0.
WazaSequenceNode g_ws_nodes[4];
KXmodel g_ws_model;

u32 at32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }

TEST(WazaSweepModelLog, TheOwnersModelThenItsModelAndParticleEntries) {
  memset(&g_ws_owner, 0, sizeof g_ws_owner);
  memset(&g_ws_sequence, 0, sizeof g_ws_sequence);
  memset(g_ws_nodes, 0, sizeof g_ws_nodes);
  memset(&g_ws_model, 0, sizeof g_ws_model);
  g_ws_model.position = KXvec{-30, 0, 0};
  g_ws_model.animIndex = 2;
  g_ws_model.animFrame = 12.5f;
  g_ws_model.flags = 2;
  g_ws_owner.model = at32(&g_ws_model);
  g_ws_owner.sequenceList = at32(&g_ws_sequence);
  g_ws_sequence.firstNode = at32(&g_ws_nodes[0]);
  // Kind 2 is logged as a model and 3 as a particle, while 1 is a timer and gives no line. With
  // keys from 10 up, the lines expected are for 10, 12 and 13.
  const int kinds[4] = {2, 1, 3, 2};
  for (int i = 0; i < 4; ++i) {
    g_ws_nodes[i].kind = kinds[i];
    g_ws_nodes[i].linkKey = 10 + i;
    if (i < 3) g_ws_nodes[i].next = at32(&g_ws_nodes[i + 1]);
  }
  // The owner and node 0 share one model, so animation 2 at frame 12.50 is expected in both lines.
  // Node 3 is a model entry too but has none, which gives the "none" line.
  g_ws_nodes[0].model = at32(&g_ws_model);
  g_ws_nodes[0].startTime = 4;
  g_ws_nodes[2].linkedEntryKey = 10;
  // The empty second owner must be passed over without a line.
  void* const owners[2] = {&g_ws_owner, nullptr};
  testing::internal::CaptureStdout();
  pc_waza_sweep_log_models(500, owners);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[waza_modellog] f=500 owner 0 (attacker) vexlorn model "), std::string::npos) << out;
  EXPECT_NE(out.find(" pos -30.000,0.000,0.000 rot 0.000,0.000,0.000 anim 2 frame 12.50 override 0\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[waza_modellog] f=500 owner 0 entry key 10 model "), std::string::npos) << out;
  // "(nil)" is how glibc prints a null pointer with %p, so this text depends on the C library.
  EXPECT_NE(out.find(" anim 2/0 frame 12.50 end 0.00 rate 0.00 flags 0x00000002 override 0->(nil) part 0 visible 1 | "
                     "entry start 4 time 0 state 0 flags 0x0 pos type 0 anim entry 0 restore 0 part 0 attached 0\n"),
            std::string::npos)
      << out;
  EXPECT_NE(
      out.find("[waza_modellog] f=500 owner 0 entry key 12 particle: none (linked key 10 flags 0x0 start 0 time 0 "
               "state 0)\n"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("[waza_modellog] f=500 owner 0 entry key 13 model: none (start 0 time 0 state 0)\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("entry key 11"), std::string::npos) << "a timer gives no line";
  EXPECT_EQ(out.find("owner 1"), std::string::npos);

  // A list that loops back on itself stops after 128 entries.
  g_ws_nodes[3].next = at32(&g_ws_nodes[0]);
  testing::internal::CaptureStdout();
  pc_waza_sweep_log_models(501, owners);
  const std::string looped = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  for (char c : looped) lines += c == '\n';
  EXPECT_EQ(lines, 1u + 96u);  // the owner's line and three lines for each four of the 128 entries
}

}  // namespace

namespace {

// One particle's room, handed out by the scene graph's allocator for the test's particle.
alignas(32) u8 g_ws_particle_room[sizeof(KPL_Particle)];
// Hands out the same room on each call, so just one particle may be alive at a time. A request
// larger than a particle gets null.
void* WsParticleAlloc(u32 size, u32, u32) { return size <= sizeof g_ws_particle_room ? g_ws_particle_room : nullptr; }

TEST(WazaSweepParticleLog, AParticlesGeneratorNamesItsRecordAsAnUnsignedNumber) {
  const __mem_cb room = {WsParticleAlloc, nullptr, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&room, sizeof room);
  KPL_Generator g{};
  g.idnum = 12;
  // The unknown record is -1, which printed as an unsigned 32-bit number is the 4294967295
  // expected below.
  g.bank = 70;  // no such bank: its record is unknown
  KPL_Particle* p = _psListNew(nullptr, 0);
  ASSERT_NE(p, nullptr);
  // The particle was made without a generator, so the link is set by hand. It is taken off again
  // before the delete, because `g` is a local that the particle system did not create.
  p->gen = &g;
  testing::internal::CaptureStdout();
  pc_waza_sweep_log_particles(6);
  const std::string out = testing::internal::GetCapturedStdout();
  p->gen = nullptr;
  _psListDelete(p, nullptr);
  // The particle and the callbacks are put back before the text is checked. The next test counts
  // live particles and expects 0, so nothing may be left over from this one.
  const __mem_cb none = {};
  _KPL_MemSetCallbacks(&none, sizeof none);
  EXPECT_NE(out.find(" rec 4294967295 id 12 at 0.000,0.000,0.000 | appsrt none"), std::string::npos) << out;
  EXPECT_NE(out.find("[waza_ptcl] f=6 link 0 p "), std::string::npos) << out;
  EXPECT_NE(out.find("[waza_ptcl] f=6 total 1\n"), std::string::npos) << out;
}

TEST(WazaSweepParticleLog, WithoutLiveParticlesOnlyTheTotalIsLogged) {
  testing::internal::CaptureStdout();
  pc_waza_sweep_log_particles(5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[waza_ptcl] f=5 total 0\n");
}

}  // namespace
