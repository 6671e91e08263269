// The storage box screen's moving parts: the hand that carries a creature between slots,
// the three box windows that slide past one another, the party panel that slides in from
// above, the command menu and the box select menu. The window callbacks step them once per
// frame; the screen's flow (pc_box_screen.cpp) and the party side (pc_box.cpp) drive them.
#include <string.h>
#include "menu/menu_data.h"
#include "kx/data_decl.h"

#include "msg/kx_msg_engine.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/pc_box_screen.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "records/pcbox.h"

extern "C" {

MenuBZSlotInfo lbl_80267398[32];
// Item ids with their rest heights. fn_80054760 refreshes the heights from the item table, and
// slide_item works out the panel's positions from them.
MenuBZLayoutEntry lbl_802E61E8[17];
// Window id of each box; -1 means that the box has no window, and box_menu gives the same answer
// for a box out of range.
s32 lbl_8026768C[3] = {-1, -1, -1};
// The hand's item for each state, with the quick flag as the second index.
s32 lbl_802676B4[7][2];
// The sequence the hand's item plays on entering each state; 0 or less means none.
s32 lbl_80267698[7];

PcBoxHand lbl_803A9768;
f32 lbl_8047A58C;
// Shrink progress of the held creature: 0 starts a shrink, 1 is at rest. lbl_8047A570 and
// lbl_8047A54C work the same way for the box and the party slots.
f32 lbl_8047A588 = 1.0f;

// The box in front, and below it the one it replaced, which is still needed while it slides out.
s32 lbl_8047A584;
s32 lbl_8047A580;
// Slide progress, from 0 to 1 for the next box and from 0 to -1 for the previous one. The step
// below it is 0 when nothing slides.
f32 lbl_8047A57C;
f32 lbl_8047A578;
s32 lbl_8047A568;
f32 lbl_8047A574;
f32 lbl_8047A570 = 1.0f;
s32 lbl_8047A56C;
s32 lbl_8047A560;

// The party panel's place: 1 is raised and 0 is down. lbl_8047A554 is its step per tick, with the
// sign giving the direction.
f32 lbl_8047A558 = 1.0f;
f32 lbl_8047A554;
s32 lbl_8047A544;
f32 lbl_8047A550;
f32 lbl_8047A54C = 1.0f;
s32 lbl_8047A548;
f32 lbl_8047A540;
s32 lbl_804788F8 = 1;
MenuModel lbl_803A9720;
Vexlorn lbl_803A95E8;

}  // extern "C"

namespace {

constexpr u32 kParent = 31;
constexpr u32 kHandMenu = 160;
constexpr u32 kPanelMenu = 143;
constexpr u32 kCommandMenu = 156;
constexpr u32 kBoxSelectMenu = 163;
constexpr s16 kHeldItem = 1902;
constexpr s16 kOtherItem = 1918;
constexpr s16 kModelItem = 3380;
constexpr s32 kBoxes = 3;
constexpr s32 kStates = 7;
// With one step per frame at 60 frames a second, a phase or a shrink takes one second; the slides
// take half a second and the hand's move a tenth.
constexpr f32 kFrame = 1.0f / 60.0f;
constexpr f32 kSlide = 1.0f / 30.0f;
constexpr f32 kHandStep = 1.0f / 6.0f;
// The waits end at 0.8, about 48 steps after a shrink starts, and not at the full 1.
constexpr f32 kShrinkSeen = 0.8f;
// Distance between two neighbouring box windows during a slide.
constexpr s32 kBoxShift = 422;

PcBoxHand& hand() { return lbl_803A9768; }

// A phase that runs from 0 to 1 and starts again.
void cycle(f32& phase) {
  phase += kFrame;
  // Subtracting 1 keeps the part beyond it, so the cycle's length does not drift as a reset to 0
  // would make it.
  if (phase > 1.0f) phase -= 1.0f;
}

void grow(f32& shrink) {
  if (shrink < 1.0f) {
    shrink += kFrame;
    if (shrink > 1.0f) shrink = 1.0f;
  }
}

s16 look_item(s32 state) {
  if (state < 0 || state >= kStates) return 0;
  // The lower 16 bits of the entry are the item id.
  return s16(lbl_802676B4[state][hand().quick != 0 ? 1 : 0] & 0xFFFF);
}

s32 look_sequence(s32 state) { return state >= 0 && state < kStates ? lbl_80267698[state] : 0; }

bool item_runs(s16 item) { return fn_80107170(s32(kHandMenu), item) != 0; }

s32 box_menu(s32 box) { return box >= 0 && box < kBoxes ? lbl_8026768C[box] : -1; }

s32 cursor_index(const WindowWork* w) { return w->cursor.base + w->cursor.offset; }

}  // namespace

