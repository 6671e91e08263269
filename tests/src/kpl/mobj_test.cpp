// Materials: a loaded description keeps its colours and always has the toon bit; each
// colour and alpha source compiles to its stages (a plain material colour is one stage
// reading TEV register 0); specular light appears only after a recompile; animation tracks;
// the shadow-texture list, which shadow-receiving materials take on only while compiled.
#include <gtest/gtest.h>
#include <math.h>
#include <unistd.h>

#include "kpl/mobj.h"
#include "kpl/state.h"
#include "kpl/tobj.h"
#include "kpl_scene_env.h"
#include "pelorin/gx.h"

u32 g_num_tev_stages = 0;
extern "C" void __real_GXSetNumTevStages(u8 n);
extern "C" void __wrap_GXSetNumTevStages(u8 n) {
  g_num_tev_stages = n;
  __real_GXSetNumTevStages(n);
}

namespace {

using kpltest::Archive;

class KplMaterial : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    kpltest::reset_archives();
  }
  void TearDown() override {
    KPL_MObjDeleteShadowTexture(nullptr);
    for (KPL_MObj* m : materials_) KPL_MObjRemove(m);
  }
  KPL_MObj* load(u32 render_mode, const uint8_t* pe = nullptr) {
    Archive a;
    kpltest::MObj d;
    d.render_mode = render_mode;
    d.mat = kpltest::material(a, {10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}, 0.5f, 12.0f);
    if (pe != nullptr) d.pe = kpltest::pe_desc(a, pe);
    const uint32_t at = kpltest::mobj(a, d);
    uint8_t* data = kpltest::parse(a);
    if (data == nullptr) return nullptr;
    KPL_MObj* m = KPL_MObjLoadDesc(reinterpret_cast<const KPL_MObjDesc*>(data + at));
    if (m != nullptr) materials_.push_back(m);
    return m;
  }
  static int stages(const KPL_MObj* m) {
    int n = 0;
    for (const KPL_TevDesc* d = m->tevdesc; d != nullptr; d = d->next) ++n;
    return n;
  }
  std::vector<KPL_MObj*> materials_;
};

TEST_F(KplMaterial, LoadKeepsColoursAndPixelEngineAndSetsTheToonBit) {
  const uint8_t pe[12] = {0x33, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  KPL_MObj* m = load(0x1, pe);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->rendermode, 0x1u | RM_TOON);
  EXPECT_EQ(m->mat->ambient.r, 10);
  EXPECT_EQ(m->mat->diffuse.g, 60);
  EXPECT_EQ(m->mat->specular.a, 120);
  EXPECT_EQ(m->mat->alpha, 0.5f);
  EXPECT_EQ(m->mat->shininess, 12.0f);
  ASSERT_NE(m->pe, nullptr);
  EXPECT_EQ(m->pe->flags, 0x33);
  EXPECT_EQ(m->pe->alpha_comp1, 11);
  EXPECT_EQ(m->tobj, nullptr);
  EXPECT_EQ(KPL_MObjLoadDesc(nullptr), nullptr);
  KPL_Material* fresh = KPL_MaterialAlloc();
  EXPECT_EQ(fresh->alpha, 1.0f);
  EXPECT_EQ(fresh->diffuse.r, 0);
  KPL_Free(fresh);
}

TEST_F(KplMaterial, PlainMaterialColourIsOneStageFromRegisterZero) {
  KPL_MObj* m = load(0x1);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(stages(m), 1);
  ASSERT_EQ(m->tevdesc->flags, 1u);
  const KPL_TevConf& c = m->tevdesc->u.tevconf;
  EXPECT_EQ(c.clr_a, u32(GX_CC_ZERO));
  EXPECT_EQ(c.clr_b, u32(GX_CC_ZERO));
  EXPECT_EQ(c.clr_c, u32(GX_CC_ZERO));
  EXPECT_EQ(c.clr_d, u32(GX_CC_C0));
  EXPECT_EQ(c.alpha_d, u32(GX_CA_A0));
  EXPECT_EQ(c.clr_out_reg, u32(GX_TEVPREV));
}

