// The move effects: effect entries of a written move-effect file (with embedded textures
// and model archives) read kind by kind to the addresses the file's walk gives, damaged
// records refused, and the kinds' own timing
// (bolts, trace ribbon, key lists, afterimages, aura pulse, surf wave, sea grid, spots),
// the water grids in a model's polygon, the distortion lens's texture environment and the
// billboard without a camera.
#include <math.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "effect/effect_aura.h"
#include "effect/effect_blocks.h"
#include "effect/effect_electric.h"
#include "effect/effect_keyed.h"
#include "effect/effect_visual.h"
#include "effect/effect_water.h"
#include "effect/kx_effect.h"
#include "effect/tracefx.h"
#include "effect_fakes.h"
#include "kx/kx_camera.h"
#include "kx/kx_gapp.h"
#include "kx/kx_material.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kpl/jobj.h"
#include "kpl/types.h"
#include "pelorin/gx.h"
#include "move_effect_fakes.h"
#include "sequence/sequence_ids.h"
#include "src/kx/kx_test_support.h"
#include "src/kpl/kpl_scene_env.h"
#include "support/kpl_archive_writer.h"
#include "support/wzx_writer.h"
#include "vask/wzx_format.hpp"

namespace {

using effecttest::g;
using fxtest::scene;
using Bytes = std::vector<uint8_t>;

constexpr u16 kModelGroup = 7, kModelId = 9;

std::vector<wzxw::Item> words(std::initializer_list<wzxw::Item> items) { return items; }

class MoveEffects : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    g = effecttest::Recorder{};
    scene = fxtest::Scene{};
    KXgappInit(16, 4);
    KXeffectInit(32);
    KXresInit(64);
    // The fake model lies in console memory, as every model does.
    model_ = KXmemLock(KXmemAlloc(sizeof(KXmodel), 32));
    memset(model_, 0, sizeof(KXmodel));
    KXresRegisterResource(model_, kModelGroup, kModelId, nullptr);
  }
  // The file in a 32-byte aligned block of the engine heap, as the sequence loader leaves it.
  u8* place(const Bytes& b) {
    const u16 h = KXmemAlloc(u32(b.size()), 32);
    EXPECT_NE(h, 0);
    auto* p = static_cast<u8*>(KXmemLock(h));
    memcpy(p, b.data(), b.size());
    return p;
  }
  std::vector<vask::wzx::Step> walk(const Bytes& b) {
    const vask::wzx::Span s{b.data(), b.size()};
    vask::wzx::Header h;
    EXPECT_TRUE(vask::wzx::read_header(s, vask::wzx::Reading::game, h));
    std::vector<vask::wzx::Step> steps(64);
    int32_t count = 0;
    EXPECT_EQ(vask::wzx::walk_game(s, h, steps.data(), 64, count), vask::wzx::Walk::ok);
    steps.resize(size_t(count));
    return steps;
  }
  void* model_ = nullptr;
  static bool logged(const char* text) {
    for (u32 n = 0; n < KXlogGetLineCount(); ++n) {
      const char* line = KXlogGetLine(n);
      if (line != nullptr && strstr(line, text) != nullptr) return true;
    }
    return false;
  }
};

std::vector<u32> key_times(u32 head) {
  std::vector<u32> out;
  for (auto* k = reinterpret_cast<EffectKey*>(uintptr_t(head)); k != nullptr;
       k = reinterpret_cast<EffectKey*>(uintptr_t(k->next)))
    out.push_back(u32(k->time));
  return out;
}

f32 as_float(u32 bits) {
  f32 v;
  memcpy(&v, &bits, 4);
  return v;
}

// A model as a move-effect file embeds it: an archive of the scene-graph writer whose map
// table lists one model of one joint.
Bytes model_archive() {
  kpltest::Archive a;
  kpltest::ModelSet set;
  set.joint = kpltest::joint(a, kpltest::Joint{});
  kpltest::scene(a, {kpltest::model_set(a, set)});
  return a.finish();
}

