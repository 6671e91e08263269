// The model reader: a scene-graph archive into a VaskModel. The archive stays one byte
// buffer and every pointer in it is an offset followed with guarded reads, so damaged
// data gives zeros and shorter lists; the joint trees of every model set are walked in
// their bind pose, each polygon of each display object becomes a mesh, and the first
// model set's animations are read. Also the model's release and its survey.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "kpl_model.hpp"

namespace vask {

namespace {

// Pointers in the archive count from the start of the data section, while the buffer keeps 32 zero
// bytes in front of it. Adding 32 turns one into a buffer offset and leaves 0 free to mean null.
constexpr uint32_t kRelocBase = 32;
// Bounds the recursion into children only; siblings are walked in a loop at the same depth and
// don't use it up.
constexpr int kMaxDepth = 200;
// A joint's reference list keeps no record of the entries already met, so one that links back to
// itself is ended by this count alone.
constexpr int kMaxRobj = 64;
constexpr int kMaxDobj = 512;
constexpr int kMaxPobj = 4096;
constexpr size_t kMaxSymbol = 255;
constexpr double kDegToRad = 0.017453292;  // the game's factor, not the full pi / 180

// The final zeroing leaves no stale pointer or count behind, so a caller whose parse failed is
// left with an empty model.
void free_model(VaskModel* m) {
  delete static_cast<ModelInternal*>(m->internal);
  vask_particle_bank_free(m->particles);
  if (m->meshes != nullptr)
    for (int32_t i = 0; i < m->mesh_count; ++i) free(m->meshes[i].vertices);
  if (m->textures != nullptr)
    for (int32_t i = 0; i < m->texture_count; ++i) free(m->textures[i].rgba);
  free(m->meshes);
  free(m->textures);
  memset(m, 0, sizeof *m);
}

}  // namespace

// The vectors hold plain records whose pixels and vertices are raw allocations, so an exception in
// mid-parse would leak them without this. On success the assembly has already cleared both vectors
// and the loops do nothing.
Parser::~Parser() {
  for (VaskImage& t : textures) free(t.rgba);
  for (VaskMesh& me : meshes) free(me.vertices);
}

// Adds joints in preorder: the joint, then its children by recursion, then the next sibling by the
// loop. A parent therefore has a lower index than its children, which node_matrix and the pose
// solver depend on.
void Parser::walk(uint32_t j, M4 parent_m, int depth, int32_t parent) {
  while (j != 0 && depth != kMaxDepth) {
    // A joint met before ends this whole sibling run, which stops links that form a loop. It keeps
    // the parent it was first reached from.
    if (by_off.count(j) != 0) return;
    Joint J;
    J.offset = j;
    J.flags = a.u32(uint64_t(j) + 4);
    for (int i = 0; i < 3; ++i) {
      J.r[i] = a.f32(uint64_t(j) + 20 + 4 * uint64_t(i));
      J.s[i] = a.f32(uint64_t(j) + 32 + 4 * uint64_t(i));
      J.t[i] = a.f32(uint64_t(j) + 44 + 4 * uint64_t(i));
    }
    J.parent = parent;
    // Points into `joints`, so it is good only until the push_back below, which may move the
    // vector's storage.
    const Joint* P = parent >= 0 ? &joints[size_t(parent)] : nullptr;
    const bool p_has = P != nullptr && P->has_scl;
    J.world = mul(parent_m, srt(J.s, J.r, J.t, p_has ? P->scl : nullptr));
    // The scale handed down the tree: a joint with the flag passes on what it inherited and leaves
    // its own out, any other multiplies the two. With 2 inherited and 3 of its own, a joint hands
    // on 2 with the flag and 6 without it. A flagged root has none to hand on.
    if (J.flags & kJobjPassScale) {
      J.has_scl = p_has;
      if (p_has) std::copy(P->scl, P->scl + 3, J.scl);
    } else {
      J.has_scl = true;
      for (int i = 0; i < 3; ++i) J.scl[i] = p_has ? J.s[i] * P->scl[i] : J.s[i];
    }
    const uint32_t ib = a.ptr(uint64_t(j) + 56);
    J.has_inv_bind = ib != 0;
    if (J.has_inv_bind) {
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) J.inv_bind.m[r][c] = a.f32(uint64_t(ib) + 16ull * uint64_t(r) + 4ull * uint64_t(c));
      // Three rows are stored and the record starts as zeros, so the last row has to be completed
      // to 0 0 0 1.
      J.inv_bind.m[3][3] = 1;
    }
    // The word at offset 16 has several uses, and the flags tell which. Only a joint that is
    // neither a spline nor a particle joint has display objects there.
    if (!(J.flags & (kJobjSpline | kJobjPtcl))) J.dobj = a.ptr(uint64_t(j) + 16);
    if (J.flags & kJobjSpline) {
      const uint32_t sp = a.ptr(uint64_t(j) + 16);
      if (sp != 0 && a.in(sp, 24)) {
        auto S = std::make_shared<Spline>();
        S->type = a.b(sp);
        // The count is a signed 16-bit number: 0xFFFF reads as -1 and becomes 0. The upper bound
        // limits the three lists below.
        S->numcv = std::clamp<int32_t>(int16_t(a.u16(uint64_t(sp) + 2)), 0, 4096);
        S->tension = a.f32(uint64_t(sp) + 4);
        S->total = a.f32(uint64_t(sp) + 12);
        const uint32_t cv = a.ptr(uint64_t(sp) + 8), sl = a.ptr(uint64_t(sp) + 16), sq = a.ptr(uint64_t(sp) + 20);
        if (cv != 0) {
          // Kinds 2 and 3 blend four points from index i, and i goes up to numcv - 2, so they need
          // numcv + 2 points; kind 1 moves on three points per segment. A numcv of 4 reads 13
          // points for kind 1 and 6 for the others. A list cut off by the end of the buffer is
          // kept short, and cv_at fills in for the rest.
          const int32_t n = S->type == 1 ? 3 * S->numcv + 1 : S->numcv + 2;
          for (int32_t i = 0; i < n; ++i) {
            const uint64_t o = uint64_t(cv) + 12ull * uint64_t(i);
            if (!a.in(o, 12)) break;
            S->cv.push_back({a.f32(o), a.f32(o + 4), a.f32(o + 8)});
          }
        }
        if (sl != 0)
          for (int32_t i = 0; i <= S->numcv; ++i) {
            const uint64_t o = uint64_t(sl) + 4ull * uint64_t(i);
            if (!a.in(o, 4)) break;
            S->seg.push_back(a.f32(o));
          }
        if (sq != 0)
          for (int32_t i = 0; i < S->numcv; ++i) {
            const uint64_t o = uint64_t(sq) + 20ull * uint64_t(i);
            if (!a.in(o, 20)) break;
            S->poly.push_back({a.f32(o), a.f32(o + 4), a.f32(o + 8), a.f32(o + 12), a.f32(o + 16)});
          }
        // Evaluation divides by numcv - 1, so a curve of fewer than two points must not get
        // through. The joint then has no spline, which joint_local checks for.
        if (S->numcv > 1 && !S->cv.empty()) J.spline = std::move(S);
      }
    }
    uint32_t rd = a.ptr(uint64_t(j) + 60);
    for (int n = 0; n < kMaxRobj && rd != 0 && a.in(rd, 12); ++n) {
      RObj o;
      o.flags = a.u32(uint64_t(rd) + 4);
      switch (o.flags & kRefType) {
        // Kept as an offset for now, since the joint it names may not have been walked yet; the
        // parse turns it into an index once all trees are read.
        case kRefJobj: o.target = a.ptr(uint64_t(rd) + 8); break;
        case kRefLimit: {
          const double v = a.f32(uint64_t(rd) + 8);
          const uint32_t sub = o.flags & kSubKind;
          // Kinds 1 to 6 limit rotations and are stored in degrees: 90 becomes 1.57079628. The
          // others limit translations and stay as they are.
          o.value = sub >= 1 && sub <= 6 ? v * kDegToRad : v;
          break;
        }
        case kRefIkHint: {
          const uint32_t h = a.ptr(uint64_t(rd) + 8);
          if (h != 0 && a.in(h, 8)) {
            o.bone = a.f32(h);
            o.rotate_x = a.f32(uint64_t(h) + 4);
          }
          break;
        }
        default: break;
      }
      J.robj.push_back(o);
      rd = a.ptr(rd);
    }
    const int32_t index = int32_t(joints.size());
    // Entered before the recursion, so that a descendant linking back to this joint finds it and
    // stops.
    by_off[j] = index;
    // A copy, because J is moved away on the next line and a reference into `joints` would dangle
    // once the recursion makes the vector grow.
    const M4 world = J.world;
    joints.push_back(std::move(J));
    walk(a.ptr(uint64_t(j) + 8), world, depth + 1, index);
    j = a.ptr(uint64_t(j) + 12);
  }
}

