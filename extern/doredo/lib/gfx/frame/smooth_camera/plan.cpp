// The plan of a step's cameras: each tagged screen-pass perspective camera is paired with the
// same camera of the step before, broken into a pose, and either blended or cut; the last
// real cut is kept for the user interface. Then the model planner runs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <numbers>

#include "planner.hpp"

namespace doredo::gfx::smooth_camera {
namespace {

// Compares the cameras of a step with those of the step before and decides for each whether the
// view may blend or has to cut. decompose turns a view matrix into an eye, a target and axes,
// plan_camera measures the change between two such poses, and plan_step does this for all cameras
// before it hands over to the models. The previous plan is kept so that a steady fast movement is
// not mistaken for a cut. Counters are atomic and the last cut sits behind a lock, while the plan
// state itself has neither.
constexpr double CutDegrees = 35.0;
constexpr double CutJumpOfDistance = 0.25;
constexpr double CutFovRatio = 0.25;
// Stands in for the distance when the two poses do not both have a target. The eye then has to
// move more than 0.25 * 16 = 4 units before it can count as a jump.
constexpr double FallbackDistance = 16.0;

PlanState g_state;
AtomicStats g_stats;
// Guards g_cut, which is written while planning and copied out by last_cut.
std::mutex g_cutLock;
CutInfo g_cut;
// Never goes back, not even for tests, so no two plans of a process share a serial.
std::atomic<uint64_t> g_planSerial{0};

bool all_finite(const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

Pose decompose(const VaskSmoothCamera& c) {
  Pose p;
  const float* v = c.view.data();
  const Vec3d t{v[3], v[7], v[11]};
  p.rows = {Vec3d{v[0], v[1], v[2]}, Vec3d{v[4], v[5], v[6]}, Vec3d{v[8], v[9], v[10]}};
  // A value that is not finite passes every comparison; such a camera is never blended.
  p.rigid = rigid_view(v) && all_finite(v, 12) && all_finite(c.proj.data(), 16) &&
            (!c.hasInterest || all_finite(c.interest.data(), 3));
  // Inverts the view: the eye is minus the transposed rotation times the translation. With
  // unrotated axes and a translation of (0, 0, -100) the eye is at (0, 0, 100). This holds only
  // for orthonormal rows, which is why p.rigid is tested before blending.
  p.eye = -(p.rows[0] * t.x + p.rows[1] * t.y + p.rows[2] * t.z);
  p.up = p.rows[1];
  Vec3d forward = -p.rows[2];
  if (c.hasInterest) {
    const Vec3d v2 = Vec3d{c.interest[0], c.interest[1], c.interest[2]} - p.eye;
    const double d = v2.length();
    // The interest point is used only when it lies within 60 degrees of the viewing direction
    // (cosine above 0.5) and at a usable distance; otherwise the target stays one unit ahead of
    // the eye.
    if (d > 1e-4 && d < 1e7 && v2.dot(forward) > 0.5 * d) {
      p.hasTarget = true;
      p.distance = d;
      // The target is put on the viewing axis at the interest's distance, not on the interest
      // point itself, so eye and target always reproduce the true viewing direction.
      forward = forward * d;
    }
  }
  p.target = p.eye + forward;
  return p;
}

// Besides the perspective bottom row, the two scale entries must be non-zero, because plan_camera
// divides by them.
bool plain_perspective(const std::array<float, 16>& m) {
  return m[12] == 0.0f && m[13] == 0.0f && m[14] == -1.0f && m[15] == 0.0f && m[0] != 0.0f && m[5] != 0.0f;
}

double turn_degrees(const Pose& a, const Pose& b) {
  // The sum is the trace of the rotation between the poses, which equals 1 + 2 cos(angle). A
  // quarter turn gives 1, so c = 0 and 90 degrees. The clamp keeps rounding from pushing acos out
  // of its domain.
  const double s = a.rows[0].dot(b.rows[0]) + a.rows[1].dot(b.rows[1]) + a.rows[2].dot(b.rows[2]);
  const double c = std::clamp((s - 1.0) / 2.0, -1.0, 1.0);
  return std::acos(c) * 180.0 / std::numbers::pi;
}

const VaskSmoothCamera* partner_of(const std::vector<VaskSmoothCamera>& previous, const VaskSmoothCamera& c) {
  for (const VaskSmoothCamera& p : previous) {
    if (p.id == c.id && p.occurrence == c.occurrence && p.perspective && p.renderPass == 0) return &p;
  }
  return nullptr;
}

void note_cut(const Planned& p, uint32_t retrace, double fovRatio, bool measured) {
  std::lock_guard lock(g_cutLock);
  // The sequence number rises with every recorded cut, so a reader can tell a new cut from one it
  // has already seen, even when the values are equal.
  ++g_cut.sequence;
  g_cut.reason = p.cut;
  g_cut.retrace = retrace;
  // A projection that is not plain is cut without measuring, and is then reported with 0 degrees
  // and a ratio of 1.
  g_cut.degrees = static_cast<float>(measured ? p.turn : 0.0);
  g_cut.eyeJump = static_cast<float>((p.to.eye - p.from.eye).length());
  g_cut.targetJump = static_cast<float>((p.to.target - p.from.target).length());
  g_cut.distance = static_cast<float>(std::max(p.from.distance, p.to.distance));
  g_cut.fovRatio = static_cast<float>(measured ? fovRatio : 1.0);
}

// Plans camera `c` into `p`; true when it was planned (a screen-pass perspective camera).
bool plan_camera(const VaskSmoothCamera& c, Planned& p, const std::vector<VaskSmoothCamera>& previous, bool history,
                 uint32_t retrace, bool log) {
  // The identity is stored before the early return, so a skipped camera still has its id in the
  // plan.
  p.id = c.id;
  p.occurrence = c.occurrence;
  if (!c.perspective || c.renderPass != 0) return false;
  g_stats.cameras.fetch_add(1, std::memory_order_relaxed);
  p.toProj = c.proj;
  p.toView = c.view;
  p.to = decompose(c);
  double fovRatio = 1.0;
  bool measured = false;
  bool targets = false;
  const VaskSmoothCamera* partner = partner_of(previous, c);
  if (partner == nullptr) {
    p.cut = history ? Cut::Unmatched : Cut::Reset;
  } else if (!history) {
    p.cut = Cut::Reset;
  } else {
    p.fromProj = partner->proj;
    p.from = decompose(*partner);
    targets = p.from.hasTarget && p.to.hasTarget;
    double distance = 0.0;
    if (!targets) {
      // If only one pose has a target, both fall back to a point one unit ahead, so that the two
      // targets are measured alike.
      for (Pose* pose : {&p.from, &p.to}) {
        pose->target = pose->eye - pose->rows[2];
        pose->distance = 0.0;
      }
      distance = FallbackDistance;
    } else {
      distance = std::max(p.from.distance, p.to.distance);
    }
    // Tested first, so a camera that stands still is Unchanged even if its matrix is not rigid or
    // its projection unusual.
    if (same_bits(c.view.data(), partner->view.data(), 48) && same_bits(c.proj.data(), partner->proj.data(), 64)) {
      p.cut = Cut::Unchanged;
    } else if (!p.from.rigid || !p.to.rigid) {
      p.cut = Cut::NotRigid;
    } else if (!plain_perspective(p.fromProj) || !plain_perspective(p.toProj)) {
      p.cut = Cut::Fov;
    } else {
      measured = true;
      p.turn = turn_degrees(p.from, p.to);
      // The larger relative change of the two scale entries. From 1.5 to 2.0 is 0.33, which
      // exceeds 0.25 and cuts.
      fovRatio = std::max(std::fabs(static_cast<double>(p.toProj[0]) / p.fromProj[0] - 1.0),
                          std::fabs(static_cast<double>(p.toProj[5]) / p.fromProj[5] - 1.0));
      p.eyeMove = (p.to.eye - p.from.eye).length();
      p.targetMove = (p.to.target - p.from.target).length();
      // The movement of the step before, left at zero when that camera was not planned; the
      // relative limits below then shrink to their fixed parts.
      double lastEye = 0.0, lastTarget = 0.0, lastTurn = 0.0;
      for (const Planned& last : g_state.lastPlan) {
        if (last.id == p.id && last.occurrence == p.occurrence) {
          lastEye = last.eyeMove, lastTarget = last.targetMove, lastTurn = last.turn;
          break;
        }
      }
      // A turn must pass both the fixed limit and one based on the last turn. A turn of 40 degrees
      // after one of 15 stays below 3 * 15 + 2 = 47 and blends; after one of 5 the limit is 17 and
      // it cuts.
      if (p.turn > CutDegrees && p.turn > 3.0 * lastTurn + 2.0) {
        p.cut = Cut::Rotation;
      } else if (p.eyeMove > CutJumpOfDistance * distance && p.eyeMove > 3.0 * lastEye + 0.05 * distance) {
        // At distance 100 an eye move of 30 exceeds 25, but it cuts only if it also exceeds three
        // times the last move plus 5: after a move of 5 (limit 20) it does, after one of 10 (limit
        // 35) it does not.
        p.cut = Cut::Eye;
      } else if (targets && p.targetMove > CutJumpOfDistance * distance &&
                 p.targetMove > 3.0 * lastTarget + 0.05 * distance) {
        p.cut = Cut::Target;
      } else if (fovRatio > CutFovRatio) {
        p.cut = Cut::Fov;
      } else {
        p.cut = Cut::None;
      }
    }
  }
  g_stats.cuts[static_cast<int>(p.cut)].fetch_add(1, std::memory_order_relaxed);
  // NoTarget is an extra count on top of None and is not stored in p.cut, so adding up all the cut
  // counters counts such cameras twice.
  if (p.cut == Cut::None && !targets)
    g_stats.cuts[static_cast<int>(Cut::NoTarget)].fetch_add(1, std::memory_order_relaxed);
  // Reset, Unmatched and NotRigid are not recorded, so they leave the last cut as it was.
  if (p.cut == Cut::Rotation || p.cut == Cut::Eye || p.cut == Cut::Target || p.cut == Cut::Fov) {
    note_cut(p, retrace, fovRatio, measured);
  }
  if (log) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "[smooth] modellog retrace %u camera %llx #%u: cut %d, eye (%.2f %.2f %.2f) -> (%.2f %.2f %.2f), "
                  "target (%.2f %.2f %.2f) -> (%.2f %.2f %.2f), turn %.1f, target %d\n",
                  retrace, static_cast<unsigned long long>(p.id), p.occurrence, static_cast<int>(p.cut), p.from.eye.x,
                  p.from.eye.y, p.from.eye.z, p.to.eye.x, p.to.eye.y, p.to.eye.z, p.from.target.x, p.from.target.y,
                  p.from.target.z, p.to.target.x, p.to.target.y, p.to.target.z, measured ? p.turn : 0.0,
                  targets ? 1 : 0);
    log_text(line);
  }
  return true;
}

}  // namespace

