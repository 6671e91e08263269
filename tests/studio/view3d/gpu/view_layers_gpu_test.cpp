// A move's layers drawn by the 3D view on the WebGPU device and read back from the page's
// texture: the screen fade over the background, the box that takes a missing target's
// place (shaded, then flashing at the hit) and the screen blur's picture of the frame
// before.
#include "view_gpu_fixture.h"

namespace {

VaskWzx* lg_script(std::vector<wzxw::Entry> entries) {
  wzxw::File f;
  f.entries = std::move(entries);
  const wzxw::Bytes bytes = wzxw::write(f);
  return vask_wzx_read(bytes.data(), bytes.size());
}

wzxw::Entry lg_entry(wzxw::Payload p, int32_t type = 4) {
  wzxw::Entry e;
  e.type = type;
  e.payload = std::move(p);
  return e;
}

}  // namespace

TEST_F(StudioViewClock, AScreenFadeBlendsItsColourOverTheBackground) {
  load();
  view_.render();
  const Pixel bg = at(read(), 0, 0);
  view_.set_move_effect(lg_script({lg_entry(wzxw::fade(0, 0, {{{255, 0, 0, 128}, {255, 0, 0, 128}, 400}}))}), nullptr,
                        7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 5);
  ASSERT_TRUE(view_.impl()->fades_now.fade_on[0]);
  const float a = 128.0f / 255;
  near(at(read(), 0, 0),
       {int(lroundf(255 * a + bg[0] * (1 - a))), int(lroundf(bg[1] * (1 - a))), int(lroundf(bg[2] * (1 - a)))}, 2);
  // Once the fade's keys have run out the background is plain again.
  view_.seek(1, 0);
  near(at(read(), 0, 0), bg, 1);
}

TEST_F(StudioViewClock, TheBoxTopFaceIsShadedBeforeTheHitAndFlashesNearWhiteAtIt) {
  load();
  view_.set_move_effect(lg_script({lg_entry(wzxw::value(1, 0), 1)}), lg_script({lg_entry(wzxw::value(1, 0), 1)}), 7, 1,
                        1);
  ASSERT_TRUE(view_.play_once(1));
  Viewer::Impl& m = *view_.impl();
  ASSERT_TRUE(m.moves.box_on);
  // Looking down on the box from above and a little in front.
  const float eye[3] = {40, 200, 20}, target[3] = {40, 7, 0};
  view_.set_battle_camera_shot(eye, target, 12);
  int calm = -1, flash = -1;
  for (int f = 0; f < 200 && (calm < 0 || flash < 0); ++f) {
    const BoxPose b = box_pose(m.moves, m.user_side(), nullptr, f);
    if (calm < 0 && b.flash == 0 && b.push == 0 && b.tilt == 0) calm = f;
    if (flash < 0 && b.flash > 0.99f) flash = f;
  }
  ASSERT_GE(calm, 0);
  ASSERT_GT(flash, calm);
  view_.seek(1, calm);
  near(at(read(), kW / 2, kH / 2), {204, 196, 184}, 2);
  view_.seek(1, flash);
  const Pixel lit = at(read(), kW / 2, kH / 2);
  for (int c : lit) EXPECT_GE(c, 240);
}

