// Sequence files as the sequence system reads them: ticks at the video rate, the anchors
// (owner motion or a linked entry, a link to a missing key), the start order with its
// owner-action ties, the lead-in shift, the filled length slots, shared banks, the header
// fix-ups; and the time types by part and slot with their log lines, and the size factors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sequence/sequence_file.h"
#include "sequence/sequence_time.h"
#include "support/wzx_writer.h"

namespace {

using namespace wzxw;
namespace fmt = vask::wzx;

// The list fills timing from slot 0 and the slots behind it keep the Entry's defaults. Nothing
// checks its length, so it must not be longer than timing.
Entry timed(int32_t type, Payload p, int32_t key, int32_t link, int32_t own, int32_t base, std::vector<int32_t> t) {
  Entry e;
  e.type = type;
  e.payload = std::move(p);
  e.key = key;
  e.link_key = link;
  e.own_index = own;
  e.base_index = base;
  for (size_t k = 0; k < t.size(); ++k) e.timing[k] = t[k];
  return e;
}

// Follows the links from the first entry and collects file positions; a negative index ends the
// list. A test can so compare the start order while the entries themselves stay in file order.
std::vector<int32_t> order(const seq::File& f) {
  std::vector<int32_t> o;
  for (int32_t i = f.first; i >= 0; i = f.entries[size_t(i)].next) o.push_back(i);
  return o;
}

// Key times go in as given, without conversion, and count_a tells how many of the values are set.
fmt::Motion motion(std::vector<int32_t> keys) {
  fmt::Motion m;
  m.count_a = int32_t(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) m.values[k] = keys[k];
  return m;
}

// A start is the anchor's time less the entry's own timing slot. The earliest start here is -20,
// so all entries move 20 ticks later and the sequence begins at 0.
TEST(SequenceFile, AnchorsOrderAndLeadIn) {
  File f;
  f.slot = 1;
  f.entries = {
      timed(1, value(0, 60), 1, 0, 0, 1, {0}),  // anchor: owner key 1 (30) -> 30
      timed(5, sound(7, 0), 2, 1, 1, 2, {0, 60, 12}),  // linked to 1: 30 + 0 - 50 = -20
      timed(6, control(0), 3, 0, 0, 1, {0}),  // 30, ties with entry 0: goes right behind it
      timed(6, control(1), 4, 9, 0, 2, {0}),  // key 9 missing: owner key 2 (0) -> 0
      timed(1, value(1, 5), 5, 0, 0, 1, {0}),  // 30, after entries 3 and 0
      timed(6, control(2), 6, 0, 0, 1, {0}),  // 30, also right behind the first of the 30s
  };
  const Bytes b = write(f);
  // The file's slot 1 picks the second motion, whose key 1 is 30; the first motion has only a key
  // at 0 and would give other starts.
  const fmt::Motion m[2] = {motion({0}), motion({0, 30, 0})};  // key times are in ticks already
  seq::File r;
  fmt::Walk w;
  ASSERT_EQ(seq::read_file(b.data(), b.size(), m, 2, 50, r, &w), seq::FileRead::ok) << fmt::walk_text(w);
  ASSERT_EQ(r.entries.size(), 6u);
  EXPECT_EQ(r.start_offset, 20);
  // Each start with the lead-in of 20 added: 30 becomes 50, -20 becomes 0 and 0 becomes 20.
  const int32_t starts[6] = {50, 0, 50, 20, 50, 50};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.entries[size_t(i)].start, starts[i]) << i;
  // Entries 0, 2, 4 and 5 all start at 50. Entry 2 goes right behind entry 0, entry 4 goes to the
  // end, and entry 5 then goes right behind entry 0 again, ahead of entry 2: 0, 5, 2, 4.
  EXPECT_EQ(order(r), (std::vector<int32_t>{1, 3, 0, 5, 2, 4}));
  EXPECT_EQ(r.entries[0].value, 50);  // 60 frames at 50 Hz
  EXPECT_EQ(r.entries[4].value, 5);  // value kind 1 kept as stored
  // Timing slots are converted from 60ths of a second as well: 60 becomes 60 * 50 / 60 = 50 and 12
  // becomes 10.
  EXPECT_EQ(r.entries[1].timing[1], 50);
  EXPECT_EQ(r.entries[1].timing[2], 10);
}

