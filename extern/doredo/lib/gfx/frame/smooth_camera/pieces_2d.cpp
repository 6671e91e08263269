// Tagged 2D pieces: value bars drawn at the blended value (scaled about their left end), and
// pieces drawn as raw vertices, whose slot matrix or whose vertex positions move between two
// consecutive frames. The step's vertex chunks are kept for the next plan.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "models.hpp"

namespace doredo::gfx::smooth_camera {
namespace {

// Pairs the tagged 2D pieces of a step with those of the step before and records what can blend.
// The sign of the kind chooses the path: positive kinds are bars blended by value, negative ones
// have their slot matrix blended, and vertex chunks are compared vertex by vertex. plan_2d clears
// the results, runs the three planners and then rotates the chunk storage, so the planners see the
// older chunks in prev2dChunks while later users find them in from2dChunks. Whatever fails a test
// gets no entry and is shown as newest.
struct K2 {
  uint32_t kind, id, occ;
  bool operator==(const K2&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const K2& k) {
    return H::combine(std::move(h), k.kind, k.id, k.occ);
  }
};
// Extends the piece key by a position within the piece: the block index for matrices, the chunk
// ordinal for vertices.
struct KV {
  uint32_t kind, id, occ, ordinal;
  bool operator==(const KV&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const KV& k) {
    return H::combine(std::move(h), k.kind, k.id, k.occ, k.ordinal);
  }
};

int32_t signed_kind(uint32_t kind) { return static_cast<int32_t>(kind); }
// The mask ignores bits 1 and 3 and everything above the low 16 bits, so the low halves 0x535,
// 0x537, 0x53D and 0x53F match.
bool exp_bar(uint32_t kind) { return (kind & 0xFFF5u) == 0x535u; }

// Unlike the matrix and vertex planners, this needs history but not consecutive frame numbers.
void plan_values(ModelWork& w, const PlanInputs& in) {
  static absl::flat_hash_map<K2, uint32_t> before2d;
  before2d.clear();
  for (uint32_t i = 0; i < in.previousBlocks.size(); ++i) {
    const VaskSmoothBlock& b = in.previousBlocks[i];
    if (signed_kind(b.piece2dKind) > 0 && b.piece2dXValid) {
      before2d.try_emplace(K2{b.piece2dKind, b.piece2dId, b.piece2dOccurrence}, i);
    }
  }
  PlanState& s = state();
  const std::vector<VaskSmoothBlock>& blocks = in.step.vaskBlocks;
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    const VaskSmoothBlock& b = blocks[i];
    // Zero means no 2D tag here, and negative kinds belong to plan_matrices.
    if (signed_kind(b.piece2dKind) <= 0) continue;
    if (!b.piece2dXValid) {
      ++w.n.p2NoSpan;
      continue;
    }
    ++w.n.p2Tagged;
    auto it = before2d.find(K2{b.piece2dKind, b.piece2dId, b.piece2dOccurrence});
    if (it == before2d.end() || !in.history) {
      ++w.n.p2New;
      continue;
    }
    const VaskSmoothBlock& o = in.previousBlocks[it->second];
    // A different variant or left end means that the bar now shows something else. For the kinds
    // of exp_bar a falling value counts as such a change too: 90 to 10 is shown at once instead of
    // running backwards.
    if (b.piece2dVariant != o.piece2dVariant || b.piece2dMinX != o.piece2dMinX || std::isnan(b.piece2dMinX) ||
        std::isnan(o.piece2dMinX) || (exp_bar(b.piece2dKind) && b.piece2dValue < o.piece2dValue)) {
      ++w.n.p2Swapped;
      continue;
    }
    if (b.piece2dValue == o.piece2dValue) continue;
    // The comparisons are negated so that NaN fails them. A bar may grow from 0 to 40, but one
    // that drops from 40 to 0 gets no entry and shows its new state directly.
    if (!(b.piece2dValue > 0.0f) || !(o.piece2dValue >= 0.0f) || b.piece2dSlot > 9 ||
        block_data(in.step.vaskBlockBytes, b, uint64_t{b.projOffset} + TexMtxAt) == nullptr) {
      continue;
    }
    // The index is taken before push_back, when the size still equals the position of the entry
    // about to be added.
    s.block2d[i] = static_cast<int32_t>(s.pieces2d.size());
    s.pieces2d.push_back({o.piece2dValue, b.piece2dValue, b.piece2dMinX, b.piece2dSlot});
    ++w.n.p2Blended;
    if (w.log.on) {
      w.log.line("retrace %u 2D piece kind %x id %08x draw %u: %.0f -> %.0f (left end %.1f, slot %u)", in.retrace,
                 b.piece2dKind, b.piece2dId, b.piece2dOccurrence, o.piece2dValue, b.piece2dValue, b.piece2dMinX,
                 b.piece2dSlot);
    }
  }
}

// Counts, for the log, the regions of two blocks of one piece that differ apart from the
// slot's own matrix.
void count_block_diff(const uint8_t* a, const uint8_t* b, uint32_t bytes, uint32_t projOffset, uint32_t slot,
                      uint32_t (&regions)[5]) {
  // The slot's own 48 bytes are left out because they are expected to move. Slot 2 skips bytes 96
  // to 143 of the position matrices.
  const uint64_t mineAt = uint64_t{projOffset} + PosMtxAt + 48 * slot, mineEnd = mineAt + 48;
  // Six bounds make five regions, in the order the log line of plan_vertex_pieces names them.
  const uint64_t bounds[6] = {0,
                              uint64_t{projOffset} + PosMtxAt,
                              uint64_t{projOffset} + TexMtxAt,
                              uint64_t{projOffset} + NrmMtxAt,
                              uint64_t{projOffset} + ModelBlockEnd,
                              bytes};
  for (int r = 0; r < 5; ++r) {
    // Clipping to the block's size keeps a short block from being read past its end; regions
    // beyond it come out empty.
    const uint64_t end = std::min<uint64_t>(bounds[r + 1], bytes);
    for (uint64_t at = bounds[r]; at + 4 <= end; at += 4) {
      if (at >= mineAt && at < mineEnd) continue;
      if (!same_bits(a + at, b + at, 4)) {
        ++regions[r];
        // One difference is enough: a region adds at most 1 per block, so the totals count blocks
        // and not words.
        break;
      }
    }
  }
}

// Blends one slot matrix per block. The older matrix is stored by value, so the entry does not
// depend on the previous bytes staying alive.
void plan_matrices(ModelWork& w, const PlanInputs& in, uint32_t (&blockDiff)[5]) {
  if (!w.chunksAdjacent) return;
  static absl::flat_hash_map<KV, uint32_t> beforeBlocks;
  beforeBlocks.clear();
  for (uint32_t i = 0; i < in.previousBlocks.size(); ++i) {
    const VaskSmoothBlock& b = in.previousBlocks[i];
    if (signed_kind(b.piece2dKind) < 0) {
      beforeBlocks.try_emplace(KV{b.piece2dKind, b.piece2dId, b.piece2dOccurrence, b.piece2dBlockIndex}, i);
    }
  }
  if (beforeBlocks.empty()) return;
  PlanState& s = state();
  const std::vector<VaskSmoothBlock>& blocks = in.step.vaskBlocks;
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    const VaskSmoothBlock& b = blocks[i];
    if (signed_kind(b.piece2dKind) >= 0) continue;
    auto it = beforeBlocks.find(KV{b.piece2dKind, b.piece2dId, b.piece2dOccurrence, b.piece2dBlockIndex});
    if (it == beforeBlocks.end()) continue;
    const VaskSmoothBlock& o = in.previousBlocks[it->second];
    const uint32_t slot = b.piece2dSlot;
    // Slot and projection offset must agree because a single offset is used below to read the
    // matrix from both blocks.
    if (slot > 9 || slot != o.piece2dSlot || b.projOffset != o.projOffset) continue;
    const uint64_t need = uint64_t{b.projOffset} + 48 * slot + 112;
    const uint8_t* nb = block_data(in.step.vaskBlockBytes, b, need);
    const uint8_t* ob = block_data(in.previousBytes, o, need);
    if (nb == nullptr || ob == nullptr) continue;
    // Serves the log alone. Equal sizes are required because the comparison walks both blocks with
    // one length.
    if (w.log.on && b.bytes == o.bytes) count_block_diff(nb, ob, b.bytes, b.projOffset, slot, blockDiff);
    const uint32_t at = b.projOffset + PosMtxAt + 48 * slot;
    const Mtx12 mNew = load12(nb + at), mOld = load12(ob + at);
    if (same_bits(mNew.data(), mOld.data(), 48)) continue;
    // Elements 3 and 7 are the x and y translation. A step of more than 64 on either, such as 100
    // to 170, is taken as a jump and not blended; NaN fails the test as well.
    if (!(std::fabs(static_cast<double>(mNew[3]) - mOld[3]) <= 64.0) ||
        !(std::fabs(static_cast<double>(mNew[7]) - mOld[7]) <= 64.0)) {
      continue;
    }
    s.block2dMtx[i] = static_cast<int32_t>(s.mtx2d.size());
    s.mtx2d.push_back({slot, mOld});
    ++w.n.p2MtxBlocks;
  }
}

