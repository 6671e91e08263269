// Mail and memo: the mail table read big-endian in place with its bad-id answers, the
// mailbox's append, read marks and bounds, the send test's counter rules, the memo's one
// entry per species and its new marks, and both sections stored big-endian by the save
// swap as the test's own reader expects.
#include "records/mail_memo.h"

#include <gtest/gtest.h>

#include "records/savedata.h"
#include "records_fixture.h"
#include "vask/bridge/saves.h"

namespace {

using kxtest::Bytes;

struct MailSpec {
  uint8_t condType = 0;
  uint8_t test = 6;
  int16_t group = -1;
  uint16_t value = 0;
  uint16_t rate = 64000;
  uint16_t newCounter = 0xFFFF;
  uint32_t sender = 0;
  int32_t condition = -1;
};

void write_mail(Bytes& b, const MailSpec& m) {
  b.u8(m.condType).u8(m.test).u16(uint16_t(m.group)).u16(m.value).u16(m.rate).u16(m.newCounter).u16(0);
  b.u32(m.sender).u32(11).u32(12).u32(13).u32(uint32_t(m.condition)).u32(0x60).u32(0x70).u32(0x80);
}

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(be16(p)) << 16 | be16(p + 2); }

class MailMemo : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    memset(body_, 0, SAVEDATA_SIZE);
    previous_ = savedataBiosGetNowSavedataPtr();
    savedataBiosSetNowSavedataPtr(body_);
    box_ = body_ + 32032;
    memo_ = body_ + 33448;
    mailInitMailbox(box_);
  }
  void TearDown() override {
    savedataBiosSetNowSavedataPtr(previous_);
    mailData = mailData_number = 0;
    mailShadowGroupData = mailShadowGroupData_number = 0;
    mailReceiveTuneData = mailReceiveTuneData_number = 0;
    rectest::Tables::TearDown();
  }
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
  EXPECT_EQ(fn_801D19A4(3), 0xFFFFu);  // no group
}

TEST_F(MailMemo, MailboxAppendsMarksAndBoundsItsCount) {
  publish(std::vector<MailSpec>(600));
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
  for (int i = 2; i < 512; ++i) ASSERT_EQ(mailAddMailbox(i % 600), 1) << i;
  EXPECT_EQ(mailAddMailbox(4), 0) << "the 513th";
  EXPECT_EQ(mailGetNbMailInMailbox(), 512u);
  fn_801D1C20(512);  // past the marks: ignored
  EXPECT_EQ(box_[1026 + 64], 0);
  // A count from a card beyond the array is bounded where it is used.
  const uint16_t huge = 0xFFFF;
  memcpy(box_ + 1024, &huge, 2);
  EXPECT_EQ(mailGetNbMailInMailbox(), 512u);
  EXPECT_EQ(mailGetMailIDInMailbox(600), -1);
  EXPECT_EQ(mailAddMailbox(1), 0);
  EXPECT_EQ(mailGetReceiveNumber(599), -1);
}

