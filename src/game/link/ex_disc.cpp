// The extra disc's counters and offers. A save carries the gift counter, so it is capped
// where it is read as well as where it is raised.
#include "link/ex_disc.h"
#include "kx/data_decl.h"

#include <string.h>

#include "kx/kx_log.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "link/mirto_battle.h"
#include "link/tbx_comm.h"
#include "records/card_task.h"
#include "records/savedata.h"
#include "records/tbx_block.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "menu/menu.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_text.h"
#include "kx/kx_uses.h"
#include "records/flags.h"
#include "records/pcbox.h"
#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "link/mirto_transfer.h"
#include "menu/shop_menu.h"
#include "effect/fade.h"
#include "link/link.h"
#include "battle/fight_dark.h"
#include "battle_mode/bz_launch.h"
#include "battle_mode/bz_section.h"
#include "game/kx_gamedata.h"

// Runs the coupon counter, the shrine, the title and top menus and the tool battle's scene, each
// as a set of room callbacks bound by room number at the end. The coupon room and the shrine are
// state machines: the Init callback sets state 1, the Main callback loops over steps that pick the
// next state, and leaving the loop links to another room. Rewards go either into the loaded story
// save or into the record received over the link, which is sent back changed. Where the story save
// is changed, it is copied first and put back when the card write or the send fails.
u32 lbl_8047A5D0 = 0;
// Filled from the game data by the registrations at the end. Until then the count is 0 and
// exDiscRank answers -1 for each total.
u32 exDiscRankThresholds[8];
u32 exDiscRankCount;

