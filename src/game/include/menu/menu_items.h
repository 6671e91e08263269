// The menu records' items as the game's screens outside the menu core read them: an
// item's place and size, the walk of a menu's item chain and its selectable items, and a
// native pointer's console address for the records' callback and window fields.
#pragma once

#include "doredo/byte_order.hpp"
#include "kx/kx_uses.h"
#include "menu/menu_data.h"

namespace menu {

// A chain longer than this has looped; no menu of the game comes near it.
constexpr int kMaxChain = 512;

inline s16 first_item(const u8* r) { return s16(doredo::load_be16(r + 4)); }

inline s16 item_x(const u8* i) { return s16(doredo::load_be16(i + 2)); }
inline s16 item_y(const u8* i) { return s16(doredo::load_be16(i + 4)); }
inline s16 item_w(const u8* i) { return s16(doredo::load_be16(i + 6)); }
inline s16 item_h(const u8* i) { return s16(doredo::load_be16(i + 8)); }
inline s16 item_sprite(const u8* i) { return s16(doredo::load_be16(i + 10)); }
inline s16 item_cursor_sprite(const u8* i) { return s16(doredo::load_be16(i + 12)); }
inline u32 item_message(const u8* i) { return doredo::load_be32(i + 16); }
inline u32 item_draw(const u8* i) { return doredo::load_be32(i + 20); }
inline s16 item_next(const u8* i) { return s16(doredo::load_be16(i + 24)); }
inline bool item_selectable(const u8* i) { return (i[0] & 0x80) != 0; }
inline bool item_last(const u8* i) { return (i[0] & 0x40) != 0; }
// An item whose next is itself: the rest of a walk of its chain visits it again and again,
// up to the bound (a menu whose record is missing names the empty item 0, which does so).
inline bool item_loops(s32 id, const u8* i) { return !item_last(i) && item_next(i) == id; }

// Calls `fn(id, record)` for each item of the chain from `first` up to the last item (or a
// missing record); stops early when fn gives false.
template <typename F>
void for_each_item(s16 first, F fn) {
  s32 id = first;
  for (int n = 0; n < kMaxChain; ++n) {
    u8* item = menuItemBiosGetPtr(id);
    if (item == nullptr) return;
    if (!fn(id, item)) return;
    if (item_last(item)) return;
    id = item_next(item);
  }
}

// The selectable item at that cursor index (counting selectable items only), with its id.
inline u8* selectable_at(const u8* menuRecord, s32 index, s32* idOut) {
  u8* found = nullptr;
  if (menuRecord == nullptr || index < 0) return nullptr;
  s32 n = 0;
  for_each_item(first_item(menuRecord), [&](s32 id, u8* item) {
    if (!item_selectable(item)) return !item_loops(id, item);
    if (n++ == index) {
      found = item;
      if (idOut != nullptr) *idOut = id;
      return false;
    }
    return true;
  });
  return found;
}

inline u32 addr(const void* p) { return kx_addr32(p, "src/game/menu", __LINE__); }


}  // namespace menu
