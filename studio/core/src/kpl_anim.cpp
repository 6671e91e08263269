// A model's animations: the joint, material, texture and shape animations of its first
// model set read into track lists, and the key-stream evaluator that gives a track's
// value at a frame: the scene graph's key-curve evaluator under the studio's rules.
#include <math.h>
#include <stdio.h>

#include <set>
#include <utility>

#include "kpl/key_curve.h"
#include "kpl_model.hpp"

namespace vask {

namespace {

// A list of animations ends at its first zero pointer; these caps end the reading where damaged
// data has no such end. They bound one list or walk at a time, while the budget taken through
// `spend` bounds the sum.
constexpr int kMaxAnimations = 256;
constexpr int kMaxCurves = 64;
constexpr int kMaxPairs = 99999;

// The readers pass in the end an animation has so far, so it finishes with the largest end among
// its joint, material, texture and shape descriptions: 30 and then 45 gives 45, and a later 20
// changes nothing.
float larger_end(float have, double v) {
  const float f = float(v);
  return f > have ? f : have;  // a value that is not a number leaves it
}

// One step of the model's animation budget; false once it is spent.
bool spend(const Parser& P) {
  // The counter lives in the parser, so joint pairs, list links and images draw on one allowance
  // even where nested lists would multiply their own caps. Testing for zero before the decrement
  // keeps a spent budget spent.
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
  // An explicit stack takes the place of recursion, so a very deep tree cannot exhaust the call
  // stack.
  std::vector<std::pair<uint32_t, uint32_t>> stack{{root_joint, root_anim}};
  std::set<std::pair<uint32_t, uint32_t>> seen;
  for (int popped = 0; !stack.empty() && popped < kMaxPairs; ++popped) {
    const auto [j, aj] = stack.back();
    stack.pop_back();
    // The pair is the key, not the joint alone, so a joint reached again with another animation
    // node is visited again. Null and repeated pairs are dropped before `spend` and cost no
    // budget.
    if (j == 0 || aj == 0 || !seen.insert({j, aj}).second) continue;
    if (!spend(P)) return;
    const auto known = P.by_off.find(j);
    // A joint the parser does not know is passed over, but the walk still goes on to its children
    // and siblings.
    if (known != P.by_off.end()) visit(known->second, aj);
    // The sibling pair goes on first and the child pair last, so the child comes off first. A
    // joint links its child at 8 and its sibling at 12, an animation node at 0 and 4.
    stack.push_back({P.a.ptr(uint64_t(j) + 12), P.a.ptr(uint64_t(aj) + 4)});
    stack.push_back({P.a.ptr(uint64_t(j) + 8), P.a.ptr(aj)});
  }
}

// Gives slot k of the animations, appending an empty one when the joint animations were fewer. It
// appends one at most, so callers must come with k rising from 0 without gaps. With two joint
// animations and three texture animations, k = 2 adds the third. The reference goes bad at the
// next append, so the readers index `mi.anims` anew.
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
  // `spend` stands last in the condition, so the end of the list and the curve cap cost no budget.
  for (int n = 0; f != 0 && n < kMaxCurves && spend(P); ++n, f = next_link(seen, P.a.ptr(f))) {
    Track t;
    t.length = P.a.u32(uint64_t(f) + 4);
    t.startframe = float(P.a.f32(uint64_t(f) + 8));
    t.type = P.a.b(uint64_t(f) + 12);
    t.frac_value = P.a.b(uint64_t(f) + 13);
    t.frac_slope = P.a.b(uint64_t(f) + 14);
    t.off = P.a.ptr(uint64_t(f) + 16);
    // -1 marks a track without a path joint; type 4 is the path track.
    t.path_joint = t.type == 4 ? path_joint : -1;
    // A track whose stream does not lie wholly inside the data is dropped here, because
    // `track_fobj` later forms a pointer from the offset without a test. The sum is made in 64
    // bits, so a huge length cannot wrap round and pass.
    if (t.off != 0 && uint64_t(t.off) + t.length <= P.a.data.size()) out.push_back(t);
  }
  return out;
}

}  // namespace

// ---- Key streams ----

namespace keys = key_curve;

// The record's own state and cursor (bytes past the stream read as 0); a value formed is
// kept, and appended to the sink when there is one.
struct FObj::Keys {
  FObj& f;
  uint32_t state() const { return f.state; }
  void set_state(uint32_t st) { f.state = st; }
  // The comparison comes first because the subtraction is unsigned: a position past the length
  // would otherwise give an enormous remainder.
  size_t left() const { return f.pos < f.length ? f.length - f.pos : 0; }
  uint8_t take() { return f.byte(); }
  bool live() const { return true; }
  void emit(float v) {
    f.value = v;
    f.has_value = true;
    // The sink sees each value as it is formed, while `value` keeps just the latest;
    // `vask_model_particle_keys` needs the ones in between.
    if (f.sink != nullptr) f.sink->push_back(v);
  }
  void fault() {}
};

