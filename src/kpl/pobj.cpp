// Polygon objects: loading with their shape sets and envelopes, resolving the joints they
// follow, the matrices they load, shape blending, and drawing. Display lists and vertex
// data stay in the archive; every index and count they hold is checked against it and
// against the blending buffers before it is used.
#include <string.h>

#include "kpl/dobj.h"
#include "kpl/init.h"
#include "kpl/mtx.h"
#include "kpl/pobj.h"
#include "kpl/state.h"
#include "kpl/tobj.h"
#include "kpl/util.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/host.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"

namespace {

constexpr const char* kPObjFile = "src/kpl/pobj";
// The fields read from a polygon description are the next one's address at 4, the vertex
// descriptions at 8, flags at 12, display list length at 14, its address at 16 and, at 20, a word
// whose meaning depends on the kind.
constexpr u32 kPObjDescBytes = 24;
constexpr u32 kVtxDescBytes = 24;
constexpr u32 kMaxAttributes = 32;
// Must not exceed the ten indices, 0 to 9, that KPL_Index2PosNrmMtx accepts.
constexpr u32 kMaxEnvelopeMatrices = 10;

KPL_ClassInfo* s_default_class = nullptr;
// Together with s_desc_cache, the vertex description list last given to GX, so that polygon
// objects sharing it skip the setup. The lists are compared by address, so code that changes the
// GX vertex setup by another way must reset both, as KPL_ClearVtxDesc does.
const u8* s_array_cache = nullptr;
const u8* s_desc_cache = nullptr;
// Blended positions and normals, rewritten by each shape-set draw. Nothing in them is kept from
// one draw to the next.
Vec* s_vertex_buffer = nullptr;
Vec* s_normal_buffer = nullptr;
u32 s_vertex_buffer_size = 0;
u32 s_normal_buffer_size = 0;

// Records what a GX matrix slot holds: s_marks[0] stands for GX_PNMTX0 and s_marks[1] for
// GX_PNMTX1. Mark 1 with a joint means that joint's matrix is loaded; any other mark forces a
// load.
struct MtxMark {
  void* obj;
  u32 mark;
};
MtxMark s_marks[2];

KPL_ClassInfo* default_class() { return s_default_class != nullptr ? s_default_class : &kplPObj.parent; }
KPL_PObjInfo* info_of(KPL_PObj* p) { return reinterpret_cast<KPL_PObjInfo*>(p->parent.class_info); }
// These bits also decide which member of u is in use, so they must not change between load_one and
// pobj_release.
u32 kind_of(const KPL_PObj* p) { return p->flags & POBJ_TYPE_MASK; }
// A joint whose matrix is set by the user is never out of date here, even when its dirty bit is
// set, so its matrix is not rebuilt over the user's.
bool out_of_date(const KPL_JObj* j) { return (j->flags & (JOBJ_USER_DEF_MTX | JOBJ_MTX_DIRTY)) == JOBJ_MTX_DIRTY; }

const u8* pobj_desc(u32 address) { return kpl::desc(address, kPObjDescBytes, "polygon description"); }

// ---- Vertex descriptions ---------------------------------------------------------------------

struct Attr {
  u32 attr, type, cnt, comp;
  u8 frac;
  u16 stride;
  u32 array;
};

// The description list up to its attribute-255 end (at most kMaxAttributes entries).
u32 read_attrs(const u8* list, Attr* out) {
  u32 n = 0;
  for (const u8* e = list; n < kMaxAttributes; e += kVtxDescBytes) {
    // Each entry is checked before it is read, so a list without an end mark stops at the
    // archive's end with the entries found so far.
    if (!kpl::in_archive(e, kVtxDescBytes)) {
      kpl::fault("vertex description");
      break;
    }
    const u32 attr = kpl::be32(e);
    if (attr == GX_VA_NULL) break;
    out[n++] =
        Attr{attr, kpl::be32(e + 4), kpl::be32(e + 8), kpl::be32(e + 12), e[16], kpl::be16(e + 18), kpl::be32(e + 20)};
  }
  return n;
}

u32 comp_size(u32 comp) {
  switch (comp) {
    case GX_U8:
    case GX_S8: return 1;
    case GX_U16:
    case GX_S16: return 2;
    default: return 4;
  }
}

// Bytes of one attribute in a display-list vertex.
u32 vertex_bytes(const Attr& a) {
  // An indexed attribute takes the size of its index whatever it points to. A vertex with an 8-bit
  // position index, a direct GX_RGB565 colour and a 16-bit texture index takes 1 + 2 + 2 = 5
  // bytes.
  if (a.type == GX_INDEX8) return 1;
  if (a.type == GX_INDEX16) return 2;
  if (a.type != GX_DIRECT) return 0;
  // Matrix indices are sent as a single byte and have no component type to look at.
  if (a.attr <= GX_VA_TEX7MTXIDX) return 1;
  switch (a.attr) {
    case GX_VA_POS: return comp_size(a.comp) * (a.cnt == GX_POS_XY ? 2 : 3);
    case GX_VA_NRM:
    case GX_VA_NBT: return comp_size(a.comp) * (a.cnt == GX_NRM_XYZ ? 3 : 9);
    case GX_VA_CLR0:
    case GX_VA_CLR1:
      switch (a.comp) {
        case GX_RGB565:
        case GX_RGBA4: return 2;
        case GX_RGB8:
        case GX_RGBA6: return 3;
        default: return 4;
      }
    default: return comp_size(a.comp) * (a.cnt == GX_TEX_S ? 1 : 2);
  }
}

// Only indexed attributes have an array. With skip_blended, positions and normals are left out,
// because draw_shape_set sends those itself from the blending buffers.
void set_arrays(const Attr* attrs, u32 n, bool skip_blended) {
  for (u32 i = 0; i < n; ++i) {
    const Attr& a = attrs[i];
    if (a.type == GX_DIRECT || a.type == GX_NONE) continue;
    if (skip_blended && (a.attr == GX_VA_POS || a.attr == GX_VA_NRM || a.attr == GX_VA_NBT)) continue;
    fn_800B84E0(a.attr, a.array, static_cast<u8>(a.stride));
  }
}

void set_descs(const Attr* attrs, u32 n, bool blended) {
  // Without this, attributes of the previous list that are absent from this one would stay
  // switched on and GX would misread the vertices.
  GXClearVtxDesc();
  for (u32 i = 0; i < n; ++i) {
    const Attr& a = attrs[i];
    if (a.attr <= GX_VA_TEX7MTXIDX) {
      GXSetVtxDesc(static_cast<GXAttr>(a.attr), static_cast<GXAttrType>(a.type));
    } else if (blended && (a.attr == GX_VA_POS || a.attr == GX_VA_NRM || a.attr == GX_VA_NBT)) {
      // Blended vectors are sent as floats whatever type the archive stores, so the format is
      // GX_F32 with no fraction bits.
      GXSetVtxDesc(static_cast<GXAttr>(a.attr), GX_DIRECT);
      GXSetVtxAttrFmt(GX_VTXFMT0, static_cast<GXAttr>(a.attr), static_cast<GXCompCnt>(a.cnt), GX_F32, 0);
    } else {
      GXSetVtxDesc(static_cast<GXAttr>(a.attr), static_cast<GXAttrType>(a.type));
      GXSetVtxAttrFmt(GX_VTXFMT0, static_cast<GXAttr>(a.attr), static_cast<GXCompCnt>(a.cnt),
                      static_cast<GXCompType>(a.comp), a.frac);
    }
  }
}

// ---- Matrices --------------------------------------------------------------------------------

enum SetupFlags : u32 { kNormals = 1, kReflection = 2, kHighlight = 4 };

// Works out which uses of the normal matrix this draw has. A current texture object of type 1 or 5
// gives kReflection, type 2 gives kHighlight, and either brings kNormals: type 2 alone gives 5,
// types 1 and 2 together give 7. With none of them, only a lit joint asks for normals.
u32 setup_flags(const KPL_JObj* jobj) {
  const bool k1 = _KPL_TObjGetCurrentByType(nullptr, 1) != nullptr;
  if (_KPL_TObjGetCurrentByType(nullptr, 5) != nullptr) {
    return _KPL_TObjGetCurrentByType(nullptr, 2) != nullptr ? 7 : 3;
  }
  if (_KPL_TObjGetCurrentByType(nullptr, 2) != nullptr) return k1 ? 7 : 5;
  if (k1) return 3;
  return jobj != nullptr && (jobj->flags & JOBJ_LIGHTING) ? u32(kNormals) : 0u;
}

void load_slot(const Mtx m, u32 slot, u32 flags, const KPL_JObj* jobj) {
  GXLoadPosMtxImm(m, slot);
  // Skips the inverse when neither lighting nor a texture object needs normals.
  if ((flags & (kNormals | kReflection | kHighlight)) == 0) return;
  Mtx n;
  // A matrix that can't be inverted, such as one with a zero scale, is used as it stands, so n
  // holds a value in either case.
  if (!C_MTXInvXpose(m, n)) C_MTXCopy(m, n);
  if (jobj != nullptr && (jobj->flags & JOBJ_LIGHTING)) GXLoadNrmMtxImm(n, slot);
  // Texture matrix ids step by three just as position matrix ids do, so slot 3 pairs with
  // GX_TEXMTX1. Vertices that choose a position matrix thus have a texture matrix at the same
  // distance from the first.
  if (flags & (kReflection | kHighlight)) GXLoadTexMtxImm(n, GX_TEXMTX0 + slot, GX_MTX3x4);
}

void setup_rigid(const Mtx pmtx, u32 flags) {
  KPL_JObj* cur = KPL_JObjGetCurrent();
  // Consecutive polygon objects of one joint share the loaded matrix. This holds only if whoever
  // overwrites slot 0 or changes the view also changes the mark.
  if (s_marks[0].obj == cur && s_marks[0].mark == 1) return;
  GXSetCurrentMtx(GX_PNMTX0);
  load_slot(pmtx, GX_PNMTX0, flags, cur);
  s_marks[0] = MtxMark{cur, 1};
}

void setup_envelope(KPL_PObj* p, const Mtx vmtx, u32 flags) {
  KPL_JObj* cur = KPL_JObjGetCurrent();
  // The envelope matrices overwrite the slots from GX_PNMTX0 on, so both marks are made stale
  // first. Otherwise the next rigid polygon object of the same joint would take an envelope matrix
  // for its own.
  KPL_PObjClearMtxMark(nullptr, 2);
  Mtx e_store;
  MtxPtr e = cur != nullptr ? _KPL_mkEnvelopeModelNodeMtx(cur, e_store) : nullptr;
  u32 i = 0;
  // The position in the list picks the slot, so list order is part of the data: the third envelope
  // goes to matrix 2, slot 6. Nodes past the tenth are ignored.
  for (KPL_SList* node = p->u.envelope_list; node != nullptr && i < kMaxEnvelopeMatrices; node = node->next, ++i) {
    auto* env = static_cast<KPL_Envelope*>(node->data);
    Mtx m;
    // A first weight of one or more means a single joint moves these vertices, so the rest of the
    // chain is not looked at and no sum is needed.
    if (env != nullptr && env->weight >= 1.0f) {
      KPL_JObj* jp = env->jobj;
      KPL_ASSERT_LINE(kPObjFile, __LINE__, jp != nullptr, "envelope->jobj");
      // The joint may lie elsewhere in the skeleton and not have been updated yet in this pass, so
      // its matrix is brought up to date before use.
      if (out_of_date(jp)) KPL_JObjSetupMatrixSub(jp);
      if (e != nullptr) {
        KPL_ASSERT_LINE(kPObjFile, __LINE__, jp->envelopemtx != nullptr, "jp->envelopemtx");
        C_MTXConcat(jp->mtx, jp->envelopemtx, m);
        C_MTXConcat(m, e, m);
      } else {
        // On the skeleton's root the vertices of a whole-weight envelope lie in their
        // joint's own space: its world matrix alone places them.
        C_MTXCopy(jp->mtx, m);
      }
    } else {
      // The sum starts from zero and takes each joint's matrix by its weight: weights 0.75 and
      // 0.25 give 0.75 A + 0.25 B. The weights are not normalised here, and an empty chain leaves
      // the matrix all zero.
      memset(m, 0, sizeof m);
      for (KPL_Envelope* x = env; x != nullptr; x = x->next) {
        KPL_JObj* jp = x->jobj;
        KPL_ASSERT_LINE(kPObjFile, __LINE__, jp != nullptr, "envelope->jobj");
        if (out_of_date(jp)) KPL_JObjSetupMatrixSub(jp);
        KPL_ASSERT_LINE(kPObjFile, __LINE__, jp->envelopemtx != nullptr, "jp->envelopemtx");
        Mtx jm;
        C_MTXConcat(jp->mtx, jp->envelopemtx, jm);
        KPL_MtxScaledAdd(jm, m, m, x->weight);
      }
      if (e != nullptr) C_MTXConcat(m, e, m);
    }
    Mtx vm;
    // The view goes on last: a vertex passes through e when there is one, then the joints, then
    // vmtx.
    C_MTXConcat(vmtx, m, vm);
    load_slot(vm, KPL_Index2PosNrmMtx(i), flags, cur);
    if (pc_waza_viewer_drawmtx_log != nullptr) {
      pc_waza_viewer_drawmtx_log(p->flags, cur, s32(i), env, &vmtx[0][0], e != nullptr ? &e[0][0] : nullptr, &m[0][0],
                                 &vm[0][0]);
    }
  }
}

// The class's setup_mtx entry, called by KPL_PObjDisp before it draws. Shape sets and polygon
// objects without a joint of their own need one matrix, envelopes up to ten, and the remaining
// kind two.
void pobj_setup_mtx(KPL_PObj* p, const Mtx vmtx, const Mtx pmtx, u32) {
  const u32 flags = setup_flags(KPL_JObjGetCurrent());
  switch (kind_of(p)) {
    case POBJ_SHAPEANIM: setup_rigid(pmtx, flags); return;
    case POBJ_ENVELOPE: setup_envelope(p, vmtx, flags); return;
    default: break;
  }
  KPL_JObj* own = p->u.jobj;
  if (own == nullptr) {
    setup_rigid(pmtx, flags);
    return;
  }
  KPL_JObj* cur = KPL_JObjGetCurrent();
  GXSetCurrentMtx(GX_PNMTX0);
  // Slot 0 holds the drawn joint's matrix and slot 1 that of the polygon object's own joint. Each
  // has its own mark, so a change of one does not reload the other.
  if (!(s_marks[0].obj == cur && s_marks[0].mark == 1)) {
    load_slot(pmtx, GX_PNMTX0, flags, cur);
    s_marks[0] = MtxMark{cur, 1};
  }
  if (!(s_marks[1].obj == own && s_marks[1].mark == 1)) {
    if (out_of_date(own)) KPL_JObjSetupMatrixSub(own);
    Mtx m;
    C_MTXConcat(vmtx, own->mtx, m);
    // The joint passed on is cur, not own: the lighting flag of the joint being drawn decides
    // whether normals are loaded for both slots.
    load_slot(m, GX_PNMTX1, flags, cur);
    s_marks[1] = MtxMark{own, 1};
  }
}

// ---- Shape blending --------------------------------------------------------------------------

// Where one shape's vectors come from: its index array and the vertex array, each checked
// against the archive once; entries outside either read as zero (reported once).
struct ShapeSource {
  const u8* idx = nullptr;
  // Counts entries, not bytes. It stays 0 when the index list can't be read, which makes
  // shape_vector return zero for every entry.
  u32 idx_count = 0;
  bool wide = false;
  const u8* base = nullptr;
  u32 extent = 0;
};

// The index list holds one four-byte address for each shape, so shape 2 is read at offset 8. On
// failure the empty source is returned and the draw goes on with zero vectors.
ShapeSource shape_source(const Attr& desc, const u8* idx_list, u32 shape, u32 count) {
  ShapeSource src;
  // A shape set without an index list has no slot to read (and no address to step from).
  const u8* slot = idx_list != nullptr ? idx_list + 4 * shape : nullptr;
  if (slot == nullptr || !kpl::in_archive(slot, 4)) {
    kpl::fault("shape index list");
    return src;
  }
  src.wide = desc.type == GX_INDEX16;
  const u32 address = kpl::be32(slot);
  src.idx = kpl::at(address);
  const u32 avail = address != 0 ? kpl::archive_extent(src.idx) : 0;
  src.idx_count = src.wide ? avail / 2 : avail;
  // Reported here, once for the whole array, so that shape_vector can return zero for the missing
  // entries without a report for each.
  if (src.idx_count < count) kpl::fault("shape index array");
  src.base = kpl::at(desc.array);
  src.extent = desc.array != 0 ? kpl::archive_extent(src.base) : 0;
  return src;
}

Vec shape_vector(const Attr& desc, const ShapeSource& src, u32 entry) {
  if (entry >= src.idx_count) return Vec{0, 0, 0};
  const u32 index = src.wide ? kpl::be16(src.idx + 2 * entry) : src.idx[entry];
  const u32 size = comp_size(desc.comp) * 3;
  const u64 at = u64(index) * desc.stride;
  // The whole vector has to lie inside the array, not just its start: index 5 with stride 12
  // begins at 60 and, as three floats, needs an extent of at least 72.
  if (at + size > src.extent) {
    kpl::fault("shape vertex");
    return Vec{0, 0, 0};
  }
  const u8* e = src.base + at;
  f32 v[3];
  // Fixed-point values carry frac fraction bits: with frac 8 the scale is 1/256 and a stored 384
  // reads as 1.5. The mask keeps the shift below 32, past which C++ does not define it. Floats are
  // not scaled.
  const f32 scale = 1.0f / f32(1u << (desc.frac & 31));
  for (int i = 0; i < 3; ++i) {
    switch (desc.comp) {
      case GX_F32: v[i] = kpl::bef(e + 4 * i); break;
      case GX_U8: v[i] = f32(e[i]) * scale; break;
      case GX_S8: v[i] = f32(s8(e[i])) * scale; break;
      case GX_U16: v[i] = f32(kpl::be16(e + 2 * i)) * scale; break;
      case GX_S16: v[i] = f32(kpl::bes16(e + 2 * i)) * scale; break;
      default: OSReport("unexpected vertex type.\n"); KPL_Panic(kPObjFile, __LINE__, "unexpected vertex type.\n");
    }
  }
  return Vec{v[0], v[1], v[2]};
}

// Fills count vectors at out in one of two ways. With bit 0 of flags set, it moves between two
// neighbouring shapes. Otherwise it takes shape 0 whole and adds the others to it by weight. The
// caller must have checked that count fits the buffer.
void blend(const KPL_ShapeSet* ss, const Attr& desc, const u8* idx_list, u32 count, Vec* out) {
  const u32 n = ss->nb_shape;
  if (n == 0) {
    // The buffer still holds the vectors of an earlier draw, so it has to be cleared even when
    // there is no shape to blend.
    memset(out, 0, sizeof(Vec) * count);
    return;
  }
  if (ss->flags & 1u) {
    // The value names a shape and the way to the next: with three shapes, 1.25 gives s = 1, t = 2
    // and f = 0.25. A value past the end, such as 3.7, gives s = 2 and f cut to 1.
    const f32 b = ss->blend.bl;
    s32 s = kpl::f2i(b);
    if (s < 0) s = 0;
    if (s > s32(n) - 1) s = s32(n) - 1;
    f32 f = b - f32(s);
    f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    // The last shape is its own partner, so no slot past the end of the index list is read.
    const u32 t = u32(s) + 1 < n ? u32(s) + 1 : n - 1;
    const ShapeSource from = shape_source(desc, idx_list, u32(s), count);
    const ShapeSource to = shape_source(desc, idx_list, t, count);
    for (u32 i = 0; i < count; ++i) {
      const Vec a = shape_vector(desc, from, i);
      const Vec c = shape_vector(desc, to, i);
      out[i] = Vec{a.x + (c.x - a.x) * f, a.y + (c.y - a.y) * f, a.z + (c.z - a.z) * f};
    }
    return;
  }
  const ShapeSource base = shape_source(desc, idx_list, 0, count);
  for (u32 i = 0; i < count; ++i) out[i] = shape_vector(desc, base, i);
  for (u32 k = 1; k < n; ++k) {
    // Per-shape weights name shapes 1 on; the single blend value weighs the second shape.
    const f32 w = (ss->flags & 0x200u) ? ss->blend.bp[k - 1] : (k == 1 ? ss->blend.bl : 0.0f);
    // Leaves out zero and negative weights, and also a NaN, which fails the comparison. This saves
    // reading the shape as well as adding it.
    if (!(w > 0.0f)) continue;
    const ShapeSource src = shape_source(desc, idx_list, k, count);
    for (u32 i = 0; i < count; ++i) {
      const Vec v = shape_vector(desc, src, i);
      // The weighted shapes add to the first instead of replacing it, so they act as offsets: a
      // base of 10 with an offset of 4 at weight 0.5 gives 12.
      out[i] = Vec{out[i].x + w * v.x, out[i].y + w * v.y, out[i].z + w * v.z};
    }
  }
}

// Reads a single description, in the same layout that read_attrs walks, for the shape set's own
// position and normal descriptions.
Attr attr_of(const u8* e) {
  return Attr{kpl::be32(e), kpl::be32(e + 4),  kpl::be32(e + 8), kpl::be32(e + 12),
              e[16],        kpl::be16(e + 18), kpl::be32(e + 20)};
}

// Each buffer is tested on its own, so if one allocation fails the other is kept and only the
// missing one is tried again on the next draw.
bool make_buffers() {
  if (s_vertex_buffer == nullptr) {
    s_vertex_buffer = static_cast<Vec*>(KPL_MemAlloc(KPL_SHAPE_BUFFER_SIZE * sizeof(Vec)));
    s_vertex_buffer_size = s_vertex_buffer != nullptr ? KPL_SHAPE_BUFFER_SIZE : 0;
  }
  if (s_normal_buffer == nullptr) {
    s_normal_buffer = static_cast<Vec*>(KPL_MemAlloc(KPL_SHAPE_BUFFER_SIZE * sizeof(Vec)));
    s_normal_buffer_size = s_normal_buffer != nullptr ? KPL_SHAPE_BUFFER_SIZE : 0;
  }
  return s_vertex_buffer != nullptr && s_normal_buffer != nullptr;
}

// Blends positions and normals; the counts of entries each buffer now holds.
void blend_shapes(const KPL_ShapeSet* ss, u32* n_pos, u32* n_nrm, bool* nbt) {
  *n_pos = *n_nrm = 0;
  *nbt = false;
  // The counts stay 0, so blended returns zero for every index and the null buffers are never
  // read.
  if (!make_buffers()) return;
  // blend writes as many vectors as it is told to, so this comparison has to come before the call.
  KPL_ASSERT_LINE(kPObjFile, __LINE__, s_vertex_buffer_size >= ss->nb_vertex_index,
                  "vertex_buffer_size >= shape_set->nb_vertex_index");
  if (ss->vertex_desc != nullptr) {
    const Attr vd = attr_of(ss->vertex_desc);
    // shape_vector reads three components whatever the description says, so a two-component
    // position would take in bytes of its neighbour.
    KPL_ASSERT_LINE(kPObjFile, __LINE__, vd.cnt == GX_POS_XYZ, "shape_set->vertex_desc->comp_cnt == GX_POS_XYZ");
    blend(ss, vd, ss->vertex_idx_list, ss->nb_vertex_index, s_vertex_buffer);
    *n_pos = ss->nb_vertex_index;
  }
  if (ss->normal_desc != nullptr) {
    const Attr nd = attr_of(ss->normal_desc);
    *nbt = nd.attr == GX_VA_NBT;
    // An NBT entry is three vectors, so the index count is tripled for the check and the blend.
    // The drawing reads them back in the same way: index 4 gives vectors 12, 13 and 14.
    if (*nbt) {
      KPL_ASSERT_LINE(kPObjFile, __LINE__, s_normal_buffer_size >= ss->nb_normal_index * 3,
                      "normal_buffer_size >= shape_set->nb_normal_index * 3");
    } else {
      KPL_ASSERT_LINE(kPObjFile, __LINE__, s_normal_buffer_size >= ss->nb_normal_index,
                      "normal_buffer_size >= shape_set->nb_normal_index");
    }
    const u32 count = *nbt ? ss->nb_normal_index * 3 : ss->nb_normal_index;
    blend(ss, nd, ss->normal_idx_list, count, s_normal_buffer);
    *n_nrm = count;
  }
}

// A blended vector by index; an index past what was blended reads zero (reported once).
const Vec& blended(const Vec* buf, u32 filled, u32 index) {
  // Static, so that the returned reference outlives the call.
  static const Vec zero{0, 0, 0};
  if (index >= filled) {
    kpl::fault("shape-set vertex index");
    return zero;
  }
  return buf[index];
}

// The line for an attribute that shape sets cannot send, once per polygon object: the walk
// meets it at every vertex of every frame, and a line each time makes the log the
// drawing's cost. The last few objects reported are remembered.
void report_unsupported(const KPL_PObj* p, u32 attr) {
  static const KPL_PObj* s_reported[16];
  static u32 s_next = 0;
  for (const KPL_PObj* r : s_reported) {
    if (r == p) return;
  }
  // Used as a ring: the seventeenth object takes the place of the first, which is then reported
  // again if it is still drawn.
  s_reported[s_next] = p;
  s_next = (s_next + 1) % 16;
  OSReport("attr(%d) is not supported by syspelorin\n", int(attr));
}

// The archive's display list holds indices into the stored arrays, but the blended vectors exist
// only in the two buffers. The list is therefore walked here and each vertex sent by hand, where
// KPL_PObjDisp hands other polygon objects' lists to GX whole.
void draw_shape_set(KPL_PObj* p) {
  KPL_ShapeSet* ss = p->u.shape_set;
  Attr attrs[kMaxAttributes];
  const u32 n = read_attrs(p->verts, attrs);
  set_arrays(attrs, n, true);
  // The arrays and descriptions just set differ from what a plain draw of the same list needs, so
  // both caches are emptied to make the next plain draw set its own.
  s_array_cache = nullptr;
  set_descs(attrs, n, true);
  s_desc_cache = nullptr;
  u32 n_pos = 0;
  u32 n_nrm = 0;
  bool nbt = false;
  if (ss != nullptr) blend_shapes(ss, &n_pos, &n_nrm, &nbt);
  const u8* d = p->display;
  // The length is stored in blocks of 32 bytes: 3 means 96. A length that runs past the archive is
  // cut to what is there.
  u32 len = u32(p->n_display) * 32;
  const u32 extent = kpl::archive_extent(d);
  if (len > extent) {
    kpl::fault("display list");
    len = extent;
  }
  u32 vertex_size = 0;
  for (u32 i = 0; i < n; ++i) vertex_size += vertex_bytes(attrs[i]);
  u32 pos = 0;
  // Both are unsigned, so pos must never pass len or the difference would wrap. Each step below is
  // checked against len to keep that so.
  while (len - pos >= 4) {
    const u8 cmd = d[pos++];
    // Skips padding one byte at a time, since the commands that start a primitive all lie above
    // these values.
    if (cmd < 8) continue;
    const u16 count = kpl::be16(d + pos);
    pos += 2;
    // Vertices that hold no bytes never move the walk on: each three-byte header would
    // stand for up to 65535 of them.
    if (count != 0 && vertex_size == 0) {
      kpl::fault("display-list vertices");
      return;
    }
    // The upper five bits of the command name the primitive and the lower three the vertex format:
    // 0x98 is a triangle strip in format 0.
    GXBegin(static_cast<GXPrimitive>(cmd & 0xF8u), static_cast<GXVtxFmt>(cmd & 7u), count);
    for (u32 v = 0; v < count; ++v) {
      for (u32 i = 0; i < n; ++i) {
        const Attr& a = attrs[i];
        const u32 size = vertex_bytes(a);
        // GXBegin has already been called, so a list that ends inside a vertex must still close
        // the primitive before leaving.
        if (pos + size > len) {
          kpl::fault("display-list vertices");
          GXEnd();
          return;
        }
        const u8* b = d + pos;
        pos += size;
        if (a.attr == GX_VA_POS || a.attr == GX_VA_NRM || a.attr == GX_VA_NBT) {
          const u32 index = a.type == GX_INDEX16 ? kpl::be16(b) : a.type == GX_INDEX8 ? b[0] : 0;
          if (a.attr == GX_VA_POS) {
            const Vec& q = blended(s_vertex_buffer, n_pos, index);
            GXPosition3f32(q.x, q.y, q.z);
          } else if (a.attr == GX_VA_NRM && !nbt) {
            const Vec& q = blended(s_normal_buffer, n_nrm, index);
            GXNormal3f32(q.x, q.y, q.z);
          } else {
            // NBT sends three vectors for one index, in the order in which blend_shapes laid them
            // out.
            for (u32 k = 0; k < 3; ++k) {
              const Vec& q = blended(s_normal_buffer, n_nrm, index * 3 + k);
              GXNormal3f32(q.x, q.y, q.z);
            }
          }
          continue;
        }
        if (a.attr > GX_VA_TEX7 || (a.attr >= GX_VA_CLR0 && a.attr <= GX_VA_CLR1 && size == 0)) {
          report_unsupported(p, a.attr);
          continue;
        }
        // The remaining attributes are passed on byte by byte in the order of the display list, so
        // they need no decoding here.
        for (u32 k = 0; k < size; ++k) GXParam1u8(b[k]);
      }
    }
    GXEnd();
  }
}

// ---- Class -----------------------------------------------------------------------------------

void free_envelopes(KPL_SList* list) {
  while (list != nullptr) {
    for (auto* e = static_cast<KPL_Envelope*>(list->data); e != nullptr;) {
      // Read before the piece is freed, as e is gone afterwards. The joint reference taken in
      // KPL_PObjResolveRefs is given back here.
      KPL_Envelope* next = e->next;
      KPL_JObjUnrefThis(e->jobj);
      kplMemPieceFree(e, sizeof *e);
      e = next;
    }
    list = KPL_SListRemove(list);
  }
}

// Frees what the polygon object owns and then calls the parent class's release. The object itself
// is freed later by destroy, in KPL_PObjRemove.
void pobj_release(KPL_Class* obj) {
  auto* p = reinterpret_cast<KPL_PObj*>(obj);
  KPL_AObjRemove(p->aobj);
  p->aobj = nullptr;
  switch (kind_of(p)) {
    case POBJ_SHAPEANIM:
      if (KPL_ShapeSet* ss = p->u.shape_set) {
        // Only with this bit does blend hold an allocated array. Without it the set holds the
        // single value bl and there is nothing to free.
        if (ss->flags & 0x200u) KPL_Free(ss->blend.bp);
        kplMemPieceFree(ss, sizeof *ss);
      }
      break;
    case POBJ_ENVELOPE: free_envelopes(p->u.envelope_list); break;
    default: KPL_JObjUnrefThis(p->u.jobj); break;
  }
  p->u.jobj = nullptr;
  kplClass.release(obj);
}

void pobj_amnesia(KPL_ClassInfo* info) {
  if (info == s_default_class) s_default_class = nullptr;
  // Derived classes may reach this function too; the shared buffers and caches are dropped only
  // when the base class itself is forgotten. The buffers are not freed, because the memory they
  // lie in is being given up.
  if (info == &kplPObj.parent) {
    if (_KPL_MemCheckOwn(s_vertex_buffer)) {
      s_vertex_buffer = nullptr;
      s_vertex_buffer_size = 0;
    }
    if (_KPL_MemCheckOwn(s_normal_buffer)) {
      s_normal_buffer = nullptr;
      s_normal_buffer_size = 0;
    }
    s_array_cache = nullptr;
    s_desc_cache = nullptr;
  }
  kplClass.amnesia(info);
}

KPL_PObj* new_pobj() {
  auto* p = static_cast<KPL_PObj*>(kplNew(default_class()));
  KPL_ASSERT_LINE(kPObjFile, __LINE__, p != nullptr, "pobj");
  return p;
}

// The set is allocated even without a description. It then has no shapes and no position or normal
// description, so drawing reads zero vectors from it instead of meeting a null pointer.
void load_shape_set(KPL_PObj* p, const u8* sd) {
  auto* ss = static_cast<KPL_ShapeSet*>(kplMemPieceAlloc(sizeof(KPL_ShapeSet)));
  KPL_ASSERT_LINE(kPObjFile, __LINE__, ss != nullptr, "shape_set");
  memset(ss, 0, sizeof *ss);
  p->u.shape_set = ss;
  if (sd == nullptr) return;
  ss->flags = kpl::be16(sd);
  ss->nb_shape = kpl::be16(sd + 2);
  ss->nb_vertex_index = kpl::be32(sd + 4);
  ss->vertex_desc = kpl::desc(kpl::be32(sd + 8), kVtxDescBytes, "shape vertex description");
  // The size checked depends on nb_shape, so that must be read first: three shapes need 12 bytes
  // of addresses.
  ss->vertex_idx_list = kpl::desc(kpl::be32(sd + 12), 4u * ss->nb_shape, "shape index list");
  ss->nb_normal_index = kpl::be32(sd + 16);
  ss->normal_desc = kpl::desc(kpl::be32(sd + 20), kVtxDescBytes, "shape normal description");
  ss->normal_idx_list = kpl::desc(kpl::be32(sd + 24), 4u * ss->nb_shape, "shape index list");
  // Without a position index list there is nothing to blend, so the set is treated as having no
  // shapes at all.
  if (ss->vertex_idx_list == nullptr) ss->nb_shape = 0;
  if (ss->flags & 0x200u) {
    // Room for at least one weight, so that a set without shapes does not ask for zero bytes.
    const u32 bytes = sizeof(f32) * (ss->nb_shape != 0 ? ss->nb_shape : 1);
    ss->blend.bp = static_cast<f32*>(KPL_MemAlloc(bytes));
    KPL_ASSERT_LINE(kPObjFile, __LINE__, ss->blend.bp != nullptr, "shape_set->blend.bp");
    // Zero weights leave shape 0 alone until an animation sets them through pobj_update.
    memset(ss->blend.bp, 0, bytes);
  }
}

// The archive holds a list of addresses ended by a zero, each leading to eight-byte entries of
// joint id and weight, ended by a zero id. Both levels become linked lists here, and both stop at
// kMaxChain if the end mark is missing.
void load_envelopes(KPL_PObj* p, u32 list_address) {
  // Appending through a tail pointer keeps the archive's order. setup_envelope derives matrix
  // slots from it, and KPL_PObjResolveRefs uses it to match envelopes to entries.
  KPL_SList** tail = &p->u.envelope_list;
  for (u32 i = 0; i < kpl::kMaxChain; ++i) {
    const u8* slot = kpl::desc(list_address + 4 * i, 4, "envelope list");
    if (slot == nullptr || kpl::be32(slot) == 0) break;
    KPL_Envelope* head = nullptr;
    KPL_Envelope** etail = &head;
    for (u32 k = 0; k < kpl::kMaxChain; ++k) {
      const u8* ed = kpl::desc(kpl::be32(slot) + 8 * k, 8, "envelope");
      if (ed == nullptr || kpl::be32(ed) == 0) break;
      auto* e = static_cast<KPL_Envelope*>(kplMemPieceAlloc(sizeof(KPL_Envelope)));
      KPL_ASSERT_LINE(kPObjFile, __LINE__, e != nullptr, "envelope");
      e->next = nullptr;
      // Only the weight is taken now. The joint is filled in by KPL_PObjResolveRefs, once the
      // joints can be found by id.
      e->jobj = nullptr;
      e->weight = kpl::bef(ed + 4);
      *etail = e;
      etail = &e->next;
    }
    KPL_SList* node = KPL_SListAlloc();
    node->next = nullptr;
    node->data = head;
    *tail = node;
    tail = &node->next;
  }
}

s32 load_one(KPL_PObj* p, const u8* d) {
  p->verts = kpl::desc(kpl::be32(d + 8), kVtxDescBytes, "vertex description");
  // Has to be set before kind_of is asked below, as the kind is part of the flags.
  p->flags = kpl::be16(d + 12);
  p->n_display = kpl::be16(d + 14);
  p->display = kpl::desc(kpl::be32(d + 16), 1, "display list");
  // Means a joint id, a shape set address or an envelope list address, depending on the kind. A
  // joint id is not looked up here but in KPL_PObjResolveRefs.
  const u32 u = kpl::be32(d + 20);
  switch (kind_of(p)) {
    case POBJ_SKIN: p->u.jobj = nullptr; break;
    case POBJ_SHAPEANIM: load_shape_set(p, kpl::desc(u, 28, "shape set")); break;
    case POBJ_ENVELOPE:
      p->u.envelope_list = nullptr;
      if (u != 0) load_envelopes(p, u);
      break;
    default: OSReport("pobj: unexected type.\n"); KPL_Panic(kPObjFile, __LINE__, "pobj: unexected type.\n");
  }
  return 0;
}

// Loads the whole chain of descriptions in a loop. The first object is the caller's, while the
// following ones come from new_pobj and so have the default class, whatever the class of p is.
s32 pobj_load(KPL_PObj* p, const KPL_PObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kPObjDescBytes, "polygon description");
  if (d == nullptr) return 0;
  KPL_PObj* cur = p;
  for (u32 n = 0;; ++n) {
    const u8* nd = pobj_desc(kpl::be32(d + 4));
    // Cuts the chain at kMaxChain objects, which also ends a chain that leads back to itself.
    if (nd != nullptr && n + 1 >= kpl::kMaxChain) {
      kpl::fault("polygon chain");
      nd = nullptr;
    }
    if (nd != nullptr) cur->next = new_pobj();
    load_one(cur, d);
    if (nd == nullptr) break;
    cur = cur->next;
    d = nd;
  }
  // The GX vertex cache may hold what the old contents of these arrays were; the next
  // render pass drops it.
  KPL_SetInvalidateFlags(KPL_INVALIDATE_VTX_CACHE);
  return 0;
}

