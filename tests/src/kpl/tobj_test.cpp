// Textures: maps and coordinates per set-up (toon and bump textures take theirs last), the
// mirrored t shift of the texture matrix, palettes matched by record rather than by size,
// the filters palette and unmipmapped images load with, the blend modes that leave the result
// alone, image animation keeping the image on an empty entry, the projected-shadow trace, and
// the matrix-index stop.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kpl/cobj.h"
#include "kpl/mobj.h"
#include "kpl/shadow.h"
#include "kpl/tobj.h"
#include "kpl_scene_env.h"
#include "pelorin/gx.h"
#include "vask/bridge/video.h"

std::vector<u32> g_tlut_loads;
std::vector<u32> g_min_filters;

extern "C" void __real_GXLoadTlut(const GXTlutObj* obj, u32 idx);
extern "C" void __wrap_GXLoadTlut(const GXTlutObj* obj, u32 idx) {
  g_tlut_loads.push_back(idx);
  __real_GXLoadTlut(obj, idx);
}
extern "C" void __real_GXInitTexObjLOD(GXTexObj*, GXTexFilter, GXTexFilter, f32, f32, f32, GXBool, GXBool,
                                       GXAnisotropy);
extern "C" void __wrap_GXInitTexObjLOD(GXTexObj* o, GXTexFilter min, GXTexFilter mag, f32 a, f32 b, f32 c, GXBool d,
                                       GXBool e, GXAnisotropy f) {
  g_min_filters.push_back(u32(min));
  __real_GXInitTexObjLOD(o, min, mag, a, b, c, d, e, f);
}

namespace {

using kpltest::Archive;
using kpltest::Bytes;

class KplTexture : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    kpltest::reset_archives();
    g_tlut_loads.clear();
    g_min_filters.clear();
  }
  void TearDown() override {
    KPL_TObjSetup(nullptr);
    KPL_TObjRemoveAll(list_);
  }
  // Loads a chain of texture descriptions (written front to back).
  KPL_TObj* load(Archive& a, std::vector<kpltest::TObj> descs) {
    uint32_t next = 0;
    for (auto it = descs.rbegin(); it != descs.rend(); ++it) {
      it->next = next;
      next = kpltest::tobj(a, *it);
    }
    uint8_t* data = kpltest::parse(a);
    if (data == nullptr) return nullptr;
    list_ = KPL_TObjLoadDesc(reinterpret_cast<const KPL_TObjDesc*>(data + next));
    return list_;
  }
  static std::vector<KPL_TObj*> items(KPL_TObj* list) {
    std::vector<KPL_TObj*> v;
    for (KPL_TObj* t = list; t != nullptr; t = t->next) v.push_back(t);
    return v;
  }
  KPL_TObj* list_ = nullptr;
};

TEST_F(KplTexture, MapsGoToPlainTexturesFirstThenBumpAndToon) {
  struct Case {
    std::vector<u32> flags;
    std::vector<s32> maps;
    s32 coords;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7}, 8},
      {{0, 0, 0, 0, 0, 0, 0, 0, TEX_COORD_TOON}, {0, 1, 2, 3, 4, 5, 6, 255, 7}, 8},
      {{0, 0, 0, 0, 0, 0, TEX_BUMP, TEX_COORD_TOON}, {0, 1, 2, 3, 4, 255, 5, 6}, 8},
      {{0, TEX_BUMP, 0}, {0, 2, 1}, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags.size());
    Archive a;
    std::vector<kpltest::TObj> descs(k.flags.size());
    for (size_t i = 0; i < descs.size(); ++i) descs[i].flags = k.flags[i];
    KPL_TObj* list = load(a, descs);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(KPL_TObjAssignResources(list), k.coords);
    const auto ts = items(list);
    ASSERT_EQ(ts.size(), k.maps.size());
    for (size_t i = 0; i < ts.size(); ++i) EXPECT_EQ(ts[i]->id, k.maps[i]) << i;
    KPL_TObjRemoveAll(list_);
    list_ = nullptr;
  }
}

TEST_F(KplTexture, BumpTakesTwoCoordinatesAfterThePlainOnes) {
  Archive a;
  KPL_TObj* list = load(a, {{}, {}, {}});
  ASSERT_NE(list, nullptr);
  list->next->flags |= TEX_BUMP;
  EXPECT_EQ(KPL_TObjAssignResources(list), 4);
  EXPECT_EQ(list->coord, 0);
  EXPECT_EQ(list->next->next->coord, 1);
  EXPECT_EQ(list->next->coord, 2);
  EXPECT_EQ(list->next->mtxid, s32(GX_TEXMTX9));
  EXPECT_EQ(list->mtxid, s32(GX_PTTEXMTX0));
  EXPECT_EQ(list->next->next->mtxid, s32(GX_PTTEXMTX0 + 3));
}

