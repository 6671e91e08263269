// The pixel-engine and material-colour cache, the lighting channels of a render mode, the
// closing set-up of a material and the invalidation table.
#include <string.h>

#include "kpl/lobj.h"
#include "kpl/pobj.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/util.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"

extern "C" {
// Sends pixel-engine and lighting set-up to GX, leaving out calls that would repeat the values
// remembered in pe_cache. KPL_SetMaterialColor and KPL_SetMaterialShininess fill the shared
// material record first, because KPL_SetupChannelMode later reads its ambient colour and
// shininess. KPL_SetupRenderModeWithCustomPE closes a material: it runs after the stages and
// texture generators are assigned, then sends the pixel mode, the pending registers, the counts
// and the channels. KPL_StateInvalidate makes the caches forget what they hold, which is needed
// after GX state has been changed elsewhere.
KPL_MaterialState lbl_80465710;
}

namespace {

// Last values sent to GX. It starts zeroed, which the setters read as values already sent, so the
// primitive and render-mode invalidations have to run before the first set-up. After them, -1 and
// 255 stand for unknown.
struct PECache {
  s32 cull_mode;
  s32 blend_type, src_factor, dst_factor, logic_op;
  u8 z_enable, z_update;
  s32 z_func;
  s32 alpha_comp0, alpha_op, alpha_comp1;
  u8 alpha_ref0, alpha_ref1;
  u8 color_update, alpha_update;
  u8 enable_dst_alpha, dst_alpha;
  u8 before_tex;
  u8 dither;
};
PECache pe_cache;

// The memset leaves the light mask and ambient colour at zero and the list link null. Both sources
// start as registers; users of the channel patch mat_src, light_mask and the colours later.
KPL_Chan make_chan(u32 chan, u8 enable, GXColor mat, u32 diff, u32 attn) {
  KPL_Chan c;
  memset(&c, 0, sizeof c);
  c.chan = chan;
  c.enable = enable;
  c.mat_color = mat;
  c.amb_src = GX_SRC_REG;
  c.mat_src = GX_SRC_REG;
  c.diff_fn = diff;
  c.attn_fn = attn;
  return c;
}

constexpr GXColor kWhite{255, 255, 255, 255};
constexpr GXColor kDarkMatter{0, 0, 0, 255};

// These channel objects are changed in place by KPL_SetupChannelMode and keep their fields from
// one material to the next, so each branch there has to set every field that another branch may
// have altered.
KPL_Chan unlit_color_chan = make_chan(GX_COLOR0, 0, kWhite, GX_DF_NONE, GX_AF_NONE);
KPL_Chan unlit_alpha_chan = make_chan(GX_ALPHA0, 0, GXColor{0, 0, 0, 255}, GX_DF_NONE, GX_AF_NONE);
KPL_Chan vtx_alpha_chan = [] {
  KPL_Chan c = make_chan(GX_ALPHA0, 0, GXColor{0, 0, 0, 0}, GX_DF_CLAMP, GX_AF_SPOT);
  c.mat_src = GX_SRC_VTX;  // the alpha comes from the vertices
  return c;
}();
// Its chan moves between GX_ALPHA0 and GX_ALPHA1, depending on whether vertex alpha takes the
// first alpha channel.
KPL_Chan alpha_chan = make_chan(GX_ALPHA0, 0, GXColor{0, 0, 0, 0}, GX_DF_CLAMP, GX_AF_SPOT);
KPL_Chan diffuse_chan = make_chan(GX_COLOR0, 1, kWhite, GX_DF_CLAMP, GX_AF_SPOT);
KPL_Chan spec_chan = make_chan(GX_COLOR1, 1, kWhite, GX_DF_NONE, GX_AF_SPEC);

// Field values 2 and 3 both read the vertex colour; 1 takes the register.
u32 mat_src_of(u32 field) { return (field == 2 || field == 3) ? GX_SRC_VTX : GX_SRC_REG; }

// The four values travel in one GX call, so a change in one of them sends them all.
void set_blend(s32 type, s32 src, s32 dst, s32 op) {
  if (pe_cache.blend_type == type && pe_cache.src_factor == src && pe_cache.dst_factor == dst &&
      pe_cache.logic_op == op) {
    return;
  }
  GXSetBlendMode(static_cast<GXBlendMode>(type), static_cast<GXBlendFactor>(src), static_cast<GXBlendFactor>(dst),
                 static_cast<GXLogicOp>(op));
  pe_cache.blend_type = type;
  pe_cache.src_factor = src;
  pe_cache.dst_factor = dst;
  pe_cache.logic_op = op;
}

void set_dst_alpha(u8 enable, u8 value) {
  if (pe_cache.enable_dst_alpha == enable && pe_cache.dst_alpha == value) return;
  GXSetDstAlpha(enable != 0, value);
  pe_cache.enable_dst_alpha = enable;
  pe_cache.dst_alpha = value;
}

// With the depth test before texturing, a pixel writes its depth even when the alpha compare later
// rejects it; KPL_SetupPEMode chooses the place with that in mind.
void set_z_comp_loc(u8 before) {
  if (pe_cache.before_tex == before) return;
  GXSetZCompLoc(before != 0);
  pe_cache.before_tex = before;
}

void set_alpha_compare(s32 comp0, u8 ref0, s32 op, s32 comp1, u8 ref1) {
  if (pe_cache.alpha_comp0 == comp0 && pe_cache.alpha_ref0 == ref0 && pe_cache.alpha_op == op &&
      pe_cache.alpha_comp1 == comp1 && pe_cache.alpha_ref1 == ref1) {
    return;
  }
  GXSetAlphaCompare(static_cast<GXCompare>(comp0), ref0, static_cast<GXAlphaOp>(op), static_cast<GXCompare>(comp1),
                    ref1);
  pe_cache.alpha_comp0 = comp0;
  pe_cache.alpha_ref0 = ref0;
  pe_cache.alpha_op = op;
  pe_cache.alpha_comp1 = comp1;
  pe_cache.alpha_ref1 = ref1;
}

void set_dither(u8 on) {
  if (pe_cache.dither == on) return;
  GXSetDither(on != 0);
  pe_cache.dither = on;
}

struct InvalidateEntry {
  u32 mask;
  void (*func)(void);
};

// The zero mask ends the walk in KPL_StateInvalidate, so new entries go above it.
const InvalidateEntry kInvalidateTable[] = {
    {KPL_STATE_PRIMITIVE, _KPL_StateInvalidatePrimitive},
    {KPL_STATE_VTX_ATTR, _KPL_StateInvalidateVtxAttr},
    {KPL_STATE_COLOR_CHANNEL, _KPL_StateInvalidateColorChannel},
    {KPL_STATE_TEV_STAGE, _KPL_StateInvalidateTevStage},
    {KPL_STATE_TEV_REGISTER, _KPL_StateInvalidateTevRegister},
    {KPL_STATE_TEX_COORD_GEN, _KPL_StateInvalidateTexCoordGen},
    {KPL_STATE_RENDER_MODE, _KPL_StateInvalidateRenderMode},
    {0, nullptr},
};

}  // namespace

