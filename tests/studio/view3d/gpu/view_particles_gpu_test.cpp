// A move's particle entries in the 3D view on the WebGPU device: they start from the
// move's own banks whether or not the creature has one, hang on their joints, become the
// frame's particle runs, and replay to the same picture however a frame is reached.
#include "view_gpu_fixture.h"

#include "support/particle_emitter_writer.h"

#include <cstring>
#include <set>

namespace {

// A bank whose emitters live `gen_life` frames, their particles small enough to leave the
// stage around them in the picture.
gamedisc::Bytes pg_bank(uint16_t gen_life) {
  std::vector<gamedisc::Bytes> emitters;
  for (int i = 0; i < 2; ++i) {
    ptcl::Emitter e;
    e.gen_life = gen_life;
    e.life = 30;
    e.kind = 0x00010002;
    e.fric = 0.98f;
    e.vel[0] = 0.2f * float(i + 1), e.vel[1] = 0.3f, e.vel[2] = 0.1f;
    e.radius = 1.5f;
    e.random = -2;
    e.size = 0.6f;
    emitters.push_back(ptcl::record(e));
  }
  return gamedisc::particle_file(0, 0, emitters, {});
}

// A user script for animation 1 of `entries` particle entries, each with a bank of its own,
// starting emitter 0 on the user's centre in follow mode 1.
VaskWzx* pg_script(int entries) {
  wzxw::File f;
  const gamedisc::Bytes bank = pg_bank(2000);
  for (int i = 0; i < entries; ++i) {
    wzxw::Entry e;
    e.type = 3;
    e.attach = 16;
    e.follow = 1;
    e.payload = wzxw::particles(0, 1, bank);
    f.entries.push_back(e);
  }
  const wzxw::Bytes bytes = wzxw::write(f);
  return vask_wzx_read(bytes.data(), bytes.size());
}

}  // namespace

