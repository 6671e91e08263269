// Name entry drawing, the letter grid's items: the letters, the pulsing cursor box and
// buttons, the typed name with its preview letter, the pieces of the three name layouts,
// the sex marks, labels and colours. Every item reads the grid's state through the cells
// its parameter record points at.
#include "menu/name_entry_draw.h"
#include "kx/data_decl.h"

#include "msg/kx_msg_engine.h"
#include "menu/menu_data.h"
#include "menu/name_entry.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "name_entry_internal.h"
#include "records/vexlorn.h"
#include "vask/bridge/hooks.h"

using namespace nameentry;

namespace {

// Draws the letter grid, its cursor and the name typed so far, and shows, hides, moves or tints
// the sprites around them. Handlers that depend on the entry's state take the parameter record
// from arg_of and read row, column, letter set and phase through the addresses in it, so each call
// follows the current state. They then print text or write into the sprite they were given. For
// the grid, the name, the pieces and the labels a hook is asked first, and a nonzero answer
// replaces the built-in drawing; the cursor's hook picks a rule instead.
constexpr s32 kCellW = 27, kCellH = 35;
// One less than a grid cell: print_letter still centres each letter in 27, so neighbouring cells
// of the typed name overlap by one.
constexpr s32 kLetterStep = 26;
constexpr u32 kLetterMessage = 206;
// Colours carry alpha in the low byte. It is zero here so that a fade value can be or'ed in.
constexpr u32 kGreen = 0x00FF0000u;

// The one-letter text that message 206 prints through value slot 55.
u16 s_letter[2];

// Parameter 0 of the window is the address of the record; null without a window, which callers
// must check.
const NAME_ENTRY_ARG* arg_of(WindowWork* w) {
  return w != nullptr ? kx_ptr<const NAME_ENTRY_ARG>(windowGetParam(w, 0)) : nullptr;
}

// A null address reads as 0, which callers cannot tell from the first row, column or set.
s32 cell(u32 address) {
  const s32* p = kx_ptr<const s32>(address);
  return p != nullptr ? *p : 0;
}

// Without a phase the result is 0, which pulse turns into the resting size at full alpha.
f32 phase_of(const NAME_ENTRY_ARG* a) {
  const f32* p = kx_ptr<const f32>(a->phase);
  return p != nullptr ? *p : 0.0f;
}

u32 white(const WindowWork* w) { return 0xFFFFFF00u | w->color[3]; }

// Phase 0 gives 255, 0.5 gives 127 and 1 gives 0. The phase must stay within 0 to 1, since the
// cast to 8 bits wraps: 1.1 would give 231.
u8 fading(f32 p) { return u8(s32((1.0f - p) * 255.0f)); }

// Only alpha changes, so a hidden sprite keeps its place, size and tint.
void show(WinSprite* s, bool on) { s->color[3] = on ? 255 : 0; }

// The item's own place and size in the item table (an item's sprite is moved by the pulse).
struct Box {
  s32 x = 0, y = 0, w = 0, h = 0;
};
// An item without a table entry gives an all-zero box.
Box box_of(s16 itemId) {
  Box b;
  if (const u8* item = menuItemBiosGetPtr(itemId)) {
    b.x = menu::item_x(item);
    b.y = menu::item_y(item);
    b.w = menu::item_w(item);
    b.h = menu::item_h(item);
  }
  return b;
}

// Grows the rectangle by up to a quarter about its centre while it fades out.
void pulse(WinSprite* s, s32 x, s32 y, f32 w, f32 h, f32 p) {
  // With x 100, w 40 and p 0.5, gw is 5: x becomes 97 and the width 45. The sums start from the
  // resting rectangle passed in, not from the sprite, or the growth would add up from frame to
  // frame.
  const f32 gw = w * p * 0.25f, gh = h * p * 0.25f;
  s->x = s16(s32(f32(x) - 0.5f * gw));
  s->y = s16(s32(f32(y) - 0.5f * gh));
  s->width = s16(s32(w + gw));
  s->height = s16(s32(h + gh));
  s->color[3] = fading(p);
}

// Prints one letter as message 206 at x in its cell's width, y.
void print_letter(s32 x, s32 y, u16 letter, u32 colour) {
  // The text must be big-endian like other game text. Slot 55 receives the buffer's address, not
  // the letter, so the buffer is static and each letter has to be printed before the next call
  // overwrites it.
  doredo::store_be16(s_letter, letter);
  s_letter[1] = 0;
  msgctrlSetValue(55, menu::addr(s_letter));
  // The upper half of the rectangle is the width, measured after the slot is set because it
  // depends on the letter. A letter 19 wide starts (27 - 19) / 2 = 4 into its cell.
  const s32 width = s32(KXmsgGetRect(kLetterMessage) >> 16);
  KXmsgPrintColor(x + (kCellW - width) / 2, y, s32(colour), kLetterMessage);
}

bool command_column(const NAME_ENTRY_ARG* a) { return cell(a->column) == kCommandColumn; }

// The command button of the cursor's row pulses; the others, and all while the cursor is on
// the letters, are hidden.
void button(WindowWork* w, WinSprite* s, s32 firstRow, s32 lastRow) {
  const NAME_ENTRY_ARG* a = arg_of(w);
  if (a == nullptr || s == nullptr) return;
  const s32 row = cell(a->row);
  // The range lets one button answer for several rows, as the one for rows 1 and 2 does.
  if (command_column(a) && row >= firstRow && row <= lastRow) {
    const Box b = box_of(s->itemId);
    pulse(s, b.x, b.y, f32(b.w), f32(b.h), phase_of(a));
  } else {
    show(s, false);
  }
}

// The layouts are told apart by length alone: 7, 8 or 10. A kind with any other limit shows none
// of them.
bool layout_matches(const NAME_ENTRY_ARG* a, s32 length) { return max_letters(a->kind) == length; }

// A frame piece or letter slot (part 0 or 1) of a layout: shown with its layout.
void piece(WindowWork* w, WinSprite* s, s32 part, s32 length) {
  const NAME_ENTRY_ARG* a = arg_of(w);
  if (a == nullptr || s == nullptr) return;
  // When the hook answers nonzero, the sprite's alpha stays as the hook left it.
  if (VaskHook_NameEntryPiece != nullptr && VaskHook_NameEntryPiece(part, length, w, s) != 0) return;
  show(s, layout_matches(a, length));
}

// The underline under the next letter (piece part 2); it stays under the last letter of a
// full name.
void underline(WindowWork* w, WinSprite* s, s32 length) {
  const NAME_ENTRY_ARG* a = arg_of(w);
  if (a == nullptr || s == nullptr) return;
  if (VaskHook_NameEntryPiece != nullptr && VaskHook_NameEntryPiece(2, length, w, s) != 0) return;
  if (!layout_matches(a, length)) {
    show(s, false);
    return;
  }
  const u32 origin = length == 10 ? a->name10X : length == 8 ? a->name8X : a->name7X;
  const s32 typed = cell(a->length);
  // For length 7 and origin 200, three typed letters give 26 * 3 + 200 = 278. Seven typed letters
  // are held at index 6, giving 356.
  s->x = s16(kLetterStep * (typed < length - 1 ? typed : length - 1) + cell(origin));
  s->color[3] = fading(phase_of(a));
}

// Only kind 2 has a creature to ask. For other kinds, an empty slot or a sex that is neither 0 nor
// 1, both marks are hidden.
void sex_mark(WindowWork* w, WinSprite* s, u32 sex) {
  const NAME_ENTRY_ARG* a = arg_of(w);
  if (a == nullptr || s == nullptr) return;
  Vexlorn* v = a->kind == 2 ? party_creature(a->index) : nullptr;
  show(s, v != nullptr && vexlornGetSex(v) == sex);
}

// A fixed label at (0, 0), unless the hook drew it.
void label(WindowWork* w, s32 which, u32 key, u32 colour) {
  if (w == nullptr) return;
  if (VaskHook_NameEntryDrawLabel != nullptr && VaskHook_NameEntryDrawLabel(which, w, nullptr) != 0) return;
  KXmsgPrintColor(0, 0, s32(colour), key);
}

// Any set but 0 and 1 gives -1, which tint_by_set turns into white and the X button's text into no
// drawing.
s32 other_set(s32 set) { return set == 0 ? 1 : set == 1 ? 0 : -1; }

// Alpha is left alone, so tinting does not undo a sprite's visibility.
void tint_by_set(WinSprite* s, s32 set) {
  const u8* c = set == 0 || set == 1 ? nameEntryLetterSets[set].color : nullptr;
  for (int i = 0; i < 3; ++i) s->color[i] = c != nullptr ? c[i] : 255;
}

void tint_fixed(WinSprite* s) {
  s->color[0] = 0;
  s->color[1] = 53;
  s->color[2] = 60;
}

}  // namespace

