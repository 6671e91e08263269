// Hyper mode of the console-pad hero's own dark creature: entered by chance when it uses
// move 356, reminded of at the turn end, left by a 1-in-256 chance. Each shows its
// animation steps around a message with the creature as the attacking creature.
#include "moves/fight_dark.h"

#include <initializer_list>

#include "battle/fight_floor.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "kx/kx_math.h"
#include "kx/kx_uses.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"

namespace {

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 fight_type() { return fightFloorGetStatus(floor_now(), 0, 20, 0); }
bool has(const FightOutVexlorn* fo, u16 id) { return fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0; }
u16 move_in_use(FightOutVexlorn* fo) {
  const FightWaza* w = kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0));
  return w != nullptr ? w->useWaza : 0;
}
// The final 0 copies the field from the transform copy to the real record. Call this after the
// change is written, or the old value is carried over.
void refresh_copy(FightOutVexlorn* fo, u32 field) {
  if (fightOutVexlornIsUseHensinBuff(fo) != 0) fightOutVexlornSetHensinVexlornStatusId(fo, field, 0, 0);
}

// The creature as the attacking creature for the message, the previous one put back after.
class Appointed {
 public:
  // Puts the creature's address in floor status 54 and remembers what was there. No destructor
  // undoes this, so each mode has to call restore() itself. The early returns all come before the
  // object is made.
  explicit Appointed(FightOutVexlorn* fo) : previous_(fightFloorGetStatus(floor_now(), 0, 54, 0)) {
    fightFloorSetStatus(floor_now(), 0, 54, 0, kx_addr32(fo, __FILE__, __LINE__));
  }
  void restore() { fightFloorSetStatus(floor_now(), 0, 54, 0, previous_); }

 private:
  u32 previous_;
};

void close_windows(FightOutVexlorn* fo) {
  fightMenuCloseMsg();
  fightMenuStatusMenuClose(fo, fight_type(), 1);
}

}  // namespace

extern "C" {

// Modes 0, 1 and 2 are entry, reminder and exit, and the same gate stands before all of them. A
// mode whose own test fails returns 0 before any animation or write; any other mode number passes
// the gate and returns 1 with nothing done.
u8 _fightCheckDarkVexlornAppear(FightOutVexlorn* p, u8 mode) {
  if (p == nullptr || fightOutVexlornCheckFightOut(p) == 0 || fightOutVexlornIsTsHeroFightOutVexlorn(p) == 0 ||
      fightFloorGetStatus(floor_now(), 0, 49, 0) == 0 || vexlornIsDarkVexlorn(fightOutVexlornGetVexlornPtr(p)) == 0) {
    return 0;
  }
  switch (mode) {
    case 0: {
      if (has(p, 62) || has(p, 8)) return 0;
      const u32 rate = vexlornGetHyperModeRate(fightOutVexlornGetVexlornPtr(p));
      const u16 move = move_in_use(p);
      // Drawn for any move.
      const u32 draw = u16(KXrand()) % 100;
      // With a rate of 10, draws 0 to 9 enter and 10 to 99 do not; a rate of 0 never enters.
      // Testing the move before drawing would shift the random sequence for other moves.
      if (draw >= rate || move != 356) return 0;
      fightOutVexlornDarkVexlornEffect(p, 1, 1, 0);
      Appointed appointed(p);
      if (fn_802025B8(p, 62) == 2) fightOutVexlornWriteVexlornJoutaiDataId(p, 62, 0);
      refresh_copy(p, 200);
      fightOutVexlornDarkVexlornEffect(p, 1, 1, 1);
      fightMenuFightOutVexlornRenewStatusMenu(p, fight_type(), 1);
      fightMenuOpenMsg(30491);
      fightOutVexlornDarkVexlornEffect(p, 1, 1, 2);
      close_windows(p);
      appointed.restore();
      fightOutVexlornDarkVexlornEffect(p, 1, 1, 3);
      return 1;
    }
    case 1: {
      if (!has(p, 62)) return 0;
      fightOutVexlornDarkVexlornEffect(p, 0, 2, 0);
      Appointed appointed(p);
      fightOutVexlornDarkVexlornEffect(p, 0, 2, 1);
      fn_80265598(p, fight_type(), 1);
      fightMenuOpenMsg(30492);
      fightOutVexlornDarkVexlornEffect(p, 0, 2, 2);
      close_windows(p);
      appointed.restore();
      fightOutVexlornDarkVexlornEffect(p, 0, 2, 3);
      return 1;
    }
    case 2: {
      // The number is drawn only while condition 62 is present, and its low byte must be 0: 0x1200
      // ends the mode, 0x1201 does not.
      if (!has(p, 62) || (KXrand() & 0xFF) != 0) return 0;
      fightOutVexlornDarkVexlornKaijoEffect(p, 1, 1, 0, 0);
      Appointed appointed(p);
      // Conditions 8 and 23 end together with 62. All three are cleared before fields 200 and 124
      // are copied.
      for (u16 id : {u16(62), u16(8), u16(23)}) fightOutVexlornWriteJoutaiDataId(p, id);
      refresh_copy(p, 200);
      refresh_copy(p, 124);
      // The message number travels with step 1 here, so there is no separate fightMenuOpenMsg call
      // as in the other modes.
      fightOutVexlornDarkVexlornKaijoEffect(p, 1, 1, 30494, 1);
      fightOutVexlornDarkVexlornKaijoEffect(p, 1, 1, 0, 2);
      close_windows(p);
      appointed.restore();
      fightOutVexlornDarkVexlornKaijoEffect(p, 1, 1, 0, 3);
      return 1;
    }
    default: return 1;
  }
}

}  // extern "C"
