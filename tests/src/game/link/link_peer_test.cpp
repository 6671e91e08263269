// The link against a simulated handheld in a child process: the handshake, the echoes,
// the counted blocks, the key reads and their retry count, and the channel requests that
// carry whole blocks.
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "handheld_peer.h"
#include "link/tbx_comm.h"
#include "link/tbx_link.h"
#include "link_fixture.h"
#include "pelorin/pad.h"
#include "kx/kx_mem.h"
#include "link/link.h"
#include "link/vexlconv.h"
#include "records/savedata.h"
#include "records/tbx_block.h"
#include "records/vexlorn.h"

namespace {

using linktest::Handheld;
using linktest::LinkTest;
using linktest::Peer;
using linktest::Responder;

constexpr u32 kHandshake = 0x56415348;  // chosen by the test: the uploader is not involved
constexpr u32 kKeys = 0x0123;

// Modes the test switches the handheld to.
enum Mode : u32 { kNormal = 0, kBadEcho = 1, kNoHandshake = 2, kResetFails = 3 };

// Steps of the simulated program.
enum Step : u32 { kWantEcho = 0, kWantCommand = 1, kPayload = 2 };

// The block is a 16-byte header of four words followed by up to 100 data words. The count field
// keeps its full value even when fewer words are queued, so 65535 can be announced without filling
// the outbox. The word that holds it also leaves bytes 12-13 zero.
void counted_reply(Handheld& h, u16 count) {
  h.outbox.push_back(0x10203040);
  h.outbox.push_back(0x50607080);
  h.outbox.push_back(0x000000FF);
  h.outbox.push_back(u32(count));  // bytes 14-15: the count
  for (u32 i = 0; i < count && i < 100; ++i) h.outbox.push_back(0xA0000000u | i);
}

// The hero block the handheld sends (words, big-endian); none: a counting pattern.
std::vector<u32> g_hero_words;

// A handheld program that opens with the handshake word and answers every command.
Responder program() {
  Responder r;
  // `Peer::answer` has emptied the outbox before this runs, so the handshake is the first word the
  // console can read. Setting the step back makes every reset demand a fresh echo before a command
  // is accepted.
  r.on_reset = [](Handheld& h) {
    h.step = kWantEcho;
    if (h.mode == kResetFails) return false;
    if (h.mode != kNoHandshake) h.outbox.push_back(kHandshake);
    return true;
  };
  // The word is already in `received` when this is called, so words ignored here still show up in
  // the tests' counts.
  r.on_word = [](Handheld& h, u32 w) {
    if (h.step == kWantEcho) {
      // A wrong echo queues nothing and leaves the step alone; the console can still send the
      // right one.
      if (w == kHandshake) h.step = kWantCommand;
      return;
    }
    // After the command, the words of a block are only logged. Nothing more is answered until the
    // next reset.
    if (h.step != kWantCommand) return;
    // Only the low byte selects the answer; the rest may carry a value, as in 0x02000005, which is
    // code 5.
    const u32 code = w & 0xFF;
    h.step = kPayload;
    if (h.mode == kBadEcho) {
      // Code 5 gives 0x00000504: the code sits in byte 2, while byte 3 holds 4.
      h.outbox.push_back((code << 8) | (code ^ 1));  // right everywhere but byte 3
      return;
    }
    switch (code) {
      case TBX_CMD_READ_KEYS: h.outbox.push_back((kKeys << 16) | code); break;
      case TBX_CMD_RECV_COUNTED:
        h.outbox.push_back(code);
        // Modes from 100 up carry the count themselves: 131 announces 31 words and 65635 announces
        // 65535. Lower modes get 30.
        counted_reply(h, h.mode >= 100 ? u16(h.mode - 100) : 30);
        break;
      case TBX_CMD_RECV_HERO:
        h.outbox.push_back(code);
        for (u32 i = 0; i < TBX_HERO_BLOCK_BYTES / 4; ++i) {
          h.outbox.push_back(i < g_hero_words.size() ? g_hero_words[i] : i * 0x01010101u);
        }
        break;
      case TBX_CMD_WAIT_DONE:
        h.outbox.push_back(code);
        h.outbox.push_back(0);
        break;
      // Both words are queued as soon as the command arrives, so the all-clear is already waiting
      // while the console is still writing its block.
      case TBX_CMD_SEND_COUNTED:
        h.outbox.push_back(code);
        h.outbox.push_back(0);  // the all-clear the console checks for afterwards
        break;
      default: h.outbox.push_back(code); break;
    }
  };
  // The lambdas capture nothing and read `g_hero_words` directly. They run on the child's copy, so
  // a test has to fill it before it constructs its `Peer`.
  return r;
}

class LinkPeer : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    tbxLinkSetHandshake(kHandshake);
  }
  // Each test's `Peer` is a local of the test body, so the back-end is already removed here.
  // Emptying the hero words gives the next test the counting pattern again.
  void TearDown() override {
    LinkTest::TearDown();
    tbxLinkSetHandshake(0);
    g_hero_words.clear();
  }
};