// Why chunk `c` of the step cannot blend from `o` of the step before (0: it can); `changed`
// tells whether its positions or colours moved.
int chunk_reason(const VaskSmooth2DChunk& c, const std::vector<uint8_t>& cBytes, const VaskSmooth2DChunk& o,
                 const std::vector<uint8_t>& oBytes, bool& changed) {
  // Reset first, so the caller gets a defined value on the early return below. It may be true
  // together with a non-zero reason, so the reason has to be tested first.
  changed = false;
  const VaskSmooth2DLayout& l = c.layout;
  const VaskSmooth2DLayout& m = o.layout;
  const bool sameLayout = l.vtxSize == m.vtxSize && l.posType == m.posType && l.posCount == m.posCount &&
                          l.posFrac == m.posFrac && l.clrBytes == m.clrBytes && l.posBytes == m.posBytes;
  // The order of the tests matters: posCount and vtxSize are checked for zero before they divide.
  // The offset sums are 64 bits wide so that a large offset cannot wrap and pass.
  if (c.length != o.length || !sameLayout || c.variant != o.variant || l.posCount == 0 || l.vtxSize == 0 ||
      c.length % l.vtxSize != 0 || uint64_t{l.posBytes} + l.clrBytes > l.vtxSize ||
      l.posBytes / l.posCount < component_bytes(l.posType) || uint64_t{c.bytesOffset} + c.length > cBytes.size() ||
      uint64_t{o.bytesOffset} + o.length > oBytes.size()) {
    return 1;
  }
  const uint8_t* a = cBytes.data() + c.bytesOffset;
  const uint8_t* b = oBytes.data() + o.bytesOffset;
  const uint32_t head = l.posBytes + l.clrBytes;
  const uint32_t compSize = l.posBytes / l.posCount;
  // Jumps are judged on the first two axes at most; a third component may change by any amount.
  const uint32_t axes = std::min<uint32_t>(l.posCount, 2);
  for (uint32_t v = 0; v < c.length; v += l.vtxSize) {
    if (!same_bits(a + v, b + v, head)) changed = true;
    // Bytes after position and colour must be identical, otherwise the chunk shows a different
    // picture.
    if (!same_bits(a + v + head, b + v + head, l.vtxSize - head)) return 2;
    for (uint32_t k = 0; k < axes; ++k) {
      const double x = read_component(a + v + k * compSize, l.posType, l.posFrac);
      const double y = read_component(b + v + k * compSize, l.posType, l.posFrac);
      if (!(std::fabs(x - y) <= 64.0)) return 3;
    }
  }
  return 0;
}

