/*
 * Answers the PDA screens' calls with test data and logs what the screens do. The __wrap_
 * functions read one shared PdaFakes object, which a test fills in before it runs a screen, and
 * actions such as starting a sound add a line to its call log. Small helpers look up a mail or a
 * shadow by id, so that an unknown id gets a neutral answer. Text copies and the value of slot 55
 * live outside the shared object and outlast a reset of it. Tests compare the log lines whole or
 * by prefix, so their wording is part of the contract.
 */
#include "pda_fakes.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "src/kx/kx_test_support.h"
#include "battle/fight_dark.h"
#include "kx/kx_uses.h"
#include "kx/kx_res.h"
#include "menu/win_sprite.h"
#include "records/vexlorn.h"

// The object is built on the first call and lives for the whole run. Tests reset it by assigning a
// new PdaFakes{}, after which pointers and references into its old containers no longer hold.
PdaFakes& pda_fakes() {
  static PdaFakes f;
  return f;
}

// Replaces the mailbox and leaves the sort mode, tones and texts as they are. A count of zero or
// less gives an empty mailbox.
void fake_mailbox(int count) {
  pda_fakes().mailbox.clear();
  for (int i = 0; i < count; ++i) {
    const int id = 100 + i;
    // For i = 2 this makes mail 102 with sender 5102, subject 6102, receive number 3, no attached
    // group and unread.
    pda_fakes().mailbox.push_back({id, uint32_t(5000 + id), uint32_t(6000 + id), i + 1, 0, false});
  }
}

