// One particle's frame: its ramps, its byte-coded program (every command), its motion and
// its death; particle creation, child particles and child generators; the random numbers
// and matrices the whole simulator shares.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "internal.hpp"
#include "particle/ps_program.h"
#include "particle_system.hpp"

namespace vask::ps {

float length(V3 a) { return sqrtf(dot(a, a)); }

V3 normalised(V3 a) {
  const float l = length(a);
  return l > 0 ? mul(a, 1.0f / l) : a;
}

// Axis 0 is x, 1 is y and any other value z; the translation stays 0. A quarter turn about z takes
// (1, 0, 0) to (0, 1, 0).
Mtx mtx_rot(int axis, float a) {
  const float c = cosf(a), s = sinf(a);
  Mtx m;
  if (axis == 0) {
    m.m[0][0] = 1;
    m.m[1][1] = c, m.m[1][2] = -s;
    m.m[2][1] = s, m.m[2][2] = c;
  } else if (axis == 1) {
    m.m[0][0] = c, m.m[0][2] = s;
    m.m[1][1] = 1;
    m.m[2][0] = -s, m.m[2][2] = c;
  } else {
    m.m[0][0] = c, m.m[0][1] = -s;
    m.m[1][0] = s, m.m[1][1] = c;
    m.m[2][2] = 1;
  }
  return m;
}

// The product applies b first, then a. The missing fourth row counts as 0, 0, 0, 1, which is why
// a's translation enters the last column alone.
Mtx mtx_concat(const Mtx& a, const Mtx& b) {
  Mtx r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float v = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
      if (j == 3) v += a.m[i][3];
      r.m[i][j] = v;
    }
  }
  return r;
}

V3 mtx_apply(const Mtx& m, V3 v) {
  return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
          m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

Mtx rotation(V3 r) { return mtx_concat(mtx_concat(mtx_rot(2, r.z), mtx_rot(1, r.y)), mtx_rot(0, r.x)); }

namespace {

// An angle of atan2(y, x), or a right angle by the sign of y when x is too small to divide.
float steep_atan2(float y, float x) {
  if (fabsf(x) < kFltMin) return y >= 0 ? float(kPi / 2) : -float(kPi / 2);
  return atan2f(y, x);
}

}  // namespace

// The yaw brings b into a plane with x, w is then its length across y and z, and the pitch covers
// the rest; the third column is the resulting direction. For b = (0, 1, 0) the yaw is a quarter
// turn, w is 1 and the pitch 0, so +z goes to +y. A zero b gives +x.
Mtx direction_frame(V3 b) {
  const float yaw = steep_atan2(b.y, b.z);
  const float sy = sinf(yaw), cy = cosf(yaw);
  const float w = b.z * cy + b.y * sy;
  const float pitch = steep_atan2(b.x, w);
  const float sp = sinf(pitch), cp = cosf(pitch);
  Mtx t;
  t.m[0][0] = cp, t.m[0][1] = 0, t.m[0][2] = sp;
  t.m[1][0] = -sy * sp, t.m[1][1] = cy, t.m[1][2] = sy * cp;
  t.m[2][0] = -cy * sp, t.m[2][1] = -sy, t.m[2][2] = cy * cp;
  return t;
}

uint8_t ramp(uint8_t c, uint8_t t, uint16_t remain, uint16_t count) {
  // Fixed point with 16 fraction bits; remain must not exceed count. From 100 to 200 with 1 of 4
  // frames left, k is 16384 and the result 175. With none left it is exactly t.
  const int32_t k = int32_t((uint32_t(remain) << 16) / count);
  return uint8_t((int32_t(t) * 65536 + (int32_t(c) - int32_t(t)) * k) >> 16);
}

}  // namespace vask::ps

using vask::ps::Emitter;
using vask::ps::Gen;
using vask::ps::Part;
using vask::ps::V3;

namespace {

bool tornado_debug() {
  // The variable is read on the first call only; setting it later has no effect.
  static const bool on = getenv("VASK_DEBUG_PS_TORNADO") != nullptr;
  return on;
}

}  // namespace

float VaskParticleSystem::randf() {
  // A linear congruential step whose upper 16 bits make the result, from 0 up to but not including
  // 1. From state 1 the next state is 2745024, which gives 41 / 65536.
  rng = rng * 214013u + 2531011u;
  return float(rng >> 16) * (1.0f / 65536.0f);
}

