// The scene graph's answers to frame smoothing: a piece's root joint and its matrix slots by
// the polygon's kind.
#include <gtest/gtest.h>

#include "smooth/smooth_services.h"
#include "kpl/types.h"

namespace {

TEST(SmoothServices, APieceNamesItsModelsRootJoint) {
  KPL_JObj root{}, arm{}, hand{};
  arm.parent = &root;
  hand.parent = &arm;
  KPL_PObj rigid{};
  const void* found = nullptr;
  EXPECT_EQ(pc_smooth_model_info(&hand, &rigid, &found), 1);
  EXPECT_EQ(found, &root);
  EXPECT_EQ(pc_smooth_model_info(&root, nullptr, &found), 0);  // the end of a model's draws
  EXPECT_EQ(found, &root);
  EXPECT_EQ(pc_smooth_model_info(nullptr, &rigid, &found), 1);
  EXPECT_EQ(found, nullptr);

  // A chain that loops back is followed only so far.
  KPL_JObj a{}, b{};
  a.parent = &b;
  b.parent = &a;
  found = nullptr;
  EXPECT_EQ(pc_smooth_model_info(&a, nullptr, &found), 0);
  EXPECT_TRUE(found == &a || found == &b);
}

TEST(SmoothServices, TheSlotsFollowThePolygonsKind) {
  KPL_JObj joint{};
  KPL_SList lists[12]{};
  for (int i = 0; i + 1 < 12; ++i) lists[i].next = &lists[i + 1];
  struct Case {
    uint16_t flags;
    int envelopes;  // -1: a joint in the union
    int slots;
  } cases[] = {
      {POBJ_SKIN, 0, 1},     {POBJ_SKIN, -1, 3},         {POBJ_SHAPEANIM, 0, 1}, {POBJ_ENVELOPE, 0, 0},
      {POBJ_ENVELOPE, 3, 7}, {POBJ_ENVELOPE, 12, 0x3FF}, {0x3000, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", envelopes " << c.envelopes);
    KPL_PObj p{};
    p.flags = c.flags;
    if (c.envelopes < 0) {
      p.u.jobj = &joint;
    } else if (c.envelopes > 0) {
      lists[c.envelopes - 1].next = nullptr;
      p.u.envelope_list = &lists[0];
    }
    const void* root = nullptr;
    EXPECT_EQ(pc_smooth_model_info(&joint, &p, &root), c.slots);
    if (c.envelopes > 0 && c.envelopes < 12) lists[c.envelopes - 1].next = &lists[c.envelopes];
  }
}

}  // namespace
