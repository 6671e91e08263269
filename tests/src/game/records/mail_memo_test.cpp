// Mail and memo: the mail table read big-endian in place with its bad-id answers, the
// mailbox's append, read marks and bounds, the send test's counter rules, the memo's one
// entry per species and its new marks, and both sections stored big-endian by the save
// swap as the test's own reader expects.
#include "records/mail_memo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/fight_dark.h"
#include "field/hero_move.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "kx/kx_texture.h"
#include "records/savedata.h"
#include "records_fixture.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/saves.h"

namespace {

using kxtest::Bytes;

// One row of the mail table in host order. The defaults describe a mail that the step test lets
// through at once: no flag condition, test 6, the full rate. A test then changes only the field it
// is about.
struct MailSpec {
  uint8_t condType = 0;
  uint8_t test = 6;
  int16_t group = -1;
  uint16_t value = 0;
  // Chance per step in units of 1/64,000, so 64000 passes for every draw below 1; 0xFFFF keeps a
  // mail from arriving by steps at all.
  uint16_t rate = 64000;
  // Counter value that opening the mail sets; 0xFFFF leaves the counter alone.
  uint16_t newCounter = 0xFFFF;
  uint32_t sender = 0;
  int32_t condition = -1;
  uint32_t openFlag = 0x60;  // the story flag the opening sets
};

// Writes a 44-byte row: bytes 0 and 1, five halfwords from offset 2 (the last one padding), then
// eight words from offset 12. The order must match the offsets the accessors use, for example
// openFlag at 0x20 for mailDataBiosGet20. The constants 0x70 and 0x80 at 0x24 and 0x28 come back
// in the opening test as script 112 and event 128.
void write_mail(Bytes& b, const MailSpec& m) {
  b.u8(m.condType).u8(m.test).u16(uint16_t(m.group)).u16(m.value).u16(m.rate).u16(m.newCounter).u16(0);
  b.u32(m.sender).u32(11).u32(12).u32(13).u32(uint32_t(m.condition)).u32(m.openFlag).u32(0x70).u32(0x80);
}

// Assembles the value byte by byte, so the result depends neither on the host's byte order nor on
// alignment.
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(be16(p)) << 16 | be16(p + 2); }

// Fixture that makes a zeroed save buffer the current save and keeps raw pointers to its mailbox
// and memo sections, so tests can compare what the functions answer with the bytes they store.
class MailMemo : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    memset(body_, 0, SAVEDATA_SIZE);
    // Kept so that TearDown can put back the save that was current before the test.
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
    // Mailbox layout used below: 512 halfword ids, the count at 1024, 64 bytes of read marks at
    // 1026, the counter at 1092.
    box_ = body_ + 32032;
    // Memo layout used below: the count at 0, then 500 entries of 12 bytes from offset 4, each
    // with the species at 0, the trainer's value at 4 and the personality value at 8.
    memo_ = body_ + 33448;
    mailInitMailbox(box_);
  }
  void TearDown() override {
    savedataBiosSetNowSavedataPtr(previous_);
    // Address and count are cleared together, so that a later test finds an empty table instead of
    // rows from this one.
    mailData = mailData_number = 0;
    mailShadowGroupData = mailShadowGroupData_number = 0;
    mailReceiveTuneData = mailReceiveTuneData_number = 0;
    rectest::Tables::TearDown();
  }
  // Replaces the whole mail table, so a test may call it again after changing a spec. A mail's id
  // is its index in the vector.
  void publish(const std::vector<MailSpec>& mails) {
    Bytes b;
    for (const MailSpec& m : mails) write_mail(b, m);
    mailData = rectest::addr32(b.place());
    mailData_number = uint32_t(mails.size());
  }
  uint8_t* body_ = nullptr;
  void* previous_ = nullptr;
  uint8_t* box_ = nullptr;
  uint8_t* memo_ = nullptr;
};

TEST_F(MailMemo, MailTableFieldsAndBadIds) {
  MailSpec m;
  m.condType = 1;
  m.test = 3;
  m.value = 5;
  m.rate = 1234;
  m.newCounter = 7;
  m.sender = 0x01020304;
  publish({m});
  EXPECT_EQ(mailGetNbMailData(), 1u);
  EXPECT_EQ(mailGetSendCondType(0), 1);
  EXPECT_EQ(mailDataBiosGet01(0), 3);
  EXPECT_EQ(mailDataBiosGet04(0), 5);
  EXPECT_EQ(mailGetSendRate(0), 1234);
  EXPECT_EQ(mailDataBiosGet08(0), 7);
  EXPECT_EQ(mailGetSenderName(0), 0x01020304u);
  EXPECT_EQ(mailGetContents(0), 12u);
  EXPECT_EQ(mailGetSendCondition(0), -1);
  EXPECT_EQ(mailDataBiosGet20(0), 0x60u);
  EXPECT_EQ(mailDataBiosGet24(0), 0x70u);
  EXPECT_EQ(mailDataBiosGet28(0), 0x80u);
  // Below the table, directly after its only row, and far beyond it. Most fields answer with all
  // bits set at their own width, while the subject and the attached group answer 0.
  for (int bad : {-1, 1, 5000}) {
    EXPECT_EQ(mailGetSendCondType(bad), 0xFF);
    EXPECT_EQ(mailDataBiosGet01(bad), 0xFF);
    EXPECT_EQ(mailGetSendRate(bad), 0xFFFF);
    EXPECT_EQ(mailDataBiosGet08(bad), 0xFFFF);
    EXPECT_EQ(mailGetSendCondition(bad), -1);
    EXPECT_EQ(mailDataBiosGet28(bad), 0xFFFFFFFFu);
    EXPECT_EQ(mailGetSubject(bad), 0u);
    EXPECT_EQ(mailGetAttachFileGroup(bad), 0u);
    EXPECT_EQ(fn_801D19A4(bad), 0xFFFFu);
  }
}

