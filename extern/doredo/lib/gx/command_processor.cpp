/*
 * Decodes a stream of graphics commands and turns it into emulated GX state and recorded draws. A
 * Decoder walks the bytes and passes each command it understands to a CommandHandler; the built-in
 * GXStateHandler writes the shared state g and sends primitives to draw_prim. There a draw either
 * extends the previous one or goes through update_draw_state, which remakes the pipeline, bindings
 * and uniform block that the dirty flags mark as stale. Vertex data carries no size of its own, so
 * descriptor and format registers must be loaded before the draws that rely on them. The
 * DrawBackend receives the resulting buffers and draw commands.
 */
#include "doredo/gx/command_processor.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/readback.hpp"
#include "doredo/gx/regs.hpp"
#include "doredo/log.hpp"
#include "pelorin/gx_enum.h"
#include "gx_log.hpp"

namespace doredo::gx::fifo {
namespace {

// Null stands for the built-in handler, which process() looks up when no other one has been set.
std::atomic<CommandHandler*> sHandler{nullptr};

// Bytes first..last inclusive, the byte at `mark` in brackets.
std::string hex_dump(const uint8_t* data, size_t first, size_t last, size_t mark) {
  std::string text;
  for (size_t i = first; i <= last; ++i) {
    text += i == mark ? fmt::format("[{:02x}]", data[i]) : fmt::format(" {:02x}", data[i]);
  }
  return text;
}

// The decoder treats a set top bit as a draw, which also lets through codes such as 0x88 or 0xC0
// that have no case here, so the primitive needs its own check.
bool is_supported_primitive(uint8_t primitive) {
  switch (primitive) {
    case 0x80:
    case 0x90:
    case 0x98:
    case 0xA0:
    case 0xA8:
    case 0xB0:
    case 0xB8: return true;
    default: return false;
  }
}

// Payload bytes of the subcommands whose payload has a fixed size.
bool fixed_payload_size(uint16_t sub, size_t& size) {
  if (sub >= GX_DOREDO_LOAD_ARRAYBASE && sub <= GX_DOREDO_LOAD_ARRAYBASE_LAST) {
    // Pointer, size and byte-order flag, just as load_array_base reads them. These sums must stay
    // equal to what GXStateHandler::subcommand reads: too small a size cuts the handler's reader
    // short, too large a one swallows the following command.
    size = 8 + 4 + 1;
    return true;
  }
  switch (sub) {
    case GX_DOREDO_VIEWPORT_RENDER: size = 6 * 4; return true;
    case GX_DOREDO_SCISSOR_RENDER: size = 4 * 4; return true;
    case GX_DOREDO_PROJECTION_FULL: size = 16 * 4; return true;
    case GX_DOREDO_POP_DEBUG_GROUP: size = 0; return true;
    case GX_DOREDO_LOAD_TEXOBJ: size = 1 + 8 + 4 * 4 + 1 + 4 + 4; return true;
    case GX_DOREDO_LOAD_TLUT: size = 1 + 8 + 4 + 2 + 4 + 4; return true;
    case GX_DOREDO_DESTROY_TEXOBJ: size = 4; return true;
    case GX_DOREDO_DESTROY_TLUT: size = 4; return true;
    case GX_DOREDO_DESTROY_COPY_TEX: size = 8; return true;
    case GX_DOREDO_TEX_COPY_SRC: size = 4 * 4; return true;
    case GX_DOREDO_TEX_COPY_DST: size = 4 * 3 + 1; return true;
    case GX_DOREDO_COPY_TEX: size = 8; return true;
    case GX_DOREDO_CREATE_FRAMEBUFFER: size = 8; return true;
    case GX_DOREDO_RESTORE_FRAMEBUFFER: size = 0; return true;
    case GX_DOREDO_DRAWS_BLOCKING: size = 1; return true;
    case GX_DOREDO_SMOOTH_MODEL: size = 8 * 3 + 4; return true;
    case GX_DOREDO_SMOOTH_PARTICLE: size = 8 + 4 + 4; return true;
    case GX_DOREDO_SMOOTH_2D: size = 4 * 4; return true;
    case GX_DOREDO_POLYGON_OFFSET: size = 5 * 4; return true;
    // False covers subcommands with a variable payload as well as unknown ones; handle_doredo
    // deals with the variable ones before it asks.
    default: return false;
  }
}

// Reads one block of commands from front to back. The data is borrowed and must outlive the
// decoder, because handlers receive pointers straight into it.
class Decoder {
 public:
  Decoder(const uint8_t* data, uint32_t size, CommandHandler& handler)
      : mData(data), mSize(size), mReader(data, size), mHandler(handler) {}

  ProcessResult run() {
    while (mReader.remaining() > 0) {
      const size_t opPos = mReader.position();
      const uint8_t op = mReader.read_u8();
      const uint8_t cmd = op & CP_OPCODE_MASK;
      // A draw opcode packs the primitive and the vertex format index into one byte, so it is
      // split by masks and not matched in the switch below.
      if (op & 0x80) {
        const uint16_t count = mReader.read_u16();
        draw_prim(cmd, op & CP_VAT_MASK, count, opPos);
        continue;
      }
      switch (cmd) {
        case CP_CMD_NOP: break;
        case CP_CMD_LOAD_CP_REG: {
          // The address goes into a local first: two reads inside one argument list could run in
          // either order.
          const uint8_t address = mReader.read_u8();
          mHandler.load_cp(address, mReader.read_u32());
          break;
        }
        case CP_CMD_LOAD_XF_REG: {
          const uint32_t header = mReader.read_u32();
          // The upper half holds the word count minus one, so a header of 0x000B0000 loads 12
          // words, or 48 bytes, starting at address 0.
          const uint32_t count = (header >> 16) + 1;
          const uint8_t* words = mReader.read_bytes(size_t{count} * 4);
          mHandler.load_xf(static_cast<uint16_t>(header & 0xFFFF), count, words);
          break;
        }
        case CP_CMD_LOAD_INDX_A:
        case CP_CMD_LOAD_INDX_B:
        case CP_CMD_LOAD_INDX_C:
        case CP_CMD_LOAD_INDX_D: {
          const uint16_t index = mReader.read_u16();
          const uint16_t desc = mReader.read_u16();
          // The four opcodes lie 8 apart, so the division gives consecutive array numbers: 0x20
          // becomes 21, the position matrix array, and 0x38 becomes 24, the light array. The
          // descriptor holds the address in its low 12 bits and the count minus one in the top
          // four.
          mHandler.load_xf_indexed(static_cast<uint8_t>(cmd / 8 + 17), index, desc & 0xFFF, (desc >> 12) + 1u);
          break;
        }
        case CP_CMD_CALL_DL:
          Log.warn("Ignoring nested GX_CMD_CALL_DL");
          // The address and size of the nested list, four bytes each, must still be consumed, or
          // they would be read as opcodes.
          mReader.skip(8);
          break;
        case CP_CMD_INVAL_VTX: mHandler.invalidate_vertex_cache(); break;
        case CP_CMD_DOREDO: handle_doredo(opPos); break;
        case CP_CMD_LOAD_BP_REG: {
          const uint32_t value = mReader.read_u32();
          mHandler.load_bp(value);
          // Processing stops right after the draw-done write, and the caller gets the position of
          // the next unread byte, so that it can act on the event before going on. The handler has
          // already seen the write.
          if ((value >> 24) == kDrawDoneRegister) {
            return {static_cast<uint32_t>(mReader.position()), true};
          }
          break;
        }
        default: {
          const size_t first = opPos >= 16 ? opPos - 16 : 0;
          // The loop runs only while bytes remain, so mSize is at least 1 here and the subtraction
          // cannot wrap.
          const size_t last = std::min<size_t>(opPos + 16, mSize - 1);
          Log.error("  hex dump (pos {}-{}):{}", first, last, hex_dump(mData, first, last, opPos));
          Log.fatal("command_processor: unknown opcode 0x{:02X} at pos {}", op, opPos);
        }
      }
    }
    return {mSize, false};
  }

