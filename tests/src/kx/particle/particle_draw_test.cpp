// The particle drawer into a recorder of GX calls: effects of a bank stepped and drawn by
// the field layer in their list and pass, squares, points, trails and lines with their
// vertex formats and corners, state sent only when it changes, the texture and
// palette a pose draws with (and untextured drawing where the tables end), the stages and
// channels by kind, the diagnostic lines under VASK_PTCL_LOG, and the scene graph's joint
// particle key starting effects of a model's linked bank.
#include <math.h>
#include <string.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_camera.h"
#include "kx/kx_model.h"
#include "particle/ps_disp.h"
#include "particle/ps_interpret.h"
#include "particle/ps_log.h"
#include "kpl/aobj.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "particle_fixture.h"
#include "support/scoped_env.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/video.h"

namespace {

struct GxCall {
  std::string name;
  std::vector<double> args;
};
std::vector<GxCall> g_calls;

void gx_record(const char* name, std::initializer_list<double> args) { g_calls.push_back({name, args}); }
double ptr(const void* p) { return double(reinterpret_cast<uintptr_t>(p)); }

std::vector<GxCall> named(const std::string& name) {
  std::vector<GxCall> out;
  for (const GxCall& c : g_calls)
    if (c.name == name) out.push_back(c);
  return out;
}
size_t count(const std::string& name) { return named(name).size(); }

}  // namespace

extern "C" {
#include "gx_recorder_calls.inc"

KPL_CObj* __wrap_KPL_CObjGetCurrent(void);
KPL_CObj* __wrap_KPL_CObjGetCurrent(void) { return ptcltest::camera; }
}