extern "C" {

void menuNameEntryDraw50Text(WindowWork* window, WinSprite*) {
  const NAME_ENTRY_ARG* a = arg_of(window);
  if (a == nullptr) return;
  if (VaskHook_NameEntryDrawGrid != nullptr && VaskHook_NameEntryDrawGrid(window) != 0) return;
  const s32 set = cell(a->letterSet);
  // Checked before the set indexes the table below.
  if (set < 0 || set > 1) return;
  for (s32 row = 0; row < 4; ++row) {
    u16 t[kTextUnits];
    const s32 n = text_of(nameEntryLetterSets[set].rows[row], t, kTextUnits);
    // Letter 3 of row 2 lands at x 81, y 70, the same steps the cursor box uses.
    for (s32 i = 0; i < n; ++i) print_letter(kCellW * i, kCellH * row, ch(t, i), white(window));
  }
}

void menuNameEntryDraw50Cursor(WindowWork* window, WinSprite* sprite) {
  const NAME_ENTRY_ARG* a = arg_of(window);
  if (a == nullptr || sprite == nullptr) return;
  const Box b = box_of(sprite->itemId);
  // Only the size comes from the item table; the place follows the cursor's cell.
  f32 w = f32(b.w), h = f32(b.h);
  s32 x = kCellW * cell(a->column) + cell(a->gridX);
  s32 y = kCellH * cell(a->row) + cell(a->gridY);
  // The hook may change the box through the pointers. Its answer 0 leaves the choice to the code
  // below, 1 pulses the box and anything else hides it. In the command column the box hides
  // because button pulses a command sprite instead.
  s32 rule = VaskHook_NameEntryCursorBox != nullptr ? VaskHook_NameEntryCursorBox(window, &x, &y, &w, &h) : 0;
  if (rule == 0) rule = command_column(a) ? 2 : 1;
  if (rule == 1) {
    pulse(sprite, x, y, w, h, phase_of(a));
  } else {
    show(sprite, false);
  }
}

void fn_8002730C(WindowWork* window, WinSprite* sprite) { button(window, sprite, 0, 0); }
void fn_8002717C(WindowWork* window, WinSprite* sprite) { button(window, sprite, 1, 2); }
void fn_80026FEC(WindowWork* window, WinSprite* sprite) { button(window, sprite, 3, 3); }

// The built-in drawing returns 0; a nonzero result comes only from the hook, and the three
// handlers below ignore it.
s32 menuNameEntryDrawName(WindowWork* window, WinSprite* sprite, s32 length) {
  const NAME_ENTRY_ARG* a = arg_of(window);
  if (a == nullptr || sprite == nullptr) return 0;
  if (VaskHook_NameEntryDrawName != nullptr) {
    if (const s32 drawn = VaskHook_NameEntryDrawName(window, sprite, length)) return drawn;
  }
  // Three items call this with different lengths, and only the one matching the kind prints, so
  // the name appears once.
  const bool mine = layout_matches(a, length);
  show(sprite, mine);
  if (!mine) return 0;
  const u16* name = kx_ptr<const u16>(a->name);
  s32 typed = 0;
  // The length is tested before the unit is read, so a name that fills all its places needs no
  // terminator here.
  for (; name != nullptr && typed < length && ch(name, typed) != 0; ++typed) {
    print_letter(kLetterStep * typed, 0, ch(name, typed), white(window));
  }
  // A full name has no place left for a preview, and a closing window drops it.
  if (typed >= length || window->close != 0) return 0;
  u16 preview = 0;
  if (VaskHook_NameEntryPreview == nullptr || VaskHook_NameEntryPreview(window, &preview) == 0) {
    preview = letter_at(cell(a->letterSet), cell(a->row), cell(a->column));
  }
  // Both values mean that the cursor is not on a letter: 0 for a position outside the row's text,
  // the other for a marked gap in the grid.
  if (preview == 0 || preview == empty_cell()) return 0;
  // The preview stands in the next free place and fades with the phase without growing.
  print_letter(kLetterStep * typed, 0, preview, kGreen | fading(phase_of(a)));
  return 0;
}

void fn_800268F0(WindowWork* window, WinSprite* sprite) { menuNameEntryDrawName(window, sprite, 7); }
void fn_80026B44(WindowWork* window, WinSprite* sprite) { menuNameEntryDrawName(window, sprite, 8); }
void fn_80026D98(WindowWork* window, WinSprite* sprite) { menuNameEntryDrawName(window, sprite, 10); }

void fn_80026740(WindowWork* window, WinSprite* sprite) { underline(window, sprite, 7); }
void fn_800267D0(WindowWork* window, WinSprite* sprite) { underline(window, sprite, 8); }
void fn_80026860(WindowWork* window, WinSprite* sprite) { underline(window, sprite, 10); }

void fn_80026680(WindowWork* window, WinSprite* sprite) { piece(window, sprite, 0, 7); }
void fn_800266C0(WindowWork* window, WinSprite* sprite) { piece(window, sprite, 0, 8); }
void fn_80026700(WindowWork* window, WinSprite* sprite) { piece(window, sprite, 0, 10); }
void fn_800265C0(WindowWork* window, WinSprite* sprite) { piece(window, sprite, 1, 7); }
void fn_80026600(WindowWork* window, WinSprite* sprite) { piece(window, sprite, 1, 8); }
void fn_80026640(WindowWork* window, WinSprite* sprite) { piece(window, sprite, 1, 10); }

void fn_8002651C(WindowWork* window, WinSprite* sprite) { sex_mark(window, sprite, 0); }
void fn_80026478(WindowWork* window, WinSprite* sprite) { sex_mark(window, sprite, 1); }

void menuNameEntryDrawXButtonText(WindowWork* window, WinSprite* sprite) {
  const NAME_ENTRY_ARG* a = arg_of(window);
  if (a == nullptr || sprite == nullptr) return;
  if (VaskHook_NameEntryDrawLabel != nullptr && VaskHook_NameEntryDrawLabel(0, window, sprite) != 0) return;
  const s32 other = other_set(cell(a->letterSet));
  if (other < 0) return;
  // The label belongs to the set that is not showing now.
  const u32 key = nameEntryLetterSets[other].xLabel;
  const s32 height = s16(KXmsgGetRect(key) & 0xFFFF);
  // The lower half of the rectangle is the height, and the text sits on the sprite's bottom edge:
  // height 40 with text 24 high starts at y 16.
  KXmsgPrintColor(0, sprite->height - height, s32(white(window)), key);
}

void fn_80027740(WindowWork* window, WinSprite*) {
  if (window != nullptr) label(window, 1, 12021, 0x00509100u | window->color[3]);
}
void fn_800277B8(WindowWork* window, WinSprite*) {
  if (window != nullptr) label(window, 2, 12020, white(window));
}
void fn_8002777C(WindowWork* window, WinSprite*) {
  if (window != nullptr) label(window, 3, 12019, white(window));
}

// Takes the colour of the set on show; the handler after it takes the other set's.
void fn_8002641C(WindowWork* window, WinSprite* sprite) {
  const NAME_ENTRY_ARG* a = arg_of(window);
  if (a != nullptr && sprite != nullptr) tint_by_set(sprite, cell(a->letterSet));
}
void fn_800263B0(WindowWork* window, WinSprite* sprite) {
  const NAME_ENTRY_ARG* a = arg_of(window);
  if (a != nullptr && sprite != nullptr) tint_by_set(sprite, other_set(cell(a->letterSet)));
}
void fn_80026390(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) tint_fixed(sprite);
}
void fn_80026370(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) tint_fixed(sprite);
}

}  // extern "C"

// The letter grid's items (menu 110) name their handlers.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1039", menuNameEntryDraw50Text);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1022", menuNameEntryDraw50Cursor);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1041", menuNameEntryDrawXButtonText);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4817", fn_80026D98);