TEST_F(MoveEffects, EveryKindLoadsEntryByEntryToTheAddressesTheFileGives) {
  using namespace wzxw;
  // The leaves' and the billboard's embedded archives become models of the engine.
  kpltest::init_library();
  KXmaterialInit(16);
  KXpartInit(8);
  KXmodelInit(8);
  const Bytes model = model_archive();
  const Bytes tex = wzxw::texture_image();
  File file;
  const std::vector<Payload> payloads = {
      fade(60, 1, {{{0, 0, 0, 10}, {200, 100, 50, 20}, 30}, {{1, 2, 3, 4}, {5, 6, 7, 8}, -1}}, 0, 0x4),
      bolt(120, BoltParams{}, tex),
      electron(90),
      lightning(60, tex),
      trace(30, 20, tex),
      leaves(60, LeavesParams{}, model),
      sea(60, 10, 7),
      surf(60),
      envmap(60, 1, 2, {{0.0f, 1.0f, 12}, {1.0f, 0.5f, 24}}),
      blur(90, 1, {}, 1, 0.6f),
      aura(60, 31),
      billboard(60, 2, 77, 1, model),
      warp(60, 2, 3.0f, 0.5f, 0.25f, tex),
  };
  for (const Payload& p : payloads) {
    Entry e;
    e.type = 4;
    e.payload = p;
    file.entries.push_back(e);
  }
  g.rate = 50;  // 1/60 s become retraces of a 50 Hz picture
  const Bytes bytes = write(file);
  const std::vector<vask::wzx::Step> steps = walk(bytes);
  ASSERT_EQ(steps.size(), payloads.size());
  u8* f = place(bytes);
  std::vector<WazaEffectEntry> entries(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    const u8* next = fn_801364A8(&entries[i], f + steps[i].block.payload);
    EXPECT_EQ(next, f + steps[i].end) << "kind " << i;
    EXPECT_EQ(entries[i].kind, s32(i)) << "kind " << i;
  }
  struct Duration {
    int kind;
    s32 retraces;
  } durations[] = {{1, 100}, {2, 75}, {3, 50}, {4, 25}, {10, 50}};
  for (const Duration& d : durations) EXPECT_EQ(entries[size_t(d.kind)].duration, d.retraces) << d.kind;

  // Filter, form 0 with flag 4 in a model mode: neutral colours, alpha 255 without flag 0;
  // the held key shows its midpoint.
  const EffectFilter& filter = entries[0].data.filter;
  EXPECT_EQ(filter.mode, 1);
  ASSERT_EQ(key_times(filter.keys), (std::vector<u32>{25, 0xFFFFFFFFu}));
  auto* k0 = reinterpret_cast<EffectKey*>(uintptr_t(filter.keys));
  EXPECT_EQ(k0->from, 0xFF7F7F7Fu);
  EXPECT_EQ(k0->to, 0xFF7F7F7Fu);
  EXPECT_EQ(entries[0].length, 25);  // the sum of the key times; the hold's -1 scales to 0

  const EffectBolt& b = entries[1].data.bolt;
  EXPECT_EQ(b.count, 3);
  EXPECT_EQ(b.maxDepth, 2);
  EXPECT_NE(b.texture, 0u);
  EXPECT_EQ(entries[1].slotCount, 1);
  EXPECT_EQ(b.colour[0], 200);
  EXPECT_EQ(b.colour[3], 255);

  EXPECT_EQ(entries[3].data.lightning.count, 6);
  EXPECT_EQ(entries[3].jointSlot[0], 2);
  EXPECT_NE(entries[3].data.lightning.texture, 0u);

  const EffectTrace& t = entries[4].data.trace;
  EXPECT_EQ(t.nodeCount, 20);
  EXPECT_EQ(t.length, 25);
  EXPECT_EQ(entries[4].slotCount, 2);
  EXPECT_EQ(entries[4].jointSlot[1], 5);

  EXPECT_EQ(entries[6].data.sea.rowsRead, 11);  // an even count is made odd
  EXPECT_EQ(entries[6].data.sea.columnsRead, 7);
  EXPECT_EQ(entries[6].data.sea.positionOffset, 1);

  // Environment map keys; the screen blur's ramp of 0.6 over 90 (75 retraces at 50 Hz).
  EXPECT_EQ(key_times(entries[8].data.envMap.keys), (std::vector<u32>{10, 20}));
  const EffectBlur& blur = entries[9].data.blur;
  EXPECT_EQ(blur.screen, 1u);
  ASSERT_EQ(key_times(blur.keys), (std::vector<u32>{25, 25, 25}));
  auto* r = reinterpret_cast<EffectKey*>(uintptr_t(blur.keys));
  EXPECT_FLOAT_EQ(as_float(r->from), 0.0f);
  EXPECT_FLOAT_EQ(as_float(r->to), 0.6f);
  EXPECT_EQ(entries[9].length, 75);

  const EffectAura& a = entries[10].data.aura;
  EXPECT_EQ(a.layers, 31);  // clamped at set-up
  EXPECT_EQ(a.flags, 4 | 8);
  EXPECT_EQ(entries[11].data.billboard.animType, 1);
  EXPECT_EQ(entries[11].length, 0);
  EXPECT_FLOAT_EQ(entries[12].data.distortion.peak, 0.25f);
  EXPECT_NE(entries[12].data.distortion.texture, 0u);

  // Each embedded archive made a hidden model; both go with the entry.
  const u32 models[2] = {entries[5].data.leaves.modelId, entries[11].data.billboard.modelId};
  const u32 archives[2] = {entries[5].data.leaves.archiveId, entries[11].data.billboard.archiveId};
  const u32 made[2] = {entries[5].data.leaves.model, entries[11].data.billboard.model};
  for (int k = 0; k < 2; ++k) {
    ASSERT_NE(models[k], 0u) << k;
    EXPECT_NE(archives[k], 0u) << k;
    void* m = KXresGetResource(WAZA_SEQUENCE_RES_GROUP, models[k]);
    ASSERT_NE(m, nullptr) << k;
    EXPECT_EQ(uintptr_t(m), uintptr_t(made[k])) << k;
    EXPECT_EQ(KXmodelGetVisibility(m), 0) << k;
  }

  for (WazaEffectEntry& e : entries) wazaEffectEntryReleasePC(&e);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(KXresGetResource(WAZA_SEQUENCE_RES_GROUP, models[k]), nullptr) << k;
    EXPECT_EQ(KXresGetResource(WAZA_SEQUENCE_RES_GROUP, archives[k]), nullptr) << k;
  }
}

