// The battle-mode room's menu loop: one menu per pass, its answer acted on, then the next
// menu pushed, the stack popped, or the room left. The longer steps are in bz_flow_steps.cpp.
#include "battle_mode/bz_flow.h"

#include <string.h>

#include "battle_mode/bz_fight.h"
#include "battle_mode/bz_results.h"
#include "battle_mode/bz_rules.h"
#include "bz_flow_steps.h"
#include "field/floor.h"
#include "kx/kx_input.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kpl/class.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/menu_stack.h"
#include "menu/shop_menu.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "records/flags.h"
#include "records/savedata.h"

namespace bzflow {

namespace {

// Runs the battle-mode menus as a stack: the main loop reads the top id, lets one handler act on
// the answer, then applies what that handler left in its Step. A negative next pops the stack, an
// id other than the top is pushed, and the same id shows the menu again; a room or resume request
// ends the loop. Handlers pass choices to later menus through the shared MenuBZBattle section:
// mode, type, course, rule and rank. Those fields must be filled before menuBZBattleSetupFight,
// which builds the fight from them.
constexpr const char* kFile = "menu_bz.cpp";
// Indexed by the menu's answer; -1 pops. Answer 1 is handled before the lookup because it leaves
// for a room.
constexpr s32 kTitleModesNext[6] = {BZ_MENU_RESUME, -1, -1, BZ_MENU_FIRST, BZ_MENU_TYPE, -1};
constexpr s32 kArenaCommands[6] = {BZ_MENU_COURSE,          BZ_MENU_TYPE,  BZ_MENU_RESUME,
                                   BZ_MENU_REGISTER_SOURCE, BZ_MENU_SHOPS, -1};
// Rule by course answer: courses 0 to 3 take rule 1, courses 4 and 5 take rule 2.
constexpr s32 kCourseRule[6] = {1, 1, 1, 1, 2, 2};

// One roster answer. The homePlace applies to player 0; on_roster gives players 1 to 3 home place
// 1 whatever the row says.
struct RosterRow {
  s32 type, course, homePlace;
  s32 controller[4];
};
constexpr RosterRow kRoster[4] = {
    {0, 1, 0, {1, 2, 0, 0}}, {0, 1, 1, {2, 3, 0, 0}}, {2, 2, 0, {1, 2, 3, 4}}, {2, 2, 1, {1, 2, 3, 4}}};
// Row by pairing answer, column by battle position. The set-up fills trainers[i] from
// players[slot], so answer 1 puts player 2 in position 1 and player 1 in position 2.
constexpr s32 kPairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};

bool registered(MenuBZBattle* s) { return savedataBattleGetSavedHero(s) != nullptr; }

void say(u32 id) {
  message(id);
  close_message();
}

// Unwinds the stack and names the new top as next, so the main loop finds them equal and neither
// pushes nor pops again.
void back_to(Step& step, s32 id) {
  _menuPop_80071398(id);
  step.next = menuBZ_CurrentMenuID();
}

// A cancelled choice of a linked game: who dropped out, then back to the roster.
void link_loss_exit(Step& step) {
  // An id of 1 holds the message until controller 1 is connected, yielding to other threads
  // meanwhile. Any other nonzero id is put into the message as a number; zero falls through to the
  // fn_8008ABA0 check.
  const s32 id = fn_80071160();
  if (id == 1) {
    message(17600);
    while (!KXinputIsConnected(1)) _threadSwitch();
  } else if (id != 0) {
    msgctrlSetValue(47, u32(id));
    message(17592);
  } else if (fn_8008ABA0(1)) {
    message(17477);
    while (!KXinputIsConnected(1)) _threadSwitch();
  } else {
    message(15701);
  }
  close_message();
  wait_controller1();
  back_to(step, BZ_MENU_ROSTER);
}

void on_first(Step& step, MenuBZBattle* s) {
  const s32 r = fn_80071344();
  if (r == 0) {
    s->m_eBattleType = 0;
    s->cpuRank = 0;
    s->m_eBattleMode = 0;
    s->players[0].homePlace = 0;
    step.next = BZ_MENU_ARENA;
  } else if (r == 1) {
    s->m_eBattleType = 2;
    // Rank 4 lies outside the computer ranks 0 to 3 and marks the versus path: on_type and
    // on_versus_confirm test for it to choose between rule choice or link play and a run.
    s->cpuRank = 4;
    s->m_eBattleMode = 2;
    step.next = BZ_MENU_ROSTER;
  } else {
    step.next = -1;
  }
}

void on_title_modes(Step& step) {
  const s32 r = fn_80071344();
  if (r < 0) {
    step.next = -1;
  } else if (r == 1) {
    // The pop asked for by next comes first; the room still takes effect afterwards, even if that
    // pop empties the stack.
    step.room = 1;
    step.next = -1;
  } else {
    step.next = r < 6 ? kTitleModesNext[r] : -1;
  }
}

void on_arena(Step& step, MenuBZBattle* s) {
  s->ruleType = 0;
  const s32 r = fn_80071344();
  if (r < 0 || r > 5) {
    step.next = -1;
    return;
  }
  const s32 command = kArenaCommands[r];
  if (command == BZ_MENU_COURSE || command == BZ_MENU_TYPE) {
    if (!registered(s)) {
      say(15358);
      // Returning with next untouched keeps the arena menu on top, so it is shown again after the
      // message.
      return;
    }
    if (command == BZ_MENU_COURSE) {
      s->m_eBattleMode = 0;
    } else {
      s->m_eBattleMode = 1;
      s->m_eBrekkaton = BZ_COURSE_MOUNTAIN;
      s->ruleType = 2;
    }
    step.next = command;
  } else if (command == BZ_MENU_RESUME) {
    if (s->backupDirty && registered(s)) {
      step.next = BZ_MENU_RESUME;
    } else {
      say(17429);
    }
  } else {
    step.next = command;
  }
}

void on_course(Step& step, MenuBZBattle* s) {
  // Rule 2 stands while the rule page is opened from here with answer 6; picking a course replaces
  // it from the table.
  s->ruleType = 2;
  s->m_eBattleMode = 0;
  const s32 r = fn_80071344();
  if (r >= 0 && r <= 5) {
    s->m_eBrekkaton = r;
    s->ruleType = kCourseRule[r];
    step.next = BZ_MENU_TYPE;
  } else if (r == 6) {
    step.next = BZ_MENU_RULE_PAGE1;
  } else {
    step.next = -1;
  }
}

void on_type(Step& step, MenuBZBattle* s) {
  const s32 r = fn_80071344();
  if (r < 0 || r == 2) {
    step.next = -1;
    return;
  }
  s->m_eBattleType = r;
  // Mode 3 asks for a rank in a second menu over this one. Cancelling it restores the first menu's
  // sequence and stays here; the type already stored is overwritten by the next answer.
  if (s->m_eBattleMode == 3) {
    winSeqSetMenu(BZ_MENU_TYPE, 462);
    // The rank cursor starts on 1 for type 1 and on 0 otherwise.
    u32 cursor = r == 1 ? 1 : 0;
    const s32 rank = s32(menuOpenCustom(BZ_MENU_CPU_RANK, BZ_MENU_TYPE, &cursor, 0x10, 1, 0));
    if (u32(rank) > 3) {
      menuCloseCustom(BZ_MENU_CPU_RANK, 0, 1);
      winSeqSetMenu(BZ_MENU_TYPE, 458);
      return;
    }
    s->cpuRank = rank;
    s->ruleType = 0;
    // The set-up looks up the floor by course in this mode too, so the index must be valid; course
    // 0 gives floor 43.
    s->m_eBrekkaton = 0;
    menuCloseCustom(BZ_MENU_CPU_RANK, 0, 1);
    step.next = BZ_MENU_RANDOM_TEAM;
  } else {
    step.next = s->cpuRank == 4 ? BZ_MENU_RULE_CHOICE : BZ_MENU_START_RUN;
  }
}

void on_register_source(Step& step, MenuBZBattle* s) {
  const s32 r = fn_80071344();
  // A trainer is registered under fixed rule 2, which both registration steps check; the
  // arena menu left rule 0 in force.
  if (r == 0 || r == 1) s->ruleType = 2;
  if (r == 0) {
    if (!card_in_use()) {
      say(17643);
    } else if (story_save_exists()) {
      // The hero is copied into the work area before the registration menu is pushed, once both
      // the card and the story save are known to exist.
      memcpy(work()->heroes[0], savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), HERO_SAVE_SIZE);
      step.next = BZ_MENU_STORY_REGISTER;
    } else {
      say(17485);
    }
  } else if (r == 1) {
    step.next = BZ_MENU_LINK_REGISTER;
  } else {
    step.next = -1;
  }
}

