#include "game_data_rules.h"

#include <ctype.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <deque>
#include <memory>
#include <set>

#include <zlib.h>

#include "dol/dol_section.h"
#include "game_data_text.h"
#include "../c_literal.h"

namespace gamedata {

using namespace text;

namespace {

const Object* find_object(const std::vector<const Object*>& placed, const std::map<std::string, uint32_t>& extents,
                          uint32_t v) {
  // `placed` is in ascending address; the last object starting at or below v is the only
  // one that may hold it, since placed objects do not overlap.
  auto it =
      std::upper_bound(placed.begin(), placed.end(), v, [](uint32_t a, const Object* o) { return a < o->address; });
  if (it == placed.begin()) return nullptr;
  const Object* o = *(it - 1);
  const uint32_t extent = extents.at(o->name);
  return v - o->address < extent ? o : nullptr;
}

// A row's big-endian field, and the number it holds (sign-extended where the field is signed).
uint32_t field_word(const uint8_t* row, const MatchField& f) {
  uint32_t v = 0;
  for (uint32_t k = 0; k < f.width; ++k) v = v << 8 | row[f.offset + k];
  return v;
}
int64_t field_number(uint32_t v, const MatchField& f) {
  return !f.is_signed   ? int64_t(v)
         : f.width == 1 ? int64_t(int8_t(v))
         : f.width == 2 ? int64_t(int16_t(v))
                        : int64_t(int32_t(v));
}

// Where a table's disc bytes miss the values its declaration gives, the first row that does
// and how ("row 2 holds 90 at byte 0, outside 91..94 of \"0:4=91..94\""); empty when every row
// holds them.
std::string values_failed(const Object& o, const uint8_t* bytes, uint32_t size) {
  const uint32_t record = row_bytes(o);
  if (o.values.empty() || bytes == nullptr || record == 0) return "";
  const uint32_t rows = size / record;
  for (uint32_t n = 0; n < rows && n < kMaxRepeats; ++n) {
    const uint8_t* row = bytes + uint64_t(n) * record;
    for (const MatchField& f : o.values) {
      if (uint64_t(f.offset) + f.width > record) continue;
      const uint32_t v = field_word(row, f);
      const int64_t x = field_number(v, f);
      const std::string at =
          "row " + std::to_string(n) + " holds " + std::to_string(x) + " at byte " + std::to_string(f.offset);
      if (f.ranged && (x < f.lo || x > f.hi))
        return at + ", outside " + std::to_string(f.lo) + ".." + std::to_string(f.hi) + " of \"" + o.values_text + "\"";
      if (f.ascending && n > 0 && v <= field_word(row - record, f))
        return at + ", not above the row before it, of \"" + o.values_text + "\"";
    }
  }
  return "";
}

}  // namespace

bool module_imports(const uint8_t* rel, size_t size, std::vector<uint32_t>& addresses, std::string& why) {
  constexpr uint8_t kSection = 202, kEnd = 203;
  if (rel == nullptr || size < 0x30) {
    why = "shorter than a module header";
    return false;
  }
  const uint32_t table = be32(rel + 0x28), table_size = be32(rel + 0x2C);
  if (uint64_t(table) + table_size > size || table_size % 8 != 0) {
    why = "its import table runs past its bytes";
    return false;
  }
  // One relocation per 8 bytes of the module at most, over all its lists together.
  uint64_t budget = size / 8;
  for (uint32_t e = 0; e < table_size; e += 8) {
    const uint32_t from = be32(rel + table + e);
    uint64_t at = be32(rel + table + e + 4);
    for (;; at += 8) {
      if (at + 8 > size) {
        why = "a relocation list runs past its bytes";
        return false;
      }
      if (budget-- == 0) {
        why = "its relocation lists overlap";
        return false;
      }
      const uint8_t type = rel[at + 2];
      if (type == kEnd) break;
      if (type == kSection || type == 0 || type == 201) continue;
      if (from == 0) addresses.push_back(be32(rel + at + 4));
    }
  }
  return true;
}

Result generate(const Declarations& decl, const uint8_t* dol, size_t dol_size, const std::vector<Module>& modules,
                const std::vector<std::string>& read_refusals) {
  Result r;
  r.refusals = read_refusals;
  std::vector<std::string> unplaced;
  auto refuse = [&](const std::string& what) { r.refusals.push_back(what); };
  // A table the ladder could not place: no candidate or two at its step. It stays at zero,
  // the report says why, and the build goes on.
  auto leave = [&](const Object& o, uint32_t step, const std::string& why) {
    r.left_at_zero.push_back({o.name, o.where, step, why});
  };

  uint32_t bss = 0, bss_size = 0;
  if (dol != nullptr && dol_size >= 0x100) {
    bss = be32(dol + 0xD8);
    bss_size = be32(dol + 0xDC);
  }
  auto at = [&](uint32_t address, uint32_t size) -> const uint8_t* {
    if (dol == nullptr) return nullptr;
    const int64_t off = dol_section_offset(dol, dol_size, address, size);
    return off < 0 ? nullptr : dol + off;
  };
  auto in_bss = [&](uint32_t address, uint32_t size) {
    const uint64_t a = address, e = uint64_t(address) + size, b = bss, be = uint64_t(bss) + bss_size;
    return bss_size != 0 && a < be && b < e;
  };

  // The extent of every fillable object on this disc: its bytes, or its records times the
  // count its count word (or the code, for a located object) gives. False with the refusal
  // made when the extent does not hold.
  std::map<std::string, uint32_t> extent;
  std::map<std::string, uint32_t> rows_of;
  auto counted = [](const Object& o) {
    return o.kind == Kind::Records || (o.kind == Kind::Plain && o.disc_record != 0);
  };
  // Where an extent read from the data cannot be read (no end row, no bound): the why, with
  // measure's false, and no refusal made: the table is left at zero.
  std::string extent_unread;
  auto measure = [&](const Object& o, const Found* found, const std::string& reader) {
    extent_unread.clear();
    uint64_t bytes = o.bytes;
    // Up to the next object: one row (or element, or byte) until every other table is
    // placed, then as far as the next one.
    if (o.extent == Extent::Next && !counted(o)) bytes = o.kind == Kind::Swapped ? o.element : 1;
    if (counted(o)) {
      uint32_t count = o.count;
      // A fixed count of records; a counted table's count (0 until read) comes from a word.
      bool have = o.kind == Kind::Records && o.count_address == 0 && o.count != 0;
      const uint32_t count_address = o.count_address != 0 || found == nullptr ? o.count_address : found->count_address;
      if (count_address != 0) {
        const uint8_t* w = at(count_address, 4);
        if (w == nullptr) {
          refuse(o.name + ": its count word at " + hex(count_address) + " is not in the main executable" + reader);
          return false;
        }
        count = be32(w);
        have = true;
        if (found != nullptr && found->has_count && found->count != count) {
          refuse(o.name + ": the code hands over " + std::to_string(found->count) + " records, its count word at " +
                 hex(count_address) + " says " + std::to_string(count) + reader);
          return false;
        }
      } else if (found != nullptr && found->has_count) {
        count = found->count;
        have = true;
      } else if (o.extent == Extent::Next) {
        count = 1;
        have = true;
      } else if (o.extent == Extent::End) {
        // The rows up to and with the first whose leading field holds the end value, each
        // inside the executable, no more than the native room.
        const uint32_t lead = std::min<uint32_t>(o.disc_record, 4);
        for (uint32_t n = 0; n < o.max_count && !have; ++n) {
          const uint64_t row = uint64_t(o.address) + uint64_t(n) * o.disc_record;
          const uint8_t* b = row + o.disc_record <= 0x100000000ull ? at(uint32_t(row), o.disc_record) : nullptr;
          if (b == nullptr) break;
          uint32_t v = 0;
          for (uint32_t k = 0; k < lead; ++k) v = v << 8 | b[k];
          if (v == o.end) count = n + 1, have = true;
        }
        if (!have) {
          extent_unread = "no row of its first " + std::to_string(o.max_count) + " (its native room) from " +
                          hex(o.address) + " ends it with " + std::to_string(o.end) + " (" + o.extent_where + ")";
          return false;
        }
      }
      if (!have) {
        refuse(o.name + ": nothing on the disc gives its record count" + reader);
        return false;
      }
      if (count > o.max_count) {
        refuse(o.name + ": " + std::to_string(count) + " records on the disc, room for " + std::to_string(o.max_count) +
               " in the native object" + reader);
        return false;
      }
      rows_of[o.name] = count;
      bytes = uint64_t(o.disc_record) * count;
    } else if (o.slot_stride != 0 && bytes % o.slot_stride == 0) {
      rows_of[o.name] = uint32_t(bytes / o.slot_stride);  // a table of whole rows: its count is theirs
    }
    if (bytes > 0xFFFFFFFFu || uint64_t(o.address) + bytes > 0x100000000ull) {
      refuse(o.name + ": its extent runs past the console's address space" + reader);
      return false;
    }
    if (at(o.address, uint32_t(bytes)) == nullptr) {
      // The zero-initialised range also spans the small-data sections the file holds:
      // only what no section holds is in it.
      if (in_bss(o.address, uint32_t(bytes))) {
        refuse(o.name + " at " + hex(o.address) + " lies in the zero-initialised area" + reader);
        return false;
      }
      char b[16];
      snprintf(b, sizeof b, "%X", uint32_t(bytes));
      refuse(o.name + ": no data at " + hex(o.address) + " (+0x" + b + ") in the main executable" + reader);
      return false;
    }
    extent[o.name] = uint32_t(bytes);
    return true;
  };
  std::vector<const Object*> candidates;
  for (const Object& o : decl.objects) {
    if (o.kind != Kind::Plain && o.kind != Kind::Swapped && o.kind != Kind::Records) continue;
    // Placed once the code has been read, below: where the code says, where its rows'
    // bound is read from a reader's code, or where its layout matches.
    if (o.located || o.extent == Extent::Bound || o.match.declared) continue;
    if (measure(o, nullptr, "")) candidates.push_back(&o);
    else if (!extent_unread.empty()) leave(o, 1, "its extent: " + extent_unread);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Object* a, const Object* b) { return a->address < b->address; });
  // An object that starts inside one placed before it is refused: the bytes are already
  // another object's.
  std::vector<const Object*> placed;
  for (const Object* o : candidates) {
    if (!placed.empty()) {
      const Object* a = placed.back();
      // A count word that gives its table more rows than reach the next table's start is
      // that table's fault: it is refused, and the table its rows would cover is placed.
      if (uint64_t(a->address) + extent[a->name] > o->address && a->count_address != 0 && o->address > a->address) {
        refuse(a->name + ": its count word at " + hex(a->count_address) + " says " + std::to_string(rows_of[a->name]) +
               " records (" + std::to_string(extent[a->name]) + " bytes), past its end where " + o->name + " starts (" +
               hex(o->address) + ")");
        placed.pop_back();
      }
    }
    if (!placed.empty()) {
      const Object* a = placed.back();
      if (uint64_t(a->address) + extent[a->name] > o->address) {
        refuse(o->name + " (" + hex(o->address) + ", " + std::to_string(extent[o->name]) + " bytes) overlaps " +
               a->name + " (" + hex(a->address) + ", " + std::to_string(extent[a->name]) + " bytes)");
        continue;
      }
    }
    placed.push_back(o);
  }
  for (const Object* o : placed) r.placements[o->name] = {1, hex(o->address) + ", its console address"};
  std::set<std::string> functions(decl.functions.begin(), decl.functions.end());
  std::set<std::string> used_functions;
  std::set<std::string> views;
  std::string relocs;
  auto view = [&](const std::string& name, uint64_t off) {
    views.insert(name);
    return "(uint64_t)(uintptr_t)(vask_data_" + name + " + " + std::to_string(off) + ")";
  };
  // Only a region that is on the disc is copied, and only such a region can hold a
  // slot's or a holder's console address.
  std::string copies, clears;
  std::vector<Copy> accepted;
  for (const Copy& c : decl.copies) {
    const uint8_t* b = at(c.address, c.bytes);
    if (b == nullptr) {
      refuse("the copy of " + std::to_string(c.bytes) + " bytes at " + hex(c.address) +
             " is not in the main executable");
      continue;
    }
    char line[160];
    snprintf(line, sizeof line, "  {0x%08Xu, %u, %u, 0x%08Xu},\n", c.address, c.bytes, c.element,
             c.bytes == 0 ? 0u : uint32_t(crc32(0, b, c.bytes)));
    copies += line;
    accepted.push_back(c);
  }
  for (const Clear& c : decl.clears) {
    char line[64];
    snprintf(line, sizeof line, "  {0x%08Xu, 0x%08Xu},\n", c.first, c.last);
    clears += line;
  }

  auto in_copy = [&](uint32_t v) {
    for (const Copy& c : accepted)
      if (v - c.address < c.bytes) return true;
    return false;
  };
  auto native_offset_in = [&](const Object& o, uint32_t off, uint64_t& native) {
    if (o.kind != Kind::Records) {
      native = off;
      return true;
    }
    const uint32_t rec = off / o.disc_record, within = off % o.disc_record;
    auto at_native = [&](uint32_t n) {
      native = uint64_t(rec) * o.native_record + n;
      return true;
    };
    if (within == 0) return at_native(0);
    for (const Field& f : o.fields)
      if (f.disc_offset == within) return at_native(f.native_offset);
    for (const Slot& s : o.slots)
      if (s.disc_offset == within) return at_native(s.native_offset);
    return false;
  };

