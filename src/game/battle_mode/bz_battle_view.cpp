// What a battle reads of the battle modes while it is set up and fought: the time limits of
// the rule in force, whether the trainers come from the section, and their teams. A file of
// its own: the battle's tests put their own answers in its place.
#include <string.h>

#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_rules.h"
#include "battle_mode/bz_section.h"
#include "doredo/byte_order.hpp"

extern "C" {

s32 menuBZRule_GetBattleTimeLimit(void) {
  const MenuRuleCopy* r = savedataBattleGetRulePtr();
  if (r == nullptr) return -1;
  return s32(s16(doredo::load_be16(r->battleTimeLimit))) * 60;
}

s16 menuBZRule_GetCommandTimeLimit(void) {
  const MenuRuleCopy* r = savedataBattleGetRulePtr();
  return r != nullptr ? s16(doredo::load_be16(r->commandTimeLimit)) : s16(-1);
}

u8 fn_8006B57C(void) {
  const MenuBZBattle* s = fn_8006B5A8();
  return s != nullptr ? s->ready : 0;
}

void* savedataBattleGetTeamPtr(u32 i) {
  MenuBZPlayer* r = savedataBattleGetEntryPtr(s32(i));
  return r != nullptr ? r->hero : nullptr;
}

}  // extern "C"
