/*
 * Serves mail records from big-endian game tables and keeps two sections of the save data: the
 * mailbox of received mails and a memo of creatures, one entry per species. Table reads pass
 * through mail_record or group_range, which turn a bad index into a fallback value instead of a
 * stray read. chkMailSend joins both halves for mail: it weighs a record's conditions against the
 * saved counter and mailbox, but only answers, so the caller must add the mail with
 * mailAddMailbox. Sections must be set up by mailInitMailbox and memoInit before their counts mean
 * anything. Memo functions take a section or, given null, use the current save.
 */
#include "records/mail_memo.h"
#include "kx/data_decl.h"

#include <string.h>

#include "kx/kx_math.h"
#include "kx/kx_uses.h"
#include "kx/kx_vm.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn.h"

namespace {

// Mailbox section: ids at 0, count at 1,024, read marks at 1,026, sort mode 1,090, tune
// index 1,091, counter 1,092.
constexpr u32 kCountAt = 1024;
// One bit per mail id, not per mailbox position. The 64 bytes up to kSortAt hold 512 marks, so a
// larger id has no mark.
constexpr u32 kMarksAt = 1026;
constexpr u32 kSortAt = 1090;
constexpr u32 kTuneAt = 1091;
constexpr u32 kCounterAt = 1092;
// Equal to mail id 255, so this filler cannot mark the end of the list; readers must go by the
// count.
constexpr u16 kNoMail = 0x00FF;

template <typename T>
T load(const u8* base, u32 offset) {
  // Copying through memcpy avoids alignment and aliasing trouble on a raw byte section. Values
  // keep the host's byte order here, unlike the mail tables, which are read with kx_be16 and
  // kx_be32.
  T v;
  memcpy(&v, base + offset, sizeof v);
  return v;
}
template <typename T>
void store(u8* base, u32 offset, T v) {
  memcpy(base + offset, &v, sizeof v);
}

const u8* mail_record(s32 mail) {
  // The sign is tested first because the cast would turn -1 into a huge index.
  if (mail < 0 || u32(mail) >= mailData_number) return nullptr;
  const u8* base = kx_ptr<const u8>(mailData);
  return base != nullptr ? base + u32(mail) * MAIL_DATA_SIZE : nullptr;
}

// The caller picks the value that stands for a missing mail; chkMailSend relies on 0xFF and 0xFFFF
// to refuse such a mail.
u8 mail_u8(s32 mail, u32 at, u8 bad) {
  const u8* r = mail_record(mail);
  return r != nullptr ? r[at] : bad;
}
u16 mail_u16(s32 mail, u32 at, u16 bad) {
  const u8* r = mail_record(mail);
  return r != nullptr ? kx_be16(r + at) : bad;
}
u32 mail_u32(s32 mail, u32 at, u32 bad) {
  const u8* r = mail_record(mail);
  return r != nullptr ? kx_be32(r + at) : bad;
}

u8* mailbox() { return kx_ptr<u8>(savedataGetStatus(nullptr, 10)); }

u32 mailbox_count(const u8* box) {
  const u32 n = load<u16>(box, kCountAt);
  // A stored count above the capacity is cut down, so loops over the ids cannot run into the count
  // and marks behind them.
  return n < u32(MAILBOX_CAPACITY) ? n : u32(MAILBOX_CAPACITY);
}

// A group's entries: first index, and the number up to the first id 0 or the table's end.
bool group_range(s32 mail, u32* first, u32* size) {
  // False means the mail is missing or its start index is negative, that is, it has no group. A
  // group whose first entry has id 0 still returns true, with size 0; fn_801D19A4 reports the two
  // cases as 0xFFFF and 0.
  const u8* r = mail_record(mail);
  if (r == nullptr) return false;
  const s16 start = s16(kx_be16(r + 2));
  if (start < 0) return false;
  const u8* table = kx_ptr<const u8>(mailShadowGroupData);
  u32 n = 0;
  for (u32 i = u32(start); table != nullptr && i < mailShadowGroupData_number; ++i, ++n) {
    if (kx_be16(table + i * 4 + 2) == 0) break;
  }
  *first = u32(start);
  *size = n;
  return true;
}

const u8* group_entry(s32 mail, s32 k) {
  u32 first = 0;
  u32 size = 0;
  // k counts within the group, so it is checked against the group's size; a larger k would reach
  // the entries of the next group.
  if (k < 0 || !group_range(mail, &first, &size) || u32(k) >= size) return nullptr;
  return kx_ptr<const u8>(mailShadowGroupData) + (first + u32(k)) * 4;
}

// Tests 1 and 2 are strict, 3 and 4 accept equality. With value 5 and counter 5, tests 0, 3, 4 and
// 6 pass; with counter 6, tests 1, 3, 5 and 6 pass. An unlisted test fails.
bool counter_test(u8 test, u16 value, u16 counter) {
  switch (test) {
    case 0: return value == counter;
    case 1: return value < counter;
    case 2: return counter < value;
    case 3: return counter >= value;
    case 4: return value >= counter;
    case 5: return value != counter;
    case 6: return true;
  }
  return false;
}

// Memo section: count at 0, entries of 12 bytes from 4 (species with its marks, trainer
// id number at +4, personality at +8).
constexpr u16 kMemoNew = 0x8000;
// Leaves out the top two bits, so lookups find a species whether or not its new mark is set.
constexpr u16 kMemoSpecies = 0x3FFF;

u8* memo_or_now(void* memo) {
  return memo != nullptr ? static_cast<u8*>(memo) : kx_ptr<u8>(savedataGetStatus(nullptr, 12));
}
u8* memo_entry(u8* memo, u32 n) { return memo + 4 + n * 12; }
u32 memo_count(const u8* memo) {
  const u32 n = load<u16>(memo, 0);
  return n < u32(MEMO_CAPACITY) ? n : u32(MEMO_CAPACITY);
}
u8* memo_find(u8* memo, u16 species) {
  const u32 n = memo_count(memo);
  for (u32 i = 0; i < n; ++i) {
    if ((load<u16>(memo_entry(memo, i), 0) & kMemoSpecies) == species) return memo_entry(memo, i);
  }
  return nullptr;
}
// Does not look for duplicates; callers run memo_find first. A full memo drops the entry silently.
// Species 25 is stored as 0x8019, the new mark plus 0x19.
void memo_append(u8* memo, u16 species, u32 trainer, u32 rnd) {
  const u32 n = memo_count(memo);
  if (n >= MEMO_CAPACITY) return;
  u8* e = memo_entry(memo, n);
  store<u16>(e, 0, u16((species & kMemoSpecies) | kMemoNew));
  store<u32>(e, 4, trainer);
  store<u32>(e, 8, rnd);
  store<u16>(memo, 0, u16(n + 1));
}

}  // namespace