  // The disc bytes between slot repeats of an object (its record, or its whole extent).
  auto slot_stride = [&](const Object& o) {
    const uint32_t n = extent[o.name];
    return o.kind == Kind::Records ? o.disc_record : (o.slot_stride == 0 ? n : o.slot_stride);
  };
  auto slot_name = [](const std::string& object, uint64_t off) {
    char name[256];
    snprintf(name, sizeof name, "%s+0x%llX", object.c_str(), static_cast<unsigned long long>(off));
    return std::string(name);
  };
  // The kind a record holds for one of its callback slots, by its CallbackKind line.
  auto kind_of = [](const Object& o, const Slot& sl) -> const CallbackKind* {
    if (sl.kind != SlotKind::Callback) return nullptr;
    for (const CallbackKind& k : o.callback_kinds)
      if (k.slot == sl.disc_offset) return &k;
    return nullptr;
  };
  auto record_kind = [&](const Object& o, const CallbackKind& k, uint32_t rep) -> uint32_t {
    const uint8_t* b = at(o.address + rep * slot_stride(o) + k.byte, 1);
    return b == nullptr ? 0xFFFFFFFFu : (uint32_t(*b) >> k.shift) & k.mask;
  };
  // A function is taken by address from the header that declares it, never declared anew
  // here, so that a signature the generator cannot know is the compiler's to check.
  std::set<std::string> headers_used;
  auto declared = [&](const std::string& fn, const std::string& what) {
    const auto h = decl.headers.find(fn);
    if (h == decl.headers.end()) {
      unplaced.push_back(what + ": " + fn + " is declared in no header the build was given");
      return false;
    }
    headers_used.insert(h->second);
    used_functions.insert(fn);
    return true;
  };

  // Named handlers: a binding gives the function of one slot of one row, and the console
  // value the disc holds there names that function in every other slot that holds it.
  const std::unique_ptr<Code> code = std::make_unique<Code>(dol, dol_size);
  std::map<std::string, const Object*> placed_by_name;
  for (const Object* o : placed) placed_by_name[o->name] = o;
  std::map<std::pair<std::string, uint32_t>, std::string> bound;  // (object, disc offset)
  std::map<uint32_t, std::string> named;  // console value
  std::set<std::string> located_names;
  // Rows a binding names that a counted table does not hold on this disc: nothing to bind.
  std::string absent_rows;
  for (const Object& o : decl.objects)
    if (o.located || o.extent == Extent::Bound || o.match.declared) located_names.insert(o.name);
  // A chained binding's head: its row, or the row whose chain holds the item it names.
  auto head_of = [](const Binding& b) {
    return b.head +
           (b.head_by_item ? " row holding item " + std::to_string(b.head_item) : " row " + std::to_string(b.head_row));
  };
  // A chained binding's row: the head row's items, followed from its first along each
  // item's next until the one marked last (at most as many steps as the item table has
  // rows), give their slot's handler words in order; the row is the first item that holds
  // the nth distinct one. Items without a handler (0) are passed over, and every item
  // holding the same word is named with it. False when the declarations cannot say (no
  // chain line: a stop), or with `why` when this disc's chain cannot be followed or holds
  // another handler there than the game's order gives. A binding that names its head by an
  // item takes the one head row whose chain holds that item; `head_row` is the row followed.
  auto chained_row = [&](const Binding& b, uint32_t& found, std::string& why, uint32_t& head_row) {
    const Chain* ch = nullptr;
    for (const Chain& c : decl.chains)
      if (c.items == b.object && c.head == b.head) ch = &c;
    const std::string row =
        b.object + " handler " + std::to_string(b.nth) + " of the chain of " + head_of(b) + " (" + b.where + ")";
    if (ch == nullptr || uint64_t(ch->next) + 2 > b.stride || ch->last_byte >= b.stride) {
      unplaced.push_back(row + ": binds " + b.function + ", but " +
                         (ch == nullptr
                              ? "no line says how " + b.head + " chains " + b.object
                              : "the chain's fields lie outside " + b.object + "'s records (" + ch->where + ")"));
      return false;
    }
    const Object& o = *placed_by_name.at(b.object);
    const Object& h = *placed_by_name.at(b.head);
    const uint64_t items = extent[o.name] / b.stride, heads_held = extent[h.name] / ch->head_stride;
    const uint8_t* heads = at(h.address, extent[h.name]);
    const uint8_t* rows = at(o.address, extent[o.name]);
    if ((!b.head_by_item && b.head_row >= heads_held) || heads == nullptr || rows == nullptr) {
      why = "the disc holds " + std::to_string(heads_held) + " records of " + h.name;
      return false;
    }
    auto be16 = [](const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; };
    // The items of head row `r` in chain order, at most as many steps as the table has rows.
    auto walk = [&](uint64_t r, std::vector<uint32_t>& ids, std::string& fault) {
      uint32_t id = be16(heads + r * ch->head_stride + ch->first);
      for (uint64_t step = 0; step < items; ++step) {
        if (id >= items) {
          fault = "the chain names item " + std::to_string(id) + ", past the " + std::to_string(items) + " rows of " +
                  o.name + " on this disc";
          return false;
        }
        ids.push_back(id);
        const uint8_t* item = rows + uint64_t(id) * b.stride;
        if ((item[ch->last_byte] & ch->last_mask) != 0) return true;
        id = be16(item + ch->next);
      }
      fault = "the chain does not end within the " + std::to_string(items) + " rows of " + o.name;
      return false;
    };
    head_row = b.head_row;
    if (b.head_by_item) {
      // The one head whose chain holds the item: a chain that cannot be followed holds none.
      std::vector<uint32_t> holders;
      for (uint64_t r = 0; r < heads_held && holders.size() < 2; ++r) {
        std::vector<uint32_t> ids;
        std::string fault;
        if (walk(r, ids, fault) && std::find(ids.begin(), ids.end(), b.head_item) != ids.end())
          holders.push_back(uint32_t(r));
      }
      if (holders.size() != 1) {
        why = holders.empty() ? "no chain of the " + std::to_string(heads_held) + " records of " + h.name +
                                    " holds item " + std::to_string(b.head_item)
                              : "the chains of " + h.name + " rows " + std::to_string(holders[0]) + " and " +
                                    std::to_string(holders[1]) + " both hold item " + std::to_string(b.head_item);
        return false;
      }
      head_row = holders[0];
    }
    std::vector<uint32_t> ids;
    if (!walk(head_row, ids, why)) return false;
    std::vector<uint32_t> handlers, first_item;
    for (const uint32_t id : ids) {
      const uint32_t v = be32(rows + uint64_t(id) * b.stride + b.offset);
      if (v != 0 && std::find(handlers.begin(), handlers.end(), v) == handlers.end()) {
        handlers.push_back(v);
        first_item.push_back(id);
        if (handlers.size() == b.nth) found = id;
      }
    }
    if (handlers.size() < b.nth) {
      why = "the chain's items hold " + std::to_string(handlers.size()) + " handlers";
      return false;
    }
    // With nth 0 the handler is the one word of the chain that no function of the program is
    // by its console address and no other binding names: a menu whose other handlers the
    // game gives by address, in no known order.
    if (b.nth == 0) {
      std::vector<size_t> unknown;
      for (size_t k = 0; k < handlers.size(); ++k) {
        char name[32];
        snprintf(name, sizeof name, "fn_%08X", handlers[k]);
        const auto other = named.find(handlers[k]);
        if (functions.count(name) == 0 && (other == named.end() || other->second == b.function)) unknown.push_back(k);
      }
      if (unknown.size() != 1) {
        why = "the chain's items hold " + std::to_string(unknown.size()) +
              " handlers that no function of the program is by its console address";
        return false;
      }
      found = first_item[unknown[0]];
      return true;
    }
    // A handler the game gives by its console address must be the word the chain holds, and
    // a word another function of the program has or another binding named is not this one:
    // a chain in another order than the game's names no handler wrongly.
    const uint32_t v = handlers[b.nth - 1];
    char fn[32];
    snprintf(fn, sizeof fn, "fn_%08X", v);
    uint32_t given = 0;
    const bool by_address =
        b.function.size() == 11 && b.function.rfind("fn_", 0) == 0 && number("0x" + b.function.substr(3), given);
    if ((by_address && given != v) || (!by_address && functions.count(fn) != 0)) {
      why = "the chain's handler there is " + hex(v) + (functions.count(fn) != 0 ? ", " + std::string(fn) : "");
      return false;
    }
    if (const auto other = named.find(v); other != named.end() && other->second != b.function) {
      why = "the chain's handler there is " + hex(v) + ", which " + other->second + " is bound to";
      return false;
    }
    return true;
  };
  // Chained bindings wait for both their tables. The handlers of one head row's chain are
  // bound together or not at all: where this disc's chain cannot be followed or holds its
  // handlers in another order, none is bound (their slots are resolved as any unbound
  // slot's word is) and the report says why; the build goes on.
  std::set<size_t> chains_bound;
  std::string unchained, chains_by_item;
  auto bind_chains = [&](auto&& bind_one) {
    for (size_t k = 0; k < decl.bindings.size(); ++k) {
      const Binding& b = decl.bindings[k];
      if (b.head.empty() || chains_bound.count(k) != 0 || placed_by_name.count(b.object) == 0 ||
          placed_by_name.count(b.head) == 0)
        continue;
      std::vector<Binding> group;
      std::string why;
      bool declared_ok = true;
      uint32_t group_head = 0;
      for (size_t j = k; j < decl.bindings.size(); ++j) {
        const Binding& g = decl.bindings[j];
        if (g.head != b.head || g.object != b.object || g.head_row != b.head_row || g.offset != b.offset ||
            g.head_by_item != b.head_by_item || g.head_item != b.head_item || chains_bound.count(j) != 0)
          continue;
        chains_bound.insert(j);
        uint32_t found = 0, head_row = 0;
        std::string fault;
        if (!chained_row(g, found, fault, head_row)) {
          declared_ok = declared_ok && !fault.empty();
          if (why.empty() && !fault.empty())
            why = "handler " + std::to_string(g.nth) + " (" + g.function + ", " + g.where + "): " + fault;
          continue;
        }
        Binding r = g;
        r.head.clear();
        r.row = found;
        group_head = head_row;
        r.where = g.where + ", handler " + std::to_string(g.nth) + " of the chain of " + g.head + " row " +
                  std::to_string(head_row) +
                  (g.head_by_item ? ", the one holding item " + std::to_string(g.head_item) : std::string());
        group.push_back(std::move(r));
      }
      if (!why.empty()) {
        unchained += "  " + b.object + " along " + head_of(b) + ": " + why + "\n";
        continue;
      }
      if (!declared_ok) continue;
      for (const Binding& r : group) bind_one(r);
      if (b.head_by_item && !group.empty())
        chains_by_item += "  " + b.object + " along " + b.head + " row " + std::to_string(group_head) +
                          ", the one whose chain holds item " + std::to_string(b.head_item) + " (" + b.where +
                          "): " + std::to_string(group.size()) + " handlers\n";
    }
  };
  // The rows of the objects at console addresses first: their handlers' addresses may be
  // what places the located objects, whose own rows are bound once they are placed.
  auto bind = [&](const Binding& keyed_or_not) {
    Binding b = keyed_or_not;
    const std::string row = b.object +
                            (b.keyed ? " row of key " + std::to_string(b.key) : " row " + std::to_string(b.row)) +
                            " (" + b.where + ")";
    if (b.function.empty()) b.function = "no handler";
    const auto po = placed_by_name.find(b.object);
    if (po == placed_by_name.end()) {
      unplaced.push_back(row + ": binds " + b.function + ", but the build could not place " + b.object);
      return;
    }
    const Object& o = *po->second;
    if (b.keyed) {
      // The disc's rows name themselves: the first that holds the key is the bound one.
      const uint8_t* rows = at(o.address, extent[o.name]);
      bool found = false;
      for (uint64_t r = 0; rows != nullptr && (r + 1) * b.stride <= extent[o.name] && !found; ++r)
        if (be32(rows + r * b.stride + b.key_offset) == b.key) {
          b.row = uint32_t(r);
          found = true;
        }
      if (!found) {
        unplaced.push_back(row + ": binds " + b.function + ", but no row of " + b.object + " on this disc holds " +
                           std::to_string(b.key) + " at +" + std::to_string(b.key_offset));
        return;
      }
    }
    const Slot* slot = nullptr;
    for (const Slot& sl : o.slots)
      if (sl.disc_offset == b.offset && (sl.kind == SlotKind::Function || sl.kind == SlotKind::Callback)) slot = &sl;
    const uint64_t off = uint64_t(b.row) * b.stride + b.offset;
    if (slot == nullptr || slot_stride(o) != b.stride) {
      unplaced.push_back(row + ": binds " + b.function + " where the object has no function slot");
      return;
    }
    // A counted table holds the rows its count word gives; a handler bound past them has no
    // slot on this disc, and the game's reads stop at the count.
    if (off + 4 > extent[o.name] && rows_of.count(o.name) != 0 && b.row >= rows_of[o.name] &&
        (o.count_address != 0 || located_names.count(o.name) != 0)) {
      absent_rows += "  " + row + ": " + b.function + ", past the " + std::to_string(rows_of[o.name]) +
                     " records the disc holds\n";
      return;
    }
    if (off + 4 > extent[o.name]) {
      unplaced.push_back(row + ": binds " + b.function + " past the object's " + std::to_string(extent[o.name]) +
                         " bytes on this disc");
      return;
    }
    // A slot the game's data leaves empty: nothing to bind, whatever the disc holds there
    // is resolved as any unbound slot's word is.
    if (b.function == "no handler") return;
    // A handler bound where the record starts a script would be started as one.
    if (const CallbackKind* k = kind_of(o, *slot); k != nullptr && record_kind(o, *k, b.row) == k->script) {
      unplaced.push_back(row + ": binds " + b.function + ", but the record's kind there (" + std::to_string(k->script) +
                         ") starts a script (" + k->where + ")");
      return;
    }
    if (functions.count(b.function) == 0) {
      unplaced.push_back(row + ": binds " + b.function + ", which is no function of the program");
      return;
    }
    const uint32_t v = be32(at(o.address, extent[o.name]) + off);
    char fn[32];
    snprintf(fn, sizeof fn, "fn_%08X", v);
    if (v == 0) {
      unplaced.push_back(slot_name(o.name, off) + ": null on the disc where " + b.function + " is bound");
      return;
    }
    if (!code->in_text(v)) {
      unplaced.push_back(slot_name(o.name, off) + ": " + hex(v) + " lies in no code section where " + b.function +
                         " is bound");
      return;
    }
    if (functions.count(fn) != 0 && b.function != fn) {
      unplaced.push_back(slot_name(o.name, off) + ": " + hex(v) + " is " + fn + " of the program, not " + b.function);
      return;
    }
    const auto [it, fresh] = named.emplace(v, b.function);
    if (!fresh && it->second != b.function) {
      unplaced.push_back(slot_name(o.name, off) + ": " + hex(v) + " is bound to both " + it->second + " and " +
                         b.function);
      return;
    }
    bound[{o.name, uint32_t(off)}] = b.function;
  };
  for (const Binding& b : decl.bindings)
    if (located_names.count(b.object) == 0 && b.head.empty()) bind(b);
  bind_chains(bind);

