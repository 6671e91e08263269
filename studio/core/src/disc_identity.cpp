// Which release a disc image is: the main executable's digest against the releases'
// own, and the search of a folder for the newest accepted image of a game id.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "doredo/io.hpp"
#include "doredo/sha1.hpp"
#include "internal.hpp"
#include "original_digests.hpp"

namespace vask {

namespace {

const char* const* s_digests = nullptr;

const char* expected_digest(const std::string& game_id) {
  const char* const* digests = s_digests != nullptr ? s_digests : kOriginalDigests;
  for (int i = 0; i < 3; ++i)
    if (game_id == kOriginalIds[i]) return digests[i];
  return nullptr;
}

struct Hit {
  std::filesystem::file_time_type when;
  std::string name;
  std::string path;
};

bool newest_first(const Hit& a, const Hit& b) {
  if (a.when != b.when) return a.when > b.when;
  return a.name < b.name;
}

}  // namespace

void set_original_digests(const char* const* three) { s_digests = three; }

}  // namespace vask

extern "C" int vask_disc_main_dol_sha1(VaskDisc* od, char* out) {
  if (out == nullptr) return 0;
  out[0] = 0;
  if (od == nullptr || od->d.dol.empty()) return 0;
  const std::string hex = doredo::sha1_hex(doredo::Sha1::of(od->d.dol.data(), od->d.dol.size()));
  memcpy(out, hex.c_str(), 41);
  return 1;
}

extern "C" int vask_disc_is_original(VaskDisc* od) {
  if (od == nullptr || od->d.game_id.size() != 6) return -1;
  const char* want = vask::expected_digest(od->d.game_id);
  // A release whose digest the build does not know is as good as an unlisted one.
  if (want == nullptr || want[0] == 0) return -1;
  char digest[41];
  if (!vask_disc_main_dol_sha1(od, digest)) return 0;
  return strcmp(digest, want) == 0 ? 1 : 0;
}

extern "C" int vask_disc_find_checked(const char* folder, const char* game_id, char* out, int out_len, char* refused,
                                      int refused_len) {
  vask::put_text(out, out_len, "");
  vask::put_text(refused, refused_len, "");
  if (folder == nullptr || game_id == nullptr) return 0;
  return vask::guarded(0, [&]() -> int {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = doredo::io::fs_path_from_string(folder);
    if (!fs::is_directory(dir, ec) || ec) return 0;
    std::vector<vask::Hit> hits, bad;
    fs::directory_iterator it(dir, ec);
    if (ec) return 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const fs::directory_entry& entry = *it;
      // is_regular_file follows links, so a link to an image counts and a folder never does.
      std::error_code type_ec;
      if (!entry.is_regular_file(type_ec) || type_ec) continue;
      std::string name, path;
      try {
        name = doredo::io::fs_path_to_string(entry.path().filename());
        path = doredo::io::fs_path_to_string(entry.path());
      } catch (const std::filesystem::filesystem_error&) {
        continue;  // a name that is no UTF-8 cannot be handed to the disc library
      }
      if (name.size() > 5 && name.ends_with(".part")) continue;
      char err[256];
      VaskDisc* od = vask_disc_open(path.c_str(), err, sizeof err);
      if (od == nullptr) continue;
      if (od->d.game_id != game_id) {
        vask_disc_close(od);
        continue;
      }
      const int verdict = vask_disc_is_original(od);
      vask_disc_close(od);
      std::error_code time_ec;
      fs::file_time_type when = fs::last_write_time(entry.path(), time_ec);
      if (time_ec) when = fs::file_time_type::min();
      (verdict == 0 ? bad : hits).push_back({when, name, path});
    }
    if (!bad.empty() && refused != nullptr && refused_len > 0) {
      std::sort(bad.begin(), bad.end(), vask::newest_first);
      vask::put_text(refused, refused_len, bad.front().path);
    }
    if (hits.empty()) return 0;
    std::sort(hits.begin(), hits.end(), vask::newest_first);
    vask::put_text(out, out_len, hits.front().path);
    return int(hits.size());
  });
}

extern "C" int vask_disc_find(const char* folder, const char* game_id, char* out, int out_len) {
  return vask_disc_find_checked(folder, game_id, out, out_len, nullptr, 0);
}
