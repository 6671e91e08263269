// Finding a move-effect script on the disc: the one the game plays for a move's part,
// preferring the user's own version, or the first entry of a script archive by name.
#include <string_view>

#include "internal.hpp"

namespace {

constexpr uint32_t kMoveEffects = 0x8036E150;
constexpr uint32_t kOwnEffects = 0x80373750;
constexpr int kFirst[3] = {1, 286, 300};
constexpr int kLast[3] = {284, 298, 350};
constexpr int kLastMoveRow = 355;

VaskWzx* read_entry(vask::Disc& d, uint32_t archive, uint32_t entry) {
  vask::Bytes bytes;
  if (!vask::find_entry(d, archive, entry, bytes)) return nullptr;
  return vask_wzx_read(bytes.data(), bytes.size());
}

VaskWzx* move_script(vask::Disc& d, int move, uint32_t model_id, int part) {
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  for (int r = kFirst[part - 1]; r < kLast[part - 1]; ++r) {
    vask::Bytes row;
    if (!d.dol_read(kOwnEffects + 16 * uint32_t(r), 16, row) || row.size() < 16) break;
    if (vask::u8(row, 0) != 0 || vask::be16(row, 2) != model_id || vask::be16(row, 4) != uint32_t(move)) continue;
    const uint32_t archive = vask::be32(row, 8), entry = vask::be32(row, 12);
    if (archive != 0 && entry != 0) return read_entry(d, archive, entry);
    break;
  }
  if (move > kLastMoveRow) return nullptr;
  vask::Bytes row;
  if (!d.dol_read(kMoveEffects + 28 * uint32_t(move), 28, row) || row.size() < size_t(8 * part)) return nullptr;
  const uint32_t archive = vask::be32(row, uint64_t(8 * part - 4)), entry = vask::be32(row, uint64_t(8 * part));
  if (archive == 0) return nullptr;
  return read_entry(d, archive, entry);
}

VaskWzx* named_script(vask::Disc& d, const std::string& name) {
  std::lock_guard<std::recursive_mutex> hold(d.lock);
  d.load_toc();
  for (const auto& [id, path] : d.toc) {
    // The table's names are the disc's paths, whose only separator is the slash: a
    // backslash is part of a name.
    const size_t slash = path.rfind('/');
    if (std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1) != name) continue;
    vask::Bytes arc;
    if (!d.read_archive(path, arc)) return nullptr;
    const auto entries = vask::fsys_entries(arc);
    if (entries.empty()) return nullptr;
    const vask::Bytes first = vask::fsys_load(arc, entries.front());
    return vask_wzx_read(first.data(), first.size());
  }
  return nullptr;
}

}  // namespace

extern "C" {

VaskWzx* vask_move_wzx(VaskDisc* od, int move, uint32_t model_id, int part) {
  if (od == nullptr || move <= 0 || part < 1 || part > 3) return nullptr;
  return vask::guarded<VaskWzx*>(nullptr, [&] { return move_script(od->d, move, model_id, part); });
}

VaskWzx* vask_wzx_named(VaskDisc* od, const char* name) {
  if (od == nullptr || name == nullptr || name[0] == 0) return nullptr;
  return vask::guarded<VaskWzx*>(nullptr, [&] { return named_script(od->d, name); });
}

}  // extern "C"