// Group rows are four bytes: a state byte, a zero byte and a halfword creature id. A mail names
// the index where its group starts: index 0 covers 301 and 302 and stops at the zero id in row 2,
// index 3 covers only the last row, and index 9 lies outside the four rows.
TEST_F(MailMemo, DarkCreatureGroupsEndAtAnIdOfZeroOrTheTable) {
  std::vector<MailSpec> mails(4);
  mails[0].group = 0;
  mails[1].group = 3;
  mails[2].group = 9;
  publish(mails);
  Bytes g;
  g.u8(4).u8(0).u16(301).u8(5).u8(0).u16(302).u8(0).u8(0).u16(0).u8(9).u8(0).u16(303);
  mailShadowGroupData = rectest::addr32(g.place());
  mailShadowGroupData_number = 4;
  EXPECT_EQ(fn_801D19A4(0), 2u);
  EXPECT_EQ(shadowGroupGetEntryId(0, 1), 302);
  EXPECT_EQ(shadowGroupGetEntryByte(0, 1), 5);
  EXPECT_EQ(shadowGroupGetEntryId(0, 2), -1);
  EXPECT_EQ(fn_801D19A4(1), 1u);  // runs to the table's end
  EXPECT_EQ(shadowGroupGetEntryId(1, 0), 303);
  EXPECT_EQ(fn_801D19A4(2), 0u);  // starts past the table
  EXPECT_EQ(shadowGroupGetEntryByte(2, 0), -1);
  // The default group -1 gives 0xFFFF, which keeps "no group" apart from a group with 0 entries.
  EXPECT_EQ(fn_801D19A4(3), 0xFFFFu);  // no group
}

TEST_F(MailMemo, MailboxAppendsMarksAndBoundsItsCount) {
  publish(std::vector<MailSpec>(600));
  // On a little-endian host the empty id 0x00FF is stored as FF 00, which the big-endian reader
  // returns as 0xFF00.
  for (uint32_t i = 0; i < 512; ++i) EXPECT_EQ(be16(box_ + i * 2), 0xFF00) << "host-order 0x00FF";
  EXPECT_EQ(mailGetReceiveNumber(3), -1);
  fn_801D1C20(3);
  EXPECT_EQ(box_[1026], 0x10);  // mail 3 at bit 7 - 3
  EXPECT_EQ(fn_801D1B78(3), 1);
  EXPECT_EQ(mailAddMailbox(3), 1);
  EXPECT_EQ(fn_801D1B78(3), 0) << "adding clears the read mark";
  EXPECT_EQ(mailAddMailbox(3), 1) << "no test for duplicates";
  EXPECT_EQ(mailGetNbMailInMailbox(), 2u);
  EXPECT_EQ(mailGetReceiveNumber(3), 1);
  EXPECT_TRUE(mailChkReceiveMail(3));
  EXPECT_EQ(mailGetMailIDInMailbox(1), 3);
  EXPECT_EQ(mailGetMailIDInMailbox(2), -1);
  EXPECT_EQ(mailAddMailbox(600), 0) << "outside the table";
  EXPECT_EQ(mailAddMailbox(-1), 0);
  // Two entries exist already, so 510 more fill the box to exactly 512.
  for (int i = 2; i < 512; ++i) ASSERT_EQ(mailAddMailbox(i % 600), 1) << i;
  EXPECT_EQ(mailAddMailbox(4), 0) << "the 513th";
  EXPECT_EQ(mailGetNbMailInMailbox(), 512u);
  // The marks take 64 bytes for mails 0 to 511; mail 512 would land in the byte after them, which
  // must stay 0.
  fn_801D1C20(512);  // past the marks: ignored
  EXPECT_EQ(box_[1026 + 64], 0);
  // A count from a card beyond the array is bounded where it is used.
  const uint16_t huge = 0xFFFF;
  memcpy(box_ + 1024, &huge, 2);
  EXPECT_EQ(mailGetNbMailInMailbox(), 512u);
  EXPECT_EQ(mailGetMailIDInMailbox(600), -1);
  EXPECT_EQ(mailAddMailbox(1), 0);
  // Mail 599 was not added, so the search runs through the whole box and must stop at 512 entries
  // rather than follow the stored count.
  EXPECT_EQ(mailGetReceiveNumber(599), -1);
}

