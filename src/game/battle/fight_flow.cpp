// The flow function of every action kind.
#include "battle/fight_flow.h"

#include "ai/trainer_ai.h"
#include "battle/fight_action.h"
#include "battle/fight_capture_services.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_presentation.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle_internal.h"
#include "battle_mode/battle_mode.h"
#include "msg/kx_msg_engine.h"
#include "game/debug_tools.h"
#include "kx/kx_math.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/menu_face.h"
#include "effect/fade.h"
#include "moves/move_scripts.h"
#include "records/effect_records.h"
#include "records/evolution.h"
#include "records/game_tables.h"
#include "records/item_data.h"
#include "pelorin/vi.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "kx/data_decl.h"
#include "sequence/waza_sequence.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"

using namespace battle;

extern "C" {

// This word holds the address of the id list, not the list itself, and the entries behind it are
// 16-bit big-endian values.
u32 _fight_kaisi_pre_trainer_intr_wzx_data_id_ary;
u8 _fight_kaisi_pre_trainer_intr_wzx_data_id_num;
u16 _fight_kaisi_pre_trainer_intr_wzx_data_id;
// Each of these variables holds the address of its script. The flow therefore passes the
// variable's value to the script runner and never the address of the variable.
u32 lbl_80378AA0, lbl_80378801, lbl_8037880F;

}  // extern "C"

// Move scripts that the battle flow runs where they lie in console memory: their console
// addresses, published by the data relocation.
VASK_DATA_ADDRESS(lbl_80378AA0, 0x80378AA0);
VASK_DATA_ADDRESS(lbl_80378801, 0x80378801);
VASK_DATA_ADDRESS(lbl_8037880F, 0x8037880F);

// The trainer introductions: a word pointing to a list of sequence ids, and the list's
// length in one byte. The introduction's loader reads both: the word's value is the base of
// its one indexed load, the length its one byte loaded from the data.
VASK_DATA_SWAPPED(_fight_kaisi_pre_trainer_intr_wzx_data_id_ary, 0, 4, 4);
VASK_DATA_SLOTS(_fight_kaisi_pre_trainer_intr_wzx_data_id_ary, 0, 0, "0:data");
VASK_DATA_AT_CODE(_fight_kaisi_pre_trainer_intr_wzx_data_id_ary, fightActionFlowKaisiPreSubLoad, "indexed", 0);
VASK_DATA_PLAIN(_fight_kaisi_pre_trainer_intr_wzx_data_id_num, 0, 1);
VASK_DATA_AT_CODE(_fight_kaisi_pre_trainer_intr_wzx_data_id_num, fightActionFlowKaisiPreSubLoad, "byte", 0);

// The effect step is the one caller of the condition check, and the weather's start the
// one caller of the effect step: the effect links' reader is the step's first call, the
// effect run its second call after the check, the weather's start message the fourth call
// of the weather's start.
VASK_DATA_CALLER(fightKoukaDoFightKoukaJoukenAndKouka, fn_8020A8E0);
VASK_DATA_CALLED(fightKoukaDataBiosGetPtr, fightKoukaDoFightKoukaJoukenAndKouka, 1);
VASK_DATA_CALLED_AFTER(koukaExec, fightKoukaDoFightKoukaJoukenAndKouka, fn_8020A8E0, 2);
VASK_DATA_CALLER(fightActionFlowTenkouInit, fightKoukaDoFightKoukaJoukenAndKouka);
VASK_DATA_CALLED(tenkouDataBiosGetFightInitMsgId, fightActionFlowTenkouInit, 4);

