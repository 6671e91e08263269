// Tagged particles of the screen pass: each draw is first moved back by the movement of its
// vertices' centre; where both frames' vertex chunks pair corner by corner, the particle is
// blended by its corners instead, which also follows its turn and growth.
#include <algorithm>
#include <cmath>

#include "models.hpp"

namespace doredo::gfx::smooth_camera {
namespace {

// Two passes plan how the tagged particles of a step blend with the step before. plan_particles
// pairs blocks by particle and occurrence, builds a start matrix that shifts the new draw back to
// the old centre, and notes the particles it accepts in w.ptAccepted. plan_corners then tries to
// replace that shift by vertex blending for the accepted ones. It has to run after plan_particles,
// and after plan_2d, which clears the vertex pieces, sets w.chunksAdjacent and moves the older
// chunks into from2dChunks.
struct PK {
  uint32_t id, occ, ordinal;
  bool operator==(const PK&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const PK& k) {
    return H::combine(std::move(h), k.id, k.occ, k.ordinal);
  }
};

// A block counts here when it carries a particle tag and a valid centre, sits under its camera's
// own projection, and is not already tagged for a model, so the model and particle paths do not
// both claim it.
bool particle_block(const VaskSmoothBlock& b) {
  return b.particle != 0 && b.modelPObj == 0 && b.projIsCamera && b.particleAtValid;
}

// The view-space point of model-space `p` under the 3x4 matrix `m`.
Vec3d transform_point(const Mtx12& m, const Vec3d& p) {
  return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
          m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

Vec3d centre(const VaskSmoothBlock& b) { return {b.particleAt[0], b.particleAt[1], b.particleAt[2]}; }

// Why run [first, end) of particle chunks cannot pair with the step before's; moved tells
// whether any corner moved.
bool pair_run(const std::vector<VaskSmooth2DChunk>& chunks, const std::vector<uint8_t>& bytes, size_t first, size_t end,
              const absl::flat_hash_map<PK, uint32_t>& before, VertexPiece2D& piece, bool& moved, uint64_t& spanEnd,
              bool& contiguous) {
  // Fills `piece` as it goes, so on false the piece is half built and the caller has to drop it.
  // `moved` may also be set by then and means nothing without a true result.
  const PlanState& s = state();
  piece.spanStart = chunks[first].vtxOffset;
  uint64_t at = piece.spanStart;
  contiguous = true;
  moved = false;
  for (size_t k = first; k < end; ++k) {
    const VaskSmooth2DChunk& c = chunks[k];
    // A gap of up to 3 bytes between chunks is tolerated; an overlap or a larger gap is not. After
    // a chunk ending at byte 130, a start at 132 passes and one at 134 breaks the run.
    contiguous = contiguous && c.vtxOffset >= at && c.vtxOffset - at < 4;
    at = uint64_t{c.vtxOffset} + c.length;
    auto it = before.find(PK{c.id, c.occurrence, c.ordinal});
    // One chunk without a partner fails the whole run, so a particle is never half blended by
    // corners and half by matrix.
    if (it == before.end()) return false;
    const VaskSmooth2DChunk& o = s.from2dChunks[it->second];
    const VaskSmooth2DLayout& l = c.layout;
    const VaskSmooth2DLayout& m = o.layout;
    // Both layouts must agree and hold three components of four bytes, because the loop below
    // reads at 4 * axis. The zero test on vtxSize precedes the modulo, and the sums are widened to
    // 64 bits so that they cannot wrap past the buffer checks.
    if (c.length != o.length || c.variant != o.variant || l.vtxSize != m.vtxSize || l.posType != m.posType ||
        l.posCount != m.posCount || l.posFrac != m.posFrac || l.clrBytes != m.clrBytes || l.posBytes != m.posBytes ||
        l.posType != 4 || l.posCount != 3 || l.vtxSize == 0 || c.length % l.vtxSize != 0 ||
        uint64_t{l.posBytes} + l.clrBytes > l.vtxSize || l.posBytes < 12 ||
        uint64_t{c.bytesOffset} + c.length > bytes.size() ||
        uint64_t{o.bytesOffset} + o.length > s.from2dChunkBytes.size()) {
      return false;
    }
    const uint8_t* a = bytes.data() + c.bytesOffset;
    const uint8_t* b = s.from2dChunkBytes.data() + o.bytesOffset;
    const uint32_t head = l.posBytes + l.clrBytes;
    for (uint32_t v = 0; v < c.length; v += l.vtxSize) {
      if (!same_bits(a + v, b + v, head)) moved = true;
      // What follows position and colour in a vertex must match bit for bit. A change there means
      // another picture, which corner blending cannot bridge.
      if (!same_bits(a + v + head, b + v + head, l.vtxSize - head)) return false;
      for (uint32_t axis = 0; axis < 3; ++axis) {
        const double x = read_component(a + v + 4 * axis, 4, 0), y = read_component(b + v + 4 * axis, 4, 0);
        // A corner may move at most 64 units on an axis. The negated comparison rejects whatever
        // is not provably within the limit.
        if (!std::isfinite(x) || !std::isfinite(y) || !(std::fabs(x - y) <= 64.0)) return false;
      }
    }
    // The pair is this step's chunk index and the partner's index in from2dChunks.
    piece.chunks.emplace_back(static_cast<uint32_t>(k), static_cast<int32_t>(it->second));
  }
  spanEnd = at;
  return true;
}

}  // namespace

void plan_particles(ModelWork& w, const PlanInputs& in) {
  // Kept static so its storage is reused between plans. The values are indices into
  // in.previousBlocks and go stale with it, hence the clear on entry.
  static absl::flat_hash_map<std::pair<uint64_t, uint32_t>, uint32_t> particlesBefore;
  particlesBefore.clear();
  for (uint32_t i = 0; i < in.previousBlocks.size(); ++i) {
    const VaskSmoothBlock& b = in.previousBlocks[i];
    // try_emplace keeps the first block when several share a particle and occurrence.
    if (particle_block(b)) particlesBefore.try_emplace(std::pair{b.particle, b.particleOccurrence}, i);
  }
  PlanState& s = state();
  const std::vector<VaskSmoothBlock>& blocks = in.step.vaskBlocks;
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    const VaskSmoothBlock& b = blocks[i];
    if (!particle_block(b) || b.camera >= s.plan.size() || b.camera >= in.step.vaskCameras.size() ||
        in.step.vaskCameras[b.camera].renderPass != 0) {
      continue;
    }
    // Counted before the switch and history tests, so the total shows what was tagged even when
    // nothing is blended.
    ++w.n.particleTagged;
    if (switches().noParticles || !in.history) continue;
    // Relies on the order of the Cut values: those after Unchanged leave the particle at its
    // newest place.
    if (s.plan[b.camera].cut > Cut::Unchanged) {
      ++w.n.particleHeld;
      continue;
    }
    auto it = particlesBefore.find(std::pair{b.particle, b.particleOccurrence});
    if (it == particlesBefore.end()) {
      ++w.n.particleNew;
      continue;
    }
    const VaskSmoothBlock& o = in.previousBlocks[it->second];
    // The id is narrowed to 32 bits because the vertex chunks, which look it up in plan_corners,
    // carry a 32-bit id.
    const auto accepted = std::pair{static_cast<uint32_t>(b.particle), b.particleOccurrence};
    // Life may stay equal or run down between steps. A rise, say from 10 to 12, or a different
    // guard means that another particle now holds the slot.
    if (o.particleGuard != b.particleGuard || o.particleLife < b.particleLife) {
      ++w.n.particleReused;
      if (w.log.on && w.reusedLines < 4) {
        ++w.reusedLines;
        w.log.line("retrace %u particle %llx draw %u: guard %08x -> %08x, life %u -> %u: a reused slot", in.retrace,
                   static_cast<unsigned long long>(b.particle), b.particleOccurrence, o.particleGuard, b.particleGuard,
                   o.particleLife, b.particleLife);
      }
      continue;
    }
    const Vec3d now = centre(b), then = centre(o);
    const Vec3d d = then - now;
    if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) {
      // A centre at rest needs no matrix, but the particle is still accepted: it may turn or grow
      // in place, which plan_corners can blend.
      w.ptAccepted[accepted].push_back(i);
      continue;
    }
    // The size asked for reaches the end of the first normal matrix, so one check covers both
    // matrix loads from this block.
    const uint8_t* nb = block_data(in.step.vaskBlockBytes, b, uint64_t{b.projOffset} + NrmMtxAt + 48);
    if (nb == nullptr) continue;
    const Mtx12 m = load12(nb + b.projOffset + PosMtxAt);
    ModelBlend& model = s.models.add();
    model.reset();
    model.mask = 1;
    model.fromPos[0] = m;
    for (int r = 0; r < 3; ++r) {
      // The new translation is the matrix's linear part times d plus the old translation, so a
      // vertex p lands where p + d would. With an unrotated matrix, a centre now at x = 10 and
      // before at 7 gives d.x = -3, and the start draws it at 7.
      model.fromPos[0][r * 4 + 3] =
          static_cast<float>(m[r * 4] * d.x + m[r * 4 + 1] * d.y + m[r * 4 + 2] * d.z + m[r * 4 + 3]);
    }
    // A pure shift does not turn normals, so the new normal matrix serves as the start too.
    model.fromNrm[0] = load12(nb + b.projOffset + NrmMtxAt);
    const double worldMove = d.length();
    const double depth = std::fabs(transform_point(m, now).z);
    const double depthMax = std::max(0.001, depth);
    // Stays huge when the older block is too short to read. The locked test then cannot pass, and
    // the decision falls to jumped() alone.
    double relMove = 1e30;
    if (const uint8_t* ob = block_data(in.previousBytes, o, uint64_t{o.projOffset} + PosMtxAt + 48)) {
      relMove = (transform_point(m, now) - transform_point(load12(ob + o.projOffset + PosMtxAt), then)).length();
    }
    const bool relJump = relMove > 0.75 * depthMax;
    // A large move in the world with little move in view means the particle travels with the
    // camera. At depth 100, a world move of 60 with a view move of 10 passes (60 > 50, 10 < 15);
    // with a view move of 20 it does not.
    if (worldMove > 0.5 * depthMax && relMove < 0.25 * worldMove) {
      // The model was added before the verdict, so it has to be given back here, or later indices
      // would count an unused entry.
      s.models.drop_last();
      s.blockLocked[i] = 1;
      ++w.n.particleLocked;
    } else if (jumped(model.fromPos[0].data(), m.data(), depth, nullptr) && relJump) {
      // A jumped particle is not entered in ptAccepted either, so plan_corners leaves it at its
      // newest place.
      s.models.drop_last();
      ++w.n.particleJumped;
    } else {
      s.blockModel[i] = static_cast<int32_t>(s.models.size() - 1);
      ++w.n.particleBlended;
      w.ptAccepted[accepted].push_back(i);
    }
  }
  if (w.log.on) {
    w.log.line(
        "retrace %u particles: blocks %llu, blended %llu, new %llu, reused slot %llu, jumped %llu, held %llu, "
        "locked to the camera %llu",
        in.retrace, static_cast<unsigned long long>(w.n.particleTagged),
        static_cast<unsigned long long>(w.n.particleBlended), static_cast<unsigned long long>(w.n.particleNew),
        static_cast<unsigned long long>(w.n.particleReused), static_cast<unsigned long long>(w.n.particleJumped),
        static_cast<unsigned long long>(w.n.particleHeld), static_cast<unsigned long long>(w.n.particleLocked));
  }
}

