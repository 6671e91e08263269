// Drawing joint trees: the walk that skips subtrees without the wanted kind of polygons,
// position matrices with billboards, the skeleton helpers of skinning, the screen-erase
// quad and the deferred lists of depth-sorted drawing.
#include <math.h>
#include <string.h>

#include "kpl/cobj.h"
#include "kpl/dobj.h"
#include "kpl/lobj.h"
#include "kpl/mtx.h"
#include "kpl/pobj.h"
#include "kpl/state.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"
#include "pelorin/os_stubs.h"

namespace {

// Walks a joint tree, builds a position matrix for each joint that is to be drawn and passes it on
// through the joint's class table. KPL_JObjDispAll enters disp_tree, which reads two bit fields in
// a joint's flags to decide whether to draw it and whether to go down. KPL_JObjDisp then brings
// the joint's matrix up to date, asks make_pmtx for the position matrix and calls disp once per
// wanted polygon kind. A null viewing matrix stands for the current camera's. The deferred lists
// share one allocator, and drawing them also empties them.
constexpr const char* kDispFile = "src/kpl/displayfunc";

KPL_JObjPtclCallback s_sptcl_callback = nullptr;
GXColor s_erase_color{0, 0, 0, 0};

// A deferred draw entry; joint drawing never adds one (translucent and texture-edge
// polygons are drawn at once), so the lists stay empty, but their clear and draw keep the
// camera's order of calls.
struct ZList {
  MtxPtr pmtx;
  MtxPtr vmtx;
  KPL_JObj* jobj;
  u32 rendermode;
  ZList* texedge;
  ZList* xlu;
  ZList* next;
};
KPL_ObjAllocData s_zlist_alloc;
struct {
  ZList* head = nullptr;
  ZList** tail = &head;
  u32 count = 0;
} s_all, s_texedge, s_xlu;

KPL_JObjInfo* info_of(KPL_JObj* j) { return reinterpret_cast<KPL_JObjInfo*>(j->object.parent.class_info); }
KPL_DObjInfo* dinfo_of(KPL_DObj* d) { return reinterpret_cast<KPL_DObjInfo*>(d->parent.class_info); }
// A user-defined matrix does not count as out of date even with the dirty bit set, so drawing does
// not rebuild over it.
bool out_of_date(const KPL_JObj* j) { return (j->flags & (JOBJ_USER_DEF_MTX | JOBJ_MTX_DIRTY)) == JOBJ_MTX_DIRTY; }

// The current camera's viewing matrix; identity when no camera is current.
MtxPtr camera_view() {
  static Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  KPL_CObj* cobj = KPL_CObjGetCurrent();
  MtxPtr m = cobj != nullptr ? KPL_CObjGetViewingMtxPtr(cobj) : nullptr;
  return m != nullptr ? m : identity;
}

Vec col(const Mtx m, int c) { return Vec{m[0][c], m[1][c], m[2][c]}; }
void set_col(Mtx m, int c, const Vec& v) {
  m[0][c] = v.x;
  m[1][c] = v.y;
  m[2][c] = v.z;
}
f32 len(const Vec& v) { return KPL_Sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec mul(const Vec& v, f32 k) { return Vec{v.x * k, v.y * k, v.z * k}; }
Vec cross(const Vec& a, const Vec& b) {
  return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The direction the billboard faces: the view axis, or towards the eye.
Vec facing(const KPL_JObj* j, const Mtx m) {
  if ((j->flags & JOBJ_BILLBOARD_EYE) == 0) return Vec{0.0f, 0.0f, 1.0f};
  const Vec t = col(m, 3);
  // In view space the eye is the origin, so the way to it is the negated position: (0, 0, -10)
  // gives about (0, 0, 1). kSmall avoids a division by zero for a joint that sits on the eye.
  return mul(t, -1.0f / (len(t) + kpl::kSmall));
}

// Bits from 18 up in flags give the kinds the joint itself has, bits from 28 up the kinds found
// below it: with mask 1, bit 18 draws the joint and bit 28 opens its children. JOBJ_HIDDEN does
// not stop the descent, except on an instance, where it drops everything beneath. The depth and
// sibling limits end the walk when links form a loop.
void disp_tree(KPL_JObj* j, const Mtx vmtx, u32 mask, u32 rendermode, u32 depth) {
  if (j == nullptr) return;
  if (j->flags & JOBJ_INSTANCE) {
    if ((j->flags & JOBJ_HIDDEN) || j->child == nullptr || depth >= kpl::kMaxDepth) return;
    KPL_JObjSetupMatrix(j);
    KPL_JObjSetupMatrix(j->child);
    Mtx inv;
    Mtx m;
    // Drawing the child multiplies the view by child->mtx, so the view passed down holds the
    // instance's matrix times the inverse of child->mtx. The two child factors cancel and the
    // child appears where the instance stands. Both matrices must be set up before this; a child
    // matrix without an inverse is treated as identity.
    if (!C_MTXInverse(j->child->mtx, inv)) C_MTXIdentity(inv);
    C_MTXConcat(j->mtx, inv, m);
    C_MTXConcat(vmtx != nullptr ? vmtx : camera_view(), m, m);
    disp_tree(j->child, m, mask, rendermode, depth + 1);
    return;
  }
  if (mask & (j->flags >> 18)) KPL_JObjDisp(j, vmtx, mask, rendermode);
  if (!(mask & (j->flags >> 28)) || depth >= kpl::kMaxDepth) return;
  u32 n = 0;
  for (KPL_JObj* c = j->child; c != nullptr && n < kpl::kMaxChain; c = c->next, ++n) {
    disp_tree(c, vmtx, mask, rendermode, depth + 1);
  }
}

void zlist_empty() {
  s_all.head = s_texedge.head = s_xlu.head = nullptr;
  // An empty list's tail must point at its own head, so that the next entry appended becomes the
  // first.
  s_all.tail = &s_all.head;
  s_texedge.tail = &s_texedge.head;
  s_xlu.tail = &s_xlu.head;
  s_all.count = s_texedge.count = s_xlu.count = 0;
}

}  // namespace

extern "C" {

// Counts the joints that pass the kind and hidden tests of KPL_JObjDisp. Particle and spline
// joints return before the count.
u32 pc_jobj_disp_count = 0;

void KPL_JObjDispAll(KPL_JObj* jobj, const Mtx vmtx, u32 trsp_mask, u32 rendermode) {
  disp_tree(jobj, vmtx, trsp_mask, rendermode, 0);
}

void KPL_JObjDisp(KPL_JObj* jobj, const Mtx vmtx, u32 trsp_mask, u32 rendermode) {
  if (jobj == nullptr) return;
  if (jobj->flags & JOBJ_PTCL) {
    // With no callback the nodes keep their pending bits, so they are still reported once one is
    // set.
    if (s_sptcl_callback == nullptr) return;
    u8* node = jobj->u.ptcl;
    for (u32 n = 0; node != nullptr && n < kpl::kMaxChain; ++n) {
      const u32 data = kpl::be32(node + 4);
      // The top bit marks a node not yet reported; it is cleared in the node itself after the
      // call, so later draws pass over it. A value of 0x80000142 hands over 2 from the low six
      // bits and 5 from the 24 above them.
      if (data & 0x80000000u) {
        s_sptcl_callback(0, s32(data & 0x3Fu), s32((data >> 6) & 0xFFFFFFu), jobj);
        kpl::put_be32(node + 4, data & 0x7FFFFFFFu);
      }
      node = const_cast<u8*>(kpl::desc(kpl::be32(node), 8, "particle list"));
    }
    return;
  }
  if (jobj->flags & JOBJ_SPLINE) return;
  if ((jobj->flags & JOBJ_HIDDEN) || ((trsp_mask << 18) & jobj->flags) == 0) return;
  pc_jobj_disp_count += 1;
  if (out_of_date(jobj)) KPL_JObjSetupMatrixSub(jobj);
  const MtxPtr v = vmtx != nullptr ? const_cast<MtxPtr>(vmtx) : camera_view();
  Mtx p;
  KPL_JObjInfo* info = info_of(jobj);
  info->make_pmtx(jobj, v, p);
  // Opaque polygons come first and blended ones last, because blending needs what lies behind to
  // be in the frame buffer already. The order holds within one joint, not across the tree.
  static const u32 kOrder[3] = {KPL_TRSP_OPA, KPL_TRSP_TEXEDGE, KPL_TRSP_XLU};
  for (u32 kind : kOrder) {
    if ((trsp_mask & kind) && (jobj->flags & (kind << 18))) info->disp(jobj, v, p, kind, rendermode);
  }
}

void KPL_JObjSetSPtclCallback(KPL_JObjPtclCallback callback) { s_sptcl_callback = callback; }

void KPL_JObjDispDObj(KPL_JObj* jobj, const Mtx vmtx, const Mtx pmtx, u32 trsp_mask, u32 rendermode) {
  KPL_JObjSetCurrent(jobj);
  if ((rendermode & KPL_RENDER_SHADOW) == 0 && (jobj->flags & JOBJ_SPECULAR)) KPL_LObjSetupSpecularInit(pmtx);
  KPL_PObjClearMtxMark(nullptr, 0);
  u32 n = 0;
  for (KPL_DObj* d = KPL_JObjGetDObjList(jobj); d != nullptr && n < kpl::kMaxChain; d = d->next, ++n) {
    // The kind bits sit one place higher in a display object's flags, where load_one puts them
    // according to the material's render mode. An object loaded without a material gets none and
    // is skipped here.
    if ((d->flags & DOBJ_HIDDEN) || (d->flags & (trsp_mask << 1)) == 0) continue;
    KPL_DObjSetCurrent(d);
    dinfo_of(d)->disp(d, vmtx, pmtx, rendermode);
  }
  KPL_DObjSetCurrent(nullptr);
  KPL_JObjSetCurrent(nullptr);
}

// Joint and view are combined first, and a billboard then replaces the axes of that result but
// keeps its translation. Working in the local m also lets pmtx be the same matrix as vmtx.
void KPL_JObjMakePositionMtx(KPL_JObj* jobj, const Mtx vmtx, Mtx pmtx) {
  Mtx m;
  C_MTXConcat(vmtx, jobj->mtx, m);
  const Vec t = col(m, 3);
  switch (jobj->flags & JOBJ_BILLBOARD_MASK) {
    case 0: C_MTXCopy(m, pmtx); return;
    case 0x200: {
      // Here z takes the facing direction, x is perpendicular to it and to the joint's y axis, and
      // y is rebuilt from those two. Each new column is given the length of the old one, so the
      // joint's scale survives the turn.
      const Vec f = facing(jobj, m);
      const Vec my = col(m, 1);
      Vec u = mul(my, 1.0f / (len(my) + kpl::kSmall));
      Vec x = cross(u, f);
      if (len(x) < kpl::kSmall) {
        // The y axis lies along f, so the cross product gave no direction and another u
        // perpendicular to f is needed. For f = (0, 0, 1), r is about 1, u about (0, 1, 0) and x
        // about (1, 0, 0).
        const f32 r = KPL_Sqrtf(f.x * f.x + f.z * f.z) + kpl::kSmall;
        u = Vec{-f.x * f.y / r, r, -f.z * f.y / r};
        x = cross(u, f);
      }
      const Vec y = cross(f, x);
      const f32 lx = len(x);
      set_col(pmtx, 0, mul(x, lx > 0.0f ? len(col(m, 0)) / lx : 0.0f));
      set_col(pmtx, 1, mul(y, len(my) / (len(y) + kpl::kSmall)));
      set_col(pmtx, 2, mul(f, len(col(m, 2))));
      set_col(pmtx, 3, t);
      return;
    }
    case 0x400: {
      // This kind turns only about the joint's y axis, which is copied unchanged. If that axis has
      // no length or points along f, no turn is defined and the plain matrix is used.
      const Vec f = facing(jobj, m);
      const Vec y = col(m, 1);
      const f32 ly = len(y);
      Vec x = cross(mul(y, ly > 0.0f ? 1.0f / ly : 0.0f), f);
      const f32 lx = len(x);
      if (lx < kpl::kSmall) {
        C_MTXCopy(m, pmtx);
        return;
      }
      x = mul(x, 1.0f / lx);
      // ly cannot be zero here: a zero y axis would have made x zero too and returned above.
      Vec z = cross(x, mul(y, 1.0f / ly));
      set_col(pmtx, 0, mul(x, len(col(m, 0))));
      set_col(pmtx, 1, y);
      set_col(pmtx, 2, mul(z, len(col(m, 2)) / (len(z) + kpl::kSmall)));
      set_col(pmtx, 3, t);
      return;
    }
    case 0x600: {
      // The x axis is the one kept here. The new y is the part of up perpendicular to x, so it
      // leans towards the eye with JOBJ_BILLBOARD_EYE and towards the view's vertical without it.
      const Vec up = (jobj->flags & JOBJ_BILLBOARD_EYE) ? facing(jobj, m) : Vec{0.0f, 1.0f, 0.0f};
      const Vec x = col(m, 0);
      const f32 lx = len(x);
      const Vec ux = mul(x, lx > 0.0f ? 1.0f / lx : 0.0f);
      Vec z = cross(ux, up);
      const f32 lz = len(z);
      if (lz < kpl::kSmall) {
        C_MTXCopy(m, pmtx);
        return;
      }
      z = mul(z, 1.0f / lz);
      const Vec y = cross(z, ux);
      set_col(pmtx, 0, x);
      set_col(pmtx, 1, mul(y, len(col(m, 1)) / (len(y) + kpl::kSmall)));
      set_col(pmtx, 2, mul(z, len(col(m, 2))));
      set_col(pmtx, 3, t);
      return;
    }
    case 0x800: {
      const f32 sx = len(col(m, 0));
      const f32 sy = len(col(m, 1));
      const f32 sz = len(col(m, 2));
      Mtx r;
      Mtx s;
      // Of the joint's rotation only its own z angle is kept, applied in the screen plane; parent
      // rotations reach the result only through the column lengths. Neither factor has a
      // translation, so t is put in last.
      C_MTXRotRad(r, 'z', jobj->rotate.z);
      C_MTXScale(s, sx, sy, sz);
      C_MTXConcat(r, s, pmtx);
      set_col(pmtx, 3, t);
      return;
    }
    default: OSReport("unkown type of billboard.\n"); KPL_Panic(kDispFile, __LINE__, "unkown type of billboard.\n");
  }
}

// The search starts with the joint itself, so a skeleton joint finds itself; null means that no
// joint up to the top is marked.
KPL_JObj* KPL_JObjFindSkeleton(KPL_JObj* jobj) {
  KPL_ASSERT_LINE(kDispFile, __LINE__, jobj != nullptr, "jobj");
  for (KPL_JObj* j = jobj; j != nullptr; j = j->parent) {
    if (j->flags & (JOBJ_SKELETON | JOBJ_SKELETON_ROOT)) return j;
  }
  return nullptr;
}

// Gives the matrix from the space of m to that of its skeleton joint x. For a skeleton root that
// would be its inverse times itself, the identity, and null is returned instead. The joint
// matrices are read as they stand, so they must be up to date before the call.
MtxPtr _KPL_mkEnvelopeModelNodeMtx(KPL_JObj* m, Mtx result) {
  if (m->flags & JOBJ_SKELETON_ROOT) return nullptr;
  KPL_JObj* x = KPL_JObjFindSkeleton(m);
  KPL_ASSERT_LINE(kDispFile, __LINE__, x != nullptr, "x");
  // With x equal to m, the general form below, inverse(mtx * envelopemtx) * mtx, reduces to the
  // inverse of envelopemtx, so mtx is not needed.
  if (x == m) {
    KPL_ASSERT_LINE(kDispFile, __LINE__, x->envelopemtx != nullptr, "x->envelopemtx");
    if (!C_MTXInverse(x->envelopemtx, result)) C_MTXIdentity(result);
    return result;
  }
  Mtx inv;
  if (x->flags & JOBJ_SKELETON_ROOT) {
    if (!C_MTXInverse(x->mtx, inv)) C_MTXIdentity(inv);
  } else {
    KPL_ASSERT_LINE(kDispFile, __LINE__, x->envelopemtx != nullptr, "x->envelopemtx");
    Mtx xm;
    C_MTXConcat(x->mtx, x->envelopemtx, xm);
    if (!C_MTXInverse(xm, inv)) C_MTXIdentity(inv);
  }
  C_MTXConcat(inv, m->mtx, result);
  return result;
}

void KPL_SetEraseColor(u8 r, u8 g, u8 b, u8 a) { s_erase_color = GXColor{r, g, b, a}; }

void KPL_EraseRect(f32 top, f32 bottom, f32 left, f32 right, f32 z, s32 color, s32 alpha, s32 depth) {
  // With nothing to write, return before any GX state is disturbed.
  if (!color && !alpha && !depth) return;
  // GX reads texels through the pointer it is given and needs them on a 32-byte boundary, hence
  // static, aligned storage. One Z8 tile is 32 bytes, which covers the 4 by 4 texture.
  alignas(32) static u8 depth_texels[32];
  static GXTexObj depth_tex;
  if (depth) {
    memset(depth_texels, 0xFF, sizeof depth_texels);
    GXInitTexObj(&depth_tex, depth_texels, 4, 4, GX_TF_Z8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXLoadTexObj(&depth_tex, GX_TEXMAP0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetZTexture(GX_ZT_REPLACE, GX_TF_Z8, 0);
  } else {
    GXSetNumTexGens(0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  }
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetCullMode(GX_CULL_NONE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZCompLoc(GX_TRUE);
  // The compare stays enabled even when it always passes, because GX writes no depth with it off.
  GXSetZMode(GX_TRUE, GX_ALWAYS, depth ? GX_TRUE : GX_FALSE);
  // A logic copy stores the source as it is, so the alpha of the erase colour does not blend with
  // the old picture.
  GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
  GXSetColorUpdate(color ? GX_TRUE : GX_FALSE);
  GXSetAlphaUpdate(alpha ? GX_TRUE : GX_FALSE);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  // Texture coordinates are declared even without the depth texture, since the vertices below send
  // them in both cases; descriptor and data must match.
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_U8, 0);
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  const GXColor c = s_erase_color;
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3f32(left, top, z);
  GXColor4u8(c.r, c.g, c.b, c.a);
  GXTexCoord2u8(0, 0);
  GXPosition3f32(right, top, z);
  GXColor4u8(c.r, c.g, c.b, c.a);
  GXTexCoord2u8(1, 0);
  GXPosition3f32(right, bottom, z);
  GXColor4u8(c.r, c.g, c.b, c.a);
  GXTexCoord2u8(1, 1);
  GXPosition3f32(left, bottom, z);
  GXColor4u8(c.r, c.g, c.b, c.a);
  GXTexCoord2u8(0, 1);
  GXEnd();
  // Left on, the depth texture would also apply to whatever is drawn next.
  if (depth) GXSetZTexture(GX_ZT_DISABLE, GX_TF_Z8, 0);
  // The GX calls above go around the state layer, so what it remembers about the hardware no
  // longer holds.
  KPL_StateInvalidate(KPL_STATE_ALL);
}

void KPL_ZListInitAllocData(void) { KPL_ObjAllocInit(&s_zlist_alloc, sizeof(ZList), 4); }
KPL_ObjAllocData* KPL_ZListGetAllocData(void) { return &s_zlist_alloc; }

void _KPL_ZListClear(void) {
  for (ZList* e = s_all.head; e != nullptr;) {
    // The link is read before the entry goes back to the allocator. Only the list of all entries
    // is followed, since the other two link the same entries and would free them twice.
    ZList* next = e->next;
    KPL_MtxFree(e->vmtx);
    KPL_MtxFree(e->pmtx);
    KPL_ObjFree(&s_zlist_alloc, e);
    e = next;
  }
  zlist_empty();
}

void _KPL_ZListSort(void) {}

void _KPL_ZListDisp(void) {
  // Entries without their own viewing matrix use the camera current at this moment, so the lists
  // must be drawn before the camera changes.
  const MtxPtr cam = camera_view();
  for (ZList* e = s_texedge.head; e != nullptr; e = e->texedge) {
    info_of(e->jobj)->disp(e->jobj, e->vmtx != nullptr ? e->vmtx : cam, e->pmtx, KPL_TRSP_TEXEDGE, e->rendermode);
  }
  for (ZList* e = s_xlu.head; e != nullptr; e = e->xlu) {
    info_of(e->jobj)->disp(e->jobj, e->vmtx != nullptr ? e->vmtx : cam, e->pmtx, KPL_TRSP_XLU, e->rendermode);
  }
  _KPL_ZListClear();
}

// Unlike _KPL_ZListClear this frees nothing, so it suits only the case where the memory behind the
// entries has itself been given up.
void _KPL_DispForgetMemory(void) { zlist_empty(); }

}  // extern "C"