extern "C" {

// ---- The hand ---------------------------------------------------------------------------

void fn_80057A64(const Vexlorn* held, s32 quick) {
  PcBoxHand& h = hand();
  h.current = 0;
  h.quick = quick;
  // Both slots are emptied before the copy, because fn_800574E0 hands out a slot's address whether
  // or not something is held.
  vexlornInit(&h.slots[0]);
  vexlornInit(&h.slots[1]);
  if (held != nullptr) {
    h.state = PC_BOX_HAND_HOLDING;
    vexlornBiosCopy(&h.slots[0], held);
  }
  lbl_8047A58C = 0.0f;
  lbl_8047A588 = 1.0f;
  menuOpenCustom(kHandMenu, kParent, nullptr, 0, 0, 0);
}

void fn_80057A38(void) { menuCloseCustom(kHandMenu, 2, 1); }

s32 fn_80057A08(void) { return windowSearchID(s32(kHandMenu)) != nullptr ? 1 : 0; }

u32 fn_800576B4(void) { return u32(hand().state); }

void fn_800576C4(u32 state) {
  PcBoxHand& h = hand();
  // The state is kept even when the hand's window is closed; just the sequences need the window.
  h.state = s32(state);
  WindowWork* w = windowSearchID(s32(kHandMenu));
  if (w == nullptr) return;
  const s32 seq = look_sequence(h.state);
  if (seq > 0) {
    fn_801081F8(w, look_item(h.state), u16(seq));
    // The held creature plays the hand's own sequence while it is picked up or put down, so the
    // two move together.
    if (h.state == PC_BOX_HAND_PICKED || h.state == PC_BOX_HAND_PUTTING) fn_801081F8(w, kHeldItem, u16(seq));
  }
  if (h.state == PC_BOX_HAND_SWAPPING) {
    // In a swap the two creature items play different sequences, and fn_80057538 waits for both.
    fn_801081F8(w, kHeldItem, 229);
    fn_801081F8(w, kOtherItem, 236);
  }
}

s32 fn_80057538(void) {
  const s32 state = hand().state;
  if (state == PC_BOX_HAND_SWAPPING) return !item_runs(kHeldItem) && !item_runs(kOtherItem) ? 1 : 0;
  // A state without a sequence counts as finished at once; a caller waiting for the end would
  // otherwise never go on.
  if (look_sequence(state) <= 0) return 1;
  return item_runs(look_item(state)) ? 0 : 1;
}

s32 fn_800573C0(void) {
  const PcBoxHand& h = hand();
  // The hand is busy while it travels, and also in any state other than empty or holding, even if
  // it stands still.
  if (h.step > 0.0f) return 1;
  return h.state != PC_BOX_HAND_EMPTY && h.state != PC_BOX_HAND_HOLDING ? 1 : 0;
}

u32 fn_80057694(void) { return u32(hand().quick); }
void fn_800576A4(u32 quick) { hand().quick = s32(quick); }

// The result is never null. An empty hand gives an empty record, so callers have to check the
// record itself.
Vexlorn* fn_800574E0(void) { return &hand().slots[hand().current & 1]; }

void fn_800574FC(const Vexlorn* source) {
  if (source != nullptr) vexlornBiosCopy(&hand().slots[hand().current & 1], source);
}

void fn_80057458(const Vexlorn* source) {
  // Fills the slot that is not current, ready for fn_80057400 to make it the held one.
  if (source != nullptr) vexlornBiosCopy(&hand().slots[(hand().current + 1) & 1], source);
}

void fn_800574A8(void) { vexlornInit(&hand().slots[hand().current & 1]); }

// Exchanges the two slots by turning the index, without copying a record. The two hand items
// follow, since they draw current and current + 1.
void fn_80057400(void) { hand().current = hand().current == 0 ? 1 : 0; }

void fn_80057830(s32 x, s32 y, s32 reset) {
  PcBoxHand& h = hand();
  // A reset also moves the start and the target, so that no old journey is left to resume.
  if (reset != 0) {
    h.x = h.fromX = h.toX = f32(x);
    h.y = h.fromY = h.toY = f32(y);
    h.t = 1.0f;
    h.step = 0.0f;
    return;
  }
  // The move starts from where the hand is now, so a new target given on the way changes its
  // course without a jump.
  h.fromX = h.x;
  h.fromY = h.y;
  h.toX = f32(x);
  h.toY = f32(y);
  h.t = 0.0f;
  h.step = kHandStep;
}

void fn_80057948(void) {
  PcBoxHand& h = hand();
  if (h.step > 0.0f) {
    h.t += h.step;
    if (h.t >= 1.0f) {
      // Held at exactly 1 before the position is worked out, so the last step does not overshoot.
      // A move from x 0 to 60 advances about 10 units a step.
      h.t = 1.0f;
      h.step = 0.0f;
    }
    h.x = h.fromX + (h.toX - h.fromX) * h.t;
    h.y = h.fromY + (h.toY - h.fromY) * h.t;
  }
  // Blink and shrink go on while the hand stands still.
  cycle(lbl_8047A58C);
  grow(lbl_8047A588);
}

void fn_80057094(s32* x, s32* y) {
  if (x != nullptr) *x = s32(hand().x);
  if (y != nullptr) *y = s32(hand().y);
}

void fn_8005744C(void) { lbl_8047A588 = 0.0f; }

// The grid's tick grows the shrink back; without the grid nothing would, so the wait ends.
s32 fn_80057428(void) { return lbl_8047A588 < kShrinkSeen && windowSearchID(147) != nullptr ? 1 : 0; }

// ---- Box windows ------------------------------------------------------------------------

void fn_80056B74(s32 box, s32 animate) {
  // Stored before the windows open, because fn_80056610 reads it in their first phase.
  lbl_8047A568 = animate;
  for (s32 b = 0; b < kBoxes; ++b) {
    const s32 id = box_menu(b);
    if (id < 0) continue;
    menuOpenCustom(u32(id), kParent, nullptr, 0, 0, 0);
    // All box windows stay open with one shown, so a change of box needs no opening, just showing
    // and sliding.
    if (b != box) menuSetDisp(u32(id), 0);
  }
  lbl_8047A584 = lbl_8047A580 = box;
  lbl_8047A57C = 0.0f;
  lbl_8047A578 = 0.0f;
  lbl_8047A574 = 0.0f;
  lbl_8047A570 = 1.0f;
}

void fn_80056A80(void) {
  for (s32 b = 0; b < kBoxes; ++b) {
    if (box_menu(b) >= 0) menuCloseCustom(u32(box_menu(b)), 2, 0);
  }
  // The front box is synchronised after the close requests for all boxes have been made.
  const s32 id = box_menu(lbl_8047A584);
  if (id >= 0) menuCloseSync(u32(id), 1);
}

s32 fn_80055E38(s32 box) {
  const s32 id = box_menu(box);
  // A box without a window counts as finished, so a wait for its movement can end.
  if (id < 0 || windowSearchID(id) == nullptr) return 1;
  return winSeqCheckMove(id) == 0 ? 1 : 0;
}

s32 fn_800567AC(void) {
  lbl_8047A580 = lbl_8047A584;
  // Box 2 is followed by box 0. The old index has to be saved first, as the slide moves both
  // windows.
  lbl_8047A584 = lbl_8047A584 >= kBoxes - 1 ? 0 : lbl_8047A584 + 1;
  if (box_menu(lbl_8047A584) >= 0) menuSetDisp(u32(box_menu(lbl_8047A584)), 1);
  lbl_8047A57C = 0.0f;
  lbl_8047A578 = kSlide;
  return lbl_8047A584;
}

s32 fn_80056704(void) {
  lbl_8047A580 = lbl_8047A584;
  lbl_8047A584 = lbl_8047A584 <= 0 ? kBoxes - 1 : lbl_8047A584 - 1;
  if (box_menu(lbl_8047A584) >= 0) menuSetDisp(u32(box_menu(lbl_8047A584)), 1);
  lbl_8047A57C = 0.0f;
  // The negative step brings the new box in from the left, while fn_800567AC brings it in from the
  // right.
  lbl_8047A578 = -kSlide;
  return lbl_8047A584;
}

s32 fn_80056A78(void) { return lbl_8047A584; }

s32 fn_800566E8(void) { return lbl_8047A578 != 0.0f ? 1 : 0; }

void fn_80056854(void) {
  // A copy of the step is kept because the slide's last tick sets the global to 0, and the sign is
  // still needed below to place the new box.
  const f32 step = lbl_8047A578;
  if (step != 0.0f) {
    lbl_8047A57C += step;
    if (step > 0.0f && lbl_8047A57C >= 1.0f) {
      lbl_8047A57C = 1.0f;
      lbl_8047A578 = 0.0f;
    } else if (step < 0.0f && lbl_8047A57C <= -1.0f) {
      lbl_8047A57C = -1.0f;
      lbl_8047A578 = 0.0f;
    }
    const s32 x = s32(-f32(kBoxShift) * lbl_8047A57C);
    if (WindowWork* old = windowSearchID(box_menu(lbl_8047A580))) {
      // On the last tick the global step is already 0, so the old box is hidden and not moved
      // again.
      if (lbl_8047A578 != 0.0f) {
        menuSetPosition(u32(old->id), x, old->y);
      } else {
        menuSetDisp(u32(old->id), 0);
      }
    }
    if (WindowWork* now = windowSearchID(box_menu(lbl_8047A584))) {
      // Halfway to the next box, x is -211 and the new box stands at 211; at the end x is -422 and
      // the new box rests at 0. Going back mirrors this, with the new box coming from -422.
      menuSetPosition(u32(now->id), step > 0.0f ? x + kBoxShift : x - kBoxShift, now->y);
    }
  }
  cycle(lbl_8047A574);
  grow(lbl_8047A570);
}

void fn_80056610(WindowWork* window) {
  if (window == nullptr) return;
  // phaseFrame marks that the sequence has been started, so it is set off once in each phase. The
  // opening sequence depends on the animate flag, the closing one does not.
  if (window->phase == 0 && window->phaseFrame == 0) {
    window->phaseFrame = 1;
    if (lbl_8047A568 != 0) winSeqSetMenu(window->id, 263);
  } else if (window->phase == 3 && window->phaseFrame == 0) {
    window->phaseFrame = 1;
    winSeqSetMenu(window->id, 267);
  }
}

void fn_800566D8(s32 slot) {
  lbl_8047A56C = slot;
  lbl_8047A570 = 0.0f;
}

// The grid's tick grows the shrink back; without the grid nothing would, so the wait ends.
s32 fn_800566B4(void) { return lbl_8047A570 < kShrinkSeen && windowSearchID(147) != nullptr ? 1 : 0; }

// ---- Party panel ------------------------------------------------------------------------

void fn_80054760(s32 lowered, s32 animate) {
  lbl_8047A544 = animate;
  // Done on the first opening alone. An item missing from the table keeps the height loaded with
  // the layout.
  if (lbl_804788F8 != 0) {
    for (MenuBZLayoutEntry& e : lbl_802E61E8) {
      if (const u8* item = menuItemBiosGetPtr(e.itemId)) e.y = menu::item_y(item);
    }
    lbl_804788F8 = 0;
  }
  lbl_8047A558 = lowered != 0 ? 0.0f : 1.0f;
  lbl_8047A554 = 0.0f;
  const u8* view = menuItemBiosGetPtr(kModelItem);
  // The model's picture takes the size of item 3380, or 0 by 0 when that item is missing.
  menuModelInit(&lbl_803A9720, view != nullptr ? menu::item_w(view) : 0, view != nullptr ? menu::item_h(view) : 0);
  memset(&lbl_803A95E8, 0, sizeof lbl_803A95E8);
  // The window opens last, so its callbacks find the heights, the slide phase and the model
  // prepared.
  menuOpenCustom(kPanelMenu, kParent, nullptr, 0, 0, 0);
}

void fn_8005471C(void) {
  menuCloseCustom(kPanelMenu, 2, 1);
  // The model ends after the close request, since fn_80053778 draws with it while the panel is up.
  menuModelTerm(&lbl_803A9720);
}

// Lowers the panel: it starts raised at 1 and runs to 0, or is put at 0 straight away. fn_800546C0
// does the reverse.
void fn_800546F0(s32 atOnce) {
  lbl_8047A558 = atOnce != 0 ? 0.0f : 1.0f;
  lbl_8047A554 = atOnce != 0 ? 0.0f : -kSlide;
}

void fn_800546C0(s32 atOnce) {
  lbl_8047A558 = atOnce != 0 ? 1.0f : 0.0f;
  lbl_8047A554 = atOnce != 0 ? 0.0f : kSlide;
}

s32 fn_80054680(void) {
  // 3 is rising, 2 is lowering, 1 is raised and 0 is down. The step is tested first, so a moving
  // panel never reports a resting state.
  if (lbl_8047A554 > 0.0f) return 3;
  if (lbl_8047A554 < 0.0f) return 2;
  return lbl_8047A558 >= 1.0f ? 1 : 0;
}

void fn_800544A8(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 0 && window->phaseFrame == 0) {
    window->phaseFrame = 1;
    lbl_8047A550 = 0.0f;
    lbl_8047A54C = 1.0f;
    lbl_8047A540 = 0.0f;
    if (lbl_8047A544 != 0) winSeqSetMenu(window->id, 255);
    return;
  }
  if (window->phase == 3) {
    if (window->phaseFrame == 0) {
      window->phaseFrame = 1;
      winSeqSetMenu(window->id, 259);
    }
    return;
  }
  // Slide, blink and shrink advance in phase 2 alone; a slide requested while the window opens
  // waits at its start until then.
  if (window->phase != 2) return;
  if (lbl_8047A554 > 0.0f) {
    lbl_8047A558 += lbl_8047A554;
    if (lbl_8047A558 >= 1.0f) {
      lbl_8047A558 = 1.0f;
      lbl_8047A554 = 0.0f;
    }
  } else if (lbl_8047A554 < 0.0f) {
    lbl_8047A558 += lbl_8047A554;
    if (lbl_8047A558 <= 0.0f) {
      lbl_8047A558 = 0.0f;
      lbl_8047A554 = 0.0f;
    }
  }
  cycle(lbl_8047A550);
  grow(lbl_8047A54C);
  cycle(lbl_8047A540);
}

