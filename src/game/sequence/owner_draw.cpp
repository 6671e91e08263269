// Drawing an owner by itself, for menus and scenes that show a creature outside the battle
// scene's own passes: its model, the models its playing sequences carry and the particles,
// group by group and pass by pass as the scene draws them, so that the layering matches.
#include "kx/kx_camera.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "kpl/cobj.h"
#include "moves/move_scripts.h"
#include "sequence_internal.h"

namespace {

using namespace seqsys;

constexpr u32 kPasses[3] = {0x10, 0x1000, 0x2000};

bool in_group(void* model, u32 group) { return model != nullptr && fn_800E3CBC(model) == group; }

bool running(const WazaSequenceNode* n) {
  return n->runtimeState == WAZA_NODE_RUNNING || n->runtimeState == WAZA_NODE_HOLDING;
}

void draw_particles(u32 pass, u32 group) {
  KXcamera* camera = KXcameraGetActiveCamera();
  if (camera == nullptr || camera->cobj == nullptr || !KPL_CObjSetCurrent(camera->cobj)) return;
  kxParticleDraw(pass, u8(group));
  KPL_CObjEndCurrent();
}

}  // namespace

extern "C" {

void wazaSequenceOwnerDrawAttached(WazaSequence* s, u32 pass, u32 group) {
  if (s == nullptr) return;
  for (WazaSequenceNode* n = node_at(s->firstNode); n != nullptr; n = node_at(n->next)) {
    if (n->kind != 2 || !running(n)) continue;
    void* model = at<void>(n->model);
    if (in_group(model, group)) KXmodelDrawModel(model, pass);
  }
}

void wazaSequenceOwnerDraw(void* owner) {
  auto* o = static_cast<WazaEffect*>(owner);
  if (o == nullptr) return;
  void* model = model_of(o);
  if (model != nullptr) fn_800EC134(model);
  for (u32 group = 0; group < 2; ++group) {
    for (u32 pass : kPasses) {
      if (in_group(model, group)) KXmodelDrawModel(model, pass);
      for (WazaSequence* s = at<WazaSequence>(o->sequenceList); s != nullptr; s = at<WazaSequence>(s->previous)) {
        if (s->active) wazaSequenceOwnerDrawAttached(s, pass, group);
      }
      draw_particles(pass, group);
    }
  }
}

}  // extern "C"
