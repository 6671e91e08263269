// The graphics layer's game data that the build fills from the player's main executable:
// the switch that catches models up on 30-frame animations and the environment map's
// texture description, both at their console addresses, and the texts of its log lines,
// found where the functions that log them form their addresses.
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"

extern "C" {

u8 lbl_80478AF8;
// Big-endian, as the material code copies it into a material.
u8 lbl_803154E4[92];
// Null where the disc's code gives no text: the line logs its own then.
KXgfxTexts kx_gamedata_gfx_texts;
KXmodelTexts kx_gamedata_model_texts;

}  // extern "C"

VASK_DATA_PLAIN(lbl_80478AF8, 0x80478AF8, 1);
VASK_DATA_PLAIN(lbl_803154E4, 0x803154E4, 92);

VASK_DATA_TEXTS(kx_gamedata_gfx_texts);
// The start-up's failure line, then its completion line.
VASK_DATA_TEXT(kx_gamedata_gfx_texts, 0, initFailed, KXgfxInit, 1);
VASK_DATA_TEXT(kx_gamedata_gfx_texts, 8, initDone, KXgfxInit, 2);
VASK_DATA_TEXTS(kx_gamedata_model_texts);
