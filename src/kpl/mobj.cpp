// Material objects: loading from a description, compiling the colour computation once into
// TEV stages (material, vertex and lit colour, light maps, specular light), the set-up
// before each polygon group, animation of colours and alpha-compare references, and the
// list of projected-shadow textures that shadow-receiving materials take on.
#include <string.h>

#include "kpl/mobj.h"
#include "kpl/state.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"

namespace {

constexpr const char* kMObjFile = "src/kpl/mobj";
// A description is read by fixed big-endian offsets, so these sizes must cover the furthest field
// that mobj_load reads. The colours block, for example, is three 4-byte colours followed by two
// floats: 12 + 4 + 4 = 20.
constexpr u32 kMObjDescBytes = 24;
constexpr u32 kMaterialBytes = 20;
constexpr u32 kPEDescBytes = 12;

// Null stands for kplMObj, which default_class() puts in at each call.
KPL_ClassInfo* s_default_class = nullptr;
KPL_MObj* s_current = nullptr;
// Chained through the textures' own next fields, so a texture on this list cannot be on a
// material's list as well. shadow_link hangs the whole chain on one material at a time.
KPL_TObj* s_shadow_list = nullptr;
// The one-byte 255 a lit material with vertex alpha starts its alpha from.
u8 s_full_alpha = 255;

KPL_MObjInfo* info_of(KPL_MObj* m) { return reinterpret_cast<KPL_MObjInfo*>(m->parent.parent.class_info); }
KPL_TObjInfo* tinfo_of(KPL_TObj* t) { return reinterpret_cast<KPL_TObjInfo*>(t->parent.parent.class_info); }
KPL_ClassInfo* default_class() { return s_default_class != nullptr ? s_default_class : &kplMObj.parent; }

// Clamps to 0..1, then truncates instead of rounding: 0.5 gives 127, and only 1.0 or more gives
// 255.
u8 level(f32 v) {
  const f32 c = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
  return static_cast<u8>(c * 255.0f);
}

// Frees all that the material owns: its animation, colours, textures, compiled stages, expressions
// and pixel-engine block. The parent's release comes last because the steps before it still read
// the object's fields.
void mobj_release(KPL_Class* obj) {
  auto* m = reinterpret_cast<KPL_MObj*>(obj);
  KPL_AObjRemove(m->aobj);
  m->aobj = nullptr;
  KPL_Free(m->mat);
  m->mat = nullptr;
  KPL_TObjRemoveAll(m->tobj);
  m->tobj = nullptr;
  KPL_TExpFreeTevDesc(m->tevdesc);
  m->tevdesc = nullptr;
  m->texp = KPL_TExpFreeList(m->texp, KPL_TE_ALL, 1);
  KPL_Free(m->pe);
  m->pe = nullptr;
  kplObj.release(obj);
}

// Drops the static pointers tied to the class being forgotten. The default is cleared only if it
// is that very class, and the shadow list only when the base material class goes; the listed
// textures themselves are not touched.
void mobj_amnesia(KPL_ClassInfo* info) {
  if (info == s_default_class) s_default_class = nullptr;
  if (info == &kplMObj.parent) s_shadow_list = nullptr;
  kplObj.amnesia(info);
}

// Fills a new object from big-endian data: mode at offset 4, textures at 8, colours at 12,
// pixel-engine block at 20. The colours are mandatory and asserted, while the pixel-engine block
// may be absent. It returns 0 on both paths, so the result does not tell a null description from a
// loaded one.
s32 mobj_load(KPL_MObj* m, const KPL_MObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kMObjDescBytes, "material description");
  if (d == nullptr) return 0;
  m->rendermode = kpl::be32(d + 4);
  m->tobj =
      KPL_TObjLoadDesc(reinterpret_cast<const KPL_TObjDesc*>(kpl::desc(kpl::be32(d + 8), 92, "texture description")));
  const u8* c = kpl::desc(kpl::be32(d + 12), kMaterialBytes, "material colours");
  KPL_ASSERT_LINE(kMObjFile, __LINE__, c != nullptr, "mdesc->mat");
  m->mat = KPL_MaterialAlloc();
  // The colours are single bytes and can be copied as they lie; the two floats after them need bef
  // to convert their byte order.
  memcpy(&m->mat->ambient, c, 4);
  memcpy(&m->mat->diffuse, c + 4, 4);
  memcpy(&m->mat->specular, c + 8, 4);
  m->mat->alpha = kpl::bef(c + 12);
  m->mat->shininess = kpl::bef(c + 16);
  // Set on every loaded material, whatever mode the description holds.
  m->rendermode |= RM_TOON;
  // The block is copied so that animation tracks 11 to 13 can write to the material's own version.
  // Without one, m->pe is not set here and those tracks have nothing to change when it is null.
  if (const u8* pe = kpl::desc(kpl::be32(d + 20), kPEDescBytes, "pixel-engine description")) {
    m->pe = static_cast<KPL_PEDesc*>(KPL_MemAlloc(sizeof(KPL_PEDesc)));
    KPL_ASSERT_LINE(kMObjFile, __LINE__, m->pe != nullptr, "mobj->pe");
    memcpy(m->pe, pe, kPEDescBytes);
  }
  m->aobj = nullptr;
  return 0;
}

