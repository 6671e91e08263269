// The healing counter's two scenes through the recorders of room_event_fakes.cpp: the
// plain heal's fades, music and ten-pass waits, and the ball machine's turn, balls, song,
// machine animation and timed waits. The party is made of real creature records over
// published species; the balls, the attendant, the machine and the sound calls answer from
// the substitutes below while a test here runs. The refresh rate is 4 so that the
// machine's 0.5 s wait is two yields and its 0.7 s waits three.
#include <gtest/gtest.h>

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "field/field.h"
#include "field/healing.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "people/people.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "room_event_fakes.h"
#include "src/game/records/records_fixture.h"

namespace healing_test {
namespace {

using roomtest::g;
using roomtest::rec;

// The substitute for peopleFind resolves this pair alone; a lookup with other numbers gets null.
constexpr u32 kAttendantGroup = 5, kAttendantId = 7;
constexpr u32 kMachineGroup = 0x20, kMachineModel = 0x00651003;
// The same bits as -1 in a u32, which the sound lookup below returns when no song owns the
// resource.
constexpr u32 kNoSound = 0xFFFFFFFFu;

// State shared by the substitutes below. While `on` is false each of them forwards to the real
// function, so other tests in the same program are not affected.
struct Scene {
  bool on = false;
  bool attendant = true;
  u32 musicOwner = 42;  // the sound owning the field music's resource (-1: none)
  u32 pausedMusic = 42;  // what the plain heal's music pause hands back
  // Balls opened so far, and so the index of the next slot of g_balls. Freeing a ball does not
  // lower it; only a fresh Scene does.
  int balls = 0;
};
Scene s;
// Only the addresses of these bytes matter: they stand as model handles that ball_of turns back
// into indices.
u8 g_balls[6];
KXmodel g_attendantModel;
PeopleEntry g_attendant;

// Turns a model handle into the order in which its ball was opened. Any other model gives -1, so a
// stray call shows up in the record as, for example, "free -1".
int ball_of(const void* m) {
  for (int i = 0; i < 6; ++i) {
    if (m == &g_balls[i]) return i;
  }
  return -1;
}

}  // namespace

extern "C" {
// With the linker's --wrap option, calls to a wrapped symbol land in its __wrap_ function, and the
// __real_ name reaches the original definition.
void* __real_KXresFindById(u32 id);
void* __real_floorOpenObject(u32 objectId);
PeopleEntry* __real_peopleFind(u32 group, u32 index);
void __real_KXpartFree(void* part);
void __real_KXmodelSetPosition(void* model, const KXvec* p);
void __real_KXmodelSetScale(void* model, const KXvec* p);
void __real_KXmodelEnableModulation(KXmodel* m, const u8 rgba[4]);
void __real_KXmodelSetVisibility(void* model, u8 shown);
void __real_KXmodelFree(void* model);
u32 __real_soundStartRaw(u32 id, u32 start, u32 volume);
u32 __real_fn_801662E8(u32 ownerGroup, u32 ownerId);
u32 __real_soundPauseSong(u32 id, u32 time);
u32 __real_soundPauseMusic(void);
void __real_soundResumeMusic(u32 id);

// The machine is the room-event recorders' model of its resource id.
void* __wrap_KXresFindById(u32 id) {
  if (!s.on) return __real_KXresFindById(id);
  // The handle is a number derived from the id, not memory: 0x00651003 gives 0x00652003. It must
  // not be dereferenced. count() is used because operator[] would insert the missing model.
  return g.models.count(id) ? reinterpret_cast<void*>(uintptr_t(id) + 0x1000u) : nullptr;
}
void* __wrap_floorOpenObject(u32 objectId) {
  if (!s.on) return __real_floorOpenObject(objectId);
  rec("ball %X", objectId);
  // Slots are handed out in opening order; a seventh open gets null and leaves the count at 6.
  return s.balls < 6 ? &g_balls[s.balls++] : nullptr;
}
PeopleEntry* __wrap_peopleFind(u32 group, u32 index) {
  if (!s.on) return __real_peopleFind(group, index);
  if (!s.attendant || group != kAttendantGroup || index != kAttendantId) return nullptr;
  // The flag is copied from the recorders at each lookup, so it changes only when the entry is
  // looked up again.
  g_attendant.turning = g.turning > 0 ? 1 : 0;
  return &g_attendant;
}
void __wrap_KXpartFree(void* part) {
  // Dropped without a record while the scene is on, so the expected sequences hold no line for it.
  if (!s.on) __real_KXpartFree(part);
}
void __wrap_KXmodelSetPosition(void* model, const KXvec* p) {
  if (!s.on) return __real_KXmodelSetPosition(model, p);
  rec("at %d %g %g %g", ball_of(model), double(p->x), double(p->y), double(p->z));
}
void __wrap_KXmodelSetScale(void* model, const KXvec* p) {
  if (!s.on) return __real_KXmodelSetScale(model, p);
  rec("scale %d %g %g %g", ball_of(model), double(p->x), double(p->y), double(p->z));
}
void __wrap_KXmodelEnableModulation(KXmodel* m, const u8 rgba[4]) {
  if (!s.on) return __real_KXmodelEnableModulation(m, rgba);
  rec("tint %d %X %X %X %X", ball_of(m), rgba[0], rgba[1], rgba[2], rgba[3]);
}
void __wrap_KXmodelSetVisibility(void* model, u8 shown) {
  if (!s.on) return __real_KXmodelSetVisibility(model, shown);
  rec("show %d %u", ball_of(model), shown);
}
void __wrap_KXmodelFree(void* model) {
  if (!s.on) return __real_KXmodelFree(model);
  rec("free %d", ball_of(model));
}
u32 __wrap_soundStartRaw(u32 id, u32 start, u32 volume) {
  if (!s.on) return __real_soundStartRaw(id, start, volume);
  rec("sound %u %u %u", id, start, volume);
  return 1;
}
u32 __wrap_fn_801662E8(u32 ownerGroup, u32 ownerId) {
  if (!s.on) return __real_fn_801662E8(ownerGroup, ownerId);
  // One owner pair alone, group 0 and id 0x406, answers with the song; a query for another owner
  // finds no sound.
  return ownerGroup == 0 && ownerId == 0x406 ? s.musicOwner : kNoSound;
}
u32 __wrap_soundPauseSong(u32 id, u32 time) {
  if (!s.on) return __real_soundPauseSong(id, time);
  rec("pause %u %u", id, time);
  return 1;
}
u32 __wrap_soundPauseMusic(void) {
  if (!s.on) return __real_soundPauseMusic();
  rec("pause music");
  return s.pausedMusic;
}
void __wrap_soundResumeMusic(u32 id) {
  if (!s.on) return __real_soundResumeMusic(id);
  rec("resume %u", id);
}
}  // extern "C"

namespace {

// Declared apart from its definition because GCC takes the format attribute on a declaration; it
// makes the compiler check the arguments against the format.
std::string line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char* fmt, ...) {
  char text[160];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

// Appends n separate entries, since each pass given up is recorded as a line of its own.
void yields(std::vector<std::string>& v, int n) { v.insert(v.end(), size_t(n), "yield"); }

class HealingCounter : public ::testing::Test {
 protected:
  // Also called by hand in the tests that loop over cases, so it has to rebuild everything a scene
  // reads or changes.
  void SetUp() override {
    roomtest::reset();
    g.refresh = 4;
    g.group = kMachineGroup;
    g.turnYields = 1;
    g.models[kMachineModel] = roomtest::Model{};
    s = Scene{};
    s.on = true;
    memset(&g_attendantModel, 0, sizeof g_attendantModel);
    memset(&g_attendant, 0, sizeof g_attendant);
    g_attendant.modelHandle = &g_attendantModel;
    // A heading other than zero, so that the final turn back to 0.25 can be told from a turn to a
    // default heading.
    g_attendantModel.rotation.y = 0.25f;
    std::vector<rectest::SpeciesSpec> species(4);
    species[0].name = 0;
    rectest::publish_species(species);
    rectest::publish_cubic_growth(0);
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(savedataBiosGetSavedataBufferPtr());
    // Empties the party, so only slots filled by creature() count as valid. It goes through the
    // current save pointer and therefore must follow the line that sets it.
    memset(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 0, HERO_SAVE_SIZE);
  }
  void TearDown() override {
    s.on = false;
    savedataBiosSetNowSavedataPtr(previous_);
    rectest::clear_species();
    roomtest::reset();
  }
  // Party slot `slot` holds a valid creature in catch ball `ball`, hurt to 1 hit point.
  static Vexlorn* creature(u32 slot, u16 species, u8 ball) {
    Vexlorn* r = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), slot);
    // Comes first, so that the initialisation cannot overwrite the fields set below.
    vexlornInit(r);
    r->vexlornDataId = species;
    r->rnd = 0x1000 + slot;
    r->catchBallId = ball;
    r->level = 20;
    r->hp = 1;
    r->status[0] = 40;  // its most hit points
    memset(r->attest, 1, sizeof r->attest);
    return r;
  }
  // What the machine records for the balls of `objects` put on joints 9, 10, ... in turn
  // (without a machine, at the placement vector of the game data, here none: the origin).
  static void balls(std::vector<std::string>& v, const std::vector<u32>& objects, bool pause, bool machine = true) {
    for (size_t i = 0; i < objects.size(); ++i) {
      // One pause is expected per ball, just before it opens, not one for the whole scene; 42 is
      // the default music owner.
      if (pause) v.push_back("pause 42 4200");
      v.push_back(line("ball %X", objects[i]));
      // The recorders give the same position for every joint, so this line cannot tell joints
      // apart; the check of g.parts does that.
      v.push_back(machine ? line("at %zu 10 2 30", i) : line("at %zu 0 0 0", i));
      v.push_back(line("scale %zu 1 1 1", i));
      v.push_back(line("tint %zu 80 80 80 FF", i));
      v.push_back("sound 963 0 0");
      yields(v, 2);  // 0.5 s
    }
  }
  void* previous_ = nullptr;
};

