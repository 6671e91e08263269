// A recording fake of the table of game services for the port's screen additions: the
// game's records live in low memory in the console's layout (big-endian texts, 312-byte
// creature records with their nickname at byte 46), messages measure with a fixed advance
// per letter (or a width set for the key), and every service called is recorded by name. One fake at a time; it puts
// the real table back when it goes.
#pragma once

#include <stdint.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "pc_lowmem.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/msg_task.h"

namespace vask_test {

class GameUiFake {
 public:
  static constexpr uint32_t kSpeciesKeyBase = 0x00600000;
  static constexpr int kAdvance = 8;  // pixels per letter of msg_rect
  static constexpr int kHeight = 16;

  GameUiFake() : saved_(pc_game_ui) {
    current() = this;
    PcGameUi t{};
    t.hero_name = [] { return self().note("hero_name"), self().hero_; };
    t.partner_name = [] { return self().note("partner_name"), self().partner_; };
    t.box_name = [](s32 b) -> u16* { return self().note("box_name"), b >= 0 && b < 3 ? self().box_[b] : nullptr; };
    t.vexlorn_records = [](u8** out, s32 max) {
      return self().note("vexlorn_records"), copy(self().records, out, max);
    };
    t.battle_field_records = [](u8** out, s32 max) {
      return self().note("battle_field_records"), copy(self().battle, out, max);
    };
    t.species_name = [](const u8* r) -> const u16* {
      self().note("species_name");
      return r != nullptr ? self().species_text(doredo::load_be16(r)) : nullptr;
    };
    t.species_key = [](u16 s) -> u32 { return self().species_.count(s) != 0 ? kSpeciesKeyBase + s : 0; };
    t.msg_string = [](u32 key) -> const u16* {
      return key > kSpeciesKeyBase ? self().species_text(u16(key - kSpeciesKeyBase)) : nullptr;
    };
    t.msg_kxchar = t.msg_string;
    t.msg_rect = [](u32 key) -> s32 {
      self().note("msg_rect");
      const auto w = self().widths.find(key);
      if (w != self().widths.end()) return s32(uint32_t(w->second) << 16 | kHeight);
      const auto it = self().messages.find(key);
      const size_t n = it != self().messages.end() ? it->second.size() : 0;
      return s32(uint32_t(n * kAdvance) << 16 | kHeight);
    };
    t.msg_task = [](u32 key) -> u8* {
      const auto it = self().tasks.find(key);
      return it != self().tasks.end() ? reinterpret_cast<u8*>(it->second) : nullptr;
    };
    t.msg_measure = [](const u8* task, PcMsgUnit* units, s32 capacity) {
      self().note("msg_measure");
      return measure(reinterpret_cast<const MessageTask*>(task), units, capacity);
    };
    t.sound_se = [](u32 id) { self().sounds.push_back(id); };
    t.print_kx = [](s32 x, s32 y, u32 colour, const u16* text) -> s32 {
      self().prints.push_back({x, y, colour, read(text)});
      return 0;
    };
    t.measure_kx = [](const u16* text) -> s32 { return s32(uint32_t(read(text).size() * kAdvance) << 16 | kHeight); };
    t.msg_print = [](s32 x, s32 y, s32 colour, u32 key) -> s32 {
      self().prints.push_back({x, y, u32(colour), u"#" + to_u16(std::to_string(key))});
      return 0;
    };
    t.name_max = [](s32 kind) -> s32 { return kind >= 0 && kind < 4 ? self().name_max[kind] : 0; };
    t.font_has = [](u16 font, u16 code) -> s32 { return self().font != nullptr ? self().font(font, code) : -1; };
    t.is_species_name = [](const u16* text) -> s32 {
      for (const auto& [id, name] : self().species_) {
        if (read(name) == read(text)) return 1;
      }
      return 0;
    };
    t.name_entry_view = [](u8* window, PcNameEntryView* v) {
      *v = PcNameEntryView{};
      NameEntry* e = self().entry;
      if (e == nullptr || window != e->window) return;
      v->name = e->name;
      v->kind = e->kind;
      v->row = &e->column;
      v->letter = &e->letter;
      v->column = &e->column;
      v->state = &e->state;
      v->fallback = e->fallback;
    };
    t.window_keys = []() -> const u8* { return self().keys; };
    t.draw_sprite = [](s16 x, s16 y, u8*, u32 sprite) { self().sprites.push_back({x, y, 0, 0, sprite, 0}); };
    t.draw_sprite_sized = [](s16 x, s16 y, s16 w, s16 h, u32 colour, u8*, u32 sprite) {
      self().sprites.push_back({x, y, w, h, sprite, colour});
    };
    t.fill_rect = [](s16 x, s16 y, s16 w, s16 h, u32 top, u32 bottom) {
      self().fills.push_back({x, y, w, h, top, bottom});
    };
    t.slate_color = [](s32 which) -> u32 { return self().slate[which == 0 ? 0 : 1]; };
    t.menu_sprite = [](u32 index) -> u8* { return index < 256 ? self().sprite_row(index) : nullptr; };
    t.menu_item = [](s32 id) -> u8* {
      return id >= 0 && size_t(id) < self().menu_items.size() ? self().menu_items[size_t(id)] : nullptr;
    };
    t.menu_item_count = []() -> u32 { return self().menu_items_counted; };
    t.texture_create = [](s32 w, s32 h, s32 format) -> void* {
      if (self().no_textures) return nullptr;
      self().note("texture_create");
      self().texture_format = format;
      Texture tex;
      tex.w = w;
      tex.h = h;
      tex.pixels = static_cast<u8*>(pc_lowmem_alloc(size_t(w) * size_t(h) * 4));
      self().textures.push_back(tex);
      return tex.pixels;
    };
    t.texture_lock = [](void* texture) -> void* { return texture; };
    t.texture_sampling = [](void* texture, const u32 words[5]) {
      for (Texture& tex : self().textures) {
        if (tex.pixels == texture) memcpy(tex.sampling, words, sizeof tex.sampling);
      }
    };
    t.texture_unlock = [](void*) {};
    t.resource_register = [](u8* data, u32 group, u32 id) {
      for (Texture& tex : self().textures) {
        if (tex.pixels == data) tex.group = group, tex.id = id;
      }
    };
    t.ready = 1;
    pc_game_ui = t;
  }
  ~GameUiFake() {
    pc_game_ui = saved_;
    current() = nullptr;
  }
  GameUiFake(const GameUiFake&) = delete;
  GameUiFake& operator=(const GameUiFake&) = delete;

