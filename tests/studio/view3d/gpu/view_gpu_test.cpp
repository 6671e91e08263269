// The 3D view on the WebGPU device (Dawn on the software Vulkan driver here): models drawn
// into the page's texture and read back, the mouse through SDL's queue, the clock put in
// by the test, and the view's log lines.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "studio/compose.h"
#include "studio/log.h"
#include "studio/view_handle.h"
#include "studio/viewer.h"
#include "studio/window.h"
#include "support/game_disc_writer.h"
#include "support/gpu_wait.h"
#include "support/scoped_env.h"
#include "support/studio_model_writer.h"
#include "support/temp_folder.h"
#include "support/wzx_writer.h"
#include "vask/formats.hpp"
#include "viewer_impl.hpp"

#include "view_gpu_fixture.h"

namespace {

TEST_F(StudioView, BackgroundIsHiAtTheGradientCentreAndLoInTheTopCorners) {
  view_.set_colours({0.8f, 0.6f, 0.4f, 0}, {0.1f, 0.2f, 0.3f, 0});
  view_.render();
  const auto px = read();
  near(at(px, kW / 2, int(0.7 * kH)), {204, 153, 102}, 4);
  near(at(px, 0, 0), {26, 51, 77}, 2);
  near(at(px, kW - 1, 0), {26, 51, 77}, 2);
  EXPECT_EQ(view_.shared_frames(), 1);
}

TEST_F(StudioView, AnUnlitFaceKeepsItsColourUnderTheNeutralTint) {
  VaskModel m = blank_model(1);
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  colour(m.meshes[0], 200, 100, 50);
  show(m);
  near(at(read(), kW / 2, kH / 2), {200, 100, 50}, 2);
}

TEST_F(StudioView, TheStudioLightScalesByTheNormalsAngle) {
  VaskModel m = blank_model(1);
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  colour(m.meshes[0], 200, 200, 200);
  m.meshes[0].render_mode = 4;  // lit
  show(m);
  const Mat4 r = mul(mat_rot_x(0.15f), mat_rot_y(0));
  const float n[3] = {r[8], r[9], r[10]};
  const float l = sqrtf(0.16f + 0.64f + 0.36f);
  const float d = std::max(0.0f, (n[0] * 0.4f + n[1] * 0.8f + n[2] * 0.6f) / l);
  const int want = int(lroundf(std::min(1.0f, 200.0f / 255.0f * (0.45f + 0.65f * d)) * 255));
  near(at(read(), kW / 2, kH / 2), {want, want, want}, 3);
}

TEST_F(StudioView, ShinySwapRowExchangesRedAndBlue) {
  VaskModel m = blank_model(1);
  const float red[4] = {1, 0, 0, 1};
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, red);
  m.meshes[0].render_mode = 2;  // the vertex colour
  m.shiny_swap_on = 1;
  const uint8_t row[4] = {2, 1, 0, 3};
  memcpy(m.shiny_swap, row, 4);
  show(m);
  near(at(read(), kW / 2, kH / 2), {0, 0, 255}, 2);
}

TEST_F(StudioView, TheAlphaTestDiscardsAndBlendedPartsDrawOverOpaqueOnes) {
  view_.set_colours({0, 0, 0, 1}, {0, 0, 0, 1});
  VaskModel m = blank_model(3);
  // Mesh 0: blended white at half alpha in front; mesh 1: opaque red behind it; mesh 2: a
  // square whose alpha test never passes, on the left.
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0.1f, kWhite);
  colour(m.meshes[0], 255, 255, 255);
  m.meshes[0].alpha = 0.5f;
  m.meshes[0].render_mode = 1u << 30;
  square(m.meshes[1], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  colour(m.meshes[1], 255, 0, 0);
  square(m.meshes[2], -2.0f, -0.5f, -0.6f, 0.5f, 0, kWhite);
  colour(m.meshes[2], 0, 255, 0);
  m.meshes[2].has_pe = 1;
  const uint8_t pe[12] = {0x30, 0, 0, 0, 0, 1, 0, 0, 3, 0, 0, 7};
  memcpy(m.meshes[2].pe, pe, 12);
  show(m);
  ASSERT_EQ(view_.impl()->parts.size(), 3u);
  EXPECT_EQ(view_.impl()->parts.back().mesh, 0);
  const auto px = read();
  near(at(px, kW / 2, kH / 2), {255, 128, 128}, 3);
  near(at(px, 4, kH / 2), {0, 0, 0}, 1);
}