// Stage counts of the colour and alpha sources, lit or not (no textures).
TEST_F(KplMaterial, EachSourceCompilesToItsStages) {
  struct Case {
    u32 render_mode;
    int stages;
  };
  const Case cases[] = {
      {0x0, 1},  // material colour and alpha
      {0x2, 1},  // vertex colour and alpha
      {0x3, 1},  // both: vertex colour plus the diffuse constant
      {0x1 | 0x4000, 1},  // material colour, vertex alpha
      {0x1 | 0x6000, 1},  // material colour, vertex alpha times material alpha
      {RM_LIT | 0x1, 1},  // lit: the constant times the lit channel, one stage
      {RM_LIT | 0x2 | 0x4000, 2},  // lit vertex colour and alpha: the second channel's alpha first
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.render_mode);
    KPL_MObj* m = load(k.render_mode);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(stages(m), k.stages);
  }
}

TEST_F(KplMaterial, VertexColourReadsTheRasterisedColour) {
  KPL_MObj* m = load(0x2);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(stages(m), 1);
  const KPL_TevDesc* d = m->tevdesc;
  EXPECT_EQ(d->color, u32(GX_COLOR0A0));
  EXPECT_EQ(d->u.tevconf.clr_d, u32(GX_CC_RASC));
  EXPECT_EQ(d->u.tevconf.alpha_d, u32(GX_CA_RASA));
}

TEST_F(KplMaterial, LitMaterialColourIsTheConstantTimesTheChannel) {
  KPL_MObj* m = load(RM_LIT | 0x1);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(stages(m), 1);
  const KPL_TevDesc* d = m->tevdesc;
  EXPECT_EQ(d->color, u32(GX_COLOR0A0));
  EXPECT_EQ(d->u.tevconf.clr_a, u32(GX_CC_ZERO));
  EXPECT_EQ(d->u.tevconf.clr_b, u32(GX_CC_C0));
  EXPECT_EQ(d->u.tevconf.clr_c, u32(GX_CC_RASC));
  EXPECT_EQ(d->u.tevconf.clr_d, u32(GX_CC_ZERO));
}

TEST_F(KplMaterial, SpecularLightNeedsARecompile) {
  KPL_MObj* m = load(RM_LIT | 0x1);
  ASSERT_NE(m, nullptr);
  const int before = stages(m);
  KPL_MObjSetFlags(m, RM_SPECULAR);
  EXPECT_EQ(stages(m), before);
  KPL_MObjCompileTev(m);
  EXPECT_GT(stages(m), before);
  bool second_channel = false;
  for (const KPL_TevDesc* d = m->tevdesc; d != nullptr; d = d->next) second_channel |= d->color == GX_COLOR1A1;
  EXPECT_TRUE(second_channel);
  KPL_MObjClearFlags(m, RM_SPECULAR);
  EXPECT_EQ(KPL_MObjGetFlags(m) & RM_SPECULAR, 0u);
  EXPECT_EQ(KPL_MObjGetFlags(nullptr), 0u);
}

TEST_F(KplMaterial, TracksSetColoursAlphaAndReferences) {
  const uint8_t pe[12] = {};
  KPL_MObj* m = load(0x1, pe);
  ASSERT_NE(m, nullptr);
  struct Case {
    u32 track;
    f32 value;
  };
  for (const Case& k : {Case{1, 1.0f}, Case{5, 0.5f}, Case{9, 2.0f}, Case{10, 0.25f}, Case{11, 1.0f}, Case{12, -1.0f},
                        Case{13, 0.2f}, Case{14, 1.0f}}) {
    KPL_ObjData v;
    v.fv = k.value;
    kplMObj.update(m, k.track, &v);
  }
  EXPECT_EQ(m->mat->ambient.r, 255);
  EXPECT_EQ(m->mat->diffuse.g, 127);
  EXPECT_EQ(m->mat->specular.b, 255);  // clamped to 1
  EXPECT_EQ(m->mat->alpha, 0.75f);  // a transparency of 0.25
  EXPECT_EQ(m->pe->ref0, 255);
  EXPECT_EQ(m->pe->ref1, 0);
  EXPECT_EQ(m->pe->dst_alpha, 51);
  KPL_ObjData v;
  v.fv = 0.5f;
  kplMObj.update(nullptr, 1, &v);  // nothing
}

TEST_F(KplMaterial, SetUpLoadsTheMaterialColours) {
  KPL_MObj* m = load(0x1);
  ASSERT_NE(m, nullptr);
  KPL_StateInvalidate(0xFFFFFFFFu);
  g_num_tev_stages = 0;
  KPL_MObjSetup(m, m->rendermode);
  EXPECT_EQ(lbl_80465710.diffuse.r, 50);
  EXPECT_EQ(lbl_80465710.ambient.b, 30);
  EXPECT_EQ(g_num_tev_stages, 1u);
  KPL_MObjUnset(m, m->rendermode);
}