  // Objects the disc's code places: the named functions' console addresses come from
  // their names or from the slots bound to them; every address found is checked against
  // the executable's sections and the rows already placed.
  std::map<std::string, uint32_t> learned;
  for (const auto& [v, name] : named) learned.emplace(name, v);
  auto function_address = [&](const std::string& f) -> uint32_t {
    uint32_t v = 0;
    if (f.size() == 11 && f.rfind("fn_", 0) == 0 && number("0x" + f.substr(3), v)) return v;
    const auto it = learned.find(f);
    return it == learned.end() ? 0 : it->second;
  };
  // Functions the code's calls name: a caller whose address is known gives its callee's,
  // which may be the caller of the next line. One name gets one address, and two names
  // never share one.
  std::map<uint32_t, std::string> owner_of;  // console address: the name it was learned for
  for (const auto& [name, v] : learned) owner_of.emplace(v, name);
  std::string learned_lines;
  std::map<std::string, std::string> how_learned;
  // Functions the code did not give: no such call, two candidates, or a target whose own
  // code lacks the shape its line gives. Not a stop: what they read stays at zero.
  std::map<std::string, std::string> unlearned, unlearned_where;
  auto not_learned = [&](const Called& c, const std::string& why) {
    if (unlearned.emplace(c.function, why).second) unlearned_where[c.function] = c.where;
  };
  std::map<std::string, const Shape*> shape_of;
  for (const Shape& sh : decl.shapes) shape_of.emplace(sh.function, &sh);
  // What a shape line asks of a function's code, its callees by their console addresses;
  // false with `why` when one of them is not known.
  auto wanted_shape = [&](const Shape& sh, CodeShape& want, std::string& why) {
    want = CodeShape{};
    want.frame = sh.frame;
    want.calls = sh.calls;
    want.forms = sh.forms;
    want.loads = sh.loads;
    for (const std::string& callee : sh.callees) {
      const uint32_t at = function_address(callee);
      if (at == 0) {
        why = "its shape (" + sh.where + ") names a call of " + callee + ", whose console address is not known";
        return false;
      }
      want.callees.emplace_back(callee, at);
    }
    return true;
  };
  // A line that counts no call: the one call, of those it looks at, whose target has the
  // function's shape.
  auto shaped_call = [&](const Called& c, uint32_t from, uint32_t anchor, uint32_t& target, std::string& why) {
    const auto sh = shape_of.find(c.function);
    if (sh == shape_of.end()) {
      why = "it takes the call whose target has the function's shape, and no line gives the shape";
      return false;
    }
    CodeShape want;
    if (!wanted_shape(*sh->second, want, why)) return false;
    std::vector<CallSite> sites;
    uint32_t anchor_at = 0;
    const bool around = c.how == Called::How::After || c.how == Called::How::Before;
    if (!calls_around(*code, from, around ? anchor : 0, c.how == Called::How::After, sites, anchor_at, why))
      return false;
    const std::string which = !around ? "calls"
                              : c.how == Called::How::After
                                  ? "calls after its call of " + hex(anchor) + " at " + hex(anchor_at)
                                  : "calls before its call of " + hex(anchor) + " at " + hex(anchor_at);
    std::vector<CallSite> fit;
    for (const CallSite& site : sites) {
      bool seen = false;
      for (const CallSite& f : fit) seen = seen || f.target == site.target;
      std::string differs;
      if (!seen && code->in_text(site.target) && has_shape(*code, site.target, want, differs)) fit.push_back(site);
    }
    if (c.how == Called::How::Shaped) {  // the nth of them, in code order
      if (fit.size() < c.nth) {
        why = "its " + std::to_string(sites.size()) + " calls go to " + std::to_string(fit.size()) +
              " functions of the shape \"" + sh->second->text + "\" (" + sh->second->where + "), not " +
              std::to_string(c.nth);
        return false;
      }
      target = fit[c.nth - 1].target;
      why = "function " + std::to_string(c.nth) + " of its shape it calls, at " + hex(fit[c.nth - 1].at);
      return true;
    }
    if (fit.size() != 1) {
      why = fit.empty()
                ? "none of its " + std::to_string(sites.size()) + " " + which + " goes to a function of the shape \"" +
                      sh->second->text + "\" (" + sh->second->where + ")"
                : "two candidates: its " + which + " at " + hex(fit[0].at) + " and " + hex(fit[1].at) + " go to " +
                      hex(fit[0].target) + " and " + hex(fit[1].target) + ", each of the shape \"" + sh->second->text +
                      "\"";
      return false;
    }
    target = fit[0].target;
    why = "call at " + hex(fit[0].at) + (!around ? std::string() : " " + which.substr(std::string("calls ").size())) +
          ", the one to a function of its shape";
    return true;
  };
  auto learn = [&](const Called& c, uint32_t from, uint32_t anchor) {
    const std::string line = c.function + " (" + c.where + ")";
    uint32_t target = 0;
    std::string why;
    bool found = false;
    if ((c.nth == 0 && c.how != Called::How::Caller) || c.how == Called::How::Shaped) {
      found = shaped_call(c, from, anchor, target, why);
      if (!found)
        not_learned(c, "not learned from the calls of " + c.known + " at " + hex(from) +
                           (c.how == Called::How::After    ? " after its call of " + c.anchor
                            : c.how == Called::How::Before ? " before its call of " + c.anchor
                                                           : std::string()) +
                           ": " + why);
    } else switch (c.how) {
        case Called::How::Shaped: break;  // taken above
        case Called::How::Call:
          found = call_target(*code, from, c.nth, target, why);
          if (!found) not_learned(c, "not learned from the calls of " + c.known + " at " + hex(from) + ": " + why);
          break;
        case Called::How::Formed:
          found = formed_target(*code, from, c.nth, target, why);
          if (!found)
            not_learned(c,
                        "not learned from the function addresses " + c.known + " at " + hex(from) + " forms: " + why);
          break;
        case Called::How::After:
          found = call_after(*code, from, anchor, c.nth, target, why);
          if (!found)
            not_learned(c, "not learned from the calls of " + c.known + " at " + hex(from) + " after its call of " +
                               c.anchor + ": " + why);
          break;
        case Called::How::Before:
          found = call_before(*code, from, anchor, c.nth, target, why);
          if (!found)
            not_learned(c, "not learned from the calls of " + c.known + " at " + hex(from) + " before its call of " +
                               c.anchor + ": " + why);
          break;
        case Called::How::Caller:
          found = caller_of(*code, from, target, why);
          if (!found) not_learned(c, "not learned as the caller of " + c.known + " at " + hex(from) + ": " + why);
          break;
      }
    if (!found) return;
    for (const char* side : {"after", "before"}) {  // the anchor by its name
      const std::string at = std::string(side) + " its call of " + hex(anchor);
      const size_t p = c.anchor.empty() ? std::string::npos : why.find(at);
      if (p != std::string::npos)
        why.replace(p, at.size(), std::string(side) + " its call of " + c.anchor + " (" + hex(anchor) + ")");
    }
    // What the code says, for the report and the refusals: "fn_X's call 2 at ...".
    const std::string said =
        c.how == Called::How::Caller ? "the caller of " + c.known + " (" + why + ")" : c.known + "'s " + why;
    const char* verb = c.how == Called::How::Call || c.how == Called::How::After || c.how == Called::How::Before ||
                               c.how == Called::How::Shaped
                           ? " goes to "
                       : c.how == Called::How::Formed ? " is "
                                                      : " starts at ";
    const uint32_t named_at = function_address(c.function);
    if (named_at != 0 && named_at != target) {
      refuse(line + ": " + said + verb + hex(target) + ", but " + c.function + " is at " + hex(named_at));
      return;
    }
    char fn[32];
    snprintf(fn, sizeof fn, "fn_%08X", target);
    const auto o = owner_of.find(target);
    const std::string other = o != owner_of.end() ? o->second : functions.count(fn) != 0 ? std::string(fn) : "";
    if (!other.empty() && other != c.function) {
      refuse(line + ": " + said + verb + hex(target) + ", which is " + other + "'s");
      return;
    }
    if (named_at != 0) return;  // known already: the line agrees
    // The call is taken only where the callee's own code has the shape its line gives, so
    // that a call the compiler moved or a helper it inlined cannot put another function
    // here unseen.
    std::string shaped;
    if (const auto sh = shape_of.find(c.function); sh != shape_of.end()) {
      CodeShape want;
      std::string unknown;
      if (!wanted_shape(*sh->second, want, unknown)) {
        not_learned(c, said + verb + hex(target) + ", but " + unknown);
        return;
      }
      std::string differs;
      if (!has_shape(*code, target, want, differs)) {
        not_learned(c, said + verb + hex(target) + ", which lacks its shape \"" + sh->second->text + "\" (" +
                           sh->second->where + "): " + differs);
        return;
      }
      shaped = ", its code of the shape \"" + sh->second->text + "\"";
    }
    learned[c.function] = target;
    owner_of[target] = c.function;
    ++r.learned;
    how_learned[c.function] = said + shaped;
    learned_lines += "  " + c.function + " at " + hex(target) + ": " + said + shaped + "\n";
  };

