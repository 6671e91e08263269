// Stand-ins for engine and scene-graph pieces that the host routines call but that are
// not built yet. Every definition here is a placeholder, weak so that the real one
// replaces it as soon as it exists; delete each when its owner lands.
#include "pc_host_routines.h"

#define PC_KX_PLACEHOLDER __attribute__((weak))

extern "C" {

// Placeholder: the scene-graph library's panic context.
PC_KX_PLACEHOLDER OSContext lbl_80465080;

}  // extern "C"
