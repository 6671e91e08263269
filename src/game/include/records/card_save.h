// The game's card save file: a header region for the console's card screen and three
// rotating slots, each a save body with a counter, digested with SHA-1 and scrambled with
// a key chained from that digest. These are the file's pure operations (build, digest and
// scramble, check headers, choose the newest slot, verify); the card task drives them and
// the port's save tools use the same ones. A slot read from a card is outside input even
// when its digest checks, so every choice here is bounded by the file's own sizes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "pelorin/types.h"
#include "vask/bridge/saves.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  CARD_SAVE_FILE_SIZE = 0x60000,
  CARD_SAVE_HEADER_REGION = 0x6000,
  CARD_SAVE_SLOT_SIZE = 0x1E000,
  CARD_SAVE_SLOT_COUNT = 3,
  CARD_SAVE_BODY_OFFSET = 8,
  CARD_SAVE_BODY_SIZE = 122832,
  CARD_SAVE_DIGESTED = 122840,  // slot bytes covered by the digest
  CARD_SAVE_RANDOM = 122840,  // 20 random bytes
  CARD_SAVE_DIGEST = 122860,  // the stored digest
  CARD_SAVE_SCRAMBLE_FROM = 24,
  CARD_SAVE_HEADER_COPY = 512,  // bytes of each slot read for the header check
  CARD_SAVE_ICON_FILE_USED = 14916,
  CARD_SAVE_BANNER_SIZE = 6144,
  CARD_SAVE_ICON_SIZE = 8704,
};

// Set only during the legacy retry of a verification: the digest reads its message words
// little-endian, as old PC saves were made.
extern BOOL s_mcLegacyPc;
// Whether the last verification succeeded in the legacy PC form.
extern BOOL s_mcLoadedLegacy;

void sha1Calc(u8* digest, const void* data, u32 length);
// Digests `length` bytes of the slot image and scrambles its 20-byte blocks from `first`.
void fn_801CBE44(u8* slot, u32 length, u8* digest, u32 first);
BOOL savedataDecryptCheckOnce(u8* slot, u32 length, const u8* expected, u32 first);
BOOL savedataDecryptCheck(u8* slot, u32 length, const u8* expected, u32 first);
u32 mcSumBe(const void* words, u32 count);
// The port's save slots' reader (PcSaveFactsReader): the newest save that verifies, as the
// card task would load it, from a copy; a newest save that fails marks the file damaged
// and the facts come from the next one that verifies. The legacy flags are left as found.
int cardSaveReadFacts(const void* file, size_t size, PcSaveFacts* out);
// The port's autosaves' maker (PcSaveFileMaker): the card save file with `body` (host
// order, as the game keeps its save block) as its newest save, in the slot and with the
// counter the card task's next save would take; 0 (nothing written) for a file that is
// not a sound card save file of the game.
int cardSaveMakeFile(const void* file, size_t size, const void* body, void* out);

#ifdef __cplusplus
}  // extern "C"

namespace card_save {

// The header region's title, comment, banner, icon and checksum in its first bytes.
void build_header_region(u8* region, const u8* banner, const u8* icon);
// Accepted when its checksum holds as big-endian words or, the legacy PC form, as
// little-endian ones.
bool header_region_ok(const u8* region);
// The 8,192 bytes written at a slot's start in a new file.
void build_empty_slot_start(u8* start);

enum class HeaderResult { ok, damaged, foreign };
struct SlotChoice {
  int slot;  // the newest slot, -1 when none
  s32 highest;  // the largest counter seen
  HeaderResult result;
};
// The header check and the newest-slot choice over the first 512 bytes of slots 0-2.
SlotChoice choose_newest(u8 (*copies)[CARD_SAVE_HEADER_COPY]);

// Makes the slot image ready to write: the body (host order) must be at slot byte 8.
// `taskKind` is the card task's kind; its changes to the body are the task's.
void prepare_slot(u8* slot, s32 counter, uint64_t serial, u32 taskKind);
// Checks a slot read whole; on success the body at slot byte 8 is in host order and the
// counter word host order. On failure `headerCopy` (that slot's 512-byte copy, may be
// null) gets counter 0 so that the next choice passes over it.
bool verify_slot(u8* slot, u8* headerCopy);
// The counter of a verified slot.
s32 slot_counter(const u8* slot);

}  // namespace card_save
#endif
