// Display objects: one material with its polygons, loaded as a chain from the archive,
// drawn material set-up, polygons, unset, and animated with the material and shapes.
#include <stdio.h>

#include "kpl/dobj.h"
#include "kpl/mobj.h"
#include "kpl/pobj.h"
#include "kpl_internal.h"
#include "pelorin/os_stubs.h"

namespace {

// Builds display objects from 16-byte big-endian descriptions and passes drawing, animation and
// removal on to their material and polygons. Loading goes through the class table's load, which
// creates the whole chain; references between objects are resolved by a separate call that walks
// objects and descriptions in step. Drawing brackets the polygons between the material's setup and
// unset. The functions ending in All follow next, the others handle one object, and the current
// object is a shared pointer set by the caller.
constexpr const char* kDObjFile = "src/kpl/dobj";
constexpr u32 kDObjDescBytes = 16;

KPL_ClassInfo* s_default_class = nullptr;
KPL_DObj* s_current = nullptr;

KPL_ClassInfo* default_class() { return s_default_class != nullptr ? s_default_class : &kplDObj.parent; }
KPL_DObjInfo* info_of(KPL_DObj* d) { return reinterpret_cast<KPL_DObjInfo*>(d->parent.class_info); }
KPL_MObjInfo* minfo_of(KPL_MObj* m) { return reinterpret_cast<KPL_MObjInfo*>(m->parent.parent.class_info); }
KPL_PObjInfo* pinfo_of(KPL_PObj* p) { return reinterpret_cast<KPL_PObjInfo*>(p->parent.class_info); }

const u8* dobj_desc(u32 address) { return kpl::desc(address, kDObjDescBytes, "display-object description"); }

// Drops what this one object holds and then lets the base class finish. The next link is not
// followed, so releasing an object alone does not release the rest of its chain.
void dobj_release(KPL_Class* obj) {
  auto* d = reinterpret_cast<KPL_DObj*>(obj);
  KPL_MObjRemove(d->mobj);
  d->mobj = nullptr;
  KPL_PObjRemoveAll(d->pobj);
  d->pobj = nullptr;
  KPL_AObjRemove(d->aobj);
  d->aobj = nullptr;
  kplClass.release(obj);
}

void dobj_amnesia(KPL_ClassInfo* info) {
  // The pointer must not outlive the class it names, or new_dobj would create objects from a
  // forgotten class.
  if (info == s_default_class) s_default_class = nullptr;
  kplClass.amnesia(info);
}

KPL_DObj* new_dobj() {
  auto* d = static_cast<KPL_DObj*>(kplNew(default_class()));
  KPL_ASSERT_LINE(kDObjFile, __LINE__, d != nullptr, "dobj");
  return d;
}

// Loads one display object; the chain follows through `next` without recursion, since a
// damaged archive may link thousands.
s32 load_one(KPL_DObj* d, const u8* desc) {
  d->mobj = KPL_MObjLoadDesc(
      reinterpret_cast<const KPL_MObjDesc*>(kpl::desc(kpl::be32(desc + 8), 24, "material description")));
  d->pobj = KPL_PObjLoadDesc(
      reinterpret_cast<const KPL_PObjDesc*>(kpl::desc(kpl::be32(desc + 12), 24, "polygon description")));
  if (d->mobj != nullptr) {
    // Two bits of the render mode choose the kind: both clear is opaque, 0x40000000 alone is
    // texture edge, both set is translucent. A mode of 0x60000001 therefore ends as KPL_TRSP_XLU
    // << 1. The remaining case, 0x20000000 alone, panics. KPL_JObjDispDObj tests these flags when
    // drawing.
    const u32 trsp = d->mobj->rendermode & 0x60000000u;
    switch (trsp) {
      case 0: d->flags |= KPL_TRSP_OPA << 1; break;
      case 0x40000000u: d->flags |= KPL_TRSP_TEXEDGE << 1; break;
      case 0x60000000u: d->flags |= KPL_TRSP_XLU << 1; break;
      default: {
        char text[96];
        snprintf(text, sizeof text, "bad render mode 0x%08x of a material: no z update without blending.\n",
                 unsigned(d->mobj->rendermode));
        OSReport("%s", text);
        KPL_Panic(kDObjFile, __LINE__, text);
      }
    }
  }
  return 0;
}

// Only the first object can be of a class other than the default: the later ones come from
// new_dobj and are filled by load_one directly, not through their class's load.
s32 dobj_load(KPL_DObj* d, const KPL_DObjDesc* desc) {
  const u8* first = kpl::desc_ptr(desc, kDObjDescBytes, "display-object description");
  if (first == nullptr) return 0;
  // The whole chain from here: each next one is loaded and linked before its own load.
  KPL_DObj* cur = d;
  const u8* cd = first;
  for (u32 n = 0;; ++n) {
    const u8* nd = dobj_desc(kpl::be32(cd + 4));
    // The count includes d itself, so a chain holds at most kMaxChain objects; the rest is cut off
    // and reported, which also ends a chain that loops.
    if (nd != nullptr && n + 1 >= kpl::kMaxChain) {
      kpl::fault("display-object chain");
      nd = nullptr;
    }
    if (nd != nullptr) cur->next = new_dobj();
    load_one(cur, cd);
    if (nd == nullptr) break;
    cur = cur->next;
    cd = nd;
  }
  return 0;
}

void dobj_info_init() {
  kplInitClassInfo(&kplDObj.parent, &kplClass, KPL_CLASS_LIBRARY_NAME, "kpl_dobj", sizeof(KPL_DObjInfo),
                   sizeof(KPL_DObj));
  kplDObj.parent.release = dobj_release;
  kplDObj.parent.amnesia = dobj_amnesia;
  kplDObj.disp = KPL_DObjDisp;
  kplDObj.load = dobj_load;
  // KPL_DObjAnim hands this pointer to the animation, so for this class a curve on the object
  // itself has no function to receive its values.
  kplDObj.update = nullptr;
}

}  // namespace

