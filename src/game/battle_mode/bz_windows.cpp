// The battle-mode windows: the shared opening and closing slides, the party window with its
// rule marks and log lines, the face list, the party list, the trainer cards and the
// versus mode's ready screen.
#include "battle_mode/bz_windows.h"
#include "kx/data_decl.h"

#include <stdio.h>
#include <string.h>

#include "battle_mode/bz_rules.h"
#include "doredo/byte_order.hpp"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "kpl/class.h"
#include "menu/menu_data.h"
#include "menu/menu_face.h"
#include "menu/menu_stack.h"
#include "menu/menu_sub.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "pelorin/os_stubs.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"

extern "C" {
// Runs the battle-mode windows by their phase: 0 opens, 1 and 2 refresh, 3 closes.
// menuTaisenSetSequence starts the items' slides from the sequence pairs and then the window's
// own, and sets a scratch byte so that closing starts once. Opening the party window queues its
// creatures in s_faces, which fn_8006E128 hands to the face loader one at a time. Drawing
// callbacks work out from an item's id what to print. In the item tables an id of 0 means no item,
// and the lookups skip it.
u32 menu_bz_sequence_data, menu_bz_sequence_data_number;
// Up to 512 rows of 4 bytes, opening sequence at byte 0 and closing at byte 2. They stay
// big-endian, so sequence_of has to swap them on reading.
u8 menuBzSequencePairs[4 * 512];
MenuBZItemSequence menu_bz_sequence_list_a[6], menu_bz_sequence_list_b[17], menu_bz_sequence_list_c[16];
// Big-endian rows of item id and pair number, read by own_sequence; an address of 0 means that no
// item has a pair of its own.
u32 menu_bz_sequence_items, menu_bz_sequence_items_number;
// Rows 0 to 5 and 6 to 11 show the same six party slots. Columns: 0 the mark, 1 and 2 the state
// sprites, 3 the item shown on an error, 4 the held-item icon.
s16 menu_bz_party_check_items[12][5];
MenuBZReadyPortItems menu_bz_ready_ports[4];
s16 menu_bz_ready_all_mark;
MenuBZReadySlotItems menu_bz_ready_slots[2];
s16 menu_bz_cursor_items[6];
// Used only after id_format_fits has accepted it.
MenuBZTexts menu_bz_id_format;
}