// The material alpha becomes a byte: below 0 and not a number read as 0 (a transparency
// track of NaN leaves the material's alpha NaN), above 1 as 255.
TEST_F(KplMaterial, TheAlphaByteOfANanAlphaIsZero) {
  struct Case {
    f32 alpha;
    u8 byte;
  };
  for (const Case& c : {Case{-1.0f, 0}, Case{0.5f, 127}, Case{2.0f, 255}, Case{NAN, 0}, Case{-NAN, 0}}) {
    volatile f32 alpha = c.alpha;  // no folding: the conversion runs as the game's would
    lbl_80465710.alpha = 99;
    KPL_SetMaterialColor({}, {}, {}, alpha);
    EXPECT_EQ(lbl_80465710.alpha, c.byte) << c.alpha;
  }
  KPL_MObj* m = load(0x1);
  ASSERT_NE(m, nullptr);
  KPL_ObjData v;
  v.fv = NAN;
  kplMObj.update(m, 10, &v);
  KPL_StateInvalidate(0xFFFFFFFFu);
  lbl_80465710.alpha = 99;
  KPL_MObjSetup(m, m->rendermode);
  EXPECT_EQ(lbl_80465710.alpha, 0);
  KPL_MObjUnset(m, m->rendermode);
}

TEST_F(KplMaterial, ShadowTexturesAreListedOnceAndJoinShadowMaterialsOnlyWhileCompiled) {
  Archive a;
  kpltest::TObj td;
  td.image = kpltest::image(a, 4, 4, GX_TF_I8, kpltest::Bytes(16, 1));
  const uint32_t own_desc = kpltest::tobj(a, td);
  const uint32_t shadow_desc = kpltest::tobj(a, td);
  kpltest::MObj d;
  d.render_mode = 0x1 | RM_SHADOW;
  d.tobj = own_desc;
  d.mat = kpltest::material(a, {}, {}, {}, 1.0f, 0.0f);
  const uint32_t md = kpltest::mobj(a, d);
  uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  KPL_TObj* first = KPL_TObjLoadDesc(reinterpret_cast<const KPL_TObjDesc*>(data + shadow_desc));
  KPL_TObj* second = KPL_TObjLoadDesc(reinterpret_cast<const KPL_TObjDesc*>(data + shadow_desc));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  KPL_MObjAddShadowTexture(first);
  KPL_MObjAddShadowTexture(second);
  KPL_MObjAddShadowTexture(first);
  EXPECT_EQ(second->next, first);  // newest first, the first kept once
  EXPECT_EQ(first->next, nullptr);

  KPL_MObj* m = KPL_MObjLoadDesc(reinterpret_cast<const KPL_MObjDesc*>(data + md));
  ASSERT_NE(m, nullptr);
  materials_.push_back(m);
  KPL_TObj* own = KPL_MObjGetTObj(m);
  ASSERT_NE(own, nullptr);
  // Compiled with the shadows attached: they took maps after the material's own texture.
  EXPECT_EQ(own->id, 0);
  EXPECT_EQ(second->id, 1);
  EXPECT_EQ(first->id, 2);
  EXPECT_EQ(own->next, nullptr);  // detached again
  KPL_MObjSetup(m, m->rendermode);
  EXPECT_EQ(own->next, nullptr);
  KPL_MObjUnset(m, m->rendermode);

  KPL_MObjDeleteShadowTexture(second);
  EXPECT_EQ(second->next, nullptr);
  KPL_MObjAddShadowTexture(second);
  KPL_MObjDeleteShadowTexture(nullptr);
  EXPECT_EQ(second->next, nullptr);
  EXPECT_EQ(first->next, nullptr);
  KPL_TObjRemove(first);
  KPL_TObjRemove(second);
}

class KplMaterialDeathTest : public KplMaterial {};

TEST_F(KplMaterialDeathTest, ADefaultClassOutsideTheMaterialsStops) {
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_MObjSetDefaultClass(&kplObj);
      },
      "kplIsDescendantOf");
}

TEST_F(KplMaterialDeathTest, ANullShadowTextureStops) {
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_MObjAddShadowTexture(nullptr);
      },
      "assertion \"tobj\" failed");
}

}  // namespace