TEST_F(MoveEffects, DamagedRecordsAreRefusedWithALine) {
  using namespace wzxw;
  struct Case {
    const char* name;
    Payload payload;
    bool endsFile;  // reading this file's entries ends
    s32 kind;  // what the entry makes
    const char* line;
  };
  const Bytes tex = wzxw::texture_image();
  Payload shortTexture = bolt(60, BoltParams{}, tex);
  shortTexture[22] = wi(4096);  // a texture size past the file
  Payload negative = bolt(60, BoltParams{}, tex);
  negative[22] = wi(-64);
  Payload badLevel = trace(30, 4, wzxw::texture_image(4096));
  // Offsets the texture module would turn into addresses far past the picture: a palette
  // word in a format without a palette, and the second of two levels.
  Bytes farPalette = wzxw::texture_image();
  put32(farPalette, 72, 0xFFFFFFF0u);
  Bytes farLevel = wzxw::texture_image(128, 64);
  farLevel[5] = 2;
  put32(farLevel, 44, 0xFFFFFF00u);
  const Case cases[] = {
      {"texture past the end", shortTexture, false, -1, "past the file's end"},
      {"negative size", negative, false, -1, "past the file's end"},
      {"unknown kind", effect(13, 60), true, -1, "unknown kind 13"},
      {"environment form 3", envmap(60, 1, 1, {}, 3), true, -1, "unknown kind 8"},
      {"blur form 0", blur(60, 0, {}), true, -1, "unknown kind 9"},
      {"distortion form 5", warp(60, 5, 1, 1, 0.5f, tex), true, -1, "unknown kind 12"},
      {"texture level past its data", badLevel, false, WAZA_EFFECT_TRACE, "does not hold its picture"},
      {"palette word past the picture", trace(30, 4, farPalette), false, WAZA_EFFECT_TRACE,
       "does not hold its picture"},
      {"second level past the picture", trace(30, 4, farLevel), false, WAZA_EFFECT_TRACE, "does not hold its picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File file;
    Entry e;
    e.type = 4;
    e.payload = c.payload;
    file.entries.push_back(e);
    file.min_size = 0;
    const Bytes bytes = write(file);
    u8* f = place(bytes);
    const int64_t at = 0xA0 + 112;  // after the header, its camera word and the entry's block
    WazaEffectEntry entry;
    const u8* next = wazaEffectEntryReadPC(&entry, f + at, u32(bytes.size() - at));
    EXPECT_EQ(next == nullptr, c.endsFile);
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_TRUE(logged(c.line)) << c.line;
    if (c.kind == WAZA_EFFECT_TRACE) EXPECT_EQ(entry.data.trace.texture, 0u);
    wazaEffectEntryReleasePC(&entry);
  }
  // A record in no file at all.
  u8 loose[64] = {};
  WazaEffectEntry entry;
  EXPECT_EQ(fn_801364A8(&entry, loose), nullptr);
  EXPECT_EQ(entry.kind, -1);
}

TEST_F(MoveEffects, BoltsShareTheDurationInTurns) {
  u8 texture[8] = {};
  struct Case {
    u16 count, duration;
    std::vector<u16> starts;
    u16 span;
  } cases[] = {{4, 120, {0, 20, 40, 60}, 40}, {1, 90, {0}, 90}, {3, 60, {0, 10, 20}, 30}};
  for (const Case& c : cases) {
    EffectBolt init{};
    init.count = c.count;
    init.duration = c.duration;
    init.maxDepth = 2;
    init.height = 10.0f;
    init.trunkWidth = 2.0f;
    init.branchChance = 0.5f;
    init.growBase[1] = -1.0f;
    init.growJitter[0] = init.growJitter[2] = 0.5f;
    init.texture = kxtest::addr32(texture);
    const u16 id = boltEffectCreate(&init);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(KXeffect(id));
    auto* d = static_cast<EffectBolt*>(KXeffectGetData(id));
    auto* bolts = reinterpret_cast<EffectBoltRecord*>(uintptr_t(d->bolts));
    for (u16 i = 0; i < c.count; ++i) {
      EXPECT_EQ(bolts[i].start, c.starts[i]) << c.count << "/" << i;
      EXPECT_EQ(bolts[i].end - bolts[i].start, c.span) << c.count << "/" << i;
      EXPECT_GT(bolts[i].count, 0);
      EXPECT_LE(bolts[i].count, 200);
      EXPECT_FLOAT_EQ(bolts[i].origin[1], 10.0f);
    }
    const int waits = scene.gpuWaits;
    KXeffectFree(id);
    EXPECT_GE(scene.gpuWaits, waits + 2);  // stop and destroy each wait before freeing
  }
  // Without a texture the bolt refuses to start.
  EffectBolt bare{};
  bare.count = 2;
  const u16 id = boltEffectCreate(&bare);
  EXPECT_FALSE(KXeffect(id));
  EXPECT_FALSE(KXeffectIsRunning(id));
}

TEST_F(MoveEffects, TraceUsesHalfItsLengthGrowsAndShrinks) {
  scene.joints[3] = {1, 2, 3};
  scene.joints[5] = {4, 5, 6};
  u8 texture[8] = {};
  EffectTrace init{};
  init.nodeCount = 20;
  init.length = 30;
  init.texture = kxtest::addr32(texture);
  init.modelGroup = kModelGroup, init.modelId = kModelId;
  init.jointA = 3, init.jointB = 5;
  init.colour[0] = 255, init.colour[3] = 128;
  const u16 id = tracefxEffectCreate(&init);
  ASSERT_TRUE(KXeffect(id));
  auto* t = static_cast<EffectTrace*>(KXeffectGetData(id));
  EXPECT_EQ(t->nodeCount, 15);
  const f32* table = reinterpret_cast<const f32*>(uintptr_t(t->table));
  EXPECT_FLOAT_EQ(table[4 * 14], 1.0f);
  EXPECT_FLOAT_EQ(table[4 * 7 + 3], 1.0f);
  EXPECT_FLOAT_EQ(table[4 * 7], 0.5f);
  struct Seen {
    u32 updates;
    u16 filled, visible;
  } expect[] = {{1, 1, 1}, {14, 15, 15}, {5, 20, 10}, {9, 29, 1}, {1, 30, 0}};
  for (const Seen& s : expect) {
    for (u32 i = 0; i < s.updates; ++i) _KXeffectUpdateAll(0, nullptr);
    EXPECT_EQ(t->filled, s.filled);
    EXPECT_EQ(t->visible, s.visible);
    if (t->filled == 15) {
      g.overlayOn = true;  // the recorder asks every draw for the overlay; the ribbon is 3D
      _tracefxRender(t);
      ASSERT_EQ(g.draws.size(), 1u);
      EXPECT_EQ(g.draws[0].primitive, 4);
      EXPECT_EQ(g.draws[0].count, 30);
      EXPECT_FLOAT_EQ(g.draws[0].vertices[0].x, 1.0f);
      EXPECT_FLOAT_EQ(g.draws[0].vertices[1].z, 6.0f);
      EXPECT_EQ(g.draws[0].vertices[0].a, 128);
    }
  }
  EXPECT_TRUE(KXeffectIsRunning(id));
  _KXeffectUpdateAll(0, nullptr);  // the length is spent
  EXPECT_FALSE(KXeffectIsRunning(id));
  KXeffectFree(id);

  // Refusals: a missing joint; one node has u = 0 instead of a division by zero.
  init.jointB = 6;
  EXPECT_FALSE(KXeffect(tracefxEffectCreate(&init)));
  init.jointB = 5;
  init.nodeCount = 1;
  const u16 one = tracefxEffectCreate(&init);
  ASSERT_TRUE(KXeffect(one));
  auto* t1 = static_cast<EffectTrace*>(KXeffectGetData(one));
  EXPECT_FLOAT_EQ(reinterpret_cast<const f32*>(uintptr_t(t1->table))[0], 0.0f);
}

TEST_F(MoveEffects, FilterKeysStepAndAHeldKeyShowsItsMidpoint) {
  EffectFilter init{};
  init.mode = 1;  // models, none given
  ASSERT_TRUE(filterAddKey(&init, 0xFF000000u, 0xFF000064u, 4));
  ASSERT_TRUE(filterAddKey(&init, 0xFF000000u, 0x00C80000u, -1));
  const u16 id = filterEffectCreate(&init);
  ASSERT_TRUE(KXeffect(id));
  auto* f = static_cast<EffectFilter*>(KXeffectGetData(id));
  struct Step {
    u32 colour;
    bool holding;
  } steps[] = {{0xFF000019u, false}, {0xFF000032u, false}, {0xFF00004Bu, false},
               {0xFF000064u, false}, {0x7F640000u, true},  {0x7F640000u, true}};
  // The colour the next update shows: the counter has moved on by the step.
  for (const Step& s : steps) {
    _KXeffectUpdateAll(0, nullptr);
    EXPECT_EQ(filterGetColorPC(f), s.colour);
    EXPECT_EQ(filterIsHolding(f) != 0, s.holding);
  }
  EXPECT_TRUE(KXeffectIsRunning(id));
  KXeffectFree(id);
}

TEST_F(MoveEffects, AfterimagesAndAuraPulse) {
  EXPECT_EQ(blurAfterimageCountPC(0.1f, 1), 6u);
  EXPECT_EQ(blurAfterimageCountPC(0.1f, 2), 3u);
  EXPECT_EQ(blurAfterimageCountPC(0.1f, 5), 0u);
  for (u32 j = 1; j <= 6; ++j) EXPECT_FLOAT_EQ(blurAfterimageAlphaPC(j, 6), f32(j * j) / 72.0f) << j;

  struct Case {
    const char* name;
    u8 flags;
    f32 frequency;
    u16 timer;
    f32 scale, factor;
  } cases[] = {
      {"steady", 1, 1.0f, 7, 1.3f, 1.0f},
      {"full wave, quarter", 0, 1.0f, 15, 1.2f, 0.5f},
      {"half wave, half", 2, 1.0f, 30, 1.2f, 0.5f},
      {"constant factor", 8, 1.0f, 30, 1.3f, 1.0f},
      {"no frequency stays put", 0, 0.0f, 45, 1.1f, 1.0f},
  };
  for (const Case& c : cases) {
    EffectAura a{};
    a.layers = 31;
    a.flags = c.flags;
    a.base = 0.2f, a.range = 0.1f, a.frequency = c.frequency;
    a.timer = c.timer, a.duration = 600;
    ASSERT_TRUE(_auraInit(&a, 0));
    EXPECT_EQ(a.layers, 30);
    ASSERT_TRUE(_auraUpdate(&a, 1));
    EXPECT_NEAR(a.scale, c.scale, 1e-5f) << c.name;
    EXPECT_NEAR(a.colourFactor, c.factor, 1e-5f) << c.name;
  }
}

// The aura draws its copies with the model's root joint scaled about the middle of the
// model's bound: the middle stays where the model stands, the copies grow around it, and
// the root is as it was for the last, solid draw.
TEST_F(MoveEffects, AuraCopiesGrowAroundTheMiddleOfTheModelsBound) {
  kpltest::init_library();
  KXmaterialInit(16);
  KXpartInit(8);
  KXmodelInit(8);
  // A root at the origin over one joint with a triangle whose corners span x 1..3, y 0..4,
  // z 0..1: the bound's middle is (2, 2, 0.5).
  kpltest::Archive arc;
  kpltest::VtxAttr pos;
  pos.attr = GX_VA_POS;
  pos.type = GX_DIRECT;
  pos.cnt = GX_POS_XYZ;
  pos.comp = GX_F32;
  const uint32_t verts = kpltest::vtx_descs(arc, {pos});
  kpltest::DisplayList dl;
  dl.prim(GX_TRIANGLES, 3);
  for (float c : {1.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 1.0f, 4.0f, 1.0f}) dl.f32(c);
  const auto [list, blocks] = kpltest::display_list(arc, dl);
  kpltest::PObj p;
  p.verts = verts;
  p.n_display = blocks;
  p.display = list;
  kpltest::MObj mat;
  mat.mat = kpltest::material(arc, {}, {200, 200, 200, 255}, {}, 1.0f, 1.0f);
  kpltest::Joint body;
  body.flags = JOBJ_OPA | JOBJ_ROOT_OPA;
  body.u = kpltest::dobj(arc, 0, kpltest::mobj(arc, mat), kpltest::pobj(arc, p));
  kpltest::Joint root;
  root.flags = JOBJ_OPA | JOBJ_ROOT_OPA;
  root.child = kpltest::joint(arc, body);
  kpltest::ModelSet set;
  set.joint = kpltest::joint(arc, root);
  const uint32_t res = kpltest::model_set(arc, set);
  uint8_t* data = kpltest::parse(arc);
  ASSERT_NE(data, nullptr);
  auto* model = static_cast<KXmodel*>(KXmodelLoad(data + res));
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->bound.empty, 0);
  // Placed at (10, 0, -5) at twice its size.
  const KXvec at{10, 0, -5}, twice{2, 2, 2};
  KXmodelSetPosition(model, &at);
  KXmodelSetScale(model, &twice);

  EffectAura a{};
  a.model = kxtest::addr32(model);
  a.layers = 3;
  a.flags = 1;  // steady: scale 1 + base + range
  a.base = 0.4f, a.range = 0.2f;
  a.duration = 60;
  ASSERT_TRUE(_auraInit(&a, 0));
  ASSERT_TRUE(_auraUpdate(&a, 1));
  ASSERT_NEAR(a.scale, 1.6f, 1e-6f);
  scene.recordDraws = true;
  _auraRender(&a);
  scene.recordDraws = false;
  ASSERT_EQ(scene.drawScales.size(), 4u) << "three copies and the model itself";
  const f32 steps[4] = {1.6f, 1.4f, 1.2f, 1.0f};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const fxtest::Joint& k = scene.drawScales[i];
    const fxtest::Joint& t = scene.drawTranslations[i];
    EXPECT_NEAR(k.x, 2 * steps[i], 1e-5f);
    EXPECT_NEAR(k.y, 2 * steps[i], 1e-5f);
    EXPECT_NEAR(k.z, 2 * steps[i], 1e-5f);
    // Where the root puts the bound's middle: the same for every copy.
    EXPECT_NEAR(t.x + k.x * 2.0f, 14.0f, 1e-4f);
    EXPECT_NEAR(t.y + k.y * 2.0f, 4.0f, 1e-4f);
    EXPECT_NEAR(t.z + k.z * 0.5f, -4.0f, 1e-4f);
  }
  EXPECT_NEAR(scene.drawTranslations[3].x, 10.0f, 1e-5f) << "the solid draw stands where the model does";
  EXPECT_NEAR(model->renderJObj->translate.x, 10.0f, 1e-6f);
  EXPECT_NEAR(model->renderJObj->translate.z, -5.0f, 1e-6f);
  EXPECT_NEAR(model->renderJObj->scale.y, 2.0f, 1e-6f);
  _auraDestroy(&a);
  KXmodelFree(model);
}