extern "C" {

// Only the initialiser is filled in statically; dobj_info_init sets the sizes, the parent class
// and the methods.
KPL_DObjInfo kplDObj = {{{dobj_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr},
                        nullptr,
                        nullptr,
                        nullptr};

KPL_DObj* KPL_DObjAlloc(void) { return new_dobj(); }

// A null or unreadable description returns null before anything is allocated, so the caller gets
// either no object or a loaded one.
KPL_DObj* KPL_DObjLoadDesc(const KPL_DObjDesc* desc) {
  if (kpl::desc_ptr(desc, kDObjDescBytes, "display-object description") == nullptr) return nullptr;
  KPL_DObj* d = new_dobj();
  info_of(d)->load(d, desc);
  return d;
}

// Handles the polygons of one object. The description must be the one it was loaded from, since
// polygons and their descriptions are matched by position.
void KPL_DObjResolveRefs(KPL_DObj* dobj, const KPL_DObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kDObjDescBytes, "display-object description");
  if (dobj == nullptr || d == nullptr) return;
  KPL_PObjResolveRefsAll(
      dobj->pobj, reinterpret_cast<const KPL_PObjDesc*>(kpl::desc(kpl::be32(d + 12), 24, "polygon description")));
}

void KPL_DObjResolveRefsAll(KPL_DObj* dobj, const KPL_DObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kDObjDescBytes, "display-object description");
  // Objects were created in the order of the descriptions, so stepping both together keeps each
  // pair matched. The walk ends with the shorter chain.
  for (u32 n = 0; dobj != nullptr && d != nullptr && n < kpl::kMaxChain; ++n) {
    KPL_DObjResolveRefs(dobj, reinterpret_cast<const KPL_DObjDesc*>(d));
    dobj = dobj->next;
    d = dobj_desc(kpl::be32(d + 4));
  }
}

void KPL_DObjDisp(KPL_DObj* dobj, const Mtx vmtx, const Mtx pmtx, u32 rendermode) {
  if (dobj == nullptr) return;
  KPL_MObj* m = dobj->mobj;
  const bool shadow = (rendermode & KPL_RENDER_SHADOW) != 0;
  // The material is made current in the shadow pass too, although its setup and unset are skipped
  // there; polygon drawing can still ask for it.
  KPL_MObjSetCurrent(m);
  if (!shadow && m != nullptr) minfo_of(m)->setup(m, rendermode);
  for (KPL_PObj* p = dobj->pobj; p != nullptr; p = p->next) pinfo_of(p)->disp(p, vmtx, pmtx, rendermode);
  // This condition must stay the same as the one before the loop, so that each setup gets its
  // unset.
  if (!shadow && m != nullptr) minfo_of(m)->unset(m, rendermode);
  KPL_MObjSetCurrent(nullptr);
}

