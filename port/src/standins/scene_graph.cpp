// Stand-in of the scene-graph library's panic context, which the host routines clear
// (pc_host_routines.h).
#include "doredo/standin.h"
#include "pc_host_routines.h"

extern "C" {

VASK_STANDIN OSContext lbl_80465080;

}  // extern "C"
