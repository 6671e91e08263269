// A model's animations: the joint, material, texture and shape animations of its first
// model set read into track lists, and the key-stream evaluator that gives a track's
// value at a frame. The evaluator computes in single precision, in the console's order.
#include <math.h>
#include <stdio.h>

#include <set>
#include <utility>

#include "kpl_model.hpp"

namespace vask {

namespace {

constexpr int kMaxAnimations = 256;
constexpr int kMaxCurves = 64;
constexpr int kMaxPairs = 99999;
constexpr int kMaxSteps = 100000;

float larger_end(float have, double v) {
  const float f = float(v);
  return f > have ? f : have;  // a value that is not a number leaves it
}

// One step of the model's animation budget; false once it is spent.
bool spend(const Parser& P) {
  if (P.animation_left == 0) return false;
  --P.animation_left;
  return true;
}

// The next link of a list unless the list has been there before: a list that links back
// ends where it would start again.
uint32_t next_link(std::set<uint32_t>& seen, uint32_t link) { return link != 0 && seen.insert(link).second ? link : 0; }

// Walks a joint tree and an animation tree of the same shape side by side, children
// before siblings; `visit` gets each pair whose joint the parser knows. A pair met again
// (trees that point back into themselves) is not walked a second time.
template <typename Visit>
void walk_pairs(const Parser& P, uint32_t root_joint, uint32_t root_anim, Visit&& visit) {
  std::vector<std::pair<uint32_t, uint32_t>> stack{{root_joint, root_anim}};
  std::set<std::pair<uint32_t, uint32_t>> seen;
  for (int popped = 0; !stack.empty() && popped < kMaxPairs; ++popped) {
    const auto [j, aj] = stack.back();
    stack.pop_back();
    if (j == 0 || aj == 0 || !seen.insert({j, aj}).second) continue;
    if (!spend(P)) return;
    const auto known = P.by_off.find(j);
    if (known != P.by_off.end()) visit(known->second, aj);
    stack.push_back({P.a.ptr(uint64_t(j) + 12), P.a.ptr(uint64_t(aj) + 4)});
    stack.push_back({P.a.ptr(uint64_t(j) + 8), P.a.ptr(aj)});
  }
}

Animation& target_animation(const Parser& P, ModelInternal& mi, size_t k) {
  if (k < mi.anims.size()) return mi.anims[k];
  Animation an;
  an.joints.resize(P.joints.size());
  mi.anims.push_back(std::move(an));
  return mi.anims.back();
}

// Tracks of an animation description; `path_joint` is given to path tracks.
std::vector<Track> tracks_of(const Parser& P, uint32_t aobj, int32_t path_joint) {
  std::vector<Track> out;
  if (aobj == 0) return out;
  std::set<uint32_t> seen;
  uint32_t f = next_link(seen, P.a.ptr(uint64_t(aobj) + 8));
  for (int n = 0; f != 0 && n < kMaxCurves && spend(P); ++n, f = next_link(seen, P.a.ptr(f))) {
    Track t;
    t.length = P.a.u32(uint64_t(f) + 4);
    t.startframe = float(P.a.f32(uint64_t(f) + 8));
    t.type = P.a.b(uint64_t(f) + 12);
    t.frac_value = P.a.b(uint64_t(f) + 13);
    t.frac_slope = P.a.b(uint64_t(f) + 14);
    t.off = P.a.ptr(uint64_t(f) + 16);
    t.path_joint = t.type == 4 ? path_joint : -1;
    if (t.off != 0 && uint64_t(t.off) + t.length <= P.a.data.size()) out.push_back(t);
  }
  return out;
}

}  // namespace

// ---- Key streams ----

float hermite(float a, float t, float p0, float p1, float d0, float d1) {
  const float t2 = t * t;
  const float a2 = a * a;
  const float a2t3 = (t2 * a2) * t;
  const float e = a * t2;
  const float h00 = ((a2t3 + a2t3) * a - (a2 * 3.0f) * t2) + 1.0f;
  const float h01 = (a2 * 3.0f) * t2 - (a2t3 + a2t3) * a;
  const float h10 = (t + a2t3) - (e + e);
  const float h11 = a2t3 - e;
  return (h10 * d0 + (h01 * p1 + h00 * p0)) + d1 * h11;
}

float FObj::parse_float(uint8_t frac) {
  if (frac == 0) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(byte()) << (8 * i);
    float f;
    memcpy(&f, &bits, 4);
    return f;
  }
  const float div = float(1u << (frac & 0x1F));
  switch (frac & 0xE0) {
    case 0x20: {
      const uint16_t lo = byte(), hi = byte();
      return float(int16_t(uint16_t(lo | hi << 8))) / div;
    }
    case 0x40: {
      const uint16_t lo = byte(), hi = byte();
      return float(uint16_t(lo | hi << 8)) / div;
    }
    case 0x60:
      return float(int8_t(byte())) / div;
    case 0x80:
      return float(byte()) / div;
    default:
      return 0.0f;
  }
}

