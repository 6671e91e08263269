// The graphics layer's game data that the build fills from the player's main executable:
// the switch that catches models up on 30-frame animations and the environment map's
// texture description, both at their console addresses.
#include "kx/data_decl.h"
#include "kx/kx_gfx_tables.h"

extern "C" {

u8 lbl_80478AF8;
// Big-endian, as the material code copies it into a material.
u8 lbl_803154E4[92];

}  // extern "C"

VASK_DATA_PLAIN(lbl_80478AF8, 0x80478AF8, 1);
VASK_DATA_PLAIN(lbl_803154E4, 0x803154E4, 92);
