// The particle program interpreter. Random draws come from the scene graph's shared
// generator in the order the commands name them: recordings replay on that order.
#include "particle/ps_interpret.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "particle/particle.h"
#include "particle/ps_program.h"
#include "particle/ps_generator.h"
#include "particle/ps_log.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "pelorin/os_stubs.h"

namespace {

f32 len3(f32 x, f32 y, f32 z) { return f32(sqrt(double(x) * x + double(y) * y + double(z) * z)); }

f32 near_atan2(f32 y, f32 x) {
  if (fabsf(x) < psGetNearZeroPC()) return y >= 0 ? f32(M_PI / 2) : f32(-M_PI / 2);
  return f32(atan2(double(y), double(x)));
}

// The orbit's sines, cosines and tangent, in double precision as the console computes
// them. The particles of one generator share the tangent and, mostly, their tilt, and the
// drawer asks twice for the same point, so each function keeps its last argument and
// result: the same bits in give the same bits out, only sooner.
struct Trig {
  u32 key = 0x7FC00001u;  // a NaN no float argument has
  f32 a = NAN, b = NAN;
};
bool memo_hit(Trig& m, f32 x) {
  u32 bits;
  memcpy(&bits, &x, 4);
  if (bits == m.key) return true;
  m.key = bits;
  return false;
}
void sin_cos(Trig& m, f32 x, f32& s, f32& c) {
  if (!memo_hit(m, x)) m.a = f32(sin(double(x))), m.b = f32(cos(double(x)));
  s = m.a, c = m.b;
}
f32 tan_of(Trig& m, f32 x) {
  if (!memo_hit(m, x)) m.a = f32(tan(double(x)));
  return m.a;
}
Trig g_theta, g_tilt_a, g_tilt_b, g_cone;

void rot_xyz(const Vec& r, Vec& v) {
  // v = Rz * Ry * Rx * v
  const f32 cx = cosf(r.x), sx = sinf(r.x), cy = cosf(r.y), sy = sinf(r.y), cz = cosf(r.z), sz = sinf(r.z);
  f32 y = v.y * cx - v.z * sx, z = v.y * sx + v.z * cx;
  v.y = y, v.z = z;
  f32 x = v.x * cy + v.z * sy;
  z = -v.x * sy + v.z * cy;
  v.x = x, v.z = z;
  x = v.x * cz - v.y * sz;
  y = v.x * sz + v.y * cz;
  v.x = x, v.y = y;
}

KPL_JObj* point(const KPL_Particle* pp, u8 k) {
  const u32 n = u32(pp->pJObjOfs) + k;
  return n < PS_NUM_POINT ? psGetPointJObjPC(s32(n)) : nullptr;
}

Vec jobj_pos(KPL_JObj* j) { return Vec{j->mtx[0][3], j->mtx[1][3], j->mtx[2][3]}; }

PsLogBudget g_pos_budget;
struct PullLog {
  u32 frame = 0;
  u16 done = 0;  // point numbers 0 to 15 logged this frame
} g_pull_log;

void log_position(const KPL_Particle* pp, u32 frame) {
  const GXColor8& pc = pp->primCol;
  const GXColor8& ec = pp->envCol;
  const KPL_psAppSRT* r = pp->appsrt;
  OSReport(
      "[ptclpos] frame %u bank %d pos %.2f %.2f %.2f vel %.3f %.3f %.3f life %d kind %08X trail %.2f size %.3f "
      "tex %u pose %u pal %u prim %02X%02X%02X%02X env %02X%02X%02X%02X acmp %02X %u %u mat %02X/%02X "
      "amb %02X/%02X appsrt %p%s",
      unsigned(frame), int(pp->bank), double(pp->pos.x), double(pp->pos.y), double(pp->pos.z), double(pp->vel.x),
      double(pp->vel.y), double(pp->vel.z), int(pp->life), unsigned(pp->kind), double(pp->trail), double(pp->size),
      unsigned(pp->texGroup), unsigned(pp->poseNum), unsigned(pp->palNum), pc.r, pc.g, pc.b, pc.a, ec.r, ec.g, ec.b,
      ec.a, unsigned(pp->aCmpMode), unsigned(pp->aCmpParam1), unsigned(pp->aCmpParam2), unsigned(pp->matRGB),
      unsigned(pp->matA), unsigned(pp->ambRGB), unsigned(pp->ambA), static_cast<const void*>(r),
      r != nullptr ? "" : "\n");
  if (r != nullptr)
    OSReport(" translate %.2f %.2f %.2f scale %.3f %.3f %.3f\n", double(r->translate.x), double(r->translate.y),
             double(r->translate.z), double(r->scale.x), double(r->scale.y), double(r->scale.z));
}

// Once per point number and frame: where the pulling point stands and the particle it pulls.
void log_pull(const KPL_Particle* pp, u32 number, KPL_JObj* j, f32 force, f32 radius) {
  u32 frame;
  if (number > 15 || !psLogActivePC(&frame)) return;
  if (g_pull_log.frame != frame) g_pull_log = PullLog{frame, 0};
  if (g_pull_log.done & (1u << number)) return;
  g_pull_log.done = u16(g_pull_log.done | (1u << number));
  if (number < PS_NUM_POINT && j != nullptr) {
    KPL_JObjSetupMatrix(j);
    OSReport("[ptclpull] frame %u point %d at %.2f %.2f %.2f particle %.2f %.2f %.2f force %.3f kill %.3f\n",
             unsigned(frame), int(number), double(j->mtx[0][3]), double(j->mtx[1][3]), double(j->mtx[2][3]),
             double(pp->pos.x), double(pp->pos.y), double(pp->pos.z), double(force), double(radius));
  } else {
    OSReport("[ptclpull] frame %u point %d EMPTY particle %.2f %.2f %.2f\n", unsigned(frame), int(number),
             double(pp->pos.x), double(pp->pos.y), double(pp->pos.z));
  }
}


// A child's first commands run inside its parent's step, so a program that spawns from its
// own list would nest births until the stack ran out. Past the limit no child is made (as
// from an id without a list), with one line for the step that reached it.
u32 g_birth_depth = 0;
bool g_birth_depth_reported = false;

void spawn_child(KPL_Particle* pp, u32 id, bool copyVel) {
  if (g_birth_depth >= PS_MAX_BIRTH_DEPTH) {
    if (!g_birth_depth_reported) {
      g_birth_depth_reported = true;
      OSReport("[ptcl] bank %u particle %u: no child from id %u, births nested %u deep\n", unsigned(pp->bank),
               unsigned(pp->idnum), unsigned(id), unsigned(g_birth_depth));
    }
    return;
  }
  KPL_Particle* c = psGenerateParticleID0(pp, pp->linkNo, pp->bank, id, 0);
  if (c == nullptr) return;
  c->idnum = pp->idnum;
  c->gen = pp->gen;
  if (pp->gen != nullptr) {
    ++pp->gen->numChild;
    if (pp->gen->kind & PS_KIND_HIDDEN) c->kind |= PS_KIND_HIDDEN;
  }
  psApplyVelocityLocalRotation(c);
  if (pp->appsrt != nullptr) {
    if (pp->gen != nullptr && (pp->gen->type & PS_GEN_SRT_SHARE)) psChangeParticleAppSRT(c, pp->appsrt);
    else psAttachParticleAppSRT(c, pp->appsrt);
  }
  c->pos = pp->pos;
  if (copyVel) c->vel = pp->vel;
  ++g_birth_depth;
  psInterpretParticle0(c, pp);
  if (--g_birth_depth == 0) g_birth_depth_reported = false;
}

void spawn_from_ref(KPL_Particle* pp, u32 ref, bool copyVel) {
  u32 id;
  if (psGetRefIdPC(pp->bank, ref, &id)) spawn_child(pp, id, copyVel);
}

void create_gen(KPL_Particle* pp, u32 id, s32 cls) {
  KPL_Generator* g = psCreateGeneratorID(pp->linkNo, pp->bank, id);
  if (g == nullptr) return;
  g->idnum = pp->idnum;
  psCopyGeneratorData(g, pp->gen);
  if (cls >= 0) g->kind = (g->kind & ~PS_KIND_CLASS_MASK) | (u32(cls & 7) << 25);
  KPL_psAppSRT* P = pp->appsrt;
  if (P != nullptr) {
    if (pp->gen != nullptr && (pp->gen->type & PS_GEN_SRT_SHARE)) psChangeGeneratorAppSRT(g, P);
    else if (g->appsrt == nullptr) psAttachGeneratorAppSRT(g, P);
  }
  KPL_psAppSRT* G = g->appsrt;
  auto correction = [&] {
    if (P != nullptr) {
      if (P->gp != nullptr) genPosUpdate(P->gp);
      genPosUpdate(g);
      g->pos.x += P->translate.x - G->translate.x;
      g->pos.y += P->translate.y - G->translate.y;
      g->pos.z += P->translate.z - G->translate.z;
    } else {
      genPosUpdate(g);
      g->pos.x -= G->translate.x, g->pos.y -= G->translate.y, g->pos.z -= G->translate.z;
    }
  };
  if (P != nullptr && G == nullptr) {
    if (P->gp != nullptr) genPosUpdate(P->gp);
    g->pos = P->translate;
  } else if (P != nullptr) {
    g->pos = pp->pos;
    if (G != P) {
      G->translate = P->translate;
      correction();
    }
  } else if (G != nullptr) {
    G->translate = pp->pos;
    g->pos = pp->pos;
    correction();
  } else {
    g->pos = pp->pos;
  }
}

void create_gen_ref(KPL_Particle* pp, u32 ref, s32 cls) {
  u32 id;
  if (psGetRefIdPC(pp->bank, ref, &id)) create_gen(pp, id, cls);
}

bool pose_has_image(const KPL_Particle* pp, u32 pose) {
  const KPL_PSTexGroup* g = psGetTexGroup(pp->bank, pp->texGroup);
  return g != nullptr && pose < g->num && pose < g->entries && g->texTable[pose] != nullptr;
}


// While psInterpretParticles runs its lists, the banks and the log's range stay as they
// are: whether the log names a range is asked once, and the end of the file of the last
// program asked for is kept, since the particles of one list mostly share their program.
struct StepMemo {
  bool valid = false;
  bool logRange = false;
  u32 bank = 0;
  const u8* program = nullptr;
  const u8* end = nullptr;
} g_step;

const u8* program_end(const KPL_Particle* pp) {
  if (g_step.valid && pp->bank == g_step.bank && pp->cmdList == g_step.program) return g_step.end;
  const u8* end = static_cast<const u8*>(psGetProgramEndPC(pp->bank, pp->cmdList));
  if (g_step.valid) g_step.bank = pp->bank, g_step.program = pp->cmdList, g_step.end = end;
  return end;
}

// The commands the step's programs ran so far, and whether the step reached their bound
// (said once for a run of steps that reach it).
u32 g_step_commands = 0;
bool g_step_budget_spent = false, g_step_budget_reported = false;

// What the game's particles give the program interpreter: their records in console
// memory, the scene graph's random draws, births and generators through the particle
// system, the point joints and the step's budget of commands.
struct GameHost {
  bool spend(KPL_Particle* pp) {
    if (__builtin_expect(g_step_commands < PS_MAX_COMMANDS_PER_STEP_ALL, 1)) {
      ++g_step_commands;
      return true;
    }
    g_step_budget_spent = true;
    if (!g_step_budget_reported) {
      g_step_budget_reported = true;
      OSReport(
          "[ptcl] the step's %u commands are spent: bank %u particle %u and the programs after it go on at "
          "the next step\n",
          unsigned(PS_MAX_COMMANDS_PER_STEP_ALL), unsigned(pp->bank), unsigned(pp->idnum));
    }
    return false;
  }
  void runaway(KPL_Particle* pp, const char* why) {
    OSReport("[ptcl] bank %u particle %u ended: %s at program byte %u\n", unsigned(pp->bank), unsigned(pp->idnum), why,
             unsigned(pp->cmdPtr));
  }
  f32 rand() { return KPL_Randf(); }
  bool has_image(const KPL_Particle* pp, u8 pose) { return pose_has_image(pp, pose); }
  void turn(KPL_Particle* pp, Vec& v) { psApplyOffsetLocalRotation(pp, &v); }
  void spawn(KPL_Particle* pp, u32 id, bool copyVel) { spawn_child(pp, id, copyVel); }
  void spawn_ref(KPL_Particle* pp, u32 ref, bool copyVel) { spawn_from_ref(pp, ref, copyVel); }
  void spawn_drawn(KPL_Particle* pp, u32 ref) { spawn_from_ref(pp, ref, false); }
  void make_gen(KPL_Particle* pp, u32 id, s32 cls) { create_gen(pp, id, cls); }
  void make_gen_ref(KPL_Particle* pp, u32 ref, s32 cls) { create_gen_ref(pp, ref, cls); }
  void deflect(KPL_Particle* pp, f32 angle) { modifyDir(pp, angle); }
  void deflect_gen(KPL_Particle* pp, f32 x, f32 y, f32 z, f32 angle) { modifyDirGenBase(pp, angle, x, y, z); }
  void bake(KPL_Particle* pp) {
    KPL_psAppSRT* s = pp->appsrt;
    if (s == nullptr || s->active != 0) return;
    if (s->gp != nullptr) genPosUpdate(s->gp);
    KPL_MtxSRT(s->mmtx, &s->scale, &s->rot, &s->translate, nullptr);
    const Vec p = pp->pos;
    pp->pos.x = s->mmtx[0][0] * p.x + s->mmtx[0][1] * p.y + s->mmtx[0][2] * p.z + s->mmtx[0][3];
    pp->pos.y = s->mmtx[1][0] * p.x + s->mmtx[1][1] * p.y + s->mmtx[1][2] * p.z + s->mmtx[1][3];
    pp->pos.z = s->mmtx[2][0] * p.x + s->mmtx[2][1] * p.y + s->mmtx[2][2] * p.z + s->mmtx[2][3];
    psRemoveParticleAppSRT(pp);
  }
  void aim(KPL_Particle* pp, u8 k) { setVelToJObj(pp, point(pp, k)); }
  bool pull(KPL_Particle* pp, u8 k, f32 force, f32 radius) {
    log_pull(pp, u32(pp->pJObjOfs) + k, point(pp, k), force, radius);
    return applyForceJObj(pp, point(pp, k), force, radius) != 0;
  }
  void first_pass(KPL_Particle* pp) { psListKindChangedPC(pp->linkNo); }
  void srt(KPL_Particle* pp, bool share) {
    KPL_Generator* gen = pp->gen;
    if (gen == nullptr || gen->appsrt == nullptr) return;
    const u16 flag = share ? PS_GEN_SRT_SHARE : PS_GEN_SRT_FOLLOW;
    const bool was_off = !(gen->type & flag);
    gen->type |= flag;
    if (share) gen->appsrt->active = 0;
    if (was_off) genPosUpdate(gen);
  }
};

static_assert(vask::ps_program::kGameRules.maxCommands == PS_MAX_COMMANDS_PER_STEP);

// Runs commands until a wait above 0 or an end; an end leaves the particle its last step.
void run_program(KPL_Particle* pp) {
  GameHost host;
  if (vask::ps_program::run<vask::ps_program::kGameRules>(host, pp, program_end(pp)) == vask::ps_program::Stop::Ends)
    pp->life = 1;
}

// The orbit's point from the sine and cosine of its angle (s, c) and the cone's tangent
// and the tilts' sines and cosines.
inline void orbit_place(const KPL_Generator* G, f32 s, f32 c, f32 h, f32 radiusFactor, f32 cone, f32 sa, f32 ca, f32 sb,
                        f32 cb, Vec* out) {
  const f32 rad = (fabsf(G->radius) + cone * h) * radiusFactor;
  c *= rad, s *= rad;
  out->x = c * cb + h * sb + G->pos.x;
  out->y = -c * sa * sb + s * ca + h * sa * cb + G->pos.y;
  out->z = -c * ca * sb - s * sa + h * ca * cb + G->pos.z;
}

// The same where a memo must compute first: kept out of line, so that the usual path
// holds no call and keeps its values in registers.
__attribute__((noinline)) void orbit_point_computing(const KPL_Generator* G, f32 s, f32 c, f32 height, f32 radiusFactor,
                                                     f32 tiltA, f32 tiltB, Vec* out) {
  const f32 cone = tan_of(g_cone, fabsf(G->angle));
  f32 sa, ca, sb, cb;
  sin_cos(g_tilt_a, tiltA, sa, ca);
  sin_cos(g_tilt_b, tiltB, sb, cb);
  orbit_place(G, s, c, height, radiusFactor, cone, sa, ca, sb, cb, out);
}

bool memo_holds(const Trig& m, f32 x) {
  u32 bits;
  memcpy(&bits, &x, 4);
  return bits == m.key;
}

// The orbit's point from the sine and cosine of its angle (s, c).
inline void orbit_point(const KPL_Generator* G, f32 s, f32 c, f32 height, f32 radiusFactor, f32 tiltA, f32 tiltB,
                        Vec* out) {
  if (__builtin_expect(
          memo_holds(g_cone, fabsf(G->angle)) && memo_holds(g_tilt_a, tiltA) && memo_holds(g_tilt_b, tiltB), 1)) {
    orbit_place(G, s, c, height, radiusFactor, g_cone.a, g_tilt_a.a, g_tilt_a.b, g_tilt_b.a, g_tilt_b.b, out);
    return;
  }
  orbit_point_computing(G, s, c, height, radiusFactor, tiltA, tiltB, out);
}

// A particle's orbit angle changed: its sine and cosine, out of line as above.
__attribute__((noinline)) void orbit_turn(KPL_Particle* pp, u32 angle) {
  sin_cos(g_theta, pp->vel.x, pp->orbitSin, pp->orbitCos);
  pp->orbitAngle = angle;
}

void move(KPL_Particle* pp) {
  const KPL_Generator* G = pp->gen;
  if (!(pp->kind & PS_KIND_ORBIT) || G == nullptr) {
    if (pp->kind & PS_KIND_GRAV) pp->vel.y -= pp->grav;
    if (pp->kind & PS_KIND_FRIC) pp->vel.x *= pp->fric, pp->vel.y *= pp->fric, pp->vel.z *= pp->fric;
    pp->pos.x += pp->vel.x, pp->pos.y += pp->vel.y, pp->pos.z += pp->vel.z;
    return;
  }
  pp->vel.z += G->aux[0];
  pp->vel.x += G->grav;
  u32 angle;
  memcpy(&angle, &pp->vel.x, 4);
  if (pp->orbitAngle != angle) orbit_turn(pp, angle);
  orbit_point(G, pp->orbitSin, pp->orbitCos, pp->vel.z, pp->vel.y, pp->grav, pp->fric, &pp->pos);
}

void drive_point(KPL_Particle* pp) {
  const s32 k = s32((pp->kind >> 12) & 7);
  KPL_JObj* j = psGetPointJObjPC(k);
  if (j == nullptr) {
    j = KPL_JObjAlloc();
    if (j == nullptr) return;
    psSetPointJObj(k + 1, j);
    KPL_JObjUnref(j);
  }
  KPL_JObjSetupMatrix(j);
  const f32 p[3] = {pp->pos.x, pp->pos.y, pp->pos.z};
  f32* t[3] = {&j->translate.x, &j->translate.y, &j->translate.z};
  for (int a = 0; a < 3; ++a) {
    *t[a] += p[a] - j->mtx[a][3];
    if (!(j->flags & JOBJ_MTX_INDEP_SRT) && !(j->flags & JOBJ_MTX_DIRTY)) fn_8019D620(j);
  }
}

}  // namespace