namespace {

// Shorthand for the router: floor null, data id 0. The selectors are those of the floor's fields,
// so 54 is the acting creature, 66 its target and 80 the appointed message id. Use the full call
// when a data id matters, as fightActionFlowKaijou does.
u32 sel(u16 selector, u32 arg = 0) { return fightFloorGetStatus(nullptr, 0, selector, arg); }
void put(u16 selector, u32 value) { fightFloorSetStatus(nullptr, 0, selector, 0, value); }
u32 type() { return sel(20); }
u32 buff_of(const FightAction* a) { return fightActionDataBiosGetBuff(fightActionBiosGetFightActionDataPtr(a)); }
const FightActionData* entry_of(const FightAction* a) { return fightActionBiosGetFightActionDataPtr(a); }
// Zero means that the battle is still undecided; the flows below test for it before asking for or
// running further actions.
u16 result() { return std103_battleGetResult(); }

FightTrainer* hero_trainer() { return static_cast<FightTrainer*>(fightTargetGetPtr(11, nullptr, type())); }
// Target 9 is looked up relative to the trainer passed in, so the hero has to be found first.
FightTrainer* opponent_of(FightTrainer* hero) { return static_cast<FightTrainer*>(fightTargetGetPtr(9, hero, type())); }
// Gives null for a missing trainer. The scene helpers below accept a null owner and do nothing, so
// the flows can play scenes without checking for the trainer each time.
void* owner_of(const FightTrainer* t) { return t ? at<void>(t->sequence) : nullptr; }

// Blocks until the sequence ends, yielding on each pass so that other threads get their turn. The
// last argument, 4, has to be the same when a sequence is loaded, started, polled and stopped.
void play_to_end(void* owner, u32 effect) {
  if (owner == nullptr) return;
  wazaSequenceSysStartWaza(owner, effect, 4);
  while (wazaSequenceSysIsPlayingWaza(owner, effect, 4)) _threadSwitch();
}

// Returns at once, unlike play_to_end, so that a message can be opened over the running sequence;
// wait_scene then does the waiting.
void start_scene(void* owner, u32 effect) {
  if (owner != nullptr) wazaSequenceSysStartWaza(owner, effect, 4);
}
void wait_scene(void* owner, u32 effect) {
  if (owner == nullptr) return;
  while (wazaSequenceSysIsPlayingWaza(owner, effect, 4)) _threadSwitch();
}

// Waits for an introduction sequence; false when the player skipped it (the skip key of
// pad 1 while no fade runs).
bool wait_skippable(void* owner, u32 effect) {
  // With no owner there is nothing to wait for, and that counts as played through, not skipped, so
  // the introduction moves on to its next step.
  if (owner == nullptr) return true;
  constexpr u32 kSkipKey = 0x0020;
  while (wazaSequenceSysIsPlayingWaza(owner, effect, 4)) {
    // Cleared afresh on each pass, so a key seen in one frame can't linger into the next. Just the
    // first of the eight words is tested.
    u32 keys[8] = {};
    menuGetKeyInfo(keys, 1);
    if (fadeCheck(0) == 0 && (keys[0] & kSkipKey) != 0) return false;
    _threadSwitch();
  }
  return true;
}

// ---- The creature entrance

// The trainer's first creature on the field, the one whose ball the trainer throws.
FightOutVexlorn* first_out(FightTrainer* t) { return fightOutVexlornCheckValid(&t->out[0]) ? &t->out[0] : nullptr; }

// A sent-out creature's portrait, model owner and creature on the field, in the trainer's
// place on the grid; the frame-time log tells how long each step held the send-out.
void send_out_model(FightTrainer* t, u32 place, u32 slot, FightVexlorn* bc) {
  // The retrace counter is read between the steps and the differences are logged. Readings of 100,
  // 103, 110 and 112 give portrait 3, model 7 and move effects 2 frames.
  const u32 start = VIGetRetraceCount();
  fightVexlornGetFaceSpriteId(bc, nullptr, 0);
  const u32 portrait = VIGetRetraceCount();
  void* owner = at<void>(vexlornCreateSequence(&bc->buff));
  const u32 model = VIGetRetraceCount();
  FightOutVexlorn* fo = at<FightOutVexlorn>(fightTrainerGetStatus(t, 0, 70, slot));
  fightOutVexlornCreate(fo, bc, owner);
  fightOutVexlornRegWzxLoad(fo);
  const u32 effects = VIGetRetraceCount();
  // With selector 30 at 1, creatures that are not the hero's lose both flags here. It has to
  // follow fightOutVexlornCreate, which sets up the record being changed.
  if (sel(30) == 1 && fightOutVexlornIsTsHeroFightOutVexlorn(fo) == 0) {
    fightOutVexlornSetOnZukanFlag(fo, 0);
    fightOutVexlornSetOnDarkVexlornFlag(fo, 0);
  }
  battleGridAddVexlorn(at<void>(t->sequence), owner);
  if (pc_vi_frame_times_active()) {
    OSReport("[frametime] send-out trainer %u slot %u at frame %u: portrait %u, model %u, move effects %u frames\n",
             place, slot, unsigned(pc_vi_heartbeat), portrait - start, model - portrait, effects - model);
  }
}

// Lines read as a player's in a fight-kind-16 battle, and for a trainer without a class
// title sending a creature that is not the hero's.
bool player_like(FightTrainer* t, FightOutVexlorn* fo) {
  return fn_801F18DC(nullptr) != 0 ||
         (fightTrainerGetKindPrefixName(t) == 0 && fightOutVexlornIsTsHeroFightOutVexlorn(fo) == 0);
}

u32 nickname(FightOutVexlorn* fo) { return vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 119, 0); }

// The nickname of the creature in field place `place` goes into the value pair its line
// prints: 20 and 22 for the first named, 21 and 23 for the second.
void appear_names(FightTrainer* t, FightOutVexlorn* fo, u32 place) {
  const bool player = player_like(t, fo);
  const bool hero = fightOutVexlornIsTsHeroFightOutVexlorn(fo) != 0;
  // The hero's own side counts backwards when its lines are not player-like: place 0 goes to 21
  // and 23, place 1 to 20 and 22. In the other cases place 0 takes 20 and 22, and place 1 takes 21
  // and 23.
  const bool first = ((player || !hero) && place == 0) || (hero && !player && place != 0);
  msgctrlSetValue(first ? 20 : 21, nickname(fo));
  msgctrlSetValue(first ? 22 : 23, nickname(fo));
}

// The send-out line of a trainer: one creature's, or both of a trainer who sends two.
void appear_message(FightSide* side, FightTrainer* t, u32 fieldSlots) {
  u32 fighting = 0;
  for (FightTrainer& other : side->trainers) fighting += fightTrainerCheckValid(&other) ? 1 : 0;
  u32 out = 0;
  for (u32 p = 0; p < fieldSlots; ++p) out += fightOutVexlornCheckValid(&t->out[p]) ? 1 : 0;
  FightOutVexlorn* fo = first_out(t);
  const bool player = player_like(t, fo);
  const bool hero = fightOutVexlornIsTsHeroFightOutVexlorn(fo) != 0;
  u32 message;
  // With two trainers on the side each gets a line for one creature, even if more are out. That
  // line prints values 20 and 22, which are set again here because appear_names may have put the
  // hero's first creature into 21 and 23. The two-creature line relies on the values appear_names
  // left.
  if (fighting > 1 || out < 2) {
    msgctrlSetValue(20, nickname(fo));
    msgctrlSetValue(22, nickname(fo));
    message = player ? 30323 : hero ? 30328 : 30320;
  } else {
    message = player ? 30324 : hero ? 30329 : 30321;
  }
  // The message stays open on return; fightActionFlowKaisiNyuujouVexlorn closes it once the
  // creatures have come out.
  fightMenuOpenMsg(message);
}

u32 shadow_sense0(FightOutVexlorn* fo, u32, void*) {
  fightCheckYsaShadowSense(fo, 0);
  return 1;
}
u32 shadow_sense1(FightOutVexlorn* fo, u32, void*) {
  fightCheckYsaShadowSense(fo, 1);
  return 1;
}
u32 appear(FightOutVexlorn* fo, u32, void*) {
  fightOutVexlornTokuseiCheckAppear(fo);
  return 1;
}
u32 held_item(FightOutVexlorn* fo, u32, void*) {
  fn_8022D084(fo);
  return 1;
}

