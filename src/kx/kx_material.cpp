// The engine's material records and their class: each scene-graph material loaded after
// start-up can carry a record that remembers what was replaced on it and adds its own
// colour stages. Replaced descriptions change only after the GPU has finished with them.
#include "kx/kx_material.h"
#include "kx/data_decl.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_gfx_tables.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_texture.h"
#include "kx/kx_uses.h"
#include "kpl/mobj.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/tobj.h"
#include "pelorin/gx.h"

namespace {

// The engine's material object: the scene graph's, then its record.
struct KXmatObj {
  // Must stay first: the scene graph passes KPL_MObj pointers around and the class methods cast
  // them straight to KXmatObj.
  KPL_MObj mobj;
  KXmaterial* material;
};

KPL_MObjInfo s_class;  // lbl_80315490
bool s_class_ready = false;

constexpr u32 kRenderMask = 0x4000600Fu;
constexpr u32 kImageDescBytes = 24;

s32 matobj_load(KPL_MObj* mobj, const KPL_MObjDesc* desc) {
  const s32 r = kplMObj.load(mobj, desc);
  // The base load knows nothing of the added field, so it is cleared here; matobj_make_texp takes
  // null to mean a plain material.
  if (r >= 0) reinterpret_cast<KXmatObj*>(mobj)->material = nullptr;
  return r;
}

// Lets the scene graph build its colour expressions first, then wraps the result: with a tint, the
// returned expression is the added stage, which takes the material's own as its input.
KPL_TExp* matobj_make_texp(KPL_MObj* mobj, KPL_TObj* tobj, KPL_TExp** list) {
  KPL_TExp* e = kplMObj.make_texp(mobj, tobj, list);
  KXmaterial* mat = reinterpret_cast<KXmatObj*>(mobj)->material;
  if (mat == nullptr) return e;
  // Runs before the tint stage exists, so only the stages built by the scene graph have their
  // channels swapped.
  if (mat->extensions & KXMAT_EXT_SWAP) {
    for (KPL_TExp* t = *list; t != nullptr; t = t->head.next) {
      if (KPL_TExpGetType(t) == KPL_TE_TEV)
        fn_801B6DC0(t, mat->channels[0], mat->channels[1], mat->channels[2], mat->channels[3]);
    }
  }
  if (mat->extensions & KXMAT_EXT_MODULATE) {
    // Incoming colour times the tint, doubled so that 127 gives back about the colour.
    KPL_TExp* rgb = KPL_TExpCnst(mat->modulate, KPL_TE_RGB, KPL_TE_U8, list);
    KPL_TExp* a = KPL_TExpCnst(&mat->modulate[3], KPL_TE_X, KPL_TE_U8, list);
    KPL_TExp* t = KPL_TExpTev(list);
    KPL_TExpOrder(t, nullptr, GX_COLOR_NULL);
    KPL_TExpColorOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE);
    KPL_TExpColorIn(t, KPL_TE_0, nullptr, KPL_TE_RGB, e, KPL_TE_RGB, rgb, KPL_TE_0, nullptr);
    // Alpha is multiplied but not doubled, so 255, not 127, leaves it unchanged.
    KPL_TExpAlphaOp(t, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE);
    KPL_TExpAlphaIn(t, KPL_TE_0, nullptr, KPL_TE_A, e, KPL_TE_X, a, KPL_TE_0, nullptr);
    e = t;
  }
  return e;
}

void matobj_info_init() {
  kplInitClassInfo(&s_class.parent, &kplMObj.parent, "kx_material", "kx_matobj", s32(sizeof(KPL_MObjInfo)),
                   s32(sizeof(KXmatObj)));
  s_class.load = matobj_load;
  s_class.make_texp = matobj_make_texp;
}

void link_record(KPL_MObj* mobj, KXmaterial* mat) {
  // A material of another class, such as one loaded before start-up, has no room for the pointer;
  // writing it would run past the object's end.
  if (mobj != nullptr && mobj->parent.parent.class_info == &s_class.parent)
    reinterpret_cast<KXmatObj*>(mobj)->material = mat;
}

