// The battle modes' section of the save body (52,268 bytes at byte 58,344) and its trainer
// record: one place for the layout that the menus, the battle, the field and the save's
// byte-order table must agree on (every offset is checked at compile time), the section's
// accessors, the trainer-record builders and the check that makes a section read from a
// card safe to use. In memory the header words, the trainer records' own fields,
// `couponRun`, `resumeHeader` and `positionMemo` are in host order; the rule records keep
// the game data's big-endian order except `minCount` of rule slots 3 to 5.
#pragma once

#include <stddef.h>

#include "pelorin/types.h"
#include "records/savedata.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  BZ_SECTION_OFFSET = 58344,
  BZ_SECTION_SIZE = 52268,
  BZ_PLAYER_SIZE = 5728,
  BZ_RULE_SIZE = 84,
  BZ_RULE_ITEM_PLACES = 60,
  BZ_COURSE_COUNT = 7,
  BZ_COURSE_MOUNTAIN = 6,
  BZ_RUN_RETRIES = 5,  // retries a run starts with; each flawless win adds one
  BZ_FLAG_GAME_MODE = 2222,  // story flag: 0 in the story and the room, 1 or 2 in a run
  BZ_FLAG_MOUNTAIN_WINS = 2905,  // story flag: the mountain run's win count
};

// The 84-byte battle rule; multi-byte fields big-endian (see minCount).
typedef struct MenuRuleCopy {
  u8 minLevel[2];
  u8 maxLevel[2];
  u8 levelTotal[2];
  u8 minCount[2];
  u8 itemMode[4];
  u8 allowSameSpecies;
  u8 allowSameItem;
  u8 enableSbToSleep;
  u8 enableSbToIceed;
  u8 enableSkillSwap;
  u8 prohibitionSuicide;
  u8 enableSkillMichidure;
  u8 enableSkillSonicBoom;
  u8 battleTimeLimit[2];
  u8 commandTimeLimit[2];
  u8 item_disabled[BZ_RULE_ITEM_PLACES];
} MenuRuleCopy;

// A trainer taking part or registered: its own words, the hero as registered and the
// battle copy that fights.
typedef struct MenuBZPlayer {
  u16 trainerId;
  u16 playerId;
  s32 homePlace;
  s32 entryOrder[6];
  s32 entryCount;
  s32 inputDevice;
  s32 slot;
  u8 hero[HERO_SAVE_SIZE];
  u8 rental[HERO_SAVE_SIZE];
  u8 pad5724;
  u8 selectFlag;
  u8 pad5726[2];
} MenuBZPlayer;

// Where the hero stood when a mountain run was saved.
typedef struct TbxConvPlayerMemo {
  u8 valid;
  u8 pad1[3];
  s32 roomId;
  s32 prevFloorId;
  f32 posX, posY, posZ;
  f32 rotX, rotY, rotZ;
  s32 flagAfc, flagAfd, flagB11, flagDe1;
} TbxConvPlayerMemo;

typedef struct MenuBZBattle {
  s32 m_eBattleMode;
  s32 m_eBattleType;
  s32 ruleType;
  s32 m_eBrekkaton;
  s32 cpuRank;
  s32 m_nBattleCount;
  s32 retryCount;
  u8 ready;
  u8 pad29[3];
  s32 battleResult;
  MenuBZPlayer trainers[4];
  s32 couponRun;
  MenuBZPlayer players[4];
  MenuBZPlayer backupSlot;
  u8 backupValid;
  u8 pad51593[2];
  u8 backupDirty;
  s32 resumeHeader[7];
  TbxConvPlayerMemo positionMemo;
  MenuRuleCopy ruleSlots[6];
  u8 courseUnlocked[BZ_COURSE_COUNT];
  u8 courseCleared[BZ_COURSE_COUNT][2];
  u8 unused52201[67];
} MenuBZBattle;

#ifdef __cplusplus
static_assert(sizeof(MenuRuleCopy) == 84, "rule record");
static_assert(offsetof(MenuRuleCopy, minCount) == 6 && offsetof(MenuRuleCopy, itemMode) == 8, "rule counts");
static_assert(offsetof(MenuRuleCopy, allowSameSpecies) == 12 && offsetof(MenuRuleCopy, enableSkillSonicBoom) == 19,
              "rule options");
static_assert(offsetof(MenuRuleCopy, battleTimeLimit) == 20 && offsetof(MenuRuleCopy, commandTimeLimit) == 22,
              "rule times");
