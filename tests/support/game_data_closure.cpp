#include "support/game_data_closure.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <set>
#include <utility>

#include "support/dol_writer.h"
#include "support/fsys_test_writer.h"
#include "support/player_disc_facts.h"
#include "support/ppc_code_writer.h"
#include "support/rel_module_writer.h"

namespace gamedataclosure {
namespace {

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::filesystem::path> files_under(const std::filesystem::path& root, const char* ext1, const char* ext2) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file() && (e.path().extension() == ext1 || e.path().extension() == ext2)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

bool fillable(const gamedata::Object& o) {
  return o.kind == gamedata::Kind::Plain || o.kind == gamedata::Kind::Swapped || o.kind == gamedata::Kind::Records;
}

// Bytes a row (counted objects) or in all (the rest).
uint64_t extent_at(const gamedata::Object& o, uint32_t rows) {
  if (o.kind == gamedata::Kind::Records) return uint64_t(o.disc_record) * rows;
  if (o.count_address != 0) return uint64_t(o.disc_record) * rows;
  return o.bytes;
}

// A function's body in the code section: what it reads, hands over, calls and forms.
struct Body {
  std::vector<const gamedata::Object*> readers;  // form or load these tables' addresses
  const gamedata::Object* hands = nullptr;  // hands this table to its function
  std::map<uint32_t, uint32_t> calls;  // nth call: its target
  std::map<uint32_t, uint32_t> forms;  // nth function address formed: the function
  std::map<uint32_t, uint32_t> texts;  // nth text address formed: the text
  std::vector<uint32_t> decoy_texts;  // texts it forms for no log call
  std::vector<uint32_t> logged_decoys;  // texts of its own it logs, no text pointer's
  std::vector<uint32_t> decoys;  // data addresses of decoy tables it forms, for no reader
  std::vector<uint32_t> zero_decoys;  // decoy zero-initialised words it loads, for no reader
  const std::vector<playerdisc::FloatLoad>* floats = nullptr;  // the floats it loads, in order
  std::string name;  // for those: the function's name
  const playerdisc::ItemLookups* lookups = nullptr;  // the item ids it looks pieces up by
  bool data_given = false;  // the facts give the data it forms: no other stands before them
};

// The objects a body reads through a word that a table the body reads takes as the word
// of its count ("pointers"): the count objects, which that table's load of the word serves.
std::set<const gamedata::Object*> count_objects(const Body& body) {
  std::set<const gamedata::Object*> out;
  for (const gamedata::Object* table : body.readers)
    if (table->locator.count_pointer)
      for (const gamedata::Object* k : body.readers)
        if (k != table && k->locator.pointer && !k->locator.count_pointer && k->locator.nth == table->locator.count_nth)
          out.insert(k);
  return out;
}

// A line that counts calls after (or before) a caller's one call of an anchor puts its
// function that many calls after (before) the anchor's call, which the caller makes once:
// where a line of its own already has the caller call the anchor, or else as its next call
// (with room before it). A line that counts none puts it just after (before) the anchor,
// or at the caller's next call where that place is taken.
template <typename ConsoleOf>
void after_calls(const gamedata::Declarations& d, std::map<uint32_t, Body>& bodies, ConsoleOf&& console_of,
                 const std::set<uint32_t>& whole) {
  for (const gamedata::Called& k : d.calls) {
    const bool after = k.how == gamedata::Called::How::After;
    if (!after && k.how != gamedata::Called::How::Before) continue;
    if (whole.count(console_of(k.known)) != 0) {  // the description lays its calls
      bodies[console_of(k.function)];
      continue;
    }
    Body& body = bodies[console_of(k.known)];
    const uint32_t anchor = console_of(k.anchor);
    uint32_t at = 0;
    for (const auto& [n, target] : body.calls)
      if (target == anchor) at = n;
    const uint32_t last = body.calls.empty() ? 0 : body.calls.rbegin()->first;
    const uint32_t back = after ? 0 : std::max<uint32_t>(k.nth, 1);
    if (at == 0 || (!after && at <= back)) {
      if (at != 0) body.calls.erase(at);
      at = last + back + 1;
      body.calls[at] = anchor;
    }
    uint32_t place = after ? at + std::max<uint32_t>(k.nth, 1) : at - back;
    if (k.nth == 0 && body.calls.count(place) != 0) {
      place = body.calls.rbegin()->first + 1;
      if (!after) {  // the anchor moves behind it
        body.calls.erase(at);
        body.calls[place + 1] = anchor;
      }
    }
    body.calls[place] = console_of(k.function);
    bodies[anchor];
    bodies[console_of(k.function)];
  }
}

}  // namespace

namespace {

// The decoys take the places the declarations' order gives, eight bytes apart behind the
// highest global declared at its address; the globals lie behind them, in the reverse order.
void lay_located_zeros(const gamedata::Declarations& d, std::map<std::string, uint32_t>& at,
                       std::map<std::string, uint32_t>& decoys) {
  uint32_t top = 0;
  for (const gamedata::Object& o : d.objects)
    if (o.kind == gamedata::Kind::Zero && !o.located) top = std::max(top, o.address);
  std::vector<const gamedata::Object*> located;
  for (const gamedata::Object& o : d.objects)
    if (o.kind == gamedata::Kind::Zero && o.located) located.push_back(&o);
  uint32_t next = top == 0 ? 0x80600000u : top + 0x10;
  for (const gamedata::Object* o : located) decoys[o->name] = std::exchange(next, next + 8);
  next += 0x10;
  for (auto o = located.rbegin(); o != located.rend(); ++o) at[(*o)->name] = std::exchange(next, next + 8);
}

}  // namespace

std::map<std::string, uint32_t> located_zeros(const gamedata::Declarations& d) {
  std::map<std::string, uint32_t> at, decoys;
  lay_located_zeros(d, at, decoys);
  return at;
}

std::map<std::string, uint32_t> located_zero_decoys(const gamedata::Declarations& d) {
  std::map<std::string, uint32_t> at, decoys;
  lay_located_zeros(d, at, decoys);
  return decoys;
}

gamedata::Declarations real_declarations(const std::string& source_dir, const std::string& functions,
                                         std::vector<std::string>& errors) {
  gamedata::Declarations d;
  const std::filesystem::path root(source_dir);
  for (const char* area : {"src/game", "src/kx", "port/src/startup"})
    for (const auto& p : files_under(root / area, ".cpp", ".cpp"))
      gamedata::parse_declarations(read_text(p), p.string(), d, errors);
  for (const char* area : {"src/game/include", "src/kx/include", "src/kpl/include", "extern/doredo/lib/pelorin/include",
                           "src/pelorin/thp/include"}) {
    const std::filesystem::path include = root / area;
    for (const auto& p : files_under(include, ".h", ".hpp"))
      gamedata::parse_header(read_text(p), std::filesystem::relative(p, include).generic_string(), d);
  }
  if (!functions.empty()) {
    gamedata::parse_functions(functions, d);
  } else {
    for (const auto& [name, header] : d.headers) d.functions.push_back(name);
  }
  return d;
}

Closure make(const gamedata::Declarations& d, const std::map<std::string, Fill>& fills,
             const std::map<uint32_t, std::vector<uint8_t>>& at, const Loose& loose,
             const std::map<std::string, std::string>& texts) {
  auto fill_of = [&](const gamedata::Object& o) -> const Fill* {
    const auto f = fills.find(o.name);
    return f != fills.end() ? &f->second : nullptr;
  };
  Closure c;
  std::vector<const gamedata::Object*> objects, located, matched;
  for (const gamedata::Object& o : d.objects) {
    if (!fillable(o)) continue;
    // A constant, or ids, the disc's facts lay in its reader's code.
    if (o.located && (o.locator.single || o.locator.call_argument)) {
      c.code_constants.insert(o.name);
      continue;
    }
    if (o.match.declared) matched.push_back(&o);
    else (o.located ? located : objects).push_back(&o);
  }
  std::stable_sort(objects.begin(), objects.end(),
                   [](const gamedata::Object* a, const gamedata::Object* b) { return a->address < b->address; });

  // Counted objects get as many rows as their room holds, short of the next object.
  std::map<std::string, uint64_t> extent;
  for (size_t i = 0; i < objects.size(); ++i) {
    const gamedata::Object& o = *objects[i];
    uint32_t rows = o.kind == gamedata::Kind::Records ? o.max_count : 0;
    if (o.count_address != 0) {
      rows = fill_of(o) != nullptr ? std::min(fill_of(o)->rows, o.max_count) : o.max_count;
      if (i + 1 < objects.size()) {
        const uint64_t room = (uint64_t(objects[i + 1]->address) - o.address) / o.disc_record;
        rows = uint32_t(std::min<uint64_t>(rows, room));
      }
      c.rows[o.name] = rows;
    }
    extent[o.name] = extent_at(o, rows);
  }
  // The objects only the code places get a few records each, behind everything else, or
  // as many as the rows filled into them or their bound rows need.
  // A keyed binding of a located table names a row by the room number the rows below get
  // (921 and on, in their fourth word); a filled table's rows are the test's own.
  // A key those rows would not hold gets a row of its own behind them (extra_row), as a
  // disc holds every room its declarations bind.
  std::map<std::pair<std::string, uint32_t>, uint32_t> extra_row;  // (object, key): its row
  auto row_of = [&](const gamedata::Binding& b) -> int64_t {
    if (!b.head.empty()) return -1;  // a chained row is the disc's, as its facts lay it
    if (!b.keyed) return b.row;
    if (const auto x = extra_row.find({b.object, b.key}); x != extra_row.end()) return x->second;
    if (b.key_offset != 12 || b.key < 921) return -1;
    for (const gamedata::Object& o : d.objects)
      if (o.name == b.object && (!o.located || fills.count(o.name) != 0)) return -1;
    return int64_t(b.key) - 921;
  };
  std::map<std::string, std::vector<std::pair<uint32_t, uint32_t>>> extra_keys;  // (key, key offset), in row order
  std::map<std::string, uint32_t> bound_rows;
  for (const gamedata::Binding& b : d.bindings)
    if (row_of(b) >= 0) bound_rows[b.object] = std::max(bound_rows[b.object], uint32_t(row_of(b)) + 1);
  // The rows the disc's facts give a handler, and the items of menus the facts do not
  // number, laid behind every numbered one and chained from their menu's record.
  const gamedata::Object* facts_items = nullptr;
  for (const gamedata::Object* o : located)
    if (o->name == "kx_gamedata_menu_item") facts_items = o;
  for (const playerdisc::SlotFact& f : playerdisc::slot_facts())
    bound_rows[f.table] = std::max(bound_rows[f.table], f.last + 1);
  for (const playerdisc::MenuItems& m : playerdisc::menu_items())
    bound_rows["kx_gamedata_menu_data"] = std::max(bound_rows["kx_gamedata_menu_data"], m.menu + 1);
  for (const playerdisc::HeldRows& h : playerdisc::held_rows())
    for (const gamedata::Object* o : located)
      if (o->name == h.table && o->disc_record != 0)
        bound_rows[h.table] =
            std::max(bound_rows[h.table], h.first + uint32_t((h.bytes.size() + o->disc_record - 1) / o->disc_record));
  std::map<std::pair<std::string, uint64_t>, std::string> fact_at;  // (table, disc offset): the handler
  std::map<uint32_t, std::vector<uint32_t>> chained;  // menu: the item ids laid for it, in order
  std::set<uint32_t> selectable;  // the chained items the cursor rests on
  std::map<uint32_t, playerdisc::ItemBox> item_boxes;  // item id: its place and size
  if (facts_items != nullptr) {
    uint32_t next_item = bound_rows[facts_items->name];
    for (const playerdisc::MenuItems& m : playerdisc::menu_items())
      for (size_t k = 0; k < m.draws.size(); ++k) {
        const std::string& draw = m.draws[k];
        const uint32_t id = k < m.ids.size() && m.ids[k] >= 0 ? uint32_t(m.ids[k]) : next_item++;
        for (const size_t place : m.selectable)
          if (place == chained[m.menu].size()) selectable.insert(id);
        chained[m.menu].push_back(id);
        if (!draw.empty()) fact_at[{facts_items->name, uint64_t(id) * 28 + playerdisc::kItemDraw}] = draw;
        if (k < m.boxes.size()) item_boxes[id] = m.boxes[k];
      }
    bound_rows[facts_items->name] = std::max(bound_rows[facts_items->name], next_item);
  }
  for (const playerdisc::SlotFact& f : playerdisc::slot_facts())
    for (uint64_t r = f.first; r <= f.last; ++r) fact_at[{f.table, r * 28 + f.offset}] = f.handler;
  for (const gamedata::Object* o : located) {
    const uint32_t most = o->max_count == 0 ? o->count : o->max_count;
    const uint32_t wanted = fill_of(*o) != nullptr ? fill_of(*o)->rows : 3;
    // A table of a fixed count of records holds them all.
    const bool fixed = o->kind == gamedata::Kind::Records && o->count != 0;
    uint32_t rows = fixed ? o->count : std::min<uint32_t>(most, std::max<uint32_t>(wanted, bound_rows[o->name]));
    // The keys the rows hold: the test's, or 921 and on in the fourth word.
    const Fill* f = fill_of(*o);
    auto held = [&](uint32_t key, uint32_t key_offset) {
      if (f == nullptr) return key_offset == 12 && key >= 921 && key - 921 < rows;
      for (uint64_t r = 0; r < f->rows && (r + 1) * o->disc_record <= f->bytes.size(); ++r)
        if (uint64_t(key_offset) + 4 <= o->disc_record &&
            (uint32_t(f->bytes[r * o->disc_record + key_offset]) << 24 |
             uint32_t(f->bytes[r * o->disc_record + key_offset + 1]) << 16 |
             uint32_t(f->bytes[r * o->disc_record + key_offset + 2]) << 8 |
             f->bytes[r * o->disc_record + key_offset + 3]) == key)
          return true;
      return false;
    };
    if (!fixed && o->disc_record != 0)
      for (const gamedata::Binding& b : d.bindings)
        if (b.keyed && b.object == o->name && rows < most && !held(b.key, b.key_offset) &&
            extra_row.count({o->name, b.key}) == 0) {
          extra_row[{o->name, b.key}] = rows++;
          extra_keys[o->name].push_back({b.key, b.key_offset});
        }
    c.rows[o->name] = rows;
    extent[o->name] = o->disc_record == 0 ? o->bytes : uint64_t(o->disc_record) * rows;
  }

  // Every span of initialised data. A gap that holds a zero-initialised global is left out
  // of the sections; from the first such gap on lies the zero-initialised range (as on the
  // console, it also covers the small-data sections after it, which the file holds).
  std::vector<std::pair<uint32_t, uint64_t>> spans;
  for (const gamedata::Object* o : objects) {
    spans.push_back({o->address, o->address + extent[o->name]});
    if (o->count_address != 0) spans.push_back({o->count_address, uint64_t(o->count_address) + 4});
  }
  for (const gamedata::Copy& cp : d.copies) spans.push_back({cp.address, uint64_t(cp.address) + cp.bytes});
  if (spans.empty()) return c;
  std::sort(spans.begin(), spans.end());
  std::vector<uint32_t> zeros;
  const std::map<std::string, uint32_t> found_zeros = located_zeros(d), zero_decoys = located_zero_decoys(d);
  for (const gamedata::Object& o : d.objects)
    if (o.kind == gamedata::Kind::Zero) zeros.push_back(o.located ? found_zeros.at(o.name) : o.address);
  for (const auto& [name, at] : zero_decoys) zeros.push_back(at);
  std::sort(zeros.begin(), zeros.end());
  const uint32_t lo = spans.front().first;
  std::vector<std::pair<uint32_t, uint64_t>> sections{spans.front()};
  for (const auto& [a, e] : spans) {
    uint64_t& reach = sections.back().second;
    const auto z = std::lower_bound(zeros.begin(), zeros.end(), uint32_t(std::min<uint64_t>(reach, 0xFFFFFFFFu)));
    if (a > reach && z != zeros.end() && *z < a) {
      sections.push_back({a, e});
    } else {
      reach = std::max(reach, e);
    }
  }
  uint64_t hi = (sections.back().second + 31) & ~uint64_t(31);
  for (const uint32_t z : zeros)
    if (z >= hi) hi = (uint64_t(z) + 0x20 + 31) & ~uint64_t(31);  // the last globals stay behind the data
  sections.back().second = hi;
  // The located objects and the small-data words their callers read lie above it.
  std::map<std::string, uint32_t> located_at;
  // Those a load reaches last, nearest the small-data base.
  const auto far_ones = std::stable_partition(located.begin(), located.end(), [](const gamedata::Object* o) {
    return !o->locator.load && !o->locator.indexed && !o->locator.byte;
  });
  // Laid in the reverse of the declarations' order, each behind a decoy of its own shape (a
  // copy another function forms the address of), so that a locator that trusts the order
  // of the declarations or takes the first data address the code forms lands on the wrong
  // bytes.
  std::reverse(located.begin(), far_ones);
  std::map<std::string, uint32_t> decoy_at;
  for (const gamedata::Object* o : located) {
    decoy_at[o->name] = c.decoys[o->name] = uint32_t(hi);
    hi = (hi + extent[o->name] + 31) & ~uint64_t(31);
    located_at[o->name] = uint32_t(hi);
    hi = (hi + extent[o->name] + 31) & ~uint64_t(31);
  }
  // The tables only their layout places, as the disc's facts give them, each behind its
  // decoy; one the facts do not know holds the pattern, as an unknown disc's bytes would.
  std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> laid;
  for (const gamedata::Object* o : matched) {
    const playerdisc::LaidTable* fact = nullptr;
    for (const playerdisc::LaidTable& t : playerdisc::laid_tables())
      if (t.table == o->name) fact = &t;
    if (fact == nullptr) continue;
    laid.push_back({uint32_t(hi), &fact->decoy});
    c.decoys[o->name] = uint32_t(hi);
    hi = (hi + fact->decoy.size() + 3) & ~uint64_t(3);
    c.located[o->name] = uint32_t(hi);
    laid.push_back({uint32_t(hi), &fact->rows});
    hi = (hi + fact->rows.size() + 31) & ~uint64_t(31);
  }
  // Room for the small-data words the readers' code loads, kept clear of the texts behind.
  constexpr uint32_t kSmallRoom = 0x400;
  const uint32_t small = uint32_t(hi);
  hi += kSmallRoom;
  c.r13 = small;  // the small-data words above it, the located tables within reach below
  for (const auto& [name, bytes] : loose) {
    c.loose[name] = uint32_t(hi);
    hi = (hi + bytes.size() + 3) & ~uint64_t(3);
  }
  // The texts: one behind each string slot of an unfilled table, named for its slot, and one
  // for each text pointer, named for its pointer unless the test gives its words.
  std::map<std::pair<std::string, uint64_t>, uint32_t> string_at;
  std::vector<std::pair<uint32_t, std::string>> text_bytes;
  auto lay_text = [&](const std::string& words) {
    text_bytes.push_back({uint32_t(hi), words});
    const uint32_t got = uint32_t(hi);
    hi = (hi + words.size() + 1 + 3) & ~uint64_t(3);
    return got;
  };
  for (const gamedata::Object* o : objects) {
    if (fill_of(*o) != nullptr) continue;
    const uint64_t n = extent[o->name];
    const uint64_t stride =
        o->kind == gamedata::Kind::Records ? o->disc_record : (o->slot_stride == 0 ? n : o->slot_stride);
    for (uint64_t rep = 0; stride != 0 && (rep + 1) * stride <= n && rep < 64; ++rep)
      for (const gamedata::Slot& sl : o->slots)
        if (sl.kind == gamedata::SlotKind::String) {
          char name[300];
          snprintf(name, sizeof name, "%s+0x%llX", o->name.c_str(),
                   static_cast<unsigned long long>(rep * stride + sl.disc_offset));
          string_at[{o->name, rep * stride + sl.disc_offset}] = lay_text(name);
        }
  }
  std::map<std::pair<std::string, uint32_t>, uint32_t> text_at;
  for (const gamedata::TextPointer& t : d.texts) {
    char name[300];
    snprintf(name, sizeof name, "%s+0x%X", t.record.c_str(), t.offset);
    const auto given = texts.find(name);
    text_at[{t.record, t.offset}] = lay_text(given != texts.end() ? given->second : std::string(name));
  }
  std::map<std::string, uint32_t> decoy_text_at;
  for (const playerdisc::FunctionCalls& f : playerdisc::function_calls())
    if (!f.decoy_text.empty()) c.decoy_texts[f.function] = decoy_text_at[f.function] = lay_text(f.decoy_text);
  // Each slot a REACH line follows leads, in an unfilled table, to a chain of its own: the
  // slot words, a list, a count of one and one empty entry.
  std::map<std::pair<std::string, uint32_t>, std::pair<uint32_t, const gamedata::Reach*>> chain_at;
  // A chain its rows count holds the entries the facts give its rows, one after another.
  std::map<std::string, uint32_t> counted_entries;
  for (const playerdisc::CountedIds& t : playerdisc::counted_ids())
    for (const playerdisc::CountedIds::Row& row : t.rows) counted_entries[t.table] += uint32_t(row.entries.size());
  for (const gamedata::Reach& rc : d.reaches) {
    chain_at[{rc.table, rc.offset}] = {uint32_t(hi), &rc};
    hi = (hi + 4 * rc.steps.size() + 8 + rc.entry + 3) & ~uint64_t(3);
    if (rc.counted && counted_entries.count(rc.table) != 0) hi += uint64_t(rc.entry) * counted_entries[rc.table];
  }
  sections.back().second = hi;  // with the located tables and the small words

  std::vector<uint8_t> data(size_t(hi - lo));
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13 + 7);
  auto put = [&](uint32_t address, uint32_t v) { fsys_test::put32(data, address - lo, v); };
  for (const gamedata::Object* o : objects)
    if (o->count_address != 0) put(o->count_address, c.rows[o->name]);
  for (const gamedata::Object* o : located) {
    // Records stay empty but for a distinct id in the fourth word (a room's own number).
    if (o->disc_record < 16 || fill_of(*o) != nullptr) continue;
    for (uint64_t k = 0; k < extent[o->name]; ++k) data[located_at[o->name] - lo + k] = 0;
    const uint32_t keyed_at = c.rows[o->name] - uint32_t(extra_keys[o->name].size());
    for (uint32_t r = 0; r < keyed_at; ++r) put(located_at[o->name] + r * o->disc_record + 12, 921 + r);
  }
  // The rows of the keys the others do not hold: empty but for the key.
  auto put_extra_keys = [&](const gamedata::Object& o, uint32_t address) {
    const auto x = extra_keys.find(o.name);
    if (x == extra_keys.end()) return;
    const uint32_t first = c.rows[o.name] - uint32_t(x->second.size());
    for (size_t k = 0; k < x->second.size(); ++k) {
      const uint32_t row = address + uint32_t(first + k) * o.disc_record;
      std::fill(data.begin() + long(row - lo), data.begin() + long(row - lo + o.disc_record), uint8_t(0));
      put(row + x->second[k].second, x->second[k].first);
    }
  };
  for (const gamedata::Object* o : located)
    if (fill_of(*o) == nullptr) put_extra_keys(*o, located_at[o->name]);
  // The places the disc's facts give the items a drawing looks up.
  if (facts_items != nullptr && fill_of(*facts_items) == nullptr)
    for (const playerdisc::ItemLookups& f : playerdisc::item_lookups())
      for (const playerdisc::ItemPlace& p : f.places)
        if (p.item >= 0 && uint32_t(p.item) < c.rows[facts_items->name])
          put(located_at[facts_items->name] + uint32_t(p.item) * 28 + 2, uint32_t(uint16_t(p.x)) << 16 | uint16_t(p.y));
  // And those of the chained items the facts give a box.
  if (facts_items != nullptr && fill_of(*facts_items) == nullptr)
    for (const auto& [id, box] : item_boxes)
      if (id < c.rows[facts_items->name]) {
        put(located_at[facts_items->name] + id * 28 + 2, uint32_t(uint16_t(box.x)) << 16 | uint16_t(box.y));
        put(located_at[facts_items->name] + id * 28 + 6, uint32_t(uint16_t(box.w)) << 16 | uint16_t(box.h));
      }

