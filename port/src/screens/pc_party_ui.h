// Party-screen portraits without the pop-in: the game asks the disc for each party face when
// the screen opens and draws each only once it has arrived. With "smooth_party_screen" on,
// the face archive is kept in memory from start-up and faces still loading are drawn from
// it until the game's own arrive; when a face can't be made that way, all faces are held
// back and shown together (at most 120 retraces). The archive comes from the disc, so its
// walk and the stand-in textures made from it are kept apart from the disc read, to be
// checked and fuzzed on bytes alone. Game thread only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace pc_party_ui {

// Keeps `arc` as the face archive and indexes its usable entries by resource id (a later
// entry of an id replaces an earlier one; a damaged one is left out); answers how many ids
// it holds. Bytes that are no archive are kept with no entries.
size_t take_archive(std::vector<uint8_t> arc);

// The stand-in texture of a resource id, made once from the kept archive through the
// game's texture_load over a low-memory copy of the entry's file data; null when the id
// has no entry, its data is shorter than a texture header, or the game refuses it.
void* stand_in(uint32_t id);

// Forgets the archive, the stand-ins (their low-memory copies are given back, so no game
// texture may still use them), the comparison marks, the party screen's state and the
// switches read from the environment. For tests, fuzz runs and benchmarks.
void reset();

}  // namespace pc_party_ui