TEST_F(MoveEffects, SurfWaveAndWaterGridLimits) {
  EffectSurf s{};
  s.depth = 4.0f, s.tangent = 1.0f, s.crest = 3.0f;
  s.origin[2] = 10.0f;
  EffectHermite c[2];
  surfWaveProfilePC(&s, 0.5f, c);
  EXPECT_FLOAT_EQ(c[0].p1[1], 3.0f);  // full crest height
  EXPECT_FLOAT_EQ(c[0].p1[2], 10.0f + 2.0f);  // crest 0.5 a along, moved by 0.5 a
  EXPECT_FLOAT_EQ(c[0].p0[2], 10.0f - 1.0f);
  EXPECT_FLOAT_EQ(c[1].p1[2], 10.0f + 3.0f);
  EXPECT_FLOAT_EQ(c[1].t0[2], 0.5f);

  u32 dl = 0, total = 0;
  ASSERT_TRUE(effectWaterGridSizePC(12, 8, 1, &dl, &total));
  EXPECT_EQ(dl, ((12u * 16 + 3) * 7 + 31) & ~31u);
  struct Bad {
    u32 rows, columns;
  } bad[] = {{0x10000, 2}, {257, 257}, {1, 1}, {40000, 2}};
  for (const Bad& b : bad) EXPECT_FALSE(effectWaterGridSizePC(b.rows, b.columns, 1, &dl, &total)) << b.rows;

  // A start with a grid that overflows is refused with its line, nothing taken.
  EffectSurf init{};
  init.group = kModelGroup, init.modelId = kModelId;
  init.rowsRead = 0xFFFF, init.columnsRead = 0xFFFF;
  init.duration = 10;
  const u16 id = surfEffectCreate(&init);
  EXPECT_FALSE(KXeffect(id));
  EXPECT_TRUE(logged("does not fit"));
}

