/*
 * Carries pixel captures from the game through the GX command stream to the GPU, and copies
 * finished results back out. The capture functions check a request and write it as a command; the
 * matching handler later decodes it in the same byte order, checks it against the GX state of that
 * moment and gives the draw backend a job. get() then looks results up by key in the latest packet
 * of a stream. Writer and handler have to change together, since nothing in the command describes
 * its layout. Once a command is recorded, the caller learns of a failure only by finding no
 * result; the reason goes to the log.
 */
#include "doredo/gx/readback.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "doredo/gfx/readback.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/viewport.hpp"
#include "doredo/log.hpp"

namespace doredo::gx::readback {
namespace {

namespace rb = gfx::readback;

constexpr Module Log("doredo::gx::readback");

// The sizes of one recorded item: key, kind, x and y make 13 bytes, key and address 16. read_count
// skips by them, so they must match what the capture functions write, or the reader would land in
// the middle of a command.
constexpr size_t PeekBytes = 8 + 1 + 2 + 2;
constexpr size_t CopySourceBytes = 8 + 8;
constexpr uint32_t PeekResultBytes = 4;

// The gather pass's inputs, as its shader reads them.
struct GatherJob {
  // One peek is a 1 by 1 rectangle, and outWord is the index of its result word. A nonzero color
  // reads colour, zero depth. The size check guards the layout shared with the shader; a field
  // changed here has to change there.
  uint32_t x, y, width, height, outWord, color, alphaMode, pixelFormat;
};
static_assert(sizeof(GatherJob) == 32);
struct GatherParams {
  // The scale fields give the same fraction that to_target uses. The pads make the scale fields
  // start at byte 16 and the target size at byte 32.
  uint32_t jobCount, totalWords, pad0, pad1, scaleNumX, scaleDenX, scaleNumY, scaleDenY, targetWidth, targetHeight,
      pad2, pad3;
};
static_assert(sizeof(GatherParams) == 48);
struct PackParams {
  // One block for each copied texture. outWord is where its data starts in the payload shared by
  // the whole job, and wordCount is how much it fills.
  uint32_t family, encoding, tileWidth, tileHeight, tileBytes, tilesX, width, height, srcWidth, srcHeight, wordCount,
      outWord, quantizeRgba6, pad0, pad1, pad2;
};
static_assert(sizeof(PackParams) == 64);

// Returns false so that a check can log and leave in one statement. The callers do this before
// their first FIFO write, so a rejected capture leaves no partial command behind.
bool reject(std::string_view reason) {
  Log.warn("capture rejected: {}", reason);
  return false;
}

// The checks both kinds of capture share; true when the capture may be recorded.
template <typename T>
bool check_common(DoredoReadbackStream stream, const T* items, uint32_t count) {
  // The count is bounded before the key list is allocated. Display lists are refused: a list can
  // be replayed, but the header holds a sequence number drawn once, at recording.
  if (!rb::valid_stream(stream) || items == nullptr || count == 0) return reject("invalid capture arguments");
  if (count > MaxCaptureItems) return reject("capture exceeds the item limit");
  if (fifo::in_display_list()) return reject("captures cannot be recorded into display lists");
  // get() finds results by key, so a repeated key would be ambiguous. Sorting a copy puts equal
  // keys side by side: 7, 3, 7 becomes 3, 7, 7.
  std::vector<uint64_t> keys(count);
  for (uint32_t i = 0; i < count; ++i) keys[i] = items[i].key;
  std::sort(keys.begin(), keys.end());
  const auto dup = std::adjacent_find(keys.begin(), keys.end());
  if (dup != keys.end()) return reject(fmt::format("duplicate key {:#x}", *dup));
  return true;
}

// Must run after all checks, as it draws the stream's next sequence number and a rejected capture
// should use none up. The handlers read stream, sequence and count in this order.
void write_header(uint16_t sub, DoredoReadbackStream stream, uint32_t count) {
  fifo::write_u8(CP_CMD_DOREDO);
  fifo::write_u16(sub);
  fifo::write_u64(stream);
  fifo::write_u64(rb::next_sequence(stream));
  fifo::write_u32(count);
}

// Returns void, as the handlers do, so they can log and leave with one return statement.
void capture_failed(std::string_view reason) { Log.warn("capture failed: {}", reason); }

// Reads the item count and, above the limit, drops the capture before anything is made of
// it: the items are skipped (running past the data is fatal, as for every command).
bool read_count(ByteReader& reader, size_t itemBytes, size_t extraBytes, uint32_t& count) {
  count = reader.read_u32();
  if (count <= MaxCaptureItems) return true;
  Log.warn("capture dropped: {} items exceed the limit of {}", count, MaxCaptureItems);
  // The count is widened before multiplying, since it comes straight from the stream and a 32-bit
  // product could wrap. extraBytes covers the alpha mode byte that precedes the peeks.
  reader.skip(extraBytes + size_t{count} * itemBytes);
  return false;
}

// Maps the centre of an EFB pixel to a target pixel, computing (v + 0.5) * num / den in integers
// by doubling both sides. With 1280 over 640, pixel 10 gives 21 * 1280 / 1280 = 21; with 1 over 1,
// v comes back unchanged. den must not be 0.
uint32_t to_target(uint32_t v, uint32_t num, uint32_t den) {
  return static_cast<uint32_t>((uint64_t{2} * v + 1) * num / (uint64_t{2} * den));
}

}  // namespace

// Describes how a copy format is tiled in memory: the tile's width and height in pixels and its
// size in bytes. GX_TF_RGBA8 and GX_TF_Z24X8 differ only in the last flag, which lets
// handle_capture_copies quantize colour but not depth. Formats not listed give no value, and their
// capture fails.
std::optional<Format> format_info(uint32_t fmt) {
  const auto f = [](Family family, Encoding encoding, uint32_t w, uint32_t h, uint32_t bytes, bool raw) {
    return Format{family, encoding, w, h, bytes, raw};
  };
  switch (fmt) {
    case GX_TF_I4:
    case GX_CTF_R4:
    case GX_CTF_Z4: return f(Family::Bpp4, Encoding::Nibble, 8, 8, 32, false);
    case GX_TF_I8:
    case GX_TF_Z8:
    case GX_CTF_Z8M:
    case GX_CTF_Z8L: return f(Family::Bpp8, Encoding::Red, 8, 4, 32, false);
    case GX_TF_IA4:
    case GX_CTF_RA4: return f(Family::Bpp8, Encoding::NibblePairAR, 8, 4, 32, false);
    case GX_TF_IA8:
    case GX_TF_Z16:
    case GX_CTF_Z16L: return f(Family::Bpp16, Encoding::PairAR, 4, 4, 32, false);
    case GX_TF_RGB565: return f(Family::Bpp16, Encoding::RGB565, 4, 4, 32, false);
    case GX_TF_RGB5A3: return f(Family::Bpp16, Encoding::RGB5A3, 4, 4, 32, false);
    case GX_TF_RGBA8: return f(Family::Bpp32, Encoding::RGBA8, 4, 4, 64, true);
    case GX_TF_Z24X8: return f(Family::Bpp32, Encoding::RGBA8, 4, 4, 64, false);
    case GX_CTF_RA8:
    case GX_CTF_RG8:
    case GX_CTF_GB8: return f(Family::Bpp16, Encoding::PairAR, 4, 4, 32, true);
    case GX_CTF_A8:
    case GX_CTF_R8:
    case GX_CTF_G8:
    case GX_CTF_B8: return f(Family::Bpp8, Encoding::Red, 8, 4, 32, true);
    default: return std::nullopt;
  }
}

// Returns true once the command is recorded, which does not promise a result. The whole batch is
// checked first, so one bad request rejects all. Points are compared with the EFB size of now;
// handle_capture_peeks compares again, as the size may have changed by then.
bool capture_peeks(DoredoReadbackStream stream, const DoredoReadbackPeekRequest* requests, uint32_t count,
                   GXAlphaReadMode alphaRead) {
  if (!rb::supported()) return false;
  if (!check_common(stream, requests, count)) return false;
  const FbSize efb = configured_fb_size();
  for (uint32_t i = 0; i < count; ++i) {
    const DoredoReadbackPeekRequest& r = requests[i];
    if (r.kind != DOREDO_READBACK_PEEK_Z && r.kind != DOREDO_READBACK_PEEK_ARGB) {
      return reject(fmt::format("invalid peek kind {}", static_cast<int>(r.kind)));
    }
    if (r.x >= efb.width || r.y >= efb.height) {
      return reject(fmt::format("EFB point ({}, {}) is outside the {}x{} EFB", r.x, r.y, efb.width, efb.height));
    }
  }
  write_header(GX_DOREDO_CAPTURE_PEEKS, stream, count);
  fifo::write_u8(static_cast<uint8_t>(alphaRead));
  for (uint32_t i = 0; i < count; ++i) {
    fifo::write_u64(requests[i].key);
    fifo::write_u8(static_cast<uint8_t>(requests[i].kind));
    fifo::write_u16(requests[i].x);
    fifo::write_u16(requests[i].y);
  }
  return true;
}

// Records just the address of each source and does not read the memory behind it. The address is
// later the key under which the copied texture is found.
bool capture_copies(DoredoReadbackStream stream, const DoredoReadbackCopySrc* sources, uint32_t count) {
  if (!rb::supported()) return false;
  if (!check_common(stream, sources, count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (sources[i].src == nullptr) return reject("null copy source");
  }
  write_header(GX_DOREDO_CAPTURE_COPIES, stream, count);
  for (uint32_t i = 0; i < count; ++i) {
    fifo::write_u64(sources[i].key);
    fifo::write_u64(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sources[i].src)));
  }
  return true;
}

