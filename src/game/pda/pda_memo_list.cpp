// The strategy memo's list: built from the save's memo in memo order, narrowed by the
// letter-group, colour and type filters and ordered by name, weight or height with the
// console's Shell sorts; and the search screen (menu 206) that sets those fields.
#include <math.h>
#include "kx/data_decl.h"
#include "menu/menu_data.h"
#include <string.h>

#include "kx/kx_mem.h"
#include "menu/menu_items.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "menu/menu.h"
#include "pda/pda_memo.h"
#include "kx/kx_sprite.h"
#include "menu/win_sprite.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "records/mail_memo.h"
#include "records/vexlorn_data.h"

using namespace menu;

extern "C" {
// Address and count of 64-byte letter-group records. While either is zero, letter_filter passes
// the whole list through unchanged.
u32 pdaLetterGroupData, pdaLetterGroupData_number;
// Indexed by search row 0 to 3. open_panel cuts each count down to the length of the row's name
// table before using it.
u8 pdaSearchOptionCounts[4];
}

namespace {

// Height of one option. Scroll offsets move in steps of it, so a firstVisible of 3 goes with a
// scroll of -87.
constexpr f32 kOptionRow = 29.0f;
constexpr u16 kKeyA = 0x0010, kKeyB = 0x0020;
// Names are compared on at most this many characters; NameRecord holds one more unit for the
// terminator.
constexpr s32 kNameChars = 12;

// Option names by row (index 0 stands for no filter, except in the sort row).
const u32 kLetterNames[] = {14062, 14063, 14064, 14065, 14066, 14067, 14068, 14069, 14070, 14071};
// The index is compared directly with the face colour of the species record, so the order of this
// table carries meaning.
const u32 kColourNames[] = {14062, 14072, 14073, 14074, 14075, 14076, 14077, 14078, 14079, 14102, 14080};
// The index is the value pdaMemoTypeFilterValue returns, not the raw type number: raw type 0
// stands at index 1.
const u32 kTypeNames[] = {14099, 3001, 3007, 3010, 3008, 3009, 3013, 3012, 3014,
                          3017,  3002, 3003, 3005, 3004, 3011, 3006, 3015, 3016};
// The index is the stored sort: 0 for name, 1 and 2 for weight, 3 and 4 for height.
const u32 kSortNames[] = {14082, 14083, 14084, 14085, 14086};
const u32 kSortHelp[] = {14092, 14093, 14094, 14095, 14096};
// Help for rows 0 to 3. Row 4 has no entry here; its text follows resultState instead.
const u32 kRowHelp[] = {14087, 14088, 14089, 14090};

struct NameTable {
  const u32* ids;
  s32 count;
};
// Rows without options, such as row 4, get an empty table, so bounds checks against count reject
// every index.
NameTable names_of(u8 row) {
  switch (row) {
    case 0: return {kLetterNames, s32(sizeof kLetterNames / sizeof kLetterNames[0])};
    case 1: return {kColourNames, s32(sizeof kColourNames / sizeof kColourNames[0])};
    case 2: return {kTypeNames, s32(sizeof kTypeNames / sizeof kTypeNames[0])};
    case 3: return {kSortNames, s32(sizeof kSortNames / sizeof kSortNames[0])};
    default: return {nullptr, 0};
  }
}
// Returns 0 for an index outside the row's table, which the drawing code takes as nothing to
// print.
u32 name_at(u8 row, s32 index) {
  const NameTable t = names_of(row);
  return index >= 0 && index < t.count ? t.ids[index] : 0;
}

PdaSceneWork& W() { return pdaSceneWork; }
// A part of the same global scene work that W returns, so changes made through either reference
// are seen at once by the other methods.
PdaSearchFields& F() { return pdaSceneWork.search; }

void sound(u32 id) { soundStart(id, 0, 255, 0); }

// Null until the id buffer has an address. collect then reports 0 entries, and the loops after it
// never touch the list.
u16* ids() { return pdaMemoIds != 0 ? kx_ptr<u16>(pdaMemoIds) : nullptr; }

// The flag bits must be masked off first, because list ids can carry the unknown mark beside the
// species number.
const void* species_of(u16 id) { return vexlornDataBiosGetPtr(u16(id & PDA_MEMO_SPECIES_MASK)); }
bool known(u16 id) { return (id & PDA_MEMO_UNKNOWN) == 0; }

// Returns null when the species has no name message. The letter filter drops such an id, while the
// name sort treats its name as empty.
const u16* species_name(u16 id) {
  const u32 msg = vexlornDataBiosGetName(species_of(id));
  return msg != 0 ? KXmsgGetKXchar(msg) : nullptr;
}

// Scoped work memory: the handle is released when the block leaves scope, on early returns too.
// Keep it a local, since a copy would release the same handle twice. data is null for a zero size
// or a failed allocation and must be tested before use.
struct Block {
  u16 handle = 0;
  void* data = nullptr;
  explicit Block(u32 size) {
    handle = size != 0 ? KXmemAlloc(size, 32) : 0;
    data = handle != 0 ? KXmemLock(handle) : nullptr;
  }
  ~Block() {
    if (handle != 0) {
      fn_800E24B0(handle);
      KXmemFree(handle);
    }
  }
};

// Keeps the ids that pass, in order, in place.
template <typename Keep>
u16 filter(u16 count, Keep keep) {
  u16* list = ids();
  u16 n = 0;
  for (u16 i = 0; i < count; ++i) {
    // n never exceeds i, so a write cannot overtake the read. For ids 5, 8, 9 with 8 rejected, 9
    // moves to slot 1 and the result is 2; slots past the result hold leftovers.
    if (keep(list[i])) list[n++] = list[i];
  }
  return n;
}

// Keeps ids whose name starts with one of the group's first characters. group counts from 1, and 0
// or a number past the table means no filtering. A group with no strings keeps nothing.
u16 letter_filter(u16 count, u8 group) {
  if (pdaLetterGroupData == 0 || group == 0 || group > pdaLetterGroupData_number) return count;
  // Group 3 starts at byte 128. A record holds fifteen 4-byte string addresses from offset 0 and
  // the string count at offset 60, all big-endian.
  const u8* rec = kx_ptr<u8>(pdaLetterGroupData) + 64u * (group - 1u);
  u32 strings = doredo::load_be32(rec + 60);
  // Bounds both firsts and the address slots: a sixteenth address would be read from the count
  // field itself.
  if (strings > 15) strings = 15;
  u16 firsts[15];
  for (u32 k = 0; k < strings; ++k) {
    // Only the first character counts: convert a bounded copy of the string's start.
    const u32 at = doredo::load_be32(rec + 4 * k);
    char start[8] = {};
    const char* src = at != 0 ? kx_ptr<const char>(at) : nullptr;
    // Stopping at seven bytes leaves the eighth as the terminator the conversion needs.
    for (s32 b = 0; src != nullptr && b < 7 && src[b] != 0; ++b) start[b] = src[b];
    u16 text[8] = {};
    KXcharMakeFromSJIS(text, start);
    firsts[k] = text[0];
  }
  return filter(count, [&](u16 id) {
    const u16* name = species_name(id);
    if (name == nullptr) return false;
    for (u32 k = 0; k < strings; ++k) {
      if (name[0] == firsts[k]) return true;
    }
    return false;
  });
}

// With two filters the pair must match in either order: filters 11 and 4 accept a creature whose
// values are 4 and 11. Choosing one value twice requires it in both type slots. With one filter, a
// match in either slot is enough. Unknown ids are dropped as soon as any type filter is set.
u16 type_filter(u16 count, u8 a, u8 b) {
  if (a == 0 && b == 0) return count;
  return filter(count, [&](u16 id) {
    if (!known(id)) return false;
    const void* r = species_of(id);
    const u8 t0 = pdaMemoTypeFilterValue(vexlornDataBiosGetZokuseiDataId(r, 0));
    const u8 t1 = pdaMemoTypeFilterValue(vexlornDataBiosGetZokuseiDataId(r, 1));
    if (a != 0 && b != 0) return (t0 == a && t1 == b) || (t0 == b && t1 == a);
    const u8 want = a != 0 ? a : b;
    return t0 == want || t1 == want;
  });
}

// Sorting moves these records rather than the ids; position remembers which list slot the name
// came from.
struct NameRecord {
  u16 position;
  u16 name[kNameChars + 1];
};

// By name; an equal pair swaps.
u16 sort_by_name(u16 count) {
  if (count == 0) return 0;
  Block records(u32(count) * sizeof(NameRecord));
  Block order(u32(count) * 2u);
  // Without work memory the result is 0, and the callers store that as an empty list.
  if (records.data == nullptr || order.data == nullptr) return 0;
  auto* rec = static_cast<NameRecord*>(records.data);
  u16* list = ids();
  for (u16 i = 0; i < count; ++i) {
    rec[i].position = i;
    // Zeroing all thirteen units terminates the name whatever its length; a twelve-character name
    // ends at the thirteenth.
    memset(rec[i].name, 0, sizeof rec[i].name);
    if (const u16* name = species_name(list[i])) {
      for (s32 k = 0; k < kNameChars && name[k] != 0; ++k) rec[i].name[k] = name[k];
    }
  }
  // The gap halves each round: 10 entries are sorted with gaps 5, 2 and 1. The last round with gap
  // 1 is what makes the order complete.
  for (s32 gap = count / 2; gap > 0; gap /= 2) {
    for (s32 i = gap; i < count; ++i) {
      // Since equal names also swap, two entries with the same name come out reversed. The loop
      // still ends, because j falls by gap on each pass.
      for (s32 j = i - gap; j >= 0 && KXcharCmp(rec[j].name, rec[j + gap].name) >= 0; j -= gap) {
        const NameRecord t = rec[j];
        rec[j] = rec[j + gap];
        rec[j + gap] = t;
      }
    }
  }
  auto* sorted = static_cast<u16*>(order.data);
  // The ids are gathered in a second buffer because writing straight into list would overwrite ids
  // that later positions still refer to.
  for (u16 i = 0; i < count; ++i) sorted[i] = list[rec[i].position];
  memcpy(list, sorted, count * 2u);
  return count;
}

struct KeyRecord {
  u16 position;
  u16 key;
};

// By weight (sorts 1, 2) or height (3, 4), heaviest or tallest first for 1 and 3; unknown
// entries leave the list.
u16 sort_by_size(u16 count, u8 sort) {
  // The count can shrink here, so everything below uses n, and callers must take the returned
  // value as the new length.
  const u16 n = filter(count, [](u16 id) { return known(id); });
  if (n == 0) return 0;
  Block records(u32(n) * sizeof(KeyRecord));
  Block order(u32(n) * 2u);
  if (records.data == nullptr || order.data == nullptr) return 0;
  auto* rec = static_cast<KeyRecord*>(records.data);
  u16* list = ids();
  const bool weight = sort <= 2;
  const bool descending = sort == 1 || sort == 3;
  for (u16 i = 0; i < n; ++i) {
    const void* r = species_of(list[i]);
    rec[i] = {i, weight ? vexlornDataBiosGetWeight(r) : vexlornDataBiosGetHeight(r)};
  }
  for (s32 gap = n / 2; gap > 0; gap /= 2) {
    for (s32 i = gap; i < n; ++i) {
      for (s32 j = i - gap; j >= 0; j -= gap) {
        // The comparison is strict, so equal keys stop the inner loop instead of swapping as they
        // do in sort_by_name. Descending, keys 10 and 30 trade places; 30 and 30 stay.
        const bool out = descending ? rec[j].key < rec[j + gap].key : rec[j].key > rec[j + gap].key;
        if (!out) break;
        const KeyRecord t = rec[j];
        rec[j] = rec[j + gap];
        rec[j + gap] = t;
      }
    }
  }
  auto* sorted = static_cast<u16*>(order.data);
  for (u16 i = 0; i < n; ++i) sorted[i] = list[rec[i].position];
  memcpy(list, sorted, n * 2u);
  return n;
}

// Refills the buffer from the whole memo, so a search starts from all entries and not from the
// previous result. Entries past PDA_MEMO_MAX_IDS are left out.
u16 collect() {
  u16* list = ids();
  if (list == nullptr) return 0;
  u32 n = memoDataGetCount(nullptr);
  if (n > PDA_MEMO_MAX_IDS) n = PDA_MEMO_MAX_IDS;
  for (u32 i = 0; i < n; ++i) list[i] = u16(memoDataGetVexlornID(nullptr, i));
  return u16(n);
}

// Row 2 edits one of two type filters, picked by typeSlot. Row 4 has no field and yields null.
u8* row_field(u8 row) {
  PdaSearchFields& f = F();
  switch (row) {
    case 0: return &f.initialFilter;
    case 1: return &f.colourFilter;
    case 2: return &f.typeFilter[f.typeSlot & 1];
    case 3: return &f.sort;
    default: return nullptr;
  }
}

// Maps a row to its remembered panel view: rows 0 and 1 keep their number, the two type slots take
// 2 and 3, and the sort row takes 4. -1 means the row has no view.
s32 view_of(u8 row) {
  if (row < 2) return row;
  if (row == 2) return F().typeSlot == 0 ? 2 : 3;
  return row == 3 ? 4 : -1;
}

// Puts the cursor and scroll back at the top. It reads pdaMemoIdCount, so it must run after the
// list is rebuilt. With 3 entries listLast is 3, with 40 it is 5.
void reset_range() {
  PdaSceneWork& w = W();
  const s32 count = pdaMemoIdCount;
  w.currentIndex = 0;
  w.listY = w.listYTarget = 0.0f;
  w.listFirst = -5;
  w.listLast = count < 5 ? count : 5;
  w.listCount = count;
}

// Prepares the option panel for a row: count, cursor on the stored choice, visible window, then
// any view remembered from the last confirmed visit.
void open_panel(u8 row) {
  PdaSearchFields& f = F();
  W().searchOpen = 1;
  f.panelXTarget = 0.0f;
  // The game data's count, but never past the row's names.
  s32 count = row < 4 ? pdaSearchOptionCounts[row] : 0;
  const s32 names = names_of(row).count;
  if (count > names) count = names;
  f.optionCount = u8(count);
  const u8* field = row_field(row);
  f.optionCursor = field != nullptr ? *field : 0;
  // Keeps the cursor on an existing option if the stored choice lies past the row's count.
  if (f.optionCount != 0 && f.optionCursor >= f.optionCount) f.optionCursor = u8(f.optionCount - 1);
  if (f.optionCount < 10) {
    f.firstVisible = 0;
    f.lastVisible = f.optionCount;
    f.optionScroll = f.optionScrollTarget = 0.0f;
  } else {
    // Ten shown: firstVisible up to (not including) lastVisible.
    f.firstVisible = f.optionCursor < 9 ? 0 : u8(f.optionCursor - 9);
    if (f.firstVisible + 10 > f.optionCount) f.firstVisible = u8(f.optionCount - 10);
    f.lastVisible = u8(f.firstVisible + 10);
    // Cursor 14 of 18 gives a window from 5 to 15 and a scroll of -145, which puts option 14 at
    // 406 - 145 = 261, the tenth place.
    f.optionScroll = f.optionScrollTarget = -kOptionRow * f32(f.firstVisible);
  }
  const s32 v = view_of(row);
  // A remembered view replaces the window computed above, including a scroll that was still moving
  // when the panel closed.
  if (v >= 0 && f.views[v].valid) {
    f.firstVisible = f.views[v].firstVisible;
    f.lastVisible = f.views[v].lastVisible;
    f.optionScroll = f.views[v].scroll[0];
    f.optionScrollTarget = f.views[v].scroll[1];
    f.optionScrollFrom = f.views[v].scroll[2];
    f.optionScrollStep = f.views[v].scroll[3];
  }
  menuPlaySe(206, 2);
}

// A closes with store set, B without it. Unstored, the row's field and view keep their earlier
// values and the moved cursor is forgotten.
void close_panel(bool store) {
  PdaSearchFields& f = F();
  const u8 row = f.searchRow;
  if (store) {
    // typeSlot cannot change while the panel is open, so this is the same field open_panel read.
    if (u8* field = row_field(row)) *field = f.optionCursor;
    const s32 v = view_of(row);
    if (v >= 0) {
      f.views[v] = {1,
                    f.firstVisible,
                    f.lastVisible,
                    {f.optionScroll, f.optionScrollTarget, f.optionScrollFrom, f.optionScrollStep}};
    }
  }
  W().searchOpen = 0;
  // 300 is the closed position. The button function opens a panel only once panelX has arrived
  // there.
  f.panelXTarget = 300.0f;
  menuPlaySe(206, 2);
}

// Packs red into the top byte and alpha into the lowest: 255, 128, 0, 64 becomes 0xFF800040.
s32 colour(u8 r, u8 g, u8 b, u8 a) { return s32((u32(r) << 24) | (u32(g) << 16) | (u32(b) << 8) | a); }

// Gives the item's unmoved position. Drawing adds its offset to this every time, so the offsets do
// not pile up on the sprite.
s16 table_x(s32 id) {
  const u8* r = menuItemBiosGetPtr(id);
  return r != nullptr ? item_x(r) : 0;
}
s16 table_y(s32 id) {
  const u8* r = menuItemBiosGetPtr(id);
  return r != nullptr ? item_y(r) : 0;
}

void print_centred(const WinSprite* s, u32 msg, s32 rgba) {
  // The text width is the upper half of the packed rectangle. A width of 80 in a sprite 200 wide
  // starts at 60.
  const s32 width = s32(KXmsgGetRect(msg) >> 16);
  KXmsgPrintColor((s->width - width) / 2, 0, rgba, msg);
}

}  // namespace