  // The fn_ functions of the program lie at the console addresses their names give; the
  // named handlers get addresses between them.
  std::set<uint32_t> fn_addresses;
  for (const std::string& f : d.functions)
    if (f.rfind("fn_8", 0) == 0 && f.size() == 11) fn_addresses.insert(uint32_t(std::stoul(f.substr(3), nullptr, 16)));
  // So do the handlers the description gives by console address that the program calls
  // otherwise.
  for (const auto& [slot, handler] : fact_at)
    if (handler.rfind("fn_8", 0) == 0 && handler.size() == 11)
      fn_addresses.insert(uint32_t(std::stoul(handler.substr(3), nullptr, 16)));
  const gamedata::Object* some_object = nullptr;
  for (const gamedata::Object* o : objects)
    if (o->kind == gamedata::Kind::Plain && o->count_address == 0 && extent[o->name] >= 8) {
      some_object = o;
      break;
    }
  const uint32_t some_text = d.copies.empty() ? 0 : d.copies.front().address;

  // The code section: from the start code to the last fn_ function; the named handlers
  // get console addresses inside it that no fn_ function has.
  constexpr uint32_t kTextStart = 0x80003100;
  uint32_t text_end = kTextStart + 0x1000;
  if (!fn_addresses.empty()) text_end = std::max(text_end, *fn_addresses.rbegin() + 0x40);
  // Room for a short function at each (a frame, a few calls, the texts it logs and the
  // function addresses a start-up registers), short of the next fn_ function, and room for
  // one behind each fn_ function.
  constexpr uint32_t kNamedRoom = 0xC0;
  uint32_t next_named = kTextStart + 0x800;
  auto free_address = [&](uint32_t& at) {
    for (;;) {
      // The first fn_ function whose 0x40 bytes reach past `at`, or that lies inside the
      // named function's room: one that ends at `at` leaves it free.
      const auto f = fn_addresses.lower_bound(at > 0x3F ? at - 0x3F : 0);
      if (f == fn_addresses.end() || *f >= at + kNamedRoom) break;
      at = (*f + 0x40 + 0x1F) & ~0x1Fu;
    }
    const uint32_t got = at;
    at += kNamedRoom;
    return got;
  };
  std::map<std::pair<std::string, uint64_t>, std::string> bound;
  for (const gamedata::Binding& b : d.bindings)
    if (row_of(b) >= 0) bound[{b.object, uint64_t(row_of(b)) * b.stride + b.offset}] = b.function;
  // A bound handler in a slot where the description gives a console address lies there.
  for (const auto& [slot, function] : bound) {
    const auto fact = fact_at.find(slot);
    if (fact != fact_at.end() && !function.empty() && fact->second != function && fact->second.rfind("fn_8", 0) == 0 &&
        fact->second.size() == 11)
      c.named.emplace(function, uint32_t(std::stoul(fact->second.substr(3), nullptr, 16)));
  }
  auto console_of = [&](const std::string& f) -> uint32_t {
    if (f.rfind("fn_8", 0) == 0 && f.size() == 11) return uint32_t(std::stoul(f.substr(3), nullptr, 16));
    auto [it, fresh] = c.named.emplace(f, 0);
    if (fresh) it->second = free_address(next_named);
    return it->second;
  };

