// Particle generators: their pool and lists, creation from a command list, and the
// emission by shape. Every random draw is one float of the scene graph's shared generator,
// in the order the emission names them.
#include "particle/ps_generator.h"

#include <math.h>
#include <string.h>

#include "particle/particle.h"
#include "kpl/class.h"
#include "kpl/jobj.h"
#include "kpl/mtx.h"

namespace {

// Generators move between two singly linked lists, free and active, both threaded through next.
// psCreateGeneratorID takes one through psGeneratorAlloc and fills it from a command list.
// psExecGenerator then walks the active list once a step, adds to each running generator's count
// and lets generate_particle turn the whole units into particles. When genLife runs out or a kill
// comes, end_generator hands the block back or leaves it as a shell. psInitGenerator has to run
// before the rest, since it resets both lists, the camera and the hooks; psRemoveGenerator frees
// the blocks at the end.
KPL_Generator* freeGenerator;
KPL_Generator* activeGenerator;
// The predecessor of the generator the walk is running, null for the first one and outside a walk.
// psGeneratorAlloc uses it to find its insertion point, so end_generator has to move it back when
// it frees that node.
KPL_Generator* lastGP;
KPL_CObj* psCamera;
u16 psIDNum;
u16 numActiveGenerators;
u16 numPeakGenerators;
// Hooks for shape numbers that have no case of their own here: one fills the generator at
// creation, the other emits.
psExtCreateGenFunc_t psExtCreateGenFunc;
psExtExecGenFunc_t psExtExecGenFunc;
// Set while psExecGenerator runs: a generator made then (by a particle its walk emitted)
// waits for the next step, so that particles starting generators at birth cannot make
// one step run for ever.
bool walking;

constexpr f64 kTwoPi = 6.283185307179586;

KPL_Generator* zalloc_gen() {
  auto* g = static_cast<KPL_Generator*>(KPL_MemAlloc(sizeof(KPL_Generator)));
  if (g != nullptr) memset(g, 0, sizeof(KPL_Generator));
  return g;
}

// An x smaller than the threshold gives a quarter turn by the sign of y alone; y = 0 counts as
// positive, so near_atan2(0, 0) is pi/2 while the threshold is above 0.
f32 near_atan2(f32 y, f32 x) {
  if (fabsf(x) < lbl_80478AC8) return y >= 0 ? f32(M_PI / 2) : f32(-M_PI / 2);
  return f32(atan2(double(y), double(x)));
}

f32 len3(const Vec& v) { return f32(sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z)); }

// A zero vector stays zero instead of being divided by its length.
void normalise(Vec& v) {
  const f32 l = len3(v);
  if (l != 0) v.x /= l, v.y /= l, v.z /= l;
}