// The entries leave their length slot empty, except one, and the reader fills it from the content
// at 50 ticks a second. length_index counts from 1, so 3 means timing[2].
TEST(SequenceFile, LengthSlotsFillFromEffectsAndModels) {
  File f;
  auto e = [](Payload p, int32_t type = 4) {
    Entry x;
    x.type = type;
    x.length_index = 3;
    x.payload = std::move(p);
    return x;
  };
  f.entries = {
      e(fade(30, 1, {{{0}, {0}, 12}, {{0}, {0}, 24}})),  // keys 10 + 20
      e(envmap(90, 0, 0, {}, 1, 0.5f)),  // form 1: three keys of 25
      e(blur(30, 3, {{0, 1, 6}, {1, 0, 6}}, 0)),  // 5 + 5
      e(bolt(48, BoltParams{})),  // the duration
      e(billboard(30, 0, 1, 0)),  // 0
      e(effect(13, 30)),  // 0
      e(model(0, Bytes(40, 1)), 2),
  };
  f.entries[3].timing[2] = 7;  // a set slot is kept (7 frames: 5 ticks)
  const Bytes b = write(f);
  struct Ctx {
    int calls = 0;
  } ctx;
  // Captures nothing and reaches its counter through the context pointer. It answers 33 only for
  // the 40-byte archive and animation 0, so a wrong size or index would show up as a wrong length.
  auto model_length = [](void* c, const uint8_t* archive, int64_t size, int32_t anim) -> int32_t {
    ++static_cast<Ctx*>(c)->calls;
    return archive != nullptr && size == 40 && anim == 0 ? 33 : -1;
  };
  seq::File r;
  ASSERT_EQ(seq::read_file(b.data(), b.size(), nullptr, 0, 50, r, nullptr, model_length, &ctx), seq::FileRead::ok);
  const int32_t lengths[7] = {30, 75, 10, 5, 0, 0, 33};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r.entries[size_t(i)].timing[2], lengths[i]) << i;
  // Only the model entry asks for a model length; the effects get theirs from their own data.
  EXPECT_EQ(ctx.calls, 1);
  EXPECT_TRUE(r.entries[6].length_from_model);
  // The bolt's duration is still recorded, 48 * 50 / 60 = 40 ticks, although its length slot keeps
  // the 5 that was set.
  EXPECT_EQ(r.entries[3].effect_ticks, 40);
  // Computed straight from the file's bytes, the environment map's length agrees with the slot the
  // reader filled.
  EXPECT_EQ(seq::effect_length({b.data(), b.size()}, r.entries[1].step.block.payload, 50), 75);
}

// The particle entries show how a bank is shared: bank_link names the key of the entry that has
// the data, and bank_of holds that entry's index, not its key.
TEST(SequenceFile, BanksSelectorsAndHeaderFixUps) {
  File f;
  f.mode = 5;
  f.value = 0x1207;
  f.slot = 11;
  f.flags = 0x1F8000 | 0x2;
  Entry own;
  own.type = 3;
  own.key = 4;
  own.payload = particles(2, 1, Bytes(50, 1));
  Entry shared;
  shared.type = 3;
  shared.form = 2;
  shared.bank_link = 4;
  shared.payload = particles(3, 0, {}, false, true);
  // Same as the shared entry, but no entry has key 8, so its bank stays unresolved at -1 and the
  // file is still read.
  Entry lost = shared;
  lost.bank_link = 8;
  BoltParams bp;
  bp.part = 5;
  LeavesParams lp;
  lp.attach = -3;
  Entry bolt_entry;
  bolt_entry.type = 4;
  bolt_entry.payload = bolt(10, bp);
  Entry leaves_entry;
  leaves_entry.type = 4;
  leaves_entry.payload = leaves(10, lp);
  f.entries = {own, shared, lost, bolt_entry, leaves_entry};
  const Bytes b = write(f);
  seq::File r;
  ASSERT_EQ(seq::read_file(b.data(), b.size(), nullptr, 10, 60, r), seq::FileRead::ok);
  EXPECT_EQ(r.slot, 0);  // slot 11 with at most 10 motions
  EXPECT_EQ(r.flags, 0x2u);  // mode 5 clears 0x1F8000
  // Only the low byte of the header value 0x1207 is kept.
  EXPECT_EQ(r.camera_byte, 0x07);
  // An entry with a bank of its own points to itself.
  EXPECT_EQ(r.entries[0].bank_of, 0);
  EXPECT_EQ(r.entries[1].bank_of, 0);
  EXPECT_EQ(r.entries[2].bank_of, -1);
  EXPECT_EQ(r.entries[3].selector[0], 5);
  EXPECT_EQ(r.entries[4].selector[0], -3);
}

// Damages a good file one word at a time, so each refusal has a single cause. The walk result
// starts as ok, which means bad_count can only come from the call.
TEST(SequenceFile, RefusedFilesSayWhy) {
  File f;
  f.entries = {timed(6, control(0), 1, 0, 0, 0, {0})};
  Bytes b = write(f);
  put32(b, 0x70 + 4, 50);
  seq::File r;
  fmt::Walk w = fmt::Walk::ok;
  EXPECT_EQ(seq::read_file(b.data(), b.size(), nullptr, 0, 60, r, &w), seq::FileRead::walk_failed);
  EXPECT_EQ(w, fmt::Walk::bad_count);
  EXPECT_TRUE(r.entries.empty());
  // The count has to be acceptable again, or the walk would stop there and never reach the bad
  // kind written next.
  put32(b, 0x70 + 4, 2);
  put32(b, 0xA0 + 4, 9);
  EXPECT_EQ(seq::read_file(b.data(), b.size(), nullptr, 0, 60, r, &w), seq::FileRead::walk_failed);
  EXPECT_EQ(w, fmt::Walk::bad_kind);
  EXPECT_EQ(seq::read_file(nullptr, 0, nullptr, 0, 60, r, &w), seq::FileRead::no_header);
}

