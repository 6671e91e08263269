// The move camera on real owners and sequences with the field camera recorded and the draws
// scripted: shot flags by sequence flags, trainers and owner shots; built shots of each
// motion with their exact draws, all made while the camera depth is raised; motion 4's
// length without the trainer doubling; a sequence's own camera animation; the owner shot
// following its joint and ending with its move; a pattern with moving segments played
// frame by frame.
#include <stdlib.h>

#include <map>
#include <regex>
#include <sstream>

#include "kx/kx_model.h"
#include "sequence_fixture.h"

namespace {

using namespace seqtest;

// The battle log is asked once per process: switch it on before anything asks.
const bool kBattleLogOn = (setenv("VASK_BATTLE_LOG", "1", 1), true);

struct HookCall {
  s32 phase;
  u32 value;
  std::vector<f32> vectors;
};
std::vector<HookCall> g_hook;

void record_hook(int32_t phase, void*, void*, uint32_t value, const float* a, const float* b, const float* c) {
  HookCall call{phase, value, {}};
  for (const float* v : {a, b, c}) {
    if (v != nullptr) call.vectors.insert(call.vectors.end(), v, v + 3);
  }
  g_hook.push_back(call);
}

class MoveCameraPlay : public SequenceFixture {
 protected:
  void SetUp() override {
    SequenceFixture::SetUp();
    g_hook.clear();
    pc_bcam_hook = record_hook;
  }

  // A creature whose model has a bound of extent (3, 4, 0) and centre heights 2 and 12.
  WazaEffect* owner(u32 model = 7, s32 size_class = 0) {
    WazaEffect* o = creature(model, size_class);
    EXPECT_NE(o, nullptr);
    if (o == nullptr) return nullptr;
    auto* m = reinterpret_cast<KXmodel*>(uintptr_t(o->model));
    m->bound.size = KXvec{3, 4, 0};
    m->bound.centerStart = KXvec{0, 2, 0};
    m->bound.centerEnd = KXvec{0, 12, 0};
    wazaSequenceOwnerSetVisibility(o, 1);
    return o;
  }

  // Starts sequence `id` (slot `slot`, part 4, a 30-tick timer) with `flags` on `o`.
  void start(WazaEffect* o, u32 id, u32 flags, s32 slot = 0, s32 camera_size = 0) {
    File f;
    f.slot = slot;
    f.flags = flags;
    f.mode = 6;
    f.camera_size = camera_size;
    f.entries = {at_tick(1, value(0, 30), 0)};
    place_file(id, f);
    ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, id, 4, 0), 1);
    fakes().camera.clear();
    g_hook.clear();
    wazaSequenceSysStartWaza(o, id, 4);
  }

  u32 phase_value(s32 phase) const {
    for (const HookCall& c : g_hook) {
      if (c.phase == phase) return c.value;
    }
    ADD_FAILURE() << "no hook call of phase " << phase;
    return 0xFFFFFFFFu;
  }
};

std::vector<std::string> without_fov(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.rfind("fov ", 0) != 0) out.push_back(c);
  }
  return out;
}

TEST_F(MoveCameraPlay, ShotFlagsFollowTheSequenceTheOwnerAndItsTrainer) {
  struct Case {
    const char* name;
    u32 flags;
    f32 z;
    bool trainer;
    u16 out;
    u32 shot;
  } cases[] = {
      {"close-up", 0x200000, 0, false, 0, 0x2},
      {"side", 0x200, 0, false, 0, 0x4},
      {"by depth, near side", 0x400000, -1, false, 0, 0x4},
      {"by depth, far side", 0x400000, 1, false, 0, 0x8},
      {"near distance", 0x400, 0, false, 0, 0x20},
      {"middle distance wins over far", 0x200 | 0x800 | 0x1000, 0, false, 0, 0x44},
      {"far distance", 0x1000, 0, false, 0, 0x80},
      {"trainer with one creature out", 0x200 | 0x400, 0, true, 1, 0x30},
      {"trainer with two creatures out", 0x400000 | 0x400, 1, true, 2, 0x21},
      {"trainer with none out", 0x200, 0, true, 0, 0x4},
  };
  WazaEffect* o = owner();
  ASSERT_NE(o, nullptr);
  u32 id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes().model_z = c.z;
    fakes().trainer_out = c.out;
    o->creature = c.trainer ? 0 : 1;
    start(o, id, c.flags | 0x8);
    EXPECT_EQ(phase_value(1), c.shot);
    EXPECT_EQ(phase_value(2), c.trainer ? 2u : 0u) << "twice the shift";
    EXPECT_EQ(battleCameraWazaGetOwner(), o);
    wazaSequenceSysStopWaza(o, id++, 4);
    EXPECT_EQ(battleCameraWazaGetOwner(), nullptr) << "the stop hands the camera back";
  }
}