// Expresses joint ji relative to the nearest joint, itself or an ancestor, that carries an
// envelope flag. Gives false, with `out` untouched, for an envelope root itself and where no such
// joint exists. For a root ancestor at x = 5 and a joint at x = 7, both unrotated and unscaled,
// the result is a translation by 2.
bool node_matrix(const std::vector<Joint>& joints, const std::vector<M4>& worlds, int32_t ji, M4& out) {
  if (ji < 0 || size_t(ji) >= joints.size() || (joints[size_t(ji)].flags & kJobjEnvRoot)) return false;
  int32_t xi = ji;
  // Ends because each step goes to a lower index, down to -1 above a root.
  while (!(joints[size_t(xi)].flags & (kJobjEnvBase | kJobjEnvRoot))) {
    xi = joints[size_t(xi)].parent;
    if (xi < 0) return false;
  }
  const Joint& x = joints[size_t(xi)];
  if (xi == ji) {
    out = x.has_inv_bind ? inv(x.inv_bind) : worlds[size_t(ji)];
    return true;
  }
  M4 reference;
  if (x.flags & kJobjEnvRoot) reference = worlds[size_t(xi)];
  else if (x.has_inv_bind) reference = mul(worlds[size_t(xi)], x.inv_bind);
  else reference = ident();
  out = mul(inv(reference), worlds[size_t(ji)]);
  return true;
}

