// Diagnostics of models for chasing animation and material faults in rooms and menus: the
// room models that scripts animate are remembered and their joint trees and materials
// logged, frame by frame when asked, and one material can be watched for writes.
#include <stdio.h>
#include <stdlib.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "kpl/aobj.h"
#include "kpl/mobj.h"
#include "kpl/tobj.h"
#include "kpl/types.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/crash.h"

// Logs the state of models on request and can set one memory watch. pc_mapobj_debug, switched on
// by VASK_MAPOBJ_LOG, remembers a model in a table of eight and prints its joint tree.
// pc_mapobj_tick then goes through that table with the frame number, prints materials inside the
// VASK_MAPOBJ_FRAMES range and arms the watch from the VASK_MAPOBJ_ARM frame on. With the first
// switch unset the table stays empty, so the other two have nothing to work on.
// pc_model_debug_print needs neither switch nor table.
void* pc_console_cadence_model = nullptr;
u32 pc_console_cadence_frame = 0;
void* pc_menumodel_watch = nullptr;

namespace {

constexpr u32 kActive = 1u << 0;
constexpr u32 kRootNullAdded = 1u << 17;
// The only object id that arm() looks for in the table.
constexpr u32 kArmObject = 0x591003;
// Levels 0 to 7 are printed. The limit also bounds the recursion of pcModelWalkJoints.
constexpr int kMaxLevels = 8;

// The model pointer is borrowed from the pool and can outlive its model, so the frame-by-frame
// code asks live() before following it.
struct Tracked {
  u32 id;
  KXmodel* model;
  u32 anim;
};

// `read` and `framesRead` say that the environment has been looked at, `next` is the table place
// to be overwritten next, `last` of 0 means no frame range, and `armFrame` of -1 means no watch
// was asked for.
struct MapobjLog {
  bool read = false;
  bool on = false;
  Tracked table[8] = {};
  u32 next = 0;
  bool framesRead = false;
  u32 first = 0, last = 0;
  s64 armFrame = -1;
  bool armed = false;
};
MapobjLog s_log;

// The environment is read at the first call and the answer kept, so later changes have no effect.
// Being set is enough; the value does not matter, so even "0" switches the log on.
bool log_on() {
  if (!s_log.read) {
    s_log.read = true;
    s_log.on = getenv("VASK_MAPOBJ_LOG") != nullptr;
  }
  return s_log.on;
}

void read_frames() {
  if (s_log.framesRead) return;
  s_log.framesRead = true;
  if (const char* v = getenv("VASK_MAPOBJ_FRAMES")) {
    char* end = nullptr;
    s_log.first = u32(strtoul(v, &end, 10));
    // "120-180" gives first 120 and last 180. "120" alone gives 120 for both, which logs that
    // single frame.
    s_log.last = (end != nullptr && *end == '-') ? u32(strtoul(end + 1, nullptr, 10)) : s_log.first;
  }
  if (const char* v = getenv("VASK_MAPOBJ_ARM")) s_log.armFrame = s64(strtoul(v, nullptr, 10));
}

// A remembered model freed since is skipped: its pool record no longer holds a tree.
bool live(const Tracked& t) { return t.model != nullptr && (t.model->flags & kActive) != 0; }

// When a null joint was put above the loaded tree, the loaded root is its child; KXmodelClone
// makes the same step.
KPL_JObj* loaded_root(const KXmodel* m) {
  KPL_JObj* r = m->renderJObj;
  if (r != nullptr && (m->flags & kRootNullAdded)) r = r->child;
  return r;
}

// The joint tree, 2 spaces deeper per level; joints of the spline or particle kind carry
// no display objects.
void pcModelWalkJoints(KPL_JObj* j, int level) {
  // Siblings are taken by the loop and children by recursion, so a long row of siblings costs no
  // stack. Branches deeper than the limit are left out without a notice.
  for (; j != nullptr && level < kMaxLevels; j = j->next) {
    const int indent = level * 2;
    OSReport("[mapobj]   %*sjobj %p flags 0x%08X aobj %p\n", indent, "", static_cast<void*>(j), unsigned(j->flags),
             static_cast<void*>(j->aobj));
    // For the other kinds the union `u` does not hold a display object list, so following `u.dobj`
    // would read something else as one.
    if ((j->flags & (JOBJ_SPLINE | JOBJ_PTCL)) == 0) {
      for (KPL_DObj* d = j->u.dobj; d != nullptr; d = d->next) {
        KPL_MObj* mo = d->mobj;
        OSReport("[mapobj]   %*s dobj %p aobj %p mobj %p mat %p maobj %p\n", indent, "", static_cast<void*>(d),
                 static_cast<void*>(d->aobj), static_cast<void*>(mo),
                 mo != nullptr ? static_cast<void*>(mo->mat) : nullptr,
                 mo != nullptr ? static_cast<void*>(mo->aobj) : nullptr);
        // A display object may lack a material object; its line is still printed, with null
        // pointers, and the texture loop does not run.
        for (KPL_TObj* t = mo != nullptr ? mo->tobj : nullptr; t != nullptr; t = t->next)
          OSReport("[mapobj]   %*s  tobj %p imagedesc %p tlut %p imagetbl %p tluttbl %p aobj %p\n", indent, "",
                   static_cast<void*>(t), static_cast<void*>(t->imagedesc), static_cast<void*>(t->tlut),
                   static_cast<const void*>(t->imagetbl), static_cast<void*>(t->tluttbl), static_cast<void*>(t->aobj));
      }
    }
    pcModelWalkJoints(j->child, level + 1);
  }
}

const void* tex_anim_list(const KXmodel* m) {
  if (m->resource == nullptr) return nullptr;
  // Byte 8 is the third big-endian word of the resource, the same one model_load counts texture
  // animations from. An address of 0 means there is no list.
  const u32 address = doredo::load_be32(reinterpret_cast<const u8*>(m->resource) + 8);
  return address != 0 ? kx_ptr<const void>(address) : nullptr;
}

// Builds one log line per model and frame from several reports, with the line break only at the
// very end, so that frames can be compared line by line.
void log_materials(const Tracked& t, u32 frame) {
  const KXmodel* m = t.model;
  OSReport("[mapmat] %u obj %u anim %u frame %g end %g type %u flags 0x%08X:", unsigned(frame), unsigned(t.id),
           unsigned(t.anim), double(m->texAnimFrame), double(m->texAnimEndFrame), unsigned(m->texAnimType),
           unsigned(m->flags));
  KPL_JObj* root = loaded_root(m);
  // Takes only the direct children of the loaded root; display objects on the root itself or
  // further down are not listed.
  for (KPL_JObj* j = root != nullptr ? root->child : nullptr; j != nullptr; j = j->next) {
    if (j->flags & (JOBJ_SPLINE | JOBJ_PTCL)) continue;
    for (KPL_DObj* d = j->u.dobj; d != nullptr; d = d->next) {
      const KPL_MObj* mo = d->mobj;
      if (mo == nullptr) continue;
      OSReport(" [rm 0x%08X", unsigned(mo->rendermode));
      if (const KPL_Material* mat = mo->mat)
        OSReport(" amb %02X%02X%02X%02X dif %02X%02X%02X%02X spec %02X%02X%02X%02X alpha %g", mat->ambient.r,
                 mat->ambient.g, mat->ambient.b, mat->ambient.a, mat->diffuse.r, mat->diffuse.g, mat->diffuse.b,
                 mat->diffuse.a, mat->specular.r, mat->specular.g, mat->specular.b, mat->specular.a,
                 double(mat->alpha));
      OSReport(" maobj %p", static_cast<void*>(mo->aobj));
      if (mo->aobj != nullptr) {
        OSReport(" frame %g end %g", double(mo->aobj->curr_frame), double(mo->aobj->end_frame));
        int n = 0;
        // At most four curves are shown, which keeps the line short.
        for (KPL_FObj* f = mo->aobj->fobj; f != nullptr && n < 4; f = f->next, ++n)
          OSReport(" fobj %p type %u", static_cast<void*>(f), unsigned(f->obj_type));
      }
      OSReport("]");
    }
  }
  OSReport("\n");
}

// Once, at the asked frame: the second display object of the watched room object has its
// material watched for writes and its material animation's curves traced.
void arm(u32 frame) {
  // The negative test has to come before the cast to u64, where -1 would turn into a huge frame
  // number. The frame test is "from then on", so if the object is not there yet, each later tick
  // tries again.
  if (s_log.armed || s_log.armFrame < 0 || frame < u64(s_log.armFrame)) return;
  for (const Tracked& t : s_log.table) {
    if (!live(t) || t.id != kArmObject) continue;
    KPL_JObj* root = loaded_root(t.model);
    // Counts display objects across all the joints visited in this model, not per joint: with one
    // on each of two joints, the second joint's is number 2.
    int seen = 0;
    for (KPL_JObj* j = root != nullptr ? root->child : nullptr; j != nullptr; j = j->next) {
      if (j->flags & (JOBJ_SPLINE | JOBJ_PTCL)) continue;
      for (KPL_DObj* d = j->u.dobj; d != nullptr; d = d->next) {
        // The count goes up even when the object is passed over, so if the second one has no
        // material, no other takes its place.
        if (++seen != 2 || d->mobj == nullptr || d->mobj->mat == nullptr) continue;
        s_log.armed = true;
        // Watches the first 4 bytes of the material. The curves can be traced only if the material
        // has an animation, but the watch is set either way.
        pc_crash_watch_add(reinterpret_cast<uintptr_t>(d->mobj->mat), 4);
        if (d->mobj->aobj != nullptr) pc_watch_fobj = d->mobj->aobj->fobj;
        OSReport("[mapobj] armed at frame %u: material %p\n", unsigned(frame), static_cast<void*>(d->mobj->mat));
        return;
      }
    }
  }
}

}  // namespace