TEST_F(MoveCameraPlay, OwnerShotsWhenNoSequenceHoldsTheCamera) {
  WazaEffect* o = owner();
  ASSERT_NE(o, nullptr);
  battleCameraStartOwner(o);
  EXPECT_EQ(phase_value(1), 0x4u);
  EXPECT_EQ(fakes().draws_outside, 0u) << "every draw filed as a camera draw";
  EXPECT_GT(fakes().draws, 0u);
  EXPECT_EQ(pc_move_camera_depth, 0);
  // A trainer with two creatures out keeps only bit 0x1 of the low bits.
  g_hook.clear();
  o->creature = 0;
  fakes().trainer_out = 2;
  battleCameraStartOwner(o);
  EXPECT_EQ(phase_value(1), 0x1u);
  EXPECT_EQ(phase_value(2), 2u);
  // While a sequence holds the camera, the random camera leaves it alone.
  o->creature = 1;
  start(o, 11, 0x8);
  g_hook.clear();
  battleCameraStartOwner(o);
  EXPECT_TRUE(g_hook.empty());
}

TEST_F(MoveCameraPlay, BuiltShotsPlaceTheCameraWithTheirDraws) {
  // Owner: extent (3, 4, 0) and size class 0 give distances 20 to 60, heights 6 to 12 and
  // yaws 0.3141593 to 1.0995574; slot 0's motion lasts 10 ticks (1/6 s at 60 Hz).
  struct Case {
    const char* name;
    u32 flags;
    std::vector<f32> randf;
    std::vector<u32> below;
    std::vector<std::string> calls;
    u32 draws;
  } cases[] = {
      {"fixed angle: distance, height, yaw; pattern row and its fall-back; field of view",
       0x8,
       {0.5f, 0.5f, 0.5f, 0.0f, 0.5f},
       {3},
       {"battle camera off", "mode 7", "move stop", "target 20000 2 2", "target 20000 2 -1", "distance 40.000",
        "height 9.000", "yaw 0.7069", "move 7 to 0.000,10.000,40.000 in 0.1667"},
       6},
      {"dolly out: the time is the larger of half the length and the drawn integer",
       0x10,
       {0.8f, 0.6f, 0.25f, 0.75f, 0.0f, 0.0f, 0.5f},
       {3},
       {"battle camera off", "mode 7", "move stop", "target 20000 2 2", "target 20000 2 -1", "distance 30.000",
        "height 6.000", "yaw 0.3142", "move 7 to 0.000,6.000,66.667 in 0.0833"},
       8},
      {"dolly in over the whole length",
       0x10,
       {0.7f, 0.1f, 0.25f, 0.75f, 1.0f, 1.0f, 0.5f},
       {},
       {"battle camera off", "mode 7", "move stop", "target 20000 2 2", "target 20000 2 -1", "distance 50.000",
        "height 12.000", "yaw 1.0996", "move 7 to 0.000,12.000,24.000 in 0.1667"},
       7},
      {"side pan",
       0x20,
       {0.5f, 0.0f, 1.0f, 0.9f, 0.5f},
       {5},
       {"battle camera off", "mode 7", "move stop", "target 20000 2 2", "target 20000 2 -1", "distance 50.000",
        "height 1.000", "yaw 0.0000", "eye -10.000,10.000,40.000", "move 7 to -40.000,10.000,40.000 in 0.1667"},
       6},
      {"orbit from the smaller yaw to the larger",
       0x40,
       {0.0f, 1.0f, 1.0f, 0.0f, 0.9f, 0.5f},
       {5},
       {"battle camera off", "mode 7", "move stop", "target 20000 2 2", "target 20000 2 -1", "distance 20.000",
        "height 12.000", "yaw 0.3142", "turn to 0.0000,1.0996,0.0000 in 0.1667"},
       7},
      {"wide view",
       0x1,
       {0.5f, 0.5f},
       {},
       {"battle camera off", "mode 7", "move stop", "target 20000 2 2", "target 20000 2 -1", "distance 50.000",
        "height 9.000", "yaw 0.7854", "move 7 to 0.000,10.000,40.000 in 0.1667"},
       2},
  };
  WazaEffect* o = owner();
  ASSERT_NE(o, nullptr);
  u32 id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes().randf.assign(c.randf.begin(), c.randf.end());
    fakes().below.assign(c.below.begin(), c.below.end());
    fakes().draws = fakes().draws_outside = 0;
    fakes().eye[0] = 0, fakes().eye[1] = 10, fakes().eye[2] = 40;
    start(o, id, c.flags);
    EXPECT_EQ(without_fov(fakes().camera), c.calls);
    EXPECT_EQ(fakes().draws, c.draws);
    EXPECT_EQ(fakes().draws_outside, 0u);
    EXPECT_TRUE(fakes().randf.empty() && fakes().below.empty()) << "every scripted draw taken";
    wazaSequenceSysStopWaza(o, id++, 4);
  }
}

