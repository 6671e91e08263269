// The sequence system on the engine heap with files from the test-side writers: owners from
// their tables (shiny colours, fall-backs, damaged files), loading a sequence once, and
// playback frame by frame as golden call logs of what it does to models, particles and
// sounds; an invisible owner, a timer ending while an entry holds, a second fanfare, and
// the times callers wait for.
#include <stdlib.h>

#include <regex>
#include <sstream>

#include "sequence_fixture.h"

namespace {

using namespace seqtest;

// The sound-entry log is asked once per process: switch it on before anything asks.
const bool kSndwaitOn = (setenv("VASK_SNDWAIT_LOG", "1", 1), true);

class SequencePlay : public SequenceFixture {};

s32 sequences_on(WazaEffect* o) {
  s32 n = 0;
  for (auto* s = reinterpret_cast<WazaSequence*>(uintptr_t(o->sequenceList)); s != nullptr;
       s = reinterpret_cast<WazaSequence*>(uintptr_t(s->previous)))
    ++n;
  return n;
}

bool has(const std::vector<std::string>& calls, const std::string& line) {
  for (const std::string& c : calls) {
    if (c == line) return true;
  }
  return false;
}

TEST_F(SequencePlay, OwnersComeFromTheirTables) {
  WazaEffect* plain = creature(7, 2);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(wazaSequenceOwnerGetId(plain), 7u);
  EXPECT_EQ(wazaSequenceOwnerGetSizeClass(plain), 2);
  EXPECT_EQ(plain->level, 2);
  EXPECT_EQ(wazaSequenceOwnerIsVisible(plain), 0) << "a new owner is hidden";
  EXPECT_EQ(plain->creature, 1);

  // Shiny with a colour block: the swap and the modulation (alpha forced to 255).
  fakes().calls.clear();
  WazaEffect* coloured = creature(8, 0, true, true);
  ASSERT_NE(coloured, nullptr);
  EXPECT_TRUE(has(fakes().calls, "colour swap m1 2103"));
  EXPECT_TRUE(has(fakes().calls, "modulation m1 64,127,127,255"));
  EXPECT_EQ(wazaSequenceOwnerGetColorSwapActive(coloured), 1);

  // Shiny with a model of its own: no colouring.
  put_native(lbl_80374F20, 0, 9);
  put_native(lbl_80374F20, 4, kOwnerGroup);
  put_native(lbl_80374F20, 8, 0x299);
  place(kOwnerGroup, 0x299, owner_file(0, true));
  creature_row(9, 0x209);
  fakes().calls.clear();
  WazaEffect* own = static_cast<WazaEffect*>(wazaSequenceVexlornCreate(9, 0, 1));
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(has(fakes().calls, "colour swap m2 2103"));
  EXPECT_EQ(wazaSequenceOwnerGetColorSwapActive(own), 0);

  // A trainer whose row is empty takes row 1.
  put_native(lbl_80370840, 12, kOwnerGroup);
  put_native(lbl_80370840, 16, 0x250);
  place(kOwnerGroup, 0x250, owner_file(-1));
  auto* trainer = static_cast<WazaEffect*>(wazaSequenceTrainerCreate(5));
  ASSERT_NE(trainer, nullptr);
  EXPECT_EQ(trainer->creature, 0);
  EXPECT_EQ(wazaSequenceOwnerGetSizeClass(trainer), -1);

  EXPECT_EQ(wazaSequenceVexlornCreate(0, 0, 0), nullptr);
  EXPECT_EQ(wazaSequenceVexlornCreate(400, 0, 0), nullptr);
  EXPECT_EQ(wazaSequenceTrainerCreate(16), nullptr);
  // The pool of four is full now.
  creature_row(10, 0x20A);
  place(kOwnerGroup, 0x20A, owner_file(0));
  EXPECT_EQ(wazaSequenceVexlornCreate(10, 0, 0), nullptr);
}

TEST_F(SequencePlay, ADamagedOwnerResourceFailsAndFreesItsRecord) {
  Bytes b = owner_file(0);
  b.resize(b.size() - 100);  // the motion table passes the end
  creature_row(11, 0x20B);
  place(kOwnerGroup, 0x20B, b);
  EXPECT_EQ(wazaSequenceVexlornCreate(11, 0, 0), nullptr);
  EXPECT_TRUE(kxtest::logged("wazaSequenceOwnerLoadResource: model 11"));
  s32 count = 0;
  for (s32 i = 0; i < 4; ++i) EXPECT_EQ(pc_waza_owner(i, &count), nullptr) << i;
  EXPECT_EQ(count, 4);
}

// The walks over the owners reach every owner given out: one freed below the last is taken
// again first, the next one goes past the last, and a pool made again starts empty.
TEST_F(SequencePlay, TheOwnersWalkedAreEveryOneGivenOut) {
  s32 count = 0;
  WazaEffect* a = creature(7);
  WazaEffect* b = creature(8);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pc_waza_owner(0, &count), a);
  EXPECT_EQ(pc_waza_owner(1, &count), b);
  EXPECT_EQ(pc_waza_owner(2, &count), nullptr);
  wazaSequenceOwnerFree(a);
  EXPECT_EQ(pc_waza_owner(0, &count), nullptr);
  EXPECT_EQ(pc_waza_owner(1, &count), b);
  WazaEffect* c = creature(9);
  EXPECT_EQ(c, a) << "the freed record is taken again";
  EXPECT_EQ(pc_waza_owner(0, &count), c);
  WazaEffect* d = creature(10);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(pc_waza_owner(2, &count), d);
  // Freeing every owner's sequences reaches the newest owner too.
  place_sequence(5, {at_tick(1, value(0, 4), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(d, 5, 4, 0), 1);
  EXPECT_EQ(sequences_on(d), 1);
  wazaSequenceSysFreeAll();
  EXPECT_EQ(sequences_on(d), 0);
  EXPECT_EQ(count, 4);

  wazaSequenceSysRelease();
  wazaSequenceSysInit(4);
  EXPECT_EQ(pc_waza_owner(0, &count), nullptr);
  WazaEffect* e = creature(7);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(pc_waza_owner(0, &count), e);
  EXPECT_EQ(pc_waza_owner(1, &count), nullptr);
}

TEST_F(SequencePlay, ASequenceLoadsOnceAndBadFilesDoNot) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  place_sequence(5, {at_tick(1, value(0, 4), 0)});
  EXPECT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  EXPECT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  EXPECT_EQ(sequences_on(o), 1) << "a second load keeps the first record";
  EXPECT_EQ(wazaSequenceOwnerLoadWaza(o, 6, 4, 0), 0) << "no file";
  EXPECT_EQ(wazaSequenceOwnerLoadWaza(nullptr, 5, 4, 0), 0);
  EXPECT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 0, 0), 0);

  Entry bad = at_tick(1, value(0, 4), 0);
  bad.type = 7;
  place_sequence(8, {bad});
  EXPECT_EQ(wazaSequenceOwnerLoadWaza(o, 8, 4, 0), 0);
  EXPECT_TRUE(kxtest::logged("wazaSequenceLoadData: sequence 8 part 4 refused"));

  // A file cut short inside its particle bank does not fit its archive entry.
  File f;
  f.mode = 6;
  f.entries = {at_tick(3, particles(1, 0, Bytes(200, 7)), 0)};
  Bytes cut = write(f);
  cut.resize(cut.size() - 150);
  put_native(lbl_803727C8, 9 * 12, kSeqGroup);
  put_native(lbl_803727C8, 9 * 12 + 4, 0x109);
  place(kSeqGroup, 0x109, cut);
  EXPECT_EQ(wazaSequenceOwnerLoadWaza(o, 9, 4, 0), 0);
  EXPECT_EQ(sequences_on(o), 1);
}

