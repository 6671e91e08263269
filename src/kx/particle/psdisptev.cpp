// The particle drawer's colour set-up: TEV stages by the particle's kind, the lighting
// channels, and the colour registers they read, each sent only when it changed.
#include <string.h>

#include "particle/ps_disp.h"
#include "kpl/lobj.h"
#include "kpl/util.h"
#include "pelorin/gx.h"
#include "psdisp_internal.h"

namespace {

using psdraw::cache;

// Only these four flags choose the stage layout, so a change in other kind bits sends nothing.
// Environment colour without texture is removed before the key is made, which leaves twelve keys
// of the sixteen.
constexpr u32 kTevKeyMask = PS_KIND_LIT | PS_KIND_TRAIL | PS_KIND_TEXTURED | PS_KIND_ENV_COLOR;
constexpr GXColor kWhite = {255, 255, 255, 255};
constexpr GXColor kZero = {0, 0, 0, 0};

struct In {
  GXTevColorArg a, b, c, d;
};
struct InA {
  GXTevAlphaArg a, b, c, d;
};

// out = d + (1 - c) a + c b: a product is (0, x, y, 0), a lerp (x, y, t, 0), a pass (0, 0, 0, x).
constexpr In pass_c(GXTevColorArg x) { return {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, x}; }
constexpr In mul_c(GXTevColorArg x, GXTevColorArg y) { return {GX_CC_ZERO, x, y, GX_CC_ZERO}; }
constexpr InA pass_a(GXTevAlphaArg x) { return {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, x}; }
constexpr InA mul_a(GXTevAlphaArg x, GXTevAlphaArg y) { return {GX_CA_ZERO, x, y, GX_CA_ZERO}; }
// The texture is the blend weight: texel 0 shows register 1, full texel shows register 0. With
// register 1 at zero this becomes register 0 times the texture.
constexpr In kLerpC = {GX_CC_C1, GX_CC_C0, GX_CC_TEXC, GX_CC_ZERO};
constexpr InA kLerpA = {GX_CA_A1, GX_CA_A0, GX_CA_TEXA, GX_CA_ZERO};

// Sets only the order and the inputs. The operations and the output register stay as
// psSetupTevCommon left them, so that must have run first.
void stage(u32 s, bool textured, In c, InA a) {
  const auto id = GXTevStageID(s);
  GXSetTevOrder(id, textured ? GX_TEXCOORD0 : GX_TEXCOORD_NULL, textured ? GX_TEXMAP0 : GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(id, c.a, c.b, c.c, c.d);
  GXSetTevAlphaIn(id, a.a, a.b, a.c, a.d);
}

// index runs from 0 to 2. The regSet flag is needed because the cached bytes say nothing until a
// first send; after that all four bytes are compared, alpha included.
void set_reg(u32 index, GXColor c) {
  psdraw::Cache& k = cache();
  if (k.regSet[index] && memcmp(&k.reg[index], &c, sizeof c) == 0) return;
  k.regSet[index] = true;
  k.reg[index] = c;
  GXSetTevColor(GXTevRegID(GX_TEVREG0 + index), c);
}

// Alpha is left out because the stages read rasterised alpha only for trails, and there it comes
// from the vertices, not from the channel registers.
bool same_rgb(const GXColor& a, const GXColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

extern "C" {

void psSetupTevCommon(void) {
  for (u32 s = 0; s < 3; ++s) {
    const auto id = GXTevStageID(s);
    GXSetTevOrder(id, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevSwapMode(id, GX_TEV_SWAP0, GX_TEV_SWAP0);
  }
}

// No masked key equals kNone, so the next psSetupTevKindPC sends the stages again.
void psSetupTevInvalidState(void) { cache().tevKey = psdraw::kNone; }

void psSetupTev(KPL_Particle* p) { psSetupTevKindPC(p, p->kind); }

// kind may differ from p->kind, as when the textured bit is taken off for an image that cannot be
// drawn. The result is the kind really in effect, possibly without the environment colour.
u32 psSetupTevKindPC(KPL_Particle* p, u32 kind) {
  // Without a texture the environment colour has nothing to blend by: the particle loses it.
  if (!(kind & PS_KIND_TEXTURED) && (kind & PS_KIND_ENV_COLOR)) {
    kind &= ~PS_KIND_ENV_COLOR;
    // The particle's own flag goes only if its own kind has no texture; one untextured just for
    // this draw keeps it.
    if (!(p->kind & PS_KIND_TEXTURED)) p->kind &= ~PS_KIND_ENV_COLOR;
  }
  const u32 key = kind & kTevKeyMask;
  if (key == cache().tevKey) return kind;
  cache().tevKey = key;
  const bool tex = (key & PS_KIND_TEXTURED) != 0;
  u32 stages = 1;
  switch (key) {
    case 0: stage(0, false, pass_c(GX_CC_C0), pass_a(GX_CA_A0)); break;
    case PS_KIND_TEXTURED:
    // Both kinds share one stage, and register 1 makes the difference. At half texture, primary
    // 200 gives about 100 over zero and about 150 over an environment value of 100.
    case PS_KIND_TEXTURED | PS_KIND_ENV_COLOR: stage(0, true, kLerpC, kLerpA); break;
    case PS_KIND_TRAIL: stage(0, false, pass_c(GX_CC_RASC), pass_a(GX_CA_RASA)); break;
    case PS_KIND_TRAIL | PS_KIND_TEXTURED:
      stage(0, true, mul_c(GX_CC_RASC, GX_CC_TEXC), mul_a(GX_CA_RASA, GX_CA_TEXA));
      break;
    // Trail vertices are white in this kind, so the second stage keeps the blended colour and
    // takes only the fade from the vertex alpha.
    case PS_KIND_TRAIL | PS_KIND_TEXTURED | PS_KIND_ENV_COLOR:
      stages = 2;
      stage(0, true, kLerpC, kLerpA);
      stage(1, true, pass_c(GX_CC_CPREV), mul_a(GX_CA_RASA, GX_CA_APREV));
      break;
    case PS_KIND_LIT:
      stages = 2;
      stage(0, false, mul_c(GX_CC_C2, GX_CC_RASC), pass_a(GX_CA_A2));
      stage(1, false, mul_c(GX_CC_C0, GX_CC_CPREV), mul_a(GX_CA_A0, GX_CA_APREV));
      break;
    case PS_KIND_LIT | PS_KIND_TEXTURED:
      stages = 2;
      stage(0, true, mul_c(GX_CC_C2, GX_CC_RASC), pass_a(GX_CA_A2));
      stage(1, true, mul_c(GX_CC_TEXC, GX_CC_CPREV), mul_a(GX_CA_TEXA, GX_CA_APREV));
      break;
    case PS_KIND_LIT | PS_KIND_TEXTURED | PS_KIND_ENV_COLOR:
      stages = 3;
      // The primary colour enters here through the blend, which is why psSetupChanRegKindPC keeps
      // the channel material white for this kind.
      stage(0, true, kLerpC, kLerpA);
      stage(1, true, mul_c(GX_CC_C2, GX_CC_CPREV), mul_a(GX_CA_A2, GX_CA_APREV));
      stage(2, true, mul_c(GX_CC_RASC, GX_CC_CPREV), pass_a(GX_CA_APREV));
      break;
    case PS_KIND_LIT | PS_KIND_TRAIL:
      stages = 2;
      stage(0, false, mul_c(GX_CC_C2, GX_CC_RASC), mul_a(GX_CA_A2, GX_CA_RASA));
      stage(1, false, mul_c(GX_CC_C0, GX_CC_CPREV), mul_a(GX_CA_A0, GX_CA_APREV));
      break;
    case PS_KIND_LIT | PS_KIND_TRAIL | PS_KIND_TEXTURED:
      stages = 2;
      stage(0, true, mul_c(GX_CC_C2, GX_CC_RASC), mul_a(GX_CA_A2, GX_CA_RASA));
      stage(1, true, mul_c(GX_CC_TEXC, GX_CC_CPREV), mul_a(GX_CA_TEXA, GX_CA_APREV));
      break;
    default:  // lit trail, textured, environment colour
      stages = 3;
      stage(0, true, kLerpC, kLerpA);
      stage(1, true, mul_c(GX_CC_C2, GX_CC_CPREV), mul_a(GX_CA_A2, GX_CA_APREV));
      stage(2, true, mul_c(GX_CC_RASC, GX_CC_CPREV), mul_a(GX_CA_RASA, GX_CA_APREV));
      break;
  }
  GXSetNumTevStages(u8(stages));
  GXSetNumTexGens(tex ? 1 : 0);
  return kind;
}

// The light mask is read only when the key changes, so later particles with the same key reuse
// what was read then.
void psSetupChanPC(u32 kind) {
  const u32 key = kind & (PS_KIND_LIT | PS_KIND_TRAIL);
  if (key == cache().chanKey) return;
  cache().chanKey = key;
  GXSetNumChans(1);
  if (key & PS_KIND_LIT) {
    const GXAttnFn attn = KPL_LObjGetLightMaskAttnFunc() != 0 ? GX_AF_SPOT : GX_AF_NONE;
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, KPL_LObjGetLightMaskDiffuse(), GX_DF_NONE, attn);
    // Alpha is never lit: a trail takes it from its vertices so that its tail can fade, even
    // though its lit colour ignores the vertex colour.
    const GXColorSrc a = (key & PS_KIND_TRAIL) ? GX_SRC_VTX : GX_SRC_REG;
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, a, a, 0, GX_DF_NONE, GX_AF_NONE);
  } else {
    const GXColorSrc s = (key & PS_KIND_TRAIL) ? GX_SRC_VTX : GX_SRC_REG;
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, s, s, 0, GX_DF_NONE, GX_AF_NONE);
  }
  GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
}

void setupChanReg(KPL_Particle* p) { psSetupChanRegKindPC(p, p->kind); }

void psSetupChanRegKindPC(KPL_Particle* p, u32 kind) {
  if (!(kind & PS_KIND_LIT)) return;
  const u8 grey = psdraw::shown8(p->ambRGB, p->ambRGBTarget, p->ambColCount, p->ambColRemain);
  const u8 alpha = psdraw::shown8(p->ambA, p->ambATarget, p->ambColCount, p->ambColRemain);
  GXColor amb = {grey, grey, grey, alpha};
  GXColor mat = kWhite;
  // Without the environment colour the primary colour becomes the material and tints the ambient
  // too. The shift divides by 256, so 255 times 255 gives 254.
  if (!(kind & PS_KIND_ENV_COLOR)) {
    mat = psdraw::shown_col(p->primCol, p->primColTarget, p->primColCount, p->primColRemain);
    amb.r = u8((u32(amb.r) * mat.r) >> 8);
    amb.g = u8((u32(amb.g) * mat.g) >> 8);
    amb.b = u8((u32(amb.b) * mat.b) >> 8);
  }
  const KPL_LObj* light = KPL_LObjGetActiveByID(256);
  if (light != nullptr) {
    const GXColor lc = KPL_LObjGetColor(light);
    GXColor out;
    KPL_MulColor(&amb, &lc, &out);
    amb = out;
  } else {
    // Without this light the ambient is black, whatever the particle's own ambient values are.
    amb = GXColor{0, 0, 0, 0};
  }
  psdraw::Cache& k = cache();
  if (!k.chanMatSet || !same_rgb(k.chanMat, mat)) {
    k.chanMatSet = true;
    k.chanMat = mat;
    GXSetChanMatColor(GX_COLOR0A0, mat);
  }
  if (!k.chanAmbSet || !same_rgb(k.chanAmb, amb)) {
    k.chanAmbSet = true;
    k.chanAmb = amb;
    GXSetChanAmbColor(GX_COLOR0A0, amb);
  }
}

void setupTevReg(KPL_Particle* p) { psSetupTevRegKindPC(p, p->kind); }

void psSetupTevRegKindPC(KPL_Particle* p, u32 kind) {
  const bool lit = (kind & PS_KIND_LIT) != 0, env = (kind & PS_KIND_ENV_COLOR) != 0;
  // These trails carry their colour in the vertices and their stages read no colour register.
  if (!lit && (kind & PS_KIND_TRAIL) && !env) return;
  const GXColor prim = psdraw::shown_col(p->primCol, p->primColTarget, p->primColCount, p->primColRemain);
  if (env || !lit) {
    set_reg(0, prim);
    // Zero must replace an earlier particle's environment colour, or the blend would show it where
    // the texture is dark.
    set_reg(1, env ? psdraw::shown_col(p->envCol, p->envColTarget, p->envColCount, p->envColRemain) : kZero);
  }
  if (lit) {
    const u8 grey = psdraw::shown8(p->matRGB, p->matRGBTarget, p->matColCount, p->matColRemain);
    u8 alpha = psdraw::shown8(p->matA, p->matATarget, p->matColCount, p->matColRemain);
    // With the environment colour the blend already brings in the primary alpha, so it is
    // multiplied in only without it: 128 and 128 give 64.
    if (!env) alpha = u8((u32(alpha) * prim.a) >> 8);
    set_reg(2, GXColor{grey, grey, grey, alpha});
  }
}

}  // extern "C"

namespace psdraw {

// remain counts down from count to 0 and must not exceed it, or the result leaves the range
// between the two colours. Start 200, target 100, count 4, remain 1: f is 16384, the difference
// gives 25, and 125 is shown. A count of zero returns early, which also avoids the division.
u8 shown8(u8 start, u8 target, u16 count, u16 remain) {
  if (count == 0) return start;
  const s32 f = s32((u32(remain) * 65536u) / count);
  return u8(s32(target) + ((f * (s32(start) - s32(target))) >> 16));
}

// One count and one remain drive all four bytes, so alpha arrives together with the colour.
GXColor shown_col(const GXColor8& s, const GXColor8& t, u16 count, u16 remain) {
  return GXColor{shown8(s.r, t.r, count, remain), shown8(s.g, t.g, count, remain), shown8(s.b, t.b, count, remain),
                 shown8(s.a, t.a, count, remain)};
}

}  // namespace psdraw