TEST_F(HealingCounter, ThePlainHealFadesPausesTheMusicAndWaitsTenPassesTwice) {
  Vexlorn* a = creature(0, 1, 4);
  vexlornCenterHealSequence();
  std::vector<std::string> want = {"fade 3 1.50", "pause music", "fade wait 1"};
  // The two waits leave twenty equal entries in a row, so the record proves their sum and not
  // where one ends.
  yields(want, 10);
  yields(want, 10);
  for (const char* l : {"resume 42", "fade 2 1.50", "fade wait 1"}) want.push_back(l);
  EXPECT_EQ(g.calls, want);
  // Fanfares are kept in their own list, so their place among the calls is not checked.
  EXPECT_EQ(g.fanfares, std::vector<u32>{25});
  EXPECT_EQ(a->hp, 40) << "the party is healed";
}

TEST_F(HealingCounter, TheBallMachineHoldsTheSongUnderItsBallsAndFanfare) {
  // Catch balls 4, 2 and 12 lead to the three object ids expected below, in slot order.
  creature(0, 1, 4);
  creature(1, 2, 2);
  creature(2, 3, 12);
  vexlornCenterBallMachineSequence(kAttendantGroup, kAttendantId);
  // The heading is atan2 of x over z, about 0.321751 radians as %g prints it.
  const f32 toward = atan2f(10.0f, 30.0f);  // joint 14 as seen from the attendant at the origin
  std::vector<std::string> want = {line("turn %u %g %g", kAttendantId, double(toward), 2.0)};
  yields(want, 1);  // the turn
  balls(want, {0x03360400, 0x03640400, 0x03680400}, true);
  yields(want, 1);  // the machine's animation
  // At 4 passes a second 0.7 s is 2.8 passes, hence three whole yields.
  yields(want, 3);  // 0.7 s
  for (int i = 0; i < 3; ++i) {
    want.push_back(line("show %d 0", i));
    want.push_back(line("free %d", i));
  }
  yields(want, 3);  // 0.7 s
  // A single resume answers the three pauses.
  want.push_back("resume 42");
  want.push_back(line("turn %u %g %g", kAttendantId, 0.25, 2.0));
  yields(want, 1);
  EXPECT_EQ(g.calls, want);
  // Joint 14 is asked for first, for the attendant's turn, then one joint per ball from 9 up.
  EXPECT_EQ(g.parts, (std::vector<s32>{14, 9, 10, 11}));
  const roomtest::Model& machine = g.models[kMachineModel];
  // The animation number equals the number of balls: 3 here, 1 for the single creature of the next
  // test.
  EXPECT_EQ(machine.anim, 3);
  EXPECT_EQ(machine.frame, 0.0f);
  EXPECT_EQ(machine.rate, 1.0f);
  EXPECT_EQ(machine.type, 0u);
  EXPECT_EQ(g.fanfares, std::vector<u32>{25});
  // The global slots must be cleared once the balls are freed, or they would keep stale handles.
  for (void* ball : lbl_80467378) EXPECT_EQ(ball, nullptr);
}

