// One picture between two steps: blended copies of the uniform blocks the plans mark, in
// aligned slots of the blend buffer (one queue write), and blended vertex pieces behind the
// step's own vertices (another), with the sorted tables through which the replay's draws find
// them. The step's own records are never changed.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/shader_info.hpp"
#include "planner.hpp"

namespace doredo::gfx::smooth_camera {
namespace {

struct Aim {
  bool on = false;
  std::array<float, 16> camProj{};
};

uint64_t round_up(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }

Mat4d rigid_inverse4(const std::array<float, 12>& view) {
  const Aff inv = rigid_inverse(aff_from_floats(view.data()));
  Mat4d m{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = inv[r][c];
  }
  m[3][3] = 1.0;
  return m;
}

bool aim_camera(const Planned& p, double f, Aim& aim) {
  Vec3d up = lerp(p.from.up, p.to.up, f);
  const double upLength = up.length();
  if (!(upLength >= 1e-9)) return false;
  const Vec3d eye = lerp(p.from.eye, p.to.eye, f);
  const Vec3d target = lerp(p.from.target, p.to.target, f);
  Mat4d view;
  if (!look_at(eye, target, up * (1.0 / upLength), view)) return false;
  const Mat4d a = mul(view, rigid_inverse4(p.toView));
  Mat4d proj{};
  for (int i = 0; i < 16; ++i) {
    proj[i / 4][i % 4] = static_cast<double>(p.fromProj[i]) + (static_cast<double>(p.toProj[i]) - p.fromProj[i]) * f;
  }
  const Mat4d aimed = mul(proj, a);
  gx::Mat4x4 m;
  gx::Vec4* rows[4] = {&m.m0, &m.m1, &m.m2, &m.m3};
  for (int r = 0; r < 4; ++r) {
    *rows[r] = {static_cast<float>(aimed[r][0]), static_cast<float>(aimed[r][1]), static_cast<float>(aimed[r][2]),
                static_cast<float>(aimed[r][3])};
  }
  const gx::Mat4x4 shaders = gx::uniform_projection(m);
  std::memcpy(aim.camProj.data(), &shaders, sizeof aim.camProj);
  aim.on = true;
  return true;
}

// The bytes a block must hold for `m`'s blends of its matrices.
uint64_t model_need(const VaskSmoothBlock& b, const ModelBlend& m) {
  uint64_t need = uint64_t{b.projOffset} + 64;
  if (m.mask != 0) need = uint64_t{b.projOffset} + NrmMtxAt + 48 * (32 - std::countl_zero(m.mask & 0x3FF));
  if ((m.mask & 1u) != 0 && (b.texPosMask != 0 || b.texNrmMask != 0)) {
    need = std::max(need, uint64_t{b.projOffset} + NrmMtxAt + 48);
  }
  if (m.uvMtxMask != 0)
    need = std::max(need, uint64_t{b.projOffset} + TexMtxAt + 48 * (32 - std::countl_zero(m.uvMtxMask & 0x3FF)));
  return need;
}

struct Writes {
  uint32_t model = 0, twoD = 0, vertexPieces = 0, loose = 0, looseSame = 0, looseTagged = 0, overflow = 0;
};

// Room for a copy of `b` in the patch, its bytes copied in: its offset, or false when the
// buffer is full. (An offset, as the bytes move while the picture grows.)
bool write_block(Patch& patch, const VaskSmoothBlock& b, const uint8_t* data, Writes& n, uint32_t& offset) {
  const uint64_t at = round_up(patch.bytes.size(), patch.align);
  const uint64_t slot = round_up(std::max(b.size, b.bytes), patch.align);
  if (at + slot > BlendBlockLimit) {
    ++n.overflow;
    return false;
  }
  const size_t end = patch.bytes.size();
  patch.bytes.grow_to(at + slot);
  uint8_t* copy = patch.bytes.data() + at;
  std::memset(patch.bytes.data() + end, 0, at - end);
  std::memcpy(copy, data, b.bytes);
  std::memset(copy + b.bytes, 0, slot - b.bytes);
  patch.map.emplace_back(b.uniformOffset, static_cast<uint32_t>(at));
  offset = static_cast<uint32_t>(at);
  return true;
}

void store12(uint8_t* p, const float* m) { std::memcpy(p, m, 48); }

void blend_value_piece(uint8_t* copy, const VaskSmoothBlock& b, const Piece2DBlend& piece, double f) {
  uint8_t* at = copy + b.projOffset + PosMtxAt + 48 * piece.slot;
  Mtx12 m = load12(at);
  const double k = (piece.from + (static_cast<double>(piece.to) - piece.from) * f) / piece.to;
  for (int r = 0; r < 3; ++r) {
    const double c0 = m[r * 4];
    m[r * 4] = static_cast<float>(k * c0);
    m[r * 4 + 3] = static_cast<float>(m[r * 4 + 3] + piece.x0 * (1.0 - k) * c0);
  }
  store12(at, m.data());
}

void lerp_floats(uint8_t* at, const float* from, size_t count, double t) {
  for (size_t e = 0; e < count; ++e) {
    const float now = load_f(at + 4 * e);
    const float v = static_cast<float>(from[e] + (static_cast<double>(now) - from[e]) * t);
    std::memcpy(at + 4 * e, &v, 4);
  }
}

// Blends the model parts of a written block; true when its texture matrices followed it.
// `from` holds, for each slot of the mask, its position and then its normal matrix to start
// from. The matrices of the mask are read from the step's own bytes, `recorded`: the copy may
// still hold the picture before's blend of them, which this one overwrites. The masks, counts
// and fraction of `m` are read from `h`, their copy.
bool blend_model(uint8_t* copy, const uint8_t* recorded, const VaskSmoothBlock& b, const ModelBlend& m,
                 const KeptPicture::Blend& h, double f, const KeptPicture::Matrix* from) {
  const double mf = std::clamp(h.fScale * f + h.fBias, 0.0, 1.0);
  const uint32_t p = b.projOffset;
  const Mtx12 pos0New = load12(recorded + p + PosMtxAt), nrm0New = load12(recorded + p + NrmMtxAt);
  for (int s = 0; s < PnSlots; ++s) {
    if ((h.mask & (1u << s)) == 0) continue;
    for (uint32_t base : {PosMtxAt, NrmMtxAt}) {
      uint8_t* at = copy + p + base + 48 * s;
      const Mtx12 now = load12(recorded + p + base + 48 * s);
      Mtx12 out;
      blend_matrix(from->from.data(), now.data(), from->fromLengths, from->toLengths, mf, out.data());
      ++from;
      store12(at, out.data());
    }
  }
  if (h.texMask != 0 && b.postMtxOffset != 0 && uint64_t{b.postMtxOffset} + 960 <= b.bytes) {
    for (int k = 0; k < PtSlots; ++k) {
      if ((h.texMask & (1u << k)) != 0) lerp_floats(copy + b.postMtxOffset + 48 * k, m.fromTex[k].data(), 12, mf);
    }
  }
  if (h.colorFloats > 0 && uint64_t{b.colorAt} + 4ull * h.colorFloats <= b.bytes) {
    for (uint32_t k = 0; k < h.colorFloats; ++k) {
      uint8_t* at = copy + b.colorAt + 4 * k;
      if (!same_bits(at, &m.fromColor[k], 4)) lerp_floats(at, &m.fromColor[k], 1, mf);
    }
  }
  bool followed = false;
  if ((b.texPosMask != 0 || b.texNrmMask != 0) && (h.mask & 1u) != 0 && b.modelSlots <= 1) {
    Aff mInv, nInv;
    if (aff_inverse(aff_from_floats(pos0New.data()), mInv) && aff_inverse(aff_from_floats(nrm0New.data()), nInv)) {
      const Aff dPos = aff_mul(mInv, aff_from_floats(load12(copy + p + PosMtxAt).data()));
      const Aff dNrm = aff_mul_rot(nInv, aff_from_floats(load12(copy + p + NrmMtxAt).data()));
      for (int k = 0; k < PnSlots; ++k) {
        const uint32_t bit = 1u << k;
        uint8_t* at = copy + p + TexMtxAt + 48 * k;
        if ((b.texPosMask & bit) != 0) {
          store12(at, aff_to_floats(aff_mul(aff_from_floats(load12(at).data()), dPos)).data());
        } else if ((b.texNrmMask & bit) != 0) {
          store12(at, aff_to_floats(aff_mul_rot(aff_from_floats(load12(at).data()), dNrm)).data());
        }
      }
      followed = true;
    }
  }
  for (int k = 0; k < PnSlots; ++k) {
    if ((h.uvMtxMask & (1u << k)) != 0) lerp_floats(copy + p + TexMtxAt + 48 * k, m.fromUvMtx[k].data(), 12, mf);
  }
  if (h.indBlend && b.indAt != 0 && uint64_t{b.indAt} + 96 <= b.bytes)
    lerp_floats(copy + b.indAt, m.fromInd.data(), 24, mf);
  return followed;
}

void write_vertex_pieces(const FramePacket& step, const PlanState& s, Patch& patch, double f, Writes& n) {
  const bool spilled = step.spill[static_cast<size_t>(detail::SpillKind::Verts)].spilled;
  patch.vbase = round_up(step.stats.lastVertSize, 256);
  for (size_t i = 0; i < s.vtx2d.size(); ++i) {
    const VertexPiece2D& piece = s.vtx2d[i];
    const uint64_t at = round_up(patch.vbytes.size(), 4);
    const uint64_t span = piece.spanEnd - piece.spanStart;
    // Past a spill the step's draws read their vertices from an overflow buffer, which a
    // redirected start would miss.
    if (spilled || piece.spanEnd < piece.spanStart || patch.vbase + at + span > VertexAreaEnd) {
      ++n.overflow;
      continue;
    }
    patch.vbytes.resize(at + span);
    bool whole = true;
    for (const auto& [index, before] : piece.chunks) {
      const VaskSmooth2DChunk& c = step.vask2dChunks[index];
      if (c.vtxOffset < piece.spanStart || uint64_t{c.vtxOffset} + c.length > piece.spanEnd ||
          uint64_t{c.bytesOffset} + c.length > step.vask2dChunkBytes.size()) {
        whole = false;
        break;
      }
      uint8_t* dst = patch.vbytes.data() + at + (c.vtxOffset - piece.spanStart);
      const uint8_t* to = step.vask2dChunkBytes.data() + c.bytesOffset;
      std::memcpy(dst, to, c.length);
      if (before >= 0 && static_cast<size_t>(before) < s.from2dChunks.size()) {
        const VaskSmooth2DChunk& o = s.from2dChunks[static_cast<size_t>(before)];
        if (o.length == c.length && uint64_t{o.bytesOffset} + o.length <= s.from2dChunkBytes.size()) {
          blend_vertices(dst, s.from2dChunkBytes.data() + o.bytesOffset, to, c.length, c.layout, f);
        }
      }
    }
    if (!whole) {
      patch.vbytes.resize(at);
      continue;
    }
    for (const auto& [index, before] : piece.chunks) {
      const uint32_t v = step.vask2dChunks[index].vtxOffset;
      patch.vmap.emplace_back(v, static_cast<uint32_t>(patch.vbase + at + (v - piece.spanStart)));
    }
    ++n.vertexPieces;
  }
  if (patch.vbytes.empty()) return;
  // A queue write's length must be a multiple of 4; the bound and the base are multiples of
  // 256, so the padding stays inside the vertex area.
  patch.vbytes.resize(round_up(patch.vbytes.size(), 4));
  blend_device().write_vertices(patch.vbase, patch.vbytes.data(), patch.vbytes.size());
  std::sort(patch.vmap.begin(), patch.vmap.end());
}

// Adds the range [at, at + length) of block `b`, as far as the block's bytes reach.
void add_range(KeptPicture& kept, const VaskSmoothBlock& b, uint64_t at, uint64_t length) {
  if (at >= b.bytes) return;
  kept.ranges.emplace_back(static_cast<uint32_t>(at), static_cast<uint32_t>(std::min<uint64_t>(length, b.bytes - at)));
}

// The ranges of a block copy that the blends of `m` write over what they read there. Not
// among them: the projection, which a picture either aims or leaves as copied, and the
// position and normal matrices of the mask, which every picture blends from the step's own.
void model_ranges(KeptPicture& kept, const VaskSmoothBlock& b, const ModelBlend& m) {
  const uint32_t p = b.projOffset;
  if (m.texMask != 0 && b.postMtxOffset != 0) add_range(kept, b, b.postMtxOffset, 960);
  if (m.colorFloats > 0) add_range(kept, b, b.colorAt, 4ull * m.colorFloats);
  if (m.uvMtxMask != 0 || b.texPosMask != 0 || b.texNrmMask != 0) add_range(kept, b, uint64_t{p} + TexMtxAt, 480);
  if (m.indBlend && b.indAt != 0) add_range(kept, b, b.indAt, 96);
}

// The matrices blend_model starts from, with the axis lengths it asks for, from the plan's
// matrices and the step's own.
void model_matrices(KeptPicture& kept, const VaskSmoothBlock& b, const uint8_t* data, const ModelBlend& m) {
  for (int s = 0; s < PnSlots; ++s) {
    if ((m.mask & (1u << s)) == 0) continue;
    for (uint32_t base : {PosMtxAt, NrmMtxAt}) {
      KeptPicture::Matrix& k = kept.matrices.emplace_back();
      k.from = base == PosMtxAt ? m.fromPos[s] : m.fromNrm[s];
      const Mtx12 to = load12(data + b.projOffset + base + 48 * s);
      for (int c = 0; c < 3; ++c) k.fromLengths[c] = column_length(k.from.data(), c);
      for (int c = 0; c < 3; ++c) k.toLengths[c] = column_length(to.data(), c);
    }
  }
}

// Blends the picture into the copy of one block.
void blend_slot(const FramePacket& step, const PlanState& s, const std::vector<Aim>& aims, const KeptPicture& kept,
                Patch& patch, const KeptPicture::Slot& slot, double f) {
  const VaskSmoothBlock& b = step.vaskBlocks[slot.block];
  uint8_t* copy = patch.bytes.data() + slot.copy;
  if (slot.piece >= 0) {
    blend_value_piece(copy, b, s.pieces2d[static_cast<size_t>(slot.piece)], f);
  } else if (slot.matrix >= 0) {
    const Matrix2DBlend& m = s.mtx2d[static_cast<size_t>(slot.matrix)];
    lerp_floats(copy + b.projOffset + PosMtxAt + 48 * m.slot, m.from.data(), 12, f);
  } else {
    if (slot.model >= 0 &&
        blend_model(copy, step.vaskBlockBytes.data() + b.bytesOffset, b, s.models[static_cast<size_t>(slot.model)],
                    slot.blend, f, kept.matrices.data() + slot.matrices)) {
      ++patch.lastTexFollows;
    }
    if (slot.aimed) std::memcpy(copy + b.projOffset, aims[b.camera].camProj.data(), 64);
  }
}

// The first picture between two steps: copies of the blocks it writes, their table, and what
// a later picture needs to write them again. Each copy is blended as soon as it is made,
// while its bytes are at hand.
void lay_out(const FramePacket& step, const PlanState& s, const std::vector<Aim>& aims, bool atOne, bool models,
             bool pieces, bool mtx2d, Patch& patch, KeptPicture& kept, double f) {
  patch.bytes.clear();
  patch.map.clear();
  kept.slots.clear();
  kept.ranges.clear();
  kept.matrices.clear();
  Writes n;
  const size_t nBlocks = step.vaskBlocks.size();
  const bool locks = s.blockLocked.size() == nBlocks;
  const std::vector<uint8_t>& bytes = step.vaskBlockBytes;
  for (size_t i = 0; i < nBlocks; ++i) {
    const VaskSmoothBlock& b = step.vaskBlocks[i];
    if (locks && s.blockLocked[i] != 0) continue;
    const uint8_t* data = block_data(bytes, b, 0);
    if (data == nullptr) continue;
    KeptPicture::Slot slot;
    slot.block = static_cast<uint32_t>(i);
    slot.rangesBegin = static_cast<uint32_t>(kept.ranges.size());
    slot.matrices = static_cast<uint32_t>(kept.matrices.size());
    if (pieces && s.block2d[i] >= 0) {
      const Piece2DBlend& piece = s.pieces2d[static_cast<size_t>(s.block2d[i])];
      if (uint64_t{b.projOffset} + PosMtxAt + 48 * piece.slot + 48 > b.bytes) continue;
      if (!write_block(patch, b, data, n, slot.copy)) continue;
      slot.piece = s.block2d[i];
      add_range(kept, b, uint64_t{b.projOffset} + PosMtxAt + 48 * piece.slot, 48);
      ++n.twoD;
    } else if (mtx2d && s.block2dMtx[i] >= 0) {
      const Matrix2DBlend& m = s.mtx2d[static_cast<size_t>(s.block2dMtx[i])];
      if (uint64_t{b.projOffset} + PosMtxAt + 48 * m.slot + 48 > b.bytes) continue;
      if (!write_block(patch, b, data, n, slot.copy)) continue;
      slot.matrix = s.block2dMtx[i];
      add_range(kept, b, uint64_t{b.projOffset} + PosMtxAt + 48 * m.slot, 48);
      ++n.twoD;
    } else {
      const int32_t model = models ? s.blockModel[i] : -1;
      const ModelBlend* blend = model >= 0 ? &s.models[static_cast<size_t>(model)] : nullptr;
      if (blend != nullptr && b.bytes < model_need(b, *blend)) blend = nullptr;
      bool aimed = false;
      if (atOne) {
        if (blend == nullptr || blend->fScale + blend->fBias >= 1.0) continue;
      } else {
        aimed = b.camera < aims.size() && aims[b.camera].on;
        if (blend == nullptr && !aimed) continue;
      }
      if (!b.projIsCamera) {
        ++n.loose;
        if (b.camera < s.plan.size() && b.bytes >= uint64_t{b.projOffset} + 64) {
          float proj[16];
          std::memcpy(proj, data + b.projOffset, 64);
          const std::array<float, 16>& to = s.plan[b.camera].toProj;
          bool same = true;
          for (int e : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15}) same = same && proj[e] == to[e];
          if (same) ++n.looseSame;
        }
        if (b.modelPObj != 0) ++n.looseTagged;
        continue;
      }
      if (b.bytes < uint64_t{b.projOffset} + 64) continue;
      if (!write_block(patch, b, data, n, slot.copy)) continue;
      slot.aimed = aimed;
      if (blend != nullptr) {
        slot.model = model;
        slot.blend = KeptPicture::Blend{blend->mask,   blend->texMask, blend->colorFloats, blend->uvMtxMask,
                                        blend->fScale, blend->fBias,   blend->indBlend};
        model_ranges(kept, b, *blend);
        model_matrices(kept, b, data, *blend);
        ++n.model;
      }
    }
    slot.rangesEnd = static_cast<uint32_t>(kept.ranges.size());
    kept.slots.push_back(slot);
    blend_slot(step, s, aims, kept, patch, slot, f);
  }
  if (!std::is_sorted(patch.map.begin(), patch.map.end())) std::sort(patch.map.begin(), patch.map.end());
  kept.model = n.model, kept.twoD = n.twoD, kept.loose = n.loose, kept.looseSame = n.looseSame;
  kept.looseTagged = n.looseTagged, kept.overflow = n.overflow;
}

// Asks for the lines at both ends of [p, p + length) ahead of their use.
inline void prefetch(const uint8_t* p, uint32_t length, bool forWriting) {
#if defined(__GNUC__)
  if (forWriting) {
    __builtin_prefetch(p, 1), __builtin_prefetch(p + length - 1, 1);
  } else {
    __builtin_prefetch(p, 0), __builtin_prefetch(p + length - 1, 0);
  }
#else
  (void)p, (void)length, (void)forWriting;
#endif
}

// How many blocks ahead a picture asks for the lines it will touch: the blocks lie far apart,
// so each of them would otherwise wait on memory.
constexpr size_t PrefetchAhead = 6;

// Blends the picture into the copies of a later picture, which first puts back, block by
// block, the ranges the one before it blended, from the step's own bytes.
void blend_slots(const FramePacket& step, const PlanState& s, const std::vector<Aim>& aims, const KeptPicture& kept,
                 Patch& patch, double f) {
  const uint8_t* recorded = step.vaskBlockBytes.data();
  for (size_t i = 0; i < kept.slots.size(); ++i) {
    const KeptPicture::Slot& slot = kept.slots[i];
    if (i + PrefetchAhead < kept.slots.size()) {
      const KeptPicture::Slot& next = kept.slots[i + PrefetchAhead];
      const VaskSmoothBlock& nb = step.vaskBlocks[next.block];
      uint8_t* at = patch.bytes.data() + next.copy;
      if (next.aimed) prefetch(at + nb.projOffset, 64, true);
      if (next.model >= 0) {
        for (uint32_t base : {PosMtxAt, NrmMtxAt}) {
          prefetch(recorded + nb.bytesOffset + nb.projOffset + base, 48, false);
          prefetch(at + nb.projOffset + base, 48, true);
        }
      }
      for (uint32_t r = next.rangesBegin; r < next.rangesEnd; ++r) {
        const auto& [offset, length] = kept.ranges[r];
        prefetch(recorded + nb.bytesOffset + offset, length, false);
        prefetch(at + offset, length, true);
      }
    }
    const VaskSmoothBlock& b = step.vaskBlocks[slot.block];
    uint8_t* copy = patch.bytes.data() + slot.copy;
    for (uint32_t r = slot.rangesBegin; r < slot.rangesEnd; ++r) {
      const auto& [at, length] = kept.ranges[r];
      std::memcpy(copy + at, recorded + b.bytesOffset + at, length);
    }
    blend_slot(step, s, aims, kept, patch, slot, f);
  }
}

// A picture that redirects nothing leaves no copies for the overrides, and none to reuse.
uint32_t nothing_to_write(Patch& patch) {
  patch.bytes.clear();
  patch.map.clear();
  patch.kept.valid = false;
  return 0;
}

}  // namespace

