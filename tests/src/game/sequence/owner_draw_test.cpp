// An owner drawn by itself for menus and scenes: its model, the running models of its
// playing sequences and the particles, group 0 before group 1 and pass by pass; and model
// 308's individual spot texture, made from the personality value and given back with the
// owner.
#include "kx/kx_model.h"
#include "sequence_fixture.h"

namespace {

using namespace seqtest;

class OwnerDraw : public SequenceFixture {};

TEST_F(OwnerDraw, GroupsThenPassesWithTheRunningModelsAndTheParticles) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  wazaSequenceOwnerSetVisibility(o, 1);
  // Two models: m1 starts at once, m2 only at tick 5; the sequence runs 8 ticks.
  place_sequence(
      5, {at_tick(2, model(3, Bytes(64, 2)), 0), at_tick(2, model(3, Bytes(64, 3)), 5), at_tick(1, value(0, 8), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  wazaSequenceSysStartWaza(o, 5, 4);
  WazaSequence* s = wazaSequenceGetWaza(o, 5, 4);
  ASSERT_NE(s, nullptr);
  auto* first = reinterpret_cast<WazaSequenceNode*>(uintptr_t(s->firstNode));
  ASSERT_NE(first, nullptr);
  // The carried model draws with the second group (the model flag 0x200).
  void* m1 = nullptr;
  for (auto* n = first; n != nullptr; n = reinterpret_cast<WazaSequenceNode*>(uintptr_t(n->next))) {
    if (n->kind == 2 && n->runtimeState == WAZA_NODE_RUNNING) m1 = reinterpret_cast<void*>(uintptr_t(n->model));
  }
  ASSERT_NE(m1, nullptr);
  ASSERT_EQ(name_of(m1), "m1");
  fn_800E3CC8(m1, 1);

  fakes().camera_active = true;
  fakes().calls.clear();
  wazaSequenceOwnerDraw(o);
  const std::vector<std::string> golden = {
      "apply m0",           "draw m0 0x10",       "particles 0x10 0",   "draw m0 0x1000",   "particles 0x1000 0",
      "draw m0 0x2000",     "particles 0x2000 0", "draw m1 0x10",       "particles 0x10 1", "draw m1 0x1000",
      "particles 0x1000 1", "draw m1 0x2000",     "particles 0x2000 1",
  };
  EXPECT_EQ(fakes().calls, golden) << "m2 has not started and is not drawn";

  // Without a camera to draw with, the particles are left out; without an owner, nothing.
  fakes().camera_active = false;
  fakes().calls.clear();
  wazaSequenceOwnerDrawAttached(s, 0x10, 1);
  EXPECT_EQ(fakes().calls, std::vector<std::string>{"draw m1 0x10"});
  fakes().calls.clear();
  wazaSequenceOwnerDraw(o);
  for (const std::string& c : fakes().calls) EXPECT_EQ(c.rfind("particles", 0), std::string::npos) << c;
  fakes().calls.clear();
  wazaSequenceOwnerDraw(nullptr);
  wazaSequenceOwnerDrawAttached(nullptr, 0x10, 0);
  EXPECT_TRUE(fakes().calls.empty());
}

TEST_F(OwnerDraw, Model308HasItsOwnSpotsUntilItIsReleased) {
  creature_row(308, 0x300);
  place(kOwnerGroup, 0x300, owner_file(0));
  fakes().calls.clear();
  auto* o = static_cast<WazaEffect*>(wazaSequenceVexlornCreate(308, 0x12345678u, 0));
  ASSERT_NE(o, nullptr);
  const std::string m = name_of(reinterpret_cast<void*>(uintptr_t(o->model)));
  EXPECT_NE(std::find(fakes().calls.begin(), fakes().calls.end(), "spots " + m + " 0x12345678"), fakes().calls.end());
  EXPECT_NE(o->spotTexture, 0u);
  fakes().calls.clear();
  wazaSequenceOwnerFree(o);
  EXPECT_NE(std::find(fakes().calls.begin(), fakes().calls.end(), "spots released " + m), fakes().calls.end());

  // Another model gets none; a failed set-up keeps the plain texture.
  WazaEffect* plain = creature(7);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->spotTexture, 0u);
  fakes().spots_fail = true;
  place(kOwnerGroup, 0x300, owner_file(0));  // the free gave its archive back
  auto* failed = static_cast<WazaEffect*>(wazaSequenceVexlornCreate(308, 1, 0));
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->spotTexture, 0u);
  EXPECT_TRUE(kxtest::logged("wazaSequenceVexlornCreate: model 308 keeps its plain texture"));
}

}  // namespace