namespace {

constexpr u16 kWindowOpening = 458, kWindowClosing = 462;
// The byte before it is taken too: fn_80070318 keeps its phase mark there.
constexpr u8 kDoneByte = 15;  // the window's scratch byte that marks its slides done
constexpr u32 kPadA = 0x100, kPadB = 0x200, kPadStart = 0x1000;

// The face list: six creatures, a null entry and the next index to hand out.
u32 s_faces[8];

template <typename T>
T* at(u32 address) {
  return address != 0 ? kx_ptr<T>(address) : nullptr;
}

u32 address_of(const void* p) { return p != nullptr ? kx_addr32(p, "src/game/menu", __LINE__) : 0; }

// Returns 0, meaning no slide, when the table is absent or the number is past its end. The closing
// half of pair 3 lies at byte 3 * 4 + 2 = 14.
u16 sequence_of(u32 number, bool closing) {
  if (menu_bz_sequence_data == 0 || number >= menu_bz_sequence_data_number) return 0;
  return doredo::load_be16(kx_ptr<u8>(menu_bz_sequence_data) + number * 4 + (closing ? 2 : 0));
}

void item_sequence(WindowWork* w, s16 item, u32 number, bool closing) {
  const u16 id = sequence_of(number, closing);
  if (id != 0) fn_801081F8(w, item, id);
}

void set_sprite(WinSprite* item, u16 sprite) { fn_80071318(item, menuSpriteBiosGetPtr(sprite)); }

// Leaves alpha alone, so a fade in progress is kept. 0x004580 gives 0, 69, 128.
void set_rgb(WinSprite* item, u32 rgb) {
  if (item == nullptr) return;
  item->color[0] = u8(rgb >> 16);
  item->color[1] = u8(rgb >> 8);
  item->color[2] = u8(rgb);
}

// The order matters: the id is read only from a non-null creature, and the full check runs only on
// a filled slot.
bool valid(Vexlorn* v) { return v != nullptr && vexlornBiosGetVexlornDataId(v) != 0 && vexlornCheckValid(v); }

u8 alpha_of(const WindowWork* w) { return w != nullptr ? w->color[3] : 255; }
// Text takes the window's alpha so that it fades along: 0xFF0000 at alpha 128 becomes 0xFF000080.
s32 colour(u32 rgb, const WindowWork* w) { return s32((rgb << 8) | alpha_of(w)); }

void print_name(const u16* text, s32 x, s32 y, s32 rgba, u32 message) {
  // A null or empty name is replaced by text 1, so the message always gets a string address.
  const u32 a = address_of(text != nullptr && text[0] != 0 ? text : KXmsgGetKXchar(1));
  msgctrlSetValue(55, a);
  KXmsgPrintColor(x, y, rgba, message);
}

// One row of the party window: whether it passes check 0, whether it has an error, and
// the results the log line reports.
struct RowCheck {
  bool pass0, error;
  int checks[6];
  // -1 means not tested because there is no rule, 0 failed, 1 passed; party uses the same values.
  int modes;
  int party[3];
};

// Failing any of the six checks is an error, check 0 included. The rule's results count only when
// they are 0, so the -1 left without a rule raises none.
RowCheck check_row(void* hero, Vexlorn* v, const MenuRuleCopy* rule, u32 slot) {
  RowCheck r{};
  for (s32 kind = 0; kind < 6; ++kind) r.checks[kind] = menuRuleCheckVexlorn(v, kind) ? 1 : 0;
  r.pass0 = r.checks[0] != 0;
  r.error = !r.pass0;
  for (int c : r.checks) r.error = r.error || c == 0;
  r.modes = -1;
  r.party[0] = r.party[1] = r.party[2] = -1;
  if (rule != nullptr) {
    // An empty or invalid slot counts as passing here, since it has no creature to test against
    // the modes.
    r.modes = valid(v) ? (menuRuleCheckVexlornAllModes(v, rule) ? 1 : 0) : 1;
    for (s32 m = 1; m <= 3; ++m) r.party[m - 1] = menuRuleCheckVexlornInParty(hero, v, rule, m) ? 1 : 0;
    r.error = r.error || r.modes == 0 || r.party[0] == 0 || r.party[1] == 0 || r.party[2] == 0;
  }
  (void)slot;
  return r;
}

// Prints "empty 0 error 1" as constants, because the caller passes only valid creatures that have
// an error.
void log_row(s32 row, Vexlorn* v, const MenuRuleCopy* rule, const RowCheck& r) {
  const int* c = r.checks;
  OSReport("[partycheck] slot %d: empty %d error %d; checks 0-5 %d%d%d%d%d%d; rule %s modes %d kinds %d%d%d\n",
           int(row), 0, 1, c[0], c[1], c[2], c[3], c[4], c[5], rule != nullptr ? "yes" : "no", r.modes, r.party[0],
           r.party[1], r.party[2]);
  if (rule == nullptr) return;
  const u8* b = reinterpret_cast<const u8*>(rule);
  OSReport(
      "[partycheck] slot %d: level %d item 0x%X; rule levels %d-%d, item mode %d, bytes %02X%02X %02X%02X "
      "%02X%02X %02X%02X %02X%02X%02X%02X\n",
      int(row), int(vexlornBiosGetLevel(v)), unsigned(vexlornBiosGetItemDataId(v)), int(menuRuleGetMinLevel(rule)),
      int(menuRuleGetMaxLevel(rule)), int(menuRuleGetItemMode(rule)), b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7],
      b[8], b[9], b[10], b[11]);
}

WinSprite* row_item(WindowWork* w, s32 row, s32 part) {
  const s16 id = menu_bz_party_check_items[row][part];
  return id != 0 ? windowSearchItemID(w, id) : nullptr;
}

// Queues the faces first, then sets the marks of all twelve rows, and last starts the items'
// slides.
void party_window_open(WindowWork* w, void* hero, const MenuRuleCopy* rule) {
  memset(s_faces, 0, sizeof s_faces);
  u32 n = 0;
  for (u32 slot = 0; slot < 6 && hero != nullptr; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    // Packed without gaps: with only slots 0 and 3 filled, they become entries 0 and 1, and the
    // zero after them ends the list.
    if (valid(v)) s_faces[n++] = address_of(v);
  }
  menuFaceRequestVexlornFace(nullptr, fn_8006E128, address_of(s_faces));
  for (s32 row = 0; row < 12; ++row) {
    // Row 8 shows slot 2, as row 2 does.
    const u32 slot = u32(row % 6);
    Vexlorn* v = hero != nullptr ? heroBiosGetVexlornPtr(hero, slot) : nullptr;
    const RowCheck r = check_row(hero, v, rule, slot);
    // The first six rows suffice for the log, as the other six would repeat them.
    if (row < 6 && valid(v) && r.pass0 && r.error) log_row(row, v, rule, r);
    if (WinSprite* mark = row_item(w, row, 0)) {
      // Check 0 is tested first because failing it is an error as well, and it has its own sprite.
      // Without an error the mark keeps the sprite it has.
      if (!r.pass0) {
        set_sprite(mark, 885);
      } else if (r.error) {
        set_sprite(mark, 603);
      }
    }
    const u16 state = r.error ? 604 : 628;
    if (WinSprite* s = row_item(w, row, 1)) set_sprite(s, state);
    // The dark sprite takes precedence over the error state in this column; column 1 still shows
    // the error.
    if (WinSprite* s = row_item(w, row, 2)) set_sprite(s, valid(v) && vexlornIsDarkVexlorn(v) ? 833 : state);
    if (WinSprite* s = row_item(w, row, 3)) winSpriteSetDisp(s, r.error ? 1 : 0);
  }
  // The pool size bounds the walk, so a chain that loops back cannot hang the window.
  for (u32 a = w->itemSprites, n2 = 0; a != 0 && n2 < WIN_SPRITE_POOL_SIZE; ++n2) {
    WinSprite* s = kx_ptr<WinSprite>(a);
    a = s->next;
    item_sequence(w, s->itemId, 3, false);
  }
}

