// Questions about one frame of a model's animation, for the studio's 3D view and the
// command-line tool: texture stages and material colours as animated, which meshes show,
// the joints' local values, a joint's chain of rotations and scales, and the particle
// keys an animation fires. Each call evaluates its tracks from their first key and keeps
// nothing.
#include <math.h>

#include <algorithm>
#include <climits>

#include "kpl_model.hpp"

namespace vask {

namespace {

// Particle keys are stepped frame by frame; an animation longer than this (over half an
// hour of game time) is damaged data, and its keys are looked for in this many frames.
constexpr double kMaxKeyFrames = 65536;

// A value that is not a number fails both comparisons and comes back unchanged, so callers that
// cannot take one test for it themselves.
float clamp01(float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

// Colours on the 1/255 grid of the 8-bit registers they stand for.
float q8(float v) {
  // The test for a number must come before the cast to int, which is undefined for anything else.
  // The cast cuts off instead of rounding: 0.5 becomes 127.5, then 127, and so 127/255.
  const float c = clamp01(v);
  if (!(c >= 0)) return 0.0f;
  return float(int(c * 255.0f)) / 255.0f;
}

// Turns a stage's translation, scale and repeat counts into the factors and offsets of `xform`. A
// repeat of 0 counts as 1, and a scale near 0 gives factor 0 instead of a division by it. Wrap
// mode 2 moves the second offset by one repeat: repeat 2, scale 1 and translation 0.25 give sv =
// 2, mirror = 0.5 and an offset of -0.75.
void stage_xform(float tx, float ty, float sx, float sy, uint8_t rs_, uint8_t rt_, uint8_t wrap_t, float* out) {
  const float rs = rs_ != 0 ? float(rs_) : 1.0f, rt = rt_ != 0 ? float(rt_) : 1.0f;
  const float su = fabsf(sx) < 1e-7f ? 0.0f : rs / sx;
  const float sv = fabsf(sy) < 1e-7f ? 0.0f : rt / sy;
  const float mirror = wrap_t == 2 && sv != 0 ? 1.0f / sv : 0.0f;
  out[0] = su;
  out[1] = sv;
  out[2] = -tx;
  out[3] = -(ty + mirror);
}

// The queries index the meshes and their skins with the same number, so the smaller count is the
// limit; a negative mesh count gives 0.
size_t mesh_limit(const VaskModel* m, const ModelInternal& mi) {
  return std::min(size_t(std::max(m->mesh_count, 0)), mi.skins.size());
}

// Starts from the joints' own hidden flags and lets the tracks overwrite them in joint order. Type
// 11 sets its joint alone, type 12 the joint and those below it. A later track wins, so a child's
// own track can show it again under a hidden parent.
std::vector<uint8_t> joint_hidden(const ModelInternal& mi, const Animation* an, float frame) {
  const size_t n = mi.joints.size();
  std::vector<uint8_t> hidden(n);
  for (size_t i = 0; i < n; ++i) hidden[i] = (mi.joints[i].flags & kJobjHidden) ? 1 : 0;
  if (an == nullptr) return hidden;
  for (size_t i = 0; i < n && i < an->joints.size(); ++i) {
    for (const Track& t : an->joints[i]) {
      if (t.type != 11 && t.type != 12) continue;
      float v;
      if (!track_value(mi, t, frame, &v)) continue;
      // The track holds visibility and the array its opposite: 1 is stored as 0, and 0.5 still
      // counts as hidden.
      const uint8_t h = v > 0.5f ? 0 : 1;
      if (t.type == 11) {
        hidden[i] = h;
        continue;
      }
      // The search for descendants begins at i, so it relies on a parent standing before its
      // children in the joint list.
      for (size_t k = i; k < n; ++k) {
        bool below = k == i;
        // Climbs the parents until it meets joint i or runs out at a negative parent.
        for (int32_t p = mi.joints[k].parent; !below && p >= 0; p = mi.joints[size_t(p)].parent) below = size_t(p) == i;
        if (below) hidden[k] = h;
      }
    }
  }
  return hidden;
}

}  // namespace

}  // namespace vask

// Answers eight slots per mesh, with four floats per slot in the optional `xform`; the caller's
// arrays must hold that for `mesh_count` meshes. Mesh 1, stage 2 is slot 10, and its transform
// begins at 40.
extern "C" int vask_model_texture_frame2(const VaskModel* m, int a, float frame, int32_t* texture, float* blend,
                                         float* xform) {
  using namespace vask;
  const ModelInternal* mi = internal_of(m);
  if (mi == nullptr || texture == nullptr || blend == nullptr) return 0;
  // The rest values are written first for the whole output, so the tracks below need only
  // overwrite what they animate. Slots without a stage get texture -1, blend 0 and an identity
  // transform.
  for (int32_t i = 0; i < m->mesh_count; ++i) {
    const VaskMesh& me = m->meshes[i];
    for (int s = 0; s < 8; ++s) {
      const size_t at = 8 * size_t(i) + size_t(s);
      if (s < me.stage_count) {
        texture[at] = me.stages[s].texture;
        blend[at] = me.stages[s].blending;
        if (xform != nullptr) {
          xform[4 * at] = me.stages[s].su;
          xform[4 * at + 1] = me.stages[s].sv;
          xform[4 * at + 2] = me.stages[s].tu;
          xform[4 * at + 3] = me.stages[s].tv;
        }
      } else {
        texture[at] = -1;
        blend[at] = 0;
        if (xform != nullptr) {
          xform[4 * at] = 1;
          xform[4 * at + 1] = 1;
          xform[4 * at + 2] = 0;
          xform[4 * at + 3] = 0;
        }
      }
    }
  }
  const Animation* an = animation_of(*mi, a);
  // Without an animation the rest values are a complete answer, hence 1.
  if (an == nullptr) return 1;
  const size_t meshes = mesh_limit(m, *mi);
  for (const TexAnimEntry& e : an->tex) {
    // -1 means not animated for both the image and the blend; the flags do the same for the
    // coordinates, where any number can be a real value.
    int32_t img = -1;
    float bl = -1;
    bool has_tr[2] = {false, false}, has_sc[2] = {false, false};
    float tr[2] = {0, 0}, sc[2] = {1, 1};
    for (const Track& t : e.tracks) {
      // Other types are skipped before `track_value`, which would have to run through their keys
      // for nothing.
      if (!((t.type >= 1 && t.type <= 5) || t.type == 9)) continue;
      float v;
      if (!track_value(*mi, t, frame, &v)) continue;
      if (t.type == 1) {
        // Written so that a value that is not a number fails as well, because casting such a value
        // or one out of range is undefined.
        if (!(fabsf(v) < 2147483648.0f)) continue;
        const long long n = static_cast<long long>(v);
        // The cast cuts the fraction, so 2.9 picks image 2. An index outside the list, or an image
        // stored as negative, leaves the choice as it was.
        if (n >= 0 && size_t(n) < e.images.size() && e.images[size_t(n)] >= 0) img = e.images[size_t(n)];
      } else if (t.type <= 3) {
        has_tr[t.type - 2] = true;
        tr[t.type - 2] = v;
      } else if (t.type <= 5) {
        has_sc[t.type - 4] = true;
        sc[t.type - 4] = v;
      } else {
        bl = v < 0 ? 0.0f : v > 1 ? 1.0f : v;
      }
    }
    const bool coords = has_tr[0] || has_tr[1] || has_sc[0] || has_sc[1];
    if (img < 0 && !(bl >= 0) && !coords) continue;
    for (size_t i = 0; i < meshes; ++i) {
      const MeshSkin& sk = mi->skins[i];
      // One entry can apply to several meshes, so the loop goes on after a match.
      if (sk.owner != e.joint || sk.dobj != e.dobj) continue;
      const VaskMesh& me = m->meshes[i];
      for (int s = 0; s < me.stage_count && s < 8; ++s) {
        const VaskTexStage& st = me.stages[s];
        if (st.map_id != e.map_id) continue;
        const size_t at = 8 * i + size_t(s);
        if (img >= 0) texture[at] = img;
        if (bl >= 0) blend[at] = bl;
        // A part without a track falls back to the stage's own value, so animating one axis leaves
        // the other at rest.
        if (xform != nullptr && coords)
          stage_xform(has_tr[0] ? tr[0] : st.translate[0], has_tr[1] ? tr[1] : st.translate[1],
                      has_sc[0] ? sc[0] : st.scale[0], has_sc[1] ? sc[1] : st.scale[1], st.repeat[0], st.repeat[1],
                      st.wrap_t, xform + 4 * at);
      }
    }
  }
  return 1;
}

extern "C" int vask_model_texture_frame(const VaskModel* m, int a, float frame, int32_t* texture, float* blend) {
  using namespace vask;
  return vask_model_texture_frame2(m, a, frame, texture, blend, nullptr);
}

// Writes 104 floats per mesh: diffuse at 0, alpha at 3, ambient at 4, then twelve for each of
// eight stages from 8 (8 + 8 * 12 = 104). As with the textures, rest values come first and tracks
// overwrite them.
extern "C" int vask_model_material_frame(const VaskModel* m, int a, float frame, float* out) {
  using namespace vask;
  const ModelInternal* mi = internal_of(m);
  if (mi == nullptr || out == nullptr) return 0;
  for (int32_t i = 0; i < m->mesh_count; ++i) {
    const VaskMesh& me = m->meshes[i];
    float* o = out + 104 * size_t(i);
    for (int c = 0; c < 3; ++c) o[c] = float(me.diffuse[c]) / 255.0f;
    // `clamp01` would let a value that is not a number through, so it is turned into 0 here.
    o[3] = me.alpha != me.alpha ? 0.0f : clamp01(me.alpha);
    for (int c = 0; c < 4; ++c) o[4 + c] = float(me.ambient[c]) / 255.0f;
    for (int s = 0; s < 8; ++s)
      for (int k = 0; k < 12; ++k)
        o[8 + 12 * s + k] = s < me.stage_count ? float(me.stages[s].tev[16 + k]) / 255.0f : 0;
  }
  const Animation* an = animation_of(*mi, a);
  if (an == nullptr) return 1;
  const size_t meshes = mesh_limit(m, *mi);
  for (const MatAnimEntry& e : an->mat) {
    for (size_t i = 0; i < meshes; ++i) {
      const MeshSkin& sk = mi->skins[i];
      if (sk.owner != e.joint || sk.dobj != e.dobj) continue;
      float* o = out + 104 * i;
      for (const Track& t : e.tracks) {
        float v;
        if (!track_value(*mi, t, frame, &v)) continue;
        // Types 1 to 3 land on the ambient colour at 4 to 6, and types 4 to 6 on the diffuse
        // colour at 0 to 2. Type 10 runs against alpha: 0.25 gives 0.75.
        if (t.type >= 1 && t.type <= 3) o[3 + t.type] = q8(v);
        else if (t.type >= 4 && t.type <= 6) o[t.type - 4] = q8(v);
        else if (t.type == 10) o[3] = clamp01(1 - v);
      }
    }
  }
  for (const TexAnimEntry& e : an->tex) {
    for (const Track& t : e.tracks) {
      // Types 12 to 23 match a stage's twelve floats in order. For mesh 1, stage 2, type 13 the
      // place is 104 + 8 + 24 + 1 = 137.
      if (t.type < 12 || t.type > 23) continue;
      float v;
      if (!track_value(*mi, t, frame, &v)) continue;
      for (size_t i = 0; i < meshes; ++i) {
        const MeshSkin& sk = mi->skins[i];
        if (sk.owner != e.joint || sk.dobj != e.dobj) continue;
        const VaskMesh& me = m->meshes[i];
        for (int s = 0; s < me.stage_count && s < 8; ++s)
          if (me.stages[s].map_id == e.map_id) out[104 * i + 8 + 12 * size_t(s) + size_t(t.type - 12)] = q8(v);
      }
    }
  }
  return 1;
}

extern "C" int vask_model_visibility(const VaskModel* m, int a, float frame, uint8_t* shown) {
  using namespace vask;
  const ModelInternal* mi = internal_of(m);
  if (mi == nullptr || shown == nullptr) return 0;
  // `joint_hidden` allocates, so it runs under the guard and a failure answers 0.
  return guarded(0, [&] {
    const std::vector<uint8_t> hidden = joint_hidden(*mi, animation_of(*mi, a), frame);
    const size_t meshes = mesh_limit(m, *mi);
    for (size_t i = 0; i < meshes; ++i) {
      const int32_t o = mi->skins[i].owner;
      // A mesh whose owner is not a valid joint is reported as not shown.
      shown[i] = o >= 0 && size_t(o) < hidden.size() && hidden[size_t(o)] == 0 ? 1 : 0;
    }
    return 1;
  });
}

// Writes nine floats per joint, three each of rotation, scale and translation, so `out` must hold
// nine times the joint count. Joint 2's scale begins at 21.
extern "C" int vask_model_joint_values(const VaskModel* m, int a, float frame, float* out) {
  using namespace vask;
  const ModelInternal* mi = internal_of(m);
  if (mi == nullptr || out == nullptr) return 0;
  const Animation* an = animation_of(*mi, a);
  for (size_t i = 0; i < mi->joints.size(); ++i) {
    double r[3], s[3], t[3];
    joint_local(*mi, an, i, frame, r, s, t);
    for (int c = 0; c < 3; ++c) {
      out[9 * i + size_t(c)] = float(r[c]);
      out[9 * i + 3 + size_t(c)] = float(s[c]);
      out[9 * i + 6 + size_t(c)] = float(t[c]);
    }
  }
  return 1;
}

// Adds up the rotation angles and multiplies the scales, axis by axis, from the joint up through
// its parents; no matrices are combined. Angles 0.5 and 0.25 give 0.75, scales 2 and 0.5 give 1.
extern "C" int vask_model_part_chain(const VaskModel* m, int a, float frame, int joint, float* rot, float* scl) {
  using namespace vask;
  const ModelInternal* mi = internal_of(m);
  if (mi == nullptr || rot == nullptr || scl == nullptr || joint < 0 || size_t(joint) >= mi->joints.size()) return 0;
  const Animation* an = animation_of(*mi, a);
  double R[3] = {0, 0, 0}, S[3] = {1, 1, 1};
  int32_t j = joint;
  // At most 16 joints are taken, the asked one included, which also ends a chain whose parents
  // form a loop.
  for (int n = 0; n < 16 && j >= 0; ++n) {
    double r[3], s[3], t[3];
    joint_local(*mi, an, size_t(j), frame, r, s, t);
    for (int c = 0; c < 3; ++c) {
      R[c] += r[c];
      S[c] *= s[c];
    }
    j = mi->joints[size_t(j)].parent;
  }
  for (int c = 0; c < 3; ++c) {
    rot[c] = float(R[c]);
    scl[c] = float(S[c]);
  }
  return 1;
}

// Returns how many keys fire, which may exceed `max`; just the first `max` are written, and a null
// `out` merely counts. Keys come joint by joint and track by track, so frames start over with each
// track.
extern "C" int vask_model_particle_keys(const VaskModel* m, int a, VaskParticleKey* out, int max) {
  using namespace vask;
  const ModelInternal* mi = internal_of(m);
  if (mi == nullptr) return 0;
  const Animation* an = animation_of(*mi, a);
  if (an == nullptr) return 0;
  return guarded(0, [&] {
    const double end = ceil(double(an->end_frame));
    // The limit is applied before the cast, so a huge end frame still fits an int. An end of 29.2
    // is looked through up to frame 30.
    const int frames = int(std::min(end, kMaxKeyFrames));
    int64_t n = 0;
    std::vector<float> fired;
    for (size_t j = 0; j < an->joints.size(); ++j) {
      for (const Track& t : an->joints[j]) {
        if (t.type != 40 || frames < 0) continue;
        // One record is stepped through the whole track, because a single jump to a frame would
        // not tell at which frame the earlier keys fired.
        FObj f = track_fobj(*mi, t);
        f.sink = &fired;
        for (int fr = 0; fr <= frames; ++fr) {
          // The first step advances by 0 to collect the keys of frame 0, and later ones by a
          // single frame. A stopped record is not asked again.
          if (f.state != FOBJ_STOPPED) f.interpret(fr == 0 ? 0.0f : 1.0f);
          for (float v : fired) {
            uint32_t bits;
            // The key's number is carried in the float's bits, not its value. They split into the
            // upper 26 and the lower 6: 0x1C5 gives 7 and 5.
            memcpy(&bits, &v, 4);
            if (out != nullptr && n < max) out[n] = {fr, int32_t(j), int32_t(bits >> 6), int32_t(bits & 0x3F)};
            ++n;
          }
          // Without this the same keys would be reported again at the next frame.
          fired.clear();
        }
      }
    }
    return int(std::min<int64_t>(n, INT_MAX));
  });
}
