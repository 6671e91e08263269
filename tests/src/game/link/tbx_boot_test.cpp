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
#include "support/disc_image_fixture.h"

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

}  // namespace
