// The card room: its top menu, the collection of scanned cards and the run of card
// battles, a card read through the handheld for each step. The party's held items are put
// back after every battle, so that what card battles use or take stays out of the story.
#include <string.h>

#include "field/camera.h"
#include "field/field.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_msg.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "link/link.h"
#include "link/mirto_battle.h"
#include "link/mirto_matrix.h"
#include "link/tbx_boot.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "msg/kx_msg_engine.h"
#include "pelorin/os_stubs.h"
#include "records/game_tables.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "battle/fight_data.h"
#include "kx/data_decl.h"
#include "game/kx_gamedata.h"

namespace {

// Runs the card room as a state machine: mirtoMenuInit picks the first state, then mirtoBattleRun
// calls the step for room().state until a state at or below MIRTO_ROOM_LEAVE ends the visit. The
// collection pass and the run of battles both read cards through mirtoReadCard into the one
// mirtoCardData, so a step sees the latest card and the next read replaces it. The streak, held
// items and place name stay in the shared MirtoRoom record between steps. The collection pass
// keeps its results in the save, and a run accepts a card only when they hold it on its last
// level.
constexpr u32 kRoom = 915;
constexpr u32 kRoomCamera = 0x11171800;
constexpr u32 kTopMenu = 164;
constexpr u32 kRunMenu = 165;
constexpr u32 kMatrixMenu = 166;
constexpr u32 kAskMenu = 169;
constexpr f32 kFadeSeconds = 0.5f;
constexpr u32 kDefaultFloor = 33;
constexpr u16 kCancelSound = 967;
constexpr u16 kBestFanfare = 1230;
constexpr s32 kMessageKind = 2;

MirtoRoom& room() { return *mirtoRoom(); }

void say(u32 message) { winMsgOpen(kMessageKind, message, 1, 0); }

// A message answered in menu 169: the menu's result (-1 cancelled).
s32 ask(u32 message) {
  winMsgOpen(kMessageKind, message, 0, 0);
  const s32 answer = s32(menuOpenCustom(kAskMenu, windowGetActiveID(), nullptr, 0, 1, 0));
  winMsgClose(0);
  return answer;
}

void* hero() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }

// Items are kept by party slot, not by creature: restore_items gives slot k what slot k held here,
// so the party order must stay the same in between. An empty or invalid slot stores 0.
void backup_items() {
  for (u32 k = 0; k < 6; ++k) {
    Vexlorn* v = hero() != nullptr ? heroBiosGetVexlornPtr(hero(), k) : nullptr;
    room().heldItems[k] = v != nullptr && vexlornCheckValid(v) ? vexlornBiosGetItemDataId(v) : 0;
  }
}

// The backup is read but not used up, so one backup_items serves the restore after every battle of
// a pass.
void restore_items() {
  for (u32 k = 0; k < 6; ++k) {
    Vexlorn* v = hero() != nullptr ? heroBiosGetVexlornPtr(hero(), k) : nullptr;
    if (v != nullptr && vexlornCheckValid(v)) vexlornBiosSetItemDataId(v, room().heldItems[k]);
  }
}

void heal() { fn_801D0AFC(0); }

void heal_after_battle() {
  if (room().battleHappened != 0) heal();
  room().battleHappened = 0;
}

void clear_used() { memset(&room().used, 0, sizeof room().used); }

// The room's copy is set even when there is no save area. The save gets the capped value as 4
// bytes in the machine's order, and mirtoMenuInit reads them back from the same offset.
void store_best(u32 streak) {
  MirtoRoom& r = room();
  r.best = streak < MIRTO_STREAK_MAX ? streak : MIRTO_STREAK_MAX;
  if (u8* area = static_cast<u8*>(mirtoSaveArea(nullptr))) memcpy(area + MIRTO_STREAK_OFFSET, &r.best, 4);
}

// A text into the room's place name: at most 80 units and its end.
void set_place_from_message(u32 key) {
  u8* place = reinterpret_cast<u8*>(room().place);
  memset(place, 0, sizeof room().place);
  if (KXmsgGetText(place, MIRTO_PLACE_UNITS + 1, key) == nullptr) room().place[0] = 0;
}

