// The card reader's link: the step table without a handheld, the upload image read from a
// disc image with its header and checksum, and a simulated reader on port 2 that answers
// the state question and sends a card's data.
#include "link/tbx_boot.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "handheld_peer.h"
#include "link/card_reader_protocol.h"
#include "link_fixture.h"
#include "pc_lowmem.h"
#include "pelorin/dvd.h"
#include "pelorin/os_alloc.h"
#include "kx/kx_gfx.h"
#include "kx/kx_thread.h"
#include "field/floor.h"
#include "link/mirto_battle.h"
#include "mirto_room_fakes.h"
#include "records/savedata.h"
#include "support/disc_image_fixture.h"
#include "support/mirto_card_writer.h"

namespace {

using linktest::Handheld;
using linktest::LinkTest;
using linktest::Peer;
using linktest::Responder;
using namespace cardproto;

constexpr u32 kIdentity = 0x47564B45;  // "GVKE"

std::vector<u8> boot_program(size_t size) {
  std::vector<u8> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = u8(i * 7 + 1);
  return b;
}

class TbxBoot : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    nodtest::ImageOptions opt;
    opt.game_code = "GVKE";
    opt.files = {{"reader.bin", boot_program(1000)}};
    disc_ = nodtest::write_temp(nodtest::build_image(opt).flat(), ".iso");
    ASSERT_TRUE(doredo_dvd_open(disc_.c_str()));
    // An OS heap for the image, once for the run.
    static const OSHeapHandle heap = [] {
      constexpr u32 kArena = 1u << 20;
      u8* arena = static_cast<u8*>(pc_lowmem_alloc(kArena));
      void* start = OSInitAlloc(arena, arena + kArena, 1);
      return OSCreateHeap(start, arena + kArena);
    }();
    saved_heap_ = OSSetCurrentHeap(heap);
    for (auto& name : tbxBootProgramNames) snprintf(name, sizeof name, "reader.bin");
    memcpy(tbxBootTitle, "CARD READER", 11);
    tbxBootVariant = 3;
  }
  void TearDown() override {
    tbxBootWaitThread();
    OSSetCurrentHeap(saved_heap_);
    for (auto& name : tbxBootProgramNames) name[0] = 0;
    doredo_dvd_close();
    remove(disc_.c_str());
    LinkTest::TearDown();
  }
  std::string disc_;
  OSHeapHandle saved_heap_ = -1;
};

TEST_F(TbxBoot, WithoutAHandheldTheStepsAnswerFromTheTableAndNothingStarts) {
  u32 state = 0;
  EXPECT_EQ(tbxBootRun(0, &state), 0);
  struct Case {
    s32 code, next;
  };
  for (const Case c : {Case{1, 2}, Case{3, 4}, Case{8, 4}, Case{12, 4}, Case{6, 7}, Case{10, 11}, Case{16, 19},
                       Case{5, 0}, Case{14, 0}}) {
    EXPECT_EQ(tbxBootRun(c.code, &state), c.next) << c.code;
    EXPECT_EQ(state, 0u) << c.code;
  }
}

TEST_F(TbxBoot, TheUploadCarriesItsHeaderTheProgramAndTheIdentityWithItsChecksum) {
  ASSERT_EQ(tbxBootPrepare(1), 1);
  u32 length = 0;
  const u8* image = tbxBootImage(&length);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(length, (1000u + 60u + 31u) & ~31u);
  const std::vector<u8> program = boot_program(1000);
  EXPECT_EQ(memcmp(image + 52, program.data(), program.size()), 0);
  // The header and trailer are written when the thread starts: a reader on port 2.
  Peer peer(Responder{});
  ASSERT_TRUE(peer.connected());
  u32 state = 0;
  EXPECT_EQ(tbxBootRun(1, &state), 0);
  EXPECT_EQ(state, 1u);
  EXPECT_EQ(memcmp(image + 4, "CARD READER", 11), 0);
  EXPECT_EQ(image[40], 2);
  EXPECT_EQ(image[41], 3);
  EXPECT_EQ(image[44] | image[45] << 8 | image[46] << 16, int(length - 60));
  EXPECT_EQ(image[48], 8);
  EXPECT_EQ(doredo::load_be32(image + length - 8), kIdentity);
  EXPECT_EQ(doredo::load_be32(image + length - 4), kIdentity);
  const u32 sum = u32(image[0]) | u32(image[1]) << 8 | u32(image[2]) << 16 | u32(image[3]) << 24;
  EXPECT_EQ(sum, crc(kCrcStart, image + 4, length - 4));
}

