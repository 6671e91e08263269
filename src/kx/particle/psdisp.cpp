// The particle drawer's passes: the draw-order walk of the chosen lists, the set-up at the
// first drawn particle, each particle's blend, alpha test, depth, fog and texture state
// (sent only when it changed), its diagnostic line, the port's bracket around it, the
// draw frame counter the transform records key their matrices on, and the fog object.
#include "particle/ps_disp.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "particle/particle.h"
#include "particle/ps_generator.h"
#include "particle/ps_log.h"
#include "kpl/class.h"
#include "kpl/cobj.h"
#include "kpl/mtx.h"
#include "kpl/state.h"
#include "pelorin/gx.h"
#include "pelorin/os_stubs.h"
#include "psdisp_internal.h"
#include "vask/bridge/hooks.h"

namespace {

// Draws particles in passes. psDispMain walks the lists of the chosen links, and the first
// particle that can be drawn triggers take_camera and begin_pass. From then on draw_one sets each
// particle's state and hands it to the routine for points, own transforms or plain forms. g_cache
// remembers what was last sent to GX, so a setter returns early when its key is unchanged; this
// holds only while every change to that state goes through the cache. After a pass that drew
// something, the library's own record of the state is invalidated.
const char kSource[] = "src/game/psdisp";

u8 g_draw_frame = 1;
KPL_Fog* g_fog;
psdraw::Cache& g_cache = psdraw::g_pass_cache;
psdraw::Camera& g_cam = psdraw::g_pass_camera;
PsLogBudget g_log_budget;
GXTexObj g_texobj;
GXTlutObj g_tlut;

// Texture coordinates of the square's corners 0 to 3, in four sets chosen by the flip bits.
alignas(32) const u8 kCorners[16][2] = {
    {0, 1}, {0, 0}, {1, 0}, {1, 1},  // no flip
    {1, 1}, {1, 0}, {0, 0}, {0, 1},  // flip s
    {0, 0}, {0, 1}, {1, 1}, {1, 0},  // flip t
    {1, 0}, {1, 1}, {0, 1}, {0, 0},  // both
};

constexpr GXColor kWhite = {255, 255, 255, 255};
constexpr u32 kMaxTextureSide = 1024;

// A size equal to the minimum is still drawn.
bool drawn(const KPL_Particle* p) { return !(psGetMinSizePC() > p->size) && !(p->kind & PS_KIND_HIDDEN); }

Vec col(const Mtx m, int c) { return Vec{m[0][c], m[1][c], m[2][c]}; }

// Gathers what the pass needs from the current camera and returns false if there is none or it has
// no view matrix. A view that cannot be inverted gets the identity as its inverse.
bool take_camera() {
  KPL_CObj* c = KPL_CObjGetCurrent();
  if (c == nullptr) return false;
  MtxPtr v = KPL_CObjGetViewingMtxPtr(c);
  if (v == nullptr) return false;
  psdraw::Camera& k = g_cam;
  k.cobj = c;
  C_MTXCopy(v, k.view);
  if (!C_MTXInverse(k.view, k.inv)) C_MTXIdentity(k.inv);
  f32 pr[7];
  GXGetProjectionv(pr);
  k.ortho = pr[0] != 0.0f;
  for (int i = 0; i < 4; ++i) {
    if (k.ortho) {
      k.r0[i] = pr[1] * k.view[0][i] + pr[2];
      k.r1[i] = pr[3] * k.view[1][i] + pr[4];
    } else {
      // In perspective these are the first two rows of projection times view, so one row product
      // with a world position gives its clip x or y.
      k.r0[i] = pr[1] * k.view[0][i] + pr[2] * k.view[2][i];
      k.r1[i] = pr[3] * k.view[1][i] + pr[4] * k.view[2][i];
    }
    k.depth[i] = k.view[2][i];
  }
  KPL_MtxGetRotationMtx(k.inv, k.rot, 'Z', 'X');
  // The first two columns of the inverse view are the camera's right and up axes in world space;
  // sum and diff are the diagonals between them.
  k.c0 = col(k.inv, 0);
  k.c1 = col(k.inv, 1);
  k.sum = Vec{k.c0.x + k.c1.x, k.c0.y + k.c1.y, k.c0.z + k.c1.z};
  k.diff = Vec{k.c0.x - k.c1.x, k.c0.y - k.c1.y, k.c0.z - k.c1.z};
  return true;
}

// Position, then a colour when asked, then texture coordinates as bytes (indices into the
// corner table) or floats (from form records), or none.
enum class Tex { None, Corner, Float };
void vertex_format(GXVtxFmt f, bool colour, Tex tex) {
  GXSetVtxAttrFmt(f, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  if (colour) GXSetVtxAttrFmt(f, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  if (tex != Tex::None) GXSetVtxAttrFmt(f, GX_VA_TEX0, GX_TEX_ST, tex == Tex::Corner ? GX_U8 : GX_F32, 0);
}

void begin_pass() {
  psdraw::Cache& k = g_cache;
  // kNone matches no real key, so the first particle sends each of these states whatever was drawn
  // before the pass.
  k.blend = k.acmp = k.chanKey = k.tevKey = k.zKey = k.texMtxKey = k.filter = k.wrapKey = psdraw::kNone;
  k.pointSize = k.lineWidth = k.vtxFmt = psdraw::kNone;
  k.image = nullptr;
  psSetupTevInvalidState();
  KPL_FogSet(nullptr);
  // Fog has just been switched off, and a bit of 0 records that; the first fogged particle then
  // makes the call.
  k.fogBit = 0;
  GXSetChanMatColor(GX_COLOR0A0, kWhite);
  GXSetChanAmbColor(GX_COLOR0A0, kWhite);
  // The cache is filled with the values just sent, so a particle that wants plain white need not
  // send them again.
  k.chanMatSet = k.chanAmbSet = true;
  k.chanMat = k.chanAmb = kWhite;
  psSetupTevCommon();
  const GXColor regs[3] = {kWhite, {0, 0, 0, 0}, kWhite};
  for (u32 i = 0; i < 3; ++i) {
    GXSetTevColor(GXTevRegID(GX_TEVREG0 + i), regs[i]);
    k.regSet[i] = true;
    k.reg[i] = regs[i];
  }
  // Depth is compared after texturing, so a pixel that the alpha test rejects leaves no depth
  // behind.
  GXSetZCompLoc(GX_FALSE);
  GXLoadPosMtxImm(g_cam.view, GX_PNMTX0);
  Mtx id;
  C_MTXIdentity(id);
  // The identity in the second slot serves positions that are already in view space.
  GXLoadPosMtxImm(id, GX_PNMTX1);
  GXSetCurrentMtx(GX_PNMTX0);
  k.mtx0 = true;
  GXEnableTexOffsets(GX_TEXCOORD0, GX_TRUE, GX_TRUE);
  GXSetCullMode(GX_CULL_BACK);
  GXSetArray(GX_VA_TEX0, kCorners, sizeof kCorners, 2, false);
  // The six formats must agree with the descriptors that use_format chooses for the same numbers.
  vertex_format(GX_VTXFMT0, false, Tex::Corner);
  vertex_format(GX_VTXFMT1, false, Tex::None);
  vertex_format(GX_VTXFMT2, true, Tex::Corner);
  vertex_format(GX_VTXFMT3, true, Tex::None);
  vertex_format(GX_VTXFMT4, false, Tex::Float);
  vertex_format(GX_VTXFMT5, true, Tex::Float);
}

// What the particle's pose draws with: its group, image and palette when all of them lie
// inside the group's table and the image has a size GX can hold; otherwise it draws
// untextured.
struct Texture {
  const KPL_PSTexGroup* group = nullptr;
  const void* image = nullptr;
  const void* palette = nullptr;
  bool ok = false;
};

bool paletted(u32 fmt) { return fmt == GX_TF_C4 || fmt == GX_TF_C8; }

// ok stays false on each early return, so a bad pose, image or palette costs the particle its
// texture but not its drawing.
Texture pick_texture(const KPL_Particle* p) {
  Texture t;
  t.group = psGetTexGroup(p->bank, p->texGroup);
  const KPL_PSTexGroup* g = t.group;
  if (g == nullptr || p->poseNum >= g->num || p->poseNum >= g->entries) return t;
  t.image = g->texTable[p->poseNum];
  if (t.image == nullptr || g->width == 0 || g->height == 0 || g->width > kMaxTextureSide ||
      g->height > kMaxTextureSide)
    return t;
  if (paletted(g->fmt)) {
    u32 index;
    // Palettes follow the images in the table. With 4 images and pose 2, palNum 1 gives entry 5, a
    // shared palette entry 4, and otherwise the pose's own palette is entry 6.
    if (p->palNum != 255) index = g->num + p->palNum;
    else if (p->kind & PS_KIND_SHARED_PAL) index = g->num;
    else index = g->num + p->poseNum;
    if (index >= g->entries || g->tlutfmt >= GX_MAX_TLUTFMT) return t;
    t.palette = g->texTable[index];
    if (t.palette == nullptr) return t;
  } else if (g->fmt > GX_TF_RGBA8 && g->fmt != GX_TF_CMPR) {
    KPL_Assert(kSource, 1108, "0");
    return t;
  }
  t.ok = true;
  return t;
}

void load_texture(const Texture& t, u32 kind) {
  psdraw::Cache& k = g_cache;
  const u32 mirror = kind & (PS_KIND_MIRROR_S | PS_KIND_MIRROR_T);
  if (mirror != k.texMtxKey) {
    k.texMtxKey = mirror;
    // Mirroring doubles the coordinate so that the image and its reflection share the square. In t
    // the shift of 1 maps 0 to 1 and 1 to 3, which puts the reflected copy first.
    const f32 s = (kind & PS_KIND_MIRROR_S) ? 2.0f : 1.0f;
    const f32 tt = (kind & PS_KIND_MIRROR_T) ? 2.0f : 1.0f;
    const f32 shift = (kind & PS_KIND_MIRROR_T) ? 1.0f : 0.0f;
    Mtx m = {{s, 0, 0, 0}, {0, tt, 0, shift}, {0, 0, 1, 0}};
    GXLoadTexMtxImm(m, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
  }
  const GXTexWrapMode ws = (kind & PS_KIND_MIRROR_S) ? GX_MIRROR : GX_CLAMP;
  const GXTexWrapMode wt = (kind & PS_KIND_MIRROR_T) ? GX_MIRROR : GX_CLAMP;
  const u32 filter = (kind & PS_KIND_NEAREST) ? GX_NEAR : GX_LINEAR;
  const KPL_PSTexGroup* g = t.group;
  const u16 w = u16(g->width), h = u16(g->height);
  // A paletted texture is loaded again every time, since the palette may differ while the image
  // stays the same.
  if (paletted(g->fmt)) {
    GXInitTlutObj(&g_tlut, t.palette, GXTlutFmt(g->tlutfmt), g->fmt == GX_TF_C4 ? 16 : 256);
    GXLoadTlut(&g_tlut, GX_TLUT0);
    GXInitTexObjCI(&g_texobj, t.image, w, h, GXCITexFmt(g->fmt), ws, wt, GX_FALSE, GX_TLUT0);
  } else if (t.image != k.image || mirror != k.wrapKey) {
    GXInitTexObj(&g_texobj, t.image, w, h, GXTexFmt(g->fmt), ws, wt, GX_FALSE);
  } else if (filter == k.filter) {
    return;  // the same texture is in map 0 already
  }
  GXInitTexObjLOD(&g_texobj, GXTexFilter(filter), GXTexFilter(filter), 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE,
                  GX_ANISO_1);
  GXLoadTexObj(&g_texobj, GX_TEXMAP0);
  k.image = t.image;
  k.wrapKey = mirror;
  k.filter = filter;
}

void blend(u32 kind) {
  // Bits 22 and 23 pick the mode: 0 mixes by alpha, 1 adds, 2 subtracts the source from the
  // screen, and 3 multiplies the screen by the source.
  const u32 m = (kind >> 22) & 3;
  if (m == g_cache.blend) return;
  g_cache.blend = m;
  switch (m) {
    case 0: GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR); break;
    case 1: GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR); break;
    case 2: GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR); break;
    default: GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, GX_LO_CLEAR); break;
  }
}