void plan_corners(ModelWork& w, const PlanInputs& in) {
  if (switches().noCorners || !w.chunksAdjacent || w.ptAccepted.empty()) return;
  PlanState& s = state();
  static absl::flat_hash_map<PK, uint32_t> before;
  before.clear();
  for (uint32_t i = 0; i < s.from2dChunks.size(); ++i) {
    const VaskSmooth2DChunk& c = s.from2dChunks[i];
    if (c.kind == detail::VaskParticleChunkKind) before.try_emplace(PK{c.id, c.occurrence, c.ordinal}, i);
  }
  const std::vector<VaskSmooth2DChunk>& chunks = in.step.vask2dChunks;
  // Groups neighbouring chunks of one particle draw into a run [first, j). The index advances to j
  // before the tests, so `continue` cannot loop on the same run.
  for (size_t i = 0; i < chunks.size();) {
    size_t j = i + 1;
    while (j < chunks.size() && chunks[j].kind == chunks[i].kind && chunks[j].id == chunks[i].id &&
           chunks[j].occurrence == chunks[i].occurrence) {
      ++j;
    }
    const size_t first = i;
    i = j;
    const VaskSmooth2DChunk& c = chunks[first];
    if (c.kind != detail::VaskParticleChunkKind) continue;
    auto accepted = w.ptAccepted.find(std::pair{c.id, c.occurrence});
    if (accepted == w.ptAccepted.end()) continue;
    VertexPiece2D& piece = add_vertex_piece();
    bool moved = false, contiguous = true;
    uint64_t spanEnd = 0;
    const bool paired = pair_run(chunks, in.step.vask2dChunkBytes, first, j, before, piece, moved, spanEnd, contiguous);
    // A run without movement is dropped but not counted as kept, since there was nothing to blend.
    // In both cases blockModel is left alone and the centre shift, if there is one, still applies.
    if (!paired || (moved && !contiguous) || !moved || spanEnd > UINT32_MAX) {
      if (!paired || (moved && !contiguous)) ++w.n.cornerKept;
      s.vtx2d.drop_last();
      continue;
    }
    // The matrix shift is withdrawn once the corners are blended; with both, the movement would be
    // applied twice.
    for (uint32_t block : accepted->second) s.blockModel[block] = -1;
    ++w.n.cornerParticles;
    w.n.cornerDraws += j - first;
    piece.spanEnd = static_cast<uint32_t>(spanEnd);
  }
  if (w.log.on && (w.n.cornerKept != 0 || w.n.cornerParticles != 0)) {
    w.log.line(
        "retrace %u particle corners: %llu particles (%llu draws) blended by their corners, %llu kept to item "
        "(a)",
        in.retrace, static_cast<unsigned long long>(w.n.cornerParticles),
        static_cast<unsigned long long>(w.n.cornerDraws), static_cast<unsigned long long>(w.n.cornerKept));
  }
}

}  // namespace doredo::gfx::smooth_camera
