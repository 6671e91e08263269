// Model pieces between two steps: each tagged piece of the new step is matched with the same
// joint, shape, pass and occurrence of the step before (a rigid piece new this step borrows
// its joint's slot 0), carried into the new camera and planned for blending; one jumped piece
// snaps its whole model, a cut camera holds it, a model moving with the camera is locked.
#include <algorithm>
#include <bit>
#include <cmath>

#include "models.hpp"

namespace doredo::gfx::smooth_camera {
namespace {

// Indexed by the reason that jumped() reports, so the order here must follow its codes; 0 stands
// for no reason.
const char* const JumpWhy[] = {"", "moved", "turned over 90 degrees", "not a number"};

// Elements 3, 7 and 11 of the row-major 3x4 matrix are its translation: from (0, 0, 0) to (3, 4,
// 0) the distance is 5.
double translation_distance(const float* a, const float* b) {
  const double dx = static_cast<double>(a[3]) - b[3], dy = static_cast<double>(a[7]) - b[7],
               dz = static_cast<double>(a[11]) - b[11];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The smallest cosine between a column of `a` and the same column of `b` (0 for a column
// shorter than 1e-12).
double axis_cosine(const float* a, const float* b) {
  // Dividing by both lengths takes scale out, so growing from 1 to 2 still gives 1. A quarter turn
  // about y keeps the y column at 1 but brings x and z to 0, so the result is 0.
  double worst = 1.0;
  for (int c = 0; c < 3; ++c) {
    const double la = column_length(a, c), lb = column_length(b, c);
    double cosine = 0.0;
    if (la >= 1e-12 && lb >= 1e-12) {
      double s = 0.0;
      for (int r = 0; r < 3; ++r) s += static_cast<double>(a[r * 4 + c]) * b[r * 4 + c];
      cosine = s / (la * lb);
    }
    worst = std::min(worst, cosine);
  }
  return worst;
}

// The depth of one used slot, with the fields that model_depths sorts and groups by.
struct DepthSample {
  uint64_t root;
  int32_t pass;
  bool rigid;
  float depth;
};

// Makes the lookup tables of the step before that match_pieces searches: by full key, by joint and
// pass for rigid pieces that can lend a matrix, and by model and pass.
void index_before(ModelWork& w, const PlanInputs& in) {
  // Cleared tables of this size give their room back, so each plan would grow them again
  // step by step; one reservation for every block before is cheaper than the regrowth.
  w.before.reserve(in.previousBlocks.size());
  w.beforeRigid.reserve(in.previousBlocks.size());
  for (uint32_t i = 0; i < in.previousBlocks.size(); ++i) {
    const VaskSmoothBlock& b = in.previousBlocks[i];
    if (!model_piece(b)) continue;
    const int32_t pass = pass_of(in.previous, b);
    w.before.try_emplace(key_of(b, pass), i);
    // Several rigid pieces may hang on one joint; the first one in the pass is the lender.
    if (rigid_piece(b)) w.beforeRigid.try_emplace(std::pair{b.modelJObj, pass}, i);
    w.modelsBefore.insert({b.modelRoot, pass});
    if (w.log.on) {
      ++w.rootsBefore[b.modelRoot];
      auto& c = w.counts[{b.modelJObj, b.modelPObj, pass}];
      // Occurrences count from 0, so a highest occurrence of 2 means three draws.
      c.first = std::max(c.first, b.modelOccurrence + 1);
    }
  }
  // Without a usable step two back, before2 stays empty as clear() left it, and a lookup in it
  // finds nothing.
  if (!in.twoBackOk) return;
  w.before2.reserve(in.twoBack.blocks.size());
  for (uint32_t i = 0; i < in.twoBack.blocks.size(); ++i) {
    const VaskSmoothBlock& b = in.twoBack.blocks[i];
    if (model_piece(b)) w.before2.try_emplace(key_of(b, pass_of(in.twoBack.cameras, b)), i);
  }
}

// Finds one typical depth per model and pass, the median over its used slots. plan_matched judges
// moves against it, so all pieces of a model are held to the same measure.
void model_depths(ModelWork& w, const PlanInputs& in) {
  static std::vector<DepthSample> samples;
  samples.clear();
  const std::vector<uint8_t>& bytes = in.step.vaskBlockBytes;
  for (const VaskSmoothBlock& b : in.step.vaskBlocks) {
    if (!model_piece(b)) continue;
    const uint8_t* data = block_data(bytes, b, uint64_t{b.projOffset} + TexMtxAt);
    // Counted before the data test below, so a piece whose bytes cannot be had still counts as
    // drawn in this step.
    if (w.log.on) {
      ++w.rootsNow[b.modelRoot];
      auto& c = w.counts[{b.modelJObj, b.modelPObj, pass_of(in.step.vaskCameras, b)}];
      c.second = std::max(c.second, b.modelOccurrence + 1);
    }
    if (data == nullptr) continue;
    const int32_t pass = pass_of(in.step.vaskCameras, b);
    const uint32_t slots = used_slots(b);
    const bool rigid = rigid_piece(b);
    for (int s = 0; s < PnSlots; ++s) {
      if ((slots & (1u << s)) == 0) continue;
      // Byte 44 is float 11 of the matrix, its z translation. It is negative in front of the
      // camera, hence the absolute value.
      const float depth = std::fabs(load_f(data + b.projOffset + PosMtxAt + 48 * s + 44));
      samples.push_back({b.modelRoot, pass, rigid, depth});
    }
  }
  // Brings each model and pass together, with false before true, so the rigid samples stand at the
  // end of their group.
  std::sort(samples.begin(), samples.end(), [](const DepthSample& a, const DepthSample& b) {
    return std::tie(a.root, a.pass, a.rigid) < std::tie(b.root, b.pass, b.rigid);
  });
  for (size_t i = 0; i < samples.size();) {
    size_t j = i;
    while (j < samples.size() && samples[j].root == samples[i].root && samples[j].pass == samples[i].pass) ++j;
    // Rigid samples sort last in their group; they stand for the model when there are any.
    size_t first = i;
    while (first < j && !samples[first].rigid) ++first;
    // No rigid sample in the group: all of its samples are used instead.
    if (first == j) first = i;
    auto begin = samples.begin() + static_cast<ptrdiff_t>(first), end = samples.begin() + static_cast<ptrdiff_t>(j);
    // With an even count this is the upper of the two middle samples: 1, 2, 3 and 9 give 3, and
    // the far 9 does not pull the depth away as it would a mean.
    auto mid = begin + (end - begin) / 2;
    // Reorders only inside the group, where root and pass are equal, so samples[i] still names the
    // right model on the next line.
    std::nth_element(begin, mid, end, [](const DepthSample& a, const DepthSample& b) { return a.depth < b.depth; });
    w.modelDepth[{samples[i].root, samples[i].pass}] = mid->depth;
    i = j;
  }
}

// A held piece of another pass, for the first three of a call.
void log_caster(ModelWork& w, const PlanInputs& in, const VaskSmoothBlock& b, int32_t pass, const char* why) {
  if (!w.log.on || w.casterLines >= 3) return;
  ++w.casterLines;
  w.log.line("retrace %u caster held J %llx P %llx root %llx pass %d: shadow camera's view %s", in.retrace,
             static_cast<unsigned long long>(b.modelJObj), static_cast<unsigned long long>(b.modelPObj),
             static_cast<unsigned long long>(b.modelRoot), pass, why);
}

void log_new_piece(ModelWork& w, const PlanInputs& in, const VaskSmoothBlock& b, int32_t pass, bool snaps) {
  if (!w.log.on || !in.history) return;
  w.log.line("retrace %u new piece J %llx P %llx draw %u root %llx slots %03x pass %d (its model %s the step before%s)",
             in.retrace, static_cast<unsigned long long>(b.modelJObj), static_cast<unsigned long long>(b.modelPObj),
             b.modelOccurrence, static_cast<unsigned long long>(b.modelRoot), used_slots(b), pass,
             w.rootsBefore.contains(b.modelRoot) ? "was there" : "was not there", snaps ? ": it snaps whole" : "");
}

// One matched piece: its slots carried into the new camera and compared.
void plan_matched(ModelWork& w, const PlanInputs& in, uint32_t i, const VaskSmoothBlock& b, const VaskSmoothBlock& o,
                  int32_t pass, bool borrow) {
  // Both blocks must reach the end of the model data, and the offsets must agree because one
  // offset serves both below. On a return here planned[i] stays -1 and the piece is not blended.
  const uint8_t* newBytes = block_data(in.step.vaskBlockBytes, b, uint64_t{b.projOffset} + ModelBlockEnd);
  const uint8_t* oldBytes = block_data(in.previousBytes, o, uint64_t{o.projOffset} + ModelBlockEnd);
  if (newBytes == nullptr || oldBytes == nullptr || o.projOffset != b.projOffset) return;
  const float* vNew = in.step.vaskCameras[b.camera].view.data();
  const float* vOld = in.previous[o.camera].view.data();
  // The old matrices hold the old camera's view. The carry undoes that view and applies the new
  // one, so what remains is the piece's own motion. If a camera move shifts the view by -10 in x,
  // a still piece at 0 is carried to -10, just where the new step has it. With equal views the
  // identity avoids needless rounding.
  const Aff carry =
      same_bits(vNew, vOld, 48) ? aff_identity() : aff_mul(aff_from_floats(vNew), rigid_inverse(aff_from_floats(vOld)));
  // Only the screen pass is measured against the model's depth; the other passes hand jumped() a
  // practically endless one.
  double depth = 1e30;
  if (pass == 0) {
    auto it = w.modelDepth.find(RootPass{b.modelRoot, 0});
    depth = it != w.modelDepth.end() ? it->second : 0.001;
  }
  const uint32_t used = used_slots(b);
  // A borrower has only its joint's slot 0 to start from. Otherwise a slot needs a matrix in both
  // steps: used 0x7 against old 0x3 leaves 0x3. An old block with no slots noted sets no limit.
  const uint32_t slots = borrow ? (used & 1) : (o.modelSlots != 0 ? (used & o.modelSlots) : used);

  // Filled in place at the list's end; dropped again unless something blends.
  ModelBlend& model = state().models.add();
  model.reset();
  uint32_t jumpMask = 0, snap3 = 0, blend3 = 0;
  int jumpWhy = 0;
  double relMoveMax = 0.0, worldMoveMax = 0.0, jumpMoveMax = 0.0, jumpCosine = 1.0;
  const uint32_t p = b.projOffset;
  for (int s = 0; s < PnSlots; ++s) {
    if ((slots & (1u << s)) == 0) continue;
    const Mtx12 posOld = load12(oldBytes + p + PosMtxAt + 48 * s);
    const Mtx12 nrmOld = load12(oldBytes + p + NrmMtxAt + 48 * s);
    const Mtx12 posNew = load12(newBytes + p + PosMtxAt + 48 * s);
    // The start is stored for each shared slot, but only the slots in model.mask are marked as
    // moving.
    model.fromPos[s] = aff_to_floats(aff_mul(carry, aff_from_floats(posOld.data())));
    model.fromNrm[s] = aff_to_floats(aff_mul3(carry, aff_from_floats(nrmOld.data())));
    const float* from = model.fromPos[s].data();
    // Carried and new are equal to the bit: the slot stood still in the world and needs no blend.
    if (same_bits(from, posNew.data(), 48)) continue;
    // worldMove has the camera's own motion taken out, while relMove is the change as the camera
    // saw it. A piece that rides with the camera has a large first and a small second.
    const double worldMove = translation_distance(posNew.data(), from);
    const double relMove = translation_distance(posNew.data(), posOld.data());
    worldMoveMax = std::max(worldMoveMax, worldMove);
    relMoveMax = std::max(relMoveMax, relMove);
    // For the log only: this judges each slot by its own depth instead of the model's, and the
    // result goes no further than the r3tear line.
    if (w.log.on && pass == 0) {
      const double larger = std::max(std::fabs(from[11]), std::fabs(posNew[11]));
      (jumped(from, posNew.data(), larger, nullptr) ? snap3 : blend3) |= 1u << s;
    }
    int why = 0;
    // A jump must show both in the world and in the camera's view. A piece that travels with a
    // fast camera moves far in the world but hardly in the view, so it does not snap its model.
    if (jumped(from, posNew.data(), depth, &why) && jumped(posOld.data(), posNew.data(), depth, nullptr)) {
      jumpMask |= 1u << s;
      // The reason of the first jumped slot is kept, while the move and the cosine are the worst
      // over all jumped slots.
      if (jumpWhy == 0) jumpWhy = why;
      jumpMoveMax = std::max(jumpMoveMax, worldMove);
      jumpCosine = std::min(jumpCosine, axis_cosine(from, posNew.data()));
    } else if (moved_beyond(from, posNew.data())) {
      model.mask |= 1u << s;
    }
  }
  if (pass == 0 && worldMoveMax > 0.0) {
    // A vote for moving with the camera. At depth 10, a world move of 8 and a view move of 1 pass,
    // as 8 > 5 and 1 < 2; with a view move of 3 the piece votes against.
    if (worldMoveMax > 0.5 * depth && relMoveMax < 0.25 * worldMoveMax) {
      // try_emplace leaves an earlier -1 in place, while the other branch overwrites a 1. One vote
      // against thus decides for the model, whatever the order of its pieces.
      w.lockState.try_emplace(b.modelRoot, 1);
    } else {
      w.lockState[b.modelRoot] = -1;
    }
  }
  if (w.log.on && snap3 != 0 && blend3 != 0) {
    w.log.line("retrace %u r3tear J %llx P %llx root %llx: round 3 snapped %03x and blended %03x; round 4 %s",
               in.retrace, static_cast<unsigned long long>(b.modelJObj), static_cast<unsigned long long>(b.modelPObj),
               static_cast<unsigned long long>(b.modelRoot), snap3, blend3,
               jumpMask != 0 ? "snaps the model whole" : "blends the whole piece");
  }
  if (jumpMask != 0) {
    // Only the root is noted here. Pieces of the model planned earlier in the loop still have
    // their entries, and lock_and_assign passes over them.
    w.snapModels.insert(b.modelRoot);
    if (w.log.on) {
      w.log.line(
          "retrace %u jump J %llx P %llx draw %u root %llx slots used %03x: jumped %03x, moving %03x (%s; move "
          "%.2f of the model's depth %.2f, axis cosine %.2f), pass %d%s: the model snaps whole",
          in.retrace, static_cast<unsigned long long>(b.modelJObj), static_cast<unsigned long long>(b.modelPObj),
          b.modelOccurrence, static_cast<unsigned long long>(b.modelRoot), used, jumpMask, model.mask, JumpWhy[jumpWhy],
          jumpMoveMax / std::max(0.001, depth), depth, jumpCosine, pass,
          borrow ? " (borrowed from the same joint)" : "");
    }
    // The entry made above is the last in the list, so dropping it leaves the indexes in w.planned
    // valid.
    state().models.drop_last();
    return;
  }
  if (borrow && w.log.on) {
    w.log.line(
        "retrace %u borrow J %llx P %llx draw %u root %llx pass %d: a rigid piece new this step blends from "
        "its joint's matrix of the step before",
        in.retrace, static_cast<unsigned long long>(b.modelJObj), static_cast<unsigned long long>(b.modelPObj),
        b.modelOccurrence, static_cast<unsigned long long>(b.modelRoot), pass);
  }
  // Must come before the empty test below: a piece whose matrices stood still may yet have a
  // texture matrix or colours to blend.
  plan_scroll_and_colour(w, in, b, o, newBytes, oldBytes, pass, model);
  if (model.mask == 0 && model.colorFloats == 0 && model.texMask == 0) {
    state().models.drop_last();
    return;
  }
  w.planned[i] = static_cast<int32_t>(state().models.size() - 1);
  if (w.log.on && (b.texPosMask != 0 || b.texNrmMask != 0)) {
    w.log.line(
        "retrace %u blend J %llx P %llx root %llx slots %03x moved %03x pass %d: texture matrices from "
        "position %03x, from normal %03x",
        in.retrace, static_cast<unsigned long long>(b.modelJObj), static_cast<unsigned long long>(b.modelPObj),
        static_cast<unsigned long long>(b.modelRoot), slots, model.mask, pass, b.texPosMask, b.texNrmMask);
  }
}

// Looks for each piece's partner in the step before: first the exact key, then, for a rigid piece,
// another rigid piece of the same joint and pass. It gathers snaps, holds and lock votes for the
// whole model, which take effect only in lock_and_assign.
void match_pieces(ModelWork& w, const PlanInputs& in) {
  const std::vector<VaskSmoothBlock>& blocks = in.step.vaskBlocks;
  const std::vector<Planned>& plan = state().plan;
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    const VaskSmoothBlock& b = blocks[i];
    if (!b.projIsCamera) continue;
    if (b.modelPObj == 0) {
      if (b.particle == 0) ++w.n.untagged;
      continue;
    }
    ++w.n.tagged;
    // Counted as tagged but left unplanned: the camera index is needed for both the view and the
    // cut test below.
    if (b.camera >= in.step.vaskCameras.size() || b.camera >= plan.size()) continue;
    const int32_t pass = pass_of(in.step.vaskCameras, b);
    uint32_t old = 0;
    bool borrow = false;
    if (auto it = w.before.find(key_of(b, pass)); it != w.before.end()) {
      old = it->second;
      // Only an exact match marks the old piece; a borrow leaves it unmarked, since the lender
      // itself may have no successor.
      w.beforeMatched[old] = 1;
    } else if (auto r = rigid_piece(b) ? w.beforeRigid.find(std::pair{b.modelJObj, pass}) : w.beforeRigid.end();
               r != w.beforeRigid.end()) {
      old = r->second;
      borrow = true;
    } else {
      // The model was drawn in this pass before but this piece was not. The piece has nothing to
      // blend from, so the model snaps in this pass and its other pieces do not trail behind the
      // new one. A wholly new model has nothing to snap.
      const bool snaps = w.modelsBefore.contains(RootPass{b.modelRoot, pass});
      if (snaps && in.history) w.snapModelPass.insert({b.modelRoot, pass});
      log_new_piece(w, in, b, pass, snaps);
      continue;
    }
    const VaskSmoothBlock& o = in.previousBlocks[old];
    if (o.camera >= in.previous.size()) continue;
    ++w.n.matched;
    if (borrow) ++w.n.borrowed;
    if (pass != 0) {
      const char* why = nullptr;
      if (!in.history) {
        why = "(no history)";
      } else if (switches().noCasters) {
        why = "(test switch)";
      } else if (!same_bits(in.step.vaskCameras[b.camera].view.data(), in.previous[o.camera].view.data(), 48) &&
                 !(rigid_view(in.step.vaskCameras[b.camera].view.data()) &&
                   rigid_view(in.previous[o.camera].view.data()))) {
        // The carry inverts the old view with rigid_inverse, which holds only for a rigid view.
        // Equal views need no inverse, so they pass whether rigid or not.
        why = "not rigid and changed";
      }
      if (why != nullptr) {
        ++w.n.held;
        log_caster(w, in, b, pass, why);
        continue;
      }
    } else if (plan[b.camera].cut > Cut::Unchanged) {
      ++w.n.held;
      // Remembering the root keeps the whole model from being locked or blended, even where
      // another of its pieces was planned under a different camera.
      w.heldModels.insert(b.modelRoot);
      continue;
    }
    plan_matched(w, in, i, b, o, pass, borrow);
  }
}

// Turns the verdicts on whole models into a result per block. It has to wait until all pieces are
// matched, because the last piece can still snap its model or vote against the lock.
void lock_and_assign(ModelWork& w, const PlanInputs& in) {
  PlanState& s = state();
  const std::vector<VaskSmoothBlock>& blocks = in.step.vaskBlocks;
  s.blockLocked.assign(blocks.size(), 0);
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    const VaskSmoothBlock& b = blocks[i];
    if (!model_piece(b) || b.camera >= in.step.vaskCameras.size() || pass_of(in.step.vaskCameras, b) != 0) continue;
    auto it = w.lockState.find(b.modelRoot);
    // Only an undisputed vote of 1 locks, and a held model does not lock.
    if (it == w.lockState.end() || it->second != 1 || w.heldModels.contains(b.modelRoot)) continue;
    s.blockLocked[i] = 1;
    ++w.n.locked;
  }
  if (w.n.locked != 0 && w.log.on) {
    size_t models = 0;
    for (const auto& [root, lock] : w.lockState) models += lock == 1 ? 1 : 0;
    w.log.line("retrace %u locked to the camera: %llu blocks of %zu models", in.retrace,
               static_cast<unsigned long long>(w.n.locked), models);
  }
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    const VaskSmoothBlock& b = blocks[i];
    // Locked blocks are left out first, so a lock wins over a snap, and a snap wins over a blend
    // that was already planned.
    if (!model_piece(b) || s.blockLocked[i] != 0) continue;
    if (w.snapModels.contains(b.modelRoot) ||
        w.snapModelPass.contains(RootPass{b.modelRoot, pass_of(in.step.vaskCameras, b)})) {
      ++w.n.snapped;
    } else if (w.planned[i] < 0) {
    } else if (w.heldModels.contains(b.modelRoot)) {
      ++w.n.held;
    } else {
      // Only here does a planned blend take effect; the blocks passed over keep the -1 that
      // plan_models gave them.
      s.blockModel[i] = w.planned[i];
      const ModelBlend& m = s.models[static_cast<size_t>(w.planned[i])];
      if (m.mask != 0) ++w.n.moved;
      // Counts texture matrices, not blocks: a texMask of binary 101 adds 2.
      w.n.scrollBlended += static_cast<uint64_t>(std::popcount(m.texMask));
      if (m.colorFloats != 0) ++w.n.colorBlended;
    }
  }
}

}  // namespace

