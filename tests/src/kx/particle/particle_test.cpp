// The particle system from files of the test-side particle writer: bank registration and
// its refusals of damaged files, the lists and their sort, the program interpreter, and the
// field layer's effect nodes.
#include <math.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_mem.h"
#include "kx/kx_particle.h"
#include "particle/particle.h"
#include "particle/ps_disp.h"
#include "particle/ps_generator.h"
#include "particle/ps_interpret.h"
#include "kpl/class.h"
#include "kpl/mtx.h"
#include "src/kx/kx_test_support.h"
#include "support/game_disc_writer.h"
#include "support/particle_emitter_writer.h"
#include "vask/bridge/hooks.h"
#include "particle_fixture.h"

namespace {

using namespace ptcltest;

TEST_F(Particles, BankRegistersListsGroupsAndKindClass) {
  FileSpec spec = default_spec();
  spec.lists[0].kind = 0x0E000000u | 0x80u;  // class 7 in the file
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  const u32 b = slot(bank);
  struct Case {
    u32 id;
    bool present;
  } ids[] = {{0, false}, {9, false}, {10, true},  {11, true},  {12, false},
             {13, true}, {14, true}, {15, false}, {200, false}};
  for (const Case& c : ids) {
    const KPL_PSCmdList* l = psGetCmdList(b, c.id);
    EXPECT_EQ(l != nullptr, c.present) << "id " << c.id;
    if (l != nullptr) {
      EXPECT_EQ((l->kind >> 25) & 7u, 4u) << "id " << c.id;
    }
  }
  EXPECT_EQ(psGetCmdList(b, 10)->kind & 0xFFu, 0x80u);
  struct Group {
    u32 group, entries;
  } groups[] = {{0, 2}, {1, 6}, {2, 4}, {3, 5}, {4, 3}};
  for (const Group& g : groups) {
    const KPL_PSTexGroup* t = psGetTexGroup(b, g.group);
    ASSERT_NE(t, nullptr) << g.group;
    EXPECT_EQ(t->entries, g.entries) << "group " << g.group;
    for (u32 e = 0; e < t->entries; ++e) EXPECT_NE(t->texTable[e], nullptr) << g.group << "/" << e;
  }
  EXPECT_EQ(psGetTexGroup(b, 5), nullptr);
  u32 id = 0;
  EXPECT_TRUE(psGetRefIdPC(b, 2, &id));
  EXPECT_EQ(id, 13u);
  EXPECT_FALSE(psGetRefIdPC(b, 1000, &id));
}

TEST_F(Particles, DamagedFilesAreRefusedWithTheirFieldAndLeftUnchanged) {
  const Bytes good = particle_file(default_spec());
  auto be32 = [](Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (24 - 8 * k));
  };
  auto rd32 = [](const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
  };
  const uint32_t desc = rd32(good, 4), data = rd32(good, 8);
  const uint32_t group1 = data + rd32(good, data + 8);
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* line;
  } cases[] = {
      {"description", [&](Bytes& b) { be32(b, 4, 0x7FFFFFF0u); }, "description"},
      {"data", [&](Bytes& b) { be32(b, 8, uint32_t(b.size())); }, "data"},
      {"dataSize", [&](Bytes& b) { be32(b, 12, 0xFFFFFF00u); }, "dataSize"},
      {"texture", [&](Bytes& b) { be32(b, 16, uint32_t(b.size() + 0x10000)); }, "texture"},
      {"count", [&](Bytes& b) { be32(b, desc + 8, 0x40000000u); }, "count"},
      {"list offset", [&](Bytes& b) { be32(b, desc + 12, uint32_t(b.size())); }, "command list"},
      {"list head", [&](Bytes& b) { be32(b, desc + 12, uint32_t(b.size() - desc - 30)); }, "command list"},
      {"list offset off a word", [&](Bytes& b) { be32(b, desc + 12, rd32(b, desc + 12) + 1); }, "command list"},
      // Heads are swapped in place while the table is read: none may lie over the table or another.
      {"list over the table", [&](Bytes& b) { be32(b, desc + 12, 8); }, "command list"},
      {"two lists on one head", [&](Bytes& b) { be32(b, desc + 16, rd32(b, desc + 12)); }, "command list"},
      {"lists overlapping", [&](Bytes& b) { be32(b, desc + 16, rd32(b, desc + 12) + 4); }, "command list"},
      {"description off a word", [&](Bytes& b) { be32(b, 4, desc + 2); }, "description"},
      {"group count", [&](Bytes& b) { be32(b, data, 0x10000000u); }, "group count"},
      {"group offset", [&](Bytes& b) { be32(b, data + 8, 0x00FFFFF0u); }, "texture group"},
      {"group offset off a word", [&](Bytes& b) { be32(b, data + 8, rd32(b, data + 8) + 2); }, "texture group"},
      {"entries", [&](Bytes& b) { be32(b, group1, 0x01000000u); }, "group entries"},
      {"image", [&](Bytes& b) { be32(b, group1 + 24, rd32(b, 12) - 4); }, "image"},
      {"palette", [&](Bytes& b) { be32(b, group1 + 24 + 4 * 3, rd32(b, 12) - 8); }, "palette"},
      {"version", [&](Bytes& b) { b[desc + 1] = 66; }, "version 67 expected, found 66"},
      {"magic", [&](Bytes& b) { b[0] = 'X'; }, "not a particle file"},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    uint8_t* p = place(bad);
    const u32 before = KXlogGetLineCount();
    EXPECT_EQ(kxParticleBankLoad(p, 0), nullptr) << c.name;
    EXPECT_EQ(memcmp(p, bad.data(), bad.size()), 0) << c.name << ": file changed";
    EXPECT_EQ(KXlogGetLineCount(), before + 1) << c.name;
    const char* line = KXlogGetLine(KXlogGetLineCount() - 1);
    EXPECT_NE(std::string(line != nullptr ? line : "").find(c.line), std::string::npos) << c.name << ": " << line;
  }
  EXPECT_NE(load(good), nullptr);
}

