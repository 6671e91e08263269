// The scene graph's answers to frame smoothing: a drawn piece's model (its root joint, so
// that one jumped piece can snap its whole model) and the matrix slots the piece loads, and
// a camera's projection type for the camera log.
#include "smooth/smooth_services.h"

#include <string.h>

#include "kpl/cobj.h"
#include "kpl/types.h"
#include "kx/kx_gfx.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/smooth.h"

namespace {

// Parent links are followed this far at most: a broken chain must not hang a draw.
constexpr int kMaxParentSteps = 256;
constexpr int kMaxSlots = 10;
// The request buffer's command that hands a recorded tag to the 2D hook on replay.
constexpr u32 kVask2DTagCommand = 126;

int projection_type(const void* camera) {
  return camera != nullptr ? KPL_CObjGetProjectionType(static_cast<const KPL_CObj*>(camera)) : -1;
}

const PcSmoothGameServices kServices = {pc_smooth_model_info, projection_type};

}  // namespace

extern "C" {

int pc_smooth_model_info(const void* joint, const void* polygon, const void** root) {
  const KPL_JObj* top = static_cast<const KPL_JObj*>(joint);
  for (int i = 0; top != nullptr && top->parent != nullptr && i < kMaxParentSteps; ++i) top = top->parent;
  if (root != nullptr) *root = top;
  if (polygon == nullptr) return 0;
  const KPL_PObj* p = static_cast<const KPL_PObj*>(polygon);
  switch (p->flags & POBJ_TYPE_MASK) {
    case POBJ_SKIN: return p->u.jobj != nullptr ? 3 : 1;
    case POBJ_ENVELOPE: {
      // One matrix slot per envelope of the list.
      int slots = 0, n = 0;
      for (const KPL_SList* e = p->u.envelope_list; e != nullptr && n < kMaxSlots; e = e->next, ++n) slots |= 1 << n;
      return slots;
    }
    default: return 1;
  }
}

void pc_smooth_game_register(void) { pc_smooth_register_game_services(&kServices); }

void pc_vask_2d_tag(int32_t kind, uint32_t variant, uint32_t id, float value) {
  if (VaskHook_2DPiece == nullptr || kxgfxState == nullptr) return;
  u32 bits = 0;
  memcpy(&bits, &value, sizeof bits);
  if (kxgfxState->recordMode == 1) {
    (void)gfxRecordCommand(kVask2DTagCommand, 4, static_cast<u32>(kind), variant, id, bits);
    return;
  }
  VaskHook_2DPiece(static_cast<u32>(kind), variant, id, bits);
}

}  // extern "C"