float hermite(float a, float t, float p0, float p1, float d0, float d1) {
  return keys::hermite_console(a, t, p0, p1, d0, d1);
}

float FObj::parse_float(uint8_t frac) {
  Keys h{*this};
  // The result is 0 when the reader stores nothing.
  float v = 0.0f;
  keys::read_value<keys::kStudioRules>(h, frac, &v);
  return v;
}

// Moves the record on by `rate` frames from where it stands. The handle refers to this record, so
// its state carries over from call to call.
void FObj::interpret(float rate) {
  Keys h{*this};
  keys::interpret<keys::kStudioRules>(h, *this, rate);
}

void FObj::update() {
  Keys h{*this};
  keys::update<keys::kStudioRules>(h, *this);
}

// Sets a record at the start of the track's stream. It points into `mi.data`, so it must not
// outlive the model or a change to those bytes.
FObj track_fobj(const ModelInternal& mi, const Track& t) {
  FObj f;
  f.ad_head = mi.data.data() + t.off;
  f.length = t.length;
  f.frac_value = t.frac_value;
  f.frac_slope = t.frac_slope;
  f.req_anim(t.startframe);
  return f;
}

// Builds a fresh record and moves it to `frame` in one step, so frames may be asked for in any
// order. On false `*out` is untouched, and callers must skip the track.
bool track_value(const ModelInternal& mi, const Track& t, float frame, float* out) {
  FObj f = track_fobj(mi, t);
  f.interpret(frame);
  if (!f.has_value) return false;
  *out = f.value;
  return true;
}

// ---- Readers ----

std::vector<Track> read_tracks(const Parser& P, uint32_t aobj) { return tracks_of(P, aobj, -1); }

// Appends its animations without looking for existing slots, so it has to run before the texture
// and shape readers, which fill the slots it made; the other way round, the positions would no
// longer match.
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
      // The description may name a joint by its offset, which becomes the joint's index for path
      // tracks, or -1 when there is no such joint.
      const int32_t pj = target != P.by_off.end() ? target->second : -1;
      std::vector<Track>& dst = an.joints[size_t(ji)];
      // Tracks are appended, not assigned, since the walk can visit a joint with more than one
      // animation node.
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
    // An animation without any tracks is kept too, so that its position still matches its slot in
    // the file's list.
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
    // Makes sure slot k exists before the walk, whose visitor indexes `mi.anims[k]` directly.
    target_animation(P, mi, size_t(k));
    walk_pairs(P, root_joint, tree, [&](int32_t ji, uint32_t mj) {
      std::set<uint32_t> mas;
      uint32_t ma = next_link(mas, P.a.ptr(uint64_t(mj) + 8));
      // `dobj` counts links, including those without an animation, because the frame queries
      // compare it with a mesh's own `dobj` number.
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
          // A texture animation without a description gets no tracks here, but its image table is
          // still read.
          e.tracks = read_tracks(P, taobj);
          const uint32_t itb = P.a.ptr(uint64_t(ta) + 12), ttb = P.a.ptr(uint64_t(ta) + 16);
          const uint32_t n_img = P.a.u16(uint64_t(ta) + 20), n_tl = P.a.u16(uint64_t(ta) + 22);
          // The cap and the budget both apply, since each step may decode an image.
          for (uint32_t i = 0; i < std::min<uint32_t>(n_img, 256) && spend(P); ++i) {
            const uint32_t img = itb != 0 ? P.a.ptr(uint64_t(itb) + 4ull * i) : 0;
            // With fewer palettes than images the last palette serves the rest: four images and
            // two palettes use palettes 0, 1, 1, 1.
            const uint32_t tl =
                ttb != 0 && n_tl != 0 ? P.a.ptr(uint64_t(ttb) + 4ull * std::min<uint32_t>(i, n_tl - 1)) : 0;
            // The answer is stored even for a null image, because the image track's value is an
            // index into this list and a gap would shift the later images.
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
          // `continue` still runs the loop's step, so `pobj` stays the position in the list.
          if (aobj == 0) continue;
          ShapeAnimEntry e;
          e.joint = ji;
          e.dobj = dobj;
          e.pobj = pobj;
          e.tracks = read_tracks(P, aobj);
          Animation& an = mi.anims[size_t(k)];
          an.end_frame = larger_end(an.end_frame, P.a.f32(uint64_t(aobj) + 4));
          // An entry without usable tracks is dropped, though its end frame has already counted
          // towards the animation's length.
          if (!e.tracks.empty()) an.shape.push_back(std::move(e));
        }
      }
    });
  }
}

}  // namespace vask

// The length is the largest end frame of the animation's descriptions; 0 stands for a missing
// model or animation as well.
extern "C" float vask_model_animation_length(const VaskModel* m, int a) {
  const vask::ModelInternal* mi = vask::internal_of(m);
  if (mi == nullptr) return 0.0f;
  const vask::Animation* an = vask::animation_of(*mi, a);
  return an != nullptr ? an->end_frame : 0.0f;
}