// A model tree in console memory as the archive gives it: one joint whose display object
// has a material and a polygon with position, normal, colour 0 and texture coordinate 0
// (direct, each with its own array) and a display list of its own.
struct GridModel {
  KPL_JObj* jobj;
  KPL_DObj* dobj;
  KPL_PObj* pobj;
  u8* attrs;
  u8* display;
};

void put_be(u8* p, u32 v) { p[0] = u8(v >> 24), p[1] = u8(v >> 16), p[2] = u8(v >> 8), p[3] = u8(v); }
u32 get_be(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }

u8* low_block(u32 size) {
  auto* p = static_cast<u8*>(KXmemLock(KXmemAlloc(size, 32)));
  memset(p, 0, size);
  return p;
}

GridModel grid_model(KXmodel* model, bool withNormal) {
  GridModel m{};
  m.jobj = reinterpret_cast<KPL_JObj*>(low_block(sizeof(KPL_JObj)));
  m.dobj = reinterpret_cast<KPL_DObj*>(low_block(sizeof(KPL_DObj)));
  m.pobj = reinterpret_cast<KPL_PObj*>(low_block(sizeof(KPL_PObj)));
  m.dobj->mobj = reinterpret_cast<KPL_MObj*>(low_block(64));
  m.dobj->pobj = m.pobj;
  m.jobj->u.dobj = m.dobj;
  m.attrs = low_block(5 * 24);
  struct A {
    u32 attr, count, type;
    u16 stride;
  };
  std::vector<A> layout = {{9, 1, 4, 12}, {10, 0, 4, 12}, {11, 1, 5, 4}, {13, 1, 4, 8}};
  if (!withNormal) layout.erase(layout.begin() + 1);
  for (size_t i = 0; i < layout.size(); ++i) {
    u8* e = m.attrs + 24 * i;
    put_be(e, layout[i].attr);
    put_be(e + 4, 1);  // direct
    put_be(e + 8, layout[i].count);
    put_be(e + 12, layout[i].type);
    e[18] = u8(layout[i].stride >> 8), e[19] = u8(layout[i].stride);
    put_be(e + 20, 0x1000u * u32(i + 1));
  }
  put_be(m.attrs + 24 * layout.size(), 255);
  m.display = low_block(64);
  m.pobj->verts = m.attrs;
  m.pobj->display = m.display;
  m.pobj->n_display = 2;
  model->renderJObj = m.jobj;
  return m;
}