namespace {

// Shared by the coupon steps: a step leaves the received and offered rewards here for the next,
// and state tells exDiscCouponMain what to run next, with 0 ending the loop.
ExDiscCoupon s_coupon;

constexpr u32 kExchangeMenu = 225;
constexpr u32 kRankMenu = 239;

void say(u32 message) { winMsgOpen(2, message, 1, 0); }

// Only result 0 of the yes/no box counts as yes, so anything else it returns is taken as a
// refusal.
bool ask_yes(u32 message) {
  winMsgOpen(2, message, 0, 0);
  return menuSubOpenYesNo(0, -1, -1, 0) == 0;
}

// Every way out of the dialog but an accepted offer.
BOOL end_dialog(BOOL fromLink) {
  if (fromLink) say(17615);
  menuCloseCustom(kRankMenu, 0, 1);
  mirtoWait(0.3f);
  s_coupon.state = 1;
  return FALSE;
}

// The result that task 4, the save, must give to count as written; any other result makes the
// callers put the old save body back.
constexpr s32 kSaved = 4;
constexpr u32 kSendDone = TBX_REQ_SEND_VEXLORN;
// A byte offset into the link record, which the shrine steps read and write through a byte
// pointer. The bits 0x08 and 0x10 below belong to this byte.
constexpr u32 kRecordFlags = 8;
constexpr u8 kGiftSent = 0x08;

constexpr s32 kLoadTask = 3;
// The result expected of both load tasks, 3 in the coupon room and 2 in the top room.
constexpr s32 kLoaded = 3;
constexpr u16 kRewardItemA = 71;
constexpr u16 kRewardItemC = 1;
constexpr u16 kPocketStack = 999;
// The first of three counter objects, 0x1000 apart: 0x104E1000, 0x104E2000 and 0x104E3000. They
// are hidden while the transfer scene stands.
constexpr u32 kCounterModels = 0x104E1000;
constexpr u32 kTransferModel = 0x0FFE1000;
constexpr u32 kTransferGroup = 1492;
constexpr u32 kTransferCamera = 0x0FFF1800;
constexpr u32 kCounterCamera = 0x10941800;
constexpr u32 kCounterRoom = 801;

// The handheld player's hero and the coupon record the transfer fills.
alignas(32) u8 s_linkHero[HERO_SAVE_SIZE];
// Must keep its contents from the transfer to the send: at the shrine it is filled in
// EX_SHRINE_RECEIVE, read in EX_SHRINE_TALK and sent back in EX_SHRINE_SEND. The same holds for
// s_linkHero.
TbxLinkRecord s_linkRecord;

// The shrine.
s32 s_shrineState;
constexpr u32 kShrineObject = 0x104F1000;
constexpr u32 kShrineCharacter = 0x10BD1000;
constexpr s32 kShrineJoint = 519;
constexpr u32 kShrineCamera = 0x10951800;
constexpr u32 kShrineRecordCommand = 0x20;
constexpr u8 kShrineRecordValid = 0x10;
constexpr u32 kMainRoom = 801;
// The tool battle's scene.
constexpr u32 kToolSceneModel = 0x10801000;
constexpr u32 kToolSceneGroup = 1504;
constexpr u32 kToolSceneCamera = 0x10821800;
// The resource that fn_80075A34 looked up and fn_800757F0 has to release; 0 means there is nothing
// to release.
u32 s_toolScene;
// The title room.
constexpr u32 kTitleMusic = 1130;
constexpr u32 kTitleCamera = 0x0B561800;
constexpr u32 kTitleObject = 0x0B541000;
constexpr u32 kTitleMenu = 226;
constexpr u32 kTitleToOpening = 900;
constexpr u32 kTitleFadeScript = 0x05960008;
// The top room.
constexpr u32 kTopMenu = 224;
constexpr u32 kTopToCoupons = 802;
constexpr u32 kTopToTitle = 800;
constexpr u32 kTopToStory = 803;
constexpr s32 kTopLoadTask = 2;

void fade_out() {
  fadeSet(3, 0.3f);
  fadeCheck(1);
}
void fade_in() {
  fadeSet(2, 0.3f);
  fadeCheck(1);
}
void shrine_animation(s32 animation, bool loop) {
  std115_mapObjectPlayAnimation(kShrineObject, animation, 0, loop ? 1 : 0);
}

// State 8: the handheld's hero and the shrine record come over the transfer.
s32 shrine_receive() {
  // The shrine object is hidden while the transfer scene is shown, so both ways out below have to
  // release that scene and show the object again.
  std114_mapObjectSetVisibility(kShrineObject, 0);
  const u32 scene = std112_modelGetResourceID(kTransferModel);
  cameraPlayAnime(kTransferGroup, kTransferCamera, 0, 1);
  KXscene_SetMode(4);
  fade_in();
  // Both buffers are cleared before the transfer, so a failed or partial one cannot leave an
  // earlier visitor's hero or gift mark behind.
  memset(s_linkHero, 0, sizeof s_linkHero);
  memset(&s_linkRecord, 0, sizeof s_linkRecord);
  void* inputs[4] = {s_linkHero, nullptr, nullptr, nullptr};
  // A result of 0 is success. The record's valid mark is checked apart from it, since a completed
  // transfer may still bring a record without the mark.
  const bool linked = mirtoTbxTransferRun(0, kShrineRecordCommand, inputs, &s_linkRecord) == 0;
  const u8 flags = reinterpret_cast<const u8*>(&s_linkRecord)[kRecordFlags];
  if (linked && (flags & kShrineRecordValid) == 0) {
    KXlogWrite("exDiscShrineMain: the handheld's shrine record lacks its mark; no gift is offered\n");
  }
  // A failed link and an unmarked record end alike, but only the unmarked record is logged. The
  // shrine camera is not set again here because EX_SHRINE_LEAVE ends the room.
  if (!linked || (flags & kShrineRecordValid) == 0) {
    std113_mapObjectUnk_8018db68(scene);
    std114_mapObjectSetVisibility(kShrineObject, 1);
    return EX_SHRINE_LEAVE;
  }
  fade_out();
  std113_mapObjectUnk_8018db68(scene);
  std114_mapObjectSetVisibility(kShrineObject, 1);
  cameraPlayAnime(std093_getCurrentGroupID(), kShrineCamera, 0, 1);
  fade_in();
  return EX_SHRINE_TALK;
}

// The pocket's length comes from the handheld: no more slots are walked than the block holds.
u16 pocket_slots(const TbxLinkRecord& r) {
  if (r.count <= TBX_PAIRS_MAX) return r.count;
  KXlogWrite("exDiscCoupon: the handheld's pocket of %d slots is longer than its block; %d are read\n", int(r.count),
             int(TBX_PAIRS_MAX));
  return TBX_PAIRS_MAX;
}

// Adds one piece and drops the result, so callers check exDiscCouponPocketRoom first. The slot
// count is the bounded one, which keeps the walk inside the record's block.
void pocket_add(TbxLinkRecord& r, u16 item) {
  bagPocketAddItem(reinterpret_cast<ShopSlot*>(r.pair), s16(pocket_slots(r)), item, 1, -1, s16(kPocketStack));
}

s32 save_story() { return memcardExecTask(4, 2, 0); }

// Looks at all six places, so a gap in the party does not end the count. Unlike first_valid it has
// no null check on the hero, and callers must pass one.
u32 party_count(void* hero) {
  u32 n = 0;
  for (u32 k = 0; k < 6; ++k) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, k);
    if (v != nullptr && vexlornCheckValid(v)) ++n;
  }
  return n;
}

// The save body before a gift, to put back when the gift is not kept.
struct Backup {
  void* body = savedataBiosGetNowSavedataPtr();
  void* copy = memcardAllocBuffer();
  // A null copy means there is no backup. Callers test it before they change anything, because
  // restore could not undo the change later.
  Backup() {
    if (body != nullptr && copy != nullptr) memcpy(copy, body, SAVEDATA_SIZE);
  }
  // Frees the buffer on each return path of the function that holds the backup, so those paths
  // need no release of their own.
  ~Backup() { memcardFreeBuffer(copy); }
  // Puts back only the save body in memory. The card is not written, so a caller that has already
  // saved the change must save again after this, as menuExDiscShrineRun does.
  bool restore() const {
    if (body == nullptr || copy == nullptr) return false;
    memcpy(body, copy, SAVEDATA_SIZE);
    return true;
  }
};

