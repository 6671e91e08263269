// The debug menu's warps, camera switches and screen and sound tests over the game data's
// pair and sound tables.
#include "debug/debug_field_tests.h"
#include "kx/data_decl.h"

#include "debug/debug_edit.h"
#include "field/camera.h"
#include "field/camera_list.h"
#include "field/evolution.h"
#include "field/gift.h"
#include "field/floor.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_sub.h"
#include "menu/name_entry.h"
#include "menu/party_menu.h"
#include "menu/shop_menu.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "msg/kx_msg_engine.h"

extern "C" {

// Each pair table is raw bytes read by dbgPairLookup: a 16-bit menu index, then the 16-bit value
// it stands for, high byte first. The matching _number variable holds the count of records.
const u8* dbg_room_pairs;
u32 dbg_room_pairs_number;
const u8* dbg_shop_pairs;
u32 dbg_shop_pairs_number;
const u8* dbg_name_entry_pairs;
const u8* dbg_gift_pairs;
u32 dbg_gift_pairs_number;
u32 dbg_name_entry_pairs_number;
// The sound tables are plain lists of 16-bit sound ids, high byte first. sound_test picks from
// them by position, not by id.
const u8* snd_test_se;
u32 snd_test_se_number;
const u8* snd_test_se2;
u32 snd_test_se2_number;
const u8* snd_test_se_exclusive;
u32 snd_test_se_exclusive_number;
const u8* snd_test_se2_exclusive;
u32 snd_test_se2_exclusive_number;
const char* dbgMenuWarpBusyText = "A room change is already on its way.";

}  // extern "C"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kBusySound = 38;
constexpr s32 kBusyFrames = 15;
constexpr u32 kCameraMenu = 6;
constexpr u32 kCameraListMenu = 10;
constexpr u32 kFieldCameraMenu = 202;
constexpr u32 kBoxRoom = 913;
constexpr u32 kSoundVolume = 127;

bool r_held() { return (fn_800F7BC4(1) & 0x0020) != 0; }

u16 be16_at(const u8* p) { return u16(p[0] << 8 | p[1]); }

// The room script that menu 10 holds: word 13 of the current room's record.
u32 held_script() {
  const FloorData* room = floorDataBiosGetCurrentPtr();
  // Gives 0 when there is no current room, so dbgMenuWindow10Toggle needs no check of its own.
  return room != nullptr ? floorDataBiosGetMainSctID(room) : 0;
}

// The entries 99 to 104 lead to rooms whose entry list does not fit the typed position.
u32 forced_position(s32 index, u32 typed) {
  // For example, entry 99 goes to position 11 whatever was typed, while entry 98 keeps the typed
  // number.
  switch (index) {
    case 99: return 11;
    case 100: return 10;
    case 101: return 8;
    case 102: return 13;
    case 103:
    case 104: return 0;
    default: return typed;
  }
}

constexpr u16 kForgetTestMove = 37;
constexpr u32 kErrorTestMessage = 17605;
constexpr u32 kFieldMessage = 2;
constexpr f32 kFadeSeconds = 0.3f;

// The yields and most of the waits in these tests depend on this: away from an engine thread they
// are skipped, and the actions run straight through.
bool on_thread() { return KXthreadGetCurrentThread() != 0; }

// Yields frames on an engine thread; elsewhere no frame can pass.
void yield_frames(s32 frames) {
  if (!on_thread()) return;
  for (s32 i = 0; i < frames; ++i) _threadSwitch();
}

// A fade, waited for on an engine thread (a wait elsewhere could never end).
void fade(u16 kind) {
  fadeSet(kind, kFadeSeconds);
  if (on_thread()) fadeCheck(1);
}

// An empty slot and a record that fails vexlornCheckValid both come back as null, so callers have
// one test to make.
Vexlorn* party(u32 slot) {
  Vexlorn* r = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), slot);
  return r != nullptr && vexlornCheckValid(r) ? r : nullptr;
}

// Runs a screen test on a thread of its own, where fades and other waits can let frames pass. The
// menu action returns without waiting for it.
void start_room_thread(void* body, bool withGift, u32 gift) {
  KXThread* t = KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, body);
  if (t == nullptr) {
    KXlogWrite("[debug] no engine thread for the screen test\n");
    return;
  }
  // Set only for a body that takes a parameter; testEvolution has none.
  if (withGift) KXthreadSetArgs(t, 1, s32(gift));
}

struct SoundTable {
  const u8* ids;
  u32 count;
};

