// The opponents of scanned-card battles: choosing the card's trainer that suits the party,
// the history of earlier opponents for rematches, the coupons a streak earns, and the
// trainer record and creature records the battle engine reads for the opponent. The EX
// trainer's battle from the field uses the same records.
#include "link/mirto_battle.h"

#include <string.h>

#include "battle/fight_dark.h"
#include "battle/fight_data.h"
#include "battle/fight_main.h"
#include "battle/fight_trainer_data.h"
#include "field/camera.h"
#include "field/field_natives.h"
#include "field/floor_read.h"
#include "kx/data_decl.h"
#include "kx/kx_log.h"
#include "kx/kx_math.h"
#include "kx/kx_sound.h"
#include "kx/kx_uses.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "effect/fade.h"
#include "msg/kx_msg_engine.h"
#include "people/people.h"
#include "records/game_tables.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"

// Chooses the opponent for a scanned-card battle and fills the trainer and creature records that
// the encounter reads. mirtoBattleSelectCard takes either a trainer from the decoded card or, for
// a rematch, a snapshot from the save's history, then hands it to mirtoBuildTrainerEncounter,
// which writes the records before it starts the battle. The result becomes the room's next state,
// and mirtoAwardCoupons advances the streak and decides whether a rematch or another card follows.
// The EX trainer takes its own path through std215_battleStartTrainerWithPrompt but writes the
// same trainer record, so each path rewrites or clears all six creature slots.
static_assert(sizeof(SysvarsOpponentSnapshot) == MIRTO_HISTORY_ENTRY_BYTES, "history entry");

// Pointers from card_trainer and card_creature lead into this record, so they describe whatever
// card was decoded last. Anything that must outlive the card, such as a history entry, has to copy
// the data.
MirtoData mirtoCardData;
// Each pair is looked up by its second byte and answers with its first.
u8 tbxLinkCharacterTable[16][2];

// The character table's pairs as stored (bytes), where the linked game's id reads them.
VASK_DATA_PLAIN(tbxLinkCharacterTable, 0, 32);
VASK_DATA_AT_CODE(tbxLinkCharacterTable, std213_tbxGetLinkedGameId, "address", 0);