  // A code address of its own for each unbound slot, which no function of the program has,
  // as each slot of a disc's table names its own handler.
  auto unknown_of = [&](const gamedata::Object& o, uint64_t off) {
    char slot[300];
    snprintf(slot, sizeof slot, "%s+0x%llX", o.name.c_str(), static_cast<unsigned long long>(off));
    const auto [it, fresh] = c.unknown.emplace(slot, 0);
    if (fresh) it->second = free_address(next_named);
    return it->second;
  };
  auto aim_slots = [&](const gamedata::Object& o, uint32_t address) {
    if (o.slots.empty()) return;
    const uint64_t n = extent[o.name];
    // A filled object keeps the test's words, but its slots are walked all the same, so
    // that every handler gets the address it gets unfilled and a fill copied from an
    // unfilled pass still names them.
    const bool write = fill_of(o) == nullptr;
    const uint64_t stride =
        o.kind == gamedata::Kind::Records ? o.disc_record : (o.slot_stride == 0 ? n : o.slot_stride);
    for (uint64_t rep = 0; stride != 0 && (rep + 1) * stride <= n; ++rep)
      for (const gamedata::Slot& sl : o.slots) {
        const uint64_t off = rep * stride + sl.disc_offset;
        uint32_t v = 0;
        // A slot the game's data leaves empty holds 0, as the disc's does.
        const auto b = bound.find({o.name, off});
        const auto handler = [&] { return b->second.empty() ? 0u : console_of(b->second); };
        const bool code = sl.kind == gamedata::SlotKind::Function || sl.kind == gamedata::SlotKind::Callback;
        const auto fact = code ? fact_at.find({o.name, off}) : fact_at.end();
        if (const auto ch = chain_at.find({o.name, sl.disc_offset}); ch != chain_at.end()) {
          v = ch->second.first;
          // A row that counts its own entries counts the one behind its slot.
          if (write && ch->second.second->counted && uint64_t(ch->second.second->count_at) + 4 <= stride)
            put(uint32_t(address + rep * stride + ch->second.second->count_at), 1);
        } else if (fact != fact_at.end()) {
          // The handler the console's game is known to have there: at the console address it gives,
          // at one of the disc's own for one it names without, or one no function of the
          // program has for one it does not name.
          v = fact->second == "?" ? unknown_of(o, off) : console_of(fact->second);
        } else if (code) {
          // A slot no fact names holds what a row the declarations bind holds, and nothing
          // else: 0, as a row without a handler does on the disc.
          v = b != bound.end() ? handler() : 0;
        } else if (o.located) {
          v = 0;  // a located table's data pointers stay null: nothing behind them here
        } else if (sl.kind == gamedata::SlotKind::String) {
          const auto t = string_at.find({o.name, off});
          v = t != string_at.end() ? t->second : 0;
        } else if (sl.kind == gamedata::SlotKind::Data) {
          v = some_object != nullptr && some_object != &o ? some_object->address : some_text;
        } else {
          v = some_text;
        }
        if (write) put(uint32_t(address + off), v);
        // A bound callback's record has the kind that calls it.
        if (write && sl.kind == gamedata::SlotKind::Callback && v != 0)
          for (const gamedata::CallbackKind& k : o.callback_kinds)
            if (k.slot == sl.disc_offset && k.byte < stride) {
              uint8_t& byte = data[size_t(address + rep * stride + k.byte - lo)];
              byte = uint8_t((byte & ~(k.mask << k.shift)) | (k.function << k.shift));
            }
      }
  };
  for (const auto& [key, chain] : chain_at) {
    const uint32_t at = chain.first, words = uint32_t(chain.second->steps.size() - 1);
    if (chain.second->counted) {  // the one entry its rows count
      std::fill(data.begin() + long(at - lo), data.begin() + long(at + chain.second->entry - lo), uint8_t(0));
      continue;
    }
    // Slot words one after another, the last step the list: its count behind it, then the entry.
    for (uint32_t k = 0; k < words; ++k) put(at + 4 * k, at + 4 * (k + 1));
    const uint32_t list = at + 4 * words;
    put(list, list + 8);
    put(list + 4, list + 12);
    put(list + 8, 1);
    std::fill(data.begin() + long(list + 12 - lo), data.begin() + long(list + 12 + chain.second->entry - lo),
              uint8_t(0));
  }
  // Every keyed handler has its console address, for the rows a test fills in itself.
  for (const gamedata::Binding& b : d.bindings)
    if (b.keyed) console_of(b.function);
  for (const gamedata::Object* o : objects) aim_slots(*o, o->address);
  for (const gamedata::Object* o : located) aim_slots(*o, located_at[o->name]);
  // A menu whose keys the menu core handles itself takes them: action kind 1, where no
  // button callback's kind stands.
  if (located_at.count("kx_gamedata_menu_data") != 0)
    for (const playerdisc::StandardKeys& k : playerdisc::standard_keys())
      for (uint32_t menu = k.first; menu <= k.last && menu < c.rows["kx_gamedata_menu_data"]; ++menu) {
        uint8_t& control = data[located_at["kx_gamedata_menu_data"] + menu * 28 + 1 - lo];
        if ((control & 0x1C) == 0) control = uint8_t(control | 1 << 2);
        if (k.moves_cursor && (control >> 5 == 0 || control >> 5 > 2)) control = uint8_t((control & 0x1F) | 1 << 5);
      }
  // The items the facts do not number hang on their menu: its record's first item, each
  // item's next, the last one marked.
  if (facts_items != nullptr && located_at.count("kx_gamedata_menu_data") != 0)
    for (const auto& [menu, ids] : chained) {
      if (ids.empty() || menu >= c.rows["kx_gamedata_menu_data"] || ids.back() >= c.rows[facts_items->name]) continue;
      const uint32_t record = located_at["kx_gamedata_menu_data"] + menu * 28;
      data[record + 4 - lo] = uint8_t(ids[0] >> 8), data[record + 5 - lo] = uint8_t(ids[0]);
      for (size_t k = 0; k < ids.size(); ++k) {
        const uint32_t item = located_at[facts_items->name] + ids[k] * 28;
        const uint32_t next = k + 1 < ids.size() ? ids[k + 1] : ids[k];
        data[item + 24 - lo] = uint8_t(next >> 8), data[item + 25 - lo] = uint8_t(next);
        if (k + 1 == ids.size()) data[item - lo] |= 0x40;
        if (selectable.count(ids[k]) != 0) data[item - lo] |= 0x80;
      }
    }
  // A filled object holds the test's bytes, as far as its extent reaches.
  auto write_fill = [&](const gamedata::Object& o, uint32_t address) {
    const Fill* f = fill_of(o);
    if (f == nullptr) return;
    const size_t n = size_t(std::min<uint64_t>(f->bytes.size(), extent[o.name]));
    std::copy(f->bytes.begin(), f->bytes.begin() + long(n), data.begin() + long(address - lo));
  };
  for (const gamedata::Object* o : objects) write_fill(*o, o->address);
  for (const gamedata::Object* o : located) write_fill(*o, located_at[o->name]);
  // Behind a filled table's rows, those of the keys its fill does not hold, with their handlers.
  for (const gamedata::Object* o : located) {
    if (fill_of(*o) == nullptr) continue;
    put_extra_keys(*o, located_at[o->name]);
    for (const gamedata::Binding& b : d.bindings) {
      const auto x = b.keyed && b.object == o->name ? extra_row.find({o->name, b.key}) : extra_row.end();
      if (x != extra_row.end())
        put(located_at[o->name] + x->second * o->disc_record + b.offset, console_of(b.function));
    }
  }
  for (const auto& [address, bytes] : at)
    if (address >= lo && address + uint64_t(bytes.size()) <= hi)
      std::copy(bytes.begin(), bytes.end(), data.begin() + long(address - lo));
  // The texts the disc holds at the description's addresses, each with its decoy.
  for (const playerdisc::AddressText& t : playerdisc::address_texts())
    for (const auto& [address, words] : {std::pair{t.address, t.words}, std::pair{t.decoy, t.decoy_words}})
      if (address >= lo && address + uint64_t(words.size()) < hi) {
        std::copy(words.begin(), words.end(), data.begin() + long(address - lo));
        data[address - lo + words.size()] = 0;
      }
  // And the bytes it holds at the description's addresses.
  for (const playerdisc::AddressBytes& b : playerdisc::address_bytes())
    if (b.address >= lo && b.address + uint64_t(b.bytes.size()) <= hi)
      std::copy(b.bytes.begin(), b.bytes.end(), data.begin() + long(b.address - lo));
  for (const auto& [name, bytes] : loose)
    std::copy(bytes.begin(), bytes.end(), data.begin() + long(c.loose[name] - lo));
  for (const auto& [address, bytes] : laid) std::copy(bytes->begin(), bytes->end(), data.begin() + long(address - lo));
  for (const auto& [address, words] : text_bytes) {
    std::copy(words.begin(), words.end(), data.begin() + long(address - lo));
    data[address - lo + words.size()] = 0;
  }
  // The tables that name items of a menu's chain hold their ids, as the disc's facts give them.
  for (const playerdisc::ChainedIds& t : playerdisc::chained_ids()) {
    const auto at = located_at.find(t.table);
    const auto ids = chained.find(t.menu);
    if (at == located_at.end() || ids == chained.end() || fills.count(t.table) != 0) continue;
    for (size_t k = 0; k < t.rows.size() && (k + 1) * t.stride <= extent[t.table]; ++k) {
      if (t.rows[k].first >= ids->second.size() || 4 + t.rows[k].second.size() > t.stride) continue;
      const uint32_t row = at->second + uint32_t(k * t.stride);
      put(row, ids->second[t.rows[k].first]);
      std::copy(t.rows[k].second.begin(), t.rows[k].second.end(), data.begin() + long(row + 4 - lo));
    }
  }
  // The tables whose rows count their own entries: each row its key, the address of its
  // entries and their number, the entries the ids of its menu's chain items.
  for (const playerdisc::CountedIds& t : playerdisc::counted_ids()) {
    const auto at = located_at.find(t.table);
    const auto ch = chain_at.find({t.table, t.slot});
    if (at == located_at.end() || ch == chain_at.end() || !ch->second.second->counted ||
        ch->second.second->count_at != t.count || fills.count(t.table) != 0)
      continue;
    const gamedata::Object* o = nullptr;
    for (const gamedata::Object* l : located)
      if (l->name == t.table) o = l;
    const uint32_t stride = o != nullptr ? o->disc_record : 0, entry = ch->second.second->entry;
    uint32_t next = ch->second.first;
    for (size_t k = 0; stride != 0 && k < t.rows.size() && (k + 1) * stride <= extent[t.table]; ++k) {
      const playerdisc::CountedIds::Row& r = t.rows[k];
      const auto ids = chained.find(r.menu);
      const uint32_t row = at->second + uint32_t(k * stride);
      put(row, r.key);
      put(row + t.slot, next);
      put(row + t.count, uint32_t(r.entries.size()));
      for (const std::vector<size_t>& e : r.entries) {
        for (size_t w = 0; w < e.size() && 4 * (w + 1) <= entry; ++w)
          put(uint32_t(next + 4 * w), ids != chained.end() && e[w] < ids->second.size() ? ids->second[e[w]] : 0);
        next += entry;
      }
    }
  }
  // The tables whose bytes the disc's facts give hold them where their reader places them.
  for (const playerdisc::HeldTable& t : playerdisc::held_bytes()) {
    const auto at = located_at.find(t.table);
    if (at == located_at.end() || fills.count(t.table) != 0) continue;
    const size_t n = size_t(std::min<uint64_t>(t.bytes.size(), extent[t.table]));
    std::copy(t.bytes.begin(), t.bytes.begin() + long(n), data.begin() + long(at->second - lo));
  }
  // And the rows they give from a row of their own on.
  for (const playerdisc::HeldRows& h : playerdisc::held_rows()) {
    const auto at = located_at.find(h.table);
    if (at == located_at.end() || fills.count(h.table) != 0) continue;
    const gamedata::Object* o = nullptr;
    for (const gamedata::Object* l : located)
      if (l->name == h.table) o = l;
    const uint64_t from = o != nullptr ? uint64_t(h.first) * o->disc_record : extent[h.table];
    if (from + h.bytes.size() > extent[h.table]) continue;
    std::copy(h.bytes.begin(), h.bytes.end(), data.begin() + long(at->second + from - lo));
  }
  // Each decoy holds its table's bytes as the disc has them.
  for (const gamedata::Object* o : located)
    std::copy(data.begin() + long(located_at[o->name] - lo),
              data.begin() + long(located_at[o->name] - lo + extent[o->name]),
              data.begin() + long(decoy_at[o->name] - lo));
  // A table whose values the disc's facts give holds them, and its decoy the decoy's.
  for (const playerdisc::LaidTable& t : playerdisc::held_tables()) {
    const auto at = located_at.find(t.table);
    if (at == located_at.end() || fills.count(t.table) != 0) continue;
    const size_t rows = size_t(std::min<uint64_t>(t.rows.size(), extent[t.table]));
    const size_t decoy = size_t(std::min<uint64_t>(t.decoy.size(), extent[t.table]));
    std::copy(t.rows.begin(), t.rows.begin() + long(rows), data.begin() + long(at->second - lo));
    std::copy(t.decoy.begin(), t.decoy.begin() + long(decoy), data.begin() + long(decoy_at[t.table] - lo));
  }