float FObj::read_wait() {
  const uint8_t b0 = byte();
  uint32_t w = b0 & 0x7F;
  if (b0 & 0x80) {
    const uint8_t b1 = byte();
    w |= uint32_t(b1 & 0x7F) << 7;
    if (b1 & 0x80) {
      const uint8_t b2 = byte();
      w |= uint32_t(b2 & 0x7F) << 14;
      if (b2 & 0x80) {
        const uint8_t b3 = byte();
        w |= uint32_t(b3 & 0x7F) << 21;
        if (b3 & 0x80) w |= uint32_t(byte()) << 28;
      }
    }
  }
  return float(int32_t(w));
}

void FObj::launch_key() {
  if (!(flags & 0x40)) return;
  op_intrp = op;
  flags &= ~0x40u;
  flags |= 0x80;
  p0 = p1;
}

bool FObj::load_data() {
  op_intrp = op;
  if (nb_pack == 0) {
    const uint8_t h = byte();
    op = h & 0x0F;
    uint64_t count = ((h >> 4) & 7) + 1;
    if (h & 0x80) {
      int shift = 3;
      uint8_t d;
      do {
        d = byte();
        if (shift < 40) count += uint64_t(d & 0x7F) << shift;
        shift += 7;
      } while ((d & 0x80) && pos < length);
    }
    nb_pack = uint32_t(count);
  }
  --nb_pack;
  switch (op) {
    case 1:
    case 2: {
      p0 = p1;
      p1 = parse_float(frac_value);
      if (op_intrp != 5) {
        d0 = d1;
        d1 = 0;
      }
      break;
    }
    case 3:
      p0 = p1;
      d0 = d1;
      p1 = parse_float(frac_value);
      d1 = 0;
      break;
    case 4:
      p0 = p1;
      p1 = parse_float(frac_value);
      d0 = d1;
      d1 = parse_float(frac_slope);
      break;
    case 5:
      d0 = d1;
      d1 = parse_float(frac_slope);
      return true;  // the next key loads at once
    case 6: {
      launch_key();
      p1 = parse_float(frac_value);
      flags |= 0x40;
      break;
    }
    default:
      state = FOBJ_STOPPED;
      return false;
  }
  state = state == FOBJ_LOAD_DATA0 ? FOBJ_LOAD_WAIT : FOBJ_WAIT;
  return true;
}

void FObj::interpret(float rate) {
  if (state == FOBJ_STOPPED) return;
  time += rate;
  if (time < 0) return;
  float ft = 0;
  auto end_step = [&] {
    time += ft;
    launch_key();
    update();
  };
  for (int steps = 0; steps < kMaxSteps; ++steps) {
    switch (state) {
      case FOBJ_LOAD_DATA0:
      case FOBJ_LOAD_DATA:
        if (pos >= length) {
          end_step();
          return;
        }
        if (!load_data()) return;
        break;
      case FOBJ_LOAD_WAIT:
        if (flags & 0x80) update();
        if (pos >= length) {
          end_step();
          return;
        }
        fterm = read_wait();
        flags |= 0x20;
        state = FOBJ_LOAD_DATA;
        break;
      case FOBJ_WAIT:
        ft = fterm;
        if (time < ft) {
          update();
          state = FOBJ_IN_SEGMENT;
          return;
        }
        time -= ft;
        state = FOBJ_LOAD_WAIT;
        break;
      case FOBJ_IN_SEGMENT:
        state = FOBJ_WAIT;
        break;
      default:
        return;
    }
  }
}

