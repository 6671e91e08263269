#include "support/game_data_closure.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fsys_test_writer.h"

namespace gamedataclosure {
namespace {

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::filesystem::path> files_under(const std::filesystem::path& root, const char* ext1,
                                               const char* ext2) {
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

}  // namespace

gamedata::Declarations real_declarations(const std::string& source_dir, const std::string& functions,
                                         std::vector<std::string>& errors) {
  gamedata::Declarations d;
  const std::filesystem::path root(source_dir);
  for (const char* area : {"src/game", "src/kx", "port/src/startup"})
    for (const auto& p : files_under(root / area, ".cpp", ".cpp"))
      gamedata::parse_declarations(read_text(p), p.string(), d, errors);
  for (const char* area : {"src/game/include", "src/kx/include"}) {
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

Closure make(const gamedata::Declarations& d) {
  Closure c;
  std::vector<const gamedata::Object*> objects;
  for (const gamedata::Object& o : d.objects)
    if (fillable(o)) objects.push_back(&o);
  std::stable_sort(objects.begin(), objects.end(),
                   [](const gamedata::Object* a, const gamedata::Object* b) { return a->address < b->address; });

  // Counted objects get as many rows as their room holds, short of the next object.
  std::map<std::string, uint64_t> extent;
  for (size_t i = 0; i < objects.size(); ++i) {
    const gamedata::Object& o = *objects[i];
    uint32_t rows = o.kind == gamedata::Kind::Records ? o.max_count : 0;
    if (o.count_address != 0) {
      rows = o.max_count;
      if (i + 1 < objects.size()) {
        const uint64_t room = (uint64_t(objects[i + 1]->address) - o.address) / o.disc_record;
        rows = uint32_t(std::min<uint64_t>(rows, room));
      }
      c.rows[o.name] = rows;
    }
    extent[o.name] = extent_at(o, rows);
  }

  uint32_t lo = 0xFFFFFFFFu;
  uint64_t hi = 0;
  auto cover = [&](uint32_t a, uint64_t n) {
    lo = std::min(lo, a);
    hi = std::max<uint64_t>(hi, a + n);
  };
  for (const gamedata::Object* o : objects) {
    cover(o->address, extent[o->name]);
    if (o->count_address != 0) cover(o->count_address, 4);
  }
  for (const gamedata::Copy& cp : d.copies) cover(cp.address, cp.bytes);
  if (lo >= hi) return c;

  std::vector<uint8_t> data(size_t(hi - lo));
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13 + 7);
  auto put = [&](uint32_t address, uint32_t v) {
    fsys_test::put32(data, address - lo, v);
  };
  for (const gamedata::Object* o : objects)
    if (o->count_address != 0) put(o->count_address, c.rows[o->name]);

  // What slots are aimed at: the first fn_ function that a header declares, the first
  // plain object, the first copied region.
  std::string some_function;
  for (const std::string& f : d.functions)
    if (f.rfind("fn_8", 0) == 0 && f.size() == 11 && d.headers.count(f) != 0) {
      some_function = f;
      break;
    }
  const gamedata::Object* some_object = nullptr;
  for (const gamedata::Object* o : objects)
    if (o->kind == gamedata::Kind::Plain && o->count_address == 0 && extent[o->name] >= 8) {
      some_object = o;
      break;
    }
  const uint32_t some_text = d.copies.empty() ? 0 : d.copies.front().address;

  std::map<std::pair<std::string, uint64_t>, std::string> bound;
  for (const gamedata::Binding& b : d.bindings) bound[{b.object, uint64_t(b.row) * b.stride + b.offset}] = b.function;
  uint32_t next_named = 0x80000100u;
  auto console_of = [&](const std::string& f) -> uint32_t {
    if (f.rfind("fn_8", 0) == 0 && f.size() == 11) return uint32_t(std::stoul(f.substr(3), nullptr, 16));
    auto [it, fresh] = c.named.emplace(f, next_named);
    if (fresh) next_named += 4;
    return it->second;
  };

  for (const gamedata::Object* op : objects) {
    const gamedata::Object& o = *op;
    if (o.slots.empty()) continue;
    const uint64_t n = extent[o.name];
    const uint64_t stride = o.kind == gamedata::Kind::Records ? o.disc_record : (o.slot_stride == 0 ? n : o.slot_stride);
    for (uint64_t rep = 0; stride != 0 && (rep + 1) * stride <= n; ++rep)
      for (const gamedata::Slot& s : o.slots) {
        const uint64_t off = rep * stride + s.disc_offset;
        uint32_t v = 0;
        if (s.kind == gamedata::SlotKind::Function) {
          const auto b = bound.find({o.name, off});
          v = b != bound.end() ? console_of(b->second) : some_function.empty() ? 0 : console_of(some_function);
        } else if (s.kind == gamedata::SlotKind::Data) {
          v = some_object != nullptr && some_object != &o ? some_object->address : some_text;
        } else {
          v = some_text;
        }
        put(uint32_t(o.address + off), v);
      }
  }

  c.dol.assign(0x100, 0);
  fsys_test::put32(c.dol, 0x1C, 0x100);
  fsys_test::put32(c.dol, 0x64, lo);
  fsys_test::put32(c.dol, 0xAC, uint32_t(data.size()));
  c.dol.insert(c.dol.end(), data.begin(), data.end());
  if (some_object != nullptr) {
    c.imported = some_object->address + 4;
    c.module = fsys_test::room_module(c.imported);
  }
  return c;
}

}  // namespace gamedataclosure