  // The start code sets the small-data bases and calls the callers; each located table is
  // handed to its function by a caller of its own, through a small-data word or a lis/addi
  // pair, and its count in a register.
  ppc_test::Code code(kTextStart);
  code.lis(13, uint16_t(c.r13 >> 16));
  code.ori(13, 13, uint16_t(c.r13 & 0xFFFF));
  code.lis(2, uint16_t(c.r13 >> 16));
  code.ori(2, 2, uint16_t(c.r13 & 0xFFFF));
  // Functions at their addresses, written in ascending order: the callers of the call
  // locators, each called from the start code, which hand their table over; the functions
  // the code locators read, which form their table's address (and load its count word);
  // the callers the learned functions' lines name, whose nth call goes to the function;
  // the functions learned as the one caller of a known one, entered from the start code;
  // and the functions called, a bare return each.
  std::map<uint32_t, Body> bodies;
  // A table handed over in a register to a function that a declared call of another
  // function also reaches is in that register at that call too: every call agrees.
  std::map<uint32_t, const gamedata::Object*> handed_to;
  const uint32_t caller_at_start = kTextStart + 0x100;
  uint32_t caller_at = caller_at_start, small_word = small;
  for (const gamedata::Object* o : located) {
    const gamedata::Locator& l = o->locator;
    c.located[o->name] = located_at[o->name];
    if (l.how == gamedata::Locator::How::Call) {
      while (fn_addresses.count(caller_at) != 0) caller_at += 0x40;
      bodies[caller_at].hands = o;
      bodies[console_of(l.function)];
      handed_to[console_of(l.function)] = o;
      code.bl(caller_at);
      caller_at += 0x40;
    } else {
      std::vector<const gamedata::Object*>& readers = bodies[console_of(l.function)].readers;
      readers.push_back(o);
      std::stable_sort(readers.begin(), readers.end(), [](const gamedata::Object* a, const gamedata::Object* b) {
        return a->locator.nth < b->locator.nth;
      });
    }
  }
  // A zero-initialised global only the code places is loaded or formed by its reader, as
  // a table is. Its decoy, at the place the declarations' order gives, is loaded by a
  // function of the reader's shape laid before it in the code, which the reader's caller
  // never calls: a locator that takes the first function of that shape, or trusts the
  // order of the declarations, lands on the decoy.
  std::map<std::string, uint32_t> zero_decoy_function;  // reader: the function that loads the decoys
  for (const gamedata::Object& o : d.objects) {
    if (o.kind != gamedata::Kind::Zero || !o.located) continue;
    located_at[o.name] = c.located[o.name] = found_zeros.at(o.name);
    c.decoys[o.name] = zero_decoys.at(o.name);
    const std::string& reader = o.locator.function;
    if (zero_decoy_function.count(reader) == 0)
      zero_decoy_function[reader] = c.named.count(reader) != 0 || reader.rfind("fn_8", 0) == 0
                                        ? 0  // laid elsewhere by now: the decoy follows below
                                        : free_address(next_named);
    std::vector<const gamedata::Object*>& readers = bodies[console_of(reader)].readers;
    readers.push_back(&o);
    std::stable_sort(readers.begin(), readers.end(), [](const gamedata::Object* a, const gamedata::Object* b) {
      return a->locator.nth < b->locator.nth;
    });
  }
  // A function whose formed tables the description gives forms them in its order, and the
  // lines that count them are checked against it rather than laid by it.
  for (const playerdisc::FunctionData& f : playerdisc::function_data()) {
    if (c.named.count(f.function) == 0 && f.function.rfind("fn_8", 0) != 0) continue;  // not on this disc
    Body& body = bodies[console_of(f.function)];
    body.data_given = true;
    const auto place = [&](const gamedata::Object* o) {
      const auto k = std::find(f.tables.begin(), f.tables.end(), o->name);
      return k != f.tables.end() ? size_t(k - f.tables.begin()) : f.tables.size();
    };
    std::stable_sort(body.readers.begin(), body.readers.end(),
                     [&](const gamedata::Object* a, const gamedata::Object* b) { return place(a) < place(b); });
  }
  const uint32_t filler = free_address(next_named);  // what a caller's other calls reach
  bodies[filler];
  for (const auto& [slot, at] : c.unknown) bodies[at];  // the console's code is there; the program's is not
  for (const gamedata::TextPointer& t : d.texts) {
    bodies[console_of(t.locator.function)].texts[t.locator.nth == 0 ? 1 : t.locator.nth] =
        text_at[{t.record, t.offset}];
    c.texts[t.record + "+" + std::to_string(t.offset)] = text_at[{t.record, t.offset}];
  }
  // A function whose calls the description gives whole makes them in its order, and the
  // lines that count them are checked against it rather than laid by it.
  std::set<uint32_t> whole;
  for (const playerdisc::FunctionCalls& f : playerdisc::function_calls()) {
    if (!f.whole || (c.named.count(f.function) == 0 && f.function.rfind("fn_8", 0) != 0)) continue;
    Body& body = bodies[console_of(f.function)];
    whole.insert(console_of(f.function));
    for (const std::string& callee : f.calls) {
      body.calls[body.calls.empty() ? 1 : body.calls.rbegin()->first + 1] = console_of(callee);
      bodies[console_of(callee)];
    }
  }
  for (const playerdisc::FunctionCalls& f : playerdisc::function_calls())
    if (!f.decoy_text.empty())
      (f.decoy_logs ? bodies[console_of(f.function)].logged_decoys : bodies[console_of(f.function)].decoy_texts)
          .push_back(decoy_text_at[f.function]);
  // Each text's log call goes to the engine's log.
  const uint32_t log = console_of("KXlogWrite");
  bodies[log];
  for (const gamedata::Called& k : d.calls) {
    const uint32_t target = console_of(k.function);
    if (k.how == gamedata::Called::How::Call && k.nth != 0 && whole.count(console_of(k.known)) == 0)
      bodies[console_of(k.known)].calls[k.nth] = target;
    if (k.how == gamedata::Called::How::Formed) bodies[console_of(k.known)].forms[k.nth] = target;
    bodies[target];
  }
  // A function whose registered functions the description gives forms them in its order.
  for (const playerdisc::FunctionCalls& f : playerdisc::function_calls()) {
    if (f.forms.empty() || (c.named.count(f.function) == 0 && f.function.rfind("fn_8", 0) != 0)) continue;
    Body& body = bodies[console_of(f.function)];
    body.forms.clear();
    for (size_t n = 0; n < f.forms.size(); ++n) {
      body.forms[uint32_t(n + 1)] = console_of(f.forms[n]);
      bodies[console_of(f.forms[n])];
    }
  }
  // A function learned as the one caller of another makes that call after its own, and is
  // entered by a call of the start code, as a function's start is found, unless another
  // such line learns it as the one caller's callee (a second call would make it two).
  for (const gamedata::Called& k : d.calls) {
    if (k.how != gamedata::Called::How::Caller) continue;
    const uint32_t caller = console_of(k.function);
    if (whole.count(caller) != 0) continue;
    Body& body = bodies[caller];
    body.calls[body.calls.empty() ? 1 : body.calls.rbegin()->first + 1] = console_of(k.known);
    bodies[console_of(k.known)];
    bool called_by_a_caller = false;
    for (const gamedata::Called& other : d.calls)
      called_by_a_caller =
          called_by_a_caller || (other.how == gamedata::Called::How::Caller && other.known == k.function);
    if (!called_by_a_caller) code.bl(caller);
  }
  after_calls(d, bodies, console_of, whole);
  // The calls the disc's facts give a function make, behind those the lines count.
  for (const playerdisc::FunctionCalls& f : playerdisc::function_calls()) {
    const auto it = c.named.find(f.function);
    if (it == c.named.end() && f.function.rfind("fn_8", 0) != 0) continue;  // not on this disc
    if (f.whole) continue;  // laid above
    Body& body = bodies[console_of(f.function)];
    for (const std::string& callee : f.calls) {
      body.calls[body.calls.empty() ? 1 : body.calls.rbegin()->first + 1] = console_of(callee);
      bodies[console_of(callee)];
    }
  }
  // The floats the disc's facts give a function to load.
  static const std::vector<playerdisc::FunctionFloats> floats = [] {
    std::vector<playerdisc::FunctionFloats> all = playerdisc::function_floats();
    for (playerdisc::FunctionFloats& p : playerdisc::pda_function_floats()) all.push_back(std::move(p));
    return all;
  }();
  for (const playerdisc::FunctionFloats& f : floats) {
    if (c.named.count(f.function) == 0) continue;  // not on this disc
    Body& body = bodies[console_of(f.function)];
    body.floats = &f.loads;
    body.name = f.function;
  }
  // The item ids the disc's facts give a drawing to look its pieces up by.
  static const std::vector<playerdisc::ItemLookups> lookups = playerdisc::item_lookups();
  for (const playerdisc::ItemLookups& f : lookups) {
    if (c.named.count(f.function) == 0 || c.named.count(f.callee) == 0) continue;  // not on this disc
    bodies[console_of(f.function)].lookups = &f;
    bodies[console_of(f.callee)];
  }
  // A call a line takes by its callee's shape comes after every call the lines count; the
  // functions of one shape a caller calls come in the order their lines count them.
  std::vector<const gamedata::Called*> by_shape;
  for (const gamedata::Called& k : d.calls)
    if ((k.how == gamedata::Called::How::Call && k.nth == 0) || k.how == gamedata::Called::How::Shaped)
      by_shape.push_back(&k);
  std::stable_sort(by_shape.begin(), by_shape.end(),
                   [](const gamedata::Called* a, const gamedata::Called* b) { return a->nth < b->nth; });
  for (const gamedata::Called* k : by_shape) {
    bodies[console_of(k->function)];
    if (whole.count(console_of(k->known)) != 0) continue;
    Body& body = bodies[console_of(k->known)];
    body.calls[body.calls.empty() ? 1 : body.calls.rbegin()->first + 1] = console_of(k->function);
    bodies[console_of(k->function)];
  }
  // Each function address a former does not hand on as a declaration says is one of its
  // own, so that the ones declared keep their places in the count.
  for (auto& [at, body] : bodies) {
    const uint32_t last = body.forms.empty() ? 0 : body.forms.rbegin()->first;
    for (uint32_t n = 1; n < last; ++n)
      if (body.forms.count(n) == 0) body.forms[n] = free_address(next_named);
  }
  for (const auto& [at, body] : std::map<uint32_t, Body>(bodies))
    for (const auto& [n, f] : body.forms) bodies[f];
  // The decoys' functions, each forming its decoy's address, entered from callers of their
  // own (a function's start is where a call enters), which the start code calls.
  constexpr uint32_t kDecoysACaller = 32;  // as many calls as fit a named function's room
  std::vector<uint32_t> decoy_callers;
  for (const gamedata::Object* o : located) {
    if (decoy_callers.empty() || bodies[decoy_callers.back()].calls.size() == kDecoysACaller)
      decoy_callers.push_back(free_address(next_named));
    const uint32_t f = c.decoy_functions[o->name] = free_address(next_named);
    bodies[f].decoys.push_back(decoy_at[o->name]);
    Body& caller = bodies[decoy_callers.back()];
    caller.calls[uint32_t(caller.calls.size()) + 1] = f;
  }
  // The functions that load the zero-initialised globals' decoys, entered the same way;
  // each loads its reader's decoys in the order the reader loads the globals.
  for (const gamedata::Object& o : d.objects) {
    if (o.kind != gamedata::Kind::Zero || !o.located) continue;
    uint32_t& f = zero_decoy_function[o.locator.function];
    const bool fresh = f == 0 || bodies.count(f) == 0;
    if (f == 0) f = free_address(next_named);
    c.decoy_functions[o.name] = f;
    if (fresh) {
      if (decoy_callers.empty() || bodies[decoy_callers.back()].calls.size() == kDecoysACaller)
        decoy_callers.push_back(free_address(next_named));
      Body& caller = bodies[decoy_callers.back()];
      caller.calls[uint32_t(caller.calls.size()) + 1] = f;
    }
    Body& body = bodies[f];
    const auto later = std::find_if(body.zero_decoys.begin(), body.zero_decoys.end(), [&](uint32_t a) {
      for (const gamedata::Object& z : d.objects)
        if (z.kind == gamedata::Kind::Zero && z.located && c.decoys.at(z.name) == a)
          return z.locator.nth > o.locator.nth;
      return false;
    });
    body.zero_decoys.insert(later, c.decoys.at(o.name));
  }
  for (const uint32_t caller : decoy_callers) code.bl(caller);
  code.blr();
  if (code.here() > caller_at_start) {
    fprintf(stderr, "closure disc: the start code outgrows its room of %u bytes\n",
            unsigned(caller_at_start - kTextStart));
    abort();
  }
  auto word_for = [&](uint32_t value) {
    if (small_word + 4 > small + kSmallRoom) {
      fprintf(stderr, "closure disc: the small-data words outgrow their room of %u bytes\n", unsigned(kSmallRoom));
      abort();
    }
    put(small_word, value);
    const int16_t off = int16_t(int32_t(small_word) - int32_t(c.r13));
    small_word += 4;
    return off;
  };
  // A function whose line gives it a frame, or none, is written so.
  std::map<uint32_t, int> framed;
  for (const gamedata::Shape& sh : d.shapes)
    if (sh.frame >= 0 && (c.named.count(sh.function) != 0 || sh.function.rfind("fn_8", 0) == 0))
      framed[console_of(sh.function)] = sh.frame;
  for (const auto& entry : bodies) {
    // Named, not bound: the lambdas below capture the body, which clang takes of no binding.
    const uint32_t at = entry.first;
    const Body& body = entry.second;
    if (at < code.here()) continue;  // no room: the generator's report names what is missing
    code.align_to(at);
    const auto given = framed.find(at);
    const bool frame = given != framed.end() ? given->second == 1
                                             : body.hands != nullptr || !body.calls.empty() || !body.forms.empty() ||
                                                   body.readers.size() > 1 || body.zero_decoys.size() > 1 ||
                                                   !body.texts.empty() || !body.logged_decoys.empty();
    if (frame) code.prologue();
    for (const uint32_t decoy : body.decoys) code.load_address(3, decoy);
    // A decoy word is loaded as its reader loads its global: through the small-data base
    // where that reaches it, else by its high half and an offset.
    for (const uint32_t decoy : body.zero_decoys) {
      if (int64_t(decoy) - int64_t(c.r13) >= -0x8000) {
        code.lwz(3, int16_t(int32_t(decoy) - int32_t(c.r13)), 13);
      } else {
        code.lis(3, uint16_t((decoy + 0x8000) >> 16));
        code.lwz(3, int16_t(decoy & 0xFFFF), 3);
      }
    }
    // Its floats from the small data through r2, one word a constant (or a literal's value).
    if (body.floats != nullptr)
      for (const playerdisc::FloatLoad& f : *body.floats) {
        char key[64];
        snprintf(key, sizeof key, "%g", double(f.value));
        const std::string name = body.name + "/" + (f.constant.empty() ? std::string(key) : f.constant);
        auto [it, fresh] = c.constants.emplace(name, 0);
        if (fresh) {
          uint32_t bits = 0;
          memcpy(&bits, &f.value, sizeof bits);
          it->second = uint32_t(int32_t(c.r13) + word_for(bits));
        }
        code.lfs(1, int16_t(int32_t(it->second) - int32_t(c.r13)), 2);
      }
    for (const uint32_t decoy : body.decoy_texts) code.load_address(4, decoy);
    for (const uint32_t decoy : body.logged_decoys) {
      code.load_address(3, decoy);
      code.bl(log);
    }
    const std::set<const gamedata::Object*> counts = count_objects(body);
    // The data addresses the body has formed and the data words it has loaded or stored so
    // far: where a declaration takes a later one than the body's own objects give, its text
    // of that place, or else words of the small data, stand for the console code's other
    // accesses before it. A text goes into the argument register of a log call.
    // The texts it forms for no log call come first among them.
    uint32_t formed = uint32_t(body.decoy_texts.size()), accessed = 0, pointed = 0;
    auto form_next = [&]() {
      const auto text = body.texts.find(formed + 1);
      if (text != body.texts.end()) {
        code.load_address(3, text->second);
        code.bl(log);
      } else {
        code.load_address(11, uint32_t(int32_t(c.r13) + word_for(0)));
      }
      ++formed;
    };
    auto stand_for_others = [&](const gamedata::Locator& l) {
      if (l.pointer) {
        // Words that point into the data before the table's own (and its count's, when
        // that is read through a word too): the console code's other tables.
        const uint32_t first = l.count_pointer ? std::min(l.nth, l.count_nth) : l.nth;
        for (; pointed + 1 < first; ++pointed, ++accessed) code.lwz(0, word_for(lo), 13);
        return;
      }
      if (l.indexed || l.byte || l.count_nth != 0) return;
      if (!l.load) {
        while (formed + 1 < l.nth && !body.data_given) form_next();
        return;
      }
      for (; accessed + 1 < l.nth; ++accessed) code.lwz(0, word_for(0), 13);
    };
    for (const gamedata::Object* o : body.readers) {
      const gamedata::Locator& l = o->locator;
      const uint32_t table = located_at[o->name];
      if (counts.count(o) != 0) continue;  // its word is the one its table's count is read through
      stand_for_others(l);
      if (l.count_pointer) {
        // The count where the second word points: the count object the body also reads,
        // or a word of its own.
        uint32_t count_at = 0;
        for (const gamedata::Object* k : counts)
          if (k->locator.nth == l.count_nth) count_at = located_at[k->name];
        if (count_at == 0) count_at = small_word, small_word += 4;
        put(count_at, c.rows[o->name]);
        if (l.count_nth == 1) code.lwz(4, word_for(count_at), 13);
        code.lwz(3, word_for(table), 13);
        if (l.count_nth > 1) code.lwz(4, word_for(count_at), 13);
        accessed += 2;
        pointed += 2;
        continue;
      }
      // A list reached through its pointer word: the word loaded, then an element of the
      // list it points to, by index; a one-byte count loaded as a byte.
      if (l.indexed || l.byte) {
        const int64_t reach = int64_t(table) - int64_t(c.r13);
        const uint32_t r = l.indexed ? 3 : 5;
        if (reach >= -0x8000) {
          l.indexed ? code.lwz(r, int16_t(reach), 13) : code.lbz(r, int16_t(reach), 13);
        } else {
          code.lis(r, uint16_t((table + 0x8000) >> 16));
          l.indexed ? code.lwz(r, int16_t(table & 0xFFFF), r) : code.lbz(r, int16_t(table & 0xFFFF), r);
        }
        if (l.indexed) {
          code.slwi(4, 5, 1);
          code.lhzx(0, 3, 4);
        }
        ++accessed;
        continue;
      }
      // Its count word first when the declaration takes the count from the first load.
      if (l.count_nth == 1) code.lwz(4, word_for(c.rows[o->name]), 13);
      if (l.pointer) {
        code.lwz(3, word_for(table), 13);  // the small-data word that points to it
      } else if (l.load && int64_t(table) - int64_t(c.r13) >= -0x8000) {
        code.lwz(3, int16_t(int32_t(table) - int32_t(c.r13)), 13);  // a small-data word
      } else if (l.load) {
        code.lis(3, uint16_t((table + 0x8000) >> 16));
        code.lwz(3, int16_t(table & 0xFFFF), 3);
      } else {
        code.load_address(3, table);
      }
      if (l.count_nth > 1) code.lwz(4, word_for(c.rows[o->name]), 13);
      if (l.pointer || l.load) ++accessed;
      else ++formed;
      if (l.pointer) ++pointed;
      if (l.count_nth != 0) ++accessed;
    }
    // The texts the body forms after its tables, each at the place its line counts.
    while (!body.texts.empty() && formed < body.texts.rbegin()->first) form_next();
    if (const gamedata::Object* o = body.hands) {
      const gamedata::Locator& l = o->locator;
      code.lwz(l.address_register, word_for(located_at[o->name]), 13);
      if (l.count_register != 0) code.li(l.count_register, int16_t(c.rows[o->name]));
      code.bl(console_of(l.function));
    }
    const uint32_t last = body.calls.empty() ? 0 : body.calls.rbegin()->first;
    for (uint32_t n = 1; n <= last; ++n) {
      const auto t = body.calls.find(n);
      const uint32_t target = t != body.calls.end() ? t->second : filler;
      if (const auto h = handed_to.find(target); h != handed_to.end()) {
        const gamedata::Locator& l = h->second->locator;
        code.lwz(l.address_register, word_for(located_at[h->second->name]), 13);
        if (l.count_register != 0) code.li(l.count_register, int16_t(c.rows[h->second->name]));
      }
      code.bl(target);
    }
    // Registered as a task is: the address into the argument register, then the call.
    for (const auto& [n, f] : body.forms) {
      code.load_address(6, f);
      code.bl(filler);
    }
    // Its lookups of items by id, in the facts' order: the sprite's own item through the
    // sprite (r4), a message id to another callee, then a branch for a known entry and one
    // for an unknown entry.
    if (const playerdisc::ItemLookups* f = body.lookups) {
      const uint32_t callee = console_of(f->callee);
      auto lookup = [&](int32_t id) {
        if (id == playerdisc::kOwnItem) code.lhz(3, 0, 4);
        else code.li(3, int16_t(id));
        code.bl(callee);
      };
      for (const int32_t id : f->before) lookup(id);
      code.li(3, int16_t(f->other_constant));
      code.bl(filler);
      code.cmpwi(31, 0);
      const uint32_t unknown = code.here() + 4 + 8 * uint32_t(f->known.size()) + 4;
      const uint32_t end = unknown + 8 * uint32_t(f->unknown.size());
      code.beq(unknown);
      for (const int32_t id : f->known) lookup(id);
      code.b(end);
      for (const int32_t id : f->unknown) lookup(id);
    }
    if (frame) code.epilogue();
    else code.blr();
  }
  code.align_to(text_end);

