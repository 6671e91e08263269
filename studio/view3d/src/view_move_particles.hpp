// A move's particle entries and the frame's particle quads over plain inputs: which joint a
// particle entry's node hangs on, how its offsets are set when it starts, where a node is
// placed each frame, and how the particle system's quads become the particle program's
// vertices and runs (with the debug line of one kind). No device, so that the tests, the
// benchmark's fixtures and the fuzz target reach every rule without a GPU.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "view_fx_models.hpp"
#include "view_targets.hpp"

namespace studio {

// One particle node of a move that follows a joint: its handle, the joint code (of the
// owner, of the effect model, or a box code), its side and the effect model it follows.
struct MoveNode {
  int handle = 0;
  int joint = -1;
  bool box = false;
  int fx = -1;  // index into the effect models, -1 none
};

// The effect model a particle entry hangs on: the last one of the entry's side whose key is
// the entry's link key (flags bit 0 and a positive link key), -1 none.
int linked_fx(const FxList& list, const VaskWzxEntry& e, bool box);

// The joint code a particle entry's node follows: the linked effect model's joint `part`,
// else the owner's slot point at `attach` (16 the owner's centre; on the target's side
// without a model a box code for every other value). False: the node keeps where the
// particle system put it.
bool node_joint(const VaskWzxEntry& e, const VaskModel* owner, int slot, bool box, const VaskModel* linked, int& joint);

// What a starting node is given: its position always, its scale and rotation when asked.
struct NodeSets {
  float pos[3] = {};
  bool set_scale = false;
  float scale[3] = {1, 1, 1};
  bool set_rot = false;
  float rot[3] = {};
};
// The start of a node in follow mode `follow` (0 none, else 1..7) over the base placement
// (bp, br) of scale s, the followed joint's scale js and the node's own offset off.
NodeSets node_start(int follow, const float bp[3], const float br[3], float s, const float js[3], const float off[3]);

// The user's joints as this frame's particle step worked them out: the world matrices of
// the shown pose (12 floats a joint; null when they couldn't be computed this frame) and
// the animation and frame of that pose.
struct UserPose {
  const float* world = nullptr;
  int joints = 0;
  int anim = -1;
  float frame = 0;
};
// Where a node that follows a side's joint (not an effect model's) is put at frame f; false
// when it is left where it is (a joint of the user without this frame's joint matrices, or
// a joint that can't be worked out). A user's joint is taken from `pose`, the target's and
// the box's from the target's clock at f. Sides' carry moves are not applied.
bool node_place(const MoveSet& mv, const Sides& sides, const MoveNode& n, int f, const UserPose& pose, JointScratch& js,
                Placement& out);
// The debug line of one node placed on an effect model's joint.
std::string fxnode_line(int f, const MoveNode& n, const Placement& p);

// The particle program's vertex. Made without clearing: a frame's thousands of vertices are
// each written whole right after the buffer grows for them.
struct ParticleVertex {
  ParticleVertex() {}
  float pos[3];
  float uv[2];
  uint8_t ras[4], prim[4], env[4], mat[4];
  uint32_t kind, alpha;
};
static_assert(sizeof(ParticleVertex) == 44);

// A run of the frame's particle vertices drawn with one pipeline and one picture group
// (`tex` is the group's handle, opaque here).
struct PRun {
  uint32_t first = 0, count = 0;
  uint32_t blend = 0;
  bool noz = false;
  const void* tex = nullptr;
  bool solid = false;
  int pass = 0;
};
// The picture groups the quads name: the white one, and a lookup of a textured quad's
// key (bank << 16 | group << 8 | image) that gives null when there is none.
struct PGroups {
  const void* white = nullptr;
  const void* (*find)(const void* ctx, uint32_t key) = nullptr;
  const void* ctx = nullptr;
};
// The quads' corners in kTri order: two triangles over corners 0..3.
inline constexpr int kTri[6] = {0, 1, 2, 0, 2, 3};
// Appends the quads' vertices (battle space carried into the view for a user at user_x)
// and their runs: a new run when the blend, the depth test, the group or the pass changes.
void particle_runs(const VaskParticleQuad* quads, size_t n, float user_x, const PGroups& groups,
                   std::vector<ParticleVertex>& verts, std::vector<PRun>& runs);

// The box that stands in for a missing target under its pose at a frame: its six faces
// (top first), shaded and flashed, as 36 vertices of one opaque run in `pass`.
void box_run(const BoxPose& b, float target_x, float user_x, const uint8_t* box_fade, const void* white, int pass,
             std::vector<ParticleVertex>& verts, std::vector<PRun>& runs);
// The camera's place and axes in the view's model space, from the rows of its view matrix.
struct CameraAxes {
  float eye[3], right[3], up[3], back[3];
};
CameraAxes camera_axes(const float rows[12]);
// A quad over the view d in front of the eye, hw by hh half size, in the overlay pass with
// no depth test: corners (-1, -1), (1, -1), (1, 1), (-1, 1) with uv ((x + 1) / 2, (1 - y) / 2).
void screen_run(const CameraAxes& c, float d, float hw, float hh, const uint8_t prim[4], const uint8_t env[4],
                uint32_t kind, const void* tex, std::vector<ParticleVertex>& verts, std::vector<PRun>& runs);

// The picture group of a bolt entry's record (its own picture, or the white one), made on
// first use by whoever draws.
struct BoltGroups {
  const void* (*find)(void* ctx, const VaskWzx* script, int entry, const VaskWzxBolt& bolt) = nullptr;
  void* ctx = nullptr;
};
// The bolts of the playing move at box_frame as additive runs of the main pass: each bolt
// record of an active sequence is made again from its seed (the entry's counter, the play's
// camera seed, and 0x55 on the target's side), run up to the frame and turned to the eye
// (in the view's space).
void bolt_runs(const MoveSet& mv, const Sides& sides, int box_frame, int once, uint32_t cam_seed, const float eye[3],
               const BoltGroups& groups, JointScratch& js, std::vector<ParticleVertex>& verts, std::vector<PRun>& runs);

// A billboard's frame k frames after its start: its animation (-1 none, for an animation
// the model lacks) of `len` whole frames, repeated when `loop` is set; false once a
// billboard that does not loop has played its animation.
bool billboard_frame(int anim, int animation_count, int len, bool loop, int64_t k, int& out_anim, int& out_frame);
// The pose (3x3 by rows, then the translation) that stretches a model's x and y extents
// over the whole view just in front of the near plane, facing the camera.
void billboard_pose(const CameraAxes& c, float cam_near, float fov, float aspect, const float bmin[3],
                    const float bmax[3], float out[12]);

// Where a leaves entry of sequence s starts at its first frame sf: the point its record
// names in the side model's slot points of s's part number, else where the side stands (the box's point 7 above its base
// on the target's side without a model); `sides` as at sf, with what carries them then.
void leaf_origin(const MoveSet& mv, const Sides& sides, const MoveSeq& s, const VaskWzxLeaves& rec, int sf,
                 JointScratch& js, float out[3]);
// A battle-space pose (rows r0, r1, r2, then the translation) carried into the view's space
// for a user standing at user_x.
void pose_to_view(const float in[12], float user_x, float out[12]);

// A warp at a frame: its centre in the view's space, half size and strength.
struct WarpAt {
  float c[3] = {};
  float half = 0, strength = 0;
};
// The warp of record `rec` of sequence s (its entry starting at frame sf) at box_frame: it
// grows to its peak, then shrinks, weakening as it runs; false outside its time. `sides`
// as at the frame it is placed at (box_frame when it follows, else sf), with what carries
// them then.
bool warp_at(const MoveSet& mv, const Sides& sides, const MoveSeq& s, const VaskWzxWarp& rec, int64_t sf, int box_frame,
             JointScratch& js, WarpAt& out);

// The debug line for the quads of one kind at a frame; false (no line) when none has it.
bool ptcl_kind_line(const VaskParticleQuad* quads, size_t n, uint32_t want, int frame, std::string& out);

}  // namespace studio