void pc_mapobj_debug(u32 id, void* model, u32 anim, const char* reason) {
  if (!log_on() || model == nullptr) return;
  auto* m = static_cast<KXmodel*>(model);
  Tracked* slot = nullptr;
  // An object seen before keeps its place and gets the new model and animation, so one id does not
  // fill the table.
  for (Tracked& t : s_log.table)
    if (t.model != nullptr && t.id == id) slot = &t;
  if (slot == nullptr) {
    slot = &s_log.table[s_log.next];
    // Places are reused in a circle: the ninth new id replaces the first.
    s_log.next = (s_log.next + 1) % 8;
  }
  *slot = {id, m, anim};
  OSReport("[mapobj] %s object %u anim %u: model %p resource %p texAnims %p texAnim %u/%u flags 0x%08X\n",
           reason != nullptr ? reason : "", unsigned(id), unsigned(anim), model, static_cast<const void*>(m->resource),
           tex_anim_list(m), unsigned(m->texAnimIndex), unsigned(m->texAnimCount), unsigned(m->flags));
  pcModelWalkJoints(m->renderJObj, 0);
}

void pc_mapobj_tick(u32 frame) {
  read_frames();
  // Arming does not depend on the frame range, so it has to come before the range test that
  // returns.
  if (s_log.armFrame >= 0 && !s_log.armed) arm(frame);
  // Both ends of the range are included.
  if (s_log.last == 0 || frame < s_log.first || frame > s_log.last) return;
  for (const Tracked& t : s_log.table)
    if (live(t)) log_materials(t, frame);
}

// Prints on every call, whatever the environment says. For a model with an added null joint, the
// child shown is the loaded root, so both scales can be compared.
void pc_model_debug_print(void* model, const char* tag) {
  const auto* m = static_cast<const KXmodel*>(model);
  if (m == nullptr) return;
  const KPL_JObj* root = m->renderJObj;
  const KPL_JObj* child = root != nullptr ? root->child : nullptr;
  OSReport("[model] %s: flags 0x%08X scale %g %g %g anim %u/%u type %u frame %g end %g jobj %p",
           tag != nullptr ? tag : "", unsigned(m->flags), double(m->scale.x), double(m->scale.y), double(m->scale.z),
           unsigned(m->animIndex), unsigned(m->animCount), unsigned(m->animType), double(m->animFrame),
           double(m->animEndFrame), static_cast<const void*>(root));
  if (root != nullptr)
    OSReport(" root flags 0x%08X scale %g %g %g", unsigned(root->flags), double(root->scale.x), double(root->scale.y),
             double(root->scale.z));
  if (child != nullptr)
    OSReport(" child flags 0x%08X scale %g %g %g", unsigned(child->flags), double(child->scale.x),
             double(child->scale.y), double(child->scale.z));
  OSReport("\n");
}