// Gives the gift to send, on the condition that the party was emptied before the gift was added;
// otherwise it could find one of the player's own.
Vexlorn* first_valid(void* hero) {
  for (u32 k = 0; hero != nullptr && k < 6; ++k) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, k);
    if (v != nullptr && vexlornCheckValid(v)) return v;
  }
  return nullptr;
}

}  // namespace

extern "C" {

// The gift into the story save. TRUE is returned only once the card has been written; the shrine's
// loop leaves the room either way.
BOOL exDiscSylvaniEvent(void) {
  say(17313);
  say(17314);
  fade_out();
  shrine_animation(2, false);
  soundStartSE(1223);
  fade_in();
  shrine_animation(3, true);
  say(17315);
  say(17316);
  void* story = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  u32 party = 0;
  for (u32 k = 0; story != nullptr && k < 6; ++k) {
    Vexlorn* v = heroBiosGetVexlornPtr(story, k);
    if (v != nullptr && vexlornCheckValid(v)) ++party;
  }
  // A missing hero is handled like a full party: nothing is changed and the talk closes.
  if (story == nullptr || party >= 6) {
    say(17318);
    shrine_animation(4, false);
    soundStartSE(1223);
    mirtoWait(1.0f);
    say(17324);
    return FALSE;
  }
  shrine_animation(5, false);
  Backup backup;
  if (backup.copy == nullptr) {
    KXlogWrite("exDiscSylvaniEvent: no room for the save's backup; no gift is given\n");
    shrine_animation(4, false);
    say(17324);
    return FALSE;
  }
  // Stores 1, as the notes in exDiscCouponMenu say of this call. Flag and gift are set before one
  // common save, so the card gets both or neither, and on the next visit exDiscShrineMain goes to
  // the offer instead of this event.
  std078_flagSetFalse(EX_FLAG_SYLVANI_STORY);
  heroVexlornGetSylvani(story);
  if (save_story() == kSaved) {
    soundPlayFanfare(978, 0, 127);
    say(17320);
    say(17322);
    return TRUE;
  }
  shrine_animation(4, false);
  backup.restore();
  say(17324);
  return FALSE;
}

// The counter is raised and saved before the send, so a gift that reaches the handheld has already
// been counted. If the link broke the other way round, a gift could go out without being counted.
// A failed send takes the count back below.
BOOL menuExDiscShrineRun(void* hero, u8* record) {
  Backup backup;
  if (backup.copy == nullptr) {
    KXlogWrite("menuExDiscShrineRun: no room for the save's backup; nothing is sent\n");
    say(17584);
    say(17615);
    return FALSE;
  }
  exShrineIncCounter();
  if (save_story() != kSaved) {
    // The raised counter was never saved: the body goes back to what the card holds.
    backup.restore();
    soundStartSE(1223);
    shrine_animation(4, false);
    mirtoWait(1.0f);
    say(17584);
    say(17615);
    return FALSE;
  }
  say(15747);
  // The received party is emptied first so that the new gift is the only valid one first_valid can
  // find. This changes the hero buffer passed in, not the story save.
  for (u32 k = 0; hero != nullptr && k < 6; ++k) {
    if (Vexlorn* v = heroBiosGetVexlornPtr(hero, k)) vexlornInit(v);
  }
  if (hero != nullptr) heroVexlornGetSylvani(hero);
  // Set before the send so that the mark travels back with the record; exDiscSylvaniTransfer turns
  // away a record that carries it.
  if (record != nullptr) record[kRecordFlags] |= kGiftSent;
  Vexlorn* gift = first_valid(hero);
  u32 status = 0;
  if (gift == nullptr) {
    KXlogWrite("sylvani\n");
  } else {
    fn_80093574(1);
    // Status takes the link's answer only if the send could be started. With no gift, or no start,
    // it stays 0.
    if (tbxCommStartSendVexlorn(1, record, gift) != 0) status = fn_80093574(1);
  }
  // Closes the link on every path, also when no send was started.
  tbxCommEnd(1);
  if (status == kSendDone) {
    say(15748);
    soundPlayFanfare(978, 0, 127);
    say(17461);
    say(15701);
    return TRUE;
  }
  say(15749);
  // The gift did not arrive: the counter goes back, and the card gets the save as it was.
  backup.restore();
  save_story();
  shrine_animation(4, false);
  soundStartSE(1223);
  mirtoWait(1.0f);
  say(17584);
  say(17615);
  return FALSE;
}

// Gives the address of the live state, not a copy, so a write through it changes what
// exDiscCouponMain does next.
ExDiscCoupon* exDiscCoupon(void) { return &s_coupon; }

// The last threshold not above the total gives the rank, so the table has to rise. With thresholds
// of, say, 100, 500 and 1000, a total of 600 gives rank 1, 1000 gives rank 2 and 50 gives -1.
s32 exDiscRank(u32 allTime) {
  // The count comes from the game data, so it is cut to the array's eight entries before it bounds
  // the loop.
  const u32 count = exDiscRankCount < 8 ? exDiscRankCount : 8;
  s32 rank = -1;
  for (u32 i = 0; i < count; ++i) {
    if (exDiscRankThresholds[i] <= allTime) rank = s32(i);
  }
  return rank;
}

// Only shows the messages and says whether the rewards may be given; the caller does the giving.
// On FALSE the rank menu is already closed and the state is 1, so the caller just returns.
BOOL exDiscCouponGive(BOOL fromLink, BOOL bagOk, BOOL partyOk, const u16* heroName) {
  ExDiscCoupon& c = s_coupon;
  if (!bagOk || !partyOk) {
    if (!bagOk) say(17362);
    if (!partyOk) say(17363);
    if (fromLink) say(17615);
    menuCloseCustom(kRankMenu, 0, 1);
    c.state = 1;
    return FALSE;
  }
  if (fromLink && heroName != nullptr) msgctrlSetValue(77, kx_addr32(heroName, __FILE__, __LINE__));
  if (c.offerA != 0) {
    // Message value 45 takes the item's number. The 71 here and the 1 below equal kRewardItemA and
    // kRewardItemC and have to change with them.
    msgctrlSetValue(45, 71);
    soundPlayFanfare(970, 0, 127);
    say(fromLink ? 17462 : 17325);
  }
  if (c.offerB != 0) {
    soundPlayFanfare(978, 0, 127);
    say(fromLink ? 17467 : 17463);
  }
  if (c.offerC != 0) {
    msgctrlSetValue(45, 1);
    soundPlayFanfare(970, 0, 127);
    say(fromLink ? 17462 : 17325);
  }
  return TRUE;
}

// Loads the story save, lets exDiscCouponRank make the offer, checks for room, then changes the
// save body in memory and writes it once. Nothing is changed until the offer is accepted and the
// backup exists.
void exDiscCouponMenu(void) {
  ExDiscCoupon& c = s_coupon;
  const s32 loaded = memcardExecTask(kLoadTask, 2, 0);
  void* hero = loaded == kLoaded ? savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()) : nullptr;
  if (hero == nullptr) {
    // A load result of -1 goes back to the menu without a message; other failures are told to the
    // player.
    if (loaded != -1) say(17627);
    menuCloseCustom(kRankMenu, 0, 1);
    c.state = 1;
    return;
  }
  c.receivedA = std081_flagCheckTrue(EX_FLAG_REWARD_A) ? 1 : 0;
  c.receivedB = std081_flagCheckTrue(EX_FLAG_REWARD_B) ? 1 : 0;
  c.receivedC = std081_flagCheckTrue(EX_FLAG_REWARD_C) ? 1 : 0;
  c.balance = u32(heroBiosGetVexlcoupon(hero));
  // FALSE means the rank dialog has closed its menu and set state 1, so no cleanup is left to do
  // here.
  if (!exDiscCouponRank(FALSE, u32(heroBiosGetVexlcouponAll(hero)))) return;
  void* box = savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr());
  bool bagOk = true;
  if (c.offerA != 0 && pcboxGetItemCapacity(box, kRewardItemA) < 1) bagOk = false;
  if (c.offerC != 0 && pcboxGetItemCapacity(box, kRewardItemC) < 1) bagOk = false;
  // Room in the party matters only when reward B is on offer; without it a full party of six
  // passes.
  const bool partyOk = c.offerB == 0 || party_count(hero) < 6;
  Backup backup;
  if (backup.copy == nullptr) {
    KXlogWrite("exDiscCouponMenu: no room for the save's backup; no reward is given\n");
    end_dialog(FALSE);
    return;
  }
  if (!exDiscCouponGive(FALSE, bagOk ? TRUE : FALSE, partyOk ? TRUE : FALSE, nullptr)) return;
  if (c.offerA != 0) {
    pcboxDelItem(box, kRewardItemA, 1);
    std078_flagSetFalse(EX_FLAG_REWARD_A);  // stores 1
  }
  if (c.offerB != 0) {
    heroVexlornGetVoltrin(hero);
    std078_flagSetFalse(EX_FLAG_REWARD_B);  // stores 1
  }
  if (c.offerC != 0) {
    pcboxDelItem(box, kRewardItemC, 1);
    std078_flagSetFalse(EX_FLAG_REWARD_C);  // stores 1
  }
  if (save_story() != kSaved) {
    // The card does not hold the rewards: the save body goes back to what it holds.
    menuCloseCustom(kRankMenu, 0, 1);
    backup.restore();
    c.state = 1;
    return;
  }
  const bool again = ask_yes(17349);
  if (!again) say(17352);
  menuCloseCustom(kRankMenu, 0, 1);
  // State 1 shows the exchange menu again, 0 ends the room's loop.
  c.state = again ? 1 : 0;
}

