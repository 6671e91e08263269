// What the console and the card reader program on the handheld agree on: the reader's
// code words, the case bits of the identity word that pick the reader's mode, the CRC
// start of the upload and of the card data (CRC-32 steps through zlib without the final
// inversion), and the key check of the card data's last word. The card-reader link and
// the tests' simulated reader both take them from here.
#pragma once

#include <zlib.h>

#include "pelorin/types.h"

namespace cardproto {

constexpr u32 kCodeWordJ = 0x5244524Au;  // "RDRJ": the reader's code word, region J
constexpr u32 kCodeWordOther = 0x52445245u;  // "RDRE"
constexpr u32 kCrcStart = 0x55AA0F1Eu;
constexpr u32 kCaseBits = 0x20202020u;
constexpr u32 kMode256Bit = 0x20000000u;  // the first letter's case bit
constexpr u32 kMode512Bit = 0x00200000u;  // the second letter's
constexpr u32 kKeyCheckMix = 0x4B455921u;
constexpr u32 kReplyWords = 1040;
constexpr u32 kReplyBytes = kReplyWords * 4;  // 4,160
constexpr u32 kCheckedBytes = 4152;  // covered by the CRC word that follows them

// CRC-32 (reflected 0xEDB88320) from `start`, without the final inversion.
inline u32 crc(u32 start, const u8* data, u32 length) { return ~u32(crc32(~uLong(start) & 0xFFFFFFFFu, data, length)); }

// The last word of the card data names the key byte k: it is the table's entry k mixed;
// the key XORed over the data is the entry of k ^ 0x5A.
inline u32 key_check_word(u8 k) { return u32(get_crc_table()[k]) ^ kKeyCheckMix; }
inline u32 key_of(u8 k) { return u32(get_crc_table()[k ^ 0x5A]); }

}  // namespace cardproto