PlanState& state() { return g_state; }
AtomicStats& counters() { return g_stats; }

void plan_step(const FramePacket& step, const std::vector<VaskSmoothCamera>& previous,
               const std::vector<VaskSmoothBlock>& previousBlocks, const std::vector<uint8_t>& previousBytes,
               bool history, uint32_t retrace, const TwoBack& twoBack) {
  PlanState& s = g_state;
  s.serial = g_planSerial.fetch_add(1, std::memory_order_relaxed) + 1;
  // The swap has to come before the assign: plan_camera reads the last step's movements from
  // lastPlan, and the assign refills the older storage.
  std::swap(s.lastPlan, s.plan);
  s.plan.assign(step.vaskCameras.size(), Planned{});
  const bool log = model_log_wanted(retrace);
  for (size_t i = 0; i < step.vaskCameras.size(); ++i) {
    plan_camera(step.vaskCameras[i], s.plan[i], previous, history, retrace, log);
  }
  // Two steps back can be used only if both this step and the one before had history, so
  // prevHistory is read before the next line replaces it.
  const bool twoBackOk = history && s.prevHistory;
  s.prevHistory = history;
  // Runs last because the block planners look up their camera's cut in s.plan.
  plan_models(PlanInputs{step, previous, previousBlocks, previousBytes, history, retrace, twoBack, twoBackOk});
}