extern "C" {

// These words hold addresses that kx_ptr turns into pointers at each use; the counts beside them
// bound every index into the tables.
u32 mailData;
u32 mailData_number;
u32 mailShadowGroupData;
u32 mailShadowGroupData_number;
u32 mailReceiveTuneData;
u32 mailReceiveTuneData_number;
u8 kx_gamedata_mail[MAILBOX_CAPACITY * MAIL_DATA_SIZE];
u8 kx_gamedata_mail_groups[MAIL_GROUP_ENTRIES_MAX * 4];
u8 kx_gamedata_mail_tunes[MAIL_TUNES_MAX * 8];

u32 mailGetNbMailData(void) { return mailData_number; }
u8 mailGetSendCondType(s32 m) { return mail_u8(m, 0, 0xFF); }
u8 mailDataBiosGet01(s32 m) { return mail_u8(m, 1, 0xFF); }
u16 mailDataBiosGet04(s32 m) { return mail_u16(m, 4, 0xFFFF); }
u16 mailGetSendRate(s32 m) { return mail_u16(m, 6, 0xFFFF); }
u16 mailDataBiosGet08(s32 m) { return mail_u16(m, 8, 0xFFFF); }
u32 mailGetSenderName(s32 m) { return mail_u32(m, 12, 0); }
u32 mailGetSubject(s32 m) { return mail_u32(m, 16, 0); }
u32 mailGetContents(s32 m) { return mail_u32(m, 20, 0); }
u32 mailGetAttachFileGroup(s32 m) { return mail_u32(m, 24, 0); }
s32 mailGetSendCondition(s32 m) { return s32(mail_u32(m, 28, 0xFFFFFFFF)); }
u32 mailDataBiosGet20(s32 m) { return mail_u32(m, 32, 0xFFFFFFFF); }
u32 mailDataBiosGet24(s32 m) { return mail_u32(m, 36, 0xFFFFFFFF); }
u32 mailDataBiosGet28(s32 m) { return mail_u32(m, 40, 0xFFFFFFFF); }

u32 fn_801D19A4(s32 mail) {
  u32 first = 0;
  u32 size = 0;
  return group_range(mail, &first, &size) ? size : 0xFFFF;
}
s32 shadowGroupGetEntryId(s32 mail, s32 k) {
  const u8* e = group_entry(mail, k);
  return e != nullptr ? s32(kx_be16(e + 2)) : -1;
}
s32 shadowGroupGetEntryByte(s32 mail, s32 k) {
  const u8* e = group_entry(mail, k);
  return e != nullptr ? s32(e[0]) : -1;
}

// Counts the receive tunes, not mails; mailGetNbMailData counts the mail records and
// mailGetNbMailInMailbox the received ones.
u32 mailGetMailCount(void) { return mailReceiveTuneData_number; }
u32 mailGetEntryField0(u32 i) {
  const u8* t = kx_ptr<const u8>(mailReceiveTuneData);
  return t != nullptr && i < mailReceiveTuneData_number ? kx_be32(t + i * 8) : 0;
}
u32 mailGetEntryField4(u32 i) {
  const u8* t = kx_ptr<const u8>(mailReceiveTuneData);
  return t != nullptr && i < mailReceiveTuneData_number ? kx_be32(t + i * 8 + 4) : 0;
}

void mailInitMailbox(void* section) {
  u8* box = static_cast<u8*>(section);
  if (box == nullptr) return;
  // Clears the count, marks, sort mode, tune index and counter together; the ids must be filled
  // afterwards or they would read as mail 0.
  memset(box, 0, MAILBOX_SIZE);
  for (u32 i = 0; i < MAILBOX_CAPACITY; ++i) store<u16>(box, i * 2, kNoMail);
  mailMainInit();
}

u32 mailGetNbMailInMailbox(void) {
  const u8* box = mailbox();
  return box != nullptr ? mailbox_count(box) : 0;
}

s32 mailGetMailIDInMailbox(s32 i) {
  const u8* box = mailbox();
  if (box == nullptr || i < 0 || u32(i) >= mailbox_count(box)) return -1;
  return load<u16>(box, u32(i) * 2);
}

// Appends at the end and returns 1, or 0 when the mailbox is full or the mail has no record. A
// mail already present is added again, so callers wanting it once check mailChkReceiveMail first.
u8 mailAddMailbox(s32 mail) {
  u8* box = mailbox();
  if (box == nullptr || mail_record(mail) == nullptr) return 0;
  const u32 n = mailbox_count(box);
  if (n >= MAILBOX_CAPACITY) return 0;
  store<u16>(box, n * 2, u16(mail));
  store<u16>(box, kCountAt, u16(n + 1));
  // A newly arrived mail starts unread. Bits run from the high end: mail 10 uses byte 1 and mask
  // 0x80 >> 2, which is 0x20.
  if (mail < s32(MAILBOX_CAPACITY)) box[kMarksAt + u32(mail) / 8] &= u8(~(0x80 >> (u32(mail) % 8)));
  return 1;
}

// The position counts from 1, so the first mail gives 1 and an absent one -1. With duplicates the
// earliest position wins.
s32 mailGetReceiveNumber(s32 mail) {
  const u8* box = mailbox();
  if (box == nullptr) return -1;
  const u32 n = mailbox_count(box);
  for (u32 i = 0; i < n; ++i) {
    if (s32(load<u16>(box, i * 2)) == mail) return s32(i + 1);
  }
  return -1;
}

u8 mailChkReceiveMail(s32 mail) { return mailGetReceiveNumber(mail) > 0 ? 1 : 0; }

u8 fn_801D1B78(s32 mail) {
  const u8* box = mailbox();
  if (box == nullptr || mail < 0 || mail >= s32(MAILBOX_CAPACITY)) return 0;
  // Must pick the same bit as the mask in fn_801D1C20: for mail 10 the shift is 5, matching 0x20.
  return (box[kMarksAt + u32(mail) / 8] >> (7 - u32(mail) % 8)) & 1;
}

void fn_801D1C20(s32 mail) {
  u8* box = mailbox();
  if (box == nullptr || mail < 0 || mail >= s32(MAILBOX_CAPACITY)) return;
  box[kMarksAt + u32(mail) / 8] |= u8(0x80 >> (u32(mail) % 8));
}

void mailSetFlag442(u8 mode) {
  if (u8* box = mailbox()) box[kSortAt] = mode;
}
u8 mailGetSortMode(void) {
  const u8* box = mailbox();
  return box != nullptr ? box[kSortAt] : 0;
}
void fn_801D167C(u32 index) {
  u8* box = mailbox();
  // An index outside the tune table leaves the former choice in place.
  if (box != nullptr && index < mailReceiveTuneData_number) box[kTuneAt] = u8(index);
}
u8 mailGetCurrentIndex(void) {
  const u8* box = mailbox();
  return box != nullptr ? box[kTuneAt] : 0;
}
void fn_801D1364(u16 counter) {
  if (u8* box = mailbox()) store<u16>(box, kCounterAt, counter);
}
u16 mailBiosGetCounter(void) {
  const u8* box = mailbox();
  return box != nullptr ? load<u16>(box, kCounterAt) : 0;
}

u8 chkMailSend(s32 mail, f32 step) {
  if (mailChkReceiveMail(mail)) return 0;
  const u16 rate = mailGetSendRate(mail);
  // The rate is in 64ths of a thousandth: 6400 gives 100 / 1000, so a step below 0.1 passes. A
  // rate of 0 never passes for a step of 0 or more.
  if (rate == 0xFFFF || !(step < f32(rate) * 0.015625f / 1000.0f)) return 0;
  const u8 test = mailDataBiosGet01(mail);
  const u16 value = mailDataBiosGet04(mail);
  if (test == 0xFF || value == 0xFFFF || !counter_test(test, value, mailBiosGetCounter())) return 0;
  const s32 condition = mailGetSendCondition(mail);
  // The condition comes last, so a script of type 2 runs only once the mailbox, rate and counter
  // tests have passed. Type 1 reads a flag, and a missing condition of -1 refuses both.
  switch (mailGetSendCondType(mail)) {
    case 0: return 1;
    case 1: return condition != -1 && std082_flagGetValue(u32(condition)) != 0 ? 1 : 0;
    case 2: return condition != 0 && condition != -1 && cmsRunSync(u32(condition), 0) != 0 ? 1 : 0;
  }
  return 0;
}

void memoInit(void* section) {
  u8* memo = static_cast<u8*>(section);
  if (memo == nullptr) return;
  store<u16>(memo, 0, 0);
  for (u32 i = 0; i < MEMO_CAPACITY; ++i) {
    store<u16>(memo_entry(memo, i), 0, 0);
    // Even unused entries get a random personality word. The trainer word is not touched here;
    // memo_append writes it before the count makes the entry visible to lookups.
    store<u32>(memo_entry(memo, i), 8, _fadeEffectGetRandom(0xFFFFFFFFu));
  }
}

void memoDataSet(void* section, const void* creature) {
  u8* memo = memo_or_now(section);
  const Vexlorn* c = static_cast<const Vexlorn*>(creature);
  if (memo == nullptr || c == nullptr) return;
  const u16 species = vexlornBiosGetVexlornDataId(c);
  // The first creature of a species keeps its entry; later ones do not replace its trainer or
  // personality numbers.
  if (memo_find(memo, species) != nullptr) return;
  memo_append(memo, species, vexlornBiosGetCatchTrainerRnd(c), vexlornBiosGetRnd(c));
}

// Returns 1 if an entry was new and clears the marks in the same pass, so a second call in a row
// returns 0.
u8 memoDataSetMemoFlag(void* section) {
  u8* memo = memo_or_now(section);
  if (memo == nullptr) return 0;
  u8 any = 0;
  const u32 n = memo_count(memo);
  for (u32 i = 0; i < n; ++i) {
    const u16 s = load<u16>(memo_entry(memo, i), 0);
    if ((s & kMemoNew) != 0) any = 1;
    store<u16>(memo_entry(memo, i), 0, u16(s & kMemoSpecies));
  }
  return any;
}

u32 memoDataGetCount(void* section) {
  u8* memo = memo_or_now(section);
  return memo != nullptr ? memo_count(memo) : 0;
}

u32 memoDataGetVexlornID(void* section, u32 n) {
  u8* memo = memo_or_now(section);
  // The index is held to the capacity, not the count; entries beyond the count read as the 0 that
  // memoInit stored. The result still carries the new mark until memoDataSetMemoFlag removes it.
  if (memo == nullptr || memo_count(memo) == 0 || n >= MEMO_CAPACITY) return 0;
  return load<u16>(memo_entry(memo, n), 0);
}

u32 memoDataGetVexlornTrainerRndFromID(void* section, u16 species) {
  u8* memo = memo_or_now(section);
  u8* e = memo != nullptr ? memo_find(memo, u16(species & kMemoSpecies)) : nullptr;
  return e != nullptr ? load<u32>(e, 4) : 0;
}

u32 memoDataGetVexlornRndFromID(void* section, u16 species) {
  u8* memo = memo_or_now(section);
  u8* e = memo != nullptr ? memo_find(memo, u16(species & kMemoSpecies)) : nullptr;
  return e != nullptr ? load<u32>(e, 8) : 0;
}

void memoInitDebug(void) {
  u8* memo = memo_or_now(nullptr);
  if (memo == nullptr) return;
  for (u16 s = 1; s <= 411; ++s) {
    // Skips ids 252 to 276, which leaves 386 species; those already in the memo keep their
    // entries.
    if (s > 251 && s < 277) continue;
    if (memo_find(memo, s) == nullptr) memo_append(memo, s, 0, _fadeEffectGetRandom(0));
  }
}

void memoGetScaleAngle(u16 species, f32* scale, f32* angle) {
  struct Scale {
    f32 value;
    u16 species[5];
  };
  static const Scale kScales[] = {{0.7f, {6, 26, 300}},
                                  {0.5f, {38}},
                                  {0.78f, {68, 331}},
                                  {0.8f, {74, 75, 133, 250, 363}},
                                  {0.75f, {142, 145, 217, 226, 310}},
                                  {0.65f, {144, 146, 407, 408}}};
  f32 s = 1.0f;
  for (const Scale& k : kScales) {
    for (u16 id : k.species) {
      // Short rows are padded with zeros, so without the test for 0 species 0 would match the
      // padding and take a scale.
      if (id != 0 && id == species) s = k.value;
    }
  }
  if (scale != nullptr) *scale = s;
  // 15 degrees in radians, the same for every species.
  if (angle != nullptr) *angle = 0.2617994f;
}

}  // extern "C"

