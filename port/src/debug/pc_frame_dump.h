// Screenshots and frame dumps: the game's 640 x 480 frame buffer copied as RGB565 the way the
// game copies it into a texture, read back some frames later and written as PNG files. The
// dumper is kept apart from the C entry points and from GX, so that tests drive it frame by
// frame against a host of their own (readback that answers late or never) in their folder.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace pc_frame_dump {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
// The copy in the console's texture layout: 4 x 4 tiles of 32 bytes, 160 tiles a row.
constexpr uint32_t kCopyBytes = kWidth * kHeight * 2;  // 614,400
constexpr uint32_t kRgbaBytes = kWidth * kHeight * 4;
constexpr uint32_t kRgbBytes = kWidth * kHeight * 3;  // 921,600: the PNG files' pixels
constexpr int kSlots = 8;
// A capture whose readback has not come after this many frames never will.
constexpr uint32_t kWaitFrames = 120;
constexpr size_t kFrameListMax = 4096;
constexpr size_t kFullListMax = 64;
constexpr uint64_t kScreenshotKeyBase = 0x5C000000;
constexpr size_t kPathMax = 1300;
constexpr int kSuffixMax = 999;

// The tiled big-endian RGB565 copy into RGBA rows (alpha 255), each channel widened as
// channel x 255 / 31 (green / 63), rounded down.
void copy_to_rgba(const uint8_t* tiled, uint8_t* rgba);
// The same rows as 3 bytes a pixel, as the PNG files hold them.
void copy_to_rgb(const uint8_t* tiled, uint8_t* rgb);

// The build's identity in screenshot names: the lowercase hexadecimal digits (at most 12)
// right after the stamp's first " - ", else "unknown".
std::string build_identity(const char* stamp);

// "VASK_DUMP_FRAMES": frames and ranges "A-B" separated by commas; a range whose end is below
// its start is skipped; reading stops at the first item that is no number; at most 4096.
std::vector<uint32_t> parse_frame_list(const char* text);
// "VASK_DUMP_FULLRES": frames separated by commas, at most 64, up to the first non-number.
std::vector<uint32_t> parse_full_list(const char* text);

// The screenshot's file in `folder` for the local time `when`: the first of the names without
// a suffix and with "_2" to "_999" that names no file; the one with "_999" when all do.
std::string screenshot_name(const std::string& folder, const std::string& identity, int64_t when);

using PauseCapture = void (*)(const uint8_t* rgba, int width, int height);

// What the dumper asks of the world: the GPU's copies and readback, the renderer's full-size
// dumps, the clock and the screenshots' folder.
struct Host {
  uint64_t (*create_stream)() = nullptr;
  // Copies the frame buffer to `address_key` and asks for the copy's readback under `key`.
  bool (*capture)(uint64_t stream, const void* address_key, uint64_t key) = nullptr;
  // The readback of `key`, `size` bytes into `dest`; false while it has not come.
  bool (*fetch)(uint64_t stream, uint64_t key, void* dest, uint32_t size) = nullptr;
  void (*request_full)(const char* prefix) = nullptr;
  int64_t (*now)() = nullptr;
  // The screenshots' folder (created when missing); false when there is none.
  bool (*screenshot_folder)(std::string* out) = nullptr;
  const char* (*build_stamp)() = nullptr;
};

class Dumper {
 public:
  // `root`: the folder that holds "frames" ("" the working folder).
  Dumper(const Host& host, std::string root) : host_(host), root_(std::move(root)) {}
  // The listed frames; without a call they are read from the environment at the first frame.
  void set_lists(const char* frames, const char* full);
  void request_screenshot(const char* path);  // null: a dated name in the screenshots folder
  void request_pause_capture(PauseCapture callback);
  bool busy() const { return requested_ || in_flight_; }
  void end_of_frame(uint32_t frame);

 private:
  struct Slot {
    uint64_t stream = 0;
    uint32_t frame = 0;
    bool busy = false;
  };
  void read_lists();
  void full_resolution(uint32_t frame);
  bool screenshot_in_flight(uint32_t frame);
  void start_screenshot(uint32_t frame);
  void frame_dumps(uint32_t frame);
  // `durable`: written as a player's file is (synced before it takes the name); else a
  // frame of a dump list.
  bool write_png(const std::string& path, const uint8_t* tiled, bool durable);
  bool frames_folder();

  Host host_;
  std::string root_;
  bool lists_read_ = false;
  std::vector<uint32_t> frames_;
  size_t next_frame_ = 0;
  std::vector<uint32_t> full_;
  size_t next_full_ = 0;
  bool requested_ = false;
  bool in_flight_ = false;
  bool path_given_ = false;
  PauseCapture pause_ = nullptr;
  uint32_t started_ = 0;
  uint32_t serial_ = 0;
  uint64_t shot_stream_ = 0;
  std::string shot_path_;
  Slot slots_[kSlots];
  // Only their addresses matter: each names one copy texture.
  uint8_t shot_key_ = 0;
  uint8_t slot_keys_[kSlots] = {};
};

// The program's dumper, over GX and the renderer.
Dumper& shared();

}  // namespace pc_frame_dump