TEST_F(MailMemo, SortModeTuneIndexAndCounter) {
  publish({MailSpec{}});
  Bytes t;
  // Two rows of two words each; the table's count is in rows, so row 1 starts at 0x300.
  t.u32(0x100).u32(0x200).u32(0x300).u32(0x400);
  mailReceiveTuneData = rectest::addr32(t.place());
  mailReceiveTuneData_number = 2;
  EXPECT_EQ(mailGetMailCount(), 2u);
  EXPECT_EQ(mailGetEntryField0(1), 0x300u);
  EXPECT_EQ(mailGetEntryField4(1), 0x400u);
  EXPECT_EQ(mailGetEntryField0(2), 0u);
  fn_801D167C(1);
  fn_801D167C(2);  // not a tune: kept as it was
  EXPECT_EQ(mailGetCurrentIndex(), 1);
  mailSetFlag442(3);
  EXPECT_EQ(mailGetSortMode(), 3);
  fn_801D1364(0x1234);
  EXPECT_EQ(mailBiosGetCounter(), 0x1234);
}

// Checks each gate of chkMailSend separately: the counter comparison, the rate, the flag condition
// and whether the mail is already in the box.
TEST_F(MailMemo, SendTestFollowsTheCounterRule) {
  struct Case {
    uint8_t test;
    uint16_t value;
    uint16_t counter;
    bool sent;
  };
  // Each row is test, mail value, current counter and expected answer. Test 7 lies outside the
  // known tests and sends nothing, and a value of 0xFFFF blocks even test 6, which otherwise
  // ignores the counter.
  const Case cases[] = {{0, 5, 5, true},  {0, 5, 6, false}, {1, 5, 6, true},  {1, 5, 5, false}, {2, 5, 4, true},
                        {2, 5, 5, false}, {3, 5, 5, true},  {3, 5, 4, false}, {4, 5, 5, true},  {4, 5, 6, false},
                        {5, 5, 4, true},  {5, 5, 5, false}, {6, 5, 0, true},  {7, 5, 5, false}, {6, 0xFFFF, 0, false}};
  for (const Case& c : cases) {
    MailSpec m;
    m.test = c.test;
    m.value = c.value;
    publish({m});
    fn_801D1364(c.counter);
    // A step value of -1 lies below every usable rate, so the counter rule alone decides.
    EXPECT_EQ(chkMailSend(0, -1.0f), c.sent) << int(c.test) << " " << c.value << " " << c.counter;
  }
  MailSpec m;
  m.rate = 0xFFFF;  // never, whatever the step
  publish({m});
  EXPECT_FALSE(chkMailSend(0, -1.0f));
  m.rate = 32000;  // a step passes below rate / 64,000
  publish({m});
  EXPECT_TRUE(chkMailSend(0, 0.49f));
  // 32000 / 64000 is 0.5, and the step value must be strictly below it: 0.49 passes and 0.5 does
  // not.
  EXPECT_FALSE(chkMailSend(0, 0.5f));
  m.condType = 1;  // flag id -1: never
  publish({m});
  EXPECT_FALSE(chkMailSend(0, -1.0f));
  m.condType = 0;
  publish({m});
  mailAddMailbox(0);
  EXPECT_FALSE(chkMailSend(0, -1.0f)) << "already received";
}

// Steers the shared generator, whose step is state x 214013 + 2531011, so that its draws
// (the next state's upper half) are the two values asked for in turn: 214013 is odd, so
// every next state has exactly one state before it.
uint16_t g_draws[2] = {};
// Counts the draws and, by its parity, selects which of the two values comes next; tests reset it
// to 0 so that the low half is drawn first.
uint32_t g_drawn = 0;
// Runs before a draw and replaces the state with the one whose successor has the wanted upper
// half. All arithmetic is unsigned, so it wraps modulo 2^32 exactly as the generator's step does.
void steer_draw(uint32_t* state) {
  uint32_t inverse = 214013u;  // each Newton step doubles the bits of the inverse that hold
  // An odd number is its own inverse modulo 8, so three bits are right at the start; the steps
  // raise that to 6, 12, 24 and 48, which covers all 32 bits.
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  // Only the upper half is returned by the draw, so the lower half may be any fixed value.
  const uint32_t next = uint32_t(g_draws[g_drawn++ % 2]) << 16 | 0x8000u;
  *state = (next - 2531011u) * inverse;
}

