/*
 * Builds game steps by hand, plans them and reads back what was produced. A Step gathers cameras,
 * uniform blocks and vertex chunks into one packet, with each block's bytes in a shared array
 * found through its bytesOffset, and plan() passes two or three steps to the planner. Device
 * writes land in one global record and log lines in another, both cleared by SetUp, while the copy
 * readers look at the planner's own patch. A camera has to be added before the blocks that take
 * its projection.
 */
#include "smooth_fixture.hpp"

#include <algorithm>

namespace smooth_fixture {
namespace {

Written g_written;
std::vector<std::string> g_lines;
const std::vector<VaskSmoothCamera> kNoCameras;
const std::vector<VaskSmoothBlock> kNoBlocks;
const std::vector<uint8_t> kNoBytes;

// Distinct addresses stand for the bind groups; nothing dereferences them.
uint8_t g_groups[5];

// Shifts a copy of the bits, so the order does not depend on the host: 1.0f is 0x3F800000 and goes
// out as 3F 80 00 00.
void put_be(std::vector<uint8_t>& out, float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  out.push_back(uint8_t(w >> 24)), out.push_back(uint8_t(w >> 16)), out.push_back(uint8_t(w >> 8));
  out.push_back(uint8_t(w));
}

// Entries are matched by position. The two writers have the same signature, so swapping them would
// still compile and file uniform bytes under vertices. Each write is copied, so the record
// outlives the caller's buffer.
const sc::BlendDevice kRecorder{
    [] {
      // Counted before the result is chosen, so refused calls count too.
      ++g_written.ensures;
      return !g_written.ensureFails;
    },
    [](uint64_t offset, const void* data, size_t size) {
      const auto* p = static_cast<const uint8_t*>(data);
      g_written.uniforms.emplace_back(offset, std::vector<uint8_t>(p, p + size));
    },
    [](uint64_t offset, const void* data, size_t size) {
      const auto* p = static_cast<const uint8_t*>(data);
      g_written.vertices.emplace_back(offset, std::vector<uint8_t>(p, p + size));
    },
    [] { return g_written.alignment; },
    [] { return group_both(); },
    [] { return group_block(); },
    [] { return group_immediates(); },
    [] { return group_shared(); },
    [] { ++g_written.releases; },
};

}  // namespace

// Worked out in doubles and rounded once at the end. A failed look_at marks the test failed but
// does not stop it.
Mtx look(V3 eye, V3 target, V3 up) {
  sc::Mat4d m;
  EXPECT_TRUE(sc::look_at({eye.x, eye.y, eye.z}, {target.x, target.y, target.z}, {up.x, up.y, up.z}, m));
  Mtx v;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) v[r * 4 + c] = float(m[r][c]);
  }
  return v;
}

// At 0 degrees the target lies one unit down -z, at 90 degrees one unit down -x.
Mtx turned_view(double degrees, V3 eye) {
  const double a = degrees * M_PI / 180.0;
  return look(eye, {eye.x - std::sin(a), eye.y, eye.z - std::cos(a)});
}

// Row-major, with fovy / 360 * pi as the half angle in radians. After the divide by w, depth is -1
// at the near plane and 0 at the far plane.
Proj perspective(double fovyDegrees, double aspect, double n, double f) {
  const double t = 1.0 / std::tan(fovyDegrees * M_PI / 360.0);
  return {float(t / aspect),       0, 0, 0,  0, float(t), 0, 0, 0, 0, float(-n / (f - n)),
          float(-f * n / (f - n)), 0, 0, -1, 0};
}

Proj ortho() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.001f, -0.5f, 0, 0, 0, 1}; }

Mtx mul(const Mtx& a, const Mtx& b) {
  return sc::aff_to_floats(sc::aff_mul(sc::aff_from_floats(a.data()), sc::aff_from_floats(b.data())));
}

// chunk() only ever raises lastVertSize, so it needs a cleared start.
Step::Step() { packet.stats = {}; }

uint32_t Step::camera(uint64_t id, const Mtx& view, const Proj& proj, const V3* interest, int32_t pass,
                      bool isPerspective) {
  VaskSmoothCamera c;
  c.id = id;
  // Counted before the push, so ids 1, 2, 1 get occurrences 0, 0, 1.
  c.occurrence = static_cast<uint32_t>(std::count_if(packet.vaskCameras.begin(), packet.vaskCameras.end(),
                                                     [&](const VaskSmoothCamera& o) { return o.id == id; }));
  c.renderPass = pass;
  c.perspective = isPerspective;
  c.hasInterest = interest != nullptr;
  c.view = view;
  if (interest != nullptr) c.interest = {float(interest->x), float(interest->y), float(interest->z)};
  c.proj = proj;
  packet.vaskCameras.push_back(c);
  return static_cast<uint32_t>(packet.vaskCameras.size() - 1);
}