// A creature record in the handheld's layout, written by the test's own hand: personality
// and trainer id equal (no scramble) and a multiple of 24 (sections in canonical order).
void handheld_creature(u8* r, u32 personality, u16 species, u16 move, u8 level, u16 hp) {
  memset(r, 0, 100);
  doredo::store_be32(r + 0, personality);
  doredo::store_be32(r + 4, personality);
  memset(r + 8, 0xFF, 10);
  r[18] = 2;  // language: area 2
  r[19] = 0x40;  // has a species
  memset(r + 20, 0xFF, 7);
  // Species, moves, effort and origin start at 32, 44, 56 and 68, 12 bytes apart. That order holds
  // only because the personality is a multiple of 24.
  doredo::store_be16(r + 32, species);
  doredo::store_be32(r + 32 + 4, 125);  // experience
  doredo::store_be16(r + 44, move);  // first move
  r[56] = 9;  // HP effort
  doredo::store_be32(r + 68, (1u << 5) | (7u << 9));  // game 1 (version 8), met at level 7
  doredo::store_be32(r + 72, 31u << 27);  // HP individual value 31
  r[84] = level;
  r[85] = 255;
  // Bytes 88 to 99 take 40 to 45 and end the 100-byte record exactly. Distinct values expose a
  // mixed-up order: speed is the fourth, 43.
  for (u32 i = 0; i < 6; ++i) doredo::store_be16(r + 88 + 2 * i, u16(40 + i));
  doredo::store_be16(r + 86, hp);
}

TEST_F(LinkPeer, TheHandheldAnswersTheProbeAndTheHandshake) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  EXPECT_EQ(SIProbe(1), SI_HANDHELD);
  EXPECT_EQ(tbxLinkConnect(1), 0);
  // The log starts at the child's start and no reset clears it. A single word therefore means that
  // the probe wrote nothing and the connect wrote only its echo.
  EXPECT_EQ(peer.received_from(0), std::vector<u32>{kHandshake});
  // Only the console's expectation changes; the child goes on sending `kHandshake`.
  tbxLinkSetHandshake(kHandshake + 1);
  EXPECT_EQ(tbxLinkConnect(1), 6);  // another program
}

TEST_F(LinkPeer, AReplyWithoutTheCodeInByteThreeGivesFifteen) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  peer.set_mode(kBadEcho);
  EXPECT_EQ(tbxLinkSendValue(1, 5), TBX_LINK_BAD_ECHO);
  u16 keys = 0;
  EXPECT_EQ(tbxLinkReadKeys(1, &keys), TBX_LINK_BAD_ECHO);
  peer.set_mode(kNormal);
  EXPECT_EQ(tbxLinkSendValue(1, 0x02000005), 0);
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_KEEP_ALIVE);
  // Each send logs its handshake echo too, so only the last word is taken, which must be the whole
  // value and not just its code.
  const std::vector<u32> words = peer.received_from(peer.received_count() - 1);
  EXPECT_EQ(words, std::vector<u32>{0x02000005u});
}

int g_hook_calls = 0;
// Runs in the test's own process, called by the link while it waits, so the counter is visible to
// the test.
void cancel_on_first_poll(s32 channel, u64) {
  ++g_hook_calls;
  tbxLinkSetCancel(channel, 1);
}

