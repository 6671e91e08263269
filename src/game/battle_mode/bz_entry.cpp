// The battle entry screen: each trainer's order of entering creatures, taken from the
// controllers, the computer and the link, and the face loader it shares with the
// battle-start screen.
#include "battle_mode/bz_entry.h"

#include <math.h>
#include <string.h>

#include "battle/battle_entry.h"
#include "battle_mode/bz_draw.h"
#include "battle_mode/bz_launch.h"
#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_draw.h"
#include "menu/menu_face.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"
#include "records/vexlorn_grow.h"

extern "C" {
// Runs the screen on which up to four trainers pick the order of their creatures, with all
// progress kept in one shared work record. menuTaisenSetupBattle resets it and then opens one menu
// after another by state: choosing, confirming, viewing a creature, finishing. While a menu is
// open its button callback gathers orders from pads, link and computer, and closes the window once
// the needed trainers are ready or a link is lost. The tick callback supplies the frame time and
// slides the markers, whose resting offsets in turn decide when an order counts as complete; the
// draw callbacks only display this state.
MenuBZEntryWork lbl_803A9F08;
u32 lbl_802EDB64;
u32 menu_bz_entry_position_data, menu_bz_entry_position_data_number;
u32 menu_bz_entry_colour_data, menu_bz_entry_colour_data_number;
u8 menuBzEntryPositionTable[72 * 8];
u8 menuBzEntryColourTable[4 * 3];
}

// The computer's button choices, read big-endian at their console address.
VASK_DATA_COPY(0x802EDB64, 32, 0);
VASK_DATA_ADDRESS(lbl_802EDB64, 0x802EDB64);

namespace {

constexpr u32 kBackdrop = 223;
constexpr u32 kConfirm = 197;
constexpr u32 kChoice = 198;
constexpr u32 kStatusPage = 199;
constexpr u32 kCpuChoices = 8;  // six buttons, then empty entries
// Console controller buttons.
constexpr u16 kPadLeft = 0x1, kPadRight = 0x2, kPadDown = 0x4, kPadUp = 0x8, kPadL = 0x40, kPadR = 0x20;
constexpr u16 kPadX = 0x400, kPadY = 0x800;

MenuBZEntryWork& w() { return lbl_803A9F08; }
MenuBZBattle* section() { return fn_8006B5A8(); }

// The party position a button stands for; when several are pressed the first of X, Right,
// Down, Y, Up, Left wins.
s32 position_of(u32 buttons) {
  // The two tables run in parallel, so an entry moved in one must move in the other. X and Right
  // together, 0x402, give 5.
  static const u16 kOrder[6] = {kPadX, kPadRight, kPadDown, kPadY, kPadUp, kPadLeft};
  static const s32 kPosition[6] = {5, 4, 3, 2, 1, 0};
  for (u32 i = 0; i < 6; ++i) {
    if (buttons & kOrder[i]) return kPosition[i];
  }
  return -1;
}

s32 players() { return s32(toolentryTaisenGetEntryPlayerNum()); }

s32 entry_limit(s32 p) {
  // The smaller of the rule's count and the party's size: 4 allowed with 3 creatures held gives 3,
  // so a short party can still complete its order.
  const s32 count = fn_8006B1D4();
  const s32 valid = toolentryTaisenGetVexlornNum(u32(p));
  return count < valid ? count : valid;
}

s32 order_count(s32 p) { return s32(toolentryTaisengetEtnryVexlornOrderNum(u32(p))); }

f32 last_offset(s32 p) {
  const s32 n = order_count(p);
  // Zero means the newest marker has reached its place. With no order yet, or a count out of
  // range, slot 0 is read instead.
  return w().tracks[p].offset[n > 0 && n <= 6 ? n - 1 : 0];
}

bool link_kind(s32 homePlace) { return homePlace == 1 || homePlace == 2; }

void append(s32 p, s32 position) {
  // The order setter reports the place it filled; anything outside 0 to 5 leaves the sound and the
  // marker tracks untouched.
  const s32 place = toolentryTaisenSetEtnryVexlornOrder(u32(p), position);
  if (place < 0 || place >= 6) return;
  soundStartSE(963);
  // Each further marker starts 24 closer: place 0 slides from 120, place 1 from 96, and place 5
  // starts at 0, already at rest.
  w().tracks[p].offset[place] = 120.0f - 24.0f * f32(place);
  w().tracks[p].target[place] = 0.0f;
}

void remove_last(s32 p) {
  // The count is taken before the deletion, so the sound plays only when there was an entry to
  // remove.
  const s32 before = order_count(p);
  toolentryTaisenDeleteEtnryVexlornOrder(u32(p));
  if (before > 0) soundStartSE(37);
}

void cpu_input() {
  MenuBZEntryWork& e = w();
  // The timer adds up the seconds menuBZEntryTick measured, so the computer acts about every 0.8
  // seconds whatever the frame rate.
  e.cpuTimer += e.frameTime;
  if (e.cpuTimer < 0.8f) return;
  e.cpuTimer = 0;
  u32 mask = 0;
  // Past the eighth entry, or without a table, the mask stays 0 and no choice is made, though
  // cpuStep still rises.
  if (e.cpuStep >= 0 && u32(e.cpuStep) < kCpuChoices && lbl_802EDB64 != 0) {
    mask = doredo::load_be32(kx_ptr<u8>(lbl_802EDB64) + u32(e.cpuStep) * 4);
  }
  e.cpuStep += 1;
  s32 position = position_of(mask);
  if (position < 0) return;
  // A choice beyond the computer's party is passed on as -1 rather than dropped, so the order
  // setter decides what becomes of it.
  if (position >= toolentryTaisenGetVexlornNum(1)) position = -1;
  append(1, position);
}

void players_input(WindowWork* window, s32 from) {
  MenuBZEntryWork& e = w();
  MenuBZBattle* s = section();
  // Callers pass 1 to leave the first player out while his pad works the status page or the
  // confirmation.
  for (s32 p = from; p < players(); ++p) {
    MenuBZPlayer& t = s->trainers[p];
    // A ready player on the link sends no more choices, so his connection is polled here; only the
    // first controller lost is remembered for the message.
    if (e.entryMode == 4 && e.ready[p]) {
      MenuBZPlayer* owner = savedataBattleGetEntryById(t.inputDevice);
      if (owner != nullptr && link_kind(owner->homePlace) && !fn_8008ABA0(t.inputDevice)) {
        e.linkOk = 0;
        if (e.lostController == -1) e.lostController = t.inputDevice;
      }
    }
    if (e.ready[p]) continue;
    if (e.entryMode == 4) {
      MenuBZPlayer* owner = savedataBattleGetEntryById(t.inputDevice);
      if (owner != nullptr && link_kind(owner->homePlace)) {
        menuBZVexlornEntryEntCheckTBX(t.inputDevice, p);
      } else {
        menuBZEntryPadInput(p);
      }
    } else if (p == 1) {
      cpu_input();
    } else if (link_kind(t.homePlace)) {
      menuBZVexlornEntryEntCheckTBX(t.inputDevice, p);
    } else {
      menuBZEntryPadInput(p);
    }
    // Waiting for the last marker to come to rest lets its slide finish before the menu closes.
    // Cursor 1 is the answer menuTaisenSetupBattle turns into the confirmation state.
    if (t.inputDevice == 1 && t.homePlace == 0 && order_count(p) == entry_limit(p) && last_offset(p) == 0.0f &&
        window != nullptr) {
      window->cursor.offset = 1;
      window->close = 1;
    }
  }
}

void wait_standard_controller1() {
  while (!KXinputIsConnected(1) || KXinputGetSubType(1) != 0) _threadSwitch();
}

// The controllers' repeat records (menu 198's cursor callback).
struct InputRepeat {
  u16 held, previous, pressed, triggered;
  f32 counter[16];
};
// Indexed by controller number less one, and kept between calls because edges and repeats need the
// previous state.
InputRepeat s_repeat[4];

}  // namespace

