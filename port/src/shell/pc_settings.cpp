#include "pc_settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include <SDL3/SDL_timer.h>

#include "doredo/io.hpp"

namespace {

constexpr int kMaxKeys = PC_SETTINGS_MAX_KEYS;
constexpr size_t kKeyCap = PC_SETTINGS_KEY_MAX + 1;
constexpr size_t kValueCap = PC_SETTINGS_VALUE_MAX + 1;
// Longer lines are read in pieces, each taken as a line of its own.
constexpr int kLineCap = 264;

constexpr const char* kRetiredKey = "texture_pack";
constexpr const char* kHeader = "# Velmaris settings (written by the program; edit while it is closed)\n";

// Fixed rows keep the texts that pc_settings_string hands out in place.
char s_keys[kMaxKeys][kKeyCap];
char s_values[kMaxKeys][kValueCap];
bool s_mine[kMaxKeys];  // set by this process since the last successful save
int s_count = 0;
bool s_loaded = false;
char s_path[1200];
PcSettingsFrameSource s_frame = nullptr;
bool s_full_warned = false;

void copy_cut(char* dst, size_t cap, const char* src) {
  size_t n = std::strlen(src);
  if (n > cap - 1) n = cap - 1;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits one line (modified in place) into a trimmed key and value. False for comments,
// empty lines and lines without "=".
bool parse_line(char* line, char** key, char** value) {
  size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\r' || line[n - 1] == '\n' || is_blank(line[n - 1]))) line[--n] = '\0';
  char* p = line;
  while (is_blank(*p)) ++p;
  if (*p == '\0' || *p == '#' || *p == ';') return false;
  char* eq = std::strchr(p, '=');
  if (eq == nullptr) return false;
  char* key_end = eq;
  while (key_end > p && is_blank(key_end[-1])) --key_end;
  *key_end = '\0';
  char* v = eq + 1;
  while (is_blank(*v)) ++v;
  *key = p;
  *value = v;
  return true;
}

// Keys are compared in the form the table keeps them, so that an over-long key finds
// its own row again instead of adding a new one at every change.
int find_row(const char* key) {
  char cut[kKeyCap];
  copy_cut(cut, sizeof cut, key);
  for (int i = 0; i < s_count; ++i) {
    if (std::strcmp(s_keys[i], cut) == 0) return i;
  }
  return -1;
}

void append_row(const char* key, const char* value, bool mine) {
  copy_cut(s_keys[s_count], kKeyCap, key);
  copy_cut(s_values[s_count], kValueCap, value);
  s_mine[s_count] = mine;
  ++s_count;
}

void warn_full(const char* what) {
  if (s_full_warned) return;
  s_full_warned = true;
  std::printf("[settings] settings.ini is full (%d keys): \"%s\" and any later new key are not kept\n", kMaxKeys, what);
}

// Values that change all the time would drown the log.
bool quiet_key(std::string_view key) {
  if (key.starts_with("window_") || key.starts_with("debug_panel_") || key.starts_with("ff_checked")) return true;
  return key.starts_with("stick") && (key.ends_with("_cal") || key.ends_with("_cx") || key.ends_with("_cy"));
}

void set_value(const char* key, const char* value) {
  if (key == nullptr) return;
  if (value == nullptr) value = "";
  char k[kKeyCap];
  char v[kValueCap];
  copy_cut(k, sizeof k, key);
  copy_cut(v, sizeof v, value);
  const int row = find_row(k);
  const char* old = row >= 0 ? s_values[row] : "(not set)";
  if (!quiet_key(k) && !(row >= 0 && std::strcmp(old, v) == 0)) {
    char when[48];
    pc_settings_when(when, sizeof when);
    std::printf("[settings] %s: %s -> %s (%s)\n", k, old, v, when);
  }
  if (row >= 0) {
    std::memcpy(s_values[row], v, sizeof v);
    s_mine[row] = true;
    return;
  }
  if (s_count >= kMaxKeys) {
    warn_full(k);
    return;
  }
  append_row(k, v, true);
}

// Takes what other programs wrote since the load, except where this process changed
// the key itself.
void merge_with_disc() {
  FILE* f = std::fopen(s_path, "r");
  if (f == nullptr) return;
  // Only the first line of a key on disc counts, as when loading; a later duplicate
  // must not overwrite the value everybody reads.
  bool merged[kMaxKeys] = {};
  char line[kLineCap];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    char* key;
    char* value;
    if (!parse_line(line, &key, &value)) continue;
    if (std::strcmp(key, kRetiredKey) == 0) continue;
    char v[kValueCap];
    copy_cut(v, sizeof v, value);
    const int row = find_row(key);
    if (row >= 0) {
      if (merged[row]) continue;
      merged[row] = true;
      if (!s_mine[row] && std::strcmp(s_values[row], v) != 0) {
        std::printf("[settings] %s: %s -> %s (changed by another program, kept)\n", s_keys[row], s_values[row], v);
        std::memcpy(s_values[row], v, sizeof v);
      }
      continue;
    }
    if (s_count >= kMaxKeys) break;
    merged[s_count] = true;
    append_row(key, v, false);
    if (v[0] != '\0')
      std::printf("[settings] %s: %s -> %s (changed by another program, kept)\n", s_keys[s_count - 1], "", v);
  }
  std::fclose(f);
}

}  // namespace

