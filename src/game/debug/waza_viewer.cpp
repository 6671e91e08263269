// The move viewer's start-up and its per-cycle and per-draw work. The settings are fixed
// before the game starts; the run keeps its state for the process and never frees it.
#include "debug/waza_viewer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "debug/waza_sweep.h"
#include "field/camera.h"
#include "field/floor.h"
#include "kpl/cobj.h"
#include "kpl/dobj.h"
#include "kpl/jobj.h"
#include "kpl/lobj.h"
#include "kpl/mobj.h"
#include "kpl/tobj.h"
#include "kpl/robj.h"
#include "kpl/state.h"
#include "kx/kx_camera.h"
#include "doredo/byte_order.hpp"
#include "kx/kx_material.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_uses.h"
#include "moves/move_scripts.h"
#include "effect/fade.h"
#include "particle/particle.h"
#include "particle/ps_generator.h"
#include "particle/ps_types.h"
#include "pelorin/gx_cull.h"
#include "pelorin/gx_pixel.h"
#include "pelorin/gx_tev.h"
#include "pelorin/mtx.h"
#include "pelorin/os_stubs.h"
#include "records/vexlorn.h"
#include "sequence/waza_viewer.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"

namespace {

// Pi / 180: the angle setting is in degrees, the camera takes radians.
constexpr f32 kDegrees = 0.017453292f;
// The joint flag hide_joints sets to keep a joint's polygon objects from being drawn.
constexpr u32 kHiddenFlag = 0x10;
constexpr int32_t kDrawMtxObjectsMax = 65;
constexpr int32_t kTexLogDrawsMax = 512;
// How many draws each machine waits for its hook to see something before it gives up.
constexpr int32_t kWaitFrames = 30;
constexpr uint32_t kGeneratorsMax = 4096;
constexpr int32_t kRefObjectsMax = 256;
constexpr u32 kMaterialsMax = 4096;

// What the environment asked for. Each has_ flag separates a setting of 0 from one that wasn't
// given, so the camera and animation keep the game's own values unless told otherwise.
struct Settings {
  int32_t species = 0;
  int32_t shiny = 0, backdrop = 0, dots = 0, lights = 0, texlog = 0;
  bool has_frame = false, has_angle = false, has_distance = false, has_height = false, has_fov = false, has_aim = false;
  float frame = 0, angle = 0, distance = 0, height = 0, fov = 0, aim = 0;
  int32_t ptcl = 0, ptclhook = 0;
  int32_t joints[PC_WAZA_JOINTS_MAX] = {};
  int32_t joint_count = 0;
  int32_t hide[PC_WAZA_JOINTS_MAX] = {};
  int32_t hide_count = 0;
  // Off is -1, because joint 0 is the root and can be asked for.
  int32_t drawmtx = -1;
  bool sweep = false;
  PcSweepSpec sweep_spec{PC_SWEEP_MAIN, 1, 32767};
};

// Progress of the viewer. spawned is 0 until the owner is seen, 1 after its first cycle and -1
// once a failed spawn was reported. mtx_state and tex_state are each 0 before the start, 1 while
// the hook is in and 2 when finished.
struct Run {
  u32 model_id = 0;
  bool sent = false;
  int32_t spawned = 0;
  f32 offset[3] = {};
  f32 orbit_from = 0, orbit_to = 0;
  int32_t draws = 0;
  bool dumped = false;
  int32_t ptcl_lines = 0, hook_frame = 0, hook_starts = 0;
  bool hide_reported = false;
  int32_t mtx_state = 0, mtx_waited = 0, mtx_objects = 0;
  const KPL_JObj* mtx_joint = nullptr;
  KPL_JObj* mtx_root = nullptr;
  int32_t tex_state = 0, tex_waited = 0, tex_draws = 0;
  KPL_JObj* tex_root = nullptr;
  bool backdrop_waiting_said = false;
};

Settings g_set;
Run g_run;

// Reads one setting from the environment; *has tells whether it was given and accepted, and the
// value means nothing without it.
float number_of(const char* name, bool* has) {
  float v = 0.0f;
  *has = pc_waza_viewer_number(name, getenv(name), &v) != 0;
  return v;
}

bool on(const char* name) { return pc_waza_viewer_switch_on(getenv(name)) != 0; }

// Shared by the sweep and the viewer. The hook goes in only for a positive frame count, and
// ptclhook_frame takes it out after that many frames.
void read_ptclhook() {
  g_set.ptclhook = pc_waza_viewer_frames("VASK_WAZA_VIEWER_PTCLHOOK", getenv("VASK_WAZA_VIEWER_PTCLHOOK"));
  if (g_set.ptclhook > 0) pc_waza_viewer_ptclhook_log = pc_waza_viewer_ptclhook_hook;
}

// Null until the game has built the owner that send_request asked for.
WazaEffect* viewer_owner() { return kx_ptr<WazaEffect>(wazaViewerWork.owner[0]); }
KXmodel* model_of(void* owner) {
  return owner != nullptr ? static_cast<KXmodel*>(wazaSequenceOwnerGetModel(owner)) : nullptr;
}

// Takes 12 floats, row after row, as a 3 by 4 matrix; m[r * 4 + 3] is the translation of row r.
void rows(const char* label, const float* m) {
  for (int r = 0; r < 3; ++r)
    OSReport("[waza_viewer] drawmtx %s row %d: %.6f %.6f %.6f %.6f\n", label, r, m[r * 4], m[r * 4 + 1], m[r * 4 + 2],
             m[r * 4 + 3]);
}

// The joint's number within the tree under root, or -1 when either is null or the joint isn't in
// that tree. The engine's answer for "not found" is 0xFFFFFFFF, which is turned into -1 here.
int32_t index_in(KPL_JObj* root, const KPL_JObj* j) {
  if (root == nullptr || j == nullptr) return -1;
  const u32 i = KXpartGetJObjIndex(root, const_cast<KPL_JObj*>(j));
  return i == 0xFFFFFFFFu ? -1 : int32_t(i);
}

// A joint of the model by its part number, taken from a part handle given back at once.
KPL_JObj* joint_of(KXmodel* model, int32_t index, bool* has_part) {
  void* part = KXmodelGetPart(model, index);
  // Tells a number the model has no part for from a part that has no joint; both return null.
  if (has_part != nullptr) *has_part = part != nullptr;
  if (part == nullptr) return nullptr;
  // The joint must be read before the handle is given back, as the handle can't be used after
  // that.
  KPL_JObj* j = static_cast<KXpart*>(part)->jobj;
  KXpartFree(part);
  return j;
}

// ---- The one-time dump

KPL_JObj* root_of(KXmodel* model) { return joint_of(model, 0, nullptr); }

// Prints the joint's flags, world matrix, local values, accumulated scale, inverse bind matrix and
// reference objects. It expects the model's joints to have been walked, which dump() does first.
void dump_joint(KXmodel* model, int32_t n) {
  KPL_JObj* j = joint_of(model, n, nullptr);
  if (j == nullptr) {
    OSReport("[waza_viewer] joint %d: no such joint\n", n);
    return;
  }
  // With 0x40 set and 0x800000 clear the matrix is set up now, so that the rows below show the
  // result and not older values.
  if ((j->flags & 0x40) != 0 && (j->flags & 0x800000) == 0) KPL_JObjSetupMatrixSub(j);
  OSReport("[waza_viewer] joint %d flags 0x%08X (%s, %s)\n", n, j->flags, (j->flags & 0x20000) ? "quaternion" : "euler",
           (j->flags & 8) ? "classical scale" : "not classical scale");
  for (int r = 0; r < 3; ++r)
    OSReport("[waza_viewer] joint %d mtx row %d: %.6f %.6f %.6f %.6f\n", n, r, j->mtx[r][0], j->mtx[r][1], j->mtx[r][2],
             j->mtx[r][3]);
  OSReport(
      "[waza_viewer] joint %d local scale %.6f %.6f %.6f rotation %.6f %.6f %.6f %.6f translation %.6f %.6f %.6f\n", n,
      j->scale.x, j->scale.y, j->scale.z, j->rotate.x, j->rotate.y, j->rotate.z, j->rotate.w, j->translate.x,
      j->translate.y, j->translate.z);
  if (j->scl != nullptr)
    OSReport("[waza_viewer] joint %d scl (accumulated) %.6f %.6f %.6f\n", n, j->scl->x, j->scl->y, j->scl->z);
  else OSReport("[waza_viewer] joint %d scl (accumulated) none\n", n);
  // An inverse bind matrix is optional on a joint, so null is reported as a finding of its own.
  if (j->envelopemtx != nullptr) {
    for (int r = 0; r < 3; ++r)
      OSReport("[waza_viewer] joint %d envelopemtx row %d: %.6f %.6f %.6f %.6f\n", n, r, j->envelopemtx[r][0],
               j->envelopemtx[r][1], j->envelopemtx[r][2], j->envelopemtx[r][3]);
  } else {
    OSReport("[waza_viewer] joint %d envelopemtx none (null: the disc joint has no inverse bind matrix)\n", n);
  }
  if (j->robj == nullptr) {
    OSReport("[waza_viewer] joint %d robj none\n", n);
    return;
  }
  static const char* const kKinds[] = {"expression", "joint", "limit", "bytecode", "IK hint"};
  int32_t r = 0;
  // Follows the links for at most 256 objects, so that a list that loops can't hang the game.
  for (const KPL_RObj* o = j->robj; o != nullptr && r < kRefObjectsMax; o = o->next, ++r) {
    // One word holds three things: bit 31 says enabled, bits 28 to 30 the kind, the low 28 bits
    // the subtype. 0x90000001 is an enabled joint reference (kind 1) of subtype 1.
    const u32 kind = (o->flags >> 28) & 7, subtype = o->flags & 0x0FFFFFFF;
    const char* enabled = (o->flags & 0x80000000u) ? "enabled" : "DISABLED";
    switch (kind) {
      case 1:
        // The reference is printed as a joint number of the same model, so it can be matched with
        // the other joint lines; -1 means no joint or one from another tree.
        OSReport("[waza_viewer] joint %d robj %d: joint reference subtype %u (%s) -> joint %d\n", n, r, subtype,
                 enabled, o->u.jobj != nullptr ? index_in(root_of(model), o->u.jobj) : -1);
        break;
      case 4:
        OSReport("[waza_viewer] joint %d robj %d: IK hint (%s) bone length %.6f rotate x %.6f\n", n, r, enabled,
                 o->u.ik_hint.bone_length, o->u.ik_hint.rotate_x);
        break;
      case 2:
        OSReport("[waza_viewer] joint %d robj %d: limit subtype %u (%s) value %.6f\n", n, r, subtype, enabled,
                 o->u.limit);
        break;
      // Kinds 0 and 3 come here and are named from the table; 5 to 7 have no entry in it, so the
      // index is tested first.
      default:
        OSReport("[waza_viewer] joint %d robj %d: %s subtype %u (%s)\n", n, r, kind < 5 ? kKinds[kind] : "other",
                 subtype, enabled);
        break;
    }
  }
}

// Prints one light. The low two bits of its flags give the type, which is also the index into
// kTypes.
void dump_light(int32_t index, KPL_LObj* l) {
  static const char* const kTypes[4] = {"ambient", "infinite", "point", "spot"};
  const u32 f = l->flags;
  OSReport(
      "[waza_viewer] light %d: %s, flags 0x%04X (%s%s%s%s), priority %u, gx id 0x%X, spec id 0x%X; colour %u %u %u "
      "%u (hardware %u %u %u %u); shininess %.4f\n",
      index, kTypes[f & 3], f, (f & 4) ? "diffuse " : "", (f & 8) ? "specular " : "", (f & 0x10) ? "alpha " : "",
      (f & 0x40) ? "raw attenuation" : "", unsigned(l->priority), l->id, u32(l->spec_id), l->color.r, l->color.g,
      l->color.b, l->color.a, l->hw_color.r, l->hw_color.g, l->hw_color.b, l->hw_color.a, l->shininess);
  // Start at zero, so that a light without a position or interest prints zeros beside "(none)".
  Vec at{}, to{};
  const bool has_at = KPL_LObjGetPosition(l, &at) != 0, has_to = KPL_LObjGetInterest(l, &to) != 0;
  OSReport("[waza_viewer] light %d position %s %.4f %.4f %.4f; interest %s %.4f %.4f %.4f; lvec %.6f %.6f %.6f\n",
           index, has_at ? "(set)" : "(none)", at.x, at.y, at.z, has_to ? "(set)" : "(none)", to.x, to.y, to.z,
           l->lvec.x, l->lvec.y, l->lvec.z);
  // Only point and spot lights, types 2 and 3, go on to the attenuation lines.
  if ((f & 3) < 2) return;
  // The flag says which member of the union is in use: raw coefficients, or the spot and distance
  // settings they would be worked out from. Reading the other one would print nonsense.
  if (f & 0x40)
    OSReport("[waza_viewer] light %d attenuation a %.6f %.6f %.6f k %.6f %.6f %.6f\n", index, l->u.attn.a0,
             l->u.attn.a1, l->u.attn.a2, l->u.attn.k0, l->u.attn.k1, l->u.attn.k2);
  else
    OSReport(
        "[waza_viewer] light %d attenuation cutoff %.4f spot func %u ref brightness %.4f ref distance %.4f dist func "
        "%u\n",
        index, l->u.spot.cutoff, l->u.spot.spot_func, l->u.spot.ref_br, l->u.spot.ref_dist, l->u.spot.dist_func);
}

void dump_lights() {
  OSReport(
      "[waza_viewer] lights: %d active; diffuse mask 0x%02X, specular mask 0x%02X, alpha mask 0x%02X, attn-func "
      "mask 0x%02X (GX light bits)\n",
      KPL_LObjGetNbActive(), KPL_LObjGetLightMaskDiffuse(), KPL_LObjGetLightMaskSpecular(), KPL_LObjGetLightMaskAlpha(),
      KPL_LObjGetLightMaskAttnFunc());
  // The eight lights by index come first, then the one with id 256, which is printed as light 8.
  for (int32_t i = 0; i < 8; ++i)
    if (KPL_LObj* l = KPL_LObjGetActiveByIndex(i)) dump_light(i, l);
  if (KPL_LObj* l = KPL_LObjGetActiveByID(256)) dump_light(8, l);
}

// Writes the camera, the model, the chosen joints and the lights once. Without a render camera it
// stops after one line and the rest is not printed. The order matters only for the joints, which
// are walked before they are looked up.
void dump(void* owner) {
  const auto* camera = static_cast<const KXRenderCamera*>(KXresGetResource(0, 0));
  if (camera == nullptr || camera->cobj == nullptr) {
    OSReport("[waza_viewer] camera: no render camera\n");
    return;
  }
  KPL_CObj* c = camera->cobj;
  Vec up{0.0f, 1.0f, 0.0f};
  KPL_CObjGetUpVector(c, &up);
  OSReport("[waza_viewer] camera eye %.4f %.4f %.4f interest %.4f %.4f %.4f up %.4f %.4f %.4f\n", camera->eye[0],
           camera->eye[1], camera->eye[2], camera->interest[0], camera->interest[1], camera->interest[2], up.x, up.y,
           up.z);
  if (MtxPtr v = KPL_CObjGetViewingMtxPtr(c)) {
    for (int r = 0; r < 3; ++r)
      OSReport("[waza_viewer] camera view matrix row %d: %.6f %.6f %.6f %.6f\n", r, v[r][0], v[r][1], v[r][2], v[r][3]);
  }
  f32 fov = 0.0f, aspect = 0.0f;
  KPL_CObjGetPerspective(c, &fov, &aspect);
  OSReport(
      "[waza_viewer] camera fov %.4f (degrees, vertical) aspect %.4f near %.4f far %.4f; orbit yaw %.4f rad "
      "distance %.4f height %.4f\n",
      fov, aspect, KPL_CObjGetNear(c), KPL_CObjGetFar(c), cameraGetRotY(), cameraGetDistance(), cameraGetHeight());
  // Shows what first_cycle_with_owner worked out, so that a shifted aim can be told from the
  // camera's own values.
  if (g_set.has_aim)
    OSReport(
        "[waza_viewer] aim y %.4f (VASK_WAZA_VIEWER_AIM_Y): view offset %.4f %.4f %.4f; orbit height %.4f -> %.4f "
        "so the eye stays put\n",
        g_set.aim, g_run.offset[0], g_run.offset[1], g_run.offset[2], g_run.orbit_from, g_run.orbit_to);
  KXmodel* m = model_of(owner);
  if (m != nullptr) {
    OSReport(
        "[waza_viewer] model position %.4f %.4f %.4f rotation %.4f %.4f %.4f (radians) scale %.4f %.4f %.4f anim "
        "frame %.2f\n",
        m->position.x, m->position.y, m->position.z, m->rotation.x, m->rotation.y, m->rotation.z, m->scale.x,
        m->scale.y, m->scale.z, m->animFrame);
    OSReport(
        "[waza_viewer] animation: index %u type %u (of %u animations) frame %.4f end %.4f rate %.4f; texture "
        "animation index %u (of %u) frame %.4f; blending %s (indices %u / %u, factor %.4f); model flags 0x%08X\n",
        m->animIndex, m->animType, m->animCount, m->animFrame, m->animEndFrame, m->animRate, m->texAnimIndex,
        m->texAnimCount, m->texAnimFrame, (m->flags & 0x80) ? "yes" : "no", m->blendAnimIndexA, m->blendAnimIndexB,
        m->blendFactor, m->flags);
  }
  if (g_set.joint_count > 0 && m != nullptr) {
    // Each look-up of a joint by number in these machines comes after this walk.
    KXmodelWalkJObjs(m);
    OSReport(
        "[waza_viewer] joints: numbered by the game's part index (KPL_JObjWalkTree depth-first: joint, children, "
        "next sibling; root = 0%s); %d joints; mtx = the joint's world matrix (model placement included)\n",
        (m->flags & 0x20000) ? "; the null root added at load is skipped" : "", g_set.joint_count);
    for (int32_t i = 0; i < g_set.joint_count; ++i) dump_joint(m, g_set.joints[i]);
  }
  if (g_set.lights) dump_lights();
}

// ---- The draw-matrix and texture machines

void drawmtx_machine(void* owner) {
  if (g_run.mtx_state == 0) {
    // Set to finished first, so that each early return below ends the machine for good and its
    // message comes once; only a full set-up moves it to 1.
    g_run.mtx_state = 2;
    KXmodel* m = model_of(owner);
    if (m == nullptr) {
      OSReport("[waza_viewer] VASK_WAZA_VIEWER_DRAWMTX: no model\n");
      return;
    }
    KXmodelWalkJObjs(m);
    KPL_JObj* j = joint_of(m, g_set.drawmtx, nullptr);
    if (j == nullptr) {
      OSReport("[waza_viewer] VASK_WAZA_VIEWER_DRAWMTX: joint %d: no such joint\n", g_set.drawmtx);
      return;
    }
    // The hook compares against this joint and numbers others from the root, so both must be set
    // before it is installed.
    g_run.mtx_joint = j;
    g_run.mtx_root = joint_of(m, 0, nullptr);
    OSReport("[waza_viewer] drawmtx: logging joint %d's draw matrices for one frame (model flags 0x%08X%s)\n",
             g_set.drawmtx, m->flags,
             (m->flags & 0x80) ? "; drawn from the blend tree, so this joint may not draw" : "");
    pc_waza_viewer_drawmtx_log = pc_waza_viewer_drawmtx_hook;
    g_run.mtx_state = 1;
    return;
  }
  if (g_run.mtx_state != 1) return;
  // A count above 0 means the hook ran since the last call, so a whole frame of the joint is in
  // the log.
  if (g_run.mtx_objects > 0) {
    pc_waza_viewer_drawmtx_log = nullptr;
    g_run.mtx_state = 2;
    OSReport("[waza_viewer] drawmtx: done (%d PObj draw(s) of joint %d logged)\n", g_run.mtx_objects, g_set.drawmtx);
    return;
  }
  // A joint that is hidden or never drawn would leave the hook in for ever; after 30 calls without
  // a draw it is taken out.
  if (++g_run.mtx_waited > kWaitFrames) {
    pc_waza_viewer_drawmtx_log = nullptr;
    g_run.mtx_state = 2;
    OSReport("[waza_viewer] drawmtx: joint %d drew no PObj through KPL_PObjDisp in 30 frames (hidden?)\n",
             g_set.drawmtx);
  }
}

// Where the model's data came from: the resident resource whose scene-graph archive holds
// the model's resource in its data section, either inside a creature model container (64
// bytes before the archive) or as a plain archive. Only entries in heap blocks are read, and
// only within their block.
struct ModelBase {
  // Stays "none" when no resource holds the model; found is then false and section null, so
  // in_section refuses every pointer.
  const char* kind = "none";
  u32 data_size = 0;
  bool found = false;
  u32 offset = 0;
  const u8* section = nullptr;
};
// Filled once when the texture log begins and read by in_section and offset_text for each line
// after that.
ModelBase g_base;

// Searches the resident resources for the archive whose data section contains the model's resource
// pointer, and gives the section's start and the pointer's offset in it. It makes two passes:
// containers first, then plain archives.
ModelBase model_base(const KXmodel* m) {
  ModelBase b;
  const auto* resource = reinterpret_cast<const u8*>(m->resource);
  if (resource == nullptr || _resTable == nullptr) return b;
  for (int pass = 0; pass < 2; ++pass) {
    // The archive starts this many bytes into the resource: 64 in a container, 0 in a plain
    // archive.
    const u32 header = pass == 0 ? 64u : 0u;
    for (u32 i = 0; i < _resCount; ++i) {
      const KXresEntry& e = _resTable[i];
      const KXmemEntry* block = e.data != nullptr && e.memHandle != 0 ? KXmemGetEntry(e.memHandle) : nullptr;
      if (block == nullptr || block->data == nullptr) continue;
      const auto* p = static_cast<const u8*>(e.data);
      // Comes before the subtraction below, which would wrap if the pointer lay before the block.
      if (p < block->data || p >= block->data + block->size) continue;
      const u64 avail = u64(block->data + block->size - p);
      // The container header and the archive's 32-byte header must both fit before any word of
      // them is read.
      if (avail < u64(header) + 32) continue;
      if (pass == 0) {
        // A container is known by three marks: 5 in the word at 16, 16 or 17 in the word at 8, and
        // its first word repeated as the first word of the archive.
        const u32 kind = doredo::load_be32(p + 8);
        if (doredo::load_be32(p + 16) != 5 || (kind != 16 && kind != 17)) continue;
        if (doredo::load_be32(p + 64) != doredo::load_be32(p)) continue;
      }
      const u8* a = p + header;
      const u32 file = doredo::load_be32(a), data = doredo::load_be32(a + 4), relocs = doredo::load_be32(a + 8);
      // The archive's sizes must agree: data, 4 bytes for each relocation and the 32-byte header
      // have to fit in the file, and the file in the block. Data of 4096 bytes with 10 relocations
      // needs a file of at least 4168. The sums are in 64 bits, so large values can't wrap round
      // and pass.
      if (data == 0 || u64(file) < u64(data) + 4ull * relocs + 32 || u64(file) > avail - header) continue;
      const u8* section = a + 32;
      // The right archive is the one whose data section contains the resource pointer; the others
      // are passed over.
      if (resource < section || resource >= section + data) continue;
      b.kind = pass == 0 ? "qmz" : "dat";
      b.data_size = data;
      b.found = true;
      b.offset = u32(resource - section);
      b.section = section;
      return b;
    }
  }
  return b;
}

// Runs like drawmtx_machine: set up and install the hook, wait for a draw of the model, take the
// hook out. The lines between "begin" and "done" come from pc_waza_viewer_texlog_hook.
void texlog_machine(void* owner) {
  if (g_run.tex_state == 0) {
    g_run.tex_state = 2;
    KXmodel* m = model_of(owner);
    if (m == nullptr) {
      OSReport("[waza_viewer] texlog: no model\n");
      return;
    }
    KXmodelWalkJObjs(m);
    // The hook leaves out each joint that isn't under this root, so without a root there is
    // nothing to log.
    g_run.tex_root = joint_of(m, 0, nullptr);
    if (g_run.tex_root == nullptr) {
      OSReport("[waza_viewer] texlog: the model has no joints\n");
      return;
    }
    // Must be filled before the hook is installed, because the hook's texture lines name their
    // data by offsets in it.
    g_base = model_base(m);
    const ModelBase& base = g_base;
    char set[16] = "none";
    // Printed as an offset and not as an address, so it can be compared between runs.
    if (base.found) snprintf(set, sizeof set, "0x%X", base.offset);
    OSReport("[waza_viewer] texlog begin base=%s data_size=0x%X model_set=%s model_flags=0x%08X\n", base.kind,
             base.data_size, set, m->flags);
    pc_waza_viewer_texlog_log = pc_waza_viewer_texlog_hook;
    g_run.tex_state = 1;
    return;
  }
  if (g_run.tex_state != 1) return;
  // Draws since the last call belong to one frame; from here on the log is complete.
  if (g_run.tex_draws > 0) {
    pc_waza_viewer_texlog_log = nullptr;
    g_run.tex_state = 2;
    OSReport("[waza_viewer] texlog done draws=%d\n", g_run.tex_draws);
    return;
  }
  if (++g_run.tex_waited > kWaitFrames) {
    pc_waza_viewer_texlog_log = nullptr;
    g_run.tex_state = 2;
    OSReport("[waza_viewer] texlog done draws=0 (no PObj of the model drawn through KPL_PObjDisp in 30 frames)\n");
  }
}

// ---- The texture log's texture lines

// The engine's record of a scene-graph material, or null when the engine keeps none for it.
const KXmaterial* engine_material(const KPL_MObj* m) {
  // A linear search of the engine's list, over its own count and never past 4,096 entries. An
  // entry no longer in use may still hold an old pointer, so the flag is tested before the
  // pointer.
  if (lbl_8047AB1C == nullptr) return nullptr;
  for (u32 i = 0; i < lbl_8047AB20 && i < kMaterialsMax; ++i)
    if (lbl_8047AB1C[i].inUse && lbl_8047AB1C[i].mobj == m) return &lbl_8047AB1C[i];
  return nullptr;
}

// 32-bit FNV-1a.
u32 fnv1a(const u8* p, u32 n) {
  u32 h = 2166136261u;
  for (u32 i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

// Whether n bytes at p lie inside the model's data section; only those are read or named.
bool in_section(const u8* p, u32 n) {
  const ModelBase& b = g_base;
  // The sum is made in 64 bits, so a large n can't wrap. With a data size of 100, 10 bytes at
  // offset 90 are inside and 11 are not.
  return b.section != nullptr && p != nullptr && p >= b.section && u64(p - b.section) + n <= b.data_size;
}

// Writes the offset in the data section, or "none" for a pointer outside it. The n bytes must fit
// as a whole, not just the first.
void offset_text(char (&out)[16], const u8* p, u32 n) {
  if (in_section(p, n)) snprintf(out, sizeof out, "0x%X", u32(p - g_base.section));
  else snprintf(out, sizeof out, "none");
}

// Returns a fixed name or the text made in out, so the buffer must live as long as the result is
// used. Only the low four bits of the flags count: 0 to 6 have names, 9 prints "other9".
const char* coord_name(char (&out)[16], u32 flags) {
  static const char* const kNames[7] = {"uv", "reflection", "highlight", "shadow", "toon", "gradation", "backlight"};
  const u32 c = flags & 0xF;
  if (c < 7) return kNames[c];
  snprintf(out, sizeof out, "other%u", c);
  return out;
}

// Packs a colour as RRGGBBAA: 255, 128, 0, 255 gives FF8000FF.
u32 colour_word(const GXColor& c) { return (u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a; }

// Writes the lines for one texture: the object with its image and filters, the palette, the
// combiner settings and the texture matrix. The label ties them to the draw they belong to, and i
// counts the textures of that draw.
void texture_lines(const char* label, int32_t i, const KPL_TObj& t) {
  constexpr u32 kImageDesc = 24, kLodDesc = 16;
  const u8* desc = t.imagedesc;
  // A description outside the model's data could be anything: its words are read only in it.
  const bool readable = in_section(desc, kImageDesc);
  // The description holds its words in big-endian order and the image as a 32-bit pointer, so both
  // the order and the pointer have to be converted. With an unreadable description the image is
  // null and every value below is 0.
  const u8* img = readable ? kx_ptr<const u8>(doredo::load_be32(desc)) : nullptr;
  const u32 w = readable ? doredo::load_be16(desc + 4) : 0, h = readable ? doredo::load_be16(desc + 6) : 0;
  const u32 fmt = readable ? doredo::load_be32(desc + 8) : 0, mip = readable ? doredo::load_be32(desc + 12) : 0;
  // Reads a big-endian float. The bits are copied with memcpy, as reading an integer through a
  // float pointer is undefined.
  const auto bef = [](const u8* p) {
    const u32 v = doredo::load_be32(p);
    float f;
    memcpy(&f, &v, 4);
    return f;
  };
  const f32 minlod = readable ? bef(desc + 16) : 0.0f, maxlod = readable ? bef(desc + 20) : 0.0f;
  const bool has_lod = in_section(t.lod, kLodDesc);
  const u32 min = has_lod ? doredo::load_be32(t.lod) : 0;
  const bool palette = fmt >= 8 && fmt <= 10;
  // The filter asked for and the one used can differ. A palette texture with filter 5 gets 3, and
  // without mipmaps only bit 0 is left, GX's choice between near and linear. A palette texture
  // with filter 5 and no mipmaps goes 5, 3, 1.
  u32 min_used = min;
  if (palette && min_used == 5) min_used = 3;
  if (mip == 0) min_used &= 1;
  char img_at[16], desc_at[16], coord[16];
  offset_text(img_at, img, 32);
  offset_text(desc_at, desc, kImageDesc);
  // Hashes only the first 32 bytes of the image, and only when they lie in the data section;
  // otherwise the hash prints as 0.
  const u32 img_hash = in_section(img, 32) ? fnv1a(img, 32) : 0;
  OSReport(
      "[waza_viewer] texlog tobj %s tobj=%d map=%d coord=%d texmtx=%d src=%d coordtype=%s img=%s img_hash=%08X "
      "imgdesc=%s fmt=%d w=%u h=%u mip=%u minlod=%.6f maxlod=%.6f wrap_s=%d wrap_t=%d repeat_s=%u repeat_t=%u "
      "mag=%d min=%d min_used=%d lod=%s lodbias=%.6f bias_clamp=%u edge_lod=%u aniso=%u\n",
      label, i, t.id, t.coord, t.mtxid, t.src, coord_name(coord, t.flags), img_at, img_hash, desc_at, int(fmt), w, h,
      mip, minlod, maxlod, t.wrap_s, t.wrap_t, unsigned(t.repeat_s), unsigned(t.repeat_t), t.magFilt, int(min),
      int(min_used), has_lod ? "desc" : "default", has_lod ? bef(t.lod + 4) : 0.0f, has_lod ? t.lod[8] : 0u,
      has_lod ? t.lod[9] : 0u, has_lod ? doredo::load_be32(t.lod + 12) : 0u);
  if (palette && t.tlut != nullptr) {
    const KPL_Tlut& p = *t.tlut;
    // An entry takes 2 bytes. Palettes of up to 16 entries are hashed whole, larger ones by their
    // first 32 bytes: 4 entries give 8 bytes, 256 give 32.
    const u32 bytes = p.n_entries <= 16 ? 2u * p.n_entries : 32u;
    char lut_at[16];
    offset_text(lut_at, p.lut, bytes);
    OSReport(
        "[waza_viewer] texlog tlut %s tobj=%d tlut=%s tlut_hash=%08X tlut_fmt=%u tlut_n=%u tlut_name=%u "
        "tlut_no=%d\n",
        label, i, lut_at, in_section(p.lut, bytes) ? fnv1a(p.lut, bytes) : 0u, p.fmt, unsigned(p.n_entries),
        p.tlut_name, int(t.tlut_no));
  } else {
    OSReport("[waza_viewer] texlog tlut %s tobj=%d tlut=none\n", label, i);
  }
  // Takes the flag word apart: colour operation in bits 16 to 19, alpha operation in 20 to 23,
  // light channels in 4 to 8. 0x00120010 gives colormap 2, alphamap 1 and lightmap 0x010.
  const u32 colormap = (t.flags >> 16) & 0xF, alphamap = (t.flags >> 20) & 0xF, lightmap = t.flags & 0x1F0;
  const u32 bump = (t.flags & TEX_BUMP) ? 1 : 0;
  // The combiner record is optional; a texture without one gets the shorter line ending in tev=0.
  if (const KPL_TObjTev* v = t.tev) {
    char konst[16], tev0[16], tev1[16];
    snprintf(konst, sizeof konst, "%08X", colour_word(v->konst));
    snprintf(tev0, sizeof tev0, "%08X", colour_word(v->tev0));
    snprintf(tev1, sizeof tev1, "%08X", colour_word(v->tev1));
    OSReport(
        "[waza_viewer] texlog tobjtev %s tobj=%d flags=0x%08X colormap=%u alphamap=%u lightmap=0x%03X bump=%u "
        "blending=%.6f tev=1 color_op=%u alpha_op=%u color_bias=%u alpha_bias=%u color_scale=%u alpha_scale=%u "
        "color_clamp=%u alpha_clamp=%u color_abcd=%u,%u,%u,%u alpha_abcd=%u,%u,%u,%u konst=%s tev0=%s tev1=%s "
        "active=0x%08X\n",
        label, i, t.flags, colormap, alphamap, lightmap, bump, t.blending, v->color_op, v->alpha_op, v->color_bias,
        v->alpha_bias, v->color_scale, v->alpha_scale, v->color_clamp, v->alpha_clamp, v->color_a, v->color_b,
        v->color_c, v->color_d, v->alpha_a, v->alpha_b, v->alpha_c, v->alpha_d, konst, tev0, tev1, v->active);
  } else {
    OSReport(
        "[waza_viewer] texlog tobjtev %s tobj=%d flags=0x%08X colormap=%u alphamap=%u lightmap=0x%03X bump=%u "
        "blending=%.6f tev=0\n",
        label, i, t.flags, colormap, alphamap, lightmap, bump, t.blending);
  }
  OSReport(
      "[waza_viewer] texlog tobjmtx %s tobj=%d scale=%.6f,%.6f,%.6f rotate=%.6f,%.6f,%.6f "
      "translate=%.6f,%.6f,%.6f anim_id=%u\n",
      label, i, t.scale.x, t.scale.y, t.scale.z, t.rotate.x, t.rotate.y, t.rotate.z, t.translate.x, t.translate.y,
      t.translate.z, unsigned(t.anim_id));
}

// ---- The emitter log's frame summary

const char* name_of(const void* model) {
  // In a sweep the model is compared with the two owners' models, in the viewer with the single
  // owner's. Anything else, such as a model that belongs to an effect, is "other model".
  if (model == nullptr) return "no model";
  if (g_set.sweep) {
    if (model == pc_waza_sweep_owner_model(0)) return "attacker model";
    if (model == pc_waza_sweep_owner_model(1)) return "target model";
  } else if (model == model_of(viewer_owner())) {
    return "viewer model";
  }
  return "other model";
}

// Writes one frame's summary: how many starts the hook counted since the last one, and the
// generators that are alive now. It ends the log itself after the number of frames asked for.
void ptclhook_frame(KXmodel* model) {
  if (g_run.hook_frame >= g_set.ptclhook) return;
  if (g_run.hook_frame == 0)
    OSReport(
        "[waza_viewer] ptclhook: per viewer frame (= 2 particle steps): emitter starts ('start' lines, "
        "kxParticlePtclHook), then the model's bank's live generators: id, record (gen), remaining genLife / the "
        "record's genLife (0 = endless), live particles (child)\n");
  // The bank number is the second byte of the model's particle bank; -1 stands for a model without
  // a bank.
  const auto* head = model != nullptr ? static_cast<const u8*>(model->linkedKXparticleBank) : nullptr;
  const int32_t bank = head != nullptr ? int32_t(head[1]) : -1;
  char text[2944];
  size_t used = 0;
  text[0] = '\0';
  int32_t live = 0, in_bank = 0;
  u32 children = 0;
  uint32_t walked = 0;
  // The limit ends the walk even if the list's links should form a loop.
  for (KPL_Generator* g = psGetActiveGeneratorPC(); g != nullptr && walked < kGeneratorsMax; g = g->next, ++walked) {
    ++live;
    // live counts every generator, while the rest of the loop deals with those of the model's bank
    // only.
    if (int32_t(g->bank) != bank) continue;
    ++in_bank;
    const u32 child = psGetParticleChildCount(g);
    children += child;
    char piece[96];
    // The generator only holds a pointer into its commands, so its record is found by address. The
    // record then gives the full life, to print beside what remains of it.
    const int32_t rec = pc_waza_particle_record(g->bank, g->cmdList);
    const KPL_PSCmdList* record = rec >= 0 ? psGetCmdList(g->bank, u32(rec)) : nullptr;
    const int n = snprintf(piece, sizeof piece, " [id %u gen %u life %u/%u child %u%s]", unsigned(g->idnum),
                           unsigned(rec), unsigned(g->genLife), record != nullptr ? unsigned(record->genLife) : 0u,
                           unsigned(child), (g->kind & 8) ? " ended, kept" : "");
    // Room for the terminator is kept. A piece that doesn't fit is left out of the text, but its
    // generator is already in the counts.
    if (n > 0 && used + size_t(n) < sizeof text) {
      memcpy(text + used, piece, size_t(n) + 1);
      used += size_t(n);
    }
  }
  const f32 frame = model != nullptr ? model->animFrame : -1.0f;
  OSReport(
      "[waza_viewer] ptclhook frame %d anim frame %.2f: %d start(s); generators live %d (%d in the model's bank "
      "%d, with %u particles); particles alive %u (all)\n",
      g_run.hook_frame, frame, g_run.hook_starts, live, in_bank, bank, children,
      unsigned(psGetActiveParticleCountPC()));
  if (in_bank > 0) OSReport("[waza_viewer] ptclhook frame %d generators:%s\n", g_run.hook_frame, text);
  // The next summary must count only the starts that come after this one.
  g_run.hook_starts = 0;
  if (++g_run.hook_frame >= g_set.ptclhook) {
    // Clearing the pointer also stops the summaries, since both callers test it before they call
    // this function.
    pc_waza_viewer_ptclhook_log = nullptr;
    OSReport("[waza_viewer] ptclhook: done (%d frames)\n", g_run.hook_frame);
  }
}

// ---- The viewer's cycle

// The backdrop stands in front of the room's map, so it waits for the map's archive.
bool room_map_loaded() {
  // Goes from the current floor to its record, and from there to the map's resource. A missing
  // floor, a missing record and a map id of 0 all count as not loaded.
  const FloorData* record = lbl_8047ACC8 != nullptr ? lbl_8047ACC8->floorDataEntry : nullptr;
  if (record == nullptr) return false;
  const u32 map = floorDataBiosGetMapResID(record);
  return map != 0 && KXresGetResource(floorDataBiosGetGroupID(record), map) != nullptr;
}

// Runs once, on the first cycle that finds the owner. Settings that weren't given leave the camera
// as it is. The model may be null, and the aim is then worked out from the origin.
void first_cycle_with_owner(KXmodel* m) {
  if (g_set.has_angle) cameraSetRotY(g_set.angle * kDegrees);
  if (g_set.has_distance) cameraSetDistance(g_set.distance);
  if (g_set.has_height) cameraSetHeight(g_set.height);
  if (g_set.has_fov) cameraSetFov(g_set.fov);
  if (g_set.has_aim) {
    KXvec at{0.0f, 0.0f, 0.0f};
    if (m != nullptr) KXmodelGetPosition(m, &at);
    // The view offset as it is now; x and z are kept, and only y is replaced.
    KXvec view{};
    KXscene_GetCameraViewVector(&view);
    // Read after the height setting above was applied, so the aim starts from that height.
    g_run.orbit_from = cameraGetHeight();
    g_run.offset[0] = view.x;
    // The setting is a world height and the offset counts from the model, so the model's y is
    // taken off.
    g_run.offset[1] = g_set.aim - at.y;
    g_run.offset[2] = view.z;
    // Whatever the view offset gains the orbit height loses, so their sum and with it the eye stay
    // the same. With a view y of 5, an offset of 10 and a height of 20, the new height is 15: 5 +
    // 20 = 10 + 15.
    g_run.orbit_to = view.y - g_run.offset[1] + g_run.orbit_from;
    cameraSetTargetOfsXYZ(g_run.offset[0], g_run.offset[1], g_run.offset[2]);
    cameraSetHeight(g_run.orbit_to);
  }
  fadeSet(2, 0.5f);
  // Marks the set-up as done, which keeps it from running again and lets the draw hook start
  // counting towards the dump.
  g_run.spawned = 1;
}

// Called on every cycle, so the flag is set again if anything cleared it. The messages come only
// the first time.
void hide_joints(KXmodel* m) {
  KXmodelWalkJObjs(m);
  for (int32_t i = 0; i < g_set.hide_count; ++i) {
    bool has_part = false;
    KPL_JObj* j = joint_of(m, g_set.hide[i], &has_part);
    // A number without a part is passed over without a message; the "no such joint" line is for a
    // part that has no joint.
    if (!has_part) continue;
    if (j != nullptr) j->flags |= kHiddenFlag;
    else if (!g_run.hide_reported)
      OSReport("[waza_viewer] VASK_WAZA_VIEWER_HIDE: joint %d: no such joint\n", g_set.hide[i]);
  }
  if (!g_run.hide_reported)
    OSReport("[waza_viewer] hiding %d joint(s) (VASK_WAZA_VIEWER_HIDE): their polygon objects aren't drawn\n",
             g_set.hide_count);
  g_run.hide_reported = true;
}

// Fills in the game's own viewer request for a single model without a target or a move, then asks
// for a rebuild. The owner appears in the work area on a later cycle.
void send_request(void* work) {
  auto* v = static_cast<WazaViewerState*>(work);
  // Set before the look-up, so that a species without a battle model isn't asked for again on each
  // cycle.
  g_run.sent = true;
  g_run.model_id = vexlornGetStatus(nullptr, u32(g_set.species), 102, 0);
  if (g_run.model_id == 0) {
    OSReport("[waza_viewer] species %d has no battle model (model id 0); nothing spawned\n", g_set.species);
    return;
  }
  WazaViewerWork& w = wazaViewerWork;
  w.userSide = 1;
  w.userModel = g_run.model_id;
  w.ownerOnly = 1;
  w.userShiny = u32(g_set.shiny);
  w.targetSide = 0;
  w.targetModel = 0;
  w.sequenceId = 0;
  w.variant = 0;
  w.partSelector = 0;
  // Asks the game to build the owner. The thread takes a cleared flag together with a missing
  // owner to mean that the spawn failed.
  w.rebuild = 1;
  // Changes only the two display bits and keeps the others: both are cleared, then set again as
  // the settings say.
  v->ctrl = u8((v->ctrl & ~(WAZA_VIEWER_SHOW_ATTACH | WAZA_VIEWER_BACKDROP)) |
               (g_set.dots ? WAZA_VIEWER_SHOW_ATTACH : 0) | (g_set.backdrop ? WAZA_VIEWER_BACKDROP : 0));
  OSReport("[waza_viewer] spawn species %d (model id %u)%s%s%s\n", g_set.species, g_run.model_id,
           g_set.shiny ? ", shiny" : "", g_set.backdrop ? ", backdrop" : "", g_set.dots ? ", dots" : "");
}

// The pixel-engine state the draw meets, which the material's record may or may not have set.
void pe_line(const char* label) {
  // Each value is read back from GX at the moment of the draw; the zeros are only there to start
  // from.
  GXBlendMode blend{};
  GXBlendFactor src{}, dst{};
  GXLogicOp logic{};
  GXGetBlendMode(&blend, &src, &dst, &logic);
  GXBool zOn = 0, zUpdate = 0, zBefore = 0, colourUpdate = 0, alphaUpdate = 0, dstOn = 0, dither = 0;
  GXCompare zFunc{}, comp0{}, comp1{};
  GXAlphaOp alphaOp{};
  u8 ref0 = 0, ref1 = 0, dstAlpha = 0;
  GXGetZMode(&zOn, &zFunc, &zUpdate);
  GXGetZCompLoc(&zBefore);
  GXGetAlphaCompare(&comp0, &ref0, &alphaOp, &comp1, &ref1);
  GXGetColorUpdate(&colourUpdate);
  GXGetAlphaUpdate(&alphaUpdate);
  GXGetDstAlpha(&dstOn, &dstAlpha);
  GXGetDither(&dither);
  OSReport(
      "[waza_viewer] texlog pe %s blend=%d src=%d dst=%d logic=%d z_enable=%u z_func=%d z_update=%u "
      "z_before_tex=%u alpha_comp0=%d alpha_ref0=%u alpha_op=%d alpha_comp1=%d alpha_ref1=%u color_update=%u "
      "alpha_update=%u dst_alpha_enable=%u dst_alpha=%u dither=%u\n",
      label, int(blend), int(src), int(dst), int(logic), unsigned(zOn), int(zFunc), unsigned(zUpdate),
      unsigned(zBefore), int(comp0), unsigned(ref0), int(alphaOp), int(comp1), unsigned(ref1), unsigned(colourUpdate),
      unsigned(alphaUpdate), unsigned(dstOn), unsigned(dstAlpha), unsigned(dither));
}

}  // namespace

extern "C" {

// Puts settings and progress back to their start, takes out the hooks, reads the environment and
// installs what it asks for. It can be called again: a later call starts from scratch with the
// environment as it is then.
void pc_waza_viewer_register(void) {
  g_set = Settings{};
  g_run = Run{};
  pc_waza_sweep_set_model_log(0);
  pc_waza_sweep_set_particle_log(0);
  // Only what an earlier call installed is taken back: the hooks may belong to others.
  if (pc_waza_viewer_ptclhook_log == pc_waza_viewer_ptclhook_hook) pc_waza_viewer_ptclhook_log = nullptr;
  if (pc_waza_viewer_drawmtx_log == pc_waza_viewer_drawmtx_hook) pc_waza_viewer_drawmtx_log = nullptr;
  if (pc_waza_viewer_texlog_log == pc_waza_viewer_texlog_hook) pc_waza_viewer_texlog_log = nullptr;
  if (VaskHook_FirstRoom == pc_waza_viewer_first_room) VaskHook_FirstRoom = nullptr;
  if (VaskHook_WazaViewerThread == pc_waza_viewer_thread || VaskHook_WazaViewerThread == pc_waza_sweep_thread)
    VaskHook_WazaViewerThread = nullptr;
  if (VaskHook_WazaViewerDraw == pc_waza_viewer_draw) VaskHook_WazaViewerDraw = nullptr;
  const char* sweep = getenv("VASK_WAZA_SWEEP");
  // The sweep wins over the viewer when both are set. It installs no draw hook, so the dump, the
  // draw-matrix log and the texture log belong to the viewer only.
  if (sweep != nullptr && sweep[0] != '\0') {
    g_set.sweep = true;
    g_set.sweep_spec = pc_waza_sweep_spec(sweep);
    VaskHook_FirstRoom = pc_waza_viewer_first_room;
    VaskHook_WazaViewerThread = pc_waza_sweep_thread;
    pc_waza_sweep_set_model_log(on("VASK_WAZA_SWEEP_MODELLOG"));
    pc_waza_sweep_set_particle_log(on("VASK_WAZA_SWEEP_PARTICLES"));
    read_ptclhook();
    return;
  }
  const char* viewer = getenv("VASK_WAZA_VIEWER");
  if (viewer == nullptr || viewer[0] == '\0') return;
  // A species that can't be read leaves the viewer off, since the hooks are installed only at the
  // end.
  if (!pc_waza_viewer_species(viewer, &g_set.species, &g_set.shiny)) {
    OSReport("[waza_viewer] VASK_WAZA_VIEWER=%s: expected an internal species id, e.g. 110 or 110,shiny\n", viewer);
    return;
  }
  g_set.backdrop = on("VASK_WAZA_VIEWER_BACKDROP");
  g_set.dots = on("VASK_WAZA_VIEWER_DOTS");
  g_set.frame = number_of("VASK_WAZA_VIEWER_FRAME", &g_set.has_frame);
  g_set.angle = number_of("VASK_WAZA_VIEWER_ANGLE", &g_set.has_angle);
  g_set.distance = number_of("VASK_WAZA_VIEWER_DISTANCE", &g_set.has_distance);
  g_set.height = number_of("VASK_WAZA_VIEWER_HEIGHT", &g_set.has_height);
  g_set.fov = number_of("VASK_WAZA_VIEWER_FOV", &g_set.has_fov);
  g_set.aim = number_of("VASK_WAZA_VIEWER_AIM_Y", &g_set.has_aim);
  g_set.lights = on("VASK_WAZA_VIEWER_LIGHTS");
  g_set.texlog = on("VASK_WAZA_VIEWER_TEXLOG");
  g_set.ptcl = pc_waza_viewer_frames("VASK_WAZA_VIEWER_PTCL", getenv("VASK_WAZA_VIEWER_PTCL"));
  read_ptclhook();
  g_set.joint_count =
      pc_waza_viewer_joint_list("VASK_WAZA_VIEWER_JOINTS", getenv("VASK_WAZA_VIEWER_JOINTS"), g_set.joints);
  g_set.hide_count = pc_waza_viewer_joint_list("VASK_WAZA_VIEWER_HIDE", getenv("VASK_WAZA_VIEWER_HIDE"), g_set.hide);
  // The setting is read as a list like the others, but only its first joint is used.
  int32_t drawmtx[PC_WAZA_JOINTS_MAX];
  if (pc_waza_viewer_joint_list("VASK_WAZA_VIEWER_DRAWMTX", getenv("VASK_WAZA_VIEWER_DRAWMTX"), drawmtx) > 0)
    g_set.drawmtx = drawmtx[0];
  VaskHook_FirstRoom = pc_waza_viewer_first_room;
  VaskHook_WazaViewerThread = pc_waza_viewer_thread;
  VaskHook_WazaViewerDraw = pc_waza_viewer_draw;
}

PcSweepSpec pc_waza_viewer_sweep_spec(void) { return g_set.sweep_spec; }

// Sends the game to room 999, whatever room it was about to open.
uint32_t pc_waza_viewer_first_room(uint32_t room) {
  OSReport("[waza_viewer] first room 0x%X -> 0x%X (waza_viewer)\n", room, 999u);
  return 999;
}

// One cycle of the viewer. The first cycle in model mode sends the request, the next ones wait for
// the owner, and after that each cycle applies the settings that have to be kept up and writes the
// per-cycle logs.
void pc_waza_viewer_thread(void* work) {
  const auto* v = static_cast<const WazaViewerState*>(work);
  if (v == nullptr || v->mode != 1) return;
  if (!g_run.sent) {
    send_request(work);
    return;
  }
  WazaEffect* owner = viewer_owner();
  if (owner == nullptr) {
    // While rebuild is still set the game hasn't dealt with the request, so a missing owner means
    // nothing yet. The -1 keeps the message from coming back.
    if (g_run.spawned == 0 && wazaViewerWork.rebuild == 0) {
      OSReport("[waza_viewer] the model did not spawn (species %d, model id %u)\n", g_set.species, g_run.model_id);
      g_run.spawned = -1;
    }
    return;
  }
  KXmodel* m = model_of(owner);
  // The set-up runs on the first cycle with an owner, even if a failure was reported before. Later
  // cycles only set the aim's offset again.
  if (g_run.spawned != 1) first_cycle_with_owner(m);
  else if (g_set.has_aim) cameraSetTargetOfsXYZ(g_run.offset[0], g_run.offset[1], g_run.offset[2]);
  // Holds the pose: both rates go to 0 and both animations go to the chosen frame, on every cycle.
  if (g_set.has_frame && m != nullptr) {
    KXmodelSetAnimRate(m, 0.0f);
    KXmodelSetAnimFrame(m, g_set.frame);
    KXmodelSetTexAnimRate(m, 0.0f);
    KXmodelSetTexAnimFrame(m, g_set.frame);
  }
  // Counts the lines written, so the log stops by itself after the number of frames asked for.
  if (g_run.ptcl_lines < g_set.ptcl) {
    OSReport("[waza_viewer] ptcl frame %d alive %u\n", g_run.ptcl_lines, unsigned(psGetActiveParticleCountPC()));
    ++g_run.ptcl_lines;
  }
  if (pc_waza_viewer_ptclhook_log != nullptr) ptclhook_frame(m);
  if (g_set.hide_count > 0 && m != nullptr) hide_joints(m);
}

// Draws the backdrop first, then runs the one-time dump, and only after that the two logging
// machines, which start on the draw after the dump.
void pc_waza_viewer_draw(void* owner) {
  if (g_set.backdrop) {
    if (room_map_loaded()) {
      wazaViewerDrawBackdrop(static_cast<WazaEffect*>(owner));
    } else if (!g_run.backdrop_waiting_said) {
      // Said once, although the test is made on every draw until the map is there.
      OSReport("[waza_viewer] backdrop: the room's map archive isn't loaded yet; waiting\n");
      g_run.backdrop_waiting_said = true;
    }
  }
  if (!g_run.dumped) {
    // Draws count only once the model's set-up is done, and the third one dumps, so the matrices
    // come from a scene that has already been drawn with the settings.
    if (g_run.spawned == 1 && ++g_run.draws == 3) {
      dump(owner);
      g_run.dumped = true;
    }
    return;
  }
  if (g_set.drawmtx >= 0) drawmtx_machine(owner);
  if (g_set.texlog) texlog_machine(owner);
}

// The sweep calls this on every cycle; only the two playing states write a summary, so rests and
// spawns don't use up the frames asked for. The summary follows the attacker's model.
void pc_waza_viewer_sweep_logs(uint32_t, int32_t state, int) {
  if (pc_waza_viewer_ptclhook_log != nullptr && (state == 2 || state == 3))
    ptclhook_frame(static_cast<KXmodel*>(pc_waza_sweep_owner_model(0)));
}

// Called first with a slot below 0 for a polygon object as a whole, and then with slot 0 and up
// for each matrix of an envelope object. Calls for other joints are ignored. Once 65 objects are
// counted nothing more is logged, matrix slots included.
void pc_waza_viewer_drawmtx_hook(u32 flags, const void* jobj, s32 slot, const void* envelope, const float* view,
                                 const float* envelopeModel, const float* skin, const float* loaded) {
  if (jobj == nullptr || jobj != g_run.mtx_joint || g_run.mtx_objects >= kDrawMtxObjectsMax) return;
  const auto* j = static_cast<const KPL_JObj*>(jobj);
  // The slot calls belong to the object counted last, so its number is one less than the count.
  const int32_t k = g_run.mtx_objects - 1;
  char label[128];
  const char* type = (flags & POBJ_TYPE_MASK) == POBJ_SKIN        ? "skin (rigid / shared vertices)"
                     : (flags & POBJ_TYPE_MASK) == POBJ_SHAPEANIM ? "shape animation"
                     : (flags & POBJ_TYPE_MASK) == POBJ_ENVELOPE  ? "envelope"
                                                                  : "unknown";
  if (slot < 0) {
    const int32_t n = g_run.mtx_objects++;
    // The joint itself and the camera's view matrix are the same for all its objects, so they are
    // printed with the first one only.
    if (n == 0) {
      KPL_JObj* skeleton = KPL_JObjFindSkeleton(const_cast<KPL_JObj*>(j));
      OSReport(
          "[waza_viewer] drawmtx joint %d flags 0x%08X (%s); KPL_JObjFindSkeleton -> joint %d flags 0x%08X; drawn "
          "through KPL_PObjDisp / PObjSetupMtx (kpl/pobj.c)\n",
          g_set.drawmtx, j->flags,
          (j->flags & JOBJ_SKELETON_ROOT) ? "itself a skeleton root: no node matrix" : "not a skeleton root",
          index_in(g_run.mtx_root, skeleton), skeleton != nullptr ? skeleton->flags : 0u);
      if (view != nullptr) rows("camera view (vmtx)", view);
    }
    OSReport("[waza_viewer] drawmtx pobj %d: flags 0x%04X, type %s\n", n, flags, type);
    // An envelope object has a matrix for each slot, printed by the slot calls; the other types
    // have this single one.
    if ((flags & POBJ_TYPE_MASK) != POBJ_ENVELOPE && loaded != nullptr) {
      snprintf(label, sizeof label, "pobj %d position mtx (pmtx = view x joint world)", n);
      rows(label, loaded);
    }
    return;
  }
  // A slot call before any object was counted has nothing to belong to.
  if (k < 0) return;
  // The node matrix is shared by all slots of an object, so it is printed with the first slot
  // only.
  if (slot == 0) {
    if (envelopeModel != nullptr) {
      snprintf(label, sizeof label, "pobj %d node (_KPL_mkEnvelopeModelNodeMtx)", k);
      rows(label, envelopeModel);
    } else {
      OSReport(
          "[waza_viewer] drawmtx pobj %d node none (joint is a skeleton root: envelope joints' world matrices used "
          "without their envelopemtx)\n",
          k);
    }
  }
  int32_t e = 0;
  // Prints up to 16 entries, each with its joint, weight and the two matrices that go into the
  // sum.
  for (const auto* x = static_cast<const KPL_Envelope*>(envelope); x != nullptr && e < 16; x = x->next, ++e) {
    // A first entry with a weight of 1 or more is used by itself, so the entries after it are not
    // printed. A weight of 1 in a later place doesn't count as such.
    const bool alone = e == 0 && x->weight >= 1.0f;
    OSReport("[waza_viewer] drawmtx pobj %d slot %d envelope %d: joint %d weight %.6f%s\n", k, slot, e,
             index_in(g_run.mtx_root, x->jobj), x->weight, alone ? " (>= 1: this entry alone is used)" : "");
    if (x->jobj != nullptr) {
      snprintf(label, sizeof label, "pobj %d slot %d envelope %d joint world", k, slot, e);
      rows(label, &x->jobj->mtx[0][0]);
      if (x->jobj->envelopemtx != nullptr) {
        snprintf(label, sizeof label, "pobj %d slot %d envelope %d envelopemtx", k, slot, e);
        rows(label, &x->jobj->envelopemtx[0][0]);
      }
    }
    if (alone) break;
  }
  if (skin != nullptr) {
    snprintf(label, sizeof label, "pobj %d slot %d skin (world x envelopemtx%s)", k, slot,
             envelopeModel != nullptr ? " x node" : "");
    rows(label, skin);
    Mtx inv, local, s;
    // The hook gets plain floats, while the matrix functions take a Mtx; the copy gives them one.
    memcpy(s, skin, sizeof s);
    // Taking the root's world matrix out leaves the skin relative to the model, so it no longer
    // depends on where the model stands. A root matrix that can't be inverted leaves these rows
    // out.
    if (g_run.mtx_root != nullptr && C_MTXInverse(g_run.mtx_root->mtx, inv)) {
      C_MTXConcat(inv, s, local);
      snprintf(label, sizeof label, "pobj %d slot %d skin in model space (inv(joint 0 world) x skin)", k, slot);
      rows(label, &local[0][0]);
    }
  }
  if (loaded != nullptr) {
    snprintf(label, sizeof label, "pobj %d slot %d loaded (view x skin -> GXLoadPosMtxImm, GX matrix %d)", k, slot,
             slot * 3);
    rows(label, loaded);
  }
}

// Logs one polygon object of the model while it is being drawn: its place in the tree, its
// material and pixel settings, and each texture. Objects of other models are left out and not
// counted, so the machine's draw count speaks for this model only.
void pc_waza_viewer_texlog_hook(const void* jobj, const void* polygon, u32 renderMode) {
  if (g_run.tex_draws >= kTexLogDrawsMax || polygon == nullptr) return;
  const int32_t part = index_in(g_run.tex_root, static_cast<const KPL_JObj*>(jobj));
  if (part < 0) return;
  const auto* j = static_cast<const KPL_JObj*>(jobj);
  const auto* p = static_cast<const KPL_PObj*>(polygon);
  int32_t d = -1, k = -1;
  const KPL_MObj* material = nullptr;
  // The joint's union holds display objects only when neither of these flags is set; with one of
  // them set, it must not be read as such a list.
  if ((j->flags & 0x4020) == 0) {
    int32_t di = 0;
    // The hook gets only the polygon object, so its display object and material are found by
    // searching the joint's list. d and k stay -1 and the material null when it isn't there.
    for (const KPL_DObj* dobj = j->u.dobj; dobj != nullptr && d < 0 && di < 4096; dobj = dobj->next, ++di) {
      int32_t pi = 0;
      for (const KPL_PObj* q = dobj->pobj; q != nullptr && pi < 4096; q = q->next, ++pi) {
        if (q != p) continue;
        d = di;
        k = pi;
        material = dobj->mobj;
        break;
      }
    }
  }
  char label[96];
  snprintf(label, sizeof label, "draw=%d part=%d dobj=%d pobj=%d", g_run.tex_draws, part, d, k);
  const u32 kind = p->flags & POBJ_TYPE_MASK;
  GXCullMode cull = GX_CULL_NONE;
  GXGetCullMode(&cull);
  OSReport("[waza_viewer] texlog pobj %s flags=0x%04X type=%s cull=%d rm=0x%08X setup=%d\n", label, unsigned(p->flags),
           kind == POBJ_SKIN        ? "skin"
           : kind == POBJ_SHAPEANIM ? "shapeanim"
           : kind == POBJ_ENVELOPE  ? "envelope"
                                    : "unknown",
           int(cull), renderMode, (renderMode & (1u << 26)) == 0 ? 1 : 0);
  // Counted before the material is looked at, so that a draw without one still ends the machine's
  // wait.
  ++g_run.tex_draws;
  if (material == nullptr) {
    OSReport("[waza_viewer] texlog mat %s none\n", label);
    return;
  }
  // The class pointer tells a plain scene-graph material from one of the engine's own class.
  const char* cls = material->parent.parent.class_info == &kplMObj.parent ? "kpl" : "kx";
  if (const KPL_Material* m = material->mat) {
    const auto hex = [](const GXColor& c) { return (u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a; };
    OSReport(
        "[waza_viewer] texlog mat %s class=%s mrm=0x%08X ambient=%08X diffuse=%08X specular=%08X alpha=%.6f "
        "shininess=%.6f\n",
        label, cls, material->rendermode, hex(m->ambient), hex(m->diffuse), hex(m->specular), m->alpha, m->shininess);
  } else {
    OSReport("[waza_viewer] texlog mat %s class=%s mrm=0x%08X material=none\n", label, cls, material->rendermode);
  }
  if (const KXmaterial* x = engine_material(material))
    OSReport(
        "[waza_viewer] texlog kxmat %s ext=0x%04X modulate=%02X%02X%02X%02X channels=%u,%u,%u,%u env=%d "
        "env_mode=%d env_type=%d env_blend=%.6f\n",
        label, unsigned(x->extensions), x->modulate[0], x->modulate[1], x->modulate[2], x->modulate[3], x->channels[0],
        x->channels[1], x->channels[2], x->channels[3], x->envTObj != nullptr ? 1 : 0, x->envMode, x->envType,
        x->envBlend);
  else OSReport("[waza_viewer] texlog kxmat %s none\n", label);
  if (const KPL_PEDesc* pe = material->pe)
    OSReport(
        "[waza_viewer] texlog matpe %s flags=0x%02X ref0=%u ref1=%u dst_alpha=%u type=%u src=%u dst=%u logic=%u "
        "z_comp=%u alpha_comp0=%u alpha_op=%u alpha_comp1=%u\n",
        label, pe->flags, pe->ref0, pe->ref1, pe->dst_alpha, pe->type, pe->src_factor, pe->dst_factor, pe->logic_op,
        pe->z_comp, pe->alpha_comp0, pe->alpha_op, pe->alpha_comp1);
  else OSReport("[waza_viewer] texlog matpe %s none\n", label);
  pe_line(label);
  int32_t textures = 0;
  // At most 16 textures are logged, and the "end" line gives the number that were.
  for (const KPL_TObj* t = material->tobj; t != nullptr && textures < 16; t = t->next)
    texture_lines(label, textures++, *t);
  OSReport("[waza_viewer] texlog end %s tobjs=%d\n", label, textures);
}

// Called for each emitter start. It prints the key's bank and record beside those of the generator
// that came of it, under the number of the frame whose summary will count it.
void pc_waza_viewer_ptclhook_hook(void* model, u32 bank, u32 id, u32 jointIndex, void*, void* generator) {
  // Counted even when no generator was made, so the summary's starts can be more than the new
  // generators.
  ++g_run.hook_starts;
  const auto* m = static_cast<const KXmodel*>(model);
  const f32 frame = m != nullptr ? m->animFrame : -1.0f;
  const char* who = name_of(model);
  if (const auto* g = static_cast<const KPL_Generator*>(generator)) {
    // The record is found from the generator's commands, so it can be held against the key's own
    // number. A negative count stands for a fixed rate, any other for a random one.
    OSReport(
        "[waza_viewer] ptclhook frame %d start: %s, anim frame %.2f, part %u, key bank %u gen %u -> generator id %u "
        "(bank %u gen %u link %u) genLife %u, particle life %u, kind 0x%X, rate %.4f%s\n",
        g_run.hook_frame, who, frame, jointIndex, bank, id, unsigned(g->idnum), unsigned(g->bank),
        unsigned(pc_waza_particle_record(g->bank, g->cmdList)), unsigned(g->linkNo), unsigned(g->genLife),
        unsigned(g->life), g->kind, g->count, g->count < 0.0f ? " (fixed rate)" : " (random rate)");
    return;
  }
  OSReport(
      "[waza_viewer] ptclhook frame %d start: %s, anim frame %.2f, part %u, key bank %u gen %u -> no generator "
      "made (bank off, no free slot, or no such record)\n",
      g_run.hook_frame, who, frame, jointIndex, bank, id);
}

}  // extern "C"

namespace {
// Runs before main, so the settings are read and the hooks are in place before the game starts.
__attribute__((constructor)) void read_at_start() { pc_waza_viewer_register(); }
}  // namespace
