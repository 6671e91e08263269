// The battle modes' save section: defaults, accessors, the trainer records and the check
// of a section read from a card.
#include "battle_mode/bz_section.h"
#include "kx/data_decl.h"

#include <string.h>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_rules.h"
#include "battle_mode/save_block.h"
#include "kx/kx_uses.h"
#include "kpl/class.h"
#include "pelorin/os_stubs.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/card_task.h"

extern "C" {
// Holds the rules for the battle modes' save section and fills its trainer records. Accessors ask
// for the section anew through now() and fall back to a null, zero or default result when there is
// none. The controller table here lies outside the section and ties ports to trainer records by
// index. Heroes enter a record through menuBZBiosCopyHero, which heals a work copy and stores it
// twice. menuBZBattleMendSection resets values that the other methods could not handle.
s32 menu_bz_port_controller[4];
}

namespace {

constexpr const char* kFile = "menu_bz_bios.cpp";

// Lives outside the section, so it is not part of the save; savedataBattleInit clears it even when
// given null.
u8 s_returnFlag;

MenuBZBattle* now() { return kx_ptr<MenuBZBattle>(savedataGetStatus(nullptr, 14)); }

// A hero work copy in the program's own memory (below 4 GB): the creature routers hand out
// its fields' console addresses.
alignas(32) u8 s_heroWork[HERO_SAVE_SIZE];

// The same five ids that menuBZBiosInitHero assigns and savedataBattleGetSavedHeroKind maps; the
// three lists must change together.
bool registrable(u16 id) { return id == 1 || id == 2 || id == 3 || id == 776 || id == 777; }

}  // namespace

extern "C" {

u8 menuBrekkatonBattleGetFlag(void) { return s_returnFlag; }
void menuBrekkatonBattleSetFlag(void) { s_returnFlag = 1; }
void menuBrekkatonBattleClearFlag(void) { s_returnFlag = 0; }

void savedataBattleInit(void* raw) {
  menuBrekkatonBattleClearFlag();
  if (raw == nullptr) return;
  auto* s = static_cast<MenuBZBattle*>(raw);
  memset(s, 0, sizeof *s);
  // Slots 0 to 2 take presets 0 to 2; slots 3 to 5 start from preset 0 and then get a minimum
  // count of 6.
  static const u8 kFrom[6] = {0, 1, 2, 0, 0, 0};
  for (u32 i = 0; i < 6; ++i) menuBZRule_Copy(&s->ruleSlots[i], &menuRulePresets[kFrom[i]]);
  for (u32 i = 3; i < 6; ++i) menuRuleSetMinCount(&s->ruleSlots[i], 6);
  // Courses 0, 1, 2 and 4 start open; the memset above has closed the others.
  static const u8 kOpen[4] = {0, 1, 2, 4};
  for (u8 c : kOpen) s->courseUnlocked[c] = 1;
}

MenuBZBattle* fn_8006B5A8(void) { return now(); }

// The cast to u32 turns a negative index into a huge one, so one comparison guards both ends.
MenuBZPlayer* savedataBattleGetEntryPtr(s32 i) {
  MenuBZBattle* s = now();
  return s != nullptr && u32(i) < 4 ? &s->trainers[i] : nullptr;
}

// An out-of-range port gives 0, which a caller cannot tell from a stored controller id of 0.
s32 savedataBattleGetEntryId(s32 port) { return u32(port) < 4 ? menu_bz_port_controller[port] : 0; }

// The first matching port wins when several hold the same id; -1 means no match.
s32 menuBZBios_ControlerIDtoPortID(s32 controllerId) {
  for (s32 i = 0; i < 4; ++i) {
    if (savedataBattleGetEntryId(i) == controllerId) return i;
  }
  return -1;
}

MenuBZPlayer* savedataBattleGetEntryById(s32 controllerId) {
  const s32 port = menuBZBios_ControlerIDtoPortID(controllerId);
  return port < 0 ? nullptr : savedataBattleGetEntryPtr(port);
}

// For battle types 0 and 1 the id is the index itself, so id 2 gives null. For other types the
// four records are searched for that slot number, and the first match is taken.
MenuBZPlayer* savedataBattleFindEntryByPlayer(s32 id) {
  MenuBZBattle* s = now();
  if (s == nullptr) return nullptr;
  if (s->m_eBattleType == 0 || s->m_eBattleType == 1) return u32(id) < 2 ? &s->trainers[id] : nullptr;
  for (MenuBZPlayer& t : s->trainers) {
    if (t.slot == id) return &t;
  }
  return nullptr;
}

s32 savedataBattleGetEntryCount(void) {
  MenuBZBattle* s = now();
  if (s == nullptr) return 3;
  // Tested first, so mode 2 with rule type 0 gives 6 even when the battle type is 2.
  if (s->m_eBattleMode == 2 && s->ruleType == 0) return 6;
  if (s->m_eBattleType == 1) return 4;
  if (s->m_eBattleType == 2) return 2;
  return 3;
}

s32 fn_8006B1D4(void) { return savedataBattleGetEntryCount(); }

MenuBZPlayer* savedataBattleGetSavedHero(MenuBZBattle* s) {
  return s != nullptr && s->backupValid ? &s->backupSlot : nullptr;
}

// A null record withdraws the registration by its valid flag and leaves the bytes in place. Either
// way backupDirty is cleared, so a saved run does not carry over to another registration.
void savedataBattleSetSavedHero(MenuBZBattle* s, const MenuBZPlayer* record) {
  if (s == nullptr) return;
  if (record != nullptr) {
    // memcpy must not be given overlapping memory, and a caller may pass the pointer from
    // savedataBattleGetSavedHero.
    if (record != &s->backupSlot) memcpy(&s->backupSlot, record, sizeof *record);
    s->backupSlot.inputDevice = savedataBattleGetEntryId(0);
    s->backupSlot.playerId = 0;
    s->backupValid = 1;
  } else {
    s->backupValid = 0;
  }
  s->backupDirty = 0;
}

// Kind 0 stands for trainer 1 as well as for no registration or a clear game-mode flag, so callers
// cannot tell these apart. Trainer 777 gives 3 and 776 gives 4.
u32 savedataBattleGetSavedHeroKind(void) {
  MenuBZBattle* s = now();
  if (s == nullptr || std082_flagGetValue(BZ_FLAG_GAME_MODE) == 0 || !s->backupValid) return 0;
  switch (s->backupSlot.trainerId) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 777: return 3;
    case 776: return 4;
    default: KPL_Assert(kFile, 590, "0"); return 0;
  }
}

