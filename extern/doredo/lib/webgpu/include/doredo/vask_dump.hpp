// Pictures of a frame written to files for inspection: PPM files of the game and window
// pictures, and small thumbnails of smoothing pictures appended to smooth_thumbs.bin.
// The GPU copies land in read-back buffers; what is here turns their mapped bytes into
// files, keeps the buffers for reuse and holds the requests until the next frame end.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "doredo/webgpu/webgpu.h"

extern "C" {
// Asks the next frame end to dump its pictures to files named after the prefix; a null
// prefix cancels a pending request. The last request before a frame end wins.
void doredo_vask_request_frame_dump(const char* pathPrefix);
// The same for the pictures of the next smoothing step. "thumb:" and the game frame
// number asks for thumbnails in smooth_thumbs.bin instead of picture files.
void doredo_smooth_request_dump(const char* prefix);
}

namespace doredo::dump {

// Frame end: takes the pending request (empty when none), leaving none.
std::string take_frame_dump();
std::string take_smooth_dump();

// 1 for the 8-bit RGBA and BGRA formats a dump can read back.
bool dumpable_format(WGPUTextureFormat format);
// The format's name as the warnings show it (empty when unknown).
const char* format_name(WGPUTextureFormat format);
// Width × 4 rounded up to the copy alignment of 256 bytes.
uint32_t row_pitch(uint32_t width);

// A finished read-back: `bytes` holds `height` rows of `pitch` bytes.
struct Mapped {
  const uint8_t* bytes = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;
  bool bgra = false;
};

// Writes the picture the way the map callback does: a PPM file for a plain path, the
// thumbnail records for a "thumb:" path (into `thumbs_file`). Never throws; a file that
// cannot be written gives one warning.
void write_mapped(const std::string& path, const Mapped& m, const char* thumbs_file = "smooth_thumbs.bin");

// A w × h thumbnail with 1 (grey) or 3 (RGB) channels: each cell the mean of the
// picture's pixels it covers, cells beyond the picture 0.
std::vector<uint8_t> thumbnail(const Mapped& m, uint32_t w, uint32_t h, uint32_t channels);

// Read-back buffers kept by exact size. A buffer of another size that came back more
// than a second before a take is released at that take, so that a run of dumps at one
// size keeps one buffer and a size no longer used does not linger.
class BufferPool {
 public:
  using Release = std::function<void(WGPUBuffer)>;
  explicit BufferPool(Release release) : m_release(std::move(release)) {}
  // A pooled buffer of exactly `bytes`, or null (then the caller makes one).
  WGPUBuffer take(uint64_t bytes, uint64_t now_ns);
  void give_back(WGPUBuffer buffer, uint64_t bytes, uint64_t now_ns);
  // Releases every pooled buffer (shutdown).
  void clear();
  size_t size();

 private:
  struct Free {
    uint64_t bytes;
    WGPUBuffer buffer;
    uint64_t returned;
  };
  std::mutex m_lock;
  std::vector<Free> m_free;
  Release m_release;
};

// Callbacks run once the frame's command buffer has been submitted.
using AfterSubmit = std::vector<std::function<void()>>;

// Encodes a copy of the texture's first mip level into a read-back buffer and queues,
// after the submit, the mapping and the writing of the file at `path` (a "thumb:" path
// appends thumbnails instead). Only 8-bit RGBA and BGRA textures are dumped; any other
// gives a warning. The frame never waits for the file.
void vask_dump_texture(WGPUCommandEncoder encoder, WGPUTexture texture, const std::string& path,
                       AfterSubmit& after_submit);
// Puts a read-back buffer (one reference, unmapped) back into the pool.
void vask_dump_return(WGPUBuffer buffer, uint64_t size);
// Releases every pooled buffer (platform shutdown).
void release_pool();

}  // namespace doredo::dump
