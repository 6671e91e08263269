// A material's texture descriptions into texture stages on writer-made models: eight stages
// at most, in list order, with the ones beyond counted as dropped for the display object and
// the model, and no more than sixteen descriptions looked at.
#include <gtest/gtest.h>

#include "studio/core/model_test_support.h"

namespace {

using kpltest::DisplayList;
using modeltest::Builder;
using vask_test::Model;

uint16_t grey(int, int) { return 0xFFFF; }

// A model of one joint whose display object has a material of `n` texture descriptions,
// each naming an image of its own (4 x 4 RGB5A3, texels told apart by their first byte)
// when `distinct`, else all naming one.
std::vector<uint8_t> model_with_descriptions(int n, bool distinct) {
  Builder B;
  const int root = B.joint(-1, {});
  std::vector<uint32_t> tobjs;
  uint32_t shared = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t img = shared;
    if (distinct || shared == 0) {
      kpltest::Bytes texels = modeltest::rgb5a3(4, 4, grey);
      texels[0] = uint8_t(0x80 | i);
      img = kpltest::image(B.a, 4, 4, 5, texels);
      shared = img;
    }
    kpltest::TObj t;
    t.image = img;
    t.id = uint32_t(i);
    t.translate[0] = float(i);  // tells the stages apart: tu = -translate x
    tobjs.push_back(kpltest::tobj(B.a, t));
  }
  const kpltest::VtxAttr pos{modeltest::kPos, modeltest::kDirect, 1, modeltest::kF32, 0, 0, 0};
  DisplayList tri;
  tri.prim(modeltest::kTriangles, 3);
  for (int i = 0; i < 3; ++i) tri.f32(float(i)).f32(0).f32(0);
  B.dobj(root, B.material(tobjs), {B.pobj({pos}, tri)});
  return B.finish();
}

TEST(StudioModelMaterial, EightStagesInListOrderAndTheRestCountedAsDropped) {
  struct Case {
    int descriptions;
    bool distinct;
    int stages, dropped, textures;
  } cases[] = {
      {3, true, 3, 0, 3},   {8, true, 8, 0, 8},
      {9, true, 8, 1, 9},  // the ninth texture is decoded and used by no stage
      {10, true, 8, 2, 10}, {10, false, 8, 2, 1},  // one image: one texture for every stage
      {20, true, 8, 8, 16},  // only sixteen descriptions are looked at
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.descriptions << (c.distinct ? " distinct" : " shared"));
    Model m;
    ASSERT_TRUE(m.parse(model_with_descriptions(c.descriptions, c.distinct)));
    ASSERT_EQ(m->mesh_count, 1);
    const VaskMesh& me = m->meshes[0];
    EXPECT_EQ(me.stage_count, c.stages);
    for (int s = 0; s < me.stage_count; ++s) {
      EXPECT_FLOAT_EQ(me.stages[s].tu, -float(s)) << "stage " << s << " is description " << s;
      EXPECT_EQ(me.stages[s].texture, c.distinct ? s : 0) << "stage " << s;
    }
    EXPECT_EQ(me.texture, 0);
    EXPECT_EQ(m->texture_count, c.textures);
    EXPECT_EQ(m.in().dropped_stages, c.dropped);
    VaskModelSurvey survey;
    ASSERT_EQ(vask_model_survey(m.get(), &survey), 1);
    EXPECT_EQ(survey.dropped_stages, c.dropped);
  }
}

}  // namespace
