// Frame and smoothing dumps: request hand-over, read-back buffer pool, and the files made
// from the mapped bytes.
#include "doredo/vask_dump.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "gpu_internal.hpp"

namespace doredo::dump {
namespace {

const Module Log("doredo");

// Each kind of request has one slot under its own lock: a newer request replaces one not yet
// taken, and taking it empties the slot.
std::mutex g_vaskDumpLock;
std::string g_vaskDumpPrefix;
std::mutex g_dumpLock;
std::string g_dumpPrefix;

// Indexed by the numeric value of WGPUTextureFormat, so the order must follow that enum;
// format_name checks the upper bound.
const char* const kFormatNames[] = {
    "Undefined",       "R8Unorm",
    "R8Snorm",         "R8Uint",
    "R8Sint",          "R16Uint",
    "R16Sint",         "R16Float",
    "RG8Unorm",        "RG8Snorm",
    "RG8Uint",         "RG8Sint",
    "R32Float",        "R32Uint",
    "R32Sint",         "RG16Uint",
    "RG16Sint",        "RG16Float",
    "RGBA8Unorm",      "RGBA8UnormSrgb",
    "RGBA8Snorm",      "RGBA8Uint",
    "RGBA8Sint",       "BGRA8Unorm",
    "BGRA8UnormSrgb",  "RGB10A2Uint",
    "RGB10A2Unorm",    "RG11B10Ufloat",
    "RGB9E5Ufloat",    "RG32Float",
    "RG32Uint",        "RG32Sint",
    "RGBA16Uint",      "RGBA16Sint",
    "RGBA16Float",     "RGBA32Float",
    "RGBA32Uint",      "RGBA32Sint",
    "Stencil8",        "Depth16Unorm",
    "Depth24Plus",     "Depth24PlusStencil8",
    "Depth32Float",    "Depth32FloatStencil8",
    "BC1RGBAUnorm",    "BC1RGBAUnormSrgb",
    "BC2RGBAUnorm",    "BC2RGBAUnormSrgb",
    "BC3RGBAUnorm",    "BC3RGBAUnormSrgb",
    "BC4RUnorm",       "BC4RSnorm",
    "BC5RGUnorm",      "BC5RGSnorm",
    "BC6HRGBUfloat",   "BC6HRGBFloat",
    "BC7RGBAUnorm",    "BC7RGBAUnormSrgb",
    "ETC2RGB8Unorm",   "ETC2RGB8UnormSrgb",
    "ETC2RGB8A1Unorm", "ETC2RGB8A1UnormSrgb",
    "ETC2RGBA8Unorm",  "ETC2RGBA8UnormSrgb",
    "EACR11Unorm",     "EACR11Snorm",
    "EACRG11Unorm",    "EACRG11Snorm",
    "ASTC4x4Unorm",    "ASTC4x4UnormSrgb",
    "ASTC5x4Unorm",    "ASTC5x4UnormSrgb",
    "ASTC5x5Unorm",    "ASTC5x5UnormSrgb",
    "ASTC6x5Unorm",    "ASTC6x5UnormSrgb",
    "ASTC6x6Unorm",    "ASTC6x6UnormSrgb",
    "ASTC8x5Unorm",    "ASTC8x5UnormSrgb",
    "ASTC8x6Unorm",    "ASTC8x6UnormSrgb",
    "ASTC8x8Unorm",    "ASTC8x8UnormSrgb",
    "ASTC10x5Unorm",   "ASTC10x5UnormSrgb",
    "ASTC10x6Unorm",   "ASTC10x6UnormSrgb",
    "ASTC10x8Unorm",   "ASTC10x8UnormSrgb",
    "ASTC10x10Unorm",  "ASTC10x10UnormSrgb",
    "ASTC12x10Unorm",  "ASTC12x10UnormSrgb",
    "ASTC12x12Unorm",  "ASTC12x12UnormSrgb",
};

// Cuts a number of decimal digits from the text; 0 when there is none.
uint32_t decimal_at(const char* p) { return p != nullptr ? static_cast<uint32_t>(strtoul(p, nullptr, 10)) : 0; }

// Appends one record: a 14-byte head with the mark, then frame, kind, width, height and channels
// with low bytes first, then the pixels. A 160 x 120 grey record takes 14 + 19,200 = 19,214 bytes.
// Filling the head byte by byte keeps the layout independent of struct padding.
void write_thumb(FILE* f, uint32_t frame, uint8_t kind, const Mapped& m, uint32_t w, uint32_t h, uint32_t channels) {
  const std::vector<uint8_t> pixels = thumbnail(m, w, h, channels);
  uint8_t head[14];
  memcpy(head, "THB1", 4);
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(frame >> (8 * i));
  head[8] = kind;
  // A width of 320 is stored as 64 and 1, since 64 + 1 * 256 = 320.
  head[9] = static_cast<uint8_t>(w);
  head[10] = static_cast<uint8_t>(w >> 8);
  head[11] = static_cast<uint8_t>(h);
  head[12] = static_cast<uint8_t>(h >> 8);
  head[13] = static_cast<uint8_t>(channels);
  fwrite(head, 1, sizeof head, f);
  fwrite(pixels.data(), 1, pixels.size(), f);
}

}  // namespace

std::string take_frame_dump() {
  std::lock_guard<std::mutex> lock(g_vaskDumpLock);
  return std::exchange(g_vaskDumpPrefix, std::string());
}

std::string take_smooth_dump() {
  std::lock_guard<std::mutex> lock(g_dumpLock);
  return std::exchange(g_dumpPrefix, std::string());
}

// All four formats hold 4 bytes per pixel, which row_pitch, thumbnail and write_mapped rely on.
bool dumpable_format(WGPUTextureFormat format) {
  return format == WGPUTextureFormat_RGBA8Unorm || format == WGPUTextureFormat_RGBA8UnormSrgb ||
         format == WGPUTextureFormat_BGRA8Unorm || format == WGPUTextureFormat_BGRA8UnormSrgb;
}

const char* format_name(WGPUTextureFormat format) {
  const auto v = static_cast<uint32_t>(format);
  return v < sizeof kFormatNames / sizeof kFormatNames[0] ? kFormatNames[v] : "";
}

// Rounds up to the 256-byte row alignment WebGPU demands for texture-to-buffer copies: 640 pixels
// need 2,560 bytes and stay there, 641 need 2,564 and take 2,816.
uint32_t row_pitch(uint32_t width) { return (width * 4u + 255u) / 256u * 256u; }

// Averages boxes of whole pixels. 1920 x 1080 to 160 x 120 uses boxes of 12 x 9; with a width of
// 1000 the boxes are 6 wide, so the last 40 columns are left out. w and h must not be 0, and
// channels is 1 for grey or at least 3 for colour.
std::vector<uint8_t> thumbnail(const Mapped& m, uint32_t w, uint32_t h, uint32_t channels) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * channels, 0);
  const uint32_t sx = std::max<uint32_t>(1, m.width / w);
  const uint32_t sy = std::max<uint32_t>(1, m.height / h);
  const int ri = m.bgra ? 2 : 0, bi = m.bgra ? 0 : 2;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // The weighted grey sum below fits 32 bits for boxes of up to 16,843 pixels.
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (uint32_t py = y * sy; py < (y + 1) * sy && py < m.height; ++py) {
        const uint8_t* row = m.bytes + static_cast<size_t>(py) * m.pitch;
        for (uint32_t px = x * sx; px < (x + 1) * sx && px < m.width; ++px) {
          r += row[px * 4 + ri];
          g += row[px * 4 + 1];
          b += row[px * 4 + bi];
          ++n;
        }
      }
      // A picture smaller than the thumbnail leaves cells without pixels; dividing by 1 makes them
      // black.
      if (n == 0) n = 1;
      uint8_t* cell = &out[(static_cast<size_t>(y) * w + x) * channels];
      if (channels == 1) {
        // The weights add up to 1000, so full white stays 255.
        cell[0] = static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / (n * 1000));
      } else {
        cell[0] = static_cast<uint8_t>(r / n);
        cell[1] = static_cast<uint8_t>(g / n);
        cell[2] = static_cast<uint8_t>(b / n);
      }
    }
  }
  return out;
}