namespace {

MirtoRoom s_room = {};
// A rematch's opponent, kept in static storage: the battle reads its name by a 32-bit
// address.
MirtoTrainerEntry s_rematch_trainer;
// Stands in for the card's creature array during a rematch: slot i here belongs to trainer slot i,
// with no index in between.
MirtoVexlornEntry s_rematch_creatures[4];

constexpr u32 kStreakMax = MIRTO_STREAK_MAX;
constexpr u16 kCardTrainerKind = 38;
constexpr u32 kRoomCamera = 0x11171800;

// Lays the entries straight over the save area's bytes, which is why the entry size is asserted
// above. Null when there is no save area, so callers test it first.
SysvarsOpponentSnapshot* history() {
  u8* area = static_cast<u8*>(mirtoSaveArea(nullptr));
  return area != nullptr ? reinterpret_cast<SysvarsOpponentSnapshot*>(area + MIRTO_HISTORY_OFFSET) : nullptr;
}

// Trainers name their creatures by signed index, with -1 for an empty slot. Any index outside the
// array gives null, so callers need only a null test.
const MirtoVexlornEntry* card_creature(s8 index) {
  return index >= 0 && index < MIRTO_VEXLORNS ? &mirtoCardData.vexlorn[index] : nullptr;
}

const MirtoTrainerEntry* card_trainer(s8 index) {
  return index >= 0 && index < MIRTO_TRAINERS ? &mirtoCardData.trainer[index] : nullptr;
}

// The highest level among a trainer's creatures on the card, 0 without any.
u32 top_level(const MirtoTrainerEntry* t) {
  u32 top = 0;
  for (u32 i = 0; t != nullptr && i < 4; ++i) {
    const MirtoVexlornEntry* c = card_creature(t->vexlorn[i]);
    if (c != nullptr && c->level > top) top = c->level;
  }
  return top;
}

// The values are unsigned, so the smaller is taken from the larger: levels 30 and 45 give 15 in
// either order instead of wrapping.
u32 distance(u32 a, u32 b) { return a > b ? a - b : b - a; }

// The best of scored candidates: the lowest score, an equal one taking the place of the
// one before it with a chance of one in the number of equals.
struct Closest {
  // -1 means nothing has been offered yet; the first candidate is then taken whatever its score.
  s32 best = -1;
  u32 score = 0;
  u32 ties = 0;
  void offer(s32 candidate, u32 s) {
    if (best < 0 || s < score) {
      best = candidate, score = s, ties = 1;
    } else if (s == score) {
      // Counting the newcomer first makes the draw even. With three equals the second replaces the
      // first one time in two and the third replaces the survivor one time in three, so each ends
      // up chosen one time in three.
      ++ties;
      if (_fadeEffectGetRandom(ties) == 0) best = candidate;
    }
  }
};

void clear_used() { memset(&s_room.used, 0, sizeof s_room.used); }

void restore_room_sound_and_camera() {
  cameraPlayAnime(std093_getCurrentGroupID(), kRoomCamera, 0, 1);
  const u32 music = s_room.byScript != 0 ? 1094 : 1229;
  // The track is set only when another one is current, so room music that is already right is left
  // alone.
  if (std228_soundGetCurrentBackgroundMusic() != music) std104_soundSetBackgroundMusic(music, 0, 127);
}

// The opponent of a history entry as a card trainer with its stored creatures.
void from_snapshot(const SysvarsOpponentSnapshot& h, MirtoTrainerEntry* t, MirtoVexlornEntry* creatures) {
  memset(t, 0, sizeof *t);
  memcpy(t->name, h.name, sizeof t->name);
  t->flag = h.flag;
  memcpy(t->item, h.item, sizeof t->item);
  t->layout = h.layout;
  t->ai = h.ai;
  t->trainer_class = h.trainer_class;
  for (u32 i = 0; i < 4; ++i) {
    // The snapshot's creatures are not on the current card, so an index would point at a stranger.
    // They are unpacked into the separate array, which mirtoBuildTrainerEncounter uses in place of
    // the indices.
    t->vexlorn[i] = -1;
    mirtoVexlornLoad(&creatures[i], h.vexlorn[i]);
  }
}

void write_trainer_record(u8 flag, u16 kind, u16 ai, u8 trainerClass, const u16* items) {
  void* tr = fightTrainerDataBiosGetPtr(MIRTO_TRAINER_RECORD);
  if (tr == nullptr) return;
  fightTrainerSet00(tr, flag);
  fightTrainerDataBiosSetKindDataId(tr, kind);
  fightTrainerSet06(tr, ai);
  fightTrainerSet10(tr, trainerClass);
  for (u32 i = 0; i < 4; ++i) fightTrainerSetU16Arr14(tr, i, items[i]);
}

// The trainer record's creature records, from its first one: null past the table.
void* trainer_creature_record(u32 slot) {
  const void* tr = fightTrainerDataBiosGetPtr(MIRTO_TRAINER_RECORD);
  if (tr == nullptr) return nullptr;
  // Creature records lie in one table; the trainer record holds the number of its first, and the
  // slot is added to that.
  return fightTrainerVexlornDataBiosGetPtr(u16(fn_801FCC3C(tr) + slot));
}

void clear_creature(void* record) {
  if (record != nullptr) fightTrainerVexlornDataBiosSetVexlornDataId(record, 0);
}

}  // namespace

extern "C" {

MirtoRoom* mirtoRoom(void) { return &s_room; }

// The highest level among the valid creatures in the six party slots. It starts at 1, so an empty
// party or a missing hero still gives a usable level for the distance comparisons.
u32 mirtoPartyLevel(void) {
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  u32 top = 1;
  for (u32 k = 0; hero != nullptr && k < 6; ++k) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, k);
    if (v != nullptr && vexlornCheckValid(v) && vexlornBiosGetLevel(v) > top) top = vexlornBiosGetLevel(v);
  }
  return top;
}