// Runs on each call in phases 1 and 2, so the icons follow a change of held items while the window
// is open.
void party_window_icons(WindowWork* w, void* hero, const MenuRuleCopy* rule) {
  for (s32 row = 0; row < 12; ++row) {
    WinSprite* icon = row_item(w, row, 4);
    if (icon == nullptr) continue;
    Vexlorn* v = hero != nullptr ? heroBiosGetVexlornPtr(hero, u32(row % 6)) : nullptr;
    if (!valid(v)) {
      winSpriteSetDisp(icon, 0);
      continue;
    }
    const u16 item = vexlornBiosGetItemDataId(v);
    winSpriteSetDisp(icon, item != 0 ? 1 : 0);
    // The icon turns red when the item fails either general test or, with a rule, party check 2.
    // For item 0 the colour does not show, as the icon is hidden.
    bool ok = menuBZRule_CheckValidItem(item) && menuRuleIsItemAllowed(item);
    if (rule != nullptr) ok = ok && menuRuleCheckVexlornInParty(hero, v, rule, 2);
    set_rgb(icon, ok ? 0xFFFFFF : 0xFF0000);
  }
}

void slide_only(WindowWork* w) { menuTaisenSetSequence(w, nullptr, 0); }

// The sequence-pair number an item slides by wherever it appears; -1 for none.
s32 own_sequence(s16 item) {
  if (menu_bz_sequence_items == 0) return -1;
  const u8* pairs = kx_ptr<u8>(menu_bz_sequence_items);
  for (u32 i = 0; i < menu_bz_sequence_items_number; ++i) {
    // Both sides are signed 16-bit here, so an id with its high bit set still matches. The first
    // matching row wins.
    if (s16(doredo::load_be16(pairs + i * 4)) == item) return doredo::load_be16(pairs + i * 4 + 2);
  }
  return -1;
}

WinSprite* item_of(WindowWork* w, s16 id) { return id != 0 ? windowSearchItemID(w, id) : nullptr; }

void show_item(WindowWork* w, s16 id, bool on) {
  if (WinSprite* s = item_of(w, id)) winSpriteSetDisp(s, on ? 1 : 0);
}

// A text of 0 takes the label away.
void label_item(WindowWork* w, s16 id, u32 text) {
  if (WinSprite* s = item_of(w, id)) s->drawArg = text;
}

}  // namespace