namespace {

using namespace ptcltest;

// One drawn primitive: its GXBegin and what its vertices carried.
struct Prim {
  int type = 0, format = 0, vertices = 0;
  std::vector<Vec> pos;
  std::vector<int> corners;
  std::vector<int> alphas;
};

std::vector<Prim> primitives() {
  std::vector<Prim> out;
  for (const GxCall& c : g_calls) {
    if (c.name == "GXBegin") out.push_back(Prim{int(c.args[0]), int(c.args[1]), int(c.args[2])});
    if (out.empty()) continue;
    if (c.name == "GXPosition3f32") out.back().pos.push_back(Vec{f32(c.args[0]), f32(c.args[1]), f32(c.args[2])});
    if (c.name == "GXTexCoord1x8") out.back().corners.push_back(int(c.args[0]));
    if (c.name == "GXColor4u8") out.back().alphas.push_back(int(c.args[3]));
  }
  return out;
}

class ParticleDraw : public Particles {
 protected:
  void SetUp() override {
    Particles::SetUp();
    bank_ = load(particle_file(default_spec()));
    ASSERT_NE(bank_, nullptr);
    g_calls.clear();
    // The vertices are recorded at their writers' symbols, which a write stored in place
    // would pass by.
    doredo::gx::fifo::set_writes_in_place_for_tests(false);
  }
  void TearDown() override {
    doredo::gx::fifo::set_writes_in_place_for_tests(true);
    Particles::TearDown();
  }
  // A particle of list 0 at `pos` that waits for ever; texture group `group`, pose 0.
  KPL_Particle* make(u32 kind, f32 size = 1.0f, u32 group = 0, Vec pos = {0, 0, 0}, Vec vel = {0, 0, 0}) {
    KPL_Particle* p = particle(slot(bank_), {0x3F, 0xFF}, 1000, kind);
    p->texGroup = u8(group);
    p->size = size;
    p->pos = pos;
    p->vel = vel;
    return p;
  }
  void draw(u32 mode = 1) {
    g_calls.clear();
    psDispMain(1, mode);
  }
  FieldParticleBank* bank_ = nullptr;
};

constexpr u32 kFirst = PS_KIND_FIRST_PASS;

TEST_F(ParticleDraw, ShapesGoOutAsTheirPrimitivesFormatsAndCorners) {
  struct Case {
    const char* name;
    u32 kind;
    f32 size;
    int type, format, vertices;
    std::vector<int> corners;
  } cases[] = {
      {"square", kFirst, 1.0f, GX_QUADS, 1, 4, {}},
      {"textured square", kFirst | PS_KIND_TEXTURED, 1.0f, GX_QUADS, 0, 4, {0, 1, 2, 3}},
      {"flipped in s", kFirst | PS_KIND_TEXTURED | PS_KIND_FLIP_S, 1.0f, GX_QUADS, 0, 4, {4, 5, 6, 7}},
      {"flipped in both",
       kFirst | PS_KIND_TEXTURED | PS_KIND_FLIP_S | PS_KIND_FLIP_T,
       1.0f,
       GX_QUADS,
       0,
       4,
       {12, 13, 14, 15}},
      {"trail", kFirst | PS_KIND_TRAIL, 1.0f, GX_QUADS, 3, 4, {}},
      {"textured trail", kFirst | PS_KIND_TRAIL | PS_KIND_TEXTURED, 1.0f, GX_QUADS, 2, 4, {0, 1, 2, 3}},
      {"point", kFirst | PS_KIND_POINT, 2.0f, GX_POINTS, 1, 1, {}},
      {"textured point", kFirst | PS_KIND_POINT | PS_KIND_TEXTURED, 2.0f, GX_POINTS, 0, 1, {1}},
      {"point trail", kFirst | PS_KIND_POINT | PS_KIND_TRAIL, 2.0f, GX_LINES, 3, 2, {}},
      {"textured point trail", kFirst | PS_KIND_POINT | PS_KIND_TRAIL | PS_KIND_TEXTURED, 2.0f, GX_LINES, 2, 2, {0, 1}},
  };
  for (const Case& c : cases) {
    psKillAllParticle();
    make(c.kind, c.size, 0, {0, 0, 0}, {0, -1, 0});
    draw();
    const std::vector<Prim> prims = primitives();
    ASSERT_EQ(prims.size(), 1u) << c.name;
    EXPECT_EQ(prims[0].type, c.type) << c.name;
    EXPECT_EQ(prims[0].format, c.format) << c.name;
    EXPECT_EQ(prims[0].vertices, c.vertices) << c.name;
    EXPECT_EQ(int(prims[0].pos.size()), c.vertices) << c.name;
    EXPECT_EQ(prims[0].corners, c.corners) << c.name;
    EXPECT_EQ(count("GXEnd"), 1u) << c.name;
  }
}

TEST_F(ParticleDraw, EffectsStartedFromABankStepAndDrawInTheirListAndPass) {
  // Id 10 (textured, first pass) on list 0 and id 11 (second pass) on list 1: one particle
  // a step for three steps each, at the origin.
  FileSpec spec = default_spec();
  spec.lists[0].gen_life = 3;
  spec.lists[0].kind = kFirst | PS_KIND_TEXTURED;
  spec.lists[1].gen_life = 3;
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(kxParticleCreate(bank, 10, 0), nullptr);
  ASSERT_NE(kxParticleCreate(bank, 11, 1), nullptr);
  for (int s = 0; s < 3; ++s) kxParticleUpdate(1);
  ASSERT_EQ(psGetActiveParticleCountPC(), 6);

  KXRenderCamera active{};
  active.cobj = camera;
  _activeCamera = &active;
  struct Restore {
    ~Restore() { _activeCamera = nullptr; }
  } restore;
  struct Case {
    u32 pass;
    u8 layer;
    size_t squares;
    int format;
  } cases[] = {{0, 0, 3, 0}, {0x2000, 0, 0, 0}, {0, 1, 0, 0}, {0x2000, 1, 3, 1}};
  for (const Case& c : cases) {
    g_calls.clear();
    kxParticleDraw(c.pass, c.layer);
    const std::vector<Prim> prims = primitives();
    ASSERT_EQ(prims.size(), c.squares) << c.pass << "/" << int(c.layer);
    for (const Prim& p : prims) {
      EXPECT_EQ(p.type, GX_QUADS);
      EXPECT_EQ(p.format, c.format);
      ASSERT_EQ(p.pos.size(), 4u);
      for (const Vec& v : p.pos) {  // a square of size 1 around the origin, facing the camera
        EXPECT_FLOAT_EQ(fabsf(v.x), 1.0f);
        EXPECT_FLOAT_EQ(fabsf(v.y), 1.0f);
        EXPECT_NEAR(v.z, 0.0f, 1e-6f);
      }
    }
  }
  // Without an active camera nothing is drawn.
  _activeCamera = nullptr;
  g_calls.clear();
  kxParticleDraw(0, 0);
  EXPECT_TRUE(primitives().empty());
}

TEST_F(ParticleDraw, SquaresFaceTheCameraAlongTheirDiagonals) {
  make(kFirst, 2.0f, 0, {1, 2, 3});
  draw();
  const std::vector<Prim> prims = primitives();
  ASSERT_EQ(prims.size(), 1u);
  // Right = size (x + y), up = size (x - y) of the camera: corners P - R, P - U, P + R, P + U.
  const Vec expected[4] = {{-1, 0, 3}, {-1, 4, 3}, {3, 4, 3}, {3, 0, 3}};
  ASSERT_EQ(prims[0].pos.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(prims[0].pos[i].x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(prims[0].pos[i].y, expected[i].y, 1e-4f) << i;
    EXPECT_NEAR(prims[0].pos[i].z, expected[i].z, 1e-4f) << i;
  }
}

TEST_F(ParticleDraw, PointSizesAndTrailAlphas) {
  struct Case {
    f32 size;
    double expected;
  } sizes[] = {{42.6f, 255}, {2.0f, 12}, {42.5f, 255}, {0.5f, 3}};
  for (const Case& c : sizes) {
    psKillAllParticle();
    make(kFirst | PS_KIND_POINT, c.size);
    draw();
    const auto set = named("GXSetPointSize");
    ASSERT_EQ(set.size(), 1u) << c.size;
    EXPECT_EQ(set[0].args[0], c.expected) << c.size;
  }
  // A trail's far end takes alpha x trail; its near end the full alpha.
  psKillAllParticle();
  KPL_Particle* t = make(kFirst | PS_KIND_TRAIL, 1.0f, 0, {0, 0, 0}, {0, 1, 0});
  t->primCol = GXColor8{10, 20, 30, 200};
  t->trail = 0.25f;
  draw();
  const std::vector<Prim> prims = primitives();
  ASSERT_EQ(prims.size(), 1u);
  EXPECT_EQ(prims[0].alphas, (std::vector<int>{50, 200, 200, 50}));
}

TEST_F(ParticleDraw, StateIsSentOnlyWhenItChanges) {
  make(kFirst | PS_KIND_TEXTURED, 1.0f, 0, {0, 0, 0});
  make(kFirst | PS_KIND_TEXTURED, 1.0f, 0, {1, 0, 0});
  draw();
  EXPECT_EQ(primitives().size(), 2u);
  EXPECT_EQ(count("GXInitTexObj"), 1u);
  EXPECT_EQ(count("GXLoadTexObj"), 1u);
  EXPECT_EQ(count("GXSetBlendMode"), 1u);
  EXPECT_EQ(count("GXSetNumTevStages"), 1u);
  EXPECT_EQ(count("GXSetZMode"), 1u);
  EXPECT_EQ(count("GXLoadTexMtxImm"), 1u);
  EXPECT_EQ(count("GXSetAlphaCompare"), 1u);
  // The start alpha test: at least 1 and at most 255.
  const auto acmp = named("GXSetAlphaCompare");
  EXPECT_EQ(acmp[0].args, (std::vector<double>{GX_GEQUAL, 1, GX_AOP_AND, GX_LEQUAL, 255}));
  // Nearest filtering on the second: the same texture loaded again with the new filter only.
  psKillAllParticle();
  make(kFirst | PS_KIND_TEXTURED, 1.0f, 0, {0, 0, 0});
  make(kFirst | PS_KIND_TEXTURED | PS_KIND_NEAREST, 1.0f, 0, {1, 0, 0});
  draw();
  EXPECT_EQ(count("GXInitTexObj"), 1u);
  EXPECT_EQ(count("GXLoadTexObj"), 2u);
  // A mirror flag changes the wrap: initialised again, and its matrix loaded.
  psKillAllParticle();
  make(kFirst | PS_KIND_TEXTURED, 1.0f, 0, {0, 0, 0});
  make(kFirst | PS_KIND_TEXTURED | PS_KIND_MIRROR_S, 1.0f, 0, {1, 0, 0});
  draw();
  EXPECT_EQ(count("GXInitTexObj"), 2u);
  EXPECT_EQ(count("GXLoadTexMtxImm"), 2u);
  // The list draws newest first: the mirrored particle's matrix scales s by 2.
  const auto mtx = named("GXLoadTexMtxImm");
  EXPECT_EQ(mtx[0].args[0], 2.0);
  EXPECT_EQ(mtx[1].args[0], 1.0);
}

TEST_F(ParticleDraw, PalettesAndPosesPickTheirEntriesOrDrawUntextured) {
  struct Case {
    const char* name;
    u32 group;
    u8 pose, pal;
    int entry;  // texture table entry loaded as palette 0; -1: drawn untextured
  } cases[] = {
      {"own palette of pose 1", 1, 1, 255, 3 + 1},  {"chosen palette", 1, 2, 0, 3 + 0},
      {"shared palette, every pose", 2, 2, 255, 3}, {"shared palette, pose 0", 2, 0, 255, 3},
      {"palette past the table", 3, 0, 2, -1},      {"pose past the group", 1, 3, 255, -1},
      {"pose past an I4 group", 0, 2, 255, -1},
  };
  for (const Case& c : cases) {
    psKillAllParticle();
    const KPL_PSTexGroup* g = psGetTexGroup(slot(bank_), c.group);
    ASSERT_NE(g, nullptr) << c.name;
    KPL_Particle* p = make(kFirst | PS_KIND_TEXTURED | (g->palflag != 0 ? PS_KIND_SHARED_PAL : 0u), 1.0f, c.group);
    p->poseNum = c.pose;
    p->palNum = c.pal;
    draw();
    const std::vector<Prim> prims = primitives();
    ASSERT_EQ(prims.size(), 1u) << c.name;
    if (c.entry < 0) {
      EXPECT_EQ(prims[0].format, 1) << c.name;
      EXPECT_EQ(count("GXLoadTexObj"), 0u) << c.name;
      EXPECT_EQ(count("GXInitTlutObj"), 0u) << c.name;
      continue;
    }
    EXPECT_EQ(prims[0].format, 0) << c.name;
    const auto tlut = named("GXInitTlutObj");
    ASSERT_EQ(tlut.size(), 1u) << c.name;
    EXPECT_EQ(tlut[0].args[1], ptr(g->texTable[c.entry])) << c.name;
    EXPECT_EQ(tlut[0].args[3], 256.0) << c.name;
    const auto ci = named("GXInitTexObjCI");
    ASSERT_EQ(ci.size(), 1u) << c.name;
    EXPECT_EQ(ci[0].args[1], ptr(g->texTable[c.pose])) << c.name;
  }
}

TEST_F(ParticleDraw, StagesAndChannelsFollowTheKind) {
  struct Case {
    u32 kind;
    double stages, texgens;
    bool lit;
  } cases[] = {
      {0, 1, 0, false},
      {PS_KIND_ENV_COLOR, 1, 0, false},
      {PS_KIND_TEXTURED, 1, 1, false},
      {PS_KIND_TEXTURED | PS_KIND_ENV_COLOR, 1, 1, false},
      {PS_KIND_TRAIL, 1, 0, false},
      {PS_KIND_TRAIL | PS_KIND_TEXTURED, 1, 1, false},
      {PS_KIND_TRAIL | PS_KIND_TEXTURED | PS_KIND_ENV_COLOR, 2, 1, false},
      {PS_KIND_LIT, 2, 0, true},
      {PS_KIND_LIT | PS_KIND_TEXTURED, 2, 1, true},
      {PS_KIND_LIT | PS_KIND_TEXTURED | PS_KIND_ENV_COLOR, 3, 1, true},
      {PS_KIND_LIT | PS_KIND_TRAIL, 2, 0, true},
      {PS_KIND_LIT | PS_KIND_TRAIL | PS_KIND_TEXTURED, 2, 1, true},
      {PS_KIND_LIT | PS_KIND_TRAIL | PS_KIND_TEXTURED | PS_KIND_ENV_COLOR, 3, 1, true},
  };
  for (const Case& c : cases) {
    psKillAllParticle();
    KPL_Particle* p = make(kFirst | c.kind);
    draw();
    const auto stages = named("GXSetNumTevStages");
    const auto gens = named("GXSetNumTexGens");
    ASSERT_EQ(stages.size(), 1u) << std::hex << c.kind;
    EXPECT_EQ(stages[0].args[0], c.stages) << std::hex << c.kind;
    EXPECT_EQ(gens[0].args[0], c.texgens) << std::hex << c.kind;
    // Colour channel 0 is lit for lit particles only; channel 1 never.
    bool lit = false;
    for (const GxCall& call : named("GXSetChanCtrl"))
      if (call.args[0] == GX_COLOR0 || call.args[0] == GX_COLOR0A0) lit = call.args[1] != 0;
    EXPECT_EQ(lit, c.lit) << std::hex << c.kind;
    // An untextured particle loses the environment colour.
    if (!(c.kind & PS_KIND_TEXTURED)) {
      EXPECT_EQ(p->kind & PS_KIND_ENV_COLOR, 0u) << std::hex << c.kind;
    }
  }
  // An unlit particle's primary colour goes to register 0, its environment colour to 1.
  psKillAllParticle();
  KPL_Particle* p = make(kFirst | PS_KIND_TEXTURED | PS_KIND_ENV_COLOR);
  p->primCol = GXColor8{1, 2, 3, 4};
  p->envCol = GXColor8{5, 6, 7, 8};
  draw();
  std::vector<std::vector<double>> regs;
  for (const GxCall& call : named("GXSetTevColor")) regs.push_back(call.args);
  ASSERT_EQ(regs.size(), 5u);  // three at the set-up, then the two that changed
  EXPECT_EQ(regs[3], (std::vector<double>{GX_TEVREG0, 1, 2, 3, 4}));
  EXPECT_EQ(regs[4], (std::vector<double>{GX_TEVREG1, 5, 6, 7, 8}));
}

TEST_F(ParticleDraw, TransformRecordsPlaceTheSquareAndFixThemselvesAfterOneBuild) {
  KPL_psAppSRT record{};
  record.translate = Vec{10, 0, 0};
  record.scale = Vec{2, 2, 1};
  record.status = 1;  // built once, then fixed
  record.usedCount = 2;
  KPL_Particle* p = make(kFirst, 1.0f, 0, {1, 0, 0});
  p->appsrt = &record;
  const u8 built = psGetDrawFrameCounterPC();
  draw();
  record.translate = Vec{50, 0, 0};  // a fixed record keeps its matrix
  psDispMain(0, 0);
  draw();
  p->appsrt = nullptr;
  EXPECT_EQ(record.status, 2);
  EXPECT_EQ(record.frameNum, built);
  const std::vector<Prim> prims = primitives();
  ASSERT_EQ(prims.size(), 1u);
  // Position through the record: (12, 0, 0); axes from its x and y scale: R = (2, 2, 0),
  // U = (2, -2, 0).
  const Vec expected[4] = {{10, -2, 0}, {10, 2, 0}, {14, 2, 0}, {14, -2, 0}};
  ASSERT_EQ(prims[0].pos.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(prims[0].pos[i].x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(prims[0].pos[i].y, expected[i].y, 1e-4f) << i;
    EXPECT_NEAR(prims[0].pos[i].z, expected[i].z, 1e-4f) << i;
  }
}

using ParticleDrawDeathTest = ParticleDraw;

TEST_F(ParticleDrawDeathTest, AnImageFormatTheDrawerCannotLoadStopsNamingItsSource) {
  make(kFirst | PS_KIND_TEXTURED);
  KPL_PSTexGroup* g = psGetTexGroup(slot(bank_), 0);
  ASSERT_NE(g, nullptr);
  g->fmt = GX_TF_C14X2;  // a palette format the drawer has no palette size for
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        draw();
      },
      "assertion \"0\" failed \\(src/game/psdisp, line 0x454");
}

TEST_F(ParticleDraw, ACallThatDrawsNothingSendsNothing) {
  make(kFirst | PS_KIND_HIDDEN);
  make(kFirst, 1.0e-6f);  // below the smallest drawn size
  draw(1);
  draw(2);
  EXPECT_TRUE(g_calls.empty());
  // Without a current camera nothing can face it.
  psKillAllParticle();
  make(kFirst);
  KPL_CObj* keep = camera;
  camera = nullptr;
  draw(1);
  camera = keep;
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ParticleDraw, TheSmallestDrawnSizeIsTheSceneGraphsConstant) {
  lbl_80478ACC = 3.0f;
  lbl_80478AC8 = 0.25f;
  EXPECT_EQ(psGetMinSizePC(), 3.0f);
  EXPECT_EQ(psGetNearZeroPC(), 0.25f);
  make(kFirst | PS_KIND_POINT, 2.0f);
  draw();
  EXPECT_TRUE(named("GXSetPointSize").empty()) << "size 2 is below the constant";
  psKillAllParticle();
  make(kFirst | PS_KIND_POINT, 4.0f);
  draw();
  EXPECT_EQ(named("GXSetPointSize").size(), 1u);
  psSetConstantsPC(1.0e-4f, 1.0e-6f);
  EXPECT_EQ(lbl_80478ACC, 1.0e-4f) << "the tests' setter writes the scene graph's globals";
  EXPECT_EQ(lbl_80478AC8, 1.0e-6f);
}

TEST_F(ParticleDraw, LogLinesFollowTheFrameRangeAndTheirBudget) {
  vasktest::ScopedEnv env;
  env.set("VASK_PTCL_LOG", "5-6");
  psLogResetPC();
  struct Case {
    u32 frame;
    size_t created, positions, draws;
  } cases[] = {{4, 0, 0, 0}, {5, 6, 4, 4}, {7, 0, 0, 0}};
  for (const Case& c : cases) {
    psKillAllParticle();
    pc_vi_heartbeat = c.frame;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 6; ++i) make(kFirst, 1.0f, 0, {f32(i), 0, 0});
    psInterpretParticles(0);
    draw();
    const std::string out = testing::internal::GetCapturedStdout();
    auto lines = [&](const std::string& tag) {
      size_t n = 0;
      for (size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(lines("[ptcl] frame"), c.created) << c.frame;
    EXPECT_EQ(lines("[ptclpos] frame"), c.positions) << c.frame;
    EXPECT_EQ(lines("[ptcldraw] frame"), c.draws) << c.frame;
    if (c.draws != 0) {
      EXPECT_NE(out.find("no form texgroup num 2 fmt 0 tlut"), std::string::npos) << out;
      EXPECT_NE(out.find(" nonzero 32 of 32 sum 544"), std::string::npos) << out;
    }
  }
  pc_vi_heartbeat = 0;
  psLogResetPC();
}

// A model in the engine's pool whose drawn tree is root -> joint 1 -> joint 2.
class JointParticles : public Particles {
 protected:
  void SetUp() override {
    Particles::SetUp();
    KXpartInit(8);
    KXmodelInit(4);
    FileSpec spec = default_spec();
    spec.first_id = 7;  // ids 7 to 11
    bank_ = load(particle_file(spec));
    ASSERT_NE(bank_, nullptr);
    root_ = KPL_JObjAlloc();
    joint_ = KPL_JObjAlloc();
    tip_ = KPL_JObjAlloc();
    KPL_JObjAddChild(root_, joint_);
    KPL_JObjAddChild(joint_, tip_);
    tip_->translate = Vec{5, 6, 7};
    tip_->flags |= JOBJ_MTX_DIRTY;
    model_ = fn_800E3B08(0) != nullptr ? nullptr : &lbl_8047AB74[0];
    ASSERT_NE(model_, nullptr);
    model_->flags = 1u | 2u;  // in use, visible
    model_->renderJObj = root_;
    model_->scale = KXvec{1, 1, 1};
    KXmodelLinkToKXparticleBank(model_, bank_);
  }
  void TearDown() override {
    pc_waza_viewer_ptclhook_log = nullptr;
    Particles::TearDown();
  }
  // The scene graph's particle key (track 40) on the tip joint.
  void key(u32 value) {
    KPL_ObjData v;
    v.fv = f32(value);
    KPL_JObjAnimCallback(tip_, 40, &v);
  }
  FieldParticleBank* bank_ = nullptr;
  KPL_JObj *root_ = nullptr, *joint_ = nullptr, *tip_ = nullptr;
  KXmodel* model_ = nullptr;
};

struct HookLog {
  void* model;
  u32 bank, id, index;
  void* jobj;
  void* generator;
  int calls;
} g_hook;

TEST_F(JointParticles, KeyStartsTheLinkedBanksListAndFollowsInTheAttachMode) {
  pc_waza_viewer_ptclhook_log = [](void* model, u32 bank, u32 id, u32 index, void* jobj, void* gen) {
    g_hook = HookLog{model, bank, id, index, jobj, gen, g_hook.calls + 1};
  };
  struct Case {
    u32 mode;
    Vec position;  // the generator's after one update
  } cases[] = {{0, {0, 0, 0}}, {1, {5, 6, 7}}, {3, {0, 0, 0}}, {7, {5, 6, 7}}};
  for (const Case& c : cases) {
    kxParticleKill(bank_, 1);
    g_hook = HookLog{};
    KXmodelSetKXparticleLinkAttachMode(model_, c.mode);
    key(0x1C5);  // bank field 5, id 7
    FieldParticleNode* node = nullptr;
    for (FieldParticleNode* s : bank_->slots)
      if (s != nullptr && s->active) node = s;
    ASSERT_NE(node, nullptr) << c.mode;
    EXPECT_EQ(node->selector, 7) << c.mode;
    EXPECT_EQ(node->transform_state, s32(c.mode)) << c.mode;
    EXPECT_EQ(g_hook.calls, 1) << c.mode;
    EXPECT_EQ(g_hook.model, model_);
    EXPECT_EQ(g_hook.bank, 5u);
    EXPECT_EQ(g_hook.id, 7u);
    EXPECT_EQ(g_hook.index, 2u);
    EXPECT_EQ(g_hook.jobj, tip_);
    EXPECT_EQ(g_hook.generator, node->generator);
    EXPECT_EQ(pc_anim_particle_depth, 0);
    if (c.mode != 0) {
      EXPECT_EQ(node->field_4C, 2u);
      EXPECT_EQ(node->field_05, 0);
      EXPECT_EQ(node->field_06, 1);
    }
    kxParticleUpdate(0);
    EXPECT_NEAR(node->generator->pos.x, c.position.x, 1e-4f) << c.mode;
    EXPECT_NEAR(node->generator->pos.y, c.position.y, 1e-4f) << c.mode;
    EXPECT_NEAR(node->generator->pos.z, c.position.z, 1e-4f) << c.mode;
  }
}

TEST_F(JointParticles, NothingStartsWithoutALinkedBankAndAHiddenModelHidesItsEffect) {
  KXmodelLinkToKXparticleBank(model_, nullptr);
  key(0x1C5);
  for (FieldParticleNode* s : bank_->slots) EXPECT_EQ(s, nullptr);
  KXmodelLinkToKXparticleBank(model_, bank_);
  model_->flags &= ~2u;  // hidden
  key(0x1C5);
  FieldParticleNode* node = bank_->slots[0];
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->generator->kind & PS_KIND_HIDDEN, 0u);
  // An id the bank does not have starts nothing.
  key((200u << 6) | 5u);
  EXPECT_EQ(bank_->slots[1], nullptr);
}

}  // namespace
