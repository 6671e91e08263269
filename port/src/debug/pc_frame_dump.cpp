/*
 * Captures the frame buffer for screenshots, pause pictures and listed frames, then writes a PNG
 * or calls back once the pixels have been read back. The requests only set fields; end_of_frame
 * does the work, starting a capture in one call and polling for it in later ones. Screenshots and
 * listed frames have their own streams and keys but share the static pixel buffers, so none of
 * this may run on two threads at once. A screenshot starts only when no slot is busy, and the
 * listed frames stand still while it is in flight.
 */
#include "pc_frame_dump.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "doredo/io.hpp"
#include "doredo/png.hpp"

namespace pc_frame_dump {
namespace {

// One picture at a time, on the game thread: the buffers are kept so that a dump costs no
// allocation beyond the encoder's.
alignas(32) uint8_t s_copy[kCopyBytes];
alignas(32) uint8_t s_rgba[kRgbaBytes];
alignas(32) uint8_t s_rgb[kRgbBytes];

struct Widen {
  uint8_t five[32];
  uint8_t six[64];
  Widen() {
    // Multiplying before dividing keeps both ends exact: 0 stays 0 and 31 becomes 255, while 16
    // gives 4080 / 31 = 131.
    for (int i = 0; i < 32; ++i) five[i] = static_cast<uint8_t>(i * 255 / 31);
    for (int i = 0; i < 64; ++i) six[i] = static_cast<uint8_t>(i * 255 / 63);
  }
};

const Widen& widen() {
  static const Widen table;
  return table;
}

// A decimal number of 32 bits at *p, skipping blanks around it; false without digits or past
// 32 bits.
bool read_number(const char*& p, uint32_t* out) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p < '0' || *p > '9') return false;
  uint64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    // Checked after each digit, so the 64-bit value is at most ten times the 32-bit limit plus
    // nine and cannot overflow however long the number is.
    if (value > UINT32_MAX) return false;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  *out = static_cast<uint32_t>(value);
  return true;
}

// A name counts as taken only if it can be opened for reading.
bool file_exists(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  fclose(f);
  return true;
}

// The pattern must hold exactly one unsigned conversion. The formatted name is cut at 63
// characters, the root is not.
std::string frame_path(const std::string& root, const char* pattern, uint32_t frame) {
  char name[64];
  snprintf(name, sizeof name, pattern, frame);
  return root.empty() ? std::string(name) : root + "/" + name;
}

}  // namespace

namespace {

// The tiled RGB565 copy as rows of `channels` bytes a pixel (3, or 4 with alpha 255).
void copy_to_rows(const uint8_t* tiled, uint8_t* pixels, uint32_t channels) {
  const Widen& w = widen();
  for (uint32_t ty = 0; ty < kHeight / 4; ++ty) {
    for (uint32_t tx = 0; tx < kWidth / 4; ++tx) {
      // Pixel x 5, y 6 lies in tile tx 1, ty 1, which is tile 161 at byte 5152; row 2, column 1
      // adds 18, so its texel is at byte 5170. It goes out as pixel 6 * 640 + 5 = 3845.
      const uint8_t* tile = tiled + (size_t{ty} * (kWidth / 4) + tx) * 32;
      for (uint32_t row = 0; row < 4; ++row) {
        uint8_t* out = pixels + ((size_t{ty} * 4 + row) * kWidth + tx * 4) * channels;
        for (uint32_t col = 0; col < 4; ++col) {
          const uint8_t* texel = tile + (row * 4 + col) * 2;
          // The high byte comes first: F8 00 reads as 0xF800, which is red 31 with no green or
          // blue, so the pixel becomes 255, 0, 0.
          const uint32_t v = (uint32_t{texel[0]} << 8) | texel[1];
          uint8_t* p = out + col * channels;
          p[0] = w.five[(v >> 11) & 31];
          p[1] = w.six[(v >> 5) & 63];
          p[2] = w.five[v & 31];
          if (channels == 4) p[3] = 255;
        }
      }
    }
  }
}

}  // namespace

void copy_to_rgba(const uint8_t* tiled, uint8_t* rgba) { copy_to_rows(tiled, rgba, 4); }

