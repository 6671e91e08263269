// Writers of the game's fixed-size data records, big-endian as the disc holds them, for the
// record tests' tables and the small game's disc: the species record (284 bytes) and the
// move record (56 bytes). The product reads these records; it never writes them.
#pragma once

#include <stdint.h>

#include <vector>

namespace gamerec {

using Bytes = std::vector<uint8_t>;

inline void u8(Bytes& b, uint8_t v) { b.push_back(v); }
inline void u16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void u32(Bytes& b, uint32_t v) {
  u16(b, uint16_t(v >> 16));
  u16(b, uint16_t(v));
}

// A species: growth curve, sex ratio, friendship, name message, types, abilities,
// machines, base stats, the level-up moves and the two face colours.
struct Species {
  uint8_t grow = 0;
  uint8_t sexRatio = 127;
  uint16_t initFriend = 70;
  uint32_t name = 100;
  uint8_t types[2] = {1, 1};
  uint8_t abilities[2] = {1, 0};
  uint8_t machines[58] = {};
  uint16_t basis[6] = {50, 50, 50, 50, 50, 50};
  struct Learn {
    uint8_t level;
    uint16_t move;
  } learn[20] = {};
  uint8_t faceColor[2] = {0, 0};
};

inline void species(Bytes& b, const Species& s) {
  u8(b, s.grow), u8(b, 45), u8(b, s.sexRatio), u8(b, 3), u8(b, 4), u8(b, 0);
  u16(b, 64), u16(b, s.initFriend), u16(b, 10), u16(b, 20), u16(b, 7), u16(b, 0), u16(b, 1), u16(b, 2);
  u16(b, 0x2223);
  u32(b, s.name);
  for (int i = 0; i < 5; ++i) u32(b, 0);
  u8(b, s.types[0]), u8(b, s.types[1]), u8(b, s.abilities[0]), u8(b, s.abilities[1]);
  for (uint8_t m : s.machines) u8(b, m);
  u8(b, 0), u8(b, 0);
  u16(b, 0), u16(b, 0);
  for (int i = 0; i < 8; ++i) u16(b, 0);
  for (uint16_t v : s.basis) u16(b, v);
  for (int i = 0; i < 6; ++i) u16(b, 1);
  for (int i = 0; i < 5; ++i) u8(b, 0), u8(b, 0), u16(b, 0), u16(b, 0);
  for (const auto& l : s.learn) u8(b, l.level), u8(b, 0), u16(b, l.move);
  u16(b, 0);
  for (int i = 0; i < 2; ++i) u8(b, s.faceColor[i]), u8(b, 0), u16(b, 0), u32(b, 0);
}
constexpr uint32_t kSpeciesBytes = 284;

// A move: priority, PP, type, accuracy, the hidden flag, power, the handler row, the
// sequence id, the name message and the three kinds.
struct Move {
  int8_t pri = 0;
  uint8_t pp = 10;
  uint8_t type = 0;
  uint8_t range = 0;
  uint8_t accuracy = 100;
  int16_t power = 0;
  uint16_t funcRow = 0;
  uint16_t seq = 0;
  uint32_t name = 0;
  uint32_t attackMsg = 0;
  uint8_t dageki = 0;  // touches the target
  uint8_t kinds[3] = {0, 0, 0};
  uint8_t hidden = 0;  // may not be forgotten
};

inline void move(Bytes& b, const Move& m) {
  u8(b, uint8_t(m.pri)), u8(b, m.pp), u8(b, m.type), u8(b, m.range), u8(b, m.accuracy), u8(b, 0);
  for (int i = 6; i < 22; ++i) u8(b, i == 18 ? m.hidden : i == 6 ? m.dageki : 0);
  u16(b, uint16_t(m.power)), u16(b, 0), u16(b, m.seq), u16(b, m.funcRow), u16(b, 0);
  u32(b, m.name), u32(b, 0), u32(b, m.attackMsg), u32(b, 0), u32(b, 0);
  u8(b, m.kinds[0]), u8(b, m.kinds[1]), u8(b, m.kinds[2]), u8(b, 0);
}
constexpr uint32_t kMoveBytes = 56;

}  // namespace gamerec