void KPL_DObjRemoveAll(KPL_DObj* dobj) {
  while (dobj != nullptr) {
    // Both next and the class table are read first, because the object is gone after destroy.
    KPL_DObj* next = dobj->next;
    KPL_ClassInfo* info = dobj->parent.class_info;
    info->release(&dobj->parent);
    info->destroy(&dobj->parent);
    dobj = next;
  }
}

void KPL_DObjSetCurrent(KPL_DObj* dobj) { s_current = dobj; }
KPL_DObj* KPL_DObjGetCurrent(void) { return s_current; }

void KPL_DObjAddAnim(KPL_DObj* dobj, const u8* matanim, const u8* shapeanimdobj) {
  if (dobj == nullptr) return;
  if (shapeanimdobj != nullptr) {
    // The word at offset 4 leads to the shape animations of the polygons; the word at offset 0 is
    // the link that KPL_DObjAddAnimAll follows.
    KPL_PObjAddAnimAll(dobj->pobj, reinterpret_cast<const KPL_ShapeAnim*>(
                                       kpl::desc(kpl::be32(shapeanimdobj + 4), 8, "shape animation")));
  }
  if (matanim != nullptr) KPL_MObjAddAnim(dobj->mobj, reinterpret_cast<const KPL_MatAnim*>(matanim));
}

void KPL_DObjAddAnimAll(KPL_DObj* dobj, const u8* matanim, const u8* shapeanimdobj) {
  const u8* m = kpl::desc_ptr(matanim, 16, "material animation");
  const u8* s = kpl::desc_ptr(shapeanimdobj, 8, "shape animation of a display object");
  // The two animation lists may differ in length, and the walk goes on while either has entries.
  // With one material animation and three shape animations, the second and third objects get
  // shapes only.
  for (u32 n = 0; dobj != nullptr && (m != nullptr || s != nullptr) && n < kpl::kMaxChain; ++n) {
    KPL_DObjAddAnim(dobj, m, s);
    dobj = dobj->next;
    m = m != nullptr ? kpl::desc(kpl::be32(m), 16, "material animation") : nullptr;
    s = s != nullptr ? kpl::desc(kpl::be32(s), 8, "shape animation of a display object") : nullptr;
  }
}

void KPL_DObjReqAnimAllByFlags(KPL_DObj* dobj, f32 frame, u32 flags) {
  for (; dobj != nullptr; dobj = dobj->next) {
    KPL_PObjReqAnimAllByFlags(dobj->pobj, frame, flags);
    KPL_MObjReqAnimByFlags(dobj->mobj, frame, flags);
  }
}

// Runs the object's own animation first, then its polygons, then its material, all for a single
// object; KPL_DObjAnimAll covers the chain.
void KPL_DObjAnim(KPL_DObj* dobj) {
  if (dobj == nullptr) return;
  KPL_AObjInterpretAnim(dobj->aobj, dobj, info_of(dobj)->update);
  KPL_PObjAnimAll(dobj->pobj);
  KPL_MObjAnim(dobj->mobj);
}

void KPL_DObjAnimAll(KPL_DObj* dobj) {
  for (; dobj != nullptr; dobj = dobj->next) KPL_DObjAnim(dobj);
}

void KPL_DObjCountVertices(const KPL_DObj* dobj, u32* vertices, u32* triangles) {
  u32 v = 0;
  u32 t = 0;
  for (; dobj != nullptr; dobj = dobj->next) {
    // The per-object counts start at zero, so the totals come out right whether the polygon
    // function adds to them or overwrites them.
    u32 dv = 0;
    u32 dt = 0;
    KPL_PObjCountVertices(dobj->pobj, &dv, &dt);
    v += dv;
    t += dt;
  }
  // Either result pointer may be null when the caller wants only the other count.
  if (vertices != nullptr) *vertices = v;
  if (triangles != nullptr) *triangles = t;
}

}  // extern "C"