// A battle-place card: where the next battles are and the name shown for it.
void take_place_card() {
  const MirtoData& card = mirtoCardData;
  room().floor = card.floor;
  // A name on the card wins. Without one, the name comes from the message in the floor's record,
  // and a floor with no record leaves it empty. The floor number is taken over in all three cases.
  if (card.place_name[0] != 0) {
    memset(room().place, 0, sizeof room().place);
    static_assert(sizeof card.place_name <= sizeof room().place, "place name");
    memcpy(room().place, card.place_name, sizeof card.place_name);
  } else if (const void* f = fightFloorDataBiosGetPtr(u16(card.floor))) {
    set_place_from_message(fightFloorDataBiosGetField(f, 1, 0));
  } else {
    room().place[0] = 0;
  }
}

// Only the card's last level counts: with level_max 3 that is level 2, so a card held on levels 0
// and 1 alone is not yet collected. A level_max of 0 is turned away first because it would ask for
// level -1.
bool card_collected(const MirtoData& card) {
  MirtoGridEntry* series = mirtoSaveFindSeries(nullptr, &card, FALSE);
  if (series == nullptr || card.level_max == 0) return false;
  const MirtoGridMatrixCell* cell = mirtoSaveGetCard(series, s32(card.level_max) - 1, card.pack, card.card);
  return cell != nullptr && cell->valid != 0;
}

void close_if_open(u32 menu) {
  if (menuIsCheck(menu)) menuCloseCustom(menu, 0, 1);
}

void open_run_screen() {
  close_if_open(kRunMenu);
  fadeSet(2, kFadeSeconds);
  menuOpen(kRunMenu, 0);
  fadeCheck(1);
}

void leave_run_screen() {
  fadeSet(3, kFadeSeconds);
  fadeCheck(1);
  close_if_open(kRunMenu);
}

void step_top() {
  MirtoRoom& r = room();
  if (r.fadeNeeded != 0) fadeSet(2, kFadeSeconds);
  const s32 choice = menuOpen(kTopMenu, 1);
  r.fadeNeeded = 1;
  if (choice == -1) {
    r.state = MIRTO_ROOM_COLLECT;
  } else if (choice == 1) {
    r.state = MIRTO_ROOM_NEW_RUN;
  } else {
    r.state = MIRTO_ROOM_LEAVE;
    soundStartSE(kCancelSound);
    say(15188);
  }
  fadeSet(3, kFadeSeconds);
  fadeCheck(1);
  close_if_open(kTopMenu);
}

void step_collect() {
  MirtoRoom& r = room();
  fadeSet(2, kFadeSeconds);
  menuOpenCustom(kMatrixMenu, 0, nullptr, 0, 0, 1, kx_addr32(r.place, __FILE__, __LINE__));
  backup_items();
  // A result of 2 means back to the matrix, so the pass starts again. 0 and 1 end the loop and
  // become the room's state as they are, which ties the return values of _sysvarsProcessData to
  // the MIRTO_ROOM_ numbers.
  s32 result = 2;
  while (result == 2) result = _sysvarsProcessData();
  r.state = result;
  heal();
  restore_items();
  if (r.byScript != 0) {
    r.state = MIRTO_ROOM_LEAVE;
  } else if (r.state != MIRTO_ROOM_LEAVE) {
    soundStartSE(kCancelSound);
    fadeSet(3, kFadeSeconds);
    fadeCheck(1);
    close_if_open(kMatrixMenu);
  }
}

// A card kind other than 0 or 1 matches no branch, so the state stays as it is and another card is
// read. The collection is checked first, so a card that is not collected does not reach
// mirtoUsedCardsCheckAndAdd.
void step_read() {
  MirtoRoom& r = room();
  const s32 read = mirtoReadCard();
  if (read == MIRTO_READ_FAILED) {
    r.state = MIRTO_ROOM_READ_FAILED;
  } else if (read == MIRTO_READ_CANCELLED) {
    r.state = MIRTO_ROOM_READ_CANCELLED;
  } else if (mirtoCardData.kind == 0) {
    if (!card_collected(mirtoCardData)) {
      r.state = MIRTO_ROOM_NOT_COLLECTED;
    } else {
      r.state = mirtoUsedCardsCheckAndAdd(&mirtoCardData) ? MIRTO_ROOM_ALREADY_USED : MIRTO_ROOM_ACCEPTED;
    }
  } else if (mirtoCardData.kind == 1) {
    r.state = MIRTO_ROOM_PLACE_CARD;
  }
}

