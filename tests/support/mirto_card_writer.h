// A writer of scanned battle cards for tests and fuzz seeds: raw field values, as the card
// reader would send them, laid out most significant bit first into the 4,160-byte buffer.
// The defaults make a valid one-level, one-pack, one-card trainer card of series 7.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace mirtotest {

// Plain values before packing: write_card checks no range, so a test can set something odd and
// still get a card. The name keeps its first 5 UTF-16 units.
struct RawTrainer {
  std::u16string name = u"TR";
  uint32_t flag = 0;
  uint32_t vexlorn[4] = {0, 0, 0, 0};
  uint32_t item[4] = {0, 0, 0, 0};
  uint32_t layout = 0, ai = 0, card_number = 5, trainer_class = 4;
};

// Each record packs to 200 bits. A value wider than its field loses its high bits: level has 7, so
// 130 is written as 2.
struct RawVexlorn {
  uint32_t species = 1, shadow = 0, level = 10;
  uint32_t moves[4] = {1, 0, 0, 0};
  uint32_t item = 0, ability = 0;
  uint32_t iv[6] = {0, 0, 0, 0, 0, 0};
  uint32_t ev[6] = {0, 0, 0, 0, 0, 0};
  uint32_t friendship = 0, sex = 0, nature = 1, key_player = 0, part = 0, shadow_value = 0;
};

// The kind decides which fields matter: kind 1 uses only floor and place_name, while other kinds
// use everything except those two.
struct RawCard {
  uint32_t kind = 0;
  uint32_t class_value[4] = {1, 1, 1, 1};
  uint32_t series = 7;
  std::u16string series_name = u"SERIES";
  uint32_t pack = 1, pack_kind = 0, card = 1;
  std::u16string level_name[3] = {u"L0", u"L1", u"L2"};
  uint32_t level_max = 1, pack_max = 1, card_max = 1;
  uint32_t card_trainer[3] = {1, 1, 1}, leader[3] = {2, 2, 2}, ex[3] = {3, 3, 3};
  uint32_t reward[3] = {0, 0, 0}, place[3] = {0, 0, 0};
  std::u16string ex_text[3][3];
  RawTrainer trainer[9];
  RawVexlorn vexlorn[36];
  uint32_t floor = 5;
  std::u16string place_name = u"PLACE";
};

// Appends fields with no alignment between them, in a buffer whose size is fixed at construction.
class BitWriter {
 public:
  explicit BitWriter(size_t bytes) : data_(bytes, 0) {}
  // Writes the low width bits of value, highest first; width must not exceed 32. Bits past the end
  // are dropped, but the position still advances, so position() can exceed the buffer and shows
  // how many bits were asked for.
  void put(uint32_t value, unsigned width) {
    for (unsigned i = width; i-- > 0; ++pos_) {
      if (((value >> i) & 1u) != 0 && pos_ / 8 < data_.size()) data_[pos_ / 8] |= uint8_t(0x80u >> (pos_ % 8));
    }
  }
  // Takes units * 16 bits whatever the length of s: longer text is cut, shorter text is filled
  // with zeros, and text that fills the field has no terminator.
  void text(const std::u16string& s, unsigned units) {
    for (unsigned i = 0; i < units; ++i) put(i < s.size() ? s[i] : 0, 16);
  }
  size_t position() const { return pos_; }
  std::vector<uint8_t>& data() { return data_; }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

// The order and widths of the puts are the card format, so changing one moves every later field.
// With the defaults, kind 0 in 4 bits, then 1 in 3 bits and 1 in 2 bits give a first byte of 0x02
// and set the top bit of the second.
inline std::vector<uint8_t> write_card(const RawCard& c, size_t bytes = 4160) {
  BitWriter w(bytes);
  // This short form ends after 250 bits; the rest of the buffer stays zero.
  if (c.kind == 1) {
    w.put(1, 4);
    w.put(c.floor, 6);
    w.text(c.place_name, 15);
    return w.data();
  }
  w.put(c.kind, 4);
  w.put(c.class_value[0], 3);
  w.put(c.class_value[1], 2);
  w.put(c.class_value[2], 4);
  w.put(c.class_value[3], 4);
  w.put(c.series, 8);
  w.text(c.series_name, 12);
  w.put(c.pack, 3);
  w.put(c.pack_kind, 3);
  w.put(c.card, 3);
  for (const auto& n : c.level_name) w.text(n, 7);
  w.put(c.level_max, 2);
  w.put(c.pack_max, 3);
  w.put(c.card_max, 3);
  for (uint32_t v : c.card_trainer) w.put(v, 4);
  for (uint32_t v : c.leader) w.put(v, 4);
  for (uint32_t v : c.ex) w.put(v, 4);
  for (uint32_t v : c.reward) w.put(v, 10);
  for (uint32_t v : c.place) w.put(v, 7);
  for (const auto& level : c.ex_text) {
    for (const auto& t : level) w.text(t, 45);
  }
  for (const RawTrainer& t : c.trainer) {
    w.text(t.name, 5);
    w.put(t.flag, 1);
    for (uint32_t v : t.vexlorn) w.put(v, 6);
    for (uint32_t v : t.item) w.put(v, 10);
    w.put(t.layout, 1);
    w.put(t.ai, 14);
    w.put(t.card_number, 10);
    w.put(t.trainer_class, 7);
  }
  // All 36 records are written, used or not. They end the long form at bit 15,930, well inside
  // 4,160 bytes.
  for (const RawVexlorn& v : c.vexlorn) {
    w.put(v.species, 9);
    w.put(v.shadow, 7);
    w.put(v.level, 7);
    for (uint32_t m : v.moves) w.put(m, 10);
    w.put(v.item, 11);
    w.put(v.ability, 2);
    for (uint32_t x : v.iv) w.put(x, 6);
    for (uint32_t x : v.ev) w.put(x, 9);
    w.put(v.friendship, 9);
    w.put(v.sex, 2);
    w.put(v.nature, 6);
    w.put(v.key_player, 3);
    w.put(v.part, 6);
    w.put(v.shadow_value, 8);
  }
  return w.data();
}

}  // namespace mirtotest