CutInfo last_cut() {
  std::lock_guard lock(g_cutLock);
  return g_cut;
}

void reset_cut_for_tests() {
  std::lock_guard lock(g_cutLock);
  g_cut = CutInfo{};
}

bool two_step_at_one() { return g_state.twoStepAtOne; }

// Each counter is loaded on its own with relaxed order, so the result is not one consistent
// snapshot if planning goes on meanwhile.
Stats stats() {
  const AtomicStats& a = g_stats;
  auto r = [](const std::atomic<uint64_t>& c) { return c.load(std::memory_order_relaxed); };
  Stats s;
  s.cameras = r(a.cameras);
  for (int i = 0; i < static_cast<int>(Cut::Count); ++i) s.cuts[i] = r(a.cuts[i]);
  s.blocks = r(a.blocks), s.looseBlocks = r(a.looseBlocks), s.overflow = r(a.overflow), s.bytes = r(a.bytes);
  s.modelTagged = r(a.modelTagged), s.modelUntagged = r(a.modelUntagged), s.modelMatched = r(a.modelMatched);
  s.modelMoved = r(a.modelMoved), s.modelSnapped = r(a.modelSnapped), s.modelHeld = r(a.modelHeld);
  s.modelsSnapped = r(a.modelsSnapped), s.modelBorrowed = r(a.modelBorrowed);
  s.texFollows = r(a.texFollows), s.modelBlockWrites = r(a.modelBlockWrites);
  s.looseSameFrustum = r(a.looseSameFrustum), s.looseTagged = r(a.looseTagged);
  s.particleTagged = r(a.particleTagged), s.particleBlended = r(a.particleBlended), s.particleNew = r(a.particleNew);
  s.particleReused = r(a.particleReused), s.particleJumped = r(a.particleJumped), s.particleHeld = r(a.particleHeld);
  s.scrollBlended = r(a.scrollBlended), s.scrollWrapped = r(a.scrollWrapped), s.scrollSnapped = r(a.scrollSnapped);
  s.scrollUnsteady = r(a.scrollUnsteady), s.lockedBlocks = r(a.lockedBlocks);
  s.p2Tagged = r(a.p2Tagged), s.p2Blended = r(a.p2Blended), s.p2New = r(a.p2New), s.p2Swapped = r(a.p2Swapped);
  s.p2Written = r(a.p2Written), s.p2NoSpan = r(a.p2NoSpan);
  s.p2VtxDraws = r(a.p2VtxDraws), s.p2VtxSnapped = r(a.p2VtxSnapped), s.p2MtxBlocks = r(a.p2MtxBlocks);
  s.p2VtxWritten = r(a.p2VtxWritten);
  s.twoStepBlocks = r(a.twoStepBlocks), s.twoStepModels = r(a.twoStepModels);
  s.colorBlended = r(a.colorBlended), s.colorHeld = r(a.colorHeld), s.cornerParticles = r(a.cornerParticles);
  return s;
}

}  // namespace doredo::gfx::smooth_camera