// A stage that adds, unbiased, unscaled and clamped, on no channel.
KPL_TExp* stage(KPL_TExp** list) {
  KPL_TExp* t = KPL_TExpTev(list);
  KPL_TExpOrder(t, nullptr, GX_COLOR_NULL);
  KPL_TExpColorOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  KPL_TExpAlphaOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
  return t;
}

// Builds the expression tree in a fixed order: base colour and alpha, diffuse and ambient maps,
// multiplication by light, specular light, then the remaining maps. `colour` and `alpha` hold the
// newest expression of each kind, and every step takes them as input and replaces them. Moving a
// step changes the picture: a map placed before the light stage is shaded by it, one placed after
// is not.
KPL_TExp* mobj_make_texp(KPL_MObj* m, KPL_TObj* tobj, KPL_TExp** list) {
  KPL_ASSERT_LINE(kMObjFile, __LINE__, list != nullptr, "list");
  *list = nullptr;
  KPL_TObj* toon = nullptr;
  // There is no break, so the last toon texture in the list wins when there are several.
  for (KPL_TObj* t = tobj; t != nullptr; t = t->next) {
    if ((t->flags & TEX_COORD_MASK) == TEX_COORD_TOON) toon = t;
  }
  // The diffuse light: the toon ramp's colour when there is one, else the channel's.
  KPL_TExp* const light = toon != nullptr ? KPL_TEXP_TEX : KPL_TEXP_RAS;
  const u32 rm = m->rendermode;
  const u32 c = rm & RM_COLOR_SRC_MASK;
  // The shift brings the alpha source to the same numbering as the colour source. Zero means that
  // alpha follows colour, and a zero colour source counts as 1: with c = 2 and no alpha source a
  // becomes 2, with neither set a becomes 1.
  u32 a = (rm & RM_ALPHA_SRC_MASK) >> 13;
  if (a == 0) a = c == 0 ? 1 : c;
  KPL_TExp* diffuse = KPL_TExpCnst(&m->mat->diffuse, KPL_TE_RGB, KPL_TE_U8, list);
  KPL_TExp* alpha_c = KPL_TExpCnst(&m->mat->alpha, KPL_TE_X, KPL_TE_F32, list);

  KPL_TExp* s0 = stage(list);
  if (!(rm & RM_LIT)) {
    // An adding stage yields d + (1 - c) * a + c * b from its four inputs in order. Case 3
    // therefore gives light + diffuse: 0.25 and 0.5 make 0.75, and sums above 1 are clamped.
    switch (c) {
      case 2:
        KPL_TExpOrder(s0, toon, GX_COLOR0A0);
        KPL_TExpColorIn(s0, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, light);
        break;
      case 3:
        KPL_TExpOrder(s0, toon, GX_COLOR0A0);
        KPL_TExpColorIn(s0, KPL_TE_RGB, light, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, diffuse);
        break;
      default: KPL_TExpColorIn(s0, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, diffuse); break;
    }
    switch (a) {
      case 2:
        // Setting the order again replaces both texture and channel, so the texture chosen by the
        // colour switch is passed back in. A null here would take the toon ramp away from the
        // colour half of the same stage.
        KPL_TExpOrder(s0, s0->tev.tex, GX_COLOR0A0);
        KPL_TExpAlphaIn(s0, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_A, KPL_TEXP_RAS);
        break;
      case 3:
        KPL_TExpOrder(s0, s0->tev.tex, GX_COLOR0A0);
        // Only b and c are used, so this is the product of raster alpha and material alpha: 0.5
        // and 0.5 give 0.25.
        KPL_TExpAlphaIn(s0, KPL_TE_0, nullptr, KPL_TE_A, KPL_TEXP_RAS, KPL_TE_X, alpha_c, KPL_TE_0, nullptr);
        break;
      default: KPL_TExpAlphaIn(s0, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_X, alpha_c); break;
    }
  } else {
    // With the vertex colour as source the base is plain one, because the light stage below
    // multiplies by `light`: 1 * light leaves the light's own colour. Otherwise the material's
    // diffuse colour is the base.
    if (c == 2) {
      KPL_TExpColorIn(s0, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_1, nullptr);
    } else {
      KPL_TExpColorIn(s0, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, diffuse);
    }
    if (a == 2) {
      KPL_TExp* full = KPL_TExpCnst(&s_full_alpha, KPL_TE_X, KPL_TE_U8, list);
      KPL_TExpAlphaIn(s0, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_X, full);
    } else {
      KPL_TExpAlphaIn(s0, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_X, alpha_c);
    }
  }
  KPL_TExp* colour = s0;
  KPL_TExp* alpha = s0;

  // Textures run in list order, and each receives the addresses of the running expressions so that
  // it can put its own in their place. Those with id 255 are passed over here and in the two later
  // loops.
  for (KPL_TObj* t = tobj; t != nullptr; t = t->next) {
    if (t->id != 255 && (t->flags & (TEX_LIGHTMAP_DIFFUSE | TEX_LIGHTMAP_AMBIENT))) {
      tinfo_of(t)->make_texp(t, TEX_LIGHTMAP_DIFFUSE | TEX_LIGHTMAP_AMBIENT, 0, &colour, &alpha, list);
    }
  }

  if (rm & RM_LIT) {
    const bool vertex_alpha = a == 2 || a == 3;
    // A stage can read only one raster channel. Alpha needs channel 1 here and the light stage
    // needs channel 0, hence an extra stage that passes the colour through unchanged in d.
    if (vertex_alpha) {
      KPL_TExp* t = stage(list);
      KPL_TExpOrder(t, nullptr, GX_COLOR1A1);
      KPL_TExpColorIn(t, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, colour);
      KPL_TExpAlphaIn(t, KPL_TE_A, alpha, KPL_TE_0, nullptr, KPL_TE_A, KPL_TEXP_RAS, KPL_TE_0, nullptr);
      colour = alpha = t;
    }
    KPL_TExp* t = stage(list);
    KPL_TExpOrder(t, toon, GX_COLOR0A0);
    // Colour times light, placed after the diffuse and ambient maps so that they are shaded, and
    // before the specular and extra maps so that they are not.
    KPL_TExpColorIn(t, KPL_TE_0, nullptr, KPL_TE_RGB, colour, KPL_TE_RGB, light, KPL_TE_0, nullptr);
    if (vertex_alpha) {
      KPL_TExpAlphaIn(t, KPL_TE_0, nullptr, KPL_TE_A, alpha, KPL_TE_A, KPL_TEXP_RAS, KPL_TE_0, nullptr);
    } else {
      KPL_TExpAlphaIn(t, KPL_TE_A, alpha, KPL_TE_0, nullptr, KPL_TE_A, KPL_TEXP_RAS, KPL_TE_0, nullptr);
    }
    colour = alpha = t;
  }

  // Tells the later make_texp calls which light-map kinds have already been handled. The specular
  // bit is added only if the specular pass really ran, so the last loop can tell the two cases
  // apart.
  u32 done = TEX_LIGHTMAP_DIFFUSE | TEX_LIGHTMAP_AMBIENT;
  // The specular colour goes through its own maps, is multiplied by channel 1 and only then added
  // to the finished colour, so diffuse light never darkens a highlight. None of these stages sets
  // an alpha input; `alpha` stays on its earlier expression unless a map replaces it.
  if (rm & RM_SPECULAR) {
    KPL_TExp* spec = stage(list);
    KPL_TExpColorIn(spec, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB,
                    KPL_TExpCnst(&m->mat->specular, KPL_TE_RGB, KPL_TE_U8, list));
    for (KPL_TObj* t = tobj; t != nullptr; t = t->next) {
      if (t->id != 255 && (t->flags & TEX_LIGHTMAP_SPECULAR)) {
        tinfo_of(t)->make_texp(t, TEX_LIGHTMAP_SPECULAR, done, &spec, &alpha, list);
      }
    }
    KPL_TExp* lit = stage(list);
    KPL_TExpOrder(lit, nullptr, GX_COLOR1A1);
    KPL_TExpColorIn(lit, KPL_TE_0, nullptr, KPL_TE_RGB, spec, KPL_TE_RGB, KPL_TEXP_RAS, KPL_TE_0, nullptr);
    KPL_TExp* sum = stage(list);
    KPL_TExpColorIn(sum, KPL_TE_RGB, lit, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, colour);
    colour = sum;
    done |= TEX_LIGHTMAP_SPECULAR;
  }

  for (KPL_TObj* t = tobj; t != nullptr; t = t->next) {
    if (t->id != 255 && (t->flags & TEX_LIGHTMAP_EXT)) {
      tinfo_of(t)->make_texp(t, TEX_LIGHTMAP_EXT, done, &colour, &alpha, list);
    }
  }

  // The root has to be a single stage that carries both results. A plain unlit material without
  // textures returns s0 itself. After a specular pass without further maps, colour is on `sum` and
  // alpha on an older stage, so one more stage joins them.
  if (colour == alpha && KPL_TExpGetType(colour) == KPL_TE_TEV) return colour;
  KPL_TExp* root = stage(list);
  KPL_TExpColorIn(root, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_RGB, colour);
  KPL_TExpAlphaIn(root, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_0, nullptr, KPL_TE_A, alpha);
  return root;
}

