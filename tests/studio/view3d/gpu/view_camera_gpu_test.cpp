// The battle camera of a playing move in the 3D view on the WebGPU device: it takes over
// from the orbit camera while the move plays (unless it is switched off, or a fixed shot is
// set), and gives a frame the same picture however the timeline reached it.
#include "view_gpu_fixture.h"

namespace {

// A user script for animation 1 with a lead-in of 6 ticks; `flags` are the header's.
VaskWzx* cg_script(uint32_t flags = 0) {
  wzxw::File f;
  f.flags = flags;
  wzxw::Entry e;
  e.type = 1;
  e.own_index = 1;
  e.timing[1] = 6;
  e.payload = wzxw::value(1, 0);
  f.entries.push_back(e);
  const wzxw::Bytes bytes = wzxw::write(f);
  return vask_wzx_read(bytes.data(), bytes.size());
}

}  // namespace

TEST_F(StudioViewClock, TheBattleCameraFollowsAPlayingMoveUnlessSwitchedOff) {
  load();
  Viewer::Impl& m = *view_.impl();
  view_.set_battle_camera(false);
  view_.set_move_effect(cg_script(), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 20);
  const std::vector<uint8_t> orbit = read();
  float orbit_view[12];
  memcpy(orbit_view, m.last_view, sizeof orbit_view);
  view_.set_battle_camera(true);
  view_.seek(1, 20);
  EXPECT_TRUE(m.cam_live);
  EXPECT_EQ(m.cam_frame, 20);
  ASSERT_NE(m.bcam, nullptr);
  EXPECT_NE(vask_bcam_get(m.bcam, nullptr, nullptr, nullptr), 0);
  EXPECT_NE(memcmp(orbit_view, m.last_view, sizeof orbit_view), 0) << "the battle camera's shot";
  const std::vector<uint8_t> shot = read();
  EXPECT_NE(shot, orbit);
  view_.seek(1, 12);
  EXPECT_EQ(m.cam_frame, 12) << "stepping back starts the camera over";
  view_.seek(1, 20);
  EXPECT_EQ(read(), shot);
  // Outside a play the orbit camera is back.
  view_.stop_once();
  view_.render();
  EXPECT_EQ(m.once, -1);
}

TEST_F(StudioViewClock, TheBattleCameraFollowsTheMoveAndAHeldFrameLooksTheSameHoweverReached) {
  // The slot's time points set how long the shot runs (600 steps: all of the timeline), and
  // the header's flag 0x20 asks for the shot that trucks the eye along the line of battle.
  VaskModel species{};
  ASSERT_TRUE(vask::parse_species_model(modeltest::creature_file(0, false), false, &species));
  species.eye_texanim[2] = -1;
  species.slot_time_count[0] = 2;
  species.slot_times[0][0] = 600;
  view_.set_model(&species);
  view_.set_move_effect(cg_script(0x20), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  Viewer::Impl& m = *view_.impl();
  view_.hold_frame(40);
  view_.render();
  ASSERT_TRUE(m.cam_live);
  EXPECT_EQ(m.cam_frame, 40);
  float eye[3], at[3], fov = 0;
  ASSERT_EQ(vask_bcam_get(m.bcam, eye, at, &fov), 1);
  const std::vector<uint8_t> held = read();
  // Stepped back to 30, the camera replays from the move's first frame; on at 40 it is the same.
  view_.hold_frame(30);
  view_.render();
  EXPECT_EQ(m.cam_frame, 30);
  const std::vector<uint8_t> at30 = read();
  EXPECT_NE(at30, held) << "the camera moves between the two frames";
  view_.hold_frame(40);
  view_.render();
  float again[7] = {};
  ASSERT_EQ(vask_bcam_get(m.bcam, again, again + 3, again + 6), 1);
  EXPECT_TRUE(memcmp(eye, again, sizeof eye) == 0 && memcmp(at, again + 3, sizeof at) == 0 && fov == again[6]);
  EXPECT_EQ(read(), held) << "held at 40 again after 30";
  // Reached by seeking and by stepping back from later frames, the same picture.
  view_.hold_frame(-1);
  view_.seek(1, 50);
  view_.seek(1, 40);
  EXPECT_EQ(read(), held) << "sought back from 50";
  view_.step(1, 1);
  view_.step(1, -1);
  EXPECT_EQ(read(), held) << "stepped on and back";
  // Switched off, the orbit camera draws; switched on again, the battle camera's picture.
  view_.set_battle_camera(false);
  view_.render();
  EXPECT_NE(read(), held);
  view_.set_battle_camera(true);
  view_.render();
  EXPECT_EQ(read(), held);
  // A fixed shot goes before the battle camera, whether that is on or off.
  const float shot_eye[3] = {-40, 10, 30}, shot_at[3] = {-40, 5, 0};
  view_.set_battle_camera_shot(shot_eye, shot_at, 45);
  view_.render();
  const std::vector<uint8_t> shot = read();
  EXPECT_NE(shot, held);
  view_.set_battle_camera(false);
  view_.render();
  EXPECT_EQ(read(), shot);
  // Another animation plays without it.
  ASSERT_TRUE(view_.play_once(0));
  view_.seek(0, 3);
  EXPECT_FALSE(m.cam_live);
}
