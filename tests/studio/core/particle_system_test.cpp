// The particle simulator on writer-made banks: random draws and family ids, programs and
// their bounds, motion, emission, starts and nodes, quads in draw order, and a frame that
// allocates nothing once the pools are warm.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <string>

#include "particle_system.hpp"
#include "support/game_disc_writer.h"
#include "support/particle_emitter_writer.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted_malloc(size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return malloc(n != 0 ? n : 1);
}

}  // namespace

// Counts the allocations of a test's frame; passes everything on to malloc (and so
// frees with free, which the compiler cannot see through). Every form that pairs with
// these deletes is replaced, the nothrow and array ones too (the data core allocates
// with new (std::nothrow)): a form left to the library or to AddressSanitizer would hand
// its blocks to this free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  void* p = counted_malloc(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t n) {
  void* p = counted_malloc(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(size_t n, const std::nothrow_t&) noexcept { return counted_malloc(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return counted_malloc(n); }
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }

namespace {

using ptcl::Bytes;

struct BankFree {
  void operator()(VaskParticleBank* b) const { vask_particle_bank_free(b); }
};
using BankPtr = std::unique_ptr<VaskParticleBank, BankFree>;
struct SystemFree {
  void operator()(VaskParticleSystem* s) const { vask_particles_free(s); }
};
using SystemPtr = std::unique_ptr<VaskParticleSystem, SystemFree>;

// A bank of the emitters (ids first_id + index) with one group of eight images of which
// only 0 and 1 are present.
BankPtr bank(const std::vector<ptcl::Emitter>& emitters, uint32_t first_id = 0) {
  std::vector<Bytes> records;
  for (const ptcl::Emitter& e : emitters) records.push_back(ptcl::record(e));
  gamedisc::ParticleGroup g;
  g.num = 8;
  g.images = {Bytes(32, 0x80), Bytes(32, 0x81)};
  const Bytes file = gamedisc::particle_file(first_id != 0 ? 1 : 0, first_id, records, {g});
  return BankPtr(vask_particle_bank_read(file.data(), file.size()));
}

struct Sim {
  BankPtr b;
  SystemPtr s;
  explicit Sim(const std::vector<ptcl::Emitter>& emitters, uint32_t seed = 1)
      : b(bank(emitters)), s(vask_particles_create()) {
    vask_particles_set_bank(s.get(), 0, b.get());
    vask_particles_reset(s.get(), seed);
  }
  // A particle of emitter id run through generate, as a child without a generator is.
  vask::ps::Part* part(int id, bool run = true) {
    const vask::ps::Emitter* e = s->emitter(0, id);
    return s->generate(nullptr, 0, 0, e->kind, e->texGroup, e->cmd, e->cmd_size, e->life, {}, {e->vx, e->vy, e->vz},
                       e->size, e->grav, e->fric, nullptr, run);
  }
};

ptcl::Emitter with_program(const Bytes& program, uint16_t life = 100) {
  ptcl::Emitter e;
  e.life = life;
  e.program = program;
  return e;
}

TEST(StudioParticleSystem, DrawsAndFamilyIds) {
  VaskParticleSystem s;
  s.rng = 1;
  EXPECT_EQ(s.randf(), 41.0f / 65536.0f);
  EXPECT_EQ(s.rng, 2745024u);
  s.randf();
  EXPECT_EQ(s.rng, 3357800067u);
  EXPECT_EQ(s.rng >> 16, 51235u);
  EXPECT_EQ(s.new_id(), 256);
  EXPECT_EQ(s.new_id(), 257);
  s.idNum = 65535;
  EXPECT_EQ(s.new_id(), 256);
  SystemPtr sys(vask_particles_create());
  EXPECT_EQ(sys->rng, 1u);
  vask_particles_reset(sys.get(), 7);
  EXPECT_EQ(sys->rng, 7u);
  EXPECT_EQ(sys->new_id(), 256);
}

TEST(StudioParticleSystem, WaitsImagesLoopsAndVectors) {
  struct Case {
    const char* what;
    Bytes program;
    int steps;
    uint16_t wait;
    uint8_t image;
    bool textured;
    float x, y, z;
  } cases[] = {
      {"long wait", ptcl::Program().raw({0x25, 0x10}), 1, 1296, 0, false, 0, 0, 0},
      {"image and wait", ptcl::Program().raw({0x45, 0x07}), 1, 5, 7, false, 0, 0, 0},
      {"present image", ptcl::Program().raw({0x41, 0x01}), 1, 1, 1, true, 0, 0, 0},
      {"absent image", ptcl::Program().raw({0x41, 0x02}), 1, 1, 2, false, 0, 0, 0},
      {"time word 0x81 0x00", ptcl::Program().raw({0xA0, 0x81, 0x00}).f(9).wait(1), 1, 1, 0, false, 0, 0, 0},
      {"loop of three", ptcl::Program().loop(3).raw({0x89}).f(1).loop_end().wait(9), 1, 9, 0, false, 3, 0, 0},
      {"0x85 reads x and z", ptcl::Program().raw({0x85}).f(2).f(5).wait(9), 1, 9, 0, false, 2, 0, 5},
      {"mark and jump", ptcl::Program().raw({0xFC, 0x89}).f(1).wait(1).raw({0xFD}), 3, 1, 0, false, 3, 0, 0},
  };
  for (const Case& c : cases) {
    Sim sim({with_program(c.program)});
    vask::ps::Part* p = sim.part(0);
    for (int i = 1; i < c.steps; ++i) sim.s->interpret_one(p, nullptr);
    EXPECT_EQ(p->cmdWait, c.wait) << c.what;
    EXPECT_EQ(p->poseNum, c.image) << c.what;
    EXPECT_EQ((p->kind & 0x400) != 0, c.textured) << c.what;
    EXPECT_EQ(p->pos.x, c.x) << c.what;
    EXPECT_EQ(p->pos.y, c.y) << c.what;
    EXPECT_EQ(p->pos.z, c.z) << c.what;
  }
  Sim big({with_program(ptcl::Program().raw({0xA0, 0x81, 0x00}).f(9).wait(1))});
  EXPECT_EQ(big.part(0)->sizeCount, 256);
}

TEST(StudioParticleSystem, EndingsAndBounds) {
  struct Case {
    const char* what;
    Bytes program;
    uint16_t life;
    int frames_alive;  // updates survived before the one it dies in
  } cases[] = {
      {"life 0 dies on its first update", ptcl::Program().wait(20), 0, 0},
      {"0xFE whatever the life", ptcl::Program().wait(2).end(), 100, 2},
      {"running off the end", ptcl::Program().wait(3), 100, 3},
      {"a field cut by the end", ptcl::Program().wait(1).raw({0xA2, 0x3F}), 100, 1},
      {"a loop without a wait", ptcl::Program().raw({0xFC, 0xFD}), 100, 0},
      {"an endless loop counter", ptcl::Program().loop(0).raw({0xFB}), 100, 0},
      {"0xA7 99 always ends", ptcl::Program().wait(1).raw({0xA7, 99}), 100, 1},
  };
  for (const Case& c : cases) {
    Sim sim({with_program(c.program, c.life)});
    sim.part(0, false);
    int alive = 0;
    while (vask_particles_count(sim.s.get()) != 0 && alive < 200) {
      vask_particles_step(sim.s.get());
      if (vask_particles_count(sim.s.get()) != 0) ++alive;
    }
    EXPECT_EQ(alive, c.frames_alive) << c.what;
  }
  Sim none({ptcl::Emitter{}});
  vask::ps::Part* p = none.s->generate(nullptr, 0, 0, 0, 0, nullptr, 0, 4, {}, {1, 0, 0}, 1, 0, 0, nullptr, false);
  EXPECT_EQ(p->cmdWait, 0);
  for (int i = 0; i < 4; ++i) vask_particles_step(none.s.get());
  EXPECT_EQ(vask_particles_count(none.s.get()), 1);  // no program: it only moves and ages
  EXPECT_EQ(p->pos.x, 4.0f);
  vask_particles_step(none.s.get());
  EXPECT_EQ(vask_particles_count(none.s.get()), 0);
}

TEST(StudioParticleSystem, MotionAndChildren) {
  ptcl::Emitter e = with_program(ptcl::Program().gravity(1).friction(0.5f).wait(9));
  Sim sim({e});
  vask::ps::Part* p = sim.part(0);
  EXPECT_EQ(p->pos.y, -0.5f);
  EXPECT_EQ(p->kind & 3, 3u);

  // A child made during the frame goes right after its parent and is not stepped again.
  ptcl::Emitter parent = with_program(ptcl::Program().child(1).wait(9));
  ptcl::Emitter child = with_program(ptcl::Program().raw({0x98 | 1}).f(1).wait(9));
  child.vel[0] = 0;
  Sim kids({parent, child});
  vask::ps::Part* pp = kids.part(0, false);
  vask_particles_step(kids.s.get());
  ASSERT_EQ(vask_particles_count(kids.s.get()), 2);
  vask::ps::Part* c = pp->next;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->idnum, pp->idnum);
  EXPECT_EQ(c->pos.x, 1.0f);  // its one update: the velocity it got, added once
  vask_particles_step(kids.s.get());
  EXPECT_EQ(c->pos.x, 2.0f);

  // Tornado motion without a generator moves as a normal particle does.
  ptcl::Emitter spin = with_program(ptcl::Program().wait(9));
  spin.kind = 4;
  spin.vel[1] = 2;
  Sim tornado({spin});
  vask::ps::Part* t = tornado.part(0);
  EXPECT_EQ(t->pos.y, 2.0f);
}

// A program of thirty-one children of itself that ends at once (94 bytes) keeps the live
// count at a few and the depth at its bound, while the tree below grows to 31 to the power
// of that depth: the children made in one step are bounded as well, and so is the step's
// work, which such a tree spends first; the rest of the tree goes on step by step, each
// step leaving no more than the chain it paused in alive.
TEST(StudioParticleSystem, ChildrenMadeInOneStepAreBoundedInAll) {
  Bytes program;
  for (int i = 0; i < 31; ++i) program.insert(program.end(), {0xA4, 0x00, 0x00});
  program.push_back(0xFE);
  ASSERT_EQ(program.size(), 94u);
  Sim sim({with_program(program)});
  sim.part(0, false);
  testing::internal::CaptureStderr();
  for (int step = 0; step < 5; ++step) {
    vask_particles_step(sim.s.get());
    EXPECT_LE(sim.s->children_made, vask::ps::kMaxChildrenPerStep);
    EXPECT_GT(sim.s->children_made, vask::ps::kMaxWorkPerStep / (vask::ps::kMakeWork + vask::ps::kFrameWork + 32));
    EXPECT_LE(sim.s->work, vask::ps::kMaxWorkPerStep);
    EXPECT_TRUE(sim.s->work_spent);
    EXPECT_LE(vask_particles_count(sim.s.get()), (step + 1) * (vask::ps::kMaxRunDepth + 1));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a bound met says nothing
  // A wide tree that stays alive keeps what the bounds let it make: its children, each
  // costing more than making one, spend the step's work before they reach their number.
  Bytes wide;
  for (int i = 0; i < 3; ++i) wide.insert(wide.end(), {0xA4, 0x00, 0x00});
  Bytes waits = ptcl::Program().wait(50);
  wide.insert(wide.end(), waits.begin(), waits.end());
  Sim grow({with_program(wide)});
  grow.part(0, false);
  vask_particles_step(grow.s.get());
  EXPECT_LE(grow.s->children_made, vask::ps::kMaxChildrenPerStep);
  EXPECT_GT(grow.s->work, vask::ps::kMaxWorkPerStep - vask::ps::kMakeWork - 4);
  const int32_t kept = vask_particles_count(grow.s.get());
  EXPECT_LE(kept, vask::ps::kMaxChildrenPerStep + 1);
  EXPECT_GT(kept, vask::ps::kMaxWorkPerStep / (vask::ps::kMakeWork + vask::ps::kFrameWork + 5));
  EXPECT_LE(kept, vask::ps::kMaxWorkPerStep / (vask::ps::kMakeWork + 1) + 1);
}

// A step does a bounded work in all (commands, particles and generators made, generators'
// turns): a program whose children loop within their frame pauses where the step's work ran
// out and goes on from there next step, so that the effect is the same, some steps later.
TEST(StudioParticleSystem, AStepsWorkIsBoundedAndAPausedProgramGoesOnNextStep) {
  // Each child runs 1,252 commands in its birth, and costs a few more to make and start.
  const Bytes parent = ptcl::Program().loop(250).child(1).loop_end().raw({0xAD}).wait(20);
  const Bytes child = ptcl::Program().loop(250).raw({0xA1, 0xA1, 0xA1, 0xA1}).loop_end().wait(20);
  Sim sim({with_program(parent), with_program(child)});
  vask::ps::Part* p = sim.part(0, false);
  vask_particles_step(sim.s.get());
  EXPECT_GT(sim.s->work, vask::ps::kMaxWorkPerStep - 1300);
  const int32_t first = vask_particles_count(sim.s.get());
  EXPECT_GE(first - 1, vask::ps::kMaxWorkPerStep / 1300);
  EXPECT_LE(first - 1, vask::ps::kMaxWorkPerStep / 1252);
  EXPECT_LT(first, 251) << "the step stopped making children when its work ran out";
  EXPECT_EQ(p->kind & 0x80, 0u) << "the parent's program paused before its last command";
  // Each step makes as many again, until the parent's program goes on to its end.
  int steps = 1;
  int32_t before = first;
  while ((p->kind & 0x80) == 0 && steps < 20) {
    vask_particles_step(sim.s.get());
    ++steps;
    EXPECT_LE(sim.s->work, vask::ps::kMaxWorkPerStep);
    EXPECT_GE(vask_particles_count(sim.s.get()), std::min<int32_t>(before + (first - 1) - 1, 251));
    before = vask_particles_count(sim.s.get());
  }
  EXPECT_EQ(vask_particles_count(sim.s.get()), 251);
  EXPECT_NE(p->kind & 0x80, 0u) << "and went on from where it paused";
  EXPECT_LE(steps, 250 / (first - 1) + 2);
  EXPECT_LT(sim.s->work, vask::ps::kMaxWorkPerStep);
  // Generators that make generators: however many live, a step's work stays within its bound,
  // and the bound lets each step make its share of them until the system holds all it may.
  const Bytes maker = ptcl::Program().loop(255).child_gen(1).loop_end().wait(20);
  ptcl::Emitter gen;
  gen.gen_life = 0;
  Sim many({with_program(maker), gen});
  for (int i = 0; i < 80; ++i) many.part(0, false);
  int frames = 0;
  for (; frames < 40 && many.s->live_gens < vask::ps::kMaxLiveGens; ++frames) {
    vask_particles_step(many.s.get());
    EXPECT_LE(many.s->work, vask::ps::kMaxWorkPerStep);
  }
  EXPECT_EQ(many.s->live_gens, vask::ps::kMaxLiveGens);
  EXPECT_LE(frames, vask::ps::kMaxLiveGens / (vask::ps::kMaxWorkPerStep / (vask::ps::kMakeWork + 2)) + 1);
}

// A particle's frame is work of the step too: past the step's bound the rest of the live
// particles keep their frame (their age) for the next step, where they go first, so that
// however busy the programs before them, a step does no more than its bound and no particle
// waits two steps running.
TEST(StudioParticleSystem, ParticlesPastTheStepsWorkKeepTheirFrameForTheNext) {
  // Waiting particles, and busy ones before them in their list (the newest stand first),
  // each running 1,277 commands a frame.
  const Bytes busy = ptcl::Program().raw({0xFC}).loop(255).raw({0xA1, 0xA1, 0xA1, 0xA1}).loop_end().wait(1).raw({0xFD});
  Sim sim({with_program(ptcl::Program().wait(31).wait(31), 1000), with_program(busy, 1000)});
  const int32_t waiting = vask::ps::kMaxLive - 40;
  for (int i = 0; i < waiting; ++i) {
    if (i % 2000 == 0) sim.s->work = 0;  // made in batches, as steps would make them
    ASSERT_NE(sim.part(0), nullptr);
  }
  sim.s->work = 0;
  for (int i = 0; i < 40; ++i) ASSERT_NE(sim.part(1), nullptr);
  ASSERT_EQ(vask_particles_count(sim.s.get()), vask::ps::kMaxLive);
  std::vector<const vask::ps::Part*> slow;
  for (const vask::ps::Part* p = sim.s->active[0]; p != nullptr; p = p->next)
    if (p->cmdList != sim.s->emitter(0, 1)->cmd) slow.push_back(p);
  ASSERT_EQ(slow.size(), size_t(waiting));
  const auto lives = [&] {
    std::vector<uint16_t> l;
    for (const vask::ps::Part* p : slow) l.push_back(p->life);
    return l;
  };
  testing::internal::CaptureStderr();
  std::vector<std::vector<uint16_t>> seen = {lives()};
  for (int step = 1; step <= 6; ++step) {
    vask_particles_step(sim.s.get());
    EXPECT_LE(sim.s->work, vask::ps::kMaxWorkPerStep);
    seen.push_back(lives());
    int32_t aged = 0, aged_in_two = 0;
    for (size_t i = 0; i < slow.size(); ++i) {
      aged += seen[size_t(step)][i] < seen[size_t(step) - 1][i];
      if (step >= 2) aged_in_two += seen[size_t(step)][i] < seen[size_t(step) - 2][i];
    }
    EXPECT_GT(aged, 0) << "step " << step;
    EXPECT_LT(aged, waiting) << "the busy programs left step " << step << " no work for some";
    if (step >= 2) {
      EXPECT_EQ(aged_in_two, waiting) << "each had a frame in steps " << step - 1 << " and " << step;
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a bound met says nothing
}

// Steps that run out of work go on at the next step without a word, as every refusal of
// the simulator is silent; the step still knows that its work ran out.
TEST(StudioParticleSystem, StepsThatRunOutOfWorkSayNothing) {
  const Bytes parent = ptcl::Program().loop(250).child(1).loop_end().raw({0xAD}).wait(20);
  const Bytes child = ptcl::Program().loop(250).raw({0xA1, 0xA1, 0xA1, 0xA1}).loop_end().wait(20);
  Sim sim({with_program(parent), with_program(child)});
  vask::ps::Part* p = sim.part(0, false);
  testing::internal::CaptureStderr();
  int steps = 0;
  bool ran_out = false;
  do {
    vask_particles_step(sim.s.get());
    ran_out = ran_out || sim.s->work_spent;
  } while ((p->kind & 0x80) == 0 && ++steps < 20);
  EXPECT_GE(steps, 2);
  EXPECT_TRUE(ran_out);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// An effect of the game's kind at its heaviest, ten thousand live particles of ramps, loops
// and children emitted from one generator, spends less than half of a step's work: nothing
// of it waits for a next step, and nothing is said.
TEST(StudioParticleSystem, AHeavyEffectStaysWellWithinAStepsWork) {
  ptcl::Emitter emitted;
  emitted.type = 0;
  emitted.gen_life = 0;
  emitted.life = 60;
  emitted.random = -125;  // 125 a frame
  emitted.radius = 5;
  emitted.angle = 0.5f;
  emitted.vel[1] = 0.5f;
  emitted.program = ptcl::Program()
                        .prim(30, 255, 64, 0, 200)
                        .gravity(0.01f)
                        .friction(0.98f)
                        .loop(3)
                        .size(4, 2)
                        .wait(4)
                        .loop_end()
                        .child(1)
                        .raw({0x3F, 0xFF});
  ptcl::Emitter child;
  child.life = 20;
  child.program = ptcl::Program().raw({0xDF}).time(10).raw({0, 0, 255, 0}).raw({0x98 | 2}).f(0.2f).raw({0x3F, 0xFF});
  Sim sim({emitted, child});
  ASSERT_NE(vask_particles_start(sim.s.get(), 0, 0), 0);
  int32_t most = 0, live = 0;
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 240; ++frame) {
    vask_particles_step(sim.s.get());
    most = std::max(most, sim.s->work);
    live = std::max(live, vask_particles_count(sim.s.get()));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_GT(live, 9000);
  EXPECT_LT(most, vask::ps::kMaxWorkPerStep / 2) << "live " << live;
}

TEST(StudioParticleSystem, RatesAndStarts) {
  struct Case {
    float random;
    uint32_t kind;
    std::vector<int> emitted;
  } cases[] = {
      {-2.5f, 0, {2, 3, 2, 3}},
      {-2.5f, 0x100, {2, 3, 2, 3}},
      {-0.5f, 0x100, {1, 1, 0, 1}},
      {-0.5f, 0, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    ptcl::Emitter e;
    e.type = 9;  // emits nothing, but uses the accumulator up
    e.gen_life = 0;
    e.random = c.random;
    e.kind = c.kind;
    ptcl::Emitter disc = e;
    disc.type = 0;
    disc.life = 100;
    Sim sim({disc});
    ASSERT_NE(vask_particles_start(sim.s.get(), 0, 0), 0);
    int before = 0;
    for (size_t i = 0; i < c.emitted.size(); ++i) {
      vask_particles_step(sim.s.get());
      const int now = vask_particles_count(sim.s.get());
      EXPECT_EQ(now - before, c.emitted[i]) << c.random << " kind " << c.kind << " step " << i;
      before = now;
    }
  }
  ptcl::Emitter endless;
  endless.gen_life = 0;
  Sim sim({endless});
  for (int i = 0; i < 128; ++i) EXPECT_NE(vask_particles_start(sim.s.get(), 0, 0), 0);
  EXPECT_EQ(vask_particles_start(sim.s.get(), 0, 0), 0);
  EXPECT_EQ(vask_particles_start(sim.s.get(), 0, 5), 0);
  EXPECT_EQ(vask_particles_start(sim.s.get(), 64, 0), 0);
  EXPECT_EQ(vask_particles_start(nullptr, 0, 0), 0);
}

TEST(StudioParticleSystem, AShapeThatEmitsNothingUsesAnyRateUpInOneTurn) {
  // Counted down one at a time, the rates of millions held a step for a while and the
  // largest floats for ever (taking 1 off them changes nothing).
  struct Case {
    float random;
    float left;  // the accumulator after the first step
  } cases[] = {
      {-2.5f, 0.5f},
      {-4000000.25f, 0.25f},
      {-2.5e38f, 0.0f},
      {-INFINITY, 0.0f},
  };
  for (uint16_t shape : {9, 15}) {
    for (const Case& c : cases) {
      ptcl::Emitter e;
      e.type = shape;
      e.gen_life = 0;
      e.random = c.random;
      Sim sim({e});
      ASSERT_NE(vask_particles_start(sim.s.get(), 0, 0), 0);
      const vask::ps::Gen* g = sim.s->activeGen;
      ASSERT_NE(g, nullptr);
      vask_particles_step(sim.s.get());
      EXPECT_EQ(g->count, c.left) << shape << " at " << c.random;
      for (int i = 0; i < 3; ++i) {
        vask_particles_step(sim.s.get());
        EXPECT_LT(g->count, 1.0f) << shape << " at " << c.random;
      }
      EXPECT_EQ(vask_particles_count(sim.s.get()), 0);
    }
  }
}

TEST(StudioParticleSystem, NodesLiveAndAreReclaimed) {
  ptcl::Emitter finite;
  finite.gen_life = 2;
  finite.life = 3;
  finite.random = -1;
  finite.radius = 1;
  ptcl::Emitter endless = finite;
  endless.gen_life = 0;
  Sim sim({finite, endless});
  const int32_t a = vask_particles_start(sim.s.get(), 0, 0);
  const int32_t b = vask_particles_start_link(sim.s.get(), 0, 1, 2);
  EXPECT_EQ(sim.s->nodes[1].gen->linkNo, 0);
  int frames = 0;
  while (vask_particles_node_alive(sim.s.get(), a) && frames < 50) {
    vask_particles_reclaim(sim.s.get());
    vask_particles_step(sim.s.get());
    ++frames;
  }
  EXPECT_EQ(frames, 5);  // two frames of emission; the second particle lives three more
  vask_particles_reclaim(sim.s.get());
  EXPECT_EQ(vask_particles_node_alive(sim.s.get(), a), 0);
  EXPECT_EQ(vask_particles_node_alive(sim.s.get(), b), 1);
  EXPECT_EQ(sim.s->nodes.size(), 1u);

  // Flags from a script entry's mode word.
  vask::ps::Gen* g = sim.s->nodes[0].gen;
  struct Flags {
    uint32_t mode;
    uint16_t before, after;
  } flags[] = {{0x0004, 0x0012, 0x000A},
               {0x0014, 0x0002, 0x001A},
               {0x0008 | 0x0080 | 0x0800 | 0x1000, 0x0002, 0x0326},
               {0x0100 | 0x0400, 0x0002, 0x00C2},
               {0, 0x00C2, 0x0002}};
  for (const Flags& f : flags) {
    g->posFlags = f.before;
    vask_particles_node_flags(sim.s.get(), b, f.mode);
    EXPECT_EQ(g->posFlags, f.after) << std::hex << f.mode;
  }

  // Placement, linking and follows.
  const float p[3] = {1, 2, 3}, r[3] = {0, 0, 0}, sc[3] = {2, 2, 2}, off[3] = {1, 0, 0};
  vask_particles_node_set(sim.s.get(), b, 0, off, 0, 0);
  EXPECT_EQ(g->pos.x, 1.0f);
  vask_particles_node_set(sim.s.get(), b, 2, sc, 2, 0);
  EXPECT_EQ(g->scale.x, 2.0f);
  EXPECT_EQ(g->radius, 1.0f);  // apply 2 sets the scale without rescaling
  vask_particles_node_set(sim.s.get(), b, 2, sc, 1, 0);
  EXPECT_EQ(g->radius, 2.0f);
  vask_particles_node_set(sim.s.get(), b, 2, sc, 1, 0);
  EXPECT_EQ(g->radius, 2.0f);
  EXPECT_EQ(vask_particles_node_due(sim.s.get(), b), 0);
  vask_particles_node_link(sim.s.get(), b, 0, 0, 0, 0);
  EXPECT_EQ(sim.s->nodes[0].state, 0);
  vask_particles_node_link(sim.s.get(), b, 6, 1, 0, 1);
  EXPECT_EQ(g->jobj, b);
  EXPECT_EQ(g->posFlags & 1, 1);
  EXPECT_EQ(vask_particles_node_due(sim.s.get(), b), 1);
  vask_particles_node_link(sim.s.get(), b, 1, 0, 1, 0);  // linked already: nothing
  EXPECT_EQ(sim.s->nodes[0].state, 6);
  vask_particles_node_follow(sim.s.get(), b, p, r, sc);
  EXPECT_EQ(g->pos.x, 2.0f);  // the offset kept from the direct placement, then the joint
  EXPECT_EQ(g->pos.y, 2.0f);
  EXPECT_EQ(g->scale.x, 4.0f);
  EXPECT_EQ(vask_particles_node_due(sim.s.get(), b), 0);
  const float far[3] = {100, 0, 0};
  vask_particles_node_follow(sim.s.get(), b, far, r, sc);
  EXPECT_EQ(g->pos.x, 2.0f);
  float start[3] = {9, 9, 9};
  vask_particles_node_position(sim.s.get(), b, start);
  EXPECT_EQ(start[0], 0.0f);
  EXPECT_EQ(start[2], 0.0f);
}

// Quads of particles made by hand, one frame, the default camera looking down -z.
struct QuadCase {
  const float view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100};
  Sim sim{{ptcl::Emitter{}}};
  vask::ps::Part* add(uint32_t list, uint32_t kind, float size) {
    vask::ps::Part* p = sim.s->generate(nullptr, list, 0, kind, 0, nullptr, 0, 10, {}, {}, size, 0, 0, nullptr, false);
    return p;
  }
  std::vector<VaskParticleQuad> quads() {
    const int32_t n = vask_particles_quads(sim.s.get(), view, nullptr, nullptr, 0);
    std::vector<VaskParticleQuad> q(size_t(n > 0 ? n : 0));
    EXPECT_EQ(vask_particles_quads(sim.s.get(), view, nullptr, q.data(), n), n);
    return q;
  }
};

TEST(StudioParticleSystem, QuadsInDrawOrder) {
  QuadCase c;
  c.add(0, 7u << 25, 1)->poseNum = 1;  // list 0, group 7
  c.add(0, 0, 1)->poseNum = 2;  // list 0, group 0
  c.add(5, 0x8, 1)->poseNum = 3;  // first pass
  c.add(1, 0x20000000, 1)->poseNum = 4;  // hidden
  c.add(1, 0, 0)->poseNum = 5;  // no size
  const std::vector<VaskParticleQuad> q = c.quads();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].image, 3);
  EXPECT_EQ(q[0].link, 5);
  EXPECT_EQ(q[1].image, 2);
  EXPECT_EQ(q[2].image, 1);
  VaskParticleQuad one{};
  EXPECT_EQ(vask_particles_quads(c.sim.s.get(), c.view, nullptr, &one, 1), 3);
  EXPECT_EQ(one.image, 3);
  EXPECT_EQ(vask_particles_quads(nullptr, c.view, nullptr, nullptr, 0), 0);
  EXPECT_EQ(vask_particles_quads(c.sim.s.get(), nullptr, nullptr, nullptr, 0), 0);
  // An unrotated billboard of half size 1 at the origin.
  EXPECT_EQ(q[1].pos[0][0], -1.0f);
  EXPECT_EQ(q[1].pos[0][1], -1.0f);
  EXPECT_EQ(q[1].pos[2][0], 1.0f);
  EXPECT_EQ(q[1].pos[2][1], 1.0f);
  EXPECT_EQ(q[1].uv[0][1], 1.0f);
}

TEST(StudioParticleSystem, QuadSizesAndColours) {
  struct Sprite {
    float size;
    float half;  // 0: no quad
  } sprites[] = {{100, 42.5f}, {0.1f, 0}, {0.2f, 1.0f / 6}};
  for (const Sprite& s : sprites) {
    QuadCase c;
    vask::ps::Part* p = c.add(0, 0x40000000, s.size);
    p->pos = {0, 0, 0};
    const std::vector<VaskParticleQuad> q = c.quads();
    if (s.half == 0) {
      EXPECT_TRUE(q.empty()) << s.size;
      continue;
    }
    ASSERT_EQ(q.size(), 1u) << s.size;
    const float px = s.half / 480.0f * 100.0f;
    EXPECT_FLOAT_EQ(q[0].pos[2][0], px) << s.size;
  }
  QuadCase behind;
  behind.add(0, 0x40000000, 10)->pos = {0, 0, 200};
  behind.add(0, 0, 10)->pos = {0, 0, 200};
  EXPECT_EQ(behind.quads().size(), 1u);

  QuadCase trail;
  vask::ps::Part* t = trail.add(0, 0x100000, 1);
  t->primCol.a = 200;
  t->trail = 0.5f;
  vask::ps::Part* lit = trail.add(1, 0x80000000u, 1);
  lit->primCol.a = 128;
  vask::ps::Part* pe = trail.add(2, 0x80 | 0x60, 1);
  pe->envCol = {1, 2, 3, 4};
  const std::vector<VaskParticleQuad> q = trail.quads();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].colour[0][3], 100);
  EXPECT_EQ(q[0].colour[3][3], 100);
  EXPECT_EQ(q[0].colour[1][3], 200);
  EXPECT_EQ(q[0].colour[2][3], 200);
  EXPECT_EQ(q[1].mat[3], 128);
  EXPECT_EQ(q[2].colour[0][0], 255);
  EXPECT_EQ(q[2].env[2], 3);
  EXPECT_EQ(q[2].uv[0][0], 0.0f);
  EXPECT_EQ(q[2].uv[2][0], 2.0f);
  EXPECT_EQ(q[2].uv[0][1], 3.0f);
  EXPECT_EQ(q[2].uv[1][1], 1.0f);

  // A factor beyond the int range keeps the low 8 bits of the saturated whole number.
  struct Tail {
    float factor;
    int alpha;
  } tails[] = {{1e30f, 255}, {INFINITY, 255}, {-1e30f, 0}, {NAN, 0}, {-0.5f, 156}};
  for (const Tail& c : tails) {
    QuadCase far;
    vask::ps::Part* f = far.add(0, 0x100000, 1);
    f->primCol.a = 200;
    f->trail = c.factor;
    const std::vector<VaskParticleQuad> fq = far.quads();
    ASSERT_EQ(fq.size(), 1u) << c.factor;
    EXPECT_EQ(fq[0].colour[0][3], c.alpha) << c.factor;
    EXPECT_EQ(fq[0].colour[1][3], 200) << c.factor;
  }
}

TEST(StudioParticleSystem, EveryShapeEmitsAndReplays) {
  for (uint16_t shape = 0; shape <= 9; ++shape) {
    ptcl::Emitter e = with_program(ptcl::Program().gravity(0.01f).wait(5).raw({0xA9}).f(0.3f).raw({0x21, 0x00}), 100);
    e.type = shape;
    e.gen_life = 20;
    e.random = -2;
    e.radius = 3;
    e.angle = 0.4f;
    e.vel[2] = 1;
    e.p[0] = shape == 5 ? -1.0f : 1.0f;
    e.p[1] = 2;
    e.p[2] = 3;
    float sum[2] = {};
    for (int run = 0; run < 2; ++run) {
      Sim sim({e});
      vask_particles_start(sim.s.get(), 0, 0);
      for (int i = 0; i < 60; ++i) vask_particles_step(sim.s.get());
      const float view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100};
      std::vector<VaskParticleQuad> q(64);
      const int32_t n = vask_particles_quads(sim.s.get(), view, nullptr, q.data(), 64);
      if (shape == 9) {
        EXPECT_EQ(n, 0);
        continue;
      }
      EXPECT_EQ(n, 40) << shape;
      for (int32_t i = 0; i < n && i < 64; ++i) sum[run] += q[size_t(i)].pos[0][0] + q[size_t(i)].pos[0][1];
      EXPECT_TRUE(std::isfinite(sum[run])) << shape;
    }
    EXPECT_EQ(sum[0], sum[1]) << shape;
  }
}

TEST(StudioParticleSystem, WarmFramesAllocateNothing) {
  ptcl::Emitter parent = with_program(ptcl::Program().prim(10, 255, 0, 0, 0).wait(4).child(1).wait(10), 20);
  parent.gen_life = 0;
  parent.random = -3;
  parent.vel[1] = 1;
  ptcl::Emitter child = with_program(ptcl::Program().loop(3).size(2, 3).wait(2).loop_end(), 8);
  Sim sim({parent, child});
  ASSERT_NE(vask_particles_start(sim.s.get(), 0, 0), 0);
  for (int i = 0; i < 200; ++i) vask_particles_step(sim.s.get());
  ASSERT_GT(vask_particles_count(sim.s.get()), 50);
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 20; ++i) vask_particles_step(sim.s.get());
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
