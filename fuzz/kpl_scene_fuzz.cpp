// Fuzz target: the whole scene graph on any bytes. The bytes are parsed as an archive; when
// it is accepted, the joint tree named "scene" (else the one at the start of its data
// block) is loaded with its display objects, materials, textures, polygons and reference
// objects, the animation named "anim" (if there is one) is attached, and the tree is
// animated for three frames and drawn into the recording GX handler each frame, with the move
// viewer's polygon logs on. The library's own stops (assertions and panics on data it
// refuses) end the input; anything the sanitizers see is a finding. The archive and
// everything the library allocates lie in the low-memory area below 4 GB.
#include <setjmp.h>

#include <cstddef>
#include <cstdint>

#include "doredo/gx/fifo.hpp"
#include "fuzz_low_memory.h"
#include "fuzz_scene_engine.h"
#include "kpl/aobj.h"
#include "kpl/archive.h"
#include "kpl/class.h"
#include "kpl/dobj.h"
#include "kpl/engine.h"
#include "kpl/jobj.h"
#include "kpl/mobj.h"
#include "kpl/mtx.h"
#include "kpl/pobj.h"
#include "kpl/robj.h"
#include "kpl/shadow.h"
#include "kpl/texp.h"
#include "vask/bridge/debug.h"

namespace {

void start_library() {
  vaskfuzz::scene_engine_install();
  KPL_ListInitAllocData();
  KPL_IDInitAllocData();
  KPL_IDSetup();
  KPL_VecInitAllocData();
  KPL_MtxInitAllocData();
  KPL_FObjInitAllocData();
  KPL_AObjInitAllocData();
  KPL_RObjInitAllocData();
  KPL_RenderInitAllocData();
  KPL_ZListInitAllocData();
  KPL_ShadowInitAllocData();
  KPL_PObjInitAllocData();
}

// The move viewer's polygon logs, on as when the viewer runs: every matrix they are given is
// read whole, so that a matrix pointer into nothing is found.
volatile float g_sink = 0.0f;
void read_matrix(const float* m) {
  if (m == nullptr) return;
  for (int i = 0; i < 12; ++i) g_sink = g_sink + m[i];
}
void drawmtx_log(u32, const void*, s32, const void*, const float* view, const float* model, const float* skin,
                 const float* loaded) {
  read_matrix(view);
  read_matrix(model);
  read_matrix(skin);
  read_matrix(loaded);
}
void texlog_log(const void*, const void*, u32) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static vaskfuzz::LowMemory memory;
  vaskfuzz::scene_memory = &memory;
  doredo::gx::fifo::init();
  pc_waza_viewer_drawmtx_log = drawmtx_log;
  pc_waza_viewer_texlog_log = texlog_log;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 32 || size > (1u << 20)) return 0;
  vaskfuzz::scene_memory->reset();
  uint8_t* buffer = vaskfuzz::scene_memory->block(size, 32, data);
  static bool dropping = false;
  if (setjmp(vaskfuzz::scene_stop) != 0) {
    // A stop in the middle of a draw leaves this input's joint, display object and material
    // current; the next input reuses their memory, so they are let go now, while it still
    // holds them (the game never gets here: a stop ends it).
    if (!dropping) {
      dropping = true;
      KPL_JObjSetCurrent(nullptr);
    }
    dropping = false;
    KPL_DObjSetCurrent(nullptr);
    KPL_MObjSetCurrent(nullptr);
    doredo::gx::fifo::clear_buffer();
    return 0;
  }
  start_library();
  KPL_Archive archive;
  if (KPL_ArchiveParse(&archive, buffer, static_cast<u32>(size)) != 0) return 0;
  const void* scene = KPL_ArchiveGetPublicAddress(&archive, "scene");
  KPL_JObj* root = KPL_JObjLoadJoint(static_cast<const KPL_Joint*>(scene != nullptr ? scene : archive.data));
  if (root == nullptr) return 0;
  const auto* anim = static_cast<const KPL_AnimJoint*>(KPL_ArchiveGetPublicAddress(&archive, "anim"));
  if (anim != nullptr) fn_801A2B5C(root, anim, nullptr, nullptr);
  KPL_JObjReqAnimAll(root, 0.0f);
  Mtx view;
  C_MTXTrans(view, 0.0f, 0.0f, -20.0f);
  for (int frame = 0; frame < 3; ++frame) {
    KPL_JObjAnimAll(root);
    KPL_JObjDispAll(root, view, KPL_TRSP_ALL, 0);
    doredo::gx::fifo::clear_buffer();
  }
  return 0;
}
