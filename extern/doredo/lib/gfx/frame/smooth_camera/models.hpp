// The model planner's working sets for one step, shared by its phases (model pieces, warp
// draws and two-step models, 2D pieces, particles, the model log's closing lines). They live
// for one call; the tables keep their room from one step to the next.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "planner.hpp"

namespace doredo::gfx::smooth_camera {

// The identity of a model piece's draw.
struct Key {
  uint64_t jobj = 0, pobj = 0;
  int32_t pass = 0;
  uint32_t occurrence = 0;
  bool operator==(const Key&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const Key& k) {
    return H::combine(std::move(h), k.jobj, k.pobj, k.pass, k.occurrence);
  }
};
inline Key key_of(const VaskSmoothBlock& b, int32_t pass) {
  return {b.modelJObj, b.modelPObj, pass, b.modelOccurrence};
}

using RootPass = std::pair<uint64_t, int32_t>;

struct ModelCounts {
  uint64_t tagged = 0, untagged = 0, matched = 0, borrowed = 0, moved = 0, snapped = 0, held = 0, locked = 0;
  uint64_t scrollWithOne = 0, scrollSeen = 0, scrollChanged = 0, scrollBlended = 0, scrollWrapped = 0,
           scrollSnapped = 0, scrollUnsteady = 0;
  uint64_t colorBlended = 0, colorHeld = 0;
  uint64_t warpSeen = 0, warpBlended = 0, twoStepBlocks = 0, twoStepModels = 0;
  uint64_t p2Tagged = 0, p2Blended = 0, p2New = 0, p2Swapped = 0, p2NoSpan = 0;
  uint64_t p2VtxDraws = 0, p2VtxSnapped = 0, p2MtxBlocks = 0;
  uint64_t particleTagged = 0, particleBlended = 0, particleNew = 0, particleReused = 0, particleJumped = 0,
           particleHeld = 0, particleLocked = 0;
  uint64_t cornerParticles = 0, cornerDraws = 0, cornerKept = 0;
};

struct ModelWork {
  ModelLog log;
  ModelCounts n;
  uint32_t casterLines = 0, scrollLines = 0, reusedLines = 0;

  absl::flat_hash_map<Key, uint32_t> before, before2;
  absl::flat_hash_map<std::pair<uint64_t, int32_t>, uint32_t> beforeRigid;
  absl::flat_hash_set<RootPass> modelsBefore;
  absl::flat_hash_map<RootPass, double> modelDepth;
  absl::flat_hash_set<uint64_t> snapModels, heldModels;
  absl::flat_hash_set<RootPass> snapModelPass;
  absl::flat_hash_map<uint64_t, int> lockState;
  std::vector<int32_t> planned;
  std::vector<uint8_t> beforeMatched;

  // Particles accepted by the block phase: (low 32 bits of the particle, occurrence) -> blocks.
  absl::flat_hash_map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> ptAccepted;
  bool chunksAdjacent = false;

  // Only while the log is on.
  absl::flat_hash_map<uint64_t, uint32_t> rootsBefore, rootsNow;
  std::map<std::tuple<uint64_t, uint64_t, int32_t>, std::pair<uint32_t, uint32_t>> counts;

  void clear();
};

// Phases, in this order.
void plan_pieces(ModelWork& w, const PlanInputs& in);
// Inside the matching loop: the texture matrices and colours of matched piece `b` (old `o`).
void plan_scroll_and_colour(ModelWork& w, const PlanInputs& in, const VaskSmoothBlock& b, const VaskSmoothBlock& o,
                            const uint8_t* newBytes, const uint8_t* oldBytes, int32_t pass, ModelBlend& model);
void plan_warp(ModelWork& w, const PlanInputs& in);
void plan_two_step(ModelWork& w, const PlanInputs& in);
void plan_2d(ModelWork& w, const PlanInputs& in);
void plan_particles(ModelWork& w, const PlanInputs& in);
void plan_corners(ModelWork& w, const PlanInputs& in);
void close_model_log(ModelWork& w, const PlanInputs& in);
void add_model_counters(const ModelWork& w);

}  // namespace doredo::gfx::smooth_camera