// A "thumb:" path appends records to thumbs_file; other paths become a binary PPM file of their
// own.
void write_mapped(const std::string& path, const Mapped& m, const char* thumbs_file) {
  if (path.rfind("thumb:", 0) == 0) {
    // decimal_at stops at the first non-digit: "thumb:64_ib2.ppm" gives frame 64 and kind 2. A
    // path without "_ib" is kind 0.
    const uint32_t frame = decimal_at(path.c_str() + 6);
    const size_t ib = path.find("_ib");
    const uint32_t kind = ib != std::string::npos ? decimal_at(path.c_str() + ib + 3) : 0;
    // Map callbacks may run at the same time, and a head must stay next to its pixels in the
    // shared file.
    static std::mutex thumbs_lock;
    std::lock_guard<std::mutex> lock(thumbs_lock);
    FILE* f = fopen(thumbs_file, "ab");
    if (f == nullptr) return;  // thumbnails are a test aid: a missing one is no fault
    write_thumb(f, frame, static_cast<uint8_t>(kind), m, 160, 120, 1);
    // Every 32nd frame of kind 0 also gets a larger colour record, marked as kind 128.
    if (kind == 0 && frame % 32 == 0) write_thumb(f, frame, 128, m, 320, 240, 3);
    fclose(f);
    return;
  }
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) {
    Log.warn("frame dump {}: cannot write", path);
    return;
  }
  fprintf(f, "P6\n%u %u\n255\n", m.width, m.height);
  // Source rows have padding and four channels, so each row is packed to three bytes per pixel in
  // RGB order before writing.
  std::vector<uint8_t> row(static_cast<size_t>(m.width) * 3);
  const int ri = m.bgra ? 2 : 0, bi = m.bgra ? 0 : 2;
  bool ok = true;
  for (uint32_t y = 0; y < m.height && ok; ++y) {
    const uint8_t* src = m.bytes + static_cast<size_t>(y) * m.pitch;
    for (uint32_t x = 0; x < m.width; ++x) {
      row[x * 3 + 0] = src[x * 4 + ri];
      row[x * 3 + 1] = src[x * 4 + 1];
      row[x * 3 + 2] = src[x * 4 + bi];
    }
    ok = fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  // A full disc must not leave a truncated picture that looks like a finished dump.
  if (fclose(f) != 0 || !ok) {
    Log.warn("frame dump {}: cannot write", path);
    remove(path.c_str());
    return;
  }
  Log.info("frame dump: {} ({}x{})", path, m.width, m.height);
}

