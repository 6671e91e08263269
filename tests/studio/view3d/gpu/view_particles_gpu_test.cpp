// A move's particle entries in the 3D view on the WebGPU device: they start from the
// move's own banks whether or not the creature has one, hang on their joints, become the
// frame's particle runs, and replay to the same picture however a frame is reached.
#include "view_gpu_fixture.h"

namespace {

// A bank whose emitters live `gen_life` frames.
gamedisc::Bytes pg_bank(uint16_t gen_life) {
  std::vector<gamedisc::Bytes> emitters;
  for (int i = 0; i < 2; ++i) {
    gamedisc::Bytes e = gamedisc::emitter_record(0, 0, gamedisc::Bytes{0x3F, 0xFF});
    e[4] = uint8_t(gen_life >> 8), e[5] = uint8_t(gen_life);
    emitters.push_back(e);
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
}

TEST_F(StudioViewClock, AMovesParticlesGiveTheSameBytesAtAFrameHoweverItIsReached) {
  load();
  view_.set_move_effect(pg_script(2), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 40);
  const std::vector<uint8_t> direct = read();
  EXPECT_GT(view_.impl()->quads.size(), 0u);
  view_.seek(1, 30);
  view_.seek(1, 40);
  EXPECT_EQ(read(), direct) << "stepped back and forth";
  for (int f = 0; f <= 40; ++f) view_.seek(1, f);
  EXPECT_EQ(read(), direct) << "walked frame by frame";
}