void fn_80054670(s32 slot) {
  lbl_8047A548 = slot;
  lbl_8047A54C = 0.0f;
}

// The panel's tick grows the shrink back; without the panel nothing would, so the wait ends.
s32 fn_8005464C(void) { return lbl_8047A54C < kShrinkSeen && windowSearchID(s32(kPanelMenu)) != nullptr ? 1 : 0; }

// ---- Command menu and box select --------------------------------------------------------

s32 fn_80054B1C(s32 context, s32 side) {
  // The side goes first and the context second, matching the parameter numbers the label callbacks
  // read.
  const s32 row = s32(menuOpenCustom(kCommandMenu, windowGetActiveID(), nullptr, 0, 1, 2, u32(side), u32(context)));
  menuCloseCustom(kCommandMenu, 0, 1);
  switch (row) {
    // The first row's meaning depends on the context, and the third row's on the side: row 2 gives
    // 4 for side 0 and 5 for another side. Rows outside 0 to 4, such as a negative result, give 8.
    case 0: return context == 0 ? 0 : context == 1 ? 1 : 2;
    case 1: return 3;
    case 2: return side == 0 ? 4 : 5;
    case 3: return 6;
    case 4: return 7;
    default: return 8;
  }
}

s32 fn_80055E10(void) {
  if (s32(menuOpenCustom(kBoxSelectMenu, windowGetActiveID(), nullptr, 0, 1, 0)) < 0) return -1;
  // The choice is read from the window's cursor, so the menu has to be still open here;
  // fn_80055DE0 closes it afterwards.
  const WindowWork* w = windowSearchID(s32(kBoxSelectMenu));
  return w != nullptr ? cursor_index(w) : -1;
}

