// The battle camera of a playing move in the 3D view on the WebGPU device: it takes over
// from the orbit camera while the move plays (unless it is switched off) and gives a frame
// the same picture however the timeline reached it.
#include "view_gpu_fixture.h"

namespace {

VaskWzx* cg_script() {
  wzxw::File f;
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