void on_roster(Step& step, MenuBZBattle* s) {
  const s32 r = fn_80071344();
  // The unsigned compare also catches a negative answer, so a cancel never indexes the table.
  if (u32(r) > 3) {
    step.next = -1;
    return;
  }
  const RosterRow& row = kRoster[r];
  // Home place 0 needs the card and a story save; without either, the roster stays up and the
  // section is unchanged.
  if (row.homePlace == 0) {
    if (!card_in_use()) {
      say(17642);
      return;
    }
    if (!story_save_exists()) {
      say(17627);
      return;
    }
  }
  s->m_eBattleType = row.type;
  s->m_eBrekkaton = row.course;
  menuBZTrainerBios_SetHomePlace(&s->players[0], row.homePlace);
  menuBZTrainerBios_SetControlerID(&s->players[0], row.controller[0]);
  for (s32 i = 1; i < 4; ++i) {
    menuBZTrainerBios_SetHomePlace(&s->players[i], 1);
    menuBZTrainerBios_SetControlerID(&s->players[i], row.controller[i]);
  }
  step.next = s->m_eBattleType == 2 ? BZ_MENU_RULE_CHOICE : BZ_MENU_TYPE;
}

void on_pairing(Step& step, MenuBZBattle* s) {
  const s32 r = fn_80071344();
  if (u32(r) > 2) {
    link_loss_exit(step);
    return;
  }
  // The slots must be written before the set-up, which reads them to order the four trainers.
  for (s32 i = 0; i < 4; ++i) s->players[i].slot = kPairings[r][i];
  menuBZBattleSetupFight(s);
  step.next = BZ_MENU_FIGHT;
}

