// Generators: their creation from a bank's emitters, emission in nine shapes, their end,
// and the system's frame (every particle list by list, then every generator), with the
// public operations that start, reclaim, reset and free.
#include <float.h>
#include <math.h>

#include <algorithm>

#include "internal.hpp"
#include "particle_system.hpp"

using vask::ps::Emitter;
using vask::ps::Gen;
using vask::ps::Mtx;
using vask::ps::Part;
using vask::ps::V3;

// Builds a generator from an emitter of the bank in `slot` and lists it. A bad list, slot or id,
// an absent emitter or a full system gives null before anything has changed, so a caller only has
// to test the result.
Gen* VaskParticleSystem::create_gen(uint32_t list, uint32_t slot, int32_t id) {
  if (list > 7 || slot > 63 || id < 0) return nullptr;
  const Emitter* e = emitter(slot, id);
  if (e == nullptr || live_gens >= vask::ps::kMaxLiveGens) return nullptr;
  Gen* g = freeGen;
  if (g != nullptr) {
    // The free list is advanced before the record is cleared, because clearing it also wipes
    // `next`. Clearing keeps the last user's state out of the new generator.
    freeGen = g->next;
    *g = Gen{};
  } else {
    // The store holds pointers, so growing it moves no generator and the links between them stay
    // valid.
    gen_store.push_back(std::make_unique<Gen>());
    g = gen_store.back().get();
  }
  ++live_gens;
  // While exec_generators walks, lastGP is the generator before the running one, so lastGP->next
  // is the running one and the newcomer goes right behind it. With lastGP null the running one is
  // the head, which the next branch covers. The walk therefore still reaches the newcomer in the
  // same step.
  if (lastGP != nullptr && lastGP->next != nullptr) {
    Gen* s = lastGP->next;
    g->next = s->next;
    s->next = g;
  } else if (activeGen != nullptr) {
    g->next = activeGen->next;
    activeGen->next = g;
  } else {
    activeGen = g;
  }
  g->idnum = new_id();
  g->type = e->type;
  g->texGroup = uint8_t(e->texGroup);
  g->genLife = e->genLife;
  g->life = e->life;
  g->kind = e->kind;
  g->vel = {e->vx, e->vy, e->vz};
  g->grav = e->grav;
  g->fric = e->fric;
  g->size = e->size;
  g->radius = e->radius;
  g->angle = e->angle;
  g->random = e->random;
  g->cmdList = e->cmd;
  g->cmdSize = e->cmd_size;
  g->x17 = 0;
  g->bank = uint8_t(slot);
  g->linkNo = uint8_t(list);
  g->gfxIdx = id;
  g->numChild = 0;
  // Chooses how soon the first particle comes. With this bit and a rate of -0.25 the count starts
  // at 1, so the first step reaches 1.25 and emits at once. Without it the count starts at 0 and
  // the fourth step is the first to emit. A rate of -1 or beyond starts at 0 either way, as one
  // step's addition already reaches 1.
  if (g->kind & 0x100) {
    if (g->random >= 0) g->count = 0.99999988f;
    else g->count = g->random + 1 > FLT_EPSILON ? 1.0f : 0.0f;
  } else {
    g->count = g->random < 0 ? 0.0f : randf();
  }
  switch (g->type & 0xF) {
    case 1: g->line.x2 = e->p1, g->line.y2 = e->p2, g->line.z2 = e->p3; break;
    case 5:
      g->rect.x = g->rect.xx = e->p1;
      g->rect.y = g->rect.yy = e->p2;
      g->rect.z = g->rect.zz = e->p3;
      // One bit for each negative extent: 1 for x, 2 for y, 4 for z. Extents of -2, 3 and -1 give
      // 5, and spawn then emits from the x and z faces only; 0 means from anywhere inside.
      g->rect.flag = uint16_t((e->p1 < 0 ? 1 : 0) | (e->p2 < 0 ? 2 : 0) | (e->p3 < 0 ? 4 : 0));
      break;
    case 8:
      g->sphere.speed = vask::ps::length(g->vel);
      g->sphere.latRange = e->p1;
      // The sign of the first parameter gives the direction: a range of -0.5 with a velocity of
      // length 2 is kept as range 0.5 and speed -2, which sends particles towards the centre.
      if (e->p1 < 0) {
        g->sphere.latRange = -e->p1;
        g->sphere.speed = -g->sphere.speed;
      }
      break;
    case 0:
    case 3:
    case 4:
    case 6:
    case 7:
      g->cone.minAngle = e->p1, g->cone.maxAngle = e->p2;
      // Two zero angles stand for a full turn, not for an empty arc.
      if (e->p1 == 0 && e->p2 == 0) g->cone.maxAngle = 6.2831855f;
      if ((g->type & 0xF) >= 6) g->cone.height = e->p3;
      break;
    default: break;
  }
  g->app.reset();
  if (g->kind & 0x20000) {
    // This bit sends delete_gen down the path that counts the holders of the shared record, so the
    // generator is not unlinked while another holder could still follow `gp` back to it.
    g->type |= 0x0800;
    g->app = std::make_shared<vask::ps::AppSRT>();
    g->app->screen = true;
    g->app->gp = g;
  }
  g->rot = {};
  g->scale = g->scale2 = {1, 1, 1};
  g->jobj = 0;
  g->posFlags = 0x0002;
  return g;
}