extern "C" {

// Returns 0 for a null window or once the closing slides have started, otherwise 1, even in phases
// where it starts nothing.
s32 menuTaisenSetSequence(WindowWork* w, const MenuBZItemSequence* list, s32 count) {
  if (w == nullptr || w->freeWork[kDoneByte] != 0) return 0;
  if (w->phase == 0 || w->phase == 3) {
    const bool closing = w->phase == 3;
    for (s32 i = 0; list != nullptr && i < count; ++i) item_sequence(w, list[i].item, list[i].sequence, closing);
    // An item that is in the list and also has its own pair gets both in turn, its own last.
    for (u32 a = w->itemSprites, n = 0; a != 0 && n < WIN_SPRITE_POOL_SIZE; ++n) {
      WinSprite* item = kx_ptr<WinSprite>(a);
      a = item->next;
      const s32 number = own_sequence(item->itemId);
      if (number >= 0) item_sequence(w, item->itemId, u32(number), closing);
    }
    winSetSequence(&w->menuSequence, closing ? kWindowClosing : kWindowOpening);
    // Set on closing alone. Each call during phase 0 starts the opening slides again, while a
    // second call in phase 3 does nothing.
    if (closing) w->freeWork[kDoneByte] = 1;
  }
  return 1;
}

void fn_8006B908(WindowWork* w) { slide_only(w); }
void fn_8006E160(WindowWork* w) { slide_only(w); }
void fn_8006FD24(WindowWork* w) { slide_only(w); }
void fn_8006FD4C(WindowWork* w) { slide_only(w); }
void fn_8006FD74(WindowWork* w) { slide_only(w); }
void fn_8006FD9C(WindowWork* w) { slide_only(w); }
void fn_8006FDC4(WindowWork* w) { slide_only(w); }
void fn_8006FDEC(WindowWork* w) { slide_only(w); }
void fn_8006FE14(WindowWork* w) { slide_only(w); }
void fn_8006FE3C(WindowWork* w) { slide_only(w); }
void fn_80070274(WindowWork* w) { slide_only(w); }
void fn_800702C8(WindowWork* w) { slide_only(w); }
void fn_800702F0(WindowWork* w) { slide_only(w); }
void fn_8006FCF8(WindowWork* w) { menuTaisenSetSequence(w, menu_bz_sequence_list_a, 6); }
void fn_8007029C(WindowWork* w) { menuTaisenSetSequence(w, menu_bz_sequence_list_b, 17); }

void fn_80070318(WindowWork* w) {
  if (w == nullptr) return;
  // Once per phase: the scratch byte remembers the phase the items last got.
  const u8 mark = u8(w->phase + 1);
  if (w->phase != 0 && w->phase != 3) return;
  // The mark is the phase plus one, so that phase 0 gives 1 and differs from a scratch byte still
  // at zero; phase 3 gives 4.
  if (w->freeWork[kDoneByte - 1] == mark) return;
  w->freeWork[kDoneByte - 1] = mark;
  for (const MenuBZItemSequence& e : menu_bz_sequence_list_c) item_sequence(w, e.item, e.sequence, w->phase == 3);
}

void fn_800704A4(WindowWork*) {}
void fn_800704A8(WindowWork*) {}
void fn_8006E188(WindowWork*) {}

// Entry 7 is the next index. With two creatures the calls give entries 0 and 1 and then null; the
// index stays at 2, so later calls give null as well.
Vexlorn* fn_8006E128(u32 list) {
  u32* faces = at<u32>(list);
  if (faces == nullptr || faces[7] >= 7) return nullptr;
  const u32 next = faces[faces[7]];
  if (next == 0) return nullptr;
  faces[7] += 1;
  return kx_ptr<Vexlorn>(next);
}

// Yields to the other threads until each queued face is ready, and goes on to the next face only
// then. There is no time limit, so the faces must have been requested first, as party_window_open
// does.
void menuWaitFaceSprites(void) {
  for (u32 i = 0; i < 7 && s_faces[i] != 0;) {
    if (menuFaceIsReady(vexlornGetFaceSpriteId(kx_ptr<Vexlorn>(s_faces[i]))) > 0) {
      ++i;
    } else {
      _threadSwitch();
    }
  }
}

void menuTaisenPartyCheckSeq(WindowWork* w) {
  if (w == nullptr) return;
  void* hero = at<void>(w->params[0]);
  const MenuRuleCopy* rule = at<MenuRuleCopy>(w->params[2]);
  switch (w->phase) {
    case 0: party_window_open(w, hero, rule); break;
    case 1:
    case 2: party_window_icons(w, hero, rule); break;
    case 3:
      // Once: the sequences run over the frames the window takes to close.
      if (w->freeWork[kDoneByte] != 0) break;
      for (u32 a = w->itemSprites, n = 0; a != 0 && n < WIN_SPRITE_POOL_SIZE; ++n) {
        WinSprite* s = kx_ptr<WinSprite>(a);
        a = s->next;
        item_sequence(w, s->itemId, 6, true);
      }
      // Comes after the walk: it gives items with their own pair that slide instead of pair 6,
      // starts the window's closing and sets the byte tested above.
      menuTaisenSetSequence(w, nullptr, 0);
      break;
    default: break;
  }
}

}  // extern "C"