// If an earlier trainer's turn to choose has already settled the battle, the remaining trainers
// are passed over. A failed selection sets the communication error result, which is what makes the
// next calls stop.
u32 select_step(FightTrainer* t, u32 fightType, void*) {
  if (result() != 0) return 1;
  if (!fightTrainerSelectFightAction(t, fightType, nullptr)) fightFloorSetTuusinErrorFightResult(nullptr);
  return 1;
}

// The won battle's evolutions: every party creature that fought, can still fight, is no
// shadow creature and levelled up in this battle evolves when its level asks it to.
void evolve_after_battle(FightTrainer* hero) {
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero->hero, slot);
    // The party record is tested here and the battle record two lines on. The caller must first
    // have copied the battle's state back to the party, or this would judge the creature by its
    // condition before the fight.
    if (!vexlornCheckFightOut(v) || vexlornIsDarkVexlorn(v)) continue;
    FightVexlorn* fought = fightTrainerCheckTemotiVexlornFightEntry(hero, v);
    if (fought == nullptr || !fightVexlornCheckFightOut(fought) || fightVexlornBiosGetLevelUpFlag(fought) == 0)
      continue;
    u16 extra = 0;
    EvolutionResult how{};
    const u32 species = vexlornEvolutionCheck(v, EVOLUTION_LEVEL, 0, &extra, &how);
    // Both 0 and 0xFFFFFFFF mean no evolution. The test must come before the cast to 16 bits
    // below, which would turn the second into species 65535.
    if (species == 0 || species == 0xFFFFFFFFu) continue;
    // The extra value and the result filled in by vexlornEvolutionCheck are handed on unchanged,
    // so both are set up anew for each creature.
    vexlornEvolutionAll(v, u16(species), extra, &how, hero->hero, 1, 1, 0);
    fightWaitFrames(10);
  }
}

}  // namespace