void step_cancelled() {
  MirtoRoom& r = room();
  const s32 answer = ask(15242);
  // Cancelling the question goes on with the run, just as answer 1 does.
  if (answer == -1 || answer == 1) {
    r.state = MIRTO_ROOM_READ;
    return;
  }
  mirtoRecordBestStreak();
  heal_after_battle();
  restore_items();
  r.state = MIRTO_ROOM_TOP;
  leave_run_screen();
}

void step_accepted() {
  MirtoRoom& r = room();
  BOOL found = FALSE;
  s32 level = 0, trainer = -1;
  mirtoHistoryChooseOpponent(&found, &level, &trainer);
  if (trainer >= 0 && trainer < MIRTO_TRAINERS) mirtoHistoryAdd(found, level, &mirtoCardData.trainer[trainer]);
  // The message gets the number of the coming battle, 1 at streak 0, and it must be set before the
  // message opens. r.streak itself does not change here.
  const u32 next = r.streak < MIRTO_STREAK_MAX ? r.streak + 1 : MIRTO_STREAK_MAX;
  msgctrlSetValue(47, next);
  say(15198);
  if (r.streak == 0) heal();
  r.state = MIRTO_ROOM_BATTLE;
}

void step_lost() {
  MirtoRoom& r = room();
  r.rematch = 0;
  if (r.streak > r.best) {
    soundPlayFanfare(kBestFanfare, 0, 127);
    store_best(r.streak);
    say(15221);
  }
  clear_used();
  heal();
  const s32 answer = ask(15319);
  if (answer == 0) {
    // A new run backs up the items as this battle left them.
    r.state = MIRTO_ROOM_NEW_RUN;
    return;
  }
  r.state = MIRTO_ROOM_TOP;
  mirtoWait(0.5f);
  restore_items();
  leave_run_screen();
}

void leave_room() {
  MirtoRoom& r = room();
  // A floor change that is already pending takes precedence over the room's own link to floor 128.
  // Clearing runActive lets mirtoMenuInit set up the record again on the next visit.
  if (_floorChangeInfo.pendingFlag != 0) {
    floorBattleEndTerminateScripts();
  } else {
    floorLink(128, 0);
  }
  r.runActive = 0;
}


// ---- Card collection

bool present(MirtoGridEntry* series, const MirtoData& card, s32 level, s32 cardIndex) {
  const MirtoGridMatrixCell* cell = mirtoSaveGetCard(series, level, card.pack, cardIndex);
  return cell != nullptr && cell->valid != 0;
}

u32 levels_of(const MirtoData& card) { return card.level_max <= MIRTO_LEVELS_MAX ? card.level_max : MIRTO_LEVELS_MAX; }

// The `pack` argument is examined, not card.pack, so that level_complete can ask about each pack
// in turn. One missing card is enough to answer false.
bool pack_complete(MirtoGridEntry* series, const MirtoData& card, s32 level, s32 pack) {
  for (u32 c = 0; c < series->trainer_card_max && c < MIRTO_CARDS_MAX; ++c) {
    const MirtoGridMatrixCell* cell = mirtoSaveGetCard(series, level, pack, s32(c));
    if (cell == nullptr || cell->valid == 0) return false;
  }
  return card.pack >= 0;
}

bool level_complete(MirtoGridEntry* series, const MirtoData& card, s32 level) {
  for (u32 p = 0; p < series->pack_max && p < MIRTO_PACKS_MAX; ++p) {
    if (!pack_complete(series, card, level, s32(p))) return false;
  }
  return true;
}

u32 pack_text(u8 kind) {
  switch (kind) {
    case 1: return 15485;
    case 2: return 15487;
    case 3: return 15489;
    case 4: return 15491;
    case 5: return 15493;
    case 6: return 15496;
    case 7: return 15499;
    default: return 15484;
  }
}

void mark(const MirtoData& card, s32 level, s32 cardIndex, s32 mode, u16 sound) {
  menuMirtoMatrixSetTarget(card.series_number, level, card.pack, cardIndex, mode);
  if (sound != 0) soundStartSE(sound);
  mirtoWait(1.0f);
}

void reopen_matrix(const MirtoData& card, s32 level) {
  if (!menuIsCheck(kMatrixMenu)) {
    menuOpenCustom(kMatrixMenu, 0, nullptr, 0, 0, 1, kx_addr32(room().place, __FILE__, __LINE__));
  }
  menuMirtoMatrixSelectCard(card.series_number, level);
}