// Needs the finished world matrices of all trees, so it runs after the last walk. Where has_right
// is false, `right` stays all zeros.
void Parser::envelope_right() {
  std::vector<M4> worlds;
  worlds.reserve(joints.size());
  for (const Joint& j : joints) worlds.push_back(j.world);
  for (size_t i = 0; i < joints.size(); ++i)
    joints[i].has_right = node_matrix(joints, worlds, int32_t(i), joints[i].right);
}

// May throw when memory runs out; parse_kpl_model is the form that catches it. A max_corners that
// is used up shortens the mesh list but does not fail the parse.
bool parse_kpl_model_capped(const Bytes& dat, VaskModel* out, uint64_t max_corners) {
  memset(out, 0, sizeof *out);
  if (dat.size() < 32) return false;
  const uint64_t data_size = be32(dat, 4);
  // The data section must be there in full. The tables behind it may be cut off, and their loops
  // stop at the last whole entry.
  if (dat.size() < 32 + data_size) return false;
  const uint32_t nb_reloc = be32(dat, 8), nb_public = be32(dat, 12), nb_extern = be32(dat, 16);

  Parser P;
  // A file of 1,000 bytes would get 16,000 vertices and is raised to 65,536, one of 100,000 bytes
  // gets 1,600,000, and from 1,000,000 bytes on the ceiling of 16,000,000 holds.
  P.vertices_left = std::min(kMaxCorners, std::max(kMinVertexBudget, kVerticesPerByte * uint64_t(dat.size())));
  Archive& a = P.a;
  a.data.assign(32, 0);
  a.data.insert(a.data.end(), dat.begin() + 32, dat.begin() + 32 + std::ptrdiff_t(data_size));
  const uint64_t R = 32 + data_size;
  for (uint64_t i = 0; i < nb_reloc; ++i) {
    if (dat.size() < R + 4 * (i + 1)) break;
    // Each entry gives the place of a pointer field, and both the place and the value in it shift
    // by 32. Entry 0x10 names the field at buffer offset 0x30; a 0x40 stored there becomes 0x60. A
    // null pointer is one the table does not list, so it stays 0.
    const uint32_t o = be32(dat, R + 4 * i) + kRelocBase;
    if (uint64_t(o) + 4 > a.data.size()) continue;
    const uint32_t v = be32(a.data, o) + kRelocBase;
    a.data[o] = uint8_t(v >> 24);
    a.data[o + 1] = uint8_t(v >> 16);
    a.data[o + 2] = uint8_t(v >> 8);
    a.data[o + 3] = uint8_t(v);
  }
  // The public table follows the relocations, then come the extern entries, which are only
  // skipped, then the names. With 1,000 data bytes, 10 relocations and one public entry, R is
  // 1032, Pt is 1072 and S is 1080. The sums are 64-bit so that large counts cannot wrap.
  const uint64_t Pt = R + 4ull * nb_reloc;
  const uint64_t S = Pt + 8ull * (uint64_t(nb_public) + nb_extern);
  std::map<std::string, uint32_t, std::less<>> roots;
  for (uint64_t i = 0; i < nb_public; ++i) {
    if (dat.size() < Pt + 8 * (i + 1)) break;
    const uint32_t offset = be32(dat, Pt + 8 * i) + kRelocBase;
    const uint64_t so = be32(dat, Pt + 8 * i + 4);
    if (S + so >= dat.size()) continue;
    const char* start = reinterpret_cast<const char*>(dat.data() + S + so);
    const size_t left = size_t(dat.size() - (S + so));
    // Symbols are short; each entry of the table could name its own long run of bytes.
    const size_t most = left < kMaxSymbol ? left : kMaxSymbol;
    const void* nul = memchr(start, 0, most);
    const std::string_view name(start, nul != nullptr ? size_t(static_cast<const char*>(nul) - start) : most);
    const auto it = roots.find(name);
    // For a repeated name the last offset wins, while the name keeps its first place in
    // root_order.
    if (it != roots.end()) {
      it->second = offset;
    } else {
      roots.emplace(std::string(name), offset);
      a.root_order.emplace_back(name);
    }
  }
  a.roots.insert(roots.begin(), roots.end());

  const auto sd_it = a.roots.find("scene_data");
  const bool has_scene = sd_it != a.roots.end();
  if (env_set("VASK_DEBUG_KPL_ROOTS")) {
    for (const std::string& name : a.root_order)
      fprintf(stderr, "[kpl] root %s at 0x%X (data %u bytes)\n", name.c_str(), a.roots[name], unsigned(data_size));
    if (has_scene) {
      const uint32_t sd = sd_it->second;
      const uint32_t sets = a.ptr(sd);
      const uint32_t set = sets != 0 ? a.ptr(sets) : 0;
      const uint32_t joint = set != 0 ? a.ptr(set) : 0, anim = set != 0 ? a.ptr(uint64_t(set) + 4) : 0;
      fprintf(stderr, "[kpl] scene_data words %08X %08X %08X %08X; sets 0x%X -> set 0x%X -> joint 0x%X, anim 0x%X\n",
              a.u32(sd), a.u32(uint64_t(sd) + 4), a.u32(uint64_t(sd) + 8), a.u32(uint64_t(sd) + 12), sets, set, joint,
              anim);
    }
  }

  std::vector<uint32_t> root_joints;
  if (has_scene) {
    const uint32_t sets = a.ptr(sd_it->second);
    if (sets != 0)
      for (uint64_t k = sets;; k += 4) {
        const uint32_t set = a.ptr(k);
        if (set == 0) break;
        const uint32_t js = a.ptr(set);
        if (js != 0) root_joints.push_back(js);
      }
  } else {
    for (const std::string& name : a.root_order)
      if (name.size() >= 6 && name.compare(name.size() - 6, 6, "_joint") == 0) root_joints.push_back(a.roots[name]);
  }
  // All roots share by_off, so a tree named by two sets is read once.
  for (uint32_t root : root_joints) P.walk(root, ident(), 0, -1);
  // Only now are all joints known. A target that is no joint of these trees becomes -1, which the
  // solver passes over.
  for (Joint& j : P.joints)
    for (RObj& o : j.robj) {
      if (o.target == 0) continue;
      const auto it = P.by_off.find(o.target);
      o.joint = it != P.by_off.end() ? it->second : -1;
    }
  P.envelope_right();

  auto mi = std::make_unique<ModelInternal>();
  if (has_scene && !root_joints.empty()) {
    const uint32_t set = a.ptr(a.ptr(sd_it->second));
    if (set != 0) {
      read_animations(P, set, root_joints[0], *mi);
      read_tex_animations(P, set, root_joints[0], *mi);
      read_shape_animations(P, set, root_joints[0], *mi);
    }
  }

  bool budget = true;
  for (size_t ji = 0; ji < P.joints.size() && budget; ++ji) {
    uint32_t d = P.joints[ji].dobj;
    // A chain of display objects that links back stops at the first one met again.
    std::set<uint32_t> dobjs;
    for (int32_t k = 0; d != 0 && k < kMaxDobj && budget && dobjs.insert(d).second; ++k, d = a.ptr(uint64_t(d) + 4)) {
      Material mat;
      const uint32_t mobj = a.ptr(uint64_t(d) + 8);
      if (mobj != 0) P.material(mobj, mat);
      mi->dropped_stages += mat.dropped_stages;
      // A chain that links back stops at the first polygon met again.
      std::set<uint32_t> met;
      uint32_t p = a.ptr(uint64_t(d) + 12);
      for (int32_t index = 0; p != 0 && index < kMaxPobj && met.insert(p).second; ++index, p = a.ptr(uint64_t(p) + 4)) {
        if (!P.polygon_to_mesh(p, int32_t(ji), k, index, mat, *mi, max_corners)) {
          // Ends all three loops; the meshes made so far are kept and the parse goes on to the
          // assembly.
          budget = false;
          break;
        }
      }
    }
  }

  // Assembly: the model takes the buffer, the joints, the sources, the meshes and textures.
  const size_t mesh_n = P.meshes.size(), tex_n = P.textures.size();
  // At least one element is asked for, since calloc may return null for a size of zero and null
  // has to mean failure here.
  VaskMesh* meshes = static_cast<VaskMesh*>(calloc(std::max<size_t>(1, mesh_n), sizeof(VaskMesh)));
  VaskImage* textures = static_cast<VaskImage*>(calloc(std::max<size_t>(1, tex_n), sizeof(VaskImage)));
  if (meshes == nullptr || textures == nullptr) {
    free(meshes);
    free(textures);
    throw std::bad_alloc();
  }
  out->joint_count = int32_t(P.joints.size());
  mi->data = std::move(a.data);
  mi->joints = std::move(P.joints);
  mi->tex_src = std::move(P.tex_src);
  out->animation_count = int32_t(mi->anims.size());
  out->idle_animation = mi->anims.empty() ? -1 : 0;
  if (mesh_n != 0) memcpy(meshes, P.meshes.data(), mesh_n * sizeof(VaskMesh));
  if (tex_n != 0) memcpy(textures, P.textures.data(), tex_n * sizeof(VaskImage));
  // Clearing drops the records but not the arrays they point to. Those now belong to the model,
  // and the parser's destructor must not find them.
  P.meshes.clear();
  P.textures.clear();
  out->mesh_count = int32_t(mesh_n);
  out->meshes = meshes;
  out->texture_count = int32_t(tex_n);
  out->textures = textures;
  out->internal = mi.release();

  // The box starts inside out so that the first vertex sets both ends; a model with no vertices
  // keeps it that way.
  const float F = 1e30f;
  for (int i = 0; i < 3; ++i) {
    out->bounds_min[i] = F;
    out->bounds_max[i] = -F;
  }
  auto widen = [&](bool all) {
    bool any = false;
    for (size_t m = 0; m < mesh_n; ++m) {
      if (!all && meshes[m].hidden != 0) continue;
      any = true;
      for (int32_t v = 0; v < meshes[m].vertex_count; ++v)
        for (int i = 0; i < 3; ++i) {
          out->bounds_min[i] = std::min(out->bounds_min[i], meshes[m].vertices[v].pos[i]);
          out->bounds_max[i] = std::max(out->bounds_max[i], meshes[m].vertices[v].pos[i]);
        }
    }
    return any;
  };
  // Hidden meshes count towards the bounds only when there is no visible one.
  if (!widen(false)) {
    for (int i = 0; i < 3; ++i) {
      out->bounds_min[i] = F;
      out->bounds_max[i] = -F;
    }
    widen(true);
  }
  if (out->mesh_count > 0) return true;
  // A model without meshes is still of use if it has joints and animations to play on them.
  return out->joint_count > 0 && out->animation_count > 0;
}

