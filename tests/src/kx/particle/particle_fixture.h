// The particle tests' shared set-up: files of the test-side particle writer (version 67,
// first id 10, five lists, an I4 group, C8 groups with their palette variants, an RGBA8
// group and a reference table) placed in engine-heap blocks, the field layer started on a
// fresh heap, and particles made the way generators make them.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_mem.h"
#include "kx/kx_particle.h"
#include "particle/particle.h"
#include "particle/ps_generator.h"
#include "kpl/class.h"
#include "kpl/cobj.h"
#include "pelorin/gx.h"
#include "src/kx/kx_test_support.h"
#include "support/game_disc_writer.h"
#include "support/particle_emitter_writer.h"
#include "vask/bridge/hooks.h"

namespace ptcltest {

using Bytes = std::vector<uint8_t>;

inline void* lib_alloc(u32 size, u32, u32) { return calloc(1, size); }
inline void lib_free(void* p) { free(p); }

// Version 67, first id 10, five lists (id 12 empty), an I4 group, C8 groups with their
// palette variants, an RGBA8 group and a reference table.
struct FileSpec {
  std::vector<ptcl::Emitter> lists;
  std::vector<uint32_t> refs = {10, 11, 13};
  uint32_t first_id = 10;
};

inline Bytes particle_file(const FileSpec& spec) {
  std::vector<Bytes> records;
  for (const ptcl::Emitter& e : spec.lists)
    records.push_back(e.program.empty() && e.life == 0 ? Bytes{} : ptcl::record(e));
  std::vector<gamedisc::ParticleGroup> groups(5);
  groups[0].fmt = 0, groups[0].w = 8, groups[0].h = 8, groups[0].num = 2;
  groups[0].images = {Bytes(32, 0x11), Bytes(32, 0x22)};
  for (int g = 1; g <= 3; ++g) {
    groups[g].fmt = 9, groups[g].w = 8, groups[g].h = 4, groups[g].num = 3;
    groups[g].images = {Bytes(32, 1), Bytes(32, 2), Bytes(32, 3)};
  }
  groups[1].palettes = {Bytes(512, 0xA1), Bytes(512, 0xA2), Bytes(512, 0xA3)};  // one per image
  groups[2].palette = Bytes(512, 0xB0);  // shared
  groups[3].palettes = {Bytes(512, 0xC1), Bytes(512, 0xC2)};
  groups[3].palnum = 2;
  groups[4].fmt = 6, groups[4].w = 4, groups[4].h = 4, groups[4].num = 3;
  groups[4].images = {Bytes(64, 9), Bytes(64, 9), Bytes(64, 9)};
  return gamedisc::particle_file(67, spec.first_id, records, groups, spec.refs);
}

inline FileSpec default_spec() {
  FileSpec s;
  s.lists.resize(5);
  s.lists[2] = ptcl::Emitter{};
  s.lists[2].program.clear();
  s.lists[2].life = 0;  // empty slot
  s.lists[1].group = 1;
  return s;
}

// The scene graph's current camera as the tests' link gives it to the drawer.
inline KPL_CObj* camera = nullptr;

class Particles : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    static const __mem_cb callbacks{lib_alloc, lib_free, nullptr, nullptr, nullptr};
    _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
    kxParticleInit(32, 128);
    psSetConstantsPC(1.0e-4f, 1.0e-6f);
    // The drawer faces the current camera: at (0, 0, 10) looking at the origin, so the
    // screen's right is +x and its up +y.
    camera = KPL_CObjAlloc();
    const Vec eye = {0, 0, 10}, at = {0, 0, 0};
    KPL_CObjSetEyePosition(camera, &eye);
    KPL_CObjSetInterest(camera, &at);
    Mtx44 projection;
    C_MTXPerspective(projection, 60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
    GXSetProjection(projection, GX_PERSPECTIVE);
  }
  void TearDown() override {
    psRemoveParticle();
    psRemoveGenerator();
    VaskHook_ParticleDraw = nullptr;
    if (camera != nullptr) KPL_ObjUnref(camera);
    camera = nullptr;
    EngineHeap::TearDown();
  }
  // The file in a block of the engine heap, as the room loader leaves it.
  uint8_t* place(const Bytes& b) {
    const u16 h = KXmemAlloc(u32(b.size()), 32);
    EXPECT_NE(h, 0);
    auto* p = static_cast<uint8_t*>(KXmemLock(h));
    memcpy(p, b.data(), b.size());
    return p;
  }
  FieldParticleBank* load(const Bytes& b) { return static_cast<FieldParticleBank*>(kxParticleBankLoad(place(b), 0)); }
  u32 slot(FieldParticleBank* bank) { return bank->texture_type; }
};

// One particle of list 0 running `program`, made the way generators make them.
inline KPL_Particle* particle(u32 bank, const Bytes& program, u32 life = 1000, u32 kind = 0) {
  static std::vector<Bytes> keep;
  keep.push_back(program);
  const Vec zero = {0, 0, 0};
  return psGenerateParticle(0, bank, kind, 0, keep.back().empty() ? nullptr : keep.back().data(), life, 0, &zero, &zero,
                            1.0f, 0, 1.0f, nullptr);
}

}  // namespace ptcltest
