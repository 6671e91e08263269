// The particle program interpreter. Random draws come from the scene graph's shared
// generator in the order the commands name them: recordings replay on that order.
#include "particle/ps_interpret.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "doredo/byte_order.hpp"
#include "particle/particle.h"
#include "particle/ps_generator.h"
#include "particle/ps_log.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"
#include "pelorin/os_stubs.h"

namespace {

u8 clamp8(s32 v) { return u8(v < 0 ? 0 : v > 255 ? 255 : v); }

// A running change keeps its start in the main value; restarting freezes it at what is shown.
void freeze8(u8& start, u8 target, u16 count, u16 remain) {
  if (count == 0) return;
  const s32 f = s32((u32(remain) * 65536u) / count);
  start = u8(s32(target) + ((f * (s32(start) - s32(target))) >> 16));
}
// The same per channel, with the one division shared and the colour written whole (a
// colour written a byte at a time and then read whole stalls the read).
inline void freeze_col(GXColor8& start, const GXColor8& target, u16 count, u16 remain) {
  if (count == 0) return;
  const u32 share = (u32(remain) * 65536u) / count;
#if defined(__SSE2__)
  // A change not yet begun leaves the colour where it started. Inside the change the four
  // channels take their step side by side: the unsigned high product of the share and
  // the difference, less the share where the difference is negative, is the signed
  // product's floor. The result lies between the two colours, so the pack keeps it whole.
  if (share == 65536) return;
  if (share < 65536) {
    u32 sBits, tBits;
    memcpy(&sBits, &start, 4);
    memcpy(&tBits, &target, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i from = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(sBits)), zero);
    const __m128i to = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(tBits)), zero);
    const __m128i d = _mm_sub_epi16(from, to);
    const __m128i f = _mm_set1_epi16(s16(u16(share)));
    const __m128i q = _mm_sub_epi16(_mm_mulhi_epu16(d, f), _mm_and_si128(_mm_srai_epi16(d, 15), f));
    const u32 bits = u32(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(to, q), zero)));
    memcpy(&start, &bits, 4);
    return;
  }
#endif
  const s32 f = s32(share);
  const GXColor8 s = start, t = target;
  auto one = [f](u8 from, u8 to) { return u8(s32(to) + ((f * (s32(from) - s32(to))) >> 16)); };
  start = GXColor8{one(s.r, t.r), one(s.g, t.g), one(s.b, t.b), one(s.a, t.a)};
}
u8* chan(GXColor8& c, int i) { return i == 0 ? &c.r : i == 1 ? &c.g : i == 2 ? &c.b : &c.a; }
void restart(GXColor8& main, const GXColor8& target, u16 count, u16& remain) {
  if (count != 0) remain = count;
  else main = target;
}

f32 mean_scale(const KPL_Generator* g) { return (g->scale.x + g->scale.y + g->scale.z) / 3.0f; }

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
  OSReport("[ptclpos] frame %u bank %d pos %.2f %.2f %.2f vel %.3f %.3f %.3f life %d kind %08X trail %.2f size %.3f "
           "tex %u pose %u pal %u prim %02X%02X%02X%02X env %02X%02X%02X%02X acmp %02X %u %u mat %02X/%02X "
           "amb %02X/%02X appsrt %p%s",
           unsigned(frame), int(pp->bank), double(pp->pos.x), double(pp->pos.y), double(pp->pos.z),
           double(pp->vel.x), double(pp->vel.y), double(pp->vel.z), int(pp->life), unsigned(pp->kind),
           double(pp->trail), double(pp->size), unsigned(pp->texGroup), unsigned(pp->poseNum),
           unsigned(pp->palNum), pc.r, pc.g, pc.b, pc.a, ec.r, ec.g, ec.b, ec.a, unsigned(pp->aCmpMode),
           unsigned(pp->aCmpParam1), unsigned(pp->aCmpParam2), unsigned(pp->matRGB), unsigned(pp->matA),
           unsigned(pp->ambRGB), unsigned(pp->ambA), static_cast<const void*>(r), r != nullptr ? "" : "\n");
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

