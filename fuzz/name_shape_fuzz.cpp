// Fuzz target: name shaping over the fallback table's real fonts, as names come from saves
// and language discs. Each two bytes pick a code point from a block of letters that shape
// (marks, Arabic, Hebrew, Indic, Thai, jamo, emoji, flags, joiners, selectors, tags) or any
// code point; the items must stay in their room, cover every input position once, and
// every shaped chunk's code must give back a well-formed run.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc_paths.h"
#include "pc_shape.h"

namespace {

struct Block {
  uint32_t base, span;
};

const Block kBlocks[16] = {
    {'a', 26},     {0x300, 0x70},  {0x620, 0x3A},  {0x5D0, 27},     {0x20, 0x20}, {0x900, 0x80},
    {0xE00, 0x80}, {0x1100, 0x60}, {0x1160, 0xA0}, {0x1F600, 0x50}, {0x1F468, 8}, {0x1F1E6, 26},
    {0x200C, 2},   {0xFE00, 16},   {0x1F3FB, 5},   {0xE0020, 0x60},
};

std::string s_folder;

void forget_folder() {
  if (!s_folder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(s_folder, ec);
  }
}

}  // namespace

// A program folder of the target's own whose Fonts/ links the fonts as the build does.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vask_name_shape_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return 0;
  s_folder = tmpl;
  atexit(forget_folder);
  std::filesystem::create_directories(s_folder + "/Fonts");
  std::ifstream list(VASK_SOURCE_DIR "/tools/fonts.list");
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string name, source;
    if (!(fields >> name >> source) || name[0] == '#' || name == "-") continue;
    std::error_code ec;
    if (std::filesystem::exists(source)) std::filesystem::create_symlink(source, s_folder + "/Fonts/" + name, ec);
  }
  setenv("VASK_ROOT", s_folder.c_str(), 1);
  unsetenv("VASK_SHAPING");
  pc_paths_setup((s_folder + "/").c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 128) return 0;
  std::vector<uint32_t> cps;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const uint8_t pick = data[i] & 0x1F, at = data[i + 1];
    cps.push_back(pick < 16 ? kBlocks[pick].base + at % kBlocks[pick].span
                            : (uint32_t(data[i] >> 5) << 16 | uint32_t(at) << 8 | at));
  }
  const int n = int(cps.size());
  (void)pc_shape_needed(cps.data(), n);
  (void)pc_shape_base_rtl(cps.data(), n);
  for (const int max : {n, n / 2}) {
    std::vector<PcShapedItem> out(size_t(n) + 1);
    out[size_t(max)].first = -7;
    const int m = pc_shape_name(cps.data(), n, out.data(), max);
    if (m == -1) continue;
    if (m < 0 || m > max || out[size_t(max)].first != -7) __builtin_trap();
    std::vector<int> seen(size_t(n), 0);
    for (int i = 0; i < m; ++i) {
      const PcShapedItem& it = out[size_t(i)];
      if (it.first < 0 || it.last < it.first || it.last >= n) __builtin_trap();
      if (it.cluster != 0 && it.cp != 0) __builtin_trap();
      for (int k = it.first; k <= it.last; ++k) ++seen[size_t(k)];
      if (it.cluster != 0) {
        PcShapedRun run;
        if (pc_shape_cluster(it.cluster, &run) != 1 || run.count < 1 || run.count > PC_SHAPE_MAX_GLYPHS)
          __builtin_trap();
      }
    }
    for (const int s : seen)
      if (s != 1) __builtin_trap();
  }
  return 0;
}