  dol_test::Executable e;
  e.entry = kTextStart;
  e.text.push_back({kTextStart, code.bytes()});
  if (sections.size() > 11) return c;  // more than the format's data sections
  for (const auto& [from, to] : sections)
    e.data.push_back({from, std::vector<uint8_t>(data.begin() + (from - lo), data.begin() + long(to - lo))});
  e.bss = sections.size() > 1 ? uint32_t(sections[0].second) : uint32_t(hi);
  e.bss_size = uint32_t(hi - e.bss);
  c.bss = e.bss;
  c.bss_size = e.bss_size;
  c.data_lo = lo;
  c.data = std::move(data);
  c.dol = dol_test::write(e);
  // The room module imports the table resources' count holder, a zero-initialised global,
  // and publishes into it as the game's common module does.
  for (const gamedata::Object& o : d.objects)
    if (o.kind == gamedata::Kind::Zero && o.name == "lbl_80478E08") c.imported = o.address;
  if (c.imported == 0 && some_object != nullptr) c.imported = some_object->address + 4;
  if (c.imported != 0) c.module = fsys_test::room_module(c.imported);
  // Each room module's function: a call per function it calls, the pair of words that forms
  // each address it hands on, and its return.
  for (const playerdisc::ModuleImports& m : playerdisc::room_module_imports()) {
    relw::Module rel(m.id);
    std::vector<uint32_t> words;
    for (size_t k = 0; k < m.calls.size(); ++k) words.push_back(0x48000001);  // bl
    for (size_t k = 0; k < m.addresses.size(); ++k) {
      words.push_back(0x3C600000);  // lis r3, ha(function)
      words.push_back(0x38630000);  // addi r3, r3, lo(function)
    }
    words.push_back(0x4E800020);  // blr
    const uint32_t code = rel.code(words);
    for (size_t k = 0; k < m.calls.size(); ++k) rel.call(code, uint32_t(4 * k), m.calls[k]);
    for (size_t k = 0; k < m.addresses.size(); ++k)
      rel.address(code, uint32_t(4 * m.calls.size() + 8 * k), m.addresses[k]);
    c.room_modules.push_back({m.module, rel.build()});
  }
  return c;
}

}  // namespace gamedataclosure
