// Projected shadows: the shadow camera, its image in the engine heap, the silhouette render
// of the casters and the projective texture matrix the receivers use, and the viewing
// rectangle that frames the casters.
#include "kpl/shadow.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kpl/dobj.h"
#include "kpl/engine.h"
#include "kpl/mobj.h"
#include "kpl/mtx.h"
#include "kpl/pobj.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl_internal.h"
#include "pelorin/gx.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/video.h"

namespace {

// Draws caster joints as a flat silhouette from a shadow camera, copies the picture into a 4-bit
// texture, and builds the matrix that projects that texture onto receivers. The camera is placed
// by the light and framed by a viewing rectangle, which can be gathered caster by caster with the
// KPL_ViewingRect calls. Activation allocates the image if it is missing and registers the texture
// with the materials. Each update then runs start render, which draws into the frame buffer,
// followed by end render, which copies the result out and refreshes the matrix. The texture copy
// region is global GX state set by a separate call, so it must match the shadow's size before end
// render.
constexpr const char* kShadowFile = "src/kpl/shadow";
constexpr f32 kFloatMax = 3.4028235e38f;
constexpr u32 kShadowTextureFlags = 0x540103u;

KPL_ObjAllocData s_shadow_alloc;
u8 s_shadow_debug = 0;

// The silhouette's lighting channel: unlit, colour from the material register.
KPL_Chan s_chan = {nullptr,    GX_COLOR0A0, 0, {0, 0, 0, 0}, {255, 255, 255, 255}, 0,
                   GX_SRC_REG, GX_SRC_REG,  0, GX_DF_CLAMP,  GX_AF_NONE,           nullptr};

// Colour writes only, no blending, depth ignored.
const KPL_PEDesc s_pedesc = {9,         0,         0,         0,          GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA,
                             GX_LO_SET, GX_ALWAYS, GX_ALWAYS, GX_AOP_AND, GX_ALWAYS};

// One stage passing the rasterised colour and alpha.
KPL_TevDesc make_tev() {
  KPL_TevDesc d{};
  d.flags = 1;
  d.stage = GX_TEVSTAGE0;
  d.coord = GX_TEXCOORD_NULL;
  d.map = GX_TEXMAP_NULL;
  d.color = GX_COLOR0A0;
  KPL_TevConf& c = d.u.tevconf;
  c.clr_op = GX_TEV_ADD;
  c.clr_a = GX_CC_ZERO;
  c.clr_b = GX_CC_ZERO;
  c.clr_c = GX_CC_ZERO;
  // With inputs A, B and C at zero, the stage's result is just D, so the material colour reaches
  // the frame buffer unchanged.
  c.clr_d = GX_CC_RASC;
  c.clr_scale = GX_CS_SCALE_1;
  c.clr_bias = GX_TB_ZERO;
  c.clr_clamp = 1;
  c.clr_out_reg = GX_TEVPREV;
  c.alpha_op = GX_TEV_ADD;
  c.alpha_a = GX_CA_ZERO;
  c.alpha_b = GX_CA_ZERO;
  c.alpha_c = GX_CA_ZERO;
  c.alpha_d = GX_CA_RASA;
  c.alpha_scale = GX_CS_SCALE_1;
  c.alpha_bias = GX_TB_ZERO;
  c.alpha_clamp = 1;
  c.alpha_out_reg = GX_TEVPREV;
  c.mode = 0;
  c.ras_swap = GX_TEV_SWAP0;
  c.tex_swap = GX_TEV_SWAP0;
  c.kcsel = GX_TEV_KCSEL_1;
  c.kasel = GX_TEV_KASEL_1;
  c.swap_red = GX_CH_RED;
  c.swap_green = GX_CH_GREEN;
  c.swap_blue = GX_CH_BLUE;
  c.swap_alpha = GX_CH_ALPHA;
  return d;
}
const KPL_TevDesc s_tev = make_tev();

// The inclusive frame range to log, parsed from the environment once; read stays true even when
// the variable is absent or malformed, so the lookup isn't repeated.
struct LogSetting {
  bool read = false;
  bool on = false;
  unsigned lo = 0, hi = 0;
};
LogSetting s_log;

// The image descriptor is big-endian: a 32-bit image address at byte 0, width at byte 4 and height
// at byte 6. These helpers dereference the texture and its descriptor unchecked, so both must
// exist.
u8* image_desc(const KPL_Shadow* s) { return s->texture->imagedesc; }
void* image_of(const KPL_Shadow* s) { return const_cast<u8*>(kpl::at(kpl::be32(image_desc(s)))); }
u16 width_of(const KPL_Shadow* s) { return kpl::be16(image_desc(s) + 4); }
u16 height_of(const KPL_Shadow* s) { return kpl::be16(image_desc(s) + 6); }

void put_be16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v >> 8);
  p[1] = static_cast<u8>(v);
}

