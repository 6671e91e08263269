// Polygons into meshes: a polygon description's attribute list, envelopes or shape set
// and display list of GX drawing commands become a non-indexed triangle list in model
// space at the bind pose, with the skinning facts the posing code needs (influences per
// corner, the shape set, the raw values under a collapsed joint).
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "kpl_model.hpp"

namespace vask {

namespace {

constexpr int kSz[6] = {2, 3, 4, 2, 3, 4};  // bytes of a colour by format
constexpr int kCsz[5] = {1, 1, 2, 2, 4};  // bytes of a component by type

enum : int32_t { kPnmtx = 0, kPos = 9, kNrm = 10, kClr0 = 11, kClr1 = 12, kTex0 = 13, kNbt = 25, kNull = 255 };
enum : int { kKindPos = 0, kKindNrm = 1, kKindTex = 2, kKindClr = 3 };

int kind_of(int32_t at) {
  if (at == kPos) return kKindPos;
  if (at == kNrm || at == kNbt) return kKindNrm;
  if (at == kClr0 || at == kClr1) return kKindClr;
  return kKindTex;
}

// The value of VASK_DEBUG_SKIP_PRIM as a number of any base, or -1 when it is unset.
long skip_prim() {
  const char* v = getenv("VASK_DEBUG_SKIP_PRIM");
  if (v == nullptr) return -1;
  return strtol(v, nullptr, 0);
}

}  // namespace

struct Vert {
  double pos[3] = {0, 0, 0};
  bool has_nrm = false;
  double nrm[3] = {0, 0, 0};
  bool has_uv = false;
  double uv[2] = {0, 0}, uv1[2] = {0, 0}, uv2[2] = {0, 0}, uv3[2] = {0, 0}, uv4[2] = {0, 0};
  bool has_clr = false;
  float clr[4] = {1, 1, 1, 1};
  Influence infl;
  int32_t spos = -1, snrm = -1;
  float raw[6] = {0, 0, 0, 0, 0, 0};
};

// The corners of one polygon, in the heap block that becomes its mesh's vertices.
class Corners {
 public:
  Corners() = default;
  Corners(const Corners&) = delete;
  Corners& operator=(const Corners&) = delete;
  ~Corners() { free(p_); }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  void reserve(size_t more) {
    if (n_ + more <= cap_) return;
    size_t cap = cap_ < 64 ? 64 : cap_ * 2;
    while (cap < n_ + more) cap *= 2;
    void* q = realloc(p_, cap * sizeof(VaskVertex));
    if (q == nullptr) throw std::bad_alloc();
    p_ = static_cast<VaskVertex*>(q);
    cap_ = cap;
  }
  void push_back(const VaskVertex& v) {
    if (n_ == cap_) reserve(1);
    p_[n_++] = v;
  }
  // Hands the block over, trimmed to its corners.
  VaskVertex* release() {
    void* q = realloc(p_, n_ * sizeof(VaskVertex));
    VaskVertex* out = q != nullptr ? static_cast<VaskVertex*>(q) : p_;
    p_ = nullptr;
    n_ = cap_ = 0;
    return out;
  }

