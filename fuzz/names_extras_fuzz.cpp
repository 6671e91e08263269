// Fuzz target: a save slot's extras.ini. The input is the file's text: it is parsed, read
// into the kept names (and pruned against a game that holds none of them), listed as the
// save listings list it from a slot folder of the target's own, and a kept set made from
// its values is written and read back, which must give the same names and be UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_scratch.h"
#include "pc_names.h"
#include "pc_names_internal.h"
#include "pc_saves.h"
#include "utf8.hpp"

namespace {

bool ready() {
  static const bool ok = [] {
    const std::string f = vaskfuzz::scratch().string() + "/Saves/";
    return pc_saves_init(f.c_str()) != 0;
  }();
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!ready()) std::abort();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pc_names::Extras map = pc_names::parse_extras_text(text);
  pc_names::read_extras_map(map, "0123456789abcdef0123456789abcdef01234567", true);
  if (!pc_names::kept().nick.empty() || pc_names::kept().hero.present()) std::abort();

  char dir[1400];
  const std::string folder = pc_saves_slot_dir(1, dir, sizeof dir);
  std::filesystem::create_directories(folder);
  vaskfuzz::write_file(folder + "extras.ini", data, size);
  static PcLongName listed[48];
  const int32_t n = pc_names_read_slot(1, listed, 48);
  if (n < 0 || n > 48) std::abort();
  for (int32_t i = 0; i < n; ++i) {
    if (strnlen(listed[i].full, sizeof listed[i].full) >= sizeof listed[i].full) std::abort();
    if (strnlen(listed[i].ts, sizeof listed[i].ts) >= sizeof listed[i].ts) std::abort();
  }

  // Every value as a typed name: written and read back, the names stay as they were.
  pc_names::Kept set;
  uint64_t key = 1;
  for (const auto& [k, v] : map) {
    pc_names::Name name{pc_names::from_utf8(v), pc_names::from_utf8(k), {}};
    if (!name.present()) continue;
    if (set.nick.size() >= 16) break;
    set.nick[key++] = name;
  }
  const std::string written = pc_names::extras_text(set, "x");
  if (!doredo::detail::valid_utf8(written)) std::abort();
  const pc_names::Extras back = pc_names::parse_extras_text(written);
  for (const auto& [k, name] : set.nick) {
    char prefix[32];
    snprintf(prefix, sizeof prefix, "nick.%016llx", static_cast<unsigned long long>(k));
    const auto it = back.find(std::string(prefix) + ".full");
    if (it == back.end()) std::abort();
    if (pc_names::from_utf8(it->second).size() != name.full.size()) std::abort();
  }
  return 0;
}