void mirtoBuildTrainerVexlorn(void* r, const MirtoVexlornEntry* c) {
  if (r == nullptr || c == nullptr) return;
  fightTrainerVexlornDataBiosSetVexlornDataId(r, c->species);
  fightTrainerVexlornDataBiosSetNickname(r, 0);
  fightTrainerVexlornDataBiosSetDarkVexlornFlag(r, c->shadow_id);
  // A shadow id of 0 means an ordinary creature, which has no shadow value to record.
  if (c->shadow_id != 0) darkVexlornSaveSet4A6(c->shadow_id, c->shadow_value);
  fightTrainerVexlornDataBiosSetLevel(r, c->level);
  for (u32 i = 0; i < 4; ++i) fightTrainerVexlornDataBiosSetWazaDataId(r, i, c->moves[i]);
  fightTrainerVexlornDataBiosSetItemDataId(r, c->item);
  // The signed casts matter here and below: the card decoder stores 0xFF or 0xFFFF for values
  // outside the fixed range, and these arrive as -1. An iv of 31 passes as 31, while 0xFF becomes
  // -1.
  fightTrainerVexlornDataBiosSetTokuseiFlag(r, s8(c->ability));
  for (u32 i = 0; i < 6; ++i) fightTrainerVexlornDataBiosSetStatusRnd(r, i, s8(c->iv[i]));
  for (u32 i = 0; i < 6; ++i) fightTrainerVexlornDataBiosSetStatusEffort(r, i, s16(c->ev[i]));
  fightTrainerVexlornDataBiosSetFriend(r, s16(c->friendship));
  fightTrainerVexlornDataBiosSetSexDataId(r, s8(c->sex));
  fightTrainerVexlornDataBiosSetSeikakuDataId(r, s8(c->nature));
  fightTrainerVexlornDataBiosSetKeyPlayerFlag(r, c->key_player);
  fightTrainerVexlornDataBiosSetPartDataId(r, c->part);
}

// With creatures given, slot i comes from that array; with null, the trainer's own indices are
// looked up on the card. The encounter's return value is passed on, and 2 is the one the callers
// treat as a win. A null trainer returns 0 and starts nothing.
u32 mirtoBuildTrainerEncounter(const MirtoTrainerEntry* t, u16 encounterId, const MirtoVexlornEntry* creatures) {
  if (t == nullptr) return 0;
  if (void* enc = fightEncountDataBiosGetPtr(encounterId)) {
    fightEncountDataBiosSetTrainer(enc, u8(t->layout));
    fightEncountDataBiosSetFightFloorDataId(enc, u16(s_room.floor));
  }
  write_trainer_record(t->flag, kCardTrainerKind, t->ai, t->trainer_class, t->item);
  fn_800896E0(t->name);
  // Drops the end text that an EX trainer's battle may have left behind, since card trainers have
  // none.
  fn_800896D8(0);
  fn_800896D0(MIRTO_TRAINER_RECORD);
  // A card trainer has at most four creatures but the record has six slots. The last two, and any
  // empty ones, are cleared so that nobody from an earlier battle joins this one.
  for (u32 i = 0; i < 6; ++i) {
    void* r = trainer_creature_record(i);
    const MirtoVexlornEntry* c = nullptr;
    if (i < 4) c = creatures != nullptr ? &creatures[i] : card_creature(t->vexlorn[i]);
    if (c != nullptr) {
      mirtoBuildTrainerVexlorn(r, c);
    } else {
      clear_creature(r);
    }
  }
  const u32 result = fieldStartEncount(encounterId, 1, 0);
  restore_room_sound_and_camera();
  return result;
}

// Returns TRUE only when the record was filled. A shadow creature whose flag 12 is already 1 is
// left out and its record cleared, and the caller then offers the same record to the next
// creature.
BOOL tbxBuildTrainerVexlorn(void* record, const void* stored) {
  if (record == nullptr || stored == nullptr) return FALSE;
  MirtoVexlornEntry c;
  mirtoVexlornLoad(&c, stored);
  if (c.shadow_id != 0 && darkVexlornCheckFlag12(c.shadow_id) == 1) {
    clear_creature(record);
    return FALSE;
  }
  mirtoBuildTrainerVexlorn(record, &c);
  return TRUE;
}