u32 attr_field(const u8* attrs, int i, int at) { return get_be(attrs + 24 * i + at); }

TEST_F(MoveEffects, WaterGridsReplaceTheModelsPolygonAndTheSeaGivesItBack) {
  auto* model = static_cast<KXmodel*>(model_);
  const GridModel m = grid_model(model, true);
  EffectSurf s{};
  s.group = kModelGroup, s.modelId = kModelId;
  s.rowsRead = 2, s.columnsRead = 3;  // 3 rows along x, 4 columns along z
  s.width = 2.0f, s.depth = 3.0f, s.texScale = 1.0f;
  s.origin[1] = 5.0f;
  memcpy(s.colour, "\x0A\x14\x1E\xC8", 4);
  ASSERT_TRUE(surfEffectStart(&s, 0));
  EXPECT_EQ(scene.materialFlags, (std::vector<u32>{0x40000000u}));
  EXPECT_EQ(scene.tevCompiles, 1);
  const u32 arrays[4] = {s.positions, s.normals, s.colours, s.texCoords};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(attr_field(m.attrs, i, 4), 3u) << "16-bit indexed, attribute " << i;
    EXPECT_EQ(attr_field(m.attrs, i, 20), arrays[i]) << i;
  }
  EXPECT_EQ(m.pobj->display, reinterpret_cast<const u8*>(uintptr_t(s.displayList)));
  EXPECT_EQ(m.pobj->n_display, s.displayListSize / 32);
  // The first strip joins columns 1 and 0: 6 vertices, each index given for all four.
  const u8* dl = m.pobj->display;
  EXPECT_EQ(std::vector<int>(dl, dl + 3), (std::vector<int>{0x98, 0, 6}));
  EXPECT_EQ(std::vector<int>(dl + 3, dl + 19), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<int>(dl + 19, dl + 21), (std::vector<int>{0, 5})) << "row 1 of column 1";
  // Point (row 1, column 0): x at the centre, z at the near edge, on the origin's height;
  // its colour fades to nothing at the edge, its normal is the rest normal.
  const f32* pos = reinterpret_cast<const f32*>(uintptr_t(s.positions)) + 3 * 4;
  EXPECT_EQ(std::vector<f32>(pos, pos + 3), (std::vector<f32>{0.0f, 5.0f, -1.5f}));
  const u8* col = reinterpret_cast<const u8*>(uintptr_t(s.colours)) + 4 * 4;
  EXPECT_EQ(std::vector<int>(col, col + 4), (std::vector<int>{10, 20, 30, 0}));
  const f32* nrm = reinterpret_cast<const f32*>(uintptr_t(s.normals)) + 3 * 4;
  EXPECT_EQ(std::vector<f32>(nrm, nrm + 3), std::vector<f32>(surfRestNormal, surfRestNormal + 3));
  _surfStop(&s);

  // The sea keeps what the polygon had and gives it back when it stops; its normal is one
  // shared up vector.
  const GridModel m2 = grid_model(model, true);
  EffectSea sea{};
  sea.group = kModelGroup, sea.modelId = kModelId;
  sea.rowsRead = 3, sea.columnsRead = 3;
  sea.width = sea.depth = 2.0f;
  sea.duration = 30;
  sea.amplitudeMax = 1.0f, sea.wavelengthMin = sea.wavelengthMax = 2.0f;
  ASSERT_TRUE(seaEffectStart(&sea, 0));
  EXPECT_EQ(m2.pobj->display, reinterpret_cast<const u8*>(uintptr_t(sea.displayList)));
  const f32* up = reinterpret_cast<const f32*>(uintptr_t(attr_field(m2.attrs, 1, 20)));
  EXPECT_EQ(std::vector<f32>(up, up + 3), (std::vector<f32>{0, 1, 0}));
  EXPECT_EQ(m2.pobj->display[19 + 2], 0) << "the sea gives every vertex normal index 0";
  _seaStop(&sea);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(attr_field(m2.attrs, i, 4), 1u) << i;
    EXPECT_EQ(attr_field(m2.attrs, i, 20), 0x1000u * u32(i + 1)) << i;
  }
  EXPECT_EQ(m2.pobj->display, m2.display);
  EXPECT_EQ(m2.pobj->n_display, 2);

  // A polygon without the normal attribute refuses both.
  grid_model(model, false);
  EffectSurf again{};
  again.group = kModelGroup, again.modelId = kModelId;
  again.rowsRead = again.columnsRead = 2;
  EXPECT_FALSE(surfEffectStart(&again, 0));
  EXPECT_TRUE(logged("not a position, normal, colour and texture grid"));
  model->renderJObj = nullptr;
}

