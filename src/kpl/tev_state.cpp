// The cached stage, texture-generator, lighting-channel and TEV-register state, and the
// programming of one stage from its description.
#include <string.h>

#include "kpl/texp.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"

namespace {

// Counts TEV stages and texture generators while a material is built, and remembers the
// lighting-channel state last sent so that repeats cost no GX call. The counters in the shared
// State grow through KPL_StateAssignTev and KPL_StateRegisterTexGen, and sending them sets them
// back to 0 for the next material. Channel control is cached per single channel, while colours are
// cached per pair, in the entries of GX_COLOR0 and GX_COLOR1. The invalidation functions put the
// caches in a state that makes the next set-up send again.
constexpr const char* kTevFile = "src/kpl/tev";

// A colour waiting for KPL_SetTevRegAll; dirty is cleared once it has been sent.
struct TevReg {
  GXColorS10 color;
  bool dirty;
};

struct State {
  u32 current_tev = 0;
  u32 num_tex_gens = 0;
  s32 prev_num_chans = -1;
  // Indexed by the channel number's low two bits: colour 0, colour 1, alpha 0, alpha 1. The zeroed
  // start looks like settings already sent, so _KPL_StateInvalidateColorChannel has to run before
  // the first channel set-up.
  KPL_Chan prev_ch[4];
  // One flag per channel pair; 1 means the cached colour is unknown.
  s32 prev_amb_invalid[2] = {1, 1};
  s32 prev_mat_invalid[2] = {1, 1};
  TevReg tev_reg[4] = {};
};
State s;

KPL_ObjAllocData s_render_alloc;
KPL_ObjAllocData s_tevreg_alloc;
KPL_ObjAllocData s_chan_alloc;

// An enable of 255 differs from 0 and 1, so KPL_SetupChannel sends the control again, and it
// counts as on, so KPL_ChanLightingOff does too. That function passes the cached attn_fn to GX,
// hence the explicit GX_AF_NONE.
KPL_Chan invalid_entry(u32 chan) {
  KPL_Chan c;
  memset(&c, 0, sizeof c);
  c.chan = chan;
  c.enable = 255;
  c.attn_fn = GX_AF_NONE;
  return c;
}

bool is_pair(u32 chan) { return chan == GX_COLOR0A0 || chan == GX_COLOR1A1; }

bool same_rgb(const GXColor& a, const GXColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
bool same_rgba(const GXColor& a, const GXColor& b) { return same_rgb(a, b) && a.a == b.a; }

// Sends an ambient or material colour when it differs from the cache of its channel pair.
void send_color(u32 chan, const GXColor& color, s32* invalid, bool material) {
  // The low bit picks the pair: GX_COLOR0, GX_ALPHA0 and GX_COLOR0A0 all give 0.
  const u32 k = chan & 1u;
  GXColor& cached = material ? s.prev_ch[k].mat_color : s.prev_ch[k].amb_color;
  auto send = [&](u32 id) {
    if (material) {
      GXSetChanMatColor(static_cast<GXChannelID>(id), color);
    } else {
      GXSetChanAmbColor(static_cast<GXChannelID>(id), color);
    }
  };
  // While the cache is unknown, the full colour goes to both halves of the pair, even if only one
  // was asked for. From then on the cached RGB and alpha both match the hardware and can be
  // compared separately.
  if (invalid[k]) {
    invalid[k] = 0;
    send(GX_COLOR0A0 + k);
    cached = color;
    return;
  }
  if (is_pair(chan)) {
    if (!same_rgba(cached, color)) {
      cached = color;
      send(chan);
    }
  } else if (chan == GX_COLOR0 || chan == GX_COLOR1) {
    // Only RGB is compared and copied, because the cached alpha belongs to the alpha channel of
    // the pair and has not been sent here.
    if (!same_rgb(cached, color)) {
      cached.r = color.r;
      cached.g = color.g;
      cached.b = color.b;
      send(chan);
    }
  } else if (cached.a != color.a) {
    cached.a = color.a;
    send(chan);
  }
}

}  // namespace

extern "C" {

void KPL_StateInitTev(void) { s.current_tev = 0; }

// Hands out stages in order from 0; an index above 15 asserts and comes back as 15.
u32 KPL_StateAssignTev(void) { return KPL_Index2TevStage(s.current_tev++); }

s32 KPL_StateGetNumTevStages(void) { return s32(s.current_tev); }

// The reset starts the next material at stage 0, so a second call without new stages would send 0.
void KPL_StateSetNumTevStages(void) {
  GXSetNumTevStages(static_cast<u8>(s.current_tev));
  s.current_tev = 0;
}

u32 KPL_Index2TevStage(u32 i) {
  if (i <= 15) return i;
  KPL_ASSERT_LINE(kTevFile, __LINE__, false, "0");
  return 15;
}

void KPL_SetupTevStage(const KPL_TevDesc* desc) {
  const auto stage = static_cast<GXTevStageID>(desc->stage);
  GXSetTevOrder(stage, static_cast<GXTexCoordID>(desc->coord), static_cast<GXTexMapID>(desc->map),
                static_cast<GXChannelID>(desc->color));
  // Zero flags mean a preset operation, with swap table 0 for both sources; the tevconf member of
  // the union is then not read.
  if (desc->flags == 0) {
    GXSetTevOp(stage, static_cast<GXTevMode>(desc->u.tevmode));
    GXSetTevSwapMode(stage, GX_TEV_SWAP0, GX_TEV_SWAP0);
    return;
  }
  const KPL_TevConf& c = desc->u.tevconf;
  GXSetTevColorOp(stage, static_cast<GXTevOp>(c.clr_op), static_cast<GXTevBias>(c.clr_bias),
                  static_cast<GXTevScale>(c.clr_scale), c.clr_clamp != 0, static_cast<GXTevRegID>(c.clr_out_reg));
  GXSetTevColorIn(stage, static_cast<GXTevColorArg>(c.clr_a), static_cast<GXTevColorArg>(c.clr_b),
                  static_cast<GXTevColorArg>(c.clr_c), static_cast<GXTevColorArg>(c.clr_d));
  GXSetTevAlphaOp(stage, static_cast<GXTevOp>(c.alpha_op), static_cast<GXTevBias>(c.alpha_bias),
                  static_cast<GXTevScale>(c.alpha_scale), c.alpha_clamp != 0, static_cast<GXTevRegID>(c.alpha_out_reg));
  GXSetTevAlphaIn(stage, static_cast<GXTevAlphaArg>(c.alpha_a), static_cast<GXTevAlphaArg>(c.alpha_b),
                  static_cast<GXTevAlphaArg>(c.alpha_c), static_cast<GXTevAlphaArg>(c.alpha_d));
  const auto chan = [](u32 v) { return static_cast<GXTevColorChan>(v); };
  // Swap tables are shared by the stages, so stages naming the same table need the same channel
  // order. The raster and texture tables get the same order here, which makes one write enough
  // when they are the same table.
  GXSetTevSwapModeTable(static_cast<GXTevSwapSel>(c.ras_swap), chan(c.swap_red), chan(c.swap_green), chan(c.swap_blue),
                        chan(c.swap_alpha));
  if (c.tex_swap != c.ras_swap) {
    GXSetTevSwapModeTable(static_cast<GXTevSwapSel>(c.tex_swap), chan(c.swap_red), chan(c.swap_green),
                          chan(c.swap_blue), chan(c.swap_alpha));
  }
  GXSetTevSwapMode(stage, static_cast<GXTevSwapSel>(c.ras_swap), static_cast<GXTevSwapSel>(c.tex_swap));
  GXSetTevKColorSel(stage, static_cast<GXTevKColorSel>(c.kcsel));
  GXSetTevKAlphaSel(stage, static_cast<GXTevKAlphaSel>(c.kasel));
}

// The list may be in any order and have gaps: stages 0 and 2 send a count of 3. An empty list
// sends 0. This count replaces whatever KPL_StateAssignTev had counted.
void KPL_SetupTevStageAll(const KPL_TevDesc* list) {
  u32 highest = 0;
  bool any = false;
  for (const KPL_TevDesc* d = list; d != nullptr; d = d->next) {
    KPL_ASSERT_LINE(kTevFile, __LINE__, d->stage <= 15, "stage <= GX_TEVSTAGE15");
    KPL_SetupTevStage(d);
    if (!any || d->stage > highest) highest = d->stage;
    any = true;
  }
  s.current_tev = any ? highest + 1 : 0;
  KPL_StateSetNumTevStages();
}

void KPL_StateRegisterTexGen(u32 coord) {
  if (coord == GX_TEXCOORD_NULL) return;
  if (coord > 7) {
    KPL_ASSERT_LINE(kTevFile, __LINE__, false, "0");
    return;
  }
  // The count covers the highest coordinate: 3 gives 4, and a later 1 leaves it at 4.
  if (coord + 1 > s.num_tex_gens) s.num_tex_gens = coord + 1;
}

void KPL_StateSetNumTexGens(void) {
  GXSetNumTexGens(static_cast<u8>(s.num_tex_gens));
  s.num_tex_gens = 0;
}

void KPL_SetupChannel(const KPL_Chan* ch) {
  if (ch == nullptr || ch->chan == GX_COLOR_NULL) return;
  // The ambient register matters only to a lit channel that reads it, so otherwise its colour is
  // neither sent nor cached.
  if (ch->enable && ch->amb_src == GX_SRC_REG) send_color(ch->chan, ch->amb_color, s.prev_amb_invalid, false);
  if (ch->mat_src == GX_SRC_REG) send_color(ch->chan, ch->mat_color, s.prev_mat_invalid, true);
  KPL_Chan& e = s.prev_ch[ch->chan & 3u];
  if (e.enable != ch->enable || e.amb_src != ch->amb_src || e.mat_src != ch->mat_src ||
      e.light_mask != ch->light_mask || e.diff_fn != ch->diff_fn || e.attn_fn != ch->attn_fn) {
    GXSetChanCtrl(static_cast<GXChannelID>(ch->chan), ch->enable != 0, static_cast<GXColorSrc>(ch->amb_src),
                  static_cast<GXColorSrc>(ch->mat_src), ch->light_mask, static_cast<GXDiffuseFn>(ch->diff_fn),
                  static_cast<GXAttnFn>(ch->attn_fn));
    // Colours are left out, since send_color keeps them itself.
    auto keep = [&](KPL_Chan& to) {
      to.enable = ch->enable;
      to.amb_src = ch->amb_src;
      to.mat_src = ch->mat_src;
      to.light_mask = ch->light_mask;
      to.diff_fn = ch->diff_fn;
      to.attn_fn = ch->attn_fn;
    };
    keep(e);
    // A pair also sets its alpha channel: GX_COLOR0A0 is 4, so its halves are entries 0 and 2.
    if (is_pair(ch->chan)) keep(s.prev_ch[(ch->chan & 3u) + 2]);
  }
}

// The count is that of the highest pair named, so a list with only GX_ALPHA1 still needs 2. An
// empty list sends 0.
void KPL_SetupChannelAll(const KPL_Chan* list) {
  s32 n = 0;
  for (const KPL_Chan* c = list; c != nullptr; c = c->next) {
    KPL_SetupChannel(c);
    switch (c->chan) {
      case GX_COLOR0:
      case GX_ALPHA0:
      case GX_COLOR0A0:
        if (n < 1) n = 1;
        break;
      case GX_COLOR1:
      case GX_ALPHA1:
      case GX_COLOR1A1: n = 2; break;
      case GX_COLOR_NULL: break;
      default: KPL_ASSERT_LINE(kTevFile, __LINE__, false, "0");
    }
  }
  KPL_StateSetNumChans(n);
}

void KPL_StateSetNumChans(s32 n) {
  if (n == s.prev_num_chans) return;
  GXSetNumChans(static_cast<u8>(n));
  s.prev_num_chans = n;
}

// The material source is kept, so the channel goes on putting out its unlit colour. For a pair,
// one GX call covers both halves, so the alpha entry takes over the colour entry's settings.
// Nothing is sent if lighting is already off.
void KPL_ChanLightingOff(u32 chan) {
  KPL_Chan& e = s.prev_ch[chan & 3u];
  if (is_pair(chan)) {
    KPL_Chan& a = s.prev_ch[(chan & 3u) + 2];
    if (!e.enable && !a.enable) return;
    e.enable = 0;
    e.light_mask = 0;
    a.enable = 0;
    a.light_mask = 0;
    a.amb_src = e.amb_src;
    a.mat_src = e.mat_src;
    a.diff_fn = e.diff_fn;
    a.attn_fn = e.attn_fn;
  } else {
    if (!e.enable) return;
    e.enable = 0;
    e.light_mask = 0;
  }
  GXSetChanCtrl(static_cast<GXChannelID>(chan), false, static_cast<GXColorSrc>(e.amb_src),
                static_cast<GXColorSrc>(e.mat_src), 0, static_cast<GXDiffuseFn>(e.diff_fn),
                static_cast<GXAttnFn>(e.attn_fn));
}

void KPL_SetTevRegAll(void) {
  // The last slot of tev_reg is GX_TEVPREV, not a fourth numbered register.
  static const GXTevRegID kRegs[4] = {GX_TEVREG0, GX_TEVREG1, GX_TEVREG2, GX_TEVPREV};
  for (int i = 0; i < 4; ++i) {
    if (!s.tev_reg[i].dirty) continue;
    GXSetTevColorS10(kRegs[i], s.tev_reg[i].color);
    s.tev_reg[i].dirty = false;
  }
}

void _KPL_StateInvalidateColorChannel(void) {
  s.prev_num_chans = -1;
  s.prev_ch[0] = invalid_entry(GX_COLOR0);
  s.prev_ch[1] = invalid_entry(GX_COLOR1);
  s.prev_ch[2] = invalid_entry(GX_ALPHA0);
  s.prev_ch[3] = invalid_entry(GX_ALPHA1);
  s.prev_amb_invalid[0] = s.prev_amb_invalid[1] = 1;
  s.prev_mat_invalid[0] = s.prev_mat_invalid[1] = 1;
}

// Unlike the other invalidations this writes to GX, turning indirect texturing off on all 16
// stages. It also drops the stage count, so it must not run between assigning stages and sending
// their number.
void _KPL_StateInvalidateTevStage(void) {
  for (u32 i = 0; i < 16; ++i) GXSetTevDirect(static_cast<GXTevStageID>(i));
  GXSetNumIndStages(0);
  s.current_tev = 0;
}

// Pending colours are dropped, not sent. KPL_TExpSetReg relies on this so that KPL_SetTevRegAll
// does not overwrite the constants it has just loaded.
void _KPL_StateInvalidateTevRegister(void) {
  for (TevReg& r : s.tev_reg) r.dirty = false;
}

void _KPL_StateInvalidateTexCoordGen(void) { s.num_tex_gens = 0; }

// Two of the pools take their object size from the type, so they follow a change of TevReg or
// KPL_Chan.
void KPL_RenderInitAllocData(void) {
  KPL_ObjAllocInit(&s_render_alloc, 16, 4);
  KPL_ObjAllocInit(&s_tevreg_alloc, sizeof(TevReg), 4);
  KPL_ObjAllocInit(&s_chan_alloc, sizeof(KPL_Chan), 4);
}
KPL_ObjAllocData* KPL_RenderGetAllocData(void) { return &s_render_alloc; }
KPL_ObjAllocData* KPL_TevRegGetAllocData(void) { return &s_tevreg_alloc; }
KPL_ObjAllocData* KPL_ChanGetAllocData(void) { return &s_chan_alloc; }

}  // extern "C"