namespace {

void record(const std::string& s) { pda_fakes().calls.push_back(s); }

// The pointer goes straight into the mailbox vector, so it holds until a mail is added or the
// mailbox is replaced. The wrappers look the mail up again on each call instead of keeping it.
FakeMail* mail(s32 id) {
  for (FakeMail& m : pda_fakes().mailbox) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// Uses find rather than the index operator, so asking for an unknown shadow doesn't create one.
FakeShadow* shadow(u16 id) {
  auto it = pda_fakes().shadows.find(id);
  return it != pda_fakes().shadows.end() ? &it->second : nullptr;
}

// Game texts in low memory, kept for the run (their addresses go into message values).
const u16* text_of(u32 key) {
  // Keyed by message id, with the text each copy was made from. It outlives a reset of the fakes,
  // which is why the texts are asked first: an id that is no longer among them gives null even if
  // a copy exists.
  static std::map<uint32_t, std::pair<std::string, u16*>> cache;
  auto it = pda_fakes().texts.find(key);
  if (it == pda_fakes().texts.end()) return nullptr;
  auto& slot = cache[key];
  // A copy is made on the first request, or when a test has given the id another text. The earlier
  // block isn't released here, so an address already stored in a message value stays readable.
  if (slot.second == nullptr || slot.first != it->second) {
    const std::string& s = it->second;
    // One 16-bit unit for each character and one for the terminator: "Bo" takes (2 + 1) * 2 = 6
    // bytes.
    auto* t = static_cast<u16*>(pc_lowmem_alloc((s.size() + 1) * 2));
    // The cast to uint8_t keeps characters above 0x7F from being sign-extended. 'A' (0x41) becomes
    // 0x4100.
    for (size_t i = 0; i < s.size(); ++i) t[i] = u16(u16(uint8_t(s[i])) << 8);  // big-endian units
    t[s.size()] = 0;
    slot = {s, t};
  }
  return slot.second;
}

// Undoes the shift of text_of by taking the high byte of each unit. It stops at the terminator or
// after 64 units, and null gives an empty string.
std::string plain(const u16* t) {
  std::string s;
  for (int i = 0; t != nullptr && t[i] != 0 && i < 64; ++i) s.push_back(char(t[i] >> 8));
  return s;
}

// The last value set for slot 55, kept as a 32-bit address until a print call reads the text
// behind it.
u32 g_value55 = 0;
// A single block handed out for each resource request whatever its size, so two resources taken at
// once would share memory.
alignas(32) uint8_t g_resource[0x10000];

}  // namespace

extern "C" {

// ---- Mail records
u32 __wrap_mailGetNbMailInMailbox(void) { return u32(pda_fakes().mailbox.size()); }
s32 __wrap_mailGetMailIDInMailbox(s32 i) {
  return i >= 0 && size_t(i) < pda_fakes().mailbox.size() ? pda_fakes().mailbox[size_t(i)].id : -1;
}
u8 __wrap_mailGetSortMode(void) { return u8(pda_fakes().sortMode); }
// Keeps the mode so that the next mailGetSortMode returns it, as a saved setting would.
void __wrap_mailSetFlag442(u8 mode) {
  pda_fakes().sortMode = mode;
  record("sort mode " + std::to_string(mode));
}
u32 __wrap_mailGetSenderName(s32 id) { return mail(id) ? mail(id)->sender : 0; }
u32 __wrap_mailGetSubject(s32 id) { return mail(id) ? mail(id)->subject : 0; }
u32 __wrap_mailGetContents(s32 id) { return mail(id) ? 7000u + u32(id) : 0; }
s32 __wrap_mailGetReceiveNumber(s32 id) { return mail(id) ? mail(id)->receiveNumber : 0; }
u32 __wrap_mailGetAttachFileGroup(s32 id) { return mail(id) ? mail(id)->attachGroup : 0; }
u8 __wrap_fn_801D1B78(s32 id) { return mail(id) && mail(id)->read ? 1 : 0; }
// Sets the flag that fn_801D1B78 reports afterwards. The call is logged even when no mail has this
// id.
void __wrap_fn_801D1C20(s32 id) {
  if (FakeMail* m = mail(id)) m->read = true;
  record("read " + std::to_string(id));
}
void __wrap_fn_801D228C(s32 id) { record("opening " + std::to_string(id)); }
u8 __wrap_mailGetCurrentIndex(void) { return u8(pda_fakes().toneIndex); }
void __wrap_fn_801D167C(u32 index) {
  pda_fakes().toneIndex = int(index);
  record("tone " + std::to_string(index));
}
u32 __wrap_mailGetMailCount(void) { return u32(pda_fakes().tones.size()); }
u32 __wrap_mailGetEntryField0(u32 i) { return i < pda_fakes().tones.size() ? pda_fakes().tones[i].first : 0; }
u32 __wrap_mailGetEntryField4(u32 i) { return i < pda_fakes().tones.size() ? pda_fakes().tones[i].second : 0; }

// ---- Texts and printing
const u16* __wrap_KXmsgGetKXchar(u32 key) { return text_of(key); }
void __wrap_msgctrlSetValue(u32 slot, u32 value) {
  // Slot 55 holds an address that differs between runs, so it isn't logged; its text shows up in
  // the print line instead.
  if (slot == 55) g_value55 = value;
  if (slot != 55) record("value " + std::to_string(slot) + " " + std::to_string(value));
}
s32 __wrap_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key) {
  std::string line = "print " + std::to_string(key) + " " + std::to_string(x) + " " + std::to_string(y);
  // These two messages get the text of slot 55 added to their line. The colour comes last, so a
  // test can match "print 231 0 25 TWO" as a prefix without naming it.
  if (key == 231 || key == 207) line += " " + plain(g_value55 != 0 ? kx_ptr<u16>(g_value55) : nullptr);
  char rgba[16];
  snprintf(rgba, sizeof rgba, " #%08X", unsigned(colour));
  record(line + rgba);
  return 0;
}
s32 __wrap_KXmsgPrintRight(s32, s32, s16, s16, s32, u32 key) {
  record("print right " + std::to_string(key));
  return 0;
}
void __wrap_OSReport(const char* fmt, ...) {
  char line[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  record(std::string("log ") + line);
}

// ---- Flags and hero
BOOL __wrap_std081_flagCheckTrue(u32 id) { return pda_fakes().flags[id] ? TRUE : FALSE; }
u32 __wrap_heroGetStatus(void*, u32 id, u32) { return pda_fakes().heroStatus[id]; }
u32 __wrap_gamedataGetStatus(void*, u32) { return 0; }

// ---- Sound
u32 __wrap_soundStart(u32 id, u32, u32, u32) {
  record("sound start " + std::to_string(id));
  return 1;
}
u32 __wrap_soundStartRaw(u32 id, u32, u32) {
  record("sound raw " + std::to_string(id));
  return 1;
}
u32 __wrap_soundPauseMusic(void) {
  record("music pause");
  return pda_fakes().musicToken;
}
void __wrap_soundResumeMusic(u32 v) { record("music resume " + std::to_string(v)); }
u32 __wrap_soundAttachWork(u32 id, u32, u32 owner) {
  record("sound work " + std::to_string(id) + " " + std::to_string(owner));
  return 1;
}
void __wrap_soundKill(u32 id) { record("sound kill " + std::to_string(id)); }
void __wrap_soundStopRaw(u32 id, u32) { record("sound stop " + std::to_string(id)); }
u32 __wrap_fn_801654E0(u32 id, void*, u32 size) {
  record("sound load " + std::to_string(id) + " " + std::to_string(size));
  return size;
}
u32 __wrap_KXsndGetStatus(u32) { return pda_fakes().soundStatus; }
void* __wrap_KXresAllocResourceAlign(u32 size, u32, u32 group, u32 id, KXresReleaseFunc) {
  record("res alloc " + std::to_string(group) + " " + std::to_string(id) + " " + std::to_string(size));
  return g_resource;
}
void __wrap_fn_800F9210(u32 group, u32 id) { record("res free " + std::to_string(group) + " " + std::to_string(id)); }

// ---- Archives of attached groups
s32 __wrap_fn_8017B3E4(u32 group) {
  record("group load " + std::to_string(group));
  return 1;
}
// Gives -1 for a group the test didn't list, 1 while loading is set and 0 once the group is there.
s32 __wrap_fn_8017B2CC(u32 group) {
  if (pda_fakes().groups.count(group) == 0) return -1;
  return pda_fakes().loading ? 1 : 0;
}
// The entry count is given only after loading has ended; until then the answer is -1, as for an
// unknown group.
s32 __wrap_fn_8017B448(u32 group) {
  auto it = pda_fakes().groups.find(group);
  return it != pda_fakes().groups.end() && !pda_fakes().loading ? s32(it->second.size()) : -1;
}
u32 __wrap_fsysFindLoadedArchive(u32 group, u32 n) {
  auto it = pda_fakes().groups.find(group);
  return it != pda_fakes().groups.end() && n < it->second.size() ? it->second[n] : 0;
}
s32 __wrap_fsysIsEntryLoaded(u32, u32) { return 1; }
void __wrap_KXresReleaseById(u32 group) { record("group release " + std::to_string(group)); }
void __wrap_fn_800F915C(u32 group) { record("group free " + std::to_string(group)); }

// ---- Sprites drawn outside the lists
void __real_windowDrawSprite(s32 x, s32 y, WindowWork* window, u16 spriteId, u32 flip);
// Logs the sprite and then passes the call on to the real function, so the drawing still takes
// place.
void __wrap_windowDrawSprite(s32 x, s32 y, WindowWork* window, u16 spriteId, u32 flip) {
  record("sprite " + std::to_string(spriteId) + " " + std::to_string(x) + " " + std::to_string(y));
  __real_windowDrawSprite(x, y, window, spriteId, flip);
}

// ---- Shadow creatures
u16 __wrap_darkVexlornSaveGet4A0(u16 id) { return shadow(id) ? shadow(id)->species : 0; }
u8 __wrap_darkVexlornCheckFlag0C(u16 id) { return shadow(id) && shadow(id)->flag0C ? 1 : 0; }
u8 __wrap_darkVexlornCheckFlag12(u16 id) { return shadow(id) && shadow(id)->flag12 ? 1 : 0; }
u8 __wrap_darkVexlornCheckFlag14(u16 id) { return shadow(id) && shadow(id)->flag14 ? 1 : 0; }
u8 __wrap_darkVexlornCheckFlag16(u16 id) { return shadow(id) && shadow(id)->flag16 ? 1 : 0; }
s32 __wrap_darkVexlornGetFlag1C(u16 id) { return shadow(id) ? shadow(id)->flag1C : 0; }
void __wrap_darkVexlornSetFlag0C(u16 id, u8 value) {
  if (FakeShadow* s = shadow(id)) s->flag0C = value != 0;
  record("flag0C " + std::to_string(id) + " " + std::to_string(value));
}
s16 __wrap_fn_801EE0BC(u16 id) { return shadow(id) ? shadow(id)->activeIndex : -1; }
u16 __wrap_fn_801EEFAC(u16 id, s32 side) {
  return shadow(id) ? (side == 0 ? shadow(id)->side0 : shadow(id)->side1) : 0;
}
// The variant pointer may be null. For an unknown shadow both the variant and the result are 0.
u32 __wrap_darkVexlornGetFlagListValue(u16 id, u8* variant) {
  if (variant != nullptr) *variant = shadow(id) ? shadow(id)->variant : 0;
  return shadow(id) ? shadow(id)->listValue : 0;
}
u32 __wrap_darkVexlornSaveGetC(u16 id) { return shadow(id) ? shadow(id)->room : 0; }
u32 __wrap_darkVexlornSaveGet8(u16) { return 0x0101; }
u8 __wrap_darkVexlornSaveGet49C(u16) { return 0; }
u16* __wrap_darkVexlornSaveGetName(u16) { return nullptr; }
u32 __wrap_floorGetPlaceName(u32 room) { return room != 0 ? 8000 + room : 0; }

// ---- The strategy memo and the sequence owners' size
u32 __wrap_memoDataGetCount(void*) { return u32(pda_fakes().memo.size()); }
u32 __wrap_memoDataGetVexlornID(void*, u32 n) { return n < pda_fakes().memo.size() ? pda_fakes().memo[n] : 0; }
// The two memo values have different bases, so for species 5 they are 0x1005 and 0x2005 and can't
// be mistaken for each other.
u32 __wrap_memoDataGetVexlornRndFromID(void*, u16 species) { return 0x1000u + species; }
u32 __wrap_memoDataGetVexlornTrainerRndFromID(void*, u16 species) { return 0x2000u + species; }
s32 __wrap_wazaSequenceOwnerGetSizeClass(void*) { return pda_fakes().sizeClass; }

// ---- Creatures
void __wrap_vexlornCreate(Vexlorn* record_, u16 species, u8 level, const void*) {
  if (record_ != nullptr) {
    memset(record_, 0, sizeof *record_);
    record_->vexlornDataId = species;
  }
  record("create " + std::to_string(species) + " " + std::to_string(level));
}
u32 __wrap_vexlornCreateRndFit(Vexlorn*, s8, s8, s8, u32) { return 0x00C0FFEE; }
u32 __wrap_vexlornGetSex(Vexlorn* r) { return vexlornBiosGetRnd(r) == 0x0101 ? 1 : 0; }

}  // extern "C"