// Needs the result of KPL_MObjCompileTev, which the assertion checks. The compiled stages go
// first, then the textures' volatile ones, which are the only part that sees the draw's mode.
void mobj_setup_tev(KPL_MObj* m, KPL_TObj* tobj, u32 rendermode) {
  KPL_ASSERT_LINE(kMObjFile, __LINE__, m->tevdesc != nullptr || m->texp != nullptr, "mobj->tevdesc");
  KPL_TExpSetupTev(m->tevdesc, m->texp);
  KPL_TObjSetupVolatileTev(tobj, rendermode);
}

// Callback that KPL_MObjAnim hands to the animation interpreter, called with a track number and
// its value. It writes straight into the material, from where KPL_MObjSetup reads colours and
// alpha at each draw. Without a material all tracks are ignored, even those for the pixel-engine
// block.
void mobj_update(void* obj, u32 track, KPL_ObjData* value) {
  auto* m = static_cast<KPL_MObj*>(obj);
  if (m == nullptr || m->mat == nullptr) return;
  const f32 v = value->fv;
  KPL_Material* mat = m->mat;
  switch (track) {
    case 1: mat->ambient.r = level(v); break;
    case 2: mat->ambient.g = level(v); break;
    case 3: mat->ambient.b = level(v); break;
    case 4: mat->diffuse.r = level(v); break;
    case 5: mat->diffuse.g = level(v); break;
    case 6: mat->diffuse.b = level(v); break;
    case 7: mat->specular.r = level(v); break;
    case 8: mat->specular.g = level(v); break;
    case 9: mat->specular.b = level(v); break;
    case 10: {
      // A transparency track: the material keeps the opacity.
      const f32 o = 1.0f - v;
      // A track value of 0.25 gives alpha 0.75; a value of 1.2 gives -0.2, which is held at 0.
      mat->alpha = o < 0.0f ? 0.0f : o > 1.0f ? 1.0f : o;
      break;
    }
    case 11:
      if (m->pe != nullptr) m->pe->ref0 = level(v);
      break;
    case 12:
      if (m->pe != nullptr) m->pe->ref1 = level(v);
      break;
    case 13:
      if (m->pe != nullptr) m->pe->dst_alpha = level(v);
      break;
    default: break;
  }
}