void copy_to_rgb(const uint8_t* tiled, uint8_t* rgb) { copy_to_rows(tiled, rgb, 3); }

std::string build_identity(const char* stamp) {
  if (stamp == nullptr) return "unknown";
  const char* dash = strstr(stamp, " - ");
  if (dash == nullptr) return "unknown";
  std::string id;
  // The size test comes first, so at most 12 digits are taken; any other character, an uppercase
  // digit or the terminator included, ends the run.
  for (const char* p = dash + 3; id.size() < 12 && ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')); ++p)
    id.push_back(*p);
  return id.empty() ? "unknown" : id;
}

// "5,10-12,3" gives 3, 5, 10, 11, 12. The cap applies in written order, before the sort, so a list
// that is too long loses its last items, not its highest frames. Duplicates are kept; frame_dumps
// steps over them together.
std::vector<uint32_t> parse_frame_list(const char* text) {
  std::vector<uint32_t> frames;
  if (text == nullptr) return frames;
  const char* p = text;
  while (*p != '\0' && frames.size() < kFrameListMax) {
    uint32_t first = 0;
    if (!read_number(p, &first)) break;
    uint32_t last = first;
    if (*p == '-') {
      ++p;
      if (!read_number(p, &last)) break;
    }
    if (*p != ',' && *p != '\0') break;
    if (last >= first) {
      // The counter has 64 bits so that a range ending at 4294967295 ends; a 32-bit one would wrap
      // to 0 and go on.
      for (uint64_t f = first; f <= last && frames.size() < kFrameListMax; ++f)
        frames.push_back(static_cast<uint32_t>(f));
    } else {
      fprintf(stderr, "[frame_dump] frames %u-%u: the range ends before it starts, skipped\n", first, last);
    }
    if (*p == ',') ++p;
  }
  // The dumper compares just the entry at its index with the current frame, so an unsorted list
  // would hold back earlier frames behind a later one.
  std::sort(frames.begin(), frames.end());
  return frames;
}

std::vector<uint32_t> parse_full_list(const char* text) {
  std::vector<uint32_t> frames;
  if (text == nullptr) return frames;
  const char* p = text;
  while (*p != '\0' && frames.size() < kFullListMax) {
    uint32_t frame = 0;
    if (!read_number(p, &frame) || (*p != ',' && *p != '\0')) break;
    frames.push_back(frame);
    if (*p == ',') ++p;
  }
  std::sort(frames.begin(), frames.end());
  return frames;
}

std::string screenshot_name(const std::string& folder, const std::string& identity, int64_t when) {
  const time_t t = static_cast<time_t>(when);
  struct tm local = {};
#if defined(_WIN32)
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char name[kPathMax];
  std::string chosen;
  // The first try has no suffix, the second has "_2". If the loop runs out, the last name tried is
  // returned although its file exists.
  for (int suffix = 1; suffix <= kSuffixMax; ++suffix) {
    char tail[8] = "";
    if (suffix > 1) snprintf(tail, sizeof tail, "_%d", suffix);
    snprintf(name, sizeof name, "%s/Velmaris_%s_%04d%02d%02d_%02d%02d%02d%s.png", folder.c_str(), identity.c_str(),
             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, tail);
    chosen = name;
    if (!file_exists(chosen)) break;
  }
  return chosen;
}

void Dumper::set_lists(const char* frames, const char* full) {
  // Set here so that the first end_of_frame does not replace these lists with those from the
  // environment.
  lists_read_ = true;
  frames_ = parse_frame_list(frames);
  full_ = parse_full_list(full);
  next_frame_ = 0;
  next_full_ = 0;
  // The folder is made only when something is listed. A failure is not reported here; it shows
  // when a picture cannot be written.
  if (!frames_.empty() || !full_.empty()) frames_folder();
}

void Dumper::read_lists() { set_lists(getenv("VASK_DUMP_FRAMES"), getenv("VASK_DUMP_FULLRES")); }

bool Dumper::frames_folder() {
  std::error_code error;
  const std::filesystem::path folder =
      root_.empty() ? std::filesystem::path("frames") : std::filesystem::path(root_) / "frames";
  // With the error code given, a failure is returned instead of thrown.
  std::filesystem::create_directories(folder, error);
  return !error;
}

// An empty path counts as null. The dated name is not chosen here but when the capture starts, so
// it carries that moment's time.
void Dumper::request_screenshot(const char* path) {
  requested_ = true;
  pause_ = nullptr;
  path_given_ = path != nullptr && path[0] != '\0';
  shot_path_ = path_given_ ? std::string(path).substr(0, kPathMax - 1) : std::string();
}

void Dumper::request_pause_capture(PauseCapture callback) {
  if (callback == nullptr) return;
  requested_ = true;
  pause_ = callback;
  path_given_ = false;
  shot_path_.clear();
}

bool Dumper::write_png(const std::string& path, const uint8_t* tiled, bool durable) {
  copy_to_rgb(tiled, s_rgb);
  std::vector<uint8_t> bytes;
  // A failed encoding skips both ways of writing and ends in the message below.
  bool written = doredo::png::encode_rgb(s_rgb, kWidth, kHeight, bytes);
  if (written && durable) {
    written = doredo::io::write_file_atomic(path, std::span<const uint8_t>(bytes.data(), bytes.size()));
  } else if (written) {
    // A frame of a dump list is a picture for whoever reads the run, not a file a player
    // keeps: it need not reach the disk before the next frame, and a run can dump thousands,
    // each a disk sync on the game thread were it written as a save is. It still appears
    // whole, under its name, once its line is logged.
    const std::string part = path + ".part";
    std::error_code error;
    written = doredo::io::write_file(part, std::span<const uint8_t>(bytes.data(), bytes.size()));
    // The rename comes only after a complete write, so the final name never shows a half-written
    // picture.
    if (written) std::filesystem::rename(part, path, error);
    written = written && !error;
  }
  if (!written) {
    fprintf(stderr, "[frame_dump] cannot write %s\n", path.c_str());
    return false;
  }
  fprintf(stderr, "[frame_dump] -> %s\n", path.c_str());
  return true;
}

void Dumper::full_resolution(uint32_t frame) {
  // The file takes the number of the current frame, not the listed one. With 10, 10, 12 listed and
  // a first call at frame 11, both tens are passed, one dump named 000011 is asked for, and 12
  // stays next.
  if (next_full_ >= full_.size() || full_[next_full_] > frame) return;
  while (next_full_ < full_.size() && full_[next_full_] <= frame) ++next_full_;
  const std::string prefix = frame_path(root_, "frames/full_%06u", frame);
  if (host_.request_full != nullptr) host_.request_full(prefix.c_str());
  fprintf(stderr, "[frame_dump] full resolution -> %s_render.ppm / _window.ppm\n", prefix.c_str());
}

// True while a screenshot was in flight at the start of this frame: it takes the frame.
bool Dumper::screenshot_in_flight(uint32_t frame) {
  if (!in_flight_) return false;
  // The same key that start_screenshot gave to the capture; serial_ does not change while that
  // capture is in flight.
  const uint64_t key = kScreenshotKeyBase + serial_;
  if (host_.fetch != nullptr && host_.fetch(shot_stream_, key, s_copy, kCopyBytes)) {
    in_flight_ = false;
    if (pause_ != nullptr) {
      // The callback is copied and the field cleared before the call, so a callback that requests
      // another capture does not have its new request wiped on return.
      PauseCapture callback = pause_;
      pause_ = nullptr;
      copy_to_rgba(s_copy, s_rgba);
      callback(s_rgba, static_cast<int>(kWidth), static_cast<int>(kHeight));
    } else {
      write_png(shot_path_, s_copy, true);
    }
  } else if (frame - started_ > kWaitFrames) {
    // A capture started at frame 1000 is first polled at 1001 and given up at 1121, when the
    // difference passes 120. The pause callback is then dropped without being called.
    in_flight_ = false;
    pause_ = nullptr;
    fprintf(stderr, "[frame_dump] screenshot: no readback result\n");
  }
  return true;
}

void Dumper::start_screenshot(uint32_t frame) {
  // Cleared before anything can fail, so a refused or dropped screenshot is not tried again every
  // frame.
  requested_ = false;
  // A new serial for each attempt keeps a late result of an abandoned capture from being taken for
  // this one.
  ++serial_;
  // The stream is created once and reused by later screenshots; 0 means there is none yet.
  if (shot_stream_ == 0 && host_.create_stream != nullptr) shot_stream_ = host_.create_stream();
  if (pause_ == nullptr && !path_given_) {
    std::string folder;
    if (host_.screenshot_folder == nullptr || !host_.screenshot_folder(&folder)) {
      fprintf(stderr, "[frame_dump] screenshot: no screenshots folder, dropped\n");
      return;
    }
    const char* stamp = host_.build_stamp != nullptr ? host_.build_stamp() : nullptr;
    shot_path_ = screenshot_name(folder, build_identity(stamp), host_.now != nullptr ? host_.now() : 0);
  }
  if (host_.capture == nullptr || !host_.capture(shot_stream_, &shot_key_, kScreenshotKeyBase + serial_)) {
    fprintf(stderr, "[frame_dump] screenshot refused (readback unavailable on this GPU?)\n");
    pause_ = nullptr;
    return;
  }
  in_flight_ = true;
  started_ = frame;
}

void Dumper::frame_dumps(uint32_t frame) {
  if (frames_.empty()) return;
  // Written oldest first: a later frame's readback can arrive before an earlier one's, and
  // whoever watches the log (a script ending the run at the last frame's line) takes that
  // line to mean every frame before it is on disk or given up.
  for (;;) {
    // Takes the busy slot with the lowest frame on each pass, until none is left or the oldest is
    // still waiting.
    Slot* oldest = nullptr;
    for (Slot& slot : slots_)
      if (slot.busy && (oldest == nullptr || slot.frame < oldest->frame)) oldest = &slot;
    if (oldest == nullptr) break;
    if (host_.fetch != nullptr && host_.fetch(oldest->stream, oldest->frame, s_copy, kCopyBytes)) {
      write_png(frame_path(root_, "frames/frame_%06u.png", oldest->frame), s_copy, false);
    } else if (frame - oldest->frame > kWaitFrames) {
      fprintf(stderr, "[frame_dump] frame %u: no readback result (readback unavailable?)\n", oldest->frame);
    } else {
      // The oldest may still arrive, so newer slots are left alone even if theirs are ready: with
      // 100 pending and 101 there, neither is written yet.
      break;
    }
    // Reached after a write and after giving up alike. A slot freed here can take a new capture
    // further down in this same call.
    oldest->busy = false;
  }
  // All entries up to this frame are passed at once, so several due entries give one picture,
  // named after the frame in which it is taken. The index has moved before a slot is sought, so a
  // skipped or refused frame is not tried again.
  if (next_frame_ >= frames_.size() || frames_[next_frame_] > frame) return;
  while (next_frame_ < frames_.size() && frames_[next_frame_] <= frame) ++next_frame_;
  int free_slot = -1;
  for (int i = 0; i < kSlots && free_slot < 0; ++i)
    if (!slots_[i].busy) free_slot = i;
  if (free_slot < 0) {
    fprintf(stderr, "[frame_dump] frame %u: all %d capture slots busy, skipped\n", frame, kSlots);
    return;
  }
  Slot& slot = slots_[free_slot];
  if (slot.stream == 0 && host_.create_stream != nullptr) slot.stream = host_.create_stream();
  // Each slot has its own key address, so copies still waiting for their readback do not share a
  // texture. The slot becomes busy only on success, so a refusal leaves it free.
  if (host_.capture == nullptr || !host_.capture(slot.stream, &slot_keys_[free_slot], frame)) {
    fprintf(stderr, "[frame_dump] frame %u: capture refused (readback unavailable on this GPU?)\n", frame);
    return;
  }
  slot.busy = true;
  slot.frame = frame;
}

void Dumper::end_of_frame(uint32_t frame) {
  if (!lists_read_) read_lists();
  full_resolution(frame);
  // Also returns on the frame in which the screenshot finishes, so the listed frames resume one
  // frame later.
  if (screenshot_in_flight(frame)) return;
  if (requested_) {
    bool waiting = false;
    // A request stays pending until every slot is free; frame_dumps below still runs meanwhile and
    // empties them.
    for (const Slot& slot : slots_) waiting = waiting || slot.busy;
    if (!waiting) start_screenshot(frame);
  }
  frame_dumps(frame);
}

}  // namespace pc_frame_dump