// Called through KPL_PObjAnim with the value of one animation track. With separate weights, track
// 2 sets bp[0], which blend applies to shape 1, and track 3 sets bp[1]. Without them, every track
// sets the single value.
void pobj_update(void* obj, u32 track, KPL_ObjData* value) {
  auto* p = static_cast<KPL_PObj*>(obj);
  if (p == nullptr || kind_of(p) != POBJ_SHAPEANIM || p->u.shape_set == nullptr) return;
  KPL_ShapeSet* ss = p->u.shape_set;
  if (ss->flags & 0x200u) {
    // The test for 2 comes first because track - 2 is unsigned and would wrap for smaller tracks.
    if (track >= 2 && track - 2 < ss->nb_shape) ss->blend.bp[track - 2] = value->fv;
  } else {
    ss->blend.bl = value->fv;
  }
}

KPL_JObj* joint_by_id(u32 id) { return static_cast<KPL_JObj*>(KPL_IDGetDataFromTable(nullptr, id, nullptr)); }

// Fills the class table on first use. The release and amnesia entries set here end by calling
// those of kplClass, so they add to the parent's work.
void pobj_info_init() {
  kplInitClassInfo(&kplPObj.parent, &kplClass, KPL_CLASS_LIBRARY_NAME, "kpl_pobj", sizeof(KPL_PObjInfo),
                   sizeof(KPL_PObj));
  kplPObj.parent.release = pobj_release;
  kplPObj.parent.amnesia = pobj_amnesia;
  kplPObj.disp = KPL_PObjDisp;
  kplPObj.setup_mtx = pobj_setup_mtx;
  kplPObj.load = pobj_load;
  kplPObj.update = pobj_update;
}

}  // namespace