extern "C" {

void menuBZVexlornEntryTexWorkInit(void) {
  MenuBZEntryWork& e = w();
  // faceIndex must return to 0 before faces are requested again: at 24 the callback would report
  // the end at once and load none.
  e.faceIndex = 0;
  e.facesRead = 0;
  memset(e.faces, 0, sizeof e.faces);
}

Vexlorn* menuBZVexlornEntryLoadCallBack(u32 flag) {
  MenuBZEntryWork& e = w();
  if (flag != 0) *kx_ptr<u8>(flag) = 1;
  // Once the battle-start screen has a status, faces come from the creatures entered, in their
  // order; before that, from the whole party.
  const bool after = menuBZBattleStartGetStatus() != 0;
  while (e.faceIndex < 24) {
    // The index counts six positions per player, so 13 is player 2, position 1.
    const s32 p = e.faceIndex / 6, k = e.faceIndex % 6;
    Vexlorn* v;
    if (!after) {
      v = toolentryTaisenGetVexlornPtr(u32(p), u16(k));
    } else {
      v = k < toolentryTaisenGetEntryVexlornNum(u32(p)) ? toolentryTaisenGetEntryVexlornPtr(u32(p), u16(k)) : nullptr;
    }
    // Raised before the return so that the next call goes on with the following creature instead
    // of giving the same one again.
    e.faceIndex += 1;
    if (v != nullptr && vexlornCheckValid(v)) {
      e.faces[p][k] = {1, vexlornGetFaceSpriteId(v)};
      return v;
    }
    e.faces[p][k] = {0, 0};
  }
  // Reached only when all 24 positions are done, since every valid creature leaves the loop early;
  // the null return marks the end.
  e.facesRead = 1;
  return nullptr;
}

void menuBZVexlornEntryLoadTex(void) { menuFaceRequestVexlornFace(nullptr, &menuBZVexlornEntryLoadCallBack, 0); }

u8 menuBZVexlornEntryGetReadFlag(void) { return w().facesRead; }

BOOL menuBZVexlornEntryDispVexlornFace(WindowWork* window, WinSprite* item, s32 player, s32 position) {
  // The unsigned casts turn negative numbers into large ones, so one comparison rejects both ends.
  if (u32(player) >= 4 || u32(position) >= 6) return FALSE;
  const MenuBZEntryFace& f = w().faces[player][position];
  if (!f.valid) return FALSE;
  fn_8010B9E8(window, item, f.sprite);
  return TRUE;
}

void menuBZEntryBegin(MenuBZBattle* s) {
  MenuBZEntryWork& e = w();
  std104_soundSetBackgroundMusic(30, 0, 255);
  memcpy(&e.sectionCopy, s, sizeof e.sectionCopy);
  e.linkOk = 1;
  e.lostController = -1;
  e.cpuTimer = 0;
  e.cpuStep = 0;
  e.faceIndex = 0;
  e.statusX = 0;
  e.state = 0;
  e.selection = 0;
  for (s32 i = 0; i < 4; ++i) {
    e.ready[i] = 0;
    MenuBZPlayer& t = s->trainers[i];
    // Trainers with a nonzero homePlace are reached through the link: they are sent their text and
    // asked for entry_limit choices.
    if (t.homePlace != 0) {
      tbxCommandSendWazaText(t.inputDevice, t.rental);
      fn_8008AB20(t.inputDevice, u32(entry_limit(i)), s->m_eBattleType == 1 ? 2 : 1);
    }
  }
  for (s32 i = 0; i < 4; ++i) {
    toolentryTaisenInitVexlornOrder(u32(i));
    const MenuBZPlayer* t = savedataBattleFindEntryByPlayer(i);
    // 255 marks a player number no trainer holds.
    e.multiSlot[i] = t != nullptr ? u8(t->slot) : 255;
    for (s32 k = 0; k < 6; ++k) e.tracks[i].offset[k] = e.tracks[i].target[k] = 0;
  }
  // Menu 199 is shifted by this amount on every tick, 310 in the battle types with two trainers
  // and 0 in the rest.
  e.statusX = s->m_eBattleType == 0 || s->m_eBattleType == 1 ? 310 : 0;
  // Mode 4 is the value in which every trainer enters an order himself; any other makes player 1
  // the computer.
  e.entryMode = s->m_eBattleType == 2 ? 4 : s->cpuRank;
}

s32 menuTaisenSetupBattle(MenuBZBattle* s) {
  MenuBZEntryWork& e = w();
  menuBZEntryBegin(s);
  for (;;) {
    switch (e.state) {
      case 0: {
        // The previous port setting is kept and put back as soon as the menu closes, so the change
        // covers the choice menu alone.
        const u8 ports = menuSetEnablePort(0);
        const s32 c = s32(menuOpenCustom(kChoice, 0, nullptr, 0x10, 1, 0));
        menuSetEnablePort(ports);
        // Answer 0 opens the status page and 1 the confirmation; all others, such as a back,
        // finish the screen.
        e.state = c == 0 ? 2 : c == 1 ? 1 : 3;
        break;
      }
      case 1: {
        const s32 c = s32(menuOpenCustom(kConfirm, windowGetActiveID(), nullptr, 0x10, 1, 0));
        // Refusing wipes the first player's whole order so that he starts again. Either way state
        // 0 follows, where the choice menu goes on until the remaining trainers are ready.
        if (c != 0) {
          toolentryTaisenInitVexlornOrder(0);
        } else {
          e.ready[0] = 1;
        }
        if (menuIsCheck(kConfirm)) menuCloseCustom(kConfirm, 0, 1);
        e.state = 0;
        break;
      }
      case 2:
        menuOpenCustom(kStatusPage, windowGetActiveID(), nullptr, 0x10, 1, 0);
        if (menuIsCheck(kStatusPage)) menuCloseCustom(kStatusPage, 0, 1);
        e.state = 0;
        break;
      default: {
        if (menuIsCheck(kChoice)) menuCloseCustom(kChoice, 0, 1);
        if (menuIsCheck(kBackdrop)) menuCloseCustom(kBackdrop, 0, 1);
        if (e.linkOk) {
          s32 first = 0, last = 0;
          // How many trainers are entered: two or four in mode 4, otherwise two for types 0 and 1
          // and just the first for higher types.
          if (e.entryMode == 4) {
            last = s->m_eBattleType == 0 || s->m_eBattleType == 1 ? 2 : 4;
          } else {
            last = s->m_eBattleType > 1 ? 1 : 2;
          }
          for (s32 p = first; p < last; ++p) toolentryTaisenEntryVexlorn(u32(p));
          // The face records are cleared because the next load indexes the entered creatures by
          // order, not by party position.
          menuBZVexlornEntryTexWorkInit();
          return 184;
        }
        // When the first trainer of a type 2 battle is on the link, the message asks nothing of a
        // named controller; the screen holds until controller 1 is a connected standard one.
        if (s->m_eBattleType == 2 && s->trainers[0].homePlace != 0) {
          winMsgOpen(2, 17639, 0, 0);
          wait_standard_controller1();
        } else {
          // The lost controller's number goes into the message slot before the window opens, since
          // the text is built from it.
          msgctrlSetValue(48, u32(e.lostController));
          winMsgOpen(2, 17628, 1, 0);
        }
        winMsgClose(1);
        menuBZVexlornEntryTexWorkInit();
        menuBZBattleStartTrainerFaceFree();
        return 179;
      }
    }
  }
}

BOOL menuTaisenEntryCheck(void) {
  MenuBZEntryWork& e = w();
  MenuBZBattle* s = section();
  // Stays 1 for types other than 0, 1 and 2, where the first trainer alone decides.
  s32 required = 1;
  if (s->m_eBattleType == 0 || s->m_eBattleType == 1) {
    e.entryMode = s->cpuRank;
    // The computer never confirms, so its full order makes it ready by itself, once the last
    // marker has stopped.
    if (e.entryMode != 4 && !e.ready[1] && order_count(1) == entry_limit(1) && last_offset(1) == 0.0f) {
      e.ready[1] = 1;
    }
    required = 2;
  } else if (s->m_eBattleType == 2) {
    e.entryMode = 4;
    required = 4;
  }
  for (s32 p = 0; p < required; ++p) {
    if (!e.ready[p]) return FALSE;
  }
  return TRUE;
}

void menuBZEntryPadInput(s32 p) {
  const s32 c = section()->trainers[p].inputDevice;
  // Held and changed together mean newly pressed, so a button kept down enters one creature only.
  const u32 pressed = u32(fn_800F7BC4(c)) & KXinputButtonsChanged(c);
  // Removal comes first and ends the call, so L pressed along with a choice only takes back.
  if (pressed & kPadL) {
    remove_last(p);
    return;
  }
  const s32 position = position_of(pressed);
  if (position < 0 || position >= toolentryTaisenGetVexlornNum(u32(p))) return;
  append(p, position);
}

void menuBZVexlornEntryEntCheckTBX(s32 controllerId, s32 p) {
  MenuBZEntryWork& e = w();
  u32 status = 0;
  fn_8008A9E4(controllerId, &status);
  // The top byte says what the link reports: 3 a lost partner, 255 a choice taken back, 1 a choice
  // made, 0 the finished order.
  switch (status >> 24) {
    case 3:
      e.linkOk = 0;
      if (e.lostController == -1) e.lostController = controllerId;
      break;
    case 255: remove_last(p); break;
    // The report does not say which creature was picked, so the count so far serves as the
    // position: three reports append 0, 1 and 2. The true order comes with the final report.
    case 1: append(p, order_count(p)); break;
    case 0: {
      s32 digits[6] = {};
      tbxCommandEntryVexlorn(status, digits);
      // The finished order is unpacked from the same status word, and the player is ready at once,
      // with no confirmation on this side.
      toolentryTaisenSetEtnryVexlornOrderTBX(u32(p), entry_limit(p), digits);
      e.ready[p] = 1;
      break;
    }
    default: break;
  }
}

void menuBZEntryButton(WindowWork* window) {
  MenuBZEntryWork& e = w();
  const u16 held1 = fn_800F7BC4(1);
  if (held1 & kPadR) {
    if (section()->trainers[0].inputDevice == 1) {
      if (e.state == 0) {
        const s32 position = position_of(held1);
        // While R is held a position button opens that creature's status page instead of entering
        // it; cursor 0 is the answer that leads to state 2.
        if (!e.ready[0] && position >= 0 && position < toolentryTaisenGetVexlornNum(0) && window != nullptr) {
          e.selection = position;
          window->cursor.offset = 0;
          window->close = 1;
        }
      } else if (e.state == 2 && window != nullptr) {
        // The inverse of position_of: entry 0 is Left and entry 5 is X. The page closes as soon as
        // the button that opened it is let go.
        static const u16 kButton[6] = {kPadLeft, kPadUp, kPadY, kPadDown, kPadRight, kPadX};
        if (e.selection > 5 || e.selection < 0 || (held1 & kButton[e.selection]) == 0) window->close = 1;
      }
      // The other trainers keep entering while the first looks at a page.
      players_input(window, 1);
    }
  } else if (e.state == 1 || e.state == 2) {
    players_input(window, 1);
    // This branch runs with R released, which also ends the status page.
    if (e.state == 2 && window != nullptr) window->close = 1;
  } else {
    players_input(window, 0);
  }
  // Tested after all input, so an order completed in this very call already closes the window. The
  // back mark makes the choice menu's answer one that finishes the screen.
  if ((menuTaisenEntryCheck() || !e.linkOk) && window != nullptr) {
    window->close = 1;
    window->back = 1;
  }
  if (e.state == 1) menuButtonNormal(window);
}

void menuBZEntryTick(WindowWork* window) {
  MenuBZEntryWork& e = w();
  const u32 rate = fn_800D37CC();
  // Seconds since the last tick, 1/60 for one step at a rate of 60. A zero rate gives 0 and
  // freezes the slides instead of dividing by zero.
  e.frameTime = rate != 0 ? f32(KXgetFrameStep()) / f32(rate) : 0.0f;
  for (auto& t : e.tracks) {
    for (s32 k = 0; k < 6; ++k) {
      if (t.offset[k] == t.target[k]) continue;
      // The step is proportional to the distance but at most 8: at 1/60 second, 120 wants -16 and
      // moves to 112, while 24 moves by -3.2 to 20.8.
      f32 step = (t.target[k] - t.offset[k]) * 8.0f * e.frameTime;
      step = step < -8.0f ? -8.0f : step > 8.0f ? 8.0f : step;
      t.offset[k] += step;
      const f32 left = fabsf(t.target[k] - t.offset[k]);
      // Snapping the last bit matters because an easing step alone never arrives, and the
      // readiness checks compare the offset with exactly 0.
      if (left < 1.0f || left <= fabsf(step)) t.offset[k] = t.target[k];
    }
  }
  if (window != nullptr && u32(window->id) == kStatusPage) window->x = s16(e.statusX);
}

void menuBZEntryCursor(WindowWork*) {
  for (s32 c = 0; c < 4; ++c) {
    InputRepeat& r = s_repeat[c];
    const s32 pad = c + 1;
    u16 held = 0;
    const s32 x = KXinputGetLeftStickXData(pad, 0), y = KXinputGetLeftStickYData(pad, 0);
    // Deflections up to 32 on both axes count as a stick at rest.
    if (x > 32 || x < -32 || y > 32 || y < -32) {
      const f32 angle = atan2f(f32(x), f32(y));
      const f32 a = fabsf(angle);
      // The limits are about 55, 125, 35 and 145 degrees, so the sectors overlap by 20 degrees: a
      // stick at 45 degrees sets bits 4 and 2 together, a diagonal.
      if (a < 0.9599311f) held |= 4;
      if (a > 2.1816616f) held |= 8;
      if (a > 0.61086524f && a < 2.5307274f) held |= angle < 0 ? 1 : 2;
    }
    const u16 buttons = fn_800F7BC4(pad);
    // The pad's Left, Right, Down, Up become Up, Down, Left, Right in bits 3, 2, 0, 1.
    if (buttons & kPadUp) held |= 8;
    if (buttons & kPadDown) held |= 4;
    if (buttons & kPadLeft) held |= 1;
    if (buttons & kPadRight) held |= 2;
    // Four buttons move down together from bits 8 to 11 into bits 4 to 7: X, 0x400, becomes 0x40.
    held |= u16(((buttons >> 8) & 0xF) << 4);  // A, B, X, Y
    if (buttons & 0x10) held |= 0x100;  // Z
    if (buttons & kPadL) held |= 0x200;
    if (buttons & kPadR) held |= 0x400;
    if (buttons & 0x1000) held |= 0x800;  // Start
    // The old state must be saved before held is overwritten, or no press would ever be seen.
    r.previous = r.held;
    r.held = held;
    r.pressed = u16(held & ~r.previous);
    r.triggered = 0;
    const f32 step = f32(KXgetFrameStep());
    for (u32 bit = 0; bit < 16; ++bit) {
      const u16 m = u16(1u << bit);
      if (r.pressed & m) {
        // A press triggers at once, again after 15 frame steps and then every 5: with a step of 1
        // that is on frames 0, 15, 20 and 25.
        r.counter[bit] = 15;
        r.triggered |= m;
      } else if (held & m) {
        r.counter[bit] -= step;
        if (r.counter[bit] <= 0) {
          r.counter[bit] = 5;
          r.triggered |= m;
        }
      }
    }
  }
}

}  // extern "C"

