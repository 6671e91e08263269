// Stand-ins of the handheld link's opponent (link/link.h): no handheld brings a trainer,
// so the held trainer data id matches none and there is no line and no name.
#include "doredo/standin.h"
#include "link/link.h"

extern "C" {

VASK_STANDIN u16 fn_800896B8(void) { return 0xFFFF; }
VASK_STANDIN u32 fn_800896C0(void) { return 0; }
VASK_STANDIN const u16* fn_800896C8(void) { return nullptr; }

}  // extern "C"
