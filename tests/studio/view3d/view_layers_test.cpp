// A move's fades, after-images and screen blur worked out from the frame alone: the later
// fade wins and an ended one clears, a record aimed at no layer is left out, the
// after-images of a blur that starts before the clock, and the blur's keys.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "../../support/wzx_writer.h"
#include "view_layers.hpp"

using namespace studio;

namespace {

// An effect entry starting `later` ticks after tick 0.
wzxw::Entry effect(wzxw::Payload p, int32_t later = 0) {
  wzxw::Entry e;
  e.type = 4;
  e.own_index = 1;
  e.timing[1] = -later;
  e.payload = std::move(p);
  return e;
}

wzxw::FadeKey hold(uint8_t r, uint8_t g, uint8_t b, int32_t len) { return {{r, g, b, 255}, {r, g, b, 255}, len}; }

// A move of one user script, played: its sequence runs from frame 1 (the user delay).
void play(MoveSet& mv, std::vector<wzxw::Entry> entries) {
  wzxw::File f;
  f.entries = std::move(entries);
  const wzxw::Bytes b = wzxw::write(f);
  VaskWzx* w = vask_wzx_read(b.data(), b.size());
  ASSERT_NE(w, nullptr);
  mv.set_move_effect(w, nullptr, 5, 1, 0, nullptr, nullptr);
  mv.seq.armed = true;
  ASSERT_TRUE(mv.seq_begin(0, nullptr, nullptr));
  ASSERT_EQ(mv.seq.first_frame, 1);
}

}  // namespace

TEST(ViewMoveLayers, TheLaterFadeWinsAndAnEndedFadeClears) {
  MoveSet mv;
  // Red from tick 0 for 200 ticks on the screen; blue from tick 10 for 6 ticks.
  play(mv, {effect(wzxw::fade(0, 0, {hold(255, 0, 0, 200)})), effect(wzxw::fade(0, 0, {hold(0, 0, 255, 6)}), 10)});
  FadesNow now;
  fades_at(mv, 3, 0, now);  // t 2: only the red has started
  ASSERT_TRUE(now.fade_on[0]);
  EXPECT_EQ(now.fade[0][0], 255);
  fades_at(mv, 7, 0, now);  // t 6: the blue started at t 5
  ASSERT_TRUE(now.fade_on[0]);
  EXPECT_EQ(now.fade[0][0], 0);
  EXPECT_EQ(now.fade[0][2], 255);
  fades_at(mv, 10, 0, now);  // the blue ran out: the screen clears though the red runs on
  EXPECT_FALSE(now.fade_on[0]);
  fades_at(mv, 10, -1, now);  // nothing plays once
  EXPECT_FALSE(now.fade_on[0]);
}

TEST(ViewMoveLayers, AFadeShowsOnlyWhileItsSequencesAnimationPlays) {
  const auto script = [](int target) {
    wzxw::File f;
    f.entries.push_back(effect(wzxw::fade(0, uint8_t(target), {hold(10, 20, 30, 400)})));
    const wzxw::Bytes b = wzxw::write(f);
    return vask_wzx_read(b.data(), b.size());
  };
  MoveSet mv;
  // The user's part fades the screen, the target's part its box.
  mv.set_move_effect(script(0), script(2), 5, 1, 0, nullptr, nullptr);
  mv.seq.armed = true;
  ASSERT_TRUE(mv.seq_begin(0, nullptr, nullptr));
  const int f = mv.tseq.first_frame + 1;
  FadesNow now;
  fades_at(mv, f, 0, now);
  EXPECT_TRUE(now.box_fade_on) << "the move's own animation";
  // Another animation played once stops the user's part; the target's still runs for the
  // move's animation, and its looks are not that animation's.
  mv.seq.running = false;
  ASSERT_TRUE(mv.tseq.running);
  fades_at(mv, f, 3, now);
  EXPECT_FALSE(now.box_fade_on);
  EXPECT_FALSE(now.fade_on[0]);
  // Nor before a sequence's first frame.
  mv.seq.running = true;
  fades_at(mv, mv.seq.first_frame - 1, 0, now);
  EXPECT_FALSE(now.fade_on[0]);
}

