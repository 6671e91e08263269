// Building a sequence record and its entry nodes from a sequence file: the file is read
// (and checked against its length) by the game's sequence-file reader, the embedded camera
// archive, models and particle banks are registered as resources of group 20000, effect
// entries are read and made by the effect loader, each node takes its block and payload,
// and the nodes are linked in the reader's start order.
#include <vector>

#include "effect/effect_aura.h"
#include "effect/effect_water.h"
#include "effect/kx_effect.h"
#include "effect/tracefx.h"
#include "field/floor_read.h"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "sequence/sequence_file.h"
#include "sequence_internal.h"

namespace {

using namespace seqsys;

// The models made for the model entries, by the position of their archive, so that the
// reader's second pass can ask them for their frame numbers.
struct Made {
  std::vector<std::pair<const u8*, void*>> models;
};

void* made_model(const Made& m, const u8* archive) {
  for (const auto& [at, model] : m.models) {
    if (at == archive) return model;
  }
  return nullptr;
}

// The larger of the model animation's start and end frames, truncated (not rate-scaled).
int32_t model_length(void* context, const uint8_t* archive, int64_t, int32_t) {
  void* model = made_model(*static_cast<Made*>(context), archive);
  if (model == nullptr) return 0;
  f32 a = 0, b = 0;
  KXmodelGetFrameCount(model, &a, &b);
  return vask::wzx::length_frames(a > b ? a : b);
}

// The effect of an effect entry: read from its payload and made by its kind's creator; 0
// when the kind makes none or the creator fails (what the reader made is freed then).
u16 make_effect(const u8* payload, int64_t available) {
  WazaEffectEntry entry;
  if (wazaEffectEntryReadPC(&entry, payload, available > 0 ? u32(available) : 0) == nullptr || entry.kind < 0) return 0;
  const u16 handle = wazaEffectEntryCreatePC(&entry);
  if (handle == 0) {
    KXlogWrite("wazaSequenceLoadData: effect of kind %d could not be made\n", entry.kind);
    wazaEffectEntryReleasePC(&entry);
  }
  return handle;
}

void free_effects(const std::vector<u16>& effects) {
  for (u16 h : effects) {
    if (h != 0) KXeffectFree(h);
  }
}

void* make_model(u8* archive, u32 size, u32 archiveRes, u32 modelRes) {
  loadArchivePtr(archive, size, WAZA_SEQUENCE_RES_GROUP, archiveRes);
  loadModel(static_cast<const KPL_Archive*>(KXresGetResource(WAZA_SEQUENCE_RES_GROUP, archiveRes)),
            WAZA_SEQUENCE_RES_GROUP, 0, modelRes);
  void* model = KXresGetResource(WAZA_SEQUENCE_RES_GROUP, modelRes);
  if (model != nullptr) KXmodelSetVisibility(model, 0);
  return model;
}

}  // namespace

