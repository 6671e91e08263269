/*
 * Tags the uniform blocks it keeps for the frame being recorded with the camera, model, particle
 * and 2D piece current at that draw. The setters put this context in the FramePacket, and
 * vask_smooth_uniform copies it with the raw bytes into a new block, so context has to be set
 * before the draws it describes. A particle's mean position and a 2D piece's smallest X are known
 * only after their vertices, so they are written back into the blocks when the next call closes
 * the group. With no packet recording, the recorders do nothing. A draw log, limited to chosen
 * retrace stamps, reports beside this.
 */
#include "doredo/gfx/smoothing.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fmt/format.h>

#include "doredo/byte_order.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gx/gx.hpp"

namespace doredo::gfx {
namespace {

using detail::FramePacket;

// Stored as a block's camera index when a 2D piece is drawn with no camera current.
constexpr uint32_t NoCamera = 0xFFFFFFFF;
constexpr uint32_t DrawLogLinesPerFrame = 4000;

// Atomic, so that the flag can be set on one thread and read on another without a lock.
std::atomic<bool> g_keepSteps{false};
std::atomic<uint32_t> g_drawLogRetrace{0};

// Guards g_ranges and g_rangesRead, which either the environment or set_draw_log_ranges may fill.
std::mutex g_rangesMutex;
bool g_rangesRead = false;
std::vector<detail::RetraceRange> g_ranges;
// Set once the ranges are known and none is named: then no draw of the run asks the lock.
std::atomic<bool> g_drawLogOff{false};
// Receives the finished log lines; while it is null they go to stderr.
std::atomic<void (*)(const char*)> g_drawLogSink{nullptr};

// The draw log's place in the frame being logged; FIFO processor thread only.
uint64_t g_lastFrame = ~uint64_t{0};
// g_drawLine is the number printed in a line, g_drawLines the count held against
// DrawLogLinesPerFrame. Both start again at 1 when the packet's frame index changes.
uint32_t g_drawLine = 0;
uint32_t g_drawLines = 0;

FramePacket* packet() { return detail::recording_packet(); }

// Null when the index is -1, which vask_smooth_camera sets for a camera that may not own draws,
// and when it lies past the list.
const detail::VaskSmoothCamera* current_camera(const FramePacket& p) {
  if (p.vaskCurrentCamera < 0 || static_cast<size_t>(p.vaskCurrentCamera) >= p.vaskCameras.size()) return nullptr;
  return &p.vaskCameras[static_cast<size_t>(p.vaskCurrentCamera)];
}

// Speaks only for draws inside a model, so uniforms of particles or 2D pieces outside one add no
// lines.
void log_if_model(const FramePacket& p, const char* what) {
  if (p.vaskCurrentPObj != 0 && vask_draw_log_on()) vask_draw_log(what);
}

// Writes the mean of the particle's vertex positions into the blocks recorded since it began.
// Corners with x 0, 2, 2 and 0 give 1. With a bad vertex, or none at all, the blocks are marked
// invalid and get a zero position.
void close_particle(FramePacket& p) {
  if (p.vaskCurrentParticle == 0) return;
  const bool valid = !p.vaskParticleBad && p.vaskParticleCount > 0;
  std::array<float, 3> at{};
  if (valid) {
    for (int i = 0; i < 3; ++i) at[i] = static_cast<float>(p.vaskParticleSum[i] / p.vaskParticleCount);
  }
  // Starting at the first block of this particle avoids a walk over the whole frame; id and
  // occurrence must both match, as one id can come more than once in a frame.
  for (size_t b = p.vaskParticleFirstBlock; b < p.vaskBlocks.size(); ++b) {
    detail::VaskSmoothBlock& block = p.vaskBlocks[b];
    if (block.particle != p.vaskCurrentParticle || block.particleOccurrence != p.vaskParticleOccurrence) continue;
    block.particleAtValid = valid;
    block.particleAt = at;
  }
}

// Gives the blocks of the open 2D piece its smallest X, valid only if some vertices were reported
// and none of the reports was bad.
void close_2d(FramePacket& p) {
  if (p.vask2dKind == 0) return;
  for (size_t b = p.vask2dFirstBlock; b < p.vaskBlocks.size(); ++b) {
    detail::VaskSmoothBlock& block = p.vaskBlocks[b];
    if (block.piece2dKind != p.vask2dKind || block.piece2dId != p.vask2dId ||
        block.piece2dOccurrence != p.vask2dOccurrence) {
      continue;
    }
    block.piece2dXValid = p.vask2dSeen && !p.vask2dBad;
    block.piece2dMinX = p.vask2dMinX;
  }
}

// The texture-matrix masks of the generators in use.
void fill_texture_masks(detail::VaskSmoothBlock& block, uint32_t postMtxOffset) {
  const gx::GXState& g = gx::g_gxState;
  const uint32_t gens = std::min<uint32_t>(g.numTexGens, 8);
  const uint32_t stages = std::min<uint32_t>(g.numTevStages, 16);
  for (uint32_t t = 0; t < gens; ++t) {
    const gx::TcgConfig& tcg = g.tcgs[t];
    const bool fromUv = tcg.src >= GX_TG_TEX0 && tcg.src <= GX_TG_TEX7;
    // Matrices take three rows, so an index is a matrix only at a multiple of 3 from GX_TEXMTX0:
    // GX_TEXMTX0 + 6 gives bit 2.
    if (tcg.mtx >= GX_TEXMTX0 && tcg.mtx < GX_IDENTITY && (tcg.mtx - GX_TEXMTX0) % 3 == 0) {
      const uint16_t bit = static_cast<uint16_t>(1u << ((tcg.mtx - GX_TEXMTX0) / 3));
      if (tcg.src == GX_TG_POS) block.texPosMask |= bit;
      if (tcg.src == GX_TG_NRM) block.texNrmMask |= bit;
      if (fromUv) block.texUvMtxMask |= bit;
    }
    // Post matrices count only when they alone move the coordinate: a texture coordinate source,
    // identity as first matrix, and a uniform that holds post matrices at all (offset not 0).
    if (postMtxOffset == 0 || tcg.mtx != GX_IDENTITY || !fromUv || tcg.postMtx < GX_PTTEXMTX0 ||
        tcg.postMtx >= GX_PTIDENTITY || (tcg.postMtx - GX_PTTEXMTX0) % 3 != 0) {
      continue;
    }
    const uint32_t bit = 1u << ((tcg.postMtx - GX_PTTEXMTX0) / 3);
    // The wrap bits start set once per post matrix and are only cleared afterwards. If a second
    // generator shares the matrix, a bit cleared for the first stays cleared.
    if ((block.texUvMask & bit) == 0) {
      block.texUvMask |= bit;
      block.texRepeatS |= bit;
      block.texRepeatT |= bit;
      block.texWholePairsS |= bit;
      block.texWholePairsT |= bit;
    }
    // Every stage that samples this coordinate has a say, so one clamped texture is enough to
    // clear the bits for the matrix.
    for (uint32_t s = 0; s < stages; ++s) {
      const gx::TevStage& stage = g.tevStages[s];
      if (stage.texCoordId != t || stage.texMapId >= 8) continue;
      const uint32_t mode0 = g.textures[stage.texMapId].texObj.mode0;
      // The low two bits hold the S wrap and the next two the T wrap. A mode0 of 6 gives S = 2
      // (mirror) and T = 1 (repeat): S loses its repeat bit but keeps whole pairs, since a
      // mirrored texture matches itself again after two repeats, and T keeps both.
      const uint32_t wrapS = mode0 & 3, wrapT = (mode0 >> 2) & 3;
      if (wrapS != GX_REPEAT) block.texRepeatS &= ~bit;
      if (wrapS != GX_REPEAT && wrapS != GX_MIRROR) block.texWholePairsS &= ~bit;
      if (wrapT != GX_REPEAT) block.texRepeatT &= ~bit;
      if (wrapT != GX_REPEAT && wrapT != GX_MIRROR) block.texWholePairsT &= ~bit;
    }
  }
}

}  // namespace

void set_keep_steps(bool keep) { g_keepSteps.store(keep); }
bool keep_steps() { return g_keepSteps.load(); }

void vask_smooth_camera(uint64_t id, int32_t renderPass, const float* view, const float* interest) {
  FramePacket* p = packet();
  if (p == nullptr || view == nullptr) return;
  detail::VaskSmoothCamera camera;
  camera.id = id;
  // Counts the earlier cameras with this id, so the third use in a frame gets 2. It has to run
  // before the push, or the camera would count itself.
  camera.occurrence = static_cast<uint32_t>(
      std::count_if(p->vaskCameras.begin(), p->vaskCameras.end(), [&](const auto& c) { return c.id == id; }));
  camera.renderPass = renderPass;
  camera.perspective = gx::g_gxState.projType == GX_PERSPECTIVE;
  camera.hasInterest = interest != nullptr;
  std::memcpy(camera.view.data(), view, sizeof(float) * 12);
  if (interest != nullptr) std::memcpy(camera.interest.data(), interest, sizeof(float) * 3);
  std::memcpy(camera.proj.data(), &gx::g_gxState.proj, sizeof(float) * 16);
  p->vaskCameras.push_back(camera);
  // The camera is recorded in any case, but becomes current only on screen and only if it is
  // perspective or belongs to a pass other than 0. Otherwise the index turns -1, so an earlier
  // camera does not go on claiming the draws that follow.
  const bool current = !is_offscreen() && (camera.perspective || renderPass != 0);
  p->vaskCurrentCamera = current ? static_cast<int32_t>(p->vaskCameras.size() - 1) : -1;
}

// Opens a model for the draws that follow; a pobj of 0 ends it.
void vask_smooth_model(uint64_t jobj, uint64_t pobj, uint64_t root, uint32_t slots) {
  FramePacket* p = packet();
  if (p == nullptr) return;
  p->vaskCurrentJObj = jobj;
  p->vaskCurrentPObj = pobj;
  p->vaskCurrentRoot = root;
  p->vaskCurrentSlots = slots;
  if (pobj == 0) return;
  const detail::VaskSmoothCamera* camera = current_camera(*p);
  const int32_t pass = camera != nullptr ? camera->renderPass : -1;
  // Numbers repeated draws of one model from 0, separately for each camera pass, so that drawing
  // it in another pass does not shift its numbers in the screen pass. Pass -1 stands for no
  // current camera.
  p->vaskCurrentDraw = p->vaskModelCounts[{jobj, pobj, pass}]++;
}

// Opens a particle; an id of 0 only closes the open one. The last particle therefore needs one
// more call before its blocks receive their position.
void vask_smooth_particle(uint64_t particle, uint32_t guard, uint32_t life) {
  FramePacket* p = packet();
  if (p == nullptr) return;
  // Must come first: it reads the id, sum, count and first block that the lines below overwrite.
  close_particle(*p);
  p->vaskParticleFirstBlock = p->vaskBlocks.size();
  p->vaskCurrentParticle = particle;
  p->vaskParticleGuard = guard;
  p->vaskParticleLife = life;
  p->vaskParticleSum = {};
  p->vaskParticleCount = 0;
  p->vaskParticleBad = false;
  p->vaskParticleOccurrence = particle != 0 ? p->vaskParticleCounts[particle]++ : 0;
  p->vaskParticleChunkOrdinal = 0;
}

bool vask_smooth_particle_active() {
  const FramePacket* p = packet();
  return p != nullptr && p->vaskCurrentParticle != 0;
}

// Copies the vertex bytes of the open particle into the store that 2D chunks also use;
// VaskParticleChunkKind tells the two apart. An empty chunk returns early and uses up no ordinal.
void vask_smooth_particle_chunk(const uint8_t* data, uint32_t vtxOffset, uint32_t length,
                                const VaskSmooth2DLayout& layout) {
  FramePacket* p = packet();
  if (p == nullptr || length == 0 || data == nullptr || p->vaskCurrentParticle == 0) return;
  const uint32_t offset = static_cast<uint32_t>(p->vask2dChunkBytes.size());
  p->vask2dChunkBytes.insert(p->vask2dChunkBytes.end(), data, data + length);
  p->vask2dChunks.push_back({detail::VaskParticleChunkKind, p->vaskParticleGuard,
                             static_cast<uint32_t>(p->vaskCurrentParticle), p->vaskParticleOccurrence,
                             p->vaskParticleChunkOrdinal++, vtxOffset, length, offset, layout});
}

// Adds the vertices to the particle's running sum. Each must begin with three big-endian floats,
// hence the 12-byte minimum; one call without that layout spoils the position for the whole
// particle.
void vask_smooth_particle_vertices(const uint8_t* data, uint32_t vtxCount, uint32_t vtxSize, bool plain) {
  FramePacket* p = packet();
  if (p == nullptr || p->vaskCurrentParticle == 0) return;
  if (!plain || data == nullptr || vtxSize < 12) {
    p->vaskParticleBad = true;
    return;
  }
  for (uint32_t v = 0; v < vtxCount; ++v) {
    float xyz[3];
    for (int i = 0; i < 3; ++i) {
      uint32_t word;
      // Copied out because a vertex of arbitrary size need not leave its floats aligned.
      std::memcpy(&word, data + size_t{v} * vtxSize + 4 * i, 4);
      xyz[i] = std::bit_cast<float>(to_from_big_endian(word));
    }
    // One infinity or NaN would spoil the sum for good, so the particle is marked bad instead.
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
      p->vaskParticleBad = true;
      return;
    }
    for (int i = 0; i < 3; ++i) p->vaskParticleSum[i] += xyz[i];
    ++p->vaskParticleCount;
  }
}

