// How a texture-pack picture becomes a texture ready for upload: the file or the virtual
// source's bytes decoded (PNG or DDS), checked against what the device can sample, and
// given its further mip levels from "_mipN" sidecars. Runs on the texture workers, so it
// holds no lock of the registry; a damaged file gives its warning and no texture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doredo/gfx/texture_convert.hpp"
#include "doredo/gfx/texture_replacement.hpp"

namespace doredo::texture {

// What the device samples: BC and ASTC blocks, and its largest side.
struct DeviceFormatSupport {
  bool bc = false;
  bool astc = false;
  uint32_t maxSide = 16384;
};
DeviceFormatSupport device_format_support();

bool is_unsupported_texture_format(WGPUTextureFormat format, const DeviceFormatSupport& support);
// Both sides not 0 and whole blocks of the format; logs why not.
bool validate_texture_size(WGPUTextureFormat format, uint32_t width, uint32_t height, std::string_view label);
// Keeps level 0 only; false when the bytes fall short of it.
bool remove_mipmaps(gfx::ConvertedTexture& texture);
// "packs/a/tex.dds" and level 1 give "packs/a/tex_mip1.dds".
std::string derive_virtual_mip_name(std::string_view path, uint32_t level);
// PNG for a ".png" extension in any case, DDS for everything else; a header claiming a side
// over `maxSide` is refused before decoding. `why` gets the DDS reader's reason (the PNG
// reader logs its own).
std::optional<gfx::ConvertedTexture> load_texture_file(const std::filesystem::path& path, uint32_t maxSide = UINT32_MAX,
                                                       std::string* why = nullptr);

// Where a full load reads its base picture and its sidecar levels. `maxSide` is the
// device's largest side: a picture whose header claims more is refused undecoded. `why`
// gets a refusal's reason where the reader gives one.
class EncodedTextureSource {
 public:
  virtual ~EncodedTextureSource() = default;
  virtual std::string name() const = 0;
  virtual std::optional<gfx::ConvertedTexture> load_base(uint32_t maxSide, std::string& why) = 0;
  // Whether the sidecar of `level` exists (for a virtual source: was read).
  virtual bool open_mip(uint32_t level) = 0;
  virtual std::string mip_name() const = 0;
  virtual std::optional<gfx::ConvertedTexture> load_mip(uint32_t maxSide, std::string& why) = 0;
};

// The base, refused when the device cannot sample it, and its sidecar levels up to the
// full chain of its size and as far as gfx::dds::MaxTextureBytes lets all levels go.
std::optional<gfx::ConvertedTexture> load_encoded_replacement(EncodedTextureSource& source,
                                                              const DeviceFormatSupport& support);

// The read guard of one virtual registration: reads never overlap, and a removal waits
// for the read in flight.
struct VirtualReadState {
  std::mutex mutex;
  std::condition_variable cv;
  bool cancelled = false;
  uint32_t inFlight = 0;
};

// Reads `path` through the source's callback under the guard; false when cancelled, when
// the callback fails or throws.
bool guarded_virtual_read(const std::shared_ptr<VirtualReadState>& state, const VirtualFileSource& source,
                          const std::string& path, std::vector<uint8_t>& out);

class FileTextureSource final : public EncodedTextureSource {
 public:
  explicit FileTextureSource(std::filesystem::path path) : m_path(std::move(path)) {}
  std::string name() const override;
  std::optional<gfx::ConvertedTexture> load_base(uint32_t maxSide, std::string& why) override;
  bool open_mip(uint32_t level) override;
  std::string mip_name() const override;
  std::optional<gfx::ConvertedTexture> load_mip(uint32_t maxSide, std::string& why) override;

 private:
  std::filesystem::path m_path;
  std::filesystem::path m_mipPath;
};

class VirtualTextureSource final : public EncodedTextureSource {
 public:
  VirtualTextureSource(std::string path, VirtualFileSource source, std::shared_ptr<VirtualReadState> state)
      : m_path(std::move(path)), m_source(source), m_state(std::move(state)) {}
  std::string name() const override { return m_path; }
  std::optional<gfx::ConvertedTexture> load_base(uint32_t maxSide, std::string& why) override;
  bool open_mip(uint32_t level) override;
  std::string mip_name() const override { return m_mipPath; }
  std::optional<gfx::ConvertedTexture> load_mip(uint32_t maxSide, std::string& why) override {
    return decode(maxSide, why);
  }

 private:
  std::optional<gfx::ConvertedTexture> decode(uint32_t maxSide, std::string& why) const;
  std::string m_path;
  VirtualFileSource m_source;
  std::shared_ptr<VirtualReadState> m_state;
  std::vector<uint8_t> m_bytes;
  std::string m_mipPath;
};

}  // namespace doredo::texture