// Whatever the device (here a software one, which builds each pipeline's program at its
// first draw), the first frame of a model draws every part: the half-clear white square
// over the opaque red one, with two pipelines, shows pink at once, and with nothing
// moving the view's timer goes.
TEST_F(StudioView, TheFirstFrameOfAModelDrawsEveryPartOnAnyDevice) {
  view_.set_colours({0, 0, 0, 1}, {0, 0, 0, 1});
  VaskModel model = blank_model(2);
  square(model.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0.1f, kWhite);
  colour(model.meshes[0], 255, 255, 255);
  model.meshes[0].alpha = 0.5f;
  model.meshes[0].render_mode = 1u << 30;
  square(model.meshes[1], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  colour(model.meshes[1], 255, 0, 0);
  host_.calls.clear();
  show(model);
  ASSERT_EQ(view_.impl()->pipelines.size(), 2u);
  near(at(read(), kW / 2, kH / 2), {255, 128, 128}, 3);
  ASSERT_FALSE(host_.calls.empty());
  EXPECT_EQ(host_.calls.back(), "kill");
}

TEST_F(StudioView, PartsPutOpaqueFirstAndSkipEmptyOrDoublyCulledMeshes) {
  VaskModel m = blank_model(6);
  for (int i = 0; i < 4; ++i) square(m.meshes[i], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  m.meshes[0].render_mode = 1u << 30;
  m.meshes[3].render_mode = 1u << 30;
  square(m.meshes[5], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  m.meshes[5].cull = 3;
  view_.set_model(&m);
  const auto& parts = view_.impl()->parts;
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].mesh, 1);
  EXPECT_EQ(parts[1].mesh, 2);
  EXPECT_EQ(parts[2].mesh, 0);
  EXPECT_EQ(parts[3].mesh, 3);
  EXPECT_EQ(view_.impl()->posed.size(), 6u);
  EXPECT_EQ(view_.impl()->posed[5].size(), 6u);
  EXPECT_EQ(view_.impl()->shown.size(), 6u);
  EXPECT_TRUE(view_.has_model());
}

TEST_F(StudioView, TargetSizeClassesLayTheSidesOut) {
  VaskModel user = blank_model(1);
  square(user.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  user.size_class = 1;
  view_.set_model(&user);
  VaskModel target = blank_model(1);
  square(target.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  target.size_class = 2;
  view_.set_target_model(&target);
  EXPECT_EQ(target.meshes, nullptr);
  ASSERT_NE(view_.impl()->target, nullptr);
  EXPECT_EQ(view_.impl()->target->model.size_class, 2);
  EXPECT_EQ(view_.impl()->model.size_class, 1);
  EXPECT_FLOAT_EQ(view_.impl()->kUserX, -72);
  EXPECT_FLOAT_EQ(view_.impl()->kTargetX, 72);
  VaskModel five = blank_model(1);
  square(five.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  five.size_class = 5;
  view_.set_target_model(&five);
  EXPECT_FLOAT_EQ(view_.impl()->kUserX, -40);  // no factor beyond class 3
  view_.set_target_model(nullptr);
  EXPECT_FLOAT_EQ(view_.impl()->kUserX, -56);
}

TEST_F(StudioView, OnlyTheMeshesNamedByTheDebugListAreDrawn) {
  vasktest::ScopedEnv only;
  only.set("VASK_DEBUG_ONLY_MESHES", "13");
  view_.set_colours({0, 0, 0, 1}, {0, 0, 0, 1});
  VaskModel m = blank_model(14);
  const float c[4] = {1, 1, 1, 1};
  square(m.meshes[1], -2.0f, -0.5f, -0.7f, 0.5f, 0, c);
  colour(m.meshes[1], 0, 255, 0);
  square(m.meshes[3], 0.7f, -0.5f, 2.0f, 0.5f, 0, c);
  colour(m.meshes[3], 0, 255, 0);
  square(m.meshes[13], -0.3f, -0.3f, 0.3f, 0.3f, 0, c);
  colour(m.meshes[13], 255, 0, 0);
  show(m);
  const auto px = read();
  near(at(px, kW / 2, kH / 2), {255, 0, 0}, 1);
  near(at(px, 3, kH / 2), {0, 0, 0}, 1);
  near(at(px, kW - 4, kH / 2), {0, 0, 0}, 1);
}

TEST_F(StudioView, AnImageWithoutPixelsGetsWhiteAndKeepsTheIndicesAligned) {
  VaskModel m = blank_model(1);
  m.texture_count = 2;
  m.textures = static_cast<VaskImage*>(calloc(2, sizeof(VaskImage)));
  m.textures[0].width = 4, m.textures[0].height = 4;  // no pixels
  m.textures[1].width = 1, m.textures[1].height = 1;
  m.textures[1].rgba = static_cast<uint8_t*>(malloc(4));
  const uint8_t blue[4] = {0, 0, 255, 255};
  memcpy(m.textures[1].rgba, blue, 4);
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  colour(m.meshes[0], 255, 255, 255);
  m.meshes[0].stage_count = 1;
  m.meshes[0].stages[0].texture = 1;
  m.meshes[0].stages[0].flags = 1u | (4u << 16) | (5u << 20);  // diffuse channel, modulate
  m.meshes[0].stages[0].su = m.meshes[0].stages[0].sv = 1;
  show(m);
  EXPECT_EQ(view_.impl()->textures.size(), 2u);
  near(at(read(), kW / 2, kH / 2), {0, 0, 255}, 2);
}

// Three texture stages, the second with its own colour and alpha combiner, under the
// studio's light and the game's: stages past the mesh's count never combine, whatever
// their picture, and the colours are those the model program has always drawn.
TEST_F(StudioView, StagesCombineInOrderUpToTheMeshsCountUnderEitherLight) {
  view_.set_colours({0, 0, 0, 1}, {0, 0, 0, 1});
  const auto model = [] {
    VaskModel m = blank_model(1);
    const uint8_t colours[4][4] = {{200, 100, 50, 255}, {40, 80, 120, 128}, {10, 250, 90, 64}, {255, 255, 255, 255}};
    m.texture_count = 4;
    m.textures = static_cast<VaskImage*>(calloc(4, sizeof(VaskImage)));
    for (int i = 0; i < 4; ++i) {
      m.textures[i].width = m.textures[i].height = 1;
      m.textures[i].rgba = static_cast<uint8_t*>(malloc(4));
      memcpy(m.textures[i].rgba, colours[i], 4);
    }
    VaskMesh& mesh = m.meshes[0];
    square(mesh, -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
    colour(mesh, 230, 210, 190);
    mesh.render_mode = 4;  // lit
    mesh.stage_count = 3;
    // Modulate, then add, then blend by the stage's factor; the fourth stage would replace
    // everything with white if it were combined.
    const uint32_t ops[4][2] = {{4, 3}, {7, 6}, {3, 2}, {5, 4}};
    for (int s = 0; s < 4; ++s) {
      VaskTexStage& st = mesh.stages[s];
      st.texture = s;
      st.flags = (1u << 4) | (ops[s][0] << 16) | (ops[s][1] << 20);
      st.su = st.sv = 1;
      st.blending = 0.25f;
    }
    // The second stage's combiner: colour = d + (a + (b - a) * c), d the picture, a its
    // alpha, b the constant, c one half, scaled by 2 and clamped; alpha = the picture's
    // alpha minus the constant's red.
    VaskTexStage& tev = mesh.stages[1];
    tev.has_tev = 1;
    uint8_t* t = tev.tev;
    t[0] = 0, t[2] = 0, t[4] = 1, t[6] = 1, t[7] = 1;
    t[8] = 9, t[9] = 128, t[10] = 13, t[11] = 8;
    t[1] = 1, t[3] = 0, t[5] = 0;
    t[12] = 64, t[13] = 0, t[14] = 0, t[15] = 4;
    t[16] = 30, t[17] = 60, t[18] = 90, t[19] = 50;
    t[28] = 0x40 | 0x80;
    return m;
  };
  show(model());
  near(at(read(), kW / 2, kH / 2), {143, 187, 158}, 1);
  view_.set_game_lighting(true);
  show(model());
  near(at(read(), kW / 2, kH / 2), {93, 124, 105}, 1);
}

TEST_F(StudioView, DragsTurnTheModelAndTheReverseDragBringsItBack) {
  VaskModel m = blank_model(1);
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  colour(m.meshes[0], 255, 255, 255);
  show(m);
  pump();
  const auto before = read();
  push_mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, 10, 10);
  push_mouse(SDL_EVENT_MOUSE_MOTION, 110, 10);
  pump();
  EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "drag"), 1);
  EXPECT_FLOAT_EQ(host_.yaw_at_drag, 0);  // the shell hears of the drag before the first move
  const auto turned = read();
  EXPECT_NE(turned, before);
  push_mouse(SDL_EVENT_MOUSE_MOTION, 10, 10);
  push_mouse(SDL_EVENT_MOUSE_BUTTON_UP, 10, 10);
  const auto seen = pump();
  EXPECT_EQ(seen.count(kViewMoved), 1u);
  EXPECT_EQ(read(), before);
}

TEST_F(StudioView, PitchAndDistanceStopAtTheirLimitsAndADoubleClickResets) {
  push_mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, 0, 0);
  push_mouse(SDL_EVENT_MOUSE_MOTION, 0, 1000);
  pump();
  EXPECT_FLOAT_EQ(view_.impl()->pitch, 1.2f);
  push_mouse(SDL_EVENT_MOUSE_MOTION, 0, -2000);
  push_mouse(SDL_EVENT_MOUSE_BUTTON_UP, 0, -2000);
  pump();
  EXPECT_FLOAT_EQ(view_.impl()->pitch, -1.2f);
  for (int i = 0; i < 40; ++i) push_wheel(-1);
  pump();
  EXPECT_FLOAT_EQ(view_.impl()->dist, 3.0f);
  for (int i = 0; i < 40; ++i) push_wheel(1);
  pump();
  EXPECT_FLOAT_EQ(view_.impl()->dist, 0.4f);
  EXPECT_TRUE(view_.view_moved());
  push_mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, 5, 5, 2);
  pump();
  EXPECT_FALSE(view_.view_moved());
}