namespace {

// The emission's local direction for the disc and cone shapes.
V3 tilted(float v, float c, float phi) { return {v * sinf(c) * cosf(phi), v * sinf(c) * sinf(phi), v * cosf(c)}; }

}  // namespace

// Emits one particle for each whole unit of the accumulator and returns the fraction left, which
// the caller stores back. Most shapes make a local offset `e` and direction `d` that the end of
// the loop turns and places; shapes 2 and 8 call generate themselves and skip that part.
float VaskParticleSystem::spawn(Gen* g) {
  const int shape = g->type & 0xF;
  float v = vask::ps::length(g->vel);
  if (shape == 2 && (g->posFlags & 0x0080)) v = vask::ps::length(vask::ps::mulv(g->vel, g->scale));
  Mtx m;
  m.m[0][0] = m.m[1][1] = m.m[2][2] = 1;
  if (!(g->kind & 0x30000)) {
    m = vask::ps::rotation(g->rot);
    for (int col = 0; col < 3; ++col) {
      // Normalised columns keep the frame a pure rotation, so it changes no length of an offset or
      // a speed.
      const V3 n = vask::ps::normalised(V3{m.m[0][col], m.m[1][col], m.m[2][col]});
      m.m[0][col] = n.x, m.m[1][col] = n.y, m.m[2][col] = n.z;
    }
  }
  // Turns the frame so that its local z axis lies along the velocity. Shape 1 is left out because
  // it emits with the velocity itself, and a speed near zero has no direction to normalise.
  if (shape != 1 && v > FLT_EPSILON)
    m = vask::ps::mtx_concat(m, vask::ps::direction_frame(vask::ps::normalised(g->vel)));
  float alpha = 0, beta = 0;
  // Shape 2 hands generate the z axis of the frame as two angles. The tests against FLT_MIN pick a
  // quarter turn by sign where the divisor vanishes: an axis along x has m12 and m22 at 0, so both
  // angles come out as half of pi.
  if (shape == 2) {
    const float m02 = m.m[0][2], m12 = m.m[1][2], m22 = m.m[2][2];
    alpha = fabsf(m22) < FLT_MIN ? (m12 >= 0 ? float(vask::ps::kPi / 2) : -float(vask::ps::kPi / 2)) : atan2f(m12, m22);
    const float w = m22 * cosf(alpha) + m12 * sinf(alpha);
    beta = fabsf(w) < FLT_MIN ? (m02 >= 0 ? float(vask::ps::kPi / 2) : -float(vask::ps::kPi / 2)) : atan2f(m02, w);
    g->line.x2 = v;
  }
  const bool cone = shape == 0 || shape == 3 || shape == 4 || shape == 6 || shape == 7;
  float phi = 0, step = 0;
  // A negative angle asks for even spacing in place of random directions. With a count of 4.3 over
  // a full turn, n is 4 and the step a quarter turn; for the cone shapes one random draw shifts
  // the whole ring. The caller only comes here with a count of at least 1, so n is not 0.
  if (g->angle < 0) {
    const double n = floor(double(g->count));
    if (cone) {
      step = (g->cone.maxAngle - g->cone.minAngle) / float(n);
      phi = step * randf() + g->cone.minAngle;
    } else {
      phi = float(double(randf()) * vask::ps::kPi * 2);
      step = float(2 * vask::ps::kPi / n);
    }
  }
  // A shape that emits nothing still uses its accumulator up, all at once: counted down one
  // by one, a rate of millions a frame held a step for seconds, and one past 2^25 (where
  // taking 1 off a float leaves it as it was) for ever.
  if (shape > 8) {
    // A count of 3.25 becomes 0.25. Infinity and NaN are set to 0, since subtracting their floor
    // would leave NaN in the accumulator for good.
    g->count = isfinite(g->count) ? g->count - floorf(g->count) : 0.0f;
    return g->count;
  }
  const uint32_t kind = g->kind | (shape == 2 ? 4u : 0u);
  while (g->count >= 1) {
    V3 e, d;
    if (cone) {
      float k = 1, dist;
      // A negative radius places every particle on the rim, with k left at 1. Otherwise k is the
      // random fraction of the radius, and it also scales the tilt below, so a particle at the
      // centre leaves straight along the axis.
      if (g->radius < 0) {
        dist = -g->radius;
      } else {
        k = randf();
        // The square root spreads particles evenly over the disc's area: a quarter of them must
        // fall within half the radius, and a draw of 0.25 gives k = 0.5.
        if (shape == 3 || shape == 4) k = sqrtf(k);
        dist = g->radius * k;
      }
      if (shape <= 4) {
        float c;
        if (g->angle < 0) {
          phi += step;
          c = -g->angle * k;
        } else {
          phi = randf() * (g->cone.maxAngle - g->cone.minAngle) + g->cone.minAngle;
          c = g->angle * k;
        }
        e = {dist * cosf(phi), dist * sinf(phi), 0};
        d = tilted(v, c, phi);
        if (shape == 3) d = vask::ps::mul(d, k);
      } else {
        const float h = g->cone.height;
        if (g->angle < 0) phi += step;
        else phi = randf() * (g->cone.maxAngle - g->cone.minAngle) + g->cone.minAngle;
        // The base angle from the axis, to which the emitter's own angle is added. Shape 7 starts
        // square to the axis. Shape 6 uses the angle whose tangent is dist / h, so equal height
        // and distance give 45 degrees; a distance near zero points up or down the axis by the
        // sign of h.
        double u;
        if (shape == 7) u = vask::ps::kPi / 2;
        else if (fabsf(dist) < FLT_MIN) u = h >= 0 ? 0 : vask::ps::kPi;
        else u = vask::ps::kPi / 2 - atan2(double(h), double(dist));
        const float c = float(double(fabsf(g->angle)) + u);
        const float t = randf();
        e = {dist * cosf(phi), dist * sinf(phi), t * h};
        // Shape 6 narrows linearly to a point: at a quarter of the height the offset is three
        // quarters of its base distance.
        if (shape == 6) e.x *= 1 - t, e.y *= 1 - t;
        d = tilted(v, c, phi);
      }
    } else if (shape == 1) {
      // One draw scales all three coordinates, which keeps the point on the segment from the
      // generator to the line's end.
      const float k = randf();
      e = {k * g->line.x2, k * g->line.y2, k * g->line.z2};
      d = g->vel;
    } else if (shape == 2) {
      const float f = g->radius >= 0 ? randf() : 1.0f;
      if (g->angle < 0) phi += step;
      else phi = float(double(randf()) * vask::ps::kPi * 2);
      // The arguments carry other things than usual here: the position is zero, the velocity holds
      // the angle and the radius fraction, and alpha and beta sit where other shapes pass gravity
      // and friction. Bit 4 in `kind` goes with this layout.
      if (generate(nullptr, g->linkNo, g->bank, kind, g->texGroup, g->cmdList, g->cmdSize, g->life, V3{}, V3{phi, f, 0},
                   g->size, alpha, beta, g, true) == nullptr)
        break;
      g->count -= 1;
      continue;
    } else if (shape == 5) {
      // Separate declarators draw in the order x, y, z; as arguments of one call their order would
      // be unspecified.
      const float a = randf(), b = randf(), c = randf();
      const float ha = a - 0.5f, hb = b - 0.5f, hc = c - 0.5f;
      // The half-unit value on the same side as the draw: 0.7 gives 0.5 and 0.2 gives -0.5. The
      // chosen face uses it to pin its coordinate to the box's surface.
      const float sa = a > 0.5f ? 0.5f : -0.5f, sb = b > 0.5f ? 0.5f : -0.5f, sc = c > 0.5f ? 0.5f : -0.5f;
      int face = 0;  // 0 inside, 1 x, 2 y, 4 z
      const auto& r = g->rect;
      switch (r.flag) {
        case 1:
        case 2:
        case 4: face = r.flag; break;
        // Two faces share the draws in proportion to their extents. Both are negative, so the
        // quotient is positive: -3 and -1 give x three quarters of the draws.
        case 3: {
          const float q = randf();
          face = r.x / (r.y + r.x) < q ? 2 : 1;
          break;
        }
        case 5: {
          const float q = randf();
          face = q <= r.x / (r.z + r.x) ? 1 : 4;
          break;
        }
        case 6: {
          const float q = randf();
          face = q <= r.y / (r.z + r.y) ? 2 : 4;
          break;
        }
        // Each face is weighted by its area, a product of two negative extents and so positive.
        // Extents -1, -2 and -3 give areas 2 for z, 3 for y and 6 for x: a draw below 2/11 takes
        // z, one above 8/11 takes y, and the rest take x.
        case 7: {
          const float q = randf();
          const float K = 1.0f / ((r.z + r.y) * r.x + r.z * r.y);
          face = q < r.y * r.x * K ? 4 : q > 1 - r.z * r.x * K ? 2 : 1;
          break;
        }
        default: break;
      }
      const V3 u{face == 1 ? sa : ha, face == 2 ? sb : hb, face == 4 ? sc : hc};
      const V3 X{r.xx, r.xy, r.xz}, Y{r.yx, r.yy, r.yz}, Z{r.zx, r.zy, r.zz};
      e = vask::ps::add(vask::ps::add(vask::ps::mul(X, u.x), vask::ps::mul(Y, u.y)), vask::ps::mul(Z, u.z));
      const float zl = vask::ps::length(Z);
      d = zl > 0 ? vask::ps::mul(Z, v / zl) : V3{};  // a flat box has no direction to emit along
    } else {  // 8: the sphere
      const float u1 = randf();
      // The angle from the local z axis; a range of 0 means the whole half turn from pole to pole.
      const float lat = g->sphere.latRange != 0 ? g->sphere.latRange * u1 : u1 * float(vask::ps::kPi);
      const float lon = float(double(randf()) * vask::ps::kPi * 2);
      const float dist = g->radius < 0 ? -g->radius : randf() * g->radius;
      const V3 D = vask::ps::mtx_apply(m, V3{cosf(lon) * sinf(lat), sinf(lon) * sinf(lat), cosf(lat)});
      const V3 p = vask::ps::add(vask::ps::mul(D, dist), g->pos);
      V3 w = vask::ps::mul(D, g->sphere.speed);
      // Inward speed shrinks with the distance, so particles from any depth need the same time to
      // the centre: from half the radius they move at half speed.
      if (g->radius >= 0 && g->sphere.speed < 0) w = vask::ps::mul(w, dist / g->radius);
      w = vask::ps::mulv(w, g->scale);
      if (generate(nullptr, g->linkNo, g->bank, kind, g->texGroup, g->cmdList, g->cmdSize, g->life, p, w, g->size,
                   g->grav, g->fric, g, true) == nullptr)
        break;
      g->count -= 1;
      continue;
    }
    const V3 p = vask::ps::add(vask::ps::mtx_apply(m, e), g->pos);
    const V3 w = vask::ps::mulv(vask::ps::mtx_apply(m, d), g->scale);
    if (generate(nullptr, g->linkNo, g->bank, kind, g->texGroup, g->cmdList, g->cmdSize, g->life, p, w, g->size,
                 g->grav, g->fric, g, true) == nullptr)
      break;
    g->count -= 1;
  }
  // A full system drops what is left of the accumulator's whole part.
  if (g->count >= 1) g->count -= floorf(g->count);
  return g->count;
}