 private:
  VaskVertex* p_ = nullptr;
  size_t n_ = 0, cap_ = 0;
};

struct Parser::PobjOut {
  Corners corners;
  int32_t cull = 0;
  bool has_colours = false;
  std::vector<Influence> infl;
  SkinKind skin = SKIN_STATIC;
  ShapeData* shape = nullptr;
  std::vector<float>* raw = nullptr;
  uint64_t budget = 0;  // corners this polygon may still make
  bool over = false;  // it made more: the model's budget ran out
};

bool Parser::read_attr(uint64_t o, int32_t cnt, int32_t comp, int32_t frac, int kind, double v[9], int* nv,
                       float* clr) const {
  const uint64_t size = a.data.size();
  if (kind == kKindClr) {
    if (uint32_t(comp) > 5 || o + uint64_t(kSz[comp]) > size) return false;
    if (clr == nullptr) return true;
    int ch[4];
    switch (comp) {
      case 0: {
        const uint32_t x = a.u16(o);
        ch[0] = int((x >> 11) * 255 / 31);
        ch[1] = int(((x >> 5) & 63) * 255 / 63);
        ch[2] = int((x & 31) * 255 / 31);
        ch[3] = 255;
        break;
      }
      case 1:
        for (int i = 0; i < 3; ++i) ch[i] = a.b(o + uint64_t(i));
        ch[3] = 255;
        break;
      case 3: {
        const uint32_t x = a.u16(o);
        ch[0] = int((x >> 12) * 17);
        ch[1] = int(((x >> 8) & 15) * 17);
        ch[2] = int(((x >> 4) & 15) * 17);
        ch[3] = int((x & 15) * 17);
        break;
      }
      case 4: {
        const uint32_t x = uint32_t(a.b(o)) << 16 | uint32_t(a.b(o + 1)) << 8 | a.b(o + 2);
        ch[0] = int(((x >> 18) & 63) * 255 / 63);
        ch[1] = int(((x >> 12) & 63) * 255 / 63);
        ch[2] = int(((x >> 6) & 63) * 255 / 63);
        ch[3] = int((x & 63) * 255 / 63);
        break;
      }
      default:  // RGBX8 (its fourth byte is alpha) and RGBA8
        for (int i = 0; i < 4; ++i) ch[i] = a.b(o + uint64_t(i));
        break;
    }
    for (int i = 0; i < 4; ++i) clr[i] = float(ch[i]) / 255.0f;
    return true;
  }
  int64_t count;
  if (kind == kKindPos) count = int64_t(cnt) + 2;
  else if (kind == kKindTex) count = int64_t(cnt) + 1;
  else count = cnt == 0 ? 3 : 6 * int64_t(cnt) + 3;
  if (count < 1 || count > 9 || uint32_t(comp) > 4) return false;
  const int csz = kCsz[comp];
  if (o + uint64_t(count) * uint64_t(csz) > size) return false;
  int f = int(uint32_t(frac) % 32);
  if (kind == kKindNrm) {
    if (comp == 1) f = 6;
    if (comp == 3) f = 14;
  }
  const double div = ldexp(1.0, f);
  for (int64_t i = 0; i < count; ++i) {
    const uint64_t at = o + uint64_t(i) * uint64_t(csz);
    switch (comp) {
      case 0: v[i] = a.b(at) / div; break;
      case 1: v[i] = int8_t(a.b(at)) / div; break;
      case 2: v[i] = a.u16(at) / div; break;
      case 3: v[i] = int16_t(a.u16(at)) / div; break;
      default: v[i] = a.f32(at); break;
    }
  }
  *nv = int(count);
  return true;
}

void Parser::pobj(uint32_t p, int32_t ji, PobjOut& out) {
  const Joint& owner = joints[size_t(ji)];
  const uint16_t flags = a.u16(uint64_t(p) + 12);
  out.cull = flags >> 14;
  out.has_colours = false;
  const uint32_t disp = a.ptr(uint64_t(p) + 16);
  const uint32_t ndisp = a.u16(uint64_t(p) + 14);
  const uint32_t kind = flags & 0x3000;
  out.skin = kind == 0x2000 ? (owner.has_right ? SKIN_ENVELOPE_NODE : SKIN_ENVELOPE) : SKIN_RIGID;

  // Shape set.
  bool shaped = false;
  std::vector<double> shape0_pos, shape0_nrm;
  if (kind == 0x1000 && out.shape != nullptr) {
    const uint32_t ss = a.ptr(uint64_t(p) + 20);
    if (ss != 0 && a.in(ss, 28)) {
      shaped = true;
      ShapeData& sd = *out.shape;
      sd.flags = a.u16(ss);
      sd.nb_shape = std::min<int32_t>(a.u16(uint64_t(ss) + 2), 64);
      sd.npos = std::clamp<int32_t>(int32_t(a.u32(uint64_t(ss) + 4)), 0, 65536);
      sd.nnrm = std::clamp<int32_t>(int32_t(a.u32(uint64_t(ss) + 16)), 0, 65536);
      auto read_set = [&](uint32_t desc, uint32_t idx_list, int32_t n, bool normals, std::vector<double>& set) {
        set.assign(size_t(sd.nb_shape) * size_t(n) * 3, 0.0);
        if (desc == 0 || idx_list == 0 || !a.in(desc, 24)) return;
        const uint32_t typ = a.u32(uint64_t(desc) + 4), cnt = a.u32(uint64_t(desc) + 8),
                       comp = a.u32(uint64_t(desc) + 12);
        const uint8_t frac = a.b(uint64_t(desc) + 16);
        const uint16_t stride = a.u16(uint64_t(desc) + 18);
        const uint32_t base = a.ptr(uint64_t(desc) + 20);
        for (int32_t s = 0; s < sd.nb_shape; ++s) {
          const uint32_t il = a.ptr(uint64_t(idx_list) + 4ull * uint64_t(s));
          if (il == 0) continue;
          for (int32_t j = 0; j < n; ++j) {
            const uint32_t idx = typ == 3 ? a.u16(uint64_t(il) + 2ull * uint64_t(j)) : a.b(uint64_t(il) + uint64_t(j));
            double v[9] = {};
            int nv = 0;
            if (read_attr(uint64_t(idx) * stride + base, int32_t(cnt), int32_t(comp), frac,
                          normals ? kKindNrm : kKindPos, v, &nv, nullptr))
              for (int c = 0; c < 3; ++c) set[(size_t(s) * size_t(n) + size_t(j)) * 3 + size_t(c)] = v[c];
          }
        }
      };
      read_set(a.ptr(uint64_t(ss) + 8), a.ptr(uint64_t(ss) + 12), sd.npos, false, sd.pos);
      read_set(a.ptr(uint64_t(ss) + 20), a.ptr(uint64_t(ss) + 24), sd.nnrm, true, sd.nrm);
      shape0_pos.assign(sd.pos.begin(), sd.pos.begin() + std::min(3 * size_t(sd.npos), sd.pos.size()));
      shape0_nrm.assign(sd.nrm.begin(), sd.nrm.begin() + std::min(3 * size_t(sd.nnrm), sd.nrm.size()));
      sd.place = owner.world;
    }
  }

  // Envelopes, one per three matrix slots.
  std::vector<std::vector<std::pair<int32_t, double>>> envs;
  if (kind == 0x2000) {
    for (uint64_t el = a.ptr(uint64_t(p) + 20);; el += 4) {
      const uint32_t e = a.ptr(el);
      if (e == 0) break;
      std::vector<std::pair<int32_t, double>> env;
      for (uint64_t entry = e; a.in(entry, 4); entry += 8) {
        const uint32_t j = a.u32(entry);
        if (j == 0 || j >= a.data.size()) break;
        const auto it = by_off.find(j);
        env.emplace_back(it != by_off.end() ? it->second : -1, a.f32(entry + 4));
      }
      envs.push_back(std::move(env));
    }
  }

  // Attributes.
  std::vector<Attr> attrs;
  for (uint64_t v = a.ptr(uint64_t(p) + 8); v != 0 && v <= 0xFFFFFFFFull; v += 24) {
    if (!a.in(v, 24) || a.u32(v) == kNull) break;
    attrs.push_back({int32_t(a.u32(v)), int32_t(a.u32(v + 4)), int32_t(a.u32(v + 8)), int32_t(a.u32(v + 12)),
                     int32_t(a.b(v + 16)), int32_t(a.u16(v + 18)), a.ptr(v + 20)});
  }
  if (disp == 0 || attrs.empty()) return;

  if (env_set("VASK_DEBUG_SKIN")) {
    std::string s;
    char buf[160];
    for (const Attr& at : attrs) {
      snprintf(buf, sizeof buf, " [va %d typ %d cnt %d comp %d frac %d stride %d]", at.at, at.typ, at.cnt, at.comp,
               at.frac, at.stride);
      s += buf;
    }
    fprintf(stderr, "pobj joint %d kind %04X envelopes %zu:%s\n", ji, kind, envs.size(), s.c_str());
  }

  std::map<int32_t, uint64_t> slot_use;
  const bool envelope = kind == 0x2000;
  const NormalXf right_n(owner.right);
  const NormalXf world_n(owner.world);

  // What an envelope gives its vertices: the influence (entries by weight, largest first,
  // equal weights in file order; weights over the sum of the first four known joints),
  // and the matrix of a single full-weight entry.
  struct EnvInfo {
    Influence infl;
    const M4* single = nullptr;
    NormalXf single_n{ident()};
  };
  std::vector<EnvInfo> env_info(envs.size());
  for (size_t e = 0; e < envs.size(); ++e) {
    if (envs[e].empty()) continue;
    std::vector<std::pair<int32_t, double>> E = envs[e];
    std::stable_sort(E.begin(), E.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    double sum = 0.0;
    for (size_t i = 0; i < std::min<size_t>(4, E.size()); ++i)
      if (E[i].first >= 0) sum += E[i].second;
    int slot = 0;
    for (const auto& en : E) {
      if (slot == 4) break;
      if (en.first == -1) continue;
      env_info[e].infl.joint[slot] = en.first;
      env_info[e].infl.weight[slot] = sum > 0 ? float(en.second / sum) : 0.0f;
      ++slot;
    }
    if (envs[e].size() == 1 && envs[e][0].second >= 1.0 && envs[e][0].first >= 0) {
      env_info[e].single = &joints[size_t(envs[e][0].first)].world;
      env_info[e].single_n = NormalXf(*env_info[e].single);
    }
  }

  // Carries a decoded vertex into model space and sets its influence.
  auto place = [&](Vert& vt, int32_t pnmtx) {
    for (int i = 0; i < 3; ++i) {
      vt.raw[i] = float(vt.pos[i]);
      vt.raw[3 + i] = float(vt.nrm[i]);
    }
    const M4* M = nullptr;
    const NormalXf* N = nullptr;
    if (envelope) {
      const EnvInfo* env = nullptr;
      if (pnmtx >= 0 && size_t(pnmtx / 3) < envs.size() && !envs[size_t(pnmtx / 3)].empty())
        env = &env_info[size_t(pnmtx / 3)];
      if (env != nullptr) vt.infl = env->infl;
      if (owner.has_right) {
        M = &owner.right;
        N = &right_n;
      } else if (env != nullptr && env->single != nullptr) {
        M = env->single;
        N = &env->single_n;
      } else {
        return;  // already in model space
      }
    } else {
      vt.infl.joint[0] = ji;
      vt.infl.weight[0] = 1;
      M = &owner.world;
      N = &world_n;
    }
    const V3 pos = xf(*M, {vt.pos[0], vt.pos[1], vt.pos[2]});
    vt.pos[0] = pos.x;
    vt.pos[1] = pos.y;
    vt.pos[2] = pos.z;
    if (vt.has_nrm) {
      const V3 n = N->apply({vt.nrm[0], vt.nrm[1], vt.nrm[2]});
      vt.nrm[0] = n.x;
      vt.nrm[1] = n.y;
      vt.nrm[2] = n.z;
    }
  };

  auto emit = [&](const Vert& vt) {
    if (vt.has_clr) out.has_colours = true;
    VaskVertex c{};
    for (int i = 0; i < 3; ++i) {
      c.pos[i] = float(vt.pos[i]);
      c.nrm[i] = float(vt.nrm[i]);
    }
    if (vt.has_uv) {
      c.uv[0] = float(vt.uv[0]);
      c.uv[1] = float(vt.uv[1]);
    }
    for (int i = 0; i < 4; ++i) c.clr[i] = vt.clr[i];
    for (int i = 0; i < 2; ++i) {
      c.uv1[i] = float(vt.uv1[i]);
      c.uv2[i] = float(vt.uv2[i]);
      c.uv3[i] = float(vt.uv3[i]);
      c.uv4[i] = float(vt.uv4[i]);
    }
    out.corners.push_back(c);
    out.infl.push_back(vt.infl);
    if (shaped) {
      out.shape->vpos.push_back(vt.spos);
      out.shape->vnrm.push_back(vt.snrm);
    }
    if (out.raw != nullptr) out.raw->insert(out.raw->end(), vt.raw, vt.raw + 6);
  };

  auto store = [](Vert& vt, int32_t at, const double v[9]) {
    switch (at) {
      case kPos:
        for (int i = 0; i < 3; ++i) vt.pos[i] = v[i];
        break;
      case kNrm:
      case kNbt:
        vt.has_nrm = true;
        for (int i = 0; i < 3; ++i) vt.nrm[i] = v[i];
        break;
      case kTex0:
        vt.has_uv = true;
        vt.uv[0] = v[0];
        vt.uv[1] = v[1];
        break;
      case kTex0 + 1:
        vt.uv1[0] = v[0];
        vt.uv1[1] = v[1];
        break;
      case kTex0 + 2:
        vt.uv2[0] = v[0];
        vt.uv2[1] = v[1];
        break;
      case kTex0 + 3:
        vt.uv3[0] = v[0];
        vt.uv3[1] = v[1];
        break;
      case kTex0 + 4:
        vt.uv4[0] = v[0];
        vt.uv4[1] = v[1];
        break;
      default: break;
    }
  };

  const ShapeData* sd = shaped ? out.shape : nullptr;
  const uint64_t end = std::min<uint64_t>(a.data.size(), uint64_t(disp) + 32ull * ndisp);
  std::vector<Vert> verts;
  for (uint64_t q = disp;;) {
    if (end < q + 3) break;
    const uint8_t op = a.b(q);
    if (op == 0) {
      if (env_set("VASK_DEBUG_PRIMS")) {
        size_t nonzero = 0, first = 0;
        for (uint64_t i = q; i < end; ++i) {
          if (a.b(i) == 0) continue;
          if (nonzero++ == 0) first = size_t(i - disp);
        }
        fprintf(stderr, "  joint %d list stops at +0x%zX of 0x%zX; %zu non-zero bytes after (first at +0x%zX)\n", ji,
                size_t(q - disp), size_t(end - disp), nonzero, first);
      }
      break;
    }
    const uint8_t prim = op & 0xF8;
    const uint32_t n = a.u16(q + 1);
    uint64_t r = q + 3;
    // A primitive's vertices may run past its list's end, but not past the data: every
    // attribute takes a byte or more of each vertex, so one that promises more vertices
    // than the rest of the data holds ends the list.
    if (uint64_t(n) * attrs.size() > a.data.size() - r) {
      if (env_set("VASK_DEBUG_SKIN"))
        fprintf(stderr, "truncated display list: joint %d, primitive 0x%02X of %d vertices at 0x%zX (list end 0x%zX)\n",
                ji, prim, int(n), size_t(r), size_t(end));
      break;
    }
    if (n > vertices_left) {
      out.over = true;
      break;
    }
    vertices_left -= n;
    verts.assign(n, Vert{});
    bool truncated = false;
    for (uint32_t vi = 0; vi < n && !truncated; ++vi) {
      Vert& vt = verts[vi];
      int32_t pnmtx = -1;
      for (const Attr& at : attrs) {
        if (at.at >= 0 && at.at <= 8) {
          if (at.at == kPnmtx) pnmtx = a.b(r);
          r += 1;
          continue;
        }
        const int kind_at = kind_of(at.at);
        double v[9] = {};
        int nv = 0;
        if (at.typ == 1) {
          if (kind_at == kKindClr) {
            if (!read_attr(r, at.cnt, at.comp, at.frac, kKindClr, v, &nv, at.at == kClr0 ? vt.clr : nullptr)) {
              truncated = true;
            } else {
              if (at.at == kClr0) vt.has_clr = true;
              r += uint64_t(kSz[at.comp]);
            }
          } else if (!read_attr(r, at.cnt, at.comp, at.frac, kind_at, v, &nv, nullptr)) {
            truncated = true;
          } else {
            store(vt, at.at, v);
            r += uint64_t(nv) * uint64_t(kCsz[at.comp]);
          }
          if (truncated) {
            if (env_set("VASK_DEBUG_SKIN"))
              fprintf(stderr,
                      "truncated display list: joint %d, primitive 0x%02X of %d vertices at 0x%zX (list end 0x%zX)\n",
                      ji, prim, int(n), size_t(r), size_t(end));
            break;
          }
          continue;
        }
        uint32_t idx;
        if (at.typ == 2) {
          idx = a.b(r);
          r += 1;
        } else {
          idx = a.u16(r);
          r += 2;
        }
        if (sd != nullptr) {
          if (at.at == kPos && int64_t(idx) < sd->npos && 3ull * idx + 2 < shape0_pos.size()) {
            for (int i = 0; i < 3; ++i) vt.pos[i] = shape0_pos[3 * size_t(idx) + size_t(i)];
            vt.spos = int32_t(idx);
            continue;
          }
          if ((at.at == kNrm || at.at == kNbt) && int64_t(idx) < sd->nnrm && 3ull * idx + 2 < shape0_nrm.size()) {
            for (int i = 0; i < 3; ++i) vt.nrm[i] = shape0_nrm[3 * size_t(idx) + size_t(i)];
            vt.has_nrm = true;
            vt.snrm = int32_t(idx);
            continue;
          }
        }
        if (read_attr(uint64_t(idx) * uint64_t(at.stride) + at.base, at.cnt, at.comp, at.frac, kind_at, v, &nv,
                      at.at == kClr0 ? vt.clr : nullptr)) {
          if (at.at == kClr0) vt.has_clr = true;
          if (kind_at != kKindClr) store(vt, at.at, v);
        }
      }
      if (truncated) break;
      if (pnmtx >= 0) ++slot_use[pnmtx];
      place(vt, pnmtx);
    }
    if (truncated) break;
    if (env_set("VASK_DEBUG_PRIMS"))
      fprintf(stderr, "  joint %d prim 0x%02X x%d at +0x%zX\n", ji, prim, int(n), size_t(r - disp));
    if (skip_prim() != prim) {
      const size_t before = out.corners.size();
      const size_t most = prim == 0xA0 || prim == 0x98 ? 3 * size_t(n)
                          : prim == 0x90               ? size_t(n)
                          : prim <= 0x88               ? 2 * size_t(n)
                                                       : 0;
      out.corners.reserve(most);
      out.infl.reserve(out.infl.size() + most);
      switch (prim) {
        case 0x80:
        case 0x88:
          for (uint32_t i = 0; i + 4 <= n && n >= 4; i += 4) {
            for (uint32_t k : {i, i + 1, i + 2, i, i + 2, i + 3}) emit(verts[k]);
          }
          break;
        case 0x90:
          for (uint32_t i = 0; i + 3 <= n; i += 3)
            for (uint32_t k : {i, i + 1, i + 2}) emit(verts[k]);
          break;
        case 0x98:
          for (uint32_t t = 0; t + 3 <= n; ++t) {
            if (t % 2 == 0) {
              for (uint32_t k : {t, t + 1, t + 2}) emit(verts[k]);
            } else {
              for (uint32_t k : {t + 1, t, t + 2}) emit(verts[k]);
            }
          }
          break;
        case 0xA0:
          for (uint32_t i = 2; i < n; ++i)
            for (uint32_t k : {0u, i - 1, i}) emit(verts[k]);
          break;
        default: break;
      }
      if (out.corners.size() > out.budget && out.corners.size() != before) {
        out.over = true;
        break;
      }
    }
    q = r;
  }
  if (env_set("VASK_DEBUG_SKIN") && !slot_use.empty()) {
    std::string s;
    char buf[48];
    for (const auto& [slot, count] : slot_use) {
      snprintf(buf, sizeof buf, " %dx%llu", slot, static_cast<unsigned long long>(count));
      s += buf;
    }
    fprintf(stderr, "  matrix slots (PNMTXIDX) used by joint %d's part:%s\n", ji, s.c_str());
  }
}

bool Parser::polygon_to_mesh(uint32_t p, int32_t ji, int32_t k, int32_t pobj_index, const Material& mat,
                             ModelInternal& mi, uint64_t max_corners) {
  const Joint& owner = joints[size_t(ji)];
  auto shape = std::make_shared<ShapeData>();
  // The raw values stay only under a joint collapsed by a zero scale; elsewhere they are
  // not gathered at all.
  const auto& w = owner.world.m;
  const double det = w[0][0] * (w[1][1] * w[2][2] - w[1][2] * w[2][1]) -
                     w[0][1] * (w[1][0] * w[2][2] - w[1][2] * w[2][0]) +
                     w[0][2] * (w[1][0] * w[2][1] - w[1][1] * w[2][0]);
  const bool collapsed = fabs(det) < 1e-12;
  std::vector<float> raw;
  PobjOut out;
  out.shape = shape.get();
  out.raw = collapsed ? &raw : nullptr;
  out.budget = max_corners > corners ? max_corners - corners : 0;
  pobj(p, ji, out);
  if (out.over) return false;
  if (out.corners.empty()) return true;

  MeshSkin skin;
  skin.kind = out.skin;
  skin.owner = ji;
  skin.dobj = k;
  skin.pobj = pobj_index;
  skin.infl = std::move(out.infl);
  if (skin.kind == SKIN_RIGID && collapsed && raw.size() == 6 * out.corners.size()) {
    skin.raw = std::move(raw);
    if (env_set("VASK_DEBUG_ZEROBIND"))
      fprintf(stderr, "zero-scale bind: joint %d, %zu vertices\n", ji, out.corners.size());
  }
  if (shape->nb_shape >= 1) {
    const bool taken = shape->vpos.size() == out.corners.size();
    if (taken) skin.shape = shape;
    if (env_set("VASK_DEBUG_SHAPES"))
      fprintf(stderr, "shape set: joint %d dobj %d pobj %d, %d shapes, flags %d, %d positions, %d drawn vertices%s\n",
              ji, k, pobj_index, shape->nb_shape, shape->flags, shape->npos, int(out.corners.size()),
              taken ? "" : " (index mismatch: not used)");
  }

  VaskMesh mesh{};
  mesh.texture = mat.stage_count > 0 ? mat.stages[0].texture : -1;
  memcpy(mesh.diffuse, mat.diffuse, 4);
  memcpy(mesh.ambient, mat.ambient, 4);
  memcpy(mesh.specular, mat.specular, 4);
  mesh.alpha = float(mat.alpha);
  mesh.shininess = float(mat.shininess);
  mesh.render_mode = mat.render_mode;
  mesh.has_pe = mat.has_pe ? 1 : 0;
  memcpy(mesh.pe, mat.pe, 12);
  mesh.stage_count = mat.stage_count;
  memcpy(mesh.stages, mat.stages, sizeof mesh.stages);
  mesh.cull = out.cull;
  mesh.has_colours = out.has_colours ? 1 : 0;
  mesh.hidden = (owner.flags & kJobjHidden) ? 1 : 0;
  mesh.glow = (owner.flags & kBillboardAny) && (mat.render_mode & 0x60000000u) == 0x60000000u ? 1 : 0;
  const size_t count = out.corners.size();
  mesh.vertex_count = int32_t(count);
  mi.skins.push_back(std::move(skin));
  // Room first, so that the push cannot throw once the block is the mesh's; growing by
  // doubling keeps thousands of polygons from copying the list once each.
  if (meshes.size() == meshes.capacity()) meshes.reserve(std::max<size_t>(16, 2 * meshes.size()));
  mesh.vertices = out.corners.release();
  meshes.push_back(mesh);
  corners += count;
  return true;
}

}  // namespace vask