TEST_F(MoveCameraPlay, TheChosenMotionIsLoggedAsALineOfItsOwn) {
  ASSERT_TRUE(kBattleLogOn);
  WazaEffect* o = owner();
  ASSERT_NE(o, nullptr);
  fakes().randf.assign({0.5f, 0.5f, 0.5f, 0.0f, 0.5f});
  fakes().below.assign({3});
  testing::internal::CaptureStdout();
  start(o, 20, 0x8);
  std::istringstream out(testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) {
    if (line.find("camera motion") != std::string::npos) lines.push_back(line);
  }
  // The fixed angle (3), the only motion the sequence offers, after none: its tag begins the
  // line and the retrace count is unsigned.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      lines[0], std::regex("\\[battle\\] camera motion 3 \\(last -1, options 1000\\) at retrace [0-9]+")))
      << lines[0];
}

TEST_F(MoveCameraPlay, TheFieldOfViewComesFromTheFraming) {
  WazaEffect* o = owner();
  ASSERT_NE(o, nullptr);
  // Fixed angle at distance 40 and height 9 (length 41): the framing size is the larger of
  // the height 4.8 and 0.75 x the size 3.4641, so low is 15 (clamped) and high
  // 2 x atan2(9.6, 41) = 26.357 degrees; the whole band with r 0.5 gives 20.678.
  fakes().randf = {0.5f, 0.5f, 0.5f, 0.0f, 0.5f};
  fakes().below = {3};
  start(o, 30, 0x8);
  EXPECT_NEAR(lbl_80478CDC, 20.678f, 0.002f);
  EXPECT_EQ(fakes().camera.back(), "fov 20.678");
  // Fewer than three key times: the field of view never changes.
  fakes().camera.clear();
  wazaSequenceSysUpdate();
  wazaSequenceSysUpdate();
  const std::vector<std::string> want = {"target offset 7 0.000,0.000,0.000 in 0.2", "fov 20.678",
                                         "target offset 7 0.000,0.000,0.000 in 0.2", "fov 20.678"};
  EXPECT_EQ(fakes().camera, want);
  EXPECT_EQ(g_hook.back().phase, 4);
  EXPECT_EQ(g_hook.back().value, 2u) << "the sequence's camera byte names the joint";
}

TEST_F(MoveCameraPlay, TheFarViewIgnoresTheTrainerDoubling) {
  // Model 314 takes motion 4; slot 1's key times 0, 10, 20, 30 make a length of 20 ticks,
  // doubled to 40 for a trainer everywhere but in this motion.
  WazaEffect* o = owner(314);
  ASSERT_NE(o, nullptr);
  o->creature = 0;
  u32 id = 40;
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "forward");
    o->facing = reverse ? -1 : 1;
    fakes().randf = {0.5f};
    start(o, id, 0, 1);
    const std::vector<std::string> want = {"battle camera off",
                                           "mode 7",
                                           "move stop",
                                           "target 20000 2 2",
                                           "target 20000 2 -1",
                                           "distance 110.000",
                                           "height 25.000",
                                           reverse ? "yaw -0.4712" : "yaw 0.4712",
                                           "move 7 to 0.000,10.000,40.000 in 0.3333"};
    EXPECT_EQ(without_fov(fakes().camera), want);
    EXPECT_EQ(phase_value(2), reverse ? 3u : 2u);
    EXPECT_EQ(wazaSequenceCameraParams.nearLength, 112.8051453f);
    wazaSequenceSysStopWaza(o, id++, 4);
  }
}

