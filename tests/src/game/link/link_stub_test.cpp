// The link as the program runs it: no handheld on any port. Every exchange ends at its
// first check, and the channel workers end their requests failed at once or after their
// retry window.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "link/link.h"
#include "link/tbx_comm.h"
#include "link/tbx_link.h"
#include "link_fixture.h"
#include "pelorin/os_stubs.h"
#include "pelorin/pad.h"

namespace {

using linktest::LinkTest;

// A back-end with no handheld that counts what reaches it.
int g_stub_calls = 0;
BOOL stub_present(s32) { return FALSE; }
s32 stub_reset(s32, u8*) { return ++g_stub_calls, 1; }
s32 stub_status(s32, u8*) { return ++g_stub_calls, 1; }
s32 stub_read(s32, u8*, u8*) { return ++g_stub_calls, 1; }
s32 stub_write(s32, const u8*, u8*) { return ++g_stub_calls, 1; }
constexpr TBXBackend kNobody{stub_present, stub_reset, stub_status, stub_read, stub_write};

// A handheld that is there but never says anything.
BOOL silent_present(s32) { return TRUE; }
s32 silent_ok(s32, u8* status) {
  if (status != nullptr) *status = 0;
  return 0;
}
s32 silent_read(s32, u8*, u8*) { return 1; }
s32 silent_write(s32, const u8*, u8*) { return 0; }
constexpr TBXBackend kSilent{silent_present, silent_ok, silent_ok, silent_read, silent_write};

class LinkStub : public LinkTest {};

TEST_F(LinkStub, ASilentHandheldEndsTheHandshakeAfterFiveMilliseconds) {
  TBXSetBackend(&kSilent);
  EXPECT_EQ(SIProbe(1), SI_HANDHELD);
  const OSTime t0 = OSGetTime();
  EXPECT_EQ(tbxLinkConnect(1), 3);
  EXPECT_GE(OSGetTime() - t0, OSTime(TBX_TICKS_5MS));
  EXPECT_EQ(tbxLinkCheckReady(1), TBX_LINK_NOT_READY);
  // Ten answers of "status failed" read as "not yet", the eleventh is reported.
  TBXSetBackend(&kNobody);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(tbxLinkCheckReadyRetry(2), TBX_LINK_NOT_READY) << i;
  EXPECT_EQ(tbxLinkCheckReadyRetry(2), TBX_LINK_NO_HANDHELD);
  TBXSetBackend(nullptr);
}

TEST_F(LinkStub, EveryCommandAnswersNoHandheldWithoutTouchingTheLink) {
  g_stub_calls = 0;
  TBXSetBackend(&kNobody);
  u8 block[400] = {};
  block[15] = 50;
  u16 keys = 0x1234;
  const struct {
    const char* name;
    s32 result;
  } cases[] = {
      {"connect", tbxLinkConnect(1)},
      {"send counted", tbxLinkSendCounted(1, block)},
      {"recv counted", tbxLinkRecvCounted(1, block, sizeof block)},
      {"recv counted keyed", tbxLinkRecvCountedKeyed(1, block, sizeof block)},
      {"wait done", tbxLinkWaitDone(1)},
      {"send change", tbxLinkSendChange(1, block)},
      {"start", tbxLinkStart(1)},
      {"send block", tbxLinkSendBlock(1, block, 64)},
      {"send value", tbxLinkSendValue(1, 7)},
      {"send text", tbxLinkSendText(1, block)},
      {"recv hero", tbxLinkRecvHero(1, block)},
      {"recv hero keyed", tbxLinkRecvHeroKeyed(1, block)},
      {"read keys", tbxLinkReadKeys(1, &keys)},
      {"check ready", tbxLinkCheckReady(1)},
      {"poll reply", tbxLinkPollReply(1, block)},
      {"entry status", _HLX_EntryGetStatus(1, block)},
      {"keep alive", tbxLinkKeepAlive(1)},
      {"keys of port 2", fn_80073A44(2, &keys)},
      {"start on port 2", fn_80072A00(2)},
      {"change end", tbxCommandChangeVexlornEnd(2)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, TBX_LINK_NO_HANDHELD) << c.name;
  EXPECT_EQ(g_stub_calls, 0);
  EXPECT_EQ(keys, 0x1234);
  EXPECT_NE(SIProbe(1), SI_HANDHELD);
  TBXSetBackend(nullptr);
}

TEST_F(LinkStub, ThePortPollOfAnUnlinkedPortReportsNoLinkAndTheKeyedCommandsLeaveThePortPolling) {
  EXPECT_EQ(tbxLinkPollPort(2), 1);
  EXPECT_EQ(fn_8008ABA0(2), 0);
  EXPECT_EQ(fn_8008ABA0(0), 0);
  EXPECT_EQ(fn_8008ABA0(5), 0);
  u8 hero[TBX_HERO_BLOCK_BYTES];
  tbxLinkRecvHeroKeyed(1, hero);
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_POLL_KEYS);
  EXPECT_EQ(tbxCommandSetKeyState(2, TBX_PORT_KEEP_ALIVE), TBX_PORT_POLL_KEYS);
  tbxLinkSendValue(1, 1);  // fails: the port polls keys again, it is not kept listening
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_POLL_KEYS);

  // The entry check of a port without a handheld: a failed link, and the port polls keys.
  u32 status = 0;
  EXPECT_EQ(fn_8008A9E4(2, &status), TBX_LINK_NO_HANDHELD);
  EXPECT_EQ(status, 0x03000000u);
  s32 digits[6];
  tbxCommandEntryVexlorn(0x543210, digits);
  for (s32 k = 0; k < 6; ++k) EXPECT_EQ(digits[k], k);
}