TEST_F(StudioView, TwoFrameRequestsPostOneAndAFrameLargerThanTheShareIsCut) {
  pump();
  view_.request_frame();
  view_.request_frame();
  EXPECT_EQ(pump()[kViewFrameRequest], 1);
  wgpu::Texture small = make_share(32, 32);
  ASSERT_TRUE(view_.share_into(small.Get(), 32, 32));
  view_.render();
  int w = 0, h = 0;
  view_.shared_frame_size(w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  EXPECT_FALSE(view_.share_into(small.Get(), 0, 32));
  view_.shared_frame_size(w, h);
  EXPECT_EQ(w, 0);
}

TEST_F(StudioView, AResizeIsSetUpOnceAndLogged) {
  view_.move(0, 0, 320, 240);
  view_.render();
  view_.move(0, 0, 640, 480);
  view_.render();
  view_.render();
  EXPECT_EQ(log_count("set up at 640x480 (was 320x240)"), 1u);
  EXPECT_EQ(view_.impl()->w, 640);
}

// A framed view draws at once at its new size, shown or cut, so that the picture it keeps
// while cut has the size it is placed at.
TEST_F(StudioView, AResizedFramedViewDrawsAtOnceShownOrCut) {
  VaskModel m = blank_model(1);
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  show(m);
  ASSERT_TRUE(view_.framed());
  for (bool cut : {false, true}) {
    view_.set_cut(cut);
    const int before = view_.shared_frames();
    const int w = cut ? 40 : 50;
    view_.move(0, 0, w, 30);
    EXPECT_EQ(view_.shared_frames(), before + 1) << "cut " << cut;
    EXPECT_EQ(view_.impl()->w, w) << "cut " << cut;
    view_.move(0, 0, w, 30);
    EXPECT_EQ(view_.shared_frames(), before + 1) << "the same place again, cut " << cut;
  }
}

TEST_F(StudioView, TheFrameWatchLogsFifteenBrightnessLines) {
  vasktest::ScopedEnv watch;
  watch.set("VASK_FRAME_WATCH", "1");
  VaskModel m = blank_model(1);
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  view_.set_model(&m);
  for (int i = 0; i < 20; ++i) view_.render();
  EXPECT_EQ(log_count("after the model change, frame"), 15u);
  EXPECT_EQ(log_count("after the model change, frame 14:"), 1u);
}

TEST_F(StudioView, ASecondViewAsksForNoDeviceAndBothGoCleanly) {
  Host other;
  Viewer second;
  ASSERT_TRUE(second.create(&other));
  EXPECT_EQ(log_count("texture sharing with the page: available"), 1u);
  EXPECT_EQ(log_count("adapter: "), 1u);
  second.set_rate(120);  // a pacer thread runs
  VaskModel m = blank_model(1);
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  second.set_spin(true);
  // Moving it onto a live view destroys that one first; the teardown joins the pacer.
  Viewer third;
  ASSERT_TRUE(third.create(&other));
  third = std::move(second);
  EXPECT_EQ(second.impl(), nullptr);
  ASSERT_NE(third.impl(), nullptr);
  EXPECT_EQ(third.impl()->owner, &third);
  EXPECT_TRUE(third.impl()->pacer.joinable());
  // The owner skips clearing its model: the teardown frees it; so does a second create.
  third.set_model(&m);
  VaskModel again = blank_model(1);
  square(again.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  ASSERT_TRUE(third.create(&other));
  third.set_model(&again);
  third.destroy();
  EXPECT_EQ(third.impl(), nullptr);
}

TEST_F(StudioView, RatesChooseTheTimerOrThePacer) {
  VaskModel m = blank_model(1);
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  view_.set_model(&m);
  host_.calls.clear();
  view_.set_spin(true);
  EXPECT_EQ(host_.calls.back(), "timer 16");
  view_.set_rate(64);
  EXPECT_EQ(host_.calls.back(), "timer 15");
  view_.set_rate(65);
  EXPECT_EQ(host_.calls.back(), "kill");
  EXPECT_TRUE(view_.impl()->pacer.joinable());
  view_.set_rate(-5);
  EXPECT_EQ(view_.rate(), 0);
  EXPECT_FALSE(view_.impl()->pacer.joinable());
  EXPECT_EQ(host_.calls.back(), "timer 16");
  view_.set_spin(false);
  EXPECT_EQ(host_.calls.back(), "kill");
}

TEST_F(StudioView, ParticlePicturesStayInTheirOwnSlotAndGroupsPast256GetNone) {
  gamedisc::ParticleGroup one;
  one.images = {gamedisc::Bytes(32, 0xFF)};
  // A bank of one group in slot 1, then a bank of 258 groups (the first of 300 pictures)
  // in slot 0, whose group 256 would fall on slot 1's key if groups were not bounded.
  const gamedisc::Bytes small = gamedisc::particle_file(0, 0, {}, {one});
  std::vector<gamedisc::ParticleGroup> many(258, one);
  many[0].num = 300;
  many[0].images.assign(300, gamedisc::Bytes(32, 0x80));
  const gamedisc::Bytes big = gamedisc::particle_file(0, 0, {}, many);
  VaskParticleBank* a = vask_particle_bank_read(small.data(), small.size());
  VaskParticleBank* b = vask_particle_bank_read(big.data(), big.size());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(vask_particle_group_count(b), 258);
  Viewer::Impl& m = *view_.impl();
  m.bank_textures(a, 1);
  ASSERT_EQ(m.ptex.count(1u << 16), 1u);
  const WGPUBindGroup slot1 = m.ptex.at(1u << 16).Get();
  m.bank_textures(b, 0);
  EXPECT_EQ(m.ptex.at(1u << 16).Get(), slot1);
  size_t slot0 = 0, group0 = 0;
  for (const auto& [key, group] : m.ptex) {
    if (key >> 16 == 0) ++slot0;
    if (key >> 8 == 0) ++group0;
  }
  EXPECT_EQ(group0, 256u);  // pictures past the 256th of a group get none
  EXPECT_EQ(slot0, 256u + 255u);  // and groups past 256 none
  vask_particle_bank_free(a);
  vask_particle_bank_free(b);
}

TEST_F(StudioView, ThePlainStageIsGreyUntilItIsLeftWhateverColoursCome) {
  view_.set_colours({0.8f, 0.2f, 0.2f, 1}, {0.8f, 0.2f, 0.2f, 1});
  view_.set_plain_stage(true);
  view_.set_colours({0.2f, 0.8f, 0.2f, 1}, {0.2f, 0.8f, 0.2f, 1});
  view_.render();
  near(at(read(), 0, 0), {127, 127, 127}, 1);
  view_.set_plain_stage(false);
  view_.render();
  near(at(read(), 0, 0), {51, 204, 51}, 1);
}

TEST_F(StudioView, APacerTickGivesWayToWaitingInput) {
  view_.render();
  const int frames = view_.shared_frames();
  view_.set_rate(120);
  view_.set_spin(true);  // the pacer runs; its ticks only ever set the flag
  ASSERT_TRUE(view_.impl()->pacer.joinable());
  SDL_Event key{};
  key.type = SDL_EVENT_KEY_DOWN;
  SDL_PushEvent(&key);
  SDL_Event tick{};
  tick.user.type = app_event_type();
  tick.user.code = kViewPacerTick;
  view_.impl()->pacer_pending = true;
  EXPECT_TRUE(view_.proc(tick));
  EXPECT_EQ(view_.shared_frames(), frames);  // nothing drawn: the input goes first
  SDL_FlushEvents(SDL_EVENT_KEY_DOWN, SDL_EVENT_KEY_DOWN);
  const float yaw = view_.impl()->yaw;
  view_.impl()->pacer_pending = true;
  EXPECT_TRUE(view_.proc(tick));
  EXPECT_EQ(view_.shared_frames(), frames + 1);
  EXPECT_NEAR(view_.impl()->yaw, yaw + 0.36f / 120, 1e-6);
  view_.set_spin(false);
  EXPECT_FALSE(view_.impl()->pacer.joinable());
}

TEST_F(StudioView, AMinimisedWindowsTicksDrawNothing) {
  VaskModel m = blank_model(1);
  square(m.meshes[0], -0.5f, -0.5f, 0.5f, 0.5f, 0, kWhite);
  view_.set_model(&m);
  view_.render();
  view_.set_spin(true);
  SDL_Event tick{};
  tick.user.type = app_event_type();
  tick.user.code = kViewPacerTick;
  struct Case {
    bool paced, minimised;
  } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  for (const Case& c : cases) {
    view_.set_rate(c.paced ? 120 : 0);
    host_.minimised = c.minimised;
    const int frames = view_.shared_frames();
    const float yaw = view_.impl()->yaw;
    if (c.paced) {
      view_.impl()->pacer_pending = true;
      EXPECT_TRUE(view_.proc(tick));
    } else {
      view_.timer_tick();
    }
    const int drawn = c.minimised ? 0 : 1;
    EXPECT_EQ(view_.shared_frames(), frames + drawn) << c.paced << c.minimised;
    EXPECT_NEAR(view_.impl()->yaw,
                yaw + (c.minimised ? 0
                       : c.paced   ? 0.36f / 120
                                   : 0.006f),
                1e-6)
        << c.paced << c.minimised;
  }
  view_.set_spin(false);
}

// ---- The clock over a writer-made model ----


// The shell reaches the view only through the maker the view library registers: the handle
// drives a Viewer of its own, whose timer lands in the shell's table for that window and
// goes with the view.
TEST_F(StudioViewClock, TheRegisteredMakerGivesTheShellAWorkingView) {
  register_view_handle_maker();
  TimerTable& timers = window_timers();
  timers.kill_all(9);
  const size_t before = timers.size();
  ViewHandle h = make_view_handle(9);
  ASSERT_TRUE(h.has_impl());
  EXPECT_FALSE(h.has_model());
  VaskModel m{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &m));
  h.set_model(&m);
  EXPECT_TRUE(h.has_model());
  EXPECT_EQ(h.animation_frames(1), 10);
  EXPECT_EQ(h.playing(), -1);
  EXPECT_TRUE(h.idle());
  EXPECT_EQ(timers.size(), before + 1);  // the idle runs on timer 1 of window 9
  h.seek(1, 4);
  EXPECT_EQ(h.playing(), 1);
  EXPECT_TRUE(h.held());
  EXPECT_EQ(h.once_frame(), 4);
  VaskModel room{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(1), &room));
  h.set_arena_model(&room);
  EXPECT_TRUE(h.has_arena_model());
  h.destroy();
  EXPECT_EQ(timers.size(), before);
  set_view_handle_maker(nullptr);
}

