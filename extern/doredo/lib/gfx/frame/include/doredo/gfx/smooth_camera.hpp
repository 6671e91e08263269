// The frame-smoothing planner as the frame core sees it: it plans each kept step against the
// records of the steps before it, prepares the blended cameras and matrices of a picture
// between two steps, and, while its overrides are armed, hands the GX draw encoder the
// blended uniform blocks and vertex starts in place of the recorded ones. The frame core only
// calls it; what it computes is frame smoothing's own.
//
// Everything runs on the render worker except last_cut, stats, two_step_at_one and
// last_model_writes, which any thread may ask (the cut record is copied under a lock, the
// counters are read one by one), and shutdown, which runs after the worker stopped.
#pragma once

#include <cstdint>
#include <vector>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx::smooth_camera {

// Why a camera of the new step is not blended (None: it is). The values are the flat
// interface's DOREDO_SMOOTH_CUT_* and index Stats::cuts.
enum class Cut : uint8_t {
  None = 0,
  Unchanged = 1,  // view and projection bit for bit as before
  Reset = 2,  // the step does not continue the one before
  Unmatched = 3,  // no partner, or not a screen-pass perspective camera
  NotRigid = 4,  // a view is scaled or sheared, or a value is not finite
  NoTarget = 5,  // only counted: a blended camera without targets on both sides
  Rotation = 6,
  Eye = 7,
  Target = 8,
  Fov = 9,
  Count = 10,
};

// The last camera cut that stopped a blend.
struct CutInfo {
  uint64_t sequence = 0;  // counts the cuts so far
  Cut reason = Cut::None;
  uint32_t retrace = 0;
  float degrees = 0.0f, eyeJump = 0.0f, targetJump = 0.0f, distance = 0.0f, fovRatio = 1.0f;
};

// The planner's counters since the program started.
struct Stats {
  uint64_t cameras = 0;
  uint64_t cuts[static_cast<int>(Cut::Count)] = {};
  uint64_t blocks = 0, looseBlocks = 0, overflow = 0, bytes = 0;
  uint64_t modelTagged = 0, modelUntagged = 0, modelMatched = 0, modelMoved = 0, modelSnapped = 0, modelHeld = 0,
           modelsSnapped = 0, modelBorrowed = 0;
  uint64_t texFollows = 0, modelBlockWrites = 0, looseSameFrustum = 0, looseTagged = 0;
  uint64_t particleTagged = 0, particleBlended = 0, particleNew = 0, particleReused = 0, particleJumped = 0,
           particleHeld = 0;
  uint64_t scrollBlended = 0, scrollWrapped = 0, scrollSnapped = 0, scrollUnsteady = 0;
  uint64_t lockedBlocks = 0;
  uint64_t p2Tagged = 0, p2Blended = 0, p2New = 0, p2Swapped = 0, p2Written = 0, p2NoSpan = 0;
  uint64_t p2VtxDraws = 0, p2VtxSnapped = 0, p2MtxBlocks = 0, p2VtxWritten = 0;
  uint64_t twoStepBlocks = 0, twoStepModels = 0;
  uint64_t colorBlended = 0, colorHeld = 0;
  uint64_t cornerParticles = 0;
};

// The records of the step two before the kept one.
struct TwoBack {
  const std::vector<detail::VaskSmoothCamera>& cameras;
  const std::vector<detail::VaskSmoothBlock>& blocks;
  const std::vector<uint8_t>& bytes;
};

// Render worker: plans the in-between pictures of `kept` from the records of the step before
// it (and `twoBack`, the one before that); `history` says those steps lead up to this one.
void plan_step(const detail::FramePacket& kept, const std::vector<detail::VaskSmoothCamera>& previousCameras,
               const std::vector<detail::VaskSmoothBlock>& previousBlocks,
               const std::vector<uint8_t>& previousBlockBytes, bool history, uint32_t retrace, const TwoBack& twoBack);
// Render worker: readies the picture at `fraction` of the way to the next step; the number of
// blocks and vertex pieces the overrides will redirect (0: nothing moves).
uint32_t prepare(const detail::FramePacket& kept, float fraction);
void begin_override();
// Also writes the replacement immediates the replay asked for, before the picture's commands
// are submitted.
void end_override();
// While armed: the replacement vertex start of a draw, or false to keep it.
bool override_vertices(uint32_t& vtxStart);
// While armed: what a GX draw binds at group 1 in place of its recorded uniform block and
// immediates. In: the draw's uniform offset, its immediates' offset, its immediates and the
// group it would bind (the shared uniform group, or an overflow one). Out, when true: the
// offsets into the returned group, which stays valid until end_override. A draw whose
// vertices moved gets immediates of its own with the new vertex start.
bool override_uniform(uint32_t& uniformOffset, uint32_t& immediateOffset, const gx::DrawImmediateData& immediates,
                      WGPUBindGroup& group);
// Blend buffer and bind groups go; the counters and the cut record stay.
void shutdown();

CutInfo last_cut();
Stats stats();
// The last plan holds a model that still moves at fraction 1.
bool two_step_at_one();
// Blocks and vertex pieces with model or 2D blends the last prepare wrote.
uint32_t last_model_writes();

}  // namespace doredo::gfx::smooth_camera
