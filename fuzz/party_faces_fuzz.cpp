// Fuzz target: the face archive the party screen draws its stand-in portraits from. The
// input is the archive as read from the disc; it is indexed as the party screen keeps it,
// and a stand-in is asked for every id the archive's records name (and one it does not),
// through the product's own walk and unpacking into the port's low-memory blocks and the
// game's own texture load (the table of game services as the game fills it before main),
// which checks each face header against its block before it converts it. What a made
// stand-in would make the texture cache read when drawn is read here.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fsys/fsys_format.h"
#include "fuzz_texture_reads.h"
#include "pc_party_ui.h"
#include "vask/bridge/game_ui.h"

namespace {

void party_faces_note(void* user, uint32_t, const FsysEntryInfo* e) {
  auto* ids = static_cast<std::vector<uint32_t>*>(user);
  if (ids->size() < 64) ids->push_back(e->id);
}

// The walk a reader of damaged archives takes, for the ids only.
constexpr FsysReadOptions kPartyFacesIds = {40, 64, 1, 1, 0, 1, 0};

// The port's low-memory area, where the stand-ins lie, as a region textures may lie in.
constexpr uintptr_t kLowMemory = 0x40000000;
constexpr uint64_t kLowMemoryBytes = uint64_t{512} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool known =
      (doredo::gx::texture::add_source_region(reinterpret_cast<const void*>(kLowMemory), kLowMemoryBytes), true);
  (void)known;
  if (pc_game_ui.texture_load == nullptr) __builtin_trap();  // the game's table is not linked in
  pc_party_ui::reset();
  std::vector<uint8_t> arc(data, data + size);
  std::vector<uint32_t> ids;
  if (size >= 32) fsys_archive_list(arc.data(), arc.size(), &kPartyFacesIds, party_faces_note, &ids);
  (void)pc_party_ui::take_archive(std::move(arc));
  ids.push_back(0xFFFFFFFFu);
  volatile uint32_t sum = 0;
  for (uint32_t id : ids) {
    if (void* tex = pc_party_ui::stand_in(id))
      sum = sum + vaskfuzz::read_like_the_texture_cache(static_cast<KXtextureHandle*>(tex));
  }
  return 0;
}