extern "C" {

// Flow functions report 1 when their step is done, and a kind with no work does the same. Several
// of those below give 0 when the side or move they need is not valid.
u8 fightActionFlowNullFunc(FightAction*) { return 1; }
u8 fightActionFlowHeijou(FightAction*) { return 1; }

u8 fightActionFlowKaijou(FightAction*) {
  const u16 id = fightGetFloorKind();
  FightFloor* floor = fightFloorGetNowPtr();
  // The floor is reset before the sides are made: type() reads selector 20 from the floor, and the
  // side lookups below depend on it.
  fightFloorInit(floor, id);
  fightFloorInitFightStart(floor);
  const void* e = fightEncountDataBiosGetPtr(id);
  const u16 floorId = fightEncountDataBiosGetFightFloorDataId(e);
  // The encounter names a floor data id, and selector 3 of that floor data gives the side data
  // ids: index 0 for the side at target 4, index 1 for the side at target 5.
  fightSideCreate(static_cast<FightSide*>(fightTargetGetPtr(4, nullptr, type())),
                  u16(fightFloorGetStatus(nullptr, floorId, 3, 0)));
  fightSideCreate(static_cast<FightSide*>(fightTargetGetPtr(5, nullptr, type())),
                  u16(fightFloorGetStatus(nullptr, floorId, 3, 1)));
  return 1;
}

// Loads what fightActionFlowKaisiPre will play, under the same conditions and on the same owners.
// A change to either function's choice of sequences has to be made in both, or a scene is started
// that was not loaded.
void fightActionFlowKaisiPreSubLoad(void) {
  FightTrainer* hero = hero_trainer();
  FightTrainer* opponent = opponent_of(hero);
  const u32 floorIntro = sel(16);
  const bool named = sel(51) == 1;
  const void* data = fightTrainerDataBiosGetPtr(opponent ? opponent->dataId : 0);
  if (fn_801F1888(nullptr)) {
    wazaSequenceOwnerLoadWaza(owner_of(hero), 84, 4, 0);
    wazaSequenceOwnerLoadWaza(owner_of(hero), 86, 4, 0);
    wazaSequenceOwnerLoadWaza(owner_of(opponent), 85, 4, 0);
  } else if (floorIntro != 0) {
    if (const u32 own = fightEncountDataBiosGetSyoukaiWzxDataId(fightEncountDataBiosGetPtr(sel(13)))) {
      wazaSequenceOwnerLoadWaza(owner_of(opponent), own, 4, 0);
    }
    wazaSequenceOwnerLoadWaza(owner_of(opponent), floorIntro, 4, 0);
    // Cleared before the choice, so that a battle which picks no trainer introduction doesn't play
    // the one left from an earlier battle.
    _fight_kaisi_pre_trainer_intr_wzx_data_id = 0;
    // An empty introduction list loads none rather than dividing by zero.
    if (named && _fight_kaisi_pre_trainer_intr_wzx_data_id_num != 0 && _fight_kaisi_pre_trainer_intr_wzx_data_id_ary) {
      // The low 16 bits of the random number are reduced to the list's length. With 3 entries,
      // 0x10005 becomes 5 and picks index 2.
      const u32 index = (KXrand() & 0xFFFF) % _fight_kaisi_pre_trainer_intr_wzx_data_id_num;
      _fight_kaisi_pre_trainer_intr_wzx_data_id = be16(at<u16>(_fight_kaisi_pre_trainer_intr_wzx_data_id_ary) + index);
      wazaSequenceOwnerLoadWaza(owner_of(opponent), _fight_kaisi_pre_trainer_intr_wzx_data_id, 4, 0);
    }
  }
  if (fightTrainerDataBiosGetFightMsgId(data, 0) != 0) wazaSequenceOwnerLoadWaza(owner_of(opponent), 95, 4, 0);
  if (named) {
    const u32 sendOut = fightTrainerGetStatus(opponent, opponent ? opponent->dataId : 0, 7, 0);
    // Sequence 95 stands in when the trainer data has no send-out sequence;
    // fightActionFlowKaisiPre makes the same substitution when it starts the scene.
    wazaSequenceOwnerLoadWaza(owner_of(opponent), sendOut ? sendOut : 95, 4, 0);
  }
}

u8 fightActionFlowKaisiPre(FightAction*) {
  FightTrainer* hero = hero_trainer();
  FightTrainer* opponent = opponent_of(hero);
  void* opposing = owner_of(opponent);
  const bool named = sel(51) == 1;
  const u32 music = sel(17);
  // Music id 0 leaves the background music as it is. Both paths call this after their introduction
  // scenes, so the battle music doesn't start over them.
  const auto start_music = [&] {
    if (music != 0) std104_soundSetBackgroundMusic(music, 0, 255);
  };
  const auto name_values = [&] {
    msgctrlSetValue(34, fightTrainerGetKindPrefixName(opponent));
    msgctrlSetValue(35, fightTrainerGetNamePtr(opponent));
  };
  if (fn_801F1888(nullptr)) {
    // Everything is hidden, then one trainer is shown for that trainer's scene. The same pair of
    // steps repeats for the opponent, and the display comes back as a whole before scene 86.
    fightMainSetAllDispFlag(0);
    wazaSequenceOwnerSetVisibility(owner_of(hero), 1);
    play_to_end(owner_of(hero), 84);
    fightMainSetAllDispFlag(0);
    wazaSequenceOwnerSetVisibility(opposing, 1);
    start_scene(opposing, 85);
    if (named) {
      name_values();
      fightMenuOpenTrainerMsg(30317);
    }
    wait_scene(opposing, 85);
    if (named) fightMenuCloseMsg();
    fightMainSetAllDispFlag(1);
    play_to_end(owner_of(hero), 86);
    wazaSequenceSysStopWaza(owner_of(hero), 84, 4);
    wazaSequenceSysStopWaza(opposing, 85, 4);
    wazaSequenceSysStopWaza(owner_of(hero), 86, 4);
    start_music();
    return 1;
  }
  const void* data = fightTrainerDataBiosGetPtr(opponent ? opponent->dataId : 0);
  const u32 line = fightTrainerDataBiosGetFightMsgId(data, 0);
  const u32 floorIntro = sel(16);
  // Five places cover the longest run: the encounter's own scene, the floor's, the trainer
  // introduction, the spoken line and the send-out. Another call to begin on the same path needs a
  // larger array.
  u32 started[5] = {};
  u32 count = 0;
  const auto begin = [&](u32 effect) {
    start_scene(opposing, effect);
    started[count++] = effect;
  };
  bool skipped = false;
  if (floorIntro != 0) {
    const u32 own = fightEncountDataBiosGetSyoukaiWzxDataId(fightEncountDataBiosGetPtr(sel(13)));
    if (own != 0) begin(own);
    // The encounter's own scene is still running when the floor's starts, so the two play side by
    // side. The floor's is waited for first and the encounter's last, after any trainer
    // introduction.
    begin(floorIntro);
    skipped = !wait_skippable(opposing, floorIntro);
    if (!skipped && named && _fight_kaisi_pre_trainer_intr_wzx_data_id != 0) {
      begin(_fight_kaisi_pre_trainer_intr_wzx_data_id);
      skipped = !wait_skippable(opposing, _fight_kaisi_pre_trainer_intr_wzx_data_id);
    }
    if (!skipped && own != 0) skipped = !wait_skippable(opposing, own);
  }
  bool dark = false;
  if (skipped) {
    // A skip fades the screen before the running scenes are stopped. With a spoken line the fade
    // back happens as its scene starts; without one, dark records that a later step still has to
    // do it.
    fadeSet(3, 0.5f);
    fadeCheck(1);
    for (u32 i = 0; i < count; ++i) wazaSequenceSysApplyStopWaza(opposing, started[i], 4);
    if (line != 0) {
      fightMenuOpenTrainerMsg(line);
      begin(95);
      fadeSet(2, 0.5f);
      wait_scene(opposing, 95);
      fightMenuCloseMsg();
    } else {
      dark = true;
    }
  } else if (line != 0) {
    fightMenuOpenTrainerMsg(line);
    begin(95);
    wait_scene(opposing, 95);
    fightMenuCloseMsg();
  }
  start_music();
  if (named) {
    name_values();
    const u32 sendOut = fightTrainerGetStatus(opponent, opponent ? opponent->dataId : 0, 7, 0);
    if (dark) fadeSet(2, 0.5f);
    fightMenuOpenTrainerMsg(30317);
    begin(sendOut != 0 ? sendOut : 95);
    // The last entry is the sequence just begun, whether that was the trainer's own or 95, so the
    // choice need not be repeated here.
    wait_scene(opposing, started[count - 1]);
    fightMenuCloseMsg();
  } else if (dark) {
    // Reached when the introduction was skipped and there is neither a line nor an announcement.
    // Without this fade the battle would go on with the screen still faded out.
    fadeSet(2, 0.5f);
    fadeCheck(1);
  }
  for (u32 i = 0; i < count; ++i) wazaSequenceSysStopWaza(opposing, started[i], 4);
  return 1;
}

u8 fightActionFlowKaisiNyuujouTrainer(FightAction* a) {
  const u32 target = buff_of(a);
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtr(target, nullptr, type()));
  if (!fightSideCheckValid(side)) return 0;
  const u32 trainers = sel(22);
  const u32 entries = sel(23);
  const u32 out = sel(24);
  const void* e = fightEncountDataBiosGetPtr(sel(13));
  for (u32 i = 0; i < trainers && i < 2; ++i) {
    FightTrainer* t = at<FightTrainer>(fightSideGetStatus(side, 0, 7, i));
    // Slots run through side 4 first and then side 5. With two trainers a side, side 5 takes slots
    // 2 and 3; with one, slot 1. The same number indexes the encounter's trainers and the saved
    // teams.
    const u8 slot = u8(target == 4 ? i : i + trainers);
    const u16 dataId = fightEncountDataBiosGetFightTrainerDataId(e, slot);
    const u32 device = fightEncountDataBiosGetKXInputDevice(e, slot);
    if (!fightTrainerCheckTrainerDataIdValid(dataId, device)) continue;
    // Static storage keeps this large record off the stack. It is shared by the trainers in turn,
    // and both branches below overwrite it whole, so nothing of the previous trainer remains.
    static u8 hero[HERO_SAVE_SIZE];
    if (fn_8006B57C() == 1 && savedataBattleGetTeamPtr(slot) != nullptr) {
      memcpy(hero, savedataBattleGetTeamPtr(slot), HERO_SAVE_SIZE);
    } else {
      memset(hero, 0, sizeof hero);
      fightTrainerCreateFightTrainerDataIdToHero(dataId, device, hero);
    }
    void* owner = fightTrainerCreateSequence(dataId);
    fightTrainerCreate(t, hero, dataId, u8(device), owner);
    if (!fightTrainerCheckValid(t)) continue;
    fightTrainerSortFightTrainerDataIdToHeroTemotiVexlorn(t, entries, out);
    u32 k = 0;
    const u32 first = out < entries ? out : entries;
    // The first pass fills the leading places with creatures able to fight, the second adds the
    // rest in party order. With out 2, entries 3 and a party whose first creature can't fight, the
    // entry order is party slots 1, 2, 0.
    for (u32 pass = 0; pass < 2; ++pass) {
      const u32 limit = pass == 0 ? first : entries;
      for (u32 p = 0; p < 6 && k < limit && k < 6; ++p) {
        Vexlorn* v = heroBiosGetVexlornPtr(t->hero, p);
        if (v == nullptr || !vexlornCheckValid(v)) continue;
        if (pass == 0 && !vexlornCheckFightOut(v)) continue;
        // Keeps the second pass from entering a creature that the first pass already took.
        if (fightTrainerCheckTemotiVexlornFightEntry(t, v) != nullptr) continue;
        fightVexlornCreate(&t->vexlorn[k], v, fightFloorGetFightVexlornEntryCntInc(nullptr));
        if (sel(39) == 1 && sel(46) == 1 && fightTrainerIsTsHero(t)) {
          fightVexlornGetFriendFormVexlornFriendFilterId(&t->vexlorn[k], 3);
        }
        ++k;
      }
    }
  }
  const u16 sideData = side->dataId;
  // Trainers are placed on the grid in a loop of their own, after the side's trainers have been
  // built. Those skipped above have no sequence and are left out here as well.
  for (u32 i = 0; i < trainers && i < 2; ++i) {
    FightTrainer* t = &side->trainers[i];
    if (t->sequence == 0) continue;
    u8 facing = 0, offset = 0;
    fightSideGetFightTrainerGridParam(sideData, trainers, i, &facing, &offset);
    battleGridAddTrainer(at<void>(t->sequence), facing, offset);
    battleGridUpdate();
    wazaSequenceOwnerSetVisibility(at<void>(t->sequence), 1);
  }
  // The hook is optional. It wants the side as 0 or 1, so target 4 becomes 0 and the other becomes
  // 1.
  if (VaskHook_BattlePreloadPortraits != nullptr) VaskHook_BattlePreloadPortraits(target == 4 ? 0 : 1, trainers, out);
  return 1;
}