TEST_F(KplTexture, MirroredTShiftsByOneImage) {
  Archive a;
  kpltest::TObj d;
  d.scale[1] = 0.5f;
  d.repeat_t = 2;
  d.translate[1] = 0.25f;
  KPL_TObj* list = load(a, {d, d});
  ASSERT_NE(list, nullptr);
  list->wrap_t = GX_MIRROR;
  kplTObj.make_mtx(list);
  kplTObj.make_mtx(list->next);
  // y scale 2 / 0.5 = 4; translation −(0.25 + 0.5 / 2) mirrored, −0.25 not.
  EXPECT_NEAR(list->mtx[1][1], 4.0f, 1e-6f);
  EXPECT_NEAR(list->mtx[1][3], 4.0f * -0.5f, 1e-6f);
  EXPECT_NEAR(list->next->mtx[1][3], 4.0f * -0.25f, 1e-6f);
}

TEST_F(KplTexture, PalettesAreMatchedByRecordNotBySize) {
  Archive a;
  const uint32_t texels = kpltest::image(a, 8, 8, GX_TF_C8, Bytes(64, 1));
  const uint32_t lut_a = a.reserve(512, 32);
  const uint32_t lut_b = a.reserve(512, 32);
  const uint32_t pal_a = kpltest::tlut_desc(a, lut_a, GX_TL_RGB565, 0, 256);
  const uint32_t pal_b = kpltest::tlut_desc(a, lut_b, GX_TL_RGB565, 0, 256);
  kpltest::TObj t1, t2, t3, t4;
  t1.image = t2.image = t3.image = t4.image = texels;
  t1.tlut = pal_a;
  t2.tlut = pal_b;  // same size, other colours: its own name
  t3.tlut = pal_a;  // the same palette again: no second load
  const uint32_t direct = kpltest::image(a, 8, 8, GX_TF_I8, Bytes(64, 1));
  t4.image = direct;
  KPL_TObj* list = load(a, {t1, t2, t3, t4});
  ASSERT_NE(list, nullptr);
  KPL_TObjSetup(list);
  ASSERT_EQ(g_tlut_loads.size(), 2u);
  EXPECT_EQ(g_tlut_loads[0], u32(GX_TLUT0));
  EXPECT_EQ(g_tlut_loads[1], u32(GX_TLUT1));
  // Trilinear without mipmaps is linear; for palette images trilinear would be nearest-mip.
  ASSERT_EQ(g_min_filters.size(), 4u);
  for (u32 f : g_min_filters) EXPECT_EQ(f, u32(GX_LINEAR));
  EXPECT_EQ(_KPL_TObjGetCurrentByType(nullptr, TEX_COORD_UV), list);
  EXPECT_EQ(_KPL_TObjGetCurrentByType(list, TEX_COORD_UV), list->next);
  EXPECT_EQ(_KPL_TObjGetCurrentByType(nullptr, TEX_COORD_SHADOW), nullptr);
}

TEST_F(KplTexture, PaletteImagesWithMipmapsDropTheSecondMipFilter) {
  Archive a;
  const uint32_t texels = a.reserve(128, 32);
  const uint32_t id = a.reserve(24);
  a.ptr(id, texels);
  a.u16(id + 4, 8);
  a.u16(id + 6, 8);
  a.u32(id + 8, GX_TF_C8);
  a.u32(id + 12, 1);
  kpltest::TObj t;
  t.image = id;
  t.tlut = kpltest::tlut_desc(a, a.reserve(32, 32), GX_TL_RGB565, 0, 16);
  KPL_TObj* list = load(a, {t});
  ASSERT_NE(list, nullptr);
  KPL_TObjSetup(list);
  ASSERT_EQ(g_min_filters.size(), 1u);
  EXPECT_EQ(g_min_filters[0], u32(GX_LIN_MIP_NEAR));
}

