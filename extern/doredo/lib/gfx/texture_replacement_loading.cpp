/*
 * Turns a replacement picture, from disk or from a virtual file callback, into one converted
 * texture that the device can take. load_encoded_replacement drives a source in a fixed order: the
 * base first, then for each level open_mip, with load_mip and mip_name speaking of the level last
 * opened. The sources keep that level's path or bytes in members between the calls, so one source
 * object serves one load at a time. Virtual reads pass through guarded_virtual_read, which runs
 * one callback at a time for each shared read state and gives up once that state is cancelled.
 */
#include "doredo/gfx/texture_replacement_loading.hpp"

#include <cstring>
#include <system_error>

#include "doredo/gfx/dds_io.hpp"
#include "doredo/gfx/png_io.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "doredo/text.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "texture_replacement_internal.hpp"

namespace doredo::texture {
namespace {

// A refusal's reason, after the line that names the file, when the reader gave one.
std::string because(const std::string& why) { return why.empty() ? std::string() : ": " + why; }

// The conversion may throw for a path it cannot express; the path's own narrow string then stands
// in, so that naming a file does not end its load.
std::string utf8(const std::filesystem::path& path) {
  try {
    return io::fs_path_to_string(path);
  } catch (const std::exception&) {
    return path.string();
  }
}

}  // namespace

DeviceFormatSupport device_format_support() {
  return {webgpu::bc_textures_supported(), webgpu::astc_textures_supported(), gfx::max_texture_side()};
}

// Relies on the block formats lying in unbroken runs of the WebGPU enum. Formats outside the two
// runs are reported as supported.
bool is_unsupported_texture_format(WGPUTextureFormat format, const DeviceFormatSupport& support) {
  const uint32_t f = static_cast<uint32_t>(format);
  if (f >= WGPUTextureFormat_BC1RGBAUnorm && f <= WGPUTextureFormat_BC7RGBAUnormSrgb) return !support.bc;
  if (f >= WGPUTextureFormat_ASTC4x4Unorm && f <= WGPUTextureFormat_ASTC12x12UnormSrgb) return !support.astc;
  return false;
}

bool validate_texture_size(WGPUTextureFormat format, uint32_t width, uint32_t height, std::string_view label) {
  if (gfx::is_block_aligned(format, width, height)) return true;
  const gfx::TextureFormatInfo info = gfx::format_info(format);
  Log.warn(
      "texture_replacement: failed to load texture {} because {}x{} is not aligned to {}x{} texel blocks for "
      "format {}",
      label, width, height, info.blockWidth, info.blockHeight, static_cast<uint32_t>(format));
  return false;
}

// Keeps the first level only. The new buffer is built while the old data is still in place, since
// it is made from those bytes. Data shorter than one level gives false and leaves the texture
// unchanged.
bool remove_mipmaps(gfx::ConvertedTexture& texture) {
  if (texture.mips <= 1) return true;
  const uint64_t first = gfx::calc_texture_size(texture.format, texture.width, texture.height, 1);
  if (first == 0 || first > texture.data.size()) return false;
  ByteBuffer level(texture.data.data(), first);
  texture.data = std::move(level);
  texture.mips = 1;
  return true;
}

// Puts the suffix before the extension, and a dot counts only within the last path component:
// "a.b/tex.dds" at level 2 gives "a.b/tex_mip2.dds", and "a.b/tex" gives "a.b/tex_mip2".
std::string derive_virtual_mip_name(std::string_view path, uint32_t level) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  size_t ext = path.rfind('.');
  if (ext == std::string_view::npos || ext < nameStart) ext = path.size();
  return fmt::format("{}_mip{}{}", path.substr(0, ext), level, path.substr(ext));
}

std::optional<gfx::ConvertedTexture> load_texture_file(const std::filesystem::path& path, uint32_t maxSide,
                                                       std::string* why) {
  if (doredo::text::ends_with_nocase(utf8(path.extension()), ".png")) {
    return gfx::png::load_png_file(path, maxSide, why);
  }
  return gfx::dds::load_dds_file(path, maxSide, why);
}