  // A zero-ended big-endian game text in low memory.
  static u16* text(const std::u16string& s) {
    u16* t = static_cast<u16*>(pc_lowmem_alloc(s.size() * 2 + 2));
    put(t, s);
    return t;
  }
  static void put(u16* at, const std::u16string& s) {
    for (size_t i = 0; i < s.size(); ++i) doredo::store_be16(at + i, uint16_t(s[i]));
    doredo::store_be16(at + s.size(), 0);
  }

  // A creature record: species in its first two bytes (the fake's own place), the
  // personality value at 4, the first trainer's id at 20, level at 96, maximum HP at 140,
  // all big-endian; listed among the save's records unless told otherwise.
  u8* creature(uint32_t pid, uint32_t ot, const std::u16string& nick, uint16_t species, bool listed = true,
               uint8_t level = 5, uint16_t hp = 20) {
    u8* r = static_cast<u8*>(pc_lowmem_alloc(312));
    doredo::store_be16(r, species);
    doredo::store_be32(r + 4, pid);
    doredo::store_be32(r + 20, ot);
    put(reinterpret_cast<u16*>(r + 46), nick);
    r[96] = level;
    doredo::store_be16(r + 140, hp);
    if (listed) records.push_back(r);
    return r;
  }
  void species(uint16_t id, const std::u16string& name) { species_[id] = text(name); }
  void hero(const std::u16string& s) { hero_ = text(s); }
  void partner(const std::u16string& s) { partner_ = text(s); }
  void box(int b, const std::u16string& s) { box_[b] = text(s); }

  // A message task in low memory printing text from its start, as a window sets it up.
  MessageTask* task(uint32_t key, const u16* text, float start_x = 0, uint8_t height = 16, int8_t gap = 4) {
    MessageTask* t = static_cast<MessageTask*>(pc_lowmem_alloc(sizeof(MessageTask)));
    t->state = 1;
    t->key = key;
    t->startX = start_x;
    t->scaleX = t->scaleY = 1.0f;
    t->cellHeight = height;
    t->lineGap = gap;
    t->text = t->pageStart = t->textCursor = uint32_t(reinterpret_cast<uintptr_t>(text));
    tasks[key] = t;
    return t;
  }

  // The measurement of the task's whole text with kAdvance per letter and space: a control
  // code is the unit 0xFFFF and its code byte; codes 0 and 1 break the line, 3 the box.
  static s32 measure(const MessageTask* task, PcMsgUnit* units, s32 capacity) {
    const u8* text = reinterpret_cast<const u8*>(uintptr_t(task->text));
    float x = task->startX;
    for (s32 n = 0, at = 0; n < capacity; ++n) {
      const uint16_t u = doredo::load_be16(text + at);
      PcMsgUnit& m = units[n];
      m.offset = uint32_t(at);
      if (u == 0) {
        m.kind = PC_MSG_END;
        m.x_after = x;
        return n + 1;
      }
      if (u == 0xFFFF) {
        const u8 code = text[at + 2];
        m.kind = code <= 1 ? PC_MSG_CR : code == 3 ? PC_MSG_PAGE : code == 2 ? PC_MSG_WAIT : PC_MSG_CONTROL;
        if (code <= 1 || code == 3) x = task->startX;
        at += 3;
      } else {
        m.kind = u == 0x20 ? PC_MSG_SPACE : PC_MSG_LETTER;
        x += kAdvance;
        at += 2;
      }
      m.x_after = x;
    }
    return -1;
  }