// An image description of the texture's level 0, as archives write them.
void fill_image_desc(u8* d, KXtextureHandle* texture) {
  // The description keeps this address after the unlock below, so the texture's pixels must stay
  // in place for as long as the description is in use.
  void* pixels = KXtextureLockImage(texture, 0);
  doredo::store_be32(d, kx_addr32(pixels, __FILE__, __LINE__));
  doredo::store_be16(d + 4, KXtextureGetXsize(texture));
  doredo::store_be16(d + 6, KXtextureGetYsize(texture));
  doredo::store_be32(d + 8, u32(KXtextureGetGXformat(texture, 1)));
  doredo::store_be32(d + 12, KXtextureGetMiplevels(texture) > 1 ? 1u : 0u);
  doredo::store_be32(d + 16, 0);
  doredo::store_be32(d + 20, 0);
  KXtextureUnlockImage(texture);
}

// Spreads the engine's seven flag bits over the scene graph's: bits 0 to 3 stay, bit 4 moves to
// 30, bits 5 and 6 to 13 and 14. 0x31 gives 0x40002001. KXmaterialGetFlags does the reverse.
u32 render_of(u32 engine) { return (engine & 0xFu) | ((engine & 0x10u) << 26) | ((engine & 0x60u) << 8); }

void add_env_map(KXmaterial* mat) {
  if (mat->envTexture == nullptr) {
    KXlogWrite(
        KXlogGameText(kx_gamedata_model_texts.envMapNoTexture, "KXmaterial: environment map without a texture\n"));
    return;
  }
  // A shared big-endian template: the flags and blend of this material are written into it, then
  // read back with its other fields when the texture object is filled.
  u8* tmpl = lbl_803154E4;
  u32 flags = mat->envMode == 0 ? 0x81u : mat->envMode == 1 ? 0x85u : 0x86u;
  flags |= mat->envType != 0 ? 0x30000u : 0x40000u;
  doredo::store_be32(tmpl + 64, flags);
  u32 blend;
  memcpy(&blend, &mat->envBlend, 4);
  doredo::store_be32(tmpl + 68, blend);
  u8* desc = KPL_ImageDescAlloc();
  if (desc == nullptr) return;
  fill_image_desc(desc, mat->envTexture);
  const s32 format = KXtextureGetGXformat(mat->envTexture, 1);
  // GX's indexed formats, 8 to 10, need a palette, and none is set here, so they are among those
  // refused.
  if (!((format >= 0 && format <= 6) || format == 14)) {
    KXlogWrite(
        KXlogGameText(kx_gamedata_model_texts.envMapBadFormat, "KXmaterial: environment map format %d refused\n"),
        format);
    // The material takes the description over only at the end, so each early exit after the
    // allocation has to free it.
    KPL_ImageDescFree(desc);
    return;
  }
  // The template lies outside any archive: the texture object is filled from it field by
  // field, as loading a description would.
  KPL_TObj* t = KPL_TObjAlloc();
  if (t == nullptr) {
    KPL_ImageDescFree(desc);
    return;
  }
  auto f = [&](u32 at) {
    const u32 w = doredo::load_be32(tmpl + at);
    f32 v;
    memcpy(&v, &w, 4);
    return v;
  };
  t->src = s32(doredo::load_be32(tmpl + 12));
  t->mtxid = GX_IDENTITY;
  t->rotate = Quaternion{f(16), f(20), f(24), 0.0f};
  t->scale = Vec{f(28), f(32), f(36)};
  t->translate = Vec{f(40), f(44), f(48)};
  t->wrap_s = s32(doredo::load_be32(tmpl + 52));
  t->wrap_t = s32(doredo::load_be32(tmpl + 56));
  t->repeat_s = tmpl[60];
  t->repeat_t = tmpl[61];
  t->flags = doredo::load_be32(tmpl + 64) | TEX_MTX_DIRTY;
  t->blending = f(68);
  t->magFilt = s32(doredo::load_be32(tmpl + 72));
  t->imagedesc = desc;
  t->tlut_no = 255;
  KPL_MObj* m = mat->mobj;
  // Appended, so that the material's own first texture stays at the head, where
  // KXmaterialSetTexture looks for it.
  if (m->tobj == nullptr) {
    m->tobj = t;
  } else {
    KPL_TObj* last = m->tobj;
    while (last->next != nullptr) last = last->next;
    last->next = t;
  }
  mat->envTObj = t;
  mat->envImageDesc = desc;
}