void alpha_compare(const KPL_Particle* p) {
  const u8 a = psdraw::shown8(p->aCmpParam1, p->aCmpParam1Target, p->aCmpCount, p->aCmpRemain);
  const u8 b = psdraw::shown8(p->aCmpParam2, p->aCmpParam2Target, p->aCmpCount, p->aCmpRemain);
  const u8 m = p->aCmpMode;
  const u32 key = (u32(m) << 16) | (u32(a) << 8) | b;
  if (key == g_cache.acmp) return;
  g_cache.acmp = key;
  // The mode byte packs the first comparison in bits 3 to 5, the operator in bits 6 and 7 and the
  // second comparison in bits 0 to 2. A mode of 39 is thus GX_GREATER, GX_AOP_AND and GX_ALWAYS.
  GXSetAlphaCompare(GXCompare((m >> 3) & 7), a, GXAlphaOp((m >> 6) & 3), GXCompare(m & 7), b);
}

void depth(u32 kind) {
  const u32 key = kind & (PS_KIND_NO_ZTEST | PS_KIND_FIRST_PASS);
  if (key == g_cache.zKey) return;
  g_cache.zKey = key;
  // Only first-pass particles write depth; the others are tested against it without changing it.
  GXSetZMode((kind & PS_KIND_NO_ZTEST) ? GX_FALSE : GX_TRUE, GX_LEQUAL,
             (kind & PS_KIND_FIRST_PASS) ? GX_TRUE : GX_FALSE);
}

