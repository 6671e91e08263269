// Fog objects and their range adjustment: descriptions, animation and the set-up that
// sends them to GX with the current camera's planes.
#include <string.h>

#include "kpl/cobj.h"
#include "kpl/state.h"
#include "kpl_internal.h"
#include "vask/bridge/video.h"
#include "pelorin/gx.h"
#include "pelorin/os_stubs.h"

extern "C" {
// Holds fog settings, lets curves change them and sends them to GX for the current camera. A fog
// comes from a 20-byte description and may hold a reference to an adjustment object with centre,
// width and matrix. Animation writes into these objects through fog_update and reaches the
// hardware only at the next KPL_FogSet, which needs a current camera unless the fog is null. The
// colour declared here goes with the call that turns fog off.
GXColor lbl_8047E720;
}

namespace {

constexpr const char* kFogFile = "src/kpl/fog";

u8 color_level(f32 v) {
  // Clamping comes first, since a curve can overshoot and the cast to a byte would not hold the
  // result. The fraction is cut, not rounded: 0.5 gives 127.
  const f32 c = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
  return static_cast<u8>(c * 255.0f);
}

void fog_release(KPL_Class* obj) {
  auto* fog = reinterpret_cast<KPL_Fog*>(obj);
  // The adjustment is reference counted, so only this fog's hold on it is given up, while the
  // animation is removed outright.
  KPL_ObjUnref(fog->fog_adj);
  fog->fog_adj = nullptr;
  KPL_AObjRemove(fog->aobj);
  fog->aobj = nullptr;
  kplObj.release(obj);
}

// The track number is the curve's obj_type; unknown tracks are ignored, and tracks 20 and 21 do
// nothing on a fog without an adjustment.
void fog_update(void* obj, u32 track, KPL_ObjData* value) {
  auto* fog = static_cast<KPL_Fog*>(obj);
  if (fog == nullptr) return;
  const f32 v = value->fv;
  switch (track) {
    case 1: fog->start = v; break;
    case 2: fog->end = v; break;
    case 5: fog->color.r = color_level(v); break;
    case 6: fog->color.g = color_level(v); break;
    case 7: fog->color.b = color_level(v); break;
    case 8: fog->color.a = color_level(v); break;
    case 20:
      if (fog->fog_adj != nullptr) {
        const s32 c = kpl::f2i(v);
        // The centre is an offset from the middle of a 640-wide screen, so 320 either way reaches
        // the edges; KPL_FogSet adds the 320 back.
        fog->fog_adj->center = static_cast<s16>(c < -320 ? -320 : c > 320 ? 320 : c);
      }
      break;
    case 21:
      if (fog->fog_adj != nullptr) {
        const s32 w = kpl::f2i(v);
        fog->fog_adj->width = static_cast<u16>(w < 0 ? 0 : w > 640 ? 640 : w);
      }
      break;
    default: break;
  }
}

void fog_info_init() {
  kplInitClassInfo(&kplFog.parent, &kplObj, KPL_CLASS_LIBRARY_NAME, "kpl_fog", sizeof(KPL_FogInfo), sizeof(KPL_Fog));
  kplFog.parent.release = fog_release;
  kplFog.update = fog_update;
}

void fogadj_info_init() {
  kplInitClassInfo(&kplFogAdj, &kplObj, KPL_CLASS_LIBRARY_NAME, "kpl_fogadj", sizeof(KPL_ClassInfo),
                   sizeof(KPL_FogAdj));
}

}  // namespace

