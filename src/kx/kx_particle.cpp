// The field particle layer: banks from loaded particle files, effect nodes with their
// generators, following joints, the per-frame step, drawing passes and reaping.
#include "kx/kx_particle.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_math.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "particle/particle.h"
#include "particle/ps_disp.h"
#include "particle/ps_generator.h"
#include "particle/ps_interpret.h"
#include "kpl/dobj.h"
#include "kpl/jobj.h"
#include "kpl/particle_check.h"
#include "vask/bridge/debug.h"

namespace {

// Both pools are taken in kxParticleInit and stay locked, so pointers to banks and nodes keep
// their meaning. The counts stay 0 until both blocks exist, which stops the loops below from
// running without a pool.
FieldParticleBank* g_banks;
u32 g_bank_count;
FieldParticleNode* g_nodes;
u32 g_node_count;

constexpr u32 kMagicMask = ~0x01000000u;  // "GPT0" and "GPT1" differ in one bit
constexpr u32 kGPT1 = 0x47505431u;
constexpr u32 kGPT0 = 0x47505430u;
// The model flag of a root null the engine added above the loaded joint tree.
constexpr u32 kRootNullAdded = 1u << 17;

// Overwrites the generator's placement with the node's local_ values. The generator is not tested
// here, so it must not be null.
void set_gen_placement(FieldParticleNode* n) {
  KPL_Generator* g = n->generator;
  g->pos = n->local_position;
  g->rot = n->local_rotation;
  g->scale = n->local_scale;
}

// The common way out for a node: it ends up inactive, unlinked and out of its bank's slots, ready
// for kxParticleCreate to reuse. With `kill` the generator's whole family goes too, and goes
// first, because idnum and linkNo are read from the generator that psKillGenerator ends further
// down.
void end_node(FieldParticleNode* n, bool kill) {
  KPL_Generator* g = n->generator;
  if (kill && g != nullptr) psKillFamily(g->idnum, g->linkNo);
  if (n->transform_state != 0) {
    if (n->field_48 != 0) KXmodelSet60fpsAnimFlag(kx_ptr<void>(n->field_48), 0);
    n->field_48 = n->field_4C = 0;
    n->field_05 = n->field_06 = 0;
    if (g != nullptr) psUnlinkChildGensFromJObj(g);
    n->transform_state = 0;
    // While a node is linked, transformed_ holds its offset from the joint and local_ the computed
    // result. Unlinking makes the offset the node's own placement again.
    n->local_position = n->transformed_position;
    n->local_rotation = n->transformed_rotation;
    n->local_scale = n->transformed_scale;
    if (g != nullptr) set_gen_placement(n);
  }
  if (g != nullptr) psKillGenerator(g);
  // A slot still naming this node would later point at whatever effect takes the record next.
  if (n->bank != nullptr)
    for (FieldParticleNode*& s : n->bank->slots)
      if (s == n) s = nullptr;
  n->generator = nullptr;
  n->active = 0;
}

}  // namespace