TEST_F(LinkPeer, ACancelWhileConnectingGivesItsOwnNumber) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  // The reset succeeds but no word ever comes, which keeps the console waiting until the hook
  // cancels. One hook call shows that the cancel takes effect before another poll.
  peer.set_mode(kNoHandshake);
  g_hook_calls = 0;
  tbxLinkSetPollHook(1, 0, cancel_on_first_poll);
  EXPECT_EQ(tbxLinkConnect(1), 1002);
  EXPECT_EQ(g_hook_calls, 1);
}

TEST_F(LinkPeer, ACountedBlockSendsItsPairsAndItsCreatureWhenItHasOne) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  struct Case {
    u16 creature;
    u32 bytes;
  };
  // With a count of 50 the block is 16 + 4 * 50 = 216 bytes. A nonzero halfword at byte 12 adds a
  // creature of 112 bytes, which makes 328.
  for (const Case c : {Case{0, 216}, Case{1, 328}}) {
    u8 block[328];
    // The pattern goes in first because the two header fields are then written over bytes 12 to
    // 15.
    for (u32 i = 0; i < sizeof block; ++i) block[i] = u8(i * 3);
    doredo::store_be16(block + 12, c.creature);
    doredo::store_be16(block + 14, 50);
    const u32 before = peer.received_count();
    EXPECT_EQ(tbxLinkSendCounted(1, block), 0);
    EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_KEEP_ALIVE);
    const std::vector<u32> words = peer.received_from(before);
    ASSERT_EQ(words.size(), 2 + c.bytes / 4);  // the echo of the handshake, the command, the block
    EXPECT_EQ(words[1], u32(TBX_CMD_SEND_COUNTED));
    for (u32 i = 0; i < c.bytes / 4; ++i) ASSERT_EQ(words[2 + i], doredo::load_be32(block + 4 * i)) << i;
  }
}

TEST_F(LinkPeer, ACountedBlockArrivesWithinTheBufferAndOneThatDoesNotFitIsRefusedUnstored) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  u8 buffer[400];
  memset(buffer, 0xEE, sizeof buffer);
  // The capacity is exactly the 136 bytes needed. The last word, number 29, lies at byte 132, and
  // byte 136 must keep its fill.
  EXPECT_EQ(tbxLinkRecvCounted(1, buffer, 16 + 4 * 30), 0);
  EXPECT_EQ(doredo::load_be32(buffer), 0x10203040u);
  EXPECT_EQ(doredo::load_be16(buffer + 14), 30);
  EXPECT_EQ(doredo::load_be32(buffer + 16 + 4 * 29), 0xA000001Du);
  EXPECT_EQ(buffer[16 + 4 * 30], 0xEE);

  struct Case {
    u32 mode;
    u32 capacity;
  };
  // The needs are 262156 bytes against 400, 140 against 136, and 16 against 15. The last case
  // shows that the header alone must fit too.
  for (const Case c : {Case{100 + 65535, sizeof buffer}, Case{100 + 31, 16 + 4 * 30}, Case{100 + 0, 15}}) {
    peer.set_mode(c.mode);
    memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(tbxLinkRecvCounted(1, buffer, c.capacity), TBX_LINK_BLOCK_TOO_LARGE) << c.mode;
    for (u8 b : buffer) ASSERT_EQ(b, 0xEE) << c.mode;
  }
}

TEST_F(LinkPeer, TenFailedKeyReadsKeepTheKeysTheEleventhEndsTheLinkAndABadEchoAtOnce) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  // Ports count from 1 and channels from 0, so port 2 here is the channel 1 of the other calls.
  tbxCommandSetKeyState(2, TBX_PORT_POLL_KEYS);
  EXPECT_EQ(tbxLinkPollPort(2), 0);
  EXPECT_EQ(tbxCommandKeyPressed(2), kKeys);
  EXPECT_EQ(fn_8008ABA0(2), 1);

  peer.set_mode(kResetFails);  // each read fails with 2
  // Failures are hidden from the caller at first: the poll returns 0 and the last good keys stay.
  // Only the eleventh failure in a row returns the error, clears the keys and turns the port off.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(tbxLinkPollPort(2), 0) << i;
    EXPECT_EQ(tbxCommandKeyPressed(2), kKeys) << i;
    EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_POLL_KEYS) << i;
  }
  EXPECT_EQ(tbxLinkPollPort(2), 2);
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_OFF);
  EXPECT_EQ(tbxCommandKeyPressed(2), 0);
  EXPECT_EQ(fn_8008ABA0(2), 0);

  peer.set_mode(kBadEcho);
  // The ended link left the port off, so polling has to be switched on again before the bad echo
  // can be met.
  tbxCommandSetKeyState(2, TBX_PORT_POLL_KEYS);
  EXPECT_EQ(tbxLinkPollPort(2), TBX_LINK_BAD_ECHO);
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_OFF);
}