TEST_F(StudioViewClock, WithoutABankAMovesParticlesStillRun) {
  load();
  Viewer::Impl& m = *view_.impl();
  ASSERT_EQ(m.model.particles, nullptr) << "the creature brings no bank of its own";
  view_.set_move_effect(pg_script(1), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  ASSERT_EQ(m.moves.move_banks.size(), 1u);
  view_.seek(1, 6);
  ASSERT_EQ(m.moves.seq.state.size(), 1u);
  EXPECT_EQ(m.moves.seq.state[0], 1);
  EXPECT_NE(m.moves.seq.handle[0], 0);
  EXPECT_EQ(m.moves.seq.joint[0], -2) << "the user's centre";
  ASSERT_EQ(m.move_nodes.size(), 1u);
  EXPECT_EQ(m.move_nodes[0].joint, -2);
  EXPECT_FALSE(m.move_nodes[0].box);
  EXPECT_GT(vask_particles_count(m.ps), 0);
  // The frame's quads become runs of six vertices each in the main pass.
  size_t verts = 0;
  for (const PRun& r : m.pruns) verts += r.count;
  EXPECT_EQ(verts, 6 * m.quads.size());
  EXPECT_EQ(m.pverts.size(), verts);
  // Stepping back replays the entry from a fresh system.
  const int particles = vask_particles_count(m.ps);
  view_.seek(1, 2);
  view_.seek(1, 6);
  EXPECT_EQ(vask_particles_count(m.ps), particles);
  EXPECT_EQ(m.move_nodes.size(), 1u);
}

TEST_F(StudioViewClock, ABankPastTheSixtyThreeMoveSlotsEndsItsEntryWithoutStarting) {
  load();
  Viewer::Impl& m = *view_.impl();
  view_.set_move_effect(pg_script(64), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  EXPECT_EQ(m.moves.move_banks.size(), 63u) << "slot 0 holds the creature's own bank";
  view_.seek(1, 3);
  ASSERT_EQ(m.moves.seq.state.size(), 64u);
  int started = 0, ended = 0;
  for (int s : m.moves.seq.state) started += s == 1, ended += s == 2;
  EXPECT_EQ(started, 63);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(log_count("didn't start"), 0u) << "a bank without a slot is no emitter that failed";
}

TEST_F(StudioViewClock, AMovesParticlesGiveTheSameBytesAtAFrameHoweverItIsReached) {
  load();
  view_.set_move_effect(pg_script(2), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 40);
  const std::vector<uint8_t> direct = read();
  EXPECT_GT(view_.impl()->quads.size(), 0u);
  // The picture compared holds the particles: a frame of one colour, or the same frame
  // without them, would make equal bytes prove nothing.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < direct.size() && colours.size() < 8; i += 4)
    colours.insert(uint32_t(direct[i]) << 16 | uint32_t(direct[i + 1]) << 8 | direct[i + 2]);
  EXPECT_GE(colours.size(), 8u) << "the frame is all one or a few colours";
  view_.seek(1, 30);
  view_.seek(1, 40);
  EXPECT_EQ(read(), direct) << "stepped back and forth";
  for (int f = 0; f <= 40; ++f) view_.seek(1, f);
  EXPECT_EQ(read(), direct) << "walked frame by frame";
  view_.set_particles(false);
  view_.seek(1, 40);
  const std::vector<uint8_t> without = read();
  size_t differ = 0;
  for (size_t i = 0; i < direct.size() && i < without.size(); i += 4) differ += memcmp(&direct[i], &without[i], 3) != 0;
  EXPECT_GT(differ, 20u) << "the particles leave no pixels of their own";
}

// The debug switches are read once a process; each test runs in a process of its own.
TEST_F(StudioViewClock, TheKindSwitchLogsTheQuadsOfThatKindOncePerFrame) {
  // The kind the bank's particles draw with, from a system of its own.
  const gamedisc::Bytes file = pg_bank(2000);
  VaskParticleBank* bank = vask_particle_bank_read(file.data(), file.size());
  ASSERT_NE(bank, nullptr);
  VaskParticleSystem* ps = vask_particles_create();
  vask_particles_set_bank(ps, 1, bank);
  vask_particles_reset(ps, 1);
  vask_particles_start_link(ps, 1, 0, 1);
  for (int i = 0; i < 8; ++i) vask_particles_step(ps);
  const float view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100}, proj[4] = {1, 0, 1, 0};
  VaskParticleQuad q{};
  const int n = vask_particles_quads(ps, view, proj, &q, 1);
  vask_particles_free(ps);
  vask_particle_bank_free(bank);
  ASSERT_GT(n, 0);
  char value[16];
  snprintf(value, sizeof value, "%X", q.kind);
  vasktest::ScopedEnv env;
  env.set("VASK_DEBUG_PTCL_KIND", value);
  load();
  view_.set_move_effect(pg_script(1), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 6);
  char head[48];
  snprintf(head, sizeof head, "[ptcl] frame 6 kind %08X: ", q.kind);
  EXPECT_EQ(log_count(head), 1u);
}

TEST_F(StudioViewClock, AKindThatNoQuadHasLogsNoLine) {
  vasktest::ScopedEnv env;
  env.set("VASK_DEBUG_PTCL_KIND", "7EDCBA98");
  load();
  view_.set_move_effect(pg_script(1), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 6);
  EXPECT_GT(view_.impl()->quads.size(), 0u);
  EXPECT_EQ(log_count("[ptcl] "), 0u);
}

TEST_F(StudioViewClock, TheNodeSwitchLogsEveryPlacementOnAnEffectModelsJoint) {
  vasktest::ScopedEnv env;
  env.set("VASK_DEBUG_FXNODE", "1");
  load();
  wzxw::File f;
  wzxw::Entry model;
  model.type = 2;
  model.key = 5;
  model.payload = wzxw::model(1, modeltest::creature_model(0));
  wzxw::Entry on_model;
  on_model.type = 3;
  on_model.flags = 1;
  on_model.link_key = 5;
  on_model.part = 1;
  on_model.follow = 1;
  on_model.payload = wzxw::particles(0, 1, pg_bank(2000));
  f.entries = {model, on_model};
  const wzxw::Bytes bytes = wzxw::write(f);
  view_.set_move_effect(vask_wzx_read(bytes.data(), bytes.size()), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 4);
  Viewer::Impl& m = *view_.impl();
  ASSERT_EQ(m.fx_models.size(), 1u);
  ASSERT_EQ(m.move_nodes.size(), 1u);
  EXPECT_EQ(m.move_nodes[0].fx, 0);
  EXPECT_EQ(m.move_nodes[0].joint, 1);
  EXPECT_GE(log_count("[fxnode] frame "), 1u);
  EXPECT_GE(log_count(" part 1 at "), 1u);
}

// A node on the user's joint follows that joint in the pose the view shows: once another
// animation plays, the move's own animation no longer moves it.
TEST_F(StudioViewClock, AUsersJointNodeFollowsThePoseTheViewShows) {
  VaskModel m{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &m));
  m.eye_texanim[2] = -1;
  m.slot_points[0][0] = 1;  // the body, which animation 1 lifts from 1 to 2 and animation 0 leaves
  view_.set_model(&m);
  // Particles that stay where they are born, one a step, at the generator.
  ptcl::Emitter still;
  still.gen_life = 2000;
  still.life = 2000;
  still.random = -1;
  still.size = 0.2f;
  wzxw::File f;
  wzxw::Entry e;
  e.type = 3;
  e.attach = 0;
  e.follow = 1;
  e.payload = wzxw::particles(0, 1, gamedisc::particle_file(0, 0, {ptcl::record(still)}, {}));
  f.entries.push_back(e);
  const wzxw::Bytes bytes = wzxw::write(f);
  view_.set_move_effect(vask_wzx_read(bytes.data(), bytes.size()), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 1);
  Viewer::Impl& v = *view_.impl();
  ASSERT_EQ(v.move_nodes.size(), 1u);
  EXPECT_EQ(v.move_nodes[0].joint, 1);
  const size_t born = v.quads.size();
  ASSERT_GT(born, 0u);
  // Frame 8 of animation 0: the body stands at 1, where animation 1 would have it at 1.8.
  view_.seek(0, 8);
  ASSERT_EQ(v.move_nodes.size(), 1u);
  EXPECT_GT(v.quads.size(), born);
  for (const VaskParticleQuad& q : v.quads) {
    const float c[3] = {(q.pos[0][0] + q.pos[2][0]) / 2, (q.pos[0][1] + q.pos[2][1]) / 2,
                        (q.pos[0][2] + q.pos[2][2]) / 2};
    EXPECT_NEAR(c[0], v.kUserX, 0.02f);
    EXPECT_NEAR(c[1], 1.0f, 0.02f) << "born on the body of the pose shown";
    EXPECT_NEAR(c[2], 0.0f, 0.02f);
  }
}