bool parse_kpl_model(const Bytes& dat, VaskModel* out) {
  if (out == nullptr) return false;
  try {
    // The call zeroes the model before anything in it can throw, so the release below never meets
    // uninitialised pointers.
    return parse_kpl_model_capped(dat, out, kMaxCorners);
  } catch (...) {
    // Memory ran out: whatever the model holds goes, and the parse fails.
    free_model(out);
    return false;
  }
}

}  // namespace vask

using vask::guarded;

extern "C" void vask_model_free(VaskModel* m) {
  if (m != nullptr) vask::free_model(m);
}

extern "C" int vask_fsys_model(VaskDisc* od, const char* archive, int entry, VaskModel* out) {
  if (od == nullptr || archive == nullptr || out == nullptr) return 0;
  size_t size = 0;
  void* block = vask_fsys_entry(od, archive, entry, &size);
  if (block == nullptr) return 0;
  return guarded(0, [&] {
    vask::Bytes bytes;
    try {
      const uint8_t* p = static_cast<const uint8_t*>(block);
      // The block is copied and then released before parsing, and it is released as well when the
      // copy runs out of memory.
      bytes.assign(p, p + size);
    } catch (...) {
      vask_free(block);
      throw;
    }
    vask_free(block);
    return vask::parse_kpl_model(bytes, out) ? 1 : 0;
  });
}