extern "C" {

u8 wazaSequenceLoadData(WazaSequence* s, const void* data, u32 size) {
  WazaEffect* o = owner_of(s);
  if (s == nullptr || o == nullptr || data == nullptr) return 0;
  namespace fmt = vask::wzx;
  u8* p = static_cast<u8*>(const_cast<void*>(data));
  const auto* motions = o->motionTable != 0 ? at<const fmt::Motion>(o->motionTable) : nullptr;
  const s32 rate = s32(fn_800D37CC());  // the video rate
  seq::File f;
  fmt::Walk walk = fmt::Walk::ok;
  const seq::FileRead read = seq::read_file(p, size, motions, o->level, rate, f, &walk);
  if (read != seq::FileRead::ok) {
    KXlogWrite("wazaSequenceLoadData: sequence %d part %d refused: %s\n", s32(s->moveIndex), s32(s->animationMode),
               read == seq::FileRead::no_header ? "no header" : fmt::walk_text(walk));
    return 0;
  }
  // Resource ids in file order: the camera's two, two per model entry, one per particle
  // entry with a bank of its own; an effect entry's embedded model takes its two as the
  // effect is read, in its place in the file.
  u32 camera_ids[2] = {};
  if (f.camera_size > 0) {
    camera_ids[0] = wazaSequenceSysGetResID();
    camera_ids[1] = wazaSequenceSysGetResID();
  }
  std::vector<u32> ids(f.entries.size() * 2, 0);
  std::vector<u16> effects(f.entries.size(), 0);
  for (size_t i = 0; i < f.entries.size(); ++i) {
    const seq::FileEntry& e = f.entries[i];
    if (e.step.block.type == fmt::kEffect) {
      // A kind beyond the known ones makes nothing.
      if (e.effect_kind >= 0 && e.effect_kind < WAZA_EFFECT_KINDS)
        effects[i] = make_effect(p + e.step.block.payload, int64_t(size) - e.step.block.payload);
    } else if (e.step.block.type == fmt::kModel) {
      ids[2 * i] = wazaSequenceSysGetResID();
      ids[2 * i + 1] = wazaSequenceSysGetResID();
    } else if (e.step.block.type == fmt::kParticles && e.bank_of == s32(i)) {
      ids[2 * i] = wazaSequenceSysGetResID();
    }
  }
  // The models first, so that the second reading can fill empty length slots from them.
  Made made;
  for (size_t i = 0; i < f.entries.size(); ++i) {
    const seq::FileEntry& e = f.entries[i];
    if (e.step.block.type != fmt::kModel || e.step.file_size <= 0) continue;
    void* model = make_model(p + e.step.file_at, u32(e.step.file_size), ids[2 * i], ids[2 * i + 1]);
    made.models.emplace_back(p + e.step.file_at, model);
  }
  seq::read_file(p, size, motions, o->level, rate, f, nullptr, model_length, &made);

  wazaSequenceLoadHeader(s, p, f, camera_ids);
  const u32 count = u32(f.entries.size());
  if (count == 0) return 1;
  s->nodeHandle = KXmemAlloc(count * u32(sizeof(WazaSequenceNode)), 32);
  auto* nodes = s->nodeHandle != 0 ? static_cast<WazaSequenceNode*>(KXmemLock(s->nodeHandle)) : nullptr;
  if (nodes == nullptr) {
    KXlogWrite("wazaSequenceLoadData: no memory for %d entries\n", s32(count));
    s->nodeHandle = 0;
    free_effects(effects);
    return 1;
  }
  memset(nodes, 0, count * sizeof(WazaSequenceNode));
  s->entryCount = s32(count);
  for (u32 i = 0; i < count; ++i) {
    const seq::FileEntry& e = f.entries[i];
    WazaSequenceNode* n = &nodes[i];
    wazaSequenceLoadEntryParams(n, s, p, e);
    switch (e.step.block.type) {
      case fmt::kValue:
        n->u.timer.valueKind = e.value_kind;
        n->u.timer.value = e.value;
        break;
      case fmt::kModel:
        _wazaSequenceModelEntryLoad(n, p, size, e, &ids[2 * i], made_model(made, p + e.step.file_at));
        break;
      case fmt::kParticles:
        _wazaSequenceParticleEntryLoad(n, p, size, e,
                                       e.bank_of >= 0 && u32(e.bank_of) < i ? &nodes[e.bank_of] : nullptr,
                                       e.bank_of == s32(i) ? ids[2 * i] : 0);
        break;
      case fmt::kEffect: _wazaSequenceEffectEntryLoad(n, p, e, effects[i]); break;
      case fmt::kSound: {
        const fmt::Span span{p, size};
        const int64_t q = e.step.block.payload;
        const s32 kind = span.s32(q + 4);
        n->u.sound.sound = span.u32(q);
        n->u.sound.control = kind == 1 || kind == 2 ? 0 : span.u32(q + 8);
        break;
      }
      case fmt::kControl: n->u.control.action = fmt::Span{p, size}.s32(e.step.block.payload); break;
      default: break;
    }
  }
  // The reader timed the entries and put them in start order.
  for (s32 i = f.first; i >= 0; i = f.entries[size_t(i)].next) wazaSequenceEntryLink(s, &nodes[i]);
  return 1;
}

}  // extern "C"

u32 wazaSequenceLoadHeader(WazaSequence* s, u8* file, const seq::File& f, const u32 (&cameraIds)[2]) {
  s->kind = f.slot;
  s->flags = f.flags;
  s->cameraByte = u8(f.camera_byte);
  s->cameraActive = 1;
  s->startOffset = f.start_offset;
  s->state = 0;
  if (f.camera_size > 0) {
    s->resourceGroup = WAZA_SEQUENCE_RES_GROUP;
    s->resourceA = cameraIds[0];
    s->resourceB = cameraIds[1];
    loadArchivePtr(file + f.camera_at, u32(f.camera_size), s->resourceGroup, s->resourceA);
    loadCamera(static_cast<const KPL_Archive*>(KXresGetResource(s->resourceGroup, s->resourceA)), s->resourceGroup,
               s->resourceB);
  }
  if (f.entries.empty()) return 0;
  const vask::wzx::Block& b = f.entries.front().step.block;
  return SEQ_A32(file + (b.payload - (b.form == 1 ? 108 : 112)));
}

