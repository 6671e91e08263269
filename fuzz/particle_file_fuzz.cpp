// A particle file from random bytes through the field layer: load and register it, start
// an effect of every id, step 120 frames with reaping, and draw both passes each frame into
// GX, whose command stream a recording handler decodes (every vertex the drawer promised
// must be there). The file lies in a block of the engine heap in low memory (so its size
// is known, as in the game), and the particle system's own records come from exact
// low-memory blocks, so that AddressSanitizer sees a read past any of them. The scene
// graph's assertions end the input here instead of the program, and so does an input that
// has made more particles and generators than any test of it needs.
#include <setjmp.h>
#include <stdint.h>
#include <string.h>

#include "doredo/gx/attr_fmt.hpp"
#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/fifo.hpp"
#include "fuzz_low_memory.h"
#include "fuzz_scene_engine.h"
#include "kx/kx_mem.h"
#include "kx/kx_particle.h"
#include "particle/particle.h"
#include "particle/ps_disp.h"
#include "particle/ps_generator.h"
#include "particle/ps_interpret.h"
#include "kpl/class.h"
#include "kpl/cobj.h"
#include "kpl/engine.h"
#include "kpl/mtx.h"
#include "pelorin/gx.h"

namespace {

namespace fifo = doredo::gx::fifo;

// Decodes the drawer's command stream with the vertex sizes the stream itself sets up and
// counts what was drawn.
class DrawRecorder : public fifo::CommandHandler {
 public:
  void load_cp(uint8_t address, uint32_t value) override { layout.load_cp(address, value); }
  void load_xf(uint16_t, uint32_t, const uint8_t*) override {}
  void load_xf_indexed(uint8_t, uint16_t, uint16_t, uint32_t) override {}
  void invalidate_vertex_cache() override {}
  void load_bp(uint32_t) override {}
  uint32_t vertex_size(uint8_t fmt) override { return layout.vertex_size(fmt); }
  void draw(uint8_t, uint8_t, uint16_t count, const uint8_t*, uint32_t) override { vertices += count; }
  void draw_indexed(uint8_t, uint16_t count, const uint8_t*, uint32_t, const uint8_t*, uint32_t) override {
    vertices += count;
  }
  void subcommand(uint16_t, doredo::ByteReader&) override {}
  void capture(uint16_t, doredo::ByteReader&) override {}

  doredo::gx::VertexLayout layout;
  uint64_t vertices = 0;
};

DrawRecorder* g_recorder = nullptr;

void decode_frame() {
  const uint8_t* data = fifo::get_buffer_data();
  const uint32_t size = fifo::get_buffer_size();
  uint32_t at = 0;
  while (at < size) {
    const fifo::ProcessResult r = fifo::process(data + at, size - at, *g_recorder);
    if (r.bytesProcessed == 0) break;
    at += r.bytesProcessed;
  }
  fifo::clear_buffer();
}

// The camera the drawer faces; the link hands it out as the scene graph's current one.
KPL_CObj* g_camera = nullptr;

// A file may ask for more work than a run can spend on one input, all of it allowed: a
// generator of 4,096 particles a step whose particles end at birth, programs that start
// generators in loops, each of whose particles starts more. Every particle and generator
// made counts; past the budget the input ends as a panic ends it (a budget a unit spends in
// well under a second under the sanitizers). Between frames it also ends beside 5,000 live
// particles or generators.
constexpr u32 kMaxMade = 50000;
constexpr u32 kMaxLive = 5000;
u32 g_made = 0;

void count_made() {
  if (++g_made > kMaxMade) longjmp(vaskfuzz::scene_stop, 1);
}

u32 live_generators() {
  u32 n = 0;
  for (const KPL_Generator* g = psGetActiveGeneratorPC(); g != nullptr && n <= kMaxLive; g = g->next) ++n;
  return n;
}

}  // namespace

extern "C" KPL_CObj* __wrap_KPL_CObjGetCurrent(void);
extern "C" KPL_CObj* __wrap_KPL_CObjGetCurrent(void) { return g_camera; }