uint16_t VaskParticleSystem::new_id() {
  uint16_t id = uint16_t(idNum + 1);
  // Ids below 256 are never handed out: after 65535 the count wraps to 0 and goes on at 256, so
  // ids repeat in a long run.
  if (id < 256) id = 256;
  idNum = id;
  return id;
}

// The pointer goes into the slot's table and is null for an id the bank lacks. With first = 100,
// id 103 is entry 3.
const Emitter* VaskParticleSystem::emitter(uint32_t slot, int32_t id) const {
  if (slot > 63 || id < 0) return nullptr;
  const vask::ps::BankSlot& b = banks[slot];
  if (uint32_t(id) < b.first) return nullptr;
  const size_t i = uint32_t(id) - b.first;
  if (i >= b.by_id.size() || !b.by_id[i].present) return nullptr;
  return &b.by_id[i];
}

uint32_t VaskParticleSystem::bank_ref(uint32_t slot, uint32_t index) const {
  if (slot > 63 || banks[slot].bank == nullptr) return index;
  return vask_particle_bank_ref(banks[slot].bank, int(index));
}

void VaskParticleSystem::gen_pos_update(Gen* g) {
  // Only a generator whose two low flags are exactly 1 takes its joint's position. Until
  // node_follow has recorded one, it keeps the position it has.
  if (g == nullptr || (g->posFlags & 3) != 1 || g->jobj == 0) return;
  const auto it = jobj_pos.find(g->jobj);
  if (it != jobj_pos.end()) g->pos = it->second;
}

// Shape fields are worked out afresh from the emitter, so repeated calls do not build up. Lines
// and boxes scale axis by axis; angles, heights and radii take the mean of the three factors.
void VaskParticleSystem::angle_radius_scale(Gen* g, V3 s, bool motion) {
  const Emitter* e = emitter(g->bank, g->gfxIdx);
  if (e == nullptr) return;
  const float avg = (s.x + s.y + s.z) / 3.0f;
  switch (g->type & 0xF) {
    case 0:
    case 3:
    case 4:
      g->cone.minAngle = e->p1 * avg;
      g->cone.maxAngle = e->p2 * avg;
      break;
    case 6:
    case 7:
      g->cone.minAngle = e->p1 * avg;
      g->cone.maxAngle = e->p2 * avg;
      g->cone.height = e->p3 * avg;
      break;
    case 1: g->line.x2 = e->p1 * s.x, g->line.y2 = e->p2 * s.y, g->line.z2 = e->p3 * s.z; break;
    case 5:
      g->rect.x = g->rect.xx = e->p1 * s.x;
      g->rect.y = g->rect.yy = e->p2 * s.y;
      g->rect.z = g->rect.zz = e->p3 * s.z;
      break;
    case 8: g->sphere.latRange = e->p1 * avg; break;
    default: break;
  }
  g->radius = e->radius * avg;
  if (motion) {
    // Gravity and friction are multiplied in place, so their factors do add up over calls. The
    // flag lets child_gen ask for the same scaling in generators it makes.
    g->posFlags |= 0x1000;
    g->grav *= avg;
    g->fric *= avg;
  }
  g->scale2 = s;
}