TEST(ViewMoveLayers, AFadeAimedBelowTheScreenIsLeftOut) {
  VaskWzxFade f{};
  f.count = 1;
  f.key[0] = {{9, 9, 9, 9}, {9, 9, 9, 9}, 100};
  f.target = -1;
  int64_t latest[4] = {-1, -1, -1, -1};
  FadesNow now;
  apply_fade(f, false, 0, 2, false, latest, now);
  apply_fade(f, true, 0, 2, false, latest, now);
  const FadesNow none;
  EXPECT_EQ(memcmp(&now, &none, sizeof now), 0) << "nothing lands before the first layer";
  for (int64_t k : latest) EXPECT_EQ(k, -1);
  // Values above 2 count as the model's layer, and 2 on the target side as the target's.
  f.target = 7;
  apply_fade(f, false, 0, 2, false, latest, now);
  EXPECT_TRUE(now.fade_on[2]);
  f.target = 2;
  apply_fade(f, true, 0, 2, false, latest, now);
  EXPECT_TRUE(now.box_fade_on);
  EXPECT_EQ(now.box_fade[0], 9);
}

TEST(ViewMoveLayers, AfterImagesOfABlurThatStartsBeforeTheClock) {
  MoveSet mv;
  // A model blur (form 3, target word 0) of 4/3: n = 40 after-images.
  play(mv, {effect(wzxw::blur(0, 3, {{4.0f / 3, 4.0f / 3, 400}}, 0))});
  std::vector<GhostAt> g;
  after_images(mv, 5, 0, 10.3, g);
  ASSERT_EQ(g.size(), 21u);
  for (size_t i = 0; i < g.size(); ++i) {
    EXPECT_FLOAT_EQ(g[i].time, 0.5f * float(i));
    const double r = double(i + 1) / 20;
    EXPECT_FLOAT_EQ(g[i].alpha, float(0.5 * r * r));
  }
  // Later in the clock they go back 20 frames from it.
  after_images(mv, 5, 0, 30.0, g);
  ASSERT_EQ(g.size(), 40u);
  EXPECT_FLOAT_EQ(g[0].time, 10.0f);
  after_images(mv, 0, 0, 10.3, g);
  EXPECT_TRUE(g.empty()) << "before the entry starts";
  after_images(mv, 5, 1, 10.3, g);
  EXPECT_TRUE(g.empty()) << "another animation plays";
  EXPECT_EQ(screen_blur(mv, 5, 0), 0.0f) << "a model blur is no screen blur";
}