// Every entry's personality value is one draw below 0xFFFFFFFF: two 16-bit draws make the
// word, and the word 0xFFFFFFFF itself comes out as 0.
TEST_F(MailMemo, TheMemosPersonalityValuesAreDrawnBelowTheLargestWord) {
  struct Case {
    const char* name;
    uint16_t low, high;  // the two draws, low half first
    uint32_t value;
  } cases[] = {
      {"both draws all ones", 0xFFFF, 0xFFFF, 0},
      {"the largest value below it", 0xFFFE, 0xFFFF, 0xFFFFFFFEu},
      {"an ordinary pair", 0x1234, 0x5678, 0x56781234u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_draws[0] = c.low;
    g_draws[1] = c.high;
    g_drawn = 0;
    // A pattern that is not zero shows up in the checks if memoInit leaves the count, a species or
    // a value unwritten.
    memset(memo_, 0xAB, 6004);
    // The hook is installed only around memoInit, so that no other draw is steered or counted.
    VaskHook_RngBeforeDraw = steer_draw;
    memoInit(memo_);
    VaskHook_RngBeforeDraw = nullptr;
    EXPECT_EQ(g_drawn, 1000u) << "two draws for each of the 500 entries";
    EXPECT_EQ(memoDataGetCount(memo_), 0u);
    // The first two entries and the last; entry 499 has its value at 12 + 12 * 499 = 6000, the
    // final word of the 6,004 bytes.
    for (uint32_t n : {0u, 1u, 499u}) {
      SCOPED_TRACE(n);
      uint32_t value = 0;
      memcpy(&value, memo_ + 12 + 12 * n, 4);  // in the host's order until the save swap
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(be16(memo_ + 4 + 12 * n), 0) << "species 0";
    }
  }
}

// A null memo pointer stands for the memo section of the current save, so calls through nullptr
// and through memo_ must see the same entries.
TEST_F(MailMemo, MemoKeepsOneEntryPerSpeciesAndItsNewMarks) {
  Vexlorn* c = rectest::low_record<Vexlorn>();
  memoInit(memo_);
  EXPECT_EQ(memoDataGetCount(nullptr), 0u);
  EXPECT_EQ(memoDataGetVexlornID(nullptr, 0), 0u);
  EXPECT_EQ(memoDataSetMemoFlag(nullptr), 0);
  c->vexlornDataId = 145;
  c->catchTrainerRnd = 0xAABBCCDD;
  c->rnd = 0x11223344;
  memoDataSet(nullptr, c);
  // The changed value would show if the second call overwrote the entry; the lookup below still
  // expects 0x11223344.
  c->rnd = 0x99;
  memoDataSet(memo_, c);  // species already listed: nothing changes
  c->vexlornDataId = 7;
  memoDataSet(nullptr, c);
  EXPECT_EQ(memoDataGetCount(memo_), 2u);
  // The top bit 0x8000 of the species halfword is the new mark. memoDataGetVexlornID returns it
  // together with the species, so callers must mask it to get the bare id.
  EXPECT_EQ(memoDataGetVexlornID(nullptr, 0), 0x8000u | 145);
  EXPECT_EQ(memoDataGetVexlornTrainerRndFromID(nullptr, 145), 0xAABBCCDDu);
  EXPECT_EQ(memoDataGetVexlornRndFromID(nullptr, 145), 0x11223344u);
  EXPECT_EQ(memoDataGetVexlornRndFromID(nullptr, 8), 0u);
  // Returns 1 as long as there were marks to clear. Afterwards entry 1 reads as plain 7, and a
  // second call finds none and returns 0.
  EXPECT_EQ(memoDataSetMemoFlag(nullptr), 1);
  EXPECT_EQ(memoDataGetVexlornID(nullptr, 1), 7u);
  EXPECT_EQ(memoDataSetMemoFlag(nullptr), 0);
  // A count from a card beyond the array is bounded.
  const uint16_t huge = 9999;
  memcpy(memo_, &huge, 2);
  EXPECT_EQ(memoDataGetCount(nullptr), 500u);
  // With the count bounded to 500 the memo is full, so a new species must be dropped: its lookup
  // gives 0 and the byte after the section stays 0.
  c->vexlornDataId = 300;
  memoDataSet(nullptr, c);  // full: nothing is written past the section
  EXPECT_EQ(memoDataGetVexlornRndFromID(nullptr, 300), 0u);
  EXPECT_EQ(body_[33448 + MEMO_SIZE], 0);
}

// Listed species have a scale of their own, others use 1.0. The angle is the same for all:
// 0.2617994 radians, which is 15 degrees.
TEST_F(MailMemo, ScaleAndAngleOfTheMemoModel) {
  const struct {
    uint16_t species;
    float scale;
  } cases[] = {{6, 0.7f}, {38, 0.5f}, {331, 0.78f}, {363, 0.8f}, {145, 0.75f}, {408, 0.65f}, {1, 1.0f}, {0, 1.0f}};
  for (const auto& c : cases) {
    // Both outputs start at 0, a value no case expects, so a result that was not written fails.
    float scale = 0;
    float angle = 0;
    memoGetScaleAngle(c.species, &scale, &angle);
    EXPECT_FLOAT_EQ(scale, c.scale) << c.species;
    EXPECT_FLOAT_EQ(angle, 0.2617994f);
  }
}

// The values have different bytes in each position, so a field that was not swapped, or swapped at
// the wrong width, cannot read back correctly.
TEST_F(MailMemo, BothSectionsAreStoredBigEndianByTheSaveSwap) {
  // The mail id 0x0102 is 258, so the table needs more than 258 rows for the mailbox to accept it.
  publish(std::vector<MailSpec>(300));
  Vexlorn* c = rectest::low_record<Vexlorn>();
  memoInit(memo_);
  c->vexlornDataId = 0x0123;
  c->catchTrainerRnd = 0x01020304;
  c->rnd = 0x0A0B0C0D;
  memoDataSet(nullptr, c);
  mailAddMailbox(0x0102);
  fn_801D1364(0x0506);
  pc_save_swap_fields(body_);
  // The test's reader of a stored body.
  EXPECT_EQ(be16(box_ + 0), 0x0102);
  // Unused slots are swapped as well: their 0x00FF now reads correctly in big-endian order.
  EXPECT_EQ(be16(box_ + 2), 0x00FF);
  EXPECT_EQ(be16(box_ + 1024), 1);
  uint16_t counter = 0;
  memcpy(&counter, box_ + 1092, 2);
  EXPECT_EQ(counter, 0x0506) << "the mailbox counter stays in host order";
  EXPECT_EQ(be16(memo_), 1);
  // The stored species keeps its new mark: 0x8000 | 0x0123.
  EXPECT_EQ(be16(memo_ + 4), 0x8123);
  EXPECT_EQ(be32(memo_ + 8), 0x01020304u);
  EXPECT_EQ(be32(memo_ + 12), 0x0A0B0C0Du);
  // Swapping twice restores host order, after which the accessors work again; while the body is
  // swapped they would misread it.
  pc_save_swap_fields(body_);
  EXPECT_EQ(memoDataGetVexlornTrainerRndFromID(nullptr, 0x0123), 0x01020304u);
  EXPECT_EQ(mailGetMailIDInMailbox(0), 0x0102);
}

}  // namespace