  // Objects the disc's code places, each once its reader's address is known.
  std::string located_lines;
  std::deque<Object> located_store;  // the located objects at their found addresses
  // The words the located tables are read through, each with the one kind it is read as.
  std::map<uint32_t, std::pair<const char*, std::string>> read_words;
  std::map<std::string, uint32_t> list_entry;  // a list's pointer word: the bytes of an entry
  // The step of the ladder a table's reader puts it on: 3 where a line learns the reader
  // from the code's calls, 2 where its console address is known otherwise.
  std::set<std::string> learnable;
  for (const Called& c : decl.calls) learnable.insert(c.function);
  auto reader_step = [&](const std::string& f) -> uint32_t { return learnable.count(f) != 0 ? 3 : 2; };
  // The game data's constants a function loads as single floats among the compiler's own
  // literals: each the nth of them in code order, where the function loads exactly as many
  // as the lines take from it (checked below), so that a literal of the compiler's or two
  // constants of one value, which a compiler keeps as one, leave them at zero rather than
  // shift one onto another. They are words of the small constant data, which two functions
  // may share: they are filled, not placed, so that no table's extent claims them.
  std::vector<std::pair<Object, Found>> constants;
  auto place_constant = [&](const Object& o) {
    const Locator& l = o.locator;
    const std::string reader = " (" + l.function + " reads it; " + l.where + ")";
    const uint32_t at = function_address(l.function);
    Found found;
    std::string why;
    if (at == 0 && unlearned.count(l.function) != 0) {
      leave(o, reader_step(l.function),
            "its reader " + l.function + " was not learned: " + unlearned[l.function] + reader);
      return;
    }
    if (!locate(*code, l, at, found, why)) {
      leave(o, reader_step(l.function), "not found in the disc's code: " + why + reader);
      return;
    }
    // The count it was taken by, which a compiler's order of loads decides.
    std::string literals;
    for (const float v : l.literals) {
      char n[32];
      snprintf(n, sizeof n, "%s%g", literals.empty() ? "" : " ", double(v));
      literals += n;
    }
    found.how += l.nth == 0 ? ", its one float" : ", float " + std::to_string(l.nth);
    found.how += " of " + std::to_string(found.candidates) + " finite, above 0 and none of its literals (" +
                 (literals.empty() ? std::string("none named") : literals) + ") in code order";
    if (how_learned.count(l.function) != 0)
      found.how += " (at " + hex(learned[l.function]) + ", learned from " + how_learned[l.function] + ")";
    else if (learned.count(l.function) != 0)
      found.how += " (at " + hex(learned[l.function]) + ", the console address a slot bound to it holds)";
    Object copy = o;
    copy.address = found.address;
    constants.emplace_back(std::move(copy), std::move(found));
  };
  // A table of ids the code holds as immediates: the constants a function hands a callee,
  // in code order. Checked below, when the table the callee reads is placed: exactly as
  // many distinct ids as the table has rows, each naming a record of it. Filled from the
  // instructions' own halves, so nothing of the data claims them.
  struct Arguments {
    Object object;
    std::vector<CallArgument> ids;
    uint32_t skipped = 0;
    std::string how;
  };
  std::vector<Arguments> arguments;
  auto place_arguments = [&](const Object& o) {
    const Locator& l = o.locator;
    const std::string reader = " (" + l.function + " reads it; " + l.where + ")";
    // The calls in the order the function makes them place the ids, whichever way its
    // address is known.
    const uint32_t step = 3;
    const uint32_t at = function_address(l.function), callee = function_address(l.callee);
    if (at == 0 || callee == 0) {
      const std::string& f = at == 0 ? l.function : l.callee;
      leave(o, step,
            "the console address of " + f + " is not known" +
                (unlearned.count(f) != 0 ? " (" + unlearned[f] + ")" : std::string()) + reader);
      return;
    }
    Arguments a;
    std::string why;
    if (!call_arguments(*code, at, callee, kMaxCallArguments, a.ids, a.skipped, why)) {
      leave(o, step, "not found in the disc's code: " + why + reader);
      return;
    }
    a.how = "the constants " + l.function + " hands " + l.callee + " in r3, in code order";
    if (how_learned.count(l.function) != 0)
      a.how += " (" + l.function + " at " + hex(at) + ", learned from " + how_learned[l.function] + ")";
    else a.how += " (" + l.function + " at " + hex(at) + ", the console address a slot bound to it holds)";
    if (how_learned.count(l.callee) != 0)
      a.how += " (" + l.callee + " at " + hex(callee) + ", learned from " + how_learned[l.callee] + ")";
    a.object = o;
    arguments.push_back(std::move(a));
  };
  // A table the code places (located), or one at its console address whose rows a
  // reader's compare bounds.
  auto place_located = [&](const Object& o) {
    const Locator& l = o.locator;
    if (o.located && l.single) {
      place_constant(o);
      return;
    }
    if (o.located && l.call_argument) {
      place_arguments(o);
      return;
    }
    const std::string reader =
        o.located ? " (" + l.function + " reads it; " + l.where + ")" : " (" + o.extent_where + ")";
    const uint32_t step = o.located ? reader_step(l.function) : 1;
    Found found;
    std::string why;
    if (o.located) {
      const uint32_t at = function_address(l.function);
      if (at == 0 && unlearned.count(l.function) != 0) {
        leave(o, step, "its reader " + l.function + " was not learned: " + unlearned[l.function] + reader);
        return;
      }
      if (!locate(*code, l, at, found, why)) {
        leave(o, step, "not found in the disc's code: " + why + reader);
        return;
      }
    } else {
      found.address = o.address;
      found.how = "its console address";
    }
    if (o.extent == Extent::Bound) {
      const uint32_t at = function_address(o.bound_function);
      uint32_t rows = 0;
      if (at == 0) {
        leave(o, step,
              "its rows: the console address of " + o.bound_function + ", whose compare bounds them, is not known" +
                  (unlearned.count(o.bound_function) != 0 ? " (" + unlearned[o.bound_function] + ")" : "") + " (" +
                  o.extent_where + ")");
        return;
      }
      if (!compare_bound(*code, at, o.bound_nth, rows, why)) {
        leave(o, step, "its rows: " + o.bound_function + " at " + hex(at) + ": " + why + " (" + o.extent_where + ")");
        return;
      }
      found.has_count = true;
      found.count = rows;
      found.how += ", its " + std::to_string(rows) + " rows by " + o.bound_function + "'s " + why;
    }
    if (o.address != 0 && o.address != found.address) {
      refuse(o.name + ": the code places it at " + hex(found.address) + ", its declaration at " + hex(o.address) +
             reader);
      return;
    }
    if (code->in_text(found.address)) {
      refuse(o.name + ": the code's " + hex(found.address) + " lies in a code section" + reader);
      return;
    }
    if (found.count_address != 0 && !code->in_data(found.count_address, 4)) {
      refuse(o.name + ": its count word at " + hex(found.count_address) + " lies in no data section" + reader);
      return;
    }
    // A word that points to a count is read as a pointer, as the count object's own is.
    for (const auto& [word, kind] : {std::pair<uint32_t, const char*>{found.pointer_address, "pointer"},
                                     std::pair<uint32_t, const char*>{found.count_pointer_address, "pointer"},
                                     std::pair<uint32_t, const char*>{found.count_address, "count"}}) {
      const auto claim = read_words.find(word);
      if (word == 0 || claim == read_words.end() || std::string(claim->second.first) == kind) continue;
      refuse(o.name + ": the word at " + hex(word) + " is read as its " + kind + " and as the " + claim->second.first +
             " of " + claim->second.second + reader);
      return;
    }
    Object copy = o;
    copy.address = found.address;
    if (!measure(copy, &found, reader)) {
      if (!extent_unread.empty()) leave(o, step, "its extent: " + extent_unread);
      return;
    }
    if (!code->in_data(copy.address, std::max<uint32_t>(extent[copy.name], 1))) {
      refuse(o.name + ": the code's " + hex(copy.address) + " (+" + std::to_string(extent[copy.name]) +
             " bytes) lies in no data section" + reader);
      return;
    }
    // What the reader's address holds must be rows of the values its declaration gives.
    if (const std::string off = values_failed(o, at(copy.address, extent[copy.name]), extent[copy.name]);
        !off.empty()) {
      leave(o, step, "at " + hex(copy.address) + ", " + off + " (" + o.values_where + ")" + reader);
      return;
    }
    if (found.count_address != 0 && found.count_address + 4 > copy.address &&
        found.count_address < uint64_t(copy.address) + extent[copy.name]) {
      refuse(o.name + ": its count word at " + hex(found.count_address) + " lies inside it (" + hex(copy.address) +
             ", " + std::to_string(extent[copy.name]) + " bytes)" + reader);
      return;
    }
    // The word that points to the table is read as an address: the table's own bytes
    // may not hold it too.
    if (found.pointer_address != 0 && found.pointer_address + 4 > copy.address &&
        found.pointer_address < uint64_t(copy.address) + extent[copy.name]) {
      refuse(o.name + ": the word at " + hex(found.pointer_address) + " that points to it lies inside it (" +
             hex(copy.address) + ", " + std::to_string(extent[copy.name]) + " bytes)" + reader);
      return;
    }
    for (const Copy& c : accepted)
      if (copy.address < uint64_t(c.address) + c.bytes && c.address < uint64_t(copy.address) + extent[copy.name]) {
        refuse(o.name + ": the code's " + hex(copy.address) + " (" + std::to_string(extent[copy.name]) +
               " bytes) lies in the region copied into console memory at " + hex(c.address) + " (" +
               std::to_string(c.bytes) + " bytes)" + reader);
        return;
      }
    auto next = std::upper_bound(placed.begin(), placed.end(), copy.address,
                                 [](uint32_t a, const Object* p) { return a < p->address; });
    auto clash_at = [&](std::vector<const Object*>::iterator at) -> const Object* {
      if (at != placed.begin() && uint64_t((*(at - 1))->address) + extent[(*(at - 1))->name] > copy.address)
        return *(at - 1);
      if (at != placed.end() && uint64_t(copy.address) + extent[copy.name] > (*at)->address) return *at;
      return nullptr;
    };
    const Object* clash = clash_at(next);
    // A table the code placed before, whose count runs its rows over where the code places
    // this one, is the one at fault: it is refused, and this one is placed.
    if (clash != nullptr && clash->located && clash->address < copy.address && counted(*clash) &&
        rows_of.count(clash->name) != 0) {
      refuse(clash->name + ": its " + std::to_string(rows_of[clash->name]) + " records (" +
             std::to_string(extent[clash->name]) + " bytes from " + hex(clash->address) +
             ") run past its end, where the code places " + o.name + " (" + hex(copy.address) + ")");
      placed.erase(std::find(placed.begin(), placed.end(), clash));
      placed_by_name.erase(clash->name);
      list_entry.erase(clash->name);
      r.placements.erase(clash->name);
      --r.located;
      next = std::upper_bound(placed.begin(), placed.end(), copy.address,
                              [](uint32_t a, const Object* p) { return a < p->address; });
      clash = clash_at(next);
    }
    if (clash != nullptr) {
      refuse(o.name + ": the code's " + hex(copy.address) + " (" + std::to_string(extent[copy.name]) +
             " bytes) overlaps " + clash->name + " (" + hex(clash->address) + ", " +
             std::to_string(extent[clash->name]) + " bytes)" + reader);
      return;
    }
    if (how_learned.count(l.function) != 0)
      found.how += " (at " + hex(learned[l.function]) + ", learned from " + how_learned[l.function] + ")";
    else if (learned.count(l.function) != 0)
      found.how += " (at " + hex(learned[l.function]) + ", the console address a slot bound to it holds)";
    if (found.pointer_address != 0) read_words.emplace(found.pointer_address, std::make_pair("pointer", o.name));
    if (found.count_pointer_address != 0)
      read_words.emplace(found.count_pointer_address, std::make_pair("pointer", o.name));
    if (found.count_address != 0) read_words.emplace(found.count_address, std::make_pair("count", o.name));
    if (l.indexed) list_entry[o.name] = found.element;
    located_store.push_back(std::move(copy));
    placed.insert(next, &located_store.back());
    r.placements[o.name] = {step, hex(found.address) + ", " + found.how};
    if (o.located) {
      ++r.located;
      located_lines += "  " + o.name + " at " + hex(found.address) + ", " + std::to_string(extent[o.name]) + " bytes" +
                       (rows_of.count(o.name) != 0 ? ", " + std::to_string(rows_of[o.name]) + " records" : "") + ": " +
                       found.how + "\n";
    }
    // Its rows bound now: the handlers they name may be callers the next lines need.
    placed_by_name[o.name] = &located_store.back();
    for (const Binding& b : decl.bindings) {
      if (b.object != o.name || !b.head.empty()) continue;
      bind(b);
    }
    bind_chains(bind);
    for (const auto& [v, name] : named)
      if (learned.emplace(name, v).second) owner_of.emplace(v, name);  // a clash is refused below
  };

