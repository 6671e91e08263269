/*
 * Checks the big- and little-endian helpers against byte patterns written out by hand. Loads and
 * stores work one byte into a ten-byte buffer whose 0xEE ends show any access outside the word.
 * The value conversions are checked partly at compile time, and the reversing copy runs through a
 * table of sizes.
 */
#include "doredo/byte_order.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(ByteOrder, LoadsReadBigAndLittleEndianWordsAtAnyAddress) {
  const std::array<uint8_t, 10> bytes{0xEE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xEE};
  const uint8_t* odd = bytes.data() + 1;  // no word of these is aligned
  EXPECT_EQ(doredo::load_be16(odd), 0x0123u);
  EXPECT_EQ(doredo::load_be32(odd), 0x01234567u);
  EXPECT_EQ(doredo::load_be64(odd), 0x0123456789ABCDEFull);
  // The lowest address holds the lowest byte, so 01 23 45 67 reads as 0x67452301.
  EXPECT_EQ(doredo::load_le32(odd), 0x67452301u);
  EXPECT_EQ(doredo::load_le64(odd), 0xEFCDAB8967452301ull);
}

TEST(ByteOrder, StoresWriteBigEndianWordsAndTouchNothingElse) {
  std::array<uint8_t, 10> bytes;
  bytes.fill(0xEE);
  doredo::store_be64(bytes.data() + 1, 0x0123456789ABCDEFull);
  EXPECT_EQ(bytes, (std::array<uint8_t, 10>{0xEE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xEE}));
  bytes.fill(0xEE);
  doredo::store_be32(bytes.data() + 1, 0x01234567u);
  // Starting at 6 leaves byte 5 as a gap between the two words, so a store that runs over on
  // either side changes an 0xEE.
  doredo::store_be16(bytes.data() + 6, 0x89ABu);
  EXPECT_EQ(bytes, (std::array<uint8_t, 10>{0xEE, 0x01, 0x23, 0x45, 0x67, 0xEE, 0x89, 0xAB, 0xEE, 0xEE}));
  EXPECT_EQ(doredo::load_be32(bytes.data() + 1), 0x01234567u);
}

TEST(ByteOrder, ValuesConvertBothWays) {
  // Converting twice gives the value back whatever the host's byte order, so this holds on either
  // kind of machine.
  static_assert(doredo::to_from_big_endian(doredo::to_from_big_endian(uint32_t{0x01234567})) == 0x01234567u);
  static_assert(doredo::byte_swapped(uint16_t{0x0123}) == 0x2301u);
  static_assert(doredo::byte_swapped(uint8_t{0x12}) == 0x12u);
  EXPECT_EQ(doredo::byte_swapped(uint64_t{0x0123456789ABCDEF}), 0xEFCDAB8967452301ull);
}

TEST(ByteOrder, CopyByteReversedReversesWholeElementsOnly) {
  struct Case {
    size_t size, element_size;
    std::array<uint8_t, 7> want;
  };
  const std::array<uint8_t, 7> src{1, 2, 3, 4, 5, 6, 7};
  const Case cases[] = {
      {7, 2, {2, 1, 4, 3, 6, 5, 0}},  // the odd last byte is not an element
      {7, 4, {4, 3, 2, 1, 0, 0, 0}}, {7, 3, {3, 2, 1, 6, 5, 4, 0}},
      {7, 1, {1, 2, 3, 4, 5, 6, 7}}, {7, 8, {0, 0, 0, 0, 0, 0, 0}},  // no whole element
      {7, 0, {0, 0, 0, 0, 0, 0, 0}},  // and none of size 0
      {0, 4, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Zeroed for each case, and no source byte is 0, so a 0 in the result marks a byte the copy
    // left alone: 7 bytes of 3 make two elements and leave the last one.
    std::array<uint8_t, 7> dst{};
    doredo::copy_byte_reversed(dst.data(), src.data(), c.size, c.element_size);
    EXPECT_EQ(dst, c.want) << c.size << " bytes of " << c.element_size;
  }
}

}  // namespace
