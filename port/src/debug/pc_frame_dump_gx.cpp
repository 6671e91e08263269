// The program's dumper over the GX copy and readback calls, the renderer's full-size dumps and
// the screenshots' named place.
#include <time.h>

#include <filesystem>
#include <system_error>

#include "doredo/vask_dump.hpp"
#include "pc_debug.h"
#include "pc_frame_dump.h"
#include "pc_paths.h"
#include "pelorin/gx_doredo.h"
#include "pelorin/gx_frame_buffer.h"

namespace pc_frame_dump {
namespace {

uint64_t gx_create_stream() { return DoredoReadbackCreateStream(); }

// The copy must come before the capture, which finds it by the same address. The frame buffer is
// not cleared, so the picture stays for whatever follows, but the GX copy source and destination
// stay as set here.
bool gx_capture(uint64_t stream, const void* address_key, uint64_t key) {
  GXSetTexCopySrc(0, 0, kWidth, kHeight);
  GXSetTexCopyDst(kWidth, kHeight, GX_TF_RGB565, GX_FALSE);
  GXCopyTex(const_cast<void*>(address_key), GX_FALSE);
  const DoredoReadbackCopySrc source = {key, address_key};
  return DoredoReadbackCaptureCopies(stream, &source, 1) == GX_TRUE;
}

// Both answers are needed: the call can succeed without having found the key. The dumper takes
// false as not yet and asks again next frame.
bool gx_fetch(uint64_t stream, uint64_t key, void* dest, uint32_t size) {
  DoredoReadbackDest out = {key, dest, size, GX_FALSE};
  return DoredoReadbackGet(stream, &out, 1) == GX_TRUE && out.found == GX_TRUE;
}

void renderer_full(const char* prefix) { doredo_vask_request_frame_dump(prefix); }

int64_t wall_now() { return static_cast<int64_t>(time(nullptr)); }

// False only when the place has no path; a folder that could not be created shows later as a
// failed write.
bool screenshots(std::string* out) {
  char folder[kPathMax];
  if (pc_paths_dir(PC_PLACE_SCREENSHOTS, folder, sizeof folder) == nullptr) return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  *out = folder;
  return true;
}

Host gx_host() {
  Host host;
  host.create_stream = gx_create_stream;
  host.capture = gx_capture;
  host.fetch = gx_fetch;
  host.request_full = renderer_full;
  host.now = wall_now;
  host.screenshot_folder = screenshots;
  host.build_stamp = pc_debug_build_stamp;
  return host;
}

}  // namespace

Dumper& shared() {
  // Built at the first call and kept, so all entry points share one set of requests and slots. The
  // empty root puts "frames" under the working folder.
  static Dumper dumper(gx_host(), std::string());
  return dumper;
}

}  // namespace pc_frame_dump