  // Lines and objects wait for the function they need until a pass learns nothing new.
  auto waits_for_code = [&](const Object& o) {
    return (o.kind == Kind::Plain || o.kind == Kind::Swapped || o.kind == Kind::Records) &&
           (o.located || o.extent == Extent::Bound) && !o.match.declared;
  };
  // A line whose shape names a callee waits for that callee's address as for its caller's.
  auto shape_callees_known = [&](const Called& c) {
    const auto sh = shape_of.find(c.function);
    if (sh == shape_of.end()) return true;
    for (const std::string& callee : sh->second->callees)
      if (function_address(callee) == 0) return false;
    return true;
  };
  std::vector<bool> call_done(decl.calls.size(), false), object_done(decl.objects.size(), false);
  for (bool progress = true; progress;) {
    progress = false;
    for (size_t k = 0; k < decl.calls.size(); ++k) {
      const uint32_t from = function_address(decl.calls[k].known);
      const uint32_t anchor = decl.calls[k].anchor.empty() ? 1 : function_address(decl.calls[k].anchor);
      if (call_done[k] || from == 0 || anchor == 0 || !shape_callees_known(decl.calls[k])) continue;
      call_done[k] = progress = true;
      learn(decl.calls[k], from, anchor);
    }
    for (size_t k = 0; k < decl.objects.size(); ++k) {
      const Object& o = decl.objects[k];
      if (object_done[k] || !waits_for_code(o)) continue;
      if (o.located && function_address(o.locator.function) == 0) continue;
      if (o.located && o.locator.call_argument && function_address(o.locator.callee) == 0) continue;
      if (o.extent == Extent::Bound && function_address(o.bound_function) == 0) continue;
      object_done[k] = progress = true;
      place_located(o);
    }
  }
  for (size_t k = 0; k < decl.calls.size(); ++k) {
    const Called& c = decl.calls[k];
    if (call_done[k]) continue;
    std::string missing = function_address(c.known) == 0 ? c.known : c.anchor;
    if (function_address(c.known) != 0 && (c.anchor.empty() || function_address(c.anchor) != 0))
      for (const std::string& callee : shape_of.at(c.function)->callees)
        if (function_address(callee) == 0) {
          missing = callee;
          break;
        }
    not_learned(c, "not learned: the console address of " + missing +
                       (missing == c.known || missing == c.anchor ? "" : ", a call its shape names,") +
                       " is not known" + (unlearned.count(missing) != 0 ? " (" + unlearned[missing] + ")" : ""));
  }
  for (size_t k = 0; k < decl.objects.size(); ++k)
    if (!object_done[k] && waits_for_code(decl.objects[k]))
      place_located(decl.objects[k]);  // left at zero with why its reader's address is not known
  // A function's constants stand only where it loads exactly as many as the lines take.
  {
    std::map<std::string, uint32_t> taken;  // function: the lines that take its constants
    for (const Object& o : decl.objects)
      if (o.located && o.locator.single) ++taken[o.locator.function];
    std::vector<std::pair<Object, Found>> kept;
    for (auto& [o, found] : constants) {
      const Locator& l = o.locator;
      const uint32_t step = reader_step(l.function);
      if (found.candidates != taken[l.function]) {
        leave(o, step,
              "not found in the disc's code: " + l.function + " loads " + std::to_string(found.candidates) +
                  " floats of the initialised data that are finite, above 0 and no literal, where the lines take " +
                  std::to_string(taken[l.function]) + " (" + l.function + " reads it; " + l.where + ")");
        continue;
      }
      extent[o.name] = 4;
      r.placements[o.name] = {step, hex(o.address) + ", " + found.how};
      ++r.located;
      located_lines += "  " + o.name + " at " + hex(o.address) + ", 4 bytes: " + found.how + "\n";
      kept.emplace_back(std::move(o), std::move(found));
    }
    constants = std::move(kept);
  }
  // A table of ids stands only where its function gives exactly its rows, each an id of the
  // table its callee reads.
  {
    std::vector<Arguments> kept;
    for (Arguments& a : arguments) {
      const Object& o = a.object;
      const Locator& l = o.locator;
      const uint32_t step = 3;
      const std::string reader = " (" + l.function + " reads it; " + l.where + ")";
      const uint32_t rows = o.bytes / 2;
      std::string ids;
      for (const CallArgument& c : a.ids) ids += (ids.empty() ? "" : " ") + std::to_string(int32_t(c.value));
      if (a.ids.size() != rows) {
        leave(o, step,
              "not found in the disc's code: " + l.function + " hands " + l.callee + " " +
                  std::to_string(a.ids.size()) + " distinct constants (" + ids + "), where the table holds " +
                  std::to_string(rows) + reader);
        continue;
      }
      // The table the callee reads, which its ids must name a record of.
      const Object* table = nullptr;
      for (const auto& [name, p] : placed_by_name)
        if (p->located && p->locator.function == l.callee && rows_of.count(name) != 0) table = p;
      if (table == nullptr) {
        leave(o, step, "its ids: no table " + l.callee + " reads is placed, whose records they would name" + reader);
        continue;
      }
      std::string bad;
      for (const CallArgument& c : a.ids)
        if (c.value >= rows_of[table->name] && bad.empty())
          bad = std::to_string(int32_t(c.value)) + " (at " + hex(c.immediate_at) + ")";
      if (!bad.empty()) {
        leave(o, step,
              "its ids: " + l.function + " hands " + l.callee + " " + bad + ", which names none of the " +
                  std::to_string(rows_of[table->name]) + " records of " + table->name + reader);
        continue;
      }
      a.how += ": " + ids + ", each a record of " + table->name;
      if (a.skipped != 0)
        a.how +=
            ", " + std::to_string(a.skipped) + (a.skipped == 1 ? " call" : " calls") + " with no constant not counted";
      r.placements[o.name] = {step, hex(a.ids[0].immediate_at + 2) + ", " + a.how};
      ++r.located;
      located_lines += "  " + o.name + ", " + std::to_string(rows) + " ids in the code at";
      for (const CallArgument& c : a.ids) located_lines += " " + hex(c.immediate_at + 2);
      located_lines += ": " + a.how + "\n";
      kept.push_back(std::move(a));
    }
    arguments = std::move(kept);
  }
  // A list the code reads by index through its pointer word holds as many entries as the
  // byte its reader loads says, inside the object the word points into.
  for (const auto& [name, entry] : list_entry) {
    const Object* word = placed_by_name[name];
    const Object* length = nullptr;
    for (const auto& [other, p] : placed_by_name)
      if (p->located && p->locator.byte && p->locator.function == word->locator.function) length = p;
    const uint8_t* w = at(word->address, 4);
    const uint8_t* n = length != nullptr ? at(length->address, 1) : nullptr;
    if (w == nullptr || n == nullptr || be32(w) == 0) continue;
    const Object* list = find_object(placed, extent, be32(w));
    const uint64_t end = uint64_t(be32(w)) + uint64_t(*n) * entry;
    if (list != nullptr && end > uint64_t(list->address) + extent[list->name])
      refuse(name + ": its list at " + hex(be32(w)) + " holds " + std::to_string(*n) + " entries of " +
             std::to_string(entry) + " bytes (" + length->name + "), past the end of " + list->name + " (" +
             hex(list->address) + ", " + std::to_string(extent[list->name]) + " bytes) (" + word->locator.where + ")");
  }
  for (const auto& [v, name] : named) {
    const auto o = owner_of.find(v);
    if (o != owner_of.end() && o->second != name)
      refuse(name + ": bound at " + hex(v) + ", where the code's calls put " + o->second);
  }

  // The placed object that a range would overlap, or null.
  auto overlapping = [&](uint32_t address, uint64_t size) -> const Object* {
    const auto next = std::upper_bound(placed.begin(), placed.end(), address,
                                       [](uint32_t a, const Object* p) { return a < p->address; });
    if (next != placed.end() && uint64_t(address) + size > (*next)->address) return *next;
    if (next != placed.begin() && uint64_t((*(next - 1))->address) + extent[(*(next - 1))->name] > address)
      return *(next - 1);
    return nullptr;
  };
  // Tables no address and no code places, found by their layout: exactly one run of rows
  // in the initialised data that no placed object or copied region holds, every row
  // meeting every constraint. Two runs or none leave the table at zero.
  constexpr uint64_t kMatchBudget = uint64_t(1) << 26;  // rows the whole search may read
  uint64_t match_rows_read = 0;
  for (const Object& o : decl.objects) {
    if (!o.match.declared) continue;
    const Match& m = o.match;
    const std::string where = " (" + m.where + ")";
    std::map<std::string, uint32_t> names_rows;
    std::string unknown;
    for (const MatchField& f : m.fields)
      if (!f.names.empty()) {
        if (placed_by_name.count(f.names) != 0 && rows_of.count(f.names) != 0) names_rows[f.names] = rows_of[f.names];
        else if (unknown.empty()) unknown = f.names;
      }
    if (!unknown.empty()) {
      leave(o, 4, "its ids name rows of " + unknown + ", which is not placed" + where);
      continue;
    }
    // A count byte at `address` and that many bytes after it, inside one object placed as
    // stored or one copied region.
    auto counted_run_at = [&](uint32_t address) {
      if (address == 0 || !code->in_data(address, 1)) return false;
      const uint8_t* n = at(address, 1);
      if (n == nullptr) return false;
      const uint64_t end = uint64_t(address) + 1 + *n;
      if (const Object* t = overlapping(address, 1))
        return t->kind == Kind::Plain && end <= uint64_t(t->address) + extent[t->name];
      for (const Copy& c : accepted)
        if (address >= c.address && end <= uint64_t(c.address) + c.bytes) return true;
      return false;
    };
    const uint32_t lead_width = std::min<uint32_t>(m.record, 4);
    auto leading = [&](const uint8_t* row) {
      uint32_t v = 0;
      for (uint32_t k = 0; k < lead_width; ++k) v = v << 8 | row[k];
      return v;
    };
    auto fits = [&](const uint8_t* row, const uint8_t* previous) {
      for (const MatchField& f : m.fields) {
        const uint32_t v = field_word(row, f);
        const int64_t x = field_number(v, f);
        if (f.ranged && (x < f.lo || x > f.hi)) return false;
        if (!f.names.empty() && v >= names_rows[f.names]) return false;
        if (f.ascending && previous != nullptr && v <= field_word(previous, f)) return false;
        if (f.counted_bytes && !counted_run_at(v)) return false;
      }
      return true;
    };
    struct Candidate {
      uint32_t address, rows;
      uint64_t bytes;
    };
    std::vector<Candidate> found;
    bool budget = true;
    for (const Code::DataSection& ds : code->data_sections()) {
      const uint64_t end = uint64_t(ds.address) + ds.size;
      uint64_t start = (uint64_t(ds.address) + m.align - 1) / m.align * m.align;
      for (; start + m.record <= end && found.size() < 2 && budget; start += m.align) {
        const uint8_t* base = ds.bytes + (start - ds.address);
        uint32_t rows = 0;
        bool whole = false;
        for (uint32_t n = 0; start + uint64_t(n + 1) * m.record <= end; ++n) {
          if (++match_rows_read > kMatchBudget) {
            budget = false;
            break;
          }
          const uint8_t* row = base + uint64_t(n) * m.record;
          if (m.terminated && n >= m.rows_min && leading(row) == m.end) {
            rows = n;
            whole = true;
            break;
          }
          if ((m.terminated && n >= m.rows_max) || !fits(row, n == 0 ? nullptr : row - m.record)) break;
          if (!m.terminated && n + 1 == m.rows_max) {
            rows = n + 1;
            whole = true;
            break;
          }
        }
        if (!whole) continue;
        // A run that ends at a terminator starts where the row before it is none of its
        // own: a later start into the same run is no second table.
        if (m.terminated && start >= uint64_t(ds.address) + m.record) {
          const uint8_t* before = base - m.record;
          if (leading(before) != m.end && fits(before, nullptr)) continue;
        }
        const uint64_t bytes = uint64_t(m.record) * (rows + (m.terminated ? 1 : 0));
        if (overlapping(uint32_t(start), bytes) != nullptr) continue;
        bool copied = false;
        for (const Copy& c : accepted)
          copied = copied || (start < uint64_t(c.address) + c.bytes && c.address < start + bytes);
        if (copied) continue;
        found.push_back({uint32_t(start), rows, bytes});
      }
    }
    const std::string layout = "\"" + m.text + "\"";
    if (!budget) {
      leave(o, 4,
            "the search for " + layout + " read more rows than its bound of " + std::to_string(kMatchBudget) + where);
      continue;
    }
    if (found.size() != 1) {
      leave(o, 4,
            found.empty() ? "no rows of the initialised data match " + layout + where
                          : "two candidates: " + layout + " matches at " + hex(found[0].address) + " and " +
                                hex(found[1].address) + where);
      continue;
    }
    Object copy = o;
    copy.address = found[0].address;
    Found rows;
    rows.has_count = true;
    rows.count = found[0].rows + (m.terminated ? 1 : 0);
    if (!measure(copy, counted(o) ? &rows : nullptr, where)) continue;
    located_store.push_back(std::move(copy));
    const Object* placed_one = &located_store.back();
    placed.insert(std::upper_bound(placed.begin(), placed.end(), placed_one->address,
                                   [](uint32_t a, const Object* q) { return a < q->address; }),
                  placed_one);
    placed_by_name[o.name] = placed_one;
    r.placements[o.name] = {4, hex(placed_one->address) + ", " + std::to_string(found[0].rows) +
                                   " rows, the one run of the data that matches " + layout};
    for (const Binding& b : decl.bindings)
      if (b.object == o.name && b.head.empty()) bind(b);
    bind_chains(bind);
  }
  // A chained binding whose tables were never both placed.
  for (size_t k = 0; k < decl.bindings.size(); ++k) {
    const Binding& b = decl.bindings[k];
    if (b.head.empty() || chains_bound.count(k) != 0) continue;
    const std::string& missing = placed_by_name.count(b.object) == 0 ? b.object : b.head;
    unplaced.push_back(b.object + " handler " + std::to_string(b.nth) + " of the chain of " + head_of(b) + " (" +
                       b.where + "): binds " + b.function + ", but the build could not place " + missing);
  }