namespace {

// Party list: the slot an item shows for a run of six item ids starting at `first`.
s32 slot_in(s32 id, s32 first) { return id >= first && id < first + 6 ? id - first : -1; }
// Two layouts use different id runs for the same six slots: with runs at 3676 and 3884, id 3886
// gives slot 2, and an id in neither gives -1.
s32 slot_in_either(s32 id, s32 a, s32 b) {
  const s32 s = slot_in(id, a);
  return s >= 0 ? s : slot_in(id, b);
}

void print_message(const WindowWork* w, s32 x, u32 message) { KXmsgPrintColor(x, 0, colour(0xFFFFFF, w), message); }

// Tests the creature in modes 0 and 1 and the whole party in mode 0, so a failure of the party
// alone turns all its levels red. Without a rule nothing is broken.
bool breaks_levels(void* hero, Vexlorn* v, const MenuRuleCopy* rule) {
  if (rule == nullptr) return false;
  return !menuRuleCheckVexlornForMode(v, rule, 0) || !menuRuleCheckVexlornForMode(v, rule, 1) ||
         !menuRuleCheckPartyMode(hero, rule, 0);
}

u32 course_text(s32 course) {
  static const u32 kText[7] = {15761, 15763, 15764, 15765, 15771, 15772, 15791};
  // Course 0 and any number outside 1 to 6 share the first text.
  return course >= 1 && course <= 6 ? kText[course] : kText[0];
}

// Uses the same header words as menuBZBattleResumeHeaderFits. In mode 0 a count of 2 is printed as
// 3, while 6 and 7 have messages of their own; mode 1 prints the count as it is.
void draw_progress(const WindowWork* w, const s32* header) {
  const s32 mode = header[0], count = header[5];
  if (mode == 0) {
    if (count >= 0 && count <= 5) {
      msgctrlSetValue(47, u32(count + 1));
      print_message(w, 0, 15775);
    } else if (count == 6) {
      print_message(w, 0, 15776);
    } else if (count == 7) {
      print_message(w, 0, 15777);
    }
  } else if (mode == 1) {
    msgctrlSetValue(47, u32(count));
    print_message(w, 0, 15778);
  }
  // Value 47 is used again for the retries, so it may change only after the progress message has
  // been printed.
  msgctrlSetValue(47, u32(header[6]));
  print_message(w, 36, 15780);
}

// A player's picture on the versus cards (first table) and the ready screen (second).
u16 trainer_picture(const MenuBZPlayer* t, bool ready) {
  // Trainer 777 is kind 2, so with sex 0 it gets 699 on the ready screen and 675 on a card. Kind
  // -1, an id past the trainer table, falls through to the last line.
  const s32 kind = fn_8006AC6C(t->trainerId);
  const u8 sex = heroBiosGetSexDataId(const_cast<u8*>(t->hero));
  if (kind == 0) return ready ? 698 : 671;
  if (kind == 1) return sex == 1 ? (ready ? 693 : 674) : (ready ? 700 : 673);
  if (kind == 2) return sex == 0 ? (ready ? 699 : 675) : sex == 1 ? (ready ? 692 : 672) : (ready ? 700 : 673);
  return ready ? 700 : 673;
}

// The game data's id format is used only when it prints one unsigned number and nothing
// else that reads an argument, within a short text.
constexpr u32 kIdFormatRoom = 16;
// "%05u" passes and "%%" is skipped as plain text, but "%s", "%ld" and a second number are
// refused. Since the result goes to snprintf with one unsigned argument, any looser test could
// make it read arguments that are not there.
bool id_format_fits(const char* f) {
  // Finding the terminator within 16 bytes first keeps the loop below inside the text.
  if (f == nullptr || memchr(f, 0, kIdFormatRoom) == nullptr) return false;
  s32 conversions = 0;
  for (u32 i = 0; f[i] != 0; ++i) {
    if (f[i] != '%') continue;
    ++i;
    if (f[i] == '%') continue;
    while (f[i] >= '0' && f[i] <= '9') ++i;
    if (f[i] != 'd' && f[i] != 'u' && f[i] != 'x' && f[i] != 'X') return false;
    ++conversions;
  }
  return conversions == 1;
}

// The three parts of a card: 0 picture, 1 name, 2 hero id.
void draw_card_part(WindowWork* w, WinSprite* item, const MenuBZPlayer* t, s32 part, bool ready) {
  void* hero = const_cast<u8*>(t->hero);
  if (part == 0) {
    set_sprite(item, trainer_picture(t, ready));
  } else if (part == 1) {
    print_name(heroBiosGetNamePtr(hero), 0, 0, colour(0xFFFFFF, w), 207);
  } else {
    char digits[32];
    // Without a usable format, id 42 is printed as "00042".
    const char* format = id_format_fits(menu_bz_id_format.idFormat) ? menu_bz_id_format.idFormat : "%05u";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Only the low 16 bits are shown, so the number is at most 65535 and five digits suffice.
    snprintf(digits, sizeof digits, format, unsigned(heroBiosGetRnd(hero) & 0xFFFF));
#pragma GCC diagnostic pop
    // Static because the message system takes its address as 32 bits; the next id drawn overwrites
    // it.
    static u16 s_idText[32];
    KXcharMakeFromSJIS(s_idText, digits);
    msgctrlSetValue(55, address_of(s_idText));
    KXmsgPrintColor(0, 0, colour(0xFFFFFF, w), 208);
  }
}

}  // namespace