// Callers treat a result of 1 or more as room for the item; a null record has none.
u32 exDiscCouponPocketRoom(TbxLinkRecord* record, u16 item) {
  if (record == nullptr) return 0;
  return bagFindItemSlot(reinterpret_cast<ShopSlot*>(record->pair), pocket_slots(*record), item, kPocketStack);
}

// The same exchange against the handheld's record: transfer it in, offer by its totals, mark and
// fill it, send it back. The story save is not touched, so there is no backup; a refused offer
// just leaves the changed copy unsent.
void exDiscCouponLink(void) {
  ExDiscCoupon& c = s_coupon;
  fadeSet(3, 0.3f);
  fadeCheck(1);
  menuCloseCustom(kExchangeMenu, 0, 1);
  for (u32 m = 0; m < 3; ++m) std114_mapObjectSetVisibility(kCounterModels + m * 0x1000, 0);
  const u32 scene = std112_modelGetResourceID(kTransferModel);
  cameraPlayAnime(kTransferGroup, kTransferCamera, 0, 1);
  KXscene_SetMode(4);
  fadeSet(2, 0.3f);
  void* inputs[4] = {s_linkHero, nullptr, nullptr, nullptr};
  const bool linked = mirtoTbxTransferRun(0, 0, inputs, &s_linkRecord) == 0;
  // The scene is released and the counter restored before the result is looked at, so a failed
  // link leaves the room as it was.
  std113_mapObjectUnk_8018db68(scene);
  for (u32 m = 0; m < 3; ++m) std114_mapObjectSetVisibility(kCounterModels + m * 0x1000, 1);
  cameraPlayAnime(std093_getCurrentGroupID(), kCounterCamera, 0, 1);
  if (!linked) {
    c.state = 1;
    return;
  }
  TbxLinkRecord& r = s_linkRecord;
  // Bits 4, 2 and 1 of word 2 mean that rewards A, B and C were received. A value of 5, for
  // example, means A and C were received and B was not.
  c.receivedA = (r.word[2] & 4) != 0, c.receivedB = (r.word[2] & 2) != 0, c.receivedC = (r.word[2] & 1) != 0;
  c.balance = r.word[0];
  if (!exDiscCouponRank(TRUE, r.word[1])) return;
  bool bagOk = true;
  if (c.offerA != 0) {
    // Reward A goes into the pocket before the room for C is checked, so a last free slot taken by
    // A is not counted again for C.
    if (exDiscCouponPocketRoom(&r, kRewardItemA) >= 1) {
      pocket_add(r, kRewardItemA);
      r.word[2] |= 4;
    } else {
      bagOk = false;
    }
  }
  if (c.offerC != 0 && exDiscCouponPocketRoom(&r, kRewardItemC) < 1) bagOk = false;
  const bool partyOk = c.offerB == 0 || r.kept < 6;
  if (!exDiscCouponGive(TRUE, bagOk ? TRUE : FALSE, partyOk ? TRUE : FALSE, heroBiosGetNamePtr(s_linkHero))) return;
  say(15675);
  Vexlorn* gift = nullptr;
  if (c.offerB != 0) {
    // As at the shrine, the received party is emptied so that first_valid can only find the new
    // gift.
    for (u32 k = 0; k < 6; ++k) {
      if (Vexlorn* v = heroBiosGetVexlornPtr(s_linkHero, k)) vexlornInit(v);
    }
    heroVexlornGetVoltrin(s_linkHero);
    gift = first_valid(s_linkHero);
    r.word[2] |= 2;
  }
  if (c.offerC != 0) {
    pocket_add(r, kRewardItemC);
    r.word[2] |= 1;
  }
  fn_80093574(1);
  u32 status = 0;
  // The gift is null when reward B is not on offer; the record is still sent, since it carries the
  // items and the received bits.
  if (tbxCommStartSendVexlorn(1, &r, gift) != 0) status = fn_80093574(1);
  tbxCommEnd(1);
  if (status == kSendDone) {
    if (ask_yes(17349)) {
      say(17615);
      c.state = 1;
    } else {
      say(17354);
      c.state = 0;
    }
  } else {
    say(15749);
    say(17615);
    c.state = 1;
  }
  menuCloseCustom(kRankMenu, 0, 1);
}

