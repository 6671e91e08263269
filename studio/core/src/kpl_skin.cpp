// Skinned vertices: the model posed at a frame into the caller's vertex buffers. The pose
// is solved, billboard joints turned to a given camera, animated shape sets blended, and
// every vertex moved by its joint or joints as its mesh's skin kind says. Nothing is kept
// between calls; calls on one model may run on several threads.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>

#include "kpl_model.hpp"

namespace vask {

namespace {

// Indexed by a mesh's skin kind masked with 3, so the order of the strings must follow the values
// of the kinds.
const char* const kKind[4] = {"static", "rigid", "envelope", "envelope+node"};

// Largest absolute difference over the three rows of four that hold rotation, scale and
// translation, so the result mixes matrix terms with distances.
double max_diff(const M4& a, const M4& b) {
  double d = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) d = std::max(d, fabs(a.m[r][c] - b.m[r][c]));
  return d;
}

void pose_dump(const ModelInternal& mi, const Poser& P) {
  double dp = 0, db = 0;
  for (size_t j = 0; j < mi.joints.size(); ++j) {
    dp = std::max(dp, max_diff(P.world[j], P.plain[j]));
    db = std::max(db, max_diff(P.world[j], mi.joints[j].world));
  }
  fprintf(stderr, "pose: vs plain %.5f, vs bind %.5f\n", dp, db);
  for (size_t j = 0; j < mi.joints.size(); ++j) {
    const Joint& J = mi.joints[j];
    const double dev = max_diff(P.world[j], P.plain[j]);
    // A joint is printed when it strays more than 0.01 from its plain matrix or when any kind bit
    // is set in its flags, even if it has not moved.
    if (!(dev > 0.01) && (J.flags & kJointKind) == 0) continue;
    fprintf(stderr, "  joint %zu parent %d flags %08X robj %zu dev %.3f pos %.2f %.2f %.2f plain %.2f %.2f %.2f\n", j,
            J.parent, J.flags, J.robj.size(), dev, P.world[j].m[0][3], P.world[j].m[1][3], P.world[j].m[2][3],
            P.plain[j].m[0][3], P.plain[j].m[1][3], P.plain[j].m[2][3]);
  }
  for (size_t j = 0; j < mi.joints.size(); ++j)
    for (const RObj& o : mi.joints[j].robj)
      fprintf(stderr, "  robj j%zu flags %08X target %d value %.3f bone %.3f rotx %.3f\n", j, o.flags, o.joint, o.value,
              o.bone, o.rotate_x);
}

void skin_dump(const VaskModel* m, const ModelInternal& mi, const std::vector<M4>& world) {
  const size_t meshes = std::min(size_t(std::max(m->mesh_count, 0)), mi.skins.size());
  for (size_t i = 0; i < meshes; ++i) {
    const MeshSkin& sk = mi.skins[i];
    std::map<int32_t, long> uses;
    // An influence list ends at its first negative joint, and the posing code walks it the same
    // way.
    for (const Influence& in : sk.infl)
      for (int k = 0; k < 4 && in.joint[k] >= 0; ++k) ++uses[in.joint[k]];
    std::string js;
    // The longest text is 2 + 11 + 1 + 20 characters and the terminator, 35 bytes, so 48 holds any
    // 32-bit joint and 64-bit count.
    char buf[48];
    for (const auto& [j, n] : uses) {
      snprintf(buf, sizeof buf, " j%dx%ld", j, n);
      js += buf;
    }
    // Prints -1 when the owner is not a joint of this model, which keeps that case apart from an
    // owner without an inverse bind matrix.
    const int inv_bind =
        sk.owner >= 0 && size_t(sk.owner) < mi.joints.size() ? (mi.joints[size_t(sk.owner)].has_inv_bind ? 1 : 0) : -1;
    fprintf(stderr, "skin mesh %d: %s owner %d inv_bind %d;%s\n", int(i), kKind[sk.kind & 3], sk.owner, inv_bind,
            js.c_str());
  }
  for (size_t j = 0; j < mi.joints.size(); ++j) {
    const Joint& J = mi.joints[j];
    fprintf(stderr, "joint %zu parent %d flags %08X inv_bind %d right %d\n", j, J.parent, J.flags,
            J.has_inv_bind ? 1 : 0, J.has_right ? 1 : 0);
  }
  for (size_t j = 0; j < mi.joints.size(); ++j) {
    if (!mi.joints[j].has_right) continue;
    M4 n;
    if (!node_matrix(mi.joints, world, int32_t(j), n)) continue;
    fprintf(stderr, "right %zu now: %.4f %.4f %.4f %.4f | %.4f %.4f %.4f %.4f | %.4f %.4f %.4f %.4f\n", j, n.m[0][0],
            n.m[0][1], n.m[0][2], n.m[0][3], n.m[1][0], n.m[1][1], n.m[1][2], n.m[1][3], n.m[2][0], n.m[2][1],
            n.m[2][2], n.m[2][3]);
  }
}

// n triples of a shape table blended by one value (flag 0x1) or by a weight per shape.
std::vector<double> blend_set(const ShapeData& sd, const std::vector<double>& S, int32_t n, float bl,
                              const std::vector<float>& bp) {
  // The table holds whole shapes one after another: with n = 10, component 1 of triple 3 in shape
  // 2 is at (2 * 10 + 3) * 3 + 1 = 70. Reads past the end give 0, so a short table does not
  // overrun.
  auto at = [&](int32_t s, int32_t i, int c) {
    const size_t k = (size_t(s) * size_t(n) + size_t(i)) * 3 + size_t(c);
    return k < S.size() ? S[k] : 0.0;
  };
  std::vector<double> out(size_t(n) * 3);
  const int32_t nb = sd.nb_shape;
  // One value slides along the row of shapes. With 4 shapes, 1.25 gives s0 = 1, s1 = 2 and f =
  // 0.25. A value below 0 holds the first shape, and one of 3 or more holds the last, since s0 and
  // s1 are then both 3.
  if (sd.flags & 0x1) {
    int32_t s0 = 0;
    if (bl >= float(nb - 1)) s0 = nb - 1;
    else if (bl > 0) s0 = int32_t(bl);
    const int32_t s1 = std::min(s0 + 1, nb - 1);
    double f = double(bl) - s0;
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    // A NaN passes both comparisons of the clamp unchanged. This test catches it and falls back to
    // the start shape.
    if (!(f >= 0)) f = 0;
    for (int32_t i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) out[3 * size_t(i) + size_t(c)] = at(s0, i, c) + (at(s1, i, c) - at(s0, i, c)) * f;
  } else {
    for (int32_t i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) {
        // Shape 0 counts in full and the others are added on top as offsets, so the weights need
        // not sum to 1. Weight k - 1 belongs to shape k, and a negative weight counts as 0.
        double v = at(0, i, c);
        for (int32_t k = 1; k < nb; ++k) v += std::max(double(bp[size_t(k - 1)]), 0.0) * at(k, i, c);
        out[3 * size_t(i) + size_t(c)] = v;
      }
  }
  return out;
}

// What one call shares between its meshes. The model data and the poser are held by reference and
// must outlive it. The three matrix lists are indexed by joint: skin uses the stored inverse bind
// matrix where there is one, rigid undoes the bind world matrix, and now takes points in the
// joint's own space straight to the pose.
struct Frame {
  const VaskModel* m;
  const ModelInternal& mi;
  const Animation* an;
  float frame;
  const Poser& P;
  std::vector<M4> skin, rigid, now;
};

// The normal transform of an envelope's blended joints, kept for the envelopes last seen:
// the corners of a mesh share a few envelopes, and the blend and its cofactors cost as much
// as moving the corner. The same influences give the same blend, so a kept one is the one
// the corner would have built.
class EnvelopeNormals {
 public:
  // The key holds only the influence, so one object serves one frame and one joint list; pose_mesh
  // makes a fresh one per mesh. The flag single needs no place in the key because the caller
  // derives it from the same influence. The returned reference lasts until another influence takes
  // its slot, so use it at once.
  const NormalXf& of(const Influence& in, bool single, const Frame& F, size_t joints) {
    const size_t slot = hash(in) % kSlots;
    Entry& e = entries_[slot];
    if (e.used && memcmp(&e.key, &in, sizeof in) == 0) return e.xf;
    M4 blend{};
    for (int k = 0; k < 4; ++k) {
      const int32_t jk = in.joint[k];
      if (jk < 0) break;
      // Skips a joint out of range but goes on to the later ones, as the position loop in
      // pose_mesh does. The two loops must agree on joints, matrices and weights, or normals would
      // turn differently from the surface.
      if (size_t(jk) >= joints) continue;
      const M4& Mk = single ? F.rigid[size_t(jk)] : F.skin[size_t(jk)];
      const double w = in.weight[k];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) blend.m[r][c] += w * Mk.m[r][c];
    }
    e.key = in;
    e.xf = NormalXf(blend);
    e.used = true;
    return e.xf;
  }

