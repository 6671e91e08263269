// High-resolution textures: pictures the port keeps up to date itself and registers for a
// game texture's data address, drawn in its place. The registry has a lock so that
// registration may happen on any thread while the FIFO processor resolves draws; the
// registrant's callback is never called under it, since the registrant may hold its own
// lock while it registers and the callback takes that lock.
#include <algorithm>
#include <mutex>
#include <vector>

#include "doredo/gx/hires_texture.h"
#include "texture_internal.hpp"

namespace doredo::gx::texture {
namespace detail {
namespace {

struct VaskHiresTexture {
  const uint8_t* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  DoredoTakeDirtyRect takeDirty = nullptr;
  gfx::TextureHandle handle;  // made at first use
  uint64_t registration = 0;  // tells one registration of an address from the next
};

std::mutex s_hiresMutex;
// Under s_hiresMutex.
absl::flat_hash_map<const void*, VaskHiresTexture> s_vaskHires;
uint64_t s_nextRegistration = 1;
// Set by every registration and never cleared: until then draws skip the registry.
std::atomic<bool> s_vaskHiresAny{false};

// Expands the rectangle of 8-bit pixels into RGBA8 and writes it into the texture; under
// s_hiresMutex, so the pixels are not read after an unregistration returned.
void upload_rect(const VaskHiresTexture& record, const uint32_t (&rect)[4]) {
  const uint32_t left = rect[0], top = rect[1], right = std::min(rect[2], record.width),
                 bottom = std::min(rect[3], record.height);
  if (left >= right || top >= bottom || !record.handle) return;
  static std::vector<uint8_t> rgba;  // kept between calls, only ever grows
  const uint32_t w = right - left, h = bottom - top;
  rgba.resize(std::max<size_t>(rgba.size(), size_t{w} * h * 4));
  uint8_t* out = rgba.data();
  for (uint32_t y = top; y < bottom; ++y) {
    const uint8_t* row = record.pixels + size_t{y} * record.width;
    for (uint32_t x = left; x < right; ++x, out += 4) out[0] = out[1] = out[2] = out[3] = row[x];
  }
  gfx::write_texture_region(*record.handle, left, top, w, h, rgba.data(), w * 4);
}

}  // namespace

gfx::TextureHandle vask_hires_texture(const GXTexObj_& obj) {
  if (!s_vaskHiresAny.load(std::memory_order_acquire)) return nullptr;
  DoredoTakeDirtyRect takeDirty = nullptr;
  uint64_t registration = 0;
  {
    std::lock_guard lock(s_hiresMutex);
    auto it = s_vaskHires.find(obj.data);
    if (it == s_vaskHires.end()) return nullptr;
    if (it->second.handle && it->second.takeDirty == nullptr) return it->second.handle;
    takeDirty = it->second.takeDirty;
    registration = it->second.registration;
  }
  uint32_t rect[4] = {0, 0, 0, 0};
  if (takeDirty != nullptr) takeDirty(obj.data, rect);

  std::lock_guard lock(s_hiresMutex);
  auto it = s_vaskHires.find(obj.data);
  // Registered anew or gone while the callback ran: this draw takes the game's texels and
  // the new registration's invalidation brings the next one back here.
  if (it == s_vaskHires.end() || it->second.registration != registration) return nullptr;
  VaskHiresTexture& record = it->second;
  if (!record.handle) {
    record.handle = gfx::new_dynamic_texture_2d(record.width, record.height, 1, GX_TF_I8, "Velmaris text atlas");
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = record.width;
    rect[3] = record.height;
  }
  upload_rect(record, rect);
  return record.handle;
}

}  // namespace detail
}  // namespace doredo::gx::texture

using namespace doredo::gx::texture::detail;

extern "C" void doredo_vask_hires_texture_register(const void* gameData, const uint8_t* pixels, uint32_t width,
                                                   uint32_t height, DoredoTakeDirtyRect takeDirty) {
  {
    std::lock_guard lock(s_hiresMutex);
    VaskHiresTexture record;
    record.pixels = pixels;
    record.width = width;
    record.height = height;
    record.takeDirty = takeDirty;
    record.registration = s_nextRegistration++;
    s_vaskHires.insert_or_assign(gameData, std::move(record));
    s_vaskHiresAny.store(true, std::memory_order_release);
  }
  // A binding made before the registration would keep the game's texels.
  doredo::gx::texture::invalidate_bindings();
}

extern "C" void doredo_vask_hires_texture_unregister(const void* gameData) {
  {
    std::lock_guard lock(s_hiresMutex);
    s_vaskHires.erase(gameData);
  }
  doredo::gx::texture::invalidate_bindings();
}