 private:
  void draw_prim(uint8_t primitive, uint8_t fmt, uint16_t count, size_t opPos) {
    // The size depends on the descriptor and format state at this very moment. The 64-bit product
    // keeps a large count from wrapping past the overrun test, which comes before the bytes are
    // taken so that the log can show the stream around the opcode.
    const uint64_t len = uint64_t{count} * mHandler.vertex_size(fmt);
    if (len > mReader.remaining()) {
      const size_t first = opPos >= 16 ? opPos - 16 : 0;
      const size_t last = std::min<size_t>(opPos + 32, mSize - 1);
      Log.error("  hex dump around draw cmd (pos {}-{}):{}", first, last, hex_dump(mData, first, last, opPos));
      Log.fatal("draw vertex data overrun: need {} bytes at pos {}, have {}", len, mReader.position(),
                mReader.remaining());
    }
    if (!is_supported_primitive(primitive)) {
      Log.fatal("unsupported primitive type {}", primitive);
    }
    const uint8_t* vertices = mReader.read_bytes(static_cast<size_t>(len));
    mHandler.draw(primitive, fmt, count, vertices, static_cast<uint32_t>(len));
  }

  void handle_doredo(size_t opPos) {
    const uint16_t sub = mReader.read_u16();
    switch (sub) {
      case GX_DOREDO_DRAW_SIZED: {
        const uint8_t op = mReader.read_u8();
        const uint32_t bytes = mReader.read_u32();
        // An empty draw leaves before the vertex size is asked for, so it is accepted even when
        // the current layout has no size.
        if (bytes == 0) {
          return;
        }
        const uint8_t fmt = op & CP_VAT_MASK;
        const uint32_t vtxSize = mHandler.vertex_size(fmt);
        // The byte length replaces the vertex count, so the count has to come out whole: 96 bytes
        // of 12-byte vertices make 8, while 100 bytes are refused. Testing for zero first protects
        // the remainder and the divisions below.
        if (vtxSize == 0 || bytes % vtxSize != 0) {
          Log.fatal("GX_DOREDO_DRAW_SIZED: {} bytes is not a whole number of size-{} vertices", bytes, vtxSize);
        }
        // The handler takes a 16-bit count, and the cast below would silently drop the upper bits
        // of a larger one.
        if (bytes / vtxSize > 0xFFFF) {
          Log.fatal("GX_DOREDO_DRAW_SIZED: too many vertices ({})", bytes / vtxSize);
        }
        draw_prim(op & CP_OPCODE_MASK, fmt, static_cast<uint16_t>(bytes / vtxSize), opPos);
        return;
      }
      case GX_DOREDO_DRAW_INDEXED: {
        const uint8_t op = mReader.read_u8();
        const uint16_t vtxCount = mReader.read_u16();
        const uint32_t indexCount = mReader.read_u32();
        if ((op & CP_OPCODE_MASK) != 0x90) {
          Log.fatal("GX_DOREDO_DRAW_INDEXED: primitive must be GX_TRIANGLES, got {}", op & CP_OPCODE_MASK);
        }
        const uint8_t fmt = op & CP_VAT_MASK;
        const uint8_t* indices = mReader.read_bytes(size_t{indexCount} * 2);
        const uint64_t len = uint64_t{vtxCount} * mHandler.vertex_size(fmt);
        const uint8_t* vertices = mReader.read_bytes(static_cast<size_t>(len));
        // Both blocks are read before this test, so an empty index list draws nothing but still
        // leaves the reader at the next command.
        if (indexCount != 0) {
          mHandler.draw_indexed(fmt, vtxCount, indices, indexCount, vertices, static_cast<uint32_t>(len));
        }
        return;
      }
      case GX_DOREDO_CAPTURE_PEEKS:
      // Captures get the live reader instead of a bounded copy, so their code must consume exactly
      // its own payload: decoding resumes wherever it leaves the reader.
      case GX_DOREDO_CAPTURE_COPIES: mHandler.capture(sub, mReader); return;
      default: break;
    }
    size_t payloadSize = 0;
    const size_t start = mReader.position();
    if (sub == GX_DOREDO_PUSH_DEBUG_GROUP || sub == GX_DOREDO_INSERT_DEBUG_MARKER) {
      // The length prefix counts as payload, since read_label reads it again from the start.
      payloadSize = 2 + size_t{mReader.read_u16()};
    } else if (sub == GX_DOREDO_SMOOTH_CAMERA) {
      mReader.skip(8 + 4 + 12 * 4);
      // The flag byte decides whether three more floats follow: 61 bytes without them, 73 with
      // them. smooth_camera reads the same layout and has to change together with this sum.
      payloadSize = 8 + 4 + 12 * 4 + 1 + (mReader.read_u8() != 0 ? 3 * 4 : 0);
    } else if (!fixed_payload_size(sub, payloadSize)) {
      Log.error("Unknown Doredo subcommand: {:04X}", sub);
      return;
    }
    // Re-read from the start of the payload, which must lie wholly within the data.
    ByteReader whole(mData, mSize);
    whole.skip(start);
    const uint8_t* payload = whole.read_bytes(payloadSize);
    ByteReader payloadReader(payload, payloadSize);
    mHandler.subcommand(sub, payloadReader);
    // Moves on by the computed payload size, however many bytes the handler used, so a handler
    // that reads less cannot put the stream out of step.
    mReader = whole;
  }

  const uint8_t* mData;
  uint32_t mSize;
  ByteReader mReader;
  CommandHandler& mHandler;
};

}  // namespace

ProcessResult process(const uint8_t* data, uint32_t size, CommandHandler& handler) {
  return Decoder(data, size, handler).run();
}

ProcessResult process(const uint8_t* data, uint32_t size) {
  CommandHandler* handler = sHandler.load(std::memory_order_acquire);
  return process(data, size, handler != nullptr ? *handler : default_command_handler());
}

// Returns the handler that was set before, or null if the built-in one was in use, so a caller can
// put it back later. The pointer is borrowed and must stay valid while it is set.
CommandHandler* set_command_handler(CommandHandler* handler) {
  return sHandler.exchange(handler, std::memory_order_acq_rel);
}

}  // namespace doredo::gx::fifo

// ---- The draw path ---------------------------------------------------------------------

namespace doredo::gx {
namespace {
std::atomic<DrawBackend*> sBackend{nullptr};
}

DrawBackend* set_draw_backend(DrawBackend* backend) { return sBackend.exchange(backend, std::memory_order_acq_rel); }

// Looks up the backend on each call; code that makes several related calls takes the reference
// once and keeps using it.
DrawBackend& draw_backend() {
  DrawBackend* backend = sBackend.load(std::memory_order_acquire);
  return backend != nullptr ? *backend : default_draw_backend();
}

}  // namespace doredo::gx