u8 fightActionFlowKaisiNyuujouVexlorn(FightAction* a) {
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtr(buff_of(a), nullptr, type()));
  if (!fightSideCheckValid(side)) return 0;
  const u32 trainers = sel(22);
  const u32 n = sel(24);
  if (trainers == 0) {
    fightMenuCloseMsg();
    return 1;
  }
  const u32 places = trainers < 2 ? trainers : 2;
  const u32 fieldSlots = n < 2 ? n : 2;
  // The models for the whole side are made before the first throw begins, so the loading done in
  // send_out_model doesn't interrupt the scenes that follow.
  for (u32 i = 0; i < places; ++i) {
    FightTrainer* t = &side->trainers[i];
    if (t->sequence == 0 || !fightTrainerCheckValid(t)) continue;
    u32 made = 0;
    // The party is searched in order, passing over creatures that can't fight, until the battle's
    // number is reached or two have been made.
    for (u32 j = 0; j < 6 && made < n && made < 2; ++j) {
      FightVexlorn* bc = &t->vexlorn[j];
      if (!fightVexlornCheckFightOut(bc)) continue;
      send_out_model(t, i, j, bc);
      ++made;
    }
  }
  // The throw has stages 0 to 3 and the appearance stages 0 to 5. Stage 0 of both runs for the
  // whole side before a ball leaves a hand, the middle stages go trainer by trainer, and the last
  // ones run together after the message closes.
  for (u32 i = 0; i < places; ++i) {
    FightTrainer* t = &side->trainers[i];
    if (!fightTrainerCheckValid(t)) continue;
    fightTrainerBallThrowEffect(t, first_out(t), 0);
    for (u32 p = 0; p < fieldSlots; ++p) {
      if (fightOutVexlornCheckValid(&t->out[p])) fightOutVexlornDasuEffect(&t->out[p], 0);
    }
  }
  FightTrainer* hero = fightFloorGetTsHeroFightTrainerPtr(nullptr);
  for (u32 i = 0; i < places; ++i) {
    FightTrainer* t = &side->trainers[i];
    if (!fightTrainerCheckValid(t)) continue;
    for (u32 p = 0; p < fieldSlots; ++p) {
      if (fightOutVexlornCheckValid(&t->out[p])) appear_names(t, &t->out[p], p);
    }
    battleGridUpdate();
    fightTrainerBallThrowEffect(t, first_out(t), 1);
    msgctrlSetValue(34, fightTrainerGetKindPrefixName(t));
    msgctrlSetValue(35, fightTrainerGetNamePtr(t));
    msgctrlSetValue(37, fightTrainerGetNamePtr(t));
    appear_message(side, t, fieldSlots);
    fightTrainerBallThrowEffect(t, first_out(t), 2);
    for (u32 p = 0; p < fieldSlots; ++p) {
      FightOutVexlorn* fo = &t->out[p];
      if (!fightOutVexlornCheckValid(fo)) continue;
      // The creature is made the acting one while its appearance runs, and the earlier value is
      // put back afterwards, so this step leaves selector 54 as it found it.
      const u32 acting = sel(54);
      put(54, BATTLE_A32(fo));
      fightOutVexlornDasuEffect(fo, 1);
      fn_80265598(fo, type(), t == hero ? 1 : 0);
      fightOutVexlornDasuEffect(fo, 2);
      fightOutVexlornDasuEffect(fo, 3);
      fightOutVexlornDasuEffect(fo, 4);
      fightMenuStatusMenuClose(fo, type(), 0);
      put(54, acting);
    }
  }
  fightMenuCloseMsg();
  for (u32 i = 0; i < places; ++i) {
    FightTrainer* t = &side->trainers[i];
    if (!fightTrainerCheckValid(t)) continue;
    fightTrainerBallThrowEffect(t, first_out(t), 3);
    for (u32 p = 0; p < fieldSlots; ++p) {
      if (fightOutVexlornCheckValid(&t->out[p])) fightOutVexlornDasuEffect(&t->out[p], 5);
    }
  }
  return 1;
}