// The target's idle goes on across a play where it stood: into the play, out of it by
// stop_once, and at the end of the timeline.
TEST_F(StudioViewClock, TheTargetsIdleGoesOnFromWhereItStoodAcrossAPlay) {
  load();
  VaskModel t{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &t));
  view_.set_target_model(&t);
  ASSERT_TRUE(view_.impl()->has_target());
  const VaskModel& tm = view_.impl()->target->model;
  ASSERT_GE(tm.idle_animation, 0);
  ASSERT_EQ(int(floorf(vask_model_animation_length(&tm, tm.idle_animation))), 20);
  view_.render();
  advance_seconds(0.2);  // six frames of the idle
  view_.render();
  ASSERT_TRUE(view_.play_once(1));
  EXPECT_DOUBLE_EQ(view_.impl()->tgt_phase, 6);
  advance_seconds(0.1);  // three frames into the play
  view_.render();
  ASSERT_EQ(view_.once_frame(), 3);
  view_.stop_once();
  EXPECT_DOUBLE_EQ(view_.impl()->tgt_phase, 9);
  // A play that runs to its end hands over the target's frame at the timeline's last frame.
  ASSERT_TRUE(view_.play_once(1));
  EXPECT_DOUBLE_EQ(view_.impl()->tgt_phase, 9) << "no time went by since the stop";
  const int last = view_.timeline_frames(1) - 1;
  advance_seconds(double(last + 2) / 30);
  view_.render();
  EXPECT_EQ(view_.playing(), -1);
  EXPECT_DOUBLE_EQ(view_.impl()->tgt_phase, fmod(9.0 + last, 20.0));
  // A hold frame of a screenshot starts the target at its idle's frame 0.
  view_.hold_frame(4);
  ASSERT_TRUE(view_.play_once(1));
  EXPECT_DOUBLE_EQ(view_.impl()->tgt_phase, 0);
}

