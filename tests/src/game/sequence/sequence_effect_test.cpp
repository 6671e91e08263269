// Effect entries of sequences: made by the effect loader when the file loads, their data
// filled from the owner when they start (the owner's model, joints by the selectors, the
// effect scale), their colour filter run on the owner's model, holding on a key that holds
// for ever, and the owner's own modulation colour given back at the stop.
#include "effect/effect_blocks.h"
#include "effect/kx_effect.h"
#include "sequence_fixture.h"

namespace {

using namespace seqtest;

class SequenceEffect : public SequenceFixture {
 protected:
  // An effect entry starting at tick 0 whose length slot 3 is filled from its content.
  static Entry effect_entry(Payload p) {
    Entry e = at_tick(4, std::move(p), 0);
    e.length_index = 3;
    return e;
  }
  WazaSequenceNode* first_node(WazaEffect* o, u32 id) {
    WazaSequence* s = wazaSequenceGetWaza(o, id, 4);
    return s != nullptr ? reinterpret_cast<WazaSequenceNode*>(uintptr_t(s->firstNode)) : nullptr;
  }
};

const FadeKey kRed = {{255, 0, 0, 255}, {0, 0, 255, 255}, 6};
const FadeKey kBlue = {{0, 0, 255, 255}, {0, 0, 0, 255}, 4};

TEST_F(SequenceEffect, AColourFilterIsMadeAtLoadAndRunsOnTheOwnersModel) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  wazaSequenceOwnerSetVisibility(o, 1);
  place_sequence(5, {effect_entry(fade(10, 2, {kRed, kBlue}))});
  fakes().calls.clear();
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  EXPECT_EQ(fakes().calls, std::vector<std::string>{"effect 1 made"});
  WazaSequenceNode* n = first_node(o, 5);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->u.effect.handle, 1u);
  EXPECT_EQ(n->u.effect.effectKind, 0);
  EXPECT_EQ(n->timing[2], 10) << "the empty length slot holds the keys' sum";
  fakes().effect_frames = 3;
  const std::vector<std::string> golden = {
      "play m0 0", "effect 1 start", "modulation m0 255,0,0,255",  // time 1: on the owner's model
      "frame 1",   "frame 2",        "frame 3",
      "frame 4",   "effect 1 ended", "modulation off m0",  // the effect ran out: the entry ends
      "frame 5",   "frame 6",        "frame 7",
      "frame 8",
      "frame 9",  // the lead ends at the owner's key time 1 (10 ticks)
  };
  EXPECT_EQ(play(o, 5), golden);
  auto* data = static_cast<EffectFilter*>(KXeffectGetData(1));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->modelCount, 1);
  EXPECT_EQ(data->models[0], o->model);
  EXPECT_EQ(data->keepModulation, 0);
  fakes().calls.clear();
  wazaSequenceSysStopWaza(o, 5, 4);
  EXPECT_EQ(fakes().calls, std::vector<std::string>{"effect 1 free"});
}

TEST_F(SequenceEffect, AFilterKeyThatHoldsForEverHoldsTheEntry) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  wazaSequenceOwnerSetVisibility(o, 1);
  const FadeKey hold = {{10, 20, 30, 255}, {10, 20, 30, 255}, -1};
  place_sequence(5, {effect_entry(fade(10, 2, {hold}))});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  wazaSequenceSysStartWaza(o, 5, 4);
  WazaSequenceNode* n = first_node(o, 5);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->runtimeState, WAZA_NODE_RUNNING);
  // The pool's update task would step the filter onto its key; the entry then holds.
  auto* data = static_cast<EffectFilter*>(KXeffectGetData(u16(n->u.effect.handle)));
  ASSERT_NE(data, nullptr);
  data->current = data->keys;
  wazaSequenceSysUpdate();
  EXPECT_EQ(n->runtimeState, WAZA_NODE_HOLDING);
}