  // Objects reached through a placed table's data slots: each step's object lies whole in a
  // data section, overlaps no row, and is read as one kind only; a chain that fails a step
  // places none of its objects, so no slot points into half a list.
  std::string reached_lines, reached_defs;
  std::map<uint32_t, std::pair<std::string, const Object*>> reached_at;  // address: kind, object
  for (const Reach& rc : decl.reaches) {
    const auto po = placed_by_name.find(rc.table);
    if (po == placed_by_name.end()) continue;  // the table itself was refused
    const Object& table = *po->second;
    const uint32_t stride = slot_stride(table), n = extent[table.name];
    const uint8_t* bytes = at(table.address, n);
    if (stride == 0 || bytes == nullptr || n / stride > kMaxRepeats) continue;
    const std::string reader = " (" + rc.where + ")";
    for (uint32_t rep = 0; rep < n / stride; ++rep) {
      const uint32_t from = rep * stride + rc.offset;
      if (uint64_t(rc.offset) + 4 > stride) break;
      uint32_t v = be32(bytes + from);
      if (v == 0) continue;
      char base[300];
      snprintf(base, sizeof base, "%s_x%X", table.name.c_str(), from);
      const std::string slot_at = slot_name(table.name, from);
      struct Piece {
        Object o;
        const char* kind;
      };
      std::vector<Piece> pieces;
      std::string failed;
      // One object of the chain at `address`, read as `kind`: false (with `failed`) when
      // it cannot be.
      auto claim = [&](uint32_t address, uint32_t size, const char* kind, std::vector<Slot> slots,
                       bool native) -> const Object* {
        if (!code->in_data(address, size)) {
          failed = std::string("its ") + kind + " at " + hex(address) + " (+" + std::to_string(size) +
                   " bytes) lies in no data section";
          return nullptr;
        }
        if (const auto c = reached_at.find(address); c != reached_at.end()) {
          if (c->second.first == kind && extent[c->second.second->name] == size) return c->second.second;
          failed = "the word at " + hex(address) + " is read as its " + kind + " and as the " + c->second.first +
                   " of " + c->second.second->name;
          return nullptr;
        }
        for (const Piece& p : pieces)
          if (address < uint64_t(p.o.address) + p.o.bytes && p.o.address < uint64_t(address) + size) {
            failed = std::string("its ") + kind + " at " + hex(address) + " overlaps its own " + p.kind;
            return nullptr;
          }
        if (const Object* clash = overlapping(address, size)) {
          failed = std::string("its ") + kind + " at " + hex(address) + " (" + std::to_string(size) +
                   " bytes) overlaps " + clash->name + " (" + hex(clash->address) + ", " +
                   std::to_string(extent[clash->name]) + " bytes)";
          return nullptr;
        }
        Piece p{Object{}, kind};
        p.o.name = base + std::string("_") + kind;
        p.o.kind = Kind::Plain;
        p.o.address = address;
        p.o.bytes = size;
        p.o.slots = std::move(slots);
        p.o.native_slots = native;
        p.o.reached = true;
        p.o.where = rc.where;
        pieces.push_back(std::move(p));
        return &pieces.back().o;
      };
      bool whole = true;
      if (rc.counted) {
        // The record's own word counts the entries its slot leads to, each read as 32-bit
        // words; a record of none leaves its slot as the disc has it.
        const uint32_t entries =
            uint64_t(rc.count_at) + 4 <= stride ? be32(bytes + rep * stride + rc.count_at) : kMaxReachEntries + 1u;
        if (entries == 0) continue;
        if (entries > kMaxReachEntries || uint64_t(entries) * rc.entry > 0x10000000u) {
          failed = "its count at " + slot_name(table.name, rep * stride + rc.count_at) + " says " +
                   std::to_string(entries) + " entries, more than " + std::to_string(kMaxReachEntries);
          whole = false;
        } else if (const Object* got = claim(v, entries * rc.entry, "words", {}, false); got == nullptr) {
          whole = false;
        } else if (!pieces.empty() && &pieces.back().o == got) {
          pieces.back().o.kind = Kind::Swapped;
          pieces.back().o.element = 4;
        }
      }
      for (size_t k = 0; k < rc.steps.size() && whole && !rc.counted; ++k) {
        const char* kind = rc.steps[k] == "slot" ? (k == 0 ? "slot" : "inner slot") : "list";
        const bool list = rc.steps[k] == "list";
        const Object* got =
            claim(v, list ? 8 : 4, kind, list ? std::vector<Slot>{} : std::vector<Slot>{{0, 0, SlotKind::Data}}, !list);
        if (got == nullptr) {
          whole = false;
          break;
        }
        const uint8_t* w = at(v, list ? 8 : 4);
        if (!list) {
          v = be32(w);
          if (v == 0) {
            failed = "its " + std::string(kind) + " at " + hex(got->address) + " is null";
            whole = false;
          }
          continue;
        }
        if (pieces.empty() || &pieces.back().o != got) break;  // a list another slot reached: placed already
        const uint32_t count_at = be32(w), entries_at = be32(w + 4);
        const Object* count = claim(count_at, 4, "count", {}, false);
        if (count == nullptr) {
          whole = false;
          break;
        }
        const uint32_t entries = be32(at(count_at, 4));
        if (entries > kMaxReachEntries || uint64_t(entries) * rc.entry > 0x10000000u) {
          failed = "its count at " + hex(count_at) + " says " + std::to_string(entries) + " entries, more than " +
                   std::to_string(kMaxReachEntries);
          whole = false;
          break;
        }
        if (entries != 0 && claim(entries_at, entries * rc.entry, "entries", {}, false) == nullptr) {
          whole = false;
          break;
        }
        // A list of none keeps its entries word as the disc has it: nothing reads past the count.
        for (Piece& p : pieces)
          if (std::string(p.kind) == "list")
            p.o.slots = entries != 0 ? std::vector<Slot>{{0, 0, SlotKind::Data}, {4, 4, SlotKind::Data}}
                                     : std::vector<Slot>{{0, 0, SlotKind::Data}};
      }
      if (!whole) {
        refuse(slot_at + ": not followed: " + failed + reader);
        continue;
      }
      for (Piece& p : pieces) {
        located_store.push_back(std::move(p.o));
        const Object* o = &located_store.back();
        extent[o->name] = o->bytes;
        const auto next = std::upper_bound(placed.begin(), placed.end(), o->address,
                                           [](uint32_t a, const Object* q) { return a < q->address; });
        placed.insert(next, o);
        reached_at[o->address] = {p.kind, o};
        reached_defs += "alignas(4) unsigned char vask_data_" + o->name + "[" + std::to_string(o->bytes) +
                        "];\nconst uint32_t vask_data_size_" + o->name + " = " + std::to_string(o->bytes) + ";\n";
        reached_lines += "  " + o->name + " at " + hex(o->address) + ", " + std::to_string(o->bytes) + " bytes: the " +
                         p.kind + " behind " + slot_at + "\n";
        ++r.reached;
      }
    }
  }

  // Texts no row holds, which string slots and text pointers name: each placed on its own,
  // NUL-terminated inside one data section, no longer than the generator's bound and over
  // no row; two pointers to one address share it.
  std::string text_lines;
  std::map<uint32_t, const Object*> texts_at;
  auto claim_text = [&](uint32_t address, std::string& why) -> const Object* {
    if (const auto t = texts_at.find(address); t != texts_at.end()) return t->second;
    uint32_t n = 0;
    if (!code->text_at(address, kMaxTextBytes, n, why)) return nullptr;
    if (const Object* clash = overlapping(address, n)) {
      why = "the text at " + hex(address) + " (" + std::to_string(n) + " bytes) overlaps " + clash->name + " (" +
            hex(clash->address) + ", " + std::to_string(extent[clash->name]) + " bytes)";
      return nullptr;
    }
    Object t;
    char name[32];
    snprintf(name, sizeof name, "text_%08X", address);
    t.name = name;
    t.kind = Kind::Plain;
    t.address = address;
    t.bytes = n;
    t.reached = true;
    located_store.push_back(std::move(t));
    const Object* o = &located_store.back();
    extent[o->name] = n;
    placed.insert(std::upper_bound(placed.begin(), placed.end(), address,
                                   [](uint32_t a, const Object* q) { return a < q->address; }),
                  o);
    texts_at[address] = o;
    reached_defs += "alignas(4) unsigned char vask_data_" + o->name + "[" + std::to_string(n) +
                    "];\nconst uint32_t vask_data_size_" + o->name + " = " + std::to_string(n) + ";\n";
    ++r.texts;
    return o;
  };
  for (const Object* op : std::vector<const Object*>(placed)) {
    const Object& o = *op;
    bool strings = false;
    for (const Slot& sl : o.slots) strings = strings || sl.kind == SlotKind::String;
    if (!strings) continue;
    const uint32_t stride = slot_stride(o), n = extent[o.name];
    const uint8_t* bytes = at(o.address, n);
    if (stride == 0 || bytes == nullptr || n / stride > kMaxRepeats) continue;
    for (uint32_t rep = 0; rep < n / stride; ++rep)
      for (const Slot& sl : o.slots) {
        if (sl.kind != SlotKind::String || uint64_t(sl.disc_offset) + 4 > stride) continue;
        const uint32_t off = rep * stride + sl.disc_offset, v = be32(bytes + off);
        std::string why;
        if (v == 0) continue;  // a null pointer stays null
        if (const Object* t = claim_text(v, why))
          text_lines += "  " + t->name + " at " + hex(v) + ", " + std::to_string(t->bytes) + " bytes: the text " +
                        slot_name(o.name, off) + " points to\n";
        else refuse(slot_name(o.name, off) + ": its text not placed: " + why + " (" + o.where + ")");
      }
  }
  for (const TextPointer& tp : decl.texts) {
    const Locator& l = tp.locator;
    const std::string pointer = slot_name(tp.record, tp.offset),
                      reader = " (" + l.function + " reads it; " + tp.where + ")";
    Found found;
    std::string why;
    if (!locate(*code, l, function_address(l.function), found, why)) {
      refuse(pointer + ": its text not found in the disc's code: " + why + reader);
      continue;
    }
    const Object* t = claim_text(found.address, why);
    if (t == nullptr) {
      refuse(pointer + ": its text not placed: " + why + reader);
      continue;
    }
    if (how_learned.count(l.function) != 0)
      found.how += " (at " + hex(learned[l.function]) + ", learned from " + how_learned[l.function] + ")";
    text_lines += "  " + t->name + " at " + hex(t->address) + ", " + std::to_string(t->bytes) + " bytes: " + pointer +
                  ", " + found.how + "\n";
    relocs += "  {" + view(tp.record, tp.offset) + ", " + view(t->name, 0) + ", 0},\n";
    ++r.relocations;
  }

  // Tables whose extent reaches the next object: every other is placed now, so each runs
  // up to the next one, a region copied into console memory or the end of its data
  // section, whichever comes first, at most as far as its native room.
  for (const Object* op : std::vector<const Object*>(placed)) {
    const Object& o = *op;
    if (o.extent != Extent::Next) continue;
    uint64_t limit = code->data_end(o.address);
    std::string by = "the end of its data section";
    const auto after = std::upper_bound(placed.begin(), placed.end(), o.address,
                                        [](uint32_t a, const Object* q) { return a < q->address; });
    if (after != placed.end() && (*after)->address < limit) {
      limit = (*after)->address;
      by = (*after)->name + " at " + hex(limit);
    }
    for (const Copy& c : accepted)
      if (c.address > o.address && c.address < limit) {
        limit = c.address;
        by = "the region copied into console memory at " + hex(limit);
      }
    const uint64_t unit = counted(o) ? o.disc_record : o.kind == Kind::Swapped ? o.element : 1;
    const uint64_t room = counted(o) ? uint64_t(o.max_count) * o.disc_record : o.bytes;
    const uint64_t reach = limit > o.address ? limit - o.address : 0;
    const uint64_t bytes = std::min(reach, room) / unit * unit;
    if (bytes < extent[o.name]) continue;  // no further than its first row: as placed
    extent[o.name] = uint32_t(bytes);
    if (counted(o)) rows_of[o.name] = uint32_t(bytes / o.disc_record);
    r.placements[o.name].how += ", its extent " + std::to_string(bytes) + " bytes" +
                                (counted(o) ? " (" + std::to_string(bytes / o.disc_record) + " rows)" : "") +
                                (reach > room ? ", its native room, short of " + by : " up to " + by) + " (" +
                                o.extent_where + ")";
  }

  // Zero-initialised globals: nothing fills them, but a room module may import one, and
  // its start code may publish into it. Each stands where the executable holds no bytes
  // (inside the zero-initialised range when the header gives one) and reaches up to the
  // next address the build knows. One no name places lies where its reader loads or forms it.
  std::deque<Object> zero_store;
  std::map<std::string, std::string> zero_how;  // how the code gave each found one
  // Those declared at their addresses first: a found one that lands on one is refused.
  std::vector<const Object*> zero_candidates;
  for (const Object& o : decl.objects) {
    if (o.kind != Kind::Zero || o.located) continue;
    if (o.address == 0)
      refuse(o.name + " (" + o.where +
             "): declared zero-initialised at no address, and no line "
             "says where the code finds it");
    else zero_candidates.push_back(&o);
  }
  for (const Object& o : decl.objects) {
    if (o.kind != Kind::Zero || !o.located) continue;
    Found found;
    std::string why;
    const std::string reader = " (" + o.locator.function + " reads it; " + o.locator.where + ")";
    if (!locate(*code, o.locator, function_address(o.locator.function), found, why)) {
      refuse(o.name + ": not found in the disc's code: " + why + reader);
      continue;
    }
    if (o.address != 0 && o.address != found.address) {
      refuse(o.name + ": the code places it at " + hex(found.address) + ", its declaration at " + hex(o.address) +
             reader);
      continue;
    }
    if (code->in_text(found.address)) {
      refuse(o.name + ": the code's " + hex(found.address) + " lies in a code section" + reader);
      continue;
    }
    if (how_learned.count(o.locator.function) != 0)
      found.how +=
          " (at " + hex(learned[o.locator.function]) + ", learned from " + how_learned[o.locator.function] + ")";
    else if (learned.count(o.locator.function) != 0)
      found.how += " (at " + hex(learned[o.locator.function]) + ", the console address a slot bound to it holds)";
    Object copy = o;
    copy.address = found.address;
    zero_how[o.name] = found.how;
    zero_store.push_back(std::move(copy));
    zero_candidates.push_back(&zero_store.back());
  }
  std::vector<const Object*> zeros;
  std::map<uint32_t, const Object*> zero_at;
  for (const Object* z : zero_candidates) {
    const Object& o = *z;
    const bool found = o.located;
    const auto twice = zero_at.find(o.address);
    if (twice != zero_at.end()) {
      refuse(o.name + " at " + hex(o.address) + " is also " + twice->second->name +
             (found ? " (" + zero_how[o.name] + "; " + o.where + ")" : ""));
      continue;
    }
    if (found && find_object(placed, extent, o.address) != nullptr) {
      refuse(o.name + ": the code's " + hex(o.address) + " lies in the filled " +
             find_object(placed, extent, o.address)->name + " (" + zero_how[o.name] + "; " + o.where + ")");
      continue;
    }
    if (at(o.address, 1) != nullptr) {
      refuse(o.name + " at " + hex(o.address) +
             " is declared zero-initialised, but the main executable holds bytes "
             "there");
    } else if (bss_size != 0 && !in_bss(o.address, 1)) {
      refuse(o.name + " at " + hex(o.address) + " lies outside the zero-initialised range (" + hex(bss) + ", " +
             std::to_string(bss_size) + " bytes)");
    } else {
      zeros.push_back(&o);
      zero_at.emplace(o.address, &o);
      if (found) {
        ++r.located;
        located_lines += "  " + o.name + " at " + hex(o.address) + ", zero-initialised: " + zero_how[o.name] + "\n";
        // A global the module publishes a table's address into is that table's place: it
        // is listed by the step its reader was found by, as the tables are.
        r.placements[o.name] = {reader_step(o.locator.function),
                                hex(o.address) + ", zero-initialised, " + zero_how[o.name]};
      }
    }
  }
  std::stable_sort(zeros.begin(), zeros.end(),
                   [](const Object* a, const Object* b) { return a->address < b->address; });
  r.zero = uint32_t(zeros.size());
  auto find_zero = [&](uint32_t v, uint32_t& off) -> const Object* {
    auto it =
        std::upper_bound(zeros.begin(), zeros.end(), v, [](uint32_t a, const Object* o) { return a < o->address; });
    if (it == zeros.begin()) return nullptr;
    const Object* z = *(it - 1);
    uint64_t end = it != zeros.end() ? (*it)->address : uint64_t(z->address) + 0x10000;
    const auto p = std::upper_bound(placed.begin(), placed.end(), z->address,
                                    [](uint32_t a, const Object* o) { return a < o->address; });
    if (p != placed.end()) end = std::min<uint64_t>(end, (*p)->address);
    if (v >= end) return nullptr;
    off = v - z->address;
    return z;
  };

