// The handheld boot loader's side of the program upload: its identification word, the
// tags of its words, the session word's fallback, the keystream that hides the program
// body, the running check (a CRC-32 step without final inversion through zlib) and the
// final word, and the link's handshake word made from the disc's game code. The uploader
// and the tests' simulated handheld both take them from here, so the two ends always
// agree.
#pragma once

#include <zlib.h>

#include "doredo/byte_order.hpp"
#include "pelorin/types.h"

namespace vurtproto {

constexpr u32 kLoaderId = 0x72026202u;  // the boot loader's first word
constexpr u8 kSessionTag = 0x6A;  // top byte of the console's session word
constexpr u8 kAnswerTag = 0x73;  // top byte of the loader's answer
constexpr u8 kProgressTag = 0x71;  // top byte of a "still checking" word
constexpr u8 kCheckTag = 0xFF;  // top byte of the loader's check value
constexpr u8 kFinalTag = 0x75;  // top byte of the console's final word
constexpr u32 kFallbackSession = 0x6A5C3A91u;
constexpr u32 kKeyMultiplier = 0x6F646573u;
constexpr u32 kKeyStep = 1;
constexpr u32 kCheckStart = 0x0000C387u;
constexpr u32 kHeaderBytes = 160;  // the program header goes as it is
constexpr u32 kHandshakeMix = 0x4C4E4B21u;

// Status bytes of the loader's protocol.
constexpr u8 kLoaderReady = 0x18;  // a word waits and the loader's flag is up
constexpr u8 kAnswerReady = 0x38;
constexpr u8 kFlags = 0x30;

inline u32 keystream_start(u32 session, u32 answer) { return session ^ answer ^ 0x20796220u; }
inline u32 keystream_next(u32 key) { return key * kKeyMultiplier + kKeyStep; }

// One word (its four bytes in memory order) folded into the check.
inline u32 check_word(u32 check, const u8* word) { return ~u32(crc32(~uLong(check) & 0xFFFFFFFFu, word, 4)); }
// The check of the final key byte, as the loader reports it (16 bits).
inline u16 check_key(u32 check, u8 key) { return u16(~u32(crc32(~uLong(check) & 0xFFFFFFFFu, &key, 1)) & 0xFFFFu); }
inline u32 final_word(u32 keyByte) { return (u32(kFinalTag) << 24) | ((keyByte * 0x0101u + 0x4100u) & 0xFFFFFFu); }

// The link's handshake word from the disc's four-letter game code.
inline u32 handshake_of(const char* gameCode) { return doredo::load_be32(gameCode) ^ kHandshakeMix; }

}  // namespace vurtproto