void FObj::update() {
  switch (op_intrp) {
    case 1:
      value = time >= fterm ? p1 : p0;
      break;
    case 2:
      if (flags & 0x20) {
        flags &= ~0x20u;
        if (fterm == 0) {
          d0 = 0;
          p0 = p1;
        } else {
          d0 = (p1 - p0) / fterm;
        }
      }
      value = d0 * time + p0;
      break;
    case 3:
    case 4:
    case 5:
      value = fterm == 0 ? p1 : hermite(1.0f / fterm, time, p0, p1, d0, d1);
      break;
    case 6:
      if (!(flags & 0x80)) return;
      value = p0;
      flags &= ~0x80u;
      break;
    default:
      value = 0;
      break;
  }
  has_value = true;
  if (sink != nullptr) sink->push_back(value);
}

FObj track_fobj(const ModelInternal& mi, const Track& t) {
  FObj f;
  f.ad_head = mi.data.data() + t.off;
  f.length = t.length;
  f.frac_value = t.frac_value;
  f.frac_slope = t.frac_slope;
  f.req_anim(t.startframe);
  return f;
}

bool track_value(const ModelInternal& mi, const Track& t, float frame, float* out) {
  FObj f = track_fobj(mi, t);
  f.interpret(frame);
  if (!f.has_value) return false;
  *out = f.value;
  return true;
}

// ---- Readers ----

std::vector<Track> read_tracks(const Parser& P, uint32_t aobj) { return tracks_of(P, aobj, -1); }

void read_animations(Parser& P, uint32_t set, uint32_t root_joint, ModelInternal& mi) {
  const uint32_t list = P.a.ptr(uint64_t(set) + 4);
  if (list == 0) return;
  for (int k = 0; k < kMaxAnimations; ++k) {
    const uint64_t slot = uint64_t(list) + 4ull * uint64_t(k);
    if (slot + 4 > P.a.data.size()) break;
    const uint32_t tree = P.a.ptr(slot);
    if (tree == 0) break;
    Animation an;
    an.joints.resize(P.joints.size());
    walk_pairs(P, root_joint, tree, [&](int32_t ji, uint32_t aj) {
      const uint32_t aobj = P.a.ptr(uint64_t(aj) + 8);
      if (aobj == 0) return;
      an.end_frame = larger_end(an.end_frame, P.a.f32(uint64_t(aobj) + 4));
      const auto target = P.by_off.find(P.a.ptr(uint64_t(aobj) + 12));
      const int32_t pj = target != P.by_off.end() ? target->second : -1;
      std::vector<Track>& dst = an.joints[size_t(ji)];
      for (Track& t : tracks_of(P, aobj, pj)) dst.push_back(t);
    });
    if (env_set("VASK_DEBUG_KPL_ROOTS")) {
      fprintf(stderr, "[kpl] animation %d: end %.1f\n", k, double(an.end_frame));
      for (size_t j = 0; j < an.joints.size(); ++j) {
        if (an.joints[j].empty()) continue;
        fprintf(stderr, "[kpl]   joint %zu:", j);
        for (const Track& t : an.joints[j]) fprintf(stderr, " type %d (%u bytes)", t.type, t.length);
        fprintf(stderr, "\n");
      }
    }
    mi.anims.push_back(std::move(an));
  }
}