extern "C" {

// Shifts types 0 to 8 up by one so that 0 is free to mean no filter. Higher types stay as they
// are, so 8 and 9 both give 9.
u8 pdaMemoTypeFilterValue(u8 type) { return type < 9 ? u8(type + 1) : type; }

// Returns 0 when there is no list or the row is outside it, so callers can ask for the current row
// of an empty list.
u16 pdaMemoIdAt(s32 row) {
  const u16* list = ids();
  if (list == nullptr || row < 0 || row >= pdaMemoIdCount) return 0;
  return list[row];
}

// Runs the search: collect, narrow by letter, colour and type, then sort what is left. The result
// is the number of matches, which decides the search screen's next state.
s32 pdaMemoLoadVexlorn(void) {
  PdaSearchFields& f = F();
  u16 n = collect();
  if (f.initialFilter != 0) n = letter_filter(n, f.initialFilter);
  if (f.colourFilter != 0) {
    const u8 c = f.colourFilter;
    n = filter(n, [c](u16 id) { return known(id) && vexlornDataBiosGetFaceColor(species_of(id), 0) == c; });
  }
  n = type_filter(n, f.typeFilter[0], f.typeFilter[1]);
  // Sort values above 4 match neither branch and leave the memo's own order.
  if (f.sort == 0) {
    n = sort_by_name(n);
  } else if (f.sort <= 4) {
    n = sort_by_size(n, f.sort);
  }
  // The shared count is set last; until then the passes hand the length on through n.
  pdaMemoIdCount = n;
  PdaSceneWork& w = W();
  w.listFirst = -5;
  w.listLast = n < 5 ? n : 5;
  w.listCount = n;
  return n;
}

// Clears the filters and sort and lists the whole memo by name. The cursor and visible range are
// untouched, so the search screen calls reset_range afterwards.
s32 pdaMemoBuildList(void) {
  PdaSearchFields& f = F();
  f.initialFilter = f.colourFilter = f.typeFilter[0] = f.typeFilter[1] = 0;
  f.sort = 0;
  u16 n = collect();
  n = sort_by_name(n);
  pdaMemoIdCount = n;
  return n;
}

void pdaMemoSearchControl(void) {
  PdaSearchFields& f = F();
  // Runs before the early returns below so that fades and slides advance in every state of the
  // screen.
  pdaMemoFades();
  const u16 keys = pdaPad.triggered;
  if (W().searchOpen) {
    if ((keys & MENU_KEY_DOWN) && f.optionCount != 0 && f.optionCursor < f.optionCount - 1) {
      ++f.optionCursor;
      sound(35);
      // lastVisible is exclusive, so reaching it means the cursor left the window. From window 0
      // to 10, moving from 9 to 10 gives 1 to 11 and lowers the scroll target by 29.
      if (f.optionCursor >= f.lastVisible) {
        f.optionScrollTarget -= kOptionRow;
        ++f.firstVisible;
        ++f.lastVisible;
      }
    } else if ((keys & MENU_KEY_UP) && f.optionCursor > 0) {
      --f.optionCursor;
      sound(35);
      if (f.optionCursor < f.firstVisible) {
        f.optionScrollTarget += kOptionRow;
        --f.firstVisible;
        --f.lastVisible;
      }
    }
    return;
  }
  // While a search result is showing the rows are locked; pdaMemoSearchButton decides what happens
  // next.
  if (f.resultState != 0) return;
  // The type row holds two slots side by side, so left and right choose the slot. Leaving the row
  // returns to the first slot.
  if (f.searchRow == 2) {
    if ((keys & MENU_KEY_LEFT) && f.typeSlot != 0) {
      f.typeSlot = 0;
      sound(35);
    } else if ((keys & MENU_KEY_RIGHT) && f.typeSlot != 1) {
      f.typeSlot = 1;
      sound(35);
    } else if (keys & MENU_KEY_UP) {
      f.searchRow = 1;
      f.typeSlot = 0;
      sound(35);
    } else if (keys & MENU_KEY_DOWN) {
      f.searchRow = 3;
      f.typeSlot = 0;
      sound(35);
    }
    return;
  }
  f.typeSlot = 0;
  if ((keys & MENU_KEY_UP) && f.searchRow > 0) {
    --f.searchRow;
    sound(35);
  } else if ((keys & MENU_KEY_DOWN) && f.searchRow < 4) {
    ++f.searchRow;
    sound(35);
  }
}

// Handles A and B; cursor movement belongs to pdaMemoSearchControl. Nothing is accepted while the
// list's fade is still running.
void pdaMemoSearchButton(WindowWork* window) {
  PdaSearchFields& f = F();
  PdaSceneWork& w = W();
  if (window == nullptr || w.listAlpha != w.listAlphaTarget) return;
  const u16 pressed = pdaPad.pressed;
  if (pressed & kKeyA) {
    sound(36);
    // On row 4, A depends on resultState: 0 runs the search, 2 dismisses the nothing-found
    // message, and 1 closes the window on the found list.
    if (f.searchRow == 4 && !w.searchOpen) {
      if (f.resultState == 0) {
        if (pdaMemoLoadVexlorn() > 0) {
          f.resultState = 1;
          reset_range();
        } else {
          f.resultState = 2;
        }
      } else if (f.resultState == 2) {
        f.resultState = 0;
      } else {
        window->close = 1;
        if (pdaMemoEntryCount != 0) pdaMemoShowSelected();
      }
    } else if (f.searchRow < 4 && !w.searchOpen && f.panelX == 300.0f) {
      // Reached only with the panel at rest at 300; A pressed during the slide is ignored, and
      // likewise closing waits for position 0.
      open_panel(f.searchRow);
    } else if (w.searchOpen && f.panelX == 0.0f) {
      close_panel(true);
    }
  } else if (pressed & kKeyB) {
    sound(37);
    // B first backs out of an open panel. Otherwise it drops the search and restores the full
    // list, except after a successful search, which A must confirm.
    if (w.searchOpen) {
      close_panel(false);
    } else if (f.resultState != 1) {
      // The order matters: the rebuild sets the count, reset_range reads it and selects entry 0,
      // and pdaMemoShowSelected then loads that entry's model.
      pdaMemoBuildList();
      reset_range();
      if (pdaMemoEntryCount != 0) pdaMemoShowSelected();
      window->close = 1;
      window->back = 1;
      menuPlaySe(206, 3);
    }
  }
}

// Called for one sprite at a time; itemId decides whether it slides with the panel, marks the
// current row, or prints text.
void pdaMemoSearchDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  PdaSearchFields& f = F();
  PdaSceneWork& w = W();
  window->color[3] = u8(w.listAlpha * 255.0f);
  const s32 id = sprite->itemId;
  const s32 rgba = colour(sprite->color[0], sprite->color[1], sprite->color[2], window->color[3]);
  if ((id >= 3399 && id <= 3403) || (id >= 3430 && id <= 3438)) sprite->x = s16(f32(table_x(id)) + f.panelX);
  const u8 row = f.searchRow;
  auto mark = [&](bool on) { winSpriteSetDisp(sprite, on ? 1 : 0); };
  switch (id) {
    case 3412:
    case 3417:
    case 3418: mark(row == 0); break;
    case 3413:
    case 3419:
    case 3420: mark(row == 1); break;
    case 3414: mark(row == 2); break;
    case 3415:
    case 3425:
    case 3426: mark(row == 3); break;
    case 3416: mark(row == 4); break;
    case 3421:
    case 3422: mark(row == 2 && f.typeSlot == 0); break;
    case 3423:
    case 3424: mark(row == 2 && f.typeSlot == 1); break;
    case 3439: {
      // Checking the position as well as searchOpen keeps the options drawn while a closing panel
      // slides out.
      if (!w.searchOpen && f.panelX >= 300.0f) break;
      // The view already stands at the item's place: the area is the item's own size.
      const u8* r = menuItemBiosGetPtr(id);
      fn_800FE38C(0, 0, r != nullptr ? item_w(r) : 0, r != nullptr ? item_h(r) : 0);
      // One option beyond each end of the shown ones, but only options of the row.
      const NameTable t = names_of(row);
      s32 first = s32(f.firstVisible) - 1, last = s32(f.lastVisible) + 1;
      if (first < 0) first = 0;
      if (last > s32(f.optionCount) - 1) last = s32(f.optionCount) - 1;
      // The ids below are read without a further check, so the range must also stay inside the
      // name table.
      if (last > t.count - 1) last = t.count - 1;
      for (s32 i = first; i <= last; ++i) {
        KXmsgPrintColor(s32(f.panelX), s32(f.optionScroll + kOptionRow * f32(i)), rgba, t.ids[i]);
      }
      fn_800FE35C();
      break;
    }
    case 3443: {
      u32 msg;
      // The open sort panel explains the option under the cursor; otherwise the help follows the
      // row.
      if (w.searchOpen && row == 3) {
        msg = f.optionCursor < 5 ? kSortHelp[f.optionCursor] : 0;
      } else if (row < 4) {
        msg = kRowHelp[row];
      } else {
        msg = f.resultState == 0 ? 14097 : f.resultState == 2 ? 14098 : 14100;
      }
      if (msg != 0) KXmsgPrintColor(0, 0, rgba, msg);
      break;
    }
    case 3444:
      // This and the four cases below print stored choices, so moving the panel's cursor changes
      // nothing here until A confirms.
      if (u32 m = name_at(3, f.sort)) KXmsgPrintColor(0, 0, rgba, m);
      break;
    case 3445:
      if (u32 m = name_at(2, f.typeFilter[0])) KXmsgPrintColor(0, 0, rgba, m);
      break;
    case 3446:
      if (u32 m = name_at(2, f.typeFilter[1])) KXmsgPrintColor(0, 0, rgba, m);
      break;
    case 3447:
      if (u32 m = name_at(1, f.colourFilter)) KXmsgPrintColor(0, 0, rgba, m);
      break;
    case 3448:
      if (u32 m = name_at(0, f.initialFilter)) KXmsgPrintColor(0, 0, rgba, m);
      break;
    case 3449:
    case 3450:
    case 3451:
    case 3452:
    case 3453: {
      static const u32 kLabels[5] = {14061, 14060, 14059, 14058, 14057};
      print_centred(sprite, kLabels[id - 3449], rgba);
      break;
    }
    case 3465: {
      // The marker moves by rows inside the window: cursor 14 with firstVisible 5 stands nine
      // rows, or 261, below its table position.
      s32 rows = s32(f.optionCursor) - s32(f.firstVisible);
      if (rows < 0) rows = 0;
      if (rows > 28) rows = 28;
      sprite->y = s16(f32(table_y(id)) + kOptionRow * f32(rows));
      mark(w.searchOpen != 0);
      break;
    }
    case 3466:
    case 3467: {
      const bool up = id == 3466;
      const bool shown = w.searchOpen && (up ? f.firstVisible > 0 : f.lastVisible < f.optionCount);
      mark(shown);
      // One run of blinkPhase from 0 to 1 makes two full swings of 2 units. The half-turn offset
      // makes the two arrows move in opposite directions.
      const f32 phase = 4.0f * 3.1415927f * w.blinkPhase + (up ? 3.1415927f : 0.0f);
      sprite->y = s16(f32(table_y(id)) + 2.0f * sinf(phase));
      break;
    }
    default: break;
  }
}

}  // extern "C"