// The makers as the emission and the interpreter call them, counted.
extern "C" {
KPL_Particle* __real_psGenerateParticle(u32 linkNo, u32 bank, u32 kind, u32 texGroup, const u8* program, u32 life,
                                        u32 palflag, const Vec* pos, const Vec* vel, f32 size, f32 grav, f32 fric,
                                        KPL_Generator* gen);
KPL_Particle* __wrap_psGenerateParticle(u32 linkNo, u32 bank, u32 kind, u32 texGroup, const u8* program, u32 life,
                                        u32 palflag, const Vec* pos, const Vec* vel, f32 size, f32 grav, f32 fric,
                                        KPL_Generator* gen);
KPL_Particle* __real_psGenerateParticleID0(KPL_Particle* parent, u32 linkNo, u32 bank, u32 id, u32 interpret);
KPL_Particle* __wrap_psGenerateParticleID0(KPL_Particle* parent, u32 linkNo, u32 bank, u32 id, u32 interpret);
KPL_Generator* __real_psCreateGeneratorID(u32 linkNo, u32 bank, u32 index);
KPL_Generator* __wrap_psCreateGeneratorID(u32 linkNo, u32 bank, u32 index);
}

KPL_Particle* __wrap_psGenerateParticle(u32 linkNo, u32 bank, u32 kind, u32 texGroup, const u8* program, u32 life,
                                        u32 palflag, const Vec* pos, const Vec* vel, f32 size, f32 grav, f32 fric,
                                        KPL_Generator* gen) {
  count_made();
  return __real_psGenerateParticle(linkNo, bank, kind, texGroup, program, life, palflag, pos, vel, size, grav, fric,
                                   gen);
}
KPL_Particle* __wrap_psGenerateParticleID0(KPL_Particle* parent, u32 linkNo, u32 bank, u32 id, u32 interpret) {
  count_made();
  return __real_psGenerateParticleID0(parent, linkNo, bank, id, interpret);
}
KPL_Generator* __wrap_psCreateGeneratorID(u32 linkNo, u32 bank, u32 index) {
  count_made();
  return __real_psCreateGeneratorID(linkNo, bank, index);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static vaskfuzz::LowMemory memory;
  vaskfuzz::scene_memory = &memory;
  static DrawRecorder recorder;
  g_recorder = &recorder;
  fifo::init();
  GXInit(nullptr, 0);
  Mtx44 projection;
  C_MTXPerspective(projection, 60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
  GXSetProjection(projection, GX_PERSPECTIVE);
  decode_frame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 20 || size > (1u << 18)) return 0;
  // An input that a scene-graph panic or the budget ended leaves its bank registered and
  // its transform records on their free list, all in the scene memory about to be reset:
  // they are freed while they are still there.
  for (u32 b = 0; b < PS_NUM_BANK; ++b) psFreeBankTablesPC(b);
  psRemoveAppSRT();
  vaskfuzz::scene_memory->reset();
  vaskfuzz::scene_engine_install();
  // Each input draws the same random numbers whatever ran before it.
  lbl_80478C94 = &lbl_80478C90;
  lbl_80478C90 = 1;
  g_made = 0;
  constexpr size_t kHeap = 2u << 20;
  uint8_t* heap = vaskfuzz::scene_memory->block(kHeap);
  KXmemInit(0, heap, heap + kHeap);
  if (setjmp(vaskfuzz::scene_stop) != 0) {
    decode_frame();
    return 0;
  }
  g_camera = KPL_CObjAlloc();
  if (g_camera == nullptr) return 0;
  const Vec eye = {0, 30, 100}, at = {0, 0, 0};
  KPL_CObjSetEyePosition(g_camera, &eye);
  KPL_CObjSetInterest(g_camera, &at);
  kxParticleInit(4, 128);
  psSetBillboardCamera(g_camera);
  const u16 h = KXmemAlloc(u32(size), 32);
  if (h == 0) return 0;
  auto* file = static_cast<uint8_t*>(KXmemLock(h));
  memcpy(file, data, size);
  auto* bank = static_cast<FieldParticleBank*>(kxParticleBankLoad(file, 0));
  if (bank == nullptr) return 0;
  for (u32 id = 0; id < 256; ++id) {
    if (psGetCmdList(bank->texture_type, id) == nullptr) continue;
    kxParticleCreate(bank, u16(id), u8(id & 1));
  }
  for (int frame = 0; frame < 120; ++frame) {
    kxParticleUpdate(1);
    psDispMain(3, 0);
    psDispMain(3, 1);
    psDispMain(3, 2);
    decode_frame();
    kxParticleUpdateAll(1);
    if (psGetActiveParticleCountPC() > kMaxLive || live_generators() > kMaxLive) break;
  }
  kxParticleKillAll(bank);
  psRemoveParticle();
  psRemoveGenerator();
  psRemoveAppSRT();
  return 0;
}