// The last texture of a material's list, to which the shadow textures are linked while the
// material is compiled or set up; null when nothing is to be linked.
KPL_TObj** shadow_link(KPL_MObj* m) {
  // If the material has no textures, the link is &m->tobj itself and the shadow list becomes the
  // material's list, so callers must read m->tobj after this call. They must also write null
  // through the returned link when done, or releasing the material would hand the shared textures
  // to KPL_TObjRemoveAll.
  if (!(m->rendermode & RM_SHADOW) || s_shadow_list == nullptr) return nullptr;
  KPL_TObj** link = &m->tobj;
  // The count bounds the walk, so a chain that loops back on itself ends it. If the tail was not
  // reached, nothing is linked.
  for (u32 n = 0; *link != nullptr && n < kpl::kMaxChain; ++n) link = &(*link)->next;
  if (*link != nullptr) return nullptr;
  *link = s_shadow_list;
  return link;
}

// Load, make_texp, setup_tev and update are called through this table by the functions below, so a
// derived class can replace any of them.
void mobj_info_init() {
  kplInitClassInfo(&kplMObj.parent, &kplObj, KPL_CLASS_LIBRARY_NAME, "kpl_mobj", sizeof(KPL_MObjInfo),
                   sizeof(KPL_MObj));
  kplMObj.parent.release = mobj_release;
  kplMObj.parent.amnesia = mobj_amnesia;
  kplMObj.setup = KPL_MObjSetup;
  kplMObj.load = mobj_load;
  kplMObj.make_texp = mobj_make_texp;
  kplMObj.setup_tev = mobj_setup_tev;
  kplMObj.update = mobj_update;
  kplMObj.unset = KPL_MObjUnset;
}

}  // namespace