void fog(u32 kind) {
  const u32 bit = kind & PS_KIND_FOG;
  if (bit == g_cache.fogBit) return;
  g_cache.fogBit = bit;
  KPL_FogSet(bit != 0 ? g_fog : nullptr);
}

void log_draw(const KPL_Particle* p, const void* form, u32 frame) {
  char line[768];
  int n;
  if (form != nullptr) {
    const u8* b = static_cast<const u8*>(form);
    n = snprintf(line, sizeof line,
                 "[ptcldraw] frame %u bank %d tex %u pose %u kind %08X form %p bytes %02X%02X%02X%02X "
                 "%02X%02X%02X%02X %02X%02X%02X%02X %02X%02X%02X%02X\n",
                 unsigned(frame), int(p->bank), unsigned(p->texGroup), unsigned(p->poseNum), unsigned(p->kind), form,
                 b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    OSReport("%s", line);
    return;
  }
  n = snprintf(line, sizeof line, "[ptcldraw] frame %u bank %d tex %u pose %u kind %08X no form", unsigned(frame),
               int(p->bank), unsigned(p->texGroup), unsigned(p->poseNum), unsigned(p->kind));
  auto add = [&](const char* fmt, auto... args) {
    // snprintf returns the length it wanted, so n can pass the end of the buffer; the test then
    // stops further appends.
    if (n >= 0 && size_t(n) < sizeof line) n += snprintf(line + n, sizeof line - size_t(n), fmt, args...);
  };
  if (const KPL_PSTexGroup* g = psGetTexGroup(p->bank, p->texGroup)) {
    const void* image = p->poseNum < g->num && p->poseNum < g->entries ? g->texTable[p->poseNum] : nullptr;
    add(" texgroup num %u fmt %u tlut %u %ux%u palnum %u palflag %u image %p", unsigned(g->num), unsigned(g->fmt),
        unsigned(g->tlutfmt), unsigned(g->width), unsigned(g->height), unsigned(g->palnum), unsigned(g->palflag),
        image);
    // Formats 0 to 2 are I4, I8 and IA4, which take half a byte or one byte a pixel, so the byte
    // count follows from the size.
    if (image != nullptr && g->fmt <= 2 && g->width <= kMaxTextureSide && g->height <= kMaxTextureSide) {
      u32 bytes = g->width * g->height;
      if (g->fmt == 0) bytes /= 2;
      u32 nonzero = 0, sum = 0;
      for (u32 i = 0; i < bytes; ++i) {
        const u8 v = static_cast<const u8*>(image)[i];
        nonzero += v != 0;
        sum += v;
      }
      add(" nonzero %u of %u sum %u", unsigned(nonzero), unsigned(bytes), unsigned(sum));
    }
  }
  if (const KPL_Generator* g = p->gen)
    add(" gen %p type %04X posFlags %04X scale %.3f %.3f %.3f size %.3f", static_cast<const void*>(g),
        unsigned(g->type), unsigned(g->posFlags), double(g->scale.x), double(g->scale.y), double(g->scale.z),
        double(p->size));
  Vec v;
  C_MTXMultVec(g_cam.view, &p->pos, &v);
  add(" view %.2f %.2f %.2f cobj %p link %u\n", double(v.x), double(v.y), double(v.z),
      static_cast<const void*>(g_cam.cobj), unsigned(p->linkNo));
  // A line that was cut short has lost its newline, so one is put back before the terminator.
  if (n >= 0 && size_t(n) >= sizeof line) line[sizeof line - 2] = '\n';
  OSReport("%s", line);
}

void draw_one(KPL_Particle* p) {
  const Texture t = (p->kind & PS_KIND_TEXTURED) ? pick_texture(p) : Texture{};
  u32 kind = p->kind;
  // Clearing the bit here makes the stages below treat the particle as untextured. They use this
  // local kind, and p->kind keeps its value.
  if ((kind & PS_KIND_TEXTURED) && !t.ok) kind &= ~PS_KIND_TEXTURED;
  blend(kind);
  alpha_compare(p);
  // The set-up may return a different kind, and everything after it has to use that one.
  kind = psSetupTevKindPC(p, kind);
  g_cache.kind = kind;
  psSetupChanPC(kind);
  psSetupChanRegKindPC(p, kind);
  psSetupTevRegKindPC(p, kind);
  depth(kind);
  fog(kind);
  const void* form = psGetForm(p->bank, p->texGroup, p->poseNum);
  u32 frame;
  // The budget is taken only inside the logged range, at four lines per bank and frame.
  if (psLogActivePC(&frame) && psLogTakePC(&g_log_budget, frame, p->bank, 4)) log_draw(p, form, frame);
  if (VaskHook_ParticleDraw != nullptr) VaskHook_ParticleDraw(p, (u32(p->bank) << 16) | p->idnum, p->life);
  if (kind & PS_KIND_TEXTURED) load_texture(t, kind);
  if (kind & PS_KIND_POINT) {
    if (p->appsrt != nullptr) psDispSubAPPSRTPoint(p);
    else if (kind & PS_KIND_TRAIL) psDispSubPointTrail(p);
    else psdraw::draw_point(p, p->pos);
  } else if (p->appsrt != nullptr) {
    psDispSubAppSRT(p, form);
  } else {
    psDispSub(p, form);
  }
  // The null call closes the bracket opened before the texture was loaded.
  if (VaskHook_ParticleDraw != nullptr) VaskHook_ParticleDraw(nullptr, 0, 0);
}

}  // namespace