TEST_F(MoveEffects, WaterOnAModelWithoutTheGridLayoutIsRefusedAndGivesBackItsMemory) {
  EffectSea sea{};
  sea.group = kModelGroup, sea.modelId = kModelId;
  sea.rowsRead = 11, sea.columnsRead = 7;
  sea.duration = 30;
  sea.amplitudeMax = 1.0f, sea.wavelengthMin = sea.wavelengthMax = 2.0f;
  const u16 id = seaEffectCreate(&sea);
  const u32 free = KXmemGetFreeTotal();
  EXPECT_FALSE(KXeffect(id));
  EXPECT_TRUE(logged("not a position, normal, colour and texture grid"));
  EXPECT_EQ(KXmemGetFreeTotal(), free);
  sea.modelId = kModelId + 1;  // no model at all
  EXPECT_FALSE(KXeffect(seaEffectCreate(&sea)));
  EXPECT_TRUE(logged("seaEffectStart: no model"));
}

TEST_F(MoveEffects, SpotPatternPlacesFourSpotsBrightestWins) {
  constexpr u32 W = 64, H = 64;
  std::vector<u16> image(W * H, 0x0100);
  const u16 spot[4] = {0x0200, 0x0050, 0x0300, 0x0400};  // 2 x 2, one texel darker than the image
  const u8 anchors[8] = {30, 30, 40, 10, 0, 0, 63, 5};
  // Byte 0: 0x88 at its anchor; bytes 1 and 2: 0x00 move by -27 and land before the image;
  // byte 3 at (63, 5) wraps its right column into the next row.
  mottlynStampSpotsPC(image.data(), W, H, spot, 2, 2, 0x88000088u, anchors);
  EXPECT_EQ(image[30 * W + 30], 0x0200);
  EXPECT_EQ(image[30 * W + 31], 0x0100);  // the darker texel leaves the image's
  EXPECT_EQ(image[31 * W + 30], 0x0300);
  EXPECT_EQ(image[31 * W + 31], 0x0400);
  EXPECT_EQ(image[5 * W + 63], 0x0200);
  EXPECT_EQ(image[6 * W + 0], 0x0100);  // the darker texel, wrapped
  EXPECT_EQ(image[6 * W + 63], 0x0300);
  EXPECT_EQ(image[7 * W + 0], 0x0400);
  size_t changed = 0;
  for (u16 v : image) changed += v != 0x0100 ? 1 : 0;
  EXPECT_EQ(changed, 6u);
  std::vector<u16> second(W * H, 0);
  const u8 near[8] = {40, 40, 40, 40, 40, 40, 40, 40};
  mottlynStampSpotsPC(second.data(), W, H, spot, 2, 2, 0x00, near);
  EXPECT_EQ(second[13 * W + 13], 0x0200);  // 40 - 27 in x and y
}

TEST_F(MoveEffects, LightningAndElectronRunToTheirDuration) {
  EffectLightning l{};
  l.count = 3;
  l.duration = 2;
  l.modelGroup = kModelGroup, l.modelId = kModelId;
  l.jitterBase[1] = -1.0f;  // the first step goes below the ground
  const u16 id = lightningEffectCreate(&l);
  ASSERT_TRUE(KXeffect(id));
  auto* d = static_cast<EffectLightning*>(KXeffectGetData(id));
  auto* strands = reinterpret_cast<EffectLightningStrand*>(uintptr_t(d->strands));
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(strands[i].count, 1);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(strands[i].end[c], strands[i].start[c]);
  }
  _KXeffectUpdateAll(0, nullptr);
  _KXeffectUpdateAll(0, nullptr);
  EXPECT_TRUE(KXeffectIsRunning(id));
  _KXeffectUpdateAll(0, nullptr);
  EXPECT_FALSE(KXeffectIsRunning(id));
  KXeffectFree(id);

  EffectElectron e{};
  e.duration = 1;
  const u16 missing = electronEffectCreate(&e);
  EXPECT_FALSE(KXeffect(missing));
  e.modelGroup = kModelGroup, e.modelId = kModelId;
  const u16 spark = electronEffectCreate(&e);
  ASSERT_TRUE(KXeffect(spark));
  _KXeffectUpdateAll(0, nullptr);
  EXPECT_TRUE(KXeffectIsRunning(spark));
  _KXeffectUpdateAll(0, nullptr);
  EXPECT_FALSE(KXeffectIsRunning(spark));
}