  // A name-entry window of the game: its record (176 bytes: opacity at 139, the done flag
  // at 152) and what name_entry_view shows of it.
  struct NameEntry {
    u8* window = nullptr;
    u16* name = nullptr;  // 16 units
    s32 kind = 0;
    s32 letter = 0, column = 1, state = 0;
    u16* fallback = nullptr;
  };
  NameEntry* name_entry(s32 kind, const std::u16string& fallback_text = u"") {
    NameEntry* e = new NameEntry;
    owned_entries_.emplace_back(e);
    e->window = static_cast<u8*>(pc_lowmem_alloc(176));
    e->window[139] = 255;
    e->name = text(std::u16string(15, u' '));
    put(e->name, u"");
    e->kind = kind;
    e->fallback = text(fallback_text);
    entry = e;
    return e;
  }
  // The window system's key record of this frame: pressed and repeated menu bits.
  void pad(uint16_t pressed, uint16_t repeat = 0) {
    memcpy(keys + 4, &pressed, 2);
    memcpy(keys + 6, &repeat, 2);
  }

  static std::u16string read(const u16* text) {
    std::u16string out;
    for (size_t i = 0; text != nullptr && i < 512; ++i) {
      const uint16_t u = doredo::load_be16(text + i);
      if (u == 0) break;
      out += char16_t(u);
    }
    return out;
  }
  static std::u16string to_u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

  struct Print {
    s32 x, y;
    u32 colour;
    std::u16string text;
  };
  struct Sprite {
    s16 x, y, w, h;
    u32 index, colour;
  };
  struct Fill {
    s16 x, y, w, h;
    u32 top, bottom;
  };
  struct Texture {
    s32 w = 0, h = 0;
    u8* pixels = nullptr;
    u32 group = 0, id = 0;
    u32 sampling[5] = {};  // wrap S and T, filters min, mag and mip, as texture_sampling set them
  };

  // A 28-byte menu item record in low memory showing the cursor sprite (0 for none); an
  // item id past the records (menu_items_counted above their number) answers none.
  void menu_item_with_cursor(uint16_t cursor_sprite) {
    u8* item = static_cast<u8*>(pc_lowmem_alloc(28));
    memset(item, 0, 28);
    doredo::store_be16(item + 12, cursor_sprite);
    menu_items.push_back(item);
    menu_items_counted = u32(menu_items.size());
  }

  int calls(const std::string& name) const {
    int n = 0;
    for (const std::string& c : log) n += c == name;
    return n;
  }

  std::vector<u8*> records;  // what vexlorn_records lists
  std::vector<u8*> battle;  // what battle_field_records lists
  std::vector<u8*> menu_items;  // menu_item's records by id
  u32 menu_items_counted = 0;  // what menu_item_count answers
  std::map<uint32_t, std::u16string> messages;  // msg_rect's texts by key
  std::map<uint32_t, int> widths;  // or their measured widths outright
  std::vector<std::string> log;
  std::map<uint32_t, MessageTask*> tasks;  // msg_task's open tasks by key
  std::vector<uint32_t> sounds;
  std::vector<Print> prints;
  std::vector<Sprite> sprites;
  std::vector<Fill> fills;
  std::vector<Texture> textures;
  s32 texture_format = 0;
  bool no_textures = false;
  s32 name_max[4] = {10, 10, 10, 8};
  s32 (*font)(u16 font, u16 code) = nullptr;  // font_has; -1 (fonts unknown) without
  NameEntry* entry = nullptr;
  u8 keys[16] = {};
  // The game's two slate colours, as its data gives them.
  u32 slate[2] = {0x1A2B3CFFu, 0x4D5E6FFFu};

 private:
  static GameUiFake*& current() {
    static GameUiFake* f = nullptr;
    return f;
  }
  static GameUiFake& self() { return *current(); }
  void note(const char* what) { log.emplace_back(what); }
  static s32 copy(const std::vector<u8*>& from, u8** out, s32 max) {
    s32 n = 0;
    for (u8* r : from) {
      if (n >= max) break;
      out[n++] = r;
    }
    return n;
  }
  const u16* species_text(uint16_t id) const {
    const auto it = species_.find(id);
    return it != species_.end() ? it->second : nullptr;
  }

  u8* sprite_row(u32 index) {
    if (sprite_rows_ == nullptr) {
      sprite_rows_ = static_cast<u8*>(pc_lowmem_alloc(256 * 24));
      for (u32 i = 0; i < 256; ++i) {
        doredo::store_be16(sprite_rows_ + i * 24 + 12, 16);
        doredo::store_be16(sprite_rows_ + i * 24 + 14, 16);
        sprite_rows_[i * 24] = u8(i);
      }
    }
    return sprite_rows_ + index * 24;
  }

  PcGameUi saved_;
  u8* sprite_rows_ = nullptr;
  std::vector<std::unique_ptr<NameEntry>> owned_entries_;
  u16* hero_ = nullptr;
  u16* partner_ = nullptr;
  u16* box_[3] = {};
  std::map<uint16_t, u16*> species_;
};

}  // namespace vask_test