TEST_F(StudioViewClock, StoppingAPlayWithoutTheIdleShowsTheStandingPoseAtOnce) {
  load();
  view_.set_idle(false);
  ASSERT_TRUE(view_.play_once(1));
  advance_seconds(0.1);
  view_.render();
  ASSERT_GE(view_.impl()->anim_frame, 0);
  view_.set_paused(true);
  advance_seconds(1);
  view_.set_cut(true);
  const int frames = view_.shared_frames();
  view_.stop_once();
  EXPECT_EQ(view_.impl()->anim_frame, -1) << "the standing pose";
  EXPECT_EQ(view_.impl()->paused_at, view_.impl()->anim_start) << "the paused clock restarts at 0";
  EXPECT_EQ(view_.shared_frames(), frames + 1) << "a cut view draws at once";
}

// A target without an idle animation stands in its rest pose, placed beside the user.
TEST_F(StudioViewClock, ATargetWithoutAnIdleIsPosedAtRest) {
  load();
  VaskModel t{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &t));
  t.idle_animation = -1;
  view_.set_target_model(&t);
  view_.render();
  advance_seconds(0.1);
  view_.render();
  const Viewer::Impl::Inst& tg = *view_.impl()->target;
  bool placed = false;
  for (const auto& list : tg.posed)
    for (const VaskVertex& v : list) placed = placed || v.pos[2] > 1;
  EXPECT_TRUE(placed) << "the target's vertices stand kTargetX - kUserX along z";
}

// In smooth mode the target's idle follows the fractional clock, as the user's does.
TEST_F(StudioViewClock, TheTargetsIdleIsSmoothInSmoothMode) {
  load();
  VaskModel t{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &t));
  view_.set_target_model(&t);
  view_.set_rate(60);
  view_.set_idle(true);  // restarts the clock
  advance_seconds(0.05);  // 1.5 frames
  view_.render();
  const std::string line = "target anim " + std::to_string(view_.impl()->target->model.idle_animation) + " frame 1.50";
  EXPECT_EQ(log_count(line), 1u);
}

TEST_F(StudioViewClock, TimelinesClampsAndTheEndOfAPlay) {
  load();
  ASSERT_TRUE(view_.has_model());
  ASSERT_EQ(view_.animation_frames(1), 10);
  EXPECT_EQ(view_.timeline_frames(1), 55);
  view_.set_play_tail(1, 20);
  EXPECT_EQ(view_.timeline_frames(1), 75);
  int a = 0, f = 0;
  view_.impl()->user_anim(1, 25, a, f);
  EXPECT_EQ(f, 9);
  view_.impl()->user_anim(1, -3, a, f);
  EXPECT_EQ(f, 0);
  view_.set_play_tail(1, 0);
  view_.step(1, 5);  // starts held at frame 0
  EXPECT_EQ(view_.playing(), 1);
  EXPECT_TRUE(view_.held());
  EXPECT_EQ(view_.once_frame(), 0);
  view_.step(1, 1000);
  EXPECT_EQ(view_.once_frame(), 54);
  view_.step(1, -2000);
  EXPECT_EQ(view_.once_frame(), 0);
  view_.set_held(false);
  pump();
  advance_seconds(3);
  view_.render();
  view_.render();
  EXPECT_EQ(pump()[kViewPlayEnded], 1);
  EXPECT_EQ(view_.playing(), -1);
  EXPECT_FALSE(view_.held());
}

TEST_F(StudioViewClock, TheIdleAdvancesInWholeFramesAndStandsStillWhilePaused) {
  load();
  ASSERT_TRUE(view_.has_idle());
  // The first frame poses the billboards for the new camera: the second shows frame 0.
  view_.render();
  view_.render();
  const int first = view_.impl()->anim_frame;
  advance_seconds(0.1);  // three frames
  view_.render();
  EXPECT_EQ(view_.impl()->anim_frame, (first + 3) % 20);
  EXPECT_EQ(view_.impl()->anim_t, double(view_.impl()->anim_frame));
  view_.set_paused(true);
  advance_seconds(2);
  view_.render();
  EXPECT_EQ(view_.impl()->anim_frame, (first + 3) % 20);
  view_.set_paused(false);
  advance_seconds(0.034);  // a frame and a little
  view_.render();
  EXPECT_EQ(view_.impl()->anim_frame, (first + 4) % 20);
}

TEST_F(StudioViewClock, BlinksWaitTenFramesComeByOneHundredEightyAndRunAtHalfSpeed) {
  VaskModel m{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &m));
  m.eye_texanim[2] = 1;  // an animation of 10 frames: a blink of 20
  view_.set_model(&m);
  view_.set_blink_seed(12345);
  view_.render();
  view_.render();
  const Viewer::Impl& in = *view_.impl();
  // Frame by frame: when each blink starts and how long it runs.
  std::vector<int> starts, lengths;
  int since_end = 0, run = 0;
  bool was = false;
  for (int f = 1; f <= 1200; ++f) {
    advance_seconds(1.0 / 30 + 1e-6);
    view_.timer_tick();
    if (in.blinking && !was) {
      starts.push_back(f);
      EXPECT_GE(since_end, 10) << "a blink came too soon, frame " << f;
      EXPECT_LE(since_end, 180) << "no blink for too long, frame " << f;
      run = 0;
    }
    if (in.blinking) ++run;
    if (!in.blinking && was) lengths.push_back(run), since_end = 0;
    if (!in.blinking) ++since_end;
    was = in.blinking;
  }
  ASSERT_GE(starts.size(), 4u);
  for (int l : lengths) EXPECT_EQ(l, 20);
}

// The box around a model's shown corners over the given (animation, frame) samples.
void bounds_over(const VaskModel& m, const std::vector<std::pair<int, float>>& samples, float centre[3],
                 float& radius) {
  std::vector<std::vector<VaskVertex>> lists(size_t(m.mesh_count));
  std::vector<VaskVertex*> out;
  for (int i = 0; i < m.mesh_count; ++i)
    lists[size_t(i)].resize(size_t(m.meshes[i].vertex_count)), out.push_back(lists[size_t(i)].data());
  std::vector<uint8_t> shown(size_t(m.mesh_count), 1);
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const auto& [a, f] : samples) {
    ASSERT_TRUE(vask_model_pose(&m, a, f, out.data()));
    vask_model_visibility(&m, a, f, shown.data());
    for (size_t i = 0; i < lists.size(); ++i)
      if (shown[i])
        for (const VaskVertex& v : lists[i])
          for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v.pos[k]), hi[k] = std::max(hi[k], v.pos[k]);
  }
  float l2 = 0;
  for (int k = 0; k < 3; ++k) centre[k] = (lo[k] + hi[k]) / 2, l2 += (hi[k] - lo[k]) * (hi[k] - lo[k]);
  radius = std::max(sqrtf(l2) / 2, 0.001f);
}

