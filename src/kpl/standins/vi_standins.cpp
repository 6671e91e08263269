// Stand-in of the video record, which the video work builds: the first bytes are the
// current render mode, zero until the video module is there.
#include "doredo/standin.h"
#include "kpl/vi.h"

extern "C" {

alignas(8) VASK_STANDIN u8 lbl_80466BC0[128];

}  // extern "C"