void on_ready(Step& step, MenuBZBattle* s) {
  // Cleared before the answer is read, so the flags are reset on a cancel as well.
  for (s32 i = 0; i < 4; ++i) s->players[i].selectFlag = 0;
  if (fn_80071344() < 0) {
    link_loss_exit(step);
    return;
  }
  if (s32(menuOpenCustom(BZ_MENU_ALL_READY, windowGetActiveID(), nullptr, 0x10, 1, 0)) < 0) {
    link_loss_exit(step);
    return;
  }
  // Four-trainer fights still need their pairing, so their set-up waits for on_pairing; the others
  // are set up here.
  if (s->m_eBattleType == 2) {
    step.next = BZ_MENU_PAIRING;
  } else {
    menuBZBattleSetupFight(s);
    step.next = BZ_MENU_FIGHT;
  }
}

void on_shops(Step& step) {
  const s32 r = fn_80071344();
  menuCloseCustom(BZ_MENU_SHOPS, 0, 1);
  close_frame();
  if (r == 0) {
    if (!card_in_use()) {
      say(17642);
    } else if (!story_save_exists()) {
      say(17627);
    } else {
      fn_8002D91C(11);
    }
  } else if (r == 1) {
    if (fn_8008ABA0(1)) {
      message(17477);
      while (!KXinputIsConnected(1)) _threadSwitch();
      close_message();
    }
    fn_8002D91C(12);
  } else {
    step.next = -1;
  }
}