// Also runs for a map that was never built, so each pointer is tested on its own. The texture is
// forgotten as well: enabling the map again needs KXmaterialSetEnvMapParams first.
void remove_env_map(KXmaterial* mat) {
  if (mat->envTObj != nullptr && mat->mobj != nullptr) {
    for (KPL_TObj** p = &mat->mobj->tobj; *p != nullptr; p = &(*p)->next) {
      if (*p == mat->envTObj) {
        *p = mat->envTObj->next;
        break;
      }
    }
    // Cut off from the rest of the list and from its description before it goes, as the other
    // textures stay in use and the description is freed below.
    mat->envTObj->next = nullptr;
    mat->envTObj->imagedesc = nullptr;
    KPL_TObjRemove(mat->envTObj);
  }
  if (mat->envImageDesc != nullptr) KPL_ImageDescFree(mat->envImageDesc);
  mat->envTObj = nullptr;
  mat->envImageDesc = nullptr;
  mat->envTexture = nullptr;
}

void disable_bits(KXmaterial* mat, u32 bits) {
  // Back to neutral values, so a later enable does not pick up the old tint or swap.
  if (bits & KXMAT_EXT_MODULATE) memset(mat->modulate, 127, 4);
  if (bits & KXMAT_EXT_SWAP)
    for (u32 i = 0; i < 4; ++i) mat->channels[i] = i;
  if (bits & KXMAT_EXT_ENVMAP) remove_env_map(mat);
}

}  // namespace