u32 table_count(const SoundTable& t) {
  // A missing table counts as empty whatever its number says, so sound_test never reads through a
  // null pointer.
  if (t.ids == nullptr) return 0;
  if (t.count > DBG_SOUND_TABLE_MAX) {
    KXlogWrite("[debug] sound test table claims %d sounds; only %d are tried\n", s32(t.count),
               s32(DBG_SOUND_TABLE_MAX));
    return DBG_SOUND_TABLE_MAX;
  }
  return t.count;
}

// Statuses 1 to 3 count as playing; 0 and anything above 3 do not.
bool playing(u32 id) {
  const u32 status = KXsndGetStatus(id);
  return status >= 1 && status <= 3;
}

// Asks for a position in the table, toggles that sound and asks again until the player cancels.
// Both ways out give -1.
s32 sound_test(const SoundTable& table, bool exclusive) {
  const u32 count = table_count(table);
  // Each pass waits for a typed number; a player who never cancels still ends in a bound.
  for (u32 pass = 0; pass < 0x10000u; ++pass) {
    u32 n = 0;
    if (!dbgEditNumber(0, &n, 1, 50, 60)) break;
    // Valid positions run from 0 to count - 1. Anything else just asks again, so with an empty
    // table cancelling is the way out.
    if (n >= count) continue;
    // Two bytes per id: position 3 reads bytes 6 and 7.
    const u32 id = be16_at(table.ids + 2 * n);
    if (exclusive) {
      for (u32 i = 0; i < count; ++i) {
        const u32 other = be16_at(table.ids + 2 * i);
        // The id comparison matters when a table lists one sound twice. Without it the chosen
        // sound would be killed here, and the toggle below would start it again where it should
        // stop it.
        if (i != n && other != id && playing(other)) soundKill(other);
      }
    }
    // Choosing a sound that is still playing stops it; choosing it once more starts it again.
    if (playing(id)) {
      soundKill(id);
    } else {
      std105_soundPlayEffect(id, 0, kSoundVolume);
    }
  }
  return -1;
}

}  // namespace