// Gives up the card on a level: true when the series went with it.
void give_up(MirtoGridEntry* series, const MirtoData& card, s32 level) {
  // TRUE comes back only when level 0 has just lost its last card; a card given up on a higher
  // level leaves the series in place. After a drop, `series` leads to a record with an empty name,
  // so callers must not go on using it.
  if (mirtoSaveRemoveCard(series, &card, level)) {
    menuMirtoMatrixNoteSeries();
    mirtoSaveDropEmptySeries(series);
    menuMirtoMatrixRebuild();
  }
}

const MirtoTrainerEntry* level_trainer(s8 index) {
  return index >= 0 && index < MIRTO_TRAINERS ? &mirtoCardData.trainer[index] : nullptr;
}

void give_reward(u16 item) {
  if (item == 0) return;
  // The first call returns the count that did not fit, and that count is passed to pcboxDelItem,
  // which returns what is still left. With 1 left and then 0, the player gets the message; with 1
  // left both times, only the log tells of it.
  s32 left = heroItemAddItemDataId(hero(), item, 1, -1);
  if (left > 0) left = pcboxDelItem(savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr()), item, u16(left));
  if (left <= 0) {
    msgctrlSetValue(45, item);
    say(17011);
  } else {
    KXlogWrite("_sysvarsProcessData: no room for reward item %d\n", int(item));
  }
}

// After a card: 2 when the player stops, 1 to read the next card.
s32 ask_next() {
  heal();
  restore_items();
  return ask(15228) != 0 ? 2 : 1;
}

