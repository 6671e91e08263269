// Fuzz target: the face archive the party screen draws its stand-in portraits from. The
// input is the archive as read from the disc; it is indexed as the party screen keeps it,
// and a stand-in is asked for every id the archive's records name (and one it does not),
// through the product's own walk and unpacking into the port's low-memory blocks. The
// game's texture load reads the block's header and refuses it, so each block goes back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fsys/fsys_format.h"
#include "pc_party_ui.h"
#include "vask/bridge/game_ui.h"

namespace {

volatile uint8_t g_party_faces_sink;

void* party_faces_refuse(u8* data) {
  uint8_t sum = 0;
  for (int i = 0; i < 128; ++i) sum = uint8_t(sum + data[i]);
  g_party_faces_sink = sum;
  return nullptr;
}

void party_faces_note(void* user, uint32_t, const FsysEntryInfo* e) {
  auto* ids = static_cast<std::vector<uint32_t>*>(user);
  if (ids->size() < 64) ids->push_back(e->id);
}

// The walk a reader of damaged archives takes, for the ids only.
constexpr FsysReadOptions kPartyFacesIds = {40, 64, 1, 1, 0, 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc_game_ui.texture_load = party_faces_refuse;
  pc_party_ui::reset();
  std::vector<uint8_t> arc(data, data + size);
  std::vector<uint32_t> ids;
  if (size >= 32) fsys_archive_list(arc.data(), arc.size(), &kPartyFacesIds, party_faces_note, &ids);
  (void)pc_party_ui::take_archive(std::move(arc));
  ids.push_back(0xFFFFFFFFu);
  for (uint32_t id : ids) (void)pc_party_ui::stand_in(id);
  return 0;
}