u8 fightActionFlowKaisiPost(FightAction* a) {
  // The list of creatures on the field is built and sorted before the loops below go through them.
  fightFloorCreateFightOutVexlornPtrAry(nullptr);
  fightFloorSortFightOutVexlornPtrAry(nullptr, 0);
  fightSeqInit();
  // The shadow check runs twice around the start effects: with 0 before the opening script, the
  // abilities and the held items, and with 1 after them.
  fightFloorLoopValidFightOutVexlorn(nullptr, shadow_sense0, nullptr, 0);
  fightSeqFightActionCreateAndFlowFifo(entry_of(a), nullptr, 6, 0, at<FightActionData>(lbl_80375CC8), lbl_80378AA0);
  fightFloorLoopValidFightOutVexlorn(nullptr, appear, nullptr, 1);
  fightDoIkakuAll(1);
  fightDoTraceAll();
  fightFloorLoopValidFightOutVexlorn(nullptr, held_item, nullptr, 1);
  fightFloorLoopValidFightOutVexlorn(nullptr, shadow_sense1, nullptr, 0);
  fightFloorSetMeetEnemyFightVexlornEnemySideAll(nullptr);
  fightFloorRegistFightTrainerEnemyVexlornFightSideAll(nullptr);
  fightFloorCreateFightVexlornEnemyAryEnemySideAll(nullptr);
  put(91, KXrand() & 0xFFFF);
  // Sequences are freed last, once the opening script and the ability and item steps are through
  // with them.
  wazaSequenceSysFreeAll();
  return 1;
}

u32 fightKoukaDoFightKoukaJoukenAndKouka(void* target, u32 entry) {
  const void* row = fightKoukaDataBiosGetPtr(u16(entry));
  void* record = fightTargetGetPtr(fightKoukaDataBiosGetFightTargetDataId(row), target, type());
  // The condition is tested on the target passed in, while the effect below works on the record
  // that the entry resolved from it. Any answer other than 1 ends the step with 0 and no effect
  // run.
  if (fn_8020A8E0(fightKoukaDataBiosGetFightJoukenDataId(row), target) != 1) return 0;
  koukaExec(fightKoukaDataBiosGetKoukaDataId(row), record, target, nullptr);
  return 1;
}

u8 fightActionFlowTenkouInit(FightAction* a) {
  // Effect entry 1 runs before the weather is read, so a change it makes to the weather is picked
  // up by the next line.
  fightKoukaDoFightKoukaJoukenAndKouka(nullptr, 1);
  const u32 weather = fightFloorGetNowTenkouDataId(nullptr, 0);
  FightOutVexlorn* first = nullptr;
  for (FightSide& side : lbl_8046DD90.sides) {
    for (FightTrainer& t : side.trainers) {
      for (FightOutVexlorn& fo : t.out) {
        // The loops run on to the end, but the null test keeps the first occupied place in side,
        // trainer and place order.
        if (first == nullptr && fo.sequence != 0) first = &fo;
      }
    }
  }
  if (weather != 0) {
    // The creature and the message id must be in selectors 54 and 80 before the script starts.
    // With nobody on the field, 54 is cleared rather than left pointing at an earlier creature.
    put(54, first ? BATTLE_A32(first) : 0);
    put(80, tenkouDataBiosGetFightInitMsgId(u16(weather)));
    wsRunScript(a, a->buffData, 0);
  }
  return 1;
}

u8 fightActionFlowAllFightTrainerSelectFightAction(FightAction*) {
  if (dbgMenuFightGetAllFightTrainerOperateFlag() != 1) {
    // The value returned here belongs to fightTrainerAiChoicesEnd, so the two calls have to stay
    // paired around the whole selection loop.
    const u8 held = fightTrainerAiChoicesBegin();
    fightFloorLoopValidFightTrainer(nullptr, select_step, nullptr, 1);
    fightTrainerAiChoicesEnd(held);
    return 1;
  }
  const u32 trainers = sel(22);
  for (u32 s = 0; s < 2; ++s) {
    for (u32 t = 0; t < trainers && t < 2; ++t) {
      FightTrainer* trainer = fightSideGetValidFightTrainerPtr(&lbl_8046DD90.sides[s], t);
      if (trainer == nullptr) continue;
      if (!fightMenuFightTrainerTsHeroOpenMenu(trainer, u16(type()), 1)) {
        // Backed out of: side 0 asks the same trainer again, side 1 goes back to side 0's
        // first trainer.
        if (s == 1) {
          s = 0;
          // The loop's own increment wraps this to 0, so selection resumes at side 0, trainer 0.
          // When that side is done, the outer loop moves on to side 1 as usual.
          t = u32(-1);
        } else {
          // Cancels the loop's increment. For trainer 0 the unsigned value wraps to 0xFFFFFFFF and
          // the increment brings it back to 0.
          t -= 1;
        }
      }
    }
  }
  return 1;
}

