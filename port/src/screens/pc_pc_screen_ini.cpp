// game/pc_menu.ini, its order, and the check of the ids its rows name.
#include "pc_pc_screen_ini.h"

#include "pc_ini_lines.h"

#include <stdio.h>
#include <stdlib.h>

namespace pc_pc_screen {

// The index here is what game_row returns and what read_menu marks in its game flags, so the order
// and the spellings must stay as they are.
const char* const kGameRowIds[kGameRows] = {"vexlorn_storage", "item_storage", "save", "exit"};

namespace {

// Base 0 takes decimal, 0x hex and octal with a leading 0; text with no number gives 0. Reading
// through 64 bits keeps a key such as 0xFFF00031 whole: it becomes a negative int32_t here, and
// set_row's cast back to uint32_t restores the same bits.
int32_t number(std::string_view v) {
  const std::string s(v);
  return int32_t(uint32_t(strtoll(s.c_str(), nullptr, 0)));
}

// Four characters that don't begin with a digit are packed with the first in the top byte, so VKMM
// gives 0x564B4D4D, the value of kTextureMain. All else is read as a number: 0x10 also has four
// characters, but its leading digit makes it 16.
uint32_t texture_value(std::string_view v) {
  if (v.size() == 4 && !(v[0] >= '0' && v[0] <= '9')) {
    return uint32_t(uint8_t(v[0])) << 24 | uint32_t(uint8_t(v[1])) << 16 | uint32_t(uint8_t(v[2])) << 8 |
           uint32_t(uint8_t(v[3]));
  }
  // A string_view need not end in a null, which strtoul relies on, hence the copy.
  const std::string s(v);
  return uint32_t(strtoul(s.c_str(), nullptr, 0));
}

int game_row(const std::string& id) {
  for (int i = 0; i < kGameRows; ++i) {
    if (id == kGameRowIds[i]) return i;
  }
  return -1;
}

// Each key is matched together with its section and written through a member pointer. A pair that
// isn't in the table changes nothing, so the Layout default stands; a new setting needs only a new
// table entry.
void set_layout(Layout& l, const std::string& section, std::string_view key, int32_t n) {
  struct Field {
    const char* section;
    const char* key;
    int32_t Layout::*field;
  };
  static const Field fields[] = {
      {"list", "first_x", &Layout::firstX},     {"list", "first_y", &Layout::firstY},
      {"list", "step_y", &Layout::stepY},       {"list", "step_x", &Layout::stepX},
      {"list", "label_dx", &Layout::labelDx},   {"list", "label_dy", &Layout::labelDy},
      {"list", "label_width", &Layout::labelW}, {"wheel", "centre_x", &Layout::cx},
      {"wheel", "centre_y", &Layout::cy},       {"wheel", "radius", &Layout::radius},
      {"wheel", "picture_dx", &Layout::picDx},  {"wheel", "picture_dy", &Layout::picDy},
      {"question", "yes_no_x", &Layout::ynX},   {"question", "yes_no_y", &Layout::ynY},
  };
  for (const Field& f : fields) {
    if (section == f.section && key == f.key) l.*f.field = n;
  }
}

// A key the section leaves out keeps Row's default, which is the Main Menu row's id, texture or
// message key. A second row must therefore name its own values, or check_rows drops it as a
// repeat. Unknown keys are ignored.
void set_row(Row& r, std::string_view key, std::string_view value) {
  if (key == "word") r.word = value;
  else if (key == "question") r.question = value;
  else if (key == "icon") r.icon = value;
  else if (key == "label") r.label = value;
  else if (key == "texture") r.texture = texture_value(value);
  else if (key == "choice") r.choice = number(value);
  else if (key == "item_button") r.itemButton = uint32_t(number(value));
  else if (key == "item_label") r.itemLabel = uint32_t(number(value));
  else if (key == "item_icon") r.itemIcon = uint32_t(number(value));
  else if (key == "sprite") r.sprite = uint32_t(number(value));
  else if (key == "key_word") r.keyWord = uint32_t(number(value));
  else if (key == "key_question") r.keyQuestion = uint32_t(number(value));
}

// The other additions' menu ids and message keys, which a row must leave to them.
struct Span {
  // Both ends belong to the span, so a single id is written with first equal to last.
  uint32_t first, last;
};
// The built-in row's items 0x7070 to 0x7072 lie in the gap between 0x7061 and 0x70A0; widening a
// span over them would refuse that row too.
constexpr Span kOtherItems[] = {{0x7010, 0x7011}, {0x7020, 0x7034}, {0x7060, 0x7061}, {0x70A0, 0x70A1}};
constexpr Span kOtherSprites[] = {
    {0x7010, 0x7012}, {0x7020, 0x703F}, {0x7040, 0x7041}, {0x7044, 0x7046}, {0x7050, 0x706F}};
// The built-in row's keys 0xFFF00031 and 0xFFF00032 sit just after the single key 0xFFF00030.
constexpr Span kOtherKeys[] = {{0xFFF00001, 0xFFF00002}, {0xFFF00010, 0xFFF00016}, {0xFFF00030, 0xFFF00030},
                               {0xFFF00040, 0xFFF00044}, {0xFFF000E0, 0xFFF000E1}, {0xFFF000F0, 0xFFF000F0},
                               {0xFFF00100, 0xFFF002FF}};
constexpr uint32_t kOtherTextures[] = {0x564B4C53, 0x564B4247, 0x564B5447, 0x564B5441,  // VKLS VKBG VKTG VKTA
                                       0x564B5942, 0x564B5342, 0x564B4B31, 0x564B4B32,  // VKYB VKSB VKK1 VKK2
                                       0x564B4B33};  // VKK3
constexpr uint32_t kPortKeys = 0xFFF00000;

template <size_t N>
bool in(const Span (&spans)[N], uint32_t v) {
  for (const Span& s : spans) {
    if (v >= s.first && v <= s.last) return true;
  }
  return false;
}

// Why a row can't be taken, or null.
const char* refusal(const Row& r, const std::vector<Row>& taken, const Limits& lim, char* buf, size_t cap) {
  // The checks run in a fixed order and the first that fails gives the reason. That reason is
  // either a literal or text in buf, so it lasts no longer than the caller's buffer.
  const uint32_t items[3] = {r.itemButton, r.itemLabel, r.itemIcon};
  for (uint32_t id : items) {
    // The game's ids run from 0 to itemCount - 1, so itemCount itself is the first a row may use.
    // The upper bound keeps ids within 16 bits.
    if (id < lim.itemCount || id > 0xFFFF) {
      snprintf(buf, cap, "names item %u, which is the game's own or past the menu ids", unsigned(id));
      return buf;
    }
    if (in(kOtherItems, id)) {
      snprintf(buf, cap, "names item 0x%X, another Velmaris addition's", unsigned(id));
      return buf;
    }
  }
  if (items[0] == items[1] || items[0] == items[2] || items[1] == items[2]) return "names one item twice";
  if (r.sprite < lim.spriteCount || r.sprite > 0xFFFF) {
    snprintf(buf, cap, "names sprite %u, which is the game's own or past the menu ids", unsigned(r.sprite));
    return buf;
  }
  if (in(kOtherSprites, r.sprite)) {
    snprintf(buf, cap, "names sprite 0x%X, another Velmaris addition's", unsigned(r.sprite));
    return buf;
  }
  for (uint32_t key : {r.keyWord, r.keyQuestion}) {
    if (key < kPortKeys || in(kOtherKeys, key)) {
      snprintf(buf, cap, "names message key 0x%X, outside Velmaris's range or another addition's", unsigned(key));
      return buf;
    }
  }
  if (r.keyWord == r.keyQuestion) return "names one message key twice";
  for (uint32_t t : kOtherTextures) {
    if (r.texture == t) return "names another Velmaris addition's texture";
  }
  // The resource lookup is optional: with no callback in the limits, only the fixed list and the
  // earlier rows are compared.
  if (lim.textureTaken != nullptr && lim.textureTaken(r.texture)) {
    snprintf(buf, cap, "names texture 0x%08X, which a game resource holds", unsigned(r.texture));
    return buf;
  }
  // Items are compared across roles, since they share one set of ids: a button id equal to an
  // earlier row's icon id is refused too. The message keys are crossed in the same way.
  for (const Row& o : taken) {
    const uint32_t mine[] = {r.itemButton, r.itemLabel, r.itemIcon};
    const uint32_t theirs[] = {o.itemButton, o.itemLabel, o.itemIcon};
    for (uint32_t a : mine) {
      for (uint32_t b : theirs) {
        if (a == b) return "names an item of an earlier row";
      }
    }
    if (r.sprite == o.sprite) return "names the sprite of an earlier row";
    if (r.texture == o.texture) return "names the texture of an earlier row";
    for (uint32_t a : {r.keyWord, r.keyQuestion}) {
      if (a == o.keyWord || a == o.keyQuestion) return "names a message key of an earlier row";
    }
  }
  return nullptr;
}

}  // namespace

// The choice, item ids, sprite, texture and message keys are left at Row's defaults, which are
// this row's values.
Row main_menu_row() {
  Row r;
  r.id = "main_menu";
  r.word = "game.pc_menu.main_menu";
  r.question = "game.pc_menu.main_menu_question";
  r.icon = "game/pc_menu/main_menu_icon.png";
  r.label = "traced/pc_menu/main_menu_label_{lang}.png";
  return r;
}

// This is both the state before any file is read and what read_menu falls back to when a file's
// order lacks a game row.
MenuData built_in() {
  MenuData d;
  d.order = {"vexlorn_storage", "item_storage", "save", "main_menu", "exit"};
  d.rows = {main_menu_row()};
  return d;
}

// The walk only collects sections and listed ids; the order is resolved afterwards, so the order
// section may stand before or after the rows it names.
MenuData read_menu(std::string_view text) {
  MenuData file;
  std::vector<Row> sections;
  std::vector<std::string> listed;
  std::string section;
  bool inRow = false, sectionsFull = false;
  pc_ini::walk(text, pc_ini::Form::LineComments, "[pc_screen] pc_menu.ini", [&](const pc_ini::Line& line) {
    if (line.section) {
      const std::string_view name = pc_ini::trim(line.name);
      section = std::string(name);
      inRow = false;
      if (name.substr(0, 4) == "row ") {
        // A section past the limit leaves inRow false, so its keys go to set_layout, which has no
        // section of that name and ignores them. They can't leak into the previous row.
        if (sections.size() >= kMaxSections) {
          sectionsFull = true;
          return;
        }
        Row r;
        r.id = std::string(pc_ini::trim(name.substr(4)));
        sections.push_back(r);
        inRow = true;
      }
      return;
    }
    if (inRow) {
      set_row(sections.back(), line.key, line.value);
    } else if (section == "order") {
      if (line.key != "rows") return;
      const std::string_view value = line.value;
      // For "save,exit" the commas are taken at 4 and then at the end, 9, so from goes 0, 5, 10
      // and the loop stops. A trailing comma gives one empty id, which is skipped.
      for (size_t from = 0; from <= value.size();) {
        size_t comma = value.find(',', from);
        if (comma == std::string_view::npos) comma = value.size();
        const std::string_view id = pc_ini::trim(value.substr(from, comma - from));
        from = comma + 1;
        if (!id.empty() && listed.size() < kMaxOrder) listed.emplace_back(id);
      }
    } else {
      set_layout(file.lay, section, line.key, number(line.value));
    }
  });
  if (sectionsFull) {
    fprintf(stderr, "[pc_screen] pc_menu.ini: more than %d [row] sections: the rest are ignored\n", int(kMaxSections));
  }
  // The order: each id once, game rows as they are, added rows while there is room.
  bool game[kGameRows] = {};
  // A repeated id keeps its first place. Without this a row listed twice would use up both places
  // for added rows.
  for (const std::string& id : listed) {
    bool seen = false;
    for (const std::string& t : file.order) seen = seen || t == id;
    if (seen) continue;
    const int g = game_row(id);
    if (g >= 0) {
      game[g] = true;
      file.order.push_back(id);
      continue;
    }
    // Of several sections with the same id the last is taken whole; they aren't merged, as each
    // began from a fresh Row.
    const Row* last = nullptr;
    for (const Row& r : sections) {
      if (r.id == id) last = &r;
    }
    const char* why = last == nullptr                         ? "has no [row] section"
                      : file.rows.size() >= size_t(kMaxExtra) ? "is past the two Velmaris rows the code has room for"
                                                              : nullptr;
    if (why != nullptr) {
      fprintf(stderr, "[pc_screen] pc_menu.ini: row \"%s\" %s: left out\n", id.c_str(), why);
      continue;
    }
    file.order.push_back(id);
    file.rows.push_back(*last);
  }
  // Only the order and the rows are replaced here: the layout the file set is kept.
  if (!(game[0] && game[1] && game[2] && game[3])) {
    fprintf(stderr, "[pc_screen] pc_menu.ini: the order must list the game's four rows: the built-in order is used\n");
    MenuData d = built_in();
    d.lay = file.lay;
    return d;
  }
  // Choices 0 to 3 are the game's, so an added row's number follows from its position among the
  // added rows in the order. If my_row is listed before main_menu, my_row becomes 4 and main_menu
  // 5, whatever their sections say. A second row without a choice key still holds the default 4
  // and so gets the log line as well.
  for (size_t i = 0; i < file.rows.size(); ++i) {
    Row& r = file.rows[i];
    const int32_t place = int32_t(4 + i);
    if (r.choice != place) {
      fprintf(
          stderr,
          "[pc_screen] pc_menu.ini: row \"%s\" says choice %d; it is choice %d (Velmaris's rows are numbered from 4 "
          "in their [row] order)\n",
          r.id.c_str(), int(r.choice), int(place));
    }
    r.choice = place;
  }
  fprintf(stderr, "[pc_screen] pc_menu.ini read: %d rows (%d of Velmaris's)\n", int(file.order.size()),
          int(file.rows.size()));
  return file;
}

// Each row is checked against the rows kept so far, so a refused row's ids stay free for a later
// one. Only data.rows is rewritten; the id of a row left out remains in data.order.
void check_rows(MenuData& data, const Limits& limits) {
  std::vector<Row> kept;
  for (const Row& r : data.rows) {
    char buf[160];
    if (const char* why = refusal(r, kept, limits, buf, sizeof buf)) {
      fprintf(stderr, "[pc_screen] pc_menu.ini: row \"%s\" %s: left out\n", r.id.c_str(), why);
      continue;
    }
    kept.push_back(r);
    // The size already counts this row: the first kept gets 4 + 1 - 1 = 4. Renumbering closes the
    // gap when an earlier row was left out.
    kept.back().choice = int32_t(4 + kept.size() - 1);
  }
  data.rows = kept;
}

}  // namespace pc_pc_screen