TEST_F(LinkPeer, AKeptLinkSendsItsKeepAliveEachFrame) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  tbxCommandSetKeyState(2, TBX_PORT_KEEP_ALIVE);
  const u32 before = peer.received_count();
  EXPECT_EQ(tbxLinkPollPort(2), 0);
  fn_8008AC34(2);
  // Exactly two words, one per call and no handshake echo: a keep-alive does not open the link
  // anew. The child, still waiting for an echo, answers neither.
  EXPECT_EQ(peer.received_from(before), (std::vector<u32>{TBX_CMD_KEEP_ALIVE, TBX_CMD_KEEP_ALIVE}));
  EXPECT_EQ(fn_8008ABA0(2), 1);
}

TEST_F(LinkPeer, TheWaitForTheAllClearAndTheHeroBlock) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  EXPECT_EQ(tbxLinkWaitDone(1), 0);
  u8 hero[TBX_HERO_BLOCK_BYTES];
  EXPECT_EQ(tbxLinkRecvHero(1, hero), 0);
  // No hero words were set, so word i repeats its index in each byte: word 2 is 0x02020202.
  for (u32 i = 0; i < TBX_HERO_BLOCK_BYTES / 4; ++i) ASSERT_EQ(doredo::load_be32(hero + 4 * i), i * 0x01010101u);
}

TEST_F(LinkPeer, AHeroBlockOfEncodedCreaturesComesBackFieldForField) {
  u8 block[TBX_HERO_BLOCK_BYTES] = {};
  block[0] = 4;  // a home place of 2
  block[12] = 1;  // sex
  doredo::store_be32(block + 16, 0xBEEF1234);
  memset(block + 4, 0xFF, 7);
  // Six records of 100 bytes follow the 20-byte header. Each has its own values, with
  // personalities from 24 to 144, so a swapped or repeated slot is noticed.
  for (u32 i = 0; i < 6; ++i)
    handheld_creature(block + 20 + 100 * i, 24 * (i + 1), u16(10 + i), u16(33 + i), u8(5 + i), u16(20 + i));
  // Must come before the `Peer`, whose child copies this memory when it starts.
  for (u32 i = 0; i < TBX_HERO_BLOCK_BYTES / 4; ++i) g_hero_words.push_back(doredo::load_be32(block + 4 * i));
  Peer peer(program());
  ASSERT_TRUE(peer.connected());

  const u16 handle = KXmemAlloc(HERO_SAVE_SIZE, 32);
  ASSERT_NE(handle, 0);
  void* hero = KXmemLock(handle);
  memset(hero, 0, HERO_SAVE_SIZE);
  u32 first = 0;
  ASSERT_EQ(tbxCommStartTransferB(1, hero, &first), 1);
  // The wait returns the number of the finished request, so this also checks which request ran.
  EXPECT_EQ(tbxCommWait(1), u32(TBX_REQ_RECV_HERO));
  EXPECT_EQ(memcmp(&first, block, 4), 0) << "the block's first four bytes as they came";
  EXPECT_EQ(heroBiosGetHomePlace(hero), 2);
  EXPECT_EQ(heroBiosGetSexDataId(hero), 1);
  EXPECT_EQ(heroBiosGetRnd(hero), 0xBEEF1234u);
  for (u32 i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    Vexlorn* v = heroBiosGetVexlornPtr(hero, i);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(vexlornBiosGetRnd(v), 24 * (i + 1));
    EXPECT_EQ(vexlornBiosGetCatchTrainerRnd(v), 24 * (i + 1));
    EXPECT_EQ(vexlornBiosGetVexlornDataId(v), 10 + i);
    EXPECT_EQ(vexlornBiosGetVexlornWazaDataId(v, 0), 33 + i);
    EXPECT_EQ(vexlornBiosGetEffort(v, VEXLORN_STAT_MAXHP), 9);
    EXPECT_EQ(vexlornBiosGetRndStat(v, VEXLORN_STAT_MAXHP), 31);
    EXPECT_EQ(vexlornBiosGetCatchLevel(v), 7);
    EXPECT_EQ(vexlornBiosGetStatus(v, VEXLORN_STAT_MAXHP), 40);
    EXPECT_EQ(vexlornBiosGetStatus(v, VEXLORN_STAT_SPEED), 43);
    EXPECT_EQ(vexlornBiosGetHp(v), 20 + i);
    const void* stamp = reinterpret_cast<const void*>(uintptr_t(vexlornBiosGetAttest(v)));
    EXPECT_EQ(gamedataAttestBiosGetVerId(stamp), 8);
    EXPECT_EQ(gamedataAttestBiosGetLangareaId(stamp), 2);
  }
  fn_800E24B0(handle);
  KXmemFree(handle);
}