extern "C" {

// The mask may hold several bits; matching entries run in table order.
void KPL_StateInvalidate(u32 mask) {
  for (const InvalidateEntry* e = kInvalidateTable; e->mask != 0; ++e) {
    if (mask & e->mask) e->func();
  }
}

void _KPL_StateInvalidatePrimitive(void) { pe_cache.cull_mode = -1; }
void _KPL_StateInvalidateVtxAttr(void) { KPL_ClearVtxDesc(); }

// Resetting one compared field per setter is enough to force the next call through, which is why
// the alpha references and dst_alpha can go to plain 0. The cull mode is kept, since it belongs to
// KPL_STATE_PRIMITIVE.
void _KPL_StateInvalidateRenderMode(void) {
  const s32 cull = pe_cache.cull_mode;
  pe_cache.blend_type = pe_cache.src_factor = pe_cache.dst_factor = pe_cache.logic_op = -1;
  pe_cache.z_enable = pe_cache.z_update = 255;
  pe_cache.z_func = -1;
  pe_cache.alpha_comp0 = pe_cache.alpha_op = pe_cache.alpha_comp1 = -1;
  pe_cache.alpha_ref0 = pe_cache.alpha_ref1 = 0;
  pe_cache.color_update = pe_cache.alpha_update = 255;
  pe_cache.enable_dst_alpha = 255;
  pe_cache.dst_alpha = 0;
  pe_cache.before_tex = 255;
  pe_cache.dither = 255;
  pe_cache.cull_mode = cull;
}

void KPL_StateSetCullMode(s32 mode) {
  if (pe_cache.cull_mode == mode) return;
  GXSetCullMode(static_cast<GXCullMode>(mode));
  pe_cache.cull_mode = mode;
}

// Callers pass masked flag bits, so any nonzero value is folded to 1 before the comparison;
// otherwise it would never match the cached 0 or 1. The arguments are u8, so a flag above bit 7
// would arrive as 0.
void KPL_StateSetZMode(u8 enable, s32 func, u8 update) {
  const u8 e = enable != 0 ? 1 : 0;
  const u8 u = update != 0 ? 1 : 0;
  if (pe_cache.z_enable == e && pe_cache.z_func == func && pe_cache.z_update == u) return;
  GXSetZMode(e, static_cast<GXCompare>(func), u);
  pe_cache.z_enable = e;
  pe_cache.z_func = func;
  pe_cache.z_update = u;
}

void KPL_StateSetColorUpdate(u8 on) {
  const u8 v = on != 0 ? 1 : 0;
  if (pe_cache.color_update == v) return;
  GXSetColorUpdate(v);
  pe_cache.color_update = v;
}

void KPL_StateSetAlphaUpdate(u8 on) {
  const u8 v = on != 0 ? 1 : 0;
  if (pe_cache.alpha_update == v) return;
  GXSetAlphaUpdate(v);
  pe_cache.alpha_update = v;
}

void KPL_SetMaterialColor(GXColor ambient, GXColor diffuse, GXColor specular, f32 alpha) {
  lbl_80465710.ambient = ambient;
  lbl_80465710.diffuse = diffuse;
  lbl_80465710.specular = specular;
  // Not a number reads as 0, as below 0: it passes both comparisons, and no byte holds it.
  const f32 a = !(alpha > 0.0f) ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
  // The cast truncates: 0.5 gives 127.5 and is stored as 127.
  lbl_80465710.alpha = static_cast<u8>(a * 255.0f);
}

void KPL_SetMaterialShininess(f32 shininess) { lbl_80465710.shininess = shininess; }

// A given description decides everything and rendermode is then not read; the render mode bits
// count only when pe is null. The cull mode is left alone either way.
void KPL_SetupPEMode(u32 rendermode, const KPL_PEDesc* pe) {
  if (pe != nullptr) {
    KPL_StateSetColorUpdate(pe->flags & PE_COLOR_UPDATE);
    KPL_StateSetAlphaUpdate(pe->flags & PE_ALPHA_UPDATE);
    // set_dst_alpha, set_z_comp_loc and set_dither store their argument as it comes, so the flags
    // are turned into 0 or 1 here.
    set_dst_alpha((pe->flags & PE_DST_ALPHA) ? 1 : 0, pe->dst_alpha);
    set_blend(pe->type, pe->src_factor, pe->dst_factor, pe->logic_op);
    KPL_StateSetZMode(pe->flags & PE_Z_COMP, pe->z_comp, pe->flags & PE_Z_UPDATE);
    set_z_comp_loc((pe->flags & PE_BEFORE_TEX) ? 1 : 0);
    set_alpha_compare(pe->alpha_comp0, pe->ref0, pe->alpha_op, pe->alpha_comp1, pe->ref1);
    set_dither((pe->flags & PE_DITHER) ? 1 : 0);
    return;
  }
  KPL_StateSetColorUpdate(1);
  KPL_StateSetAlphaUpdate(0);
  set_dst_alpha(0, 0);
  set_blend((rendermode & RM_BLEND) ? GX_BM_BLEND : GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_SET);
  KPL_StateSetZMode(1, (rendermode & RM_Z_ALWAYS) ? GX_ALWAYS : GX_LEQUAL, (rendermode & RM_NO_Z_UPDATE) ? 0 : 1);
  // A blended surface that also writes depth must not leave depth where it is fully transparent.
  // Alpha 0 fails the greater-than-0 compare, and the depth test comes after texturing so that the
  // rejected pixel writes nothing. Other modes pass every alpha and can test depth early.
  if ((rendermode & RM_BLEND) && !(rendermode & RM_NO_Z_UPDATE)) {
    set_z_comp_loc(0);
    set_alpha_compare(GX_GREATER, 0, GX_AOP_AND, GX_GREATER, 0);
  } else {
    set_z_comp_loc(1);
    set_alpha_compare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  }
  set_dither(0);
}

// The colour source defaults to 1, the register, and the alpha source defaults to the colour's.
// With colour field 2 and alpha field 0, both become 2 and the alpha comes from the vertices.
void KPL_SetupChannelMode(u32 rendermode) {
  u32 c = rendermode & RM_COLOR_SRC_MASK;
  if (c == 0) c = 1;
  u32 a = (rendermode & RM_ALPHA_SRC_MASK) >> 13;
  if (a == 0) a = c;
  const bool vertex_alpha = a == 2 || a == 3;
  const bool specular = (rendermode & RM_SPECULAR) != 0;
  // The highlight uses the second colour channel and is set up before the lit test, so unlit
  // materials can have it too. Empty light slots are skipped.
  if (specular) {
    spec_chan.light_mask = KPL_LObjGetLightMaskSpecular();
    KPL_SetupChannel(&spec_chan);
    for (s32 i = 0; i < KPL_LObjGetNbActive(); ++i) {
      if (KPL_LObj* l = KPL_LObjGetActiveByIndex(i)) KPL_LObjSetupSpecular(l, l->color, lbl_80465710.shininess);
    }
  }
  if ((rendermode & RM_LIT) == 0) {
    unlit_color_chan.mat_src = mat_src_of(c);
    unlit_alpha_chan.mat_src = mat_src_of(a);
    KPL_SetupChannel(&unlit_color_chan);
    KPL_SetupChannel(&unlit_alpha_chan);
    // A highlight occupies GX_COLOR1, so only the alpha half of the second pair is switched off
    // and two channels stay in use.
    if (specular) {
      KPL_ChanLightingOff(GX_ALPHA1);
      KPL_StateSetNumChans(2);
    } else {
      KPL_ChanLightingOff(GX_COLOR1A1);
      KPL_StateSetNumChans(1);
    }
    return;
  }
  // The ambient term is the product of material and light colour. Without a diffuse ambient light
  // it is reset to black, as diffuse_chan still holds the previous material's value.
  KPL_LObj* ambient = KPL_LObjGetActiveByID(KPL_LIGHT_AMBIENT_ID);
  if (ambient != nullptr && (ambient->flags & LOBJ_DIFFUSE)) {
    KPL_MulColor(&lbl_80465710.ambient, &ambient->color, &diffuse_chan.amb_color);
  } else {
    diffuse_chan.amb_color = kDarkMatter;
  }
  diffuse_chan.mat_src = mat_src_of(c);
  diffuse_chan.light_mask = KPL_LObjGetLightMaskDiffuse();
  KPL_SetupChannel(&diffuse_chan);
  // Vertex alpha takes GX_ALPHA0, which pushes the lit alpha to GX_ALPHA1 and makes a second
  // channel necessary.
  if (vertex_alpha) {
    alpha_chan.chan = GX_ALPHA1;
    KPL_SetupChannel(&vtx_alpha_chan);
  } else {
    alpha_chan.chan = GX_ALPHA0;
  }
  alpha_chan.light_mask = KPL_LObjGetLightMaskAlpha();
  const u8 ambient_alpha = (ambient != nullptr && (ambient->flags & LOBJ_ALPHA)) ? ambient->color.a : 0;
  // With alpha lights the ambient alpha is the base they add to. Without them the channel is
  // disabled and puts out its material alpha, so the ambient alpha goes there: 64 comes out as 64.
  if (alpha_chan.light_mask != 0) {
    alpha_chan.enable = 1;
    alpha_chan.mat_color.a = 255;
    alpha_chan.amb_color.a = ambient_alpha;
  } else {
    alpha_chan.enable = 0;
    alpha_chan.mat_color.a = ambient_alpha;
  }
  KPL_SetupChannel(&alpha_chan);
  if (specular) {
    // With vertex alpha, GX_ALPHA1 is carrying alpha_chan and must stay as set.
    if (!vertex_alpha) KPL_ChanLightingOff(GX_ALPHA1);
    KPL_StateSetNumChans(2);
  } else if (vertex_alpha) {
    KPL_ChanLightingOff(GX_COLOR1);
    KPL_StateSetNumChans(2);
  } else {
    KPL_ChanLightingOff(GX_COLOR1A1);
    KPL_StateSetNumChans(1);
  }
}

void KPL_SetupRenderModeWithCustomPE(u32 rendermode, const KPL_PEDesc* pe) {
  // No assigned stage means nothing would pass the raster colour on, so one pass-through stage is
  // added. KPL_StateAssignTev also raises the count that is sent below, and zero flags make
  // KPL_SetupTevStage use the preset mode.
  if (KPL_StateGetNumTevStages() == 0) {
    KPL_TevDesc pass;
    memset(&pass, 0, sizeof pass);
    pass.flags = 0;
    pass.stage = KPL_StateAssignTev();
    pass.coord = GX_TEXCOORD_NULL;
    pass.map = GX_TEXMAP_NULL;
    pass.color = GX_COLOR0A0;
    pass.u.tevmode = GX_PASSCLR;
    KPL_SetupTevStage(&pass);
  }
  KPL_SetupPEMode(rendermode, pe);
  KPL_SetTevRegAll();
  // Sending the two counts also resets them to 0, so this runs once per material, after the last
  // stage and coordinate are registered.
  KPL_StateSetNumTevStages();
  KPL_StateSetNumTexGens();
  KPL_SetupChannelMode(rendermode);
}

}  // extern "C"