namespace doredo::gx::fifo {
namespace {

constexpr Module UberLog{"doredo::gx::uber"};

GXState& g = g_gxState;

constexpr uint32_t kMaxFogRangeLuts = 32;

// Holds all the inputs of fog_range_factors, so equal keys mean equal tables. A new input to that
// function has to be added here too, or stale tables would be reused.
struct FogRangeLutKey {
  std::array<uint16_t, 10> rangeK{};
  float rangeCenter = 0.0f;
  float renderWidth = 0.0f;
  uint32_t targetWidth = 0;
  bool operator==(const FogRangeLutKey&) const = default;
};

struct FogRangeLutEntry {
  FogRangeLutKey key;
  std::vector<float> factors;
};

// The pipeline config and its full shader information live with the pipeline side (see
// DrawBackend); the cache keeps what the draw path decides on.
struct DrawCache {
  // A pipeline fits one render target layout, so a change of this key forces a rebuild even when
  // no GX state changed.
  uint64_t targetLayoutKey = 0;
  DrawShaderInfo shaderInfo;
  bool fogRangeEnabled = false;
  gfx::PipelineRef pipelineRef = 0;
  GXBindGroups bindGroups;
  uint64_t bindGeneration = 0;  // 0 forces a rebuild
  uint8_t fmt = 0;
  uint8_t lineMode = 0;  // 0 triangles, 1 lines, 2 line strip, 3 points
  bool hasPipeline = false;
  // An empty range counts as missing and makes the next draw build the uniform block again,
  // whatever the dirty flags say.
  gfx::Range uniformRange;
  gfx::Range fogRange;
  FogRangeLutKey fogRangeKey;
  bool hasFogRange = false;
  // Format of the latest draw that went through update_draw_state; draw_prim merges only into a
  // draw of the same format.
  uint8_t lastDrawFmt = 0;
  // Set while the ubershader stands in for a specialised pipeline that is not ready. The frame
  // number limits the retry to frames other than the one that set it, instead of asking at each
  // draw.
  bool uberFallback = false;
  uint32_t uberFallbackFrame = 0;
};

// All of it is touched only on the processor thread.
DrawCache sDrawCache;
std::vector<FogRangeLutEntry> sFogRangeLuts;
uint32_t sSpecialized = 0;
uint32_t sUberTaken = 0;
uint32_t sUberLeft = 0;
uint32_t sUberTexMask = 0;
std::vector<uint16_t> sIndices;  // unmerged draws
std::vector<uint16_t> sMergeIndices;  // merges

bool is_line_or_point(uint8_t prim) { return prim == GX_LINES || prim == GX_LINESTRIP || prim == GX_POINTS; }

bool has_matrix_index(const VtxDesc& desc) {
  for (uint32_t attr = 0; attr < kAttrPos; ++attr) {
    if (desc[attr] != kAttrNone) {
      return true;
    }
  }
  return false;
}

// Each enabled matrix index takes one byte at the front of the vertex, so this is also the offset
// of the position.
uint32_t matrix_index_bytes(const VtxDesc& desc) {
  uint32_t bytes = 0;
  for (uint32_t attr = 0; attr < kAttrPos; ++attr) {
    bytes += desc[attr] != kAttrNone ? 1 : 0;
  }
  return bytes;
}

// One big-endian position component of `type`, fixed point with `frac` fraction bits.
float read_component(const uint8_t* p, uint8_t type, uint8_t frac) {
  // With 8 fraction bits, a signed 16-bit 0x0180 is 384 / 256 = 1.5. Floats ignore the scale.
  const float scale = std::ldexp(1.0f, -static_cast<int>(frac));
  switch (type) {
    case GX_U8: return static_cast<float>(p[0]) * scale;
    case GX_S8: return static_cast<float>(static_cast<int8_t>(p[0])) * scale;
    case GX_U16: return static_cast<float>(load_be16(p)) * scale;
    case GX_S16: return static_cast<float>(static_cast<int16_t>(load_be16(p))) * scale;
    default: return std::bit_cast<float>(load_be32(p));
  }
}

// Relies on the numeric order U8, S8, U16, S16, F32. It holds for position types; colour types use
// the same numbers for other sizes.
uint32_t component_size(uint8_t type) { return type == GX_F32 ? 4 : type >= GX_U16 ? 2 : 1; }

// The translation column of a texture or post-transform matrix selected by a matrix id.
std::pair<float, float> matrix_offset(const Mat3x4* mats, uint32_t count, uint32_t id, uint32_t first) {
  // Matrix ids advance by three, one per row: with first = 30, id 36 selects matrix 2. An id below
  // the range, between two matrices or past the end gives a zero offset instead of reading outside
  // the array.
  if (id < first || (id - first) % 3 != 0 || (id - first) / 3 >= count) {
    return {0.0f, 0.0f};
  }
  const Mat3x4& m = mats[(id - first) / 3];
  return {m.m0.w, m.m1.w};
}

std::string draw_log_text(uint8_t prim, uint8_t fmt, uint32_t vtxCount, uint32_t vtxSize, const uint8_t* bytes) {
  const VtxAttrFmt& pos = g.vtxFmts[fmt & 7].attrs[kAttrPos];
  const uint32_t posCount = pos.cnt == GX_POS_XYZ ? 3 : 2;
  // Only a direct position has its coordinates in the vertex bytes. Otherwise, or with no vertices
  // at all, the log shows zeros.
  const bool indexed = g.vtxDesc[kAttrPos] != kAttrDirect || vtxCount == 0;
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  if (!indexed && pos.type <= GX_F32) {
    const uint8_t* p = bytes + matrix_index_bytes(g.vtxDesc);
    for (uint32_t i = 0; i < posCount; ++i) {
      xyz[i] = read_component(p + i * component_size(pos.type), pos.type, pos.frac);
    }
  }
  const uint32_t mtx = g.currentPnMtx < MaxPnMtx ? g.currentPnMtx : 0;
  const Mat3x4& pn = g.pnMtx[mtx].pos;
  const GXTexObj_& tex = g.loadedTextures[0];
  // The texture object's own size wins; without one, the size comes from the register word, whose
  // ten-bit fields hold the side minus one, so 255 means 256 texels.
  const uint32_t texW = tex.mWidth != 0 ? tex.mWidth : (tex.image0 & 0x3FF) + 1;
  const uint32_t texH = tex.mHeight != 0 ? tex.mHeight : ((tex.image0 >> 10) & 0x3FF) + 1;
  const uint32_t texFmt = tex.mFormat != 0xFFFFFFFF ? tex.mFormat : (tex.image0 >> 20) & 0xF;
  const IndTexMtxInfo& ind = g.indTexMtxs[0];
  const TcgConfig& tcg = g.tcgs[0];
  const auto [tx, ty] = matrix_offset(g.texMtxs.data(), MaxTexMtx, tcg.mtx, 30);
  const auto [px, py] = matrix_offset(g.ptTexMtxs.data(), MaxPTTexMtx, tcg.postMtx, 64);
  std::string text = fmt::format(
      "prim {:x} verts {} size {} pos{} {}{} ({:.2f} {:.2f} {:.2f}) mtx {} scale ({:.3f} {:.3f}) at ({:.2f} {:.2f} "
      "{:.2f}) proj {} ({:.4f} {:.4f} {:.4f} {:.4f}) tex0 {}x{} fmt {:x} data {} id {} stages {} gens {}",
      prim, vtxCount, vtxSize, posCount, pos.type, indexed ? " indexed" : "", xyz[0], xyz[1], xyz[2], mtx, pn.m0.x,
      pn.m1.y, pn.m0.w, pn.m1.w, pn.m2.w, g.projType == GX_ORTHOGRAPHIC ? "ortho" : "persp", g.proj.m0.x, g.proj.m1.y,
      g.proj.m0.w, g.proj.m1.w, texW, texH, texFmt, fmt::ptr(tex.data), tex.texObjId, g.numTevStages, g.numTexGens);
  text += fmt::format(
      "   ...ind {} ({:.4f} {:.4f} / {:.4f} {:.4f} / {:.4f} {:.4f}) exp {}; tg0 src {} mtx {} ({:.4f} {:.4f}) post {} "
      "({:.4f} {:.4f})",
      g.numIndStages, ind.mtx.m0.x, ind.mtx.m0.y, ind.mtx.m1.x, ind.mtx.m1.y, ind.mtx.m2.x, ind.mtx.m2.y, ind.scaleExp,
      tcg.src, tcg.mtx, tx, ty, tcg.postMtx, px, py);
  return text;
}

// Shows the smoothing code the positions of a draw before it is pushed. Particles get the raw
// bytes with a note on whether they have the plain layout; 2D smoothing gets the horizontal extent
// of the vertices.
void offer_to_smoothing(DrawBackend& be, uint8_t fmt, uint32_t vtxCount, uint32_t vtxSize, const uint8_t* bytes) {
  const VtxAttrFmt& pos = g.vtxFmts[fmt & 7].attrs[kAttrPos];
  const bool direct = g.vtxDesc[kAttrPos] == kAttrDirect && !has_matrix_index(g.vtxDesc);
  // Plain means three floats at byte 0 of each vertex, under position matrix 0. Matrix indices
  // would come first and shift the position, so they rule it out.
  const bool plain = direct && g.currentPnMtx == 0 && pos.cnt == GX_POS_XYZ && pos.type == GX_F32 && vtxSize >= 12;
  be.vask_smooth_particle_vertices(bytes, vtxCount, vtxSize, plain);
  if (!be.vask_smooth_2d_active()) {
    return;
  }
  if (vtxCount == 0 || !direct || pos.type > GX_F32) {
    be.vask_smooth_2d_vertices(0.0f, 0.0f, false);
    return;
  }
  if (vtxSize < component_size(pos.type)) {
    be.vask_smooth_2d_vertices(0.0f, 0.0f, true);
    return;
  }
  float minX = 0.0f;
  float maxX = 0.0f;
  bool ok = true;
  for (uint32_t i = 0; i < vtxCount; ++i) {
    const float x = read_component(bytes + size_t{i} * vtxSize, pos.type, pos.frac);
    // One infinite or NaN coordinate makes the extent useless, so the scan ends and the result is
    // reported as not usable.
    if (!std::isfinite(x)) {
      ok = false;
      break;
    }
    // The first vertex sets both bounds; starting from 0 would pull the origin into an extent that
    // does not contain it.
    minX = i == 0 ? x : std::min(minX, x);
    maxX = i == 0 ? x : std::max(maxX, x);
  }
  be.vask_smooth_2d_vertices(minX, maxX, ok);
}

// Describes where position and colour lie inside a vertex. An early return leaves the position
// fields at their defaults when the position is not direct, has matrix indices before it or has an
// unknown type.
gfx::VaskSmooth2DLayout smoothing_layout(uint8_t fmt, uint32_t vtxSize) {
  gfx::VaskSmooth2DLayout layout;
  layout.vtxSize = vtxSize;
  const auto& attrs = g.vtxFmts[fmt & 7].attrs;
  const VtxAttrFmt& pos = attrs[kAttrPos];
  if (g.vtxDesc[kAttrPos] != kAttrDirect || has_matrix_index(g.vtxDesc) || pos.type > GX_F32) {
    return layout;
  }
  layout.posType = pos.type;
  layout.posCount = pos.cnt == GX_POS_XYZ ? 3 : 2;
  layout.posFrac = pos.frac;
  layout.posBytes = static_cast<uint16_t>(component_size(pos.type) * layout.posCount);
  // Colour is described only when it follows the position directly; a normal in between would move
  // it away from offset posBytes. Colour types other than the 8-bit-per-channel ones get 0 bytes.
  if (g.vtxDesc[kAttrNrm] == kAttrNone && g.vtxDesc[GX_VA_NBT] == kAttrNone && g.vtxDesc[kAttrClr0] == kAttrDirect) {
    const uint8_t type = attrs[kAttrClr0].type;
    layout.clrBytes = type == GX_RGBA8 || type == GX_RGBX8 ? 4 : type == GX_RGB8 ? 3 : 0;
  }
  if (vtxSize < uint32_t{layout.posBytes} + layout.clrBytes) {
    layout.posCount = 0;
    layout.clrBytes = 0;
  }
  return layout;
}

gfx::Range push_index_list(DrawBackend& be, const std::vector<uint16_t>& indices, size_t alignment) {
  return be.push_indices(reinterpret_cast<const uint8_t*>(indices.data()), indices.size() * sizeof(uint16_t),
                         alignment);
}

FogRangeLutKey fog_range_key(DrawBackend& be) {
  FogRangeLutKey key;
  key.rangeK = g.fog.rangeK;
  const Viewport& logical = g.logicalViewport;
  const Viewport& render = g.renderViewport;
  // Puts the fog centre on a scale where the viewport runs from -1 to 1: centre 320 in a logical
  // viewport 640 wide starting at 0 gives 0. The last term shifts it by the left edge of the
  // render viewport, and the lower limit of 1 on the widths avoids dividing by zero.
  key.rangeCenter = ((static_cast<float>(g.fog.rangeCenter) - logical.left) / std::max(logical.width, 1.0f)) * 2.0f -
                    1.0f + (render.left / std::max(render.width, 1.0f)) * 2.0f;
  key.renderWidth = std::max(render.width, 1.0f);
  key.targetWidth = be.render_target_width();
  return key;
}

std::vector<float> fog_range_factors(const FogRangeLutKey& key) {
  float k[10];
  for (uint32_t j = 0; j < 10; ++j) {
    // Neighbouring entries are swapped, so k[0] comes from rangeK[1] and k[1] from rangeK[0]. A
    // stored 64 means 1.0.
    k[j] = static_cast<float>(key.rangeK[j ^ 1]) / 64.0f;
  }
  std::vector<float> factors(key.targetWidth);
  for (uint32_t x = 0; x < key.targetWidth; ++x) {
    // Signed distance of the pixel centre from the fog centre, in half viewport widths.
    const float v = ((static_cast<float>(x) + 0.5f) / key.renderWidth) * 2.0f - 1.0f - key.rangeCenter;
    // max() with 0 first also turns a NaN into 0, which keeps the table index in range.
    const float xs = std::max(0.0f, 9.0f - std::fabs(v) * 9.0f);
    const uint32_t z = std::min(static_cast<uint32_t>(xs), 9u);
    // Blends the two nearest table entries. At a distance of 0.25, xs is 9 - 2.25 = 6.75, so the
    // value is three quarters k[7] and one quarter k[6]. The lower bound on val keeps the division
    // below finite, and at the centre the factor is 1.
    const float f = xs - static_cast<float>(z);
    const float val = std::max(0.000001f, f * k[std::min(z + 1, 9u)] + (1.0f - f) * k[z]);
    factors[x] = std::sqrt(v * v + val * val) / val;
  }
  return factors;
}

// Reuse works on two levels. The range already pushed serves as long as the key stays the same;
// otherwise a table computed earlier may be pushed again without recomputing it. The second level
// survives clear_draw_cache, which drops only the range.
void push_fog_range(DrawBackend& be) {
  const FogRangeLutKey key = fog_range_key(be);
  if (sDrawCache.hasFogRange && key == sDrawCache.fogRangeKey) {
    return;
  }
  auto it = std::find_if(sFogRangeLuts.begin(), sFogRangeLuts.end(),
                         [&key](const FogRangeLutEntry& entry) { return entry.key == key; });
  if (it == sFogRangeLuts.end()) {
    if (sFogRangeLuts.size() >= kMaxFogRangeLuts) {
      // The entry added first goes first, however recently it was used.
      sFogRangeLuts.erase(sFogRangeLuts.begin());
    }
    sFogRangeLuts.push_back({key, fog_range_factors(key)});
    it = sFogRangeLuts.end() - 1;
  }
  sDrawCache.fogRange =
      be.push_storage(reinterpret_cast<const uint8_t*>(it->factors.data()), it->factors.size() * sizeof(float));
  sDrawCache.fogRangeKey = key;
  sDrawCache.hasFogRange = true;
}

void count_uber_setup() {
  const uint32_t total = sSpecialized + sUberTaken + sUberLeft;
  // Callers raise one counter before this, so the total is at least 1 and a line appears once per
  // 5000 setups.
  if (total % 5000 != 0) {
    return;
  }
  DrawBackend& be = draw_backend();
  UberLog.info("uber-fragment: {} draw setups through the ubershader, {} through generated shaders{}", sUberTaken,
               sSpecialized + sUberLeft,
               be.uber_hybrid() ? fmt::format(" ({} of them specialized pipelines already compiled)", sSpecialized)
                                : std::string());
}

// Chooses between the ubershader and a specialised pipeline and stores the result in the draw
// cache. The configuration is populated first, then possibly converted, and only then turned into
// shader info and a pipeline reference; another order would describe a configuration the draw does
// not use.
void rebuild_pipeline(DrawBackend& be, uint8_t prim, uint8_t fmt, uint8_t lineMode, uint64_t layoutKey) {
  DrawCache& c = sDrawCache;
  be.populate_pipeline_config(prim, fmt);
  c.uberFallback = false;
  gfx::PipelineRef readyRef = 0;
  bool ready = false;
  if (be.uber_enabled()) {
    if (be.uber_eligible()) {
      // In hybrid mode a specialised pipeline that is already compiled wins. Without one, the
      // ubershader draws now instead of waiting for a compile.
      if (be.uber_hybrid() && be.find_pipeline_if_ready(layoutKey, readyRef)) {
        ++sSpecialized;
        ready = true;
      } else {
        be.uber_convert();
        ++sUberTaken;
        if (be.uber_hybrid()) {
          // Ask for the specialised pipeline again in a later frame.
          c.uberFallback = true;
          c.uberFallbackFrame = be.current_frame();
        }
      }
    } else {
      ++sUberLeft;
    }
    count_uber_setup();
  }
  const DrawShaderInfo info = be.build_shader_info();
  const gfx::PipelineRef ref = ready ? readyRef : be.pipeline_ref();
  // Bindings follow the set of textures the shader samples. If that set or the kind of shader
  // changed, generation 0 makes update_draw_state build them again right after this.
  if (!c.hasPipeline || info.ubershader != c.shaderInfo.ubershader ||
      info.sampledTextures != c.shaderInfo.sampledTextures ||
      info.sampledIndTextures != c.shaderInfo.sampledIndTextures) {
    c.bindGeneration = 0;
  }
  c.shaderInfo = info;
  c.fogRangeEnabled = be.fog_range_enabled();
  c.pipelineRef = ref;
  c.fmt = fmt;
  c.lineMode = lineMode;
  c.targetLayoutKey = layoutKey;
  c.hasPipeline = true;
  // The uniform block is built from the shader info, so a new pipeline needs a new block even if
  // no uniform value changed.
  g.dirty = static_cast<uint8_t>((g.dirty & ~DirtyPipeline) | DirtyUniform);
  if (info.ubershader) {
    const uint32_t mask = be.uber_texture_mask();
    // The ubershader's texture set depends on the current state and can change while the shader
    // info stays equal, so it is compared separately.
    if (mask != sUberTexMask) {
      c.bindGeneration = 0;
      sUberTexMask = mask;
    }
  }
}

}  // namespace

uint32_t calc_vtx_size(uint8_t fmt) {
  const uint32_t size = gx::calc_vtx_size(g.vtxDesc, g.vtxFmts[fmt & 7]);
  g.lastVtxSize = static_cast<uint16_t>(size);
  g.lastVtxFmt = fmt;
  return size;
}

// The remembered size holds only while descriptors and formats stay as they were. Code that
// changes them must also reset g.lastVtxFmt, or draws would be cut at the wrong length.
uint32_t vertex_size(uint8_t fmt) { return fmt == g.lastVtxFmt ? g.lastVtxSize : calc_vtx_size(fmt); }

// Appends to the buffer and returns how many indices were added, so a merge can collect several
// lists before one push. Clearing the buffer is up to the caller.
uint32_t prepare_idx_buffer(std::vector<uint16_t>& buffer, uint8_t prim, uint32_t vtxStart, uint32_t vtxCount) {
  // Callers keep vtxStart + vtxCount within kMaxIndexedVertices, so every value fits.
  auto add = [&buffer](uint32_t index) { buffer.push_back(static_cast<uint16_t>(index)); };
  const size_t before = buffer.size();
  switch (prim) {
    case GX_QUADS:
      // Vertices left over after the last full group of four are dropped: 6 vertices give one
      // quad. With vtxStart 10 the indices are 10, 11, 12, 12, 13, 10.
      for (uint32_t q = vtxStart; q + 4 <= vtxStart + vtxCount; q += 4) {
        add(q), add(q + 1), add(q + 2), add(q + 2), add(q + 3), add(q);
      }
      break;
    case GX_TRIANGLES:
      for (uint32_t i = 0; i < vtxCount; ++i) {
        add(vtxStart + i);
      }
      break;
    case GX_TRIANGLESTRIP:
      for (uint32_t i = 0; i < vtxCount; ++i) {
        const uint32_t v = vtxStart + i;
        // The first three vertices form the first triangle as they stand; each later one adds a
        // triangle with the two before it. Odd steps swap those two to keep the winding: vertices
        // 0 to 4 give 0 1 2, 2 1 3, 2 3 4.
        if (i < 3) {
          add(v);
        } else if (i % 2 == 1) {
          add(v - 1), add(v - 2), add(v);
        } else {
          add(v - 2), add(v - 1), add(v);
        }
      }
      break;
    case GX_TRIANGLEFAN:
      for (uint32_t i = 0; i < vtxCount; ++i) {
        const uint32_t v = vtxStart + i;
        if (i < 3) {
          add(v);
        } else {
          // All triangles share the first vertex: 5 vertices give 0 1 2, 0 2 3, 0 3 4.
          add(vtxStart), add(v - 1), add(v);
        }
      }
      break;
    case GX_LINES:
    case GX_LINESTRIP:
    case GX_POINTS:
      // One quad, drawn once per line or point as an instance.
      for (uint32_t index : {0, 1, 3, 3, 2, 0}) {
        // These are corner numbers of the quad, not vertex numbers, so vtxStart plays no part.
        add(index);
      }
      break;
    default: Log.fatal("unsupported primitive type {}", prim);
  }
  return static_cast<uint32_t>(buffer.size() - before);
}

namespace {

// The pipeline, bindings, uniform block and fog range a draw of `prim` in format `fmt`
// uses, made where the GX state changed; the draw cache then holds them.
void update_draw_state(DrawBackend& be, uint8_t prim, uint8_t fmt) {
  DrawCache& c = sDrawCache;
  const uint8_t lineMode = prim == GX_LINES ? 1 : prim == GX_LINESTRIP ? 2 : prim == GX_POINTS ? 3 : 0;
  const uint64_t layoutKey = be.render_target_layout_key();
  // The last condition gives a draw that fell back to the ubershader another chance at its
  // specialised pipeline once the frame has changed.
  if (!c.hasPipeline || (g.dirty & DirtyPipeline) != 0 || fmt != c.fmt || lineMode != c.lineMode ||
      layoutKey != c.targetLayoutKey || (c.uberFallback && c.uberFallbackFrame != be.current_frame())) {
    rebuild_pipeline(be, prim, fmt, lineMode, layoutKey);
  }

  // Runs after the pipeline step, which may have set the generation to 0, and before the uniform
  // step, which it may mark as stale. With the steps in another order, one draw would use old
  // bindings or an old uniform block.
  if ((g.dirty & DirtyTextures) != 0 || c.bindGeneration != be.current_bind_generation()) {
    DrawShaderInfo info = c.shaderInfo;
    if (info.ubershader) {
      // A copy of the info is changed here, so the cached one still shows what the pipeline was
      // built with when rebuild_pipeline compares it.
      info.sampledTextures = sUberTexMask;
    }
    be.resolve_sampled_textures(info);
    const GXBindGroups bindGroups = be.build_bind_groups(info);
    c.bindGeneration = be.current_bind_generation();
    g.dirty &= static_cast<uint8_t>(~DirtyTextures);
    if (bindGroups != c.bindGroups) {
      g.dirty |= DirtyUniform;
    }
    c.bindGroups = bindGroups;
  }

  if ((g.dirty & DirtyUniform) != 0 || c.uniformRange.size == 0) {
    c.uniformRange = be.build_uniform(c.shaderInfo);
    g.dirty &= static_cast<uint8_t>(~DirtyUniform);
  }

  if (c.fogRangeEnabled) {
    push_fog_range(be);
  }

  // Immediate data is filled in afresh for each recorded draw, so nothing has to be rebuilt here.
  // Until this line the flag keeps g.dirty from being 0, which stops draw_prim from merging.
  g.dirty &= static_cast<uint8_t>(~DirtyImmediates);
  c.lastDrawFmt = fmt;
}

}  // namespace

// Records one draw from vertices and indices that are already pushed. Indexed attributes also need
// their source arrays in storage, and the draw stores the byte offset of each array; direct and
// absent attributes store 0.
void push_gx_draw(uint8_t prim, uint8_t fmt, uint32_t vtxCount, gfx::Range vertRange, gfx::Range idxRange,
                  uint32_t numIndices) {
  DrawBackend& be = draw_backend();
  DrawCache& c = sDrawCache;
  if (!be.records()) {
    // Nothing keeps the draw: only the state it leaves behind is made.
    update_draw_state(be, prim, fmt);
    return;
  }

  // The draw is filled where it lies: a copy of its parts made first and moved in later
  // read them back wider than they were written, which stalled the worker at every draw.
  DrawData data;
  DrawImmediateData& immediates = data.immediateData;
  for (uint32_t attr = kAttrPos; attr <= kAttrTex7; ++attr) {
    uint32_t start = 0;
    if (g.vtxDesc[attr] == kAttrIndex8 || g.vtxDesc[attr] == kAttrIndex16) {
      AttrArray& array = g.arrays[attr];
      if (array.cachedRange.size == 0) {
        // The whole array goes up once per frame and per invalidation.
        array.cachedRange = be.push_storage(static_cast<const uint8_t*>(array.data), array.size);
      }
      start = array.cachedRange.offset;
    }
    immediates.arrayStart[attr - kAttrPos] = start;
  }

  // Must run before the cache is read below, since the pipeline, bindings and ranges may all be
  // replaced here.
  update_draw_state(be, prim, fmt);
  immediates.vtxStart = vertRange.offset;
  immediates.currentPnMtx = g.currentPnMtx;
  // The range offset is in bytes and the table holds 4-byte floats, so this is the index of its
  // first element.
  immediates.fogRangeBase = c.fogRange.offset / 4;

  data.pipeline = c.pipelineRef;
  data.bindGroups = c.bindGroups;
  data.vertRange = vertRange;
  data.idxRange = idxRange;
  data.uniformRange = c.uniformRange;
  data.vtxCount = vtxCount;
  data.indexCount = numIndices;
  // Lines and points are drawn as instances of one quad: 6 vertices make 3 separate lines, 5
  // joined ones or 6 points. A strip without vertices is caught before the subtraction can wrap.
  switch (prim) {
    case GX_LINES: data.instanceCount = vtxCount / 2; break;
    case GX_LINESTRIP: data.instanceCount = vtxCount > 0 ? vtxCount - 1 : 0; break;
    case GX_POINTS: data.instanceCount = vtxCount; break;
    default: data.instanceCount = 1; break;
  }
  data.dstAlpha = g.dstAlpha;
  be.push_draw_command(data);
}

// Adds the vertices to the previous draw when nothing that affects it has changed, and otherwise
// starts a new one. Merging keeps the number of draw commands low.
void draw_prim(uint8_t prim, uint8_t fmt, uint16_t vtxCount, const uint8_t* bytes, uint32_t len) {
  DrawBackend& be = draw_backend();
  const uint32_t vtxSize = vertex_size(fmt);

  DrawData* last = nullptr;
  // Any dirty flag means that this draw needs different state from the last one. Lines and points
  // cannot merge because their instance count depends on the vertex count, and for the same reason
  // an instanced previous draw is refused just below.
  if (fmt == sDrawCache.lastDrawFmt && g.dirty == 0 && sDrawCache.lineMode == 0 && !is_line_or_point(prim)) {
    last = be.get_last_draw_command();
    if (last != nullptr && last->instanceCount != 1) {
      last = nullptr;
    }
    // Indices are 16-bit: a merge that needs them stops before they would wrap.
    const bool needsIndices = last != nullptr && (prim != GX_TRIANGLES || last->indexCount != 0);
    if (needsIndices && uint64_t{last->vtxCount} + vtxCount > kMaxIndexedVertices) {
      last = nullptr;
    }
  }
  const bool merge = last != nullptr;

  if (be.vask_draw_log_on()) {
    be.vask_draw_log(draw_log_text(prim, fmt, vtxCount, vtxSize, bytes).c_str());
  }
  const bool keepSteps = be.keep_steps();
  if (keepSteps) {
    offer_to_smoothing(be, fmt, vtxCount, vtxSize, bytes);
  }

  // Merged vertices must follow the earlier ones without a gap, hence no alignment: padding would
  // shift all of them against the growing range. A new draw starts at a multiple of 4.
  const gfx::Range vertRange = be.push_verts(bytes, len, merge ? 0 : 4);

  if (keepSteps) {
    const bool vertexMode = be.vask_smooth_2d_vertex_mode();
    if (vertexMode || be.vask_smooth_particle_active()) {
      const gfx::VaskSmooth2DLayout layout = smoothing_layout(fmt, vtxSize);
      // The chunk calls need the offset the vertices were given, so they come after the push,
      // while offer_to_smoothing came before it. If both kinds are active, 2D vertex mode wins.
      if (vertexMode) {
        be.vask_smooth_2d_chunk(bytes, vertRange.offset, vertRange.size, layout);
      } else {
        be.vask_smooth_particle_chunk(bytes, vertRange.offset, vertRange.size, layout);
      }
    }
  }

  if (!merge) {
    gfx::Range idxRange;
    uint32_t numIndices = 0;
    // A backend that keeps no draw needs no index list for it.
    if (prim != GX_TRIANGLES && be.records()) {
      // Numbering starts at 0 for each new draw, because immediates.vtxStart carries the position
      // of its vertices in the buffer.
      numIndices = prepare_idx_buffer(sIndices, prim, 0, vtxCount);
      idxRange = push_index_list(be, sIndices, 4);
      sIndices.clear();
    }
    push_gx_draw(prim, fmt, vtxCount, vertRange, idxRange, numIndices);
    return;
  }

  if (prim != GX_TRIANGLES && last->indexCount == 0) {
    // The draw so far becomes indexed: 0 .. n-1 first.
    last->indexCount = prepare_idx_buffer(sMergeIndices, GX_TRIANGLES, 0, last->vtxCount);
  }
  if (last->indexCount != 0) {
    const uint32_t added = prepare_idx_buffer(sMergeIndices, prim, last->vtxCount, vtxCount);
    // The first list of a draw starts aligned; later ones must follow it without padding, since
    // only the size of the range grows.
    const gfx::Range pushed = push_index_list(be, sMergeIndices, last->idxRange.size == 0 ? 4 : 0);
    sMergeIndices.clear();
    last->indexCount += added;
    if (last->idxRange.size == 0) {
      last->idxRange = pushed;
    } else {
      last->idxRange.size += pushed.size;
    }
  }
  last->vertRange.size += len;
  // Raised last, because the old count was the number of the first added vertex in the index list
  // above.
  last->vtxCount += vtxCount;
  be.increment_merged_draw_count();
}

// Drops what points into pushed buffers, so the next draw pushes it again. The pipeline and the
// computed fog tables do not depend on those buffers and are kept.
void clear_draw_cache() {
  sDrawCache.hasFogRange = false;
  sDrawCache.bindGeneration = 0;
  sDrawCache.uniformRange = {};
  sDrawCache.fogRange = {};
}

UberCounters uber_counters() { return {sSpecialized, sUberTaken, sUberLeft}; }

// Puts the cache, counters and scratch lists back to their starting values. The GX state g is not
// touched, so its dirty flags and remembered vertex size stay as they are.
void detail::reset_draw_path() {
  sDrawCache = {};
  sFogRangeLuts.clear();
  sSpecialized = 0;
  sUberTaken = 0;
  sUberLeft = 0;
  sUberTexMask = 0;
  sIndices.clear();
  sMergeIndices.clear();
}

// ---- The built-in handler: the emulated GX state and the draw path ---------------------

namespace {

// Pointers travel through the stream as 64-bit integers, so they mean something only in the
// process that wrote them.
const void* read_pointer(ByteReader& reader) {
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(reader.read_u64()));
}

// The view points into the command data and ends with it. The length is read first, in a statement
// of its own, because the view needs it twice.
std::string_view read_label(ByteReader& reader) {
  const uint16_t length = reader.read_u16();
  return {reinterpret_cast<const char*>(reader.read_bytes(length)), length};
}

// Applies the commands to g and to the draw backend. It has no data members, so one shared
// instance is enough.
class GXStateHandler final : public CommandHandler {
 public:
  void load_cp(uint8_t address, uint32_t value) override { handle_cp(address, value); }

