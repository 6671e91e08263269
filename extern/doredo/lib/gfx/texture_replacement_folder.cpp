// Texture-pack folders: names only are read, the candidates sorted so that the first path
// of a key wins whatever order the file system lists them in, and each winner registered.
#include <algorithm>
#include <system_error>

#include "doredo/config.h"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "folder_identity.hpp"
#include "texture_replacement_internal.hpp"

namespace doredo::texture {
namespace {

constexpr Module Log("doredo::texture");

struct ReplacementCandidate {
  std::filesystem::path path;
  std::vector<std::string> components;
  std::vector<std::string> folded;  // the components with A to Z folded, made once for the sort
};

std::string to_utf8(const std::filesystem::path& p) {
  try {
    return io::fs_path_to_string(p);
  } catch (const std::exception&) {
    return p.string();
  }
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

bool is_relative_to(const std::filesystem::path& path, const std::filesystem::path& base) {
  auto p = path.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++p) {
    if (b->empty()) continue;  // a trailing separator
    if (p == path.end() || !equal_folded(to_utf8(*p), to_utf8(*b))) return false;
  }
  return true;
}

bool is_sidecar_mip(std::string_view stem) {
  size_t digits = 0;
  while (digits < stem.size() && stem[stem.size() - 1 - digits] >= '0' && stem[stem.size() - 1 - digits] <= '9') {
    ++digits;
  }
  if (digits == 0 || stem.size() < digits + 4) return false;
  return stem.substr(stem.size() - digits - 4, 4) == "_mip";
}

// Relative components by arithmetic: the walk's paths all begin with the root's own.
std::vector<std::string> path_components(const std::filesystem::path& path, size_t rootComponents) {
  std::vector<std::string> out;
  size_t index = 0;
  for (const auto& part : path) {
    if (index++ < rootComponents || part.empty()) continue;
    out.push_back(to_utf8(part));
  }
  if (out.empty()) out.push_back(to_utf8(path.filename()));
  return out;
}

std::string folded_text(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = fold(c);
  return out;
}

// Folded bytes first, then the exact bytes (both unsigned, a prefix before the longer).
bool compare_replacement_candidates(const ReplacementCandidate& left, const ReplacementCandidate& right) {
  const size_t n = std::min(left.components.size(), right.components.size());
  for (size_t i = 0; i < n; ++i) {
    int c = left.folded[i].compare(right.folded[i]);
    if (c == 0) c = left.components[i].compare(right.components[i]);
    if (c != 0) return c < 0;
  }
  return left.components.size() < right.components.size();
}

size_t component_count(const std::filesystem::path& p) {
  size_t n = 0;
  for (auto it = p.begin(); it != p.end(); ++it) ++n;
  return n;
}

bool pack_extension(const std::filesystem::path& p) {
  const std::string ext = to_utf8(p.extension());
  return equal_folded(ext, ".dds") || equal_folded(ext, ".png");
}

}  // namespace

ReplacementGroup load_replacement_directory(const std::filesystem::path& root, const ReplacementOptions& options) {
  ReplacementGroup group;
  if (root.empty()) return group;
  try {
    if (!io::create_directories(root)) return group;
  } catch (const std::exception&) {
    return group;
  }
  const std::filesystem::path dumpFolder =
      io::fs_path_from_string(g_config.cachePath != nullptr ? g_config.cachePath : "") / "texture_dumps";
  if (detail::dumps_allowed()) {
    try {
      if (!io::create_directories(dumpFolder)) return group;
    } catch (const std::exception&) {
      return group;
    }
  }

  std::vector<ReplacementCandidate> candidates;
  const size_t rootComponents = component_count(root);
  absl::flat_hash_set<std::pair<uint64_t, uint64_t>> folders;
  if (auto id = gfx::folder_identity(root)) folders.insert(*id);
  bool loopWarned = false;
  std::error_code ec;
  const auto walkOptions =
      std::filesystem::directory_options::follow_directory_symlink | std::filesystem::directory_options::skip_permission_denied;
  std::filesystem::recursive_directory_iterator it(root, walkOptions, ec);
  const std::filesystem::recursive_directory_iterator end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::filesystem::directory_entry& entry = *it;
    // The type the listing gave; only links and unknown types ask the file system.
    std::error_code typeEc;
    if (entry.is_directory(typeEc)) {
      // A link back to a folder already walked would be walked again without end.
      const auto id = gfx::folder_identity(entry.path());
      if (id && !folders.insert(*id).second) {
        if (!loopWarned) {
          Log.warn("texture_replacement: skipping {}: that folder is already part of the pack", to_utf8(entry.path()));
          loopWarned = true;
        }
        it.disable_recursion_pending();
      }
      continue;
    }
    if (!entry.is_regular_file(typeEc)) continue;
    const std::filesystem::path& path = entry.path();
    if (!pack_extension(path)) continue;
    if (is_relative_to(path, dumpFolder)) continue;
    if (is_sidecar_mip(to_utf8(path.stem()))) continue;
    ReplacementCandidate candidate{path, path_components(path, rootComponents), {}};
    for (const std::string& part : candidate.components) candidate.folded.push_back(folded_text(part));
    candidates.push_back(std::move(candidate));
  }
  std::sort(candidates.begin(), candidates.end(), compare_replacement_candidates);

  absl::flat_hash_set<TextureSourceKey> claimed;
  for (const ReplacementCandidate& c : candidates) {
    const std::optional<TextureSourceKey> key = parse_replacement_filename(to_utf8(c.path.filename()));
    if (!key || !claimed.insert(*key).second) continue;
    detail::DeferredCalls calls;
    std::lock_guard lock(detail::registry().mutex);
    group.registrations.push_back(detail::register_file_replacement(*key, c.path, options, calls));
  }
  Log.info("Loaded {} texture replacement registrations from {}", group.registrations.size(), to_utf8(root));
  return group;
}

void reload_replacement_directory(const std::filesystem::path& root, ReplacementGroup& group,
                                  const ReplacementOptions& options) {
  unregister_replacements(group);
  group = load_replacement_directory(root, options);
}

}  // namespace doredo::texture