extern "C" {

// Starts with just the init function; the other entries stay null until pobj_info_init has run.
KPL_PObjInfo kplPObj = {{{pobj_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr},
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};

KPL_PObj* KPL_PObjAlloc(void) { return new_pobj(); }

// The blending buffers come from the library's heap on the first blended draw; a library
// started again has a new heap, so the old buffers are no longer its own.
void KPL_PObjInitAllocData(void) {
  s_vertex_buffer = nullptr;
  s_normal_buffer = nullptr;
  s_vertex_buffer_size = 0;
  s_normal_buffer_size = 0;
}

void KPL_PObjSetDefaultClass(KPL_ClassInfo* info) {
  if (info != nullptr) {
    // Objects of this class are used through a cast to KPL_PObjInfo, so a class from another
    // branch would have no load or draw entries where they are looked for. A null info goes back
    // to kplPObj.
    KPL_ASSERT_LINE(kPObjFile, __LINE__, kplIsDescendantOf(info, &kplPObj.parent), "kplIsDescendantOf(info, &kplPObj)");
  }
  s_default_class = info;
}

KPL_PObj* KPL_PObjLoadDesc(const KPL_PObjDesc* desc) {
  if (kpl::desc_ptr(desc, kPObjDescBytes, "polygon description") == nullptr) return nullptr;
  KPL_PObj* p = new_pobj();
  // Goes through the class table, so a derived default class can supply its own load.
  info_of(p)->load(p, desc);
  return p;
}

// Second step of loading, run when the joints are in the id table. It needs the same description
// the object was loaded from, since joints are matched to envelopes by position alone.
void KPL_PObjResolveRefs(KPL_PObj* p, const KPL_PObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kPObjDescBytes, "polygon description");
  if (p == nullptr || d == nullptr) return;
  const u32 u = kpl::be32(d + 20);
  if (kind_of(p) == POBJ_SKIN) {
    // Gives back any earlier reference first, so resolving the same object again keeps the joint's
    // count right.
    KPL_JObjUnrefThis(p->u.jobj);
    p->u.jobj = nullptr;
    // With no id the object has no joint of its own, and pobj_setup_mtx then draws it with the
    // current joint's matrix.
    if (u == 0) return;
    p->u.jobj = joint_by_id(u);
    KPL_ASSERT_LINE(kPObjFile, __LINE__, p->u.jobj != nullptr, "pobj->u.jobj");
    KPL_JObjRefThis(p->u.jobj);
  } else if (kind_of(p) == POBJ_ENVELOPE) {
    u32 i = 0;
    for (KPL_SList* node = p->u.envelope_list; node != nullptr; node = node->next, ++i) {
      const u8* slot = kpl::desc(u + 4 * i, 4, "envelope list");
      if (slot == nullptr) break;
      u32 k = 0;
      for (auto* e = static_cast<KPL_Envelope*>(node->data); e != nullptr; e = e->next, ++k) {
        const u8* ed = kpl::desc(kpl::be32(slot) + 8 * k, 8, "envelope");
        if (ed == nullptr) break;
        KPL_JObjUnrefThis(e->jobj);
        e->jobj = joint_by_id(kpl::be32(ed));
        KPL_ASSERT_LINE(kPObjFile, __LINE__, e->jobj != nullptr, "env->jobj");
        KPL_JObjRefThis(e->jobj);
      }
    }
  }
}

// Walks objects and descriptions side by side and stops when either runs out, so each object is
// resolved against its own description.
void KPL_PObjResolveRefsAll(KPL_PObj* p, const KPL_PObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kPObjDescBytes, "polygon description");
  for (u32 n = 0; p != nullptr && d != nullptr && n < kpl::kMaxChain; ++n) {
    KPL_PObjResolveRefs(p, reinterpret_cast<const KPL_PObjDesc*>(d));
    p = p->next;
    d = pobj_desc(kpl::be32(d + 4));
  }
}