TEST_F(StudioViewClock, FramingSamplesTheIdleInEighthsAndTheFramingAnimationInTwelfths) {
  VaskModel m{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &m));
  VaskModel copy{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &copy));
  ASSERT_EQ(floorf(vask_model_animation_length(&copy, 0)), 20);
  view_.set_model(&m);
  // An idle of 20 frames: 0, 2, 5, 7, 10, 12, 15, 17.
  std::vector<std::pair<int, float>> idle;
  for (float f : {0, 2, 5, 7, 10, 12, 15, 17}) idle.push_back({0, f});
  float c[3], r = 0;
  bounds_over(copy, idle, c, r);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(view_.impl()->centre[k], c[k], 1e-5) << k;
  EXPECT_NEAR(view_.impl()->radius, r, 1e-5);
  // With animation 1 (10 frames) for the framing: 0, 0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9 besides.
  view_.set_frame_animation(1);
  std::vector<std::pair<int, float>> both = idle;
  for (float f : {0, 0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9}) both.push_back({1, f});
  bounds_over(copy, both, c, r);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(view_.impl()->centre[k], c[k], 1e-5) << k;
  EXPECT_NEAR(view_.impl()->radius, r, 1e-5);
  vask_model_free(&copy);
}

TEST_F(StudioViewClock, TheDebugBlinkKeyShowsOnEveryIdleFrame) {
  vasktest::ScopedEnv env;
  env.set("VASK_DEBUG_BLINK", "2");
  VaskModel m{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &m));
  m.eye_texanim[2] = 1;
  view_.set_model(&m);
  view_.render();
  EXPECT_EQ(view_.impl()->blink_shown, 2.0f);
}

TEST_F(StudioViewClock, ACutViewKeepsItsClockStillUntilShownAgain) {
  load();
  view_.render();
  view_.render();
  const int frame = view_.impl()->anim_frame;
  view_.set_cut(true);
  EXPECT_TRUE(view_.cut());
  EXPECT_TRUE(view_.paused());
  view_.set_paused(false);  // stays paused while cut
  EXPECT_TRUE(view_.paused());
  advance_seconds(5);
  view_.set_cut(false);
  EXPECT_FALSE(view_.paused());
  view_.render();
  EXPECT_EQ(view_.impl()->anim_frame, frame);
  EXPECT_EQ(log_count("view cut (hidden, keeps its picture)"), 1u);
  EXPECT_EQ(log_count("view shown again"), 2u);  // SetUp shows it once
}

TEST_F(StudioViewClock, SlotAndEyeQueriesAnswerFromTheModel) {
  VaskModel m{};
  ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &m));
  m.slot_count = 11;
  for (int& a : m.slot_animation) a = -1;
  m.slot_animation[0] = 1;
  m.eye_texanim[0] = 1;
  m.eye_texanim[1] = m.eye_texanim[2] = -1;
  view_.set_model(&m);
  EXPECT_EQ(view_.animation_count(), 2);
  EXPECT_EQ(view_.slot_own(11), -2);
  EXPECT_EQ(view_.slot_own(17), -2);
  EXPECT_EQ(view_.slot_own(-1), -2);
  EXPECT_EQ(view_.slot_own(0), 1);
  EXPECT_EQ(view_.slot_animation(11), 1);  // falls back to slot 0
  EXPECT_EQ(view_.slot_animation(-1), -1);
  EXPECT_TRUE(view_.eye_animation(1));
  EXPECT_FALSE(view_.eye_animation(-1));
  EXPECT_FALSE(view_.eye_animation(0));
  EXPECT_EQ(view_.animation_frames(2), 0);
  EXPECT_EQ(view_.timeline_frames(-1), 0);
}

TEST_F(StudioViewClock, TheModelReadersSeedsLoadAndDrawWithoutAValidationError) {
  const auto& a = doredo::webgpu::api();
  const std::filesystem::path dir = std::filesystem::path(VASK_SOURCE_DIR) / "fuzz/corpus/studio_model_fuzz";
  int drawn = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    VaskModel m{};
    if (!vask::parse_kpl_model(bytes, &m)) {
      vask_model_free(&m);
      continue;
    }
    a.wgpuDevicePushErrorScope(doredo::webgpu::device().Get(), WGPUErrorFilter_Validation);
    view_.set_model(&m);
    view_.render();
    advance_seconds(0.2);
    view_.render();
    std::string error;
    WGPUPopErrorScopeCallbackInfo info{};
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUPopErrorScopeStatus, WGPUErrorType type, WGPUStringView message, void* out, void*) {
      if (type != WGPUErrorType_NoError) *static_cast<std::string*>(out) = std::string(message.data, message.length);
    };
    info.userdata1 = &error;
    const WGPUFuture f = a.wgpuDevicePopErrorScope(doredo::webgpu::device().Get(), info);
    ASSERT_TRUE(vask_test::wait_gpu(a, doredo::webgpu::instance().Get(), f, "the error scope"));
    EXPECT_EQ(error, "") << entry.path().filename();
    ++drawn;
  }
  EXPECT_GE(drawn, 3);
}

}  // namespace

// ---- A move's timing in the view ----

namespace {

// A user script for animation 1: an entry 13 ticks before tick 0 and, when asked, a screen
// blur of half from the first frame on.
VaskWzx* move_script(bool blur) {
  wzxw::File f;
  wzxw::Entry lead;
  lead.type = 1;
  lead.own_index = 1;
  lead.timing[1] = 13;
  lead.payload = wzxw::value(1, 0);
  f.entries.push_back(lead);
  if (blur) {
    wzxw::Entry b;
    b.type = 4;
    b.payload = wzxw::blur(0, 2, {{0.5f, 0.5f, 400}});
    f.entries.push_back(b);
  }
  const wzxw::Bytes bytes = wzxw::write(f);
  return vask_wzx_read(bytes.data(), bytes.size());
}

}  // namespace

TEST_F(StudioViewClock, AMovesLeadInLengthensItsTimelineAndItsPlaysSeedTheCamera) {
  load();
  ASSERT_EQ(view_.animation_frames(1), 10);
  view_.set_move_effect(move_script(false), nullptr, 7, 1, 1);
  EXPECT_EQ(view_.timeline_frames(1), 10 + 6 + 45);
  EXPECT_EQ(view_.timeline_frames(0), view_.animation_frames(0) + 45) << "another animation";
  EXPECT_EQ(view_.target_reaction(), -3);
  EXPECT_TRUE(view_.play_once(1));
  EXPECT_EQ(view_.impl()->plays, 1);
  EXPECT_EQ(view_.impl()->cam_seed, 0x9E3779B9u);
  EXPECT_TRUE(view_.impl()->moves.seq.running);
  EXPECT_TRUE(view_.play_once(0));
  EXPECT_FALSE(view_.impl()->moves.seq.running) << "another animation stops the move";
  EXPECT_TRUE(view_.play_once(1));
  EXPECT_EQ(view_.impl()->cam_seed, 2u * 0x9E3779B9u);
}