Vec cross(const Vec& a, const Vec& b) {
  return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// R as three columns.
struct Frame {
  f32 m[3][3];
  Vec apply(const Vec& v) const {
    return Vec{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
               m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  void set_col(int c, const Vec& v) { m[0][c] = v.x, m[1][c] = v.y, m[2][c] = v.z; }
  Vec col(int c) const { return Vec{m[0][c], m[1][c], m[2][c]}; }
};

// The product applies b first and a second, so R = mul(R, M) turns by M in the generator's own
// space and then by the old R.
Frame mul(const Frame& a, const Frame& b) {
  Frame r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  return r;
}

// The end of a generator's life: a shell while children or other users of its shared
// record remain, else back to the free list.
bool end_generator(KPL_Generator* g, KPL_Generator* prev) {
  if (g->type & PS_GEN_HAS_CHILD_GENS) psKillGeneratorChild(g);
  // Only the owner of the record has to wait for its other users; a generator that borrows
  // another's record can go at once.
  const bool shares =
      (g->type & PS_GEN_SRT_MASK) && g->appsrt != nullptr && g->appsrt->gp == g && g->appsrt->usedCount > 1;
  if (g->numChild != 0 || shares) {
    // With random 0 a shell adds nothing to its count, and with genLife 1 the next walk that runs
    // it brings it back here to try again.
    g->random = 0;
    g->genLife = 1;
    return false;
  }
  // The caller must pass the true predecessor, or null for the head, because nothing here searches
  // for it.
  if (prev != nullptr) prev->next = g->next;
  else activeGenerator = g->next;
  if (lastGP == g) lastGP = prev;
  psRemoveGeneratorAppSRT(g);
  g->next = freeGenerator;
  freeGenerator = g;
  --numActiveGenerators;
  return true;
}

// Null means that g is the head or that the list is empty, and a g not in the list yields the last
// node. The caller must therefore check that the result really leads to g.
KPL_Generator* prev_of(KPL_Generator* g) {
  KPL_Generator* prev = nullptr;
  for (KPL_Generator* q = activeGenerator; q != nullptr && q != g; q = q->next) prev = q;
  return prev;
}

constexpr f32 kMaxEmitPerStep = 4096.0f;

// The velocity is scaled per axis after it has been rotated; the position is passed on unscaled.
void emit_one(KPL_Generator* g, const Vec& pos, const Vec& vel) {
  const Vec v = {vel.x * g->scale.x, vel.y * g->scale.y, vel.z * g->scale.z};
  psGenerateParticle(g->linkNo, g->bank, g->kind, g->texGroup, g->cmdList, g->life, 0, &pos, &v, g->size, g->grav,
                     g->fric, g);
}

// One rotation R is built for the whole step, then each pass of the loop takes 1 from count. The
// fraction left over carries into the next step: a count of 2.3 gives two passes and leaves 0.3.
f32 generate_particle(KPL_Generator* g) {
  if (!(g->count >= 1.0f)) return g->count;
  // A rate from the file can gather more than any step could emit, or a count so large
  // that taking one away leaves it unchanged: one step emits at most this many.
  if (g->count > kMaxEmitPerStep) g->count = kMaxEmitPerStep;
  const u32 shape = g->type & PS_GEN_SHAPE_MASK;
  const s32 n = s32(g->count);
  Vec v = g->vel;
  // Shape 2 does not go through emit_one, so a scale it wants has to enter its velocity here,
  // before the speed is measured.
  if (shape == 2 && (g->posFlags & 0x80)) v.x *= g->scale.x, v.y *= g->scale.y, v.z *= g->scale.z;
  const f32 speed = len3(v);
  Frame R{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // The billboard frame has its z axis pointing from the generator to the eye, with x and y built
  // from the camera's up vector. psSetBillboardCamera must have been called before such a
  // generator emits.
  if (g->kind & PS_KIND_BILLBOARD) {
    if (psCamera == nullptr) KPL_Assert("psgenerator", 0, "psCamera");
    Vec eye, up;
    KPL_CObjGetEyePosition(psCamera, &eye);
    KPL_CObjGetUpVector(psCamera, &up);
    Vec z = {eye.x - g->pos.x, eye.y - g->pos.y, eye.z - g->pos.z};
    normalise(z);
    normalise(up);
    Vec x = cross(up, z);
    Vec y = cross(z, x);
    R.set_col(0, x), R.set_col(1, y), R.set_col(2, z);
  } else if (!(g->kind & PS_KIND_OWN_SRT)) {
    Mtx m;
    const Vec one = {1, 1, 1}, zero = {0, 0, 0};
    KPL_MtxSRT(m, &one, &g->rot, &zero, nullptr);
    for (int c = 0; c < 3; ++c) {
      Vec col = {m[0][c], m[1][c], m[2][c]};
      normalise(col);
      R.set_col(c, col);
    }
  }
  // Shapes other than 1 emit around their local z axis, so M turns z onto the velocity's
  // direction: its third column works out as (a, b, c). For v = (0, 3, 0), yaw is pi/2 and pitch
  // 0, which gives (0, 1, 0). The speed test keeps the divisions away from a speed near zero.
  if (shape != 1 && speed > lbl_80478ACC) {
    const f32 a = v.x / speed, b = v.y / speed, c = v.z / speed;
    const f32 yaw = near_atan2(b, c);
    const f32 pitch = near_atan2(a, sinf(yaw) * b + cosf(yaw) * c);
    const f32 sy = sinf(yaw), cy = cosf(yaw), sp = sinf(pitch), cp = cosf(pitch);
    const Frame M{{{cp, 0, sp}, {-sy * sp, cy, sy * cp}, {-cy * sp, -sy, cy * cp}}};
    R = mul(R, M);
  }
  // Shape 2 hands its axis on as two angles, in the arguments that emit_one uses for gravity and
  // friction.
  f32 yaw2 = 0, pitch2 = 0;
  if (shape == 2) {
    const Vec z = R.col(2);
    yaw2 = near_atan2(z.y, z.z);
    pitch2 = near_atan2(z.x, sinf(yaw2) * z.y + cosf(yaw2) * z.z);
  }
  const bool cone = shape == 0 || shape == 3 || shape == 4 || shape == 6 || shape == 7;
  f32 a = 0, step = 0;
  // A negative angle asks for even spacing: one draw shifts the whole ring and each particle moves
  // on by a fixed step. With four particles on a full circle and a draw of 0.5, a starts at pi/4,
  // and the particles land at 3pi/4, 5pi/4, 7pi/4 and 9pi/4. The draw is made for every shape, so
  // it counts in the random order even where a is not used.
  if (g->angle < 0) {
    const f32 d = KPL_Randf();
    if (cone) {
      step = f32(f64(g->aux[PS_AUX_CONE_MAX] - g->aux[PS_AUX_CONE_MIN]) / n);
      a = f32(f64(g->aux[PS_AUX_CONE_MIN]) + f64(d) * step);
    } else {
      a = f32(f64(d) * kTwoPi);
      step = f32(kTwoPi / n);
    }
  }
  while (g->count >= 1.0f) {
    if (shape == 1) {
      // One draw serves all three axes, so the points lie on a line from pos. With aux (4, 2, 0) a
      // draw of 0.5 gives the offset (2, 1, 0) before R.
      const f32 t = KPL_Randf();
      const Vec o = R.apply(Vec{t * g->aux[0], t * g->aux[1], t * g->aux[2]});
      emit_one(g, Vec{g->pos.x + o.x, g->pos.y + o.y, g->pos.z + o.z}, R.apply(v));
    } else if (shape == 2) {
      const f32 dist = g->radius < 0 ? 1.0f : KPL_Randf();
      if (g->angle < 0) a += step;
      else a = KPL_Randf() * f32(kTwoPi);
      // The call below has no argument for the speed, so it is left in the generator. The velocity
      // argument carries the ring angle and the distance share instead, and the position is zero.
      g->aux[0] = speed;
      const Vec zero = {0, 0, 0};
      const Vec pv = {a, dist, 0};
      psGenerateParticle(g->linkNo, g->bank, g->kind | PS_KIND_ORBIT, g->texGroup, g->cmdList, g->life, 0, &zero, &pv,
                         g->size, yaw2, pitch2, g);
    } else if (shape == 5) {
      // A braced list is evaluated left to right, which fixes the order of the three draws as x,
      // y, z.
      f32 p[3] = {KPL_Randf(), KPL_Randf(), KPL_Randf()};
      const f32 ext[3] = {g->aux[0], g->aux[1], g->aux[2]};
      int cand[3], nc = 0;
      // Bits of auxFlag mark the axes whose size was negative in the command list; those axes may
      // have their particles pushed onto a face.
      for (int k = 0; k < 3; ++k)
        if (g->auxFlag & (1 << k)) cand[nc++] = k;
      int snap = -1;
      if (nc == 1) {
        snap = cand[0];
      } else if (nc == 2) {
        const f32 e = KPL_Randf();
        const f32 ea = fabsf(ext[cand[0]]), eb = fabsf(ext[cand[1]]);
        snap = e <= ea / (ea + eb) ? cand[0] : cand[1];
      } else if (nc == 3) {
        const f32 e = KPL_Randf();
        const f32 x = fabsf(ext[0]), y = fabsf(ext[1]), z = fabsf(ext[2]);
        // Each pair of faces is picked in proportion to its area. For sides 1, 2 and 3 the
        // products are 2, 3 and 6, so D is 1/11: e below 2/11 picks z, above 8/11 picks y, and the
        // rest picks x.
        const f32 D = 1.0f / (x * y + x * z + y * z);
        snap = e < x * y * D ? 2 : e > 1 - x * z * D ? 1 : 0;
      }
      // The coordinate goes to the nearer end, so the particle starts on a face; the other two
      // coordinates stay as drawn.
      if (snap >= 0) p[snap] = p[snap] > 0.5f ? 1.0f : 0.0f;
      const f32 q[3] = {p[0] - 0.5f, p[1] - 0.5f, p[2] - 0.5f};
      // aux[3] to aux[11] hold the box's three edge vectors, and q runs from the centre. An edge
      // of (-4, 0, 0) with q[0] = 0.5 moves the particle by -2 in x.
      const f32* ax = &g->aux[3];
      const Vec off = {q[0] * ax[0] + q[1] * ax[3] + q[2] * ax[6], q[0] * ax[1] + q[1] * ax[4] + q[2] * ax[7],
                       q[0] * ax[2] + q[1] * ax[5] + q[2] * ax[8]};
      // Particles leave along the third edge. If that edge is zero, normalise leaves it zero and
      // the velocity is zero too.
      Vec zdir = {ax[6], ax[7], ax[8]};
      normalise(zdir);
      const Vec o = R.apply(off);
      emit_one(g, Vec{g->pos.x + o.x, g->pos.y + o.y, g->pos.z + o.z},
               R.apply(Vec{zdir.x * speed, zdir.y * speed, zdir.z * speed}));
    } else if (shape == 8) {
      const f32 range = g->aux[PS_AUX_SPHERE_LAT_RANGE];
      // The polar angle is measured from the local z axis, and a range of 0 stands for the whole
      // half turn.
      const f32 pl = range != 0 ? KPL_Randf() * range : KPL_Randf() * f32(M_PI);
      const f32 f = KPL_Randf() * f32(kTwoPi);
      // A negative radius puts every particle on the surface and makes no draw for the distance.
      const f32 dist = g->radius < 0 ? -g->radius : KPL_Randf() * g->radius;
      const Vec D = R.apply(Vec{sinf(pl) * cosf(f), sinf(pl) * sinf(f), cosf(pl)});
      f32 sp = g->aux[PS_AUX_SPHERE_SPEED];
      Vec vel = {D.x * sp, D.y * sp, D.z * sp};
      // A negative speed scales by the distance's share of the radius; a radius of 0 has
      // every distance 0 and that share no value, so the speed stays as it is.
      if (sp < 0 && g->radius > 0) {
        // With speed -2, radius 10 and distance 5, k is 0.5 and the particle moves inward at 1.
        const f32 k = dist / g->radius;
        vel.x *= k, vel.y *= k, vel.z *= k;
      }
      emit_one(g, Vec{g->pos.x + D.x * dist, g->pos.y + D.y * dist, g->pos.z + D.z * dist}, vel);
    } else if (cone) {
      f32 r, d;
      if (g->radius < 0) {
        r = 1, d = -g->radius;
      } else {
        r = KPL_Randf();
        // The root spreads the points evenly over the disc's area: a draw of 0.25 becomes r = 0.5,
        // and the inner half of the radius holds a quarter of the area.
        if (shape == 3 || shape == 4) r = f32(sqrt(double(r)));
        d = r * g->radius;
      }
      if (g->angle < 0) a += step;
      else a = g->aux[PS_AUX_CONE_MIN] + KPL_Randf() * (g->aux[PS_AUX_CONE_MAX] - g->aux[PS_AUX_CONE_MIN]);
      f32 t;
      const f32 ang = fabsf(g->angle);
      // t is the tilt away from the local z axis. Shape 6 takes the slope of the wall into
      // account: a height equal to d gives ang + pi/4. Shape 7 starts square to the axis, and the
      // others lean from 0 at the centre to the full angle at the rim.
      if (shape == 6) t = ang + f32(M_PI / 2) - near_atan2(g->aux[PS_AUX_CONE_HEIGHT], d);
      else if (shape == 7) t = f32(M_PI / 2) + ang;
      else t = ang * r;
      Vec off = {d * cosf(a), d * sinf(a), 0};
      if (shape == 6 || shape == 7) {
        // Shapes 6 and 7 make one more draw for the height; shape 6 also narrows toward the axis
        // as h nears 1.
        const f32 h = KPL_Randf();
        if (shape == 6) off.x *= 1 - h, off.y *= 1 - h;
        off.z = h * g->aux[PS_AUX_CONE_HEIGHT];
      }
      Vec vel = {speed * cosf(a) * sinf(t), speed * sinf(a) * sinf(t), speed * cosf(t)};
      if (shape == 3) vel.x *= r, vel.y *= r, vel.z *= r;
      const Vec o = R.apply(off);
      emit_one(g, Vec{g->pos.x + o.x, g->pos.y + o.y, g->pos.z + o.z}, R.apply(vel));
    } else if (psExtExecGenFunc != nullptr) {
      Mtx m = {{R.m[0][0], R.m[0][1], R.m[0][2], 0},
               {R.m[1][0], R.m[1][1], R.m[1][2], 0},
               {R.m[2][0], R.m[2][1], R.m[2][2], 0}};
      psExtExecGenFunc(g, m);
    }
    g->count -= 1.0f;
  }
  return g->count;
}

}  // namespace

extern "C" {

f32 psGetMinSizePC(void) { return lbl_80478ACC; }
f32 psGetNearZeroPC(void) { return lbl_80478AC8; }
// minSize serves several tests: the speed needed to turn the frame, the first count in
// psCreateGeneratorID, and the smallest size that psdisp.cpp draws.
void psSetConstantsPC(f32 minSize, f32 nearZero) { lbl_80478ACC = minSize, lbl_80478AC8 = nearZero; }

// Call this after psInitGenerator, which clears both hooks.
void psSetExtGenFuncsPC(psExtCreateGenFunc_t create, psExtExecGenFunc_t exec) {
  psExtCreateGenFunc = create;
  psExtExecGenFunc = exec;
}

// The count only fills the free list in advance and is no upper limit, as psGeneratorAlloc goes to
// the heap when the list is empty. The old lists are dropped without being freed, so a restart
// needs psRemoveGenerator first.
void psInitGenerator(s32 count) {
  activeGenerator = nullptr;
  lastGP = nullptr;
  freeGenerator = nullptr;
  for (s32 i = 0; i < count; ++i) {
    KPL_Generator* g = zalloc_gen();
    if (g == nullptr) break;
    g->next = freeGenerator;
    freeGenerator = g;
  }
  numActiveGenerators = numPeakGenerators = 0;
  // Ids start over with the system: a started system hands out the same family ids for
  // the same scene however many effects ran before it.
  psIDNum = 0;
  walking = false;
  psCamera = nullptr;
  psExtCreateGenFunc = nullptr;
  psExtExecGenFunc = nullptr;
}

// Ids run from 256 to 65535: the first after a start is 256, and 65535 wraps to 0, which is raised
// to 256 again.
u16 psGetNewIDNum(void) {
  u16 n = u16(psIDNum + 1);
  if (n < 256) n = 256;
  psIDNum = n;
  return n;
}

KPL_Generator* psGeneratorAlloc(void) {
  KPL_Generator* g = freeGenerator;
  if (g != nullptr) {
    freeGenerator = g->next;
    memset(g, 0, sizeof(*g));
  } else {
    g = zalloc_gen();
    if (g == nullptr) return nullptr;
  }
  ++numActiveGenerators;
  if (numActiveGenerators > numPeakGenerators) numPeakGenerators = numActiveGenerators;
  // The new generator goes right behind the one being run, so the same walk still meets it. With A
  // and B active and B running, lastGP is A and the list becomes A, B, N. While the head itself
  // runs, lastGP is null and the next branch does the same job.
  KPL_Generator* at = lastGP != nullptr ? lastGP->next : nullptr;
  if (at != nullptr) {
    g->next = at->next;
    at->next = g;
  } else if (activeGenerator != nullptr) {
    g->next = activeGenerator->next;
    activeGenerator->next = g;
  } else {
    g->next = nullptr;
    activeGenerator = g;
  }
  g->idnum = psGetNewIDNum();
  g->appsrt = nullptr;
  g->x17 = 0;
  g->madeInWalk = walking ? 1 : 0;
  return g;
}

// Returns null for a bank above 63, a link above 7, an unknown command list or a failed
// allocation. The generator comes back fixed at the origin with unit scale, so the caller sets its
// place, joint and flags afterwards.
KPL_Generator* psCreateGeneratorID(u32 linkNo, u32 bank, u32 index) {
  if (bank > 63 || linkNo > 7) return nullptr;
  const KPL_PSCmdList* l = psGetCmdList(bank, index);
  if (l == nullptr) return nullptr;
  KPL_Generator* g = psGeneratorAlloc();
  if (g == nullptr) return nullptr;
  g->type = l->type;
  g->bank = u8(bank);
  g->linkNo = u8(linkNo);
  g->gfxIdx = u16(index);
  g->kind = l->kind;
  g->texGroup = u8(l->texGroup);
  g->life = l->life;
  g->genLife = l->genLife;
  g->vel = Vec{l->vx, l->vy, l->vz};
  g->grav = l->grav, g->fric = l->fric, g->size = l->size;
  g->cmdList = l->cmdList;
  g->radius = l->radius, g->angle = l->angle, g->random = l->random;
  g->pos = Vec{0, 0, 0};
  // A ready generator is primed to emit early. A negative random is a fixed rate: -0.2 starts the
  // count at 1, so the first step reaches 1.2 and emits, while -3 starts at 0 because its first
  // step already brings 3.
  if (g->kind & PS_KIND_READY) {
    if (g->random >= 0) g->count = 1.0f - lbl_80478ACC;
    else g->count = g->random + 1.0f > lbl_80478ACC ? 1.0f : 0.0f;
  } else {
    g->count = g->random < 0 ? 0.0f : KPL_Randf();
  }
  const KPL_PSTexGroup* tg = psGetTexGroup(bank, l->texGroup);
  if (tg != nullptr && tg->palflag != 0) g->kind |= PS_KIND_SHARED_PAL;
  g->numChild = 0;
  f32* w = g->aux;
  // The meaning of aux depends on the shape, and generate_particle reads it back with the same
  // layout.
  switch (g->type & PS_GEN_SHAPE_MASK) {
    case 1: w[0] = l->param1, w[1] = l->param2, w[2] = l->param3; break;
    case 2: break;
    case 5:
      for (int k = 0; k < 12; ++k) w[k] = 0;
      w[0] = w[3] = l->param1;
      w[1] = w[7] = l->param2;
      w[2] = w[11] = l->param3;
      g->auxFlag = u8((l->param1 < 0 ? 1 : 0) | (l->param2 < 0 ? 2 : 0) | (l->param3 < 0 ? 4 : 0));
      break;
    case 8: {
      f32 sp = len3(g->vel);
      // The sign of param1 travels as the sign of the speed, which the emission reads as a request
      // to scale by distance; its size is the polar range.
      if (l->param1 < 0) sp = -sp;
      w[PS_AUX_SPHERE_SPEED] = sp;
      const f32 horiz = f32(sqrt(double(g->vel.x) * g->vel.x + double(g->vel.z) * g->vel.z));
      w[PS_AUX_SPHERE_LAT_MID] = near_atan2(g->vel.y, horiz);
      w[PS_AUX_SPHERE_LAT_RANGE] = fabsf(l->param1);
      w[PS_AUX_SPHERE_LON_MID] = near_atan2(g->vel.z, g->vel.x);
      w[PS_AUX_SPHERE_LON_RANGE] = l->param2;
      break;
    }
    case 0:
    case 3:
    case 4:
    case 6:
    case 7:
      // Two zero limits stand for a full circle rather than an empty one.
      if (l->param1 == 0 && l->param2 == 0) w[0] = 0, w[1] = f32(kTwoPi);
      else w[0] = l->param1, w[1] = l->param2;
      if ((g->type & 0xF) >= 6) w[2] = l->param3;
      break;
    default:
      if (psExtCreateGenFunc != nullptr) psExtCreateGenFunc(g, l);
      break;
  }
  if (g->kind & PS_KIND_OWN_SRT) {
    g->type |= PS_GEN_OWNS_SRT;
    if (KPL_psAppSRT* r = psAddGeneratorAppSRT(g, 0)) {
      r->active = 1;
      // end_generator compares this owner with the generator to decide whether it must wait for
      // other users.
      r->gp = g;
    }
  }
  g->posFlags = PS_POS_FIXED;
  g->jobj = nullptr;
  g->rot = Vec{0, 0, 0};
  g->scale = g->scale2 = Vec{1, 1, 1};
  return g;
}

void genPosUpdate(KPL_Generator* gp) {
  if ((gp->posFlags & 3) != PS_POS_FOLLOW || gp->jobj == nullptr) return;
  KPL_JObjSetupMatrix(gp->jobj);
  gp->pos = Vec{gp->jobj->mtx[0][3], gp->jobj->mtx[1][3], gp->jobj->mtx[2][3]};
}

// Bits 16 to 23 of the mask pause links 0 to 7: 0x20000 stops link 1. A paused or frozen generator
// neither moves, emits nor ages.
void psExecGenerator(u32 mask) {
  lastGP = nullptr;
  walking = true;
  KPL_Generator* g = activeGenerator;
  while (g != nullptr) {
    // Every generator made during the walk lies after the one that made it, so the walk
    // meets it before it ends.
    if (g->madeInWalk) {
      g->madeInWalk = 0;
    } else if (!(mask & (1u << (16 + g->linkNo))) && !(g->kind & PS_KIND_FROZEN)) {
      genPosUpdate(g);
      // A negative random is a fixed rate per step, so -0.5 emits on every second step. Otherwise
      // the rate is the upper end of a fresh draw.
      if (g->random < 0) g->count -= g->random;
      else g->count += KPL_Randf() * g->random;
      if (g->count >= 1.0f) generate_particle(g);
      // A genLife of 0 means no limit, so the test comes before the decrement.
      if (g->genLife != 0 && --g->genLife == 0) {
        // With x17 set the generator is frozen and stays in the list until it is killed.
        if (g->x17) {
          g->kind |= PS_KIND_FROZEN;
        } else if (end_generator(g, lastGP)) {
          // Freed: the walk goes on at what now follows the predecessor.
          g = lastGP != nullptr ? lastGP->next : activeGenerator;
          continue;
        }
      }
    }
    lastGP = g;
    g = g->next;
  }
  walking = false;
  lastGP = nullptr;
}

void psKillGenerator(KPL_Generator* gp) {
  // A generator freed already (by a family kill before) is not in the list: nothing to do.
  KPL_Generator* prev = prev_of(gp);
  if ((prev != nullptr ? prev->next : activeGenerator) != gp) return;
  gp->genLife = 0;
  gp->x17 = 0;  // killed, not merely out of life: a shell ends when its children do
  end_generator(gp, prev);
}

void psKillGeneratorID(u16 idnum) {
  KPL_Generator* g = activeGenerator;
  while (g != nullptr) {
    // next is read before the kill, because a freed generator's next points into the free list.
    KPL_Generator* next = g->next;
    if (g->idnum == idnum) psKillGenerator(g);
    g = next;
  }
}

void psKillAllGenerator(void) {
  KPL_Generator* g = activeGenerator;
  while (g != nullptr) {
    KPL_Generator* next = g->next;
    psKillGenerator(g);
    g = next;
  }
}

void psRemoveGenerator(void) {
  psKillAllParticle();
  psKillAllGenerator();
  // Shells whose children just ended go too.
  psKillAllGenerator();
  // Only the free list is released, so the kills above must come first.
  while (freeGenerator != nullptr) {
    KPL_Generator* n = freeGenerator->next;
    KPL_Free(freeGenerator);
    freeGenerator = n;
  }
  psSetBillboardCamera(nullptr);
}

// The camera is held by a reference for as long as it is set; passing null lets it go.
void psSetBillboardCamera(KPL_CObj* cobj) {
  if (psCamera != nullptr) KPL_ObjUnref(psCamera);
  psCamera = cobj;
  if (cobj != nullptr) KPL_ObjRef(cobj);
}

KPL_Generator* psGetActiveGeneratorPC(void) { return activeGenerator; }
u16 psGetActiveGeneratorCountPC(void) { return numActiveGenerators; }

}  // extern "C"