TEST_F(SequenceEffect, AShinyOwnersModulationComesBackAtTheStop) {
  WazaEffect* o = creature(8, 0, true, true);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(wazaSequenceOwnerGetColorSwapActive(o), 1);
  wazaSequenceOwnerSetVisibility(o, 1);
  place_sequence(5, {effect_entry(fade(10, 2, {kRed}))});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  fakes().effect_frames = 1;
  const std::vector<std::string> calls = play(o, 5);
  auto* data = static_cast<EffectFilter*>(KXeffectGetData(1));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->keepModulation, 1);
  const u8 shiny[4] = {64, 127, 127, 255};
  EXPECT_EQ(memcmp(data->baseColour, shiny, 4), 0);
  const std::vector<std::string> want = {"play m0 0", "effect 1 start", "frame 1",
                                         "frame 2",   "effect 1 ended", "modulation colour m0 64,127,127,255"};
  ASSERT_GE(calls.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + long(want.size())), want)
      << "the filter leaves the shiny modulation on and gives its colour back";
}

TEST_F(SequenceEffect, StartsFillTheDataFromTheOwner) {
  // Size class 2 scales effects by 2; the owner's motion records name joint k at word k.
  BoltParams b;
  b.part = 5;
  struct Case {
    const char* name;
    Payload payload;
  } cases[] = {{"bolt on the joint of its part selector", bolt(12, b)},
               {"distortion on word 2 of the first record, its size scaled", warp(12, 1, 1.5f, 0.5f, 0.0f)},
               {"electron scaled", effect(2, 12)},
               {"aura on the owner's model", effect(10, 12)},
               {"a kind beyond the known ones makes nothing", effect(13, 12)}};
  WazaEffect* o = creature(7, 2);
  ASSERT_NE(o, nullptr);
  wazaSequenceOwnerSetVisibility(o, 1);
  std::vector<Entry> entries;
  for (Case& c : cases) entries.push_back(effect_entry(std::move(c.payload)));
  place_sequence(5, entries);
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  wazaSequenceSysStartWaza(o, 5, 4);
  std::vector<WazaSequenceNode*> nodes;
  for (WazaSequenceNode* n = first_node(o, 5); n != nullptr;
       n = reinterpret_cast<WazaSequenceNode*>(uintptr_t(n->next)))
    nodes.push_back(n);
  ASSERT_EQ(nodes.size(), 5u);
  auto data = [&](size_t i) { return KXeffectGetData(u16(nodes[i]->u.effect.handle)); };

  auto* bolt_data = static_cast<EffectBolt*>(data(0));
  ASSERT_NE(bolt_data, nullptr) << cases[0].name;
  EXPECT_EQ(bolt_data->joint, 5);
  EXPECT_EQ(bolt_data->modelGroup, o->resGroup);
  EXPECT_EQ(bolt_data->modelId, o->motionRes);
  EXPECT_EQ(nodes[0]->runtimeState, WAZA_NODE_DONE) << "a bolt without a texture fails to start";

  auto* warp_data = static_cast<EffectDistortion*>(data(1));
  ASSERT_NE(warp_data, nullptr) << cases[1].name;
  EXPECT_EQ(warp_data->joint, 2);
  EXPECT_EQ(warp_data->model, o->model);
  EXPECT_FLOAT_EQ(warp_data->speed, 3.0f);
  EXPECT_FLOAT_EQ(warp_data->recordSpeed, 1.5f) << "the file's size is kept for a later start";

  auto* electron = static_cast<EffectElectron*>(data(2));
  ASSERT_NE(electron, nullptr) << cases[2].name;
  EXPECT_FLOAT_EQ(electron->scale, 2.0f);
  EXPECT_EQ(electron->modelId, o->motionRes);

  auto* aura = static_cast<EffectAura*>(data(3));
  ASSERT_NE(aura, nullptr) << cases[3].name;
  EXPECT_EQ(aura->model, o->model);

  EXPECT_EQ(nodes[4]->u.effect.handle, 0u) << cases[4].name;
  EXPECT_EQ(nodes[4]->u.effect.effectKind, 13);
  EXPECT_EQ(nodes[4]->runtimeState, WAZA_NODE_DONE);
  EXPECT_TRUE(kxtest::logged("wazaSequenceUpdate: entry 0 (kind 4) failed to start"));
}

}  // namespace
