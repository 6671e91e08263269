// Battle rules: the three fixed rules and the regulation list of the game data, the rule in
// force, and the checks that decide whether a creature or a party may enter a battle-mode
// fight, with the message that explains a refusal. The getters the battle itself reads
// during a fight are in battle_mode/battle_mode.h.
#pragma once

#include "battle_mode/bz_section.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the three fixed rules (big-endian records) and the regulation list (console
// address of its big-endian 16-bit item ids, and their count).
extern MenuRuleCopy menuRulePresets[3];
extern u32 menu_rule_regulation_data, menu_rule_regulation_data_number;
// The rows on the program's side that the start-up fill copies from the disc, as stored.
#define BZ_REGULATION_ROOM 256
extern u8 kx_gamedata_rule_regulation[BZ_REGULATION_ROOM * 2];

// The rule in force: fixed rule `ruleType` for 0-2, rule slot `ruleType` for 3-5, else null.
MenuRuleCopy* savedataBattleGetRulePtr(void);
// True when the rule in force cannot be changed (rule type below 3).
BOOL fn_80077BD0(void);
MenuRuleCopy* menuBZRule_ConstantRule(s32 i);
void menuBZRule_Copy(MenuRuleCopy* dst, const MenuRuleCopy* src);
BOOL menuBZRule_IsEquals(const MenuRuleCopy* a, const MenuRuleCopy* b);
u16 menuRuleGetRegulationItem(s32 i);

// Field readers that know each field's order (minCount: big-endian in the fixed rules and
// rule slots 0-2, host order anywhere else).
u16 menuRuleGetMinLevel(const MenuRuleCopy* r);
u16 menuRuleGetMaxLevel(const MenuRuleCopy* r);
u16 menuRuleGetLevelTotal(const MenuRuleCopy* r);
u16 menuRuleGetMinCount(const MenuRuleCopy* r);
void menuRuleSetMinCount(MenuRuleCopy* r, u16 count);
s32 menuRuleGetItemMode(const MenuRuleCopy* r);

// Items.
BOOL menuBZRule_CheckValidItem(u16 item);
BOOL menuRuleIsItemAllowed(u16 item);

// Creatures: check kinds 0-5 (a kind outside stops the program after a "[rule]" line).
BOOL menuRuleCheckVexlorn(Vexlorn* creature, s32 kind);
BOOL menuBZRule_CheckVexlornErrorAll(Vexlorn* creature);
BOOL menuBZRule_IsBlankVexlorn(Vexlorn* creature);
// 1 unless the creature is of one of the two species that only an event gives and the
// record lacks its event flag (the flag argument does not change the answer).
u8 menuBZRule_CheckVexlornEventFlag(Vexlorn* creature, s32 flag);
BOOL menuRuleCheckVexlornForMode(Vexlorn* creature, const MenuRuleCopy* rule, s32 mode);
BOOL menuRuleCheckVexlornAllModes(Vexlorn* creature, const MenuRuleCopy* rule);

// Parties.
BOOL menuRuleCheckPartyMode(void* hero, const MenuRuleCopy* rule, s32 mode);
BOOL menuRuleCheckVexlornInParty(void* hero, Vexlorn* creature, const MenuRuleCopy* rule, s32 mode);
u32 menuRuleGetPartyErrorMsg(void* hero, const MenuRuleCopy* rule);
BOOL menuRuleCheckPartyAndRule(void* hero);
BOOL menuRuleCheckPartyByRule(void* hero, const MenuRuleCopy* rule);

#ifdef __cplusplus
}  // extern "C"
#endif