void spawn_ref(KPL_Particle* pp, u32 ref, bool copyVel) {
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

bool has_image(const KPL_Particle* pp, u32 pose) {
  const KPL_PSTexGroup* g = psGetTexGroup(pp->bank, pp->texGroup);
  return g != nullptr && pose < g->num && pose < g->entries && g->texTable[pose] != nullptr;
}

// Reads operands inside the file: a program that runs past the end of its file stops.
// The bytes left before the end are counted down as the reads take them, so that a read's
// check is one compare; a program of no known file has no end.
struct Reader {
  Reader(const u8* at, const u8* fileEnd) : end(fileEnd) { jump(at); }
  const u8* p;
  const u8* end;
  size_t left;
  bool bad = false;
  void jump(const u8* to) {
    p = to;
    left = end == nullptr ? SIZE_MAX : p <= end ? size_t(end - p) : 0;
  }
  // A shortfall marks the reader and leaves it no bytes, so that every later read fails
  // on the count alone (n is never 0).
  bool need(size_t n) {
    if (__builtin_expect(left >= n, 1)) return true;
    bad = true;
    left = 0;
    return false;
  }
  // The same question without marking the reader: a shortfall is left to need().
  bool fits(size_t n) const { return left >= n; }
  // Bytes fits() has vouched for.
  void skip(size_t n) { p += n, left -= n; }
  u8 take() {
    --left;
    return *p++;
  }
  u8 byte() {
    if (!need(1)) return 0;
    return take();
  }
  s8 sbyte() { return s8(byte()); }
  u16 id() {
    if (!need(2)) return 0;
    const u16 v = doredo::load_be16(p);
    p += 2, left -= 2;
    return v;
  }
  f32 flt() {
    if (!need(4)) return 0;
    f32 v;
    p = getFloat(p, &v);
    left -= 4;
    return v;
  }
  u16 time() {
    if (!need(1)) return 0;
    const size_t width = (*p & 0x80) ? 2 : 1;
    if (width == 2 && !need(2)) return 0;
    u16 v;
    p = getTime(p, &v);
    left -= width;
    return v;
  }
};

void end_runaway(KPL_Particle* pp, const char* why) {
  OSReport("[ptcl] bank %u particle %u ended: %s at program byte %u\n", unsigned(pp->bank), unsigned(pp->idnum), why,
           unsigned(pp->cmdPtr));
  pp->life = 1;
  pp->cmdWait = 0;
}

// A colour command names its channels in its low four bits (red first) and gives a byte
// for each named one, in order: how many bytes it takes, and where each channel of the
// new target comes from (a named channel from its byte, the others from the colour as it
// stands, at 4 + the channel).
struct NamedChannels {
  u8 count[16];
  u8 from[16][4];
};
constexpr NamedChannels named_channels() {
  NamedChannels t{};
  for (u32 m = 0; m < 16; ++m) {
    u8 k = 0;
    for (u32 c = 0; c < 4; ++c) t.from[m][c] = (m & (1u << c)) ? k++ : u8(4 + c);
    t.count[m] = k;
  }
  return t;
}
constexpr NamedChannels kNamed = named_channels();
constexpr const u8 (&kNamedCount)[16] = kNamed.count;
constexpr const u8 (&kNamedFrom)[16][4] = kNamed.from;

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

// Runs commands until a wait above 0 or an end; returns the wait (0 after an end).
void run_program(KPL_Particle* pp) {
  Reader r{pp->cmdList + pp->cmdPtr, program_end(pp)};
  KPL_Generator* gen = pp->gen;
  u32 commands = 0;
  for (;;) {
    if (g_step_commands >= PS_MAX_COMMANDS_PER_STEP_ALL) {
      pp->cmdPtr = u16(r.p - pp->cmdList);
      pp->cmdWait = 1;
      g_step_budget_spent = true;
      if (!g_step_budget_reported) {
        g_step_budget_reported = true;
        OSReport("[ptcl] the step's %u commands are spent: bank %u particle %u and the programs after it go on at "
                 "the next step\n",
                 unsigned(PS_MAX_COMMANDS_PER_STEP_ALL), unsigned(pp->bank), unsigned(pp->idnum));
      }
      return;
    }
    ++g_step_commands;
    if (++commands > PS_MAX_COMMANDS_PER_STEP) {
      pp->cmdPtr = u16(r.p - pp->cmdList);
      end_runaway(pp, "no wait within the command limit");
      return;
    }
    const u8* start = r.p;
    const u8 op = r.byte();
    if (r.bad) break;
    if (op < 0x80) {
      u32 wait = op & 0x1F;
      if (op & 0x20) wait = (wait << 8) | r.byte();
      if (op & 0x40) {
        const u8 pose = r.byte();
        if (!r.bad) {
          pp->poseNum = pose;
          if (has_image(pp, pose)) pp->kind |= PS_KIND_TEXTURED;
        }
      }
      if (r.bad) break;
      if (wait > 0) {
        pp->cmdPtr = u16(r.p - pp->cmdList);
        pp->cmdWait = u16(wait);
        return;
      }
      continue;
    }
    if (op < 0xA0) {
      Vec v = {0, 0, 0};
      if (op & 1) v.x = r.flt();
      if (op & 2) v.y = r.flt();
      if (op & 4) v.z = r.flt();
      if (r.bad) break;
      switch (op & 0xF8) {
        case 0x80: psApplyOffsetLocalRotation(pp, &v); pp->pos = v; break;
        case 0x88:
          psApplyOffsetLocalRotation(pp, &v);
          pp->pos.x += v.x, pp->pos.y += v.y, pp->pos.z += v.z;
          break;
        case 0x90: psApplyOffsetLocalRotation(pp, &v); pp->vel = v; break;
        default:
          if (!(pp->kind & PS_KIND_ORBIT)) {
            psApplyOffsetLocalRotation(pp, &v);
          } else if (gen != nullptr && (gen->posFlags & PS_POS_TORNADO_RADIUS)) {
            const f32 m = mean_scale(gen);
            v.x *= m, v.y *= m, v.z *= m;
          }
          pp->vel.x += v.x, pp->vel.y += v.y, pp->vel.z += v.z;
          break;
      }
      continue;
    }
    if (op >= 0xC0 && op < 0xE0) {
      const bool env = op >= 0xD0;
      const u16 n = r.time();
      GXColor8& main = env ? pp->envCol : pp->primCol;
      GXColor8& target = env ? pp->envColTarget : pp->primColTarget;
      u16& count = env ? pp->envColCount : pp->primColCount;
      u16& remain = env ? pp->envColRemain : pp->primColRemain;
      // The channels the command names, in order, then the colour as it stands.
      const u32 named = op & 0xF;
      const u32 wanted = kNamedCount[named];
      u8 packed[8] = {};
      if (r.end != nullptr && r.fits(4)) {
        // Four bytes lie inside the file: one load, the bytes past the named ones unused.
        memcpy(packed, r.p, 4);
        r.skip(wanted);
      } else {
        for (u32 i = 0; i < wanted; ++i) packed[i] = r.byte();
      }
      if (r.bad) break;
      freeze_col(main, target, count, remain);
      memcpy(packed + 4, &main, 4);
      const u8* from = kNamedFrom[named];
      target = GXColor8{packed[from[0]], packed[from[1]], packed[from[2]], packed[from[3]]};
      if (n != 0) {
        count = remain = n;
      } else {
        main = target;
        count = remain = 0;
      }
      continue;
    }
    switch (op) {
      case 0xA0: {
        const u16 n = r.time();
        const f32 t = r.flt();
        if (r.bad) break;
        pp->sizeTarget = t, pp->sizeCount = n;
        if (n == 0) pp->size = t;
        break;
      }
      case 0xA1: pp->kind &= ~PS_KIND_TEXTURED; break;
      case 0xA2: {
        f32 g = r.flt();
        if (r.bad) break;
        pp->kind = g != 0 ? pp->kind | PS_KIND_GRAV : pp->kind & ~PS_KIND_GRAV;
        if (gen != nullptr && (gen->posFlags & PS_POS_MOTION_SCALE)) g *= mean_scale(gen);
        pp->grav = g;
        break;
      }
      case 0xA3: {
        f32 f = r.flt();
        if (r.bad) break;
        pp->kind = f != 1.0f ? pp->kind | PS_KIND_FRIC : pp->kind & ~PS_KIND_FRIC;
        if (gen != nullptr && (gen->posFlags & PS_POS_MOTION_SCALE)) f *= mean_scale(gen);
        pp->fric = f;
        break;
      }
      case 0xA4: case 0xB9: {
        const u16 id = r.id();
        if (r.bad) break;
        pp->cmdPtr = u16(r.p - pp->cmdList);
        spawn_child(pp, id, op == 0xB9);
        break;
      }
      case 0xA5: {
        const u16 id = r.id();
        if (r.bad) break;
        create_gen(pp, id, -1);
        break;
      }
      case 0xA6: {
        const u16 base = r.id(), range = r.id();
        if (r.bad) break;
        pp->life = u16(base + u32(f32(range) * KPL_Randf()));
        break;
      }
      case 0xA7: {
        const u8 p = r.byte();
        if (r.bad) break;
        if (u32(KPL_Randf() * 100.0f) <= p) {
          pp->cmdPtr = u16(r.p - pp->cmdList);
          pp->life = 1;
          pp->cmdWait = 0;
          return;
        }
        break;
      }
      case 0xA8: {
        const f32 ax = r.flt(), ay = r.flt(), az = r.flt();
        if (r.bad) break;
        Vec v;
        v.x = 2 * ax * KPL_Randf() - ax;
        v.y = 2 * ay * KPL_Randf() - ay;
        v.z = 2 * az * KPL_Randf() - az;
        psApplyOffsetLocalRotation(pp, &v);
        pp->pos.x += v.x, pp->pos.y += v.y, pp->pos.z += v.z;
        break;
      }
      case 0xA9: {
        const f32 a = r.flt();
        if (r.bad) break;
        modifyDir(pp, a);
        break;
      }
      case 0xAA: {
        const u16 base = r.id(), range = r.id();
        if (r.bad) break;
        pp->cmdPtr = u16(r.p - pp->cmdList);
        spawn_ref(pp, base + u32(f32(range) * KPL_Randf()), false);
        break;
      }
      case 0xAB: {
        const f32 f = r.flt();
        if (r.bad) break;
        pp->vel.x *= f, pp->vel.y *= f, pp->vel.z *= f;
        break;
      }
      case 0xAC: {
        const u16 n = r.time();
        const f32 t = r.flt(), d = r.flt();
        if (r.bad) break;
        const f32 target = t + KPL_Randf() * d;
        pp->sizeTarget = target, pp->sizeCount = n;
        if (n == 0) pp->size = target;
        break;
      }
      case 0xAD: pp->kind |= PS_KIND_ENV_COLOR; break;
      case 0xAE: pp->kind &= ~(PS_KIND_MIRROR_S | PS_KIND_MIRROR_T); break;
      case 0xAF: pp->kind = (pp->kind | PS_KIND_MIRROR_S) & ~PS_KIND_MIRROR_T; break;
      case 0xB0: pp->kind = (pp->kind | PS_KIND_MIRROR_T) & ~PS_KIND_MIRROR_S; break;
      case 0xB1: pp->kind |= PS_KIND_MIRROR_S | PS_KIND_MIRROR_T; break;
      case 0xB2: {
        KPL_psAppSRT* s = pp->appsrt;
        if (s != nullptr && s->active == 0) {
          if (s->gp != nullptr) genPosUpdate(s->gp);
          KPL_MtxSRT(s->mmtx, &s->scale, &s->rot, &s->translate, nullptr);
          const Vec p = pp->pos;
          pp->pos.x = s->mmtx[0][0] * p.x + s->mmtx[0][1] * p.y + s->mmtx[0][2] * p.z + s->mmtx[0][3];
          pp->pos.y = s->mmtx[1][0] * p.x + s->mmtx[1][1] * p.y + s->mmtx[1][2] * p.z + s->mmtx[1][3];
          pp->pos.z = s->mmtx[2][0] * p.x + s->mmtx[2][1] * p.y + s->mmtx[2][2] * p.z + s->mmtx[2][3];
          psRemoveParticleAppSRT(pp);
        }
        break;
      }
      case 0xB3: {
        const u16 n = r.time();
        const u8 mode = r.byte(), r1 = r.byte(), r2 = r.byte();
        if (r.bad) break;
        freeze8(pp->aCmpParam1, pp->aCmpParam1Target, pp->aCmpCount, pp->aCmpRemain);
        freeze8(pp->aCmpParam2, pp->aCmpParam2Target, pp->aCmpCount, pp->aCmpRemain);
        pp->aCmpMode = mode;
        pp->aCmpParam1Target = r1, pp->aCmpParam2Target = r2;
        if (n != 0) {
          pp->aCmpCount = pp->aCmpRemain = n;
        } else {
          pp->aCmpParam1 = r1, pp->aCmpParam2 = r2;
          pp->aCmpCount = pp->aCmpRemain = 0;
        }
        break;
      }
      case 0xB4: pp->kind |= PS_KIND_NEAREST; break;
      case 0xB5: pp->kind &= ~PS_KIND_NEAREST; break;
      case 0xB6: {
        const u16 n = r.time();
        const f32 d = r.flt();
        if (r.bad) break;
        pp->rotateTarget += d;
        pp->rotateCount = n;
        if (n == 0) pp->rotate = pp->rotateTarget;
        break;
      }
      case 0xB7: {
        const u8 k = r.byte();
        if (r.bad) break;
        setVelToJObj(pp, point(pp, k));
        break;
      }
      case 0xB8: {
        const u8 k = r.byte();
        f32 force = r.flt(), radius = r.flt();
        if (r.bad) break;
        if (gen != nullptr && (gen->posFlags & PS_POS_NODE_SCALE)) {
          const f32 m = mean_scale(gen);
          force *= m, radius *= m;
        }
        log_pull(pp, u32(pp->pJObjOfs) + k, point(pp, k), force, radius);
        if (applyForceJObj(pp, point(pp, k), force, radius)) {
          pp->cmdPtr = u16(r.p - pp->cmdList);
          pp->life = 1;
          pp->cmdWait = 0;
          return;
        }
        break;
      }
      case 0xBA: case 0xBB: {
        s8 d[4];
        for (auto& x : d) x = r.sbyte();
        if (r.bad) break;
        const bool env = op == 0xBB;
        GXColor8& main = env ? pp->envCol : pp->primCol;
        GXColor8& target = env ? pp->envColTarget : pp->primColTarget;
        u16& count = env ? pp->envColCount : pp->primColCount;
        u16& remain = env ? pp->envColRemain : pp->primColRemain;
        freeze_col(main, target, count, remain);
        for (int c = 0; c < 4; ++c) *chan(target, c) = clamp8(*chan(target, c) + s32(2.0f * d[c] * KPL_Randf()));
        restart(main, target, count, remain);
        break;
      }
      case 0xBC: {
        const u8 base = r.byte(), range = r.byte();
        if (r.bad) break;
        pp->poseNum = u8(base + u32(f32(range) * KPL_Randf()));
        if (has_image(pp, pp->poseNum)) pp->kind |= PS_KIND_TEXTURED;
        break;
      }
      case 0xBD: {
        f32 base = r.flt(), range = r.flt();
        if (r.bad) break;
        if (gen != nullptr && (gen->posFlags & PS_POS_RANDOM_SCALE)) {
          const f32 m = mean_scale(gen);
          base *= m, range *= m;
        }
        const f32 speed = base + KPL_Randf() * range;
        const f32 l = len3(pp->vel.x, pp->vel.y, pp->vel.z);
        if (l > 1e-10f) {
          const f32 k = speed / l;
          pp->vel.x *= k, pp->vel.y *= k, pp->vel.z *= k;
        }
        break;
      }
      case 0xBE: {
        const f32 fx = r.flt(), fy = r.flt(), fz = r.flt();
        if (r.bad) break;
        pp->vel.x *= fx, pp->vel.y *= fy, pp->vel.z *= fz;
        break;
      }
      case 0xBF: {
        const u8 k = r.byte();
        if (r.bad) break;
        pp->kind |= PS_KIND_DRIVES_POINT | ((u32(pp->pJObjOfs + k) & 7u) << 12);
        break;
      }
      case 0xE0: {
        s8 d[4];
        for (auto& x : d) x = r.sbyte();
        if (r.bad) break;
        freeze_col(pp->primCol, pp->primColTarget, pp->primColCount, pp->primColRemain);
        freeze_col(pp->envCol, pp->envColTarget, pp->envColCount, pp->envColRemain);
        for (int c = 0; c < 4; ++c) {
          const s32 a = s32(2.0f * d[c] * KPL_Randf());
          *chan(pp->primColTarget, c) = clamp8(*chan(pp->primColTarget, c) + a);
          *chan(pp->envColTarget, c) = clamp8(*chan(pp->envColTarget, c) + a);
        }
        restart(pp->primCol, pp->primColTarget, pp->primColCount, pp->primColRemain);
        restart(pp->envCol, pp->envColTarget, pp->envColCount, pp->envColRemain);
        break;
      }
      case 0xE2:
        if (!(pp->kind & PS_KIND_FIRST_PASS)) psListKindChangedPC(pp->linkNo);
        pp->kind |= PS_KIND_FIRST_PASS;
        break;
      case 0xE3: {
        const u8 n = r.byte();
        if (!r.bad) pp->palNum = n;
        break;
      }
      case 0xE4: case 0xE5: {
        const u8 m = r.byte();
        if (r.bad) break;
        const u32 bit = op == 0xE4 ? PS_KIND_FLIP_S : PS_KIND_FLIP_T;
        switch (m & 3) {
          case 0: pp->kind &= ~bit; break;
          case 1: pp->kind |= bit; break;
          case 2: pp->kind ^= bit; break;
          default: pp->kind = KPL_Randf() < 0.5f ? pp->kind & ~bit : pp->kind | bit; break;
        }
        break;
      }
      case 0xE6: pp->kind |= PS_KIND_TRAIL_ROTATE; break;
      case 0xE7: pp->kind &= ~PS_KIND_TRAIL_ROTATE; break;
      case 0xE8: {
        const f32 t = r.flt();
        if (r.bad) break;
        if (t < 0) {
          pp->kind &= ~PS_KIND_TRAIL;
        } else {
          pp->kind |= PS_KIND_TRAIL;
          pp->trail = t;
        }
        break;
      }
      case 0xE9: {
        const u8 flags = r.byte(), steps = r.byte();
        s8 d[4] = {};
        for (int c = 0; c < 4; ++c)
          if (flags & (1 << c)) d[c] = r.sbyte();
        if (r.bad) break;
        freeze_col(pp->primCol, pp->primColTarget, pp->primColCount, pp->primColRemain);
        freeze_col(pp->envCol, pp->envColTarget, pp->envColCount, pp->envColRemain);
        auto draw = [steps] {
          const f32 R = KPL_Randf();
          return steps != 0 ? f32(u32(f32(steps + 1) * R)) / f32(steps) : R;
        };
        const f32 V = draw();
        const f32 W = (flags & 8) ? draw() : 0.0f;
        for (int c = 0; c < 4; ++c) {
          if (!(flags & (1 << c))) continue;
          const s32 a = s32(2.0f * d[c] * (c == 3 ? W : V));
          if (!(flags & 0x10)) *chan(pp->primColTarget, c) = clamp8(*chan(pp->primColTarget, c) + a);
          if (!(flags & 0x20)) *chan(pp->envColTarget, c) = clamp8(*chan(pp->envColTarget, c) + a);
        }
        restart(pp->primCol, pp->primColTarget, pp->primColCount, pp->primColRemain);
        restart(pp->envCol, pp->envColTarget, pp->envColCount, pp->envColRemain);
        break;
      }
      case 0xEA: case 0xEB: {
        const u16 n = r.time();
        const u8 mask = r.byte();
        const u8 grey = (mask & 1) ? r.byte() : 0;
        const u8 alpha = (mask & 8) ? r.byte() : 0;
        if (r.bad) break;
        const bool amb = op == 0xEB;
        u8& rgb = amb ? pp->ambRGB : pp->matRGB;
        u8& a = amb ? pp->ambA : pp->matA;
        u8& rgbT = amb ? pp->ambRGBTarget : pp->matRGBTarget;
        u8& aT = amb ? pp->ambATarget : pp->matATarget;
        u16& count = amb ? pp->ambColCount : pp->matColCount;
        u16& remain = amb ? pp->ambColRemain : pp->matColRemain;
        freeze8(rgb, rgbT, count, remain);
        freeze8(a, aT, count, remain);
        rgbT = (mask & 1) ? grey : rgb;
        aT = (mask & 8) ? alpha : a;
        if (n != 0) {
          count = remain = n;
        } else {
          rgb = rgbT, a = aT;
          count = remain = 0;
        }
        break;
      }
      case 0xED: {
        const f32 base = r.flt(), range = r.flt();
        const u8 steps = r.byte();
        if (r.bad) break;
        const f32 R = KPL_Randf();
        const f32 y = steps != 0 ? base + f32(u32(f32(steps + 1) * R)) * range / f32(steps) : base + R * range;
        pp->rotate += y;
        pp->rotateTarget += y;
        break;
      }
      case 0xEF: {
        const u16 id = r.id();
        const u8 cls = r.byte();
        if (r.bad) break;
        create_gen(pp, id, cls);
        break;
      }
      case 0xF0: {
        const u16 ref = r.id();
        const u8 cls = r.byte();
        if (r.bad) break;
        create_gen_ref(pp, ref, cls);
        break;
      }
      case 0xF1: case 0xF2: {
        const u16 ref = r.id();
        if (r.bad) break;
        pp->cmdPtr = u16(r.p - pp->cmdList);
        spawn_ref(pp, ref, op == 0xF2);
        break;
      }
      case 0xF3: {
        const u8 dir = r.byte();
        const f32 speed = r.flt(), accel = r.flt();
        const u16 n = r.time();
        if (r.bad) break;
        pp->x68 = accel;
        pp->rotateCount = n;
        if (n != 0) {
          pp->rotateTarget = dir == 0 ? speed + accel / 2 : -speed - accel / 2;
        } else {
          pp->rotateTarget = 0;
          pp->x68 = 0;
        }
        break;
      }
      case 0xF4: {
        const f32 x = r.flt(), y = r.flt(), z = r.flt(), a = r.flt();
        if (r.bad) break;
        if (gen != nullptr) modifyDirGenBase(pp, a, x, y, z);
        break;
      }
      case 0xF5: case 0xF6:
        if (gen != nullptr && gen->appsrt != nullptr) {
          const u16 flag = op == 0xF5 ? PS_GEN_SRT_SHARE : PS_GEN_SRT_FOLLOW;
          const bool was_off = !(gen->type & flag);
          gen->type |= flag;
          if (op == 0xF5) gen->appsrt->active = 0;
          if (was_off) genPosUpdate(gen);
        }
        break;
      case 0xF7: pp->kind |= PS_KIND_NO_ZTEST; break;
      case 0xFA: {
        const u8 n = r.byte();
        if (r.bad) break;
        pp->loopCount = n;
        pp->cmdLoopPtr = u16(r.p - pp->cmdList);
        break;
      }
      case 0xFB:
        if (--pp->loopCount != 0) r.jump(pp->cmdList + pp->cmdLoopPtr);
        break;
      case 0xFC: pp->cmdMarkPtr = u16(r.p - pp->cmdList); break;
      case 0xFD: r.jump(pp->cmdList + pp->cmdMarkPtr); break;
      case 0xFE: case 0xFF:
        pp->cmdPtr = u16(r.p - pp->cmdList);
        pp->life = 1;
        pp->cmdWait = 0;
        return;
      default: break;  // one-byte no-ops
    }
    if (r.bad) {
      r.jump(start);
      break;
    }
  }
  pp->cmdPtr = u16(r.p - pp->cmdList);
  end_runaway(pp, "program past the end of its file");
}

void step_changes(KPL_Particle* pp) {
  if (pp->sizeCount != 0) {
    pp->size += (pp->sizeTarget - pp->size) / f32(pp->sizeCount);
    --pp->sizeCount;
  }
  if (pp->primColCount != 0 && pp->primColRemain-- == 1) pp->primColCount = 0, pp->primCol = pp->primColTarget;
  if (pp->envColCount != 0 && pp->envColRemain-- == 1) pp->envColCount = 0, pp->envCol = pp->envColTarget;
  if (pp->matColCount != 0 && pp->matColRemain-- == 1)
    pp->matColCount = 0, pp->matRGB = pp->matRGBTarget, pp->matA = pp->matATarget;
  if (pp->ambColCount != 0 && pp->ambColRemain-- == 1)
    pp->ambColCount = 0, pp->ambRGB = pp->ambRGBTarget, pp->ambA = pp->ambATarget;
  if (pp->aCmpCount != 0 && pp->aCmpRemain-- == 1)
    pp->aCmpCount = 0, pp->aCmpParam1 = pp->aCmpParam1Target, pp->aCmpParam2 = pp->aCmpParam2Target;
  if (pp->rotateCount != 0) {
    if (pp->x68 != 0) {
      pp->rotate += pp->rotateTarget;
      if (pp->rotateTarget >= 0) pp->rotateTarget += pp->x68;
      else pp->rotateTarget -= pp->x68;
      if (--pp->rotateCount == 0) pp->x68 = pp->rotateTarget = 0;
    } else {
      pp->rotate += (pp->rotateTarget - pp->rotate) / f32(pp->rotateCount);
      --pp->rotateCount;
    }
  }
}

// The orbit's point from the sine and cosine of its angle (s, c) and the cone's tangent
// and the tilts' sines and cosines.
inline void orbit_place(const KPL_Generator* G, f32 s, f32 c, f32 h, f32 radiusFactor, f32 cone, f32 sa, f32 ca,
                        f32 sb, f32 cb, Vec* out) {
  const f32 rad = (fabsf(G->radius) + cone * h) * radiusFactor;
  c *= rad, s *= rad;
  out->x = c * cb + h * sb + G->pos.x;
  out->y = -c * sa * sb + s * ca + h * sa * cb + G->pos.y;
  out->z = -c * ca * sb - s * sa + h * ca * cb + G->pos.z;
}

// The same where a memo must compute first: kept out of line, so that the usual path
// holds no call and keeps its values in registers.
__attribute__((noinline)) void orbit_point_computing(const KPL_Generator* G, f32 s, f32 c, f32 height,
                                                     f32 radiusFactor, f32 tiltA, f32 tiltB, Vec* out) {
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
  if (__builtin_expect(memo_holds(g_cone, fabsf(G->angle)) && memo_holds(g_tilt_a, tiltA) &&
                           memo_holds(g_tilt_b, tiltB),
                       1)) {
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

const u8* getFloat(const u8* p, f32* out) {
  const u32 v = doredo::load_be32(p);
  memcpy(out, &v, 4);
  return p + 4;
}

const u8* getTime(const u8* p, u16* out) {
  if (p[0] < 0x80) {
    *out = p[0];
    return p + 1;
  }
  *out = u16(((p[0] & 0x7F) << 8) | p[1]);
  return p + 2;
}

KPL_Particle* psInterpretParticle0(KPL_Particle* pp, KPL_Particle* prev) {
  if (pp->kind & PS_KIND_FROZEN) return pp->next;
  step_changes(pp);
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