 private:
  // Four joints and four weights fill 32 bytes with no padding. Padding would hold stray bytes and
  // make equal influences compare as different.
  static_assert(sizeof(Influence) == 32, "influences compare as their bytes");
  static constexpr size_t kSlots = 64;
  static size_t hash(const Influence& in) {
    uint32_t w[8];
    memcpy(w, &in, sizeof w);
    uint32_t h = 2166136261u;
    for (uint32_t x : w) h = (h ^ x) * 16777619u;
    // Multiplication carries only upwards, so the low bits that choose one of 64 slots would
    // ignore the high bits of the words, where simple float weights such as 0.5 differ. The shift
    // folds high bits down. Two influences in one slot cost only a rebuild, as the whole key is
    // compared.
    return h ^ (h >> 15);
  }
  struct Entry {
    Influence key;
    NormalXf xf{ident()};
    bool used = false;
  };
  Entry entries_[kSlots];
};

void pose_mesh(const Frame& F, size_t mesh, VaskVertex* d) {
  const ModelInternal& mi = F.mi;
  const MeshSkin& sk = mi.skins[mesh];
  const VaskMesh& me = F.m->meshes[mesh];
  const int32_t count = me.vertex_count;
  if (count <= 0 || me.vertices == nullptr) return;

  M4 node = ident();
  if (sk.kind == SKIN_ENVELOPE_NODE && sk.owner >= 0 && size_t(sk.owner) < mi.joints.size() &&
      mi.joints[size_t(sk.owner)].has_right) {
    M4 nm;
    if (node_matrix(mi.joints, F.P.world, sk.owner, nm)) {
      // Undoes the owner's right matrix, then applies the node matrix of the current pose, ahead
      // of the joint blend. Other meshes keep the identity.
      node = mul(nm, inv(mi.joints[size_t(sk.owner)].right));
    }
  }
  const NormalXf node_n(node);

  // Shape blend.
  std::vector<double> bpos, bnrm;
  const ShapeData* sd = sk.shape.get();
  if (sd != nullptr && F.an != nullptr && sd->nb_shape > 0) {
    const ShapeAnimEntry* se = nullptr;
    // A shape set is matched by joint, dobj and pobj together, and the first match wins. Without
    // one the mesh keeps its stored shape.
    for (const ShapeAnimEntry& e : F.an->shape)
      if (e.joint == sk.owner && e.dobj == sk.dobj && e.pobj == sk.pobj) {
        se = &e;
        break;
      }
    if (se != nullptr) {
      std::vector<float> bp(size_t(sd->nb_shape), 0.0f);
      float bl = 0;
      for (const Track& t : se->tracks) {
        float v;
        if (!track_value(mi, t, F.frame, &v)) continue;
        if (sd->flags & 0x2) {
          // Track type 2 sets the first weight, which blend_set gives to shape 1; type 4 sets the
          // third, for shape 3. Types outside the range are dropped, and a track without a value
          // leaves its weight at 0.
          const int idx = int(t.type) - 2;
          if (idx >= 0 && idx < sd->nb_shape) bp[size_t(idx)] = v;
        } else {
          bl = v;
        }
      }
      if (sd->npos > 0) bpos = blend_set(*sd, sd->pos, sd->npos, bl, bp);
      if (sd->nnrm > 0) bnrm = blend_set(*sd, sd->nrm, sd->nnrm, bl, bp);
      // Without raw data the vertices are already placed, so the blended triples go through the
      // same placement to match. With raw data they stay in the joint's own space.
      if (sk.raw.empty()) {
        for (size_t i = 0; i + 2 < bpos.size(); i += 3) {
          const V3 p = xf(sd->place, {bpos[i], bpos[i + 1], bpos[i + 2]});
          bpos[i] = p.x;
          bpos[i + 1] = p.y;
          bpos[i + 2] = p.z;
        }
        const NormalXf place_n(sd->place);
        for (size_t i = 0; i + 2 < bnrm.size(); i += 3) {
          const V3 n = place_n.apply({double(float(bnrm[i])), double(float(bnrm[i + 1])), double(float(bnrm[i + 2]))});
          bnrm[i] = n.x;
          bnrm[i + 1] = n.y;
          bnrm[i + 2] = n.z;
        }
      }
    }
  }
  // A filled bpos implies that sd is not null, which is what makes reading sd->vpos valid here.
  // Blended normals are used only together with blended positions.
  const bool blended = !bpos.empty() && sd->vpos.size() == size_t(count);
  const bool own_space = sk.kind == SKIN_RIGID && sk.raw.size() == 6 * size_t(count);

  int32_t cached = -1;
  NormalXf cached_n(ident());
  EnvelopeNormals normals;
  for (int32_t v = 0; v < count; ++v) {
    VaskVertex src = me.vertices[v];
    if (own_space)
      for (int c = 0; c < 3; ++c) {
        src.pos[c] = sk.raw[6 * size_t(v) + size_t(c)];
        src.nrm[c] = sk.raw[6 * size_t(v) + 3 + size_t(c)];
      }
    if (blended) {
      const int32_t ip = sd->vpos[size_t(v)];
      if (ip >= 0 && 3 * size_t(ip) + 2 < bpos.size())
        for (int c = 0; c < 3; ++c) src.pos[c] = float(bpos[3 * size_t(ip) + size_t(c)]);
      if (size_t(v) < sd->vnrm.size()) {
        const int32_t in = sd->vnrm[size_t(v)];
        if (in >= 0 && 3 * size_t(in) + 2 < bnrm.size())
          for (int c = 0; c < 3; ++c) src.nrm[c] = float(bnrm[3 * size_t(in) + size_t(c)]);
      }
    }
    static const Influence kNone;
    const Influence& I = size_t(v) < sk.infl.size() ? sk.infl[size_t(v)] : kNone;
    const int32_t j0 = I.joint[0];
    const bool valid = j0 >= 0 && size_t(j0) < mi.joints.size();
    V3 pos, nrm;
    const V3 sp{src.pos[0], src.pos[1], src.pos[2]}, sn{src.nrm[0], src.nrm[1], src.nrm[2]};
    if (sk.kind == SKIN_RIGID && valid) {
      const M4& M = own_space ? F.now[size_t(j0)] : F.rigid[size_t(j0)];
      // Rebuilds the normal transform only when the joint changes, so runs of vertices on one
      // joint share it. The start value -1 never equals a valid joint.
      if (cached != j0) {
        cached_n = NormalXf(M);
        cached = j0;
      }
      pos = xf(M, sp);
      nrm = cached_n.apply(sn);
    } else if ((sk.kind == SKIN_ENVELOPE || sk.kind == SKIN_ENVELOPE_NODE) && valid) {
      V3 base = sp, bn = sn;
      if (sk.kind == SKIN_ENVELOPE_NODE) {
        base = xf(node, sp);
        bn = node_n.apply(sn);
      }
      // A vertex held by one joint at practically full weight moves with the rigid matrix, which
      // also carries the billboard turn; blended vertices use the skin matrices.
      const bool single = I.joint[1] < 0 && I.weight[0] >= 0.999f;
      for (int k = 0; k < 4; ++k) {
        const int32_t jk = I.joint[k];
        if (jk < 0) break;
        if (size_t(jk) >= mi.joints.size()) continue;
        const M4& Mk = single ? F.rigid[size_t(jk)] : F.skin[size_t(jk)];
        pos = v3add(pos, scale(xf(Mk, base), double(I.weight[k])));
      }
      nrm = normals.of(I, single, F, mi.joints.size()).apply(bn);
    } else {
      // A static mesh with a shape blend is written here; one without is copied whole after the
      // loop.
      if (blended) d[v] = src;
      continue;
    }
    // Copies the whole vertex first so that everything besides position and normal carries over.
    d[v] = src;
    d[v].pos[0] = float(pos.x);
    d[v].pos[1] = float(pos.y);
    d[v].pos[2] = float(pos.z);
    d[v].nrm[0] = float(nrm.x);
    d[v].nrm[1] = float(nrm.y);
    d[v].nrm[2] = float(nrm.z);
  }
  if (sk.kind == SKIN_STATIC && !blended) memcpy(d, me.vertices, size_t(count) * sizeof(VaskVertex));
}

}  // namespace

}  // namespace vask