TEST_F(StudioViewClock, TheFirstBlurFrameDrawsNoQuadAndTheNextBlendsThePictureBefore) {
  load();
  view_.set_move_effect(lg_script({lg_entry(wzxw::blur(0, 2, {{0.5f, 0.5f, 400}}))}), nullptr, 7, 1, 1);
  Viewer::Impl& m = *view_.impl();
  ASSERT_TRUE(view_.play_once(1));
  const auto blur_runs = [&] {
    int n = 0;
    for (const PRun& r : m.pruns) n += m.prev_group && r.tex == m.prev_group.Get();
    return n;
  };
  int frames = 0;
  for (; frames < 10 && !m.prev; ++frames) {
    advance_seconds(1.0 / 30);
    view_.render();
  }
  ASSERT_TRUE(m.prev) << "a playing blur keeps the frame's picture";
  EXPECT_EQ(blur_runs(), 0) << "the first blur frame has no picture before it";
  EXPECT_EQ(m.prev_frame, m.box_frame);
  advance_seconds(1.0 / 30);
  view_.render();
  ASSERT_EQ(blur_runs(), 1);
  for (const PRun& r : m.pruns)
    if (r.tex == m.prev_group.Get()) {
      EXPECT_EQ(r.pass, 1);
      EXPECT_TRUE(r.noz);
      EXPECT_EQ(m.pverts[r.first].prim[3], 127) << "half the picture before";
      EXPECT_EQ(m.pverts[r.first].kind, 0x480u);
    }
  // A held frame draws no blur.
  view_.seek(1, 5);
  EXPECT_EQ(blur_runs(), 0);
}

TEST_F(StudioViewClock, TheUserModelsFadeDrawsItBlendedOverWhatIsBehind) {
  view_.set_battle_camera(false);
  view_.render();
  const Pixel bg = at(read(), kW / 2, kH / 2);
  load();
  view_.render();
  const Pixel shown = at(read(), kW / 2, kH / 2);
  ASSERT_GT(abs(shown[0] - bg[0]) + abs(shown[1] - bg[1]) + abs(shown[2] - bg[2]), 12) << "the model is at the centre";
  for (uint8_t alpha : {0, 255}) {
    view_.set_move_effect(
        lg_script({lg_entry(wzxw::fade(0, 2, {{{128, 128, 128, alpha}, {128, 128, 128, alpha}, 400}}, 0, 1))}), nullptr,
        7, 1, 1);
    ASSERT_TRUE(view_.play_once(1));
    view_.seek(1, 0);
    const Pixel before = at(read(), kW / 2, kH / 2);
    view_.seek(1, 5);
    ASSERT_TRUE(view_.impl()->fades_now.fade_on[2]) << int(alpha);
    EXPECT_NEAR(view_.impl()->user_alpha, alpha / 255.0f, 1e-6);
    if (alpha == 0) near(at(read(), kW / 2, kH / 2), bg, 1);  // gone: only the background is left
    else near(at(read(), kW / 2, kH / 2), before, 3);  // whole: drawn as without the fade
    view_.stop_once();
  }
}

TEST_F(StudioViewClock, AfterImagesTrailTheUsersModelWhileItsBlurRuns) {
  view_.set_battle_camera(false);
  load();
  Viewer::Impl& m = *view_.impl();
  view_.set_move_effect(lg_script({lg_entry(wzxw::value(1, 0), 1)}), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 6);
  const std::vector<uint8_t> plain = read();
  EXPECT_TRUE(m.ghost_now.empty());
  view_.stop_once();
  // A model blur of n 40 from the first frame on.
  view_.set_move_effect(lg_script({lg_entry(wzxw::blur(0, 3, {{4.0f / 3, 4.0f / 3, 400}}, 0))}), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 6);
  ASSERT_FALSE(m.ghost_now.empty());
  EXPECT_GE(m.ghosts.size(), m.ghost_now.size());
  EXPECT_NE(read(), plain) << "the earlier poses show behind the model";
  // Held again at the same frame: the same picture.
  const std::vector<uint8_t> trailed = read();
  view_.seek(1, 3);
  view_.seek(1, 6);
  EXPECT_EQ(read(), trailed);
}