// Must run before plan_2d swaps the chunk storage, since prev2dChunks still holds the step before
// at this point.
void plan_vertex_pieces(ModelWork& w, const PlanInputs& in, const uint32_t (&blockDiff)[5]) {
  PlanState& s = state();
  uint32_t snapWhy[4] = {};
  uint32_t countChanged = 0;
  static std::map<uint32_t, uint32_t> snapKinds;
  snapKinds.clear();
  if (w.chunksAdjacent && !s.prev2dChunks.empty()) {
    static absl::flat_hash_map<KV, uint32_t> beforeChunks;
    static absl::flat_hash_map<K2, uint32_t> beforeCounts;
    beforeChunks.clear();
    beforeCounts.clear();
    for (uint32_t i = 0; i < s.prev2dChunks.size(); ++i) {
      const VaskSmooth2DChunk& c = s.prev2dChunks[i];
      beforeChunks.try_emplace(KV{c.kind, c.id, c.occurrence, c.ordinal}, i);
      // Chunks are counted per piece so that a piece drawn with another number of draws can be
      // told apart: with three before and four now, ordinals no longer mean the same part, and
      // none gets a partner.
      ++beforeCounts[K2{c.kind, c.id, c.occurrence}];
    }
    const std::vector<VaskSmooth2DChunk>& chunks = in.step.vask2dChunks;
    for (size_t i = 0; i < chunks.size();) {
      size_t j = i + 1;
      while (j < chunks.size() && chunks[j].kind == chunks[i].kind && chunks[j].id == chunks[i].id &&
             chunks[j].occurrence == chunks[i].occurrence) {
        ++j;
      }
      const size_t runStart = i;
      i = j;
      const VaskSmooth2DChunk& first = chunks[runStart];
      // Particle runs are left to plan_corners, which has its own rules for accepting them.
      if (first.kind == detail::VaskParticleChunkKind) continue;
      auto counted = beforeCounts.find(K2{first.kind, first.id, first.occurrence});
      const bool sameCount = counted != beforeCounts.end() && counted->second == j - runStart;
      if (counted != beforeCounts.end() && !sameCount) {
        ++countChanged;
        snapKinds[first.kind & 0xFFFFFF] += static_cast<uint32_t>(j - runStart);
      }
      VertexPiece2D& piece = add_vertex_piece();
      piece.spanStart = first.vtxOffset;
      uint64_t end = first.vtxOffset;
      bool contiguous = true, moved = false;
      for (size_t k = runStart; k < j; ++k) {
        const VaskSmooth2DChunk& c = chunks[k];
        // A chunk may start up to 3 bytes after the end of the one before it. A larger gap or an
        // overlap makes the run unfit for one span.
        contiguous = contiguous && c.vtxOffset >= end && c.vtxOffset - end < 4;
        end = uint64_t{c.vtxOffset} + c.length;
        // -1 marks a chunk without a blend partner. That covers unchanged chunks as well as those
        // that failed a test.
        int32_t partner = -1;
        if (sameCount) {
          if (auto o = beforeChunks.find(KV{c.kind, c.id, c.occurrence, c.ordinal}); o != beforeChunks.end()) {
            bool changed = false;
            const int reason =
                chunk_reason(c, in.step.vask2dChunkBytes, s.prev2dChunks[o->second], s.prev2dChunkBytes, changed);
            if (reason != 0) {
              ++snapWhy[reason];
              ++w.n.p2VtxSnapped;
              ++snapKinds[c.kind & 0xFFFFFF];
            } else if (changed) {
              partner = static_cast<int32_t>(o->second);
              ++w.n.p2VtxDraws;
              moved = true;
            }
          }
        }
        // Chunks without a partner are entered too, so the piece describes its whole span and not
        // just the moving parts.
        piece.chunks.emplace_back(static_cast<uint32_t>(k), partner);
      }
      // `end` is kept in 64 bits until here, so a run reaching past the 32-bit range is dropped
      // instead of wrapping.
      if (moved && contiguous && end <= UINT32_MAX) {
        piece.spanEnd = static_cast<uint32_t>(end);
      } else {
        s.vtx2d.drop_last();  // not kept: the slot goes back
      }
    }
  }
  const bool logged = !s.vtx2d.empty() || !s.mtx2d.empty() || w.n.p2VtxSnapped != 0 || countChanged != 0 ||
                      std::any_of(std::begin(blockDiff), std::end(blockDiff), [](uint32_t d) { return d != 0; });
  if (w.log.on && logged) {
    std::string byPiece;
    for (const auto& [kind, count] : snapKinds) {
      char item[32];
      // The masked kind takes at most six hex digits and the count ten decimal ones; with the
      // space and the colon that is 18 characters, which fits the 32.
      std::snprintf(item, sizeof item, " %x:%u", kind, count);
      byPiece += item;
    }
    w.log.line(
        "retrace %u 2D vertex pieces %zu (draws blended %llu, shown newest %llu: size or layout %u, picture %u, "
        "jump %u, pieces whose draw count changed %u; by piece%s), matrices blended %zu; blocks changed "
        "elsewhere: projection %u, other slots %u, texture matrices %u, normal matrices %u, colours and the "
        "rest %u",
        in.retrace, s.vtx2d.size(), static_cast<unsigned long long>(w.n.p2VtxDraws),
        static_cast<unsigned long long>(w.n.p2VtxSnapped), snapWhy[1], snapWhy[2], snapWhy[3], countChanged,
        byPiece.c_str(), s.mtx2d.size(), blockDiff[0], blockDiff[1], blockDiff[2], blockDiff[3], blockDiff[4]);
  }
}

}  // namespace

