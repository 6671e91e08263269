// Warp draws (untagged draws that bend a texture through indirect matrices under the
// camera's projection), matched by their camera and their order on it; and models drawn only
// off the screen pass that change every second step, which move half their change in each of
// the two steps instead of jumping once every two.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "models.hpp"

namespace doredo::gfx::smooth_camera {
namespace {

// Requiring piece2dSlot to be at most 9 keeps it usable as a matrix index and as a shift count in
// plan_warp.
bool is_warp(const VaskSmoothBlock& b) {
  return b.modelPObj == 0 && b.particle == 0 && b.piece2dKind == 0 && b.projIsCamera && b.indStages != 0 &&
         b.indAt != 0 && b.piece2dSlot <= 9 && b.bytes >= uint64_t{b.projOffset} + ModelBlockEnd;
}

bool all_finite(const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

// Slot s of `from` (of an older step) carried into camera `to` of the new step.
bool carried(const VaskSmoothBlock& from, const std::vector<VaskSmoothCamera>& fromCams,
             const std::vector<uint8_t>& fromBytes, const VaskSmoothCamera& to, int s, Mtx12& pos, Mtx12& nrm) {
  if (from.camera >= fromCams.size()) return false;
  const uint8_t* data = block_data(fromBytes, from, uint64_t{from.projOffset} + ModelBlockEnd);
  if (data == nullptr) return false;
  const float* oldView = fromCams[from.camera].view.data();
  if (!rigid_view(oldView) || !rigid_view(to.view.data())) return false;
  // Undoing the old view and applying the new one removes the camera's own motion, so what still
  // differs from the new matrix is the model's movement. The inverse used holds only for rigid
  // views, hence the test above.
  const Aff carry = aff_mul(aff_from_floats(to.view.data()), rigid_inverse(aff_from_floats(oldView)));
  pos = aff_to_floats(aff_mul(carry, aff_from_floats(load12(data + from.projOffset + PosMtxAt + 48 * s).data())));
  nrm = aff_to_floats(aff_mul3(carry, aff_from_floats(load12(data + from.projOffset + NrmMtxAt + 48 * s).data())));
  return true;
}

using CameraKey = std::pair<uint64_t, uint32_t>;

}  // namespace

// Pairs warp draws by camera id, occurrence and running number on that camera: the third warp draw
// on a camera meets the third one of the previous step. A pair must then agree in layout before
// its position, texture and indirect matrices are planned.
void plan_warp(ModelWork& w, const PlanInputs& in) {
  if (!switches().captureProto || !in.history) return;
  // Static tables keep their storage between calls, so they must be cleared on entry, and two
  // calls must not overlap.
  static absl::flat_hash_map<std::tuple<uint64_t, uint32_t, uint32_t>, uint32_t> warpBefore;
  static absl::flat_hash_map<CameraKey, uint32_t> counter;
  warpBefore.clear();
  counter.clear();
  for (uint32_t i = 0; i < in.previousBlocks.size(); ++i) {
    const VaskSmoothBlock& b = in.previousBlocks[i];
    if (!is_warp(b) || b.camera >= in.previous.size()) continue;
    const VaskSmoothCamera& cam = in.previous[b.camera];
    const uint32_t n = counter[CameraKey{cam.id, cam.occurrence}]++;
    warpBefore.try_emplace(std::tuple{cam.id, cam.occurrence, n}, i);
  }
  // Numbering restarts at zero so that the new step's draws count the same way as the previous
  // step's.
  counter.clear();
  PlanState& s = state();
  const std::vector<VaskSmoothBlock>& blocks = in.step.vaskBlocks;
  const std::vector<uint8_t>& bytes = in.step.vaskBlockBytes;
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    const VaskSmoothBlock& b = blocks[i];
    if (!is_warp(b) || b.camera >= in.step.vaskCameras.size() || b.camera >= s.plan.size()) continue;
    ++w.n.warpSeen;
    const VaskSmoothCamera& cam = in.step.vaskCameras[b.camera];
    // The number is taken before any test that can skip the draw, so a skipped draw still uses its
    // place and later ones keep their partners.
    const uint32_t n = counter[CameraKey{cam.id, cam.occurrence}]++;
    auto it = warpBefore.find(std::tuple{cam.id, cam.occurrence, n});
    const Cut cut = s.plan[b.camera].cut;
    // A block that already has a model plan keeps it, and a camera cut of any kind but Unchanged
    // rules out blending across it.
    if (it == warpBefore.end() || s.blockModel[i] != -1 || (cut != Cut::None && cut != Cut::Unchanged)) continue;
    const VaskSmoothBlock& o = in.previousBlocks[it->second];
    if (o.camera >= in.previous.size() || o.projOffset != b.projOffset || o.indAt != b.indAt ||
        o.piece2dSlot != b.piece2dSlot || o.texUvMtxMask != b.texUvMtxMask) {
      continue;
    }
    // The block must reach the end of whichever span lies further, the model block or the 96 bytes
    // of indirect matrices, since both are read below.
    const uint8_t* nb =
        block_data(bytes, b, std::max<uint64_t>(uint64_t{b.projOffset} + ModelBlockEnd, uint64_t{b.indAt} + 96));
    const uint8_t* ob = block_data(in.previousBytes, o,
                                   std::max<uint64_t>(uint64_t{o.projOffset} + ModelBlockEnd, uint64_t{o.indAt} + 96));
    if (nb == nullptr || ob == nullptr) continue;
    const float* vNew = cam.view.data();
    const float* vOld = in.previous[o.camera].view.data();
    Aff carry = aff_identity();
    // Bit-equal views keep the identity, which spares the rounding of an inverse and lets a view
    // that is not rigid through when it did not change.
    if (!same_bits(vNew, vOld, 48)) {
      if (!rigid_view(vNew) || !rigid_view(vOld)) continue;
      carry = aff_mul(aff_from_floats(vNew), rigid_inverse(aff_from_floats(vOld)));
    }
    ModelBlend& model = s.models.add();
    model.reset();
    const uint32_t slot = b.piece2dSlot, p = b.projOffset;
    const Mtx12 posNew = load12(nb + p + PosMtxAt + 48 * slot);
    model.fromPos[slot] = aff_to_floats(aff_mul(carry, aff_from_floats(load12(ob + p + PosMtxAt + 48 * slot).data())));
    model.fromNrm[slot] = aff_to_floats(aff_mul3(carry, aff_from_floats(load12(ob + p + NrmMtxAt + 48 * slot).data())));
    // The entry was added before this test, so it has to be dropped again on every path that does
    // not assign it to a block.
    if (jumped(model.fromPos[slot].data(), posNew.data(), 1e30, nullptr)) {
      s.models.drop_last();
      continue;
    }
    // The bit is set only if the position differs after the carry; with a moved camera and a still
    // draw it can stay clear apart from rounding.
    if (!same_bits(model.fromPos[slot].data(), posNew.data(), 48)) model.mask = 1u << slot;
    for (uint32_t k = 0; k < 10; ++k) {
      if ((b.texUvMtxMask & (1u << k)) == 0) continue;
      const Mtx12 tNew = load12(nb + p + TexMtxAt + 48 * k), tOld = load12(ob + p + TexMtxAt + 48 * k);
      if (same_bits(tNew.data(), tOld.data(), 48) || !all_finite(tNew.data(), 12) || !all_finite(tOld.data(), 12)) {
        continue;
      }
      bool small = true;
      // Offsets are compared as they are, with no wraps shifted away: 0.9 to 0.1 is a change of
      // 0.8, so that matrix stays at its newest value.
      for (int e : {3, 7, 11}) small = small && std::fabs(static_cast<double>(tNew[e]) - tOld[e]) <= 0.5;
      if (!small) continue;
      model.fromUvMtx[k] = tOld;
      model.uvMtxMask |= 1u << k;
    }
    if (!same_bits(nb + b.indAt, ob + o.indAt, 96)) {
      std::memcpy(model.fromInd.data(), ob + o.indAt, 96);
      float fresh[24];
      std::memcpy(fresh, nb + b.indAt, 96);
      // The 24 floats blend together or not at all; one non-finite value in either step turns the
      // blend off.
      model.indBlend = all_finite(model.fromInd.data(), 24) && all_finite(fresh, 24);
    }
    if (model.mask == 0 && model.uvMtxMask == 0 && !model.indBlend) {
      s.models.drop_last();
      continue;
    }
    s.blockModel[i] = static_cast<int32_t>(s.models.size() - 1);
    ++w.n.warpBlended;
  }
  if (w.log.on && w.n.warpSeen != 0) {
    w.log.line("retrace %u the capture prototype: warp draws %llu, blended %llu", in.retrace,
               static_cast<unsigned long long>(w.n.warpSeen), static_cast<unsigned long long>(w.n.warpBlended));
  }
}

// Looks for models that changed in exactly one of the last two steps. For poses 0, 0, 10 the new
// step blends from 0 over the first half, reaching 5; for 0, 10, 10 it blends from the oldest pose
// over the second half, 5 to 10. Every block of a root must qualify, or the root is left alone.
void plan_two_step(ModelWork& w, const PlanInputs& in) {
  PlanState& s = state();
  // Reset ahead of the early return, so that a value from an earlier call cannot linger.
  s.twoStepAtOne = false;
  if (!in.twoBackOk || in.twoBack.blocks.empty()) return;
  static absl::flat_hash_set<uint64_t> onScreen;
  static std::map<uint64_t, std::vector<uint32_t>> menuBlocks;
  static std::vector<std::pair<uint32_t, uint32_t>> partners;
  static std::vector<ModelBlend> plans;
  onScreen.clear();
  menuBlocks.clear();
  const std::vector<VaskSmoothBlock>& blocks = in.step.vaskBlocks;
  const std::vector<VaskSmoothCamera>& cams = in.step.vaskCameras;
  for (uint32_t i = 0; i < blocks.size(); ++i) {
    const VaskSmoothBlock& b = blocks[i];
    if (!model_piece(b)) continue;
    // A block whose camera index is out of range is listed here too; it yields no data below and
    // so rules out its whole root.
    if (b.camera >= cams.size() || cams[b.camera].renderPass != 0) {
      menuBlocks[b.modelRoot].push_back(i);
    } else {
      onScreen.insert(b.modelRoot);
    }
  }
  for (const auto& [root, list] : menuBlocks) {
    if (onScreen.contains(root) || w.snapModels.contains(root) || w.heldModels.contains(root)) continue;
    partners.clear();
    bool changedBefore = false, changedNow = false, ok = true;
    for (uint32_t i : list) {
      const VaskSmoothBlock& b = blocks[i];
      const uint8_t* nb = b.camera < cams.size()
                              ? block_data(in.step.vaskBlockBytes, b, uint64_t{b.projOffset} + ModelBlockEnd)
                              : nullptr;
      if (nb == nullptr) {
        ok = false;
        break;
      }
      const Key key = key_of(b, cams[b.camera].renderPass);
      auto p1 = w.before.find(key);
      auto p2 = w.before2.find(key);
      // Both older steps must hold a partner for each block, because the test needs two successive
      // changes.
      if (p1 == w.before.end() || p2 == w.before2.end()) {
        ok = false;
        break;
      }
      partners.emplace_back(p1->second, p2->second);
      const uint32_t used = used_slots(b);
      for (int slot = 0; slot < PnSlots && ok; ++slot) {
        if ((used & (1u << slot)) == 0) continue;
        Mtx12 a, an, c, cn;
        // Both older poses are carried into the new step's camera, so camera motion alone does not
        // count as a change.
        if (!carried(in.previousBlocks[p1->second], in.previous, in.previousBytes, cams[b.camera], slot, a, an) ||
            !carried(in.twoBack.blocks[p2->second], in.twoBack.cameras, in.twoBack.bytes, cams[b.camera], slot, c,
                     cn)) {
          ok = false;
          break;
        }
        const Mtx12 posNew = load12(nb + b.projOffset + PosMtxAt + 48 * slot);
        // These flags gather over all blocks and slots of the root: one moved slot marks the whole
        // model as changed in that step.
        changedNow = changedNow || moved_beyond(a.data(), posNew.data());
        changedBefore = changedBefore || moved_beyond(c.data(), a.data());
      }
      if (!ok) break;
    }
    // Equal flags mean that the model moved in both steps or in neither, so there is no hold to
    // spread a change over.
    if (!ok || changedBefore == changedNow) continue;
    // Plans are built aside first, so a failure in any block leaves the shared state untouched and
    // never gives half a model a blend.
    plans.assign(list.size(), ModelBlend{});
    for (size_t k = 0; k < list.size() && ok; ++k) {
      const VaskSmoothBlock& b = blocks[list[k]];
      ModelBlend& m = plans[k];
      m.fScale = 0.5;
      // The blend fraction runs from 0 to 0.5 after a fresh change and from 0.5 to 1 during the
      // hold, so the second half starts where the first one ended.
      m.fBias = changedNow ? 0.0 : 0.5;
      const VaskSmoothBlock& from =
          changedNow ? in.previousBlocks[partners[k].first] : in.twoBack.blocks[partners[k].second];
      const std::vector<VaskSmoothCamera>& fromCams = changedNow ? in.previous : in.twoBack.cameras;
      const std::vector<uint8_t>& fromBytes = changedNow ? in.previousBytes : in.twoBack.bytes;
      // The pointer needs no further check: the loop above already had block_data accept this
      // block up to the same end.
      const uint8_t* nb = in.step.vaskBlockBytes.data() + b.bytesOffset;
      const uint32_t used = used_slots(b);
      for (int slot = 0; slot < PnSlots; ++slot) {
        if ((used & (1u << slot)) == 0) continue;
        if (!carried(from, fromCams, fromBytes, cams[b.camera], slot, m.fromPos[slot], m.fromNrm[slot])) {
          ok = false;
          break;
        }
        const Mtx12 posNew = load12(nb + b.projOffset + PosMtxAt + 48 * slot);
        if (jumped(m.fromPos[slot].data(), posNew.data(), 1e30, nullptr)) {
          ok = false;
          break;
        }
        if (moved_beyond(m.fromPos[slot].data(), posNew.data())) m.mask |= 1u << slot;
      }
    }
    if (!ok) continue;
    for (size_t k = 0; k < list.size(); ++k) {
      // A block with no moved slot is set to -1, which also clears any plan it was given earlier.
      if (plans[k].mask == 0) {
        s.blockModel[list[k]] = -1;
        continue;
      }
      // The size is read before add(), so it is the index the new entry will get.
      s.blockModel[list[k]] = static_cast<int32_t>(s.models.size());
      s.models.add() = plans[k];
      ++w.n.twoStepBlocks;
      // Set only for a first half, which ends halfway between the poses rather than on the newest
      // one.
      if (changedNow) s.twoStepAtOne = true;
    }
    ++w.n.twoStepModels;
    if (w.log.on) {
      w.log.line("retrace %u two-step root %llx: %s, %zu blocks", in.retrace, static_cast<unsigned long long>(root),
                 changedNow ? "changed after a hold: the first half" : "held after a change: the second half",
                 list.size());
    }
  }
}

}  // namespace doredo::gfx::smooth_camera