// An archive's image and palette descriptions name data in the archive. An image that does
// not lie whole inside one is not loaded (no texture object is made of it); a palette
// outside is no palette. What the program made itself is not asked.
TEST_F(KplTexture, ImagesAndPalettesOutsideTheArchiveAreNotRead) {
  alignas(32) static uint8_t outside[4096];
  const uint32_t outsideAt = uint32_t(reinterpret_cast<uintptr_t>(outside));
  struct Case {
    const char* what;
    bool loaded;
  };
  for (const Case& c : {Case{"inside", true}, Case{"outside", false}, Case{"past the end", false}}) {
    SCOPED_TRACE(c.what);
    kpltest::reset_archives();
    g_min_filters.clear();
    Archive a;
    const uint32_t texels = a.reserve(64, 32);
    const uint32_t id = a.reserve(24);
    if (std::string(c.what) == "outside") {
      a.u32(id, outsideAt);  // not relocated: an address no archive holds
    } else {
      a.ptr(id, texels);
    }
    const uint16_t side = std::string(c.what) == "past the end" ? 64 : 8;  // 64 x 64 I8 needs 4096 bytes
    a.u16(id + 4, side);
    a.u16(id + 6, side);
    a.u32(id + 8, GX_TF_I8);
    kpltest::TObj t;
    t.image = id;
    KPL_TObj* list = load(a, {t});
    ASSERT_NE(list, nullptr);
    KPL_TObjSetup(list);
    EXPECT_EQ(g_min_filters.size(), c.loaded ? 1u : 0u);
    KPL_TObjSetup(nullptr);
    KPL_TObjRemoveAll(list_);
    list_ = nullptr;
  }
  // A palette whose entries lie outside.
  kpltest::reset_archives();
  Archive a;
  kpltest::TObj t;
  t.image = kpltest::image(a, 8, 8, GX_TF_C8, Bytes(64, 1));
  const uint32_t pal = a.reserve(16);
  a.u32(pal, outsideAt);
  a.u32(pal + 4, GX_TL_RGB565);
  a.u16(pal + 12, 256);
  t.tlut = pal;
  KPL_TObj* list = load(a, {t});
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->tlut, nullptr);
  EXPECT_EQ(list->tlut->lut, nullptr);
  // The image a program made itself is loaded wherever it lies.
  u8* made = KPL_ImageDescAlloc();
  made[0] = u8(outsideAt >> 24), made[1] = u8(outsideAt >> 16), made[2] = u8(outsideAt >> 8), made[3] = u8(outsideAt);
  made[5] = 8, made[7] = 8;  // 8 x 8
  made[11] = GX_TF_I8;
  list->imagedesc = made;
  g_min_filters.clear();
  KPL_TObjSetup(list);
  EXPECT_EQ(g_min_filters.size(), 1u);
  KPL_TObjSetup(nullptr);
  list->imagedesc = nullptr;
  KPL_ImageDescFree(made);
}

// A palette number from an animation past the texture's palette table leaves it its own
// palette.
TEST_F(KplTexture, APaletteNumberPastTheTableDrawsWithTheOwnPalette) {
  Archive a;
  kpltest::TObj t;
  t.image = kpltest::image(a, 8, 8, GX_TF_C8, Bytes(64, 1));
  t.tlut = kpltest::tlut_desc(a, a.reserve(512, 32), GX_TL_RGB565, 0, 256);
  KPL_TObj* list = load(a, {t});
  ASSERT_NE(list, nullptr);
  // A table of one palette; behind its end lies what a read past it would take: a large
  // palette, which would load under a big palette name.
  auto** table = static_cast<KPL_Tlut**>(KPL_MemAlloc(8 * sizeof(KPL_Tlut*)));
  KPL_Tlut* behind = KPL_TlutAlloc();
  behind->n_entries = 1024;
  table[0] = KPL_TlutAlloc();
  table[1] = nullptr;
  for (int i = 2; i < 8; ++i) table[i] = behind;
  list->tluttbl = table;
  KPL_ObjData v;
  v.fv = 5.0f;
  kplTObj.update(list, 10, &v);
  EXPECT_EQ(list->tlut_no, 5);
  KPL_TObjSetup(list);
  ASSERT_EQ(g_tlut_loads.size(), 1u);
  EXPECT_EQ(g_tlut_loads[0], u32(GX_TLUT0));  // the own palette of 256 entries
  KPL_TObjSetup(nullptr);
  KPL_TlutRemove(behind);
}

TEST_F(KplTexture, BlendModesSixAndFiveLeaveTheResultAlone) {
  Archive a;
  kpltest::TObj d;
  d.flags = (6u << 16) | (5u << 20) | TEX_LIGHTMAP_DIFFUSE;
  KPL_TObj* t = load(a, {d});
  ASSERT_NE(t, nullptr);
  KPL_TExp* list = nullptr;
  KPL_TExp* prev = KPL_TExpTev(&list);
  KPL_TExp* colour = prev;
  KPL_TExp* alpha = prev;
  kplTObj.make_texp(t, TEX_LIGHTMAP_DIFFUSE, 0, &colour, &alpha, &list);
  ASSERT_NE(colour, prev);
  EXPECT_EQ(colour->tev.c_in[3].exp, prev);
  EXPECT_EQ(colour->tev.a_in[3].exp, prev);
  EXPECT_EQ(colour->tev.c_in[1].exp, nullptr);
  KPL_TExpFreeList(list, KPL_TE_ALL, 1);
}