  void load_xf(uint16_t address, uint32_t count, const uint8_t* words) override {
    handle_xf(address, {words, size_t{count} * 4});
  }

  void load_xf_indexed(uint8_t array, uint16_t index, uint16_t address, uint32_t count) override {
    const AttrArray& a = g.arrays[array];
    if (a.data == nullptr) {
      Log.fatal("indexed XF load from unmapped array {}", array);
    }
    // Sums are 64-bit so that a large index cannot wrap past the bounds test. Index 2 with a
    // stride of 48 and 12 words covers bytes 96 to 143, so the array must be at least 144 bytes
    // long.
    const uint64_t offset = uint64_t{index} * a.stride;
    const uint64_t size = uint64_t{count} * 4;
    if (offset + size > a.size) {
      Log.fatal("indexed XF load outside array {}: offset={}, size={}, array size={}", array, offset, size, a.size);
    }
    copy_xf_data(address, static_cast<const uint8_t*>(a.data) + offset, count, a.le ? Endian::Little : Endian::Big);
  }

  void invalidate_vertex_cache() override {
    for (AttrArray& array : g.arrays) {
      // Forgetting the ranges makes the next indexed draw upload its arrays again. The dirty flag
      // then keeps that draw from merging into an earlier one that still refers to the old upload.
      array.cachedRange = {};
    }
    g.dirty |= DirtyImmediates;
  }