void fn_80055DE0(void) { menuCloseCustom(kBoxSelectMenu, 0, 1); }

void pcBoxBoxSelectKey(WindowWork* window) {
  const MenuKeyInfo* k = windowGetKeyInfo();
  const s32 count = s32(pcboxGetNbVexlornBox());
  if (window == nullptr || k == nullptr || count <= 0) return;
  s32 box = cursor_index(window);
  // Both directions wrap: with three boxes, right from box 2 gives 0 and left from box 0 gives 2.
  if (k->repeatKeys & MENU_KEY_RIGHT) box = box >= count - 1 ? 0 : box + 1;
  if (k->repeatKeys & MENU_KEY_LEFT) box = box <= 0 ? count - 1 : box - 1;
  // The offset is relative to the base, so that cursor_index gives the new box again.
  window->cursor.offset = s8(box - window->cursor.base);
}

void pcBoxDrawBoxNameItem(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const u32 name = pcboxGetVexlornBoxName(nullptr, u32(cursor_index(window)));
  if (name == 0) return;
  msgctrlSetValue(55, name);
  // The name is left in value slot 55 and the sprite is handed message 207, whereas
  // pcBoxDrawBoxName prints its message itself.
  sprite->drawArg = 207;
}

void fn_80055C2C(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const s32 box = cursor_index(window);
  // A cursor outside the boxes leaves sprite and value slots unchanged, and so does a negative
  // count below.
  if (box < 0 || box >= s32(pcboxGetNbVexlornBox())) return;
  const s32 used = PCBOX::getVexlornBoxNbUsedSlot(nullptr, u32(box));
  if (used < 0) return;
  msgctrlSetValue(52, u32(used));
  msgctrlSetValue(53, fn_801347D8());
  sprite->drawArg = 7039;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_803A95E8, 0x803A95E8);