void KPL_PObjRemove(KPL_PObj* p) {
  if (p == nullptr) return;
  KPL_ClassInfo* info = p->parent.class_info;
  // release gives back what the object holds and needs it intact, so destroy must come second.
  info->release(&p->parent);
  info->destroy(&p->parent);
}

void KPL_PObjRemoveAll(KPL_PObj* p) {
  while (p != nullptr) {
    KPL_PObj* next = p->next;
    KPL_PObjRemove(p);
    p = next;
  }
}

void KPL_PObjAddAnim(KPL_PObj* p, const KPL_ShapeAnim* anim) {
  const u8* a = kpl::desc_ptr(anim, 8, "shape animation");
  if (p == nullptr || a == nullptr) return;
  // The old animation is removed first, so adding another replaces it. The animation's address
  // lies at 4 in the description and the next description's at 0.
  KPL_AObjRemove(p->aobj);
  p->aobj =
      KPL_AObjLoadDesc(reinterpret_cast<const KPL_AObjDesc*>(kpl::desc(kpl::be32(a + 4), 16, "animation description")));
}

void KPL_PObjAddAnimAll(KPL_PObj* p, const KPL_ShapeAnim* anim) {
  const u8* a = kpl::desc_ptr(anim, 8, "shape animation");
  for (u32 n = 0; p != nullptr && a != nullptr && n < kpl::kMaxChain; ++n) {
    KPL_PObjAddAnim(p, reinterpret_cast<const KPL_ShapeAnim*>(a));
    p = p->next;
    a = kpl::desc(kpl::be32(a), 8, "shape animation");
  }
}