// Poses every mesh that has a buffer in out. That array needs one entry for each mesh handled,
// null to skip it, and each buffer must hold the mesh's vertex_count vertices. view may be null,
// which leaves billboard joints as solved. Returns 0 when there is no model data or no out, and 1
// once posed.
extern "C" int vask_model_pose_view(const VaskModel* m, int a, float frame, const float* view, VaskVertex* const* out) {
  using namespace vask;
  const ModelInternal* mi = internal_of(m);
  if (mi == nullptr || out == nullptr) return 0;
  return guarded(0, [&] {
    const Animation* an = animation_of(*mi, a);
    Poser P(*mi, an, frame);
    P.run();
    if (env_set("VASK_DEBUG_POSE")) pose_dump(*mi, P);
    const size_t n = mi->joints.size();
    Frame F{m, *mi, an, frame, P, {}, {}, {}};
    F.skin.resize(n);
    F.rigid.resize(n);
    F.now = P.world;
    for (size_t j = 0; j < n; ++j) {
      const Joint& J = mi->joints[j];
      const M4 bind_inv = inv(J.world);
      F.skin[j] = mul(P.world[j], J.has_inv_bind ? J.inv_bind : bind_inv);
      F.rigid[j] = mul(P.world[j], bind_inv);
    }
    if (view != nullptr) {
      M4 V = ident();
      // view is 12 floats, row by row, so V.m[1][3] comes from view[7]. The last row stays that of
      // the identity.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) V.m[r][c] = view[4 * r + c];
      const M4 Vi = inv(V);
      for (size_t j = 0; j < n; ++j) {
        const Joint& J = mi->joints[j];
        if (!(J.flags & kBillboard)) continue;
        double r[3], s[3], t[3];
        joint_local(*mi, an, j, frame, r, s, t);
        // The joint is turned in view space and brought back by the inverse view. Only its now and
        // rigid matrices are replaced: the solved world stays as it was, so child joints and
        // blended envelopes do not follow the turn.
        const M4 B = billboard(J.flags, r[2], mul(V, P.world[j]));
        F.now[j] = mul(Vi, B);
        F.rigid[j] = mul(F.now[j], inv(J.world));
      }
    }
    if (env_set("VASK_DEBUG_SKIN")) skin_dump(m, *mi, P.world);
    const size_t meshes = std::min(size_t(std::max(m->mesh_count, 0)), mi->skins.size());
    for (size_t i = 0; i < meshes; ++i)
      if (out[i] != nullptr) pose_mesh(F, i, out[i]);
    return 1;
  });
}

extern "C" int vask_model_pose(const VaskModel* m, int a, float frame, VaskVertex* const* out) {
  return vask_model_pose_view(m, a, frame, nullptr, out);
}