namespace {

// A model of one square from (-1, -1) to (1, 1) around its origin, facing +z.
wzxw::Bytes lg_square_model() {
  modeltest::Builder B;
  const int root = B.joint(-1, kpltest::Joint{});
  const uint32_t pos = B.a.floats({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
  const uint32_t nrm = B.a.floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
  kpltest::DisplayList dl;
  dl.prim(modeltest::kQuads, 4);
  for (uint16_t i : {0, 1, 2, 3}) dl.u16(i).u16(i);
  B.dobj(root, 0, {B.pobj({modeltest::pos_index16(pos), modeltest::nrm_index16(nrm)}, dl)});
  return B.finish();
}

}  // namespace

TEST_F(StudioViewClock, ABillboardOfASquareFillsAllFourCorners) {
  view_.set_battle_camera(false);
  load();
  view_.render();
  const std::vector<uint8_t> before = read();
  view_.set_move_effect(lg_script({lg_entry(wzxw::billboard(0, -1, 0, 0, lg_square_model()))}), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 3);
  ASSERT_EQ(view_.impl()->billboard_now.size(), 1u);
  const std::vector<uint8_t> covered = read();
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kW - 1, 0}, std::pair{0, kH - 1}, std::pair{kW - 1, kH - 1}}) {
    const Pixel a = at(before, x, y), b = at(covered, x, y);
    EXPECT_GT(abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]), 12) << "corner " << x << "," << y;
    EXPECT_EQ(at(covered, x, y), at(covered, kW / 2, kH / 2)) << "one colour over the view";
  }
}

TEST_F(StudioViewClock, ABillboardCoversTheViewInTheOverlayPass) {
  view_.set_battle_camera(false);
  load();
  view_.render();
  const std::vector<uint8_t> before = read();
  view_.set_move_effect(lg_script({lg_entry(wzxw::billboard(0, -1, 0, 0, modeltest::creature_model(0)))}), nullptr, 7,
                        1, 1);
  ASSERT_TRUE(view_.play_once(1));
  Viewer::Impl& m = *view_.impl();
  view_.seek(1, 0);
  EXPECT_TRUE(m.billboard_now.empty()) << "before its entry starts";
  view_.seek(1, 3);
  ASSERT_EQ(m.billboard_now.size(), 1u);
  const std::vector<uint8_t> covered = read();
  size_t changed = 0;
  for (size_t i = 0; i + 2 < covered.size(); i += 3)
    changed +=
        abs(covered[i] - before[i]) + abs(covered[i + 1] - before[i + 1]) + abs(covered[i + 2] - before[i + 2]) > 12;
  EXPECT_GT(changed, covered.size() / 3 / 4) << "a good part of the view is covered";
}