// ---- Mail arrival and opening, with the sound, rumble, drawing, scripts and shadow
// creatures they reach recorded through link wraps (tests/CMakeLists.txt).

namespace {

// State shared by the wrapped functions below. They record calls here while on is set and pass
// through to the real functions otherwise, so the other tests in this program are not affected.
struct MailFakes {
  bool on = false;
  // Whether the fake tune sounds: set by soundStart, cleared by soundStop or by a test that lets
  // the tune run out.
  bool playing = false;
  u32 frameStep = 1;
  // Calls in the order they were made, as text, so that a test can compare a whole sequence at
  // once.
  std::vector<std::string> calls;
  std::vector<std::pair<float, float>> corners;
  int draws = 0;
  int rumbles = 0;
  std::map<int, int> state;  // shadow creature id -> state
};
MailFakes g_mail;
KXtextureHandle g_notice = {};

}  // namespace

extern "C" {
u32 __real_soundPauseMusic(void);
// The linker's wrap option sends calls of soundPauseMusic here and binds the __real_ name to the
// original; C linkage keeps both names unmangled. The result 77 is an id the code must hand back,
// which the tests see as "resume 77".
u32 __wrap_soundPauseMusic(void) {
  if (!g_mail.on) return __real_soundPauseMusic();
  g_mail.calls.push_back("pause");
  return 77;
}
void __real_soundResumeMusic(u32 id);
void __wrap_soundResumeMusic(u32 id) {
  if (!g_mail.on) return __real_soundResumeMusic(id);
  g_mail.calls.push_back("resume " + std::to_string(id));
}
u32 __real_fn_801654E0(u32 id, void* buffer, u32 size);
// Reports success without filling the buffer. The recorded text says whether the buffer was the
// memory registered as resource 1032.
u32 __wrap_fn_801654E0(u32 id, void* buffer, u32 size) {
  if (!g_mail.on) return __real_fn_801654E0(id, buffer, size);
  g_mail.calls.push_back("read " + std::to_string(id) + " " + std::to_string(size) + " into " +
                         (buffer == KXresGetResource(0, 1032) ? "1032" : "?"));
  return 1;
}
u32 __real_soundAttachWork(u32 id, u32 group, u32 owner);
u32 __wrap_soundAttachWork(u32 id, u32 group, u32 owner) {
  if (!g_mail.on) return __real_soundAttachWork(id, group, owner);
  g_mail.calls.push_back("attach " + std::to_string(id) + " " + std::to_string(owner));
  return 1;
}
u32 __real_soundStart(u32 id, u32 start, u32 volume, u32 ignored);
u32 __wrap_soundStart(u32 id, u32 start, u32 volume, u32 ignored) {
  if (!g_mail.on) return __real_soundStart(id, start, volume, ignored);
  g_mail.calls.push_back("start " + std::to_string(id) + " " + std::to_string(volume));
  g_mail.playing = true;
  return 1;
}
u32 __real_soundStop(u32 id, u32 fade);
u32 __wrap_soundStop(u32 id, u32 fade) {
  if (!g_mail.on) return __real_soundStop(id, fade);
  g_mail.calls.push_back("stop " + std::to_string(id) + " " + std::to_string(fade));
  g_mail.playing = false;
  return 1;
}
void __real_soundKill(u32 id);
void __wrap_soundKill(u32 id) {
  if (!g_mail.on) return __real_soundKill(id);
  g_mail.calls.push_back("kill " + std::to_string(id));
}
u32 __real_KXsndGetStatus(u32 id);
// Status 2 counts as playing and 0 as finished; this is how the arrival scene learns that its tune
// has ended.
u32 __wrap_KXsndGetStatus(u32 id) {
  if (!g_mail.on) return __real_KXsndGetStatus(id);
  return g_mail.playing ? 2 : 0;
}
void __real_KXinputMotorStart(s32 id, u8 motor, u8 strength, u32 frames, u8 decay);
// The strength and the length are checked on every call, while the tests count how many frames
// asked for a rumble.
void __wrap_KXinputMotorStart(s32 id, u8 motor, u8 strength, u32 frames, u8 decay) {
  if (!g_mail.on) return __real_KXinputMotorStart(id, motor, strength, frames, decay);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(strength, 255);
  EXPECT_EQ(frames, 30u);
  ++g_mail.rumbles;
}
u32 __real_KXgetFrameStep(void);
u32 __wrap_KXgetFrameStep(void) { return g_mail.on ? g_mail.frameStep : __real_KXgetFrameStep(); }
void* __real_KXresFindById(u32 id);
void* __wrap_KXresFindById(u32 id) {
  // Only the notice's texture is replaced; lookups of other ids still reach the real resources.
  if (g_mail.on && id == 0x0C881200) return &g_notice;
  return __real_KXresFindById(id);
}
void __real_gfxLoadTexture(u32 slot, void* texture);
void __wrap_gfxLoadTexture(u32 slot, void* texture) {
  if (!g_mail.on) return __real_gfxLoadTexture(slot, texture);
  EXPECT_EQ(texture, &g_notice);
  ++g_mail.draws;
}
void __real_gfxBegin(u16 count);
void __wrap_gfxBegin(u16 count) {
  if (!g_mail.on) return __real_gfxBegin(count);
  // Clearing here leaves only the corners of the shape drawn last.
  g_mail.corners.clear();
}
void __real_gfxEnd(void);
void __wrap_gfxEnd(void) {
  if (!g_mail.on) __real_gfxEnd();
}
void __real_gfxVtxPos(f32 x, f32 y, f32 z);
void __wrap_gfxVtxPos(f32 x, f32 y, f32 z) {
  if (!g_mail.on) return __real_gfxVtxPos(x, y, z);
  g_mail.corners.emplace_back(x, y);
}
u32 __real_cmsRunSync(u32 script, u32 argc, ...);
// Variable arguments cannot be passed on to another variadic function, so the real one is called
// with none, after a check that none were given.
u32 __wrap_cmsRunSync(u32 script, u32 argc, ...) {
  if (!g_mail.on) {
    EXPECT_EQ(argc, 0u) << "the records' own calls pass no arguments";
    return __real_cmsRunSync(script, 0);
  }
  g_mail.calls.push_back("script " + std::to_string(script));
  return 1;
}
void __real_heroMoveAddAutoEvent(u32 script, u32 a, u32 b, u32 c, u32 d);
void __wrap_heroMoveAddAutoEvent(u32 script, u32 a, u32 b, u32 c, u32 d) {
  if (!g_mail.on) return __real_heroMoveAddAutoEvent(script, a, b, c, d);
  g_mail.calls.push_back("event " + std::to_string(script) + " " + std::to_string(a));
}
// The story flags keep the console's names: the opening sets its flag with "set false".
void __real_std078_flagSetFalse(u32 id);
void __wrap_std078_flagSetFalse(u32 id) {
  if (!g_mail.on) return __real_std078_flagSetFalse(id);
  g_mail.calls.push_back("flag " + std::to_string(id));
}
void __real_darkVexlornSetFlag0E(u16 id, u8 value);
void __wrap_darkVexlornSetFlag0E(u16 id, u8 value) {
  if (!g_mail.on) return __real_darkVexlornSetFlag0E(id, value);
  g_mail.calls.push_back("mail flag " + std::to_string(id) + " " + std::to_string(value));
}
s32 __real_darkVexlornGetFlag1C(u16 id);
// An id without an entry reads as state 0, because indexing the map creates it.
s32 __wrap_darkVexlornGetFlag1C(u16 id) { return g_mail.on ? g_mail.state[id] : __real_darkVexlornGetFlag1C(id); }
void __real_std243_shadowVexlornSetState(u16 id, u16 state);
void __wrap_std243_shadowVexlornSetState(u16 id, u16 state) {
  if (!g_mail.on) return __real_std243_shadowVexlornSetState(id, state);
  g_mail.calls.push_back("state " + std::to_string(id) + " " + std::to_string(state));
  // Stored as well as logged, so a later query sees the new state.
  g_mail.state[id] = state;
}
}  // extern "C"