// One card of a collection pass, read and in range: 0, 2, or 1 to read the next.
s32 collect_card() {
  const MirtoData& card = mirtoCardData;
  if (card.kind == 1) {
    take_place_card();
    menuMirtoMatrixSetTitle(room().place);
    msgctrlSetValue(77, kx_addr32(room().place, __FILE__, __LINE__));
    say(15189);
    return 2;
  }
  if (card.kind != 0) return 2;
  // The first card of a series creates its record, so null can mean that the section has no room
  // for it. The matrix is rebuilt because its list may have grown.
  MirtoGridEntry* series = mirtoSaveFindSeries(nullptr, &card, TRUE);
  menuMirtoMatrixNoteSeries();
  menuMirtoMatrixRebuild();
  if (series == nullptr) {
    say(15249);
    return 0;
  }
  const s32 levels = s32(levels_of(card));
  s32 level = -1;
  // Finds the lowest level without the card: one held on level 0 of three is played for level 1
  // next. level stays -1 when the card is on all of them.
  for (s32 l = 0; l < levels && level < 0; ++l) {
    if (!present(series, card, l, card.card)) level = l;
  }
  // levels == 0 must be tested first, or the last test would ask for level -1.
  if (levels == 0 || level < 0 || present(series, card, levels - 1, card.card)) {
    say(15192);
    return 2;
  }
  // A higher level opens only when the pack's leader is beaten on every level below: for level 2,
  // levels 0 and 1 are checked, and those without a leader are passed over. card.pack can index
  // the summary because present() found the card on level 0, which an out-of-range pack would not
  // allow.
  if (level == 1 || level == 2) {
    for (s32 l = 0; l < level; ++l) {
      const MirtoPageLayout* page = mirtoSaveGetLevel(series, l);
      if (level_trainer(card.leader_trainer[l]) == nullptr || page == nullptr) continue;
      if (page->summary[card.pack].cleared != 0) continue;
      msgctrlSetValue(49, pack_text(series->pack_kind[card.pack]));
      msgctrlSetValue(77, kx_addr32(card.level_name[l], __FILE__, __LINE__));
      msgctrlSetValue(87, kx_addr32(card.level_name[l + 1], __FILE__, __LINE__));
      menuMirtoMatrixSetTarget(card.series_number, l, card.pack, card.card, MIRTO_MATRIX_MARK_LEADER_FIRST);
      say(15195);
      return 2;
    }
  }
  // The card is stored before its battle, and give_up takes it out again if the player stops
  // trying. A pack, card or card_trainer index out of range is refused here, before any battle.
  if (!mirtoSaveSetCard(series, &card, level)) return 2;
  menuMirtoMatrixSetTarget(card.series_number, level, card.pack, card.card, MIRTO_MATRIX_MARK_ENTERED);
  soundStartSE(1221);
  mirtoWait(1.0f);
  say(15213);
  heal();
  restore_items();
  const MirtoTrainerEntry* trainer = level_trainer(card.card_trainer[level]);
  for (;;) {
    const u32 result = trainer != nullptr ? mirtoBuildTrainerEncounter(trainer, 8, nullptr) : 0;
    reopen_matrix(card, level);
    if (result == 2) break;
    heal();
    restore_items();
    // Only answer 0 tries the battle again; cancelling gives the card up too.
    if (ask(15216) != 0) {
      mark(card, level, card.card, MIRTO_MATRIX_MARK_GIVEN_UP, 1222);
      give_up(series, card, level);
      return 2;
    }
  }
  mark(card, level, card.card, MIRTO_MATRIX_MARK_WON, 0);
  mark(card, level, card.card, MIRTO_MATRIX_MARK_SETTLED, 966);
  soundPlayFanfare(972, 0, 127);
  heroAddVexlcoupon(hero(), 50);
  say(15218);

  const MirtoTrainerEntry* leader = level_trainer(card.leader_trainer[level]);
  // The cell just won is already valid, so the win that fills the pack brings on the leader at
  // once. The summary is also set before the battle and cleared after a loss.
  if (leader != nullptr && pack_complete(series, card, level, card.pack)) {
    mirtoSaveSetSummary(series, &card, level);
    menuMirtoMatrixSetTarget(card.series_number, level, card.pack, MIRTO_MATRIX_SUMMARY, MIRTO_MATRIX_MARK_ENTERED);
    soundStartSE(1221);
    mirtoWait(1.0f);
    say(15220);
    const u32 result = mirtoBuildTrainerEncounter(leader, 9, nullptr);
    reopen_matrix(card, level);
    // There is no second try against the leader, and the loss costs the card just won as well. The
    // pack is then incomplete, so that card must be scanned and won again to get back to the
    // leader.
    if (result != 2) {
      mark(card, level, MIRTO_MATRIX_SUMMARY, MIRTO_MATRIX_MARK_GIVEN_UP, 1222);
      mirtoSaveClearSummary(series, &card, level);
      mark(card, level, MIRTO_MATRIX_SUMMARY, MIRTO_MATRIX_MARK_SUMMARY_CLEARED, 1222);
      give_up(series, card, level);
      say(15224);
      return ask_next();
    }
    mark(card, level, MIRTO_MATRIX_SUMMARY, MIRTO_MATRIX_MARK_WON, 0);
    mark(card, level, MIRTO_MATRIX_SUMMARY, MIRTO_MATRIX_MARK_SETTLED, 966);
    soundPlayFanfare(972, 0, 127);
    heroAddVexlcoupon(hero(), 80);
    say(15222);
    give_reward(card.reward_item[level]);
  }
  // This is reached after a beaten leader, and also when no leader battle was due. Returning 0
  // skips ask_next, so the healing and the return of the items are left to step_collect.
  if (level_trainer(card.ex_trainer[level]) != nullptr && level_complete(series, card, level)) {
    soundPlayFanfare(1231, 0, 127);
    mirtoGridSetShadowVexlorn(nullptr, &card, level);
    msgctrlSetValue(77, kx_addr32(series->name, __FILE__, __LINE__));
    msgctrlSetValue(87, kx_addr32(card.level_name[level], __FILE__, __LINE__));
    say(15226);
    return 0;
  }
  return ask_next();
}

}  // namespace