// s_chan is shared by all shadows, so the level holds for everything drawn until the next call.
// Equal red, green and blue let a copy of red alone carry the full level.
void set_colour(u8 level) {
  s_chan.mat_color = GXColor{level, level, level, 255};
  KPL_SetupChannelAll(&s_chan);
}

// Fills the view with one quad placed directly in camera space, just past the near plane so it
// isn't clipped. In a frustum the visible area grows by 1.1 at that depth, and the 1.2 factor
// still covers it: near 10 and top 5 put the quad at z -11, where 5.5 is visible and the quad
// reaches 6. The current scissor decides which pixels are actually painted.
void draw_background(const KPL_CObj* cam) {
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  // Only positions are sent; the colour comes from the channel's material register, so set_colour
  // must run first.
  KPL_ClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  KPL_StateSetCullMode(GX_CULL_BACK);
  const f32 z = -1.1f * KPL_CObjGetNear(cam);
  const f32 top = 1.2f * KPL_CObjGetTop(cam);
  const f32 bottom = 1.2f * KPL_CObjGetBottom(cam);
  const f32 left = 1.2f * KPL_CObjGetLeft(cam);
  const f32 right = 1.2f * KPL_CObjGetRight(cam);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3f32(left, top, z);
  GXPosition3f32(right, top, z);
  GXPosition3f32(right, bottom, z);
  GXPosition3f32(left, bottom, z);
  GXEnd();
}

void unit(const Vec& v, Vec* out) {
  const f32 len = KPL_Sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector stays zero instead of dividing by zero and spreading NaN into the camera
  // position or the rectangle's axes.
  if (len <= 0.0f) {
    *out = Vec{0, 0, 0};
    return;
  }
  *out = Vec{v.x / len, v.y / len, v.z / len};
}