// State 1 is needed for the room to do anything: exDiscCouponMain runs no step while the state is
// 0, the value it leaves behind.
void exDiscCouponInit(void) {
  s_coupon.state = 1;
  cameraPlayAnime(std093_getCurrentGroupID(), kCounterCamera, 0, 1);
}

void exDiscCouponExit(void) { fadeCheck(1); }

void exDiscCouponMain(void) {
  ExDiscCoupon& c = s_coupon;
  // The room holds a save-body buffer for its stay, as the console's does.
  void* backup = memcardAllocBuffer();
  // Each turn runs one step, which must set the next state. The bound of 100000 turns keeps a
  // state that never reaches 0 from holding the room.
  for (u32 guard = 0; c.state != 0; ++guard) {
    if (guard == 100000) {
      KXlogWrite("exDiscCouponMain: state %d did not end; the room is left\n", int(c.state));
      break;
    }
    switch (c.state) {
      case 1: {
        winMsgOpen(2, 17359, 0, 0);
        // Choice 0 exchanges from the story save, 1 from the handheld, 2 shows a message and
        // returns to this menu; anything else leaves the room.
        const s32 choice = s32(menuOpenCustom(kExchangeMenu, 0, nullptr, 0, 1, 0));
        if (choice == 0) {
          c.state = 3;
        } else if (choice == 1) {
          c.state = 4;
        } else if (choice == 2) {
          c.state = 2;
        } else {
          menuCloseCustom(kExchangeMenu, 0, 1);
          c.state = 0;
        }
        break;
      }
      case 2:
        say(17317);
        mirtoWait(0.3f);
        c.state = 1;
        break;
      case 3: exDiscCouponMenu(); break;
      case 4: exDiscCouponLink(); break;
      default:
        KXlogWrite("exDiscCouponMain: state %d has no step; the room is left\n", int(c.state));
        c.state = 0;
        break;
    }
  }
  c.state = 0;
  memcardFreeBuffer(backup);
  floorLink(kCounterRoom, 0);
}