// Bit 3 of flags selects polygon objects; without it the whole request is ignored.
void KPL_PObjReqAnimAllByFlags(KPL_PObj* p, f32 frame, u32 flags) {
  if ((flags & 8u) == 0) return;
  for (; p != nullptr; p = p->next) KPL_AObjReqAnim(p->aobj, frame);
}

void KPL_PObjAnim(KPL_PObj* p) {
  if (p != nullptr) KPL_AObjInterpretAnim(p->aobj, p, info_of(p)->update);
}

void KPL_PObjAnimAll(KPL_PObj* p) {
  for (; p != nullptr; p = p->next) KPL_PObjAnim(p);
}

void KPL_PObjDisp(KPL_PObj* p, const Mtx vmtx, const Mtx pmtx, u32 rendermode) {
  // With both cull bits set neither face would show, so nothing is drawn. Leaving before the first
  // hook call keeps the hook calls paired.
  if (p == nullptr || (p->flags & POBJ_HIDDEN) || (p->flags & POBJ_CULL_MASK) == POBJ_CULL_MASK) return;
  switch (p->flags & POBJ_CULL_MASK) {
    case 0x4000u: KPL_StateSetCullMode(GX_CULL_FRONT); break;
    case 0x8000u: KPL_StateSetCullMode(GX_CULL_BACK); break;
    default: KPL_StateSetCullMode(GX_CULL_NONE); break;
  }
  KPL_JObj* cur = KPL_JObjGetCurrent();
  if (VaskHook_ModelDraw != nullptr) VaskHook_ModelDraw(cur, p);
  if (pc_waza_viewer_drawmtx_log != nullptr) {
    pc_waza_viewer_drawmtx_log(p->flags, cur, -1, nullptr, &vmtx[0][0], nullptr, nullptr, &pmtx[0][0]);
  }
  if (pc_waza_viewer_texlog_log != nullptr) pc_waza_viewer_texlog_log(cur, p, rendermode);
  // Must come before the drawing, since the vertices use the matrices loaded here.
  info_of(p)->setup_mtx(p, vmtx, pmtx, rendermode);
  if (kind_of(p) == POBJ_SHAPEANIM) {
    draw_shape_set(p);
  } else if (p->verts != nullptr && p->display != nullptr) {
    // The tests compare addresses only, so a run of polygon objects with the same vertex list sets
    // its arrays and descriptions once.
    if (p->verts != s_array_cache) {
      Attr attrs[kMaxAttributes];
      const u32 n = read_attrs(p->verts, attrs);
      set_arrays(attrs, n, false);
      s_array_cache = p->verts;
    }
    if (p->verts != s_desc_cache) {
      Attr attrs[kMaxAttributes];
      const u32 n = read_attrs(p->verts, attrs);
      set_descs(attrs, n, false);
      s_desc_cache = p->verts;
    }
    u32 len = u32(p->n_display) * 32;
    const u32 extent = kpl::archive_extent(p->display);
    if (len > extent) {
      kpl::fault("display list");
      len = extent;
    }
    GXCallDisplayList(p->display, len);
  }
  // The call with nulls marks the end of this object's drawing for the hook.
  if (VaskHook_ModelDraw != nullptr) VaskHook_ModelDraw(nullptr, nullptr);
}

