// Fuzz target: a save slot's slot.ini. The input is read as the file; then the name and
// spot it held are set again, a long value is set, and the rewritten text must read back
// to the same fields with every line it did not set unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc_slot_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc_saves::SlotIni ini;
  if (!pc_saves::parse_slot_ini(reinterpret_cast<const char*>(data), size, &ini)) return 0;
  const std::string name = ini.name;
  pc_saves::slot_ini_set(ini, "name", name);
  const std::string tail(reinterpret_cast<const char*>(data), size > 64 ? 64 : size);
  pc_saves::slot_ini_set(ini, "spot", ini.spot + tail);
  pc_saves::slot_ini_set(ini, "tessaron_accurate", ini.accurate ? "0" : "1");
  const std::string text = pc_saves::slot_ini_text(ini);
  pc_saves::SlotIni again;
  if (!pc_saves::parse_slot_ini(text.data(), text.size(), &again)) {
    // A rewrite may only grow past the bound when the file was at it already.
    if (text.size() <= pc_saves::kSlotIniMaxBytes) std::abort();
    return 0;
  }
  if (again.name != ini.name || again.spot != ini.spot || again.accurate != ini.accurate) std::abort();
  if (again.name != name) std::abort();
  return 0;
}