void forget_kept_picture() { patch().kept.valid = false; }

uint32_t prepare(const FramePacket& step, float fraction) {
  Patch& patch = smooth_camera::patch();
  PlanState& s = state();
  patch.vbytes.clear();
  patch.vmap.clear();
  patch.lastModelWrites = 0;
  patch.lastTexFollows = 0;
  const bool atOne = fraction >= 1.0f;
  if ((atOne && !s.twoStepAtOne) || step.vaskBlocks.empty() || step.vaskCameras.size() != s.plan.size()) {
    return nothing_to_write(patch);
  }
  const double f = std::clamp(static_cast<double>(fraction), 0.0, 1.0);
  const size_t nBlocks = step.vaskBlocks.size();
  const int testOnly = switches().testOnly;

  static std::vector<Aim> aims;
  aims.assign(s.plan.size(), Aim{});
  bool any = false, allAimed = true;
  if (testOnly != 2 && !atOne) {
    for (size_t i = 0; i < s.plan.size(); ++i) {
      if (s.plan[i].cut != Cut::None) continue;
      if (aim_camera(s.plan[i], f, aims[i])) {
        any = true;
      } else {
        allAimed = false;
      }
    }
  }
  const bool models = testOnly != 1 && !s.models.empty() && s.blockModel.size() == nBlocks;
  bool pieces = false, mtx2d = false, vtx2d = false;
  if (atOne) {
    if (!models && !any) {
      return nothing_to_write(patch);
    }
  } else {
    pieces = !s.pieces2d.empty() && s.block2d.size() == nBlocks;
    mtx2d = !s.mtx2d.empty() && s.block2dMtx.size() == nBlocks;
    vtx2d = !s.vtx2d.empty();
    if (!vtx2d && !any && !models && !pieces && !mtx2d) {
      return nothing_to_write(patch);
    }
  }
  if (!blend_device().ensure()) {
    return nothing_to_write(patch);
  }
  patch.align = std::max<uint32_t>(blend_device().uniform_alignment(), 4);

  Writes n;
  KeptPicture& kept = patch.kept;
  // The blocks a picture writes, and how, depend on the fraction only at 1 and where a camera
  // could not be aimed; elsewhere a later picture of the same plan reuses the first one's.
  const bool keepable = !atOne && allAimed;
  const bool reuse = keepable && kept.valid && kept.plan == s.serial && kept.step == &step &&
                     kept.blocks == step.vaskBlocks.data() && kept.blockCount == nBlocks &&
                     kept.blockBytes == step.vaskBlockBytes.data() &&
                     kept.blockByteCount == step.vaskBlockBytes.size() && kept.frameIndex == step.frameIndex &&
                     kept.align == patch.align && kept.testOnly == testOnly && kept.patchBytes == patch.bytes.size() &&
                     kept.mapSize == patch.map.size();
  if (reuse) {
    ++kept.reuses;
  } else {
    lay_out(step, s, aims, atOne, models, pieces, mtx2d, patch, kept, f);
    kept.valid = keepable;
    kept.plan = s.serial;
    kept.step = &step;
    kept.blocks = step.vaskBlocks.data();
    kept.blockCount = nBlocks;
    kept.blockBytes = step.vaskBlockBytes.data();
    kept.blockByteCount = step.vaskBlockBytes.size();
    kept.frameIndex = step.frameIndex;
    kept.align = patch.align;
    kept.testOnly = testOnly;
    kept.patchBytes = patch.bytes.size();
    kept.mapSize = patch.map.size();
  }
  n.model = kept.model, n.twoD = kept.twoD, n.loose = kept.loose, n.looseSame = kept.looseSame;
  n.looseTagged = kept.looseTagged, n.overflow = kept.overflow;
  if (reuse) blend_slots(step, s, aims, kept, patch, f);
  if (vtx2d) write_vertex_pieces(step, s, patch, f, n);

  patch.lastModelWrites = n.model + n.twoD + n.vertexPieces;
  AtomicStats& c = counters();
  add(c.modelBlockWrites, n.model), add(c.p2Written, n.twoD), add(c.p2VtxWritten, n.vertexPieces);
  add(c.texFollows, patch.lastTexFollows), add(c.looseSameFrustum, n.looseSame), add(c.looseTagged, n.looseTagged);
  if (patch.map.empty() && patch.vmap.empty()) return 0;
  if (!patch.bytes.empty()) blend_device().write_uniforms(0, patch.bytes.data(), patch.bytes.size());
  add(c.blocks, patch.map.size()), add(c.looseBlocks, n.loose), add(c.overflow, n.overflow);
  add(c.bytes, patch.bytes.size() + patch.vbytes.size());
  return static_cast<uint32_t>(patch.map.size() + patch.vmap.size());
}

}  // namespace doredo::gfx::smooth_camera