  void load_bp(uint32_t value) override { handle_bp(value); }

  uint32_t vertex_size(uint8_t fmt) override { return fifo::vertex_size(fmt); }

  void draw(uint8_t primitive, uint8_t fmt, uint16_t vtxCount, const uint8_t* vertices, uint32_t size) override {
    draw_prim(primitive, fmt, vtxCount, vertices, size);
  }

  void draw_indexed(uint8_t fmt, uint16_t vtxCount, const uint8_t* indices, uint32_t indexCount,
                    const uint8_t* vertices, uint32_t size) override {
    DrawBackend& be = draw_backend();
    // The indices go to the backend as they stand in the stream, with no byte swap or range check
    // here. This path does not try to merge with the previous draw.
    const gfx::Range idxRange = be.push_indices(indices, size_t{indexCount} * 2, 4);
    const gfx::Range vertRange = be.push_verts(vertices, size, 4);
    push_gx_draw(GX_TRIANGLES, fmt, vtxCount, vertRange, idxRange, indexCount);
  }

  void subcommand(uint16_t sub, ByteReader& r) override {
    DrawBackend& be = draw_backend();
    if (sub >= GX_DOREDO_LOAD_ARRAYBASE && sub <= GX_DOREDO_LOAD_ARRAYBASE_LAST) {
      load_array_base(g.arrays[sub - 7], r);
      return;
    }
    switch (sub) {
      case GX_DOREDO_VIEWPORT_RENDER: {
        Viewport vp;
        vp.left = r.read_f32();
        vp.top = r.read_f32();
        vp.width = r.read_f32();
        vp.height = r.read_f32();
        vp.znear = r.read_f32();
        vp.zfar = r.read_f32();
        set_render_viewport(vp);
        break;
      }
      case GX_DOREDO_SCISSOR_RENDER: set_render_scissor(read_rect(r)); break;
      case GX_DOREDO_PROJECTION_FULL:
        // Each row is filled from a braced list, which guarantees that the four reads run from
        // left to right; ordinary function arguments would not.
        for (Vec4* row : {&g.proj.m0, &g.proj.m1, &g.proj.m2, &g.proj.m3}) {
          *row = {r.read_f32(), r.read_f32(), r.read_f32(), r.read_f32()};
        }
        // The next ordinary projection load must be applied even if it repeats the last.
        for (uint32_t reg = 0x20; reg <= 0x26; ++reg) {
          g.xfRegValid.reset(reg);
        }
        g.dirty |= DirtyUniform;
        break;
      case GX_DOREDO_PUSH_DEBUG_GROUP: be.push_debug_group(read_label(r)); break;
      case GX_DOREDO_POP_DEBUG_GROUP: be.pop_debug_group(); break;
      case GX_DOREDO_INSERT_DEBUG_MARKER: be.insert_debug_marker(read_label(r)); break;
      case GX_DOREDO_LOAD_TEXOBJ: load_texobj(r); break;
      case GX_DOREDO_LOAD_TLUT: load_tlut(be, r); break;
      case GX_DOREDO_DESTROY_TEXOBJ: be.evict_texture_object(r.read_u32()); break;
      case GX_DOREDO_DESTROY_TLUT: be.evict_tlut_object(r.read_u32()); break;
      case GX_DOREDO_DESTROY_COPY_TEX: be.evict_copy_texture(read_pointer(r)); break;
      case GX_DOREDO_TEX_COPY_SRC: g.texCopySrc = read_rect(r); break;
      case GX_DOREDO_TEX_COPY_DST:
        g.texCopyDstWidth = r.read_u32();
        g.texCopyDstHeight = r.read_u32();
        g.texCopyFmt = r.read_u32();
        r.read_u8();  // the mipmap flag plays no part in the copy
        g.texCopyDstWide = true;
        break;
      case GX_DOREDO_COPY_TEX: g.texCopyDest = read_pointer(r); break;
      case GX_DOREDO_CREATE_FRAMEBUFFER: {
        // Width comes first in the stream and is read in its own statement, since the order in
        // which arguments are evaluated is not fixed.
        const uint32_t width = r.read_u32();
        be.begin_offscreen(width, r.read_u32());
        break;
      }
      case GX_DOREDO_RESTORE_FRAMEBUFFER: be.end_offscreen(); break;
      case GX_DOREDO_DRAWS_BLOCKING: {
        const bool blocking = r.read_u8() != 0;
        // Marking the pipeline costs a rebuild and ends merging, so a repeated value is ignored.
        if (blocking != g.drawsBlocking) {
          g.drawsBlocking = blocking;
          g.dirty |= DirtyPipeline;
        }
        break;
      }
      case GX_DOREDO_SMOOTH_CAMERA: smooth_camera(be, r); break;
      case GX_DOREDO_SMOOTH_MODEL: {
        const uint64_t jobj = r.read_u64();
        const uint64_t pobj = r.read_u64();
        const uint64_t root = r.read_u64();
        const uint32_t slots = r.read_u32();
        if (be.keep_steps()) {
          be.vask_smooth_model(jobj, pobj, root, slots);
        }
        break;
      }
      case GX_DOREDO_SMOOTH_PARTICLE: {
        const uint64_t particle = r.read_u64();
        const uint32_t guard = r.read_u32();
        const uint32_t life = r.read_u32();
        if (be.keep_steps()) {
          be.vask_smooth_particle(particle, guard, life);
          // Besides renewing the uniform block, the flag keeps the next draw from merging into one
          // made before this particle was announced.
          g.dirty |= DirtyUniform;
        }
        break;
      }
      case GX_DOREDO_SMOOTH_2D: {
        const uint32_t kind = r.read_u32();
        const uint32_t variant = r.read_u32();
        const uint32_t id = r.read_u32();
        const float value = r.read_f32();
        if (be.keep_steps()) {
          be.vask_smooth_2d(kind, variant, id, value);
          g.dirty |= DirtyUniform;
        }
        break;
      }
      case GX_DOREDO_POLYGON_OFFSET: {
        float values[5];
        for (float& value : values) {
          value = r.read_f32();
        }
        // The order matches the five floats in the stream; changing one list without the other
        // would mix up offsets and scales.
        float* fields[5] = {&g.frontOffset, &g.frontScale, &g.backOffset, &g.backScale, &g.clamp};
        bool changed = false;
        for (uint32_t i = 0; i < 5; ++i) {
          changed |= *fields[i] != values[i];  // a NaN always differs
        }
        if (changed) {
          for (uint32_t i = 0; i < 5; ++i) {
            *fields[i] = values[i];
          }
          g.dirty |= DirtyPipeline;
        }
        break;
      }
      default: break;
    }
  }