uint32_t Step::block(uint32_t camera, uint32_t length, uint32_t projOffset) {
  VaskSmoothBlock b;
  b.camera = camera;
  b.projIsCamera = true;
  b.uniformOffset = nextUniform_;
  // Blocks sit at 0, 8192, 16384 and so on; a length above 8192 would overlap the next block's
  // range.
  nextUniform_ += 8192;
  b.size = length;
  b.bytes = length;
  b.projOffset = projOffset;
  b.bytesOffset = static_cast<uint32_t>(packet.vaskBlockBytes.size());
  packet.vaskBlockBytes.resize(packet.vaskBlockBytes.size() + length, 0);
  packet.vaskBlocks.push_back(b);
  const uint32_t index = static_cast<uint32_t>(packet.vaskBlocks.size() - 1);
  // An unknown camera index or a block too short for 64 bytes leaves the projection zero.
  if (camera < packet.vaskCameras.size() && length >= projOffset + 64) {
    Proj p = packet.vaskCameras[camera].proj;
    // Only the block's copy has its depth row negated, turning a perspective's -1 to 0 into 1 to
    // 0; the camera record keeps its own sign.
    for (int c = 0; c < 4; ++c) p[8 + c] = -p[8 + c];
    std::memcpy(bytes(index) + projOffset, p.data(), 64);
  }
  for (int s = 0; s < 10; ++s) {
    for (uint32_t base : {sc::PosMtxAt, sc::TexMtxAt, sc::NrmMtxAt}) {
      // A matrix is written whole or not at all, so short blocks are allowed.
      if (projOffset + base + 48 * s + 48 <= length)
        std::memcpy(bytes(index) + projOffset + base + 48 * s, identity().data(), 48);
    }
  }
  return index;
}

uint32_t Step::model(uint32_t camera, uint64_t jobj, uint64_t pobj, uint64_t root, const Mtx& pos, uint32_t slots,
                     uint32_t occurrence) {
  const uint32_t i = block(camera);
  // The reference holds only until another block is appended.
  VaskSmoothBlock& m = b(i);
  m.modelJObj = jobj, m.modelPObj = pobj, m.modelRoot = root, m.modelSlots = slots, m.modelOccurrence = occurrence;
  set_pos(i, 0, pos);
  Mtx rot = pos;
  // Clears the translation and keeps the 3x3 part as it is, any scale included.
  rot[3] = rot[7] = rot[11] = 0;
  set_nrm(i, 0, rot);
  return i;
}

// Nothing checks the range: the block must be long enough for the slot, or the write lands outside
// its bytes.
void Step::set_pos(uint32_t index, int slot, const Mtx& m) {
  std::memcpy(bytes(index) + b(index).projOffset + sc::PosMtxAt + 48 * slot, m.data(), 48);
}
void Step::set_nrm(uint32_t index, int slot, const Mtx& m) {
  std::memcpy(bytes(index) + b(index).projOffset + sc::NrmMtxAt + 48 * slot, m.data(), 48);
}
void Step::set_tex(uint32_t index, int slot, const Mtx& m) {
  std::memcpy(bytes(index) + b(index).projOffset + sc::TexMtxAt + 48 * slot, m.data(), 48);
}
// Measured from the block's start, not from projOffset, so postMtxOffset has to be set first.
void Step::set_post(uint32_t index, int k, const Mtx& m) {
  std::memcpy(bytes(index) + b(index).postMtxOffset + 48 * k, m.data(), 48);
}
void Step::set_float(uint32_t index, uint32_t at, float v) { std::memcpy(bytes(index) + at, &v, 4); }
Mtx Step::pos(uint32_t index, int slot) {
  Mtx m;
  std::memcpy(m.data(), bytes(index) + b(index).projOffset + sc::PosMtxAt + 48 * slot, 48);
  return m;
}