// Ranks the total, fills offerA to offerC and asks the player. The caller must have set the
// received fields first. On rank 3 with only A received, for example, B and C are offered. TRUE is
// the one result that leaves the rank menu open, and the caller has to close it.
BOOL exDiscCouponRank(BOOL fromLink, u32 allTime) {
  ExDiscCoupon& c = s_coupon;
  c.offerA = c.offerB = c.offerC = 0;
  menuCloseCustom(kExchangeMenu, 0, 1);
  mirtoWait(0.1f);
  menuOpen(kRankMenu, 0);
  mirtoWait(0.3f);
  const s32 rank = exDiscRank(allTime);
  c.fromLink = fromLink ? 1 : 0;
  c.rank = rank;
  const bool a = c.receivedA != 0, b = c.receivedB != 0, cc = c.receivedC != 0;
  u32 message = 0;
  // Ranks of 4 and above have no offer: the dialog closes without a message and the exchange menu
  // returns.
  if (rank >= 4) {
    menuCloseCustom(kRankMenu, 0, 1);
    mirtoWait(0.3f);
    c.state = 1;
    return FALSE;
  }
  // Takes in -1, a total below the first threshold, as well as rank 0.
  if (rank <= 0) {
    message = 17319;
  } else if (rank == 1) {
    message = a ? 17326 : 17332;
    c.offerA = !a;
  } else if (rank == 2) {
    if (a && b) {
      message = 17323;
    } else if (a) {
      message = 17331, c.offerB = 1;
    } else {
      message = 17334, c.offerA = c.offerB = 1;
    }
  } else {
    if (a && b && cc) {
      message = 17321;
    } else if (a && b) {
      message = 17329, c.offerC = 1;
    } else if (a) {
      message = 17333, c.offerB = c.offerC = 1;
    } else if (b) {
      message = 17329, c.offerC = 1;
    } else {
      message = 17346, c.offerA = c.offerB = c.offerC = 1;
    }
  }
  say(message);
  if ((c.offerA | c.offerB | c.offerC) == 0) return end_dialog(fromLink);
  if (ask_yes(17361)) return TRUE;
  return end_dialog(fromLink);
}

// Stores at most EX_SYLVANI_GIFTS. From one below the limit it stores the limit and returns TRUE;
// at the limit it stores the same value again and returns FALSE.
BOOL exShrineIncCounter(void) {
  const u32 raised = std082_flagGetValue(EX_FLAG_SYLVANI_SENT) + 1;
  _flagSet(EX_FLAG_SYLVANI_SENT, raised < EX_SYLVANI_GIFTS ? raised : EX_SYLVANI_GIFTS);
  return raised <= EX_SYLVANI_GIFTS ? TRUE : FALSE;
}

u32 exShrineGiftsLeft(void) {
  const u32 sent = std082_flagGetValue(EX_FLAG_SYLVANI_SENT);
  // A stored count above the limit gives 0; the unsigned subtraction would otherwise wrap to a
  // huge number.
  return sent <= EX_SYLVANI_GIFTS ? EX_SYLVANI_GIFTS - sent : 0;
}

s32 exDiscShrineOfferTransfer(void) {
  say(17327);
  const u32 left = exShrineGiftsLeft();
  if (left == 0) {
    say(17330);
    return EX_SHRINE_LEAVE;
  }
  // The number of gifts left is set before the question that follows, so its text can show it.
  msgctrlSetValue(47, left);
  if (ask_yes(17339)) {
    say(17348);
    return EX_SHRINE_RECEIVE;
  }
  say(17345);
  return EX_SHRINE_LEAVE;
}

s32* exDiscShrineState(void) { return &s_shrineState; }

void exDiscShrineInit(void) {
  // The state exDiscShrineMain starts from. If it were EX_SHRINE_LEAVE, where the loop ends, the
  // room would be left at once.
  s_shrineState = 1;
  const u32 character = std112_modelGetResourceID(kShrineCharacter);
  std114_mapObjectSetVisibility(character, 1);
  std166_mapObjectAttachToObject(character, kShrineObject, kShrineJoint);
  std115_mapObjectPlayAnimation(character, 0, 0, 1);
}