u32 wazaSequenceLoadEntryParams(WazaSequenceNode* n, WazaSequence* s, u8* file, const seq::FileEntry& e) {
  const vask::wzx::Block& b = e.step.block;
  n->linkKey = b.key;
  n->kind = b.type;
  n->linkedEntryKey = b.link_key;
  n->sourceIndex = b.own_index;
  n->targetIndex = b.base_index;
  n->timingIndex = b.length_index;
  n->bankLink = b.bank_link;
  n->flags = b.flags;
  n->attachment = b.attach;
  n->partIndex = b.part;
  n->positionType = b.follow >= 1 && b.follow <= 7 ? b.follow : 0;
  memcpy(n->timing, e.timing, sizeof n->timing);
  n->runtimeState = WAZA_NODE_WAITING;
  n->startTime = n->currentTime = e.start;
  n->next = n->previous = 0;
  n->sequence = SEQ_A32(s);
  return SEQ_A32(file + b.payload);
}

u32 _wazaSequenceModelEntryLoad(WazaSequenceNode* n, u8* file, u32 size, const seq::FileEntry& e, const u32* ids,
                                void* model) {
  const vask::wzx::ModelPayload p = vask::wzx::read_model_payload({file, size}, e.step.block.payload);
  auto& m = n->u.model;
  m.group = WAZA_SEQUENCE_RES_GROUP;
  m.archiveRes = ids[0];
  m.modelRes = ids[1];
  m.anim = p.anim;
  m.animType = p.anim_type;
  m.texAnim = p.tex_anim;
  m.texAnimType = p.tex_anim_type;
  m.carry = p.carry;
  m.carryJoint = p.carry_joint;
  m.modelFlags = p.flags;
  if (model != nullptr) n->model = SEQ_A32(model);
  return SEQ_A32(file + e.step.end);
}

u32 _wazaSequenceParticleEntryLoad(WazaSequenceNode* n, u8* file, u32 size, const seq::FileEntry& e,
                                   const WazaSequenceNode* sharing, u32 bankRes) {
  const vask::wzx::ParticlePayload p = vask::wzx::read_particle_payload({file, size}, e.step.block.payload);
  auto& pt = n->u.particle;
  pt.emitter = p.emitter;
  pt.mode = p.mode;
  if (bankRes != 0) {
    pt.group = WAZA_SEQUENCE_RES_GROUP;
    pt.bankRes = bankRes;
    loadParticle(file + e.step.file_at, u32(e.step.file_size), pt.group, pt.bankRes);
    if (void* bank_file = KXresGetResource(pt.group, pt.bankRes)) {
      if (void* bank = kxParticleBankLoad(bank_file, pt.bankRes)) pt.bank = SEQ_A32(bank);
    }
  } else if (sharing != nullptr) {
    pt.bank = sharing->u.particle.bank;
  }
  return SEQ_A32(file + e.step.end);
}

u32 _wazaSequenceEffectEntryLoad(WazaSequenceNode* n, u8* file, const seq::FileEntry& e, u16 effect) {
  auto& ef = n->u.effect;
  ef.handle = effect;
  ef.effectKind = e.effect_kind;
  ef.ticks = e.effect_ticks;
  ef.selector1 = e.selector[0];
  ef.selector2 = e.selector[1];
  return SEQ_A32(file + e.step.end);
}

void wazaSequenceEntryLink(WazaSequence* s, WazaSequenceNode* n) {
  WazaSequenceNode* last = node_at(s->firstNode);
  while (last != nullptr && last->next != 0) last = node_at(last->next);
  if (last == nullptr) {
    s->firstNode = SEQ_A32(n);
  } else {
    last->next = SEQ_A32(n);
    n->previous = SEQ_A32(last);
  }
}

// The effect entry's load is the one caller of the payload reader; after that call it
// calls the kind's creator, one call for each kind in kind order (the surf is kind 7, the
// billboard kind 11).
VASK_DATA_CALLER(_wazaSequenceEffectEntryLoad, fn_801364A8);
VASK_DATA_CALLED(surfEffectCreate, _wazaSequenceEffectEntryLoad, 9);
VASK_DATA_CALLED(billboardEffectCreate, _wazaSequenceEffectEntryLoad, 13);