// Opens a 2D piece, or with kind 0 only closes the open one. close_2d runs first because it still
// needs the old kind, id, occurrence and bounds.
void vask_smooth_2d(uint32_t kind, uint32_t variant, uint32_t id, float value) {
  FramePacket* p = packet();
  if (p == nullptr) return;
  close_2d(*p);
  p->vask2dKind = kind;
  p->vask2dVariant = variant;
  p->vask2dId = id;
  p->vask2dValue = value;
  p->vask2dFirstBlock = p->vaskBlocks.size();
  p->vask2dMinX = 0.0f;
  p->vask2dSeen = false;
  p->vask2dBad = false;
  p->vask2dChunkOrdinal = 0;
  p->vask2dBlockOrdinal = 0;
  p->vask2dOccurrence = kind != 0 ? p->vask2dCounts[{kind, id}]++ : 0;
}

bool vask_smooth_2d_active() {
  const FramePacket* p = packet();
  return p != nullptr && p->vask2dKind != 0;
}

// The top bit of the kind marks pieces whose vertices are kept as well; vask_smooth_2d_chunk
// ignores the others.
bool vask_smooth_2d_vertex_mode() {
  const FramePacket* p = packet();
  return p != nullptr && (p->vask2dKind & 0x80000000u) != 0;
}

