// A particle's program: the commands that change its size, colours, velocity, texture
// and life and that make children. Programs come from banks on the disc, so a run reads
// no byte past its program and runs a bounded number of commands per frame: running off
// the end, or looping without a wait, ends the particle as the end command does.
#include <math.h>
#include <string.h>

#include "internal.hpp"
#include "particle_system.hpp"

using vask::ps::Col;
using vask::ps::Gen;
using vask::ps::Part;
using vask::ps::V3;

namespace {

uint8_t clamp_add(uint8_t v, float a) {
  const float s = float(v) + a;
  if (s < 0) return 0;
  if (s > 255) return 255;
  return uint8_t(int(s));
}

void snap(Col& c, const Col& t, uint16_t remain, uint16_t count) {
  if (count == 0) return;
  c.r = vask::ps::ramp(c.r, t.r, remain, count);
  c.g = vask::ps::ramp(c.g, t.g, remain, count);
  c.b = vask::ps::ramp(c.b, t.b, remain, count);
  c.a = vask::ps::ramp(c.a, t.a, remain, count);
}

uint8_t& channel(Col& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

// Reads a program within its bytes; reading past them sets `over` and reads zeros.
struct Cursor {
  const uint8_t* p;
  uint32_t size;
  uint32_t at;
  bool over = false;

  uint8_t u8() {
    if (at >= size) {
      over = true;
      return 0;
    }
    return p[at++];
  }
  int8_t s8() { return int8_t(u8()); }
  uint16_t u16() {
    const uint16_t hi = u8();
    return uint16_t((hi << 8) | u8());
  }
  float f32() {
    uint32_t v = uint32_t(u8()) << 24;
    v |= uint32_t(u8()) << 16;
    v |= uint32_t(u8()) << 8;
    v |= u8();
    float f;
    memcpy(&f, &v, 4);
    return f;
  }
  uint16_t time() {
    const uint8_t t = u8();
    if (t & 0x80) return uint16_t(((t & 0x7F) << 8) | u8());
    return t;
  }
};

// A colour ramp's restart: the current colour stands where the old ramp is now.
void colour_ramp(Col& col, Col& target, uint16_t& count, uint16_t& remain, uint16_t time, uint8_t mask,
                 Cursor& c) {
  snap(col, target, remain, count);
  count = time;
  target = col;
  for (int i = 0; i < 4; ++i)
    if (mask & (1 << i)) channel(target, i) = c.u8();
  if (time == 0) {
    col = target;
    remain = 0;
  } else {
    remain = time;
  }
}

void grey_ramp(uint8_t& rgb, uint8_t& a, uint8_t& rgb_t, uint8_t& a_t, uint16_t& count, uint16_t& remain,
               uint16_t time, Cursor& c) {
  const uint8_t flags = c.u8();
  if (count != 0) {
    rgb = vask::ps::ramp(rgb, rgb_t, remain, count);
    a = vask::ps::ramp(a, a_t, remain, count);
  }
  count = time;
  rgb_t = rgb;
  if (flags & 1) rgb_t = c.u8();
  if (flags & 8) a_t = c.u8();
  if (time == 0) {
    rgb = rgb_t;
    remain = 0;
  } else {
    remain = time;
  }
}

// After a jitter: a colour without a running ramp takes its target; each ramp restarts.
void settle(Part* pp) {
  if (pp->primColCount == 0) pp->primCol = pp->primColTarget;
  if (pp->envColCount == 0) pp->envCol = pp->envColTarget;
  pp->primColRemain = pp->primColCount;
  pp->envColRemain = pp->envColCount;
}

}  // namespace

bool VaskParticleSystem::image_present(const Part& pp, uint8_t image) const {
  if (pp.bank > 63) return false;
  return vask::particle_image_present(banks[pp.bank].bank, pp.texGroup, image);
}

bool VaskParticleSystem::run_program(Part* pp) {
  if (pp->cmdList == nullptr) return true;
  Cursor c{pp->cmdList, pp->cmdSize, pp->cmdPtr};
  Gen* g = pp->gen;
  // A vector of a position or velocity command, turned (and scaled) with the generator.
  const auto turned = [&](V3 v) {
    if (g == nullptr || !(g->posFlags & 0x0008)) return v;
    v = vask::ps::mtx_apply(vask::ps::rotation(g->rot), v);
    if (!(g->posFlags & 0x0010)) v = vask::ps::mulv(v, g->scale);
    return v;
  };
  const auto deflect = [&](V3 base, float a) {
    const float s = vask::ps::length(pp->vel);
    const vask::ps::Mtx t = vask::ps::direction_frame(base);
    const float phi = float(double(randf()) * vask::ps::kPi * 2);
    const V3 local{s * sinf(a) * cosf(phi), s * sinf(a) * sinf(phi), s * cosf(a)};
    pp->vel = vask::ps::mtx_apply(t, local);
  };
  for (uint32_t n = 0; n < vask::ps::kMaxCommands; ++n) {
    if (c.at >= c.size) return true;
    if (!spend()) {
      // The step's work is spent: the program goes on from this command next step.
      pp->cmdWait = 1;
      pp->cmdPtr = c.at;
      return false;
    }
    const uint8_t op = c.u8();
    if (op < 0x80) {
      uint16_t time = op & 0x1F;
      if (op & 0x20) time = uint16_t(((op & 0x1F) << 8) | c.u8());
      if (op & 0x40) {
        pp->poseNum = c.u8();
        if (image_present(*pp, pp->poseNum)) pp->kind |= 0x400;
      }
      if (c.over) return true;
      if (time != 0) {
        pp->cmdWait = time;
        pp->cmdPtr = c.at;
        return false;
      }
      continue;
    }
    if (op < 0xA0) {
      V3 v;
      if (op & 1) v.x = c.f32();
      if (op & 2) v.y = c.f32();
      if (op & 4) v.z = c.f32();
      if (c.over) return true;
      const uint8_t what = op & 0xF8;
      if (what == 0x98 && (pp->kind & 4)) {
        if (g != nullptr && (g->posFlags & 0x0040)) v = vask::ps::mul(v, avg_scale(g));
      } else {
        v = turned(v);
      }
      if (what == 0x80)
        pp->pos = v;
      else if (what == 0x88)
        pp->pos = vask::ps::add(pp->pos, v);
      else if (what == 0x90)
        pp->vel = v;
      else
        pp->vel = vask::ps::add(pp->vel, v);
      continue;
    }
    switch (op) {
      case 0xA0: {
        const uint16_t t = c.time();
        const float target = c.f32();
        if (c.over) return true;
        pp->sizeCount = t;
        pp->sizeTarget = target;
        if (t == 0) pp->size = target;
        break;
      }
      case 0xA1:
        pp->kind &= ~0x400u;
        break;
      case 0xA2:
      case 0xA3: {
        float f = c.f32();
        if (c.over) return true;
        const uint32_t bit = op == 0xA2 ? 1u : 2u;
        const bool on = op == 0xA2 ? f != 0 : f != 1;
        pp->kind = on ? pp->kind | bit : pp->kind & ~bit;
        if (g != nullptr && (g->posFlags & 0x1000)) f *= avg_scale(g);
        (op == 0xA2 ? pp->grav : pp->fric) = f;
        break;
      }
      case 0xA4:
      case 0xB9: {
        const uint16_t id = c.u16();
        if (c.over) return true;
        child_part(pp, id, op == 0xB9);
        break;
      }
      case 0xA5: {
        const uint16_t id = c.u16();
        if (c.over) return true;
        child_gen(pp, id, -1);
        break;
      }
      case 0xA6: {
        const uint16_t base = c.u16(), range = c.u16();
        if (c.over) return true;
        pp->life = uint16_t(int32_t(randf() * float(range)) + base);
        break;
      }
      case 0xA7: {
        const uint8_t p = c.u8();
        if (c.over) return true;
        if (p < int32_t(randf() * 100.0f)) break;
        return true;
      }
      case 0xA8: {
        const float x = c.f32(), y = c.f32(), z = c.f32();
        if (c.over) return true;
        V3 d;
        d.x = randf() * 2 * x - x;
        d.y = randf() * 2 * y - y;
        d.z = randf() * 2 * z - z;
        pp->pos = vask::ps::add(pp->pos, turned(d));
        break;
      }
      case 0xA9: {
        const float a = c.f32();
        if (c.over) return true;
        deflect(pp->vel, a);
        break;
      }
      case 0xAA: {
        const uint16_t base = c.u16(), range = c.u16();
        if (c.over) return true;
        const uint32_t i = base + uint32_t(int32_t(randf() * float(range)));
        int32_t id = int32_t(i);
        if (pp->bank <= 63 && banks[pp->bank].bank != nullptr) {
          const uint32_t count = vask_particle_bank_count(banks[pp->bank].bank, nullptr);
          id = i < count ? int32_t(vask_particle_bank_ref(banks[pp->bank].bank, int(i))) : 0;
        }
        child_part(pp, id, false);
        break;
      }
      case 0xAB: {
        const float f = c.f32();
        if (c.over) return true;
        pp->vel = vask::ps::mul(pp->vel, f);
        break;
      }
      case 0xAC: {
        const uint16_t t = c.time();
        const float base = c.f32(), range = c.f32();
        if (c.over) return true;
        const float target = base + randf() * range;
        pp->sizeCount = t;
        pp->sizeTarget = target;
        if (t == 0) pp->size = target;
        break;
      }
      case 0xAD:
        pp->kind |= 0x80;
        break;
      case 0xAE:
        pp->kind &= ~0x60u;
        break;
      case 0xAF:
        pp->kind = (pp->kind & ~0x40u) | 0x20;
        break;
      case 0xB0:
        pp->kind = (pp->kind & ~0x20u) | 0x40;
        break;
      case 0xB1:
        pp->kind |= 0x60;
        break;
      case 0xB2:
        if (pp->app && !pp->app->screen) {
          gen_pos_update(pp->app->gp);
          pp->pos = vask::ps::add(pp->pos, pp->app->translate);
          pp->app.reset();
        }
        break;
      case 0xB3: {
        const uint16_t t = c.time();
        const uint8_t mode = c.u8(), r1 = c.u8(), r2 = c.u8();
        if (c.over) return true;
        if (pp->aCmpCount != 0) {
          pp->aCmpParam1 = vask::ps::ramp(pp->aCmpParam1, pp->aCmpParam1Target, pp->aCmpRemain, pp->aCmpCount);
          pp->aCmpParam2 = vask::ps::ramp(pp->aCmpParam2, pp->aCmpParam2Target, pp->aCmpRemain, pp->aCmpCount);
        }
        pp->aCmpCount = t;
        pp->aCmpMode = mode;
        pp->aCmpParam1Target = r1;
        pp->aCmpParam2Target = r2;
        if (t == 0) {
          pp->aCmpParam1 = r1;
          pp->aCmpParam2 = r2;
          pp->aCmpCount = pp->aCmpRemain = 0;
        } else {
          pp->aCmpRemain = t;
        }
        break;
      }
      case 0xB4:
        pp->kind |= 0x200;
        break;
      case 0xB5:
        pp->kind &= ~0x200u;
        break;
      case 0xB6: {
        const uint16_t t = c.time();
        const float d = c.f32();
        if (c.over) return true;
        pp->rotateCount = t;
        pp->rotateTarget += d;
        if (t == 0) pp->rotate = pp->rotateTarget;
        break;
      }
      case 0xB7: {
        const uint8_t n8 = c.u8();
        if (c.over) return true;
        const uint32_t k = uint32_t(n8) + pp->pJObjOfs;
        if (k <= 7 && point_set[k]) {
          const V3 d = vask::ps::sub(point[k], pp->pos);
          const float dist = vask::ps::length(d);
          if (dist != 0) pp->vel = vask::ps::mul(d, vask::ps::length(pp->vel) / dist);
        }
        break;
      }
      case 0xB8: {
        const uint8_t n8 = c.u8();
        float force = c.f32(), radius = c.f32();
        if (c.over) return true;
        if (g != nullptr && (g->posFlags & 0x0100)) {
          force *= avg_scale(g);
          radius *= avg_scale(g);
        }
        const uint32_t k = uint32_t(n8) + pp->pJObjOfs;
        if (k <= 7 && point_set[k] && radius >= 0) {
          const V3 d = vask::ps::sub(point[k], pp->pos);
          const float q = vask::ps::dot(d, d);
          if (q <= radius * radius) return true;
          pp->vel = vask::ps::add(pp->vel, vask::ps::mul(d, force / q));
        }
        break;
      }
      case 0xBA:
      case 0xBB: {
        int8_t d[4];
        for (int8_t& x : d) x = c.s8();
        if (c.over) return true;
        const bool prim = op == 0xBA;
        Col& col = prim ? pp->primCol : pp->envCol;
        Col& target = prim ? pp->primColTarget : pp->envColTarget;
        uint16_t& count = prim ? pp->primColCount : pp->envColCount;
        uint16_t& remain = prim ? pp->primColRemain : pp->envColRemain;
        snap(col, target, remain, count);
        for (int i = 0; i < 4; ++i) channel(target, i) = clamp_add(channel(target, i), randf() * 2 * float(d[i]));
        if (count != 0)
          remain = count;
        else
          col = target;
        break;
      }
      case 0xBC: {
        const uint8_t base = c.u8(), range = c.u8();
        if (c.over) return true;
        pp->poseNum = uint8_t(int32_t(randf() * float(range) + float(base)));
        if (image_present(*pp, pp->poseNum)) pp->kind |= 0x400;
        break;
      }
      case 0xBD: {
        float base = c.f32(), range = c.f32();
        if (c.over) return true;
        if (g != nullptr && (g->posFlags & 0x0200)) {
          base *= avg_scale(g);
          range *= avg_scale(g);
        }
        const float r = randf();
        const float l = vask::ps::length(pp->vel);
        if (l > 1e-10f) pp->vel = vask::ps::mul(pp->vel, (base + r * range) / l);
        break;
      }
      case 0xBE: {
        const V3 f{c.f32(), 0, 0};
        const float y = c.f32(), z = c.f32();
        if (c.over) return true;
        pp->vel = vask::ps::mulv(pp->vel, V3{f.x, y, z});
        break;
      }
      case 0xBF: {
        const uint8_t n8 = c.u8();
        if (c.over) return true;
        pp->kind |= 0x8000 | (((uint32_t(n8) + pp->pJObjOfs) << 12) & 0x7000);
        break;
      }
      case 0xE0: {
        int8_t d[4];
        for (int8_t& x : d) x = c.s8();
        if (c.over) return true;
        snap(pp->primCol, pp->primColTarget, pp->primColRemain, pp->primColCount);
        snap(pp->envCol, pp->envColTarget, pp->envColRemain, pp->envColCount);
        for (int i = 0; i < 4; ++i) {
          const float v = randf() * 2 * float(d[i]);
          channel(pp->primColTarget, i) = clamp_add(channel(pp->primColTarget, i), v);
          channel(pp->envColTarget, i) = clamp_add(channel(pp->envColTarget, i), v);
        }
        settle(pp);
        break;
      }
      case 0xE2:
        pp->kind |= 0x8;
        break;
      case 0xE3:
        pp->palNum = c.u8();
        if (c.over) return true;
        break;
      case 0xE4:
      case 0xE5: {
        const uint8_t m = c.u8();
        if (c.over) return true;
        const uint32_t bit = op == 0xE4 ? 0x40000u : 0x80000u;
        switch (m & 3) {
          case 0:
            pp->kind &= ~bit;
            break;
          case 1:
            pp->kind |= bit;
            break;
          case 2:
            pp->kind ^= bit;
            break;
          default:
            pp->kind = randf() < 0.5f ? pp->kind & ~bit : pp->kind | bit;
            break;
        }
        break;
      }
      case 0xE6:
        pp->kind |= 0x200000;
        break;
      case 0xE7:
        pp->kind &= ~0x200000u;
        break;
      case 0xE8: {
        const float t = c.f32();
        if (c.over) return true;
        if (t < 0) {
          pp->kind &= ~0x100000u;
        } else {
          pp->trail = t;
          pp->kind |= 0x100000;
        }
        break;
      }
      case 0xE9: {
        const uint8_t flags = c.u8(), steps = c.u8();
        int8_t d[4] = {};
        for (int i = 0; i < 4; ++i)
          if (flags & (1 << i)) d[i] = c.s8();
        if (c.over) return true;
        snap(pp->primCol, pp->primColTarget, pp->primColRemain, pp->primColCount);
        snap(pp->envCol, pp->envColTarget, pp->envColRemain, pp->envColCount);
        float r0 = randf();
        if (steps != 0) r0 = float(int32_t(float(steps + 1) * r0)) / float(steps);
        for (int i = 0; i < 4; ++i) {
          if (!(flags & (1 << i))) continue;
          const float dd = 2.0f * float(d[i]);
          float add = dd * r0;
          if (i == 3) {
            const float r1 = randf();
            add = steps != 0 ? dd * float(int32_t(r1 * float(steps + 1))) / float(steps) : r1 * dd;
          }
          if (flags & 0x10) channel(pp->primColTarget, i) = clamp_add(channel(pp->primColTarget, i), add);
          if (flags & 0x20) channel(pp->envColTarget, i) = clamp_add(channel(pp->envColTarget, i), add);
        }
        settle(pp);
        break;
      }
      case 0xEA:
      case 0xEB: {
        const uint16_t t = c.time();
        if (op == 0xEA)
          grey_ramp(pp->matRGB, pp->matA, pp->matRGBTarget, pp->matATarget, pp->matColCount, pp->matColRemain, t, c);
        else
          grey_ramp(pp->ambRGB, pp->ambA, pp->ambRGBTarget, pp->ambATarget, pp->ambColCount, pp->ambColRemain, t, c);
        if (c.over) return true;
        break;
      }
      case 0xED: {
        const float base = c.f32(), range = c.f32();
        const uint8_t steps = c.u8();
        if (c.over) return true;
        const float r = randf();
        const float v = steps != 0 ? base + float(int32_t(r * float(steps + 1))) * range / float(steps)
                                   : base + range * r;
        pp->rotateTarget += v;
        pp->rotate += v;
        break;
      }
      case 0xEF:
      case 0xF0: {
        const uint16_t i = c.u16();
        const uint8_t group = c.u8();
        if (c.over) return true;
        const int32_t id = op == 0xEF ? int32_t(i) : int32_t(bank_ref(pp->bank, i));
        child_gen(pp, id, group & 7);
        break;
      }
      case 0xF1:
      case 0xF2: {
        const uint16_t i = c.u16();
        if (c.over) return true;
        child_part(pp, int32_t(bank_ref(pp->bank, i)), op == 0xF2);
        break;
      }
      case 0xF3: {
        const uint8_t dir = c.u8();
        const float speed = c.f32(), accel = c.f32();
        const uint16_t t = c.time();
        if (c.over) return true;
        pp->x68 = accel;
        pp->rotateCount = t;
        if (t != 0) {
          const double half = double(accel) * 0.5;
          pp->rotateTarget = float(dir != 0 ? -double(speed) - half : double(speed) + half);
        } else {
          pp->rotateTarget = pp->x68 = 0;
        }
        break;
      }
      case 0xF4: {
        const float dx = c.f32(), dy = c.f32(), dz = c.f32(), a = c.f32();
        if (c.over) return true;
        if (g != nullptr) deflect(vask::ps::add(g->vel, V3{dx, dy, dz}), a);
        break;
      }
      case 0xF5:
      case 0xF6:
        if (g != nullptr && g->app) {
          const uint16_t bit = op == 0xF5 ? 0x2000 : 0x1000;
          const bool was = (g->type & bit) != 0;
          g->type |= bit;
          if (op == 0xF5) g->app->screen = false;
          if (!was) gen_pos_update(g);
        }
        break;
      case 0xF7:
        pp->kind |= 0x10000000;
        break;
      case 0xFA:
        pp->loopCount = c.u8();
        if (c.over) return true;
        pp->cmdLoopPtr = c.at;
        break;
      case 0xFB:
        if (pp->loopCount-- != 1) c.at = pp->cmdLoopPtr;
        break;
      case 0xFC:
        pp->cmdMarkPtr = c.at;
        break;
      case 0xFD:
        c.at = pp->cmdMarkPtr;
        break;
      case 0xFE:
      case 0xFF:
        return true;
      default:
        if (op >= 0xC0 && op <= 0xDF) {
          const uint16_t t = c.time();
          if (op < 0xD0)
            colour_ramp(pp->primCol, pp->primColTarget, pp->primColCount, pp->primColRemain, t, op & 0xF, c);
          else
            colour_ramp(pp->envCol, pp->envColTarget, pp->envColCount, pp->envColRemain, t, op & 0xF, c);
          if (c.over) return true;
        }
        break;  // 0xE1, 0xEC, 0xEE, 0xF8, 0xF9: nothing
    }
  }
  return true;
}