void read_tex_animations(Parser& P, uint32_t set, uint32_t root_joint, ModelInternal& mi) {
  const uint32_t list = P.a.ptr(uint64_t(set) + 8);
  if (list == 0) return;
  for (int k = 0; k < kMaxAnimations; ++k) {
    const uint64_t slot = uint64_t(list) + 4ull * uint64_t(k);
    if (slot + 4 > P.a.data.size()) break;
    const uint32_t tree = P.a.ptr(slot);
    if (tree == 0) break;
    target_animation(P, mi, size_t(k));
    walk_pairs(P, root_joint, tree, [&](int32_t ji, uint32_t mj) {
      std::set<uint32_t> mas;
      uint32_t ma = next_link(mas, P.a.ptr(uint64_t(mj) + 8));
      for (int dobj = 0; ma != 0 && dobj < 512 && spend(P); ++dobj, ma = next_link(mas, P.a.ptr(ma))) {
        const uint32_t aobj = P.a.ptr(uint64_t(ma) + 4);
        if (aobj != 0) {
          ++mi.colour_anims;
          MatAnimEntry e;
          e.joint = ji;
          e.dobj = dobj;
          e.tracks = read_tracks(P, aobj);
          Animation& an = mi.anims[size_t(k)];
          an.end_frame = larger_end(an.end_frame, P.a.f32(uint64_t(aobj) + 4));
          an.mat.push_back(std::move(e));
        }
        if (P.a.ptr(uint64_t(ma) + 12) != 0) ++mi.render_anims;
        std::set<uint32_t> tas;
        uint32_t ta = next_link(tas, P.a.ptr(uint64_t(ma) + 8));
        for (int n = 0; ta != 0 && n < 64 && spend(P); ++n, ta = next_link(tas, P.a.ptr(ta))) {
          TexAnimEntry e;
          e.joint = ji;
          e.dobj = dobj;
          e.map_id = P.a.u32(uint64_t(ta) + 4);
          const uint32_t taobj = P.a.ptr(uint64_t(ta) + 8);
          if (taobj != 0) {
            Animation& an = mi.anims[size_t(k)];
            an.end_frame = larger_end(an.end_frame, P.a.f32(uint64_t(taobj) + 4));
          }
          e.tracks = read_tracks(P, taobj);
          const uint32_t itb = P.a.ptr(uint64_t(ta) + 12), ttb = P.a.ptr(uint64_t(ta) + 16);
          const uint32_t n_img = P.a.u16(uint64_t(ta) + 20), n_tl = P.a.u16(uint64_t(ta) + 22);
          for (uint32_t i = 0; i < std::min<uint32_t>(n_img, 256) && spend(P); ++i) {
            const uint32_t img = itb != 0 ? P.a.ptr(uint64_t(itb) + 4ull * i) : 0;
            const uint32_t tl =
                ttb != 0 && n_tl != 0 ? P.a.ptr(uint64_t(ttb) + 4ull * std::min<uint32_t>(i, n_tl - 1)) : 0;
            e.images.push_back(P.decode_image(img, tl));
          }
          mi.anims[size_t(k)].tex.push_back(std::move(e));
        }
      }
    });
  }
}

void read_shape_animations(Parser& P, uint32_t set, uint32_t root_joint, ModelInternal& mi) {
  const uint32_t list = P.a.ptr(uint64_t(set) + 12);
  if (list == 0) return;
  for (int k = 0; k < kMaxAnimations; ++k) {
    const uint64_t slot = uint64_t(list) + 4ull * uint64_t(k);
    if (slot + 4 > P.a.data.size()) break;
    const uint32_t tree = P.a.ptr(slot);
    if (tree == 0) break;
    target_animation(P, mi, size_t(k));
    walk_pairs(P, root_joint, tree, [&](int32_t ji, uint32_t sj) {
      std::set<uint32_t> sds;
      uint32_t sd = next_link(sds, P.a.ptr(uint64_t(sj) + 8));
      for (int dobj = 0; sd != 0 && dobj < 512 && spend(P); ++dobj, sd = next_link(sds, P.a.ptr(sd))) {
        std::set<uint32_t> sas;
        uint32_t sa = next_link(sas, P.a.ptr(uint64_t(sd) + 4));
        for (int pobj = 0; sa != 0 && pobj < 512 && spend(P); ++pobj, sa = next_link(sas, P.a.ptr(sa))) {
          const uint32_t aobj = P.a.ptr(uint64_t(sa) + 4);
          if (aobj == 0) continue;
          ShapeAnimEntry e;
          e.joint = ji;
          e.dobj = dobj;
          e.pobj = pobj;
          e.tracks = read_tracks(P, aobj);
          Animation& an = mi.anims[size_t(k)];
          an.end_frame = larger_end(an.end_frame, P.a.f32(uint64_t(aobj) + 4));
          if (!e.tracks.empty()) an.shape.push_back(std::move(e));
        }
      }
    });
  }
}

}  // namespace vask

extern "C" float vask_model_animation_length(const VaskModel* m, int a) {
  const vask::ModelInternal* mi = vask::internal_of(m);
  if (mi == nullptr) return 0.0f;
  const vask::Animation* an = vask::animation_of(*mi, a);
  return an != nullptr ? an->end_frame : 0.0f;
}