  void capture(uint16_t sub, ByteReader& stream) override {
    if (sub == GX_DOREDO_CAPTURE_PEEKS) {
      readback::handle_capture_peeks(stream);
    } else {
      readback::handle_capture_copies(stream);
    }
  }

 private:
  static gfx::ClipRect read_rect(ByteReader& r) {
    gfx::ClipRect rect;
    rect.x = r.read_i32();
    rect.y = r.read_i32();
    rect.width = r.read_i32();
    rect.height = r.read_i32();
    return rect;
  }

  static void load_array_base(AttrArray& array, ByteReader& r) {
    const void* data = read_pointer(r);
    const uint32_t size = r.read_u32();
    const bool le = r.read_u8() == 1;
    // A repeated load keeps the uploaded range. New contents at the same address go unnoticed here
    // and need a vertex cache invalidation to be uploaded.
    if (data == array.data && size == array.size && le == array.le) {
      return;
    }
    if (le != array.le) {
      g.dirty |= DirtyPipeline;  // the byte order is part of the vertex layout
    }
    array.data = data;
    array.size = size;
    array.le = le;
    array.cachedRange = {};
    // Draws store the start of each array, so the next one must not merge into a draw that used
    // the old array.
    g.dirty |= DirtyImmediates;
  }

  static void load_texobj(ByteReader& r) {
    const uint8_t map = r.read_u8();
    const void* data = read_pointer(r);
    const uint32_t width = r.read_u32();
    const uint32_t height = r.read_u32();
    const uint32_t format = r.read_u32();
    const uint32_t tlut = r.read_u32();
    const bool mipmap = r.read_u8() != 0;
    const uint32_t id = r.read_u32();
    const uint32_t version = r.read_u32();
    if (map >= MaxTextures) {
      Log.error("GX_DOREDO_LOAD_TEXOBJ: texture map {} is out of range", map);
      return;
    }
    GXTexObj_& obj = g.loadedTextures[map];
    // The interface already fell back to the image register for a missing size, so a side
    // of 0 means the object had no image: the register word the load wrote before this
    // (its all-ones bits tagged with the register address) must not read as 1024 texels.
    if (width == 0 || height == 0) {
      obj.image0 = 0xFFFFFFFF;
    }
    // Bits 1 to 6 survive from the object, bits 0 and 7 are cleared, and the mipmap flag is then
    // set from the command. The result takes part in the comparison below, so a change of the flag
    // alone counts as a change.
    const uint8_t flags = static_cast<uint8_t>((obj.flags & 0x7E) | (mipmap ? GX_TEXOBJ_FLAG_MIPMAP : 0));
    // Games often load the same texture again; returning here spares the new bindings and keeps
    // merging possible. The version stands for the contents, which are not compared.
    if (obj.data == data && obj.mWidth == width && obj.mHeight == height && obj.mFormat == format &&
        static_cast<uint32_t>(obj.tlut) == tlut && obj.texObjId == id && obj.texDataVersion == version &&
        obj.flags == flags) {
      return;
    }
    obj.data = data;
    obj.mWidth = width;
    obj.mHeight = height;
    obj.mFormat = format;
    obj.tlut = static_cast<GXTlut>(tlut);
    obj.texObjId = id;
    obj.texDataVersion = version;
    obj.flags = flags;
    g.dirty |= DirtyTextures;
  }

