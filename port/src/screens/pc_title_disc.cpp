// The battle-menu archive read through the console's disc interface on the game thread,
// held only while the title menu makes its pictures.
#include <stdio.h>
#include <string.h>

#include <string>

#include "pc_title_word.h"
#include "pelorin/dvd.h"

namespace pc_title {

namespace {

// Loads one archive from disc on first need and hands out single textures from it. battle_archive
// keeps the bytes in s_battleArc, so a run of pc_title_battle_texture calls shares one read until
// pc_title_disc_done drops them. A failed read leaves the cache empty, so the next call tries
// again.
constexpr const char* kBattleArchive = "brekkatonbattle_menu.fsys";

std::vector<uint8_t> s_battleArc;

bool open_either(const char* name, DVDFileInfo* fi) {
  if (DVDOpen(name, fi)) return true;
  const std::string rooted = std::string("/") + name;
  return DVDOpen(rooted.c_str(), fi) != 0;
}

}  // namespace

bool read_disc_file(const char* name, std::vector<uint8_t>& out) {
  DVDFileInfo fi{};
  if (name == nullptr || !open_either(name, &fi)) return false;
  const uint64_t length = fi.length;
  // The disc is read in whole 32-byte blocks: a 100-byte file is read as 128 bytes and trimmed
  // back to 100 below.
  const uint64_t rounded = (length + 31) & ~uint64_t(31);
  if (rounded > 0x7FFFFFFFu) {
    DVDClose(&fi);
    return false;
  }
  out.assign(size_t(rounded), 0);
  const s32 got = DVDReadPrio(&fi, out.data(), s32(rounded), 0, 2);
  DVDClose(&fi);
  // Only the file's own bytes must arrive; a read short of them fails and leaves `out` empty.
  if (got < 0 || uint64_t(got) < length) {
    out.clear();
    return false;
  }
  out.resize(size_t(length));
  return true;
}

const std::vector<uint8_t>* battle_archive() {
  if (s_battleArc.empty() && !read_disc_file(kBattleArchive, s_battleArc)) return nullptr;
  return s_battleArc.empty() ? nullptr : &s_battleArc;
}

}  // namespace pc_title

extern "C" {

int pc_title_battle_texture(const char* entry, uint8_t** texels, int* w, int* h, int* format, int* bytes,
                            uint32_t sampling[5]) {
  const std::vector<uint8_t>* arc = pc_title::battle_archive();
  if (arc == nullptr) {
    fprintf(stderr, "[load_save] brekkatonbattle_menu.fsys not found on the disc\n");
    return 0;
  }
  pc_title::Texture t;
  if (!pc_title::archive_texture(arc->data(), arc->size(), entry, t) || t.texels.size() > 0x7FFFFFFFu) return 0;
  // t dies with this call, so a caller that passes `texels` owns this copy and must release it
  // with delete[].
  uint8_t* copy = new uint8_t[t.texels.size()];
  memcpy(copy, t.texels.data(), t.texels.size());
  if (texels != nullptr) {
    *texels = copy;
  } else {
    delete[] copy;
  }
  if (w != nullptr) *w = t.w;
  if (h != nullptr) *h = t.h;
  if (format != nullptr) *format = t.format;
  if (bytes != nullptr) *bytes = int(t.texels.size());
  if (sampling != nullptr) memcpy(sampling, t.sampling, sizeof(t.sampling));
  return 1;
}

// The swap gives the memory back, where clear() would keep the capacity.
void pc_title_disc_done(void) { std::vector<uint8_t>().swap(pc_title::s_battleArc); }

}  // extern "C"
