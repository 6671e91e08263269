// Stand-in of the texture replacement packs (pc_smooth.h): a pack registers nothing.
#include "doredo/standin.h"
#include "pc_smooth.h"

extern "C" {

VASK_STANDIN size_t pc_texture_pack_register(const char*) { return 0; }

}  // extern "C"
