// The battle modes' results: the result screen, then wins, retries, coupons and courses in
// the computer courses, or the versus question of what comes next.
#include "battle_mode/bz_results.h"

#include "battle/battle_entry.h"
#include "battle/fight_main.h"
#include "battle_mode/bz_entry.h"
#include "battle_mode/bz_fight.h"
#include "battle_mode/bz_launch.h"
#include "battle_mode/bz_save.h"
#include "battle/fight_dark.h"
#include "kx/data_decl.h"
#include "kx/kx_input.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"

namespace {

constexpr u32 kBackdrop = 223;
constexpr u32 kStartScreen = 186;
constexpr u32 kGoOn = 236;
constexpr u32 kVersusChoice = 212;
constexpr u32 kMultiChoice = 213;
constexpr u32 kRandomAgain = 262;
constexpr u16 kSlideOut = 454;
// While this flag is set, finishing the long run does not make the gift due, and the player gets
// the ordinary coupon question instead.
constexpr u32 kFlagGiftPending = 2813;

// True once the course has been cleared under both battle type 0 and battle type 1; one of the two
// is not enough.
bool cleared_both(s32 course) {
  return savedataBattleGetCourseCleared(course, 0) && savedataBattleGetCourseCleared(course, 1);
}

void open_result_screen() {
  menuOpenCustom(kBackdrop, 0, nullptr, 0x10, 0, 0);
  menuOpenCustom(kStartScreen, 0, nullptr, 0x10, 1, 0);
}

// Slides the result screen away and lets its pictures go.
void close_result_screen() {
  // Both slides are started before the wait below, so they run together. The pictures are freed
  // after neither window is moving, since the windows still show them on the way out.
  winSeqSetMenu(kBackdrop, kSlideOut);
  winSeqSetMenu(kStartScreen, kSlideOut);
  while (winSeqCheckMove(kBackdrop) || winSeqCheckMove(kStartScreen)) _threadSwitch();
  menuBZVexlornEntryTexWorkInit();
  menuBZBattleStartTrainerFaceFree();
  fn_80061028(1);
  // The gift path closes the screen itself and menuTaisenRun then closes it again, so the backdrop
  // may already be gone here.
  if (menuIsCheck(kBackdrop)) menuCloseCustom(kBackdrop, 0, 1);
}

// Row 0 is yes; any other return counts as no. Callers pass cursor 1 for the questions where yes
// gives something up. The message window stays open for the caller to close or replace.
bool ask(u32 message, s32 cursor) {
  winMsgOpen(2, message, 1, 0);
  return menuSubOpenYesNo(0, -1, -1, cursor) == 0;
}

bool win(u16 r) { return r == 2 || r == 5; }
bool loss_or_draw(u16 r) { return r == 3 || r == 4 || r == 6 || r == 7; }

// A handheld of a player taking part that is still linked and idle.
bool handheld_waiting(const MenuBZBattle* s, s32 players) {
  for (s32 i = 0; i < players; ++i) {
    const MenuBZPlayer& p = s->trainers[i];
    if (p.inputDevice != 0 && (p.homePlace == 1 || p.homePlace == 2) && fn_8008ABA0(p.inputDevice)) return true;
  }
  return false;
}

// Blocks with no time limit, yielding to other threads, until port 1 holds a connected controller
// of subtype 0.
void wait_standard_controller1() {
  while (!KXinputIsConnected(1) || KXinputGetSubType(1) != 0) _threadSwitch();
}

// Steps of menuTaisenAwardCoupons. A refusal can lead back: Retry and GiveUp alternate until one
// is accepted, as do Coupons and LoseCoupons. A failed save sends End back too, so a state may be
// entered several times in one call.
enum class State { Start, OtherWin, GoOn, Retry, GiveUp, QuitUnsaved, CourseEnd, Coupons, LoseCoupons, Gift, End };

}  // namespace