  // Console addresses that are no function of the program: each gets a stand-in that
  // reports its first call through pc_missing, naming the first slot that holds it, and
  // returns 0, so that the game goes on where it would have jumped to a console address.
  std::map<uint32_t, std::string> stand_ins;
  std::string stand_in_defs;
  auto stand_in = [&](uint32_t v, const std::string& where) {
    r.missing.push_back(where + ": " + hex(v));
    const auto [it, fresh] = stand_ins.emplace(v, std::string());
    if (fresh) {
      char name[32];
      snprintf(name, sizeof name, "vask_missing_%08X", v);
      it->second = name;
      stand_in_defs += "static uintptr_t " + it->second +
                       "(void) {\n  static bool reported = false;\n  if (!reported) {\n"
                       "    reported = true;\n    pc_missing(" +
                       vask_tools::c_literal(where + " at " + hex(v)) +
                       ", \"unknown return type\", __builtin_return_address(0));\n  }\n  return 0;\n}\n";
    }
    return it->second;
  };

  // Needed slots the program lacks, by table and row, as the slots are resolved.
  std::map<std::string, std::map<uint32_t, std::vector<std::string>>> needed_by_row;
  // Fill rows, and the slots of each placed object.
  std::string rows, lists, room;
  // The game data's constants are filled in address order with the placed objects.
  std::vector<const Object*> filled = placed;
  for (const auto& [o, found] : constants) filled.push_back(&o);
  std::stable_sort(filled.begin(), filled.end(),
                   [](const Object* a, const Object* b) { return a->address < b->address; });
  // The ids a function's code holds: each the half of its instruction that holds the
  // immediate, read as the code stores it, into its row of the table.
  struct IdRow {
    uint32_t address;
    std::string row, room;
  };
  std::vector<IdRow> id_rows;
  for (const Arguments& a : arguments) {
    const Object& o = a.object;
    views.insert(o.name);
    for (size_t k = 0; k < a.ids.size(); ++k) {
      const uint32_t address = a.ids[k].immediate_at + 2;
      const uint8_t* half = at(address, 2);
      if (half == nullptr) continue;  // the code the id was read from is on the disc
      char line[512];
      snprintf(line, sizeof line,
               "  {PC_DISC_FILL_SWAPPED, vask_data_%s + %zu, 0x%08Xu, 2, 2, 0, nullptr, 0, 0, 0, 0x%08Xu},\n",
               o.name.c_str(), 2 * k, address, uint32_t(crc32(0, half, 2)));
      const std::string room_name = "vask_data_room_" + o.name + "_" + std::to_string(k);
      reached_defs += "static const uint32_t " + room_name + " = " + std::to_string(o.bytes - 2 * k) + ";\n";
      id_rows.push_back({address, line, "  &" + room_name + ",\n"});
    }
  }
  std::stable_sort(id_rows.begin(), id_rows.end(),
                   [](const IdRow& x, const IdRow& y) { return x.address < y.address; });
  size_t next_id_row = 0;
  auto id_rows_before = [&](uint64_t address) {
    for (; next_id_row < id_rows.size() && id_rows[next_id_row].address < address; ++next_id_row) {
      rows += id_rows[next_id_row].row;
      room += id_rows[next_id_row].room;
      ++r.rows;
      r.bytes += 2;
    }
  };
  for (const Object* op : filled) {
    const Object& o = *op;
    id_rows_before(o.address);
    const uint32_t n = extent[o.name];
    const uint8_t* bytes = at(o.address, n);
    const uint32_t crc = n == 0 ? 0 : uint32_t(crc32(0, bytes, n));
    char line[512];
    views.insert(o.name);
    if (o.kind == Kind::Records) {
      lists += "static const PcDiscField pcff_" + o.name + "[] = {";
      for (const Field& f : o.fields) {
        snprintf(line, sizeof line, "{%u, %u, %u}, ", f.native_offset, f.disc_offset, f.size);
        lists += line;
      }
      if (o.fields.empty()) lists += "{0, 0, 0}";
      lists += "};\n";
      snprintf(line, sizeof line,
               "  {PC_DISC_FILL_RECORDS, vask_data_%s, 0x%08Xu, 0, 0, %u, pcff_%s, %zu, %u, %u, 0x%08Xu},\n",
               o.name.c_str(), o.address, o.native_record, o.name.c_str(), o.fields.size(), o.disc_record,
               rows_of[o.name], crc);
    } else {
      snprintf(line, sizeof line, "  {%s, vask_data_%s, 0x%08Xu, %u, %u, 0, nullptr, 0, 0, 0, 0x%08Xu},\n",
               o.kind == Kind::Plain ? "PC_DISC_FILL_PLAIN" : "PC_DISC_FILL_SWAPPED", o.name.c_str(), o.address, n,
               o.kind == Kind::Swapped ? o.element : 0, crc);
    }
    rows += line;
    room += "  &vask_data_size_" + o.name + ",\n";
    ++r.rows;
    r.bytes += n;

    if (o.slots.empty()) continue;
    const uint32_t stride = o.kind == Kind::Records ? o.disc_record : (o.slot_stride == 0 ? n : o.slot_stride);
    const uint32_t nstride =
        o.kind == Kind::Records ? o.native_record : (o.native_stride == 0 ? stride : o.native_stride);
    const uint32_t repeats = stride == 0 ? 0 : n / stride;
    if (repeats > kMaxRepeats) {
      unplaced.push_back(o.name + ": more slot repeats than the generator takes");
      continue;
    }
    const bool big_endian = o.kind == Kind::Plain && !o.native_slots;
    for (uint32_t rep = 0; rep < repeats; ++rep) {
      for (const Slot& s : o.slots) {
        char name[256];
        snprintf(name, sizeof name, "%s+0x%X", o.name.c_str(), rep * stride + s.disc_offset);
        if (uint64_t(s.disc_offset) + 4 > stride || uint64_t(s.native_offset) + 4 > nstride) {
          unplaced.push_back(std::string(name) + ": the slot lies outside its record");
          continue;
        }
        const uint32_t v = be32(bytes + uint64_t(rep) * stride + s.disc_offset);
        if (v == 0) continue;  // a null pointer stays null
        const std::string slot = view(o.name, uint64_t(rep) * nstride + s.native_offset);
        std::string value;
        // A callback slot is called, started as a script or not read, by its record's kind.
        enum class Use { Call, Script, Unread } use = Use::Call;
        if (s.kind == SlotKind::Callback) {
          const CallbackKind* k = kind_of(o, s);
          if (k == nullptr || k->byte >= stride) {
            unplaced.push_back(std::string(name) + ": a callback slot whose record's kind no line reads" +
                               (k == nullptr ? "" : " inside the record (" + k->where + ")"));
            continue;
          }
          const uint32_t kind = (uint32_t(bytes[uint64_t(rep) * stride + k->byte]) >> k->shift) & k->mask;
          use = kind == k->function ? Use::Call : kind == k->script ? Use::Script : Use::Unread;
          char row[300];
          snprintf(row, sizeof row, "%s row %u slot +0x%X: %s", o.name.c_str(), rep, s.disc_offset, hex(v).c_str());
          if (use == Use::Script && code->in_text(v)) {
            // The game would start the code as a script: it starts none.
            r.not_run.push_back(std::string(row) + ", code where the record's kind " + std::to_string(kind) +
                                " starts a script (" + k->where + ")");
            relocs += "  {" + view(o.name, uint64_t(rep) * nstride + s.native_offset) + ", 0u, " +
                      (big_endian ? "1" : "0") + "},\n";
            ++r.relocations;
            continue;
          }
          // A script's address, or a word the game does not read, stays as stored.
          if (use == Use::Script || (use == Use::Unread && !code->in_text(v))) continue;
          if (use == Use::Call && !code->in_text(v)) {
            refuse(std::string(row) + ", which lies in no code section, where the record's kind " +
                   std::to_string(kind) + " calls it as a function (" + k->where + ")");
            continue;
          }
        }
        // No word outside the code is taken for a function: the game would jump into data.
        if (s.kind == SlotKind::Function && !code->in_text(v)) {
          char row[300];
          snprintf(row, sizeof row, "%s row %u slot +0x%X: %s", o.name.c_str(), rep, s.disc_offset, hex(v).c_str());
          refuse(std::string(row) + ", which lies in no code section, where the table holds a function");
          continue;
        }
        if (s.kind == SlotKind::Function || s.kind == SlotKind::Callback) {
          char fn[32];
          snprintf(fn, sizeof fn, "fn_%08X", v);
          std::string function = fn;
          const auto b = bound.find({o.name, rep * stride + s.disc_offset});
          if (b != bound.end()) {
            function = b->second;
          } else if (const auto nm = named.find(v); nm != named.end()) {
            function = nm->second;
          } else if (const auto lf = owner_of.find(v); lf != owner_of.end()) {
            function = lf->second;  // learned from the code's calls
          } else if (functions.count(fn) == 0) {
            function.clear();
          }
          if (function.empty() || !declared(function, name)) {
            char row[300];
            snprintf(row, sizeof row, "%s row %u slot +0x%X", o.name.c_str(), rep, s.disc_offset);
            function = stand_in(v, row);
            // A slot a screen cannot do without, which the program lacks: by its row.
            for (const NeededSlot& n : o.needed)
              if (n.offset == s.disc_offset) needed_by_row[o.name][rep].push_back(n.label + " " + hex(v));
          }
          value = "(uint64_t)(uintptr_t)&" + function;
        } else if (s.kind == SlotKind::String) {
          const auto t = texts_at.find(v);
          if (t == texts_at.end()) continue;  // refused with its text above
          value = view(t->second->name, 0);
        } else if (s.kind == SlotKind::Text && in_copy(v)) {
          value = std::to_string(v) + "u";
        } else if (const Object* t = find_object(placed, extent, v)) {
          uint64_t off;
          if (s.kind == SlotKind::Text && t->kind != Kind::Plain) {
            unplaced.push_back(std::string(name) + ": the text at " + hex(v) + " lies in converted data");
            continue;
          }
          if (!native_offset_in(*t, v - t->address, off)) {
            unplaced.push_back(std::string(name) + ": " + hex(v) + " points between the fields of " + t->name);
            continue;
          }
          value = view(t->name, off);
        } else if (in_copy(v)) {
          value = std::to_string(v) + "u";
        } else {
          unplaced.push_back(std::string(name) + ": " + hex(v) + " lies in no object");
          continue;
        }
        relocs += "  {" + slot + ", " + value + ", " + (big_endian ? "1" : "0") + "},\n";
        ++r.relocations;
      }
    }
  }
  id_rows_before(UINT64_MAX);