// Gives each due particle its frame, in up to two passes over the 16 lists. The late pass marks no
// difference in treatment, only in order, so particles passed over last step come first when the
// work runs short again.
void VaskParticleSystem::interpret_all() {
  // The particles the last step's work did not reach have their frame first, then every
  // particle without a frame in this step (those born in it had theirs at birth).
  const bool late_first = any_late;
  any_late = false;
  for (int round = late_first ? 0 : 1; round < 2; ++round) {
    for (int list = 0; list < 16; ++list) {
      Part* prev = nullptr;
      Part* cur = active[list];
      while (cur != nullptr) {
        // Read before the particle runs, since its death can recycle the record and its link.
        Part* next = cur->next;
        if (round == 0 ? !cur->late : cur->stepped == step_no) {
          prev = cur;
          cur = next;
          continue;
        }
        bool died = false;
        Part* r = interpret_one(cur, prev, &died);
        // `prev` must end up as the node just before `next`. A particle can leave children behind
        // it in the list, so the walk from the returned node finds the last of them; a death with
        // nothing left falls back to the old `prev`.
        Part* last = died ? prev : cur;
        for (Part* p = r; p != nullptr && p != next; p = p->next) last = p;
        prev = last;
        cur = next;
      }
    }
  }
}

// Takes a generator out of the list and puts it on the free list. `before` is only a hint: if it
// does not link to `g`, the search starts from the head. A generator that is not listed is left
// alone.
void VaskParticleSystem::unlink_gen(Gen* g, Gen* before) {
  // A walk over the list that ends its generators knows the one before each: searching
  // from the head instead made a step over many generators quadratic (a bank can keep
  // thousands alive).
  Gen* prev = nullptr;
  Gen* p = activeGen;
  if (before != nullptr && before->next == g) {
    prev = before;
    p = g;
  }
  for (; p != nullptr; prev = p, p = p->next) {
    if (p != g) continue;
    if (prev != nullptr) prev->next = g->next;
    else activeGen = g->next;
    // Moving lastGP back keeps it on a listed generator, as create_gen inserts through it.
    if (lastGP == g) lastGP = prev;
    g->app.reset();
    // From here `next` links free records, so a caller that walks the list must have read it
    // beforehand.
    g->next = freeGen;
    freeGen = g;
    --live_gens;
    return;
  }
}