extern "C" {

KPL_FogInfo kplFog = {{{fog_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr},
                      nullptr};
KPL_ClassInfo kplFogAdj = {{fogadj_info_init, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, 0},
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr,
                           nullptr};

KPL_Fog* KPL_FogAlloc(void) {
  auto* fog = static_cast<KPL_Fog*>(kplNew(&kplFog.parent));
  KPL_ASSERT_LINE(kFogFile, __LINE__, fog != nullptr, "fog");
  return fog;
}

// Without a description, start and end come from the depth range of the current viewport and the
// colour is white. The adjustment link at offset 4 is not handled here but in KPL_FogLoadDesc.
void KPL_FogInit(KPL_Fog* fog, const KPL_FogDesc* desc) {
  if (fog == nullptr) return;
  if (const u8* d = kpl::desc_ptr(desc, 20, "fog description")) {
    fog->type = kpl::be32(d);
    fog->start = kpl::bef(d + 8);
    fog->end = kpl::bef(d + 12);
    fog->color = GXColor{d[16], d[17], d[18], d[19]};
    return;
  }
  f32 vp[6];
  GXGetViewportv(vp);
  fog->type = 2;
  fog->start = vp[4];
  fog->end = vp[5];
  fog->color = GXColor{255, 255, 255, 255};
}

KPL_Fog* KPL_FogLoadDesc(const KPL_FogDesc* desc) {
  const u8* d = kpl::desc_ptr(desc, 20, "fog description");
  // A description is required here, unlike in KPL_FogInit, because its adjustment link is read
  // below.
  KPL_ASSERT_LINE(kFogFile, __LINE__, d != nullptr, "desc");
  KPL_Fog* fog = KPL_FogAlloc();
  KPL_FogInit(fog, desc);
  if (kpl::be32(d + 4) != 0) {
    fog->fog_adj = KPL_FogAdjLoadDesc(
        reinterpret_cast<const KPL_FogAdjDesc*>(kpl::desc(kpl::be32(d + 4), 72, "fog adjustment description")));
  }
  return fog;
}

KPL_FogAdj* KPL_FogAdjAlloc(void) {
  auto* adj = static_cast<KPL_FogAdj*>(kplNew(&kplFogAdj));
  KPL_ASSERT_LINE(kFogFile, __LINE__, adj != nullptr, "fogadj");
  return adj;
}

void KPL_FogAdjInit(KPL_FogAdj* adj, const KPL_FogAdjDesc* desc) {
  if (adj == nullptr) return;
  const u8* d = kpl::desc_ptr(desc, 72, "fog adjustment description");
  if (d == nullptr) {
    adj->flags = 0;
    adj->center = 0;
    adj->width = 0;
    memset(adj->mtx, 0, sizeof adj->mtx);
    return;
  }
  adj->flags = kpl::be32(d);
  adj->center = kpl::bes16(d + 4);
  adj->width = kpl::be16(d + 6);
  // The matrix follows the 8-byte header row by row: i = 6 reads offset 32 into mtx[1][2]. Sixteen
  // floats bring the description to 72 bytes.
  for (int i = 0; i < 16; ++i) adj->mtx[i / 4][i % 4] = kpl::bef(d + 8 + 4 * i);
}

// Returns an object even for an unreadable description; its flags are then 0, which makes
// KPL_FogSet switch the range adjustment off.
KPL_FogAdj* KPL_FogAdjLoadDesc(const KPL_FogAdjDesc* desc) {
  KPL_FogAdj* adj = KPL_FogAdjAlloc();
  KPL_FogAdjInit(adj, desc);
  return adj;
}

void KPL_FogSet(KPL_Fog* fog) {
  if (fog == nullptr) {
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, lbl_8047E720);
    return;
  }
  KPL_CObj* cobj = KPL_CObjGetCurrent();
  // GX needs the camera's near and far planes to work out the fog curve, so there is no fallback.
  if (cobj == nullptr) {
    OSReport("You must specify CObj first.\n");
    KPL_Panic(kFogFile, __LINE__, "You must specify CObj first.\n");
  }
  GXSetFog(static_cast<GXFogType>(fog->type), fog->start, fog->end, cobj->near, cobj->far, fog->color);
  KPL_FogAdj* adj = fog->fog_adj;
  // Each of the low three flag bits takes one value from the adjustment: 1 the centre, 2 the
  // width, 4 the matrix. Values whose bit is clear come from the viewport or projection, and with
  // all three clear no range adjustment is made.
  if (adj == nullptr || (adj->flags & 0x7u) == 0) {
    GXSetFogRangeAdj(0, 0, nullptr);
    return;
  }
  f32 vp[6];
  GXGetViewportv(vp);
  // The centre is scaled from 640 units to the viewport: -160 in a viewport 1280 wide starting at
  // 0 gives 160 * 1280 / 640 = 320.
  const u16 center = (adj->flags & 1u) ? static_cast<u16>(s32(vp[0] + f32(adj->center + 320) * vp[2] / 640.0f))
                                       : static_cast<u16>(s32(vp[0] + vp[2] / 2.0f));
  const u16 width = (adj->flags & 2u) ? adj->width : static_cast<u16>(s32(vp[2]));
  Mtx44 m;
  if (adj->flags & 4u) {
    memcpy(m, adj->mtx, sizeof m);
  } else {
    f32 p[7];
    GXGetProjectionv(p);
    // GX returns the projection as its type and six numbers, so the full matrix is put together
    // again from zeros.
    memset(m, 0, sizeof m);
    m[0][0] = p[1];
    m[1][1] = p[3];
    m[2][2] = p[5];
    m[2][3] = p[6];
    // Type 0 is perspective: the offsets multiply z and the -1 makes w equal to -z. In an
    // orthographic projection they are plain translations in the last column and w stays 1.
    if (p[0] == 0.0f) {
      m[0][2] = p[2];
      m[1][2] = p[4];
      m[3][2] = -1.0f;
    } else {
      m[0][3] = p[2];
      m[1][3] = p[4];
      m[3][3] = 1.0f;
    }
  }
  static GXFogAdjTable table;
  GXInitFogAdjTable(&table, width, m);
  GXSetFogRangeAdj(1, center, &table);
}

void KPL_FogAddAnim(KPL_Fog* fog, const KPL_AObjDesc* desc) {
  if (fog == nullptr) return;
  // The old animation is removed first, so a fog has at most one; the new one does not play until
  // it is requested.
  KPL_AObjRemove(fog->aobj);
  fog->aobj = KPL_AObjLoadDesc(desc);
}

void KPL_FogReqAnimByFlags(KPL_Fog* fog, u32 flags, f32 frame) {
  // Only bit 0x200 concerns fog; the 0x7FF that KPL_FogReqAnim passes includes it.
  if (fog != nullptr && (flags & 0x200u)) KPL_AObjReqAnim(fog->aobj, frame);
}

void KPL_FogReqAnim(KPL_Fog* fog, f32 frame) { KPL_FogReqAnimByFlags(fog, 0x7FF, frame); }

void KPL_FogInterpretAnim(KPL_Fog* fog) {
  // Passes fog_update itself rather than the update entry of the class table, so replacing that
  // entry does not affect this call.
  if (fog != nullptr) KPL_AObjInterpretAnim(fog->aobj, fog, fog_update);
}

}  // extern "C"
