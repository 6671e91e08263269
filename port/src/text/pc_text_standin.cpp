// The standin registry. One counter serves single code points and clusters alike.
#include "pc_text_standin.h"

#include <string.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Hands out private-use codes in order of first request and maps them back. A code's offset from
// the first one is its index in s_fromStandin, whose size is therefore also the next free offset,
// for code points and clusters alike. Entries are only ever added, which keeps a code's meaning
// fixed for the run. One mutex guards all four containers; it is not recursive, so no function
// here may call another that locks while holding it.
constexpr uint16_t kStandinFirst = 0xE000;
constexpr uint16_t kStandinLast = 0xF8FF;
constexpr size_t kStandinCount = size_t(kStandinLast - kStandinFirst) + 1;
// Kept back from stored files for what is typed and shaped during the run.
constexpr size_t kStandinReserve = kStandinCount / 4;

std::mutex s_standinLock;
std::unordered_map<uint32_t, uint16_t> s_toStandin;
std::vector<uint32_t> s_fromStandin;
std::unordered_map<std::string, uint16_t> s_clusterToStandin;
// Indexed like s_fromStandin but grown only when a cluster is added, so it may be shorter, and
// slots of single code points stay empty. With U+1F600 at 0xE000 and then a cluster at 0xE001, it
// holds an empty string and the cluster's key.
std::vector<std::string> s_clusterKey;

uint16_t standin_within(uint32_t cp, size_t limit) {
  if (cp <= 0xFFFF) return uint16_t(cp);
  std::lock_guard<std::mutex> lock(s_standinLock);
  // Looked up before the limit is tested, so a code point that already has a code keeps it even
  // when no new ones may be given.
  if (auto it = s_toStandin.find(cp); it != s_toStandin.end()) return it->second;
  if (s_fromStandin.size() >= limit) return 0;
  const uint16_t code = uint16_t(kStandinFirst + s_fromStandin.size());
  s_fromStandin.push_back(cp);
  s_toStandin.emplace(cp, code);
  return code;
}

}  // namespace

extern "C" {

uint16_t pc_text_standin(uint32_t cp) { return standin_within(cp, kStandinCount); }

// With 6,400 codes and a quarter kept back, new codes stop here once 4,800 are in use, whoever
// took them.
uint16_t pc_text_standin_stored(uint32_t cp) { return standin_within(cp, kStandinCount - kStandinReserve); }

uint16_t pc_text_standin_cluster(const void* key, size_t len, uint32_t first_cp) {
  if (key == nullptr || len == 0) return 0;
  std::lock_guard<std::mutex> lock(s_standinLock);
  // Built with its length, since a key is raw bytes and may hold zeros.
  std::string k(static_cast<const char*>(key), len);
  if (auto it = s_clusterToStandin.find(k); it != s_clusterToStandin.end()) return it->second;
  if (s_fromStandin.size() >= kStandinCount) return 0;
  const size_t t = s_fromStandin.size();
  const uint16_t code = uint16_t(kStandinFirst + t);
  s_fromStandin.push_back(first_cp);
  s_clusterKey.resize(t + 1);
  s_clusterKey[t] = k;
  s_clusterToStandin.emplace(std::move(k), code);
  return code;
}

uint32_t pc_text_real(uint16_t code) {
  if (code < kStandinFirst || code > kStandinLast) return code;
  std::lock_guard<std::mutex> lock(s_standinLock);
  const size_t i = size_t(code - kStandinFirst);
  // A private-use code not handed out yet comes back unchanged, as a character of its own.
  return i < s_fromStandin.size() ? s_fromStandin[i] : code;
}

int pc_text_is_standin(uint16_t code) {
  if (code < kStandinFirst || code > kStandinLast) return 0;
  std::lock_guard<std::mutex> lock(s_standinLock);
  return size_t(code - kStandinFirst) < s_fromStandin.size() ? 1 : 0;
}

size_t pc_text_cluster_key(uint16_t code, void* out, size_t cap) {
  if (code < kStandinFirst || code > kStandinLast) return 0;
  std::lock_guard<std::mutex> lock(s_standinLock);
  const size_t i = size_t(code - kStandinFirst);
  if (i >= s_clusterKey.size()) return 0;
  const std::string& key = s_clusterKey[i];
  // An empty slot belongs to a single code point. A key too long for the buffer is not cut short:
  // nothing is written.
  if (key.empty() || key.size() > cap || out == nullptr) return 0;
  memcpy(out, key.data(), key.size());
  return key.size();
}

int pc_text_is_modifier(uint32_t c) {
  // The joiner, the enclosing keycap, the variation selectors, the five skin tones, the tag
  // characters and the supplementary variation selectors.
  return c == 0x200D || c == 0x20E3 || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
         (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // extern "C"