Part* VaskParticleSystem::generate(Part* parent, uint32_t link, uint32_t slot, uint32_t kind, uint32_t texGroup,
                                   const uint8_t* program, uint32_t program_size, uint16_t life, V3 pos, V3 vel,
                                   float size, float grav, float fric, Gen* g, bool run) {
  // The work is charged last, so a particle refused for the live limit or its list costs nothing.
  // Callers must expect null.
  if (live >= vask::ps::kMaxLive || link > 15 || !spend(vask::ps::kMakeWork)) return nullptr;
  Part* pp = freePart;
  if (pp != nullptr) {
    // The free list runs through next, so the particle is taken off it before the reset wipes that
    // field.
    freePart = pp->next;
    *pp = Part{};
  } else {
    part_store.push_back(std::make_unique<Part>());
    pp = part_store.back().get();
  }
  ++live;
  // A child goes right behind its parent, where a walk that has reached the parent will meet it
  // next; others go to the head of the list.
  if (parent != nullptr) {
    pp->next = parent->next;
    parent->next = pp;
  } else {
    pp->next = active[link];
    active[link] = pp;
  }
  pp->idnum = g != nullptr ? g->idnum : new_id();
  pp->kind = kind;
  pp->bank = uint8_t(slot);
  pp->linkNo = uint8_t(link);
  pp->texGroup = uint8_t(texGroup);
  pp->cmdList = program;
  pp->cmdSize = program != nullptr ? program_size : 0;
  // interpret_one counts down before it tests for 0, hence the extra 1: a life of 3 is stored as
  // 4, which gives three frames of motion and death in the fourth, unless the program ends it
  // sooner.
  pp->life = uint16_t(life + 1);
  // A wait of 1 runs the program in the very first frame; 0 means there is no program to run.
  pp->cmdWait = program != nullptr ? 1 : 0;
  pp->primCol = {255, 255, 255, 255};
  pp->palNum = 255;
  pp->aCmpMode = 0x33;
  pp->aCmpParam1 = (kind & 0x00800000) ? 0 : 1;
  pp->aCmpParam2 = 255;
  pp->matRGB = pp->matA = pp->ambRGB = pp->ambA = 255;
  pp->trail = 1.0f;
  pp->gen = g;
  pp->size = size;
  pp->vel = vel;
  pp->grav = grav;
  pp->fric = fric;
  pp->pos = pos;
  if (g != nullptr) {
    ++g->numChild;
    pp->app = g->app;
  }
  if (run && run_depth < vask::ps::kMaxRunDepth) {
    ++run_depth;
    // A null predecessor stands for the head of the list, so run suits only a particle made
    // without a parent. child_part passes false and runs the child itself.
    interpret_one(pp, nullptr);
    --run_depth;
  }
  return pp;
}

void VaskParticleSystem::child_part(Part* pp, int32_t id, bool copy) {
  if (pp->linkNo >= 8 || pp->bank >= 64) return;
  const Emitter* e = emitter(pp->bank, id);
  if (e == nullptr || run_depth >= vask::ps::kMaxRunDepth) return;
  if (children_made >= vask::ps::kMaxChildrenPerStep) return;
  ++children_made;
  Part* c = generate(pp, pp->linkNo, pp->bank, e->kind, e->texGroup, e->cmd, e->cmd_size, e->life, V3{},
                     V3{e->vx, e->vy, e->vz}, e->size, e->grav, e->fric, nullptr, false);
  if (c == nullptr) return;
  // The first frame is held back until these fields are in place, since the child's program and
  // motion already use them.
  c->pos = pp->pos;
  if (copy) c->vel = pp->vel;
  c->idnum = pp->idnum;
  c->gen = pp->gen;
  if (Gen* g = pp->gen; g != nullptr) {
    // generate was given no generator and so did not count the child; kill_part will take one off
    // when it dies.
    ++g->numChild;
    c->kind |= g->kind & 0x20000000;
    if (g->posFlags & 0x0004) c->vel = vask::ps::mtx_apply(vask::ps::rotation(g->rot), c->vel);
  }
  if (pp->app) c->app = pp->app;
  ++run_depth;
  interpret_one(c, pp);
  --run_depth;
}

void VaskParticleSystem::child_gen(Part* pp, int32_t id, int group) {
  if (!spend(vask::ps::kMakeWork)) return;
  Gen* g = create_gen(pp->linkNo, pp->bank, id);
  if (g == nullptr) return;
  g->idnum = pp->idnum;
  Gen* P = pp->gen;
  if (P != nullptr) {
    g->kind |= P->kind & 0x20000000;
    g->rot = P->rot;
    g->scale = P->scale;
    // Clearing 0x0002 lets gen_pos_update place the new generator by the joint key copied next, if
    // the parent has 0x0001 set.
    g->posFlags = uint16_t(P->posFlags & ~0x0002);
    g->jobj = P->jobj;
    angle_radius_scale(g, P->scale2, (P->posFlags & 0x1000) != 0);
  }
  // Replaces the draw group in bits 25 to 27, which draw_slot reads; group 3 becomes 0x06000000. A
  // group of -1 keeps the emitter's own.
  if (group != -1) g->kind = (g->kind & 0xF1FFFFFFu) | (uint32_t(group & 7) << 25);
  // Here the generator shares the particle's placement object, so a later change to it moves both.
  // In the next branch it keeps its own and copies only the translation.
  if (pp->app && ((P != nullptr && (P->type & 0x2000)) || !g->app)) {
    g->app = pp->app;
    g->pos = pp->pos;
  } else if (pp->app) {
    gen_pos_update(pp->app->gp);
    g->app->translate = pp->app->translate;
    g->pos = pp->pos;
    gen_pos_update(g);
  } else if (!g->app) {
    g->pos = pp->pos;
  } else {
    // The particle's position becomes the translation and is taken back out of the generator's
    // position, so that the two still add up to the same place. With the particle at (5, 0, 0) and
    // no joint, the position ends at 0 and the translation at 5.
    g->app->translate = pp->pos;
    g->pos = pp->pos;
    gen_pos_update(g);
    g->pos = vask::ps::sub(g->pos, pp->pos);
  }
}