TEST_F(HealingCounter, TheBallMachineWithoutMusicMachineOrAttendant) {
  struct Case {
    const char* name;
    bool music, machine, attendant;
    int party;
  };
  const Case cases[] = {
      {"no song owns the field music", false, true, true, 1},
      {"a room without a machine", true, false, true, 1},
      {"an attendant that does not resolve", true, true, false, 1},
      {"no valid creature", true, true, true, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    s.musicOwner = c.music ? 42 : kNoSound;
    s.attendant = c.attendant;
    // The machine's model stays registered and only the room group differs, so the check of its
    // animation below can still read -1, meaning never played.
    if (!c.machine) g.group = 0x21;
    // Catch ball 0 leads to the same object, 0x03640400, as catch ball 2 in the test above.
    if (c.party > 0) creature(0, 1, 0);
    vexlornCenterBallMachineSequence(kAttendantGroup, kAttendantId);
    std::vector<std::string> want;
    if (c.attendant) {
      // Without a machine there is no joint 14 to face: the heading of no direction.
      want.push_back(line("turn %u %g %g", kAttendantId, c.machine ? double(atan2f(10.0f, 30.0f)) : 0.0, 2.0));
      yields(want, 1);
    }
    // An empty party expects no balls and so no pauses either.
    balls(want, c.party > 0 ? std::vector<u32>{0x03640400} : std::vector<u32>{}, c.music, c.machine);
    if (c.machine && c.party > 0) yields(want, 1);
    yields(want, 3);
    if (c.party > 0) {
      want.push_back("show 0 0");
      want.push_back("free 0");
    }
    yields(want, 3);
    // The song is resumed only if a ball paused it; with an empty party there is nothing to
    // resume.
    if (c.music && c.party > 0) want.push_back("resume 42");
    if (c.attendant) {
      want.push_back(line("turn %u %g %g", kAttendantId, 0.25, 2.0));
      yields(want, 1);
    }
    EXPECT_EQ(g.calls, want) << c.name;
    EXPECT_EQ(g.models[kMachineModel].anim, c.machine && c.party > 0 ? 1 : -1) << c.name;
    // The fanfare plays in all four cases, even with no creature to heal.
    EXPECT_EQ(g.fanfares, std::vector<u32>{25}) << c.name;
    TearDown();
  }
}

TEST_F(HealingCounter, TheBuiltInPicksTheSceneByMode) {
  struct Case {
    u32 mode;
    const char* first;  // the scene's first recorded line, empty for none
  };
  for (const Case& c :
       {Case{0, "turn"}, Case{1, "fade 3"}, Case{2, "fade 3"}, Case{3, "fade 3"}, Case{4, ""}, Case{0xFFFFFFFFu, ""}}) {
    SetUp();
    creature(0, 1, 0);
    std083_unk_801d0bd0(kAttendantGroup, kAttendantId, c.mode);
    if (*c.first == 0) {
      EXPECT_TRUE(g.calls.empty()) << c.mode;
    } else {
      // Stops here on an empty record, because front() on an empty vector is undefined.
      ASSERT_FALSE(g.calls.empty()) << c.mode;
      // rfind with position 0 tests for a prefix: "fade 3 1.50" matches "fade 3".
      EXPECT_EQ(g.calls.front().rfind(c.first, 0), 0u) << c.mode << ": " << g.calls.front();
    }
    TearDown();
  }
}

}  // namespace
}  // namespace healing_test
