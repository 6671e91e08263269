// Changes to a whole model's look: one list of the model's materials, gathered at the first
// change and shared by every change in force; each undo gives back one use, and the last
// one frees the list and everything it changed.
#include <string.h>

#include "kx/kx_material.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"

namespace {

// The model's list, gathered when no change is in force; counts one more use. False when the
// operation has nothing to apply to.
bool take_list(KXmodel* m) {
  // A list is gathered only while the count is zero. If a first change finds no materials or no
  // memory, the changes stacked on it do not try again until every use has been given back.
  if (m->modulationRefCount == 0 && m->materialList == nullptr) {
    const u32 joints = KXmodelWalkJObjs(m);
    u32 total = 0;
    for (u32 j = 0; j < joints; ++j) {
      KXpart* p = static_cast<KXpart*>(KXmodelGetPart(m, s32(j)));
      if (p == nullptr) continue;
      // This first walk only counts, to size the block; the second walk fills it. In both, each
      // part fetched with KXmodelGetPart is freed before the next one.
      total += KXpartGetMaterialCount(p);
      KXpartFree(p);
    }
    if (total != 0) {
      // Eight bytes per entry leave room for a pointer of four or eight bytes, so 5 materials ask
      // for 40 bytes.
      const u16 handle = _toolentryAlloc(total * 8);
      KXmaterial** list = handle != 0 ? static_cast<KXmaterial**>(KXmemLock(handle)) : nullptr;
      if (list != nullptr) {
        u32 n = 0;
        for (u32 j = 0; j < joints; ++j) {
          KXpart* p = static_cast<KXpart*>(KXmodelGetPart(m, s32(j)));
          if (p == nullptr) continue;
          const u32 c = KXpartGetMaterialCount(p);
          // The test against total keeps the second walk inside the block even if a part reports
          // more materials than in the first. materialCount then takes n, the entries really
          // written.
          for (u32 i = 0; i < c && n < total; ++i) list[n++] = KXpartGetMaterial(p, i);
          KXpartFree(p);
        }
        m->materialList = list;
        m->materialCount = u16(n);
        m->materialListHandle = handle;
      } else if (handle != 0) {
        // The block was made but could not be locked, so it is given back and the model stays
        // without a list.
        KXmemFree(handle);
      }
    }
  }
  // The use is counted even when no list could be made, so the caller's later undo still balances.
  // A false result means only that there is nothing to apply.
  m->modulationRefCount += 1;
  return m->materialList != nullptr;
}

void release_list(KXmodel* m) {
  // The extra texture objects must go while the list still exists, since it is the only path to
  // the materials here.
  for (u32 i = 0; i < m->materialCount; ++i)
    if (m->materialList[i] != nullptr) KXmaterialRemoveExtraTObj(m->materialList[i]);
  if (m->materialListHandle != 0) {
    fn_800E24B0(m->materialListHandle);
    KXmemFree(m->materialListHandle);
  }
  // Clearing all three fields makes a second release do nothing: the loop runs zero times and the
  // zero handle is skipped.
  m->materialList = nullptr;
  m->materialCount = 0;
  m->materialListHandle = 0;
}

// take_list and release_list keep the count at zero while the list is null, so a model without a
// list runs no step and the pointer is not read. Null entries are skipped.
template <typename F>
void each(KXmodel* m, F f) {
  for (u32 i = 0; i < m->materialCount; ++i)
    if (m->materialList[i] != nullptr) f(m->materialList[i]);
}

// Extensions are switched on and off for the whole list alike, so the first entry answers for the
// model. Null here makes the queries report the extension as off.
KXmaterial* first(const KXmodel* m) {
  return (m->materialList != nullptr && m->materialCount != 0) ? m->materialList[0] : nullptr;
}

// An undo of a reset kind: resets every entry, then frees the list once nobody uses it.
template <typename F>
void undo_reset(KXmodel* m, F f) {
  // An undo without a matching change stops here; otherwise the unsigned count would wrap round
  // from zero.
  if (m == nullptr || m->modulationRefCount == 0) return;
  m->modulationRefCount -= 1;
  // The reset runs at each undo, not just the last. With two uses in force, the first undo already
  // resets every entry and the second resets again, then frees the list. It has to come before
  // release_list, which drops the entries.
  each(m, f);
  if (m->modulationRefCount == 0) release_list(m);
}

// An undo of an extension: the last user frees the list, others switch the bit off.
void undo_extension(KXmodel* m, u32 bit) {
  if (m == nullptr || m->modulationRefCount == 0) return;
  m->modulationRefCount -= 1;
  if (m->modulationRefCount == 0) {
    release_list(m);
    return;
  }
  each(m, [bit](KXmaterial* mat) { KXmaterialDisableExtension(mat, bit); });
}

KXmodel* as_model(void* p) { return static_cast<KXmodel*>(p); }

}  // namespace