namespace {

// Adds recorded sound, drawing and scripts to the mail fixture, plus a tune table and the mail's
// step callback. Tests drive it in two ways: step_callback() for a step of the hero, and frames()
// for the arrival scene.
class MailArrival : public MailMemo {
 protected:
  void SetUp() override {
    MailMemo::SetUp();
    // Recording begins after the base set-up, so nothing called there gets into the log.
    g_mail = MailFakes{};
    g_mail.on = true;
    g_notice.width = 96;
    g_notice.height = 24;
    Bytes tunes;
    tunes.u32(0).u32(0).u32(4242).u32(0);  // index 0 silent, index 1 tune 4242
    mailReceiveTuneData = rectest::addr32(tunes.place());
    mailReceiveTuneData_number = 2;
    KXresInit(16);  // the tune's memory
    // Only the mail's callback in the hero movement's step slots.
    memset(HeroMove.stepCallback, 0, sizeof HeroMove.stepCallback);
    // With all slots just cleared the mail's callback lands in slot 0, where step_callback() looks
    // for it.
    mailMainInit();
  }
  void TearDown() override {
    // Let a scene a test left running end, so that no later test finds it.
    mailMainReceiveTerminate();
    // The scene needs a frame in which the tune no longer plays in order to finish. Recording
    // stays on until then, so that its kill and resume calls do not reach the real sound code.
    g_mail.playing = false;
    fn_801D2404();
    g_mail.on = false;
    MailMemo::TearDown();
  }
  HeroMoveStepFunc step_callback() { return HeroMove.stepCallback[0].function; }
  // Runs n frames of the arrival scene and returns in how many draws the notice appeared.
  int frames(int n) {
    const int before = g_mail.draws;
    for (int i = 0; i < n; ++i) fn_801D2404();
    return g_mail.draws - before;
  }
  // Returns the log and leaves it empty, so each check sees only the calls made since the last
  // one.
  std::vector<std::string> take_calls() { return std::exchange(g_mail.calls, {}); }
};

TEST_F(MailArrival, AStepAddsEveryPassingMailAndStartsTheTuneOnce) {
  std::vector<MailSpec> mails(3);
  mails[0].rate = 64000;  // passes any step
  mails[1].rate = 0xFFFF;  // never by steps
  mails[2].test = 3;  // counter at least 5
  mails[2].value = 5;
  publish(mails);
  fn_801D167C(1);
  mailMainInit();
  mailInitMailbox(box_);
  fn_801D167C(1);
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(HeroMove.stepCallback[i].function, nullptr) << "one step callback however often the mailbox is set up";
  }
  HeroMoveStepFunc step = step_callback();
  ASSERT_NE(step, nullptr);
  // Counter 0 is below the 5 that mail 2 asks for and mail 1 does not come by steps, so only mail
  // 0 arrives.
  step(0);
  EXPECT_EQ(mailGetNbMailInMailbox(), 1u);
  EXPECT_EQ(mailGetMailIDInMailbox(0), 0);
  // The order matters: the music is paused first, then the tune is read into its memory, attached
  // and started.
  EXPECT_EQ(take_calls(),
            (std::vector<std::string>{"pause", "read 4242 65536 into 1032", "attach 4242 1032", "start 4242 255"}));
  fn_801D1364(5);
  step(0);  // the counter now lets mail 2 arrive; the running scene only takes the mail
  EXPECT_EQ(mailGetNbMailInMailbox(), 2u);
  EXPECT_EQ(mailGetMailIDInMailbox(1), 2);
  EXPECT_TRUE(take_calls().empty());
  step(0);  // nothing left to pass
  EXPECT_EQ(mailGetNbMailInMailbox(), 2u);