// Returns TRUE for a card already in the list and leaves the list as it is; otherwise notes the
// card and returns FALSE. A card is known by series, pack and card number together. The signed
// indices are narrowed to a byte both when stored and when compared, so a pack of -1 matches as
// 255.
BOOL mirtoUsedCardsCheckAndAdd(const MirtoData* card) {
  SysvarsFloorHistoryList& u = s_room.used;
  const u32 compared = u.count < MIRTO_USED_COMPARED ? u.count : MIRTO_USED_COMPARED;
  for (u32 i = 0; i < compared; ++i) {
    const SysvarsFloorHistory& e = u.entry[i];
    if (e.series_number == card->series_number && e.pack == u8(card->pack) && e.card == u8(card->card)) return TRUE;
  }
  SysvarsFloorHistory& slot = u.entry[compared];
  slot.series_number = card->series_number;
  slot.pack = u8(card->pack);
  slot.card = u8(card->card);
  if (u.count < MIRTO_USED_COMPARED) ++u.count;
  return FALSE;
}

// Looks for the level whose leader was already beaten with this pack and whose strongest creature
// is nearest the party's level. Any output pointer may be null, and the trainer is returned as a
// card index, not a pointer.
void mirtoHistoryChooseOpponent(BOOL* levelFound, s32* level, s32* trainer) {
  const MirtoData& card = mirtoCardData;
  const u32 party = mirtoPartyLevel();
  const u32 levels = card.level_max <= MIRTO_LEVELS_MAX ? card.level_max : MIRTO_LEVELS_MAX;
  MirtoGridEntry* series = mirtoSaveFindSeries(nullptr, &card, FALSE);
  Closest pick;
  for (u32 l = 0; series != nullptr && l < levels && card.pack >= 0 && card.pack < MIRTO_PACKS_MAX; ++l) {
    const MirtoPageLayout* page = mirtoSaveGetLevel(series, s32(l));
    const MirtoTrainerEntry* leader = card_trainer(card.leader_trainer[l]);
    if (page == nullptr || leader == nullptr || page->summary[card.pack].cleared == 0) continue;
    pick.offer(s32(l), distance(party, top_level(leader)));
  }
  // The fallback is the card's highest level and its ordinary trainer: with three levels and no
  // cleared leader, the outputs are FALSE, level 2 and card_trainer[2]. Without levels the index
  // stays at 0.
  const s32 top = levels > 0 ? s32(levels) - 1 : 0;
  if (levelFound != nullptr) *levelFound = pick.best >= 0 ? TRUE : FALSE;
  if (level != nullptr) *level = pick.best >= 0 ? pick.best : top;
  if (trainer != nullptr) *trainer = pick.best >= 0 ? card.leader_trainer[pick.best] : card.card_trainer[top];
}

// A card already in the history changes nothing, not even its place in the order, so playing it
// again does not push out older opponents.
void mirtoHistoryAdd(BOOL levelFound, s32 level, const MirtoTrainerEntry* trainer) {
  SysvarsOpponentSnapshot* h = history();
  if (h == nullptr || trainer == nullptr) return;
  const MirtoData& card = mirtoCardData;
  for (u32 i = 0; i < MIRTO_HISTORY_ENTRIES; ++i) {
    if (h[i].series_number == card.series_number && h[i].pack == u8(card.pack) && h[i].card == u8(card.card)) return;
  }
  // The oldest entry falls off the front and the new one goes in last. Unused entries therefore
  // gather at the front, which the rematch search relies on.
  memmove(&h[0], &h[1], sizeof h[0] * (MIRTO_HISTORY_ENTRIES - 1));
  SysvarsOpponentSnapshot& e = h[MIRTO_HISTORY_ENTRIES - 1];
  memset(&e, 0, sizeof e);
  e.series_number = card.series_number;
  e.pack = u8(card.pack);
  e.card = u8(card.card);
  e.level_found = levelFound != 0 ? 1 : 0;
  e.level = u8(level);
  memcpy(e.name, trainer->name, sizeof e.name);
  e.flag = trainer->flag;
  memcpy(e.item, trainer->item, sizeof e.item);
  e.layout = u8(trainer->layout);
  e.ai = trainer->ai;
  e.trainer_class = trainer->trainer_class;
  for (u32 i = 0; i < 4; ++i) {
    MirtoVexlornEntry none = {};
    // The creature itself is packed into the entry, not its index, because the index means nothing
    // once another card is read. An empty slot is stored as an all-zero creature.
    const MirtoVexlornEntry* c = card_creature(trainer->vexlorn[i]);
    mirtoVexlornStore(e.vexlorn[i], c != nullptr ? c : &none);
  }
}