void vask_smooth_2d_chunk(const uint8_t* data, uint32_t vtxOffset, uint32_t length, const VaskSmooth2DLayout& layout) {
  FramePacket* p = packet();
  if (p == nullptr || length == 0 || data == nullptr || (p->vask2dKind & 0x80000000u) == 0) return;
  const uint32_t offset = static_cast<uint32_t>(p->vask2dChunkBytes.size());
  p->vask2dChunkBytes.insert(p->vask2dChunkBytes.end(), data, data + length);
  p->vask2dChunks.push_back({p->vask2dKind, p->vask2dVariant, p->vask2dId, p->vask2dOccurrence, p->vask2dChunkOrdinal++,
                             vtxOffset, length, offset, layout});
}

void vask_smooth_2d_vertices(float minX, float, bool ok) {
  FramePacket* p = packet();
  if (p == nullptr || p->vask2dKind == 0) return;
  if (!ok) {
    p->vask2dBad = true;
    return;
  }
  // The first report is taken as it is, because the starting 0 would win over any positive X:
  // reports of 40 and 25 must give 25.
  p->vask2dMinX = p->vask2dSeen ? std::min(p->vask2dMinX, minX) : minX;
  p->vask2dSeen = true;
}

// Keeps one draw's uniform bytes and the context they were drawn under. It needs a current camera
// or an open 2D piece, an on-screen target and a whole projection matrix in the data.
void vask_smooth_uniform(Range range, const uint8_t* data, size_t length, uint32_t uniformSize, uint32_t projOffset,
                         uint32_t postMtxOffset, const gx::VaskSmoothColorSpan& color) {
  FramePacket* p = packet();
  if (p == nullptr || range.size == 0 || data == nullptr) return;
  const gx::GXState& g = gx::g_gxState;
  const detail::VaskSmoothCamera* camera = current_camera(*p);
  // The projection is 16 floats, 64 bytes. The sum is made in size_t so that a large offset cannot
  // wrap in 32 bits.
  const bool longEnough = length >= size_t{projOffset} + 64;
  detail::VaskSmoothCamera flat;  // the camera the log shows without one
  if (camera == nullptr) {
    if (p->vask2dKind == 0 || is_offscreen() || !longEnough) {
      log_if_model(*p, "uniform not kept: no camera current");
      return;
    }
  } else {
    if (is_offscreen()) return log_if_model(*p, "uniform not kept: offscreen");
    if (!longEnough) return log_if_model(*p, "uniform not kept: too short");
    // A current camera of pass 0 is always perspective, so a flat projection under it belongs to
    // something else and is kept only as part of a 2D piece.
    if (g.projType != GX_PERSPECTIVE && p->vask2dKind == 0 && camera->renderPass == 0) {
      return log_if_model(*p, "uniform not kept: a flat projection under a screen camera");
    }
  }
  const detail::VaskSmoothCamera& shown = camera != nullptr ? *camera : flat;
  log_if_model(*p, shown.perspective ? (shown.renderPass == 0 ? "uniform: camera perspective, screen pass"
                                                              : "uniform: camera perspective, another pass")
                                     : (shown.renderPass == 0 ? "uniform: camera flat, screen pass"
                                                              : "uniform: camera flat, another pass"));
  // Filled where it stays: a block is a few hundred bytes and there is one a draw.
  detail::VaskSmoothBlock& block = p->vaskBlocks.emplace_back();
  if (camera != nullptr) {
    float proj[16];
    std::memcpy(proj, &g.proj, sizeof proj);
    // An exact comparison of all 16 floats: any difference means the draw brought its own
    // projection.
    block.projIsCamera = true;
    for (int i = 0; i < 16; ++i) block.projIsCamera = block.projIsCamera && proj[i] == camera->proj[i];
    if (!block.projIsCamera) {
      log_if_model(*p, camera->perspective ? "uniform kept: own projection, camera perspective"
                                           : "uniform kept: own projection, camera flat");
    }
  }
  fill_texture_masks(block, postMtxOffset);
  block.uniformOffset = range.offset;
  block.size = std::max<uint32_t>(uniformSize, static_cast<uint32_t>(length));
  block.bytes = static_cast<uint32_t>(length);
  // Taken before the bytes are appended at the end of this function, so it points at their start.
  block.bytesOffset = static_cast<uint32_t>(p->vaskBlockBytes.size());
  block.projOffset = projOffset;
  block.camera = camera != nullptr ? static_cast<uint32_t>(p->vaskCurrentCamera) : NoCamera;
  block.modelJObj = p->vaskCurrentJObj;
  block.modelPObj = p->vaskCurrentPObj;
  block.modelOccurrence = p->vaskCurrentPObj != 0 ? p->vaskCurrentDraw : 0;
  block.modelRoot = p->vaskCurrentRoot;
  block.modelSlots = p->vaskCurrentSlots;
  // Depends on the mask that fill_texture_masks has just set; 0 means that no post matrix here is
  // of use.
  block.postMtxOffset = block.texUvMask != 0 ? postMtxOffset : 0;
  if (color.at < color.end && color.end <= length) {
    block.colorAt = color.at;
    block.colorEnd = color.end;
  }
  block.lightAt = color.lightAt;
  block.colorLayout = color.layout;
  // Kept only if 96 bytes fit from that offset on, else 0.
  block.indAt = length >= size_t{color.indAt} + 96 ? color.indAt : 0;
  block.indStages = g.numIndStages;
  block.particle = p->vaskCurrentParticle;
  block.particleGuard = p->vaskParticleGuard;
  block.particleLife = p->vaskParticleLife;
  block.particleOccurrence = p->vaskParticleOccurrence;
  block.piece2dKind = p->vask2dKind;
  block.piece2dVariant = p->vask2dVariant;
  block.piece2dId = p->vask2dId;
  block.piece2dValue = p->vask2dValue;
  block.piece2dOccurrence = p->vask2dOccurrence;
  block.piece2dSlot = g.currentPnMtx;
  block.piece2dBlockIndex = p->vask2dKind != 0 ? p->vask2dBlockOrdinal++ : 0;
  p->vaskBlockBytes.insert(p->vaskBlockBytes.end(), data, data + length);
}