void KPL_ClearVtxDesc(void) {
  GXClearVtxDesc();
  s_array_cache = nullptr;
  s_desc_cache = nullptr;
}

// Sets both slots at once. Any mark other than 1 makes the next draw load its matrices again.
void KPL_PObjClearMtxMark(void* obj, u32 mark) {
  s_marks[0] = MtxMark{obj, mark};
  s_marks[1] = MtxMark{obj, mark};
}

void KPL_PObjSetMtxMark(s32 slot, void* obj, u32 mark) {
  if (slot == 0 || slot == 1) s_marks[slot] = MtxMark{obj, mark};
}

void KPL_PObjGetMtxMark(s32 slot, void** obj, u32* mark) {
  KPL_ASSERT_LINE(kPObjFile, __LINE__, obj != nullptr, "obj");
  KPL_ASSERT_LINE(kPObjFile, __LINE__, mark != nullptr, "mark");
  // Slots other than 0 and 1 read as null and 0, matching KPL_PObjSetMtxMark, which ignores them.
  if (slot == 0 || slot == 1) {
    *obj = s_marks[slot].obj;
    *mark = s_marks[slot].mark;
  } else {
    *obj = nullptr;
    *mark = 0;
  }
}

// Walks the display lists as draw_shape_set does but reads only the primitive headers and steps
// over the vertices. Either result pointer may be null.
void KPL_PObjCountVertices(const KPL_PObj* p, u32* vertices, u32* triangles) {
  u32 vt = 0;
  u32 tt = 0;
  for (u32 n = 0; p != nullptr && n < kpl::kMaxChain; p = p->next, ++n) {
    if (p->verts == nullptr || p->display == nullptr) continue;
    Attr attrs[kMaxAttributes];
    const u32 na = read_attrs(p->verts, attrs);
    u32 vsize = 0;
    for (u32 i = 0; i < na; ++i) vsize += vertex_bytes(attrs[i]);
    u32 len = u32(p->n_display) * 32;
    const u32 extent = kpl::archive_extent(p->display);
    if (len > extent) len = extent;
    u32 pos = 0;
    while (pos + 3 <= len) {
      const u8 cmd = p->display[pos++];
      if (cmd < 8) continue;
      const u32 count = kpl::be16(p->display + pos);
      pos += 2;
      vt += count;
      switch (cmd & 0xF8u) {
        case GX_TRIANGLES: tt += count / 3; break;
        case GX_TRIANGLESTRIP:
        // After its first two vertices, each one adds a triangle: 10 vertices make 8. A count
        // below 2 is caught, as the unsigned difference would wrap.
        case GX_TRIANGLEFAN: tt += count >= 2 ? count - 2 : 0; break;
        // A quad is two triangles from four vertices, so 8 vertices give 4.
        case GX_QUADS: tt += count / 2; break;
        default: break;
      }
      const u64 skip = u64(count) * vsize;
      // Ends this object's walk, not the whole count. The primitive that runs past the end has
      // already been added to the totals.
      if (skip > len - pos) break;
      pos += u32(skip);
    }
  }
  if (vertices != nullptr) *vertices = vt;
  if (triangles != nullptr) *triangles = tt;
}

}  // extern "C"
