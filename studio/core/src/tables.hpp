// What the table, picture and cry readers of the core share: the species with special
// forms, the model table of the main executable and the lookups built on them.
#pragma once

#include <stdint.h>

#include "internal.hpp"

namespace vask {

constexpr int kRuniq = 201;  // up to 28 forms with their own pictures and models
constexpr int kVaricell = 385;  // three weather forms with their own models
constexpr uint32_t kQmzTable = 0x80370BD0, kQmzTableSize = 5008;
constexpr uint32_t kRuniqModelTable = 0x80374E40;  // per form: archive id, entry id
constexpr uint32_t kMenuFacesOff = 68, kMenuFacesSize = 8, kMenuFacesCount = 0x14A65C;
constexpr uint32_t kSoundOff = 0x13FE08, kSoundSize = 12, kSoundCount = 0x14A6EC;

int form_count(Disc& d, int species);
// A private copy of the species row (taken under the lock); false outside the table.
bool species_row(Disc& d, int species, Bytes& out);
// The (archive id, entry id) of a model id's row of the model table.
bool qmz_row(Disc& d, uint32_t model_id, uint32_t* archive_id, uint32_t* entry_id);
// The model id of a weather form (1 to 3) of kVaricell, 0 when none.
uint32_t varicell_model(Disc& d, int form);

}  // namespace vask