// Each row lists the answers for time types 1 to 6 before the offset of 5 is added. A row's -5
// marks a call that returns plain 0, without the offset; it cannot be mistaken for a time, since
// the keys used are all positive.
TEST(SequenceTime, TimeTypesByPartAndSlot) {
  const int32_t k[16] = {10, 20, 30, 40};
  const char* A = "wazaSequenceSysGetWazaTime: requesting damage time for attack waza type!\n";
  const char* B = "wazaSequenceSysGetWazaTime: requesting attack time for damage waza type!\n";
  const char* E = "wazaSequenceSysGetWazaTime: DATA ERROR - attack waza triggers damage animation!\n";
  struct Case {
    int32_t part, slot;
    int32_t times[6];
    const char* notes[6];
  } cases[] = {
      {1, 0, {20, 20, 10, 10, 10, 20}, {nullptr, nullptr, nullptr, nullptr, A, nullptr}},
      {1, 5, {30, 40, 10, 20, 10, 40}, {nullptr, nullptr, nullptr, nullptr, A, nullptr}},
      {2, 9, {20, 30, 10, 10, 10, 30}, {nullptr, nullptr, B, B, nullptr, nullptr}},
      {2, 16, {20, 20, 10, 10, 10, 20}, {nullptr, nullptr, B, B, nullptr, nullptr}},
      {3, 8, {20, 30, 10, 10, 10, 30}, {}},
      {4, 11, {20, 20, 10, 10, 10, 20}, {}},
      {4, 17, {30, 40, 10, 20, 10, 40}, {}},
      {1, 10, {-5, -5, -5, -5, -5, -5}, {E, E, E, E, E, E}},
      {2, 12, {-5, -5, -5, -5, -5, -5}, {E, E, E, E, E, E}},
  };
  for (const Case& c : cases) {
    for (uint32_t t = 1; t <= 6; ++t) {
      SCOPED_TRACE(std::to_string(c.part) + "/" + std::to_string(c.slot) + " type " + std::to_string(t));
      const char* line = nullptr;
      const int32_t v = seq::waza_time(c.part, c.slot, k, 5, t, &line);
      // For part 1, slot 0, type 1 the time is 20, so 25 is expected. A log line does not by
      // itself mean 0: type 5 of the same row logs and still returns 10 + 5 = 15.
      EXPECT_EQ(v, c.times[t - 1] == -5 ? 0 : c.times[t - 1] + 5);
      // A missing line is compared as an empty string, because a std::string must not be built
      // from a null pointer.
      EXPECT_EQ(line == nullptr ? std::string() : std::string(line),
                c.notes[t - 1] == nullptr ? std::string() : std::string(c.notes[t - 1]));
    }
  }
  const char* line = nullptr;
  // Type 0 is the start itself, so only the offset comes back. Type 7 gives 0 without a line,
  // while 8 gives 0 and logs.
  EXPECT_EQ(seq::waza_time(1, 5, k, 5, 0, &line), 5);
  EXPECT_EQ(seq::waza_time(1, 5, k, 5, 7, &line), 0);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(seq::waza_time(1, 5, k, 5, 8, &line), 0);
  EXPECT_STREQ(line, "wazaSequenceSysGetWazaTime: invalid value for pointName!\n");
  // The line still holds the message of the call before, so the check below also shows that it was
  // replaced.
  EXPECT_EQ(seq::waza_time(5, 5, k, 5, 2, &line), 0);
  EXPECT_STREQ(line, "wazaSequenceSysGetWazaTime: invalid value for waza_type!\n");
}

// Covers the size classes on ids without a factor of their own, then ids whose scale depends on
// the part: 143 gives 0.6 for part 2 but 1.0 for part 1. A class outside the known ones, such as
// 7, gives 1.0. Both can act together: class 2 alone gives 2.0, but 1.0 for id 177 in part 3.
TEST(SequenceTime, SizeAndEffectScales) {
  struct Case {
    int32_t size_class;
    uint32_t id;
    int32_t part;
    float scale;
  } cases[] = {
      {0, 1, 1, 1.0f},     {1, 1, 1, 1.3333f}, {2, 1, 2, 2.0f},     {3, 1, 1, 3.25f},     {-1, 1, 1, 0.75f},
      {-2, 1, 1, 0.5f},    {7, 1, 1, 1.0f},    {0, 143, 2, 0.6f},   {0, 143, 1, 1.0f},    {2, 177, 3, 1.0f},
      {0, 196, 1, 0.4f},   {0, 196, 2, 0.5f},  {0, 250, 1, 0.625f}, {0, 250, 2, 0.615f},  {0, 281, 4, 0.667f},
      {0, 307, 2, 0.667f}, {0, 315, 1, 1.0f},  {0, 323, 2, 0.555f}, {-2, 329, 2, 0.357f}, {0, 354, 2, 0.714f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(seq::effect_scale(c.size_class, c.id, c.part), c.scale, 1e-6f) << c.id << "/" << c.part;
  EXPECT_FLOAT_EQ(seq::size_scale(1), 1.3333f);
}

}  // namespace