void* fn_8006AEEC(void) {
  MenuBZPlayer* r = savedataBattleGetSavedHero(now());
  return r != nullptr ? r->rental : nullptr;
}

// Reads the section of the body it is given, not the current one; 0 means nobody is registered
// there.
u16 fn_8006A718(void* saveBody) {
  if (saveBody == nullptr) return 0;
  auto* s = kx_ptr<MenuBZBattle>(savedataGetStatus(saveBody, 14));
  return s != nullptr && s->backupValid ? s->backupSlot.trainerId : 0;
}

s32 savedataBattleGetCouponRun(void) {
  MenuBZBattle* s = now();
  return s != nullptr ? s->couponRun : 0;
}

void savedataBattleSetCouponRun(s32 n) {
  if (MenuBZBattle* s = now()) s->couponRun = n;
}

u8 savedataBattleGetFlagC98B(MenuBZBattle* s) { return s != nullptr ? s->backupDirty : 0; }
void savedataBattleSetFlagC98B(MenuBZBattle* s) {
  if (s != nullptr) s->backupDirty = 1;
}
void savedataBattleClearFlagC98B(MenuBZBattle* s) {
  if (s != nullptr) s->backupDirty = 0;
}

void savedataBattleUnlockCourse(s32 c) {
  if (u32(c) >= BZ_COURSE_COUNT) {
    KPL_Assert(kFile, 870, "nCourse < BREKKATON_MAX");
    return;
  }
  if (MenuBZBattle* s = now()) s->courseUnlocked[c] = 1;
}

u8 savedataBattleIsCourseUnlocked(s32 c) {
  MenuBZBattle* s = now();
  return s != nullptr && u32(c) < BZ_COURSE_COUNT ? s->courseUnlocked[c] : 0;
}