  // Sending by script passes over the rate, but still refuses a mail that is already in the box.
  mailMainSendByScrpt(1);  // a script sends what steps never do
  EXPECT_TRUE(mailChkReceiveMail(1));
  mailMainSendByScrpt(1);
  EXPECT_EQ(mailGetNbMailInMailbox(), 3u) << "a script sends a mail once";
}

TEST_F(MailArrival, TheNoticeBlinksForSixHundredFramesAndTheMusicComesBackAfterTheTune) {
  publish(std::vector<MailSpec>(1));
  fn_801D167C(1);
  mailMainSendAllMail();
  ASSERT_EQ(mailGetNbMailInMailbox(), 1u);
  take_calls();
  // 30 frames on, 30 off; the pad rumbles while the notice shows in the first 180.
  EXPECT_EQ(frames(1), 1);
  ASSERT_EQ(g_mail.corners.size(), 4u);
  EXPECT_EQ(g_mail.corners[0], std::make_pair(21.0f, 37.0f));
  // The notice is drawn at its texture's own size: 96 by 24 from (21, 37), ending at (117, 61).
  EXPECT_EQ(g_mail.corners[3], std::make_pair(21.0f + 96.0f, 37.0f + 24.0f));
  EXPECT_EQ(frames(29), 29);
  EXPECT_EQ(frames(30), 0);
  // Frames 61 to 600 are nine periods of 60, each showing 30 frames: 270.
  EXPECT_EQ(frames(540), 270);
  // The first 180 frames are three periods with 30 visible frames each.
  EXPECT_EQ(g_mail.rumbles, 90);
  EXPECT_TRUE(take_calls().empty()) << "the tune still plays";
  mailMainReceiveStart();
  EXPECT_TRUE(take_calls().empty()) << "the scene runs on while its tune plays";
  // After frame 600 nothing more is drawn, but the scene stays open until the tune ends, and only
  // then is the music resumed.
  EXPECT_EQ(frames(5), 0);
  g_mail.playing = false;
  EXPECT_EQ(frames(1), 0);
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"kill 4242", "resume 77"}));
  EXPECT_EQ(KXresGetResource(0, 1032), nullptr) << "the tune's memory is released";
  mailMainReceiveStart();
  EXPECT_EQ(take_calls().size(), 4u) << "a new scene may start once the last has ended";
}