// Returns true when at least one result was copied; found tells which. Asking for three keys of
// which the packet holds one gives true with a single found set. The flags are cleared on the
// failing paths too, so none remains from an earlier call.
bool get(DoredoReadbackStream stream, DoredoReadbackDest* dests, uint32_t count) {
  const auto clear_found = [&] {
    if (dests == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) dests[i].found = GX_FALSE;
  };
  if (!rb::supported()) {
    clear_found();
    return false;
  }
  bool nullDest = false;
  for (uint32_t i = 0; dests != nullptr && i < count; ++i) nullDest = nullDest || dests[i].dest == nullptr;
  if (!rb::valid_stream(stream) || dests == nullptr || count == 0 || nullDest) {
    Log.warn("invalid read arguments");
    clear_found();
    return false;
  }
  // Holding the pointer keeps this packet alive through the copies below, even if a newer one
  // takes its place meanwhile.
  const std::shared_ptr<const rb::Packet> packet = rb::latest(stream);
  clear_found();
  if (!packet) return false;
  bool delivered = false;
  for (uint32_t i = 0; i < count; ++i) {
    DoredoReadbackDest& d = dests[i];
    const rb::Output* output = packet->find(d.key);
    if (output == nullptr) continue;
    // The size must match exactly, as neither a cut nor a partly filled result is delivered. A
    // mismatch passes over this destination and the others are still served.
    if (output->payloadSize != d.size) {
      Log.warn("invalid read: key {:#x} has a {}-byte result, not {}", d.key, output->payloadSize, d.size);
      continue;
    }
    std::memcpy(d.dest, packet->payload.data() + output->payloadOffset, output->payloadSize);
    d.found = GX_TRUE;
    delivered = true;
  }
  return delivered;
}