TEST_F(KplTexture, ImageTrackKeepsTheImageOnAnEmptyEntry) {
  Archive a;
  const uint32_t img1 = kpltest::image(a, 4, 4, GX_TF_I8, Bytes(16, 1));
  const uint32_t img2 = kpltest::image(a, 4, 4, GX_TF_I8, Bytes(16, 2));
  const uint32_t table = a.reserve(12);
  a.ptr(table, img2);  // entry 1 stays 0
  a.ptr(table + 8, img1);
  kpltest::TObj d;
  d.image = img1;
  const uint32_t anim = a.reserve(24);
  a.u32(anim + 4, 7);
  a.ptr(anim + 12, table);
  a.u16(anim + 20, 3);
  d.id = 7;
  KPL_TObj* t = load(a, {d});
  ASSERT_NE(t, nullptr);
  const u8* first = t->imagedesc;
  KPL_TObjAddAnim(t, reinterpret_cast<const KPL_TexAnim*>(t->imagedesc - img1 + anim));
  ASSERT_NE(t->imagetbl, nullptr);
  KPL_ObjData v;
  v.fv = 0.0f;
  kplTObj.update(t, 1, &v);
  EXPECT_EQ(t->imagedesc, first - img1 + img2);
  v.fv = 1.0f;
  kplTObj.update(t, 1, &v);
  EXPECT_EQ(t->imagedesc, first - img1 + img2);  // kept
  v.fv = 2.0f;
  kplTObj.update(t, 1, &v);
  EXPECT_EQ(t->imagedesc, first);
}

// Each projected-shadow texture set up on a frame of the window prints its line, with the
// texture's matrix slot and the camera its matrix was made from.
TEST_F(KplTexture, TheShadowTraceShowsProjectedShadowTexturesOfItsFrames) {
  Archive a;
  kpltest::TObj d;
  d.image = kpltest::image(a, 8, 8, GX_TF_I8, Bytes(64, 1));
  d.flags = TEX_COORD_SHADOW;
  KPL_TObj* t = load(a, {d});
  ASSERT_NE(t, nullptr);
  KPL_CObj* cam = KPL_CObjAlloc();
  ASSERT_TRUE(KPL_CObjSetCurrent(cam));
  setenv("VASK_SHADOW_LOG", "10-20", 1);
  _KPL_ShadowForgetLogSetting();
  std::string out;
  for (u32 frame : {9u, 10u, 20u, 21u}) {
    pc_vi_heartbeat = frame;
    testing::internal::CaptureStdout();
    KPL_TObjSetup(t);
    out += testing::internal::GetCapturedStdout();
  }
  unsetenv("VASK_SHADOW_LOG");
  _KPL_ShadowForgetLogSetting();
  KPL_CObjEndCurrent();
  KPL_ObjUnref(cam);
  char head[96];
  snprintf(head, sizeof head, "[shadowtex] frame 10 cobj %p tobj %p id 64 stale ", static_cast<void*>(cam),
           static_cast<void*>(t));
  EXPECT_NE(out.find(head), std::string::npos) << out;
  EXPECT_NE(out.find("[shadowtex] frame 20 "), std::string::npos);
  EXPECT_EQ(out.find("frame 9 "), std::string::npos);
  EXPECT_EQ(out.find("frame 21 "), std::string::npos);
  EXPECT_NE(out.find(" / "), std::string::npos);
  EXPECT_NE(out.find(" view-t "), std::string::npos);
}

TEST_F(KplTexture, MatrixIndicesAndCoordinateSources) {
  EXPECT_EQ(KPL_Index2TexMtx(0), u32(GX_TEXMTX0));
  EXPECT_EQ(KPL_Index2TexMtx(9), u32(GX_TEXMTX9));
  EXPECT_EQ(KPL_Index2TexMtx(10), u32(GX_IDENTITY));
  EXPECT_EQ(KPL_TexCoordID2TexGenSrc(2), u32(GX_TG_TEXCOORD0 + 2));
  EXPECT_EQ(KPL_Index2TexMap(7), 7u);
}

class KplTextureDeathTest : public KplTexture {};

TEST_F(KplTextureDeathTest, AMatrixIndexPastTheHardwareStops) {
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_Index2TexMtx(11);
      },
      "texmtx index exceed hardware limit \\(11\\)");
}

}  // namespace
