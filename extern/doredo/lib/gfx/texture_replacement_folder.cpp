// Texture-pack folders: names only are read, the candidates sorted so that the first path
// of a key wins whatever order the file system lists them in, and each winner registered.
#include <algorithm>
#include <system_error>

#include "doredo/config.h"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "doredo/text.hpp"
#include "folder_identity.hpp"
#include "texture_replacement_internal.hpp"

namespace doredo::texture {
namespace {

// A file that may be registered, and where its sort key lies in the keys' arena.
struct ReplacementCandidate {
  std::filesystem::path path;
  size_t keyAt = 0, keySize = 0;
  size_t nameAt = 0;  // the file name within `text`
  std::string text;  // the path in UTF-8
};

std::string to_utf8(const std::filesystem::path& p) {
  try {
    return io::fs_path_to_string(p);
  } catch (const std::exception&) {
    return p.string();
  }
}

bool is_separator(char c) { return c == '/' || c == char(std::filesystem::path::preferred_separator); }

// The path's components as text, the way the file system library splits them: a leading
// separator is a component of its own, repeated separators count once.
template <typename Visit>
void for_each_component(std::string_view text, Visit&& visit) {
  size_t at = 0;
  if (!text.empty() && is_separator(text[0])) {
    if (!visit(text.substr(0, 1))) return;
    while (at < text.size() && is_separator(text[at])) ++at;
  }
  while (at < text.size()) {
    size_t next = at;
    while (next < text.size() && !is_separator(text[next])) ++next;
    if (!visit(text.substr(at, next - at))) return;
    at = next;
    while (at < text.size() && is_separator(text[at])) ++at;
  }
}

std::vector<std::string> components_of(std::string_view text) {
  std::vector<std::string> out;
  for_each_component(text, [&](std::string_view part) {
    out.emplace_back(part);
    return true;
  });
  return out;
}

bool is_relative_to(std::string_view path, const std::vector<std::string>& base) {
  size_t matched = 0;
  for_each_component(path, [&](std::string_view part) {
    if (matched == base.size() || !doredo::text::equals_nocase(part, base[matched])) return false;
    ++matched;
    return true;
  });
  return matched == base.size();
}

bool is_sidecar_mip(std::string_view stem) {
  size_t digits = 0;
  while (digits < stem.size() && stem[stem.size() - 1 - digits] >= '0' && stem[stem.size() - 1 - digits] <= '9') {
    ++digits;
  }
  if (digits == 0 || stem.size() < digits + 4) return false;
  return stem.substr(stem.size() - digits - 4, 4) == "_mip";
}

// The sort key of a path below the root: each component folded, a zero byte, then the
// component as it is. Plain byte order of these keys is the order of the components
// compared folded first, then exactly, a shorter list of components before a longer one:
// the zero byte puts a folded component before a longer one that it begins, and the exact
// bytes follow only where both folded components are equal, so have the same length.
void append_sort_key(std::string& keys, std::string_view relative) {
  for_each_component(relative, [&](std::string_view part) {
    for (char c : part) keys.push_back(doredo::text::lower_ascii(c));
    keys.push_back('\0');
    keys.append(part);
    return true;
  });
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
  std::string keys;  // every candidate's sort key, one after another
  const std::string rootText = to_utf8(root);
  const std::vector<std::string> dumpComponents = components_of(to_utf8(dumpFolder));
  absl::flat_hash_set<std::pair<uint64_t, uint64_t>> folders;
  if (auto id = gfx::folder_identity(root)) folders.insert(*id);
  bool loopWarned = false;
  std::error_code ec;
  const auto walkOptions = std::filesystem::directory_options::follow_directory_symlink |
                           std::filesystem::directory_options::skip_permission_denied;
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
    // Everything below works on the path's text, made once: the names only, no picture
    // opened, and no further paths built.
    std::string text = to_utf8(entry.path());
    size_t nameAt = text.size();
    while (nameAt > 0 && !is_separator(text[nameAt - 1])) --nameAt;
    const std::string_view name = std::string_view(text).substr(nameAt);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) continue;  // no extension, as ".png" alone has none
    const std::string_view ext = name.substr(dot);
    if (!doredo::text::equals_nocase(ext, ".dds") && !doredo::text::equals_nocase(ext, ".png")) continue;
    if (is_relative_to(text, dumpComponents)) continue;
    if (is_sidecar_mip(name.substr(0, dot))) continue;
    // The walk's paths all begin with the root's own text; the rest is the relative path.
    std::string_view relative = name;
    if (text.size() > rootText.size() && std::string_view(text).starts_with(rootText)) {
      relative = std::string_view(text).substr(rootText.size());
    }
    ReplacementCandidate candidate;
    candidate.keyAt = keys.size();
    append_sort_key(keys, relative);
    candidate.keySize = keys.size() - candidate.keyAt;
    candidate.nameAt = nameAt;
    candidate.path = entry.path();
    candidate.text = std::move(text);
    candidates.push_back(std::move(candidate));
  }
  std::vector<std::pair<std::string_view, uint32_t>> order;
  order.reserve(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) {
    order.emplace_back(std::string_view(keys).substr(candidates[i].keyAt, candidates[i].keySize), uint32_t(i));
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  absl::flat_hash_set<TextureSourceKey> claimed;
  claimed.reserve(candidates.size());
  group.registrations.reserve(candidates.size());
  for (const auto& [sortKey, index] : order) {
    ReplacementCandidate& c = candidates[index];
    const std::optional<TextureSourceKey> key = parse_replacement_filename(std::string_view(c.text).substr(c.nameAt));
    if (!key || !claimed.insert(*key).second) continue;
    detail::DeferredCalls calls;
    std::lock_guard lock(detail::registry().mutex);
    group.registrations.push_back(detail::register_file_replacement(*key, std::move(c.path), options, calls));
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