// A reader program on port 2: it opens with the identity word (in the case that picks a
// mode), takes the console's answer and, for a data exchange, sends the card.
std::vector<u32> g_card_words;  // before the session word's XOR

Responder reader(u32 caseDiff) {
  Responder r;
  r.on_reset = [caseDiff](Handheld& h) {
    h.flags = 0;
    h.outbox.push_back(kIdentity ^ caseDiff);
    return true;
  };
  r.on_word = [](Handheld& h, u32 w) {
    if (w == (kIdentity | kCaseBits)) {
      h.flags = 0x20;  // ready to send
    } else if (h.flags == 0x20) {
      for (u32 c : g_card_words) h.outbox.push_back(c ^ w);
    }
  };
  return r;
}

// Steps until the step table answers or the exchange has run a while.
s32 step_until_answer(s32 code, u32* state) {
  for (int frame = 0; frame < 600; ++frame) {
    const s32 next = tbxBootRun(code, state);
    if (next != 0) return next;
    OSYieldThread();
  }
  return 0;
}

TEST_F(TbxBoot, TheReadersStateAndThenACardsDataArrive) {
  // The card: data, its CRC and the key check word; the data goes out under the key.
  std::vector<u8> plain(kReplyBytes);
  for (u32 i = 0; i < kCheckedBytes; ++i) plain[i] = u8(i * 31 + 7);
  doredo::store_be32(&plain[kCheckedBytes], crc(kCrcStart, plain.data(), kCheckedBytes));
  const u8 k = 0x9C;
  doredo::store_be32(&plain[kReplyBytes - 4], key_check_word(k));
  g_card_words.clear();
  for (u32 w = 0; w < kReplyWords; ++w) {
    const u32 v = doredo::load_be32(&plain[4 * w]);
    g_card_words.push_back(4 * w < kCheckedBytes ? v ^ key_of(k) : v);
  }
  Peer peer(reader(kMode256Bit));
  ASSERT_TRUE(peer.connected());
  tbxBootPrepare(1);
  u32 state = 0;
  EXPECT_EQ(tbxBootRun(1, &state), 0);  // started
  EXPECT_EQ(step_until_answer(1, &state), 17) << "the reader answered its state";
  EXPECT_EQ(step_until_answer(18, &state), 20) << "the card's data came";
  EXPECT_EQ(memcmp(tbxBootReply(), plain.data(), kReplyBytes), 0);
  EXPECT_EQ(tbxBootWaitThread(), 0);
  g_card_words.clear();
}

TEST_F(TbxBoot, ACardWhoseChecksumFailsIsRefused) {
  std::vector<u8> plain(kReplyBytes, 0x11);
  doredo::store_be32(&plain[kReplyBytes - 4], key_check_word(5));
  g_card_words.clear();
  for (u32 w = 0; w < kReplyWords; ++w) g_card_words.push_back(doredo::load_be32(&plain[4 * w]));
  Peer peer(reader(0));
  ASSERT_TRUE(peer.connected());
  tbxBootPrepare(1);  // the disc's identity word, which the reader answers with
  u32 state = 0;
  EXPECT_EQ(tbxBootRun(1, &state), 0);
  EXPECT_EQ(step_until_answer(1, &state), 17);
  EXPECT_EQ(step_until_answer(18, &state), 22);
  g_card_words.clear();
}

// The reader's words for a card's 4,160 bytes: the card, its CRC and the key check word,
// the checked part under the key.
std::vector<u8> reader_sends(std::vector<u8> plain) {
  plain.resize(kReplyBytes, 0);
  doredo::store_be32(&plain[kCheckedBytes], crc(kCrcStart, plain.data(), kCheckedBytes));
  const u8 k = 0x3A;
  doredo::store_be32(&plain[kReplyBytes - 4], key_check_word(k));
  g_card_words.clear();
  for (u32 w = 0; w < kReplyWords; ++w) {
    const u32 v = doredo::load_be32(&plain[4 * w]);
    g_card_words.push_back(4 * w < kCheckedBytes ? v ^ key_of(k) : v);
  }
  return plain;
}

bool g_bootCallDone = false;
s32 g_bootCallResult = -99;
bool g_bootCollect = false;
uint32_t boot_room_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  g_bootCallResult = g_bootCollect ? _sysvarsProcessData() : mirtoReadCard();
  g_bootCallDone = true;
  return 0;
}