VASK_DATA_ZERO(lbl_803A9720, 0x803A9720);
VASK_DATA_ZERO(lbl_803A9768, 0x803A9768);
// The phases that rest at 1, such as lbl_8047A558 and lbl_8047A588, are not in this list because
// their starting value is not zero.
VASK_DATA_ZERO(lbl_8047A540, 0x8047A540);
VASK_DATA_ZERO(lbl_8047A544, 0x8047A544);
VASK_DATA_ZERO(lbl_8047A548, 0x8047A548);
VASK_DATA_ZERO(lbl_8047A550, 0x8047A550);
VASK_DATA_ZERO(lbl_8047A554, 0x8047A554);
VASK_DATA_ZERO(lbl_8047A560, 0x8047A560);
VASK_DATA_ZERO(lbl_8047A568, 0x8047A568);
VASK_DATA_ZERO(lbl_8047A56C, 0x8047A56C);
VASK_DATA_ZERO(lbl_8047A574, 0x8047A574);
VASK_DATA_ZERO(lbl_8047A578, 0x8047A578);
VASK_DATA_ZERO(lbl_8047A57C, 0x8047A57C);
VASK_DATA_ZERO(lbl_8047A580, 0x8047A580);
VASK_DATA_ZERO(lbl_8047A584, 0x8047A584);
VASK_DATA_ZERO(lbl_8047A58C, 0x8047A58C);

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_8026768C, 0x8026768C, 12, 4);
VASK_DATA_SWAPPED(lbl_80267698, 0x80267698, 28, 4);
VASK_DATA_SWAPPED(lbl_802676B4, 0x802676B4, 56, 4);
VASK_DATA_SWAPPED(lbl_80267398, 0x80267398, 384, 4);
// 17 records of 8 bytes, with the 4-byte item id at offset 0 and the 2-byte height at offset 4.
VASK_DATA_RECORDS(lbl_802E61E8, 0x802E61E8, 8, 8, 17, "0:4 4:2");

VASK_DATA_SWAPPED(lbl_804788F8, 0x804788F8, 4, 4);

// The box select menu turns its boxes through its cursor function.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "163", pcBoxBoxSelectKey);

// The party panel (menu 143) names its tick.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "143", fn_800544A8);
