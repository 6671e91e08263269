/*
 * Checks message lookup, insertion and character mapping on banks built byte by byte in big-endian
 * order. place() lays a Bank out in memory and open() links it to the end of the chain in _pMw;
 * KXmsgGetText then searches the chain by key, copies the text and expands insertions through the
 * handler in the controls table. A key holds the bank id from bit 20 up and the message number
 * below: 0x01200007 is message 7 of bank 0x012.
 */
#include "kx/kx_msg.h"

#include <vector>

#include <gtest/gtest.h>

#include "kx_test_support.h"

using kxtest::addr32;
using kxtest::Bytes;

namespace {

// A bank of (number, text) pairs; texts are UTF-16 units with controls written as
// 0xFFFF, code byte, parameter bytes.
struct Bank {
  uint16_t id;
  uint8_t font = 3;
  std::vector<std::pair<uint32_t, Bytes>> messages;

  uint8_t* place() const {
    Bytes b;
    b.u16(id).u8(0).u8(font).u16(uint16_t(messages.size())).u16(0).u32(0).u32(0);
    // Texts follow the 16-byte header and one 8-byte (number, offset) pair per message, with
    // offsets counted from the bank's start. For two messages the first text is at 32; if it is
    // "TWO", 8 bytes with its terminator, the second is at 40.
    uint32_t at = 16 + 8 * uint32_t(messages.size());
    for (const auto& [number, text] : messages) {
      b.u32(number).u32(at);
      at += uint32_t(text.size());
    }
    // Same order as the table above, or the offsets would point at the wrong texts.
    for (const auto& m : messages) b.data.insert(b.data.end(), m.second.data.begin(), m.second.data.end());
    return b.place();
  }
};

// The tail goes between the characters and the zero unit, so an insertion is the last thing before
// the end.
Bytes text(const char* ascii, Bytes tail = {}) {
  Bytes b;
  for (const char* p = ascii; *p; ++p) b.u16(uint8_t(*p));
  b.data.insert(b.data.end(), tail.data.begin(), tail.data.end());
  return b.u16(0);
}

// Control 5 inserts the message whose key its 4 parameter bytes hold (mode 2).
u32 insert_key(MessageTask* task) {
  // Moving the cursor past the 4 bytes makes the copy go on after the key. The bytes are joined
  // one by one because the key is big-endian and may be unaligned.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(uintptr_t(task->textCursor));
  task->textCursor += 4;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Takes 2 + 1 + 4 = 7 bytes, an odd length, so the terminator after it is no longer on an even
// offset.
Bytes insert(uint32_t key) { return Bytes().u16(0xFFFF).u8(5).u32(key); }

// Needs a zero unit in out, as there is no length limit. Units of 128 and above show as '#'.
std::string ascii(const uint8_t* out) {
  std::string s;
  for (size_t i = 0;; i += 2) {
    const uint16_t unit = uint16_t(out[i] << 8 | out[i + 1]);
    if (unit == 0) return s;
    s += unit < 128 ? char(unit) : '#';
    if (unit == 0xFFFF) i += 1;  // skip the code byte (tests only use parameterless reads here)
  }
}

class MessageBanks : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    _pMw->groups = 0;
    // The table's address goes into a 32-bit field: it lives in low memory.
    controls_ = static_cast<MessageControl*>(pc_lowmem_alloc(16 * sizeof(MessageControl)));
    // 2u << 30 puts the mode in the top two bits, above the flag.
    controls_[5].flags = KXMSG_MEASURE | (2u << 30);
    controls_[5].handler = addr32(reinterpret_cast<const void*>(&insert_key));
    _pMw->controls = addr32(controls_);
  }
  void TearDown() override {
    // Unlinks this test's banks so that a later one does not walk them.
    _pMw->groups = 0;
    _pMw->controls = 0;
    VaskHook_MessageExtra = nullptr;
    EngineHeap::TearDown();
  }
  // Appends at the end of the chain the way the message system opens banks.
  void open(uint8_t* bank) {
    if (_pMw->groups == 0) {
      _pMw->groups = addr32(bank);
      return;
    }
    // next is big-endian like the rest of the bank, so it is swapped on reading and on writing;
    // _pMw->groups is in host order and is not.
    auto* last = reinterpret_cast<MessageGroup*>(uintptr_t(_pMw->groups));
    while (last->next != 0) last = reinterpret_cast<MessageGroup*>(uintptr_t(__builtin_bswap32(last->next)));
    last->next = __builtin_bswap32(addr32(bank));
  }

  MessageControl* controls_ = nullptr;
};

