// A busy scene stepped for many frames ends in exactly the state it always has: every
// field of every particle, in list order after the sort, and the shared random draws, are
// folded into one digest taken from the interpreter as it stood before its fast paths
// (the colour freeze on whole colours, a colour's operands read with one bound check, the
// next particle fetched ahead). A change in any bit of any particle changes the digest.
#include <string.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "kpl/mtx.h"
#include "particle/particle.h"
#include "particle/ps_generator.h"
#include "particle/ps_interpret.h"
#include "particle_fixture.h"

namespace {

using namespace ptcltest;

struct Digest {
  u64 h = 1469598103934665603ull;
  template <typename T>
  void add(const T& v) {
    unsigned char b[sizeof(T)];
    memcpy(b, &v, sizeof(T));
    for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
  }
};

void fold(Digest& d, const KPL_Particle* p) {
  d.add(p->kind), d.add(p->bank), d.add(p->texGroup), d.add(p->poseNum), d.add(p->palNum);
  d.add(p->sizeCount), d.add(p->primColCount), d.add(p->envColCount), d.add(p->primCol), d.add(p->envCol);
  d.add(p->cmdWait), d.add(p->loopCount), d.add(p->linkNo), d.add(p->idnum);
  d.add(p->cmdPtr), d.add(p->cmdMarkPtr), d.add(p->cmdLoopPtr), d.add(p->life);
  d.add(p->vel), d.add(p->grav), d.add(p->fric), d.add(p->pos), d.add(p->size), d.add(p->rotate);
  d.add(p->aCmpCount), d.add(p->aCmpMode), d.add(p->aCmpParam1), d.add(p->aCmpParam2), d.add(p->pJObjOfs);
  d.add(p->matColCount), d.add(p->ambColCount), d.add(p->rotateCount), d.add(p->sizeTarget);
  d.add(p->rotateTarget), d.add(p->x68), d.add(p->primColRemain), d.add(p->envColRemain);
  d.add(p->primColTarget), d.add(p->envColTarget), d.add(p->matColRemain), d.add(p->ambColRemain);
  d.add(p->aCmpRemain), d.add(p->aCmpParam1Target), d.add(p->aCmpParam2Target);
  d.add(p->matRGB), d.add(p->matA), d.add(p->ambRGB), d.add(p->ambA);
  d.add(p->matRGBTarget), d.add(p->matATarget), d.add(p->ambRGBTarget), d.add(p->ambATarget), d.add(p->trail);
}

TEST_F(Particles, ABusySceneStepsToTheSameBitsFrameAfterFrame) {
  FileSpec spec = default_spec();
  // 10: orbiting particles as the field's effects make them, changing size, both colours
  // (whole and in part, over short, long and no time) and the material colour.
  ptcl::Emitter& orbit = spec.lists[0];
  orbit.gen_life = 0;
  orbit.life = 60;
  orbit.random = -7;
  orbit.radius = 3;
  orbit.angle = 0.4f;
  orbit.vel[0] = 0.3f, orbit.vel[1] = 0.05f, orbit.vel[2] = 0.02f;
  orbit.kind = PS_KIND_TEXTURED | PS_KIND_TRAIL | PS_KIND_LIT | PS_KIND_ORBIT | PS_KIND_FIRST_PASS;
  orbit.program = ptcl::Program()
                      .raw({0xFC})
                      .size(3, 1.5f)
                      .prim(2, 255, 200, 120, 255)
                      .raw({0xD5, 0x03, 40, 90})  // env red and blue over 3 frames
                      .wait(1)
                      .raw({0xEA, 0x04, 0x09, 0x60, 0x30})  // material grey and alpha over 4
                      .size(2, 0.5f)
                      .prim(0, 10, 20, 30, 40)
                      .raw({0xC6, 0x81, 0x10, 0x77, 0x99})  // green and blue over 272 frames
                      .wait(2)
                      .raw({0xE0, 0x10, 0xF0, 0x20, 0xE0})  // random nudges of both colours
                      .raw({0xE9, 0x0F, 0x03, 0x08, 0xF8, 0x10, 0x04})
                      .wait(1)
                      .raw({0xFD})
                      .b;
  // 11: falling particles of plain motion with friction and a loop of colour steps.
  ptcl::Emitter& fall = spec.lists[1];
  fall.gen_life = 0;
  fall.life = 45;
  fall.random = -3;
  fall.grav = 0.01f, fall.fric = 0.98f;
  fall.vel[0] = 0.1f, fall.vel[1] = 0.2f;
  fall.kind = PS_KIND_GRAV | PS_KIND_FRIC;
  fall.program = ptcl::Program()
                     .loop(20)
                     .raw({0xC9, 0x05, 200, 50})  // red and alpha over 5 frames
                     .raw({0xDF, 0x02, 1, 2, 3, 4})
                     .wait(3)
                     .raw({0xEB, 0x00, 0x01, 0x20})  // ambient grey at once
                     .loop_end()
                     .wait(31)
                     .b;
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  *lbl_80478C94 = 0x2468ACE1u;
  ASSERT_NE(psCreateGeneratorID(0, slot(bank), 10), nullptr);
  ASSERT_NE(psCreateGeneratorID(1, slot(bank), 11), nullptr);
  Digest d;
  u32 most = 0;
  for (int frame = 0; frame < 150; ++frame) {
    psInterpretParticles(0);
    psExecGenerator(0);
    u32 live = 0;
    for (s32 l = 0; l < PS_NUM_LINK; ++l) {
      KPL_Particle* first;
      KPL_Particle* second;
      particleSort(l, &first, &second);
      for (const KPL_Particle* p = _psListGetFirst(l); p != nullptr; p = p->next, ++live) fold(d, p);
    }
    d.add(*lbl_80478C94);
    most = live > most ? live : most;
  }
  EXPECT_GT(most, 400u);
  EXPECT_EQ(d.h, 0xd2feee134af1496bull);
}

// The sort after every frame of births, deaths, children put in after their parents and
// particles that move to the first pass in mid-life: each list comes out as the stable
// split by pass and class of the list as it stood, however little the sort walked.
TEST_F(Particles, EachSortGivesTheStableSplitOfTheWholeList) {
  FileSpec spec = default_spec();
  // For the first 20 frames: second-pass particles that move to the first pass at three
  // frames old; from frame 30, for 12 frames, first-pass parents that put a child in
  // after themselves at seven frames old. All along, first-pass and second-pass particles born at the head and dying
  // among the sorted ones.
  ptcl::Emitter& late = spec.lists[0];
  late.gen_life = 20, late.life = 25, late.random = -2;
  late.program = ptcl::Program().wait(3).raw({0xE2}).wait(31).b;
  ptcl::Emitter& parent = spec.lists[1];
  parent.gen_life = 12, parent.life = 30, parent.random = -1;
  parent.kind = PS_KIND_FIRST_PASS;
  parent.program = ptcl::Program().wait(7).child(13).wait(31).b;
  spec.lists[3].life = 9;  // the child: second pass
  spec.lists[3].program = ptcl::Program().wait(31).b;
  ptcl::Emitter& front = spec.lists[4];
  front.gen_life = 0, front.life = 15, front.random = -3;
  front.kind = PS_KIND_FIRST_PASS;
  spec.lists.push_back(ptcl::Emitter{});
  ptcl::Emitter& back = spec.lists[5];
  back.gen_life = 0, back.life = 11, back.random = -2;
  FieldParticleBank* bank = load(particle_file(spec));
  ASSERT_NE(bank, nullptr);
  *lbl_80478C94 = 0x13572468u;
  for (u32 id : {10u, 14u, 15u}) ASSERT_NE(psCreateGeneratorID(0, slot(bank), id), nullptr) << id;
  auto bucket = [](const KPL_Particle* p) {
    return ((p->kind & PS_KIND_FIRST_PASS) ? 0u : 8u) + ((p->kind >> 25) & 7u);
  };
  u32 seen[2] = {};
  for (int frame = 0; frame < 80; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 30) ASSERT_NE(psCreateGeneratorID(0, slot(bank), 11), nullptr);
    psInterpretParticles(0);
    psExecGenerator(0);
    std::vector<KPL_Particle*> want;
    for (KPL_Particle* p = _psListGetFirst(0); p != nullptr; p = p->next) want.push_back(p);
    std::stable_sort(want.begin(), want.end(),
                     [&](const KPL_Particle* a, const KPL_Particle* b) { return bucket(a) < bucket(b); });
    KPL_Particle* first;
    KPL_Particle* second;
    particleSort(0, &first, &second);
    std::vector<KPL_Particle*> got;
    for (KPL_Particle* p = _psListGetFirst(0); p != nullptr; p = p->next) got.push_back(p);
    ASSERT_EQ(got, want);
    const auto split = std::find_if(want.begin(), want.end(), [&](const KPL_Particle* p) { return bucket(p) >= 8; });
    EXPECT_EQ(first, split == want.begin() ? nullptr : want.front());
    EXPECT_EQ(second, split == want.end() ? nullptr : *split);
    seen[0] += u32(split - want.begin()), seen[1] += u32(want.end() - split);
  }
  // Both passes were busy.
  EXPECT_GT(seen[0], 500u);
  EXPECT_GT(seen[1], 500u);
}

}  // namespace
