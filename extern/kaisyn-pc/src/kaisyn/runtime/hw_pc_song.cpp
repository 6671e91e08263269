// Decoded song arrangements. The sequencer hands over the disc's arrangement each time a
// song starts; the cache is keyed by that source so a song played again reuses its copy,
// and a copy goes away with the last release of its song (otherwise every play of a raw
// arrangement would leave a new decoded copy in low memory for the rest of the run).
#include <cstdio>

#include "hw_pc_internal.h"

namespace {
struct PCSong {
  PCSong* next;
  const void* source;
  void* data;
  u32 references;
};

PCSong* songs = nullptr;

void unlink_and_free(PCSong** link) {
  PCSong* song = *link;
  *link = song->next;
  salPCHostFree(song->data);
  salPCHostFree(song);
}
}  // namespace

extern "C" {

void* salPCAcquireSong(void* input) {
  if (input == nullptr) return nullptr;
  for (PCSong* s = songs; s != nullptr; s = s->next) {
    if (s->source == input || s->data == input) {
      ++s->references;
      return s->data;
    }
  }
  void* decoded = nullptr;
  // Bounded by the block the arrangement was loaded into, as a group's pieces are. Where no
  // lookup knows that block its end is unknown too, and the song is not read at all.
  const uint64_t size = salPCBlockSize(input);
  if (size == SND_PC_SIZE_UNKNOWN) {
    std::fprintf(stderr, "[kaisyn] song at %p lies in no block the size lookups know: not played\n", input);
    return nullptr;
  }
  if (!salPCDecodeArrangement(SND_PC_SPAN{input, size}, &decoded, nullptr, nullptr)) return nullptr;
  auto* node = static_cast<PCSong*>(salPCHostMalloc(sizeof(PCSong)));
  if (node == nullptr) {
    salPCHostFree(decoded);
    return nullptr;
  }
  *node = PCSong{songs, input, decoded, 1};
  songs = node;
  return decoded;
}

void salPCReleaseSong(void* data) {
  if (data == nullptr) return;
  for (PCSong** link = &songs; *link != nullptr; link = &(*link)->next) {
    PCSong* s = *link;
    if ((s->data == data || s->source == data) && s->references > 0) {
      if (--s->references == 0) unlink_and_free(link);
      return;
    }
  }
}

void salPCCollectSongs(void) {
  for (PCSong** link = &songs; *link != nullptr;) {
    if ((*link)->references == 0) {
      unlink_and_free(link);
    } else {
      link = &(*link)->next;
    }
  }
}

}  // extern "C"