  static void load_tlut(DrawBackend& be, ByteReader& r) {
    const uint8_t slot = r.read_u8();
    const void* data = read_pointer(r);
    const uint32_t format = r.read_u32();
    const uint16_t entries = r.read_u16();
    const uint32_t id = r.read_u32();
    const uint32_t version = r.read_u32();
    if (slot >= MaxTluts) {
      Log.error("GX_DOREDO_LOAD_TLUT: TLUT slot {} is out of range", slot);
      return;
    }
    GXTlutObj_& tlut = g.loadedTluts[slot];
    // A different palette id or version discards the bindings as a whole. A change of address,
    // format or length alone only marks the textures as dirty further down.
    if (tlut.tlutObjId != id || tlut.tlutDataVersion != version) {
      be.invalidate_bindings();
    }
    // An evicted palette is loaded again even if all its fields match, since the flag means that
    // what was made from it is gone.
    if (tlut.data == data && static_cast<uint32_t>(tlut.format) == format && tlut.numEntries == entries &&
        tlut.tlutObjId == id && tlut.tlutDataVersion == version && (tlut.flags & GX_OBJ_FLAG_EVICTED) == 0) {
      return;
    }
    tlut.data = data;
    tlut.format = static_cast<GXTlutFmt>(format);
    tlut.numEntries = entries;
    tlut.tlutObjId = id;
    tlut.tlutDataVersion = version;
    tlut.flags &= static_cast<uint8_t>(~GX_OBJ_FLAG_EVICTED);
    g.dirty |= DirtyTextures;
  }

  static void smooth_camera(DrawBackend& be, ByteReader& r) {
    const uint64_t id = r.read_u64();
    const int32_t renderPass = r.read_i32();
    float view[12];
    for (float& value : view) {
      value = r.read_f32();
    }
    const bool hasInterest = r.read_u8() != 0;
    float interest[3] = {};
    if (hasInterest) {
      for (float& value : interest) {
        value = r.read_f32();
      }
    }
    // The camera is read in full and then passed on only when steps are kept. A null pointer tells
    // the backend that there is no point of interest, as opposed to one at the origin.
    if (be.keep_steps()) {
      be.vask_smooth_camera(id, renderPass, view, hasInterest ? interest : nullptr);
    }
  }
};

}  // namespace

CommandHandler& default_command_handler() {
  // Created at the first call, which C++ makes safe even when several threads arrive together.
  static GXStateHandler handler;
  return handler;
}

}  // namespace doredo::gx::fifo
