// The move viewer's failure bits, apart from the viewer so that every program with the
// sequence code can report to it without taking the viewer in.
#include "game/main.h"
#include "kx/kx_gapp.h"
#include "sequence/waza_viewer.h"

extern "C" {

WazaViewerState wazaViewerState = {};

void wazaViewerSetErrorFlag(u32 bits) {
  if (KXgetVersionMinor() == 2) wazaViewerState.errors |= bits;
}

}  // extern "C"
