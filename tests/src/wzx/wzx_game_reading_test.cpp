// The move-effect format module as the game reads it: the walk over every entry kind and
// form, a damaged file refused instead of read past its end, the studio's stricter reading
// on the same bytes, and the time scaling.
#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "support/wzx_writer.h"
#include "vask/wzx_format.hpp"

namespace {

using namespace wzxw;
namespace fmt = vask::wzx;

// Stands in for an embedded file: the tests compare positions and sizes, not contents.
Bytes blob_of(size_t n, uint8_t v) { return Bytes(n, v); }

// The form decides the block's length: form 1 puts the payload 108 bytes after the entry's start,
// the other forms 112.
Entry entry(int32_t type, Payload p, int32_t form = 0, int32_t key = 0, int32_t bank_link = 0) {
  Entry e;
  e.type = type;
  e.payload = std::move(p);
  e.form = form;
  e.key = key;
  e.bank_link = bank_link;
  return e;
}

// One file with every entry kind and effect kind, in both block forms.
File every_kind() {
  File f;
  f.mode = 3;
  // Only modes above 2 carry a camera archive. Its 40 bytes are padded to 64 before the first
  // entry.
  f.camera_size = 40;
  auto& e = f.entries;
  e.push_back(entry(1, value(0, 60), 1));
  e.push_back(entry(1, value(3, 2, {1, 2, 3, 4})));
  e.push_back(entry(2, model(0, blob_of(40, 1))));
  e.push_back(entry(3, particles(0, 0, blob_of(50, 2), true), 0, 7));
  // Carries no bank of its own; its link 7 names the key of the particle entry just before it.
  e.push_back(entry(3, particles(1, 0, {}, false, true), 2, 0, 7));
  e.push_back(entry(4, fade(30, 1, {{{1, 2, 3, 4}, {5, 6, 7, 8}, 10}, {{0, 0, 0, 0}, {9, 9, 9, 9}, -1}})));
  e.push_back(entry(4, fade(30, 0, {{{1, 2, 3, 4}, {5, 6, 7, 8}, 10}}, 1), 1));
  e.push_back(entry(4, bolt(20, BoltParams{}, blob_of(64, 3))));
  // Seven effect kinds that need no extra data, at indices 8 to 14.
  for (int32_t k : {2, 3, 4, 6, 7, 10, 13}) e.push_back(entry(4, effect(k, 12)));
  e.push_back(entry(4, leaves(40, LeavesParams{}, blob_of(70, 4))));
  e.push_back(entry(4, envmap(30, 0, 0, {{0.0f, 1.0f, 10}, {1.0f, 0.0f, 20}})));
  e.push_back(entry(4, blur(30, 2, {{0.0f, 1.0f, 10}})));
  e.push_back(entry(4, blur(30, 3, {{0.0f, 1.0f, 10}, {1.0f, 1.0f, 5}}, 0)));
  e.push_back(entry(4, billboard(30, 0, 1, 1, blob_of(33, 5))));
  e.push_back(entry(4, billboard(30, 0, 1, 0)));
  e.push_back(entry(4, warp(30, 1, 2.0f, 0.5f, 1.0f, blob_of(16, 6))));
  e.push_back(entry(4, warp(30, 2, 2.0f, 0.5f, 0.7f)));
  e.push_back(entry(5, sound(100, 1)));
  e.push_back(entry(5, sound(101, 0, 1), 1));
  e.push_back(entry(6, control(3)));
  return f;
}

struct Walked {
  fmt::Walk result;
  int32_t count;
  std::vector<fmt::Step> steps;
};

// Reads the header and walks the file, with room for one step per entry. A header that cannot be
// read is recorded as a failure, but the walk still runs.
Walked walk(const Bytes& b) {
  const fmt::Span s{b.data(), b.size()};
  fmt::Header h;
  EXPECT_TRUE(fmt::read_header(s, fmt::Reading::game, h));
  // The count word is one more than the number of entries: 27 stands for the 26 of every_kind().
  // Words outside 2 to 4,999 get no room at all, so a damaged count cannot cause a huge
  // allocation.
  Walked w{fmt::Walk::ok, 0,
           std::vector<fmt::Step>(size_t(h.count_word > 1 && h.count_word < 5000 ? h.count_word - 1 : 0))};
  w.result = fmt::walk_game(s, h, w.steps.data(), int32_t(w.steps.size()), w.count);
  return w;
}

TEST(WzxGameReading, EveryKindAndFormWalksToItsWriterPositions) {
  const File f = every_kind();
  std::vector<size_t> at;
  // The writer notes where it put each entry, which gives positions to compare that do not come
  // from the reader.
  const Bytes b = write(f, &at);
  const Walked w = walk(b);
  ASSERT_EQ(w.result, fmt::Walk::ok);
  ASSERT_EQ(w.count, int32_t(f.entries.size()));
  for (size_t i = 0; i < f.entries.size(); ++i) {
    SCOPED_TRACE(i);
    const fmt::Step& st = w.steps[i];
    EXPECT_EQ(st.block.type, f.entries[i].type);
    EXPECT_EQ(st.block.payload, int64_t(at[i]) + (f.entries[i].form == 1 ? 108 : 112));
    if (i + 1 < at.size()) {
      // A step must end exactly where the next entry starts, padding included. The last entry has
      // no successor to compare with.
      EXPECT_EQ(st.end, int64_t(at[i + 1]));
    }
  }
  EXPECT_EQ(w.steps[2].file_size, 40);  // the model archive
  // An embedded archive starts on a 32-byte boundary of the file.
  EXPECT_EQ(w.steps[2].file_at % 32, 0);
  EXPECT_EQ(w.steps[3].file_size, 50);  // the bank after the form-3 word
  EXPECT_EQ(w.steps[3].file_at, w.steps[3].block.payload + 20);
  EXPECT_EQ(w.steps[4].file_size, 0);  // the linked bank carries no bytes
  EXPECT_EQ(w.steps[4].block.bank_link, 7);
  // Without the extra word and without a bank the payload is 16 bytes, 4 less than the distance to
  // the bank in the step before.
  EXPECT_EQ(w.steps[4].end, w.steps[4].block.payload + 16);
}

TEST(WzxGameReading, HeaderModesPlaceTheFirstEntry) {
  // In modes 1 and 2 the first entry comes 16 or 20 bytes after the lead block, which ends at 0x6C
  // in form 1 and at 0x70 in form 0. From mode 3 on it starts at 0xA0 in both forms, plus the
  // camera archive rounded up to 32: both 33 and 40 bytes take 64.
  struct Case {
    uint32_t lead_form;
    int32_t mode, camera;
    int64_t first;
  } cases[] = {
      {0, 1, 0, 0x70 + 16}, {1, 1, 0, 0x6C + 16},  {0, 2, 0, 0x70 + 20},  {1, 2, 0, 0x6C + 20},
      {0, 3, 0, 0xA0},      {0, 3, 40, 0xA0 + 64}, {1, 5, 33, 0xA0 + 64}, {0, 6, 0, 0xA0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    File f;
    f.lead_form = c.lead_form;
    f.mode = c.mode;
    f.camera_size = c.camera;
    Entry e = entry(6, control(1));
    e.key = 1;  // in mode 1 the first entry's key is the mode word
    f.entries.push_back(e);
    std::vector<size_t> at;
    const Bytes b = write(f, &at);
    const fmt::Span s{b.data(), b.size()};
    fmt::Header h;
    ASSERT_TRUE(fmt::read_header(s, fmt::Reading::game, h));
    EXPECT_EQ(h.first_entry, c.first);
    EXPECT_EQ(h.first_entry, int64_t(at[0]));
    // In modes 1 and 2 the reader must report no camera, whatever the words at that place hold.
    EXPECT_EQ(h.camera_size, c.mode <= 2 ? 0 : c.camera);
    EXPECT_EQ(walk(b).result, fmt::Walk::ok);
  }
}

TEST(WzxGameReading, ModeFlagsAreForcedByVersion) {
  // Versions 1 and 3 keep bit 0 of this value, drop the high bits and switch on 0x78. Version 5
  // only drops the high bits, and version 6 passes the value through.
  EXPECT_EQ(fmt::mode_flags(0x1F8001, 1), 0x79u);
  EXPECT_EQ(fmt::mode_flags(0x1F8001, 3), 0x79u);
  EXPECT_EQ(fmt::mode_flags(0x1F8001, 5), 0x1u);
  EXPECT_EQ(fmt::mode_flags(0x1F8001, 6), 0x1F8001u);
}

// Damage of each kind the console trusted: the walk refuses the file with its own answer.
TEST(WzxGameReading, DamagedFilesAreRefused) {
  const File base = every_kind();
  std::vector<size_t> at;
  const Bytes good = write(base, &at);
  const size_t h = 0x70;
  struct Case {
    const char* what;
    // Receives the entry positions. A type word lies at a[i] + 4 and a payload at a[i] + 112,
    // which holds because every entry damaged here has form 0. The count word is at 0x70 + 4 and
    // the camera size at 0x70 + 20.
    void (*damage)(Bytes&, const std::vector<size_t>&);
    fmt::Walk expect;
  } cases[] = {
      {"count 0", [](Bytes& b, const std::vector<size_t>&) { put32(b, 0x70 + 4, 0); }, fmt::Walk::bad_count},
      {"count beyond the data", [](Bytes& b, const std::vector<size_t>&) { put32(b, 0x70 + 4, 100000); },
       fmt::Walk::bad_count},
      {"negative camera size", [](Bytes& b, const std::vector<size_t>&) { put32(b, 0x70 + 20, 0x80000040u); },
       fmt::Walk::short_header},
      {"camera past the end", [](Bytes& b, const std::vector<size_t>&) { put32(b, 0x70 + 20, 0x100000u); },
       fmt::Walk::short_header},
      {"kind 7", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[5] + 4, 7); }, fmt::Walk::bad_kind},
      {"kind 0", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[0] + 4, 0); }, fmt::Walk::bad_kind},
      {"model archive too long", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[2] + 112 + 28, 0x7FFFFFFF); },
       fmt::Walk::does_not_fit},
      {"negative model archive", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[2] + 112 + 28, 0xFFFFFF00u); },
       fmt::Walk::does_not_fit},
      {"bank too long", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[3] + 112 + 8, 0xFFFFFFF0u); },
       fmt::Walk::does_not_fit},
      {"negative pair count", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[1] + 112 + 4, 0xFFFFFFFFu); },
       fmt::Walk::does_not_fit},
      {"pair count past the end", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[1] + 112 + 4, 0x10000000u); },
       fmt::Walk::does_not_fit},
      {"fade keys past the end", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[5] + 112 + 16, 0x01000000u); },
       fmt::Walk::does_not_fit},
      {"bolt texture too long", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[7] + 112 + 88, 0x00FFFFFFu); },
       fmt::Walk::does_not_fit},
      {"envmap without an end, not last", [](Bytes& b, const std::vector<size_t>& a) { put32(b, a[16] + 112 + 24, 3); },
       fmt::Walk::no_end},
      {"cut before the entries can fit", [](Bytes& b, const std::vector<size_t>& a) { b.resize(a[2] + 112 + 32 + 20); },
       fmt::Walk::bad_count},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so the damages do not add up.
    Bytes b = good;
    c.damage(b, at);
    const fmt::Span s{b.data(), b.size()};
    fmt::Header hd;
    // The game's header reading accepts all of these files, even those with a bad camera size; the
    // refusal is the walk's job.
    ASSERT_TRUE(fmt::read_header(s, fmt::Reading::game, hd));
    int32_t count = -1;
    // With no step array the walk only checks and counts.
    EXPECT_EQ(fmt::walk_game(s, hd, nullptr, 0, count), c.expect);
    EXPECT_NE(fmt::walk_text(c.expect), nullptr);
  }
  (void)h;
  // A cut anywhere before the last entry's payload fails; none reads past the data.
  for (size_t n = 0x70 + 24; n < at.back() + 112; n += 7) {
    // The copy holds exactly n bytes, so a read beyond the cut would also be a read beyond the
    // vector's contents.
    Bytes b(good.begin(), good.begin() + ptrdiff_t(n));
    const fmt::Span s{b.data(), b.size()};
    fmt::Header hd;
    ASSERT_TRUE(fmt::read_header(s, fmt::Reading::game, hd));
    int32_t count = -1;
    EXPECT_NE(fmt::walk_game(s, hd, nullptr, 0, count), fmt::Walk::ok) << n;
  }
}