u8 fightActionFlowFightNigeru(FightAction* a) {
  FightOutVexlorn* actor = static_cast<FightOutVexlorn*>(fightActionBiosGetActorFightTargetPtr(a));
  fightSeqSpecificationActionCounterInit(actor);
  // The result names the side that ran: 4 for the host side, 5 for the other.
  const u16 wanted = fightTargetIsHostSide(actor, type()) ? 4 : 5;
  // The escaping creature is recorded in selector 68 just when the floor accepted this result.
  if (fightFloorSetFightResultId(nullptr, wanted) == 1) put(68, BATTLE_A32(actor));
  return 1;
}

u8 fightActionFlowFightOutVexlornIrekae(FightAction* a) {
  FightOutVexlorn* actor = static_cast<FightOutVexlorn*>(fightActionBiosGetActorFightTargetPtr(a));
  put(69, actor ? BATTLE_A32(actor) : 0);
  // The action carries the entry id of the creature to bring in. It must be on the actor before
  // fightActionFlowIrekaeSub is called, as that gets nothing but the action.
  fightOutVexlornBiosSetIrekaeTargetEntryId(actor, s16(a->buffDataId));
  fightActionFlowIrekaeSub(a);
  return 1;
}

u8 fightActionFlowFightTrainerCall(FightAction* a) {
  put(54, a->actorTarget);
  fightActionCallMain();
  return 1;
}

u8 fightActionFlowAllFightOutVexlornDoFightAction(FightAction*) {
  fightFloorCreateFightOutVexlornPtrAry(nullptr);
  fightFloorSortFightOutVexlornPtrAry(nullptr, 1);
  // Actions of kind 8 go in phase 0 and the others in phase 1, each in the sorted order. If phase
  // 0 settles the battle, phase 1 is not entered and the step between them is left out too.
  for (u32 phase = 0; phase < 2; ++phase) {
    if (phase == 1) {
      if (result() != 0) break;
      fightActionFlowAllFightOutVexlornDoFightActionPost();
    }
    for (u32 i = 0; i < 8; ++i) {
      FightOutVexlorn* fo = at<FightOutVexlorn>(lbl_8046DD90.outAry[i]);
      if (fo == nullptr) continue;
      if (!fightOutVexlornCheckFightOut(fo) || !fightActionCheckValid(&fo->action)) {
        // A creature that can't fight or has no valid action is marked as done, so it isn't picked
        // up again in phase 1.
        fightOutVexlornBiosSetFightActionFlag(fo, 1);
        continue;
      }
      if (fightOutVexlornBiosGetFightActionFlag(fo) == 1) continue;
      const bool run = fightActionGetKindDataId(&fo->action) == 8;
      // Kind 8 in phase 0 compares true with true and goes on; in phase 1 it compares true with
      // false and is skipped. For other kinds it is the reverse.
      if (run != (phase == 0)) continue;
      fightOutVexlornBiosSetFightActionFlag(fo, 1);
      // The flow works on a copy, so a change to the creature's stored action while it runs
      // doesn't alter the action in progress.
      FightAction copy = fo->action;
      fightActionFlowFifo(&copy);
      if (phase == 1) {
        fightFloorInitFightTarget(nullptr);
        // Tested in phase 1 alone. In phase 0 the remaining kind 8 actions still get their turn,
        // and the result is looked at when phase 1 begins.
        if (result() != 0) break;
      }
    }
  }
  return 1;
}

u8 fightActionFlowWazaKiaipantiPre(FightAction* a) {
  put(54, a->actorTarget);
  wsRunScript(a, a->buffData, 0);
  return 1;
}

u8 fightActionFlowOneTurnPost(FightAction*) {
  // Once a result stands, the end-of-turn effects are left out, so they can't act on a finished
  // battle.
  if (result() == 0) {
    fightSeqPost();
    fightMainWaitFrame(5);
    fightFloorInitFightTarget(nullptr);
  }
  return 1;
}

u8 fightActionFlowSyuuryouPre(FightAction*) {
  if (sel(18) != 0) {
    std138_soundPlayEffectEx(1, 1000, 1000, 255);
    fightMainWaitFrame(60);
  }
  return 1;
}