uint32_t Step::chunk(uint32_t kind, uint32_t id, uint32_t occurrence, uint32_t ordinal, uint32_t vtxOffset,
                     const std::vector<uint8_t>& vertices, const gfx::VaskSmooth2DLayout& layout, uint32_t variant) {
  VaskSmooth2DChunk c;
  c.kind = kind, c.variant = variant, c.id = id, c.occurrence = occurrence, c.ordinal = ordinal;
  c.vtxOffset = vtxOffset;
  c.length = static_cast<uint32_t>(vertices.size());
  c.bytesOffset = static_cast<uint32_t>(packet.vask2dChunkBytes.size());
  c.layout = layout;
  packet.vask2dChunkBytes.insert(packet.vask2dChunkBytes.end(), vertices.begin(), vertices.end());
  packet.vask2dChunks.push_back(c);
  // Keeps the furthest end: 40 bytes at offset 100 give 140, and a later chunk ending at 60 leaves
  // that.
  packet.stats.lastVertSize = std::max(packet.stats.lastVertSize, vtxOffset + c.length);
  return static_cast<uint32_t>(packet.vask2dChunks.size() - 1);
}

// Each vertex takes 12 + clr + 8 bytes, which must stay in step with float_layout(): 24 when clr
// is 4.
std::vector<uint8_t> float_vertices(const std::vector<std::array<float, 3>>& xyz, uint32_t clr, float tex) {
  std::vector<uint8_t> out;
  for (const auto& v : xyz) {
    for (float f : v) put_be(out, f);
    for (uint32_t k = 0; k < clr; ++k) out.push_back(0x80);
    put_be(out, tex), put_be(out, tex);
  }
  return out;
}

gfx::VaskSmooth2DLayout float_layout(uint32_t clr) {
  gfx::VaskSmooth2DLayout l;
  l.vtxSize = 12 + clr + 8;
  l.posType = 4;
  l.posCount = 3;
  l.posFrac = 0;
  l.clrBytes = static_cast<uint8_t>(clr);
  l.posBytes = 12;
  return l;
}

void plan(const Step& now, const Step& before, bool history, uint32_t retrace, const Step* twoBack) {
  // Both branches are const lvalues of one type, so the choice itself makes no temporary vector.
  const sc::TwoBack back{twoBack != nullptr ? twoBack->packet.vaskCameras : kNoCameras,
                         twoBack != nullptr ? twoBack->packet.vaskBlocks : kNoBlocks,
                         twoBack != nullptr ? twoBack->packet.vaskBlockBytes : kNoBytes};
  sc::plan_step(now.packet, before.packet.vaskCameras, before.packet.vaskBlocks, before.packet.vaskBlockBytes, history,
                retrace, back);
}

Written& written() { return g_written; }
WGPUBindGroup group_both() { return reinterpret_cast<WGPUBindGroup>(&g_groups[0]); }
WGPUBindGroup group_block() { return reinterpret_cast<WGPUBindGroup>(&g_groups[1]); }
WGPUBindGroup group_immediates() { return reinterpret_cast<WGPUBindGroup>(&g_groups[2]); }
WGPUBindGroup group_shared() { return reinterpret_cast<WGPUBindGroup>(&g_groups[3]); }
WGPUBindGroup group_overflow() { return reinterpret_cast<WGPUBindGroup>(&g_groups[4]); }

std::vector<std::string>& log_lines() { return g_lines; }

void SmoothTest::SetUp() {
  g_written = Written{};
  g_lines.clear();
  sc::set_blend_device(&kRecorder);
  sc::set_log_sink_for_tests([](const char* line) { g_lines.emplace_back(line); });
  sc::reset_for_tests();
  // Cleared again so that nothing the reset sent to the recorder counts towards the test.
  g_written = Written{};
}

void SmoothTest::TearDown() {
  // Runs while the recorder and log sink are still installed, so whatever the reset sends still
  // has somewhere to go.
  sc::reset_for_tests();
  sc::set_blend_device(nullptr);
  sc::set_log_sink_for_tests(nullptr);
}

float copy_float(uint32_t copyOffset, uint32_t at) {
  const auto& b = sc::patch().bytes;
  float f = 0;
  // Summed in 64 bits: a copy_of() result of -1 cast to uint32_t would otherwise wrap to a small
  // offset and pass. Out of range reads as 0, the same as a stored 0, so check the copy offset
  // first.
  if (uint64_t{copyOffset} + at + 4 <= b.size()) std::memcpy(&f, b.data() + copyOffset + at, 4);
  return f;
}

Mtx copy_mtx(uint32_t copyOffset, uint32_t at) {
  Mtx m{};
  for (int e = 0; e < 12; ++e) m[e] = copy_float(copyOffset, at + 4 * e);
  return m;
}

// Signed 64-bit, so -1 cannot be mistaken for a 32-bit offset.
int64_t copy_of(uint32_t uniformOffset) {
  for (const auto& [from, to] : sc::patch().map) {
    if (from == uniformOffset) return to;
  }
  return -1;
}

}  // namespace smooth_fixture