extern "C" {

// Picks the content from the item's id: faces, names and levels by slot, then single texts. The
// parameters are 0 hero, 1 rank, 2 rule and 3 run header; rule and header may be absent, but
// without a hero nothing is drawn.
void menuTaisenDrawPartyList(WindowWork* w, WinSprite* item) {
  if (w == nullptr || item == nullptr || w->phase < 1 || w->phase > 3) return;
  void* hero = at<void>(w->params[0]);
  const s32 rank = s32(w->params[1]);
  const MenuRuleCopy* rule = at<MenuRuleCopy>(w->params[2]);
  const s32* header = at<s32>(w->params[3]);
  const s32 id = item->itemId;
  if (hero == nullptr) return;
  s32 slot = slot_in_either(id, 3676, 3884);
  if (slot >= 0) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, u32(slot));
    if (valid(v)) menuFaceDrawVexlorn(w, item, v);
    return;
  }
  slot = slot_in_either(id, 3700, 3908);
  if (slot >= 0) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, u32(slot));
    // Looser than valid(): a creature that fails the check still gets a line, with text 1388 for
    // its name. The egg flag is tested first and gives text 1387.
    if (v == nullptr || vexlornBiosGetVexlornDataId(v) == 0) return;
    const u16* name = vexlornBiosGetTamagoFlag(v) ? KXmsgGetKXchar(1387)
                      : valid(v)                  ? at<u16>(vexlornBiosGetNicknamePtr(v))
                                                  : KXmsgGetKXchar(1388);
    print_name(name, 0, 0, colour(0xFFFFFF, w), 231);
    const u8 sex = menuSubGetVexlornSexForDisp(v);
    // The product equals 255 * 255 only when item and window are both fully opaque, so the sex
    // sign stays away during fades.
    if (u32(item->color[3]) * alpha_of(w) == 255u * 255u && sex <= 1) print_message(w, 92, sex == 0 ? 3431 : 3432);
    return;
  }
  slot = slot_in_either(id, 3706, 3914);
  if (slot >= 0) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, u32(slot));
    if (!valid(v)) return;
    msgctrlSetValue(47, vexlornBiosGetLevel(v));
    KXmsgPrintColor(0, 0, colour(breaks_levels(hero, v, rule) ? 0xFF0000 : 0xFFFFFF, w), 16890);
    return;
  }
  switch (id) {
    case 3712:
      if (header != nullptr) print_message(w, 0, course_text(header[3]));
      return;
    case 3713:
      if (header != nullptr && (header[1] == 0 || header[1] == 1)) {
        // Starts where the course name ends: the upper 16 bits of the text's rectangle serve as
        // its width.
        print_message(w, header != nullptr ? s32(KXmsgGetRect(course_text(header[3])) >> 16) : 0,
                      header[1] == 0 ? 15773 : 15774);
      }
      return;
    case 3715:
    case 4041:
      if (rank == 0) print_message(w, 0, 15757);
      if (rank == 1 || rank == 2) print_message(w, 0, 15759);
      return;
    case 3717:
    case 4043: print_message(w, 0, 15755); return;
    case 3716:
    case 4042: print_name(heroBiosGetNamePtr(hero), 0, 0, colour(0xFFFFFF, w), 207); return;
    case 4796:
      if (header != nullptr) draw_progress(w, header);
      return;
    default: return;
  }
}

void menuTaisenDrawTrainerCard(WindowWork* w, WinSprite* item) {
  MenuBZBattle* s = fn_8006B5A8();
  if (item == nullptr || s == nullptr) return;
  const s32 id = item->itemId;
  if (id < 3778 || id > 3813) return;
  // Twelve ids for each part, with the four players repeating inside them: id 3795 is offset 17,
  // so part 1 (name) and player 1.
  const s32 part = (id - 3778) / 12, player = (id - 3778) % 4;
  draw_card_part(w, item, &s->trainers[player], part, false);
}

void menuTaisenDrawPlayerCard(WindowWork* w, WinSprite* item) {
  // Hidden items leave early, because a port without a player need not have a trainer record and
  // the lookup below asserts one.
  if (item == nullptr || !winSpriteGetDisp(item)) return;
  const s32 id = item->itemId;
  s32 part, port;
  // Three runs of four ids, one per part, and the place in the run is the port: id 2673 is the
  // name on port 2.
  if (id >= 2639 && id <= 2642) {
    part = 0, port = id - 2639;
  } else if (id >= 2671 && id <= 2674) {
    part = 1, port = id - 2671;
  } else if (id >= 2675 && id <= 2678) {
    part = 2, port = id - 2675;
  } else {
    return;
  }
  const MenuBZPlayer* t = savedataBattleGetEntryById(menu_bz_port_controller[port]);
  if (t == nullptr) {
    KPL_Assert("menu_bz_window.cpp", 1, "pTrainer");
    return;
  }
  draw_card_part(w, item, t, part, true);
}

// Handles the players' ready marks while the window is in phase 2. A marks a player ready; B takes
// the mark back, or leaves the window if the player had none. A is tested first and wins when both
// are pressed.
void fn_8006B9B8(WindowWork* w) {
  MenuBZBattle* s = fn_8006B5A8();
  if (w == nullptr || s == nullptr || w->phase != 2) return;
  if (fn_80071160() != 0) {
    w->close = 1;
    w->back = 1;
    return;
  }
  // Battle type 2 has four players, the other types two; fn_8006E338 uses the same count.
  const s32 taking = s->m_eBattleType == 2 ? 4 : 2;
  for (s32 i = 0; i < taking; ++i) {
    MenuBZPlayer& p = s->players[i];
    const u32 pressed = fn_80071208(p.inputDevice);
    if (pressed & kPadA) {
      p.selectFlag = 1;
      soundStartSE(36);
    } else if (pressed & kPadB) {
      if (!p.selectFlag) {
        w->close = 1;
        w->back = 1;
        // One player leaving ends it for everybody, so the remaining players' buttons are not
        // looked at.
        return;
      }
      p.selectFlag = 0;
      soundStartSE(37);
    }
  }
}

void fn_8006B930(WindowWork* w) {
  MenuBZBattle* s = fn_8006B5A8();
  if (w == nullptr || s == nullptr) return;
  const u32 pressed = fn_80071208(s->players[0].inputDevice);
  // Tested before Start, so pressing B and Start together goes back. Start closes without setting
  // back, which is how the opener can tell the two apart.
  if (fn_80071160() != 0 || (pressed & kPadB)) {
    w->close = 1;
    w->back = 1;
  } else if (pressed & kPadStart) {
    w->close = 1;
  }
}