namespace psdraw {

Cache g_pass_cache;
Camera g_pass_camera;

f32 atan2_guarded(f32 y, f32 x) {
  if (fabsf(x) < psGetNearZeroPC()) return y >= 0 ? f32(M_PI / 2) : f32(-M_PI / 2);
  return f32(atan2(double(y), double(x)));
}

// Formats 2, 3 and 5 carry a colour; 0 and 2 index the corner table by byte, 4 and 5 carry their
// own coordinates, and 1 and 3 have none.
void use_format(u32 format) {
  if (format == g_cache.vtxFmt) return;
  g_cache.vtxFmt = format;
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  if (format == 2 || format == 3 || format == 5) GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  if (format == 0 || format == 2) GXSetVtxDesc(GX_VA_TEX0, GX_INDEX8);
  if (format == 4 || format == 5) GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
}

void use_view_matrix() {
  if (g_cache.mtx0) return;
  g_cache.mtx0 = true;
  GXSetCurrentMtx(GX_PNMTX0);
}

}  // namespace psdraw

extern "C" {

u8 psGetDrawFrameCounterPC(void) { return g_draw_frame; }

void psDispMain(u32 mask, u32 mode) {
  if (mode == 0) {
    // The counter runs from 1 to 255 and skips 0 when it wraps.
    g_draw_frame = u8(g_draw_frame == 255 ? 1 : g_draw_frame + 1);
    return;
  }
  bool any = false;
  for (s32 i = 0; i < PS_NUM_LINK; ++i) {
    if (!(mask & (1u << i))) continue;
    KPL_Particle* first;
    KPL_Particle* second;
    particleSort(i, &first, &second);
    KPL_Particle* p = mode == 1 ? first : second;
    for (; p != nullptr; p = p->next) {
      // The walk stops at the first particle without the first-pass bit, which relies on
      // particleSort placing those with the bit ahead of the rest.
      if (mode == 1 && !(p->kind & PS_KIND_FIRST_PASS)) break;
      if (!drawn(p)) continue;
      if (!any) {
        // Without a camera nothing can face it: the pass draws nothing.
        if (!take_camera()) return;
        begin_pass();
        any = true;
      }
      draw_one(p);
    }
  }
  // The pass set GX directly, so the library must not rely on what it remembers. Nothing was sent
  // if no particle was drawn.
  if (any) KPL_StateInvalidate(KPL_STATE_ALL);
}

// g_fog holds one reference to the fog object, and the previous one is given up first.
void psSetFog(KPL_Fog* fog) {
  fn_8016EA88();
  g_fog = fog;
  if (fog != nullptr) KPL_ObjRef(fog);
}

void fn_8016EA88(void) {
  if (g_fog != nullptr) KPL_ObjUnref(g_fog);
  g_fog = nullptr;
}

}  // extern "C"