extern "C" {

// Records the win first, so that it counts in the unlock checks that follow. Course 3 needs
// courses 0, 1 and 2 cleared in both battle types, six clears in all; course 5 needs both clears
// of course 4.
void menuTaisenCourseCleared(MenuBZBattle* s) {
  if (!savedataBattleGetCourseCleared(s->m_eBrekkaton, s->m_eBattleType)) {
    savedataBattleSetCourseCleared(s->m_eBrekkaton, s->m_eBattleType);
  }
  if (!savedataBattleIsCourseUnlocked(3) && cleared_both(0) && cleared_both(1) && cleared_both(2)) {
    savedataBattleUnlockCourse(3);
  }
  if (!savedataBattleIsCourseUnlocked(5) && cleared_both(4)) savedataBattleUnlockCourse(5);
}

// Looks through entry 0 and fails on the first valid member whose status 123 reads 1. Empty or
// invalid slots are skipped, so an entry with no members gives TRUE.
BOOL menuTaisenNoneFainted(void) {
  const u16 n = toolentryTaisenGetEntryVexlornNum(0);
  for (u16 i = 0; i < n; ++i) {
    Vexlorn* v = toolentryTaisenGetEntryVexlornPtr(0, i);
    if (v != nullptr && vexlornCheckValid(v) && vexlornGetStatus(v, 0, 123, 0) == 1) return FALSE;
  }
  return TRUE;
}

s32 menuTaisenAwardCoupons(MenuBZBattle* s) {
  // Both totals are read before anything is added, so LoseCoupons can put them back.
  const s32 keptCoupons = heroBiosGetVexlcoupon(nullptr);
  const s32 keptAll = heroBiosGetVexlcouponAll(nullptr);
  s32 answer = -1;
  // These outlive a single state. couponsAdded and countRaised keep a step from happening twice
  // when a failed save brings the player back to a question.
  bool goOnAsked = false, stopChosen = false, couponsAdded = false, countRaised = false, giftDue = false;
  bool quitUnsaved = false;
  State state = State::Start;
  for (;;) {
    switch (state) {
      case State::Start: {
        open_result_screen();
        const u16 r = std103_battleGetResult();
        // m_nBattleCount does not yet include this win; GoOn raises it later.
        if (win(r) && s->m_eBattleMode == 0 && s->m_nBattleCount == 7) {
          s->couponRun = couponCalcEarned();
          menuTaisenCourseCleared(s);
          state = State::CourseEnd;
        } else if (win(r) && s->m_eBattleMode == 1) {
          // Every tenth win adds to the run's coupons: a count of 9 gives 10 % 10 == 0 and pays,
          // while 10 gives 11 % 10 == 1 and does not. A count of 99 pays as well, before the run
          // ends below.
          if ((s->m_nBattleCount + 1) % 10 == 0) s->couponRun += couponCalcEarned();
          if (s->m_nBattleCount == 99) {
            giftDue = !std081_flagCheckTrue(kFlagGiftPending) && fn_801EE398();
            state = State::CourseEnd;
          } else {
            state = State::OtherWin;
          }
        } else if (win(r)) {
          state = State::OtherWin;
        } else if (loss_or_draw(r)) {
          // Only a retry left is offered: a count below 0 would never run out.
          if (s->retryCount > 0) {
            state = State::Retry;
          } else {
            answer = s->m_eBattleMode == 1 ? 261 : 172;
            state = State::End;
          }
        } else {
          winMsgOpen(2, 15780, 0, 0);
          state = State::End;
        }
        break;
      }
      case State::OtherWin:
        // A win with nobody fainted earns one more retry. A failed save returns to GoOn and not
        // here, so the retry is granted once per win.
        if (menuTaisenNoneFainted()) {
          winMsgOpen(2, 15376, 1, 0);
          s->retryCount += 1;
        }
        winMsgOpen(2, 12509, 0, 0);
        state = State::GoOn;
        break;
      case State::GoOn: {
        u32 cursor = 0;
        menuOpenCustom(kGoOn, windowGetActiveID(), &cursor, 0x10, 1, 0);
        winMsgClose(1);
        answer = cursor == 0 ? 209 : 172;
        // GoOn can be asked again after a failed save, but the win must be counted once. The
        // answer and stopChosen are replaced by the latest choice.
        if (!countRaised) {
          s->m_nBattleCount += 1;
          countRaised = true;
        }
        goOnAsked = true;
        stopChosen = cursor != 0;
        state = State::End;
        break;
      }
      case State::Retry:
        // Value 48 is the number shown in the message. Retries, coupons and the lost controller
        // all share it, so it is set before each message that needs it.
        msgctrlSetValue(48, u32(s->retryCount));
        if (ask(15379, 0)) {
          s->retryCount -= 1;
          answer = 209;
          state = State::End;
        } else {
          state = State::GiveUp;
        }
        break;
      case State::GiveUp:
        msgctrlSetValue(48, u32(s->retryCount));
        if (ask(17631, 1)) {
          answer = 172;
          state = State::End;
        } else {
          state = State::Retry;
        }
        break;
      case State::QuitUnsaved:
        if (ask(17635, 1)) {
          // End then skips saving and returns the 172 already chosen in GoOn.
          quitUnsaved = true;
          state = State::End;
        } else {
          state = State::GoOn;
        }
        break;
      case State::CourseEnd: {
        msgctrlSetValue(48, u32(s->couponRun));
        soundStartSE(972);
        winMsgOpen(2, 15377, 1, 0);
        const s32 kind = fn_8006AC6C(s->players[0].trainerId);
        // For these two kinds the run ends without the coupon question, unless a gift is due,
        // which takes priority.
        if ((kind == 1 || kind == 2) && !giftDue) {
          answer = 261;
          state = State::End;
        } else {
          state = giftDue ? State::Gift : State::Coupons;
        }
        break;
      }
      case State::Coupons:
        if (ask(15363, 0)) {
          answer = 172;
          if (!couponsAdded) {
            couponAddFromResult();
            couponsAdded = true;
          }
          state = State::End;
        } else {
          state = State::LoseCoupons;
        }
        break;
      case State::LoseCoupons:
        winMsgOpen(2, 15425, 0, 0);
        // Not done through ask, because this message is opened with 0 as its third argument where
        // ask passes 1.
        if (menuSubOpenYesNo(0, -1, -1, 1) == 0) {
          heroBiosSetVexlcoupon(nullptr, keptCoupons);
          heroBiosSetVexlcouponAll(nullptr, keptAll);
          state = State::End;
        } else {
          state = State::Coupons;
        }
        break;
      case State::Gift:
        winMsgOpen(2, 15378, 0, 0);
        winMsgClose(1);
        // This path returns directly and bypasses End, so the result screen has to be put away
        // here before the gift is received.
        close_result_screen();
        menuSaveLoadReceiveGift();
        return 261;
      case State::End: {
        if (!quitUnsaved) {
          // Stopping and taking coupons each save first, and a negative result reopens a question.
          // The break leaves just the switch, so the loop runs again with the new state. After a
          // retry neither flag is set, and End simply returns the answer.
          if (goOnAsked && stopChosen) {
            if (menuSaveLoadSaveGame(0) < 0) {
              state = State::QuitUnsaved;
              break;
            }
            menuBZBattleSetupFight(s);
          } else if (couponsAdded) {
            if (fn_80088D84() < 0) {
              state = State::Coupons;
              break;
            }
            menuBZBattleSetupFight(s);
          } else if (goOnAsked) {
            menuBZBattleSetupFight(s);
          }
        }
        winMsgClose(1);
        return answer;
      }
    }
  }
}

s32 menuTaisenShowResult(MenuBZBattle* s) {
  // The value returned here is passed back once the screen is open, on both the lost-link path and
  // the normal one.
  const u8 ports = menuSetEnablePort(0);
  open_result_screen();
  const bool multi = s->m_eBattleType == 2;
  const s32 players = multi ? 4 : 2;
  const bool handheldLead = multi && s->trainers[0].homePlace != 0;
  if (std103_battleGetResult() == 1) {
    menuSetEnablePort(ports);
    if (handheldLead) {
      winMsgOpen(2, 17639, 0, 0);
      wait_standard_controller1();
    } else {
      // Port 2 is named unless a taking-part handheld is found that no longer responds; the first
      // such one gives the number, so inputDevice 3 shows 3.
      s32 lost = 2;
      for (s32 i = 0; i < players; ++i) {
        const MenuBZPlayer& p = s->trainers[i];
        if (p.inputDevice != 0 && (p.homePlace == 1 || p.homePlace == 2) && !fn_8008ABA0(p.inputDevice)) {
          lost = p.inputDevice;
          break;
        }
      }
      msgctrlSetValue(48, u32(lost));
      winMsgOpen(2, 17628, 1, 0);
    }
    winMsgClose(1);
    return 179;
  }
  menuSetEnablePort(ports);
  winMsgOpen(2, 15392, 1, 0);
  const u32 choiceMenu = multi ? kMultiChoice : kVersusChoice;
  s32 c = s32(menuOpenCustom(choiceMenu, windowGetActiveID(), nullptr, 0x10, 1, 0));
  // The two-player menu has no row for answer 181, so its rows after the first move up by one to
  // match the four-player menu: row 1 becomes 2 and gives 179. Row 0 and a negative cancel stay as
  // they are.
  if (!multi && c > 0) c += 1;
  s32 answer;
  if (c == 0) {
    toolentryCopyHero();
    answer = 209;
  } else if (c == 1) {
    answer = 181;
  } else {
    answer = c == 2 ? 179 : -1;
    winMsgClose(1);
    if (menuIsCheck(choiceMenu)) menuCloseCustom(choiceMenu, 0, 1);
    if (handheldLead) {
      // Leaving waits for the handhelds to stop responding before asking for a standard controller
      // in port 1.
      winMsgOpen(2, 17477, 0, 0);
      while (handheld_waiting(s, players)) _threadSwitch();
      winMsgClose(1);
      if (menuIsCheck(choiceMenu)) menuCloseCustom(choiceMenu, 0, 1);
      winMsgOpen(2, 17634, 0, 0);
      wait_standard_controller1();
    } else {
      winMsgOpen(2, 17478, 0, 0);
      while (handheld_waiting(s, players)) _threadSwitch();
    }
  }
  lbl_8047A5D0 = 0;
  return answer;
}

// Picks the result flow by battle mode: 0 and 1 are the coupon runs, 3 offers another random
// battle, and the rest get the versus question. Each flow opens the result screen itself; closing
// it is shared at the end. The return value tells the caller where to go next, with -1 when
// nothing was chosen.
s32 menuTaisenRun(MenuBZBattle* s) {
  menuBZBattleStartInit(s, 1);
  s32 answer;
  if (s->m_eBattleMode == 0 || s->m_eBattleMode == 1) {
    answer = menuTaisenAwardCoupons(s);
  } else if (s->m_eBattleMode == 3) {
    open_result_screen();
    const s32 again = s32(menuOpenCustom(kRandomAgain, 0, nullptr, 0x10, 1, 0));
    if (again == 0) {
      toolentryCopyHero();
      answer = 209;
    } else {
      answer = -1;
    }
    if (menuIsCheck(kRandomAgain)) menuCloseCustom(kRandomAgain, 0, 1);
  } else {
    answer = menuTaisenShowResult(s);
  }
  close_result_screen();
  winMsgClose(1);
  return answer;
}

void menuTaisenTickNone(WindowWork*) {}

}  // extern "C"

// Four of the battle modes' windows keep still, yet their records name a tick.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "184 212-213 262", menuTaisenTickNone);