extern "C" int vask_model_survey(const VaskModel* m, VaskModelSurvey* out) {
  const vask::ModelInternal* mi = vask::internal_of(m);
  if (mi == nullptr || out == nullptr) return 0;
  // Cleared only after the checks, so a call that returns 0 leaves the caller's record as it was.
  memset(out, 0, sizeof *out);
  for (const vask::Joint& j : mi->joints) {
    if (j.flags & vask::kBillboardAny) ++out->billboard_joints;
    if (j.flags & vask::kJobjPtcl) ++out->particle_joints;
    if (j.flags & vask::kJobjSpline) ++out->spline_joints;
    if (j.flags & 0x80000) ++out->xlu_joints;
    if (j.flags & 0x100000) ++out->texedge_joints;
  }
  out->colour_anims = mi->colour_anims;
  out->render_anims = mi->render_anims;
  out->dropped_stages = mi->dropped_stages;
  for (int32_t i = 0; i < m->mesh_count; ++i) {
    const VaskMesh& me = m->meshes[i];
    for (int32_t s = 0; s < me.stage_count && s < 8; ++s) {
      if (me.stages[s].has_tev != 0) ++out->tev_stages;
      out->max_uv_set = std::max(out->max_uv_set, me.stages[s].uv_set);
    }
  }
  return 1;
}

// Skin record i describes mesh i. Either output may be null, and neither is written when the call
// returns 0.
extern "C" int vask_model_mesh_owner(const VaskModel* m, int mesh, int32_t* joint, int32_t* dobj) {
  const vask::ModelInternal* mi = vask::internal_of(m);
  if (mi == nullptr || mesh < 0 || size_t(mesh) >= mi->skins.size()) return 0;
  if (joint != nullptr) *joint = mi->skins[size_t(mesh)].owner;
  if (dobj != nullptr) *dobj = mi->skins[size_t(mesh)].dobj;
  return 1;
}
