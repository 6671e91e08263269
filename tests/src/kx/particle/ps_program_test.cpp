// The one particle program interpreter over a plain record: the commands both the game
// and the studio run alike, and the few the two are told to run apart, each under its
// side's rules, with the random draws given in order.
#include <string.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "particle/ps_program.h"

namespace {

using vask::ps_program::kGameRules;
using vask::ps_program::kStudioRules;
using vask::ps_program::Rules;
using vask::ps_program::Stop;

struct V {
  float x = 0, y = 0, z = 0;
};
struct Col {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
// Starts at unit scale and zero velocity. A record's gen pointer is null unless a test sets it,
// and no case here does.
struct Gen {
  uint16_t posFlags = 0;
  V scale{1, 1, 1}, vel;
};
// Carries the interpreter's position as well as its results: cmdPtr, cmdWait and the loop fields
// stay here between calls, so a second run on the same record resumes instead of starting over.
struct Rec {
  // Borrowed from the test's byte vector, which has to outlive each run that reads it.
  const uint8_t* cmdList = nullptr;
  uint16_t cmdPtr = 0, cmdMarkPtr = 0, cmdLoopPtr = 0, cmdWait = 0, life = 0;
  uint8_t loopCount = 0, poseNum = 0, palNum = 0, pJObjOfs = 0;
  uint32_t kind = 0;
  V pos, vel;
  Gen* gen = nullptr;
  Col primCol, envCol, primColTarget, envColTarget;
  uint16_t primColCount = 0, primColRemain = 0, envColCount = 0, envColRemain = 0;
  uint16_t sizeCount = 0, rotateCount = 0, aCmpCount = 0, aCmpRemain = 0;
  uint16_t matColCount = 0, matColRemain = 0, ambColCount = 0, ambColRemain = 0;
  float size = 0, sizeTarget = 0, grav = 0, fric = 0, rotate = 0, rotateTarget = 0, x68 = 0, trail = 1;
  uint8_t aCmpMode = 0, aCmpParam1 = 0, aCmpParam2 = 0, aCmpParam1Target = 0, aCmpParam2Target = 0;
  uint8_t matRGB = 0, matA = 0, ambRGB = 0, ambA = 0, matRGBTarget = 0, matATarget = 0, ambRGBTarget = 0,
          ambATarget = 0;
};

// Draws in the order given (0 once they run out), and what the program asked of its side.
struct Host {
  std::vector<float> draws;
  size_t next = 0;
  uint32_t budget = 1u << 20;
  int runaways = 0, spawns = 0;
  // Refuses at zero before subtracting, since the unsigned budget would otherwise wrap round to a
  // huge number.
  bool spend(Rec*) {
    if (budget == 0) return false;
    --budget;
    return true;
  }
  void runaway(Rec*, const char*) { ++runaways; }
  float rand() { return next < draws.size() ? draws[next++] : 0.0f; }
  // Poses 0 to 7 count as having an image, which covers the poses the cases below expect (7, 0 and
  // 1).
  bool has_image(const Rec*, uint8_t pose) { return pose < 8; }
  void turn(Rec*, V&) {}
  // The three spawn calls share one counter, so a check on it shows that a child was asked for but
  // not by which call.
  void spawn(Rec*, uint32_t, bool) { ++spawns; }
  void spawn_ref(Rec*, uint32_t, bool) { ++spawns; }
  void spawn_drawn(Rec*, uint32_t) { ++spawns; }
  void make_gen(Rec*, uint32_t, int32_t) {}
  void make_gen_ref(Rec*, uint32_t, int32_t) {}
  void deflect(Rec*, float) {}
  void deflect_gen(Rec*, float, float, float, float) {}
  void bake(Rec*) {}
  void aim(Rec*, uint8_t) {}
  bool pull(Rec*, uint8_t, float, float) { return false; }
  void first_pass(Rec*) {}
  void srt(Rec*, bool) {}
};

// Points the record at the bytes and passes their end as the limit, but leaves cmdPtr alone. The
// rules are a template argument, so each side needs its own call written out.
template <const Rules& R>
Stop run(Host& h, Rec& r, const std::vector<uint8_t>& bytes) {
  r.cmdList = bytes.data();
  return vask::ps_program::run<R>(h, &r, bytes.data() + bytes.size());
}

void put_float(std::vector<uint8_t>& b, float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  // Highest byte first, the order the program reads its floats in: 1.0f goes in as 3F 80 00 00.
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

struct Alike {
  const char* what;
  std::vector<uint8_t> bytes;
  std::vector<float> draws;
  std::function<void(Rec&)> setup;
  std::function<void(const Rec&, const Host&, Stop)> check;
};

// Builds a fresh host and record for each call, so neither draws nor state left by the game's run
// can reach the studio's.
template <const Rules& R>
void run_alike(const Alike& c) {
  Host h;
  h.draws = c.draws;
  Rec r;
  if (c.setup) c.setup(r);
  const Stop s = run<R>(h, r, c.bytes);
  c.check(r, h, s);
}

TEST(ParticleProgram, SharedCommandsActAlikeOnBothSides) {
  const std::vector<Alike> cases = {
      {"a long wait",
       {0x25, 0x10},
       {},
       nullptr,
       [](const Rec& r, const Host&, Stop s) {
         EXPECT_EQ(s, Stop::Waits);
         // The low five bits of 0x25 are the high part of the wait and the next byte is the low
         // part: 5 * 256 + 16 = 1296.
         EXPECT_EQ(r.cmdWait, 1296);
         EXPECT_EQ(r.cmdPtr, 2);
       }},
      {"a pose with its wait",
       {0x45, 0x07},
       {},
       nullptr,
       [](const Rec& r, const Host&, Stop s) {
         EXPECT_EQ(s, Stop::Waits);
         // The low five bits of 0x45 give the wait, 5, and the byte after it gives the pose.
         EXPECT_EQ(r.cmdWait, 5);
         EXPECT_EQ(r.poseNum, 7);
         EXPECT_TRUE(r.kind & 0x400u);
       }},
      {"blue at once",
       {0xC4, 0x00, 0x80, 0xFE},
       {},
       [](Rec& r) {
         // Four different values, so a write to the wrong channel would show.
         r.primCol = Col{1, 2, 3, 4};
       },
       [](const Rec& r, const Host&, Stop s) {
         EXPECT_EQ(s, Stop::Ends);
         EXPECT_EQ(r.primCol.r, 1);
         EXPECT_EQ(r.primCol.g, 2);
         EXPECT_EQ(r.primCol.b, 128);
         EXPECT_EQ(r.primCol.a, 4);
         EXPECT_EQ(r.primColCount, 0);
       }},
      {"a life of exactly 30",
       {0xA6, 0x00, 0x1E, 0x00, 0x00, 0x01},
       {0.9f},
       nullptr,
       [](const Rec& r, const Host&, Stop) { EXPECT_EQ(r.life, 30); }},
      {"the flip drawn off",
       {0xE4, 0x03, 0x01},
       {0.25f},
       [](Rec& r) { r.kind = 0x40000u; },
       [](const Rec& r, const Host&, Stop) { EXPECT_FALSE(r.kind & 0x40000u); }},
      {"a sure end by chance",
       {0xA7, 0x63, 0x01},
       {0.999f},
       nullptr,
       [](const Rec& r, const Host&, Stop s) {
         EXPECT_EQ(s, Stop::Ends);
         // Still zero because the program ended before the 0x01 after the command could set a
         // wait.
         EXPECT_EQ(r.cmdWait, 0);
       }},
      {"a child",
       {0xA4, 0x00, 0x02, 0x01},
       {},
       nullptr,
       [](const Rec&, const Host& h, Stop) { EXPECT_EQ(h.spawns, 1); }},
      {"a command cut short by the program's end",
       {0x00, 0xA0, 0x05},
       {},
       nullptr,
       [](const Rec& r, const Host& h, Stop s) {
         EXPECT_EQ(s, Stop::Ends);
         EXPECT_EQ(h.runaways, 1);
         // Stays on the 0xA0 at offset 1, past the 0x00 that did run. Its operands are incomplete,
         // so nothing of the command is applied.
         EXPECT_EQ(r.cmdPtr, 1);
         EXPECT_EQ(r.sizeTarget, 0.0f);
       }},
      {"a jump back with no wait",
       {0xFC, 0x00, 0xFD},
       {},
       nullptr,
       [](const Rec& r, const Host& h, Stop s) {
         // The stop is Ends and not Pauses on both sides, so the program is given up for good and
         // reported once.
         EXPECT_EQ(s, Stop::Ends);
         EXPECT_EQ(h.runaways, 1);
         EXPECT_EQ(r.cmdWait, 0);
       }},
  };
  for (const Alike& c : cases) {
    SCOPED_TRACE(c.what);
    run_alike<kGameRules>(c);
    run_alike<kStudioRules>(c);
  }
}

TEST(ParticleProgram, ALoopRunsItsBodyTheTimesItNames) {
  const std::vector<uint8_t> bytes = {0xFA, 0x03, 0x05, 0xFB, 0xFE};
  Host h;
  Rec r;
  // Counts calls that stop at the 0x05 inside the loop. Each call goes on past that wait without
  // counting it down, so three passes give three waits. The limit of 10 makes an endless loop fail
  // instead of hanging.
  int waits = 0;
  Stop s;
  while ((s = run<kGameRules>(h, r, bytes)) == Stop::Waits && waits < 10) ++waits;
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(s, Stop::Ends);
}

TEST(ParticleProgram, ASpentStepPausesAtTheCommandItReached) {
  const std::vector<uint8_t> bytes = {0x00, 0xA1, 0x05};
  Host h;
  // Enough for the 0x00 only; the 0xA1 at offset 1 finds nothing left to spend.
  h.budget = 1;
  Rec r;
  r.kind = 0x400u;
  EXPECT_EQ(run<kStudioRules>(h, r, bytes), Stop::Pauses);
  EXPECT_EQ(r.cmdPtr, 1);
  // A wait of one brings the program back to the same command on the next step.
  EXPECT_EQ(r.cmdWait, 1);
  EXPECT_TRUE(r.kind & 0x400u);
  h.budget = 10;
  EXPECT_EQ(run<kStudioRules>(h, r, bytes), Stop::Waits);
  // The bit was still set after the pause, so its clearing here shows that 0xA1 ran on the second
  // call and not before.
  EXPECT_FALSE(r.kind & 0x400u);
}

// One command whose effect each side's rules give apart.
struct Apart {
  const char* what;
  std::vector<uint8_t> bytes;
  std::vector<float> draws;
  std::function<void(Rec&)> setup;
  std::function<void(const Rec&)> game, studio;
};

// Takes the check separately because each side expects its own result; the stop reason is not
// looked at.
template <const Rules& R>
void run_apart(const Apart& c, const std::function<void(const Rec&)>& check) {
  Host h;
  h.draws = c.draws;
  Rec r;
  if (c.setup) c.setup(r);
  run<R>(h, r, c.bytes);
  check(r);
}

// Builds the spin command with its two floats, then a wait of 5 so that the run stops after the
// first step.
std::vector<uint8_t> spin(float speed, float accel) {
  std::vector<uint8_t> b = {0xF3, 0x00};
  put_float(b, speed);
  put_float(b, accel);
  b.push_back(0x05);
  return b;
}

// The spin case in units of 2^-126: half the acceleration is exactly 0x0.493893, which single
// precision rounds to 0x0.493894, and adding the speed's 0x1.02111e gives the game's 0x1.4b49b2.
// The exact sum, 0x1.4b49b1, rounded only once, gives the studio's 0x1.4b49b.
TEST(ParticleProgram, WhereTheSidesDifferEachRunsItsOwnRule) {
  // The smallest accelerations lose their last bit when halved in single precision.
  const float speed = -0x1.02111ep-126f, accel = -0x1.24e24cp-127f;
  // The drawn pose works out as 251 * 62925 / 65536 = 241 - 1/65536. Cut to 240 before 16 is
  // added, it makes 256, whose low byte is the game's 0. Added as a float, 257 - 1/65536 lies
  // halfway between two floats and rounds to 257, whose low byte is the studio's 1.
  const std::vector<Apart> cases = {
      {"the stepped jitter's target bits",
       {0xE9, 0x11, 0x00, 0x05, 0x01},
       {0.5f},
       nullptr,
       [](const Rec& r) {
         // The same command byte 0x11 reaches the env target in the game and the prim target in
         // the studio, so both are checked to show that the other one stayed put.
         EXPECT_EQ(r.primColTarget.r, 0);
         EXPECT_EQ(r.envColTarget.r, 5);
       },
       [](const Rec& r) {
         EXPECT_EQ(r.primColTarget.r, 5);
         EXPECT_EQ(r.envColTarget.r, 0);
       }},
      {"a negative jitter with a fraction",
       {0xBA, 0xFB, 0x00, 0x00, 0x00, 0x01},
       {0.95f},
       [](Rec& r) { r.primColTarget.r = 10; },
       [](const Rec& r) { EXPECT_EQ(r.primColTarget.r, 1); },
       [](const Rec& r) { EXPECT_EQ(r.primColTarget.r, 0); }},
      {"the stepped alpha's rounding",
       {0xE9, 0x18, 0x7B, 0x85, 0x01},
       {0.0f, 0.01f},
       [](Rec& r) { r.primColTarget.a = r.envColTarget.a = 100; },
       [](const Rec& r) {
         // From 100 the game steps down by 1 and the studio by 2, again on opposite targets.
         EXPECT_EQ(r.envColTarget.a, 99);
         EXPECT_EQ(r.primColTarget.a, 100);
       },
       [](const Rec& r) {
         EXPECT_EQ(r.primColTarget.a, 98);
         EXPECT_EQ(r.envColTarget.a, 100);
       }},
      {"a material change of no time with an alpha",
       {0xEA, 0x00, 0x09, 0x40, 0x20, 0x01},
       {},
       [](Rec& r) { r.matA = 255; },
       [](const Rec& r) {
         EXPECT_EQ(r.matRGB, 0x40);
         EXPECT_EQ(r.matA, 0x20);
       },
       [](const Rec& r) {
         EXPECT_EQ(r.matRGB, 0x40);
         // With a time of zero the studio sets the colour at once but moves only the target of the
         // alpha, while the game sets the alpha too.
         EXPECT_EQ(r.matA, 255);
         EXPECT_EQ(r.matATarget, 0x20);
       }},
      {"a material change naming no alpha",
       {0xEA, 0x05, 0x01, 0x40, 0x01},
       {},
       [](Rec& r) { r.matA = 200, r.matATarget = 7; },
       [](const Rec& r) { EXPECT_EQ(r.matATarget, 200); },
       [](const Rec& r) { EXPECT_EQ(r.matATarget, 7); }},
      {"a drawn pose whose float sum rounds up",
       {0xBC, 0x10, 0xFB, 0x01},
       {62925.0f / 65536.0f},
       nullptr,
       [](const Rec& r) { EXPECT_EQ(r.poseNum, 0); },
       [](const Rec& r) { EXPECT_EQ(r.poseNum, 1); }},
      {"a spin's first step",
       spin(speed, accel),
       {},
       nullptr,
       [](const Rec& r) { EXPECT_EQ(r.rotateTarget, -0x1.4b49b2p-126f); },
       [](const Rec& r) { EXPECT_EQ(r.rotateTarget, -0x1.4b49bp-126f); }},
  };
  for (const Apart& c : cases) {
    SCOPED_TRACE(c.what);
    run_apart<kGameRules>(c, c.game);
    run_apart<kStudioRules>(c, c.studio);
  }
}

}  // namespace