// A base that cannot be loaded or used gives nullopt. A sidecar mip that fails merely ends the
// chain, and the levels before it are still joined to the base.
std::optional<gfx::ConvertedTexture> load_encoded_replacement(EncodedTextureSource& source,
                                                              const DeviceFormatSupport& support) {
  // The device's limit goes to the readers, which judge it on the header: a picture too
  // large for the device costs no decoding.
  std::string why;
  std::optional<gfx::ConvertedTexture> base = source.load_base(support.maxSide, why);
  if (!base) {
    Log.warn("texture_replacement: failed to load texture {}{}", source.name(), because(why));
    return std::nullopt;
  }
  if (is_unsupported_texture_format(base->format, support)) {
    Log.warn("texture_replacement: failed to load texture {} due to unsupported format: {}", source.name(),
             static_cast<uint32_t>(base->format));
    return std::nullopt;
  }
  if (!validate_texture_size(base->format, base->width, base->height, source.name())) return std::nullopt;
  // A side the device refuses would reach texture creation, where a validation error is
  // fatal on this device.
  if (base->width > support.maxSide || base->height > support.maxSide) {
    Log.warn("texture_replacement: failed to load texture {} because {}x{} is larger than the device's {} a side",
             source.name(), base->width, base->height, support.maxSide);
    return std::nullopt;
  }
  // A base that brings its own mips is taken as it is, and no sidecar is opened.
  if (base->mips > 1) return base;

  // Sidecars past the full chain are not looked at: the chain of a 1x1 base is complete,
  // and a source that answers every path still ends here.
  const uint32_t chain = gfx::dds::max_mip_count(base->width, base->height);
  std::vector<gfx::ConvertedTexture> levels;
  for (uint32_t level = 1; level < chain; ++level) {
    if (!source.open_mip(level)) break;
    // All levels together stay within what one file's chain may take.
    if (gfx::calc_texture_size(base->format, base->width, base->height, level + 1) > gfx::dds::MaxTextureBytes) {
      Log.warn("texture_replacement: mip {} would take the levels past {} MiB: the chain ends before it",
               source.mip_name(), gfx::dds::MaxTextureBytes >> 20);
      break;
    }
    // Clears the reason so that a level failing without one does not report an earlier text.
    why.clear();
    std::optional<gfx::ConvertedTexture> lvl = source.load_mip(support.maxSide, why);
    // Each side halves per level and stops at 1: a 64x32 base expects 8x4 at level 3 and 1x1 at
    // level 6, where 32 >> 6 would be 0.
    const uint32_t ew = std::max(base->width >> level, 1u), eh = std::max(base->height >> level, 1u);
    if (!lvl) {
      Log.warn("texture_replacement: could not load mip {}{}", source.mip_name(), because(why));
      break;
    }
    if (lvl->format != base->format || lvl->width != ew || lvl->height != eh) {
      Log.warn("texture_replacement: expected {}x{} for mip {}, got {}x{}", ew, eh, source.mip_name(), lvl->width,
               lvl->height);
      break;
    }
    // A sidecar may hold a chain of its own; just its first level belongs at this place.
    if (!remove_mipmaps(*lvl)) {
      Log.warn("texture_replacement: could not slice first mip {}", source.mip_name());
      break;
    }
    levels.push_back(std::move(*lvl));
  }
  if (levels.empty()) return base;

  const uint32_t mips = 1 + static_cast<uint32_t>(levels.size());
  const uint64_t total = gfx::calc_texture_size(base->format, base->width, base->height, mips);
  if (total == 0 || total < base->data.size()) return std::nullopt;
  ByteBuffer data;
  if (!data.resize(total)) return std::nullopt;
  uint64_t at = 0;
  auto copy = [&](const ByteBuffer& bytes) {
    // at never passes total, so the subtraction cannot wrap, and the copy stays inside the buffer.
    if (bytes.size() > total - at) return false;
    if (!bytes.empty()) std::memcpy(data.data() + at, bytes.data(), bytes.size());
    at += bytes.size();
    return true;
  };
  if (!copy(base->data)) return std::nullopt;
  for (const gfx::ConvertedTexture& lvl : levels) {
    if (!copy(lvl.data)) return std::nullopt;
  }
  // The levels lie end to end and are found by computed sizes, so the buffer must be filled
  // exactly; a level with too few bytes would shift those after it.
  if (at != total) return std::nullopt;
  gfx::ConvertedTexture out;
  out.format = base->format;
  out.width = base->width;
  out.height = base->height;
  out.mips = mips;
  out.data = std::move(data);
  return out;
}