extern "C" {

// Linear search in which the first matching record wins. With the bytes 00 63 03 91, index 99
// gives 913. Since a stored value lies between 0 and 65535, -1 can only mean that nothing was
// found.
s32 dbgPairLookup(const u8* pairs, u32 count, u32 max, s32 index) {
  if (pairs == nullptr) return -1;
  // The count is game data, so it is cut to the caller's maximum before the loop relies on it.
  if (count > max) {
    KXlogWrite("[debug] pair table claims %d records; only %d are read\n", s32(count), s32(max));
    count = max;
  }
  for (u32 i = 0; i < count; ++i) {
    const u8* p = pairs + i * DBG_PAIR_BYTES;
    if (s32(be16_at(p)) == index) return be16_at(p + 2);
  }
  return -1;
}

s32 dbgMenuWarpToRoom(s32 index, s32 row) {
  (void)row;
  u32 position = 0;
  // The position is asked for before the room is looked up, and only with the button held.
  // Cancelling returns -1 without a warp; otherwise the position is 0 unless forced_position
  // replaces it.
  if (r_held() && !menuSelectInput(0, &position)) return -1;
  const s32 room = dbgPairLookup(dbg_room_pairs, dbg_room_pairs_number, DBG_ROOM_PAIRS_MAX, index);
  // Drops both a failed lookup (-1) and a table entry of 0, so floorLink gets a room number of at
  // least 1.
  if (room <= 0) return 0;
  floorLink(u32(room), forced_position(index, position));
  return 0;
}

s32 dbgMenuWarpSelect(s32 index, s32 row) {
  (void)index;
  (void)row;
  // This test comes first, so no second room change can be asked for while one is pending. The
  // player gets a sound and a short message instead.
  if (fn_800FF52C()) {
    soundStartSE(kBusySound);
    // Outside an engine thread no frame passes, so the text is printed once.
    const bool threaded = KXthreadGetCurrentThread() != 0;
    for (s32 frame = 0; frame < kBusyFrames; ++frame) {
      // The text is printed anew for each of the 15 frames, with a thread switch after each one.
      KXmsgPrintf(200, 240, kWhite, "%s", dbgMenuWarpBusyText);
      if (!threaded) break;
      _threadSwitch();
    }
    return 0;
  }
  // With the button held, a typed room number goes directly to floorLink at position 0, without
  // the pair table. Without it the function returns 1 and warps nowhere.
  if (r_held()) {
    u32 room = 0;
    if (!menuSelectInput(0, &room)) return -1;
    floorLink(room, 0);
    return 0;
  }
  return 1;
}

s32 dbgMenuOpenPcBoxMenu(s32, s32) {
  std098_mapWarpToMenuRoom(kBoxRoom);
  return 0;
}

s32 dbgMenuCameraResetFloor(s32, s32) {
  cameraResetFloor();
  return 0;
}

s32 dbgMenuCameraChangeDisp(s32, s32) {
  if (menuIsCheck(kCameraMenu)) {
    menuCloseCustom(kCameraMenu, 0, 0);
  } else {
    menuOpenCustom(kCameraMenu, u32(winSysWork.activeID), nullptr, 0, 1, 0);
    menuSetPosition(kCameraMenu, 20, 260);
  }
  return 0;
}

s32 dbgMenuFieldCameraChangeDisp(s32, s32) {
  // Unlike the camera window's action above, this one does not close an open window; it leaves it
  // as it is.
  if (menuIsCheck(kFieldCameraMenu)) return 0;
  const u32 room = std092_getCurrentRoomID();
  // The camera work is set up again only when there is none or it belongs to another room.
  // Reopening in the same room therefore keeps the work and the selected row and columns.
  if (lbl_804083D0.work == nullptr || lbl_804083D0.floorId != room) {
    fn_801176C8(room);
    gSelected_row = gSelected_column = gSelectedMenu_column = 0;
  }
  gSaveResult = 0;
  menuOpenCustom(kFieldCameraMenu, u32(winSysWork.activeID), nullptr, 0, 1, 0);
  menuSetPosition(kFieldCameraMenu, 12, 10);
  return 0;
}

s32 dbgMenuCameraSetType(s32, s32 row) {
  // Row 1 selects mode 5, row 2 mode 6, and every other row goes back to mode 0.
  KXscene_SetMode(row == 1 ? 5u : row == 2 ? 6u : 0u);
  return 0;
}

// Opening and closing mirror each other: fn_800FECB8 gets the room's script id once the window is
// open, and fn_800FEC34 gets it after the window has closed.
s32 dbgMenuWindow10Toggle(s32, s32) {
  if (!menuIsCheck(kCameraListMenu)) {
    std136_fieldClearFlag_8047ad71();
    menuOpenCustom(kCameraListMenu, u32(winSysWork.activeID), nullptr, 0, 0, 0);
    fn_800FECB8(held_script());
  } else {
    if (fn_801174C4()) fn_80117500();
    menuCloseCustom(kCameraListMenu, 0, 0);
    fn_800FEC34(held_script());
  }
  return 0;
}

s32 dbgMenuMenuTestVexlornMenu(s32 index, s32) {
  // Entry 272 opens the menu with 1; any other entry using this action opens it with 2.
  menuVexlornOpen(index == 272 ? 1 : 2, 0, 0);
  return 0;
}

s32 dbgMenuMenuTestShopMenu(s32 index, s32) {
  const s32 shop = dbgPairLookup(dbg_shop_pairs, dbg_shop_pairs_number, DBG_SHOP_PAIRS_MAX, index);
  // 0 is a usable shop here, unlike a room number in dbgMenuWarpToRoom, so only the lookup's -1 is
  // turned away.
  if (shop >= 0) menuShopOpen(u32(shop));
  return 0;
}

s32 dbgMenuMenuTestNameEntryMenu(s32 index, s32) {
  const s32 mode = dbgPairLookup(dbg_name_entry_pairs, dbg_name_entry_pairs_number, DBG_NAME_ENTRY_PAIRS_MAX, index);
  if (mode >= 0) menuNameEntryOpen(mode, 0);
  return 0;
}

s32 dbgMenuMenuTestWazaMenu(s32, s32) {
  if (Vexlorn* r = party(0)) menuVexlornStatusOpenWazaForget(r, kForgetTestMove);
  return 0;
}

// Thread body for dbgMenuMenuTestD2Present; the gift id reaches it through KXthreadSetArgs.
u32 dbgMenuD2PresentOpenCB(u32 giftId) {
  d2presentOpen(s32(giftId));
  return 0;
}

s32 dbgMenuMenuTestD2Present(s32 index, s32) {
  const s32 gift = dbgPairLookup(dbg_gift_pairs, dbg_gift_pairs_number, DBG_GIFT_PAIRS_MAX, index);
  // An index without a table entry still runs the test, with gift 0.
  start_room_thread(reinterpret_cast<void*>(&dbgMenuD2PresentOpenCB), true, gift >= 0 ? u32(gift) : 0);
  return 0;
}

u32 testEvolution(void) {
  Vexlorn* before = party(0);
  Vexlorn* after = party(1);
  // Needs valid party members in slots 0 and 1. The check comes before the first fade, so leaving
  // early does not skip the closing fade and strand the screen.
  if (before == nullptr || after == nullptr) return 0;
  fade(3);
  u8 slots[4] = {255, 255, 255, 255};
  evolutionOpen(before, after, 0, nullptr, 0, slots);
  fade(2);
  return 0;
}

s32 dbgMenuMenuTestEvolution(s32, s32) {
  start_room_thread(reinterpret_cast<void*>(&testEvolution), false, 0);
  return 0;
}

s32 dbgMenuMsgTest(s32, s32 row) {
  switch (row) {
    case 0:
      fade(3);
      // Waiting is asked for only on an engine thread; elsewhere the error message is opened and
      // closed in one go.
      winMsgOpenError(kErrorTestMessage, on_thread() ? 1 : 0, 0);
      winMsgCloseError(0);
      fade(2);
      break;
    case 1:
      winMsgCloseFight(on_thread() ? 1 : 0);
      winMsgCloseError(0);
      break;
    case 2:
      yield_frames(3);
      winMsgCloseFight(0);
      yield_frames(2);
      break;
    // This row opens no message; it only stores 2010 as message value 49.
    case 3: msgctrlSetValue(49, 2010); break;
    default: break;
  }
  return 0;
}

// Without the button it returns 1 and shows nothing. With it, the typed message id is shown until
// a button in mask 0x0300 is both changed and down, so a button already held from before does not
// end the wait.
s32 dbgMenuMsgCheck(s32, s32) {
  if (!r_held()) return 1;
  u32 id = 0;
  if (!menuSelectInput(0, &id)) return -1;
  winMsgOpen(kFieldMessage, id, 0, 0);
  // Only a thread can wait for the keys; elsewhere the message is closed at once.
  if (on_thread()) {
    while ((KXinputButtonsChanged(1) & fn_800F7BC4(1) & 0x0300) == 0) _threadSwitch();
  }
  winMsgClose(on_thread() ? 1 : 0);
  return 0;
}

// The four sound actions differ in their table and in the last argument, which makes the exclusive
// ones stop the table's other sounds first.
s32 dbgMenuSoundTestSE(s32, s32) { return sound_test({snd_test_se, snd_test_se_number}, false); }
s32 dbgMenuSoundTestSE2(s32, s32) { return sound_test({snd_test_se2, snd_test_se2_number}, false); }
s32 dbgMenuSoundTestSEExclusive(s32, s32) {
  return sound_test({snd_test_se_exclusive, snd_test_se_exclusive_number}, true);
}
s32 dbgMenuSoundTestSE2Exclusive(s32, s32) {
  return sound_test({snd_test_se2_exclusive, snd_test_se2_exclusive_number}, true);
}

}  // extern "C"