// prev must be the true predecessor in the list, or null for its head. The pool reuses next, so a
// caller that goes on walking must read it beforehand.
void VaskParticleSystem::kill_part(Part* pp, Part* prev) {
  if (pp->gen != nullptr) --pp->gen->numChild;
  if (pp->kind & 0x8000) point_set[(pp->kind >> 12) & 7] = false;
  if (prev != nullptr) prev->next = pp->next;
  else active[pp->linkNo] = pp->next;
  // Pooled particles are not destroyed, so without this the shared placement would live on until
  // the slot is reused.
  pp->app.reset();
  pp->next = freePart;
  freePart = pp;
  --live;
}

Part* VaskParticleSystem::interpret_one(Part* pp, Part* prev, bool* died) {
  if (died != nullptr) *died = false;
  // A particle with this bit stands still: no work is spent on it and its life does not run down.
  if (pp->kind & 0x800) return pp->next;
  // Past the step's work the particle keeps its frame for the next step, where it goes first.
  if (!spend(vask::ps::kFrameWork)) {
    pp->late = any_late = true;
    return pp->next;
  }
  pp->late = false;
  pp->stepped = step_no;

  vask::ps_program::step_changes(pp);

  bool ended = false;
  // The program runs only in the frame in which the wait reaches 0, and ending it leads to the
  // same death as running out of life.
  if (pp->cmdWait > 0 && --pp->cmdWait == 0) ended = run_program(pp);
  if (ended) pp->life = 0;
  else --pp->life;
  if (pp->life == 0) {
    // Read after the program has run, so a child just placed behind pp is the one returned.
    Part* next = pp->next;
    kill_part(pp, prev);
    if (died != nullptr) *died = true;
    return next;
  }

  Gen* g = pp->gen;
  if (!(pp->kind & 4) || g == nullptr) {
    // Velocity changes before it is added, so gravity already counts in the first frame. Friction
    // is a factor: 1 keeps the speed and 0 stops it.
    if (pp->kind & 1) pp->vel.y -= pp->grav;
    if (pp->kind & 2) pp->vel = vask::ps::mul(pp->vel, pp->fric);
    pp->pos = vask::ps::add(pp->pos, pp->vel);
  } else {
    // Here vel is not a velocity: z is the height along the axis, x the angle around it and y a
    // factor on the radius. The generator supplies the climb and the turn of each frame.
    pp->vel.z += g->line.x2;
    pp->vel.x += g->grav;
    const float h = pp->vel.z, th = pp->vel.x;
    // The cone widens with height: a radius of 1, an angle of 45 degrees and a height of 2 give 3,
    // times the factor in vel.y.
    const float R = pp->vel.y * (fabsf(g->radius) + tanf(fabsf(g->angle)) * h);
    // In this mode grav and fric are the tilt of the axis about x and y. With both 0, the particle
    // circles in x and y and climbs along z. Being computed from the generator's position, it
    // moves along with it.
    const float sa = sinf(pp->grav), ca = cosf(pp->grav), sb = sinf(pp->fric), cb = cosf(pp->fric);
    const float rc = R * cosf(th), rs = R * sinf(th);
    pp->pos.x = g->pos.x + rc * cb + h * sb;
    pp->pos.y = g->pos.y - rc * sa * sb + rs * ca + h * sa * cb;
    pp->pos.z = g->pos.z - rc * ca * sb - rs * sa + h * ca * cb;
    if (tornado_debug())
      fprintf(stderr,
              "[ps tornado] part %p life %d: y %.3f above its generator %.3f, climb %.4f, gen scale %.3f, flags 0x%X\n",
              static_cast<void*>(pp), int(pp->life), double(pp->pos.y), double(pp->pos.y - g->pos.y),
              double(g->line.x2), double(g->scale.y), unsigned(g->posFlags));
  }
  // Publishes the position under one of eight numbers, held in bits 12 to 14 of kind; kill_part
  // withdraws it.
  if (pp->kind & 0x8000) {
    const int k = int((pp->kind >> 12) & 7);
    point[k] = pp->pos;
    point_set[k] = true;
  }
  return pp->next;
}