// An after part put in place of another starts the particles over, as a new move does; the
// first after part, and the same one again, leave them running.
TEST_F(StudioViewClock, ANewAfterPartStartsTheParticlesOver) {
  load();
  ptcl::Emitter still;
  still.gen_life = 2000;
  still.life = 2000;
  still.random = -1;
  still.size = 0.2f;
  wzxw::File f;
  wzxw::Entry e;
  e.type = 3;
  e.attach = 16;
  e.payload = wzxw::particles(0, 1, gamedisc::particle_file(0, 0, {ptcl::record(still)}, {}));
  f.entries.push_back(e);
  const wzxw::Bytes bytes = wzxw::write(f);
  const auto script = [&] { return vask_wzx_read(bytes.data(), bytes.size()); };
  view_.set_move_effect(script(), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 3);
  Viewer::Impl& v = *view_.impl();
  ASSERT_EQ(v.sim_anim, 1);
  ASSERT_FALSE(v.move_nodes.empty());
  VaskWzx* first = script();
  view_.set_move_after(first);
  EXPECT_EQ(v.sim_anim, 1) << "no after part before";
  EXPECT_FALSE(v.move_nodes.empty());
  view_.set_move_after(first);
  EXPECT_EQ(v.sim_anim, 1) << "the same after part";
  view_.set_move_after(script());
  EXPECT_EQ(v.sim_anim, -1) << "another after part";
  EXPECT_TRUE(v.move_nodes.empty());
}
