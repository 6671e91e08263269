// The scripted neighbours of the battle-mode tests (bz_fakes.h).
#include "bz_fakes.h"

#include <cstdarg>
#include <cstring>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "src/kx/kx_test_support.h"
#include "battle_mode/bz_section.h"
#include "kx/kx_math.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "records/card_task.h"
#include "battle/fight_data.h"
#include "menu/menu_face.h"
#include "kx/kx_gfx.h"
#include "link/link.h"
#include "menu/window.h"

namespace bztest {

// Replaces the game functions around the battle mode with fakes that share one Fakes record. A
// test first fills the record with answers, card states and fight results; the wrappers take these
// from the front of their queues and log what the flow asked for, and the test reads the logs
// afterwards. The __wrap_ names depend on the linker's wrap option to redirect calls, and C
// linkage keeps the names exact. A menu or fight with nothing scripted throws, which ends a flow
// that has no answer to go on with.
Fakes& fakes() {
  static Fakes f;
  return f;
}

// Assigning a fresh record empties the queues and logs in place, so references to the record stay
// valid. The text and sprite caches further down are separate statics and survive a reset.
void reset_fakes() { fakes() = Fakes{}; }

}  // namespace bztest

using bztest::fakes;

extern "C" {

BOOL __wrap_memcardGetFlag41(void) { return fakes().cardInUse ? TRUE : FALSE; }

s32 __wrap_memcardExecTask(s32 task, s32, s32) {
  // The section's state is copied at the moment of the write, because the flow can change it again
  // before the test looks.
  bztest::CardWrite w{};
  w.task = task;
  w.gameMode = std082_flagGetValue(BZ_FLAG_GAME_MODE);
  const MenuBZBattle* s = fn_8006B5A8();
  w.ready = s->ready;
  // Places 0 to 3 hold the players' ids and places 4 to 7 the trainers'.
  for (int i = 0; i < 4; ++i) {
    w.playerIds[i] = s->players[i].playerId;
    w.playerIds[4 + i] = s->trainers[i].playerId;
  }
  w.couponRun = s->couponRun;
  w.heroCoupons = heroBiosGetVexlcoupon(nullptr);
  w.backupDirty = s->backupDirty;
  fakes().writes.push_back(w);
  // An empty queue answers 4 on each call. A test that needs another course queues one state per
  // call, since each is used once.
  if (fakes().cardStates.empty()) return 4;
  const int state = fakes().cardStates.front();
  fakes().cardStates.pop_front();
  return state;
}

s32 std217_playerReceiveGiftVexlorn(s32) {
  fakes().giftsGiven += 1;
  // A result of -2 places nothing; other results put the creature into the party. The call is
  // counted in either case.
  if (fakes().giftResult != -2) {
    // The gift joins the party's first free place.
    void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
    for (u32 slot = 0; slot < 6; ++slot) {
      Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
      // Data id 0 marks a free place. If all six are taken, the loop ends without a gift and the
      // scripted result is returned all the same.
      if (vexlornBiosGetVexlornDataId(v) != 0) continue;
      vexlornCreate(v, 251, 10, savedataBiosGetGamedataPtr(savedataBiosGetNowSavedataPtr()));
      break;
    }
  }
  return fakes().giftResult;
}

void d2presentOpen(s32 scene) { fakes().giftScenes.push_back(scene); }

s32 __wrap_menuSubOpenYesNo(u8, s16, s16, s32 initial) {
  if (fakes().answers.empty()) {
    ADD_FAILURE() << "a yes/no nobody scripted";
    // Unlike an unscripted menu, this lets the flow go on with the preselected answer after
    // recording the failure.
    return initial;
  }
  const int a = fakes().answers.front();
  fakes().answers.pop_front();
  return a;
}

u32 __wrap_winMsgOpen(u8, u32 key, u8, u8) {
  fakes().messages.push_back(key);
  return 0;
}

void __wrap_winMsgClose(u8) {}

void __wrap_heroMoveGetHeroPos(KXvec* out) { *out = KXvec{fakes().pos[0], fakes().pos[1], fakes().pos[2]}; }
void __wrap_heroMoveGetHeroRot(KXvec* out) { *out = KXvec{fakes().rot[0], fakes().rot[1], fakes().rot[2]}; }
u32 __wrap_std092_getCurrentRoomID(void) { return fakes().room; }
u32 __wrap_floorGetPrevFloorID(void) { return fakes().prevRoom; }
void __wrap_scriptSoundStop(u32 id) { fakes().stoppedSounds.push_back(id); }
void __wrap_std098_mapWarpToMenuRoom(u32 room) { fakes().warps.push_back(room); }
// Returns at once without giving up the thread, so a waiting loop in the flow just runs its next
// pass and the test can count the passes.
void __wrap__threadSwitch(void) { fakes().yields += 1; }
u8 __wrap_fn_801EE398(void) { return u8(fakes().darkListDone); }

// A fixed-seed generator: the tests count and replay the draws.
u32 __wrap_KXrand(void) {
  fakes().draws += 1;
  // The product wraps at 32 bits, which is well defined for unsigned values. Starting from seed 0,
  // the first two draws are 0 and 21468.
  fakes().seed = fakes().seed * 1103515245u + 12345u;
  const u32 value = (fakes().seed >> 16) & 0x7FFF;
  // Draws share this log with the trainers built below, so a test can check how the two
  // interleave.
  fakes().events.push_back(value);
  return value;
}

// A one-letter text per message, in low memory: the creatures keep its console address.
const u16* __wrap_KXmsgGetKXchar(u32 key) {
  static std::map<u32, u16*> texts;
  // The same key returns the same address each time, so texts can be compared by pointer. The
  // buffers are kept for the whole run.
  u16*& t = texts[key];
  if (t == nullptr) {
    t = static_cast<u16*>(pc_lowmem_alloc(4));
    // The letter carries the low 15 bits of the key: key 5 becomes 0x8005. The second unit ends
    // the string, which fills the four bytes.
    t[0] = u16(0x8000 | (key & 0x7FFF));
    t[1] = 0;
  }
  return t;
}

void __wrap_fightTrainerCreateFightTrainerDataIdToHero(u16 id, u32, void* hero) {
  fakes().built.push_back(id);
  // Trainers are logged as negative numbers to tell them from draws, which are 0 or more. The
  // extra -1 keeps id 0 apart from a draw of 0: id 0 gives -1 and id 7 gives -8.
  fakes().events.push_back(-1 - int64_t(id));
  // The request is already logged here, so a test sees it even when there is nothing to build.
  if (hero == nullptr || id == 0) return;
  static const u16 name[] = {u16(0x8100 + (id & 0xFF)), 0};
  heroCreate(hero, name, 0);
  // A trainer the test does not describe gets three creatures, at levels 30, 31 and 32. The
  // scripted list replaces both the levels and the number of creatures.
  std::vector<uint8_t> levels = {30, 31, 32};
  for (const auto& [tid, l] : fakes().trainers) {
    if (tid == id) levels = l;
  }
  for (u32 slot = 0; slot < levels.size() && slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    // The species follows from trainer id and slot, so a team is predictable: id 305 in slot 1
    // gives 20 + 5 + 1 = 26.
    vexlornCreate(v, u16(20 + id % 300 + slot), levels[slot],
                  savedataBiosGetGamedataPtr(savedataBiosGetNowSavedataPtr()));
    vexlornBiosSetItemDataId(v, 50);
  }
}

u32 __wrap_std104_soundSetBackgroundMusic(u32 id, u32, u32) {
  fakes().music.push_back(id);
  return 0;
}
void __wrap_cameraPlayAnime(u32, u32, u32, u32) {}
u32 __wrap_KXscene_SetMode(u32) { return 0; }
u8 __wrap_fn_800FF548(void) { return fakes().roomKind; }
s32 __wrap_menuOpen(u32 id, u8) {
  fakes().opened.push_back(id);
  return 0;
}
void __wrap_menuClose(u32 id) { fakes().closed.push_back(id); }
u8 __wrap_fadeCheck(u8) { return 0; }
void __wrap_floorRequestChange(u32 room) { fakes().roomRequests.push_back(room); }
s32 __wrap_fn_800FF52C(void) { return fakes().roomPushed ? 1 : 0; }
s32 __wrap_fn_800FF540(void) { return fakes().roomPushed ? 1 : 0; }
u32 __wrap_std112_modelGetResourceID(u32 model) {
  fakes().characters.push_back(model);
  return fakes().nextCharacter;
}
u32 __wrap_std113_mapObjectUnk_8018db68(u32 id) {
  fakes().charactersRemoved.push_back(id);
  return 1;
}
void __wrap_floorBattleEndTerminateScripts(void) { fakes().scriptEnds += 1; }
void __wrap_floorSetFadeScript(u32, u32 in) { fakes().fadeScripts.push_back(in); }
void __wrap_toolentryDebugVexlornCreate(void) { fakes().entryBuilt += 1; }
void __wrap_toolentryTaisenFreeVexlornData(void) { fakes().entryFreed += 1; }

// Screens that answer by themselves when nobody scripted them: the battle-start screen
// and its backdrop, and the entry screen's choice (a cancel finishes the choosing).
static int self_answer(u32 id) {
  // -2 means that the menu has no answer of its own. It cannot be -1, because that is a real
  // answer, the cancel.
  switch (id) {
    case 186:
    case 223: return 0;
    case 198: return -1;
    default: return -2;
  }
}

u32 __wrap_menuOpenCustom(u32 id, u32, u32* cursor, u32, u32 wait, u32 argc, ...) {
  bztest::Fakes& f = fakes();
  u32 param = 0;
  // The extra arguments may be read only when argc says there are some. Just the first is kept;
  // without one the log shows 0.
  if (argc > 0) {
    va_list ap;
    va_start(ap, argc);
    param = va_arg(ap, u32);
    va_end(ap);
  }
  f.menus.push_back({id, param});
  // The limit covers all menus together. A flow that reopens its menus for ever would hang the
  // test run, so it is broken off by an exception.
  if (++f.menuOpens > 2000) {
    ADD_FAILURE() << "the flow keeps opening menus (last " << id << ")";
    throw std::runtime_error("runaway menu flow");
  }
  // A menu opened without waiting takes no scripted answer. It counts as open for menuIsCheck
  // until one of the two close calls removes it.
  if (!wait) {
    f.openNow[id] = 1;
    return 0;
  }
  auto it = f.menuAnswers.find(id);
  int a;
  // Scripted answers come first, in a queue per menu id. The menu's own answer is used only when
  // that queue is missing or empty.
  if (it != f.menuAnswers.end() && !it->second.empty()) {
    a = it->second.front();
    it->second.pop_front();
  } else if ((a = self_answer(id)) == -2) {
    ADD_FAILURE() << "menu " << id << " opened with no answer scripted";
    throw std::runtime_error("unscripted menu");
  }
  // A negative answer leaves the caller's cursor where it was. As an unsigned return value, -1
  // becomes 0xFFFFFFFF.
  if (cursor != nullptr && a >= 0) *cursor = u32(a);
  return u32(a);
}
void __wrap_menuCloseCustom(u32 id, u32, u32) { fakes().openNow.erase(id); }
s32 __wrap_menuCloseSync(u32 id, u8) {
  fakes().openNow.erase(id);
  return 0;
}
u32 __wrap_menuIsCheck(u32 id) { return fakes().openNow.count(id) ? 1 : 0; }
u32 __wrap_windowGetActiveID(void) { return 0; }
// Only controller 1 can be unplugged by a test; the others are reported as connected.
u8 __wrap_KXinputIsConnected(s32 id) { return id != 1 || fakes().controller1 ? 1 : 0; }
u32 __wrap_KXinputGetSubType(s32) { return 0; }
void __wrap_floorLink(u32 room, u32) { fakes().links.push_back(room); }
void __wrap_floorChangePos(u32 room, s32, f32, f32, f32) { fakes().changes.push_back(room); }
void __wrap_fn_8002D91C(u32 shop) { fakes().shops.push_back(shop); }
u16 __wrap_fightStartEncount(u16 id) {
  bztest::Fakes& f = fakes();
  // The encounter's record is read when the fight starts, so the log shows the values the flow had
  // set by then.
  const void* r = fightEncountDataBiosGetPtr(id);
  f.fights.push_back({id, fightEncountDataBiosGetBgmSndId(r), fightEncountDataBiosGetFightKind(r),
                      fightEncountDataBiosGetSyoukaiWzxDataId(r)});
  if (f.fightResults.empty()) {
    ADD_FAILURE() << "a fight with no result scripted";
    throw std::runtime_error("unscripted fight");
  }
  // Kept after the fight because the flow can also ask for it through std103_battleGetResult; it
  // stays until the next fight replaces it.
  f.lastResult = uint16_t(f.fightResults.front());
  f.fightResults.pop_front();
  return f.lastResult;
}
u16 __wrap_std103_battleGetResult(void) { return fakes().lastResult; }
u32 __wrap_soundStartSE(u32 id) {
  fakes().sounds.push_back(id);
  return 0;
}
u8 __wrap_menuSetEnablePort(u8) { return 0x0F; }
s32 __wrap_winSeqSetMenu(s32, u16) { return 0; }
s32 __wrap_winSeqCheckMove(s32) { return 0; }
void __wrap_heroMoveSyncWithHero(void) {}
s32 __wrap_couponCalcEarned(void) { return fakes().couponEarned; }
void __wrap_msgctrlSetValue(u32 slot, u32 value) { fakes().values.push_back({slot, value}); }
u32 __wrap_gamedatasaveGetStatus(void*, u32 id) { return id == 4 ? fakes().storySaves : 0; }
u16 __wrap_fn_800F7BC4(s32 pad) { return pad >= 1 && pad <= 4 ? fakes().padHeld[pad] : 0; }
u32 __wrap_KXinputButtonsChanged(s32 pad) {
  if (pad < 1 || pad > 4) return 0;
  // Exclusive or yields the buttons that differ, pressed or released: 0x0011 now against 0x0010
  // before gives 0x0001. Pads outside 1 to 4 are turned away first, as they would index past the
  // scripted values.
  return u32(fakes().padHeld[pad] ^ fakes().padPrevious[pad]);
}
s32 __wrap_fn_800849B4(s32 mode, s32 command, void**, TbxLinkRecord*) {
  fakes().transfers.push_back({mode, command});
  return -1;
}
s32 __wrap_fn_8008ABA0(s32 channel) { return channel >= 1 && channel <= 4 && fakes().linked[channel] ? 1 : 0; }
s32 __wrap_fn_80073A44(s32 port, u16* keys) {
  if (port < 1 || port > 4) return -1;
  // The keys are filled in whatever the scripted answer is, so a test can pair an error answer
  // with keys.
  if (keys != nullptr) *keys = fakes().handheldKeys[port];
  return fakes().handheldAnswer[port];
}
u32 __wrap_KXgetFrameStep(void) { return fakes().frameStep; }
u32 __wrap_fn_800D37CC(void) { return 60; }
u32 __wrap_KXsndGetStatus(u32) { return fakes().soundBusy; }
s32 __wrap_menuGetCursorItemID(u32) { return fakes().cursorItem; }
s32 __wrap_menuGetCursorFromItemID(u32, s16) { return -1; }
// Faces are ready at once: the loader's callback is walked to its end.
void __wrap_menuFaceRequestVexlornFace(Vexlorn*, MenuFaceIterator callback, u32 arg) {
  if (callback == nullptr) return;
  // The callback is called until it returns null, and at most 32 times, so one that never finishes
  // cannot hang the test.
  for (int i = 0; i < 32 && callback(arg) != nullptr; ++i) {
  }
}
// A face reads as loading while the test says so, then as loaded.
s8 __wrap_menuFaceIsReady(u16) {
  if (fakes().facesLoading > 0) {
    fakes().facesLoading -= 1;
    return 0;
  }
  return 1;
}

// Drawing is recorded, not drawn.
s32 __wrap_KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key) {
  fakes().prints.push_back({x, y, colour, key});
  return 0;
}
s32 __wrap_KXmsgPrintRect(s32 x, s32 y, s16, s16, s32 colour, u32 key) {
  fakes().prints.push_back({x, y, colour, key});
  return 0;
}
// Width and height are packed in one word, width in the upper half. A text width of 100 gives
// 0x00640010, with the height fixed at 16.
u32 __wrap_KXmsgGetRect(u32) { return u32(fakes().textWidth) << 16 | 16; }
// Each begin starts a new shape, and the vertices that follow are added to the last one.
void __wrap_gfxBegin(u16) { fakes().shapes.emplace_back(); }
void __wrap_gfxEnd(void) {}
void __wrap_gfxVtxPos2f32(f32 x, f32 y) {
  if (fakes().shapes.empty()) fakes().shapes.emplace_back();
  fakes().shapes.back().push_back({x, y, {0, 0, 0, 0}});
}
void __wrap_gfxVtxColor4u8(u8, u8 r, u8 g, u8 b, u8 a) {
  // A colour belongs to the vertex before it, so the position has to come first. With no vertex
  // yet, the colour is dropped.
  if (fakes().shapes.empty() || fakes().shapes.back().empty()) return;
  auto& v = fakes().shapes.back().back();
  v.rgba[0] = r, v.rgba[1] = g, v.rgba[2] = b, v.rgba[3] = a;
}
void __wrap_gfxVtxTexCoord(u8, f32, f32) {}
void __wrap_gfxSetVtxDesc(KXVtxDesc*) {}
void __wrap_gfxSetTevStage(u8, u8, u8, u8, u8) {}
void __wrap_gfxSetPrimitive(u8) {}
void __wrap_gfxLoadTexture(u32, void*) {}
void __wrap_gfxSetLineWidth(f32) {}
void __wrap_windowDrawSprite(s32, s32, WindowWork*, u16 id, u32) { fakes().sprites.push_back(id); }
void __wrap_fn_801081F8(WindowWork*, s16 item, u16 sequence) { fakes().itemSequences.push_back({item, sequence}); }
// A menu sprite record per id: 16 by 16, its picture the id itself.
u8* __wrap_menuSpriteBiosGetPtr(s32 id) {
  static std::map<s32, u8*> records;
  u8*& r = records[id];
  if (r == nullptr) {
    r = static_cast<u8*>(pc_lowmem_alloc(28));
    memset(r, 0, 28);
    r[13] = 16;
    r[15] = 16;
    // The id is written highest byte first, one byte at a time, so the layout does not depend on
    // the host's byte order: 0x123 becomes 00 00 01 23.
    r[16] = u8(u32(id) >> 24), r[17] = u8(u32(id) >> 16), r[18] = u8(u32(id) >> 8), r[19] = u8(id);
  }
  return r;
}

}  // extern "C"