extern "C" {

void pc_settings_load(const char* folder) {
  if (folder == nullptr) folder = "";
  const int n = std::snprintf(s_path, sizeof s_path, "%ssettings.ini", folder);
  // A cut path would name some other file; then there is simply nothing to save to.
  if (n < 0 || static_cast<size_t>(n) >= sizeof s_path) s_path[0] = '\0';
  s_count = 0;
  std::memset(s_mine, 0, sizeof s_mine);
  s_loaded = true;
  if (s_path[0] == '\0') return;

  FILE* f = std::fopen(s_path, "r");
  if (f == nullptr) return;
  char line[kLineCap];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    // A full table reads no further line, a comment no more than a key.
    if (s_count >= kMaxKeys) {
      warn_full("(the rest of the file)");
      break;
    }
    char* key;
    char* value;
    if (!parse_line(line, &key, &value)) continue;
    if (std::strcmp(key, kRetiredKey) == 0) {
      std::printf(
          "[settings] dropped the retired key \"%s\" (no longer a setting; gone from the file at "
          "the next save)\n",
          key);
      continue;
    }
    append_row(key, value, false);
  }
  std::fclose(f);
}

int pc_settings_int(const char* key, int fallback) {
  if (key == nullptr) return fallback;
  const int row = find_row(key);
  if (row < 0) return fallback;
  const char* text = s_values[row];
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 0);
  if (end == text) return fallback;
  // A number too large for an int reads as the nearest one, so each key's own range then
  // clamps it to its end rather than to whatever its low bits happen to be.
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

const char* pc_settings_string(const char* key, const char* fallback) {
  if (key == nullptr) return fallback;
  const int row = find_row(key);
  if (row < 0 || s_values[row][0] == '\0') return fallback;
  return s_values[row];
}

void pc_settings_set_int(const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  set_value(key, text);
}

void pc_settings_set_string(const char* key, const char* value) { set_value(key, value); }

void pc_settings_save(void) {
  if (!s_loaded || s_path[0] == '\0') return;
  merge_with_disc();

  std::string text = kHeader;
  for (int i = 0; i < s_count; ++i) {
    text += s_keys[i];
    text += " = ";
    text += s_values[i];
    text += '\n';
  }
  // The old file stays whole until the new one is complete; a failed save keeps the
  // changed flags so that the next save tries again.
  doredo::io::AtomicFileWriter writer =
      doredo::io::open_atomic_file(std::filesystem::path(std::string(s_path)), doredo::io::AtomicFileMode::Truncate);
  if (!writer) return;
  if (!doredo::io::write_exact(writer.get(), text.data(), text.size())) return;
  if (!writer.commit()) return;
  std::memset(s_mine, 0, sizeof s_mine);
}

int pc_settings_count(void) { return s_count; }

const char* pc_settings_key_at(int index) { return index >= 0 && index < s_count ? s_keys[index] : ""; }

const char* pc_settings_value_at(int index) { return index >= 0 && index < s_count ? s_values[index] : ""; }

void pc_settings_set_frame_source(PcSettingsFrameSource source) { s_frame = source; }

void pc_settings_when(char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const uint32_t frame = s_frame != nullptr ? s_frame() : 0;
  if (frame != 0) {
    std::snprintf(out, size, "game frame %u", frame);
  } else {
    std::snprintf(out, size, "hub +%.1f s", static_cast<double>(SDL_GetTicks()) / 1000.0);
  }
}

void pc_settings_reset(void) {
  s_count = 0;
  std::memset(s_mine, 0, sizeof s_mine);
  s_loaded = false;
  s_path[0] = '\0';
  s_frame = nullptr;
  s_full_warned = false;
}

}  // extern "C"