// Reads the command to its end before testing anything else, so the reader stands at the next
// command whichever check fails.
void handle_capture_peeks(ByteReader& reader) {
  const uint64_t stream = reader.read_u64();
  const uint64_t sequence = reader.read_u64();
  uint32_t count = 0;
  if (!read_count(reader, PeekBytes, 1, count)) return;
  const uint32_t alphaMode = reader.read_u8();
  struct Peek {
    uint64_t key;
    uint8_t kind;
    uint32_t x, y;
  };
  std::vector<Peek> peeks(count);
  for (Peek& p : peeks) {
    p.key = reader.read_u64();
    p.kind = reader.read_u8();
    p.x = reader.read_u16();
    p.y = reader.read_u16();
  }
  if (count == 0) return;

  DrawBackend& backend = draw_backend();
  const ReadbackTarget target = backend.readback_target();
  if (!target.active) return capture_failed("no active frame to capture");
  if (target.offscreen) return capture_failed("EFB capture inside an offscreen framebuffer is unsupported");
  const FbSize efb = configured_fb_size();
  // Besides unknown sizes, this keeps a zero out of the divisors that to_target receives.
  if (efb.width == 0 || efb.height == 0 || target.width == 0 || target.height == 0) {
    return capture_failed("EFB size is unknown");
  }
  const uint32_t pixelFormat = g_gxState.pixelFmt;
  const bool anyColor = std::any_of(peeks.begin(), peeks.end(), [](const Peek& p) { return p.kind == 1; });
  // GX_READ_NONE asks for the alpha as stored, which GX_PF_RGBA6_Z24 alone keeps. A batch without
  // colour peeks passes in any mode.
  if (alphaMode == GX_READ_NONE && anyColor && pixelFormat != GX_PF_RGBA6_Z24) {
    return capture_failed("GX_READ_NONE alpha requires an EFB format with alpha");
  }
  // The native policy uses EFB coordinates unscaled, as a fraction of 1 over 1. Otherwise the
  // fraction is target size over EFB size, taken for each axis on its own.
  const bool native = g_gxState.viewportPolicy == DOREDO_VIEWPORT_NATIVE;
  GatherParams params{count,
                      count,
                      0,
                      0,
                      native ? 1 : target.width,
                      native ? 1 : efb.width,
                      native ? 1 : target.height,
                      native ? 1 : efb.height,
                      target.width,
                      target.height,
                      0,
                      0};
  std::vector<rb::Output> outputs(count);
  std::vector<GatherJob> jobs(count);
  for (uint32_t i = 0; i < count; ++i) {
    const Peek& p = peeks[i];
    // Unscaled points can lie inside the EFB and still miss the target: x 600 of a 640-wide EFB
    // fails on a target 512 wide. One such point drops the whole capture.
    if (p.x >= efb.width || p.y >= efb.height || to_target(p.x, params.scaleNumX, params.scaleDenX) >= target.width ||
        to_target(p.y, params.scaleNumY, params.scaleDenY) >= target.height) {
      return capture_failed(fmt::format("EFB point ({}, {}) is outside the render target", p.x, p.y));
    }
    // The output's offset is in bytes and the job's outWord in words, and they must name the same
    // place: the third peek has byte 8 and word 2.
    outputs[i] = {p.key, PeekResultBytes * i, PeekResultBytes};
    jobs[i] = {p.x, p.y, 1, 1, i, p.kind == 1 ? 1u : 0u, alphaMode, pixelFormat};
  }
  std::shared_ptr<rb::Job> job =
      rb::create_job(stream, sequence, rb::JobKind::Efb, std::move(outputs), PeekResultBytes * count);
  job->gatherJobs =
      backend.push_storage(reinterpret_cast<const uint8_t*>(jobs.data()), jobs.size() * sizeof(GatherJob));
  job->gatherParams = backend.push_uniform(reinterpret_cast<const uint8_t*>(&params), sizeof params);
  job->gatherWords = count;
  // An empty range means the backend stored nothing. The order of the tests keeps the operation
  // from being pushed without its inputs. As the job exists by now, failure goes through fail_job
  // rather than capture_failed.
  if (job->gatherJobs.size == 0 || job->gatherParams.size == 0 || !backend.push_readback_op(job, true)) {
    rb::fail_job(*job, "could not record the EFB capture");
  }
}