TEST(WzxGameReading, ACutInAnEmbeddedFileDoesNotFit) {
  File f;
  f.entries.push_back(entry(2, model(0, blob_of(400, 1))));
  std::vector<size_t> at;
  Bytes b = write(f, &at);
  ASSERT_EQ(walk(b).result, fmt::Walk::ok);
  // Keeps the block and 200 of the archive's 400 bytes. The entry itself is whole; only its
  // embedded file is cut.
  b.resize(at[0] + 112 + 64 + 200);
  const Walked w = walk(b);
  EXPECT_EQ(w.result, fmt::Walk::does_not_fit);
  // The entry that fails is not counted.
  EXPECT_EQ(w.count, 0);
}

TEST(WzxGameReading, AnEffectWithoutAnEndMayStandLast) {
  File f;
  f.entries.push_back(entry(6, control(1)));
  // The final 3 leaves the effect without an end. The same value in the middle of a file gives
  // no_end, as the damage test shows; here no entry follows that would have to be found.
  f.entries.push_back(entry(4, envmap(30, 0, 0, {}, 3)));
  const Walked w = walk(write(f));
  EXPECT_EQ(w.result, fmt::Walk::ok);
  EXPECT_EQ(w.count, 2);
}

TEST(WzxGameReading, TheStudioReadingIsStricterOnTheSameBytes) {
  File f;
  f.entries.push_back(entry(6, control(1)));
  f.camera_size = 40;
  Bytes b = write(f);
  // Bit 31 together with the size 0x40. The studio reading takes the bit as "no archive", while
  // the game reading sees a negative size, which its walk refuses.
  put32(b, 0x70 + 20, 0x80000040u);
  fmt::Span s{b.data(), b.size()};
  fmt::Header game, studio;
  ASSERT_TRUE(fmt::read_header(s, fmt::Reading::studio, studio));
  EXPECT_EQ(studio.camera_size, 0);  // bit 31: no archive
  ASSERT_TRUE(fmt::read_header(s, fmt::Reading::game, game));
  int32_t count;
  EXPECT_EQ(fmt::walk_game(s, game, nullptr, 0, count), fmt::Walk::short_header);

  // The word counts one more than the entries, so this asks for 4,097, one above the studio's
  // limit; 4,096 below is still accepted. The span keeps pointing at the same bytes, so it sees
  // each change.
  put32(b, 0x70 + 4, 4097 + 1);
  EXPECT_FALSE(fmt::read_header(s, fmt::Reading::studio, studio));
  put32(b, 0x70 + 4, 4096 + 1);
  EXPECT_TRUE(fmt::read_header(s, fmt::Reading::studio, studio));
  // One byte short of 136, where the camera size word ends. The studio reading needs the whole
  // word; the game reading still accepts the header.
  s.n = 135;
  EXPECT_FALSE(fmt::read_header(s, fmt::Reading::studio, studio));
  EXPECT_TRUE(fmt::read_header(s, fmt::Reading::game, game));
}

TEST(WzxGameReading, TimesScaleToTheVideoRate) {
  // The result is frames x rate / 60, cut toward zero: 7 at 50 Hz is 5.83 and gives 5, and -1
  // gives 0 rather than -1. At 60 Hz the two extreme values must come back unchanged, although
  // their product with 60 does not fit 32 bits.
  struct Case {
    int32_t frames, rate, ticks;
  } cases[] = {
      {60, 50, 50},
      {1, 50, 0},
      {60, 60, 60},
      {7, 50, 5},
      {-1, 50, 0},
      {-60, 50, -50},
      {90, 50, 75},
      {0x7FFFFFFF, 60, 0x7FFFFFFF},
      {int32_t(0x80000000), 60, int32_t(0x80000000)},
  };
  for (const Case& c : cases) EXPECT_EQ(fmt::scale_ticks(c.frames, c.rate), c.ticks) << c.frames << " at " << c.rate;
}

}  // namespace