TEST_F(MoveCameraPlay, ASequenceWithACameraAnimationPlaysIt) {
  struct Case {
    const char* name;
    u32 flags;
    s8 facing;
    std::vector<std::string> calls;
    u32 reverse;
  } cases[] = {
      {"placed in the world, turned for the far side",
       0x4 | 0x2000000,
       -1,
       {"battle camera off", "camera animation 20000 4", "reverse 4", "move stop", "offset position 0.000,0.000,0.000",
        "offset rotation 0.0000,3.1416,0.0000", "offset scale 1.000,1.000,1.000"},
       4},
      {"the sequence's flag 0x80 keeps the far side forward",
       0x4 | 0x80 | 0x2000000,
       -1,
       {"battle camera off", "camera animation 20000 6", "reverse 0", "move stop", "offset position 0.000,0.000,0.000",
        "offset rotation 0.0000,3.1416,0.0000", "offset scale 1.000,1.000,1.000"},
       0},
      {"on the owner at its centre, scaled by its size class",
       0x4000,
       1,
       {"battle camera off", "camera animation 20000 8", "reverse 0", "move stop", "offset position 0.000,7.000,5.000",
        "offset rotation 0.0000,0.0000,0.0000", "offset scale 2.000,2.000,2.000"},
       0},
  };
  // The camera resource is the second of the file's ids: the owner took 1 and 2, and each
  // sequence takes two for its camera archive and camera.
  WazaEffect* o = owner(7, 2);
  ASSERT_NE(o, nullptr);
  fakes().model_z = 5;
  u32 id = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    o->facing = c.facing;
    start(o, id, c.flags, 0, 64);
    EXPECT_EQ(fakes().camera, c.calls);
    EXPECT_EQ(phase_value(3), c.reverse);
    EXPECT_EQ(fakes().draws, 0u) << "an animated camera draws nothing";
    fakes().camera.clear();
    wazaSequenceSysUpdate();
    EXPECT_TRUE(fakes().camera.empty()) << "the animation is left alone";
    wazaSequenceSysStopWaza(o, id++, 4);
    const std::vector<std::string> end = {"camera animation stop", "reverse 0"};
    EXPECT_EQ(fakes().camera, end);
  }
}

TEST_F(MoveCameraPlay, AnOwnerShotEndsWithItsMove) {
  WazaEffect* o = owner();
  ASSERT_NE(o, nullptr);
  battleCameraStartOwner(o);
  fakes().camera.clear();
  battleCameraUpdateWaza();
  EXPECT_EQ(battleCameraWazaGetOwner(), o);
  fakes().move_ended = 1;
  fakes().camera.clear();
  battleCameraUpdateWaza();
  EXPECT_EQ(fakes().camera.back(), "reverse 0");
  EXPECT_EQ(fakes().camera[fakes().camera.size() - 2], "mode 8");
  EXPECT_EQ(battleCameraWazaGetOwner(), nullptr);
  // In the move viewer the free camera comes back after it.
  fakes().move_ended = 0;
  fakes().version_minor = 2;
  battleCameraStartOwner(o);
  fakes().camera.clear();
  battleCameraEndOwnerWaza(o);
  const std::vector<std::string> want = {"mode 8", "reverse 0", "mode 2"};
  EXPECT_EQ(fakes().camera, want);
  // Nothing holds the camera now: handing it back changes nothing.
  fakes().camera.clear();
  battleCameraEndWaza();
  EXPECT_TRUE(fakes().camera.empty());
}

// The shot log on the real camera: the start, aim and pick of an owner shot in that order,
// a frame record per update while the owner holds the camera, and the end once it moves on.
TEST_F(MoveCameraPlay, TheShotLogFollowsARealOwnerShotFromItsStartToItsEnd) {
  WazaEffect* o = owner();
  ASSERT_NE(o, nullptr);
  pc_bcam_log_reset();
  setenv("VASK_BCAM_LOG", "1", 1);
  testing::internal::CaptureStdout();
  pc_bcam_log_frame(1);
  battleCameraStartOwner(o);
  battleCameraUpdateWaza();
  pc_bcam_log_frame(2);
  fakes().move_ended = 1;
  battleCameraUpdateWaza();
  pc_bcam_log_frame(3);
  const std::string out = testing::internal::GetCapturedStdout();
  unsetenv("VASK_BCAM_LOG");
  pc_bcam_log_reset();
  std::vector<std::string> tags;
  for (size_t at = 0; (at = out.find("[bcam] ", at)) != std::string::npos; at += 7) {
    const size_t word = at + 7;
    tags.push_back(out.substr(word, out.find(' ', word) - word));
  }
  const std::vector<std::string> want = {"log", "start", "aim", "picked", "frame", "end"};
  EXPECT_EQ(tags, want) << out;
  EXPECT_NE(out.find("[bcam] start shot=1 "), std::string::npos) << out;
  EXPECT_NE(out.find(" seq=idle "), std::string::npos) << out;
  EXPECT_NE(out.find("[bcam] picked shot=1 kind=proc "), std::string::npos) << out;
  EXPECT_NE(out.find("[bcam] frame shot=1 n=1 frame=2 "), std::string::npos) << out;
  EXPECT_NE(out.find("[bcam] end shot=1 frames=1 frame="), std::string::npos) << out;
  EXPECT_NE(out.find(" why=ended\n"), std::string::npos) << out;
}