// plan_models keeps one ModelWork from step to step, so a field left out here would carry its
// value into the next plan.
void ModelWork::clear() {
  log = ModelLog{};
  n = ModelCounts{};
  casterLines = scrollLines = reusedLines = 0;
  before.clear(), before2.clear(), beforeRigid.clear(), modelsBefore.clear(), modelDepth.clear();
  snapModels.clear(), heldModels.clear(), snapModelPass.clear(), lockState.clear();
  planned.clear(), beforeMatched.clear();
  ptAccepted.clear();
  chunksAdjacent = false;
  rootsBefore.clear(), rootsNow.clear(), counts.clear();
}

void plan_pieces(ModelWork& w, const PlanInputs& in) {
  // -1 means no blend planned; the other values are indexes into state().models.
  w.planned.assign(in.step.vaskBlocks.size(), -1);
  w.beforeMatched.assign(in.previousBlocks.size(), 0);
  // The order matters: the matching needs the tables of the step before and the depths, and the
  // last phase needs the verdicts from all matches.
  index_before(w, in);
  model_depths(w, in);
  match_pieces(w, in);
  lock_and_assign(w, in);
}

// Plans one step from start to end. The working set is static and the result goes into the shared
// state(), so calls must not overlap.
void plan_models(const PlanInputs& in) {
  static ModelWork w;
  w.clear();
  PlanState& s = state();
  s.models.clear();
  // One entry per block of the new step, made before the phases because lock_and_assign writes
  // into it by block index.
  s.blockModel.assign(in.step.vaskBlocks.size(), -1);
  // Set after clear(), which replaces the log, and before plan_pieces, which fills the log's own
  // tables only while it is on.
  w.log.on = model_log_wanted(in.retrace);
  plan_pieces(w, in);
  plan_warp(w, in);
  plan_two_step(w, in);
  plan_2d(w, in);
  plan_particles(w, in);
  plan_corners(w, in);
  // The log and the counters come last because they read totals that the phases above add up.
  close_model_log(w, in);
  add_model_counters(w);
}

}  // namespace doredo::gfx::smooth_camera
