// The player's disc facts of the storage box screen's three box windows: the table at the
// console address the description gives holds their menu ids (ids of our own, one window a
// box, in an order of their own so that a reader that takes box k's window as a fixed id
// fails), and each window's record holds the box windows' tick in its tick slot; the slides
// that tick starts, sequences 263 (in) and 267 (out), are the disc's.
#include "support/player_disc_facts.h"

namespace playerdisc {
namespace {

// A sequence command as the disc holds it: flags, type, duration, two values, big-endian.
void command(std::vector<uint8_t>& b, uint8_t flags, uint8_t type, int16_t duration, int32_t v0, int32_t v1) {
  b.push_back(flags);
  b.push_back(type);
  b.push_back(uint8_t(uint16_t(duration) >> 8));
  b.push_back(uint8_t(duration));
  for (const int32_t v : {v0, v1})
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(uint32_t(v) >> s));
}

}  // namespace

std::vector<int32_t> box_window_menus() { return {146, 144, 145}; }

std::vector<AddressBytes> address_bytes() {
  AddressBytes boxes{0x8026768C, {}};
  for (const int32_t id : box_window_menus())
    for (int s = 24; s >= 0; s -= 8) boxes.bytes.push_back(uint8_t(uint32_t(id) >> s));
  return {boxes};
}

std::vector<HeldRows> held_rows() {
  // In (263): put off to the right at once, back to the window's own place, a wait as long,
  // the end. Out (267, right behind it): off to the right again, its wait and its end.
  HeldRows in{"kx_gamedata_menu_seq", 263, {}};
  command(in.bytes, 0x80, 3, 0, 640, 0);
  command(in.bytes, 0, 9, 16, 0, 0);
  command(in.bytes, 0, 1, 16, 0, 0);
  command(in.bytes, 0, 0, 0, 0, 0);
  command(in.bytes, 0x80, 3, 16, 640, 0);
  command(in.bytes, 0, 1, 16, 0, 0);
  command(in.bytes, 0, 0, 0, 0, 0);
  return {in};
}

std::vector<SlotFact> box_slot_facts() {
  std::vector<SlotFact> f;
  for (const int32_t id : box_window_menus())
    f.push_back({"kx_gamedata_menu_data", uint32_t(id), uint32_t(id), kMenuTick, "fn_80056610"});
  return f;
}

std::vector<MenuItems> box_menu_items() {
  // Each window a frame without a handler.
  std::vector<MenuItems> m;
  for (const int32_t id : box_window_menus()) m.push_back({uint32_t(id), {""}});
  return m;
}

}  // namespace playerdisc