bool alive(const KPL_Particle* p) {
  for (KPL_Particle* q = _psListGetFirst(0); q != nullptr; q = q->next)
    if (q == p) return true;
  return false;
}

TEST_F(Particles, ProgramExamples) {
  FieldParticleBank* bank = load(particle_file(default_spec()));
  ASSERT_NE(bank, nullptr);
  const u32 b = slot(bank);

  // FA 03 05 FB FE: three 5-frame waits, then the end.
  KPL_Particle* loop = particle(b, {0xFA, 0x03, 0x05, 0xFB, 0xFE});
  for (int s = 0; s < 14; ++s) psInterpretParticles(0);
  EXPECT_TRUE(alive(loop));
  psInterpretParticles(0);
  EXPECT_FALSE(alive(loop));

  // C4 00 80: blue 128 at once, the rest kept.
  KPL_Particle* blue = particle(b, {0xC4, 0x00, 0x80, 0x3F, 0xFF});
  EXPECT_EQ(blue->primCol.r, 255);
  EXPECT_EQ(blue->primCol.g, 255);
  EXPECT_EQ(blue->primCol.b, 128);
  EXPECT_EQ(blue->primCol.a, 255);
  EXPECT_EQ(blue->primColCount, 0);

  // A 10-frame change to black, restarted to white after 4 frames, starts from the shown colour.
  KPL_Particle* fade = particle(b, {0xCF, 0x0A, 0, 0, 0, 0, 0x04, 0xCF, 0x0A, 255, 255, 255, 255, 0x3F, 0xFF});
  for (int s = 0; s < 4; ++s) psInterpretParticles(0);
  const int shown = int(((6u * 65536u / 10u) * 255u) >> 16);
  EXPECT_EQ(fade->primCol.r, shown);
  EXPECT_EQ(fade->primColTarget.r, 255);
  EXPECT_EQ(fade->primColCount, 10);

  // A6 with base 30 and range 0: life 30, aged once in the same step.
  KPL_Particle* life = particle(b, {0xA6, 0x00, 0x1E, 0x00, 0x00, 0x3F, 0xFF});
  EXPECT_EQ(life->life, 29);

  // Life 0 lives one frame.
  const Vec zero = {0, 0, 0};
  KPL_Particle* once = psGenerateParticle0(nullptr, 0, b, 0, 0, nullptr, 0, &zero, &zero, 1, 0, 1, 0, nullptr, 0);
  EXPECT_EQ(once->life, 1);
  psInterpretParticles(0);
  EXPECT_FALSE(alive(once));

  // Orbit motion without a generator moves as normal motion.
  KPL_Particle* orbit = particle(b, {});
  orbit->kind |= PS_KIND_ORBIT;
  orbit->vel = Vec{1, 0, 0};
  psInterpretParticles(0);
  EXPECT_FLOAT_EQ(orbit->pos.x, 1.0f);
}

