// Fuzz target: the right-to-left pass over names as they come from saves and language
// discs. The bytes go in as a zero-terminated UTF-8 text (to several room sizes) and, four
// at a time, as code points; the results stay inside their room, are zero-terminated,
// are UTF-8 whatever came in, and map only to input positions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pc_rtl.h"
#include "utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);  // cut at its first zero byte
  const size_t rooms[] = {1, 2, 7, 64, 4 * size + 1};
  for (const size_t room : rooms) {
    for (int flags = 0; flags <= PC_RTL_MARKS_AFTER_BASE; ++flags) {
      std::vector<char> out(room + 1, '\x55');
      const int len = pc_rtl_display_utf8(text.c_str(), out.data(), room, flags);
      if (len < 0 || static_cast<size_t>(len) >= room || out[static_cast<size_t>(len)] != 0) __builtin_trap();
      if (std::strlen(out.data()) != static_cast<size_t>(len) || out[room] != '\x55') __builtin_trap();
      if (!doredo::detail::valid_utf8(std::string_view(out.data(), static_cast<size_t>(len)))) __builtin_trap();
    }
  }
  (void)pc_rtl_base_rtl_utf8(text.c_str());

  const int n = static_cast<int>(size / 4);
  std::vector<uint32_t> cps(static_cast<size_t>(n) + 1);
  if (n > 0) std::memcpy(cps.data(), data, static_cast<size_t>(n) * 4);
  for (uint32_t& c : cps) c &= 0x1FFFFF;
  std::vector<uint32_t> vis(static_cast<size_t>(n) + 1, 0xFFFFFFFFu);
  std::vector<int32_t> map(static_cast<size_t>(n) + 1, -1);
  for (int flags = 0; flags <= PC_RTL_MARKS_AFTER_BASE; ++flags) {
    const int count = pc_rtl_display(cps.data(), n, vis.data(), map.data(), flags);
    if (count < 0 || count > n || vis[static_cast<size_t>(n)] != 0xFFFFFFFFu) __builtin_trap();
    for (int i = 0; i < count; ++i)
      if (map[static_cast<size_t>(i)] < 0 || map[static_cast<size_t>(i)] >= n) __builtin_trap();
  }
  (void)pc_rtl_needed(cps.data(), n);
  (void)pc_rtl_base_rtl(cps.data(), n);
  return 0;
}