TEST_F(MoveEffects, DistortionSizeHasLimitsWherePeaksDivideByZero) {
  struct Case {
    f32 peak;
    u16 timer;
    f32 size;
  } cases[] = {{0.5f, 25, 50.0f}, {0.5f, 75, 50.0f}, {1.0f, 50, 50.0f}, {0.0f, 50, 50.0f}, {0.0f, 0, 100.0f}};
  u8 texture[8] = {};
  for (const Case& c : cases) {
    EffectDistortion d{};
    d.peak = c.peak;
    d.speed = 1.0f;
    d.duration = 100;
    d.timer = c.timer;
    d.initialStrength = 2.0f;
    d.texture = kxtest::addr32(texture);
    ASSERT_TRUE(_distortionInit(&d, 0));
    ASSERT_TRUE(_distortionUpdate(&d, 1));
    EXPECT_TRUE(isfinite(d.size));
    EXPECT_NEAR(d.size, c.size, 1e-3f) << c.peak << " at " << c.timer;
    EXPECT_NEAR(d.strength, (1.0f - f32(c.timer) / 100.0f) * 2.0f, 1e-5f);
    _distortionDestroy(&d);
  }
}

TEST_F(MoveEffects, TheDistortionLensDisplacesTheScreenCopyThroughAnIndirectStage) {
  u8 texture[8] = {};
  EffectDistortion d{};
  d.peak = 0.5f;
  d.speed = 1.0f;
  d.duration = 100;
  d.initialStrength = 3.0f;
  d.texture = kxtest::addr32(texture);
  d.model = kxtest::addr32(model_);
  ASSERT_TRUE(_distortionInit(&d, 0));
  ASSERT_TRUE(distortionEffectStart(&d, 0));
  ASSERT_TRUE(_distortionUpdate(&d, 50));  // strength 3 at timer 0
  _distortionRender(&d);
  EXPECT_EQ(scene.layerRenders, 1) << "the screen copy is drawn again first";
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_EQ(g.draws[0].count, 4u);
  EXPECT_FALSE(g.overlayOn) << "the overlay is left after the quad";
  // k = (strength - 1) x 0.5 in the third column of both rows.
  const f32 m[2][3] = {{0.5f, 0.0f, 1.0f}, {0.0f, 0.5f, 1.0f}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(scene.indirect[r][c], m[r][c]) << r << "," << c;
  const std::vector<std::string> expected = {
      "indirect stages 1",
      "indirect order 0 1 1",  // the lens: coordinate 1, map 1
      "indirect scale 0 0 0",   "indirect matrix 1 0",
      "warp 0 0 0 0 1",  // stage 0 offset by indirect stage 0 through matrix 0
      "stage 0 0 0 0 0",  // the screen copy: coordinate 0, map 0
      "colour in 0 15 15 15 8", "colour op 0 0 0 0 1 0", "alpha in 0 7 7 7 4",
      "alpha op 0 0 0 0 1 0",   "indirect off 0",        "indirect stages 0",
  };
  EXPECT_EQ(scene.tev, expected);
  EXPECT_EQ(g.stageCounts, (std::vector<u8>{1}));
  _distortionDestroy(&d);
}

TEST_F(MoveEffects, ABillboardWithoutACameraTakesTheEnginesDefaults) {
  ASSERT_EQ(KXcameraGetActiveCamera(), nullptr);
  const f32 position[3] = {billboardDefaultPosition[0], billboardDefaultPosition[1], billboardDefaultPosition[2]};
  const f32 scale[3] = {billboardDefaultScale[0], billboardDefaultScale[1], billboardDefaultScale[2]};
  billboardDefaultPosition[0] = 1, billboardDefaultPosition[1] = 2, billboardDefaultPosition[2] = 3;
  billboardDefaultScale[0] = 4, billboardDefaultScale[1] = 5, billboardDefaultScale[2] = 6;
  EffectBillboard b{};
  b.model = kxtest::addr32(model_);
  scene.animating = true;
  EXPECT_TRUE(_billboardUpdate(&b, 1));
  ASSERT_EQ(scene.positions.size(), 1u);
  ASSERT_EQ(scene.scales.size(), 1u);
  EXPECT_EQ(std::vector<f32>({scene.positions[0].x, scene.positions[0].y, scene.positions[0].z}),
            (std::vector<f32>{1, 2, 3}));
  EXPECT_EQ(std::vector<f32>({scene.scales[0].x, scene.scales[0].y, scene.scales[0].z}), (std::vector<f32>{4, 5, 6}));
  scene.animating = false;
  EXPECT_FALSE(_billboardUpdate(&b, 1)) << "ends when no animation runs";
  EXPECT_EQ(scene.positions.size(), 1u);
  memcpy(billboardDefaultPosition, position, sizeof position);
  memcpy(billboardDefaultScale, scale, sizeof scale);
}

}  // namespace