// One file of every playing kind: a timer of 4 ticks, a particle generator at 0, a model
// at 1 playing animation 3, a sound at 2 and the aura on at 3.
std::vector<Entry> every_kind() {
  return {at_tick(1, value(0, 4), 0), at_tick(3, particles(4, 0, Bytes(64, 1)), 0),
          at_tick(2, model(3, Bytes(64, 2)), 1), at_tick(5, sound(77, 0), 2), at_tick(6, control(0), 3)};
}

TEST_F(SequencePlay, PlaybackFrameByFrame) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  place_sequence(5, every_kind(), 0x04000000);
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  wazaSequenceOwnerSetVisibility(o, 1);
  const std::vector<std::string> golden = {
      // The start: the owner's idle motion, the other models hidden, and the first update
      // at once (time 1) starts the generator (0) and the model (1).
      "play m0 0",
      "hide others",
      "particle 4",
      "show m1",
      "play m1 3",
      "frame 1",
      "sound 77",  // time 2
      "frame 2",  // time 3: the aura goes on (no bank, nothing shown)
      "frame 3",
      // The timer started at 0 has run its 4 ticks: the sequence ends and stops at once,
      // taking back what still runs.
      "frame 4",
      "restore others",
      "stop m1",
      "hide m1",
      "kill sound 77",
      "kill bank",
  };
  EXPECT_EQ(play(o, 5, 8), golden);
  EXPECT_TRUE(o->flags & WAZA_EFFECT_AURA_ON);
  EXPECT_EQ(o->currentSequence, 0u);
  EXPECT_NE(wazaSequenceGetWaza(o, 5, 4), nullptr) << "a stopped sequence stays loaded";
}