// Compares addresses without reading `g`, so it can be asked about a generator that may already be
// unlinked.
bool VaskParticleSystem::gen_listed(const Gen* g) const {
  for (const Gen* p = activeGen; p != nullptr; p = p->next)
    if (p == g) return true;
  return false;
}

void VaskParticleSystem::kill_gen_child(Gen* g) {
  Part* prev = nullptr;
  for (Part* p = active[g->linkNo & 15]; p != nullptr;) {
    Part* next = p->next;
    // Both tests are needed: several generators can carry one idnum, and only this generator's own
    // particles are to go.
    if (p->idnum == g->idnum && p->gen == g) kill_part(p, prev);
    else prev = p;
    p = next;
  }
}

// Returns true once the generator is unlinked and false while it has to stay. A use count of 1
// means that the generator is the last holder of its shared record; any other holder could still
// reach it through `gp`.
bool VaskParticleSystem::delete_gen(Gen* g, Gen* before) {
  if (g->type & 0x3800) {
    if (!g->app || g->app->gp != g) {
      unlink_gen(g, before);
      return true;
    }
    if (g->app.use_count() == 1) {
      g->app->gp = nullptr;
      unlink_gen(g, before);
      return true;
    }
    return false;
  }
  if (g->app && g->app->gp == g) g->app->gp = nullptr;
  unlink_gen(g, before);
  return true;
}