void fn_8006E18C(WindowWork* w) {
  if (w == nullptr) return;
  const s32 row = w->cursor.base + w->cursor.offset;
  // Exactly the selected row's item is shown, in all phases; a row outside 0 to 5 hides all six.
  for (s32 k = 0; k < 6; ++k) show_item(w, menu_bz_cursor_items[k], k == row);
  if (w->phase != 2 || fn_80071160() == 0) return;
  winSetSequence(&w->menuSequence, kWindowClosing);
  w->close = 1;
  w->back = 1;
}

// Turns the players' controllers into a port table first, then fills each port's items from its
// player. The outcome goes to w->value: 1 when everybody taking part is ready, otherwise 0.
void fn_8006E338(WindowWork* w) {
  MenuBZBattle* s = fn_8006B5A8();
  if (w == nullptr || s == nullptr) return;
  // Badges and colours go by player number, not by port, so a player keeps them on any port.
  static const u16 kBadge[4] = {682, 681, 680, 679};
  static const u32 kColour[4] = {0x004580, 0x005826, 0x580000, 0x585600};
  s32 playerAt[4] = {-1, -1, -1, -1};
  const s32 taking = s->m_eBattleType == 2 ? 4 : 2;
  for (s32 i = 0; i < taking; ++i) {
    const s32 port = menuBZBios_ControlerIDtoPortID(s->players[i].inputDevice);
    // The first player found on a port keeps it; a controller without a port shows nothing.
    if (port >= 0 && playerAt[port] < 0) playerAt[port] = i;
  }
  bool any = false, all = true;
  for (s32 port = 0; port < 4; ++port) {
    const MenuBZReadyPortItems& items = menu_bz_ready_ports[port];
    const s32 i = playerAt[port];
    // Runs before the skip below, so the items of a port without a player get hidden.
    for (s16 id : items.items) show_item(w, id, i >= 0);
    if (i < 0) continue;
    const MenuBZPlayer& p = s->players[i];
    const bool ready = p.selectFlag != 0;
    any = true;
    all = all && ready;
    if (WinSprite* kind = item_of(w, items.kindPicture)) set_sprite(kind, fn_8006AC6C(p.trainerId) == 0 ? 686 : 690);
    if (WinSprite* badge = item_of(w, items.badge)) set_sprite(badge, kBadge[i]);
    for (s16 id : items.coloured) set_rgb(item_of(w, id), kColour[i]);
    // Both labels ask for an action and disappear once the player is ready.
    label_item(w, items.readyMarks[0], ready ? 0 : 16191);
    label_item(w, items.readyMarks[1], ready ? 0 : 16192);
  }
  if (s->players[0].inputDevice != 1) {
    static const s16 kPictures[2] = {2643, 2651};
    // Done after the ports, so it has the last word if either item is also a port's kind picture.
    for (s16 id : kPictures) {
      if (WinSprite* picture = item_of(w, id)) set_sprite(picture, 686);
    }
  }
  // `all` starts true and no port may have a player, so without `any` an empty screen would count
  // as ready.
  all = any && all;
  show_item(w, menu_bz_ready_all_mark, all);
  w->value = all ? 1 : 0;
}

// Shows the slot whose number is the first player's port. On port 2 or 3, or with no port (-1),
// both slots are hidden and their labels removed.
void fn_8006E258(WindowWork* w) {
  MenuBZBattle* s = fn_8006B5A8();
  if (w == nullptr || s == nullptr) return;
  const s32 port = menuBZBios_ControlerIDtoPortID(s->players[0].inputDevice);
  for (s32 slot = 0; slot < 2; ++slot) {
    const MenuBZReadySlotItems& items = menu_bz_ready_slots[slot];
    const bool on = slot == port;
    for (s16 id : items.items) show_item(w, id, on);
    label_item(w, items.labels[0], on ? 16971 : 0);
    label_item(w, items.labels[1], on ? 16192 : 0);
  }
}

}  // extern "C"

// The versus cards' and the ready screen's player items name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3778-3813", menuTaisenDrawTrainerCard);
// These ids must stay the same as the ranges tested in menuTaisenDrawPlayerCard, which draws
// nothing for others.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "2639-2642 2671-2678", menuTaisenDrawPlayerCard);
// Id 3714 is left out, matching the switch in menuTaisenDrawPartyList, which has no case for it. A
// new case there needs its id here as well.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3676-3681 3700-3713 3715-3717 3884-3889 3908-3919 4041-4043 4796",
               menuTaisenDrawPartyList);