TEST_F(StudioViewClock, LeavesEntriesShareThePoolOfFiftyFourAndFallInTheMainPass) {
  view_.set_battle_camera(false);
  load();
  wzxw::LeavesParams lp;
  lp.count = 32;
  std::vector<wzxw::Entry> entries;
  for (int i = 0; i < 3; ++i) entries.push_back(lg_entry(wzxw::leaves(200, lp, modeltest::creature_model(1))));
  view_.set_move_effect(lg_script(entries), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  Viewer::Impl& m = *view_.impl();
  view_.seek(1, 4);
  ASSERT_EQ(m.leaf_inst.size(), 2u) << "the third entry gets none of the pool";
  size_t made[2] = {};
  int i = 0;
  for (const auto& [key, list] : m.leaf_inst) made[i++] = list.size();
  EXPECT_EQ(made[0] + made[1], 54u);
  EXPECT_EQ(std::max(made[0], made[1]), 32u);
  EXPECT_GT(m.leaves_now.size(), 0u);
  EXPECT_LE(m.leaves_now.size(), 54u);
  // The same frame reached again shows the same leaves.
  const std::vector<uint8_t> shown = read();
  view_.seek(1, 2);
  view_.seek(1, 4);
  EXPECT_EQ(read(), shown);
}

TEST_F(StudioViewClock, AWarpShiftsTheFrameDrawnSoFarInsideItsQuad) {
  view_.set_battle_camera(false);
  load();
  view_.set_move_effect(lg_script({lg_entry(wzxw::value(1, 0), 1)}), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 1);
  view_.seek(1, 1);
  const std::vector<uint8_t> plain = read();
  view_.stop_once();
  // A picture of full red: at strength s the frame is shifted by s x 255 / 640 of its width
  // and s x 255 / 480 of its height, which on this 64 x 48 view is 25.5 s pixels each way.
  const gamedisc::Bytes pic =
      gamedisc::texture_file(8, 8, 144, gamedisc::rgb5a3_texels(8, 8, [](int, int) { return uint16_t(0xFFFF); }));
  view_.set_move_effect(lg_script({lg_entry(wzxw::warp(400, 2, 0.05f, 4 / 25.5f, 0, pic))}), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  Viewer::Impl& m = *view_.impl();
  view_.seek(1, 1);
  view_.seek(1, 1);
  ASSERT_EQ(m.warps_now.size(), 1u) << "peak 0: at its largest on its first frame";
  EXPECT_TRUE(m.wpipe);
  EXPECT_NEAR(m.warps_now[0].at.half, 20, 1e-4);
  const std::vector<uint8_t> warped = read();
  ASSERT_NE(warped, plain);
  // Each pixel shows the one 4 to the right and 4 down: the model's edges move up and left.
  size_t same = 0, all = 0;
  for (int y = 0; y + 4 < kH; ++y)
    for (int x = 0; x + 4 < kW; ++x, ++all) {
      const Pixel a = at(warped, x, y), b = at(plain, x + 4, y + 4);
      same += abs(a[0] - b[0]) <= 2 && abs(a[1] - b[1]) <= 2 && abs(a[2] - b[2]) <= 2;
    }
  EXPECT_GT(same, all * 97 / 100);
}

namespace {

// The centre's brightness summed over a small square.
int lg_centre(const std::vector<uint8_t>& rgb, int w, int h) {
  int sum = 0;
  for (int y = h / 2 - 2; y <= h / 2 + 2; ++y)
    for (int x = w / 2 - 2; x <= w / 2 + 2; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
      sum += p[0] + p[1] + p[2];
    }
  return sum;
}

}  // namespace

TEST_F(StudioViewClock, TheEnvironmentMapMultipliesTheUserByTheSceneAroundItButNotAFullMesh) {
  view_.set_battle_camera(false);
  for (bool full : {false, true}) {
    VaskModel m{};
    ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &m));
    m.eye_texanim[2] = -1;
    // Every mesh with all eight stages taken: no room for the map's.
    if (full)
      for (int i = 0; i < m.mesh_count; ++i) {
        VaskMesh& mesh = m.meshes[i];
        for (int s = mesh.stage_count; s < 8; ++s) mesh.stages[s] = VaskTexStage{}, mesh.stages[s].texture = -1;
        mesh.stage_count = 8;
      }
    view_.set_model(&m);
    view_.set_move_effect(lg_script({lg_entry(wzxw::value(1, 0), 1)}), nullptr, 7, 1, 1);
    ASSERT_TRUE(view_.play_once(1));
    // Twice: the first frame after the model sets the camera that its billboards face.
    view_.seek(1, 3);
    view_.seek(1, 3);
    const std::vector<uint8_t> plain = read();
    view_.stop_once();
    // Mode 0 (reflection), type 0 (modulate), value 1 from the first frame.
    view_.set_move_effect(lg_script({lg_entry(wzxw::envmap(0, 0, 0, {{1, 1, 400}}))}), nullptr, 7, 1, 1);
    ASSERT_TRUE(view_.play_once(1));
    view_.seek(1, 3);
    Viewer::Impl& im = *view_.impl();
    ASSERT_TRUE(im.env.on);
    ASSERT_EQ(im.env_groups.size(), im.parts.size());
    const std::vector<uint8_t> mapped = read();
    if (full) {
      size_t diff = 0;
      for (size_t i = 0; i < mapped.size(); ++i) diff += mapped[i] != plain[i];
      EXPECT_EQ(diff, 0u) << "eight stages: drawn as without the map";
    } else {
      // Nothing is drawn around the user, so the picture it reflects is black.
      EXPECT_LT(lg_centre(mapped, kW, kH), lg_centre(plain, kW, kH) / 2) << "the reflection multiplies";
    }
    view_.stop_once();
  }
}