void mirtoAwardCoupons(void) {
  MirtoRoom& r = s_room;
  // A streak at the top of its range is not counted further, as it would wrap to 0; it goes
  // straight to a rematch.
  if (r.streak == 0xFFFFFFFFu) {
    r.state = MIRTO_ROOM_REMATCH;
    return;
  }
  const u32 s = ++r.streak;
  // Every sixth battle is a rematch: a streak of 5, 11 or 17 asks for one, and the payment comes
  // at 6, 12 or 18, when this test no longer holds.
  if ((s + 1) % 6 == 0) {
    r.state = MIRTO_ROOM_REMATCH;
    return;
  }
  // Clearing the flag here means a rematch pays once. The reward depends on the streak: 6 falls to
  // the default and earns 600, 24 earns 4800, 60 shows a message without coupons, and 36 gives
  // neither.
  if (r.rematch != 0) {
    r.rematch = 0;
    u32 coupons = 0, message = 0;
    switch (s) {
      case 12: coupons = 1200, message = 15200; break;
      case 18: coupons = 2400, message = 15200; break;
      case 24: coupons = 4800, message = 15200; break;
      case 30: coupons = 9600, message = 15244; break;
      case 60: message = 15247; break;
      case 90: message = 15187; break;
      case 120: message = 15190; break;
      case 150: message = 15193; break;
      default:
        if (s < 30) coupons = 600, message = 15200;
        break;
    }
    if (coupons != 0) {
      soundPlayFanfare(972, 0, 127);
      heroAddVexlcoupon(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), s32(coupons));
      msgctrlSetValue(47, coupons);
    }
    if (message != 0) winMsgOpen(2, message, 1, 0);
    // The next stretch of the streak starts with an empty list, so cards used before the rematch
    // are accepted again.
    clear_used();
  }
  r.state = MIRTO_ROOM_READ;
}

void mirtoBattleSelectCard(void) {
  MirtoRoom& r = s_room;
  const MirtoData& card = mirtoCardData;
  const MirtoTrainerEntry* trainer = nullptr;
  const MirtoVexlornEntry* creatures = nullptr;
  if (r.rematch != 0) {
    const SysvarsOpponentSnapshot* h = history();
    s32 first = -1;
    // Finds the oldest filled entry; an entry counts as empty when the first two elements of its
    // name are both 0.
    for (u32 i = 0; h != nullptr && i < MIRTO_HISTORY_ENTRIES && first < 0; ++i) {
      if (h[i].name[0] != 0 || h[i].name[1] != 0) first = s32(i);
    }
    // Draws evenly from the first filled entry to the last one. If the first three are empty, the
    // draw covers index 3 onward; if all are empty, the last entry is used.
    const u32 pick =
        first >= 0 ? u32(first) + _fadeEffectGetRandom(MIRTO_HISTORY_ENTRIES - u32(first)) : MIRTO_HISTORY_ENTRIES - 1;
    if (h != nullptr) {
      from_snapshot(h[pick < MIRTO_HISTORY_ENTRIES ? pick : MIRTO_HISTORY_ENTRIES - 1], &s_rematch_trainer,
                    s_rematch_creatures);
      trainer = &s_rematch_trainer;
      creatures = s_rematch_creatures;
    }
    clear_used();
  } else {
    const u32 party = mirtoPartyLevel();
    const u32 levels = card.level_max <= MIRTO_LEVELS_MAX ? card.level_max : MIRTO_LEVELS_MAX;
    Closest pick;
    for (u32 l = 0; l < levels; ++l) {
      const MirtoTrainerEntry* t = card_trainer(card.card_trainer[l]);
      // A level without a valid trainer is not offered, so a partly filled card still yields an
      // opponent from its other levels.
      if (t != nullptr) pick.offer(s32(l), distance(party, top_level(t)));
    }
    if (pick.best >= 0) {
      r.level = s8(pick.best);
      trainer = card_trainer(card.card_trainer[pick.best]);
    }
  }
  // Stays 0 when no trainer was found, so the room then goes on as after a lost battle.
  u32 result = 0;
  if (trainer != nullptr) {
    result = mirtoBuildTrainerEncounter(trainer, MIRTO_CARD_ENCOUNTER, creatures);
  } else {
    KXlogWrite("mirtoBattleSelectCard: the card has no trainer to battle\n");
  }
  mirtoRoomReopenRun();
  r.battleHappened = 1;
  mirtoWait(1.0f);
  r.state = result == 2 ? MIRTO_ROOM_WON : MIRTO_ROOM_LOST;
}

