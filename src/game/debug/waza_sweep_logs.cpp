// The sweep's per-frame model log: each owner's model and the entries of its sequence, so
// that two runs of one item can be compared line by line. Entries are followed through
// their own links, at most 128 a sequence, so that a broken list cannot hang the game.
#include <stdio.h>

#include "debug/waza_sweep.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "kx/kx_uses.h"
#include "moves/waza_effect.h"
#include "particle/particle.h"
#include "particle/ps_types.h"
#include "pelorin/os_stubs.h"
#include "sequence/waza_sequence.h"

namespace {

constexpr int kEntriesMax = 128;
bool g_model_log = false;

// A vector as "%.3f,%.3f,%.3f" in a buffer of the caller's.
const char* vec(char (&out)[48], f32 x, f32 y, f32 z) {
  // Text that doesn't fit is cut at 47 characters. The returned pointer is the caller's own
  // buffer, so the result lives as long as that buffer does.
  snprintf(out, sizeof out, "%.3f,%.3f,%.3f", x, y, z);
  return out;
}
const char* vec(char (&out)[48], const KXvec& v) { return vec(out, v.x, v.y, v.z); }
const char* vec(char (&out)[48], const Vec& v) { return vec(out, v.x, v.y, v.z); }

// Prints one entry of kind 2. An entry without a model still gets a line with its times and state,
// so the moment a model appears can be seen in the log.
void model_entry(uint32_t now, int i, const WazaSequenceNode& n) {
  const auto* m = kx_ptr<KXmodel>(n.model);
  if (m == nullptr) {
    OSReport("[waza_modellog] f=%u owner %d entry key %d model: none (start %d time %d state %u)\n", now, i, n.linkKey,
             n.startTime, n.currentTime, u32(n.runtimeState));
    return;
  }
  // One buffer for each vector: all three texts are made before OSReport formats any of them, so a
  // shared buffer would print one vector three times.
  char p[48], r[48], s[48];
  OSReport(
      "[waza_modellog] f=%u owner %d entry key %d model %p renderJObj %p alt %p pos %s rot %s scale %s anim %d/%u "
      "frame %.2f end %.2f rate %.2f flags 0x%08X override %d->%p part %d visible %d | entry start %d time %d "
      "state %u flags 0x%X pos type %d anim entry %d restore %d part %d attached %d\n",
      now, i, n.linkKey, static_cast<const void*>(m), static_cast<const void*>(m->renderJObj),
      static_cast<const void*>(m->renderJObjAlt), vec(p, m->position), vec(r, m->rotation), vec(s, m->scale),
      s32(m->animIndex), m->animCount, m->animFrame, m->animEndFrame, m->animRate, m->flags,
      m->u.attach.transformOverride, static_cast<const void*>(m->u.attach.attachmentModel),
      m->u.attach.attachmentPartIndex, (m->flags >> 1) & 1, n.startTime, n.currentTime, u32(n.runtimeState), n.flags,
      n.positionType, n.u.model.anim, n.u.model.carry, n.partIndex, n.attached);
}

// Prints one entry of kind 3: the particle node, and the generator behind it when there is one.
void particle_entry(uint32_t now, int i, const WazaSequenceNode& n) {
  const auto* node = kx_ptr<FieldParticleNode>(n.u.particle.node);
  if (node == nullptr) {
    OSReport(
        "[waza_modellog] f=%u owner %d entry key %d particle: none (linked key %d flags 0x%X start %d time %d "
        "state %u)\n",
        now, i, n.linkKey, n.linkedEntryKey, n.flags, n.startTime, n.currentTime, u32(n.runtimeState));
    return;
  }
  // The generator's texts start empty, so they print as nothing when there is no generator or no
  // placement to read.
  char local[48], placed[48], gp[48] = "", gr[48] = "", gs[48] = "", ga[48] = "";
  const KPL_Generator* g = node->generator;
  if (g != nullptr) {
    vec(gp, g->pos);
    vec(gr, g->rot);
    vec(gs, g->scale);
    // The placement is optional even on a live generator; without it the "appsrt" label stands
    // with an empty value.
    if (g->appsrt != nullptr) vec(ga, g->appsrt->translate);
  }
  const bool has = g != nullptr;
  // The nine text slots after the generator pointer take four pairs of label and value and a last
  // empty one. Every read through g is guarded by has, so a node without a generator prints zeros
  // and a null joint.
  OSReport(
      "[waza_modellog] f=%u owner %d entry key %d particle node %p active %u state %d linked key %d flags 0x%X "
      "mode 0x%X emitter %d local %s transformed %s link model 0x%08X part %u | generator %p%s%s%s%s%s%s%s%s%s id "
      "%u link %u jobj %p child %u | entry start %d time %d state %u pos type %d\n",
      now, i, n.linkKey, static_cast<const void*>(node), u32(node->active), node->transform_state, n.linkedEntryKey,
      n.flags, n.u.particle.mode, n.u.particle.emitter, vec(local, node->local_position),
      vec(placed, node->transformed_position), node->field_48, node->field_4C, static_cast<const void*>(g),
      has ? " pos " : "", gp, has ? " rot " : "", gr, has ? " scale " : "", gs, has ? " appsrt " : "", ga, "",
      has ? u32(g->idnum) : 0u, has ? u32(g->linkNo) : 0u, has ? static_cast<const void*>(g->jobj) : nullptr,
      has ? psGetParticleChildCount(const_cast<KPL_Generator*>(g)) : 0u, n.startTime, n.currentTime,
      u32(n.runtimeState), n.positionType);
}

}  // namespace

// Any nonzero value turns the log on. The flag is only read by the sweep's thread, which decides
// each frame whether to call the log below.
void pc_waza_sweep_set_model_log(int on) { g_model_log = on != 0; }
bool pc_waza_sweep_model_log_on() { return g_model_log; }

// Takes the two owner slots, attacker first. An empty slot is passed over, so a frame may have
// lines for one side only.
void pc_waza_sweep_log_models(uint32_t now, void* const owners[2]) {
  static const char* const kSides[2] = {"attacker", "target"};
  for (int i = 0; i < 2; ++i) {
    const auto* o = static_cast<const WazaEffect*>(owners[i]);
    if (o == nullptr) continue;
    // The running sequence comes first; when none runs, the head of the owner's list is logged
    // instead, so entries show up before and after playing too.
    const WazaSequence* s = kx_ptr<WazaSequence>(o->currentSequence != 0 ? o->currentSequence : o->sequenceList);
    // Written before the sequence is tested, so an owner without any sequence, such as a target
    // that loaded no move, still has its model logged.
    if (const auto* m = kx_ptr<KXmodel>(o->model)) {
      char p[48], r[48];
      OSReport("[waza_modellog] f=%u owner %d (%s) vexlorn model %p pos %s rot %s anim %u frame %.2f override %d\n",
               now, i, kSides[i], static_cast<const void*>(m), vec(p, m->position), vec(r, m->rotation), m->animIndex,
               m->animFrame, m->u.attach.transformOverride);
    }
    if (s == nullptr) continue;
    int count = 0;
    // Entries of other kinds print nothing but still count towards the limit, as the limit is
    // there to end the walk.
    for (const WazaSequenceNode* n = kx_ptr<WazaSequenceNode>(s->firstNode); n != nullptr && count < kEntriesMax;
         n = kx_ptr<WazaSequenceNode>(n->next), ++count) {
      if (n->kind == 2) model_entry(now, i, *n);
      else if (n->kind == 3) particle_entry(now, i, *n);
    }
  }
}