  // Holders: published here, and every one listed for the start-up check, so that none is
  // left at zero for the game to run with.
  std::string holders;
  std::map<std::string, const Object*> by_name;
  for (const Object& o : decl.objects) by_name[o.name] = &o;
  std::set<std::string> ladder_zeroed;  // tables the ladder left at zero
  for (const LeftAtZero& z : r.left_at_zero) ladder_zeroed.insert(z.name);
  std::string zero_holders;
  auto placed_table = [&](const Object* t) {
    return t != nullptr && extent.count(t->name) != 0 &&
           std::find_if(placed.begin(), placed.end(), [&](const Object* p) { return p->name == t->name; }) !=
               placed.end();
  };
  for (const Object& o : decl.objects) {
    if (o.kind != Kind::Holder && o.kind != Kind::Count && o.kind != Kind::Address) continue;
    const Object* target = by_name.count(o.target) != 0 ? by_name[o.target] : nullptr;
    // A holder of a count global holds that word's address, as the console keeps a
    // pointer to a table's count: it stands and falls with the counted table.
    const Object* counted =
        target != nullptr && o.kind == Kind::Holder && target->kind == Kind::Count && by_name.count(target->target) != 0
            ? by_name[target->target]
            : nullptr;
    const bool count_word = counted != nullptr && placed_table(counted) && rows_of.count(counted->name) != 0;
    const std::string table = counted != nullptr ? counted->name : o.target;
    const bool is_placed = placed_table(target) || count_word;
    const bool is_built = target != nullptr && target->kind == Kind::Built;
    // A holder of a table the game does without, which the ladder left at zero, stays
    // zero: its readers take that for no table, and start-up does not stop on it.
    if (!is_placed && o.kind != Kind::Address && ladder_zeroed.count(table) != 0 && decl.optional.count(table) != 0) {
      zero_holders += "  " + o.name + ": holds " +
                      (o.kind == Kind::Count || counted != nullptr ? "the count of " : "") + table +
                      ", left at zero (" + decl.optional.at(table) + ")\n";
      continue;
    }
    views.insert(o.name);
    // A holder is a pointer or a 32-bit word: its own size is what start-up reads.
    holders += "  {\"" + o.name + "\", vask_data_" + o.name + ", " +
               (o.kind == Kind::Holder ? "vask_data_size_" + o.name : std::string("4")) + "},\n";
    ++r.holders;
    if (o.kind == Kind::Holder && (is_placed || is_built)) {
      relocs += "  {" + view(o.name, 0) + ", " + view(o.target, 0) + ", 0},\n";
    } else if (o.kind == Kind::Count && is_placed && rows_of.count(o.target) != 0) {
      relocs += "  {" + view(o.name, 0) + ", " + std::to_string(rows_of[o.target]) + "u, 0},\n";
    } else if (o.kind == Kind::Address && o.holds != 0 && in_copy(o.holds)) {
      relocs += "  {" + view(o.name, 0) + ", " + std::to_string(o.holds) + "u, 0},\n";
    } else {
      if (o.kind == Kind::Address)
        unplaced.push_back(o.name + ": holds " + hex(o.holds) + ", which lies in no region copied into console memory");
      else
        unplaced.push_back(o.name + ": holds " + (o.kind == Kind::Count ? "the count of " : "") + o.target +
                           ", which the build could not place");
      // Start-up stops on a holder left at zero.
      r.startup_unplaced.push_back(unplaced.back());
      continue;
    }
    ++r.relocations;
  }

  // Word tables given the program's addresses of its globals.
  for (const Naming& n : decl.namings) {
    const Object* table = by_name.count(n.table) != 0 ? by_name[n.table] : nullptr;
    const Object* global = by_name.count(n.global) != 0 ? by_name[n.global] : nullptr;
    if (table == nullptr || table->kind != Kind::Words) {
      unplaced.push_back(n.table + " word " + std::to_string(n.index) + " (" + n.where +
                         "): no word table of that name");
      continue;
    }
    if (global == nullptr || global->kind == Kind::Built) {
      unplaced.push_back(n.table + " word " + std::to_string(n.index) + " (" + n.where + "): " + n.global +
                         " is no declared global");
      continue;
    }
    relocs += "  {" + view(n.table, uint64_t(n.index) * 4) + ", " + view(n.global, 0) + ", 0},\n";
    ++r.relocations;
  }

  // The resolver's rows: every main-program address a room module imports, to the native
  // function or object it names.
  std::map<uint32_t, std::string> resolver;
  for (const Module& m : modules) {
    std::vector<uint32_t> imports;
    std::string why;
    if (!module_imports(m.bytes, m.size, imports, why)) {
      refuse("the room module " + m.name + ": " + why);
      continue;
    }
    for (uint32_t v : imports) {
      if (resolver.count(v) != 0) continue;
      char fn[32];
      snprintf(fn, sizeof fn, "fn_%08X", v);
      const auto nm = named.find(v);
      const auto lf = owner_of.find(v);
      const std::string function = nm != named.end() ? nm->second : lf != owner_of.end() ? lf->second : std::string(fn);
      const std::string what = "the room module " + m.name + ": its import of " + hex(v);
      uint64_t off;
      if (nm != named.end() || lf != owner_of.end() || functions.count(fn) != 0) {
        resolver[v] = declared(function, what) ? "(const void*)&" + function : "";
      } else if (code->in_text(v)) {
        resolver[v] = "(const void*)&" + stand_in(v, "the room module " + m.name + " import");
      } else if (const Object* t = find_object(placed, extent, v);
                 t != nullptr && native_offset_in(*t, v - t->address, off)) {
        views.insert(t->name);
        resolver[v] = "vask_data_" + t->name + " + " + std::to_string(off);
      } else if (in_copy(v)) {
        resolver[v] = "(const void*)(uintptr_t)" + std::to_string(v) + "u";
      } else if (uint32_t zoff = 0; const Object* z = find_zero(v, zoff)) {
        views.insert(z->name);
        resolver[v] = "vask_data_" + z->name + " + " + std::to_string(zoff);
      } else {
        resolver[v] = "";
        unplaced.push_back("the room module " + m.name + ": its import of " + hex(v) + " resolves to nothing");
      }
    }
  }
  std::string resolver_rows;
  for (const auto& [console, native] : resolver) {
    if (native.empty()) continue;
    char head[32];
    snprintf(head, sizeof head, "  {0x%08Xu, ", console);
    resolver_rows += head + native + "},\n";
    ++r.resolver_rows;
  }

  // The source.
  std::string& s = r.source;
  s += "// The game's data tables, made by vask_game_data from the player's main executable; do not edit.\n";
  s += "#include <stdint.h>\n\n#include \"pc_data_fill.h\"\n#include \"pc_data_relocate.h\"\n";
  s += "#include \"pc_data_holders.h\"\n#include \"pc_rel_link.h\"\n";
  for (const std::string& h : headers_used) s += "#include \"" + h + "\"\n";
  s += "\nextern \"C\" {\n";
  for (const std::string& v : views)
    s += "extern unsigned char vask_data_" + v + "[];\nextern const uint32_t vask_data_size_" + v + ";\n";
  s += reached_defs;
  s += stand_in_defs;
  s += lists;
  const auto count_of = [](const std::string& body) { return uint32_t(std::count(body.begin(), body.end(), '\n')); };
  auto emit = [&](const char* type, const char* name, const char* count_name, const std::string& body) {
    const uint32_t n = count_of(body);
    s += std::string("const ") + type + " " + name + "[] = {\n" + (n == 0 ? std::string("  {},\n") : body) + "};\n";
    s += std::string("const uint32_t ") + count_name + " = " + std::to_string(n) + ";\n";
  };
  emit("PcDiscFillRow", "pc_disc_fill_rows", "pc_disc_fill_row_count", rows);
  s += "const uint32_t* const pc_disc_fill_room[] = {\n" + (room.empty() ? std::string("  nullptr,\n") : room) + "};\n";
  emit("PcDataCopy", "pc_data_copies", "pc_data_copy_count", copies);
  emit("PcDataClear", "pc_data_clears", "pc_data_clear_count", clears);
  emit("PcDataReloc", "pc_data_relocs", "pc_data_reloc_count", relocs);
  emit("PcDataHolder", "pc_data_holders", "pc_data_holder_count", holders);
  s += "const PcRelMainRow pc_rel_main_table[] = {\n" +
       (resolver_rows.empty() ? std::string("  {0, nullptr},\n") : resolver_rows) +
       "};\nconst unsigned pc_rel_main_table_count = " + std::to_string(r.resolver_rows) + ";\n";
  s += "const uint32_t pc_data_unplaced_count = " + std::to_string(unplaced.size() + r.refusals.size()) + ";\n";
  s += "}  // extern \"C\"\n";

  // The report.
  r.unplaced = uint32_t(unplaced.size() + r.refusals.size());
  std::string& p = r.report;
  char head[256];
  snprintf(head, sizeof head,
           "game data: %u rows, %u bytes, %u relocations, %u holders, %u copies, %u clears, %u resolver rows\n", r.rows,
           r.bytes, r.relocations, r.holders, count_of(copies), count_of(clears), r.resolver_rows);
  p += head;
  snprintf(head, sizeof head, "room modules: %zu\nzero-initialised globals: %u\n", modules.size(), r.zero);
  p += head;
  std::string built, not_placed;
  for (const Object& o : decl.objects) {
    if (o.kind == Kind::Built) built += " " + o.name;
    if (o.kind == Kind::NotPlaced) {
      not_placed += "  " + o.name + " (" + o.where + "): " + o.reason + "\n";
      ++r.not_placed;
    }
  }
  if (!built.empty()) p += "built at run time:" + built + "\n";
  if (!not_placed.empty()) p += "read by the code, placed by no declaration (left at zero):\n" + not_placed;
  if (!learned_lines.empty()) p += "functions learned from the disc's code:\n" + learned_lines;
  std::string still_unlearned;
  for (const auto& [name, why] : unlearned)
    if (function_address(name) == 0) still_unlearned += "  " + name + " (" + unlearned_where[name] + "): " + why + "\n";
  if (!still_unlearned.empty())
    p += "functions not learned from the disc's code (what they read is left at zero):\n" + still_unlearned;
  if (!located_lines.empty()) p += "found in the disc's code:\n" + located_lines;
  // Every placed table by the step of the ladder that placed it, then those it left at zero.
  if (!r.placements.empty()) {
    p += "tables by the step that placed them (1 the console address its declaration gives, 2 an address a reader "
         "of known console address forms, 3 the same of a reader learned from a call in order and checked by its "
         "own code, 4 its layout matched once in the data):\n";
    for (uint32_t step = 1; step <= 4; ++step)
      for (const auto& [name, pl] : r.placements)
        if (pl.step == step) p += "  " + name + ": step " + std::to_string(step) + ", " + pl.how + "\n";
  }
  if (!r.left_at_zero.empty()) {
    p += "tables left at zero, by the step that failed (no candidate, or two):\n";
    for (const LeftAtZero& z : r.left_at_zero)
      p += "  " + z.name + " (" + z.where + "): step " + std::to_string(z.step) + " failed: " + z.why + "\n";
  }
  if (!zero_holders.empty())
    p += "holders that stay zero with their table, which the game does without:\n" + zero_holders;
  if (!reached_lines.empty()) p += "reached through a placed object's slots:\n" + reached_lines;
  if (!text_lines.empty()) p += "texts placed on their own:\n" + text_lines;
  if (!absent_rows.empty()) p += "bound rows the disc does not hold:\n" + absent_rows;
  if (!chains_by_item.empty()) p += "chains found by an item they hold:\n" + chains_by_item;
  if (!unchained.empty())
    p += "chains whose handlers are not bound, this disc's chain not being as the game's is known to be:\n" + unchained;
  if (r.refusals.empty() && unplaced.empty()) {
    p += "not placed: none\n";
  } else {
    p += "not placed:\n";
    for (const std::string& f : r.refusals) p += "  " + f + "\n";
    for (const std::string& u : unplaced) p += "  " + u + "\n";
  }
  // What an optional table lacks is reported with the rest; anything else stops the build.
  // A line is the table's when it starts with the table's name.
  auto optional_of = [&](const std::string& line) -> const std::string* {
    size_t end = 0;
    while (end < line.size() && (isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
    const auto o = decl.optional.find(line.substr(0, end));
    return o == decl.optional.end() ? nullptr : &o->first;
  };
  std::string optional_lines;
  for (const std::vector<std::string>* lines : {&r.refusals, &unplaced})
    for (const std::string& line : *lines) {
      if (const std::string* table = optional_of(line))
        optional_lines += "  " + *table + " (" + decl.optional.at(*table) + "): " + line + "\n";
      else r.stops.push_back(line);
    }
  if (!optional_lines.empty()) p += "left out of optional tables:\n" + optional_lines;
  if (!r.missing.empty()) {
    p += "handler slots that hold no function of the program (table, row, slot: console address), each bound to "
         "a stand-in that reports its first call:\n";
    for (const std::string& m : r.missing) p += "  " + m + "\n";
  }
  for (const auto& [table, rows] : needed_by_row) {
    const Object* o = by_name.count(table) != 0 ? by_name[table] : nullptr;
    const std::string noun = o != nullptr ? o->needed_noun : "row";
    for (const auto& [row, slots] : rows) {
      std::string line = table + " " + noun + " " + std::to_string(row) + ":";
      for (size_t k = 0; k < slots.size(); ++k) line += (k == 0 ? " " : ", ") + slots[k];
      r.needed_missing.push_back(line);
    }
  }
  if (!r.needed_missing.empty()) {
    p += "slots a screen cannot do without that the disc names and no function of the program covers (table, row: "
         "slot and console address):\n";
    for (const std::string& m : r.needed_missing) p += "  " + m + "\n";
  }
  if (!r.not_run.empty()) {
    p += "script slots that name code, cleared so that the game starts no script there (table, row, slot: console "
         "address):\n";
    for (const std::string& m : r.not_run) p += "  " + m + "\n";
  }
  r.missing_addresses = uint32_t(stand_ins.size());
  snprintf(head, sizeof head, "data left out: %zu; handlers missing from the program: %zu slots, %u addresses",
           r.stops.size(), r.missing.size(), r.missing_addresses);
  p += head;
  const size_t zeroed = r.not_placed + r.left_at_zero.size();
  if (zeroed != 0) p += "; tables the code reads left at zero: " + std::to_string(zeroed);
  if (!r.needed_missing.empty()) p += "; screen slots the program lacks: " + std::to_string(r.needed_missing.size());
  p += "\n";
  r.ok = r.refusals.empty() && unplaced.empty();
  return r;
}

}  // namespace gamedata