Vec cross(const Vec& a, const Vec& b) {
  return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
f32 dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

extern "C" {

void KPL_ShadowInitAllocData(void) { KPL_ObjAllocInit(&s_shadow_alloc, sizeof(KPL_Shadow), 4); }
KPL_ObjAllocData* KPL_ShadowGetAllocData(void) { return &s_shadow_alloc; }

// Returns null only when the shadow itself can't be allocated. The camera, texture or image
// descriptor may still be null in the result, and start render asserts on each of them.
KPL_Shadow* KPL_ShadowAlloc(void) {
  auto* s = static_cast<KPL_Shadow*>(KPL_ObjAlloc(&s_shadow_alloc));
  if (s == nullptr) return nullptr;
  memset(s, 0, sizeof *s);
  s->camera = KPL_CObjAlloc();
  KPL_TObj* t = KPL_TObjAlloc();
  s->texture = t;
  if (t != nullptr) {
    t->src = 0;
    t->wrap_s = GX_CLAMP;
    t->wrap_t = GX_CLAMP;
    t->flags = kShadowTextureFlags;
    u8* d = KPL_ImageDescAlloc();
    t->imagedesc = d;
    if (d != nullptr) {
      // A 1x1 placeholder size with no image yet. Activation passes the stored size to
      // KPL_ShadowSetSize, which asserts that both sides are above zero.
      put_be16(d + 4, 1);
      put_be16(d + 6, 1);
    }
  }
  // These map projected coordinates from -1..1 to texture coordinates 0..1, with T flipped because
  // texture rows run downwards: x = -1 gives 0, x = 1 gives 1, and y = 1 (the top) gives -0.5 +
  // 0.5 = 0.
  s->scaleS = 0.5f;
  s->scaleT = -0.5f;
  s->transS = 0.5f;
  s->transT = 0.5f;
  s->intensity = 0;
  if (s->camera != nullptr) {
    KPL_CObjSetViewportfx4(s->camera, 0, 256, 0, 256);
    KPL_CObjSetScissorx4(s->camera, 0, 256, 0, 256);
  }
  return s;
}

// Releases the image but keeps the descriptor and its stored size. The copy is destroyed while the
// address still belongs to this image, before the heap can hand the block out again.
void fn_801B06DC(KPL_Shadow* s) {
  void* image = image_of(s);
  GXDestroyCopyTex(image);
  const KPL_Engine* e = KPL_GetEngine();
  if (image != nullptr && e != nullptr && e->mem_handle_of != nullptr) {
    // The shadow stores only the address, so the heap handle is looked up from it; the block is
    // unlocked before it is freed.
    const u16 handle = e->mem_handle_of(image);
    if (e->mem_unlock != nullptr) e->mem_unlock(handle);
    if (e->mem_free != nullptr) e->mem_free(handle);
  }
  // A zero address marks the image as absent, which makes the size, activation and end render
  // paths allocate a new one.
  kpl::put_be32(image_desc(s), 0);
}

void KPL_ShadowSetSize(KPL_Shadow* s, u16 w, u16 h) {
  KPL_ASSERT_LINE(kShadowFile, __LINE__, s != nullptr, "shadow");
  KPL_ASSERT_LINE(kShadowFile, __LINE__, w > 0, "width > 0");
  KPL_ASSERT_LINE(kShadowFile, __LINE__, h > 0, "height > 0");
  // An existing image of the right size is kept with its contents; without an image, even an
  // unchanged size goes on to allocate.
  if (image_of(s) != nullptr && width_of(s) == w && height_of(s) == h) return;
  fn_801B06DC(s);
  // I4 stores 4 bits per texel in 8x8 blocks of 32 bytes, with each side rounded up to whole
  // blocks: 100x60 takes 13 * 8 blocks, or 3328 bytes.
  const u32 size = GXGetTexBufferSize(w, h, GX_TF_I4, GX_FALSE, 0);
  KPL_ASSERT_LINE(kShadowFile, __LINE__, size > 0, "size > 0");
  void* image = nullptr;
  const KPL_Engine* e = KPL_GetEngine();
  if (e != nullptr && e->mem_alloc_high != nullptr && e->mem_lock != nullptr) {
    // GX texture data must start on a 32-byte boundary. If allocation fails the address stays
    // null, so a later call with the same size tries again.
    const u16 handle = e->mem_alloc_high(size, 32);
    if (handle != 0) image = e->mem_lock(handle);
  }
  u8* d = image_desc(s);
  kpl::put_be32(d, kpl::addr32(image, kShadowFile, __LINE__));
  put_be16(d + 4, w);
  put_be16(d + 6, h);
  // The camera must render exactly the region that is copied out, so its viewport and scissor
  // follow the image size.
  KPL_CObjSetViewportfx4(s->camera, 0, w, 0, h);
  KPL_CObjSetScissorx4(s->camera, 0, w, 0, h);
}

// Sets the global copy source and format for this shadow's size. It must run after the size is
// settled and before end render, and again when shadows of different sizes take turns. R4 keeps
// the red channel in 4 bits, the same layout as the I4 image.
void KPL_ShadowInit(KPL_Shadow* s) {
  const u16 w = width_of(s);
  const u16 h = height_of(s);
  GXSetTexCopySrc(0, 0, w, h);
  GXSetTexCopyDst(w, h, GX_CTF_R4, GX_FALSE);
}

// Moves only the camera's eye. For an infinite light the position serves as a direction, so the
// interest must be set first: a light at (0, 30, 40) with distance 100 puts the eye at the
// interest plus (0, 60, 80).
void KPL_ShadowSetLight(KPL_Shadow* s, KPL_LObj* light, f32 distance) {
  Vec pos{};
  const u32 type = KPL_LObjGetType(light);
  if (type == LOBJ_INFINITE) {
    KPL_ASSERT_LINE(kShadowFile, __LINE__, distance > 0.0f, "distance > 0.0F");
    Vec at{};
    KPL_CObjGetInterest(s->camera, &at);
    KPL_LObjGetPosition(light, &pos);
    Vec dir{};
    unit(pos, &dir);
    const Vec eye{at.x + dir.x * distance, at.y + dir.y * distance, at.z + dir.z * distance};
    KPL_CObjSetEyePosition(s->camera, &eye);
  } else if (type & 2u) {
    KPL_LObjGetPosition(light, &pos);
    KPL_CObjSetEyePosition(s->camera, &pos);
  } else {
    KPL_ASSERT_LINE(kShadowFile, __LINE__, false, "0");
  }
}

// The list holds a reference on each joint, and a joint already listed is not added again, so one
// delete balances any number of adds.
void KPL_ShadowAddObject(KPL_Shadow* s, KPL_JObj* jobj) {
  if (jobj == nullptr) return;
  for (KPL_SList* n = s->objects; n != nullptr; n = n->next) {
    if (n->data == jobj) return;
  }
  s->objects = KPL_SListPrepend(s->objects, jobj);
  KPL_JObjRef(jobj);
}

void KPL_ShadowDeleteObject(KPL_Shadow* s, KPL_JObj* jobj) {
  // link points at whichever pointer leads to the current node, so removing the head needs no
  // special case. After a removal link stays put, because it already leads to the next node. A
  // null jobj empties the whole list.
  for (KPL_SList** link = &s->objects; *link != nullptr;) {
    KPL_SList* n = *link;
    if (jobj == nullptr || n->data == jobj) {
      // The joint is read from the node, so it must be released before the node is removed.
      KPL_JObjUnref(static_cast<KPL_JObj*>(n->data));
      *link = KPL_SListRemove(n);
      if (jobj != nullptr) return;
    } else {
      link = &n->next;
    }
  }
}

void KPL_ShadowSetActive(KPL_Shadow* s, BOOL active) {
  // Normalising makes any nonzero value compare equal to TRUE, so repeated activation doesn't
  // register the texture twice.
  const BOOL on = active ? TRUE : FALSE;
  if (s->active == on) return;
  s->active = on;
  if (on) {
    if (image_of(s) == nullptr) KPL_ShadowSetSize(s, width_of(s), height_of(s));
    KPL_MObjAddShadowTexture(s->texture);
  } else {
    KPL_MObjDeleteShadowTexture(s->texture);
  }
}

void KPL_ShadowSetDebug(u8 debug) { s_shadow_debug = debug; }

void KPL_ShadowStartRender(KPL_Shadow* s) {
  KPL_ASSERT_LINE(kShadowFile, __LINE__, s != nullptr, "shadow");
  KPL_ASSERT_LINE(kShadowFile, __LINE__, s->camera != nullptr, "shadow->camera");
  KPL_ASSERT_LINE(kShadowFile, __LINE__, s->texture != nullptr, "shadow->texture");
  KPL_ASSERT_LINE(kShadowFile, __LINE__, s->texture->imagedesc != nullptr, "shadow->texture->imagedesc");
  // With no casters it returns before the camera becomes current, so no matching
  // KPL_CObjEndCurrent is needed.
  if (s->objects == nullptr) return;
  const u32 w = width_of(s);
  const u32 h = height_of(s);
  KPL_CObjSetCurrent(s->camera);
  KPL_StateInitTev();
  KPL_SetupTevStageAll(&s_tev);
  KPL_StateSetNumTexGens();
  KPL_SetupPEMode(0, &s_pedesc);

  // The whole image is first painted white, which means unshadowed to the receivers.
  set_colour(255);
  GXSetScissor(0, 0, w, h);
  draw_background(s->camera);
  // Debug mode outlines the image: white on the outer 2 pixels, black on the next 2, then white
  // again inside.
  if (s_shadow_debug) {
    set_colour(0);
    GXSetScissor(2, 2, w - 4, h - 4);
    draw_background(s->camera);
    set_colour(255);
    GXSetScissor(4, 4, w - 8, h - 8);
    draw_background(s->camera);
  }
  set_colour(s->intensity);
  // Casters are kept 2 pixels from each edge; a 256-wide image allows columns 2 to 253. The
  // texture clamps, so receivers outside the image sample the border, and a caster touching it
  // would smear its shadow outwards.
  GXSetScissor(2, 2, w - 4, h - 4);
  for (KPL_SList* n = s->objects; n != nullptr; n = n->next) {
    // Casters share one flat colour and ignore depth, so their drawing order doesn't matter.
    KPL_JObjDispAll(static_cast<KPL_JObj*>(n->data), nullptr, KPL_TRSP_OPA | KPL_TRSP_TEXEDGE, KPL_RENDER_SHADOW);
  }
  KPL_CObjEndCurrent();
}

void KPL_ShadowEndRender(KPL_Shadow* s) {
  KPL_ASSERT_LINE(kShadowFile, __LINE__, s != nullptr, "shadow");
  if (image_of(s) == nullptr) KPL_ShadowSetSize(s, width_of(s), height_of(s));
  const u32 frame = pc_vi_heartbeat;
  if (KPL_ShadowLogFrame(frame)) {
    OSReport("[shadow] frame %u shadow %p image %p %ux%u casters %d\n", unsigned(frame), static_cast<void*>(s),
             image_of(s), unsigned(width_of(s)), unsigned(height_of(s)), s->objects != nullptr ? 1 : 0);
  }
  // GX_TRUE clears the copied region afterwards, so the silhouette doesn't remain in the frame
  // buffer for the next pass.
  GXCopyTex(image_of(s), GX_TRUE);
  GXPixModeSync();
  // The image is rewritten at the same address, so cached texels from the previous copy must be
  // dropped before receivers sample it.
  GXInvalidateTexAll();

  KPL_CObj* cam = s->camera;
  Mtx p;
  switch (KPL_CObjGetProjectionType(cam)) {
    case PROJ_FRUSTUM:
      C_MTXLightFrustum(p, KPL_CObjGetTop(cam), KPL_CObjGetBottom(cam), KPL_CObjGetLeft(cam), KPL_CObjGetRight(cam),
                        KPL_CObjGetNear(cam), s->scaleS, s->scaleT, s->transS, s->transT);
      break;
    case PROJ_ORTHO:
      C_MTXLightOrtho(p, KPL_CObjGetTop(cam), KPL_CObjGetBottom(cam), KPL_CObjGetLeft(cam), KPL_CObjGetRight(cam),
                      s->scaleS, s->scaleT, s->transS, s->transT);
      break;
    case PROJ_PERSPECTIVE:
      C_MTXLightPerspective(p, KPL_CObjGetFov(cam), KPL_CObjGetAspect(cam), s->scaleS, s->scaleT, s->transS, s->transT);
      break;
    default: KPL_ASSERT_LINE(kShadowFile, __LINE__, false, "0");
  }
  // Viewing comes first, then the light projection, so the matrix takes world-space positions to
  // texture coordinates. It is a snapshot: moving the camera afterwards needs another end render.
  C_MTXConcat(p, KPL_CObjGetViewingMtxPtr(cam), s->texture->mtx);
}

// The rectangle lies in the plane through the interest, at the eye's distance, so the light and
// interest must be set first.
void KPL_ShadowSetViewingRect(KPL_Shadow* s, f32 top, f32 bottom, f32 left, f32 right) {
  KPL_ASSERT_LINE(kShadowFile, __LINE__, s != nullptr, "shadow");
  KPL_CObj* cam = s->camera;
  const f32 d = KPL_CObjGetEyeDistance(cam);
  KPL_ASSERT_LINE(kShadowFile, __LINE__, d > 0.0f, "distance > 0.0F");
  switch (KPL_CObjGetProjectionType(cam)) {
    case PROJ_FRUSTUM: {
      // Frustum edges belong to the near plane, so the rectangle shrinks by similar triangles:
      // near 10, distance 200 and top 40 give 2.
      const f32 scale = KPL_CObjGetNear(cam) / d;
      KPL_ASSERT_LINE(kShadowFile, __LINE__, scale > 0.0f, "scale > 0.0F");
      KPL_CObjSetFrustum(cam, top * scale, bottom * scale, left * scale, right * scale);
      break;
    }
    case PROJ_ORTHO: KPL_CObjSetOrtho(cam, top, bottom, left, right); break;
    case PROJ_PERSPECTIVE: {
      // The camera's field of view is the full vertical angle in degrees, so the one that
      // frames the rectangle is twice the angle to its farther vertical edge, in degrees
      // (not the half angle to a horizontal edge in radians).
      const f32 half_w = fmaxf(fabsf(left), fabsf(right));
      const f32 half_h = fmaxf(fabsf(top), fabsf(bottom));
      KPL_CObjSetAspect(cam, half_w / half_h);
      KPL_CObjSetFov(cam, 2.0f * atan2f(half_h, d) * (180.0f / 3.14159265f));
      break;
    }
    default: KPL_ASSERT_LINE(kShadowFile, __LINE__, false, "0");
  }
}

// Starts an empty rectangle and builds the axes that later points are measured along: eye_vn into
// the view, right_v and up_v across it.
void KPL_ViewingRectInit(KPL_ViewingRect* r, const Vec* position, const Vec* interest, const Vec* up, s32 perspective) {
  KPL_ASSERT_LINE(kShadowFile, __LINE__, r != nullptr, "rect");
  r->origin = *position;
  r->eye_v = Vec{interest->x - position->x, interest->y - position->y, interest->z - position->z};
  unit(r->eye_v, &r->eye_vn);
  Vec up_n{};
  unit(*up, &up_n);
  r->right_v = cross(r->eye_vn, up_n);
  r->up_v = cross(r->right_v, r->eye_vn);
  r->distance = KPL_Sqrtf(dot(r->eye_v, r->eye_v));
  // The limits start inverted, so the first added rectangle replaces all four and
  // KPL_ViewingRectCheck reports 0 until then.
  r->top = -kFloatMax;
  r->right = -kFloatMax;
  r->bottom = kFloatMax;
  r->left = kFloatMax;
  r->perspective = perspective;
}

s32 KPL_ViewingRectCheck(const KPL_ViewingRect* r) {
  KPL_ASSERT_LINE(kShadowFile, __LINE__, r != nullptr, "rect");
  return r->top > r->bottom && r->right > r->left ? 1 : 0;
}

// Grows the limits by a rectangle centred on position, with edges given as signed offsets from it.
// In perspective everything is projected onto the interest plane, the same plane
// KPL_ShadowSetViewingRect expects: with distance 100, a point at depth 200 has its offsets and
// edges halved.
void KPL_ViewingRectAddRect(KPL_ViewingRect* r, const Vec* position, f32 top, f32 bottom, f32 left, f32 right) {
  KPL_ASSERT_LINE(kShadowFile, __LINE__, r != nullptr, "rect");
  KPL_ASSERT_LINE(kShadowFile, __LINE__, position != nullptr, "position");
  Vec v{position->x - r->origin.x, position->y - r->origin.y, position->z - r->origin.z};
  const f32 z = dot(v, r->eye_vn);
  Vec base{};
  if (r->perspective) {
    // A point level with or behind the eye has no projection, and the division below needs a
    // positive depth.
    if (z <= 0.0f) return;
    const f32 k = r->distance / z;
    v = Vec{v.x * k, v.y * k, v.z * k};
    top *= k;
    bottom *= k;
    left *= k;
    right *= k;
    base = r->eye_v;
  } else {
    // Without perspective the reference is the axis point at the same depth, leaving only the
    // sideways offset.
    base = Vec{r->eye_vn.x * z, r->eye_vn.y * z, r->eye_vn.z * z};
  }
  const Vec o{v.x - base.x, v.y - base.y, v.z - base.z};
  const f32 x = dot(r->right_v, o);
  const f32 y = dot(r->up_v, o);
  r->right = fmaxf(r->right, x + right);
  r->left = fminf(r->left, x + left);
  r->top = fmaxf(r->top, y + top);
  r->bottom = fminf(r->bottom, y + bottom);
}

void shadow_stripped_a_assert(f32 a) { KPL_ASSERT_LINE(kShadowFile, __LINE__, a > 0.0f, "a > 0.0F"); }
void shadow_stripped_radius_assert(f32 radius) {
  KPL_ASSERT_LINE(kShadowFile, __LINE__, radius > 0.0f, "radius > 0.0F");
}

BOOL KPL_ShadowLogFrame(u32 frame) {
  if (!s_log.read) {
    s_log.read = true;
    const char* v = getenv("VASK_SHADOW_LOG");
    // Both numbers are required: "100-200" logs frames 100 to 200 inclusive, while "100" alone
    // leaves logging off.
    s_log.on = v != nullptr && sscanf(v, "%u-%u", &s_log.lo, &s_log.hi) == 2;
  }
  return s_log.on && s_log.lo <= frame && frame <= s_log.hi ? TRUE : FALSE;
}

// Makes the next KPL_ShadowLogFrame call read the environment again.
void _KPL_ShadowForgetLogSetting(void) { s_log = LogSetting{}; }

}  // extern "C"