// Ends a generator, or puts that off while it has children. A rate of 0 stops further emission,
// and a life of 1 makes exec_generators count down and try again on its next turn. False means it
// is still listed.
bool VaskParticleSystem::kill_gen(Gen* g, Gen* before) {
  if (g->type & 0x0080) kill_gen_child(g);
  if (g->numChild != 0) {
    g->random = 0;
    g->genLife = 1;
    return false;
  }
  return delete_gen(g, before);
}

void VaskParticleSystem::exec_generators() {
  lastGP = nullptr;
  Gen* prev = nullptr;
  for (Gen* g = activeGen; g != nullptr;) {
    // A parked generator neither emits nor ages, but it still has to become `prev` and lastGP, or
    // later unlinking and insertion would use the wrong neighbour.
    if (g->kind & 0x800) {
      prev = lastGP = g;
      g = g->next;
      continue;
    }
    // Past the step's work a generator keeps its place and its count for the next step, and
    // only ages.
    if (spend(vask::ps::kTurnWork)) {
      gen_pos_update(g);
      // A negative rate is a steady one: -2.5 from an empty count emits 2, 3, 2, 3 particles in
      // turn, the half being carried over. A positive rate adds a random share of itself each
      // step.
      if (g->random < 0) g->count -= g->random;
      else g->count = fmaf(g->random, randf(), g->count);
      if (g->count >= 1) g->count = spawn(g);
    }
    // Read after spawn, so that generators made meanwhile are visited, and before the kill, which
    // overwrites the link.
    Gen* next = g->next;
    bool removed = false;
    // A life of 0 from the start is endless, as it is never counted down. One started through the
    // interface has x17 set and is parked at its end, so the pointer its node holds stays good
    // until the node is reclaimed.
    if (g->genLife > 0 && --g->genLife == 0) {
      if (g->x17) g->kind |= 0x800;
      else removed = kill_gen(g, prev);
    }
    if (!removed) prev = lastGP = g;
    g = next;
  }
}

