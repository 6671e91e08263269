// Fuzz target: the battle-menu archive the title menu cuts its pictures from. The input is
// the archive as read from the disc; both pictures' entries are looked up and their texture
// headers read, and a prefix of a stored name is looked up too. Each buffer is exactly as
// large as its bytes, so a read past one is reported.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_title_word.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> arc(data, data + size);
  for (const char* name : {"menu_010", "menu_070", "menu_07"}) {
    pc_title::Texture t;
    if (pc_title::archive_texture(arc.data(), arc.size(), name, t) && !t.texels.empty()) {
      volatile uint8_t last = t.texels.back();
      (void)last;
    }
    std::vector<uint8_t> entry;
    (void)pc_title::archive_entry(arc.data(), arc.size(), name, entry);
  }
  return 0;
}