// Runs the card room's read (or a collection pass) in an engine thread against the
// reader until it returns.
s32 run_room_call(bool collect) {
  EXPECT_EQ(KXthread(40), 1);
  g_bootCallDone = false;
  g_bootCollect = collect;
  KXThread* thread =
      KXthreadCreate(18, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(boot_room_thread));
  EXPECT_NE(thread, nullptr);
  for (int frame = 0; frame < 5000 && !g_bootCallDone; ++frame) {
    KXthreadExecuteAll();
    OSYieldThread();
  }
  EXPECT_TRUE(g_bootCallDone);
  return g_bootCallResult;
}

class TbxBootRoom : public TbxBoot {
 protected:
  void SetUp() override {
    TbxBoot::SetUp();
    previous_ = savedataBiosGetNowSavedataPtr();
    body_ = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
    memset(body_, 0, SAVEDATA_SIZE);
    savedataBiosSetNowSavedataPtr(body_);
    static const u16 name[3] = {0x4800, 0x6F00, 0};
    savedataCreate(body_, name);
    memset(mirtoRoom(), 0, sizeof(MirtoRoom));
    saved_retraces_ = kxgfxState->frameRetraces;
    kxgfxState->frameRetraces = 1;
    mirtoroomfake::arm();
  }
  void TearDown() override {
    mirtoroomfake::disarm();
    kxgfxState->frameRetraces = saved_retraces_;
    g_card_words.clear();
    savedataBiosSetNowSavedataPtr(previous_);
    TbxBoot::TearDown();
  }
  void* previous_ = nullptr;
  u8* body_ = nullptr;
  u32 saved_retraces_ = 1;
};

TEST_F(TbxBootRoom, TheReadersCardDecodesAsWrittenAndARefusedOneAsksForAnotherScan) {
  mirtotest::RawCard c;
  const std::vector<u8> plain = reader_sends(mirtotest::write_card(c));
  Peer peer(reader(kMode256Bit));
  ASSERT_TRUE(peer.connected());
  EXPECT_EQ(run_room_call(false), MIRTO_READ_DONE);
  static MirtoData expected;
  ASSERT_TRUE(mirtoDecode(&expected, plain.data(), MIRTO_CARD_BYTES));
  EXPECT_EQ(memcmp(&mirtoCardData, &expected, sizeof expected), 0) << "decoded equal";
  // The reader sent the card in the same frame as the scan began: no scan prompt.
  EXPECT_EQ(mirtoroomfake::fakes().messages, (std::vector<uint32_t>{15240}));

  // A card the decoder refuses: nature 26 is none of the 25.
  mirtoroomfake::arm();
  c.vexlorn[0].nature = 26;
  reader_sends(mirtotest::write_card(c));
  Peer second(reader(kMode256Bit));
  ASSERT_TRUE(second.connected());
  EXPECT_EQ(run_room_call(false), MIRTO_READ_CANCELLED) << "the player scans again";
  EXPECT_EQ(mirtoCardData.kind, 0xFFu) << "no kind the room acts on";
}

TEST_F(TbxBootRoom, ACollectedCardsWinsBringThePackLeaderAndTheExTrainer) {
  // One level, one pack of one card: the card's trainer, then the pack leader, then the
  // level is complete and its EX trainer appears.
  mirtotest::RawCard c;
  c.reward[0] = 0;
  reader_sends(mirtotest::write_card(c));
  Peer peer(reader(kMode256Bit));
  ASSERT_TRUE(peer.connected());
  auto& f = mirtoroomfake::fakes();
  f.menuAnswers = {0};  // the matrix: read a card
  f.battleResults = {2, 2};
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  const s32 coupons = heroBiosGetVexlcoupon(hero);
  EXPECT_EQ(run_room_call(true), 0) << "the room is left for the EX trainer";
  EXPECT_EQ(f.encounters, (std::vector<uint32_t>{8, 9}));
  EXPECT_EQ(f.messages, (std::vector<uint32_t>{15240, 15213, 15218, 15220, 15222, 15226}));
  EXPECT_EQ(heroBiosGetVexlcoupon(hero) - coupons, 130);
  MirtoGridEntry* series = mirtoSaveGetSeries(nullptr, 0);
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->series_number, 7);
  const MirtoGridMatrixCell* cell = mirtoSaveGetCard(series, 0, 0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->valid, 1);
  EXPECT_EQ(mirtoSaveGetLevel(series, 0)->summary[0].cleared, 1);
  const auto* ex =
      reinterpret_cast<const MirtoExTrainerArea*>(static_cast<u8*>(mirtoSaveArea(nullptr)) + MIRTO_EX_OFFSET);
  EXPECT_EQ(ex->state, MIRTO_EX_TRAINER_STATE_APPEARING);
}

}  // namespace