// The storage behind add() is reused, so a piece can come back with its old contents; both span
// ends and the chunk list are reset here. Callers that reject the piece return it with drop_last
// before adding another.
VertexPiece2D& add_vertex_piece() {
  VertexPiece2D& piece = state().vtx2d.add();
  piece.spanStart = piece.spanEnd = 0;
  piece.chunks.clear();
  return piece;
}

void plan_2d(ModelWork& w, const PlanInputs& in) {
  PlanState& s = state();
  // block2d and block2dMtx run parallel to the step's blocks, with -1 for a block without an
  // entry.
  const size_t n = in.step.vaskBlocks.size();
  s.pieces2d.clear();
  s.block2d.assign(n, -1);
  s.mtx2d.clear();
  s.block2dMtx.assign(n, -1);
  s.vtx2d.clear();
  // Vertex and matrix blending need directly consecutive frames: kept chunks of frame 41 serve
  // frame 42 but not 43. This has to be read before prev2dFrame is overwritten below.
  w.chunksAdjacent = in.history && s.prev2dValid && in.step.frameIndex == s.prev2dFrame + 1;
  plan_values(w, in);
  uint32_t blockDiff[5] = {};
  plan_matrices(w, in, blockDiff);
  plan_vertex_pieces(w, in, blockDiff);
  // The chunks of the step before become the partners' side; this step's are kept for the next.
  std::swap(s.from2dChunks, s.prev2dChunks);
  // Swapping keeps the partner indices stored in the pieces valid, because the same vectors now go
  // by the from2d names. It also hands the oldest storage over to be refilled.
  std::swap(s.from2dChunkBytes, s.prev2dChunkBytes);
  s.prev2dChunks.assign(in.step.vask2dChunks.begin(), in.step.vask2dChunks.end());
  s.prev2dChunkBytes.assign(in.step.vask2dChunkBytes.begin(), in.step.vask2dChunkBytes.end());
  // Set even when this step had no history, so the following frame can already pair with it.
  s.prev2dValid = true;
  s.prev2dFrame = in.step.frameIndex;
}

}  // namespace doredo::gfx::smooth_camera
