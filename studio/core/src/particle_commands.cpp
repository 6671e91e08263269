// A particle's program: the commands that change its size, colours, velocity, texture
// and life and that make children, run by the game's own interpreter over the studio's
// records. Programs come from banks on the disc, so a run reads no byte past its program
// and runs a bounded number of commands per frame: running off the end, or looping
// without a wait, ends the particle as the end command does.
#include <math.h>

#include "internal.hpp"
#include "particle/ps_program.h"
#include "particle_system.hpp"

using vask::ps::Gen;
using vask::ps::Part;
using vask::ps::V3;

namespace {

// What the studio's simulator gives the interpreter: its random draws, its bank slots'
// images and references, its children and generators, and its attraction points.
struct StudioHost {
  VaskParticleSystem& s;

  bool spend(Part*) { return s.spend(); }
  void runaway(Part*, const char*) {}
  float rand() { return s.randf(); }
  bool has_image(const Part* pp, uint8_t pose) { return s.image_present(*pp, pose); }
  // A vector of a position or velocity command, turned (and scaled) with the generator.
  void turn(Part* pp, V3& v) {
    const Gen* g = pp->gen;
    if (g == nullptr || !(g->posFlags & 0x0008)) return;
    v = vask::ps::mtx_apply(vask::ps::rotation(g->rot), v);
    if (!(g->posFlags & 0x0010)) v = vask::ps::mulv(v, g->scale);
  }
  void spawn(Part* pp, uint32_t id, bool copy) { s.child_part(pp, int32_t(id), copy); }
  void spawn_ref(Part* pp, uint32_t ref, bool copy) { s.child_part(pp, int32_t(s.bank_ref(pp->bank, ref)), copy); }
  // A drawn reference past the bank's table names emitter 0.
  void spawn_drawn(Part* pp, uint32_t i) {
    int32_t id = int32_t(i);
    if (pp->bank <= 63 && s.banks[pp->bank].bank != nullptr) {
      const uint32_t count = vask_particle_bank_count(s.banks[pp->bank].bank, nullptr);
      id = i < count ? int32_t(vask_particle_bank_ref(s.banks[pp->bank].bank, int(i))) : 0;
    }
    s.child_part(pp, id, false);
  }
  void make_gen(Part* pp, uint32_t id, int32_t group) { s.child_gen(pp, int32_t(id), group); }
  void make_gen_ref(Part* pp, uint32_t ref, int32_t group) {
    s.child_gen(pp, int32_t(s.bank_ref(pp->bank, ref)), group);
  }
  void turn_velocity(Part* pp, V3 base, float a) {
    const float speed = vask::ps::length(pp->vel);
    const vask::ps::Mtx t = vask::ps::direction_frame(base);
    const float phi = float(double(s.randf()) * vask::ps::kPi * 2);
    const V3 local{speed * sinf(a) * cosf(phi), speed * sinf(a) * sinf(phi), speed * cosf(a)};
    pp->vel = vask::ps::mtx_apply(t, local);
  }
  void deflect(Part* pp, float a) { turn_velocity(pp, pp->vel, a); }
  void deflect_gen(Part* pp, float x, float y, float z, float a) {
    turn_velocity(pp, vask::ps::add(pp->gen->vel, V3{x, y, z}), a);
  }
  void bake(Part* pp) {
    if (!pp->app || pp->app->screen) return;
    s.gen_pos_update(pp->app->gp);
    pp->pos = vask::ps::add(pp->pos, pp->app->translate);
    pp->app.reset();
  }
  void aim(Part* pp, uint8_t n) {
    const uint32_t k = uint32_t(n) + pp->pJObjOfs;
    if (k > 7 || !s.point_set[k]) return;
    const V3 d = vask::ps::sub(s.point[k], pp->pos);
    const float dist = vask::ps::length(d);
    if (dist != 0) pp->vel = vask::ps::mul(d, vask::ps::length(pp->vel) / dist);
  }
  bool pull(Part* pp, uint8_t n, float force, float radius) {
    const uint32_t k = uint32_t(n) + pp->pJObjOfs;
    if (k > 7 || !s.point_set[k] || radius < 0) return false;
    const V3 d = vask::ps::sub(s.point[k], pp->pos);
    const float q = vask::ps::dot(d, d);
    if (q <= radius * radius) return true;
    pp->vel = vask::ps::add(pp->vel, vask::ps::mul(d, force / q));
    return false;
  }
  void first_pass(Part*) {}
  void srt(Part* pp, bool share) {
    Gen* g = pp->gen;
    if (g == nullptr || !g->app) return;
    const uint16_t bit = share ? 0x2000 : 0x1000;
    const bool was = (g->type & bit) != 0;
    g->type |= bit;
    if (share) g->app->screen = false;
    if (!was) s.gen_pos_update(g);
  }
};

}  // namespace

bool VaskParticleSystem::image_present(const Part& pp, uint8_t image) const {
  if (pp.bank > 63) return false;
  return vask::particle_image_present(banks[pp.bank].bank, pp.texGroup, image);
}

bool VaskParticleSystem::run_program(Part* pp) {
  if (pp->cmdList == nullptr) return true;
  StudioHost host{*this};
  using vask::ps_program::Stop;
  return vask::ps_program::run<vask::ps_program::kStudioRules>(host, pp, pp->cmdList + pp->cmdSize) == Stop::Ends;
}
static_assert(vask::ps_program::kStudioRules.maxCommands == vask::ps::kMaxCommands);