extern "C" {

void psParticleOrbitPointPC(const KPL_Particle* pp, f32 theta, f32 height, Vec* out) {
  u32 angle;
  memcpy(&angle, &theta, 4);
  f32 s = pp->orbitSin, c = pp->orbitCos;
  if (angle != pp->orbitAngle) sin_cos(g_theta, theta, s, c);
  orbit_point(pp->gen, s, c, height, pp->vel.y, pp->grav, pp->fric, out);
}

const u8* getFloat(const u8* p, f32* out) { return vask::ps_program::read_float(p, out); }

const u8* getTime(const u8* p, u16* out) { return vask::ps_program::read_time(p, out); }

KPL_Particle* psInterpretParticle0(KPL_Particle* pp, KPL_Particle* prev) {
  if (pp->kind & PS_KIND_FROZEN) return pp->next;
  vask::ps_program::step_changes(pp);
  if (pp->cmdWait != 0 && --pp->cmdWait == 0) run_program(pp);
  if (pp->life-- == 1) {
    KPL_Particle* next = pp->next;
    const bool srt_ends = pp->appsrt != nullptr && pp->appsrt->usedCount == 1;
    const u32 link = pp->linkNo;
    psEndParticlePC(pp, prev);
    if (srt_ends && prev == nullptr) return _psListGetFirst(s32(link));
    return next;
  }
  move(pp);
  if (pp->kind & PS_KIND_DRIVES_POINT) drive_point(pp);
  u32 frame;
  const bool logRange = g_step.valid ? g_step.logRange : psLogRangeSetPC() != 0;
  if (logRange && psLogActivePC(&frame) && psLogTakePC(&g_pos_budget, frame, pp->bank, 4)) log_position(pp, frame);
  return pp->next;
}

void psInterpretStartPC(void) {
  g_step_commands = 0;
  g_step_budget_spent = g_step_budget_reported = false;
}

void psInterpretParticles(u32 mask) {
  g_birth_depth = 0;
  g_birth_depth_reported = false;
  // A step within the bound ends the run of spent steps: the next one to spend it says so.
  if (!g_step_budget_spent) g_step_budget_reported = false;
  g_step_budget_spent = false;
  g_step_commands = 0;
  g_step = StepMemo{};
  g_step.logRange = psLogRangeSetPC() != 0;
  g_step.valid = true;
  for (s32 i = 0; i < PS_NUM_LINK; ++i) {
    if (mask & (1u << (16 + i))) continue;
    KPL_Particle* prev = nullptr;
    KPL_Particle* p = _psListGetFirst(i);
    while (p != nullptr) {
      KPL_Particle* following = p->next;
      // The list is a chain through memory in draw order, not in address order. The next
      // record was asked for one step ago and has mostly arrived: its link names the one
      // after, whose lines are asked for now, two records ahead of the work.
      if (following != nullptr) {
        const KPL_Particle* after = following->next;
        if (after != nullptr) {
          __builtin_prefetch(reinterpret_cast<const char*>(after));
          __builtin_prefetch(reinterpret_cast<const char*>(after) + 64);
          __builtin_prefetch(reinterpret_cast<const char*>(after) + sizeof(KPL_Particle) - 1);
        }
      }
      psInterpretParticle0(p, prev);
      // Children the step inserted are skipped: the walk resumes at the old follower.
      KPL_Particle* q = prev != nullptr ? prev->next : _psListGetFirst(i);
      KPL_Particle* before = prev;
      while (q != nullptr && q != following) before = q, q = q->next;
      if (q == nullptr && following != nullptr) break;
      prev = before;
      p = following;
    }
  }
  g_step.valid = false;
}

void psApplyOffsetLocalRotation(KPL_Particle* pp, Vec* v) {
  const KPL_Generator* g = pp->gen;
  if (g == nullptr || !(g->posFlags & PS_POS_OFS_LOCAL)) return;
  rot_xyz(g->rot, *v);
  if (!(g->posFlags & PS_POS_OFS_NOSCALE)) v->x *= g->scale.x, v->y *= g->scale.y, v->z *= g->scale.z;
}

void psApplyVelocityLocalRotation(KPL_Particle* pp) {
  const KPL_Generator* g = pp->gen;
  if (g == nullptr || !(g->posFlags & PS_POS_VEL_LOCAL)) return;
  rot_xyz(g->rot, pp->vel);
}

namespace {
void turn_back(KPL_Particle* pp, f32 angle, f32 dx, f32 dy, f32 dz, f32 speed) {
  const f32 ax = near_atan2(dy, dz);
  const f32 ay = near_atan2(dx, dy * sinf(ax) + dz * cosf(ax));
  const f32 phi = f32(2 * M_PI) * KPL_Randf();
  const f32 X = sinf(angle) * cosf(phi) * speed, Y = sinf(angle) * sinf(phi) * speed, Z = cosf(angle) * speed;
  const f32 sx = sinf(ax), cx = cosf(ax), sy = sinf(ay), cy = cosf(ay);
  pp->vel.x = X * cy + Z * sy;
  pp->vel.y = -X * sx * sy + Y * cx + Z * sx * cy;
  pp->vel.z = -X * cx * sy - Y * sx + Z * cx * cy;
}
}  // namespace

void modifyDir(KPL_Particle* pp, f32 angle) {
  turn_back(pp, angle, pp->vel.x, pp->vel.y, pp->vel.z, len3(pp->vel.x, pp->vel.y, pp->vel.z));
}

void modifyDirGenBase(KPL_Particle* pp, f32 angle, f32 x, f32 y, f32 z) {
  const KPL_Generator* g = pp->gen;
  const f32 speed = len3(pp->vel.x, pp->vel.y, pp->vel.z);
  turn_back(pp, angle, x + g->vel.x, y + g->vel.y, z + g->vel.z, speed);
}

void setVelToJObj(KPL_Particle* pp, KPL_JObj* jobj) {
  if (jobj == nullptr) return;
  KPL_JObjSetupMatrix(jobj);
  const Vec j = jobj_pos(jobj);
  const f32 dx = j.x - pp->pos.x, dy = j.y - pp->pos.y, dz = j.z - pp->pos.z;
  const f32 d = len3(dx, dy, dz);
  if (d == 0) return;
  const f32 speed = len3(pp->vel.x, pp->vel.y, pp->vel.z);
  pp->vel = Vec{dx / d * speed, dy / d * speed, dz / d * speed};
}

s32 applyForceJObj(KPL_Particle* pp, KPL_JObj* jobj, f32 force, f32 radius) {
  if (jobj == nullptr || radius < 0) return 0;
  KPL_JObjSetupMatrix(jobj);
  const Vec j = jobj_pos(jobj);
  const f32 dx = j.x - pp->pos.x, dy = j.y - pp->pos.y, dz = j.z - pp->pos.z;
  const f32 q = dx * dx + dy * dy + dz * dz;
  if (radius * radius >= q) return 1;
  if (q != 0) {
    pp->vel.x += dx * force / q;
    pp->vel.y += dy * force / q;
    pp->vel.z += dz * force / q;
  }
  return 0;
}

void psCopyGeneratorData(KPL_Generator* gp, KPL_Generator* src) {
  if (gp == nullptr || src == nullptr) return;
  if (src->kind & PS_KIND_HIDDEN) gp->kind |= PS_KIND_HIDDEN;
  gp->rot = src->rot;
  gp->scale = src->scale;
  gp->posFlags = u16(src->posFlags & ~PS_POS_FIXED);
  gp->jobj = src->jobj;
  psSetGeneratorAngleRadiusScale(gp, &src->scale2, (src->posFlags & PS_POS_MOTION_SCALE) ? 1 : 0);
}

}  // extern "C"