void vask_draw_log_stamp(uint32_t retrace) { g_drawLogRetrace.store(retrace); }

// Reads the ranges from the environment on first use, unless set_draw_log_ranges came before. Both
// ends of a range count: 10-20 includes stamps 10 and 20.
bool vask_draw_log_on() {
  if (packet() == nullptr) return false;
  if (g_drawLogOff.load(std::memory_order_relaxed)) return false;
  const uint32_t stamp = g_drawLogRetrace.load();
  std::lock_guard lock(g_rangesMutex);
  if (!g_rangesRead) {
    g_ranges = detail::parse_draw_log_ranges(std::getenv("VASK_SMOOTH_DRAWLOG"));
    g_rangesRead = true;
    g_drawLogOff.store(g_ranges.empty());
  }
  return std::any_of(g_ranges.begin(), g_ranges.end(),
                     [&](const detail::RetraceRange& r) { return r.first <= stamp && stamp <= r.last; });
}

void vask_draw_log(const char* what) {
  const FramePacket* p = packet();
  if (p == nullptr || what == nullptr) return;
  if (p->frameIndex != g_lastFrame) {
    g_lastFrame = p->frameIndex;
    g_drawLine = 1;
    g_drawLines = 1;
  } else {
    const uint32_t before = g_drawLines;
    ++g_drawLine;
    ++g_drawLines;
    // Tests the count from before this line, so exactly DrawLogLinesPerFrame lines appear in a
    // frame.
    if (before >= DrawLogLinesPerFrame) return;
  }
  const std::string line =
      fmt::format("[drawlog] after {} draw {} pass {}{} cam {} 2d {:x}/{:x} pobj {:x} particle {:x}: {}\n",
                  g_drawLogRetrace.load(), g_drawLine, detail::current_pass_index(), is_offscreen() ? " offscreen" : "",
                  p->vaskCurrentCamera, p->vask2dKind, p->vask2dId, p->vaskCurrentPObj, p->vaskCurrentParticle, what);
  if (auto* sink = g_drawLogSink.load(); sink != nullptr) {
    sink(line.c_str());
  } else {
    std::fputs(line.c_str(), stderr);
  }
}

namespace detail {

// Reads pairs such as "10-20,35-35" into two ranges and stops at the first text that is not a
// pair, keeping those already read. A lone "12" yields nothing, so a single stamp is written as
// 12-12.
std::vector<RetraceRange> parse_draw_log_ranges(const char* text) {
  std::vector<RetraceRange> ranges;
  if (text == nullptr) return ranges;
  while (*text != '\0') {
    unsigned first = 0, last = 0;
    int used = 0;
    // %n is not counted in the result, so 2 means both numbers were read, and used tells how far
    // to advance.
    if (std::sscanf(text, "%u-%u%n", &first, &last, &used) != 2 || used == 0) break;
    ranges.push_back({first, last});
    text += used;
    if (*text == ',') ++text;
  }
  return ranges;
}

void set_draw_log_ranges(std::vector<RetraceRange> ranges) {
  std::lock_guard lock(g_rangesMutex);
  g_ranges = std::move(ranges);
  // Keeps the environment from replacing these ranges later.
  g_rangesRead = true;
  g_drawLogOff.store(g_ranges.empty());
}

void set_draw_log_sink(void (*sink)(const char* line)) { g_drawLogSink.store(sink); }

}  // namespace detail
}  // namespace doredo::gfx
