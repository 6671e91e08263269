// The model code's private records and operations, shared by its sources: the double
// precision geometry, the reader's view of a scene-graph archive (one byte buffer and
// offsets, never pointers into it), joints, meshes' skinning facts, animations and their
// key-stream evaluator, and the pose solver. Only the core's model sources and its tests
// include this.
#pragma once

#include <stdint.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "internal.hpp"

namespace vask {

// ---- Geometry ------------------------------------------------------------------------

struct V3 {
  double x = 0, y = 0, z = 0;
};

// Rows of four; points are column vectors, translation in column 3.
struct M4 {
  double m[4][4];
};

// The billboards' guard: the double nearest 1.1920929e-07 (not 2^-23 itself).
constexpr double kEps = 1.1920929e-07;

M4 ident();
M4 mul(const M4& a, const M4& b);
// The affine inverse; the identity when the 3 x 3 part is singular (|det| < 1e-12).
M4 inv(const M4& m);
// Scale, rotation Rz * Ry * Rx (radians), translation; `ps` the parent's inherited scale or null.
M4 srt(const double s[3], const double r[3], const double t[3], const double* ps);

inline V3 col(const M4& m, int c) { return {m.m[0][c], m.m[1][c], m.m[2][c]}; }
inline void set_col(M4& m, int c, const V3& v) {
  m.m[0][c] = v.x;
  m.m[1][c] = v.y;
  m.m[2][c] = v.z;
}
inline double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double mag(const V3& v);
inline V3 scale(const V3& v, double k) { return {v.x * k, v.y * k, v.z * k}; }
inline V3 v3add(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 v3sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// v scaled to unit length; the zero vector stays zero.
V3 unit10(const V3& v);
V3 rot_axis(const V3& ax, double ang, const V3& v);
// The camera-facing matrix of a billboard joint; src is the joint's matrix in view space.
M4 billboard(uint32_t flags, double rot_z, const M4& src);

// M * (p, 1).
inline V3 xf(const M4& m, const V3& p) {
  return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
          m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
          m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

// Carries normals by a matrix's cofactors: its inverse transpose up to a positive factor,
// so mirroring matrices keep normals on the right side.
struct NormalXf {
  double q[3][3];
  bool flip;
  explicit NormalXf(const M4& m);
  // Normalised when longer than 1e-12.
  V3 apply(const V3& n) const {
    V3 o{q[0][0] * n.x + q[0][1] * n.y + q[0][2] * n.z, q[1][0] * n.x + q[1][1] * n.y + q[1][2] * n.z,
         q[2][0] * n.x + q[2][1] * n.y + q[2][2] * n.z};
    if (flip) o = {-o.x, -o.y, -o.z};
    const double len = __builtin_sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
    if (len > 1e-12) o = {o.x / len, o.y / len, o.z / len};
    return o;
  }
};
inline V3 normal_xf(const M4& m, const V3& n) { return NormalXf(m).apply(n); }

// ---- Joint flags -----------------------------------------------------------------------

constexpr uint32_t kJobjEnvBase = 0x1, kJobjEnvRoot = 0x2, kJobjPassScale = 0x8, kJobjHidden = 0x10, kJobjPtcl = 0x20,
                   kJobjSpline = 0x4000, kBillboard = 0xE00, kPBillboard = 0x2000, kBillboardAny = 0x2E00,
                   kJointKind = 0x600000, kJoint1 = 0x200000, kJoint2 = 0x400000, kEffector = 0x600000;
constexpr uint32_t kRefJobj = 0x10000000, kRefLimit = 0x20000000, kRefIkHint = 0x40000000, kRobjActive = 0x80000000,
                   kRefType = 0x70000000, kSubKind = 0x0FFFFFFF;

// ---- Archive view ----------------------------------------------------------------------

// Offsets are file offsets: 32 zero bytes stand for the header, then the data section.
struct Archive {
  Bytes data;
  std::map<std::string, uint32_t> roots;
  std::vector<std::string> root_order;

  uint32_t u32(uint64_t o) const { return be32(data, o); }
  uint16_t u16(uint64_t o) const { return be16(data, o); }
  uint8_t b(uint64_t o) const { return vask::u8(data, o); }
  double f32(uint64_t o) const { return double(bef32(data, o)); }
  uint32_t ptr(uint64_t o) const {
    const uint32_t v = u32(o);
    return v != 0 && v < data.size() ? v : 0;
  }
  bool in(uint64_t o, uint64_t n) const { return o + n <= data.size(); }
};

// ---- Model records -----------------------------------------------------------------------

struct RObj {
  uint32_t flags = 0;
  uint32_t target = 0;
  int32_t joint = -1;
  double value = 0;
  double bone = 0;
  double rotate_x = 0;
};

struct Spline {
  int32_t type = 0;
  int32_t numcv = 0;
  double tension = 0;
  double total = 0;
  std::vector<V3> cv;
  std::vector<double> seg;
  std::vector<std::array<double, 5>> poly;
};

struct Joint {
  uint32_t offset = 0;
  uint32_t flags = 0;
  std::shared_ptr<const Spline> spline;
  std::vector<RObj> robj;
  double r[3] = {0, 0, 0}, s[3] = {0, 0, 0}, t[3] = {0, 0, 0};
  M4 world{};
  bool has_scl = false;
  double scl[3] = {0, 0, 0};
  int32_t parent = -1;
  bool has_inv_bind = false;
  M4 inv_bind{};
  uint32_t dobj = 0;
  bool has_right = false;
  M4 right{};
};

struct Influence {
  int32_t joint[4] = {-1, -1, -1, -1};
  float weight[4] = {0, 0, 0, 0};
};

struct ShapeData {
  int32_t flags = 0;
  int32_t nb_shape = 0;
  int32_t npos = 0, nnrm = 0;
  std::vector<double> pos, nrm;
  std::vector<int32_t> vpos, vnrm;
  M4 place{};
};

enum SkinKind : int32_t { SKIN_STATIC = 0, SKIN_RIGID = 1, SKIN_ENVELOPE = 2, SKIN_ENVELOPE_NODE = 3 };

struct MeshSkin {
  SkinKind kind = SKIN_STATIC;
  int32_t owner = -1;
  int32_t dobj = 0;
  int32_t pobj = 0;
  std::vector<Influence> infl;
  std::shared_ptr<const ShapeData> shape;
  std::vector<float> raw;
};

struct Track {
  uint8_t type = 0;
  uint8_t frac_value = 0, frac_slope = 0;
  float startframe = 0;
  uint32_t off = 0;
  uint32_t length = 0;
  int32_t path_joint = -1;
};

struct TexAnimEntry {
  int32_t joint = 0;
  int32_t dobj = 0;
  uint32_t map_id = 0;
  std::vector<Track> tracks;
  std::vector<int32_t> images;
};

struct MatAnimEntry {
  int32_t joint = 0;
  int32_t dobj = 0;
  std::vector<Track> tracks;
};

struct ShapeAnimEntry {
  int32_t joint = 0;
  int32_t dobj = 0;
  int32_t pobj = 0;
  std::vector<Track> tracks;
};

struct Animation {
  std::vector<ShapeAnimEntry> shape;
  std::vector<MatAnimEntry> mat;
  float end_frame = 0;
  std::vector<std::vector<Track>> joints;
  std::vector<TexAnimEntry> tex;
};

struct ModelInternal {
  Bytes data;
  std::vector<Joint> joints;
  std::vector<MeshSkin> skins;
  std::vector<Animation> anims;
  int32_t colour_anims = 0, render_anims = 0;
  int32_t dropped_stages = 0;
  std::vector<VaskTextureSource> tex_src;
};

inline const ModelInternal* internal_of(const VaskModel* m) {
  return m != nullptr ? static_cast<const ModelInternal*>(m->internal) : nullptr;
}
inline const Animation* animation_of(const ModelInternal& mi, int a) {
  return a >= 0 && size_t(a) < mi.anims.size() ? &mi.anims[size_t(a)] : nullptr;
}

// Whether a debug switch is set: present in the environment, whatever its value.
bool env_set(const char* name);

// ---- Key streams -------------------------------------------------------------------------

enum FObjState : uint32_t {
  FOBJ_STOPPED = 0,
  FOBJ_LOAD_DATA0 = 1,
  FOBJ_LOAD_DATA = 2,
  FOBJ_LOAD_WAIT = 3,
  FOBJ_WAIT = 4,
  FOBJ_IN_SEGMENT = 5,
};

// The evaluator of one key stream, made fresh for each evaluation; single precision.
struct FObj {
  const uint8_t* ad_head = nullptr;
  size_t pos = 0;
  size_t length = 0;
  uint8_t op = 0, op_intrp = 0;
  uint8_t frac_value = 0, frac_slope = 0;
  uint32_t flags = 0;
  uint32_t state = FOBJ_STOPPED;
  uint32_t nb_pack = 0;
  float time = 0, fterm = 0;
  float p0 = 0, p1 = 0, d0 = 0, d1 = 0;
  bool has_value = false;
  float value = 0;
  std::vector<float>* sink = nullptr;

  void req_anim(float startframe) {
    time = startframe;
    state = FOBJ_LOAD_DATA0;
  }
  void interpret(float rate);
  void update();
  float parse_float(uint8_t frac);

 private:
  struct Keys;  // the shared evaluator's view of this record
  uint8_t byte() {
    const uint8_t v = pos < length ? ad_head[pos] : 0;
    ++pos;
    return v;
  }
};

float hermite(float a, float t, float p0, float p1, float d0, float d1);
// A fresh evaluator on a track of the model, requested at the track's start frame.
FObj track_fobj(const ModelInternal& mi, const Track& t);
// The value of a track at a frame; false when it has none there.
bool track_value(const ModelInternal& mi, const Track& t, float frame, float* out);

// ---- Parsing ---------------------------------------------------------------------------------

// The material of one display object while its meshes are made.
struct Material {
  uint8_t diffuse[4] = {204, 204, 204, 255};
  uint8_t ambient[4] = {0, 0, 0, 255};
  uint8_t specular[4] = {0, 0, 0, 255};
  double alpha = 1;
  double shininess = 0;
  uint32_t render_mode = 0;
  bool has_pe = false;
  uint8_t pe[12] = {};
  int32_t stage_count = 0;
  VaskTexStage stages[8] = {};
  int32_t dropped_stages = 0;
};

struct Vert;

class Parser {
 public:
  struct Attr {
    int32_t at = 0, typ = 0, cnt = 0, comp = 0, frac = 0, stride = 0;
    uint32_t base = 0;
  };

  Archive a;
  std::vector<Joint> joints;
  std::map<uint32_t, int32_t> by_off;
  std::map<uint32_t, int32_t> tex_index;
  std::vector<VaskImage> textures;
  std::vector<VaskTextureSource> tex_src;
  std::vector<VaskMesh> meshes;
  uint64_t corners = 0;  // over every mesh made so far
  // Vertices the polygons may still decode. Polygons and their lists may be shared, so a
  // small file can name the same list many times over: the parse stops where this runs out.
  uint64_t vertices_left = 0;
  // What the animation readers may still visit and keep, over every animation of the model:
  // lists that point into each other (or at themselves) would otherwise multiply the
  // bounds of the nested walks. A walk stops where this runs out.
  mutable uint64_t animation_left = uint64_t(1) << 21;

  Parser() = default;
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser();  // frees what was not handed to a model

  void walk(uint32_t j, M4 parent_m, int depth, int32_t parent);
  void envelope_right();
  // One polygon into a mesh and its skin record; false when the model's corner budget ran out.
  bool polygon_to_mesh(uint32_t p, int32_t ji, int32_t k, int32_t pobj_index, const Material& mat, ModelInternal& mi,
                       uint64_t max_corners);
  bool read_attr(uint64_t o, int32_t cnt, int32_t comp, int32_t frac, int kind, double v[9], int* nv, float* clr) const;
  void material(uint32_t mobj, Material& m);
  void tex_stage(uint32_t td, int32_t texture, VaskTexStage& st) const;
  int32_t decode_image(uint32_t img, uint32_t tl);

 private:
  struct PobjOut;
  void pobj(uint32_t p, int32_t ji, PobjOut& out);
};

bool node_matrix(const std::vector<Joint>& joints, const std::vector<M4>& worlds, int32_t ji, M4& out);

std::vector<Track> read_tracks(const Parser& P, uint32_t aobj);
void read_animations(Parser& P, uint32_t set, uint32_t root_joint, ModelInternal& mi);
void read_tex_animations(Parser& P, uint32_t set, uint32_t root_joint, ModelInternal& mi);
void read_shape_animations(Parser& P, uint32_t set, uint32_t root_joint, ModelInternal& mi);

// The parse with its corner budget given (the product's is kMaxCorners).
constexpr uint64_t kMaxCorners = 16000000;
// The vertices one parse decodes: 16 for each byte of the file, never fewer than one whole
// primitive's and never more than kMaxCorners. A list holds a byte or more per vertex, so
// only a file that names its lists again and again reaches it.
constexpr uint64_t kVerticesPerByte = 16;
constexpr uint64_t kMinVertexBudget = 65536;
bool parse_kpl_model_capped(const Bytes& dat, VaskModel* out, uint64_t max_corners);

// ---- Posing ------------------------------------------------------------------------------------

// Joint i's local rotation, scale and translation at a frame (rest values without `an`).
void joint_local(const ModelInternal& mi, const Animation* an, size_t i, float frame, double r[3], double s[3],
                 double t[3]);
// The point at arc-length fraction v of a path curve, into p (left alone where none is found).
void spline_arc_point(const Spline& c, double v, V3& p);

struct Poser {
  const ModelInternal& mi;
  const Animation* an;
  float frame;
  std::vector<M4> world, plain;
  std::vector<uint8_t> done;
  std::vector<V3> eff_target;
  std::vector<V3> scl;
  std::vector<uint8_t> has_scl;
  std::vector<double> local_sx;

  Poser(const ModelInternal& m, const Animation* a, float f) : mi(m), an(a), frame(f) {}
  void run();

 private:
  std::vector<M4> local_;
  const RObj* robj_by_type(size_t j, uint32_t type, uint32_t sub) const;
  V3 pos(int32_t j) const;
  int global_position(size_t j, uint32_t sub, V3& p) const;
  int32_t child_with(size_t ji, uint32_t kind) const;
  int32_t effector_of(size_t ji) const;
  void joint1(size_t i);
  void joint2(size_t i);
  void effector(size_t i);
  void constraints(size_t i);
};

}  // namespace vask