TEST_F(StudioViewClock, WalkingIntoAHeldBlurDrawsTheFramesBeforeIt) {
  for (bool blur : {false, true}) {
    load();
    view_.set_move_effect(move_script(blur), nullptr, 7, 1, 1);
    ASSERT_TRUE(view_.play_once(1));
    view_.hold_frame(10);
    const int before = view_.shared_frames();
    const size_t held_before = log_count("once 1 tl 10 |");
    view_.walk_into_hold(30);
    EXPECT_EQ(view_.shared_frames() - before, blur ? 10 : 0) << blur;
    // The frames drawn are 0 to 9; the hold frame itself is left for the next frame.
    for (int f = 0; f < 10; ++f)
      EXPECT_EQ(log_count("once 1 tl " + std::to_string(f) + " |") > 0, blur) << blur << " frame " << f;
    EXPECT_EQ(log_count("once 1 tl 10 |"), held_before) << blur;
    view_.hold_frame(-1);
    view_.stop_once();
  }
}

// A walk ends on its hold frame; a hold frame set afterwards is the one shown, not the
// frame the last walk reached.
TEST_F(StudioViewClock, ANewHoldFrameShowsItselfAfterAWalkIntoTheLastOne) {
  load();
  view_.set_move_effect(move_script(true), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.hold_frame(10);
  view_.walk_into_hold(30);
  view_.render();
  ASSERT_GT(log_count("once 1 tl 10 |"), 0u);
  const size_t five = log_count("once 1 tl 5 |"), ten = log_count("once 1 tl 10 |");
  view_.hold_frame(20);
  view_.render();
  EXPECT_GT(log_count("once 1 tl 20 |"), 0u) << "the new hold frame";
  EXPECT_EQ(log_count("once 1 tl 10 |"), ten) << "not the last walk's";
  view_.hold_frame(5);
  view_.render();
  EXPECT_GT(log_count("once 1 tl 5 |"), five);
  view_.hold_frame(-1);
  view_.stop_once();
}

// The shell's handle, which a screenshot asks: the frames a held blur blends, then the hold
// frame itself, so that the picture taken next shows it whole.
TEST_F(StudioViewClock, TheHandlesWalkIntoTheHoldDrawsTheHoldFrameAfterTheBlursFrames) {
  for (bool blur : {false, true}) {
    std::unique_ptr<ViewHandleImpl> handle = make_view_handle_impl(host_.window + 1);
    ASSERT_NE(handle, nullptr);
    handle->set_cut(false);
    handle->move(0, 0, kW, kH);
    wgpu::Texture texture = make_share(kW, kH);
    ASSERT_TRUE(handle->share_into(texture.Get(), kW, kH));
    VaskModel m{};
    ASSERT_TRUE(vask::parse_kpl_model(modeltest::creature_model(0), &m));
    m.eye_texanim[2] = -1;
    handle->set_model(&m);
    handle->set_move_effect(move_script(blur), nullptr, 7, 1, 1);
    ASSERT_TRUE(handle->play_once(1));
    handle->hold_frame(10);
    const int before = handle->shared_frames();
    const size_t held_before = log_count("once 1 tl 10 |");
    handle->walk_into_hold(30);
    EXPECT_EQ(handle->shared_frames() - before, (blur ? 10 : 0) + 1) << blur;
    EXPECT_EQ(log_count("once 1 tl 9 |") > 0, blur) << blur;
    EXPECT_GT(log_count("once 1 tl 10 |"), held_before) << blur;
    handle->share_into(nullptr, 0, 0);
  }
}

// ---- A move's effect models in the view ----

namespace {

// A user script for animation 1 whose one entry, on its first tick, brings an effect model:
// `file` as the model (an unreadable one brings none), playing its animation 1, drawn over
// the user's model in the overlay pass.
VaskWzx* fx_move_script(const wzxw::Bytes& file) {
  wzxw::File f;
  wzxw::Entry e;
  e.type = 2;
  e.payload = wzxw::model(1, file, 0, 0, 1);
  f.entries.push_back(e);
  const wzxw::Bytes bytes = wzxw::write(f);
  return vask_wzx_read(bytes.data(), bytes.size());
}

size_t fx_differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
    if (abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) > 12) ++n;
  return n;
}

}  // namespace

TEST_F(StudioViewClock, AMovesModelEntryShowsItsModelForItsOwnAnimationOnly) {
  // The same move without a readable model gives the pictures to compare with; the battle
  // camera, which each play seeds anew, stays off so that both plays share one camera.
  view_.set_battle_camera(false);
  load();
  view_.set_move_effect(fx_move_script(wzxw::Bytes(96, 0xAB)), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 4);
  EXPECT_TRUE(view_.impl()->fx_models.empty()) << "an unreadable model leaves nothing";
  EXPECT_EQ(view_.impl()->moves.seq.state[0], 2);
  const std::vector<uint8_t> plain4 = read();
  view_.seek(1, 14);
  const std::vector<uint8_t> plain14 = read();
  view_.stop_once();

  load();
  view_.set_move_effect(fx_move_script(modeltest::creature_model(2)), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 0);
  EXPECT_TRUE(view_.impl()->fx_models.empty()) << "the entry's tick is the user part's first frame";
  view_.seek(1, 4);
  ASSERT_EQ(view_.impl()->fx_models.size(), 1u);
  EXPECT_EQ(view_.impl()->moves.seq.state[0], 1);
  const FxModel& fm = view_.impl()->fx_models[0];
  EXPECT_EQ(fm.start, 1);
  EXPECT_EQ(fm.anim, 1);
  EXPECT_TRUE(fm.overlay);
  EXPECT_FALSE(fm.done);
  const std::vector<uint8_t> shown = read();
  EXPECT_GT(fx_differing(shown, plain4), 20u) << "the effect model is drawn over the user's";
  // Its ten frames over, the picture is the plain move's again.
  view_.seek(1, 14);
  EXPECT_TRUE(view_.impl()->fx_models[0].done);
  EXPECT_EQ(fx_differing(read(), plain14), 0u);
  // Stepping back replays the move from its start: one model, the same picture.
  view_.seek(1, 4);
  ASSERT_EQ(view_.impl()->fx_models.size(), 1u);
  EXPECT_EQ(read(), shown);
  // Another animation keeps the models but draws none of them.
  view_.stop_once();
  EXPECT_EQ(view_.impl()->fx_models.size(), 1u);
  view_.render();
  EXPECT_EQ(view_.impl()->fx_models.size(), 1u);
}

TEST_F(StudioViewClock, HoldingAMoveFrameGivesTheSameBytesHoweverItIsReached) {
  load();
  view_.set_move_effect(fx_move_script(modeltest::creature_model(2)), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 8);
  const std::vector<uint8_t> direct = read();
  view_.seek(1, 3);
  view_.seek(1, 8);
  EXPECT_EQ(read(), direct) << "stepped back and forth";
  for (int f = 0; f <= 8; ++f) view_.seek(1, f);
  EXPECT_EQ(read(), direct) << "walked frame by frame";
  EXPECT_EQ(view_.impl()->fx_models.size(), 1u);
}

// ---- Particles in the view ----