// inFlight is a gate for one reader. The mutex is released during the callback, so a long read
// does not block cancellation or the other threads that need the state. After each wait the loop
// tests cancelled again before it takes the gate.
bool guarded_virtual_read(const std::shared_ptr<VirtualReadState>& state, const VirtualFileSource& source,
                          const std::string& path, std::vector<uint8_t>& out) {
  if (!state || source.read == nullptr) return false;
  std::unique_lock lock(state->mutex);
  while (!state->cancelled) {
    if (state->inFlight != 0) {
      state->cv.wait(lock);
      continue;
    }
    state->inFlight = 1;
    lock.unlock();
    bool ok = false;
    try {
      // A throwing callback counts as a failed read. Were the exception let through, inFlight
      // would stay 1 and waiting threads would not wake.
      ok = source.read(source.userData, path.c_str(), out);
    } catch (...) {
      Log.warn("texture_replacement: virtual read callback threw for {}", path);
      ok = false;
    }
    lock.lock();
    state->inFlight = 0;
    // Looked at again under the lock: a read that was cancelled while it ran is refused even if
    // the callback succeeded.
    const bool cancelled = state->cancelled;
    lock.unlock();
    // Wakes all, because both other readers and wait_for_virtual_reads sleep on this variable.
    state->cv.notify_all();
    return ok && !cancelled;
  }
  return false;
}

std::string FileTextureSource::name() const { return utf8(m_path); }

std::optional<gfx::ConvertedTexture> FileTextureSource::load_base(uint32_t maxSide, std::string& why) {
  return load_texture_file(m_path, maxSide, &why);
}

// "tex.png" at level 2 looks for "tex_mip2.png" beside it. The error code overload makes a failed
// query a plain false, which ends the chain, instead of an exception.
bool FileTextureSource::open_mip(uint32_t level) {
  m_mipPath =
      m_path.parent_path() / (m_path.stem().native() + fmt::format("_mip{}", level) + m_path.extension().native());
  std::error_code ec;
  return std::filesystem::is_regular_file(m_mipPath, ec);
}

std::string FileTextureSource::mip_name() const { return utf8(m_mipPath); }

std::optional<gfx::ConvertedTexture> FileTextureSource::load_mip(uint32_t maxSide, std::string& why) {
  return load_texture_file(m_mipPath, maxSide, &why);
}

std::optional<gfx::ConvertedTexture> VirtualTextureSource::load_base(uint32_t maxSide, std::string& why) {
  m_bytes.clear();
  if (!guarded_virtual_read(m_state, m_source, m_path, m_bytes)) return std::nullopt;
  return decode(maxSide, why);
}

// Existence is tested by reading: the bytes stay in m_bytes for the decoding that follows, so the
// callback is not called twice for a level.
bool VirtualTextureSource::open_mip(uint32_t level) {
  m_mipPath = derive_virtual_mip_name(m_path, level);
  m_bytes.clear();
  return guarded_virtual_read(m_state, m_source, m_mipPath, m_bytes);
}

// The base path's extension picks the reader for sidecars too, since derive_virtual_mip_name keeps
// it. Whatever is not .png is read as DDS.
std::optional<gfx::ConvertedTexture> VirtualTextureSource::decode(uint32_t maxSide, std::string& why) const {
  const size_t dot = m_path.rfind('.');
  if (dot != std::string::npos && doredo::text::ends_with_nocase(std::string_view(m_path).substr(dot), ".png") &&
      m_path.size() - dot == 4) {
    return gfx::png::parse_png_bytes(m_bytes, maxSide, &why);
  }
  return gfx::dds::parse_dds_bytes(m_bytes, maxSide, &why);
}

}  // namespace doredo::texture