// Sums up the generators that share an idnum: the longest life left and the number of children.
// The search starts from the life of `g` itself, so that counts even if `g` is not listed.
vask::ps::Family VaskParticleSystem::family(const Gen* g) const {
  vask::ps::Family f;
  f.max_life = g->genLife;
  for (const Gen* p = activeGen; p != nullptr; p = p->next) {
    if (p->idnum != g->idnum) continue;
    f.max_life = std::max<uint32_t>(f.max_life, p->genLife);
    f.children += p->numChild;
  }
  return f;
}

// An endless effect is busy for good, so reclaiming never ends it. Others are done once no
// generator of the family has life left and no child remains.
bool VaskParticleSystem::node_busy(const vask::ps::Node& n) const {
  if (n.infinite) return true;
  if (activeGen == nullptr) return n.gen->genLife != 0;
  const vask::ps::Family f = family(n.gen);
  return f.max_life != 0 || f.children != 0;
}

void VaskParticleSystem::kill_gen_id(uint16_t idnum) {
  for (Gen* p = activeGen; p != nullptr;) {
    Gen* next = p->next;
    if (p->idnum == idnum) kill_gen(p);
    p = next;
  }
}

// Ends every particle and generator with this idnum. Particles go first, because kill_gen only
// defers a generator that still has children.
void VaskParticleSystem::kill_family(Gen* g) {
  Part* prev = nullptr;
  for (Part* p = active[g->linkNo & 15]; p != nullptr;) {
    Part* next = p->next;
    if (p->idnum == g->idnum) kill_part(p, prev);
    else prev = p;
    p = next;
  }
  kill_gen_id(g->idnum);
  if (gen_listed(g)) kill_gen(g);
  // lastGP is put on the tail, whose `next` is null, so a generator created before the next walk
  // goes in behind the head.
  lastGP = activeGen;
  while (lastGP != nullptr && lastGP->next != nullptr) lastGP = lastGP->next;
}