TEST(ViewMoveLayers, TheScreenBlurFollowsItsKeysAndEnds) {
  MoveSet mv;
  play(mv, {effect(wzxw::blur(0, 2, {{0.5f, 0.5f, 4}, {0.0f, 1.0f, 8}}), 2)});
  // The entry starts at frame 1 + 1 = 2.
  struct Case {
    int f;
    float want;
  } cases[] = {{1, 0}, {2, 0.5f}, {3, 0.5f}, {4, 0.25f}, {5, 0.5f}, {6, 0.75f}, {7, 1.0f}, {8, 0}, {40, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(screen_blur(mv, c.f, 0), c.want) << c.f;
  EXPECT_EQ(screen_blur(mv, 3, -1), 0.0f);
  float v = 0;
  const VaskWzxValueKey huge[2] = {{0.3f, 0.3f, INT32_MAX}, {1, 1, INT32_MAX}};
  EXPECT_TRUE(walk_value_keys(huge, 2, (int64_t(1) << 30) + 10, v)) << "billions of ticks walk at once";
  EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST(ViewMoveLayers, LeavesEntriesShareOnePoolOfFiftyFour) {
  int pool = kLeafPool;
  EXPECT_EQ(leaf_share(32, pool), 32);
  EXPECT_EQ(leaf_share(32, pool), 22);
  EXPECT_EQ(leaf_share(32, pool), 0);
  pool = kLeafPool;
  EXPECT_EQ(leaf_share(40, pool), 32) << "at most 32 an entry";
  EXPECT_EQ(leaf_share(-3, pool), 0);
  EXPECT_EQ(pool, kLeafPool - 32);
}

TEST(ViewMoveLayers, TheBoxsFacesAreShadedAndFlashNearWhiteAtTheHit) {
  struct Case {
    float shade, flash;
    const uint8_t* fade;
    uint8_t want[3];
  } cases[] = {
      {1.0f, 0, nullptr, {204, 196, 184}},  // the top face before the hit
      {1.0f, 1, nullptr, {247, 246, 244}},  // the flash at t = 0
      {0.5f, 0, nullptr, {102, 98, 92}},  // the bottom face
  };
  for (const Case& c : cases) {
    uint8_t got[4];
    box_face_colour(c.shade, c.flash, c.fade, got);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], c.want[k]) << c.shade << " " << c.flash << " channel " << k;
    EXPECT_EQ(got[3], 255);
  }
  // The box's own fade scales by twice its channel and clamps.
  const uint8_t fade[4] = {255, 64, 0, 255};
  uint8_t got[4];
  box_face_colour(1.0f, 0, fade, got);
  EXPECT_EQ(got[0], 255);
  EXPECT_EQ(got[1], uint8_t(lroundf(0.77f * 64 * 2 / 255 * 255)));
  EXPECT_EQ(got[2], 0);
  EXPECT_EQ(kBoxFaces[0].normal[1], 1);
  EXPECT_EQ(kBoxFaces[5].shade, 0.5f);
}

TEST(ViewMoveLayers, TheEnvironmentMapStageTakesOneOfSixFlagValues) {
  struct Case {
    int mode, type;
    uint32_t flags;
  } cases[] = {{0, 0, 0x40081}, {0, 1, 0x30081}, {1, 0, 0x40085}, {1, 7, 0x30085}, {2, 0, 0x40086}, {-3, 2, 0x30086}};
  for (const Case& c : cases) EXPECT_EQ(env_stage_flags(c.mode, c.type), c.flags) << c.mode << " " << c.type;
}

TEST(ViewMoveLayers, TheLaterEnvironmentMapWinsWhileItsKeysRun) {
  MoveSet mv;
  // A map from tick 0 holding 0.25 for 40 ticks, another from tick 6 rising 0 to 1 over 8.
  play(mv, {effect(wzxw::envmap(0, 0, 0, {{0.25f, 0.25f, 40}})), effect(wzxw::envmap(0, 1, 1, {{0, 1, 8}}), 6)});
  EnvNow now;
  env_at(mv, 2, 0, true, now);  // t 1: only the first has started
  ASSERT_TRUE(now.on);
  EXPECT_EQ(now.em.mode, 0);
  EXPECT_FLOAT_EQ(now.value, 0.25f);
  env_at(mv, 6, 0, true, now);  // the second started at frame 4, 4 ticks in
  ASSERT_TRUE(now.on);
  EXPECT_EQ(now.em.mode, 1);
  EXPECT_FLOAT_EQ(now.value, 0.5f);
  env_at(mv, 9, 0, true, now);  // the second has run out: the first shows again
  ASSERT_TRUE(now.on);
  EXPECT_EQ(now.em.mode, 0);
  env_at(mv, 6, 0, false, now);
  EXPECT_FALSE(now.on) << "no user model to map";
  env_at(mv, 6, -1, true, now);
  EXPECT_FALSE(now.on);
}

TEST(ViewMoveLayers, AHeaderFlagPutsItsOwnerInTheOverlayPassTheUsersUntilTheTargetsShot) {
  const auto script = [](uint32_t flags) {
    wzxw::File f;
    f.flags = flags;
    f.entries.push_back(effect(wzxw::fade(0, 0, {hold(1, 2, 3, 400)})));
    const wzxw::Bytes b = wzxw::write(f);
    return vask_wzx_read(b.data(), b.size());
  };
  for (uint32_t uf : {0u, 2u})
    for (uint32_t tf : {0u, 2u}) {
      MoveSet mv;
      mv.set_move_effect(script(uf), script(tf), 5, 1, 0, nullptr, nullptr);
      mv.seq.armed = true;
      ASSERT_TRUE(mv.seq_begin(0, nullptr, nullptr));
      ASSERT_TRUE(mv.box_on);
      const Overlays before = overlays_at(mv, mv.tshot - 1, 0);
      const Overlays after = overlays_at(mv, mv.tshot, 0);
      EXPECT_EQ(before.user, uf == 2) << uf << " " << tf;
      EXPECT_FALSE(before.target);
      EXPECT_FALSE(after.user) << "the target's shot takes the screen";
      EXPECT_EQ(after.target, tf == 2) << uf << " " << tf;
      EXPECT_FALSE(overlays_at(mv, mv.tshot, -1).target) << "nothing plays";
    }
}
