// Models for the studio's tests, fuzz seeds and benchmark, written with the scene-graph
// archive writer: a builder of joint trees with their display objects, polygons and
// animation trees, the species model file around a model, and the invented creature
// models of the game disc. Nothing here comes from a real disc.
#pragma once

#include <stdint.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/kpl_archive_writer.h"

namespace modeltest {

using Bytes = kpltest::Bytes;
using kpltest::Curve;
using kpltest::DisplayList;
using kpltest::VtxAttr;

// GX numbers the builders use.
enum : uint32_t {
  kPnmtx = 0,
  kPos = 9,
  kNrm = 10,
  kClr0 = 11,
  kClr1 = 12,
  kTex0 = 13,
  kTex1 = 14,
  kDirect = 1,
  kIndex8 = 2,
  kIndex16 = 3,
  kU8 = 0,
  kS8 = 1,
  kU16 = 2,
  kS16 = 3,
  kF32 = 4,
  kRGB565 = 0,
  kRGB8 = 1,
  kRGBX8 = 2,
  kRGBA4 = 3,
  kRGBA6 = 4,
  kRGBA8 = 5,
};
enum : uint8_t { kQuads = 0x80, kTriangles = 0x90, kStrip = 0x98, kFan = 0xA0, kLines = 0xA8, kPoints = 0xB8 };

// A model under construction. Joints are linked (child, next, display objects) by finish.
class Builder {
 public:
  kpltest::Archive a;

  // A joint under `parent` (-1: a root); the description's child, next and u are ignored
  // unless it is a spline or particle joint (then u is kept).
  int joint(int parent, const kpltest::Joint& j);
  uint32_t joint_at(int j) const { return joints_[size_t(j)].at; }
  size_t joint_count() const { return joints_.size(); }

  // A display object appended to a joint's list: its material (0: none) and polygons.
  uint32_t dobj(int joint, uint32_t mobj, const std::vector<uint32_t>& pobjs);
  // A polygon: attributes, display list, flags, and its u word (envelope list or shape set).
  uint32_t pobj(const std::vector<VtxAttr>& attrs, const DisplayList& dl, uint16_t flags = 0, uint32_t u = 0);
  // Points as big-endian floats (three per point).
  uint32_t floats(const std::vector<float>& v) { return a.floats(v); }
  // A material with colours and the texture descriptions given (in list order).
  uint32_t material(const std::vector<uint32_t>& tobjs, uint32_t render_mode = 0x4, uint32_t pe = 0);

  // Animation trees shaped like the joint tree; each returns the tree's root record.
  uint32_t joint_anim(float end_frame, const std::map<int, std::vector<Curve>>& curves,
                      const std::map<int, int>& path_joint = {});
  // Per joint, per display object (in order): its colour curves and its texture animations.
  struct TexAnimSpec {
    uint32_t id = 0;
    std::vector<Curve> curves;
    std::vector<uint32_t> images;  // image descriptions
    std::vector<uint32_t> tluts;
  };
  struct MatAnimSpec {
    bool has_aobj = true;
    std::vector<Curve> curves;
    std::vector<TexAnimSpec> tex;
    bool render_anim = false;
  };
  uint32_t mat_anim(float end_frame, const std::map<int, std::vector<MatAnimSpec>>& per_joint);
  // Per joint, per display object, per polygon: its shape curves.
  uint32_t shape_anim(float end_frame, const std::map<int, std::vector<std::vector<std::vector<Curve>>>>& per_joint);

  std::vector<uint32_t> anims, mat_anims, shape_anims;

  // The archive with one model set under "scene_data".
  Bytes finish();
  // Links the joints only (for archives a test completes itself).
  void link();

 private:
  struct J {
    uint32_t at;
    int parent;
    std::vector<uint32_t> dobjs;
  };
  std::vector<J> joints_;
  bool linked_ = false;
  int first_child(int j) const;
  int next_sibling(int j) const;
  uint32_t mirror(size_t size, const std::vector<uint32_t>& payload);
};

// Attribute shorthands.
VtxAttr pos_index16(uint32_t array);  // F32 x, y, z by 16-bit index
VtxAttr nrm_index16(uint32_t array);  // F32 normal by 16-bit index
VtxAttr uv_index16(uint32_t array);  // F32 s, t by 16-bit index
VtxAttr clr_direct(uint32_t format);  // a direct colour
VtxAttr pnmtx();  // the matrix-index byte

// RGB5A3 texels (4 x 4 tiles) of a w x h picture.
Bytes rgb5a3(int w, int h, uint16_t (*f)(int x, int y));

// A species model file: header, the model, the particle area, slot records and the shiny block.
struct Slot {
  uint32_t times = 0;
  int32_t time[16] = {};
  int32_t point[16] = {};
  std::vector<std::pair<uint32_t, int32_t>> pairs;  // (key, animation)
};
struct SpeciesFile {
  Bytes model;
  Bytes particles;
  std::vector<Slot> slots;
  int32_t size_class = 0;
  int32_t eyes[3] = {-1, -1, -1};
  bool shiny_block = false;
  uint32_t channels[4] = {0, 1, 2, 3};
  uint8_t colour[4] = {0x7F, 0x7F, 0x7F, 0x7F};
};
Bytes species_file(const SpeciesFile& f);

// The creature model of the game disc: a few joints with rigid, envelope and billboard
// meshes, textured materials and two animations (joint, visibility, particle-key,
// texture and colour tracks). `variant` changes sizes and colours (forms, shiny, discs).
Bytes creature_model(int variant);
// Its species model file with slots (slot 0 idle, slot 3 animation 1) and, when asked, a shiny block.
Bytes creature_file(int variant, bool shiny_block, const Bytes& particles = {});

// A box of one joint, unlit, each of its six faces in one RGBA colour (+x, -x, +y, -y,
// +z, -z): the rooms, characters and creatures of the small game. It stands on y = 0 at
// the joint; `motions` joint animations of `frames` frames each lift it and set it down.
// Each sway adds one more animation after those, of its own length, that moves the box
// along one translation track (5 x, 6 y, 7 z) by its amount and back, where it stays for
// the last third.
struct Sway {
  uint8_t track = 7;
  float amount = 0;
  float frames = 30;
};
struct Box {
  float size[3] = {1, 1, 1};
  uint32_t colours[6] = {0xC04040FF, 0x803030FF, 0xE0E0E0FF, 0x404040FF, 0x4040C0FF, 0x303080FF};
  int motions = 0;
  float frames = 30;
  float lift = 0.5f;
  std::vector<Sway> sways;
  // The box hangs under a root joint of its own, which keeps where the model is placed and
  // how it is turned, so that its animations move it from there in the model's own axes.
  bool under_root = false;
};
// Writes it into `a`; returns its model set.
uint32_t box(kpltest::Archive& a, const Box& b);

// Benchmark models: `corners` corners in strips of rigid meshes, or of envelope meshes
// whose corners each have four influences; and a model of `joints` joints in chains.
Bytes bench_model(int corners, bool envelope);
Bytes chain_model(int joints);
// The 3D view's benchmark model: `corners` corners in `parts` rigid meshes under one joint
// that an idle of 30 frames turns.
Bytes view_bench_model(int corners, int parts);

}  // namespace modeltest