extern "C" {

// Takes the two pools and starts the particle library. The globals are assigned only after both
// allocations succeed, so when a first call fails g_banks stays null and kxParticleBankLoad
// refuses every file.
void kxParticleInit(u32 bankCount, u32 nodeCount) {
  const u16 bh = _toolentryAlloc(u32(sizeof(FieldParticleBank) * bankCount));
  if (bh == 0) return;
  const u16 nh = _toolentryAlloc(u32(sizeof(FieldParticleNode) * nodeCount));
  if (nh == 0) return;
  g_banks = static_cast<FieldParticleBank*>(KXmemLock(bh));
  g_nodes = static_cast<FieldParticleNode*>(KXmemLock(nh));
  (void)kx_addr32(g_nodes, "kx_particle", __LINE__);
  g_bank_count = bankCount;
  g_node_count = nodeCount;
  // Zero means inactive for banks and nodes alike. It also gives each bank the number 0, which the
  // number search in kxParticleBankLoad counts as taken.
  memset(g_banks, 0, sizeof(FieldParticleBank) * bankCount);
  memset(g_nodes, 0, sizeof(FieldParticleNode) * nodeCount);
  psInitParticle(0);
  psInitGenerator(0);
  psInitAppSRT(0, 136);
  KPL_JObjSetPtclCallback(kxParticlePtclHook);
  KPL_JObjSetSPtclCallback(kxParticlePtclHook);
  KPL_JObjSetDPtclCallback(psSetPointJObjNodup);
}

// Turns a particle event on an animated joint into an effect node. The bank is the one linked to
// the joint's model, found by climbing to the root joint; `bankField` only reaches the log hook.
void kxParticlePtclHook(s32, s32 bankField, s32 id, KPL_JObj* jobj) {
  if (jobj == nullptr) return;
  KPL_JObj* root = jobj;
  while (root->parent != nullptr) root = root->parent;
  KXmodel* m = KXmodelSearchModelList(root);
  if (m == nullptr) return;
  void* bank = KXmodelGetLinkedKXparticleBank(m);
  if (bank == nullptr) return;
  // A root null the engine added above the loaded tree does not count as a joint.
  KPL_JObj* first = (m->flags & kRootNullAdded) != 0 ? root->child : root;
  // The index counts from the loaded tree's own root, the numbering that KXmodelGetPart is given
  // here and again in kxParticleUpdate.
  const u32 index = KXpartGetJObjIndex(first, jobj);
  if (index == 0xFFFFFFFFu) return;
  void* part = KXmodelGetPart(m, s32(index));
  if (part == nullptr) return;
  // The depth is above its old value only during the creation. The two changes must stay paired,
  // so no return may come between them.
  ++pc_anim_particle_depth;
  FieldParticleNode* n = kxParticleCreate(bank, u16(id), fn_800E3CBC(m));
  --pc_anim_particle_depth;
  if (pc_waza_viewer_ptclhook_log != nullptr)
    pc_waza_viewer_ptclhook_log(m, u32(bankField), u32(id), index, jobj, n != nullptr ? n->generator : nullptr);
  // This does the work of kxParticleLinkToJObj with `reset` set and `once` clear, but without
  // linking the child generators to the joint.
  const u32 mode = KXmodelGetKXparticleLinkAttachMode(m);
  if (n != nullptr && mode != 0 && n->transform_state == 0) {
    n->field_48 = kx_addr32(m, "kx_particle", __LINE__);
    n->field_4C = index;
    n->transformed_position = Vec{0, 0, 0};
    n->transformed_rotation = Vec{0, 0, 0};
    n->transformed_scale = Vec{1, 1, 1};
    n->local_position = Vec{0, 0, 0};
    n->local_rotation = Vec{0, 0, 0};
    n->local_scale = Vec{1, 1, 1};
    n->transform_state = s32(mode);
    n->field_05 = 0;
    n->field_06 = 1;
  }
  // The part served only to prove that the index names one; the node keeps the model and index
  // instead.
  KXpartFree(part);
  // An effect born on a hidden model starts hidden as well.
  if (n != nullptr && !KXmodelGetVisibility(m)) psSetParticleVisibility(n->generator, 0);
}

// Registers a loaded file as a bank, or returns null with the file unchanged. The bank keeps
// pointers into `data`, so the block has to outlive it. No step can refuse once the header has
// been swapped.
void* kxParticleBankLoad(void* data, u32) {
  if (data == nullptr || g_banks == nullptr) return nullptr;
  auto* f = static_cast<FieldParticleFile*>(data);
  auto* bytes = static_cast<u8*>(data);
  u32 raw;
  memcpy(&raw, bytes, 4);
  const bool disc_order = (doredo::load_be32(bytes) & kMagicMask) == (kGPT1 & kMagicMask);
  const u32 magic = disc_order ? doredo::load_be32(bytes) : raw;
  if ((magic & kMagicMask) != (kGPT1 & kMagicMask)) {
    KXlogWrite("particle: not a particle file (magic %08x)\n", magic);
    return nullptr;
  }
  if (magic == kGPT0) {
    KXlogWrite("particle: old particle file layout\n");
    KXlogWrite("particle: GPT0 is not supported\n");
    KXlogWrite("particle: convert the file to GPT1\n");
    return nullptr;
  }
  // On a little-endian host, a registered GPT1 file reads 0x47505431 natively and 0x31545047 as
  // big-endian, so the first word alone tells that the swap below has been done.
  if (!disc_order) {
    // Registered once already: its tables are in native order and cannot be read again.
    KXlogWrite("particle: file already registered\n");
    return nullptr;
  }
  // Everything is checked before a byte changes: a refused file stays as it was.
  const u64 extent = KXmemPcBlockExtent(data);
  // Both values mean that the extent is unknown. Without it neither the check below nor
  // psSetBankLimitsPC would have an end to measure against.
  if (extent == 0 || extent == UINT64_MAX) {
    KXlogWrite("particle: file size unknown (not in a live block)\n");
    return nullptr;
  }
  KPL_ParticleFault fault{};
  if (KPL_ParticleFileCheck(bytes, extent, &fault) != 0) {
    // The engine's log knows only 32-bit d, x, c, s and f conversions.
    KXlogWrite("particle: bad file: %s [%d] = 0x%x, limit 0x%x\n", fault.field, s32(fault.index), u32(fault.value),
               u32(fault.limit));
    return nullptr;
  }
  // The header is still in disc order here, so the offset and the version behind it are read
  // through the big-endian loaders.
  const u32 desc = doredo::load_be32(bytes + 4);
  const u16 version = doredo::load_be16(bytes + desc);
  if (version != 67) {
    KXlogWrite("particle: version %d expected, found %d\n", 67, version);
    return nullptr;
  }
  FieldParticleBank* bank = nullptr;
  for (u32 i = 0; i < g_bank_count && bank == nullptr; ++i)
    if (!g_banks[i].active) bank = &g_banks[i];
  if (bank == nullptr) return nullptr;
  // Takes the lowest number that no record holds. With three fresh records, all holding 0, the
  // first three loads get 1, 2 and 3; once one of those banks is killed, the next load gets 0.
  s32 number = -1;
  for (u32 n = 0; n < PS_NUM_BANK && number < 0; ++n) {
    bool used = false;
    // Every record holds its number, used or not (a fresh record holds 0), as on the console.
    for (u32 i = 0; i < g_bank_count; ++i)
      if (g_banks[i].texture_type == n) used = true;
    if (!used) number = s32(n);
  }
  if (number < 0) return nullptr;
  // Swaps the five header words in place, 20 bytes in all. The offsets in `f` can be used only
  // after this.
  for (int k = 0; k < 5; ++k) {
    u32* w = reinterpret_cast<u32*>(bytes + 4 * k);
    *w = doredo::load_be32(w);
  }
  (void)kx_addr32(bytes, "kx_particle", __LINE__);
  bank->active = 1;
  bank->texture_type = u8(number);
  bank->file = f;
  memset(bank->slots, 0, sizeof(bank->slots));
  psInitDataBank(number, bytes + f->description, bytes + f->data, bytes + f->texture, nullptr);
  // The last argument is how many 32-bit words fit between the texture section and the block's
  // end: with an extent of 0x1000 and textures at 0xC00, 0x400 / 4 = 256.
  psSetBankLimitsPC(u32(number), bytes, bytes + extent, u32((extent - f->texture) / 4));
  return bank;
}

// Finds a free node, a slot and a generator in that order and writes the node last, so a failure
// leaves the node record free. Making room may still have ended the bank's oldest effect.
FieldParticleNode* kxParticleCreate(void* bankp, u16 id, u8 list) {
  auto* bank = static_cast<FieldParticleBank*>(bankp);
  if (bank == nullptr || !bank->active) return nullptr;
  FieldParticleNode* node = nullptr;
  for (u32 i = 0; i < g_node_count && node == nullptr; ++i)
    if (!g_nodes[i].active) node = &g_nodes[i];
  if (node == nullptr) return nullptr;
  auto free_slot = [bank]() -> s32 {
    for (s32 s = 0; s < 64; ++s)
      if (bank->slots[s] == nullptr) return s;
    return -1;
  };
  s32 slot = free_slot();
  // A bank holds at most 64 effects; a full one gives up its oldest for the new one.
  if (slot < 0) {
    kxParticleKillOldest(bank);
    slot = free_slot();
    if (slot < 0) return nullptr;
  }
  KPL_Generator* g = psCreateGeneratorID(list == 1 ? 1 : 0, bank->texture_type, id);
  if (g == nullptr) return nullptr;
  g->x17 = 1;
  memset(node, 0, sizeof(*node));
  node->active = 1;
  node->bank = bank;
  node->generator = g;
  node->selector = id;
  // `position` keeps the place the effect was created at, which fn_80118F7C returns. Later moves
  // change only the local_ or transformed_ values.
  node->position = g->pos;
  node->local_position = g->pos;
  node->local_rotation = g->rot;
  node->local_scale = g->scale;
  node->field_04 = list;
  // The stamp by which kxParticleKillOldest ranks the nodes.
  node->field_08 = fn_800D3094();
  // A generator with a life of 0 has no end: kxParticleUpdateAll passes over its node and
  // fn_80118DA8 answers -1.
  node->field_01 = g->genLife == 0 ? 1 : 0;
  bank->slots[slot] = node;
  return node;
}

// Ends the node with the lowest stamp, the first slot winning a tie. Slots left pointing at
// inactive nodes are emptied on the way, which can free room by itself.
void kxParticleKillOldest(void* bankp) {
  auto* bank = static_cast<FieldParticleBank*>(bankp);
  FieldParticleNode* oldest = nullptr;
  for (FieldParticleNode*& s : bank->slots) {
    if (s == nullptr) continue;
    if (!s->active) {
      s = nullptr;
      continue;
    }
    if (oldest == nullptr || u32(s->field_08) < u32(oldest->field_08)) oldest = s;
  }
  if (oldest != nullptr) end_node(oldest, true);
}

// Makes a free node follow a joint; one already linked is left alone. From here transformed_ is
// the offset and kxParticleUpdate computes local_ from it. Without `reset` the current placement
// becomes that offset.
void kxParticleLinkToJObj(FieldParticleNode* n, void* part, s32 mode, u8 once, u8 reset, u8 link) {
  if (n == nullptr || n->transform_state != 0 || mode == 0 || part == nullptr) return;
  auto* p = static_cast<KXpart*>(part);
  // Model and index are stored rather than the part, so the caller may free the part afterwards.
  n->field_48 = kx_addr32(p->model, "kx_particle", __LINE__);
  n->field_4C = p->index;
  if (reset) {
    n->transformed_position = Vec{0, 0, 0};
    n->transformed_rotation = Vec{0, 0, 0};
    n->transformed_scale = Vec{1, 1, 1};
  } else {
    n->transformed_position = n->local_position;
    n->transformed_rotation = n->local_rotation;
    n->transformed_scale = n->local_scale;
  }
  n->local_position = Vec{0, 0, 0};
  n->local_rotation = Vec{0, 0, 0};
  n->local_scale = Vec{1, 1, 1};
  if (link && n->generator != nullptr) psLinkChildGensToJObj(n->generator, p->jobj);
  n->transform_state = mode;
  // With `once` set, kxParticleUpdate places the node a single time and then clears field_06.
  n->field_05 = once;
  n->field_06 = 1;
}

// On a linked node this moves only the offset, which shows at the next placement in
// kxParticleUpdate. On a free node the generator moves at once. The rotation and scale setters
// below work the same way.
void kxParticleSetVecB(FieldParticleNode* n, const Vec* v) {
  if (n->transform_state != 0) {
    n->transformed_position = *v;
  } else {
    n->local_position = *v;
    if (n->generator != nullptr) n->generator->pos = *v;
  }
}

void fn_80118E8C(FieldParticleNode* n, const Vec* v) {
  if (n->transform_state != 0) {
    n->transformed_rotation = *v;
  } else {
    n->local_rotation = *v;
    if (n->generator != nullptr) n->generator->rot = *v;
  }
}

void fn_80118DE0(FieldParticleNode* n, const Vec* v, u8 apply, u8 motion) {
  if (n->transform_state != 0) {
    n->transformed_scale = *v;
  } else {
    n->local_scale = *v;
    if (n->generator != nullptr) n->generator->scale = *v;
  }
  if (apply == 1 && n->generator != nullptr) psSetGeneratorAngleRadiusScale(n->generator, v, motion);
}

void fn_80118F7C(FieldParticleNode* n, Vec* out) { *out = n->position; }
// These forwarders hand on the generator as it stands. end_node sets it to null, so they are meant
// for live nodes.
void fn_80118C88(FieldParticleNode* n, u8 visible) { psSetParticleVisibility(n->generator, visible); }
void fn_80118CAC(FieldParticleNode* n, u8 enable) { psSetRandomVelocityScaling(n->generator, enable); }
void fn_80118CD0(FieldParticleNode* n, u8 enable) { psSetNodeScaling(n->generator, enable); }
void fn_80118CF4(FieldParticleNode* n, u8 radius, u8 height) { psSetTornadoScaling(n->generator, radius, height); }
void fn_80118D18(FieldParticleNode* n, u8 enable) { psSetParticleTexScaling(n->generator, enable); }
void fn_80118D3C(FieldParticleNode* n, u8 enable, u8 local) { psSetOffsetRotationInLocal(n->generator, enable, local); }
void fn_80118D60(FieldParticleNode* n, u8 enable) { psSetVelocityRotationInLocal(n->generator, enable); }
u32 fn_80118D84(FieldParticleNode* n) { return psGetParticleChildCount(n->generator); }
s32 fn_80118DA8(FieldParticleNode* n) { return n->field_01 == 1 ? -1 : s32(psGetGeneratorChildMaxLife(n->generator)); }

void KXmodelSetParticleVisibility(void* bankp, u8 visible) {
  auto* bank = static_cast<FieldParticleBank*>(bankp);
  for (FieldParticleNode* s : bank->slots)
    if (s != nullptr && s->active && s->generator != nullptr) psSetParticleVisibility(s->generator, visible);
}

void kxParticleKill(void* bankp, u32 kill) {
  auto* bank = static_cast<FieldParticleBank*>(bankp);
  if (bank == nullptr) return;
  for (FieldParticleNode* s : bank->slots)
    if (s != nullptr && s->active) end_node(s, kill != 0);
}

void kxParticleKillOwned(FieldParticleNode* n, u8 kill) {
  if (n != nullptr && n->active) end_node(n, kill != 0);
}

// The nodes end first, then the record opens for the next load. It keeps its number until that
// load replaces it.
void kxParticleKillAll(void* bankp) {
  auto* bank = static_cast<FieldParticleBank*>(bankp);
  if (bank == nullptr) return;
  kxParticleKill(bank, 1);
  bank->active = 0;
}

// Places the linked nodes once, then runs the particle library `steps` times. With 0 steps the
// effects still follow their joints but do not age.
void kxParticleUpdate(u32 steps) {
  for (u32 b = 0; b < g_bank_count; ++b) {
    FieldParticleBank& bank = g_banks[b];
    if (!bank.active) continue;
    for (FieldParticleNode* n : bank.slots) {
      if (n == nullptr || !n->active || n->transform_state == 0 || !n->field_06) continue;
      void* part = KXmodelGetPart(kx_ptr<void>(n->field_48), s32(n->field_4C));
      // If the part is gone these stay zero: position and rotation then come from the offset
      // alone, and a mode that takes the joint's scale yields 0.
      KXvec pp{}, pr{}, ps{};
      if (part != nullptr) {
        KXpartGetTransform(part, &pp, &pr, &ps);
        KXpartFree(part);
      }
      KXquat q;
      KXquatFromEuler(&q, &pr);
      // The offset turns with the joint but is not scaled by it. A joint at x = 10 turned half
      // round the Y axis puts an offset of (1, 0, 0) at x = 9.
      KXvec off = {n->transformed_position.x, n->transformed_position.y, n->transformed_position.z};
      KXvec rotated;
      KXvecTransformQuat(&rotated, &q, &off);
      const Vec pos = {pp.x + rotated.x, pp.y + rotated.y, pp.z + rotated.z};
      const Vec rot = {pr.x + n->transformed_rotation.x, pr.y + n->transformed_rotation.y,
                       pr.z + n->transformed_rotation.z};
      const Vec scl = {ps.x * n->transformed_scale.x, ps.y * n->transformed_scale.y, ps.z * n->transformed_scale.z};
      // Whatever the mode does not take from the joint falls back to the plain offset.
      n->local_position = n->transformed_position;
      n->local_rotation = n->transformed_rotation;
      n->local_scale = n->transformed_scale;
      // Modes 1, 2 and 3 take position, rotation or scale alone; 4 is position and rotation, 5
      // rotation and scale, 6 position and scale, 7 all three.
      const s32 m = n->transform_state;
      if (m == 1 || m == 4 || m == 6 || m == 7) n->local_position = pos;
      if (m == 2 || m == 4 || m == 5 || m == 7) n->local_rotation = rot;
      if (m == 3 || m == 5 || m == 6 || m == 7) n->local_scale = scl;
      set_gen_placement(n);
      if (n->field_05) n->field_06 = 0;
    }
  }
  for (u32 s = 0; s < steps; ++s) {
    psInterpretParticles(0);
    psExecGenerator(0);
  }
}

// Billboards turn towards the active camera, so without one nothing is drawn. The layer picks mask
// bit 1 or 2.
void kxParticleDraw(u32 pass, u8 layer) {
  KXRenderCamera* cam = KXcameraGetActiveCamera();
  if (cam == nullptr) return;
  psSetBillboardCamera(cam->cobj);
  const u32 mask = layer != 0 ? 2u : 1u;
  if (pass == 0x10) psDispMain(mask, 0);
  else if (pass == 0x2000) psDispMain(mask, 2);
  else psDispMain(mask, 1);
}

void kxParticleUpdateAll(u32) {
  for (u32 b = 0; b < g_bank_count; ++b) {
    FieldParticleBank& bank = g_banks[b];
    if (!bank.active) continue;
    for (FieldParticleNode* n : bank.slots) {
      if (n == nullptr || !n->active || n->field_01 != 0 || n->generator == nullptr) continue;
      // A node is reaped only when no child has life left and none is counted; either alone keeps
      // it.
      if (psGetGeneratorChildMaxLife(n->generator) == 0 && psGetParticleChildCount(n->generator) == 0)
        end_node(n, true);
    }
  }
}

}  // extern "C"