extern "C" {

// Each turn adds the frame step divided by the rate, with 60 used for a rate of 0. At step 1 and
// rate 60, half a second takes about 30 turns, and each of them yields the thread.
void mirtoWait(f32 seconds) {
  f32 passed = 0.0f;
  // A frame step of 0 (a paused clock) still counts, so the wait ends.
  for (u32 frames = 0; passed < seconds && frames < 100000u; ++frames) {
    const u32 rate = fn_800D37CC();
    passed += f32(KXgetFrameStep()) / f32(rate != 0 ? rate : 60);
    _threadSwitch();
  }
}

void mirtoRoomReopenRun(void) { open_run_screen(); }

void mirtoRecordBestStreak(void) {
  MirtoRoom& r = room();
  if (r.streak <= r.best) return;
  soundPlayFanfare(kBestFanfare, 0, 127);
  store_best(r.streak);
  say(15245);
  mirtoWait(0.5f);
}

s32 mirtoReadCard(void) {
  TBXInit();
  tbxBootPrepare(0);
  s32 step = 1;
  bool watching = false;
  u32 watched = 0;
  u32 state = 0;
  // Each turn gives the current step to tbxBootRun and takes its answer as the next step, where 0
  // means stay. The switch handles the steps that show a message or end the read. Before
  // returning, steps 2, 19 and 21 wait for the thread if state is not 0, and step 20 waits in any
  // case.
  for (;;) {
    bool cancel = false;
    // The cancel key counts only while the window opened in step 18 is the active one. In that
    // step it just requests a stop, and the loop runs on until tbxBootRun reports a closing step.
    if (watching && windowGetActiveID() == watched) {
      const MenuKeyInfo* k = windowGetPortKeyInfo(0x01);
      if (k != nullptr && (k->pressedKeys & MENU_KEY_CANCEL) != 0) {
        if (step == 18) {
          tbxBootRequestStop();
        } else {
          cancel = true;
        }
      }
    }
    if (!cancel) {
      const s32 next = tbxBootRun(step, &state);
      _threadSwitch();
      if (next != 0) step = next;
    } else {
      step = 21;
    }
    switch (step) {
      case 2:
        say(15240);
        mirtoWait(2.0f);
        [[fallthrough]];
      case 19:
        soundStartSE(kCancelSound);
        if (state != 0) tbxBootWaitThread();
        say(15249);
        return MIRTO_READ_FAILED;
      case 17:
        say(15240);
        mirtoWait(2.0f);
        tbxBootRun(18, &state);
        step = 18;
        watching = false;
        break;
      case 18:
        if (!watching) {
          winMsgOpen(kMessageKind, 15246, 0, 0);
          watched = windowGetActiveID();
          watching = true;
        }
        break;
      case 20: {
        tbxBootWaitThread();
        const u8* data = tbxBootReply();
        // A refused card counts as cancelled, not failed: a run asks whether to go on instead of
        // closing the room, and the collection pass goes back to the matrix. Kind 0xFF keeps the
        // leftover record from passing as a collection card (0) or a place card (1).
        if (data == nullptr || !mirtoDecode(&mirtoCardData, data, MIRTO_CARD_BYTES)) {
          // The record holds whatever the card said; none of it may be used as an index.
          KXlogWrite("mirtoReadCard: the card was refused; the player is asked to scan again\n");
          mirtoCardData.kind = 0xFF;
          return MIRTO_READ_CANCELLED;
        }
        return MIRTO_READ_DONE;
      }
      case 21:
        if (state != 0) tbxBootWaitThread();
        soundStartSE(kCancelSound);
        winMsgClose(0);
        say(17645);
        return MIRTO_READ_CANCELLED;
      default: watching = false; break;
    }
  }
}

void mirtoMenuInit(void) {
  MirtoRoom& r = room();
  // While a run is active the record is left alone, so its state, streak and held items survive
  // when this callback runs again.
  if (r.runActive != 0) return;
  r.state = r.byScript != 0 ? MIRTO_ROOM_COLLECT : MIRTO_ROOM_TOP;
  cameraPlayAnime(std093_getCurrentGroupID(), kRoomCamera, 0, 1);
  const u32 music = r.byScript != 0 ? 1094 : 1229;
  if (std228_soundGetCurrentBackgroundMusic() != music) std104_soundSetBackgroundMusic(music, 0, 127);
  r.fadeNeeded = 0;
  r.battleHappened = 0;
  r.floor = kDefaultFloor;
  set_place_from_message(15569);
  const u8* area = static_cast<const u8*>(mirtoSaveArea(nullptr));
  u32 best = 0;
  if (area != nullptr) memcpy(&best, area + MIRTO_STREAK_OFFSET, 4);
  r.best = best < MIRTO_STREAK_MAX ? best : MIRTO_STREAK_MAX;
  if (r.resetRequest != 0) {
    // Only the series go: the EX trainer, the history and the best streak stay.
    if (mirtoSaveCountSeries(nullptr) > 0) {
      // The list ends at the first empty name, so this single write removes every series.
      if (MirtoGridEntry* first = mirtoSaveGetSeries(nullptr, 0)) first->name[0] = 0;
    }
    r.resetRequest = 0;
  }
}

void mirtoMenuExit(void) {}

s32 _sysvarsProcessData(void) {
  MirtoRoom& r = room();
  // While the matrix waits for the player's choice, the player pages through the
  // collection; reading a card and its battles take no paging.
  menuMirtoMatrixSetInput(TRUE);
  const u32 left = menuOpenCustom(kMatrixMenu, 0, nullptr, 0, 1, 1, u32(r.byScript));
  menuMirtoMatrixSetInput(FALSE);
  if (left != 0) return 1;
  // In a visit started by a script, 2 makes step_collect open the matrix again, and the card
  // reader below is not reached.
  if (r.byScript != 0) return 2;
  for (;;) {
    const s32 read = mirtoReadCard();
    if (read == MIRTO_READ_FAILED) return 0;
    if (read == MIRTO_READ_CANCELLED) return 2;
    const s32 next = collect_card();
    if (next != 1) return next;
  }
}

void mirtoBattleRun(void) {
  MirtoRoom& r = room();
  r.runActive = 1;
  // A step that leaves r.state unchanged is called again on the next turn, so each one has to set
  // the next state itself unless it wants that.
  for (;;) {
    switch (r.state) {
      case MIRTO_ROOM_TOP: step_top(); break;
      case MIRTO_ROOM_COLLECT: step_collect(); break;
      case MIRTO_ROOM_NEW_RUN:
        backup_items();
        r.streak = 0;
        r.rematch = 0;
        clear_used();
        open_run_screen();
        r.state = MIRTO_ROOM_READ;
        break;
      case MIRTO_ROOM_READ_FAILED:
        heal_after_battle();
        mirtoRecordBestStreak();
        say(15188);
        clear_used();
        restore_items();
        r.state = MIRTO_ROOM_LEAVE;
        break;
      case MIRTO_ROOM_READ: step_read(); break;
      case MIRTO_ROOM_READ_CANCELLED: step_cancelled(); break;
      case MIRTO_ROOM_PLACE_CARD:
        take_place_card();
        msgctrlSetValue(77, kx_addr32(r.place, __FILE__, __LINE__));
        say(15191);
        r.state = MIRTO_ROOM_READ;
        break;
      case MIRTO_ROOM_NOT_COLLECTED:
      case MIRTO_ROOM_ALREADY_USED:
        say(r.state == MIRTO_ROOM_NOT_COLLECTED ? 15194 : 15197);
        r.state = MIRTO_ROOM_READ;
        break;
      case MIRTO_ROOM_ACCEPTED: step_accepted(); break;
      case MIRTO_ROOM_BATTLE: mirtoBattleSelectCard(); break;
      case MIRTO_ROOM_LOST: step_lost(); break;
      case MIRTO_ROOM_WON: mirtoAwardCoupons(); break;
      case MIRTO_ROOM_REMATCH:
        say(r.streak < 31 ? 15199 : 15196);
        r.rematch = 1;
        r.state = MIRTO_ROOM_BATTLE;
        break;
      default:
        // States at or below MIRTO_ROOM_LEAVE end the loop here. A higher one without a case is
        // logged and changed to MIRTO_ROOM_LEAVE, so the next turn ends it instead of looping
        // forever.
        if (r.state <= MIRTO_ROOM_LEAVE) {
          leave_room();
          return;
        }
        KXlogWrite("mirtoBattleRun: state %d has no step; the room is left\n", int(r.state));
        r.state = MIRTO_ROOM_LEAVE;
        break;
    }
  }
}

void std202_warpToMenuRoom393(void) {
  // The flag must be set before the warp, because mirtoMenuInit chooses the first state and the
  // music by it. fn_80035DA0 clears it for the same reason.
  room().byScript = 1;
  std098_mapWarpToMenuRoom(kRoom);
  _threadSwitch();
}

void fn_80035DA0(void) {
  room().byScript = 0;
  floorLink(kRoom, 0);
  _threadSwitch();
}

// The collection pass answers from its own state; a menu that asks the processor for an
// answer has nothing further to raise.
void fn_800347B8(void) {}
void fn_800347C4(s32) { soundStartSE(38); }
void fn_800347E8(s32) { soundStartSE(38); }
void fn_8003480C(s32) { soundStartSE(38); }

}  // extern "C"

// The card room's record names its start, run and end callbacks.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "915", mirtoMenuInit);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "915", mirtoBattleRun);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "915", mirtoMenuExit);
