// The planner's own records, shared by its files and its tests: the step plan of the cameras,
// the model, 2D and particle plans that the in-between preparation reads, the counters, the
// switches read from the environment, the model log, the double-precision maths, and the
// seam through which the preparation reaches the device. Nothing here is for other parts of
// the frame core; they use doredo/gfx/smooth_camera.hpp.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/smooth_camera.hpp"

namespace doredo::gfx::smooth_camera {

using detail::FramePacket;
using detail::VaskSmooth2DChunk;
using detail::VaskSmoothBlock;
using detail::VaskSmoothCamera;

// ---- Maths -------------------------------------------------------------------------------

struct Vec3d {
  double x = 0.0, y = 0.0, z = 0.0;
  Vec3d operator+(const Vec3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3d operator-(const Vec3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3d operator*(double s) const { return {x * s, y * s, z * s}; }
  Vec3d operator-() const { return {-x, -y, -z}; }
  double dot(const Vec3d& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3d cross(const Vec3d& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double length() const { return std::sqrt(dot(*this)); }
};
inline Vec3d lerp(const Vec3d& a, const Vec3d& b, double t) { return a + (b - a) * t; }

using Mat4d = std::array<std::array<double, 4>, 4>;
// An affine transform, rows; the implied fourth row is (0, 0, 0, 1).
using Aff = std::array<std::array<double, 4>, 3>;
// A 3x4 float matrix as a uniform block stores it, rows.
using Mtx12 = std::array<float, 12>;

Mat4d mul(const Mat4d& a, const Mat4d& b);
Aff aff_from_floats(const float* m);
Mtx12 aff_to_floats(const Aff& a);
Aff aff_identity();
Aff aff_mul(const Aff& a, const Aff& b);
Aff aff_mul3(const Aff& a, const Aff& b);
Aff aff_mul_rot(const Aff& a, const Aff& b);
bool aff_inverse(const Aff& m, Aff& out);
Aff rigid_inverse(const Aff& v);
inline double column_length(const float* m, int c) {
  const double x = m[c], y = m[4 + c], z = m[8 + c];
  return std::sqrt(x * x + y * y + z * z);
}
void blend_matrix(const float* from, const float* to, double t, float* out);
// The same blend with the axis lengths of `from` and `to` (column_length of each of the three
// columns) already known: they stay the same for every picture between two steps.
void blend_matrix(const float* from, const float* to, const double* fromLengths, const double* toLengths, double t,
                  float* out);
// Bytes of one vertex component of `type` (the types read_component knows).
inline uint32_t component_bytes(uint32_t type) { return type == 4 ? 4 : (type == 2 || type == 3) ? 2 : 1; }
double read_component(const uint8_t* p, uint32_t type, uint32_t frac);
void write_component(uint8_t* p, uint32_t type, uint32_t frac, double value);
void blend_vertices(uint8_t* dst, const uint8_t* from, const uint8_t* to, uint32_t length,
                    const VaskSmooth2DLayout& layout, double t);
bool look_at(const Vec3d& eye, const Vec3d& target, const Vec3d& up, Mat4d& out);
// The rows of the view's rotation are orthonormal within 0.002.
bool rigid_view(const float* view);
// The move from `from` to `to` (3x4 matrices) is not to be blended; `why` (may be null)
// gets 1 moved, 2 turned over 90 degrees, 3 not a number.
bool jumped(const float* from, const float* to, double depth, int* why);

// Loads of the host-order floats of a uniform block.
inline Mtx12 load12(const uint8_t* p) {
  Mtx12 m;
  std::memcpy(m.data(), p, sizeof m);
  return m;
}
inline float load_f(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, sizeof f);
  return f;
}
inline bool same_bits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }
// Whether an entry of a 3x4 matrix moved by more than 1e-5 of its new size (plus one).
inline bool moved_beyond(const float* from, const float* to) {
  for (int e = 0; e < 12; ++e) {
    if (std::fabs(from[e] - to[e]) > (std::fabs(to[e]) + 1.0f) * 1e-5f) return true;
  }
  return false;
}

// ---- Records of the plan -----------------------------------------------------------------

inline constexpr int PnSlots = 10;
inline constexpr int PtSlots = 20;
inline constexpr uint32_t ColorFloatsMax = 256;
// Offsets from a block's projection.
inline constexpr uint32_t PosMtxAt = 64;
inline constexpr uint32_t TexMtxAt = 544;
inline constexpr uint32_t NrmMtxAt = 1024;
inline constexpr uint32_t ModelBlockEnd = 1504;

struct Pose {
  Vec3d eye, target, up;
  std::array<Vec3d, 3> rows{};
  double distance = 0.0;
  bool rigid = false;
  bool hasTarget = false;
};

struct Planned {
  uint64_t id = 0;
  uint32_t occurrence = 0;
  double eyeMove = 0.0, targetMove = 0.0, turn = 0.0;
  Cut cut = Cut::Unmatched;
  Pose from, to;
  std::array<float, 16> fromProj{}, toProj{};
  std::array<float, 12> toView{};
};

struct ModelBlend {
  // Empties what says which arrays hold anything; the arrays are read only under their masks
  // and counts, so a record refilled in place needs nothing else.
  void reset() {
    mask = texMask = colorFloats = uvMtxMask = 0;
    fScale = 1.0, fBias = 0.0;
    indBlend = false;
  }
  uint32_t mask = 0;
  std::array<Mtx12, PnSlots> fromPos{};
  std::array<Mtx12, PnSlots> fromNrm{};
  uint32_t texMask = 0;
  std::array<Mtx12, PtSlots> fromTex{};
  double fScale = 1.0;
  double fBias = 0.0;
  uint32_t colorFloats = 0;
  std::array<float, ColorFloatsMax> fromColor{};
  uint32_t uvMtxMask = 0;
  std::array<Mtx12, PnSlots> fromUvMtx{};
  bool indBlend = false;
  std::array<float, 24> fromInd{};
};

struct Piece2DBlend {
  float from = 0.0f, to = 0.0f, x0 = 0.0f;
  uint32_t slot = 0;
};
struct Matrix2DBlend {
  uint32_t slot = 0;
  Mtx12 from{};
};
struct VertexPiece2D {
  uint32_t spanStart = 0, spanEnd = 0;
  // (chunk index in the step, partner index in the chunks of the step before or -1)
  std::vector<std::pair<uint32_t, int32_t>> chunks;
};

// A list whose elements keep their room from one plan to the next: clear() forgets them and
// add() hands one back to refill, as it was left. The blend records are a few kilobytes each,
// so a plan refills them in place rather than copying them in.
template <typename T>
class KeptList {
 public:
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T& operator[](size_t i) { return items_[i]; }
  const T& operator[](size_t i) const { return items_[i]; }
  const T& at(size_t i) const {
    if (i >= n_) throw std::out_of_range("an element past the list's end");
    return items_[i];
  }
  void clear() { n_ = 0; }
  T& add() {
    if (n_ == items_.size()) items_.emplace_back();
    return items_[n_++];
  }
  // Forgets the element add() handed out last.
  void drop_last() { --n_; }

 private:
  std::vector<T> items_;
  size_t n_ = 0;
};

// The results, refilled by each plan; prepare reads them (render worker only).
struct PlanState {
  std::vector<Planned> plan;
  KeptList<ModelBlend> models;
  std::vector<int32_t> blockModel;
  std::vector<uint8_t> blockLocked;
  std::vector<Piece2DBlend> pieces2d;
  std::vector<int32_t> block2d;
  std::vector<Matrix2DBlend> mtx2d;
  std::vector<int32_t> block2dMtx;
  KeptList<VertexPiece2D> vtx2d;
  bool twoStepAtOne = false;
  // Chunk history: the last planned step's chunks, and the step's before, which partners name.
  std::vector<VaskSmooth2DChunk> prev2dChunks, from2dChunks;
  std::vector<uint8_t> prev2dChunkBytes, from2dChunkBytes;
  uint32_t prev2dFrame = 0;
  bool prev2dValid = false;
  bool prevHistory = false;
  std::vector<Planned> lastPlan;
  // Tells one plan from every other of the process, so a picture knows whose layout it kept.
  uint64_t serial = 0;
};
PlanState& state();

// A vertex piece slot of vtx2d, emptied, for the phase that fills it.
VertexPiece2D& add_vertex_piece();

// ---- Counters ----------------------------------------------------------------------------

struct AtomicStats {
  std::atomic<uint64_t> cameras{0};
  std::atomic<uint64_t> cuts[static_cast<int>(Cut::Count)] = {};
  std::atomic<uint64_t> blocks{0}, looseBlocks{0}, overflow{0}, bytes{0};
  std::atomic<uint64_t> modelTagged{0}, modelUntagged{0}, modelMatched{0}, modelMoved{0}, modelSnapped{0}, modelHeld{0},
      modelsSnapped{0}, modelBorrowed{0};
  std::atomic<uint64_t> texFollows{0}, modelBlockWrites{0}, looseSameFrustum{0}, looseTagged{0};
  std::atomic<uint64_t> particleTagged{0}, particleBlended{0}, particleNew{0}, particleReused{0}, particleJumped{0},
      particleHeld{0};
  std::atomic<uint64_t> scrollBlended{0}, scrollWrapped{0}, scrollSnapped{0}, scrollUnsteady{0};
  std::atomic<uint64_t> lockedBlocks{0};
  std::atomic<uint64_t> p2Tagged{0}, p2Blended{0}, p2New{0}, p2Swapped{0}, p2Written{0}, p2NoSpan{0};
  std::atomic<uint64_t> p2VtxDraws{0}, p2VtxSnapped{0}, p2MtxBlocks{0}, p2VtxWritten{0};
  std::atomic<uint64_t> twoStepBlocks{0}, twoStepModels{0};
  std::atomic<uint64_t> colorBlended{0}, colorHeld{0};
  std::atomic<uint64_t> cornerParticles{0};
};
AtomicStats& counters();
inline void add(std::atomic<uint64_t>& counter, uint64_t n) {
  if (n != 0) counter.fetch_add(n, std::memory_order_relaxed);
}

// ---- Switches ----------------------------------------------------------------------------

struct Switches {
  int testOnly = 0;  // 1 cameras only, 2 models only
  bool noCasters = false;
  bool captureProto = true;
  bool noParticles = false;
  bool noCorners = false;
};
// Read from the environment once per process.
const Switches& switches();

// ---- Model log ---------------------------------------------------------------------------

inline constexpr uint32_t ModelLogLinesPerCall = 120;

struct ModelLog {
  bool on = false;
  uint32_t lines = 0;
  // Writes "[smooth] modellog " and the text, unless the call has written its 120 lines.
  void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
// The retrace lies in a range of VASK_SMOOTH_MODELLOG.
bool model_log_wanted(uint32_t retrace);
// Writes one whole line to the diagnostics stream (standard error).
void log_text(const std::string& text);

// ---- Phases ------------------------------------------------------------------------------

struct PlanInputs {
  const FramePacket& step;
  const std::vector<VaskSmoothCamera>& previous;
  const std::vector<VaskSmoothBlock>& previousBlocks;
  const std::vector<uint8_t>& previousBytes;
  bool history;
  uint32_t retrace;
  const TwoBack& twoBack;
  bool twoBackOk;
};

void plan_models(const PlanInputs& in);

// The bytes of a block when its record lies inside `bytes` and holds at least `need` of
// them; null otherwise.
inline const uint8_t* block_data(const std::vector<uint8_t>& bytes, const VaskSmoothBlock& b, uint64_t need) {
  if (b.bytes < need || uint64_t{b.bytesOffset} + b.bytes > bytes.size()) return nullptr;
  return bytes.data() + b.bytesOffset;
}
inline uint32_t used_slots(const VaskSmoothBlock& b) { return b.modelSlots != 0 ? (b.modelSlots & 0x3FF) : 0x3FF; }
inline bool rigid_piece(const VaskSmoothBlock& b) { return used_slots(b) == 1; }
inline bool model_piece(const VaskSmoothBlock& b) { return b.modelPObj != 0 && b.projIsCamera; }
inline int32_t pass_of(const std::vector<VaskSmoothCamera>& cameras, const VaskSmoothBlock& b) {
  return b.camera < cameras.size() ? cameras[b.camera].renderPass : -1;
}

// ---- The device seam ---------------------------------------------------------------------

// What the preparation asks of the device: the blend buffer and its groups, and queue writes.
// The tests replace it to see the bytes a picture writes without a device.
struct BlendDevice {
  // Creates the blend buffer and its bind groups when they do not exist; false when it can't.
  bool (*ensure)();
  void (*write_uniforms)(uint64_t offset, const void* data, size_t size);
  void (*write_vertices)(uint64_t offset, const void* data, size_t size);
  uint32_t (*uniform_alignment)();
  // The bind groups on the blend buffer: both bindings, the block only, the immediates only.
  WGPUBindGroup (*group_both)();
  WGPUBindGroup (*group_block)();
  WGPUBindGroup (*group_immediates)();
  // The frame core's shared uniform group (a draw that binds it has its bytes there).
  WGPUBindGroup (*shared_group)();
  void (*release)();
};
// Null: the device's own.
void set_blend_device(const BlendDevice* device);
const BlendDevice& blend_device();

inline constexpr uint64_t BlendBufferSize = 16u << 20;
inline constexpr uint64_t BlendBlockLimit = BlendBufferSize - 8192;
inline constexpr uint64_t VertexAreaEnd = 0x500000;

// ---- What the preparation left for the overrides -----------------------------------------

// Bytes that keep their room and are not cleared when they grow: a picture writes every byte
// it hands out, and clearing megabytes it then overwrites would cost as much as the copy.
class RawBytes {
 public:
  uint8_t* data() { return p_.get(); }
  const uint8_t* data() const { return p_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  // The bytes past the old size hold whatever they held.
  void grow_to(size_t n) {
    if (n > cap_) {
      const size_t cap = std::max(n, cap_ * 2);
      std::unique_ptr<uint8_t[]> p(new uint8_t[cap]);
      if (size_ != 0) std::memcpy(p.get(), p_.get(), size_);
      p_ = std::move(p);
      cap_ = cap;
    }
    size_ = n;
  }

 private:
  std::unique_ptr<uint8_t[]> p_;
  size_t size_ = 0, cap_ = 0;
};

// What the first picture between two steps found out about the blocks it writes, for the
// pictures after it: where each copy lies, what blends into it, the byte ranges those blends
// write and the matrices they blend from with their axis lengths. A later picture of the same
// plan puts back only those ranges from the step's own bytes and blends them again, instead of
// copying every block and looking over the plans; the matrices lie in the order the blocks are
// written, so a picture reads them straight through.
struct KeptPicture {
  // What a picture reads of a model blend besides its matrices, beside the slot: the blend
  // records are kilobytes each, and these few values lie far apart in them.
  struct Blend {
    uint32_t mask = 0, texMask = 0, colorFloats = 0, uvMtxMask = 0;
    double fScale = 1.0, fBias = 0.0;
    bool indBlend = false;
  };
  struct Slot {
    uint32_t block = 0;  // index in the step
    uint32_t copy = 0;  // offset of its copy in the blend buffer
    uint32_t rangesBegin = 0, rangesEnd = 0;  // into ranges
    uint32_t matrices = 0;  // its first matrix in matrices (model blends)
    int32_t piece = -1, matrix = -1, model = -1;
    bool aimed = false;
    Blend blend;  // of the model blend
  };
  // A position or normal matrix a model blend starts from, and the lengths of its axes and of
  // the step's own matrix's.
  struct Matrix {
    Mtx12 from{};
    double fromLengths[3] = {}, toLengths[3] = {};
  };
  bool valid = false;
  uint64_t plan = 0;
  const FramePacket* step = nullptr;
  const VaskSmoothBlock* blocks = nullptr;
  const uint8_t* blockBytes = nullptr;
  size_t blockCount = 0, blockByteCount = 0;
  uint32_t frameIndex = 0, align = 0;
  int testOnly = 0;
  size_t patchBytes = 0, mapSize = 0;
  std::vector<Slot> slots;
  std::vector<std::pair<uint32_t, uint32_t>> ranges;  // (offset in the block, length)
  std::vector<Matrix> matrices;
  uint32_t model = 0, twoD = 0, loose = 0, looseSame = 0, looseTagged = 0, overflow = 0;
  uint64_t reuses = 0;  // pictures that reused it, for tests
};

struct Patch {
  RawBytes bytes;  // the blend buffer from 0
  std::vector<std::pair<uint32_t, uint32_t>> map;  // uniform offset -> copy offset
  std::vector<uint8_t> vbytes;  // vertex pieces, from vbase
  std::vector<std::pair<uint32_t, uint32_t>> vmap;  // vertex offset -> copy offset
  uint64_t vbase = 0;
  std::vector<uint8_t> immediates;  // the replay's immediates, from ibase
  uint64_t ibase = 0;
  uint32_t align = 256;
  uint32_t lastModelWrites = 0;
  uint32_t lastTexFollows = 0;
  bool armed = false;
  KeptPicture kept;
};
Patch& patch();
// The next picture lays its blocks out anew, as the first between two steps does (for tests
// that hold a later picture equal to a first one).
void forget_kept_picture();

// Back to the state at process start, for tests: plans, history, patch, counters, cut
// record, switches and the model log's ranges (read again from the environment).
void reset_for_tests();
// Where the diagnostics lines go instead of standard error (null: standard error).
void set_log_sink_for_tests(void (*sink)(const char* line));
void reset_cut_for_tests();
void reset_model_log_for_tests();
void reset_switches_for_tests();

}  // namespace doredo::gfx::smooth_camera