extern "C" {

KXmaterial* lbl_8047AB1C = nullptr;
u32 lbl_8047AB20 = 0;
u16 lbl_8047AB18 = 0;

void _KXmaterialObjInit(void) {
  if (!s_class_ready) {
    s_class.parent.head.info_init = matobj_info_init;
    matobj_info_init();
    s_class_ready = true;
  }
  KPL_MObjSetDefaultClass(&s_class.parent);
}

void KXmaterialInit(u32 count) {
  lbl_8047AB1C = nullptr;
  lbl_8047AB20 = 0;
  const u16 handle = _toolentryAlloc(count * sizeof(KXmaterial));
  lbl_8047AB18 = handle;
  if (handle != 0) {
    lbl_8047AB1C = static_cast<KXmaterial*>(KXmemLock(handle));
    lbl_8047AB20 = lbl_8047AB1C != nullptr ? count : 0;
    for (u32 i = 0; i < lbl_8047AB20; ++i) lbl_8047AB1C[i].inUse = 0;
  }
  _KXmaterialObjInit();
}

KXmaterial* KXmaterialCreate(void) {
  for (u32 i = 0; i < lbl_8047AB20; ++i) {
    KXmaterial* mat = &lbl_8047AB1C[i];
    if (mat->inUse) continue;
    mat->inUse = 1;
    mat->extensions = 0;
    for (u32 c = 0; c < 4; ++c) mat->channels[c] = c;
    mat->envTObj = nullptr;
    mat->envImageDesc = nullptr;
    mat->envTexture = nullptr;
    // A marker rather than null, because null is a value the material may really have had and that
    // has to be put back.
    mat->savedImageDesc = static_cast<u8*>(KXMAT_NONE_SAVED);
    mat->savedPEDesc = static_cast<KPL_PEDesc*>(KXMAT_NONE_SAVED);
    return mat;
  }
  return nullptr;
}

// Finds a record only while one of its extensions is on: enabling links it to the material, and
// disabling the last one unlinks it.
KXmaterial* KXmaterialOfMObj(const KPL_MObj* mobj) {
  if (mobj == nullptr || mobj->parent.parent.class_info != &s_class.parent) return nullptr;
  return reinterpret_cast<const KXmatObj*>(mobj)->material;
}

void KXmaterialSetTexture(KXmaterial* mat, KXtextureHandle* texture) {
  if (mat == nullptr || mat->mobj == nullptr || texture == nullptr) return;
  KPL_TObj* t = mat->mobj->tobj;
  if (t == nullptr) return;
  u8* desc;
  // The first replacement gets a new description and saves the original; later ones refill the new
  // one, so the original is never overwritten or lost.
  if (mat->savedImageDesc == KXMAT_NONE_SAVED) {
    desc = KPL_ImageDescAlloc();
    if (desc == nullptr) return;
    mat->savedImageDesc = t->imagedesc;
  } else {
    desc = t->imagedesc;
  }
  if (desc == nullptr) return;
  fill_image_desc(desc, texture);
  GXDrawDone();
  t->imagedesc = desc;
}

void KXmaterialResetTexture(KXmaterial* mat) {
  if (mat == nullptr || mat->savedImageDesc == KXMAT_NONE_SAVED) return;
  GXDrawDone();
  KPL_TObj* t = mat->mobj != nullptr ? mat->mobj->tobj : nullptr;
  if (t != nullptr) {
    u8* replacement = t->imagedesc;
    t->imagedesc = mat->savedImageDesc;
    if (replacement != nullptr && replacement != mat->savedImageDesc) KPL_ImageDescFree(replacement);
  }
  mat->savedImageDesc = static_cast<u8*>(KXMAT_NONE_SAVED);
}

void KXmaterialStoreAlpha(KXmaterial* mat) {
  // 0 to 1 becomes 0 to 255, cut to a whole number: 0.5 is kept as 127 and comes back as about
  // 0.498.
  if (mat != nullptr && mat->mobj != nullptr && mat->mobj->mat != nullptr)
    mat->alpha = u8(s32(mat->mobj->mat->alpha * 255.0f));
}

void KXmaterialSetAlpha(KXmaterial* mat, f32 alpha) {
  if (mat != nullptr && mat->mobj != nullptr) KPL_MObjSetAlpha(mat->mobj, alpha);
}

void KXmaterialResetAlpha(KXmaterial* mat) {
  if (mat != nullptr && mat->mobj != nullptr) KPL_MObjSetAlpha(mat->mobj, f32(mat->alpha) / 255.0f);
}

void KXmaterialSetModulate(KXmaterial* mat, const u8 rgba[4]) {
  if (mat != nullptr) memcpy(mat->modulate, rgba, 4);
}

void KXmaterialGetModulate(const KXmaterial* mat, u8 rgba[4]) {
  if (mat != nullptr) memcpy(rgba, mat->modulate, 4);
}

void KXmaterialSetColorChannels(KXmaterial* mat, u32 r, u32 g, u32 b, u32 a) {
  if (mat == nullptr) return;
  mat->channels[0] = r, mat->channels[1] = g, mat->channels[2] = b, mat->channels[3] = a;
}

// Read when the extension is enabled; for a map already in place, only
// KXmaterialSetEnvMapBlendValue reaches the texture object.
void KXmaterialSetEnvMapParams(KXmaterial* mat, s32 mode, s32 type, f32 blend, KXtextureHandle* texture) {
  if (mat == nullptr) return;
  mat->envMode = mode;
  mat->envType = type;
  mat->envBlend = blend;
  mat->envTexture = texture;
}

void KXmaterialSetEnvMapBlendValue(KXmaterial* mat, f32 blend) {
  if (mat == nullptr) return;
  mat->envBlend = blend;
  if (mat->envTObj != nullptr) mat->envTObj->blending = blend;
}

void KXmaterialEnableExtension(KXmaterial* mat, u32 mask) {
  if (mat == nullptr) return;
  // Bits already on are left out, so nothing is added twice: with 1 on, a mask of 3 leaves 2. Bits
  // above the lowest three are ignored.
  const u32 fresh = mask & ~u32(mat->extensions) & 7u;
  if (fresh == 0) return;
  // The link and the extension bits must both be in place before the compile, as matobj_make_texp
  // reads them through the object.
  link_record(mat->mobj, mat);
  if (fresh & KXMAT_EXT_ENVMAP) add_env_map(mat);
  mat->extensions = u16(mat->extensions | fresh);
  KPL_MObjCompileTev(mat->mobj);
}

void KXmaterialDisableExtension(KXmaterial* mat, u32 mask) {
  if (mat == nullptr) return;
  const u32 bits = mask & mat->extensions;
  disable_bits(mat, bits);
  mat->extensions = u16(mat->extensions & ~bits);
  // Unlinked only when no extension is left, since the remaining ones still need the record.
  if (mat->extensions == 0) link_record(mat->mobj, nullptr);
  KPL_MObjCompileTev(mat->mobj);
}

u32 KXmaterialGetEnabledExtensions(const KXmaterial* mat) { return mat != nullptr ? mat->extensions : 0; }

void KXmaterialSetPEdescr(KXmaterial* mat, KPL_PEDesc* desc) {
  if (mat == nullptr || mat->mobj == nullptr) return;
  // Only the first call saves, so KXmaterialResetPEdescr brings back the original however often it
  // was replaced. The new description is kept by pointer, not copied.
  if (mat->savedPEDesc == KXMAT_NONE_SAVED) {
    mat->savedPEDesc = mat->mobj->pe;
  } else {
    KXlogWrite(
        KXlogGameText(kx_gamedata_model_texts.peDescTwice, "KXmaterial: pixel-engine description replaced twice\n"));
  }
  mat->mobj->pe = desc;
}

void KXmaterialResetPEdescr(KXmaterial* mat) {
  if (mat == nullptr || mat->savedPEDesc == KXMAT_NONE_SAVED) return;
  if (mat->mobj != nullptr) mat->mobj->pe = mat->savedPEDesc;
  mat->savedPEDesc = static_cast<KPL_PEDesc*>(KXMAT_NONE_SAVED);
}

u32 KXmaterialGetFlags(const KXmaterial* mat) {
  if (mat == nullptr || mat->mobj == nullptr) return 0;
  const u32 rm = KPL_MObjGetFlags(mat->mobj);
  return (rm & 0xFu) | ((rm >> 26) & 0x10u) | ((rm >> 8) & 0x60u);
}

void KXmaterialSetFlags(KXmaterial* mat, u32 flags) {
  if (mat == nullptr || mat->mobj == nullptr) return;
  // Saved at each call, so KXmaterialResetFlags goes back to the flags before the latest one.
  mat->savedFlags = KPL_MObjGetFlags(mat->mobj);
  KPL_MObjClearFlags(mat->mobj, kRenderMask);
  KPL_MObjSetFlags(mat->mobj, render_of(flags));
  KPL_MObjCompileTev(mat->mobj);
}

void KXmaterialResetFlags(KXmaterial* mat) {
  if (mat == nullptr || mat->mobj == nullptr) return;
  KPL_MObjClearFlags(mat->mobj, kRenderMask);
  KPL_MObjSetFlags(mat->mobj, mat->savedFlags);
  KPL_MObjCompileTev(mat->mobj);
}

void KXmaterialRemoveExtraTObj(KXmaterial* mat) {
  if (mat == nullptr) return;
  // The resets and the compile work through mobj, so it is cleared after them, and the slot is
  // freed last. Changed alpha and render flags are not put back here.
  KXmaterialResetPEdescr(mat);
  KXmaterialResetTexture(mat);
  disable_bits(mat, mat->extensions);
  mat->extensions = 0;
  link_record(mat->mobj, nullptr);
  KPL_MObjCompileTev(mat->mobj);
  mat->mobj = nullptr;
  mat->inUse = 0;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047AB18, 0x8047AB18);
VASK_DATA_ZERO(lbl_8047AB20, 0x8047AB20);