TEST_F(LinkStub, ChannelsAboveThreeAreRefusedAndAChannelNeverStartedIsIdle) {
  EXPECT_EQ(tbxCommIsBusy(0), 1);
  EXPECT_EQ(tbxCommGetStatus(0), 0u);
  EXPECT_EQ(tbxCommWait(0), 0u);
  EXPECT_EQ(tbxCommEnd(0), 1);
  EXPECT_EQ(tbxCommIsBusy(4), 0);
  EXPECT_EQ(tbxCommGetStatus(4), 0x10000u);
  EXPECT_EQ(tbxCommWait(4), 0x10000u);
  EXPECT_EQ(tbxCommEnd(4), 0);
  EXPECT_EQ(tbxCommStartTransferC(4, 0), 0);
  EXPECT_EQ(fn_80093574(4), 0x10000u);
  EXPECT_EQ(fn_80093610(4), 0x10000u);
}

TEST_F(LinkStub, ALongNameIsRefusedAfterTheWorkerIsMade) {
  const std::string long_name(127, 'a');
  EXPECT_EQ(tbxCommStartTransferFile(1, long_name.c_str(), nullptr), 0);
  EXPECT_EQ(tbxCommGetStatus(1), 0u);  // the worker exists, with no result yet
  EXPECT_EQ(tbxCommStartTransferFile(1, "brekbtl.bin", long_name.c_str()), 0);
  EXPECT_EQ(tbxCommStartTransferFile(1, nullptr, nullptr), 0);
  EXPECT_EQ(tbxCommIsBusy(1), 1);  // nothing was queued
  EXPECT_EQ(tbxCommEnd(1), 1);
}

TEST_F(LinkStub, BootFailsAfterFiveSecondsAndTheHeroAndCountedRequestsAtOnce) {
  const OSTime t0 = OSGetTime();
  ASSERT_EQ(tbxCommStartTransferC(1, 0), 1);
  EXPECT_EQ(tbxCommStartTransferC(1, 0), 0);  // one at a time
  EXPECT_EQ(tbxCommGetStatus(1), 0x00030002u);
  EXPECT_EQ(tbxCommWait(1), 0x00010002u);
  const double boot = seconds_since(t0);
  EXPECT_GE(boot, 5.0);
  EXPECT_LT(boot, 5.2);

  u8 hero[700] = {};
  u32 first = 0xAAAAAAAA;
  OSTime t = OSGetTime();
  ASSERT_EQ(tbxCommStartTransferB(1, hero, &first), 1);
  EXPECT_EQ(tbxCommWait(1), 0x00010004u);
  EXPECT_LT(seconds_since(t), 0.02);
  EXPECT_EQ(first, 0xAAAAAAAAu);

  TbxLinkRecord record{};
  t = OSGetTime();
  ASSERT_EQ(tbxCommStartTransferA(1, &record), 1);
  EXPECT_EQ(tbxCommWait(1), 0x0001000Bu);
  EXPECT_LT(seconds_since(t), 0.02);
  EXPECT_EQ(tbxCommEnd(1), 1);
  EXPECT_EQ(tbxCommIsBusy(1), 1);
}

TEST_F(LinkStub, ASendFailsWithinATenthOfASecondAndARefusedHeaderQueuesNothing) {
  TbxLinkRecord header{};
  header.count = 7;  // not a count the link knows
  EXPECT_EQ(tbxCommStartSendVexlorn(1, &header, nullptr), 0);
  EXPECT_EQ(tbxCommIsBusy(1), 1);
  header.count = 50;
  const OSTime t0 = OSGetTime();
  ASSERT_NE(tbxCommStartSendVexlorn(1, &header, nullptr), 0);
  EXPECT_EQ(tbxCommWait(1), 0x0001000Cu);
  EXPECT_LE(seconds_since(t0), 0.1 + 1.0 / 59.94);
}

TEST_F(LinkStub, EndingDuringTheBootWaitsForTheWindowAndTheChannelStartsAgain) {
  const OSTime t0 = OSGetTime();
  ASSERT_EQ(tbxCommStartTransferC(2, 1), 1);
  EXPECT_EQ(tbxCommEnd(2), 1);
  // No handheld answers the cancel: the boot ran out its window before the worker ended.
  EXPECT_GE(seconds_since(t0), 5.0);
  EXPECT_EQ(tbxCommGetStatus(2), 0u);
  EXPECT_EQ(tbxLinkGetCancel(2), 0);
  u8 hero[700] = {};
  ASSERT_EQ(tbxCommStartTransferB(2, hero, nullptr), 1);
  EXPECT_EQ(tbxCommWait(2), 0x00010004u);
}

}  // namespace

namespace {

TEST(LinkTrainer, TheHeldTrainerMatchesNoneUntilSetAndKeepsWhatIsSet) {
  EXPECT_EQ(fn_800896B8(), 0xFFFF);
  EXPECT_EQ(fn_800896C0(), 0u);
  EXPECT_EQ(fn_800896C8(), nullptr);
  static const u16 name[] = {0x41, 0x42, 0};  // in the program's data, below 4 GB
  fn_800896D0(9);
  fn_800896D8(0x1234);
  fn_800896E0(name);
  EXPECT_EQ(fn_800896B8(), 9);
  EXPECT_EQ(fn_800896C0(), 0x1234u);
  EXPECT_EQ(fn_800896C8(), name);
  fn_800896D0(0xFFFF);
  fn_800896D8(0);
  fn_800896E0(nullptr);
}

}  // namespace