u8 savedataBattleGetCourseCleared(s32 c, s32 k) {
  MenuBZBattle* s = now();
  if (s == nullptr || u32(c) >= BZ_COURSE_COUNT || !s->courseUnlocked[c] || u32(k) > 1) return 0;
  return s->courseCleared[c][k];
}

// Ignored while the course is locked, so savedataBattleUnlockCourse has to come first.
void savedataBattleSetCourseCleared(s32 c, s32 k) {
  MenuBZBattle* s = now();
  if (s == nullptr || u32(c) >= BZ_COURSE_COUNT || !s->courseUnlocked[c] || u32(k) > 1) return;
  s->courseCleared[c][k] = 1;
}

void menuSetRuleType(s32 t) {
  if (u32(t) > 5) {
    KPL_Assert(kFile, 910, "type < RULETYPE_MAX");
    return;
  }
  if (MenuBZBattle* s = now()) s->ruleType = t;
}

// Points into the live section, so a write through it changes the stored rule.
MenuRuleCopy* savedataBattleGetRuleSlotPtr(s32 i) {
  MenuBZBattle* s = now();
  return s != nullptr && u32(i) < 6 ? &s->ruleSlots[i] : nullptr;
}

// TRUE means memcardGetFlag41 is clear; the save routines then skip the card.
BOOL fn_8006A76C(void) { return memcardGetFlag41() ? FALSE : TRUE; }

u16 fn_8006A7D0(const MenuBZPlayer* r) { return r->trainerId; }
u16 menuBZTrainerBios_GetPlayerID(const MenuBZPlayer* r) { return r->playerId; }
s32 menuBZTrainerBios_GetHomePlace(const MenuBZPlayer* r) { return r->homePlace; }
void menuBZTrainerBios_SetHomePlace(MenuBZPlayer* r, s32 v) { r->homePlace = v; }
s32 menuBZTrainerBios_GetControlerID(const MenuBZPlayer* r) { return r->inputDevice; }
void menuBZTrainerBios_SetControlerID(MenuBZPlayer* r, s32 v) { r->inputDevice = v; }
void* fn_8006A7C8(MenuBZPlayer* r) { return r->rental; }
void fn_8006A7F0(MenuBZPlayer* dst, const MenuBZPlayer* src) {
  if (dst != src) memcpy(dst, src, sizeof *dst);
}

void menuBZBios_InitTrainer(MenuBZPlayer* r, u16 playerId) {
  memset(r, 0, sizeof *r);
  r->playerId = playerId;
}

// The table size is tested first, so 776 gives -1 if the table is shorter. An id such as 9, inside
// the table but in none of the ranges, gives 0.
s32 fn_8006AC6C(u16 id) {
  if (id >= fightTrainerDataCount()) return -1;
  if (id <= 1) return 0;
  if (id <= 8) return 1;
  if (id == 776 || id == 777) return 2;
  return 0;
}

// Everything works on s_heroWork, so `hero` may lie inside the record that is cleared below. Only
// playerId survives the clearing; the controller id becomes 0 and the caller has to set it again
// if needed.
s32 menuBZBiosCopyHero(MenuBZPlayer* r, const void* hero, u16 trainerId) {
  // menuBZBiosCreateTrainerHero passes the work buffer itself, which must not be copied onto
  // itself.
  if (hero != s_heroWork) memcpy(s_heroWork, hero, HERO_SAVE_SIZE);
  heroBiosSetQuenlaFlag(s_heroWork, 0);
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(s_heroWork, slot);
    if (v != nullptr && vexlornBiosGetVexlornDataId(v) != 0) vexlornAllKaihuku(v);
  }
  const u16 playerId = r->playerId;
  memset(r, 0, sizeof *r);
  r->playerId = playerId;
  memcpy(r->hero, s_heroWork, HERO_SAVE_SIZE);
  memcpy(r->rental, s_heroWork, HERO_SAVE_SIZE);
  r->trainerId = trainerId;
  r->homePlace = fn_8006AC6C(trainerId);
  return r->homePlace;
}