TEST_F(MailArrival, WithoutVibrationOrTuneOrWhenCutShort) {
  publish(std::vector<MailSpec>(2));
  gamedatasaveBiosSetOptionNoVibration(nullptr, 1);
  fn_801D167C(0);  // a silent tune index: the music is left alone
  mailMainSendByScrpt(0);
  EXPECT_TRUE(take_calls().empty());
  // Ten periods of 60 frames with 30 visible ones each. With no tune to wait for, the scene is
  // over at frame 600.
  EXPECT_EQ(frames(600), 300);
  EXPECT_EQ(g_mail.rumbles, 0);
  EXPECT_EQ(frames(1), 0);
  mailMainSendByScrpt(1);  // the scene ended at frame 600
  EXPECT_EQ(frames(1), 1);
  gamedatasaveBiosSetOptionNoVibration(nullptr, 0);

  // Cut short: the tune stops at once and the music comes back on the next frame.
  fn_801D167C(1);
  // Ends the scene that mail 1 started and drops its calls, so the part below begins with a clean
  // log.
  mailMainReceiveTerminate();
  fn_801D2404();
  take_calls();
  mailAddMailbox(0);
  EXPECT_EQ(mailGetNbMailInMailbox(), 3u);
  mailMainReceiveStart();
  EXPECT_EQ(take_calls().size(), 4u);
  EXPECT_EQ(frames(10), 10);
  mailMainReceiveTerminate();
  // Terminating only stops the tune, with fade 0; killing the sound and resuming the music are
  // left to the next frame.
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"stop 4242 0"}));
  EXPECT_EQ(frames(1), 0);
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"kill 4242", "resume 77"}));
  EXPECT_EQ(frames(1), 0);
}

// Without heap room for the receive tune the arrival still shows its notice, says what it
// lacks, and gives the music back; with every step slot of the hero movement taken the
// mailbox says it has none and registers nothing.
TEST_F(MailArrival, WithoutRoomTheArrivalStillShowsAndSaysWhatItLacks) {
  publish(std::vector<MailSpec>(1));
  fn_801D167C(1);
  std::vector<u16> taken;
  for (int i = 0; i < 1000; ++i) {
    // Takes blocks of 32,768 until one fails, so that the 65,536 bytes for the tune cannot be
    // found either.
    const u16 h = _toolentryAlloc(32768);
    if (h == 0) break;
    taken.push_back(h);
  }
  mailMainSendAllMail();
  // Freed before the assertions, since a failing ASSERT returns at once and would leave the heap
  // full for later tests.
  for (u16 h : taken) KXmemFree(h);
  ASSERT_EQ(mailGetNbMailInMailbox(), 1u);
  EXPECT_TRUE(kxtest::logged("[mail] no room for the receive tune 4242"));
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"pause"})) << "no tune read, attached or started";
  EXPECT_EQ(frames(1), 1) << "the notice blinks all the same";
  // The music returns on the first frame, although the notice goes on to frame 600: 1 draw above
  // and 299 in the remaining 599 frames.
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"resume 77"})) << "no tune to wait for";
  EXPECT_EQ(frames(599), 299);

  HeroMoveStepFunc other = [](u32) {};
  // With every slot taken by another function, mailMainInit must neither replace one nor write
  // past the array.
  for (HeroMoveStepCallback& slot : HeroMove.stepCallback) slot = {other, 0};
  mailMainInit();
  EXPECT_TRUE(kxtest::logged("[mail] no free step callback slot"));
  for (const HeroMoveStepCallback& slot : HeroMove.stepCallback) EXPECT_EQ(slot.function, other);
  memset(HeroMove.stepCallback, 0, sizeof HeroMove.stepCallback);
}

TEST_F(MailArrival, OpeningAMailSetsItsFlagCounterAndShadowsAndRunsItsScriptAndEvent) {
  std::vector<MailSpec> mails(4);
  mails[0].group = 0;
  mails[0].newCounter = 9;
  mails[1].newCounter = 0xFFFF;  // leaves the counter
  mails[2].openFlag = 0;  // 0 and -1 name no flag
  mails[3].openFlag = 0xFFFFFFFFu;
  publish(mails);
  Bytes g;
  // Creature 31 comes with state 4 and creature 32 with state 2; the zero id ends the group.
  g.u8(4).u8(0).u16(31).u8(2).u8(0).u16(32).u8(0).u8(0).u16(0);
  mailShadowGroupData = rectest::addr32(g.place());
  mailShadowGroupData_number = 3;
  // Opening only raises a state: 31 goes from 1 to 4, while 32 stays at 6 because 2 is lower. Both
  // still get their mail flag.
  g_mail.state[31] = 1;
  g_mail.state[32] = 6;
  fn_801D1364(3);
  fn_801D228C(0);
  EXPECT_EQ(mailBiosGetCounter(), 9);
  // Creature 31 is raised to the mail's state, creature 32 is already past it.
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"flag 96", "mail flag 31 1", "state 31 4", "mail flag 32 1",
                                                    "script 112", "event 128 0"}));
  fn_801D228C(1);
  EXPECT_EQ(mailBiosGetCounter(), 9);
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"flag 96", "script 112", "event 128 1"}));
  fn_801D228C(2);
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"script 112", "event 128 2"})) << "flag 0 is not set";
  fn_801D228C(3);
  EXPECT_EQ(take_calls(), (std::vector<std::string>{"script 112", "event 128 3"}));
}

}  // namespace