static_assert(offsetof(MenuRuleCopy, item_disabled) == 24, "rule items");
static_assert(sizeof(MenuBZPlayer) == 5728, "trainer record");
static_assert(offsetof(MenuBZPlayer, playerId) == 2 && offsetof(MenuBZPlayer, homePlace) == 4, "trainer ids");
static_assert(offsetof(MenuBZPlayer, entryOrder) == 8 && offsetof(MenuBZPlayer, entryCount) == 32, "trainer order");
static_assert(offsetof(MenuBZPlayer, inputDevice) == 36 && offsetof(MenuBZPlayer, slot) == 40, "trainer device");
static_assert(offsetof(MenuBZPlayer, hero) == 44 && offsetof(MenuBZPlayer, rental) == 2884, "trainer heroes");
static_assert(offsetof(MenuBZPlayer, selectFlag) == 5725, "trainer ready");
static_assert(sizeof(TbxConvPlayerMemo) == 52, "position memo");
static_assert(offsetof(TbxConvPlayerMemo, roomId) == 4 && offsetof(TbxConvPlayerMemo, posX) == 12, "memo place");
static_assert(offsetof(TbxConvPlayerMemo, rotX) == 24 && offsetof(TbxConvPlayerMemo, flagAfc) == 36, "memo turn");
static_assert(offsetof(TbxConvPlayerMemo, flagDe1) == 48, "memo flags");
static_assert(sizeof(MenuBZBattle) == BZ_SECTION_SIZE, "battle-mode section");
static_assert(offsetof(MenuBZBattle, ruleType) == 8 && offsetof(MenuBZBattle, m_eBrekkaton) == 12, "header");
static_assert(offsetof(MenuBZBattle, cpuRank) == 16 && offsetof(MenuBZBattle, retryCount) == 24, "header");
static_assert(offsetof(MenuBZBattle, ready) == 28 && offsetof(MenuBZBattle, battleResult) == 32, "header");
static_assert(offsetof(MenuBZBattle, trainers) == 36, "trainers");
static_assert(offsetof(MenuBZBattle, couponRun) == 22948, "coupons of the run");
static_assert(offsetof(MenuBZBattle, players) == 22952, "registered players");
static_assert(offsetof(MenuBZBattle, backupSlot) == 45864, "registered trainer");
static_assert(offsetof(MenuBZBattle, backupValid) == 51592, "registered trainer flag");
static_assert(offsetof(MenuBZBattle, backupDirty) == 51595, "saved run flag");
static_assert(offsetof(MenuBZBattle, resumeHeader) == 51596, "resume header");
static_assert(offsetof(MenuBZBattle, positionMemo) == 51624, "position memo");
static_assert(offsetof(MenuBZBattle, ruleSlots) == 51676, "rule slots");
static_assert(offsetof(MenuBZBattle, courseUnlocked) == 52180, "unlocked courses");
static_assert(offsetof(MenuBZBattle, courseCleared) == 52187, "cleared courses");
static_assert(offsetof(MenuBZBattle, unused52201) == 52201, "tail");
#endif

// The four controller ids in port order (game data).
extern s32 menu_bz_port_controller[4];

// The battle-mode return flag, kept outside the save: set when the flow leaves its room for
// a fight or another room, so that coming back does not set the trainers up again.
u8 menuBrekkatonBattleGetFlag(void);
void menuBrekkatonBattleSetFlag(void);
void menuBrekkatonBattleClearFlag(void);

// Section accessors; each reads the current save body's section (null without a body).
MenuBZBattle* fn_8006B5A8(void);
MenuBZPlayer* savedataBattleGetEntryPtr(s32 i);
s32 savedataBattleGetEntryId(s32 port);
MenuBZPlayer* savedataBattleGetEntryById(s32 controllerId);
s32 menuBZBios_ControlerIDtoPortID(s32 controllerId);
MenuBZPlayer* savedataBattleFindEntryByPlayer(s32 id);
s32 savedataBattleGetEntryCount(void);
s32 fn_8006B1D4(void);
MenuBZPlayer* savedataBattleGetSavedHero(MenuBZBattle* section);
void savedataBattleSetSavedHero(MenuBZBattle* section, const MenuBZPlayer* record);
void* fn_8006AEEC(void);
// The registered trainer's id of another save body, 0 when it has none.
u16 fn_8006A718(void* saveBody);
s32 savedataBattleGetCouponRun(void);
void savedataBattleSetCouponRun(s32 n);
u8 savedataBattleGetFlagC98B(MenuBZBattle* section);
void savedataBattleSetFlagC98B(MenuBZBattle* section);
void savedataBattleClearFlagC98B(MenuBZBattle* section);
void savedataBattleUnlockCourse(s32 course);
u8 savedataBattleIsCourseUnlocked(s32 course);
u8 savedataBattleGetCourseCleared(s32 course, s32 kind);
void savedataBattleSetCourseCleared(s32 course, s32 kind);
void menuSetRuleType(s32 type);
MenuRuleCopy* savedataBattleGetRuleSlotPtr(s32 i);
// True when the card is not in use: the saving routines then skip the write.
BOOL fn_8006A76C(void);

// Trainer records.
u16 fn_8006A7D0(const MenuBZPlayer* r);
u16 menuBZTrainerBios_GetPlayerID(const MenuBZPlayer* r);
s32 menuBZTrainerBios_GetHomePlace(const MenuBZPlayer* r);
void menuBZTrainerBios_SetHomePlace(MenuBZPlayer* r, s32 v);
s32 menuBZTrainerBios_GetControlerID(const MenuBZPlayer* r);
void menuBZTrainerBios_SetControlerID(MenuBZPlayer* r, s32 v);
void* fn_8006A7C8(MenuBZPlayer* r);
void fn_8006A7F0(MenuBZPlayer* dst, const MenuBZPlayer* src);
void menuBZBios_InitTrainer(MenuBZPlayer* r, u16 playerId);
// The trainer kind of an id: -1 outside the trainer data, 0 the story's hero, 1 a
// battle-mode trainer, 2 a trainer of ids 776 and 777.
s32 fn_8006AC6C(u16 trainerId);
s32 menuBZBiosCopyHero(MenuBZPlayer* r, const void* hero, u16 trainerId);
s32 menuBZBiosCreateTrainerHero(MenuBZPlayer* r, u16 trainerId);
s32 menuBZBiosInitHero(MenuBZPlayer* r, const void* hero);

// Makes a section read from the card safe before the room or a resume uses it: a rule type
// outside 0-5 becomes 0, a registered trainer that no builder could have made is dropped,
// and a saved run whose header no run could have written is forgotten. Answers whether
// anything changed (one log line then).
BOOL menuBZBattleMendSection(MenuBZBattle* section);
// Whether a resume header describes a run the flow can take up again: its mode, type,
// course and wins, and no more retries than the run can have earned by its wins.
BOOL menuBZBattleResumeHeaderFits(const s32* header);

#ifdef __cplusplus
}  // extern "C"
#endif