// Finds and measures all sources before creating a job, so one unusable source drops the capture
// with nothing to undo.
void handle_capture_copies(ByteReader& reader) {
  const uint64_t stream = reader.read_u64();
  const uint64_t sequence = reader.read_u64();
  uint32_t count = 0;
  if (!read_count(reader, CopySourceBytes, 0, count)) return;
  struct Source {
    uint64_t key;
    uint64_t address;
  };
  std::vector<Source> sources(count);
  for (Source& s : sources) {
    s.key = reader.read_u64();
    s.address = reader.read_u64();
  }
  if (count == 0) return;

  // Every size is known and bounded before the job and its payload are made.
  std::vector<rb::Output> outputs(count);
  std::vector<PackParams> params(count);
  std::vector<gfx::TextureHandle> textures(count);
  uint64_t words = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Used as a lookup key and not dereferenced.
    const void* address = reinterpret_cast<const void*>(static_cast<uintptr_t>(sources[i].address));
    const auto it = g_gxState.copyTextures.find(address);
    if (it == g_gxState.copyTextures.end() || !it->second.handle) {
      return capture_failed(fmt::format("{} is not a texture copy destination", sources[i].address));
    }
    const CopyTextureRef& copy = it->second;
    const std::optional<Format> format = format_info(copy.key.format);
    // Sizes round up to whole tiles. 100 by 50 pixels in 8 by 4 tiles of 32 bytes make 13 by 13
    // tiles, 5408 bytes or 1352 words. The sum is done in 64 bits, so the limit test below sees
    // the true size before it is narrowed.
    const uint64_t tilesX = format ? (uint64_t{copy.width} + format->tileWidth - 1) / format->tileWidth : 0;
    const uint64_t tilesY = format ? (uint64_t{copy.height} + format->tileHeight - 1) / format->tileHeight : 0;
    const uint64_t bytes = format ? tilesX * tilesY * format->tileBytes : 0;
    if (!format || copy.width == 0 || copy.height == 0 || bytes > UINT32_MAX) {
      return capture_failed(fmt::format("native readback of copy format {:#x} is unsupported", copy.key.format));
    }
    outputs[i] = {sources[i].key, static_cast<uint32_t>(4 * words), static_cast<uint32_t>(bytes)};
    // The copy's own size is passed along with that of the texture holding it, as the two may
    // differ. The quantize flag is set for raw colour formats copied from an RGBA6 EFB.
    params[i] = {static_cast<uint32_t>(format->family),
                 static_cast<uint32_t>(format->encoding),
                 format->tileWidth,
                 format->tileHeight,
                 format->tileBytes,
                 static_cast<uint32_t>(tilesX),
                 copy.width,
                 copy.height,
                 copy.handle->size.width,
                 copy.handle->size.height,
                 static_cast<uint32_t>(bytes / 4),
                 static_cast<uint32_t>(words),
                 format->rawColor && copy.pixelFormat == GX_PF_RGBA6_Z24 ? 1u : 0u,
                 0,
                 0,
                 0};
    textures[i] = copy.handle;
    words += bytes / 4;
    // Tested after each source, so the next offset and the total given to create_job stay within
    // the limit.
    if (4 * words > MaxCapturePayload) return capture_failed("capture payload limit reached");
  }

  DrawBackend& backend = draw_backend();
  std::shared_ptr<rb::Job> job =
      rb::create_job(stream, sequence, rb::JobKind::Copy, std::move(outputs), static_cast<uint32_t>(4 * words));
  // A failed push does not stop the loop; it is remembered, and the job is failed once afterwards
  // instead of being handed to the backend.
  bool pushed = true;
  for (uint32_t i = 0; i < count; ++i) {
    const gfx::Range range = backend.push_uniform(reinterpret_cast<const uint8_t*>(&params[i]), sizeof(PackParams));
    pushed = pushed && range.size != 0;
    job->copies.push_back({std::move(textures[i]), range, params[i].wordCount});
  }
  if (!pushed || !backend.push_readback_op(job, false)) rb::fail_job(*job, "could not record the copy readback");
}

}  // namespace doredo::gx::readback
