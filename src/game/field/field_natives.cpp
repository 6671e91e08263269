// Field-script built-ins over the party, bag, money and points, threads and time, the pad,
// and the battle started from the field.
#include "field/field_natives.h"

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle_mode/battle_mode.h"
#include "battle_mode/bz_fight.h"
#include "field/field.h"
#include "field/floor.h"
#include "field/healing.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_math.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "effect/fade.h"
#include "pelorin/os_stubs.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "kx/kx_sound.h"

namespace {

// Party loops run over this many slots, and TemochiRecord arrays passed in must hold as many
// entries.
constexpr u32 kPartySlots = 6;
// While this flag is set, std216_partyStatusUpdate_8ae does nothing and fieldStartEncount takes
// the battle-mode branch.
constexpr u32 kFlagAlternativeHero = 2222;
constexpr u32 kFlagDarkAfterBattle = 3589;
constexpr u32 kFlagPremium = 2718;
constexpr u32 kMenuRoom = 917;

// Fetched from the current save data on each call instead of being kept, so no stale pointer is
// held.
void* hero() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }

// The slot is not checked here, so callers must keep it below kPartySlots.
Vexlorn* party(u32 slot) { return heroBiosGetVexlornPtr(hero(), slot); }

u32 field(Vexlorn* r, u32 id) { return vexlornGetStatus(r, 0, id, 0); }

template <typename Pred>
u32 count_party(Pred pred) {
  u32 n = 0;
  for (u32 i = 0; i < kPartySlots; ++i) {
    Vexlorn* r = party(i);
    // The validity test comes first, so a predicate is never run on an empty slot and may read the
    // member's fields freely.
    if (vexlornCheckValid(r) && pred(r)) ++n;
  }
  return n;
}

// The wait of a built-in in seconds: frame step / refresh rate per frame while yielding.
void wait_seconds(f32 seconds) {
  // Time is added after each yield. With a frame step of 1 at 60 Hz, 0.5 seconds takes about 30
  // passes. Zero or negative seconds return without yielding.
  f32 t = 0.0f;
  while (t < seconds) {
    _threadSwitch();
    t += f32(KXgetFrameStep()) / f32(fn_800D37CC());
  }
}

}  // namespace