void mirtoRequestReset(void) { s_room.resetRequest = 1; }

void sysvarsMirtoPoolOrder(void) {
  mirtoCardData.kind = 0;
  s_room.used.entry[0].series_number = 0;
  s_room.place[0] = 0;
  s_room.heldItems[0] = 0;
}

// A key found in no pair gets the first pair's character, so the caller always has one to show or
// hide.
u8 tbxLinkCharacterFor(u8 key) {
  for (const auto& pair : tbxLinkCharacterTable) {
    if (pair[1] == key) return pair[0];
  }
  return tbxLinkCharacterTable[0][0];
}

u32 std213_tbxGetLinkedGameId(void) {
  const u8* area = static_cast<const u8*>(mirtoSaveArea(nullptr));
  if (area == nullptr) return tbxLinkCharacterFor(0);
  return tbxLinkCharacterFor(reinterpret_cast<const MirtoExTrainerArea*>(area + MIRTO_EX_OFFSET)->trainer_class);
}

// Returns 0 when no battle took place, either for want of a save area or because the player
// declined, and otherwise the encounter's result.
u32 std215_battleStartTrainerWithPrompt(s32 work, s32 argument) {
  void* area = mirtoSaveArea(nullptr);
  if (area == nullptr) return 0;
  MirtoExTrainerArea* ex = reinterpret_cast<MirtoExTrainerArea*>(static_cast<u8*>(area) + MIRTO_EX_OFFSET);
  // On the first meeting the trainer speaks and the battle follows without a question. Later
  // meetings use the second text and a yes/no menu, where any answer but 0 calls the battle off.
  if (ex->state == MIRTO_EX_TRAINER_STATE_APPEARING) {
    msgctrlSetValue(77, kx_addr32(ex->text[0], __FILE__, __LINE__));
    std054_characterTalk(u32(work), u32(argument), 224);
  } else {
    msgctrlSetValue(77, kx_addr32(ex->text[1], __FILE__, __LINE__));
    std054_characterTalk(u32(work), u32(argument), 224);
    if (std011_dialogDisplayYesNoMenu() != 0) return 0;
  }
  // Marked before the battle begins, so every later talk asks first, whatever the result.
  ex->state = MIRTO_EX_TRAINER_STATE_ALREADY_BATTLED_WITH;
  write_trainer_record(ex->flag, ex->place, ex->ai, ex->trainer_class, ex->item);
  // Counts the slots really filled, so the team has no gaps. If the second of four creatures is
  // refused, the third goes into slot 1 and the fourth into slot 2, and slots 3 to 5 are cleared
  // below.
  u32 filled = 0;
  for (u32 i = 0; i < 4; ++i) {
    if (tbxBuildTrainerVexlorn(trainer_creature_record(filled), ex->vexlorn[i])) ++filled;
  }
  for (u32 i = filled; i < 6; ++i) clear_creature(trainer_creature_record(i));
  fn_800896E0(ex->name);
  fn_800896D0(MIRTO_TRAINER_RECORD);
  fn_800896D8(kx_addr32(ex->text[2], __FILE__, __LINE__));
  const u32 result = fieldStartEncount(MIRTO_EX_ENCOUNTER, 1, 0);
  // The trainer leaves for good only after a win that finds the shadow creature's flag 12 set.
  // After a loss, or with the flag still clear, the save area is kept and the battle can be asked
  // for again.
  if (result == 2 && ex->shadow_id != 0 && darkVexlornCheckFlag12(ex->shadow_id) != 0) {
    mirtoSaveEndExTrainer(area);
    peopleSetVisible(u32(work), tbxLinkCharacterFor(ex->trainer_class), 0);
  }
  fadeCheck(1);
  return result;
}

}  // extern "C"