// An orbiting particle's point each frame is the orbit's at its angle: on a fresh record
// at angle 0 (a record's zeroed bytes are no sine and cosine of 0), while its generator
// turns it, and when its program moves the angle.
TEST_F(Particles, AnOrbitingParticleStandsOnItsOrbitAsItsAngleTurns) {
  FieldParticleBank* bank = load(particle_file(default_spec()));
  ASSERT_NE(bank, nullptr);
  KPL_Generator* g = psCreateGeneratorID(0, slot(bank), 10);
  ASSERT_NE(g, nullptr);
  g->radius = 2.5f, g->angle = 0.3f, g->aux[0] = 0;
  g->pos = Vec{1, 2, 3};
  // Two frames' wait, then 0x98 adds 0.5 to the angle, then a wait for good.
  KPL_Particle* p = particle(slot(bank), {0x02, 0x99, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0xFF});
  p->kind |= PS_KIND_ORBIT;
  p->gen = g;
  p->vel = Vec{0, 1.5f, 0};
  const f32 rad = 2.5f * 1.5f;
  struct Frame {
    f32 turn;  // the generator's turn a frame
    f32 angle;  // the angle after the frame
  } frames[] = {{0, 0}, {0, 0.5f}, {0.25f, 0.75f}, {0.25f, 1.0f}, {0, 1.0f}, {-1.0f, 0}};
  for (const Frame& f : frames) {
    g->grav = f.turn;
    psInterpretParticles(0);
    ASSERT_EQ(p->vel.x, f.angle);
    // The same orbit's point with nothing kept: the sine and cosine asked anew.
    KPL_Particle fresh = *p;
    fresh.orbitAngle = 0x7FC00001u;  // a NaN no step makes
    Vec want;
    psParticleOrbitPointPC(&fresh, p->vel.x, p->vel.z, &want);
    EXPECT_EQ(memcmp(&p->pos, &want, sizeof want), 0) << "angle " << f.angle;
    const f32 dx = p->pos.x - 1, dy = p->pos.y - 2, dz = p->pos.z - 3;
    EXPECT_NEAR(sqrtf(dx * dx + dy * dy + dz * dz), rad, 1e-4f) << "angle " << f.angle;
  }
}

TEST_F(Particles, ChildActsInItsBirthFrameAndIsNotSteppedAgain) {
  FileSpec spec = default_spec();
  spec.lists[1].program = ptcl::Program().raw({0xC1, 0x00, 0x10}).raw({0x3F, 0xFF});  // id 11: red 16
  spec.lists[1].life = 50;
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  KPL_Particle* parent = particle(slot(bank), {0x01, 0xA4, 0x00, 0x0B, 0x3F, 0xFF});
  psInterpretParticles(0);  // the wait ends: the child is spawned after the parent
  KPL_Particle* child = parent->next;
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->primCol.r, 16);
  EXPECT_EQ(child->idnum, parent->idnum);
  EXPECT_EQ(child->life, 50);  // 51 at birth, one step in its birth frame
  psInterpretParticles(0);
  EXPECT_EQ(child->life, 49);
}

TEST_F(Particles, RunawayProgramsAndBadReferencesEndQuietly) {
  FieldParticleBank* bank = load(particle_file(default_spec()));
  ASSERT_NE(bank, nullptr);
  const u32 b = slot(bank);
  struct Case {
    const char* name;
    Bytes program;
    bool survives;
  } cases[] = {
      {"mark and jump without a wait", {0xFC, 0xFD}, false},
      {"loop of 256 without a wait", {0xFA, 0x00, 0xFB, 0x3F, 0xFF}, true},
      {"reference past the table", {0xF1, 0x03, 0xE8, 0x3F, 0xFF}, true},
      {"id without a list", {0xA4, 0x00, 0x0C, 0x3F, 0xFF}, true},
      {"point above 7", {0xB7, 0x09, 0x3F, 0xFF}, true},
  };
  for (const Case& c : cases) {
    const u16 before = psGetActiveParticleCountPC();
    KPL_Particle* p = particle(b, c.program);
    psInterpretParticles(0);
    EXPECT_EQ(alive(p), c.survives) << c.name;
    EXPECT_EQ(psGetActiveParticleCountPC(), before + (c.survives ? 1 : 0)) << c.name;
  }
}