// The item lists of the two windows that only hand theirs to the sequence routine lie where
// each forms its address, the one table it reads: (item, sequence number) halves turned
// into the machine's order.
VASK_DATA_SWAPPED(menu_bz_sequence_list_a, 0, 24, 2);
VASK_DATA_AT_CODE(menu_bz_sequence_list_a, fn_8006FCF8, "address", 0);
// 68 bytes are 17 entries of two 16-bit halves; the array size and the count in fn_8007029C have
// to agree with it.
VASK_DATA_SWAPPED(menu_bz_sequence_list_b, 0, 68, 2);
VASK_DATA_AT_CODE(menu_bz_sequence_list_b, fn_8007029C, "address", 0);
// The list of 16 items that get their slides once per phase lies where that callback forms
// the one address of the initialised data it reads (the window's scratch byte is its own);
// where it also forms the sequence pairs' address, two candidates leave the list at zero.
VASK_DATA_SWAPPED(menu_bz_sequence_list_c, 0, 64, 2);
VASK_DATA_AT_CODE(menu_bz_sequence_list_c, fn_80070318, "data", 0);
// The versus confirmation's six cursor items and the versus menu's two slots of five items
// and two labels each lie where each callback forms the one address of the initialised
// data it reads (the section and the port come from calls; the labels' texts are its
// own): 16-bit ids turned into the machine's order.
VASK_DATA_SWAPPED(menu_bz_cursor_items, 0, 12, 2);
VASK_DATA_AT_CODE(menu_bz_cursor_items, fn_8006E18C, "data", 0);
// 28 bytes are two slots of seven 16-bit ids: five items and two labels each.
VASK_DATA_SWAPPED(menu_bz_ready_slots, 0, 28, 2);
VASK_DATA_AT_CODE(menu_bz_ready_slots, fn_8006E258, "data", 0);

// Read by the code, placed by no declaration: they stay zero, and the build's report names
// them with the step that fails.
VASK_DATA_NOT_PLACED(
    menu_bz_ready_all_mark,
    "step 2 fails: its reader fn_8006E338 reads it among each port's 14 items and the ports' colours and badges in an order of addresses not known; step 4 fails: one item id of no given value");
// The sequence routine is the one call of a callback that only calls it, taken where its
// own code opens a frame and forms one data address: the sequence pairs, the one table it
// indexes. The pairs (opening and closing sequence, 16 bits each, kept as stored) run up to
// the next object the build places; their count is that many rows.
VASK_DATA_CALLED(menuTaisenSetSequence, fn_8006FD24, 1);
VASK_DATA_SHAPE(menuTaisenSetSequence, "frame forms=1");
// Four bytes a row and at most 512 rows, the size of the array.
VASK_DATA_PLAIN_COUNTED(menuBzSequencePairs, 0, 4, 0, 512);
VASK_DATA_AT_CODE(menuBzSequencePairs, menuTaisenSetSequence, "address", 0);
VASK_DATA_EXTENT_NEXT(menuBzSequencePairs);
// Gives sequence_of its address; left at zero, each lookup returns 0 and the items stay still
// while the windows themselves still open and close.
VASK_DATA_HOLDER(menu_bz_sequence_data, menuBzSequencePairs);
VASK_DATA_COUNT(menu_bz_sequence_data_number, menuBzSequencePairs);
VASK_DATA_OPTIONAL(menuBzSequencePairs, "the battle-mode windows open and close without their items' slides");
VASK_DATA_NOT_PLACED(
    menu_bz_sequence_items,
    "the sequence pair each sequence-bearing item of a battle-mode window slides by: step 1 fails: no console address is given for it; step 2 fails: its reader the sequence routine menuTaisenSetSequence has no console address; step 3 fails: the routine is learned from fn_8006FD24's one call and its code forms one data address: the sequence pairs it indexes by an item's number: what is known of the console's game names no other table it reads and gives the number as the item's own in the window's items; step 4 fails: neither the item record nor the sprite record has a field given as a sequence pair's number: the sprite's is a sequence id of the menu data: and no record layout or count or range of an item-to-pair table is given");
VASK_DATA_NOT_PLACED(
    menu_bz_sequence_items_number,
    "the count of the item-to-pair table: step 2 and step 3 fail as for the table: menuTaisenSetSequence forms the pairs' address alone and no count of items beside them is named; step 4 fails: no count is given");
VASK_DATA_NOT_PLACED(
    menu_bz_party_check_items,
    "step 2 fails: menuTaisenPartyCheckSeq names what its 12 rows show and not their item ids nor a table of them; step 4 fails: no id or range of them is given");
VASK_DATA_NOT_PLACED(
    menu_bz_ready_ports,
    "step 2 fails: fn_8006E338 reads each port's 14 items and its kind picture and badge and coloured and ready-mark items in an order of addresses not given; step 4 fails: their ids are not given");

// The versus cards print the hero id with the game data's format: the one text of the
// initialised data their drawing forms (the pictures and the names come from branches and
// messages), placed on its own.
VASK_DATA_TEXTS(menu_bz_id_format);
VASK_DATA_TEXT(menu_bz_id_format, 0, idFormat, menuTaisenDrawTrainerCard, 0);
// An absent text fails id_format_fits, and draw_card_part then uses its own format.
VASK_DATA_OPTIONAL(menu_bz_id_format, "a card prints its hero id as five digits");