// The mails and the dark-creature groups lie where the group size's reader reads them: the
// mails' count and the word that points to the first mail, then the word that points to the
// groups and the groups' count, each count a word of the disc. The receive tunes lie where
// the tone list's name callback (its one call) reads a tune's name: the word that points to
// them, then their count (that callback's line is with it, in the PDA's mail view).
VASK_DATA_PLAIN_COUNTED(kx_gamedata_mail, 0, 44, 0, 512);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_mail, fn_801D19A4, "pointer", 1, 1);
VASK_DATA_HOLDER(mailData, kx_gamedata_mail);
VASK_DATA_COUNT(mailData_number, kx_gamedata_mail);
VASK_DATA_PLAIN_COUNTED(kx_gamedata_mail_groups, 0, 4, 0, 1024);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_mail_groups, fn_801D19A4, "pointer", 2, 4);
VASK_DATA_HOLDER(mailShadowGroupData, kx_gamedata_mail_groups);
VASK_DATA_COUNT(mailShadowGroupData_number, kx_gamedata_mail_groups);
// Entries are 8 bytes, the two words read by mailGetEntryField0 and mailGetEntryField4; their
// stride must change along with this size.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_mail_tunes, 0, 8, 0, 64);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_mail_tunes, mailGetEntryField4, "pointer", 1, 2);
VASK_DATA_HOLDER(mailReceiveTuneData, kx_gamedata_mail_tunes);
VASK_DATA_COUNT(mailReceiveTuneData_number, kx_gamedata_mail_tunes);
