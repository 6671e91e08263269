#include "records/card_save.h"

#include <string.h>

#include <vector>

#include "doredo/sha1.hpp"
#include "kx/kx_math.h"
#include "vask/bridge/saves.h"
#include "pelorin/os_stubs.h"
#include "records_internal.h"

static_assert(int(CARD_SAVE_BODY_SIZE) == int(PC_SAVE_BODY_SIZE), "one body size");
static_assert(CARD_SAVE_DIGEST + 20 == CARD_SAVE_SLOT_SIZE, "the digest ends the slot");

extern "C" {
BOOL s_mcLegacyPc = FALSE;
BOOL s_mcLoadedLegacy = FALSE;
}

namespace {

u32 le32(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }

u32 sum_le(const u8* p, u32 count) {
  u32 s = 0;
  for (u32 i = 0; i < count; ++i) s += le32(p + i * 4);
  return s;
}

// One block of the scramble: twenty bytes xored with the key as three words, with no
// loop of its own (the scramble runs over thousands of blocks a slot).
void xor_block(u8* block, const u8* key) {
  uint64_t a, b, ka, kb;
  u32 c, kc;
  memcpy(&a, block, 8);
  memcpy(&b, block + 8, 8);
  memcpy(&c, block + 16, 4);
  memcpy(&ka, key, 8);
  memcpy(&kb, key + 8, 8);
  memcpy(&kc, key + 16, 4);
  a ^= ka, b ^= kb, c ^= kc;
  memcpy(block, &a, 8);
  memcpy(block + 8, &b, 8);
  memcpy(block + 16, &c, 4);
}

doredo::Sha1Words words() { return s_mcLegacyPc ? doredo::Sha1Words::little_endian : doredo::Sha1Words::big_endian; }

// Word 3 := the value that makes the eight big-endian header words sum to 0.
void seal_header(u8* slot) {
  kx_put_be32(slot + 12, 0);
  kx_put_be32(slot + 12, 0u - mcSumBe(slot, 8));
}

}  // namespace

extern "C" {

void sha1Calc(u8* digest, const void* data, u32 length) {
  const doredo::Sha1Digest d = doredo::Sha1::of(data, length, words());
  memcpy(digest, d.data(), d.size());
}

u32 mcSumBe(const void* words, u32 count) {
  const u8* p = static_cast<const u8*>(words);
  u32 s = 0;
  for (u32 i = 0; i < count; ++i) s += kx_be32(p + i * 4);
  return s;
}

void fn_801CBE44(u8* slot, u32 length, u8* digest, u32 first) {
  u8 d[20];
  sha1Calc(d, slot, length);
  u8 key[20];
  for (int i = 0; i < 20; ++i) key[i] = u8(~d[i]);
  // The last block may run up to 19 bytes past `length`, into the random bytes.
  for (u32 at = first; at < length; at += 20) {
    xor_block(slot + at, key);
    sha1Calc(key, slot + at, 20);
  }
  memcpy(digest, d, 20);
}

BOOL savedataDecryptCheckOnce(u8* slot, u32 length, const u8* expected, u32 first) {
  u8 key[20];
  for (int i = 0; i < 20; ++i) key[i] = u8(~expected[i]);
  for (u32 at = first; at < length; at += 20) {
    u8 next[20];
    sha1Calc(next, slot + at, 20);
    xor_block(slot + at, key);
    memcpy(key, next, 20);
  }
  u8 d[20];
  sha1Calc(d, slot, length);
  return memcmp(d, expected, 20) == 0 ? TRUE : FALSE;
}

BOOL savedataDecryptCheck(u8* slot, u32 length, const u8* expected, u32 first) {
  // The unscramble may write up to 19 bytes past `length`; the copy covers them.
  const u32 span = ((length - first + 19) / 20) * 20 + first;
  std::vector<u8> copy(slot, slot + span);
  u8 want[20];
  memcpy(want, expected, 20);  // `expected` may lie inside the span
  s_mcLegacyPc = FALSE;
  s_mcLoadedLegacy = FALSE;
  if (savedataDecryptCheckOnce(slot, length, want, first)) return TRUE;
  memcpy(slot, copy.data(), span);
  s_mcLegacyPc = TRUE;
  const BOOL ok = savedataDecryptCheckOnce(slot, length, want, first);
  s_mcLegacyPc = FALSE;
  s_mcLoadedLegacy = ok;
  return ok;
}

}  // extern "C"