namespace {

// What a panel item of the choice screen is: its group (panel 0 to 3), its kind and its
// place within the group.
enum EntryPart { kName, kMark, kMarker, kFace, kHeld, kNick, kLevel, kColour, kNone };

// The index is a place in the order for marks and markers, and a party place for faces, held
// items, nicknames and levels.
struct EntryItem {
  s32 group;
  EntryPart part;
  s32 index;
};

EntryItem entry_item(s32 id) {
  for (s32 g = 0; g < 4; ++g) {
    // Names, marks and markers repeat every 14 ids per panel, the other parts every 31. Item 2963
    // less 31 is 2932, so it is the first face of panel 1.
    const s32 a = id - 14 * g, b = id - 31 * g;
    if (a == 2876) return {g, kName, 0};
    if (a >= 2877 && a <= 2882) return {g, kMark, a - 2877};
    if (a >= 2883 && a <= 2888) return {g, kMarker, a - 2883};
    if (b >= 2932 && b <= 2937) return {g, kFace, b - 2932};
    if (b >= 2944 && b <= 2949) return {g, kHeld, b - 2944};
    if (b >= 2950 && b <= 2955) return {g, kNick, b - 2950};
    if (b >= 2956 && b <= 2961) return {g, kLevel, b - 2956};
    if (b == 2931) return {g, kColour, 0};
  }
  return {0, kNone, 0};
}

// The player a panel shows; -1 for a panel that shows none.
s32 panel_player(s32 group) {
  const bool multi = section() != nullptr && section()->m_eBattleType == 2;
  // With four trainers the second panel shows player 2 and the third player 1; with two, the last
  // panels give -1 and menuBZEntryDraw hides them.
  static const s32 kTwo[4] = {0, 1, -1, -1}, kFour[4] = {0, 2, 1, 3};
  return multi ? kFour[group] : kTwo[group];
}

// The party position of a per-position item: from the game's table, else its place.
s32 position_of_item(s32 id, s32 fallback) {
  // Without a table the loop does not run and the fallback stands. Rows are eight bytes, a
  // big-endian item id and then its position; the first matching row decides, and a position
  // outside 0 to 5 is ignored.
  for (u32 i = 0; menu_bz_entry_position_data != 0 && i < menu_bz_entry_position_data_number && i < 72; ++i) {
    const u8* row = kx_ptr<u8>(menu_bz_entry_position_data) + i * 8;
    if (s32(doredo::load_be32(row)) == id) {
      const s32 position = s32(doredo::load_be32(row + 4));
      return position >= 0 && position < 6 ? position : fallback;
    }
  }
  return fallback;
}

u8 alpha_of(const WindowWork* window) { return window != nullptr ? window->color[3] : 255; }
s32 white(const WindowWork* window) { return s32(0xFFFFFF00u | alpha_of(window)); }
u32 text_address(const u16* text) { return text != nullptr ? kx_addr32(text, "src/game/menu", __LINE__) : 0; }

void value_text(u32 slot, const u16* text) {
  // A null or empty text is replaced by text 1, so the slot never points at nothing.
  msgctrlSetValue(slot, text_address(text != nullptr && text[0] != 0 ? text : KXmsgGetKXchar(1)));
}

bool creature_valid(Vexlorn* v) { return v != nullptr && vexlornBiosGetVexlornDataId(v) != 0 && vexlornCheckValid(v); }

void draw_name(WindowWork* window, const WinSprite* item, s32 p) {
  MenuBZBattle* s = section();
  // Outside type 2 only players 0 and 1 take part, so no name is drawn for the others.
  if (s == nullptr || (s->m_eBattleType != 2 && p >= 2)) return;
  value_text(55, heroBiosGetNamePtr(toolentryTaisenGetHeroPtr(u32(p))));
  msgctrlSetValue(52, u32(s->trainers[p].playerId) + 1);
  // Item 2890 is the second panel's name; when the computer plays there, it gets a message of its
  // own.
  KXmsgPrintColor(0, 0, white(window), item->itemId == 2890 && s->cpuRank != 4 ? 12518 : 12508);
}

void draw_marker(WinSprite* item, s32 p, s32 place) {
  const bool on = place < order_count(p);
  winSpriteSetDisp(item, on ? 1 : 0);
  if (!on) return;
  const f32 offset = w().tracks[p].offset[place], target = w().tracks[p].target[place];
  const u8* record = menuItemBiosGetPtr(item->itemId);
  // The position is rebuilt from the item's record each time, as adding the offset to the current
  // x would pile up from frame to frame.
  if (record != nullptr) item->x = s16(s32(s16(doredo::load_be16(record + 2))) + s32(offset));
  const f32 distance = target > offset ? target - offset : offset - target;
  // The marker fades in as it nears its place: 255 at rest, 63 at a distance of 96, 15 at 120, and
  // never below 0.
  const f32 alpha = 255.0f - 2.0f * distance;
  item->color[3] = u8(alpha < 0 ? 0 : alpha);
}

void set_colour(WinSprite* item, s32 p) {
  const MenuBZBattle* s = section();
  const u32 id = s != nullptr ? s->trainers[p].playerId : 0;
  // An id past the table leaves the item's colour as it was. Only red, green and blue are
  // replaced, so the alpha survives.
  if (menu_bz_entry_colour_data == 0 || id >= menu_bz_entry_colour_data_number) return;
  const u8* rgb = kx_ptr<u8>(menu_bz_entry_colour_data) + id * 3;
  item->color[0] = rgb[0];
  item->color[1] = rgb[1];
  item->color[2] = rgb[2];
}

void print_status(WindowWork* window, u32 value, u32 message) {
  msgctrlSetValue(52, value);
  KXmsgPrintColor(0, 0, white(window), message);
}

}  // namespace