s32 menuBZBiosCreateTrainerHero(MenuBZPlayer* r, u16 trainerId) {
  // The record's rental hero is the base the trainer's data is built on; it has to be read before
  // menuBZBiosCopyHero clears the record.
  memcpy(s_heroWork, r->rental, HERO_SAVE_SIZE);
  fightTrainerCreateFightTrainerDataIdToHero(trainerId, u32(savedataBattleGetEntryId(0)), s_heroWork);
  if (!heroCheckValid(s_heroWork)) KPL_Assert(kFile, 420, "heroCheckValid(pHero)");
  return menuBZBiosCopyHero(r, s_heroWork, trainerId);
}

// Home place and sex choose the trainer id: place 1 gives 2 or 3, place 2 gives 777 or 776, place
// 0 gives 1 for sex 0. Other pairs return -1 and leave the record untouched.
s32 menuBZBiosInitHero(MenuBZPlayer* r, const void* hero) {
  void* h = const_cast<void*>(hero);
  const u8 place = heroBiosGetHomePlace(h);
  const u8 sex = heroBiosGetSexDataId(h);
  u16 id = 0;
  if (place == 1 && sex <= 1) {
    id = sex == 0 ? 2 : 3;
  } else if (place == 2 && sex <= 1) {
    id = sex == 0 ? 777 : 776;
  } else if (place == 0 && sex == 0) {
    id = 1;
  } else {
    KPL_Assert(kFile, 470, "0");
    return -1;
  }
  return menuBZBiosCopyHero(r, hero, id);
}

// Takes the header as words: 0 mode, 1 type, 3 course, 5 count, 6 retries. With a count of 3,
// retries may reach BZ_RUN_RETRIES + 3. Modes other than 0 and 1 do not fit.
BOOL menuBZBattleResumeHeaderFits(const s32* h) {
  const s32 mode = h[0], type = h[1], course = h[3], count = h[5], retries = h[6];
  if (type != 0 && type != 1) return FALSE;
  bool run = false;
  if (mode == 0) {
    run = course >= 0 && course <= 5 && count >= 0 && count <= 7;
  } else if (mode == 1) {
    run = course == BZ_COURSE_MOUNTAIN && count >= 0 && count <= 99;
  }
  // A run starts with its retries and earns at most one more per win.
  return run && retries >= 0 && retries <= BZ_RUN_RETRIES + count ? TRUE : FALSE;
}

BOOL menuBZBattleMendSection(MenuBZBattle* s) {
  if (s == nullptr) return FALSE;
  // Read before anything is mended, so the report shows the values as they came.
  const s32 rule = s->ruleType;
  const u16 trainer = s->backupSlot.trainerId;
  bool ruleMended = false, trainerDropped = false, runForgotten = false;
  if (u32(rule) > 5) {
    s->ruleType = 0;
    ruleMended = true;
  }
  if (s->backupValid && (!registrable(trainer) || trainer >= fightTrainerDataCount())) {
    s->backupValid = 0;
    // A saved run belongs to the registered trainer and goes with it; the header test below is
    // then skipped.
    s->backupDirty = 0;
    trainerDropped = true;
  }
  if (s->backupDirty && !menuBZBattleResumeHeaderFits(s->resumeHeader)) {
    s->backupDirty = 0;
    runForgotten = true;
  }
  if (!ruleMended && !trainerDropped && !runForgotten) return FALSE;
  OSReport("[rule] battle-mode section mended: rule type %d%s, registered trainer %u%s, saved run%s\n", int(rule),
           ruleMended ? " -> 0" : " kept", unsigned(trainer), trainerDropped ? " dropped" : " kept",
           runForgotten ? " forgotten" : " kept");
  return TRUE;
}

}  // extern "C"

// Read by the code, placed by no declaration: they stay zero, and the build's report names
// them with the step that fails.
VASK_DATA_NOT_PLACED(
    menu_bz_port_controller,
    "step 2 fails: its readers savedataBattleGetEntryId and savedataBattleGetEntryById and menuBZBios_ControlerIDtoPortID have no console address; step 3 fails: fn_8006E258 and fn_8006E338 ask them among other calls whose order is not known; step 4 fails: four controller ids of no given width");