namespace {

// A creature whose idle fires emitter 5 at frames 0 and 10, its generators living
// `gen_life` frames.
void load_with_bank(Viewer& view, uint16_t gen_life) {
  std::vector<gamedisc::Bytes> emitters;
  for (int i = 0; i < 6; ++i) {
    gamedisc::Bytes e = gamedisc::emitter_record(0, 0, gamedisc::Bytes{0x3F, 0xFF});
    e[4] = uint8_t(gen_life >> 8), e[5] = uint8_t(gen_life);
    emitters.push_back(e);
  }
  const gamedisc::Bytes bank = gamedisc::particle_file(0, 0, emitters, {});
  VaskModel m{};
  ASSERT_TRUE(vask::parse_species_model(modeltest::creature_file(0, false, bank), false, &m));
  ASSERT_NE(m.particles, nullptr);
  m.eye_texanim[2] = -1;
  view.set_model(&m);
}

}  // namespace

TEST_F(StudioViewClock, FrameZeroKeysStartTwiceOnlyOnTheFirstPassAfterAReset) {
  load_with_bank(view_, 2000);
  Viewer::Impl& m = *view_.impl();
  ASSERT_NE(m.ps, nullptr);
  ASSERT_TRUE(view_.play_once(0));
  view_.seek(0, 0);
  EXPECT_EQ(m.live.size(), 2u) << "frame 0 right after the reset";
  view_.seek(0, 10);
  EXPECT_EQ(m.live.size(), 3u) << "frame 10 once";
  view_.seek(0, 19);
  view_.seek(0, 1);
  EXPECT_EQ(m.live.size(), 3u) << "a held loop stepped back stays as it is";
  view_.seek(0, 19);
  EXPECT_EQ(m.live.size(), 4u) << "forward again from frame 1: frame 10 once more";
  view_.seek(0, 21);
  EXPECT_EQ(m.live.size(), 5u) << "the loop comes round to frame 0 again: once";
  // Switching particles off and on starts from a clean system.
  view_.set_particles(false);
  EXPECT_TRUE(m.live.empty());
  view_.set_particles(true);
  view_.stop_once();
  ASSERT_TRUE(view_.play_once(0));
  view_.seek(0, 0);
  EXPECT_EQ(m.live.size(), 2u);
}

TEST_F(StudioViewClock, EndedGeneratorsLeaveTheLiveList) {
  load_with_bank(view_, 1);
  Viewer::Impl& m = *view_.impl();
  ASSERT_TRUE(view_.play_once(0));
  view_.seek(0, 0);
  for (int f = 1; f <= 8; ++f) view_.seek(0, f);
  EXPECT_TRUE(m.live.empty()) << "generators of one frame ended long ago";
  view_.set_particle_warmup(60);
  view_.stop_once();
  EXPECT_TRUE(view_.play_once(1));
  view_.seek(1, 2);
  EXPECT_EQ(m.sim_anim, 1);
  EXPECT_EQ(m.sim_frame, 5);
}

namespace {

// A user script for animation 1 whose one entry brings a model that, following in `follow`
// mode, carries the user by its joint 1 (follow 0: a model that carries nothing).
VaskWzx* carry_move_script(int follow) {
  wzxw::File f;
  wzxw::Entry e;
  e.type = 2;
  e.follow = follow;
  e.payload = wzxw::model(1, modeltest::creature_model(0), 1, 1, 0);
  f.entries.push_back(e);
  const wzxw::Bytes bytes = wzxw::write(f);
  return vask_wzx_read(bytes.data(), bytes.size());
}

}  // namespace

TEST_F(StudioViewClock, AModelThatCarriesTheUserMovesItsWholePose) {
  // One camera for both plays: the battle camera would choose its shots anew for each.
  view_.set_battle_camera(false);
  load();
  view_.set_move_effect(carry_move_script(0), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  // Twice: the first frame sets the camera that the billboards face.
  view_.seek(1, 5);
  view_.seek(1, 5);
  ASSERT_EQ(view_.impl()->fx_models.size(), 1u);
  EXPECT_FALSE(view_.impl()->fx_models[0].carry);
  const std::vector<std::vector<VaskVertex>> plain = view_.impl()->posed;
  const std::vector<uint8_t> plain_shown = view_.impl()->shown;
  view_.stop_once();

  view_.set_move_effect(carry_move_script(1), nullptr, 7, 1, 1);
  ASSERT_TRUE(view_.play_once(1));
  view_.seek(1, 5);
  view_.seek(1, 5);
  Viewer::Impl& m = *view_.impl();
  ASSERT_EQ(m.fx_models.size(), 1u);
  ASSERT_TRUE(m.fx_models[0].carry);
  float M[12];
  ASSERT_TRUE(m.carry_user_xf(5, M));
  EXPECT_GT(fabsf(M[9]) + fabsf(M[10]) + fabsf(M[11]), 0.01f) << "the carried joint lies off the carrier's root";
  float d[3];
  EXPECT_FALSE(m.carry_offset(true, 5, d)) << "it carries the user, not the target";
  ASSERT_EQ(m.posed.size(), plain.size());
  size_t checked = 0;
  // Meshes hidden at the frame keep whatever an earlier pose left in them.
  for (size_t i = 0; i < plain.size(); ++i)
    for (size_t k = 0; k < plain[i].size() && plain_shown[i] && m.shown[i]; ++k, ++checked)
      for (int r = 0; r < 3; ++r) {
        const float* p = plain[i][k].pos;
        EXPECT_NEAR(m.posed[i][k].pos[r], M[3 * r] * p[0] + M[3 * r + 1] * p[1] + M[3 * r + 2] * p[2] + M[9 + r], 1e-3);
      }
  EXPECT_GT(checked, 0u);
  view_.stop_once();
  EXPECT_FALSE(m.carry_user_xf(5, M)) << "nothing carries while no animation plays once";
}

TEST_F(StudioViewClock, SteppingAMoveBackReplaysItsParticlesFromAFreshSystem) {
  load_with_bank(view_, 2000);
  Viewer::Impl& m = *view_.impl();
  view_.set_move_effect(fx_move_script(wzxw::Bytes(96, 0xAB)), nullptr, 7, 1, 0);
  ASSERT_TRUE(view_.play_once(0));
  view_.seek(0, 12);
  ASSERT_EQ(m.live.size(), 3u) << "frame 0 twice after the reset, frame 10 once";
  const int particles = vask_particles_count(m.ps);
  view_.seek(0, 15);
  view_.seek(0, 12);
  EXPECT_EQ(m.live.size(), 3u) << "the replay starts from a fresh system";
  EXPECT_EQ(vask_particles_count(m.ps), particles);
  // A new play of the move starts afresh too.
  view_.stop_once();
  ASSERT_TRUE(view_.play_once(0));
  view_.seek(0, 12);
  EXPECT_EQ(m.live.size(), 3u);
  EXPECT_EQ(vask_particles_count(m.ps), particles);
}