namespace card_save {

void build_header_region(u8* region, const u8* banner, const u8* icon) {
  memset(region, 0, CARD_SAVE_HEADER_REGION);
  memcpy(region, "VEXLORN BREKKATON", 17);
  memcpy(region + 32, "SAVE FILE", 9);
  if (banner != nullptr) memcpy(region + 64, banner, CARD_SAVE_BANNER_SIZE);
  if (icon != nullptr) memcpy(region + 6208, icon, CARD_SAVE_ICON_SIZE);
  kx_put_be32(region + 14912, mcSumBe(region, 3728));
}

bool header_region_ok(const u8* region) {
  if (mcSumBe(region, 3728) == kx_be32(region + 14912)) return true;
  return sum_le(region, 3728) == le32(region + 14912);
}

void build_empty_slot_start(u8* start) {
  memset(start, 0, 8192);
  start[0] = 1;
  start[1] = 1;
  seal_header(start);
}

SlotChoice choose_newest(u8 (*copies)[CARD_SAVE_HEADER_COPY]) {
  SlotChoice c{-1, 0, HeaderResult::ok};
  s32 best = 0;
  for (int i = 0; i < CARD_SAVE_SLOT_COUNT; ++i) {
    const u8* h = copies[i];
    s32 counter;
    if (mcSumBe(h, 8) == 0) {
      counter = s32(kx_be32(h + 4));
    } else if (sum_le(h, 8) == 0) {
      counter = s32(le32(h + 4));
    } else {
      c.result = HeaderResult::damaged;
      return c;
    }
    if (h[0] != 1 || h[1] != 1) {
      c.result = HeaderResult::foreign;
      return c;
    }
    if (counter > best) {
      best = counter;
      c.slot = i;
    }
    if (counter > c.highest) c.highest = counter;
  }
  return c;
}

void prepare_slot(u8* slot, s32 counter, uint64_t serial, u32 taskKind) {
  slot[0] = 1;
  slot[1] = 1;
  slot[2] = 0;
  slot[3] = 0;
  u8* body = slot + CARD_SAVE_BODY_OFFSET;
  if (serial != 0) {
    // The card id, high word first, host order.
    const u32 hi = u32(serial >> 32);
    const u32 lo = u32(serial);
    memcpy(body + 8, &hi, 4);
    memcpy(body + 12, &lo, 4);
  }
  memset(body + 24, 0, 4);  // the reserved word
  pc_save_swap_fields(body);
  kx_put_be32(slot + 4, u32(counter));
  kx_put_be32(slot + 12, 0);
  u8 digest[20];
  fn_801CBE44(slot, CARD_SAVE_DIGESTED, digest, CARD_SAVE_SCRAMBLE_FROM);
  memcpy(slot + CARD_SAVE_DIGEST, digest, 20);
  seal_header(slot);
  for (int i = 0; i < 20; ++i) slot[CARD_SAVE_RANDOM + i] = u8(KXrand());
  // Kind 10 once spoiled the slot it had just written; nothing starts it, and a slot
  // that fails on its next load would lose the save.
  if (taskKind == 10) OSReport("[card] task kind 10 saves as kind 11\n");
}

bool verify_slot(u8* slot, u8* headerCopy) {
  kx_put_be32(slot + 12, 0);
  u8 digest[20];
  memcpy(digest, slot + CARD_SAVE_DIGEST, 20);
  if (!savedataDecryptCheck(slot, CARD_SAVE_DIGESTED, digest, CARD_SAVE_SCRAMBLE_FROM)) {
    if (headerCopy != nullptr) {
      kx_put_be32(headerCopy + 4, 0);
      seal_header(headerCopy);
    }
    return false;
  }
  if (!s_mcLoadedLegacy) {
    const u32 counter = kx_be32(slot + 4);
    memcpy(slot + 4, &counter, 4);
    pc_save_swap_fields(slot + CARD_SAVE_BODY_OFFSET);
  }
  return true;
}

s32 slot_counter(const u8* slot) {
  s32 c;
  memcpy(&c, slot + 4, 4);
  return c;
}

}  // namespace card_save
