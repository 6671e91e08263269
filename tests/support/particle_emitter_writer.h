// Emitter records with every setting chosen and particle programs spelled command by
// command, for the particle simulator's tests, fuzz seeds and benchmark. Banks of them
// are written with gamedisc::particle_file.
#pragma once

#include <stdint.h>
#include <string.h>

#include <initializer_list>
#include <vector>

namespace ptcl {

using Bytes = std::vector<uint8_t>;

inline Bytes long_wait() { return Bytes{0x3F, 0xFF}; }  // 8191 frames

struct Emitter {
  uint16_t type = 0;  // low 4 bits: the emission shape
  uint16_t group = 0;
  uint16_t gen_life = 1;
  uint16_t life = 10;
  uint32_t kind = 0;
  float grav = 0, fric = 1;
  float vel[3] = {0, 0, 0};
  float radius = 0, angle = 0, random = -1, size = 1;
  float p[3] = {0, 0, 0};
  // A record's program runs to the next record, padding included: a particle whose
  // program ran off its end would die, so the default waits 8191 frames.
  Bytes program = long_wait();
};

inline void put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void putf(Bytes& b, float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  put32(b, v);
}

inline Bytes record(const Emitter& e) {
  Bytes b;
  b.push_back(uint8_t(e.type >> 8)), b.push_back(uint8_t(e.type));
  b.push_back(uint8_t(e.group >> 8)), b.push_back(uint8_t(e.group));
  b.push_back(uint8_t(e.gen_life >> 8)), b.push_back(uint8_t(e.gen_life));
  b.push_back(uint8_t(e.life >> 8)), b.push_back(uint8_t(e.life));
  put32(b, e.kind);
  for (float f :
       {e.grav, e.fric, e.vel[0], e.vel[1], e.vel[2], e.radius, e.angle, e.random, e.size, e.p[0], e.p[1], e.p[2]})
    putf(b, f);
  b.insert(b.end(), e.program.begin(), e.program.end());
  return b;
}

// A program built command by command.
struct Program {
  Bytes b;
  Program& raw(std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
  Program& f(float v) {
    putf(b, v);
    return *this;
  }
  Program& u16(uint16_t v) {
    b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v));
    return *this;
  }
  Program& time(uint16_t t) {
    if (t >= 0x80) return raw({uint8_t(0x80 | (t >> 8)), uint8_t(t)});
    return raw({uint8_t(t)});
  }
  Program& wait(uint8_t t) { return raw({uint8_t(t & 0x1F)}); }
  Program& size(uint16_t t, float target) { return raw({0xA0}).time(t).f(target); }
  Program& vec(uint8_t op, float x, float y, float z) { return raw({uint8_t(op | 7)}).f(x).f(y).f(z); }
  Program& child(uint16_t id) { return raw({0xA4}).u16(id); }
  Program& child_gen(uint16_t id) { return raw({0xA5}).u16(id); }
  Program& prim(uint16_t t, uint8_t r, uint8_t g, uint8_t b2, uint8_t a) {
    return raw({0xCF}).time(t).raw({r, g, b2, a});
  }
  Program& gravity(float g) { return raw({0xA2}).f(g); }
  Program& friction(float fr) { return raw({0xA3}).f(fr); }
  Program& loop(uint8_t n) { return raw({0xFA, n}); }
  Program& loop_end() { return raw({0xFB}); }
  Program& end() { return raw({0xFE}); }
  operator Bytes() const { return b; }
};

}  // namespace ptcl