// Decides whether the visitor behind s_linkHero and s_linkRecord gets a gift, so it may run only
// after shrine_receive has filled both. Nothing is given here: a yes leads to EX_SHRINE_SEND.
s32 exDiscSylvaniTransfer(void) {
  void* hero = s_linkHero;
  msgctrlSetValue(77, kx_addr32(heroBiosGetNamePtr(hero), __FILE__, __LINE__));
  const bool other = heroBiosGetSexDataId(hero) != 0;
  const u8 flags = reinterpret_cast<const u8*>(&s_linkRecord)[kRecordFlags];
  // Every way out but the send closes the talk with the same farewell.
  if ((flags & kGiftSent) != 0) {
    say(other ? 17357 : 17355);
    say(17615);
    return EX_SHRINE_LEAVE;
  }
  say(other ? 17353 : 17351);
  fade_out();
  shrine_animation(2, false);
  soundStartSE(1223);
  fade_in();
  shrine_animation(3, true);
  say(17460);
  // Six valid members leave no place for the gift, so it is turned down before the question is
  // asked.
  if (party_count(hero) >= 6) {
    say(17318);
    shrine_animation(4, false);
    mirtoWait(1.0f);
    say(17584);
  } else {
    shrine_animation(5, false);
    if (ask_yes(17328)) return EX_SHRINE_SEND;
    shrine_animation(4, false);
    say(17584);
  }
  say(17615);
  return EX_SHRINE_LEAVE;
}

// State 1 goes to 2 when the shrine is open, else to 3, which leaves. State 2 goes to the handheld
// offer once the story gift was given, else to 4, which picks the gift event (7) or a message (6).
// The offer runs through EX_SHRINE_RECEIVE, EX_SHRINE_TALK and EX_SHRINE_SEND, and each may leave
// early.
void exDiscShrineMain(void) {
  s32& state = s_shrineState;
  void* backup = memcardAllocBuffer();
  for (u32 guard = 0; state != EX_SHRINE_LEAVE; ++guard) {
    if (guard == 1000) {
      KXlogWrite("exDiscShrineMain: state %d did not end; the room is left\n", int(state));
      break;
    }
    switch (state) {
      case 1:
        cameraPlayAnime(std093_getCurrentGroupID(), kShrineCamera, 0, 1);
        shrine_animation(6, true);
        state = std082_flagGetValue(EX_FLAG_SHRINE_OPEN) != 0 ? 2 : 3;
        break;
      case 2:
        fade_out();
        shrine_animation(0, false);
        fade_in();
        say(17347);
        state = std082_flagGetValue(EX_FLAG_SYLVANI_STORY) != 0 ? EX_SHRINE_OFFER : 4;
        break;
      case 3:
        fade_out();
        shrine_animation(1, false);
        fade_in();
        say(17344);
        soundStartSE(1017);
        mirtoWait(1.0f);
        state = EX_SHRINE_LEAVE;
        break;
      case 4: state = fn_801EE398() != 0 ? 7 : 6; break;
      case EX_SHRINE_OFFER: state = exDiscShrineOfferTransfer(); break;
      case 6:
        say(17350);
        state = EX_SHRINE_LEAVE;
        break;
      case 7:
        exDiscSylvaniEvent();
        state = EX_SHRINE_LEAVE;
        break;
      case EX_SHRINE_RECEIVE: state = shrine_receive(); break;
      case EX_SHRINE_TALK: state = exDiscSylvaniTransfer(); break;
      case EX_SHRINE_SEND:
        menuExDiscShrineRun(s_linkHero, reinterpret_cast<u8*>(&s_linkRecord));
        state = EX_SHRINE_LEAVE;
        break;
      default:
        KXlogWrite("exDiscShrineMain: state %d has no step; the room is left\n", int(state));
        state = EX_SHRINE_LEAVE;
        break;
    }
  }
  // After the guard's break the state is still some other step, so it is set here for both ways
  // out of the loop.
  state = EX_SHRINE_LEAVE;
  memcardFreeBuffer(backup);
  floorLink(kMainRoom, 0);
}

void exDiscShrineExit(void) { fadeCheck(1); }

void exDiscTitleInit(void) {
  std104_soundSetBackgroundMusic(kTitleMusic, 0, 127);
  fadeSet(2, 0.3f);
}

void exDiscTitleMain(void) {
  cameraPlayAnime(std093_getCurrentGroupID(), kTitleCamera, 0, 1);
  _threadSwitch();  // one frame step, so the camera stands before the object moves
  std115_mapObjectPlayAnimation(kTitleObject, 2, 0, 1);
  const s32 choice = menuOpen(kTitleMenu, 1);
  fade_out();
  // Choice 0 leads to the top room, 801; any other choice leads to 900.
  floorLink(choice != 0 ? kTitleToOpening : kMainRoom, 0);
  floorSetFadeScript(0, kTitleFadeScript);
}

void exDiscTitleExit(void) {
  fadeCheck(1);
  menuCloseCustom(kTitleMenu, 0, 1);
}

void fn_80075A34(void) {
  s_toolScene = std112_modelGetResourceID(kToolSceneModel);
  cameraPlayAnime(kToolSceneGroup, kToolSceneCamera, 0, 1);
  KXscene_SetMode(4);
}

