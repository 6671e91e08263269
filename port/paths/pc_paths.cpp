#include "pc_paths.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <SDL3/SDL_filesystem.h>

namespace {

struct PlaceName {
  int from_program;  // not 0: relative to the program folder, else to the root
  const char* rel;  // ends with "/" unless empty
};

// One row per PcPlace, in its order. In the flat layout several places share a folder,
// so file names must be distinct across places.
constexpr PlaceName kFlat[PC_PLACE_COUNT] = {
    {1, ""},
    {1, "ui/"},
    {1, "Fonts/"},
    {0, ""},
    {0, "user/"},
    {0, "user/"},
    {0, "cache/"},
    {0, "logs/"},
    {0, "checkpoints/"},
    {0, ""},
    {0, "Brekkaton/"},
    {0, "Brekkaton/ROM/"},
    {0, "Brekkaton/ROM Other Regions/"},
    {0, "Brekkaton/Saves/"},
    {0, "Brekkaton/Recordings/"},
    {0, "screenshots/"},
    {0, "Reports/"},
    {0, "Disc labels/"},
    {0, "user/textures/RQ4E01/"},
    {0, "Brekkaton/"},
};

// The UI folder is written as the flat layout writes it: the product folder holds one
// "ui/", and a system that tells case apart must find it in both layouts.
constexpr PlaceName kPortable[PC_PLACE_COUNT] = {
    {1, ""},
    {1, "ui/"},
    {1, "Fonts/"},
    {0, ""},
    {0, "data/settings/"},
    {0, "data/system/"},
    {0, "data/system/cache/"},
    {0, "data/system/logs/"},
    {0, "data/system/checkpoints/"},
    {0, "data/system/"},
    {0, "Vexlorn Brekkaton/"},
    {0, "Vexlorn Brekkaton/ROM/"},
    {0, "Vexlorn Brekkaton/ROM Other Regions/"},
    {0, "Vexlorn Brekkaton/Saves/"},
    {0, "data/system/recordings/Vexlorn Brekkaton/"},
    {0, "Vexlorn Brekkaton/Screenshots/"},
    {0, "Vexlorn Brekkaton/Reports/"},
    {0, "Vexlorn Brekkaton/Disc Art/"},
    {0, "Vexlorn Brekkaton/Textures/"},
    {0, "data/system/cache/Vexlorn Brekkaton/"},
};

constexpr size_t kFolderMax = 1024;  // 1,023 characters and the terminator

char s_program[kFolderMax];
char s_root[kFolderMax];
bool s_portable = false;
bool s_root_override = false;
std::atomic<bool> s_ready{false};
std::mutex s_setup_lock;

bool is_sep(char c) { return c == '/' || c == '\\'; }

// Copies at most `cap` - 1 characters and always terminates.
void copy_cut(char* dst, size_t cap, const char* src) {
  size_t n = std::strlen(src);
  if (n > cap - 1) n = cap - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

void setup_locked(const char* program_folder) {
  if (program_folder == nullptr) {
    program_folder = SDL_GetBasePath();
    if (program_folder == nullptr || program_folder[0] == '\0') program_folder = "./";
  }
  copy_cut(s_program, sizeof s_program, program_folder);

  // ".../app/" in any case means the portable layout, with the user's data one up.
  std::memcpy(s_root, s_program, sizeof s_root);
  const size_t n = std::strlen(s_root);
  s_portable = false;
  if (n > 4 && is_sep(s_root[n - 1]) && is_sep(s_root[n - 5])) {
    const char* a = s_root + n - 4;
    if ((a[0] | 0x20) == 'a' && (a[1] | 0x20) == 'p' && (a[2] | 0x20) == 'p') {
      s_portable = true;
      s_root[n - 4] = '\0';
    }
  }

  // A test run moves the user's data only; the layout and the program's own places stay.
  s_root_override = false;
  const char* env = std::getenv("VASK_ROOT");
  if (env != nullptr && env[0] != '\0') {
    copy_cut(s_root, sizeof s_root - 1, env);
    const size_t m = std::strlen(s_root);
    if (!is_sep(s_root[m - 1])) {
      s_root[m] = '/';
      s_root[m + 1] = '\0';
    }
    s_root_override = true;
  }
  s_ready.store(true, std::memory_order_release);
}

void ensure() {
  if (s_ready.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(s_setup_lock);
  if (!s_ready.load(std::memory_order_relaxed)) setup_locked(nullptr);
}

// Appends `src` to the text of length *len in `out`, cutting at size - 1.
void append_cut(char* out, size_t size, size_t* len, const char* src) {
  size_t room = size - 1 - *len;
  size_t n = std::strlen(src);
  if (n > room) n = room;
  std::memcpy(out + *len, src, n);
  *len += n;
  out[*len] = '\0';
}

}  // namespace

extern "C" {

void pc_paths_setup(const char* program_folder) {
  std::lock_guard<std::mutex> lock(s_setup_lock);
  setup_locked(program_folder);
}

void pc_paths_reset(void) {
  std::lock_guard<std::mutex> lock(s_setup_lock);
  s_ready.store(false, std::memory_order_release);
}

const char* pc_paths_get(PcPlace place, const char* name, char* out, size_t size) {
  if (out == nullptr || size == 0) return "";
  ensure();
  // Taken as unsigned so that a negative value lands on the root like any other
  // out-of-range place instead of indexing before the table.
  unsigned index = static_cast<unsigned>(place);
  if (index >= PC_PLACE_COUNT) index = PC_PLACE_ROOT;
  const PlaceName& row = (s_portable ? kPortable : kFlat)[index];
  size_t len = 0;
  out[0] = '\0';
  append_cut(out, size, &len, row.from_program ? s_program : s_root);
  append_cut(out, size, &len, row.rel);
  if (name != nullptr) append_cut(out, size, &len, name);
  return out;
}

const char* pc_paths_dir(PcPlace place, char* out, size_t size) {
  pc_paths_get(place, "", out, size);
  if (out == nullptr || size == 0) return "";
  const size_t n = std::strlen(out);
  if (n > 1 && is_sep(out[n - 1])) out[n - 1] = '\0';
  return out;
}

const char* pc_paths_product_dir(char* out, size_t size) {
  if (out == nullptr || size == 0) return "";
  ensure();
  size_t n = std::strlen(s_program);
  if (s_portable && n > 4) n -= 4;  // ".../app/" less "app/"
  const size_t keep = n < size - 1 ? n : size - 1;
  std::memcpy(out, s_program, keep);
  out[keep] = '\0';
  return out;
}

int pc_paths_is_portable(void) {
  ensure();
  return s_portable ? 1 : 0;
}

const char* pc_paths_layout_name(void) { return pc_paths_is_portable() ? "portable" : "flat"; }

int pc_paths_game_folder_exists(void) {
  ensure();
  char folder[kFolderMax + 32];
  std::snprintf(folder, sizeof folder, "%s%s", s_root, s_portable ? "Vexlorn Brekkaton/" : "Brekkaton/");
  std::error_code ec;
  if (s_portable) {
    std::filesystem::create_directories(folder, ec);  // an error shows up when it is used
    return 1;
  }
  return std::filesystem::is_directory(folder, ec) ? 1 : 0;
}

void pc_paths_log(void) {
  ensure();
  std::printf("[paths] %s layout: program %s, Velmaris folder %s%s\n", pc_paths_layout_name(), s_program, s_root,
              s_root_override ? " (VASK_ROOT, a test run's own folder)" : "");
}

}  // extern "C"
