// The player's disc facts of the party menu's move light panel and the strategy memo's
// model viewer. The panel (menu 66): a frame without a handler, then its four move rows,
// items 3731 to 3734 drawn by the rows' handler at its console address, what the cursor
// rests on; its per-frame handler reads the rows' ids from a table of four 32-bit words. The
// viewer's camera looks with the screen's up vector, a unit vector straight up, and its
// picture stands at the list's and the size view's offsets, which its log line gives as the
// console's.
#include "support/player_disc_facts.h"

namespace playerdisc {
namespace {

void put16(std::vector<uint8_t>& b, int16_t v) {
  b.push_back(uint8_t(uint16_t(v) >> 8));
  b.push_back(uint8_t(v));
}
void put_float(std::vector<uint8_t>& b, float v) {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof v, "a float is a word");
  __builtin_memcpy(&bits, &v, sizeof bits);
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(bits >> s));
}

}  // namespace

// The panel's frame, then its rows one under the other.
std::vector<MenuItems> party_menu_items() {
  MenuItems panel{66, {"", "fn_80019938", "fn_80019938", "fn_80019938", "fn_80019938"}, {1, 2, 3, 4}};
  panel.ids = {-1, 3731, 3732, 3733, 3734};
  panel.boxes = {{0, 0, 300, 136}};
  for (int16_t k = 0; k < 4; ++k) panel.boxes.push_back({16, int16_t(8 + 30 * k), 268, 28});
  return {panel};
}

std::vector<ChainedIds> party_chained_ids() {
  return {{"menuVexlornWazaLightItems", 66, 4, {{1, {}}, {2, {}}, {3, {}}, {4, {}}}}};
}

std::vector<HeldTable> held_bytes() {
  HeldTable up{"pdaModelUp", {}}, list{"pdaModelListPos", {}}, size{"pdaModelSizePos", {}};
  for (const float v : {0.0f, 1.0f, 0.0f}) put_float(up.bytes, v);
  put16(list.bytes, -130), put16(list.bytes, 40);
  put16(size.bytes, 0), put16(size.bytes, 64);
  return {up, list, size};
}

// The memo list's drawing: the names (their clip, each row's name into value slot 55 and its
// print, the clip's end), item 1901's count into value slot 52, then item 4507's picture
// while the PDA's choice is the memo and its running value is above 0.
std::vector<FunctionCalls> viewer_function_calls() {
  return {{"pdaMemoListDraw",
           {"fn_800FE38C", "msgctrlSetValue", "KXmsgPrintColor", "fn_800FE35C", "msgctrlSetValue", "fn_8004BDEC",
            "fn_8004BDFC", "pdaModelPictureDraw"},
           true}};
}

std::vector<FunctionData> function_data() {
  return {
      // The panel's per-frame handler reads its rows' ids; its window's memory and the
      // cursor's item are the menu core's.
      {"fn_800199F4", {"menuVexlornWazaLightItems"}},
      // The front framing looks with the up vector; the entry, the stored list camera and
      // the room camera lie in the memo's zero-initialised work.
      {"fn_80047CC0", {"pdaModelUp"}},
      // The picture draw takes the list's pair in states 1 and 2, then the size view's in
      // state 5.
      {"pdaModelPictureDraw", {"pdaModelListPos", "pdaModelSizePos"}},
  };
}

}  // namespace playerdisc