TEST_F(MailMemo, SortModeTuneIndexAndCounter) {
  publish({MailSpec{}});
  Bytes t;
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

TEST_F(MailMemo, SendTestFollowsTheCounterRule) {
  struct Case {
    uint8_t test;
    uint16_t value;
    uint16_t counter;
    bool sent;
  };
  const Case cases[] = {{0, 5, 5, true},  {0, 5, 6, false}, {1, 5, 6, true},  {1, 5, 5, false},
                        {2, 5, 4, true},  {2, 5, 5, false}, {3, 5, 5, true},  {3, 5, 4, false},
                        {4, 5, 5, true},  {4, 5, 6, false}, {5, 5, 4, true},  {5, 5, 5, false},
                        {6, 5, 0, true},  {7, 5, 5, false}, {6, 0xFFFF, 0, false}};
  for (const Case& c : cases) {
    MailSpec m;
    m.test = c.test;
    m.value = c.value;
    publish({m});
    fn_801D1364(c.counter);
    EXPECT_EQ(chkMailSend(0, -1.0f), c.sent) << int(c.test) << " " << c.value << " " << c.counter;
  }
  MailSpec m;
  m.rate = 0xFFFF;  // never, whatever the step
  publish({m});
  EXPECT_FALSE(chkMailSend(0, -1.0f));
  m.rate = 32000;  // a step passes below rate / 64,000
  publish({m});
  EXPECT_TRUE(chkMailSend(0, 0.49f));
  EXPECT_FALSE(chkMailSend(0, 0.5f));
  m.condType = 1;  // flag id -1: never
  publish({m});
  EXPECT_FALSE(chkMailSend(0, -1.0f));
  m.condType = 0;
  publish({m});
  mailAddMailbox(0);
  EXPECT_FALSE(chkMailSend(0, -1.0f)) << "already received";
}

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
  c->rnd = 0x99;
  memoDataSet(memo_, c);  // species already listed: nothing changes
  c->vexlornDataId = 7;
  memoDataSet(nullptr, c);
  EXPECT_EQ(memoDataGetCount(memo_), 2u);
  EXPECT_EQ(memoDataGetVexlornID(nullptr, 0), 0x8000u | 145);
  EXPECT_EQ(memoDataGetVexlornTrainerRndFromID(nullptr, 145), 0xAABBCCDDu);
  EXPECT_EQ(memoDataGetVexlornRndFromID(nullptr, 145), 0x11223344u);
  EXPECT_EQ(memoDataGetVexlornRndFromID(nullptr, 8), 0u);
  EXPECT_EQ(memoDataSetMemoFlag(nullptr), 1);
  EXPECT_EQ(memoDataGetVexlornID(nullptr, 1), 7u);
  EXPECT_EQ(memoDataSetMemoFlag(nullptr), 0);
  // A count from a card beyond the array is bounded.
  const uint16_t huge = 9999;
  memcpy(memo_, &huge, 2);
  EXPECT_EQ(memoDataGetCount(nullptr), 500u);
  c->vexlornDataId = 300;
  memoDataSet(nullptr, c);  // full: nothing is written past the section
  EXPECT_EQ(memoDataGetVexlornRndFromID(nullptr, 300), 0u);
  EXPECT_EQ(body_[33448 + MEMO_SIZE], 0);
}

TEST_F(MailMemo, ScaleAndAngleOfTheMemoModel) {
  const struct {
    uint16_t species;
    float scale;
  } cases[] = {{6, 0.7f}, {38, 0.5f}, {331, 0.78f}, {363, 0.8f}, {145, 0.75f}, {408, 0.65f}, {1, 1.0f}, {0, 1.0f}};
  for (const auto& c : cases) {
    float scale = 0;
    float angle = 0;
    memoGetScaleAngle(c.species, &scale, &angle);
    EXPECT_FLOAT_EQ(scale, c.scale) << c.species;
    EXPECT_FLOAT_EQ(angle, 0.2617994f);
  }
}

TEST_F(MailMemo, BothSectionsAreStoredBigEndianByTheSaveSwap) {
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
  EXPECT_EQ(be16(box_ + 2), 0x00FF);
  EXPECT_EQ(be16(box_ + 1024), 1);
  uint16_t counter = 0;
  memcpy(&counter, box_ + 1092, 2);
  EXPECT_EQ(counter, 0x0506) << "the mailbox counter stays in host order";
  EXPECT_EQ(be16(memo_), 1);
  EXPECT_EQ(be16(memo_ + 4), 0x8123);
  EXPECT_EQ(be32(memo_ + 8), 0x01020304u);
  EXPECT_EQ(be32(memo_ + 12), 0x0A0B0C0Du);
  pc_save_swap_fields(body_);
  EXPECT_EQ(memoDataGetVexlornTrainerRndFromID(nullptr, 0x0123), 0x01020304u);
  EXPECT_EQ(mailGetMailIDInMailbox(0), 0x0102);
}

}  // namespace