void on_rule_choice(Step& step, MenuBZBattle* s) {
  const s32 r = fn_80071344();
  if (u32(r) > 5) {
    // Return to the menu that led here: type 2 comes straight from the roster, the other types
    // through the type menu.
    back_to(step, s->m_eBattleType == 2 ? BZ_MENU_ROSTER : BZ_MENU_TYPE);
    return;
  }
  s->ruleType = r;
  const MenuKeyInfo* keys = windowGetKeyInfo();
  // Key bit 0x400 opens the rule's pages instead of confirming; the rule is stored already, so
  // both paths see the same choice.
  step.next = keys != nullptr && (keys->pressedKeys & 0x400) != 0 ? BZ_MENU_RULE_PAGE1 : BZ_MENU_VERSUS_CONFIRM;
}

void on_versus_confirm(Step& step, MenuBZBattle* s) {
  const s32 r = fn_80071344();
  if (r != 0) {
    back_to(step, BZ_MENU_ROSTER);
    return;
  }
  // Takes the confirmation off the stack first, so the next menu is pushed on the one below and
  // backing out does not return here.
  _menuPop();
  if (s->cpuRank != 4) {
    step.next = BZ_MENU_START_RUN;
  } else {
    step.next = fn_80089028() ? BZ_MENU_LINK_READ : BZ_MENU_READY;
  }
}

void on_random_team(Step& step, MenuBZBattle* s) {
  // In mode 3 this draws the random teams, so it must run before the list shows trainers[0].
  // Declining pops the menu, and coming back draws again.
  menuBZBattleSetupFight(s);
  party_list(s->trainers[0].rental, menuBZTrainerBios_GetHomePlace(&s->trainers[0]), savedataBattleGetRulePtr(), 0);
  const bool yes = yes_no(15689, 15687, 0, 0, -42);
  close_party_list();
  wait_faces();
  step.next = yes ? BZ_MENU_FIGHT : -1;
}

void act(Step& step, s32 current, s32 previous) {
  MenuBZBattle* s = section();
  switch (current) {
    case BZ_MENU_FIRST: on_first(step, s); break;
    case BZ_MENU_TITLE_MODES: on_title_modes(step); break;
    case BZ_MENU_ARENA: on_arena(step, s); break;
    case BZ_MENU_RESUME: resume_run(step); break;
    case BZ_MENU_COURSE: on_course(step, s); break;
    case BZ_MENU_TYPE: on_type(step, s); break;
    case BZ_MENU_REGISTER_SOURCE: on_register_source(step, s); break;
    case BZ_MENU_START_RUN: start_run(step); break;
    case BZ_MENU_REGISTER: register_trainer(step); break;
    case BZ_MENU_ROSTER: on_roster(step, s); break;
    case BZ_MENU_REGULATION:
    case 235: KPL_Assert(kFile, 1280, "0"); break;
    case BZ_MENU_PAIRING: on_pairing(step, s); break;
    case BZ_MENU_READY: on_ready(step, s); break;
    case BZ_MENU_VERSUS: back_to(step, menuTaisenRun(s)); break;
    case BZ_MENU_SHOPS: on_shops(step); break;
    case BZ_MENU_RULE_CHOICE: on_rule_choice(step, s); break;
    case BZ_MENU_RULE_PAGE1:
    case BZ_MENU_RULE_PAGE2: rule_screen(step, current, previous); break;
    case BZ_MENU_VERSUS_CONFIRM: on_versus_confirm(step, s); break;
    case BZ_MENU_RANDOM_TEAM: on_random_team(step, s); break;
    case BZ_MENU_FIGHT:
      // Next still equals the top, so the fight menu stays on the stack while the room change ends
      // the loop.
      menuBrekkatonBattleSetFlag();
      step.room = BZ_FIGHT_ROOM;
      break;
    case BZ_MENU_LINK_READ: read_link_trainers(step); break;
    case BZ_MENU_LINK_REGISTER: register_from_link(step); break;
    case BZ_MENU_STORY_REGISTER: register_story_hero(step); break;
    case BZ_MENU_COUPONS:
      settle_coupons();
      back_to(step, s->m_eBattleMode != 0 ? BZ_MENU_ARENA : BZ_MENU_COURSE);
      break;
    default:
      // A menu the flow has no step for stays put; the player can only go back.
      step.next = fn_80071344() < 0 ? -1 : current;
      break;
  }
}