TEST_F(MoveCameraPlay, FieldOfViewKeysPlayOverTheFrames) {
  // Slot 1's key times 0, 40, 100, 130: segment 1 spans 0 to 40, segment 2 40 to 100.
  OwnerFile file;
  file.table = {record({0, 10}), record({0, 40, 100, 130})};
  creature_row(12, 0x20C);
  place(kOwnerGroup, 0x20C, write_owner(file));
  auto* o = static_cast<WazaEffect*>(wazaSequenceVexlornCreate(12, 0, 0));
  ASSERT_NE(o, nullptr);
  auto* m = reinterpret_cast<KXmodel*>(uintptr_t(o->model));
  m->bound.size = KXvec{3, 4, 0};
  m->bound.centerStart = KXvec{0, 2, 0};
  m->bound.centerEnd = KXvec{0, 12, 0};
  wazaSequenceOwnerSetVisibility(o, 1);
  // Row 0 of the short table, always taken: the first value from the whole band; segment 1
  // (type 3) moves to the band [0.75, 1] over 12 ticks from its start; segment 2 (type 4) to
  // [0, 0.2] over 20 ticks ending at its end.
  u32 row[19] = {};
  const f32 weight = 1.0f;
  memcpy(&row[0], &weight, 4);
  row[1] = 3, row[2] = 1, row[7] = 7, row[8] = 4, row[9] = 0;
  row[10] = 4, row[11] = 2, row[17] = 1, row[18] = 2;
  memcpy(lbl_80371F60, row, sizeof row);
  // Fixed angle at distance 40, height 9: every length is 41, low 15 and high 26.357.
  fakes().randf = {0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 1.0f};
  File f;
  f.slot = 1;
  f.flags = 0x8;
  f.mode = 6;
  f.entries = {at_tick(1, value(0, 120), 0)};
  place_file(60, f);
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 60, 4, 0), 1);
  wazaSequenceSysStartWaza(o, 60, 4);
  EXPECT_TRUE(fakes().randf.empty()) << "seven draws: place, pattern row, three values";
  const f32 v0 = 20.678f, v1 = 23.518f, v2 = 17.271f;
  EXPECT_NEAR(lbl_804673D4[0].start, v0, 0.002f);
  EXPECT_NEAR(lbl_804673D4[0].end, v1, 0.002f);
  EXPECT_EQ(lbl_804673D4[0].startFrame, 0);
  EXPECT_EQ(lbl_804673D4[0].endFrame, 12);
  EXPECT_NEAR(lbl_804673D4[1].end, v2, 0.002f);
  EXPECT_EQ(lbl_804673D4[1].startFrame, 80);
  EXPECT_EQ(lbl_804673D4[1].endFrame, 100);
  std::map<int, f32> seen;
  for (int frame = 1; frame <= 110; ++frame) {
    wazaSequenceSysUpdate();
    seen[frame] = lbl_80478CDC;
  }
  const std::pair<int, f32> want[] = {
      {1, v0 + (v1 - v0) / 12},       {6, (v0 + v1) / 2}, {12, v1}, {50, v1}, {80, v1}, {90, (v1 + v2) / 2},
      {99, v1 + (v2 - v1) * 19 / 20}, {100, v2},          {110, v2}};
  for (const auto& [frame, fov] : want) EXPECT_NEAR(seen[frame], fov, 0.002f) << "frame " << frame;
  EXPECT_EQ(fakes().draws_outside, 0u) << "no draws after the shot is built";
  wazaSequenceSysStopWaza(o, 60, 4);
}

}  // namespace