TEST_F(SequencePlay, ASoundEntryPrintsEachChangeOfItsStatusAsItsOwnLine) {
  ASSERT_TRUE(kSndwaitOn);
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  place_sequence(5, {at_tick(5, sound(77, 0), 0), at_tick(1, value(0, 6), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  testing::internal::CaptureStdout();
  play(o, 5, 8);
  std::istringstream out(testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) {
    if (line.find("[sndwait]") != std::string::npos) lines.push_back(line);
  }
  // Playing (3) for the two polls the fake gives it, then over (0): two changes, each a line
  // of its own that begins with its tag, the retrace count unsigned.
  ASSERT_EQ(lines.size(), 2u);
  const std::regex want[] = {std::regex("\\[sndwait\\] [0-9]+,77,3"), std::regex("\\[sndwait\\] [0-9]+,77,0")};
  for (size_t k = 0; k < 2; ++k) EXPECT_TRUE(std::regex_match(lines[k], want[k])) << lines[k];
}

// Stopping at once also reaches entries that never started: those are left alone. Taking
// one back would kill its sound by id while another entry (or the battle) may be playing
// that sound, and would move the owner to a carrying model that never carried it.
TEST_F(SequencePlay, AnEntryStoppedBeforeItStartedTakesNothingBack) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  wazaSequenceOwnerSetVisibility(o, 1);
  // A timer of 2 ticks ends the sequence before the sound and the carrying model start.
  place_sequence(
      5, {at_tick(1, value(0, 2), 0), at_tick(5, sound(77, 0), 6), at_tick(2, model(-1, Bytes(64, 2), 1, 0, 0x8), 6)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  const std::vector<std::string> calls = play(o, 5, 8);
  EXPECT_EQ(wazaSequenceSysIsPlayingWaza(o, 5, 4), 0);
  EXPECT_FALSE(has(calls, "kill sound 77"));
  EXPECT_FALSE(has(calls, "sound 77"));
  EXPECT_FALSE(has(calls, "add null m0")) << "the owner is not given the carrier's offset";
  for (const std::string& c : calls) EXPECT_EQ(c.find(" m1"), std::string::npos) << c;
}

TEST_F(SequencePlay, AnInvisibleOwnerSkipsOnlyVisualEntries) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  place_sequence(5, every_kind());
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  const std::vector<std::string> calls = play(o, 5, 8);
  EXPECT_FALSE(has(calls, "particle 4"));
  EXPECT_FALSE(has(calls, "play m1 3"));
  EXPECT_TRUE(has(calls, "sound 77"));
  EXPECT_TRUE(o->flags & WAZA_EFFECT_AURA_ON) << "the owner action still runs";
}

TEST_F(SequencePlay, ATimerEndingWhileAnEntryHoldsMarksTheSequenceEnded) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  wazaSequenceOwnerSetVisibility(o, 1);
  // A model without an animation that holds when done, and a timer of 3 ticks.
  place_sequence(5, {at_tick(2, model(-1, Bytes(64, 2), 0, 0, 0x2), 0), at_tick(1, value(0, 3), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  wazaSequenceSysStartWaza(o, 5, 4);
  WazaSequence* s = wazaSequenceGetWaza(o, 5, 4);
  ASSERT_NE(s, nullptr);
  int frames = 0;
  while (s->stopping != 255 && frames < 10) {
    wazaSequenceSysUpdate();
    ++frames;
  }
  EXPECT_EQ(s->stopping, 255);
  EXPECT_EQ(s->active, 1) << "stopped at the next update, not at once";
  EXPECT_EQ(wazaSequenceSysIsPlayingWaza(o, 5, 4), 0);
  EXPECT_EQ(wazaSequenceSysIsWazaEnd(o, 5, 4, 6), 1);
  fakes().calls.clear();
  wazaSequenceSysUpdate();
  EXPECT_EQ(s->active, 0);
  EXPECT_TRUE(has(fakes().calls, "hide m1")) << "the holding model goes at the stop";
  EXPECT_EQ(o->currentSequence, 0u);
}

TEST_F(SequencePlay, ASecondFanfareFailsWithoutTouchingTheFirst) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  place_sequence(5, {at_tick(5, sound(90, 0, 1), 0), at_tick(5, sound(91, 0, 1), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  fakes().calls.clear();
  wazaSequenceSysStartWaza(o, 5, 4);
  const std::vector<std::string> want = {"play m0 0", "thread 21 20000 0x2000", "thread args 90 0 255"};
  EXPECT_EQ(fakes().calls, want);
  EXPECT_TRUE(kxtest::logged("wazaSequenceUpdate: entry 0 (kind 5) failed to start"));
  EXPECT_EQ(wazaSequenceSysIsPlayingWaza(o, 5, 4), 1) << "the first fanfare goes on";
  // With the fanfare over, the sequence ends at its key time 1 (10 ticks).
  fakes().threads_running = 0;
  for (int f = 0; f < 8; ++f) wazaSequenceSysUpdate();
  EXPECT_EQ(wazaSequenceSysIsPlayingWaza(o, 5, 4), 1);
  wazaSequenceSysUpdate();
  EXPECT_EQ(wazaSequenceSysIsPlayingWaza(o, 5, 4), 0);
}

TEST_F(SequencePlay, TimesAndTheFirstOwnerThatPlays) {
  WazaEffect* a = creature(7);
  WazaEffect* b = creature(8);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  place_sequence(5, {at_tick(1, value(0, 30), 0)});
  place_sequence(6, {at_tick(1, value(0, 2), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(a, 5, 4, 0), 1);
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(b, 6, 4, 0), 1);
  EXPECT_EQ(wazaSequenceSysIsAllEnd(6), 1) << "nothing plays";
  wazaSequenceSysStartWaza(b, 6, 4);
  wazaSequenceSysStartWaza(a, 5, 4);
  // Part 4 on the neutral slot 0 with key times 0 and 10: type 1 is key 1.
  EXPECT_EQ(wazaSequenceSysGetWazaTimeById(a, 5, 4, 1), 10);
  EXPECT_EQ(wazaSequenceSysGetWazaTimeById(a, 5, 4, 0), 0);
  EXPECT_EQ(wazaSequenceSysGetWazaTimeById(a, 5, 4, 7), 0);
  EXPECT_EQ(wazaSequenceSysIsWazaEnd(a, 5, 4, 1), 0);
  EXPECT_EQ(wazaSequenceSysIsWazaEnd(nullptr, 5, 4, 1), 0);
  EXPECT_EQ(wazaSequenceSysIsWazaEnd(a, 99, 4, 1), 1) << "no such sequence";
  for (int f = 0; f < 5; ++f) wazaSequenceSysUpdate();
  EXPECT_EQ(wazaSequenceSysIsPlayingWaza(b, 6, 4), 0);
  EXPECT_EQ(wazaSequenceSysIsAllEnd(6), 0) << "the first owner in pool order still plays";
  for (int f = 0; f < 10; ++f) wazaSequenceSysUpdate();
  EXPECT_EQ(wazaSequenceSysIsWazaEnd(a, 5, 4, 1), 1);
  wazaSequenceSysStopWaza(a, 5, 4);
  EXPECT_EQ(wazaSequenceGetWaza(a, 5, 4), nullptr) << "stopped and freed";
  EXPECT_EQ(wazaSequenceSysIsAllEnd(6), 1);
}

}  // namespace