TEST_F(MessageBanks, ThreeLevelsOfInsertionExpandAndAFourthIsDropped) {
  Bank bank{0x012, 3, {}};
  bank.messages = {
      {1, text("A", insert(0x01200002))},
      {2, text("B", insert(0x01200003))},
      {3, text("C", insert(0x01200004))},
      {4, text("D", insert(0x01200005))},
      {5, text("E")},
  };
  open(bank.place());
  uint8_t out[256] = {};
  ASSERT_EQ(KXmsgGetText(out, 128, 0x01200001), out);
  // Three insertions expand; the fourth control's bytes stay in the copy as they are.
  std::vector<uint8_t> expected;
  // An expanded control keeps its 0xFFFF and code byte but loses the 4 key bytes, and the inserted
  // text follows directly. After D the key stays too, and "E" never appears.
  for (const char* c : {"A", "B", "C", "D"}) {
    expected.push_back(0);
    expected.push_back(uint8_t(*c));
    expected.insert(expected.end(), {0xFF, 0xFF, 5});
  }
  expected.insert(expected.end(), {0x01, 0x20, 0x00, 0x05, 0, 0});
  EXPECT_EQ(std::vector<uint8_t>(out, out + expected.size()), expected);
}

TEST_F(MessageBanks, CapacityBoundsTheCopy) {
  Bank bank{0x012, 3, {}};
  bank.messages = {{1, text("HELLO")}};
  open(bank.place());
  uint8_t out[16];
  // 0xAA marks bytes the copy must not touch. Capacity counts 16-bit units with the terminator: 1
  // leaves room for the zero alone, and 3 for "HE" plus zero, 6 bytes, so out[6] keeps its mark.
  memset(out, 0xAA, sizeof out);
  ASSERT_NE(KXmsgGetText(out, 1, 0x01200001), nullptr);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0xAA);
  memset(out, 0xAA, sizeof out);
  ASSERT_NE(KXmsgGetText(out, 3, 0x01200001), nullptr);
  EXPECT_EQ(ascii(out), "HE");
  EXPECT_EQ(out[6], 0xAA);
}

TEST_F(MessageBanks, LookupWalksOnToALaterBankWithTheSameId) {
  Bank empty{0x012, 3, {}};
  Bank first{0x012, 3, {}};
  first.messages = {{1, text("ONE")}};
  Bank second{0x012, 3, {}};
  second.messages = {{2, text("TWO")}, {7, text("SEVEN")}};
  // Neither the empty bank nor the one without number 7 may end the search, although both have the
  // right id.
  open(empty.place());
  open(first.place());
  open(second.place());
  uint8_t out[64];
  ASSERT_NE(KXmsgGetText(out, 32, 0x01200007), nullptr);
  EXPECT_EQ(ascii(out), "SEVEN");
  // Null is the answer for an unknown number, key 0, no output buffer and no capacity alike.
  EXPECT_EQ(KXmsgGetText(out, 32, 0x01200003), nullptr);
  EXPECT_EQ(KXmsgGetText(out, 32, 0), nullptr);
  EXPECT_EQ(KXmsgGetText(nullptr, 32, 0x01200007), nullptr);
  EXPECT_EQ(KXmsgGetText(out, 0, 0x01200007), nullptr);
}

TEST_F(MessageBanks, TheExtraHookSuppliesMissingMessages) {
  static uint8_t be[4] = {0x00, 0x58, 0, 0};  // "X"
  // No bank is open here, so the text can only come from the hook. It is big-endian, like text in
  // a bank.
  VaskHook_MessageExtra = [](u32 key, MessageGroup**) -> const u16* {
    return key == 0x0990001 ? reinterpret_cast<const u16*>(be) : nullptr;
  };
  uint8_t out[16];
  ASSERT_NE(KXmsgGetText(out, 8, 0x0990001), nullptr);
  EXPECT_EQ(ascii(out), "X");
}

TEST(CharacterMaps, MissingCharactersBecome183AndFromStopsAt255) {
  // Byte i stands for character 0x100 + i, so 0x141 is found at 0x41, while 0x1234 is nowhere in
  // the table.
  for (int i = 0; i < 256; ++i) lbl_80271500[i] = uint16_t(0x100 + i);
  const uint16_t src[] = {0x141, 0x1234, 0};
  uint8_t out[4] = {};
  EXPECT_EQ(KXcharToTBX(out, src, 0), 2u);
  EXPECT_EQ(out[0], 0x41);
  EXPECT_EQ(out[1], 183);
  const uint8_t bytes[] = {1, 2, 255, 3};
  uint16_t back[8] = {};
  // Four bytes are offered, but 255 ends the conversion after 1 and 2, and the 3 behind it is not
  // reached.
  EXPECT_EQ(KXcharFromTBX(back, bytes, 4, 0), 2u);
  EXPECT_EQ(back[0], 0x101);
  EXPECT_EQ(back[1], 0x102);
  EXPECT_EQ(back[2], 0);
  // The table is global, so it is zeroed for the tests that follow.
  for (uint16_t& v : lbl_80271500) v = 0;
}

}  // namespace