// Moves every record to the free lists without releasing memory. Nodes still point at the recycled
// generators afterwards, so the caller must clear them too.
void VaskParticleSystem::drop_all() {
  for (Part*& head : active) {
    while (head != nullptr) {
      Part* p = head;
      head = p->next;
      p->app.reset();
      p->next = freePart;
      freePart = p;
    }
  }
  while (activeGen != nullptr) {
    Gen* g = activeGen;
    activeGen = g->next;
    g->app.reset();
    g->next = freeGen;
    freeGen = g;
  }
  live = live_gens = 0;
  lastGP = nullptr;
}

// ---- The interface ------------------------------------------------------------------

extern "C" VaskParticleSystem* vask_particles_create(void) {
  return vask::guarded<VaskParticleSystem*>(nullptr, [] { return new VaskParticleSystem(); });
}

extern "C" void vask_particles_free(VaskParticleSystem* s) { delete s; }

// The slot is emptied first, so a null bank simply clears it. It keeps the pointer it is given, so
// the bank must outlive its use here. The unsigned comparison also rejects negative slots.
extern "C" void vask_particles_set_bank(VaskParticleSystem* s, int32_t slot, const VaskParticleBank* b) {
  if (s == nullptr || uint32_t(slot) >= 64) return;
  vask::guarded_void([&] {
    vask::ps::BankSlot& bs = s->banks[slot];
    bs.bank = nullptr;
    bs.first = 0;
    std::vector<Emitter>().swap(bs.by_id);
    if (b == nullptr) return;
    int32_t first = 0;
    const uint32_t count = vask_particle_bank_count(b, &first);
    bs.bank = b;
    bs.first = uint32_t(first);
    bs.by_id.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      VaskParticleEmitter pe{};
      // An absent emitter keeps its blank entry, so the index of each later one still matches its
      // place in the bank.
      if (vask_particle_emitter(b, int(i), &pe) == 0 || pe.present == 0) continue;
      Emitter& e = bs.by_id[i];
      e.present = true;
      e.type = pe.type, e.texGroup = pe.tex_group, e.genLife = pe.gen_life, e.life = pe.life;
      // Bits 25 to 27 are cleared and bit 27 is then set, whatever the bank held there.
      e.kind = (pe.kind & 0xF1FFFFFFu) | 0x08000000u;
      e.grav = pe.gravity, e.fric = pe.friction;
      e.vx = pe.vel[0], e.vy = pe.vel[1], e.vz = pe.vel[2];
      e.radius = pe.radius, e.angle = pe.angle, e.random = pe.random, e.size = pe.size;
      e.p1 = pe.param[0], e.p2 = pe.param[1], e.p3 = pe.param[2];
      if (pe.code_size > 0) {
        e.cmd = vask_particle_emitter_code(b, int(i));
        e.cmd_size = uint32_t(pe.code_size);
      }
    }
  });
}