extern "C" {

// ---- Party, bag, money and points

u32 scriptHaveItem(u32 item) { return heroItemCheckHaveItemDataId(hero(), u16(item)) ? 1u : 0u; }

// The sign picks the operation: 3 adds three, -3 removes three, and 0 leaves the bag alone.
void scriptAddItem(u32 item, s32 count) {
  if (count > 0) {
    heroItemAddItemDataId(hero(), u16(item), u16(count), -1);
  } else if (count < 0) {
    heroItemDecItemDataId(hero(), u16(item), u16(-count), -1);
  }
}

u32 scriptGetVexlornNum(void) {
  return count_party([](Vexlorn*) { return true; });
}

u32 scriptGetDarkVexlornNum(void) {
  return count_party([](Vexlorn* r) { return vexlornIsDarkVexlorn(r) != 0; });
}

u32 scriptGetDarkPointZeroVexlornNum(void) {
  return count_party([](Vexlorn* r) { return vexlornIsDarkVexlorn(r) != 0 && r->dp == 0; });
}

u32 scriptGetVexlornNickName(u32 slot) {
  if (slot >= kPartySlots) return 0;
  return field(party(slot), 119);
}

// Writes all six entries, with zeros for empty slots. scriptCheckTemochiVexlorn relies on species
// 0 meaning an empty entry.
void scriptStoreTemochiVexlorn(TemochiRecord* record) {
  if (record == nullptr) return;
  for (u32 i = 0; i < kPartySlots; ++i) {
    Vexlorn* r = party(i);
    const bool valid = vexlornCheckValid(r) != 0;
    record[i].species = valid ? field(r, 110) : 0;
    record[i].rnd = valid ? field(r, 111) : 0;
  }
}

// Returns 0 when the party still has the same members as the record and 1 when it differs or the
// record is null. Order does not matter: swapping slots 0 and 3 still gives 0.
u32 scriptCheckTemochiVexlorn(const TemochiRecord* record) {
  if (record == nullptr) return 1;
  bool marked[kPartySlots] = {};
  for (u32 e = 0; e < kPartySlots; ++e) {
    if (record[e].species == 0) continue;
    bool found = false;
    for (u32 i = 0; i < kPartySlots && !found; ++i) {
      Vexlorn* r = party(i);
      // A member already matched is passed over, so two identical entries in the record need two
      // such members in the party.
      if (marked[i] || !vexlornCheckValid(r)) continue;
      if (field(r, 110) == record[e].species && field(r, 111) == record[e].rnd) {
        marked[i] = true;
        found = true;
      }
    }
    if (!found) return 1;
  }
  for (u32 i = 0; i < kPartySlots; ++i) {
    // A valid member left unmarked was not in the record, so a party that has only gained someone
    // also counts as changed.
    if (!marked[i] && vexlornCheckValid(party(i))) return 1;
  }
  return 0;
}

// Mode 0 hands over to fn_801D0AFC, mode 1 resets states 3 and 4 on each valid member, and other
// modes do nothing.
void std216_partyStatusUpdate_8ae(u32 mode) {
  if (std081_flagCheckTrue(kFlagAlternativeHero)) return;
  if (mode == 0) {
    fn_801D0AFC(0);
  } else if (mode == 1) {
    for (u32 i = 0; i < kPartySlots; ++i) {
      Vexlorn* r = party(i);
      if (!vexlornCheckValid(r)) continue;
      vexlornInitPersistentJoutai(r, 3);
      vexlornInitPersistentJoutai(r, 4);
    }
  }
}

void scriptSetVexlornNakigoe(u32 species) {
  const void* record = vexlornDataBiosGetPtr(u16(species));
  if (record != nullptr) soundStartSE(vexlornDataBiosGetVoice(record));
}

s32 scriptAddVexldoru(s32 delta) {
  if (delta < 0) {
    heroDecVexldoru(hero(), -delta);
  } else {
    heroAddVexldoru(hero(), delta);
  }
  // The total is read back after the change, so the script gets what is actually stored and not a
  // sum worked out here.
  return s32(heroGetStatus(hero(), 12, 0));
}

s32 scriptGetVexldoru(void) { return s32(heroGetStatus(hero(), 12, 0)); }

s32 scriptAddVexlcoupon(s32 delta) {
  if (delta < 0) {
    heroDecVexlcoupon(hero(), -delta);
  } else {
    heroAddVexlcoupon(hero(), delta);
  }
  return s32(heroGetStatus(hero(), 13, 0));
}

s32 scriptGetPoint(void) { return s32(heroGetStatus(hero(), 13, 0)); }

void scriptSetPoint(s32 value) { heroSetStatus(hero(), 13, u32(value)); }

u32 scriptAddPremium(s32 delta) {
  // The addition is unsigned, and a negative delta works by wrapping: 10 plus -3 gives 7. The flag
  // is read back below so that the answer is the stored value.
  const u32 value = std082_flagGetValue(kFlagPremium) + u32(delta);
  _flagSet(kFlagPremium, value);
  return std082_flagGetValue(kFlagPremium);
}

u32 scriptGetPremium(void) { return std082_flagGetValue(kFlagPremium); }

void scriptSetPremium(u32 value) { _flagSet(kFlagPremium, value); }

// ---- Threads, time and input

u16 scriptExecTask(u32 script, u32 priority, u32 a, u32 b, u32 c, u32 d) {
  u32 base = 127;
  if (const u32 current = KXthreadGetCurrentThread(); current != 0) {
    base = reinterpret_cast<KXThread*>(uintptr_t(current))->affinity;
  } else {
    KXlogWrite("[scriptExecTask] called outside a thread; ordering key base 127\n");
  }
  const u32 key = base + (priority < 7 ? priority : 7);
  return _vmThreadCreate(key, script, 4096, 4, nullptr, 4, a, b, c, d);
}

s32 fn_801CB3DC(u32 key) {
  // The state must be read before the threads are ended, since the caller wants to know whether
  // the script was running until now.
  const s32 running = fn_800F7068(u16(key), 0);
  floorTerminateScriptThreads(u16(key));
  return running;
}

// The second argument separates this from std006_threadWaitForCompletion: 0 here only asks, 1
// there waits. Both cut the key to 16 bits.
s32 std005_threadIsRunning(u32 key) { return fn_800F7068(u16(key), 0); }

s32 std006_threadWaitForCompletion(u32 key) { return fn_800F7068(u16(key), 1); }

u32 std209_threadRunScriptMode4(u32 script, u32 a, u32 b, u32 c, u32 d) { return cmsRunSync(script, 4, a, b, c, d); }

void std157_sleep(f32 seconds) { wait_seconds(seconds); }

u32 fadeEffectGetRandom(u32 limit) { return _fadeEffectGetRandom(limit); }

// The mask leaves out the four low direction bits, so moving alone does not count as a press here.
u32 scriptIsTrigerPush(void) { return (fn_800F7BC4(1) & 0x1F70u) != 0 ? 1u : 0u; }

u32 scriptIsMoveButtonPush(void) {
  const s8 x = KXinputGetLeftStickXData(1, 0), y = KXinputGetLeftStickYData(1, 0);
  // The stick has a small dead zone: a reading of 2 or -2 is ignored, while 3 or -3 on either axis
  // counts as movement.
  return (fn_800F7BC4(1) & 0xFu) != 0 || x > 2 || x < -2 || y > 2 || y < -2 ? 1u : 0u;
}

u32 scriptIsAnyInput(void) {
  // Bits 4 to 12 without bit 7, and the four directions.
  return (fn_800F7BC4(1) & 0x1F70u) != 0 || scriptIsMoveButtonPush() ? 1u : 0u;
}

u32 fn_801CADA0(void) { return 0; }

// ---- Rooms and battles

void std229_mapLoad395(void) { floorRequestChange(kMenuRoom); }

u32 fieldStartEncount(u32 encounterId, u32 fadeFlag, u32 noFadeFlag) {
  OSReport("[battle] start %u\n", encounterId);
  // Set before either branch and again at the end, so it is 1 on return whatever path was taken.
  // Only a battle with fades runs with it at 0.
  _flagSet(kFlagDarkAfterBattle, 1);
  u32 result;
  if (std081_flagCheckTrue(kFlagAlternativeHero)) {
    _flagSet(kFlagDarkAfterBattle, 1);
    result = menuBZBattleReturnToMenuRoom();
    // The flag is read a second time because it may have changed during the call above. Still set,
    // the sound script restarts; now clear, the player is sent to the menu room with a fade
    // script.
    if (std081_flagCheckTrue(kFlagAlternativeHero)) {
      floorStartSoundScript();
    } else {
      floorRequestChange(kMenuRoom);
      floorSetFadeScript(0, 0x5960008u);
    }
  } else {
    const void* encounter = fightEncountDataBiosGetPtr(u16(encounterId));
    // Only the low byte of fadeFlag counts, so 0x100 is the same as 0. A nonzero noFadeFlag also
    // clears the flag for the battle, but it prevents the fade afterwards.
    const bool fades = (fadeFlag & 0xFFu) != 0 || noFadeFlag != 0;
    if (fades) _flagSet(kFlagDarkAfterBattle, 0);
    result = fightStartEncount(u16(encounterId));
    // Only an encounter with its zenmetu flag set can count as lost here. Without that flag, a
    // battle that was not won goes on to the fade test like a win.
    const bool lost =
        fightEncountDataBiosGetZenmetuFlag(encounter) != 0 && !fightFloorIsTsHeroWin(nullptr, u16(result));
    if (lost) {
      // A loss yields three times and skips the fade.
      for (int i = 0; i < 3; ++i) _threadSwitch();
    } else if (fades && noFadeFlag == 0 && (fadeFlag & 0xFFu) != 0) {
      fadeSet(2, 0.5f);
    }
  }
  _flagSet(kFlagDarkAfterBattle, 1);
  return result;
}

}  // extern "C"