// The step's commands have a bound for all particles together: past it a due program waits
// one step and goes on where it stood, with one line for a run of steps that reach it.
TEST_F(Particles, AStepRunsNoMoreThanItsBoundOfCommandsAndTheRestGoOnAtTheNext) {
  FieldParticleBank* bank = load(particle_file(default_spec()));
  ASSERT_NE(bank, nullptr);
  const u32 b = slot(bank);
  // Each program: a loop of 256 without a wait (258 commands), then red 16 and a long wait.
  const Bytes busy = {0xFA, 0x00, 0xFB, 0xC1, 0x00, 0x10, 0x3F, 0xFF};
  constexpr int kCount = 2 * PS_MAX_COMMANDS_PER_STEP_ALL / 258 + 40;
  std::vector<KPL_Particle*> ps;
  testing::internal::CaptureStdout();
  for (int i = 0; i < kCount; ++i) ps.push_back(particle(b, busy));
  psInterpretParticles(0);
  const auto done = [&] {
    int n = 0;
    for (KPL_Particle* p : ps) n += p->cmdWait > 1000;
    return n;
  };
  std::vector<int> after;
  for (int step = 0; step < 4; ++step) {
    after.push_back(done());
    psInterpretParticles(0);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  // Every particle lives, and each step finished at most its bound's worth of programs.
  for (KPL_Particle* p : ps) EXPECT_TRUE(alive(p));
  EXPECT_LT(after[0], kCount);
  for (size_t k = 1; k < after.size(); ++k) EXPECT_LE(after[k] - after[k - 1], PS_MAX_COMMANDS_PER_STEP_ALL / 258 + 1);
  EXPECT_EQ(after.back(), kCount);
  for (KPL_Particle* p : ps) EXPECT_EQ(p->primCol.r, 16);
  size_t lines = 0;
  for (size_t at = out.find("commands are spent"); at != std::string::npos; at = out.find("commands are spent", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << out;
  EXPECT_NE(out.find("[ptcl] the step's 65536 commands are spent: bank "), std::string::npos) << out;
}

TEST_F(Particles, AProgramSpawningFromItsOwnListStopsNestingBirths) {
  // Id 10 spawns a child from id 10 as its first command: every child would do so inside
  // its own birth.
  FileSpec spec = default_spec();
  spec.lists[0].program = ptcl::Program().child(10).raw({0x3F, 0xFF}).b;
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  const u32 b = slot(bank);
  KPL_Particle* parent = particle(b, {0x01, 0xA4, 0x00, 0x0A, 0x3F, 0xFF});
  testing::internal::CaptureStdout();
  psInterpretParticles(0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(alive(parent));
  EXPECT_EQ(psGetActiveParticleCountPC(), 1 + PS_MAX_BIRTH_DEPTH);
  size_t lines = 0;
  for (size_t at = out.find("[ptcl] "); at != std::string::npos; at = out.find("[ptcl] ", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << out;
  EXPECT_NE(out.find("no child from id 10, births nested 32 deep"), std::string::npos) << out;
  // The children wait like any other: the next step makes no new ones.
  psInterpretParticles(0);
  EXPECT_EQ(psGetActiveParticleCountPC(), 1 + PS_MAX_BIRTH_DEPTH);
}

TEST_F(Particles, ProgramsStopAtTheEndOfTheirFile) {
  FileSpec spec = default_spec();
  spec.refs.clear();
  const Bytes file = particle_file(spec);
  FieldParticleBank* bank = load(file);
  ASSERT_NE(bank, nullptr);
  const u32 b = slot(bank);
  const uint8_t* start = reinterpret_cast<const uint8_t*>(bank->file);
  const uint8_t* end = static_cast<const uint8_t*>(psGetProgramEndPC(b, start));
  ASSERT_EQ(end, reinterpret_cast<const uint8_t*>(bank->file) + file.size());
  // A size change in the file's last byte: its operands would lie past the end.
  const_cast<uint8_t*>(end)[-1] = 0xA0;
  const Vec zero = {0, 0, 0};
  KPL_Particle* p = psGenerateParticle(0, b, 0, 0, end - 1, 100, 0, &zero, &zero, 1, 0, 1, nullptr);
  EXPECT_FALSE(alive(p));
}

// A colour command among the file's last bytes reads only the channels it names, however
// few bytes follow them, and one whose channels would run past the end is refused.
TEST_F(Particles, AColourCommandAmongTheFilesLastBytesTakesOnlyItsChannels) {
  FileSpec spec = default_spec();
  spec.refs.clear();
  const Bytes file = particle_file(spec);
  FieldParticleBank* bank = load(file);
  ASSERT_NE(bank, nullptr);
  const u32 b = slot(bank);
  uint8_t* end = const_cast<uint8_t*>(
      static_cast<const uint8_t*>(psGetProgramEndPC(b, reinterpret_cast<const uint8_t*>(bank->file))));
  ASSERT_NE(end, nullptr);
  const Vec zero = {0, 0, 0};
  const auto run = [&](const std::vector<uint8_t>& tail) {
    memcpy(end - tail.size(), tail.data(), tail.size());
    return psGenerateParticle(0, b, 0, 0, end - tail.size(), 100, 0, &zero, &zero, 1, 0, 1, nullptr);
  };
  KPL_Particle* plain = run({0x01});
  ASSERT_TRUE(alive(plain));
  const GXColor8 before = plain->primCol;
  const struct {
    std::vector<uint8_t> tail;
    GXColor8 want;
  } cases[] = {
      {{0xC1, 0x00, 0x33, 0x01}, {0x33, before.g, before.b, before.a}},  // one byte, then the wait
      {{0xCA, 0x00, 0x44, 0x55, 0x01}, {before.r, 0x44, before.b, 0x55}},  // two of four
      {{0xCE, 0x00, 0x66, 0x77, 0x88, 0x01}, {before.r, 0x66, 0x77, 0x88}},
      {{0xCF, 0x00, 1, 2, 3, 4, 0x01}, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.tail));
    KPL_Particle* p = run(c.tail);
    ASSERT_TRUE(alive(p));
    EXPECT_EQ(memcmp(&p->primCol, &c.want, 4), 0);
    EXPECT_EQ(memcmp(&p->primColTarget, &c.want, 4), 0);
  }
  // Three channels named, two bytes left: the particle ends there.
  EXPECT_FALSE(alive(run({0xCB, 0x00, 0x44, 0x55})));
}

TEST_F(Particles, SortPutsFirstPassFirstAndModeOneStopsAtTheFirstWithout) {
  FieldParticleBank* bank = load(particle_file(default_spec()));
  ASSERT_NE(bank, nullptr);
  const u32 b = slot(bank);
  std::vector<KPL_Particle*> ps;
  const u32 kinds[] = {0x08000000u, 0x08000008u, 0x02000000u, 0x02000008u, 0x08000008u};
  for (u32 k : kinds) ps.push_back(particle(b, {0x3F, 0xFF}, 100, k));
  KPL_Particle* first;
  KPL_Particle* second;
  particleSort(0, &first, &second);
  // List order is newest first; buckets keep it: pass one class 1 then class 4, pass two likewise.
  std::vector<KPL_Particle*> order;
  for (KPL_Particle* p = _psListGetFirst(0); p != nullptr; p = p->next) order.push_back(p);
  const std::vector<KPL_Particle*> expected = {ps[3], ps[4], ps[1], ps[2], ps[0]};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(first, ps[3]);
  EXPECT_EQ(second, ps[2]);
  static int drawn;
  drawn = 0;
  VaskHook_ParticleDraw = [](void* p, u32, u32) {
    if (p != nullptr) ++drawn;
  };
  psDispMain(1, 1);
  EXPECT_EQ(drawn, 3);
  ps[4]->kind &= ~PS_KIND_FIRST_PASS;  // no re-sort: the walk stops there
  drawn = 0;
  psDispMain(1, 1);
  EXPECT_EQ(drawn, 1);
  drawn = 0;
  psDispMain(1, 2);
  EXPECT_EQ(drawn, 2);
}

TEST_F(Particles, SixtyFifthEffectEndsTheOldest) {
  FileSpec spec = default_spec();
  spec.lists[0].gen_life = 0;
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  std::vector<FieldParticleNode*> nodes;
  for (int i = 0; i < 64; ++i) nodes.push_back(kxParticleCreate(bank, 10, 0));
  for (FieldParticleNode* n : nodes) ASSERT_NE(n, nullptr);
  EXPECT_EQ(nodes[0]->field_01, 1);
  FieldParticleNode* extra = kxParticleCreate(bank, 10, 0);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(nodes[0]->active, 0);
  EXPECT_EQ(bank->slots[0], extra);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(bank->slots[i], nodes[size_t(i)]);
}

TEST_F(Particles, FinishedEffectsAreReapedAndEndlessOnesKept) {
  FileSpec spec = default_spec();
  spec.lists[0].gen_life = 2;
  spec.lists[0].life = 3;
  spec.lists[0].random = -1;
  spec.lists[0].program = Bytes{0x3F, 0xFF};
  spec.lists[3].gen_life = 0;
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  FieldParticleNode* finite = kxParticleCreate(bank, 10, 0);
  FieldParticleNode* endless = kxParticleCreate(bank, 13, 0);
  ASSERT_NE(finite, nullptr);
  ASSERT_NE(endless, nullptr);
  for (int frame = 0; frame < 10; ++frame) {
    kxParticleUpdate(1);
    kxParticleUpdateAll(1);
  }
  EXPECT_EQ(finite->active, 0);
  EXPECT_EQ(endless->active, 1);
  kxParticleKillAll(bank);
  EXPECT_EQ(endless->active, 0);
  EXPECT_EQ(bank->active, 0);
}

}  // namespace

namespace {

// Takes one record from the free list for each holder: all distinct unless a record went
// back on the list twice (a cycle, which would also keep psRemoveAppSRT from ever ending).
std::vector<KPL_psAppSRT*> take_free_records(std::vector<KPL_Generator>& holders) {
  std::vector<KPL_psAppSRT*> taken;
  for (KPL_Generator& g : holders) taken.push_back(psAddGeneratorAppSRT(&g, 0));
  return taken;
}

bool distinct(std::vector<KPL_psAppSRT*> v) {
  std::sort(v.begin(), v.end());
  return std::adjacent_find(v.begin(), v.end()) == v.end();
}

TEST_F(Particles, ARecordHeldByTheMostHoldersTakesNoMoreAndIsFreedOnce) {
  // Id 10 owns a transform record (kind bit 17) and emits a particle a frame; each particle
  // starts 1,785 generators of id 11, which attach to the record: within 37 frames more
  // than its 16-bit count can hold.
  FileSpec spec = default_spec();
  spec.lists[0].kind = 0x20000u;
  spec.lists[0].gen_life = 45;
  spec.lists[0].random = -1;
  spec.lists[0].life = 1000;
  ptcl::Program burst;
  for (int i = 0; i < 7; ++i) burst.loop(255).child_gen(11).loop_end();
  burst.raw({0x3F, 0xFF});
  spec.lists[0].program = burst;
  spec.lists[1].gen_life = 1000;
  spec.lists[1].random = 0;
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  KPL_Generator* owner = psCreateGeneratorID(0, slot(bank), 10);
  ASSERT_NE(owner, nullptr);
  KPL_psAppSRT* record = owner->appsrt;
  ASSERT_NE(record, nullptr);
  for (int frame = 0; frame < 45; ++frame) {
    psExecGenerator(0);
    psInterpretParticles(0);
  }
  EXPECT_EQ(record->usedCount, 0xFFFFu);
  u32 holders = 0, without = 0;
  for (KPL_Generator* g = psGetActiveGeneratorPC(); g != nullptr; g = g->next) {
    if (g->appsrt == record) ++holders;
    else if (g->appsrt == nullptr) ++without;
  }
  for (int i = 0; i < PS_NUM_LINK; ++i)
    for (KPL_Particle* p = _psListGetFirst(i); p != nullptr; p = p->next)
      if (p->appsrt == record) ++holders;
  EXPECT_EQ(holders, 0xFFFFu);
  EXPECT_GT(without, 0u);  // the generators past the limit run without it

  psRemoveParticle();
  psRemoveGenerator();
  EXPECT_EQ(psGetActiveGeneratorPC(), nullptr);
  std::vector<KPL_Generator> takers(8);
  const std::vector<KPL_psAppSRT*> taken = take_free_records(takers);
  ASSERT_TRUE(distinct(taken)) << "a transform record is on the free list twice";
  for (KPL_Generator& g : takers) psRemoveGeneratorAppSRT(&g);
  psRemoveAppSRT();
}

// Each particle of id 10 starts a generator of id 10 at birth, and each generator emits
// one particle a step: a generator made while the generators run first runs at the next
// step, so every step doubles them and no step goes on for ever. The records come from a
// budget, so that a walk that never ends stops when it runs out instead.
TEST_F(Particles, AGeneratorMadeWhileTheGeneratorsRunFirstRunsAtTheNextStep) {
  static int budget;
  budget = 20000;
  static const __mem_cb capped{[](u32 size, u32, u32) -> void* { return budget-- > 0 ? calloc(1, size) : nullptr; },
                               lib_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&capped, sizeof capped);
  FileSpec spec = default_spec();
  spec.lists[0].gen_life = 100;
  spec.lists[0].life = 1000;
  spec.lists[0].random = -1;
  spec.lists[0].program = ptcl::Program().child_gen(10).raw({0x3F, 0xFF});
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(psCreateGeneratorID(0, slot(bank), 10), nullptr);
  struct Step {
    u16 generators, particles;
  } steps[] = {{2, 1}, {4, 3}, {8, 7}, {16, 15}};
  for (const Step& s : steps) {
    psInterpretParticles(0);
    psExecGenerator(0);
    EXPECT_EQ(psGetActiveGeneratorCountPC(), s.generators);
    EXPECT_EQ(psGetActiveParticleCountPC(), s.particles);
  }
  EXPECT_GT(budget, 0);
}

using ParticlesDeathTest = Particles;

// The stops of bank registration and of the lists name the console's source files.
TEST_F(ParticlesDeathTest, RegistrationAndListStopsNameTheirSources) {
  alignas(4) static u8 old_version[16] = {0, 63};
  EXPECT_DEATH(psInitDataBank(0, old_version, nullptr, nullptr, nullptr),
               "src/game/particle(.|\n)*psInitDataBanks: unknown version|psInitDataBanks: unknown "
               "version(.|\n)*src/game/particle");
  alignas(4) static u8 commands[16] = {0, 67};  // first id 0, no lists
  alignas(4) static u8 textures[4] = {};  // no groups
  alignas(4) static u8 forms[4] = {0, 0, 0, 1};  // one group
  EXPECT_DEATH(psInitDataBank(0, commands, textures, nullptr, forms),
               "src/game/particle(.|\n)*illigal form data \\(strange number of group\\)|illigal form data "
               "\\(strange number of group\\)(.|\n)*src/game/particle");
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        _psListGetFirst(PS_NUM_LINK);
      },
      "assertion \"linkNo >= 0 && linkNo < PS_NUM_LINK\" failed \\(src/game/pslist");
}

TEST_F(Particles, ChangingToTheRecordAlreadyHeldKeepsIt) {
  std::vector<KPL_Generator> gens(2);
  KPL_psAppSRT* r = psAddGeneratorAppSRT(&gens[0], 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(psChangeGeneratorAppSRT(&gens[0], r), 1);
  KPL_Particle p{};
  EXPECT_EQ(psAttachParticleAppSRT(&p, r), 2);
  EXPECT_EQ(psChangeParticleAppSRT(&p, r), 2);
  EXPECT_EQ(psRemoveParticleAppSRT(&p), 1);
  // Still held by the generator: another record is made, not this one handed out again.
  KPL_psAppSRT* other = psAddGeneratorAppSRT(&gens[1], 0);
  EXPECT_NE(other, r);
  EXPECT_EQ(r->usedCount, 1);
  if (other != r) psRemoveGeneratorAppSRT(&gens[1]);
  EXPECT_EQ(psRemoveGeneratorAppSRT(&gens[0]), 0);
  psRemoveAppSRT();
}

// A rate of -0.5 emits every second step; a rate of 2.0 emits 0 to 2 a step from the
// shared draws.
TEST_F(Particles, GeneratorsEmitAtTheirRate) {
  FileSpec spec = default_spec();
  spec.lists[0].gen_life = 0;  // endless
  spec.lists[0].random = -0.5f;
  spec.lists[0].life = 1000;
  spec.lists[1].gen_life = 0;
  spec.lists[1].random = 2.0f;
  spec.lists[1].life = 1000;
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(psCreateGeneratorID(0, slot(bank), 10), nullptr);
  std::vector<u16> counts;
  for (int step = 0; step < 6; ++step) {
    psExecGenerator(0);
    counts.push_back(psGetActiveParticleCountPC());
  }
  EXPECT_EQ(counts, (std::vector<u16>{0, 1, 1, 2, 2, 3}));

  psKillAllGenerator();
  *lbl_80478C94 = 0x2468ACE1u;
  ASSERT_NE(psCreateGeneratorID(0, slot(bank), 11), nullptr);
  u32 seen[3] = {};
  u16 before = psGetActiveParticleCountPC();
  for (int step = 0; step < 60; ++step) {
    psExecGenerator(0);
    const u16 now = psGetActiveParticleCountPC();
    ASSERT_LE(now - before, 2) << "step " << step;
    ++seen[now - before];
    before = now;
  }
  EXPECT_GT(seen[0], 0u);
  EXPECT_GT(seen[1], 0u);
  EXPECT_GT(seen[2], 0u);
}

// An endless generator of one shape emitting at `random` (negative: that many a step) from
// list 10, moving along z (the frame stays as it is), its particles living long.
FileSpec endless_spec(uint16_t type, float random, float radius, float angle, float speed) {
  FileSpec spec = default_spec();
  spec.lists[0].type = type;
  spec.lists[0].gen_life = 0;
  spec.lists[0].random = random;
  spec.lists[0].life = 1000;
  spec.lists[0].radius = radius;
  spec.lists[0].angle = angle;
  spec.lists[0].vel[2] = speed;
  return spec;
}

// A cone (shape 0) of one particle a step: each particle takes two shared draws, the radius
// part r and the azimuth, and leaves at the tilt |angle| x r; worked out here from the same
// seed.
TEST_F(Particles, AConeEmitsFromTheSharedDrawsInTheirOrder) {
  const FileSpec spec = endless_spec(0, -1, 2.0f, 0.3f, 5.0f);
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  constexpr u32 kSeed = 0x13579BDFu;
  *lbl_80478C94 = kSeed;
  struct Want {
    Vec pos, vel;
  };
  std::vector<Want> want;
  for (int i = 0; i < 4; ++i) {
    const float r = KPL_Randf();
    const float a = 0.0f + KPL_Randf() * float(2.0 * M_PI);
    const float d = r * 2.0f, t = 0.3f * r;
    want.push_back(
        {{d * cosf(a), d * sinf(a), 0.0f}, {5.0f * cosf(a) * sinf(t), 5.0f * sinf(a) * sinf(t), 5.0f * cosf(t)}});
  }
  *lbl_80478C94 = kSeed;
  ASSERT_NE(psCreateGeneratorID(0, slot(bank), 10), nullptr);
  std::vector<const KPL_Particle*> known;
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    psExecGenerator(0);
    const KPL_Particle* fresh = nullptr;
    for (KPL_Particle* p = _psListGetFirst(0); p != nullptr; p = p->next) {
      if (std::find(known.begin(), known.end(), p) == known.end()) fresh = p;
    }
    ASSERT_NE(fresh, nullptr);
    known.push_back(fresh);
    // A new particle takes its first step in its birth frame: one velocity on from where
    // the cone put it (no gravity, friction 1).
    EXPECT_NEAR(fresh->pos.x, want[i].pos.x + want[i].vel.x, 1e-4f);
    EXPECT_NEAR(fresh->pos.y, want[i].pos.y + want[i].vel.y, 1e-4f);
    EXPECT_NEAR(fresh->pos.z, want[i].pos.z + want[i].vel.z, 1e-4f);
    EXPECT_NEAR(fresh->vel.x, want[i].vel.x, 1e-4f);
    EXPECT_NEAR(fresh->vel.y, want[i].vel.y, 1e-4f);
    EXPECT_NEAR(fresh->vel.z, want[i].vel.z, 1e-4f);
  }
}

// A rate read from a file can gather a count no step could work off: at 1e9 taking one
// away leaves the float as it is, and the step would never end. One step emits at most
// 4096 particles, drawing for each of them, and keeps no count over.
TEST_F(Particles, AStepEmitsNoMoreThanItsBoundHoweverLargeTheCountItGathered) {
  const auto advance = [](u32 s, int draws) {
    for (int i = 0; i < draws; ++i) s = s * 214013u + 2531011u;
    return s;
  };
  struct Case {
    float random;
    int emitted;
  };
  for (const Case c : {Case{-100.0f, 100}, Case{-100000.0f, 4096}, Case{-1.0e9f, 4096}}) {
    SCOPED_TRACE(c.random);
    psKillAllParticle();
    psKillAllGenerator();
    // Two draws a particle: the radius part and the azimuth.
    const FileSpec spec = endless_spec(0, c.random, 2.0f, 0.3f, 5.0f);
    FieldParticleBank* bank = load(particle_file(spec));
    ASSERT_NE(bank, nullptr);
    KPL_Generator* g = psCreateGeneratorID(0, slot(bank), 10);
    ASSERT_NE(g, nullptr);
    constexpr u32 kSeed = 0x2468ACE1u;
    *lbl_80478C94 = kSeed;
    psExecGenerator(0);
    EXPECT_EQ(*lbl_80478C94, advance(kSeed, 2 * c.emitted));
    EXPECT_LT(g->count, 1.0f);
  }
}

// A sphere whose speed is negative scales each particle's speed by its distance over the
// radius; with a radius of 0 every distance is 0 and that share has no value, so such a
// sphere's particles leave at the sphere's speed as they stand.
TEST_F(Particles, ASphereOfNoRadiusGivesItsParticlesTheSpheresSpeed) {
  FileSpec spec = endless_spec(8, -1, 0, 0, 3.0f);
  spec.lists[0].p[0] = -0.5f;  // a negative latitude range: the speed is negative
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(psCreateGeneratorID(0, slot(bank), 10), nullptr);
  psExecGenerator(0);
  const KPL_Particle* p = _psListGetFirst(0);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(std::isfinite(p->vel.x) && std::isfinite(p->vel.y) && std::isfinite(p->vel.z));
  EXPECT_NEAR(std::sqrt(p->vel.x * p->vel.x + p->vel.y * p->vel.y + p->vel.z * p->vel.z), 3.0f, 1e-4f);
}

// Generator ids start at 256 and, past 65535, start at 256 again.
TEST_F(Particles, GeneratorIdsAreNeverBelow256) {
  psInitGenerator(4);
  u32 lowest = 0xFFFFFFFFu, wraps = 0;
  u16 previous = psGetNewIDNum();
  EXPECT_GE(previous, 256u);
  for (u32 i = 0; i < 70000; ++i) {
    const u16 id = psGetNewIDNum();
    lowest = std::min<u32>(lowest, id);
    if (id < previous) {
      ++wraps;
      EXPECT_EQ(previous, 65535u);
      EXPECT_EQ(id, 256u);
    }
    previous = id;
  }
  EXPECT_EQ(lowest, 256u);
  EXPECT_EQ(wraps, 1u);
  FieldParticleBank* bank = load(particle_file(default_spec()));
  KPL_Generator* g = psCreateGeneratorID(0, slot(bank), 10);
  ASSERT_NE(g, nullptr);
  EXPECT_GE(g->idnum, 256u);
}

// A started particle system hands out the ids it handed out at its first start, however
// many effects ran before: the same scene gets the same family ids after a restart.
TEST_F(Particles, ASecondStartHandsOutTheIdsOfTheFirst) {
  auto scene = [&] {
    FieldParticleBank* bank = load(particle_file(default_spec()));
    std::vector<u32> ids;
    for (u32 list : {10u, 11u}) {
      const KPL_Generator* g = psCreateGeneratorID(0, slot(bank), list);
      ids.push_back(g != nullptr ? g->idnum : 0u);
    }
    const KPL_Particle* lone = particle(slot(bank), {0x3F, 0xFF});
    ids.push_back(lone != nullptr ? lone->idnum : 0u);
    return ids;
  };
  const std::vector<u32> first = scene();
  EXPECT_EQ(first, (std::vector<u32>{256, 257, 258}));
  psRemoveParticle();
  psRemoveGenerator();
  kxParticleInit(32, 128);
  EXPECT_EQ(scene(), first);
}

}  // namespace