void fn_800757F0(void) {
  // The check and the reset below make the release happen once per scene, even if this runs
  // without a scene or twice in a row.
  if (s_toolScene != 0) std113_mapObjectUnk_8018db68(s_toolScene);
  s_toolScene = 0;
}

void menuToolBattleRoomMain(void) { menuToolBattleRun(fn_8006B5A8()); }

void exDiscTopInit(void) {}

// Repeats the top menu until a choice leads out. Choice 0 goes to the coupons without loading, and
// choice 1 goes to the shrine only if the save loads and passes its status check.
void exDiscCheckStorySave(void) {
  // The player may ask as often as the load fails; a bound keeps a broken card from
  // holding the room for ever.
  for (u32 asked = 0; asked < 100000; ++asked) {
    // Clears the value that exDiscRuleText fills, so the menu does not open with the text of an
    // earlier choice.
    msgctrlSetValue(55, 0);
    const s32 choice = menuOpen(kTopMenu, 1);
    if (choice == 0) {
      floorLink(kTopToCoupons, 0);
      return;
    }
    if (choice != 1) {
      floorLink(kTopToTitle, 0);
      return;
    }
    const s32 loaded = memcardExecTask(kTopLoadTask, 2, 0);
    void* body = savedataBiosGetNowSavedataPtr();
    if (loaded == kLoaded && body != nullptr && gamedatasaveGetStatus(body, 4) != 0) {
      floorLink(kTopToStory, 0);
      return;
    }
    // Also reached when the save loaded but its status check gave 0, so that case gets the same
    // message as a failed load. A result of -1 asks again without one.
    if (loaded != -1) say(17627);
  }
  KXlogWrite("exDiscCheckStorySave: the menu was asked too often; back to the title\n");
  floorLink(kTopToTitle, 0);
}

void exDiscTopExit(void) {
  fadeCheck(1);
  menuCloseCustom(kTopMenu, 0, 1);
}

// Puts the address of the rule text for kinds 0 to 2 in message value 55; any other kind uses
// message 1.
void exDiscRuleText(u8 kind) {
  u32 message = 1;
  switch (kind) {
    case 0: message = 17340; break;
    case 1: message = 17338; break;
    case 2: message = 17342; break;
    default: break;
  }
  msgctrlSetValue(55, kx_addr32(KXmsgGetKXchar(message), __FILE__, __LINE__));
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047A5D0, 0x8047A5D0);

// The extra disc's title room (800, which its top room goes back to) and its top room (801,
// which the title leads to) name their callbacks in their records.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "800", exDiscTitleInit);
// The third number picks the callback: 60 for Init, 64 for Main and 68 for Exit, the same in every
// room bound here.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "800", exDiscTitleMain);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "800", exDiscTitleExit);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "801", exDiscTopInit);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "801", exDiscCheckStorySave);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "801", exDiscTopExit);
// The top room leads straight to 802 and to 803 only once the story save is loaded: the
// coupon exchange loads that save itself when asked to, the shrine reads and writes the
// save's flags from its first step.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "802", exDiscCouponInit);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "802", exDiscCouponMain);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "802", exDiscCouponExit);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "803", exDiscShrineInit);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "803", exDiscShrineMain);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "803", exDiscShrineExit);
// The battle modes' fight room (919): the menus leave for it to fight and the mountain's
// encounters warp to it; the tool battle's scene stands while it runs, and the runner
// itself goes back to the battle-mode room (917).
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "919", fn_80075A34);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "919", menuToolBattleRoomMain);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "919", fn_800757F0);

// The coupon rank's thresholds and their count. Of the coupon room's steps, the exchange
// from the story save is the one that reads story flags (which rewards were received); of
// what it calls, the rank dialog is the one that opens a menu (the rank's). The dialog ranks
// the total itself: the thresholds are the one address of the game data it forms, the count
// the one word of the game data it loads (its waits' constants are floats, its work is
// cleared memory). Both are big-endian words, turned into the machine's order; the
// thresholds run up to what lies next, at most the eight the rank reads.
VASK_DATA_CALLED(exDiscCouponMenu, exDiscCouponMain, 0);
VASK_DATA_SHAPE(exDiscCouponMenu, "frame calls:std081_flagCheckTrue");
VASK_DATA_CALLED(exDiscCouponRank, exDiscCouponMenu, 0);
VASK_DATA_SHAPE(exDiscCouponRank, "frame calls:menuOpen");
// The 32 bytes are the array's eight words, swapped 4 bytes at a time. A change of the array's
// size has to be made here and in exDiscRank's cap too.
VASK_DATA_SWAPPED(exDiscRankThresholds, 0, 32, 4);
VASK_DATA_AT_CODE(exDiscRankThresholds, exDiscCouponRank, "data", 0);
VASK_DATA_EXTENT_NEXT(exDiscRankThresholds);
VASK_DATA_SWAPPED(exDiscRankCount, 0, 4, 4);
VASK_DATA_AT_CODE(exDiscRankCount, exDiscCouponRank, "word", 0);