void leave_b() {
  menuBrekkatonBattleClearFlag();
  // The room is not left until controller 1 is back.
  if (!KXinputIsConnected(1)) {
    message(fn_8008ABA0(1) ? 17477 : 15439);
    while (!KXinputIsConnected(1)) _threadSwitch();
    close_message();
  }
  floorLink(BZ_LEAVE_ROOM, 0);
}

// A resume position wins over a room; no room, or the leave room itself, takes the plain exit that
// clears the battle flag.
void leave_a(const Step& step) {
  if (step.resume) {
    menuBrekkatonBattleSetFlag();
    floorChangePos(step.resumeRoom, step.resumeDirection, step.resumeX, step.resumeY, step.resumeZ);
  } else if (step.room != 0 && step.room != BZ_LEAVE_ROOM) {
    menuBrekkatonBattleSetFlag();
    floorLink(step.room, 0);
  } else {
    leave_b();
  }
}

void close_current(s32 id) {
  // The menu is closed only if it owns the active window, since a handler may have closed it
  // already; the frame is closed either way.
  if (u32(id) == windowGetActiveID()) menuCloseCustom(u32(id), 0, 1);
  close_frame();
}

s32 choose_number() {
  const s32 r = s32(menuOpenCustom(2, windowGetActiveID(), nullptr, 0x10, 1, 0));
  // The menu may be gone by the time the answer arrives, so it is checked before closing. Callers
  // ignore a negative answer.
  if (menuIsCheck(2)) menuCloseCustom(2, 0, 1);
  return r;
}

}  // namespace

}  // namespace bzflow

extern "C" {

s32 fn_8005D094(void) {
  fn_800347B8();
  return -1;
}

s32 fn_8005D0B8(void) {
  soundStartSE(38);
  return 0;
}

s32 fn_8005D0DC(void) {
  const s32 r = bzflow::choose_number();
  if (r >= 0) fn_800347E8(r);
  return 0;
}

s32 fn_8005D130(void) {
  const s32 r = bzflow::choose_number();
  if (r >= 0) fn_8003480C(r);
  return 0;
}

void menuBrekkatonBattleMain(void) {
  using namespace bzflow;
  if (fn_800FF540() != 0) KPL_Assert(kFile, 1087, "!fn_800FF540()");
  if (std082_flagGetValue(BZ_FLAG_GAME_MODE) != 0) KPL_Assert(kFile, 1088, "!std082_flagGetValue(FLAG_GAMEMODE)");
  s32 previous = 0;
  for (;;) {
    const s32 current = menuBZ_CurrentMenuID();
    // An empty stack has no menu to act on, so leave without a pop.
    if (current <= 0) {
      leave_b();
      return;
    }
    Step step;
    // Staying is the default: a handler that returns early shows its menu again.
    step.next = current;
    frame(u32(current));
    act(step, current, previous);
    previous = current;
    wait_controller1();
    // Read again after the handler, which may have popped menus itself; comparing with the old id
    // could push a menu already on top.
    const s32 top = menuBZ_CurrentMenuID();
    if (step.next < 0) {
      const s32 r = _menuPop();
      close_frame();
      if (r < 0) {
        leave_a(step);
        return;
      }
    } else if (step.next != top) {
      close_current(top);
      _menuPush(step.next);
    }
    // Checked after the stack change, so a request to leave also applies when the pop left menus
    // behind.
    if (step.room != 0 || step.resume) {
      close_current(menuBZ_CurrentMenuID());
      leave_a(step);
      return;
    }
  }
}

}  // extern "C"