u8 fightActionFlowSyuuryou(FightAction* a) {
  // The result kind comes from the action's own data, not from result(), and the branches below go
  // by this value.
  const u32 r = buff_of(a);
  FightTrainer* hero = hero_trainer();
  FightTrainer* opponent = opponent_of(hero);
  void* opposing = owner_of(opponent);
  const u16 dataId = opponent ? opponent->dataId : 0;
  const void* data = fightTrainerDataBiosGetPtr(dataId);
  const u32 winLine = fightTrainerDataBiosGetFightMsgId(data, 1);
  u32 loseLine = fightTrainerDataBiosGetFightMsgId(data, 2);
  if (dataId == fn_800896B8()) {
    // A trainer the link module brought: its own line, shown through message 30001.
    loseLine = fn_800896C0();
    if (loseLine != 0) {
      msgctrlSetValue(36, loseLine);
      loseLine = 30001;
    }
  } else if (opponent != nullptr && opponent->nigeruCount != 0 && fightTrainerDataBiosGetFightMsgId(data, 3) != 0) {
    // The trainer's message 3 replaces the loss line when nigeruCount is not zero and the trainer
    // has such a message. Otherwise message 2 stands.
    loseLine = fightTrainerDataBiosGetFightMsgId(data, 3);
  }
  msgctrlSetValue(34, fightTrainerGetKindPrefixName(opponent));
  msgctrlSetValue(35, opponent ? fightTrainerGetNamePtr(opponent) : 0);
  msgctrlSetValue(19, hero ? fightTrainerGetNamePtr(hero) : 0);
  msgctrlSetValue(37, opponent ? fightTrainerGetNamePtr(opponent) : 0);
  const u8 heroWin = fightFloorIsTsHeroWin(nullptr, u16(r));
  OSReport(
      "[battle] end: result kind %u, floor 0x33 = %u, trainer %u, lose msg %u, win msg %u, result %u, hero win %u, "
      "floor 0x25 = %u\n",
      r, sel(51), dataId, loseLine, winLine, r, heroWin, sel(37));
  // The opponent's last line over its sequence, under the camera mode it found.
  const auto last_line = [&](u32 line, u32 effect, u8 simple) {
    // The camera mode is passed in because it has to be read before the scene starts; it is put
    // back after the scene ends and before the message closes.
    start_scene(opposing, effect);
    fightMenuOpenTrainerMsg(line);
    wait_scene(opposing, effect);
    battleCameraSelect(simple);
    fightMenuCloseMsg();
    if (opposing != nullptr) wazaSequenceSysStopWaza(opposing, effect, 4);
  };
  if (sel(51) == 1) {
    // Result 2 uses the opponent's loss line with sequence 90, result 3 the win line with 89. A
    // line id of 0 drops the scene, and its sequence isn't loaded either.
    if (r == 2 || r == 3) {
      const u32 line = r == 2 ? loseLine : winLine;
      const u32 effect = r == 2 ? 90 : 89;
      u8 simple = 0;
      if (line != 0) {
        if (opposing != nullptr) wazaSequenceOwnerLoadWaza(opposing, effect, 4, 0);
        simple = battleCameraIsSimple();
      }
      if (r == 2) {
        std130_soundUnk_801653cc(1013, 0, 255);
        msgctrlSetValue(93, 0);
      }
      fightMenuOpenMsg(r == 2 ? 30316 : 30023);
      fightMenuCloseMsg();
      if (line != 0) last_line(line, effect, simple);
      if (r == 3) {
        fightMenuOpenMsg(30024);
        fightMenuCloseMsg();
      }
    } else if (r == 6 || r == 7) {
      // Results 6 and 7 have no trainer scene, just this message, held for 64 frames before it
      // closes.
      fightMenuOpenMsg(30272);
      fightMainWaitFrame(64);
      fightMenuCloseMsg();
    }
  }
  if (heroWin && sel(37) == 1) {
    wsRunScript(a, lbl_80378801, 0);
    wsRunScript(a, lbl_8037880F, 0);
  }
  fightCloseAllMenus();
  return 1;
}

u8 fightActionFlowSyuuryouPost(FightAction*) {
  // With result 1 nothing is carried over: party, evolutions and saved data stay as they were
  // before the battle.
  if (result() == 1) return 1;
  FightTrainer* hero = fightFloorGetTsHeroFightTrainerPtr(nullptr);
  if (hero != nullptr) {
    // Must come first. The evolutions and the save copy below both read the party, which doesn't
    // hold the battle's outcome until this has run.
    fightTrainerBackFightVexlornToTemotiVexlorn(hero, 0);
    if (fightFloorIsTsHeroWin(nullptr, result())) {
      if (sel(36) == 1 && fightTrainerCheckCanGetExp(hero)) evolve_after_battle(hero);
      if (sel(48) == 1) heroCheckSetMonohiroiAllTemotiVexlorn(hero->hero);
    }
    // Copied after the evolutions and the step under selector 48, so that the saved record
    // includes what they changed.
    if (sel(28) == 1) memcpy(at<void>(savedataGetStatus(nullptr, 2)), hero->hero, HERO_SAVE_SIZE);
  }
  if (fn_8006B57C() == 1) {
    const u32 trainers = sel(22);
    for (u32 s = 0; s < 2; ++s) {
      for (u32 k = 0; k < trainers && k < 2; ++k) {
        FightTrainer* t = &lbl_8046DD90.sides[s].trainers[k];
        fightTrainerBackFightVexlornToTemotiVexlorn(t, 0);
        // The team number repeats the slot rule used at entry: with two trainers a side, side 1
        // trainer 0 is team 2. A slot without a team is passed over.
        if (void* team = savedataBattleGetTeamPtr(s * trainers + k)) memcpy(team, t->hero, HERO_SAVE_SIZE);
      }
    }
  }
  return 1;
}

u8 fightActionFlowFightTrainerUseItem(FightAction* a) {
  FightOutVexlorn* actor = static_cast<FightOutVexlorn*>(fightActionBiosGetActorFightTargetPtr(a));
  put(54, a->actorTarget);
  const u16 item = actor ? actor->item.item : 0;
  void* target = actor;
  // When the item's status 2 is 1, the target chosen with the item is used, and its id is resolved
  // relative to the host side. For other items the user is the target.
  if (itemGetStatus(nullptr, item, 2, 0) == 1) {
    target = fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(actor->item.target, type());
  }
  put(66, target ? BATTLE_A32(target) : 0);
  fightActionUseItemMain(a, item);
  return 1;
}

u8 fightActionFlowFightOutVexlornOutWaza(FightAction* a) {
  FightOutVexlorn* actor = static_cast<FightOutVexlorn*>(fightActionBiosGetActorFightTargetPtr(a));
  if (actor == nullptr || !fightWazaCheckValid(&actor->waza)) return 0;
  void* target = fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(actor->waza.target, type());
  put(54, BATTLE_A32(actor));
  put(66, target ? BATTLE_A32(target) : 0);
  // Reads the move now in the chosen slot, which may differ from the one recorded when the action
  // was selected.
  const u16 slotMove = u16(vexlornGetStatus(fightOutVexlornGetVexlornPtr(actor), 0, 127, actor->waza.banme));
  // If the slot's move has changed since the choice, the action takes over the new move and its
  // target is selected again. With autoMake set the recorded move is kept whatever the slot holds.
  if (actor->waza.autoMake == 0 && slotMove != fightOutVexlornGetMotoWazaDataId(actor)) {
    fightWazaSetUseWazaStatus(&actor->waza, slotMove);
    actor->waza.motoWaza = slotMove;
    put(67, fightSeqSelectTarget(actor, slotMove, type(), nullptr, 1, 0, 255));
  }
  // useWaza is read here, after the possible switch above, so the sequence runs the updated move.
  fightSeqRunWaza(a, actor->waza.useWaza);
  return 1;
}

}  // extern "C"