// Returns a pooled buffer of exactly this size, or null, in which case the caller creates one. The
// same walk drops buffers of other sizes idle for over a second, as after a size change; spare
// buffers of the requested size stay.
WGPUBuffer BufferPool::take(uint64_t bytes, uint64_t now_ns) {
  WGPUBuffer found = nullptr;
  std::vector<WGPUBuffer> stale;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t i = 0; i < m_free.size();) {
      const Free& e = m_free[i];
      if (found == nullptr && e.bytes == bytes) {
        // The entry must be read before erase, which shifts the next one into its place; i
        // therefore stays put.
        found = e.buffer;
        m_free.erase(m_free.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (e.bytes != bytes && now_ns - e.returned > 1'000'000'000ull) {
        stale.push_back(e.buffer);
        m_free.erase(m_free.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  // Released after the lock is dropped, so other threads using the pool do not wait for these
  // calls.
  for (WGPUBuffer b : stale) m_release(b);
  return found;
}

void BufferPool::give_back(WGPUBuffer buffer, uint64_t bytes, uint64_t now_ns) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_free.push_back(Free{bytes, buffer, now_ns});
}

void BufferPool::clear() {
  std::vector<Free> all;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // Swapped out under the lock and released outside it, as in take().
    all.swap(m_free);
  }
  for (const Free& e : all) m_release(e.buffer);
}

size_t BufferPool::size() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_free.size();
}

namespace {

uint64_t monotonic_ns() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Never destroyed: map callbacks may still hand buffers back while the process ends.
BufferPool& pool() {
  static BufferPool* p = new BufferPool([](WGPUBuffer b) { webgpu::api().wgpuBufferRelease(b); });
  return *p;
}

// What the map callback needs; vask_dump_texture allocates it and mapped() frees it.
struct Pending {
  WGPUBuffer buffer;
  std::string path;
  uint32_t width, height, pitch;
  bool bgra;
};

const char* map_status_name(WGPUMapAsyncStatus status) {
  switch (status) {
    case WGPUMapAsyncStatus_CallbackCancelled: return "CallbackCancelled";
    case WGPUMapAsyncStatus_Error: return "Error";
    case WGPUMapAsyncStatus_Aborted: return "Aborted";
    default: return "";
  }
}

// Finishes one dump: writes the file, then returns the buffer to the pool. The unique_ptr frees
// the request on every path.
void mapped(WGPUMapAsyncStatus status, WGPUStringView, void* userdata1, void*) {
  std::unique_ptr<Pending> d(static_cast<Pending*>(userdata1));
  const webgpu::Api& a = webgpu::api();
  const uint64_t size = static_cast<uint64_t>(d->pitch) * d->height;
  if (status != WGPUMapAsyncStatus_Success) {
    Log.warn("frame dump {}: mapping failed ({})", d->path, map_status_name(status));
    // A cancelled callback means the device is going away: the pool would outlive it.
    if (status == WGPUMapAsyncStatus_CallbackCancelled) {
      a.wgpuBufferRelease(d->buffer);
    } else {
      vask_dump_return(d->buffer, size);
    }
    return;
  }
  const void* bytes = a.wgpuBufferGetConstMappedRange(d->buffer, 0, static_cast<size_t>(size));
  if (bytes == nullptr) {
    Log.warn("frame dump {}: cannot write", d->path);
  } else {
    write_mapped(d->path, Mapped{static_cast<const uint8_t*>(bytes), d->width, d->height, d->pitch, d->bgra});
  }
  // Unmap comes first: once returned, another dump may take the buffer, and a mapped buffer cannot
  // be a copy target.
  a.wgpuBufferUnmap(d->buffer);
  vask_dump_return(d->buffer, size);
}

}  // namespace

// Records the copy into the caller's encoder and adds the mapping to after_submit. Those entries
// must run once, after the encoder's commands are submitted: a buffer with a map pending cannot be
// used in a submit.
void vask_dump_texture(WGPUCommandEncoder encoder, WGPUTexture texture, const std::string& path,
                       AfterSubmit& after_submit) {
  const webgpu::Api& a = webgpu::api();
  const WGPUTextureFormat format = texture != nullptr ? a.wgpuTextureGetFormat(texture) : WGPUTextureFormat_Undefined;
  const uint32_t width = texture != nullptr ? a.wgpuTextureGetWidth(texture) : 0;
  const uint32_t height = texture != nullptr ? a.wgpuTextureGetHeight(texture) : 0;
  if (texture == nullptr || width == 0 || height == 0 || !dumpable_format(format)) {
    Log.warn("frame dump {}: skipped (no texture, or format {} isn't 8-bit RGBA / BGRA)", path, format_name(format));
    return;
  }
  const uint32_t pitch = row_pitch(width);
  const uint64_t size = static_cast<uint64_t>(pitch) * height;
  // The size is pitch times height, the same product mapped() computes for the return, so the pool
  // can match it exactly.
  WGPUBuffer buffer = pool().take(size, monotonic_ns());
  if (buffer == nullptr) {
    static const char label[] = "Velmaris frame dump";
    WGPUBufferDescriptor desc{};
    desc.label = WGPUStringView{label, sizeof label - 1};
    // WebGPU lets MapRead be combined with CopyDst alone.
    desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
    desc.size = size;
    desc.mappedAtCreation = false;
    buffer = a.wgpuDeviceCreateBuffer(webgpu::g_device.Get(), &desc);
    if (buffer == nullptr) {
      Log.warn("frame dump {}: cannot write", path);
      return;
    }
  }
  WGPUTexelCopyTextureInfo from{texture, 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUTexelCopyBufferInfo to{{0, pitch, height}, buffer};
  WGPUExtent3D extent{width, height, 1};
  a.wgpuCommandEncoderCopyTextureToBuffer(encoder, &from, &to, &extent);
  const bool bgra = format == WGPUTextureFormat_BGRA8Unorm || format == WGPUTextureFormat_BGRA8UnormSrgb;
  // Ownership passes to mapped() through userdata1.
  Pending* pending = new Pending{buffer, path, width, height, pitch, bgra};
  after_submit.emplace_back([pending, size] {
    WGPUBufferMapCallbackInfo info{};
    // The callback may fire at any time and on another thread, hence the locks in the pool and in
    // write_mapped.
    info.mode = WGPUCallbackMode_AllowSpontaneous;
    info.callback = mapped;
    info.userdata1 = pending;
    webgpu::api().wgpuBufferMapAsync(pending->buffer, WGPUMapMode_Read, 0, static_cast<size_t>(size), info);
  });
}

void vask_dump_return(WGPUBuffer buffer, uint64_t size) { pool().give_back(buffer, size, monotonic_ns()); }

void release_pool() { pool().clear(); }

}  // namespace doredo::dump

extern "C" void doredo_vask_request_frame_dump(const char* pathPrefix) {
  std::lock_guard<std::mutex> lock(doredo::dump::g_vaskDumpLock);
  // A null prefix withdraws a request that has not been taken.
  doredo::dump::g_vaskDumpPrefix = pathPrefix != nullptr ? pathPrefix : "";
}

extern "C" void doredo_smooth_request_dump(const char* prefix) {
  std::lock_guard<std::mutex> lock(doredo::dump::g_dumpLock);
  doredo::dump::g_dumpPrefix = prefix != nullptr ? prefix : "";
}