extern "C" {

// Only the init function is filled in statically. The other slots stay null or zero until it has
// run, so no method may be called through the table before then.
KPL_MObjInfo kplMObj = {{{mobj_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr},
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};

// Creates, loads and compiles in one go; a null description gives null. Loading goes through the
// object's own class, which may be a derived one.
KPL_MObj* KPL_MObjLoadDesc(const KPL_MObjDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, kMObjDescBytes, "material description");
  if (d == nullptr) return nullptr;
  KPL_ClassInfo* info = kplSearchClassInfo(nullptr);
  auto* m = static_cast<KPL_MObj*>(kplNew(info != nullptr ? info : default_class()));
  KPL_ASSERT_LINE(kMObjFile, __LINE__, m != nullptr, "mobj");
  info_of(m)->load(m, desc);
  KPL_MObjCompileTev(m);
  return m;
}

// Neither loads nor compiles. Before KPL_MObjSetup the caller has to give the object a material,
// since make_texp takes addresses inside it, and then call KPL_MObjCompileTev.
KPL_MObj* KPL_MObjAlloc(void) {
  auto* m = static_cast<KPL_MObj*>(kplNew(default_class()));
  KPL_ASSERT_LINE(kMObjFile, __LINE__, m != nullptr, "mobj");
  return m;
}

// Null returns to kplMObj. Objects that already exist keep their class.
void KPL_MObjSetDefaultClass(KPL_ClassInfo* info) {
  if (info != nullptr) {
    KPL_ASSERT_LINE(kMObjFile, __LINE__, kplIsDescendantOf(info, &kplMObj.parent), "kplIsDescendantOf(info, &kplMObj)");
  }
  s_default_class = info;
}

KPL_Material* KPL_MaterialAlloc(void) {
  auto* mat = static_cast<KPL_Material*>(KPL_MemAlloc(sizeof(KPL_Material)));
  KPL_ASSERT_LINE(kMObjFile, __LINE__, mat != nullptr, "mat");
  // All colours start black and only alpha is raised, so a new material is opaque. mobj_release
  // frees it with KPL_Free.
  memset(mat, 0, sizeof *mat);
  mat->alpha = 1.0f;
  return mat;
}

// Can be repeated: the old stages and expressions are freed first. Shadow textures are linked
// before resources are assigned, so they are counted with the material's own, and unlinked once
// the stages exist. A later change to the shadow list or to the texture list reaches the stages
// only through another call.
void KPL_MObjCompileTev(KPL_MObj* m) {
  if (m == nullptr) return;
  KPL_TExpFreeTevDesc(m->tevdesc);
  m->tevdesc = nullptr;
  m->texp = KPL_TExpFreeList(m->texp, KPL_TE_ALL, 1);
  KPL_TObj** link = shadow_link(m);
  KPL_TObjAssignResources(m->tobj);
  KPL_TExp* root = info_of(m)->make_texp(m, m->tobj, &m->texp);
  KPL_TExpCompile(root, &m->tevdesc, &m->texp);
  if (link != nullptr) *link = nullptr;
}

// `rendermode` is the draw's (a joint walk passes 0, the shadow pass its own bit): it reaches
// the textures' volatile stages only. Channels, blending and depth follow the material's own
// mode, or a material drawn by a walk would lose its colour source and lighting.
void KPL_MObjSetup(KPL_MObj* m, u32 rendermode) {
  if (m == nullptr) return;
  KPL_StateInitTev();
  KPL_Material* mat = m->mat;
  if (mat != nullptr) {
    KPL_SetMaterialColor(mat->ambient, mat->diffuse, mat->specular, mat->alpha);
    if (m->rendermode & RM_SPECULAR) KPL_SetMaterialShininess(mat->shininess);
  }
  // The same linking as during compilation, so that the textures set up here match those the
  // stages were built for.
  KPL_TObj** link = shadow_link(m);
  KPL_TObjSetup(m->tobj);
  KPL_TObjSetupTextureCoordGen(m->tobj);
  info_of(m)->setup_tev(m, m->tobj, rendermode);
  KPL_SetupRenderModeWithCustomPE(m->rendermode, m->pe);
  if (link != nullptr) *link = nullptr;
}

void KPL_MObjUnset(KPL_MObj*, u32) { KPL_TObjSetup(nullptr); }

u32 KPL_MObjGetFlags(const KPL_MObj* m) { return m != nullptr ? m->rendermode : 0; }
// Changes the mode word only. KPL_MObjSetup uses the new mode at the next draw, but bits that
// shape the stages, such as the colour source, also need KPL_MObjCompileTev.
void KPL_MObjSetFlags(KPL_MObj* m, u32 flags) {
  if (m != nullptr) m->rendermode |= flags;
}
void KPL_MObjClearFlags(KPL_MObj* m, u32 flags) {
  if (m != nullptr) m->rendermode &= ~flags;
}

// Stored as given, without the clamping that the animation track applies.
void KPL_MObjSetAlpha(KPL_MObj* m, f32 alpha) {
  if (m != nullptr && m->mat != nullptr) m->mat->alpha = alpha;
}

KPL_TObj* KPL_MObjGetTObj(KPL_MObj* m) { return m != nullptr ? m->tobj : nullptr; }

// Puts one texture at the front. Its next is overwritten, so textures chained behind it are not
// carried along.
void KPL_MObjAddTObj(KPL_MObj* m, KPL_TObj* t) {
  if (m == nullptr || t == nullptr) return;
  t->next = m->tobj;
  m->tobj = t;
}

// The position comes from `t` alone; `m` is only checked for null. Inserting N after A in A, B
// gives A, N, B.
void KPL_MObjAddTObjNext(KPL_MObj* m, KPL_TObj* t, KPL_TObj* next) {
  if (m == nullptr || t == nullptr || next == nullptr) return;
  next->next = t->next;
  t->next = next;
}

void KPL_MObjSetCurrent(KPL_MObj* m) { s_current = m; }

// Replaces the material's animation, removing the old one first, and passes the texture animations
// on to the list. If either argument is null, the present animation stays.
void KPL_MObjAddAnim(KPL_MObj* m, const KPL_MatAnim* matanim) {
  const u8* a = kpl::desc_ptr(matanim, 16, "material animation");
  if (m == nullptr || a == nullptr) return;
  KPL_AObjRemove(m->aobj);
  m->aobj =
      KPL_AObjLoadDesc(reinterpret_cast<const KPL_AObjDesc*>(kpl::desc(kpl::be32(a + 4), 16, "animation description")));
  KPL_TObjAddAnimToList(m->tobj,
                        reinterpret_cast<const KPL_TexAnim*>(kpl::desc(kpl::be32(a + 8), 24, "texture animation")));
}

void KPL_MObjReqAnimByFlags(KPL_MObj* m, f32 frame, u32 flags) {
  if (m == nullptr) return;
  // Bit 0x4 selects the material's own animation; the textures receive the whole flag word and
  // choose for themselves.
  if (flags & 0x4u) KPL_AObjReqAnim(m->aobj, frame);
  KPL_TObjReqAnimAllByFlags(m->tobj, frame, flags);
}

void KPL_MObjAnim(KPL_MObj* m) {
  if (m == nullptr) return;
  KPL_AObjInterpretAnim(m->aobj, m, info_of(m)->update);
  KPL_TObjAnimAll(m->tobj);
}

void KPL_MObjRemove(KPL_MObj* m) {
  if (m == nullptr) return;
  // The class is held in a local because release tears the object's contents down before destroy
  // is called.
  KPL_ClassInfo* info = m->parent.parent.class_info;
  info->release(&m->parent.parent);
  info->destroy(&m->parent.parent);
}

void KPL_MObjAddShadowTexture(KPL_TObj* t) {
  KPL_ASSERT_LINE(kMObjFile, __LINE__, t != nullptr, "tobj");
  // A second insertion must be refused: adding the head again would make its next point to itself,
  // and walks over the list would not end.
  for (KPL_TObj* s = s_shadow_list; s != nullptr; s = s->next) {
    if (s == t) return;
  }
  t->next = s_shadow_list;
  s_shadow_list = t;
}

void KPL_MObjDeleteShadowTexture(KPL_TObj* t) {
  // Null empties the whole list. Each texture is detached with a null next but not freed, so it
  // can be put on a list again.
  if (t == nullptr) {
    while (s_shadow_list != nullptr) {
      KPL_TObj* s = s_shadow_list;
      s_shadow_list = s->next;
      s->next = nullptr;
    }
    return;
  }
  // Walking the links instead of the textures lets the head be removed like any other entry. A
  // texture that is not listed changes nothing.
  for (KPL_TObj** link = &s_shadow_list; *link != nullptr; link = &(*link)->next) {
    if (*link == t) {
      *link = t->next;
      t->next = nullptr;
      return;
    }
  }
}

}  // extern "C"