// The search screen takes its choices through its button function.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "206", pdaMemoSearchButton);

// The search screen's sprites name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3399-3467", pdaMemoSearchDraw);

// The option count of each search row, a byte a row: the one table of the initialised data
// the search's button function forms, when A opens a row's options (the scene work it
// keeps the search in is zero-initialised).
VASK_DATA_PLAIN(pdaSearchOptionCounts, 0, 4);
VASK_DATA_AT_CODE(pdaSearchOptionCounts, pdaMemoSearchButton, "data", 0);
// Each row offers one option or more, and no more than it has option names.
VASK_DATA_VALUES(pdaSearchOptionCounts, "0:1=1..10 1:1=1..11 2:1=1..18 3:1=1..5");

// Read by the code, placed by no declaration yet: they stay zero, and the build's report
// names them.
VASK_DATA_NOT_PLACED(
    pdaLetterGroupData,
    "the memo search's letter groups: step 2 failed: 64-byte records read only by the memo list's first-letter filter while the list is built and neither the filter nor the list build has a console address; step 3 failed: no call what is known of the console's game counts leads to them; step 4 failed: their count is not given");
VASK_DATA_NOT_PLACED(
    pdaLetterGroupData_number,
    "the count of the memo search's letter groups: step 2 and step 3 failed as for the groups: read beside them by the first-letter filter which has no console address");
