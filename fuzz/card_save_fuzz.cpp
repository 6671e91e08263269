// Fuzz target: the game's card save file. The input is the file, cut to its 0x60000 bytes
// or, when shorter, repeated to fill them, so that short inputs reach every slot. It goes through the header region check, the slot header check
// and the newest-slot choice and the verification of the chosen slot (digest, legacy
// retry, swap); then the loaded body's creature and item records are read through their
// routers, and its memo and mailbox through theirs. Random bytes rarely sum to a valid header or match a digest, so each input is
// also tried with its slot headers sealed and once more with the chosen slot written
// properly around the input's body: a body whose digest checks can hold anything a writer
// chose, and is outside input all the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_low_memory.h"
#include "records/card_save.h"
#include "records/item_data.h"
#include "records/item_pocket.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "records/vexlorn.h"

namespace {

vaskfuzz::LowMemory& low() {
  static vaskfuzz::LowMemory memory;
  return memory;
}

void walk_creature(Vexlorn* r) {
  for (u32 field = 109; field <= 202; ++field) {
    for (u32 d = 0; d < 9; d += 4) (void)vexlornGetStatus(r, 0, field, d);
  }
  (void)vexlornGetSex(r);
  (void)vexlornGetDarkVexlornLevel(r);
}

void seal(u8* header) {
  header[0] = header[1] = 1;
  u32 sum = 0;
  header[12] = header[13] = header[14] = header[15] = 0;
  for (int i = 0; i < 8; ++i) {
    sum +=
        (u32(header[i * 4]) << 24) | (u32(header[i * 4 + 1]) << 16) | (u32(header[i * 4 + 2]) << 8) | header[i * 4 + 3];
  }
  const u32 check = 0u - sum;
  header[12] = u8(check >> 24);
  header[13] = u8(check >> 16);
  header[14] = u8(check >> 8);
  header[15] = u8(check);
}

void walk_body(u8* body) {
  // The party (hero record at 112) and the three PC boxes (section at 2,952).
  for (u32 i = 0; i < 6; ++i) walk_creature(reinterpret_cast<Vexlorn*>(body + 112 + 48 + i * VEXLORN_SIZE));
  for (u32 b = 0; b < 3; ++b) {
    for (u32 i = 0; i < 30; ++i)
      walk_creature(reinterpret_cast<Vexlorn*>(body + 2952 + b * 9380 + 20 + i * VEXLORN_SIZE));
  }
  // The hero's pockets and the PC item box, through the slot operations.
  auto* pockets = reinterpret_cast<ItemBiosData*>(body + 112 + 1920);
  fn_801425E8(pockets, 20, 0);
  (void)fn_80140588(pockets, 20, 1, 99, 1);
  auto* box = reinterpret_cast<ItemBiosData*>(body + 2952 + 28140);
  fn_801425E8(box, 235, 1);
  // The memo and the mailbox, whose counts and ids come from the card.
  void* memo = body + 33448;
  const u32 entries = memoDataGetCount(memo);
  for (u32 i = 0; i <= entries; ++i) (void)memoDataGetVexlornID(memo, i);
  (void)memoDataGetVexlornRndFromID(memo, 1);
  (void)memoDataSetMemoFlag(memo);
  void* previous = savedataBiosGetNowSavedataPtr();
  savedataBiosSetNowSavedataPtr(body);
  const u32 mails = mailGetNbMailInMailbox();
  for (u32 i = 0; i <= mails; ++i) (void)mailGetReceiveNumber(mailGetMailIDInMailbox(s32(i)));
  (void)fn_801D1B78(s32(mails));
  savedataBiosSetNowSavedataPtr(previous);
}

// 0: as given; 1: slot headers sealed; 2: the chosen slot written around its body.
void load(std::vector<uint8_t> file, int pass) {
  u8* slots = &file[CARD_SAVE_HEADER_REGION];
  if (pass >= 1) {
    for (int i = 0; i < 3; ++i) seal(slots + i * CARD_SAVE_SLOT_SIZE);
  }
  u8 copies[3][CARD_SAVE_HEADER_COPY];
  for (int i = 0; i < 3; ++i) memcpy(copies[i], slots + i * CARD_SAVE_SLOT_SIZE, CARD_SAVE_HEADER_COPY);
  const card_save::SlotChoice choice = card_save::choose_newest(copies);
  if (choice.result != card_save::HeaderResult::ok || choice.slot < 0) return;
  low().reset();
  u8* slot = low().block(CARD_SAVE_SLOT_SIZE, 32, slots + choice.slot * CARD_SAVE_SLOT_SIZE);
  if (pass == 2) card_save::prepare_slot(slot, choice.highest, 0, 11);
  (void)card_save::verify_slot(slot, copies[choice.slot]);
  (void)card_save::choose_newest(copies);
  walk_body(slot + CARD_SAVE_BODY_OFFSET);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> file(CARD_SAVE_FILE_SIZE);
  for (size_t i = 0; i < file.size(); ++i) file[i] = data[i % size];
  (void)card_save::header_region_ok(file.data());
  for (int pass = 0; pass < 3; ++pass) load(file, pass);
  return 0;
}