// Returns the system to an empty state with a given seed. Banks stay loaded and next_handle runs
// on, so a handle from before the reset is not handed out again straight away.
extern "C" void vask_particles_reset(VaskParticleSystem* s, uint32_t seed) {
  if (s == nullptr) return;
  s->drop_all();
  s->nodes.clear();
  s->jobj_pos.clear();
  for (bool& p : s->point_set) p = false;
  s->rng = seed;
  s->idNum = 0;
  s->children_made = s->work = 0;
  s->work_spent = s->any_late = false;
}

// Starts an emitter and returns its handle, or 0 on failure. Any link but 1 uses list 0. A
// negative slot turns into a large unsigned value, which create_gen refuses.
extern "C" int32_t vask_particles_start_link(VaskParticleSystem* s, int32_t slot, int32_t emitter_id, int32_t link) {
  if (s == nullptr || s->nodes.size() >= vask::ps::kMaxNodes) return 0;
  return vask::guarded<int32_t>(0, [&]() -> int32_t {
    Gen* g = s->create_gen(link == 1 ? 1 : 0, uint32_t(slot), emitter_id);
    if (g == nullptr) return 0;
    g->x17 = 1;
    vask::ps::Node n;
    n.gen = g;
    n.infinite = g->genLife == 0;
    n.handle = s->next_handle++;
    n.position = g->pos;
    s->nodes.push_back(n);
    return n.handle;
  });
}

extern "C" int32_t vask_particles_start(VaskParticleSystem* s, int32_t slot, int32_t emitter_id) {
  return vask_particles_start_link(s, slot, emitter_id, 0);
}

// Renews the work allowance and advances step_no, which makes every particle due again. Particles
// run before generators, so those emitted now do not get a second frame from the list walk.
extern "C" void vask_particles_step(VaskParticleSystem* s) {
  if (s == nullptr) return;
  vask::guarded_void([&] {
    s->children_made = 0;
    s->work = 0;
    s->work_spent = false;
    ++s->step_no;
    s->interpret_all();
    s->exec_generators();
  });
}

extern "C" void vask_particles_reclaim(VaskParticleSystem* s) {
  if (s == nullptr) return;
  vask::guarded_void([&] {
    for (size_t i = 0; i < s->nodes.size();) {
      if (s->node_busy(s->nodes[i])) {
        ++i;
        continue;
      }
      s->kill_family(s->nodes[i].gen);
      // The next node moves into this index, so it is not advanced. The family has to be ended
      // first, while the node still holds its generator.
      s->nodes.erase(s->nodes.begin() + ptrdiff_t(i));
    }
  });
}

extern "C" int32_t vask_particles_count(const VaskParticleSystem* s) { return s != nullptr ? s->live : 0; }

extern "C" int32_t vask_particles_generators(const VaskParticleSystem* s) { return s != nullptr ? s->live_gens : 0; }

extern "C" void vask_particles_set_position(VaskParticleSystem* s, int32_t handle, const float* p) {
  if (s == nullptr || p == nullptr) return;
  for (vask::ps::Node& n : s->nodes)
    if (n.handle == handle) n.gen->pos = {p[0], p[1], p[2]};
}

// Points are numbered 1 to 8 here and 0 to 7 inside. A null position switches the point off, after
// which aim and pull ignore it.
extern "C" void vask_particles_set_point(VaskParticleSystem* s, int32_t no, const float* p) {
  if (s == nullptr || no < 1 || no > 8) return;
  if (p == nullptr) {
    s->point_set[no - 1] = false;
    return;
  }
  s->point[no - 1] = {p[0], p[1], p[2]};
  s->point_set[no - 1] = true;
}
