#include "support/small_game_disc.h"

#include <stdlib.h>

#include <map>
#include <set>

#include "support/fsys_test_writer.h"

namespace smallgame {

namespace {

using gamedata::Kind;

// The formats of the sound layer's lines that its code forms, in the small game's own
// words, each with the arguments of its line, as a disc brings the game's.
const std::map<std::string, std::string> kSoundTexts = {
    {"kx_gamedata_sound_texts+0x8", "sound: archive %d still loading (%d)\n"},
    {"kx_gamedata_sound_texts+0x58", "sound: no wave archive %d among %d\n"},
    {"kx_gamedata_sound_texts+0x60", "sound: cannot open the wave archive %s\n"},
    // The battle's set-up and tear-down lines, with the encounter.
    {"fightMainTexts+0x0", "_fightInitialize : encount %d\n"},
    {"fightMainTexts+0x8", "_fightFinalize : encount %d\n"},
};

const gamedata::Object* find(const gamedata::Declarations& d, const std::string& name) {
  for (const gamedata::Object& o : d.objects)
    if (o.name == name) return &o;
  return nullptr;
}

// The object a piece fills: the named object, or the table a named holder holds.
const gamedata::Object* filled_object(const gamedata::Declarations& d, const std::string& name) {
  const gamedata::Object* o = find(d, name);
  if (o != nullptr && o->kind == Kind::Holder) o = find(d, o->target);
  if (o == nullptr) return nullptr;
  const bool fillable = o->kind == Kind::Plain || o->kind == Kind::Swapped || o->kind == Kind::Records;
  return fillable ? o : nullptr;
}

// The console address of a handler named by it (fn_8XXXXXXX); 0 for other names.
uint32_t address_of_handler(const std::string& name) {
  if (name.size() != 11 || name.compare(0, 4, "fn_8") != 0) return 0;
  char* end = nullptr;
  const unsigned long v = strtoul(name.c_str() + 3, &end, 16);
  return end != nullptr && *end == '\0' ? uint32_t(v) : 0;
}

}  // namespace

Disc disc(const gamedata::Declarations& d, const std::function<Game(const AddressOf&)>& make) {
  Disc out;
  // The module publishes into the program's zero-initialised globals by their declared
  // addresses, or where the executable's code will place those only it places; a global no
  // declaration places cannot take its publication.
  const std::map<std::string, uint32_t> found_zeros = gamedataclosure::located_zeros(d);
  out.game = make([&](const std::string& global) -> uint32_t {
    const gamedata::Object* o = find(d, global);
    if (o == nullptr || o->kind != Kind::Zero) return 0;
    return o->located ? found_zeros.at(o->name) : o->address;
  });
  for (const std::string& g : out.game.missing)
    out.missing.push_back("the common module publishes into " + g + ", which the game's data does not declare");

  // Which object each piece fills; the rest have no place in the executable.
  std::map<std::string, const gamedata::Object*> object_of;
  std::map<std::string, gamedataclosure::Fill> fills;
  std::map<uint32_t, Bytes> at;
  std::map<std::string, const Piece*> copied_piece;  // pieces at console addresses of copied data
  for (const Piece& p : out.game.pieces) {
    if (p.object.empty() && p.address != 0) {
      bool copied = false;
      for (const gamedata::Copy& c : d.copies)
        copied =
            copied || (p.address >= c.address && p.address + uint64_t(p.bytes.size()) <= uint64_t(c.address) + c.bytes);
      if (copied) {
        copied_piece[p.name] = &p;
      } else {
        out.missing.push_back("piece '" + p.name + "' lies at " + std::to_string(p.address) +
                              ", in no region the game's data copies");
      }
      continue;
    }
    if (p.object.empty()) continue;  // placed below when a declared slot reaches it
    const gamedata::Object* o = filled_object(d, p.object);
    if (o == nullptr) {
      out.missing.push_back("piece '" + p.name + "' fills " + p.object + ", which the game's data does not declare");
      continue;
    }
    object_of[p.name] = o;
    if (!p.over) fills[o->name].rows = p.rows;
  }
  // Pieces in no object are laid where the generator finds them only when a table's
  // declared chain reaches them: from a slot a REACH line names, through the pieces behind
  // it, no deeper than a chain goes.
  std::map<std::string, const Piece*> by_name;
  for (const Piece& p : out.game.pieces) by_name[p.name] = &p;
  std::set<std::string> reached;
  std::vector<std::string> next;
  for (const Piece& p : out.game.pieces) {
    const auto o = object_of.find(p.name);
    if (o == object_of.end()) continue;
    const uint32_t stride = o->second->disc_record != 0 ? o->second->disc_record : o->second->slot_stride;
    for (const gamedata::Reach& rc : d.reaches)
      for (const Piece::Pointer& ptr : p.pointers)
        if (rc.table == o->second->name && (stride == 0 ? ptr.at : (p.offset + ptr.at) % stride) == rc.offset)
          next.push_back(ptr.target);
  }
  for (size_t depth = 0; depth <= gamedata::kMaxReachSteps && !next.empty(); ++depth) {
    std::vector<std::string> after;
    for (const std::string& n : next) {
      const auto q = by_name.find(n);
      if (q == by_name.end() || !q->second->object.empty() || q->second->address != 0 || !reached.insert(n).second)
        continue;
      for (const Piece::Pointer& ptr : q->second->pointers) after.push_back(ptr.target);
    }
    next = std::move(after);
  }
  gamedataclosure::Loose loose;
  for (const Piece& p : out.game.pieces) {
    if (!p.object.empty() || p.address != 0) continue;
    if (reached.count(p.name) == 0) {
      out.missing.push_back("piece '" + p.name + "' lies in no object the game's data declares");
      continue;
    }
    loose.push_back({p.name, p.bytes});
  }
  // The first pass places the located objects for the rows they hold; the second writes
  // the pieces with their pointers aimed at the addresses their targets got.
  const gamedataclosure::Closure placed = gamedataclosure::make(d, fills, at, loose, kSoundTexts);
  auto address_of = [&](const gamedata::Object* o) -> uint32_t {
    if (!o->located) return o->address;
    const auto l = placed.located.find(o->name);
    return l != placed.located.end() ? l->second : 0;
  };
  // Where a pointer's target lies: its object's place or its own console address; 0 for none.
  auto target_address = [&](const std::string& target) -> uint32_t {
    if (const auto t = object_of.find(target); t != object_of.end()) return address_of(t->second);
    if (const auto c = copied_piece.find(target); c != copied_piece.end()) return c->second->address;
    if (const auto l = placed.loose.find(target); l != placed.loose.end()) return l->second;
    return 0;
  };
  // A piece's bytes with its pointers aimed, every word big-endian as the console's own data
  // holds it: a slot the relocation leaves in the machine's order is the generator's to
  // turn, never the disc's.
  auto aimed = [&](const Piece& p) {
    Bytes bytes = p.bytes;
    for (const Piece::Pointer& ptr : p.pointers) {
      if (ptr.function) {
        // A handler named by its console address has that address; the others get theirs
        // from the executable.
        const bool by_address = ptr.target.rfind("fn_8", 0) == 0 && ptr.target.size() == 11;
        if (by_address) {
          fsys_test::put32(bytes, ptr.at, uint32_t(std::stoul(ptr.target.substr(3), nullptr, 16)));
          continue;
        }
        const auto f = placed.named.find(ptr.target);
        // A handler known by its console address alone lies at the address its name gives.
        const uint32_t console = address_of_handler(ptr.target);
        if (f == placed.named.end() && console != 0) {
          fsys_test::put32(bytes, ptr.at, console);
          continue;
        }
        if (f == placed.named.end()) {
          out.missing.push_back("piece '" + p.name + "' names " + ptr.target +
                                ", which no declaration binds where the executable could give it an address");
          continue;
        }
        fsys_test::put32(bytes, ptr.at, f->second);
        continue;
      }
      const uint32_t address = target_address(ptr.target);
      if (address == 0) {
        out.missing.push_back("piece '" + p.name + "' points at '" + ptr.target + "', which has no place");
        continue;
      }
      fsys_test::put32(bytes, ptr.at, address + ptr.offset);
    }
    return bytes;
  };
  for (const auto& [name, p] : copied_piece) at[p->address] = aimed(*p);
  for (auto& [name, bytes] : loose) bytes = aimed(*by_name[name]);
  // Objects pieces lie over keep what the first pass gave them.
  for (const Piece& p : out.game.pieces) {
    const auto o = object_of.find(p.name);
    if (o == object_of.end() || !p.over || fills.count(o->second->name) != 0) continue;
    const uint32_t at = address_of(o->second) - placed.data_lo;
    // A counted object holds the rows the first pass gave it.
    const auto rows = placed.rows.find(o->second->name);
    const uint32_t count = rows != placed.rows.end() ? rows->second : o->second->count;
    const uint32_t n = o->second->bytes != 0 ? o->second->bytes : o->second->disc_record * count;
    if (at + uint64_t(n) > placed.data.size()) continue;
    gamedataclosure::Fill& kept = fills[o->second->name];
    kept.bytes.assign(placed.data.begin() + at, placed.data.begin() + at + n);
    if (rows != placed.rows.end()) kept.rows = rows->second;
  }
  for (const Piece& p : out.game.pieces) {
    const auto o = object_of.find(p.name);
    if (o == object_of.end()) continue;
    const Bytes bytes = aimed(p);
    Bytes& fill = fills[o->second->name].bytes;
    if (!p.over) {
      fill = bytes;
    } else if (p.offset + bytes.size() <= fill.size()) {
      std::copy(bytes.begin(), bytes.end(), fill.begin() + p.offset);
    } else {
      out.missing.push_back("piece '" + p.name + "' lies past the end of " + o->second->name);
    }
  }
  out.closure = gamedataclosure::make(d, fills, at, loose, kSoundTexts);

  out.options.game_id = "RQ4E01";
  out.options.dol = out.closure.dol;
  out.options.files = out.game.files;
  return out;
}

}  // namespace smallgame
