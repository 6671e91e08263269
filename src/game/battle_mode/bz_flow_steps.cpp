// The battle-mode flow's longer steps: resuming and starting a run, registering a trainer,
// the rule pages, trainers over the link and the coupons of a finished run; and the windows
// every step opens alike.
#include "bz_flow_steps.h"

#include <string.h>

#include "battle_mode/bz_fight.h"
#include "battle_mode/bz_rules.h"
#include "battle_mode/bz_save.h"
#include "battle_mode/bz_windows.h"
#include "field/hero_move.h"
#include "kx/kx_input.h"
#include "menu/menu_items.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kpl/class.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/menu_stack.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "records/flags.h"
#include "records/savedata.h"

namespace bzflow {

namespace {

constexpr const char* kFile = "menu_bz.cpp";
// In hexadecimal the numbers are AFC, B11 and DE1, matching the memo fields flagAfc, flagB11 and
// flagDe1. resume_run writes the memo back by index, so the order of the three must stay.
constexpr u32 kMountainFlags[3] = {2812, 2833, 3553};
constexpr s32 kCouponCap = 9999999;
constexpr u16 kResetRuleItem = 2556;

// A rule copied field by field where the two records keep the minimum count differently.
void rule_copy(MenuRuleCopy* dst, const MenuRuleCopy* src) {
  menuBZRule_Copy(dst, src);
  menuRuleSetMinCount(dst, menuRuleGetMinCount(src));
}

s32 top() { return menuBZ_CurrentMenuID(); }

// The top of the stack is read after the pop, so a negative next means the menu beneath the one
// just left. Callers that go back two menus call _menuPop first and then this.
void pop_then(Step& step, s32 next) {
  _menuPop();
  step.next = next < 0 ? top() : next;
}

}  // namespace

MenuBZBattle* section() { return fn_8006B5A8(); }
MenuBZWork* work() { return menuBrekkatonBattleWork(); }
bool card_in_use() { return !fn_8006A76C(); }
bool story_save_exists() { return gamedatasaveGetStatus(nullptr, 4) != 0; }

void message(u32 id, u8 kind) { winMsgOpen(kind, id, 1, 0); }
void close_message() { winMsgClose(1); }

// True when the menu answers 0, the first label; any other answer, a negative one included, counts
// as no. yes_no(15689, 15687, 0, 0, -42) offers 15689 and 15687 without a question, while
// yes_no(15753, 15793, 15792, 1, 0) asks 15753 and offers 15793 and 15792.
bool yes_no(u32 a, u32 b, u32 c, s32 cursor, s16 y) {
  // The dialog takes its two answer labels, then the question (none with two messages),
  // then its vertical place; the messages name the question first when there are three.
  const u32 yes = c != 0 ? b : a, no = c != 0 ? c : b, question = c != 0 ? a : 0;
  u32 at = u32(cursor);
  return s32(menuOpenCustom(BZ_MENU_YES_NO, windowGetActiveID(), &at, 0x10, 1, 4, yes, no, question, u32(s32(y)))) == 0;
}

void party_list(const void* hero, s32 kind, const MenuRuleCopy* rule, s16 y) {
  menuOpenCustom(BZ_MENU_PARTY_LIST, 0, nullptr, 0x10, 0, 4, menu::addr(hero), u32(kind),
                 rule != nullptr ? menu::addr(rule) : 0u, u32(s32(y)));
}

void close_party_list() {
  if (menuIsCheck(BZ_MENU_PARTY_LIST)) menuCloseCustom(BZ_MENU_PARTY_LIST, 0, 1);
  menuCloseSync(BZ_MENU_PARTY_LIST, 1);
}

void trainer_card(MenuBZPlayer* trainer, const s32* header) {
  // The card shares the party list's parameters (hero, rank, rule, run header); it has no
  // rule.
  menuOpenCustom(BZ_MENU_TRAINER_CARD, 0, nullptr, 0x10, 0, 4, menu::addr(trainer->rental),
                 u32(menuBZTrainerBios_GetHomePlace(trainer)), 0u, menu::addr(header));
}

void close_trainer_card() {
  if (menuIsCheck(BZ_MENU_TRAINER_CARD)) menuCloseCustom(BZ_MENU_TRAINER_CARD, 0, 1);
  menuCloseSync(BZ_MENU_TRAINER_CARD, 1);
}

void wait_faces() { menuWaitFaceSprites(); }

void frame(u32 id) { menuOpenCustom(BZ_MENU_FRAME, 0, nullptr, 0x10, 0, 1, id); }

void close_frame() {
  if (menuIsCheck(BZ_MENU_FRAME)) menuCloseCustom(BZ_MENU_FRAME, 0, 1);
}

// Returns without opening the window when something is already connected. Otherwise it polls with
// no time limit, yielding to other threads between tries.
void wait_controller1() {
  if (KXinputIsConnected(1) || fn_8008ABA0(1)) return;
  message(15439);
  while (!KXinputIsConnected(1) && !fn_8008ABA0(1)) _threadSwitch();
  close_message();
}

void set_run_flag(const MenuBZBattle* s) { _flagSet(BZ_FLAG_GAME_MODE, s->m_eBattleType == 1 ? 2u : 1u); }

// Clears the three flags, so resume_run has to call this before it puts back the values kept in
// the position memo. A fresh run passes 0 wins, a resumed one its battle count.
void start_mountain_flags(s32 wins) {
  _flagSet(BZ_FLAG_MOUNTAIN_WINS, u32(wins));
  for (u32 f : kMountainFlags) _flagSet(f, 0);
  heroMoveSyncWithHero();
}

// Offers the stored run and, on yes, copies its header back into the section and picks the next
// menu by battle mode. A refusal or a failed commit sets next to -1 before the header is copied. A
// registered trainer and a set backupDirty are required.
void resume_run(Step& step) {
  MenuBZBattle* s = section();
  MenuBZPlayer* t = savedataBattleGetSavedHero(s);
  if (t == nullptr || !s->backupDirty) KPL_Assert(kFile, 1400, "savedataBattleGetFlagC98B(pBattle)");
  trainer_card(t, s->resumeHeader);
  if (!yes_no(15753, 15793, 15792, 1, 0)) {
    close_trainer_card();
    wait_faces();
    step.next = -1;
    return;
  }
  if (MenuBZPlayer* entry = savedataBattleGetEntryById(1)) fn_8006A7F0(entry, t);
  if (card_in_use()) {
    const u8 was = s->backupDirty;
    // Cleared before the commit, so the state being committed no longer offers this run. A
    // negative result sets it again through a newly fetched section, and the run can still be
    // resumed.
    s->backupDirty = 0;
    message(17625);
    if (menuSaveLoadCommitA() < 0) {
      if (was) section()->backupDirty = 1;
      close_message();
      close_trainer_card();
      wait_faces();
      step.next = -1;
      return;
    }
    close_message();
  } else {
    s->backupDirty = 0;
  }
  // The header goes over the opening bytes of the section, so its layout has to match the
  // section's first fields. It must come before the battle count, mode and course are tested
  // below.
  memcpy(s, s->resumeHeader, sizeof s->resumeHeader);
  if (s->m_nBattleCount == 0) s->couponRun = 0;
  if (s->m_eBattleMode == 1) {
    if (s->m_eBrekkaton != BZ_COURSE_MOUNTAIN) KPL_Assert(kFile, 1440, "m_eBrekkaton == BREKKATON_TORNHELM100");
    set_run_flag(s);
    start_mountain_flags(s->m_nBattleCount);
    const TbxConvPlayerMemo& m = s->positionMemo;
    _flagSet(kMountainFlags[0], u32(m.flagAfc));
    _flagSet(kMountainFlags[1], u32(m.flagB11));
    _flagSet(kMountainFlags[2], u32(m.flagDe1));
    step.resume = true;
    step.resumeRoom = u32(m.roomId);
    // Radians to whole degrees, cut toward zero: 1.0 becomes 57, -1.0 becomes -57.
    step.resumeDirection = s32(m.rotY * 57.29578f);
    step.resumeX = m.posX;
    step.resumeY = m.posY;
    step.resumeZ = m.posZ;
    step.next = BZ_MENU_COUPONS;
  } else {
    if (s->m_eBattleMode != 0) KPL_Assert(kFile, 1460, "m_eBattleMode == BATTLEMODE_BREKKATON");
    set_run_flag(s);
    menuBZBattleSetupFight(s);
    step.next = BZ_MENU_FIGHT;
  }
  close_trainer_card();
  wait_faces();
}

// Checks the trainer's party, asks for confirmation and resets the run counters before choosing
// the next menu. If a stored run could still be resumed, a second question comes first, because
// starting anew gives that run up.
void start_run(Step& step) {
  MenuBZBattle* s = section();
  MenuBZPlayer* t = savedataBattleGetSavedHero(s);
  if (t == nullptr) KPL_Assert(kFile, 1500, "savedataBattleGetSavedHero(pBattle)");
  if (s->m_eBattleType == 2) KPL_Assert(kFile, 1501, "m_eBattleType != BATTLETYPE_MULTI");
  const MenuRuleCopy* rule = savedataBattleGetRulePtr();
  party_list(t->rental, menuBZTrainerBios_GetHomePlace(t), rule, 0);
  if (const u32 refusal = menuRuleGetPartyErrorMsg(t->rental, rule)) {
    message(refusal, 1);
    close_message();
    close_party_list();
    wait_faces();
    _menuPop();
    pop_then(step, -1);
    return;
  }
  if (!yes_no(15689, 15687, 0, 0, -42)) {
    close_party_list();
    wait_faces();
    step.next = -1;
    return;
  }
  MenuBZBattle& snap = work()->snapshot;
  memcpy(&snap, s, sizeof snap);
  if (snap.backupDirty && savedataBattleGetSavedHero(&snap) != nullptr) {
    close_party_list();
    close_frame();
    frame(215);
    trainer_card(savedataBattleGetSavedHero(&snap), snap.resumeHeader);
    const bool yes = yes_no(17608, 15689, 15687, 1, 0);
    close_trainer_card();
    if (!yes) {
      step.next = -1;
      return;
    }
    if (card_in_use()) {
      close_frame();
      frame(BZ_MENU_START_RUN);
      party_list(t->rental, menuBZTrainerBios_GetHomePlace(t), rule, 0);
    }
  }
  const u8 was = s->backupDirty;
  // The same order as in resume_run. The counters are reset after the commit, so a failed one
  // keeps the old run's numbers together with its flag.
  s->backupDirty = 0;
  if (card_in_use() && menuSaveLoadCommitA() < 0) {
    if (was) section()->backupDirty = 1;
    close_party_list();
    wait_faces();
    step.next = -1;
    return;
  }
  s->m_nBattleCount = 0;
  s->retryCount = BZ_RUN_RETRIES;
  s->couponRun = 0;
  if (s->m_eBattleMode == 1) {
    if (s->m_eBrekkaton != BZ_COURSE_MOUNTAIN) KPL_Assert(kFile, 1560, "m_eBrekkaton == BREKKATON_TORNHELM100");
    set_run_flag(s);
    start_mountain_flags(0);
    step.room = 76;
    step.next = BZ_MENU_COUPONS;
  } else {
    if (s->m_eBattleMode != 0) KPL_Assert(kFile, 1570, "m_eBattleMode == BATTLEMODE_BREKKATON");
    set_run_flag(s);
    menuBZBattleSetupFight(s);
    step.next = BZ_MENU_FIGHT;
  }
  close_party_list();
  wait_faces();
}

// Up to three questions must be answered yes before the trainer in the work area is registered:
// the party itself, the replacement of a trainer already registered, and one more if a run could
// still be resumed. A no at any of them leaves the registration unchanged.
void register_trainer(Step& step) {
  MenuBZBattle* s = section();
  MenuBZPlayer* w = &work()->trainer;
  const MenuRuleCopy* rule = savedataBattleGetRulePtr();
  const s32 kind = menuBZTrainerBios_GetHomePlace(w);
  party_list(w->rental, kind, rule, 0);
  bool ok = yes_no(15689, 15687, 0, 0, -42);
  if (ok) {
    if (MenuBZPlayer* old = savedataBattleGetSavedHero(s)) {
      close_party_list();
      close_frame();
      frame(235);
      party_list(old->rental, menuBZTrainerBios_GetHomePlace(old), rule, -40);
      ok = yes_no(15444, 15689, 15687, 1, -40);
      if (ok && s->backupDirty) {
        message(17602);
        ok = menuSubOpenYesNo(0, -1, -1, 1) == 0;
      }
      if (ok) {
        close_party_list();
        party_list(w->rental, kind, rule, 0);
      }
    }
  }
  if (!ok) {
    if (kind != 0) message(15701);
    close_party_list();
    wait_faces();
    close_message();
    step.next = -1;
    return;
  }
  // Copy first, then replace: if the call below returns a negative value, the whole section is
  // restored from here and the earlier trainer is registered again.
  memcpy(&work()->snapshot, s, sizeof(MenuBZBattle));
  savedataBattleSetSavedHero(s, w);
  if (!card_in_use()) {
    soundStartSE(38);
    message(15456);
    if (kind != 0) message(15701);
  } else if (fn_800889A4() < 0) {
    memcpy(section(), &work()->snapshot, sizeof(MenuBZBattle));
    if (kind != 0) message(15701);
  } else {
    message(kind != 0 ? 15684 : 15454);
  }
  close_party_list();
  wait_faces();
  _menuPop();
  close_message();
  pop_then(step, -1);
}

// Both pages edit the rule in the work area; the rule slot is written when the second page is
// finished. A return that does not set next keeps the value the caller put there, which is how a
// page stays open.
void rule_screen(Step& step, s32 current, s32 previous) {
  MenuBZBattle* s = section();
  MenuRuleCopy* rule = &work()->rule;
  if (current == BZ_MENU_RULE_PAGE1) {
    if (previous != current) {
      menuStack.entries[menuStack.depth & 7].cursor = previous == BZ_MENU_RULE_PAGE2 ? 7 : 0;
      if (previous != BZ_MENU_RULE_PAGE2) {
        // Skipped when coming from page 2, since copying the rule in force again would throw away
        // edits already made.
        if (const MenuRuleCopy* inForce = savedataBattleGetRulePtr()) rule_copy(rule, inForce);
      }
    }
    for (;;) {
      const s32 r = fn_80071344();
      if (r < 0) {
        step.next = -1;
        return;
      }
      if (r == 8) {
        pop_then(step, BZ_MENU_RULE_PAGE2);
        return;
      }
      if (r != 3 || menuRuleGetItemMode(rule) != 2) return;
      // The regulation list edits a copy: a cancel leaves the page's items as they were.
      u8 items[BZ_RULE_ITEM_PLACES];
      memcpy(items, rule->item_disabled, sizeof items);
      const s32 listed =
          s32(menuOpenCustom(BZ_MENU_REGULATION, windowGetActiveID(), nullptr, 0x10, 1, 1, menu::addr(items)));
      menuCloseCustom(BZ_MENU_REGULATION, 0, 1);
      if (listed >= 0) memcpy(rule->item_disabled, items, sizeof items);
      menuStack.entries[menuStack.depth & 7].cursor = 3;
    }
  }
  const s32 r = fn_80071344();
  if (r < 0) {
    step.next = -1;
  } else if (r == 5) {
    pop_then(step, BZ_MENU_RULE_PAGE1);
  } else if (r == 6 && menuGetCursorItemID(BZ_MENU_RULE_PAGE2) == kResetRuleItem) {
    rule_copy(rule, savedataBattleGetRuleSlotPtr(0));
    menuRuleSetMinCount(rule, 6);
  } else if (r == 6 || r == 7) {
    MenuRuleCopy inForce{};
    if (const MenuRuleCopy* p = savedataBattleGetRulePtr()) rule_copy(&inForce, p);
    if (!menuBZRule_IsEquals(rule, &inForce)) {
      if (MenuRuleCopy* slot = savedataBattleGetRuleSlotPtr(s->ruleType)) rule_copy(slot, rule);
      while (card_in_use()) {
        message(17585);
        if (menuSubOpenYesNo(0, -1, -1, 0) != 0) break;
        if (fn_80088964() == 0) break;
      }
      close_message();
    }
    step.next = -1;
  }
}

// Receives heroes into cleared work heroes and turns them into players, heroes[i] becoming
// players[i]. Battle type 2 fills four places. Otherwise two heroes arrive, at places 0 and 1 if
// the first player's home place is 0, else at places 1 and 2.
void read_link_trainers(Step& step) {
  MenuBZBattle* s = section();
  MenuBZWork* w = work();
  for (u32 i = 0; i < 4; ++i) {
    memset(w->heroes[i], 0, HERO_SAVE_SIZE);
    heroInit(w->heroes[i]);
  }
  const bool multi = s->m_eBattleType == 2;
  const bool story = menuBZTrainerBios_GetHomePlace(&s->players[0]) == 0;
  void* places[4] = {};
  s32 mode;
  if (multi) {
    mode = story ? 2 : 3;
    for (u32 i = 0; i < 4; ++i) places[i] = w->heroes[i];
  } else if (story) {
    mode = 0;
    places[0] = w->heroes[0];
    places[1] = w->heroes[1];
  } else {
    mode = 1;
    places[1] = w->heroes[0];
    places[2] = w->heroes[1];
  }
  if (fn_800849B4(mode, 26, places, nullptr) < 0) {
    _menuPop_80071398(BZ_MENU_ROSTER);
    step.next = top();
    return;
  }
  if (story) heroBiosSetHomePlace(w->heroes[0], 0);
  const u32 n = multi ? 4 : 2;
  for (u32 i = 0; i < n; ++i) menuBZBiosInitHero(&s->players[i], w->heroes[i]);
  // Controller ids are the receiving place plus one: places 0 and 1 give 1 and 2, places 1 and 2
  // give 2 and 3. Players without a hero get 0.
  static const s32 kControllers[3][4] = {{1, 2, 0, 0}, {2, 3, 0, 0}, {1, 2, 3, 4}};
  const s32* c = kControllers[multi ? 2 : story ? 0 : 1];
  for (u32 i = 0; i < 4; ++i) menuBZTrainerBios_SetControlerID(&s->players[i], c[i]);
  step.next = BZ_MENU_READY;
}

void register_from_link(Step& step) {
  MenuBZBattle* s = section();
  MenuBZWork* w = work();
  for (u32 i = 0; i < 4; ++i) {
    memset(w->heroes[i], 0, HERO_SAVE_SIZE);
    heroInit(w->heroes[i]);
  }
  s32 next = -1;
  // Channel 1's handheld hero arrives in the first work hero.
  void* received[4] = {nullptr, w->heroes[0], nullptr, nullptr};
  // The rule type has to be tested here, before the reset that follows; any value but 2 skips the
  // transfer.
  if (s->ruleType == 2 && fn_800849B4(0, 2, received, nullptr) >= 0) next = BZ_MENU_REGISTER;
  s->ruleType = 0;
  if (next >= 0) {
    menuBZBios_InitTrainer(&w->trainer, 0);
    menuBZBiosInitHero(&w->trainer, w->heroes[0]);
  }
  // Off the stack, then on: to the registration, or back once more past the choice of
  // source when nothing arrived.
  _menuPop();
  step.next = next;
}

void register_story_hero(Step& step) {
  MenuBZBattle* s = section();
  MenuBZWork* w = work();
  if (s->ruleType == 2 && menuRuleCheckPartyAndRule(w->heroes[0])) {
    s->ruleType = 0;
    heroBiosSetHomePlace(w->heroes[0], 0);
    menuBZBios_InitTrainer(&w->trainer, 0);
    menuBZBiosInitHero(&w->trainer, w->heroes[0]);
    pop_then(step, BZ_MENU_REGISTER);
    return;
  }
  fn_8005CF2C(w->heroes[0], 0);
  s->ruleType = 0;
  _menuPop();
  pop_then(step, -1);
}

// Pays out the coupons of a run that can no longer be resumed. A trainer whose home place is not 0
// is paid over the link, into the hero read from channel 1; home place 0 goes through
// heroAddVexlcoupon when the card is in use.
void settle_coupons() {
  MenuBZBattle* s = section();
  if (s->backupDirty) return;
  MenuBZPlayer* t = savedataBattleGetSavedHero(s);
  if (t == nullptr) KPL_Assert(kFile, 1700, "savedataBattleGetSavedHero(pBattle)");
  const s32 coupons = s->couponRun;
  if (coupons == 0) return;
  // Zeroed before any payment, so a second call finds nothing to pay; giving up further down
  // therefore gives the coupons up for good.
  s->couponRun = 0;
  if (menuBZTrainerBios_GetHomePlace(t) != 0) {
    void* received = work()->heroes[0];
    for (;;) {
      message(15395);
      if (menuSubOpenYesNo(0, -1, -1, 0) == 0) {
        void* inputs[4] = {nullptr, received, nullptr, nullptr};
        if (fn_800849B4(0, 64, inputs, nullptr) < 0) continue;
        // The received hero must carry the registered trainer's random number and name, so a
        // different hero is not credited. A retry after a failed send reads the hero again and
        // does not build on totals already raised.
        if (heroBiosGetRnd(received) == heroBiosGetRnd(t->rental) &&
            KXcharNCmp(heroBiosGetNamePtr(received), heroBiosGetNamePtr(t->rental), VEXLORN_NAME_UNITS) == 0) {
          message(15697);
          // Summed in 64 bits so the addition cannot overflow before the cap applies: 9999990 plus
          // 20 is 10000010 and is stored as 9999999.
          const s64 c = s64(heroBiosGetVexlcoupon(received)) + coupons;
          const s64 all = s64(heroBiosGetVexlcouponAll(received)) + coupons;
          heroBiosSetVexlcoupon(received, s32(c > kCouponCap ? kCouponCap : c));
          heroBiosSetVexlcouponAll(received, s32(all > kCouponCap ? kCouponCap : all));
          tbxCommStartSendVexlorn(1, received, 0);
          if (fn_80093574(1) == 12) {
            message(15698);
            break;
          }
          message(15699);
        } else {
          message(17626);
        }
      } else {
        message(15700);
        if (menuSubOpenYesNo(0, -1, -1, 1) == 0) break;
      }
    }
    while (card_in_use()) {
      message(17644);
      if (menuSubOpenYesNo(0, -1, -1, 0) != 0) break;
      if (menuSaveLoadCommitA() == 0) break;
    }
  } else if (card_in_use()) {
    // The coupons are added before the save is attempted. A nonzero result asks again, and giving
    // up takes the same amount off.
    heroAddVexlcoupon(nullptr, coupons);
    for (;;) {
      message(15363);
      if (menuSubOpenYesNo(0, -1, -1, 0) == 0) {
        if (fn_80088D84() == 0) break;
        continue;
      }
      message(15700);
      if (menuSubOpenYesNo(0, -1, -1, 1) == 0) {
        heroDecVexlcoupon(nullptr, coupons);
        break;
      }
    }
  }
  close_message();
}

}  // namespace bzflow

extern "C" {

// Shows a hero that breaks the rule in force, with the reason and then a closing message picked by
// ok. The hero must really break the rule: a zero refusal trips the assertion.
void fn_8005CF2C(void* hero, s32 ok) {
  using namespace bzflow;
  const MenuRuleCopy* rule = savedataBattleGetRulePtr();
  frame(245);
  party_list(hero, 0, rule, -40);
  soundStartSE(38);
  const u32 refusal = menuRuleGetPartyErrorMsg(hero, rule);
  if (refusal == 0) KPL_Assert(kFile, 1180, "nMsgID != 0");
  message(refusal, 7);
  message(ok != 0 ? 15438 : 17418, 7);
  close_message();
  close_party_list();
  close_frame();
  wait_faces();
}

}  // extern "C"
