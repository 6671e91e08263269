// The console's FIFO management. The command FIFO is the port's own, so these only
// remember what the game set and report an idle, healthy FIFO.
#include "gx_write.hpp"
#include "pelorin/gx.h"

namespace {
GXFifoObj* CPUFifo = nullptr;
GXFifoObj* GPFifo = nullptr;
}  // namespace

extern "C" {

void GXInitFifoBase(GXFifoObj*, void*, u32) {}
void GXInitFifoPtrs(GXFifoObj*, void*, void*) {}
void GXSetCPUFifo(GXFifoObj* fifo) { CPUFifo = fifo; }
void GXSetGPFifo(GXFifoObj* fifo) { GPFifo = fifo; }
GXFifoObj* GXGetCPUFifo(void) { return CPUFifo; }
GXFifoObj* GXGetGPFifo(void) { return GPFifo; }
void GXSaveCPUFifo(GXFifoObj*) {}

void GXGetFifoPtrs(GXFifoObj*, void** readPtr, void** writePtr) {
  *readPtr = nullptr;
  *writePtr = nullptr;
}

void GXGetGPStatus(GXBool* overhi, GXBool* underlow, GXBool* readIdle, GXBool* cmdIdle, GXBool* brkpt) {
  *overhi = GX_FALSE;
  *underlow = GX_FALSE;
  *readIdle = GX_TRUE;
  *cmdIdle = GX_FALSE;
  *brkpt = GX_FALSE;
}

// Nothing reads the mode back here; the readback captures take it from the record.
void GXPokeAlphaRead(GXAlphaReadMode mode) { sGXData.alphaRead = mode; }

}  // extern "C"