extern "C" {

void menuBZEntryDraw(WindowWork* window, WinSprite* item) {
  if (item == nullptr) return;
  const s32 id = item->itemId;
  // These items are shown only when the first trainer is not on the link.
  if (id == 2875 || (id >= 2938 && id <= 2943) || id == 3055 || id == 3056) {
    const MenuBZBattle* s = section();
    winSpriteSetDisp(item, s != nullptr && s->trainers[0].homePlace == 0 ? 1 : 0);
    return;
  }
  const EntryItem e = entry_item(id);
  if (e.part == kNone) return;
  const s32 p = panel_player(e.group);
  if (p < 0) {
    winSpriteSetDisp(item, 0);
    return;
  }
  const s32 position = position_of_item(id, e.index);
  Vexlorn* v = toolentryTaisenGetVexlornPtr(u32(p), u16(position));
  switch (e.part) {
    case kName: draw_name(window, item, p); break;
    case kMark: {
      const s32 limit = entry_limit(p);
      // A mark shows for each place that may be filled: with a limit of 3, indices 0 to 2.
      winSpriteSetDisp(item, e.index + 1 <= limit ? 1 : 0);
      break;
    }
    case kMarker: draw_marker(item, p, e.index); break;
    case kFace: menuBZVexlornEntryDispVexlornFace(window, item, p, position); break;
    case kHeld: winSpriteSetDisp(item, creature_valid(v) && vexlornBiosGetItemDataId(v) != 0 ? 1 : 0); break;
    case kNick:
      value_text(55, creature_valid(v) ? kx_ptr<u16>(vexlornBiosGetNicknamePtr(v)) : nullptr);
      KXmsgPrintColor(0, 0, white(window), 233);
      break;
    case kLevel:
      // Visibility is set even for a missing creature, so a level item hidden once comes back when
      // a valid one is found.
      winSpriteSetDisp(item, creature_valid(v) ? 1 : 0);
      if (creature_valid(v)) print_status(window, vexlornGetStatus(v, 0, 122, 0), 12500);
      break;
    case kColour: set_colour(item, p); break;
    default: break;
  }
}

void menuBZEntryStatusDraw(WindowWork* window, WinSprite* item) {
  if (item == nullptr) return;
  const s32 id = item->itemId;
  const MenuBZEntryWork& e = w();
  // The page belongs to the first player alone and shows the creature whose button
  // menuBZEntryButton stored.
  Vexlorn* v = toolentryTaisenGetVexlornPtr(0, u16(e.selection));
  if (id == 4261) {
    const MenuBZBattle* s = section();
    if (s != nullptr && s->ruleType != 0) {
      msgctrlSetValue(47, u32(fn_8006B1D4()));
      KXmsgPrintColor(0, 0, white(window), 15390);
    } else {
      KXmsgPrintColor(0, 0, white(window), 15796);
    }
    return;
  }
  if (id >= 4247 && id <= 4260) {
    // The course header's pieces, in the order of the battle-start screen's 3057 to 3070.
    static const s8 kIndex[14] = {6, 6, 6, 6, -1, 3, 3, 4, 4, 2, 2, 1, 1, 0};
    menuBZHeaderPiece(item, kIndex[id - 4247], section());
    return;
  }
  // The rule text and header pieces are handled above this test because they draw without a
  // creature; everything below reads one.
  if (!creature_valid(v)) return;
  if (id == 2846) {
    menuBZVexlornEntryDispVexlornFace(window, item, 0, e.selection);
  } else if (id == 2847 || id == 2848) {
    const void* species = vexlornDataBiosGetPtr(vexlornBiosGetVexlornDataId(v));
    const u8 first = vexlornDataBiosGetZokuseiDataId(species, 0);
    const u8 type = id == 2847 ? first : vexlornDataBiosGetZokuseiDataId(species, 1);
    // A creature with one type reports it twice, and the second item then draws nothing.
    if (id == 2847 || type != first) windowDrawSprite(0, 0, window, fn_8010C46C(type), 0);
  } else if (id == 2849) {
    const u16 held = vexlornBiosGetItemDataId(v);
    const void* data = held != 0 ? itemDataBiosGetPtr(held) : nullptr;
    msgctrlSetValue(45, data != nullptr ? itemDataBiosGetName(data) : 0);
    if (data != nullptr) KXmsgPrintColor(0, 0, white(window), 12506);
  } else if (id >= 2855 && id <= 2859) {
    // Five items map onto five consecutive status numbers: 2855 asks for 136 and 2859 for 140.
    print_status(window, vexlornGetStatus(v, 0, u32(136 + id - 2855), 0), 223);
  } else if (id >= 2860 && id <= 2871) {
    // Three rows of four share the move slots: names, then status 128, then type sprites. Item
    // 2866 is slot 2 of the second row.
    const u32 slot = u32((id - 2860) % 4);
    const u16 move = vexlornBiosGetVexlornWazaDataId(v, slot);
    // Slots holding 0, 0xFFFE or 0xFFFF have no move and draw nothing.
    if (move == 0 || move >= 0xFFFE) return;
    const void* data = wazaDataBiosGetPtr(move);
    if (id <= 2863) {
      value_text(55, data != nullptr ? KXmsgGetKXchar(wazaDataBiosGetName(data)) : nullptr);
      KXmsgPrintColor(0, 0, white(window), 233);
    } else if (id <= 2867) {
      print_status(window, vexlornGetStatus(v, 0, 128, slot), 223);
    } else if (data != nullptr) {
      windowDrawSprite(0, 0, window, fn_8010C46C(wazaDataBiosGetZokuseiDataId(data)), 0);
    }
  } else if (id == 2872) {
    value_text(55, kx_ptr<u16>(vexlornBiosGetNicknamePtr(v)));
    KXmsgPrintColor(0, 0, white(window), 231);
    const u8 sex = menuSubGetVexlornSexForDisp(v);
    // Values above 1 have no sign to show, so only the nickname is printed.
    if (sex <= 1) {
      value_text(55, KXmsgGetKXchar(sex == 0 ? 3431 : 3432));
      KXmsgPrintColor(90, 0, white(window), 207);
    }
  } else if (id == 2873) {
    print_status(window, vexlornBiosGetLevel(v), 211);
  } else if (id == 2874) {
    print_status(window, vexlornGetStatus(v, 0, 131, 0), 211);
  } else if (id == 3634) {
    winSpriteSetDisp(item, vexlornBiosGetItemDataId(v) != 0 ? 1 : 0);
  }
}

void menuBZEntryBackgroundDraw(WindowWork* window, WinSprite* item) {
  if (item == nullptr) return;
  switch (item->itemId) {
    case 3592:
    case 3607:
    case 4387:
    case 4708:
    case 2696: {
      // Whole numbers, as the console's: the pieces show only at full opacity.
      const u32 opacity = u32(alpha_of(window)) * item->color[3] / 65025u;
      const u8 top[4] = {33, 58, 68, u8(242 * opacity)}, bottom[4] = {17, 39, 43, u8(242 * opacity)};
      menuDrawGradient(0, 0, f32(item->width), f32(item->height), top, bottom);
      menuDrawScanLines(item->width, item->height, u8(56 * opacity));
      return;
    }
    case 3604:
    case 3620:
    case 4719: KXmsgPrintColor(0, 0, white(window), 15393); return;
    case 3605:
    case 3622: KXmsgPrintColor(0, 0, white(window), 15794); return;
    case 3606:
    case 3623:
    case 4720: KXmsgPrintColor(0, 0, white(window), 15795); return;
    case 3621: KXmsgPrintColor(0, 0, white(window), 15790); return;
    case 2718: KXmsgPrintColor(0, 0, white(window), 15386); return;
    default: return;
  }
}

}  // extern "C"