extern "C" {

void KXmodelSetTextureChange(void* model, void* texture) {
  KXmodel* m = as_model(model);
  if (m == nullptr || !take_list(m)) return;
  each(m, [texture](KXmaterial* mat) { KXmaterialSetTexture(mat, static_cast<KXtextureHandle*>(texture)); });
}

void KXmodelResetTextureChange(void* model) { undo_reset(as_model(model), KXmaterialResetTexture); }

KXmaterial** KXmodelBlurCreateWork(KXmodel* m, u32* count) {
  if (m == nullptr) return nullptr;
  // The result is ignored on purpose of the count: the use is taken even when the caller gets a
  // null list and a count of 0, and fn_800E5790 gives it back without resetting anything on the
  // materials.
  take_list(m);
  if (count != nullptr) *count = m->materialCount;
  return m->materialList;
}

void fn_800E5790(KXmodel* m) {
  if (m == nullptr || m->modulationRefCount == 0) return;
  m->modulationRefCount -= 1;
  if (m->modulationRefCount == 0) release_list(m);
}

void KXmodelEnableModulation(KXmodel* m, const u8 rgba[4]) {
  if (m == nullptr || !take_list(m)) return;
  each(m, [rgba](KXmaterial* mat) {
    // The colour goes in before the extension is switched on, so the bit is not set over an older
    // colour.
    KXmaterialSetModulate(mat, rgba);
    KXmaterialEnableExtension(mat, KXMAT_EXT_MODULATE);
  });
}

void KXmodelDisableModulation(KXmodel* m) { undo_extension(m, KXMAT_EXT_MODULATE); }

void KXmodelEnableColorSwap(KXmodel* m, u32 r, u32 g, u32 b, u32 a) {
  if (m == nullptr || !take_list(m)) return;
  each(m, [=](KXmaterial* mat) {
    KXmaterialSetColorChannels(mat, r, g, b, a);
    KXmaterialEnableExtension(mat, KXMAT_EXT_SWAP);
  });
}

void KXmodelDisableColorSwap(KXmodel* m) { undo_extension(m, KXMAT_EXT_SWAP); }

void KXmodelEnableEnvMap(KXmodel* m, s32 mode, s32 type, KXtextureHandle* texture, f32 blend) {
  if (m == nullptr) return;
  // This test comes before take_list, so enabling twice counts one use and one disable ends it.
  // The second call's mode, type, texture and blend are dropped; KXmodelSetEnvMapBlendValue
  // changes the blend of a map already on.
  KXmaterial* f = first(m);
  if (f != nullptr && (f->extensions & KXMAT_EXT_ENVMAP)) return;  // already mapped: no new use
  if (!take_list(m)) return;
  each(m, [=](KXmaterial* mat) {
    KXmaterialSetEnvMapParams(mat, mode, type, blend, texture);
    KXmaterialEnableExtension(mat, KXMAT_EXT_ENVMAP);
  });
}

void KXmodelDisableEnvMap(KXmodel* m) { undo_extension(m, KXMAT_EXT_ENVMAP); }

void KXmodelSetPEdescr(KXmodel* m, KPL_PEDesc* desc) {
  if (m == nullptr || !take_list(m)) return;
  each(m, [desc](KXmaterial* mat) { KXmaterialSetPEdescr(mat, desc); });
}

void KXmodelResetPEdescr(KXmodel* m) { undo_reset(m, KXmaterialResetPEdescr); }

void KXmodelInitMaterialAlpha(KXmodel* m) {
  if (m == nullptr || !take_list(m)) return;
  each(m, KXmaterialStoreAlpha);
}

void KXmodelResetMaterialAlpha(KXmodel* m) { undo_reset(m, KXmaterialResetAlpha); }

void KXmodelSetRenderFlags(KXmodel* m, u32 flags) {
  if (m == nullptr || !take_list(m)) return;
  // New flags are added to those the material already has; bits are taken away only through the
  // reset.
  each(m, [flags](KXmaterial* mat) { KXmaterialSetFlags(mat, flags | KXmaterialGetFlags(mat)); });
}

void KXmodelResetRenderFlags(KXmodel* m) { undo_reset(m, KXmaterialResetFlags); }

void KXmodelSetModulationColor(KXmodel* m, const u8 rgba[4]) {
  // Takes no use of the list, so it needs no undo, and it does nothing unless some change already
  // holds the list.
  if (m != nullptr) each(m, [rgba](KXmaterial* mat) { KXmaterialSetModulate(mat, rgba); });
}

void KXmodelSetEnvMapBlendValue(KXmodel* m, f32 blend) {
  if (m == nullptr) return;
  KXmaterial* f = first(m);
  if (f == nullptr || (f->extensions & KXMAT_EXT_ENVMAP) == 0) return;
  each(m, [blend](KXmaterial* mat) { KXmaterialSetEnvMapBlendValue(mat, blend); });
}

void KXmodelSetMaterialAlpha(KXmodel* m, f32 alpha) {
  if (m == nullptr || m->materialList == nullptr) return;
  // The request is scaled by the material's own alpha: mat->alpha 128 with alpha 127.5 gives 128 *
  // 127.5 / 255 = 64.
  each(m, [alpha](KXmaterial* mat) { KXmaterialSetAlpha(mat, f32(mat->alpha) * alpha / 255.0f); });
}

u8 KXmodelIsModulationEnabled(KXmodel* m) {
  KXmaterial* f = m != nullptr ? first(m) : nullptr;
  return (f != nullptr && (f->extensions & KXMAT_EXT_MODULATE)) ? 1 : 0;
}

void KXmodelGetModulationColor(KXmodel* m, u8 rgba[4]) {
  // The output is filled in either case: without a list or with modulation off, the caller gets
  // 127, 127, 127, 255.
  KXmaterial* f = m != nullptr ? first(m) : nullptr;
  if (f != nullptr && (f->extensions & KXMAT_EXT_MODULATE)) {
    memcpy(rgba, f->modulate, 4);
  } else {
    rgba[0] = rgba[1] = rgba[2] = 127;
    rgba[3] = 255;
  }
}

u8 KXmodelIsEnvMapEnabled(KXmodel* m) {
  KXmaterial* f = m != nullptr ? first(m) : nullptr;
  return (f != nullptr && (f->extensions & KXMAT_EXT_ENVMAP)) ? 1 : 0;
}

void fn_800E85E8(KXmodel* m) {
  // Frees the list whatever number of uses is still counted, and leaves modulationRefCount as it
  // stands.
  if (m != nullptr && m->materialList != nullptr) release_list(m);
}

}  // extern "C"
