// Stand-ins of the graphics layer's game data (kx/kx_gfx_tables.h) whose place in the main
// executable is not known yet: the log lines are plain descriptions until the game's own
// texts are read.
#include "doredo/standin.h"
#include "kx/kx_gfx_tables.h"

extern "C" {

VASK_STANDIN KXgfxTexts kx_gamedata_gfx_texts = {
    "KXgfx: no memory for the state\n",
    "KXgfx: state at %08X, %d bytes\n",
    "KXgfx: matrix stack full\n",
    "KXgfx: matrix stack empty\n",
    "KXgfx: no matrix slot %d\n",
    "KXtexture: format %d unknown (%d x %d)\n",
    "KXtexture: %d x %d aligned to %d x %d\n",
};

VASK_STANDIN KXmodelTexts kx_gamedata_model_texts = {
    "KXmaterial: pool %08X full (material object %08X)\n",
    "KXmaterial: pixel-engine description replaced twice\n",
    "KXmaterial: environment map without a texture\n",
    "KXmaterial: environment map format %d refused\n",
    "KXpart: part %d already overridden\n",
    "KXpart: no override left for part %d\n",
    "KXpart: joint chain too long\n",
};
}  // extern "C"
