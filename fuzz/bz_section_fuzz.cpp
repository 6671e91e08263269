// Fuzz target: the battle modes' section of the save body, which comes from the card. The
// input is the section, cut to its 52,268 bytes or repeated to fill them; it sits in a
// body of its own with poisoned memory around it. The accessors, the battle's getters and
// the rule checks run over it as read (outside a run, as the room is entered), then the
// check that the battle-mode room runs on entry, then all of them again in a run (the
// game-mode flag set): nothing may stop and nothing may be read outside the section, the
// game-data tables or the body.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "battle/fight_data.h"
#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_rules.h"
#include "battle_mode/bz_section.h"
#include "fuzz_low_memory.h"
#include "records/flags.h"
#include "records/savedata.h"

namespace {

vaskfuzz::LowMemory& low() {
  static vaskfuzz::LowMemory memory;
  return memory;
}

// Story flags 0 to 2222 in the body's flag buffers: one bit each and a byte for the game
// mode, all 0 until set.
void publish_flags(u8* body) {
  constexpr u32 kCount = BZ_FLAG_GAME_MODE + 1;
  u8* definitions = low().block(kCount * FLAG_DEFINITION_SIZE);
  for (u32 id = 0; id < kCount; ++id) {
    u8* r = definitions + id * FLAG_DEFINITION_SIZE;
    r[0] = u8((3 << 6) | (id == BZ_FLAG_GAME_MODE ? 8 : 1));
    r[6] = r[7] = 0xFF;
  }
  u8* config = low().block(8);
  config[0] = u8(kCount >> 24), config[1] = u8(kCount >> 16), config[2] = u8(kCount >> 8), config[3] = u8(kCount);
  config[4] = config[5] = 0xFF;
  flag_config = vaskfuzz::LowMemory::address(config);
  flag_definitions = vaskfuzz::LowMemory::address(definitions);
  fn_801909A8(savedataGetStatus(body, 4), savedataGetStatus(body, 7), savedataGetStatus(body, 5),
              savedataGetStatus(body, 8), savedataGetStatus(body, 6), savedataGetStatus(body, 9));
}

void party_checks(void* hero) {
  const MenuRuleCopy* rule = savedataBattleGetRulePtr();
  (void)menuRuleGetPartyErrorMsg(hero, rule);
  (void)menuRuleGetPartyErrorMsg(hero, nullptr);
  (void)menuRuleCheckPartyAndRule(hero);
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    for (s32 kind = 0; kind < 6; ++kind) (void)menuRuleCheckVexlorn(v, kind);
    if (rule == nullptr) continue;
    for (s32 mode = 0; mode < 4; ++mode) (void)menuRuleCheckVexlornInParty(hero, v, rule, mode);
    (void)menuRuleCheckVexlornAllModes(v, rule);
  }
}

void walk(MenuBZBattle* s, u8* body) {
  for (s32 i = -1; i <= 6; ++i) {
    (void)savedataBattleGetEntryPtr(i);
    (void)savedataBattleGetTeamPtr(u32(i));
    (void)savedataBattleFindEntryByPlayer(i);
    (void)savedataBattleGetRuleSlotPtr(i);
    (void)savedataBattleGetEntryById(i);
  }
  (void)savedataBattleGetEntryCount();
  (void)fn_8006B57C();
  (void)savedataBattleGetSavedHeroKind();
  (void)fn_8006AEEC();
  (void)fn_8006A718(body);
  (void)savedataBattleGetCouponRun();
  for (s32 c = -1; c <= 8; ++c) {
    (void)savedataBattleIsCourseUnlocked(c);
    for (s32 k = -1; k <= 2; ++k) (void)savedataBattleGetCourseCleared(c, k);
  }
  (void)menuBZRule_GetBattleTimeLimit();
  (void)menuBZRule_GetCommandTimeLimit();
  (void)menuBZRule_EnableSbToSleep();
  (void)menuBZRule_EnableSbToIceed();
  (void)menuBZRule_EnableSkillSwap();
  (void)menuBZRule_ProhibitionSuicide();
  (void)menuBZRule_EnableSkill_Michidure();
  (void)menuBZRule_EnableSkill_SonicBoom();
  (void)fn_80077BD0();
  static const u16 kItems[] = {0, 175, 200, 259, 260, 0xFFFF};
  for (u16 item : kItems) (void)menuRuleIsItemAllowed(item);
  for (MenuRuleCopy& r : s->ruleSlots) {
    (void)menuRuleGetMinCount(&r);
    (void)menuRuleGetItemMode(&r);
  }
  for (MenuBZPlayer& t : s->trainers) party_checks(t.rental);
  for (MenuBZPlayer& p : s->players) party_checks(p.hero);
  if (MenuBZPlayer* saved = savedataBattleGetSavedHero(s)) party_checks(saved->rental);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  low().reset();
  u8* body = low().block(SAVEDATA_SIZE);
  // A regulation list longer than the rule's 60 places, and a trainer table of 820 ids.
  u8* list = low().block(70 * 2);
  for (u32 i = 0; i < 70; ++i) {
    list[i * 2] = u8((200 + i) >> 8);
    list[i * 2 + 1] = u8(200 + i);
  }
  menu_rule_regulation_data = vaskfuzz::LowMemory::address(list);
  menu_rule_regulation_data_number = 70;
  // The trainer table's global holds where its count lies, not the count.
  auto* trainers = reinterpret_cast<u32*>(low().block(sizeof(u32)));
  *trainers = 820;
  lbl_80478F20 = vaskfuzz::LowMemory::address(trainers);
  auto* section = reinterpret_cast<MenuBZBattle*>(body + BZ_SECTION_OFFSET);
  u8* raw = reinterpret_cast<u8*>(section);
  for (size_t i = 0; i < BZ_SECTION_SIZE; ++i) raw[i] = data[i % size];
  savedataBiosSetNowSavedataPtr(body);
  publish_flags(body);
  walk(section, body);
  (void)menuBZBattleResumeHeaderFits(section->resumeHeader);
  (void)menuBZBattleMendSection(section);
  _flagSet(BZ_FLAG_GAME_MODE, 1 + data[0] % 2u);
  walk(section, body);
  savedataBiosSetNowSavedataPtr(nullptr);
  flag_config = flag_definitions = 0;
  return 0;
}