// Read by the code, placed by no declaration yet: they stay zero, and the build's report
// names them.
VASK_DATA_NOT_PLACED(
    dbg_gift_pairs,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
// While this pointer is null, dbgPairLookup gives -1 and the gift test falls back to gift 0.
VASK_DATA_NOT_PLACED(
    dbg_gift_pairs_number,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
// Without this table the name entry action finds no mode and opens nothing.
VASK_DATA_NOT_PLACED(
    dbg_name_entry_pairs,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    dbg_name_entry_pairs_number,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
// Without this table dbgMenuWarpToRoom returns 0 and no warp happens; dbgMenuWarpSelect does not
// use it.
VASK_DATA_NOT_PLACED(
    dbg_room_pairs,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    dbg_room_pairs_number,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
// Without this table the shop action opens no shop.
VASK_DATA_NOT_PLACED(
    dbg_shop_pairs,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    dbg_shop_pairs_number,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
// With a null sound table its count is 0, so the number entry still appears but no typed number
// plays anything.
VASK_DATA_NOT_PLACED(
    snd_test_se,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    snd_test_se2,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    snd_test_se2_exclusive,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    snd_test_se2_exclusive_number,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    snd_test_se2_number,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    snd_test_se_exclusive,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    snd_test_se_exclusive_number,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
VASK_DATA_NOT_PLACED(
    snd_test_se_number,
    "read only by a debug menu action: the actions lie in the program's own debug table and neither a disc's slot nor an fn_ name gives their console address");
