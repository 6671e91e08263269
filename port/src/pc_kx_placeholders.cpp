// Stand-ins for engine and scene-graph pieces that the host routines call but that are
// not built yet. Every definition here is a placeholder, weak so that the real one
// replaces it as soon as it exists; delete each when its owner lands.
#include "pc_host_routines.h"
#include "pc_kx_thread_host.h"

#define PC_KX_PLACEHOLDER __attribute__((weak))

extern "C" {

// Placeholder: the engine's thread table and scheduler state.
PC_KX_PLACEHOLDER KXThread* _threadList = nullptr;
PC_KX_PLACEHOLDER int32_t _maxThreads = 20;
PC_KX_PLACEHOLDER uint32_t _activeThread = 0;
PC_KX_PLACEHOLDER uint32_t _threadRegStatePtr = 0;
PC_KX_PLACEHOLDER uint32_t _destRegStatePtr = 0;

// Placeholder: the engine's thread end. Records the result in the running record and
// yields; the run list does not exist yet.
PC_KX_PLACEHOLDER void fn_800F0F4C(uint32_t result) {
  KXThread* const record = reinterpret_cast<KXThread*>(static_cast<uintptr_t>(_activeThread));
  if (record != nullptr) {
    record->result = result;
    record->finished = 1;
  }
  _threadSwitch();
}

// Placeholder: the engine's scratch-memory state.
PC_KX_PLACEHOLDER uint32_t _scratchPadBase = 0;
PC_KX_PLACEHOLDER uint32_t lbl_8047ABD8 = 0;
PC_KX_PLACEHOLDER uint32_t _blockMap = 0;
PC_KX_PLACEHOLDER KXscratchAllocation _blockTable[32];
PC_KX_PLACEHOLDER uint8_t _scratchInvalid = 0;

// Placeholder: the engine's math set-up and cosine table.
PC_KX_PLACEHOLDER void fn_800E0C78(void) {}
PC_KX_PLACEHOLDER void KXmathInitCosTable(void) {}

// Placeholder: the scene-graph library's panic context.
PC_KX_PLACEHOLDER OSContext lbl_80465080;

}  // extern "C"