// The entry screen's menus and items name these callbacks in their records: the button of
// menus 197 to 199, the controllers' repeat of menu 198, the markers' slide of the entry
// and battle-start menus, and each panel, status page and background item's drawing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "197-199", menuBZEntryButton);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "198", menuBZEntryCursor);
// Menu 198 is bound here as well as menu 199, so the timer and slides advance during both choosing
// and viewing. The computer's pace depends on it too.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "183 196 198-199", menuBZEntryTick);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "2875-2888 2890-2902 2904-2916 2918-2968 2975-2999 3006-3030 3037-3056",
               menuBZEntryDraw);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "2846-2849 2855-2874 3634 4247-4261", menuBZEntryStatusDraw);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "2696 2718 3592 3604-3607 3620-3623 4387 4708 4719-4720",
               menuBZEntryBackgroundDraw);

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_803A9F08, 0x803A9F08);

// The item-to-position table lies where the one run of 72 rows in the data pairs an item of
// the entry menus (2875 to 3056) with a party position (0 to 5); 32-bit fields as the
// drawing reads them, kept as stored.
VASK_DATA_PLAIN_COUNTED(menuBzEntryPositionTable, 0, 8, 0, 72);
VASK_DATA_MATCH(menuBzEntryPositionTable, "rows=72 0:4=2875..3056 4:4=0..5");
// Filling the holder and its count is what switches position_of_item from its fallback to the
// table.
VASK_DATA_HOLDER(menu_bz_entry_position_data, menuBzEntryPositionTable);
VASK_DATA_COUNT(menu_bz_entry_position_data_number, menuBzEntryPositionTable);
VASK_DATA_OPTIONAL(menuBzEntryPositionTable, "each per-position item of the entry panels shows its own place");

// The panel colours: the drawing looks its item's party position up first (the per-position
// items come before the colour items) and colours a panel by its player last, so the colours
// are the second table of the initialised data it forms (its work is zero-initialised).
// Three bytes per battle player id, as many as the four players have and the data holds
// before the next placed object.
VASK_DATA_PLAIN_COUNTED(menuBzEntryColourTable, 0, 3, 0, 4);
VASK_DATA_AT_CODE(menuBzEntryColourTable, menuBZEntryDraw, "data", 2);
VASK_DATA_EXTENT_NEXT(menuBzEntryColourTable);
VASK_DATA_HOLDER(menu_bz_entry_colour_data, menuBzEntryColourTable);
VASK_DATA_COUNT(menu_bz_entry_colour_data_number, menuBzEntryColourTable);
// Without the table the holder stays 0, and set_colour returns before touching the item.
VASK_DATA_OPTIONAL(menuBzEntryColourTable, "the entry panels keep their own colours");