TEST_F(LinkPeer, AChangeBlockCarriesItsValuesAndTheCreatureWithoutChangingTheCreature) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  const u16 handle = KXmemAlloc(sizeof(Vexlorn), 32);
  ASSERT_NE(handle, 0);
  Vexlorn* v = static_cast<Vexlorn*>(KXmemLock(handle));
  vexlornInit(v);
  // 385 is 0x0181, the low half of the word 0x01230181 expected below.
  vexlornBiosSetVexlornDataId(v, 385);
  vexlornBiosSetTokuseiFlag(v, 0);
  const u32 before = peer.received_count();
  EXPECT_EQ(tbxCommandChangeVexlorn(2, v, 4, 0x0123), 0);
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_KEEP_ALIVE);
  EXPECT_EQ(vexlornBiosGetTokuseiFlag(v), 0) << "the player's creature is left as it was";
  const std::vector<u32> words = peer.received_from(before);
  // The handshake echo and the command, then a block of 30 words, 120 bytes.
  ASSERT_EQ(words.size(), 2u + 30u);
  EXPECT_EQ(words[1], u32(TBX_CMD_SEND_CHANGE));
  EXPECT_EQ(words[2], 4u);
  EXPECT_EQ(words[3], 0x01230181u) << "the second value, then the species";
  fn_800E24B0(handle);
  KXmemFree(handle);
}

TEST_F(LinkPeer, TheChannelReceivesACountedBlockIntoTheRecordAndSendsOneToItsAllClear) {
  Peer peer(program());
  ASSERT_TRUE(peer.connected());
  TbxLinkRecord record{};
  ASSERT_EQ(tbxCommStartTransferA(1, &record), 1);
  EXPECT_EQ(tbxCommWait(1), u32(TBX_REQ_RECV_COUNTED));
  EXPECT_EQ(record.count, 30);
  EXPECT_EQ(record.word[0], 0x10203040u);
  // Receiving a counted block leaves the port polling keys, whereas the sends above leave it on
  // keep-alive.
  EXPECT_EQ(tbxLinkGetKeyState(2), TBX_PORT_POLL_KEYS);

  TbxLinkRecord header{};
  header.word[0] = 7;
  header.count = 30;
  const u32 before = peer.received_count();
  ASSERT_NE(tbxCommStartSendVexlorn(1, &header, nullptr), 0);
  EXPECT_EQ(tbxCommWait(1), u32(TBX_REQ_SEND_VEXLORN));
  const std::vector<u32> words = peer.received_from(before);
  // The echo and the command, then 4 header words and 30 data words. More may follow, so only a
  // minimum is asked for.
  ASSERT_GE(words.size(), 2u + 34u);
  EXPECT_EQ(words[1], u32(TBX_CMD_SEND_COUNTED));
  EXPECT_EQ(words[2], 7u);
  EXPECT_EQ(tbxCommEnd(1), 1);
}

}  // namespace
