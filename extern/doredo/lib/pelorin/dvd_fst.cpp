// The file table the game sees: the disc's own table merged with the overlay files.
// Entry numbers are what the game keeps, so a replaced file keeps the disc's number and
// an added path keeps the number it was first given for as long as the same disc (by
// entry count) is in use.
#include <algorithm>
#include <unordered_map>

#include "doredo/text.hpp"
#include "dvd_impl.hpp"

namespace doredo::dvd::impl {

// Builds the table that path and directory calls search: a flat array in which a directory's
// record is followed by everything below it. rebuildFST collects the disc's nodes through
// fstCallback into a tree, merges the overlay files into it, and lays the tree out depth first.
// s_entryNumToFstIndex leads from an entry number to a place in s_fstEntries, with -1 for a number
// that no record has. The disc's nodes must be counted before the merge, since added paths are
// numbered from that count on.
std::mutex s_fstLock;
std::vector<FSTEntry> s_fstEntries;
std::vector<s32> s_entryNumToFstIndex;
s32 s_baseEntryCount = 0;
DoredoOverlayCallbacks s_overlayCallbacks{};
bool s_overlayCallbacksSet = false;
std::vector<OverlayFileEntry> s_overlayFiles;

namespace {

// Keyed by the normalized path, so two spellings that differ in letter case or slash style share
// one number. Entries stay when an overlay file is dropped, which gives the path its old number if
// it returns.
std::unordered_map<std::string, s32> s_overlayEntryNums;
s32 s_nextOverlayEntryNum = 0;
s32 s_overlayEntryNumBase = 0;

// The tree is kept in one array with child indices: a damaged disc can nest its
// directories as deep as it has entries, so nothing here recurses.
struct IterateNode {
  std::string name;
  bool isDir = false;
  s32 originalEntryNum = -1;
  u32 size = 0;
  void* overlayData = nullptr;
  bool isOverlay = false;
  std::vector<size_t> children;
};

struct IterateContext {
  std::vector<IterateNode> nodes;  // [0] is the root
  std::vector<std::pair<size_t, u32>> dirStack;
};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Nodes are named by index because this push may move the whole array; a reference to a node must
// not be kept across the call.
size_t addChild(IterateContext& ctx, size_t parent, IterateNode node) {
  ctx.nodes.push_back(std::move(node));
  const size_t at = ctx.nodes.size() - 1;
  ctx.nodes[parent].children.push_back(at);
  return at;
}

u32 fstCallback(u32 index, NodNodeKind kind, const char* name, u32 size, void* user) {
  auto* ctx = static_cast<IterateContext*>(user);
  // The root's own end bounds everything, so the stack never runs empty.
  while (ctx->dirStack.size() > 1 && index >= ctx->dirStack.back().second) ctx->dirStack.pop_back();
  IterateNode node;
  node.name = name != nullptr ? name : "";
  node.isDir = kind == NOD_NODE_KIND_DIRECTORY;
  node.size = size;
  node.originalEntryNum = static_cast<s32>(index);
  const bool isDir = node.isDir;
  // For a directory the size is the index at which its contents end. A directory at 3 with size 7
  // holds nodes 4 to 6, and node 7 pops it from the stack before finding its own parent.
  const size_t at = addChild(*ctx, ctx->dirStack.back().first, std::move(node));
  if (isDir) ctx->dirStack.emplace_back(at, size);
  return index + 1;
}

void syncOverlayEntryAllocator() {
  // With 100 disc entries the first added paths get 100 and 101. clearFST zeroes the count but not
  // this base, so reopening a disc with 100 entries keeps those numbers, while one with 120
  // forgets them and starts at 120.
  if (s_baseEntryCount == s_overlayEntryNumBase) return;
  s_overlayEntryNums.clear();
  s_overlayEntryNumBase = s_baseEntryCount;
  s_nextOverlayEntryNum = s_baseEntryCount;
}

s32 allocateOverlayEntryNum(std::string_view path) {
  syncOverlayEntryAllocator();
  std::string key = normalizeOverlayPath(path);
  auto it = s_overlayEntryNums.find(key);
  if (it != s_overlayEntryNums.end()) return it->second;
  const s32 num = s_nextOverlayEntryNum++;
  s_overlayEntryNums.emplace(std::move(key), num);
  return num;
}

// The first child with the name (letter case ignored): its position among the
// children, or -1.
long findChild(const IterateContext& ctx, size_t dir, std::string_view name) {
  const std::vector<size_t>& children = ctx.nodes[dir].children;
  for (size_t i = 0; i < children.size(); ++i) {
    if (nameEqualsIgnoreCase(ctx.nodes[children[i]].name, name)) return static_cast<long>(i);
  }
  return -1;
}

void mergeOverlayFileIntoContext(IterateContext& ctx, OverlayFileEntry& file) {
  std::vector<std::string_view> segments;
  // Drops the leading slash, which doredo_dvd_overlay_files has checked for. "/a/b/c.bin" splits
  // into "a", "b" and "c.bin"; the loop below walks or creates the first two, and the last is the
  // file.
  std::string_view rest = std::string_view(file.fileName).substr(1);
  for (;;) {
    const size_t slash = rest.find('/');
    segments.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  size_t current = 0;
  std::string running;
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    running += '/';
    running += segments[i];
    const long found = findChild(ctx, current, segments[i]);
    if (found >= 0) {
      const size_t child = ctx.nodes[current].children[static_cast<size_t>(found)];
      if (!ctx.nodes[child].isDir) {
        kLog.error("Overlay file {} needs directory that's already a file!", file.fileName);
        return;
      }
      current = child;
      continue;
    }
    IterateNode dir;
    dir.name = std::string(segments[i]);
    dir.isDir = true;
    dir.originalEntryNum = allocateOverlayEntryNum(running);
    current = addChild(ctx, current, std::move(dir));
  }
  const std::string_view name = segments.back();
  const std::string fullPath = running + "/" + std::string(name);
  IterateNode node;
  node.name = std::string(name);
  node.size = file.size;
  node.overlayData = file.userData;
  node.isOverlay = true;

  const long found = findChild(ctx, current, name);
  if (found >= 0) {
    IterateNode& existing = ctx.nodes[ctx.nodes[current].children[static_cast<size_t>(found)]];
    if (existing.isDir) {
      kLog.error("Overlay file {} overlaps directory with same name!", file.fileName);
      return;
    }
    // A replaced file takes the overlay's name, size and data but keeps the number the game may
    // already hold. If two overlay files have the same path, the later one wins and both report
    // the same number.
    node.originalEntryNum = existing.originalEntryNum;
    existing = std::move(node);
    file.entryNum = existing.originalEntryNum;
    return;
  }
  node.originalEntryNum = allocateOverlayEntryNum(fullPath);
  file.entryNum = node.originalEntryNum;
  addChild(ctx, current, std::move(node));
}

// Appends the node's record (claiming its entry number); false when the number is
// taken already, and the node with everything below it is left out.
bool appendRecord(IterateNode& node, FstIndex parent) {
  if (node.originalEntryNum != -1) {
    const size_t num = static_cast<size_t>(node.originalEntryNum);
    // Numbers can have gaps, for instance from overlay paths no longer in the list, so the new
    // places are filled with -1.
    if (s_entryNumToFstIndex.size() <= num) s_entryNumToFstIndex.resize(num + 1, -1);
    if (s_entryNumToFstIndex[num] != -1) {
      kLog.error("File {} with entry num {} already exists in map!", node.name, node.originalEntryNum);
      return false;
    }
    s_entryNumToFstIndex[num] = static_cast<s32>(s_fstEntries.size());
  }
  FSTEntry entry;
  entry.name = node.name;
  entry.isDir = node.isDir;
  entry.parent = parent;
  entry.nextOrLength = node.isDir ? 0 : node.size;
  entry.overlayData = node.overlayData;
  entry.isOverlay = node.isOverlay;
  entry.origEntryNum = node.originalEntryNum;
  s_fstEntries.push_back(std::move(entry));
  return true;
}

// Depth first, every directory's children in byte order of their names.
void makeFstRecursive(IterateContext& ctx) {
  struct Open {
    size_t node;
    FstIndex self;
    size_t next;  // the next child to visit
  };
  std::vector<Open> stack;
  // The index is taken before the record is appended, so it is the place the record will get.
  // Files and refused nodes are not pushed, and the main loop goes on with the next child.
  auto enter = [&](size_t n, FstIndex parent) {
    IterateNode& node = ctx.nodes[n];
    const FstIndex self = static_cast<FstIndex>(s_fstEntries.size());
    if (!appendRecord(node, parent) || !node.isDir) return;
    std::sort(node.children.begin(), node.children.end(),
              [&](size_t a, size_t b) { return ctx.nodes[a].name < ctx.nodes[b].name; });
    stack.push_back({n, self, 0});
  };
  enter(0, 0);
  while (!stack.empty()) {
    Open& top = stack.back();
    const std::vector<size_t>& children = ctx.nodes[top.node].children;
    if (top.next < children.size()) {
      const size_t child = children[top.next++];
      // May grow the stack and leave top dangling, which is why next was advanced beforehand and
      // the loop starts over with a fresh reference.
      enter(child, top.self);
      continue;
    }
    // All descendants are in the table by now, so its size is the directory's end: a directory at
    // 2 with files at 3 and 4 gets 5.
    s_fstEntries[static_cast<size_t>(top.self)].nextOrLength = static_cast<u32>(s_fstEntries.size());
    stack.pop_back();
  }
}

}  // namespace

// Only the letters a to z are folded; other bytes must be equal. Path lookup and overlay merging
// both use this, so an overlay replaces the file that a lookup of the same name would find.
bool nameEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Lowers the letters, turns backslashes into slashes, and joins repeated ones: "\Data//Sub/"
// becomes "/data/sub". A lone "/" is kept.
std::string normalizeOverlayPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '/' || c == '\\') {
      if (out.empty() || out.back() != '/') out += '/';
      continue;
    }
    out += doredo::text::lower_ascii(c);
  }
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Leaves the overlay list and the numbers given to its paths alone, so the next disc opened gets
// the same overlays merged in.
void clearFST() {
  std::lock_guard<std::mutex> lock(s_fstLock);
  s_fstEntries.clear();
  s_entryNumToFstIndex.clear();
  s_baseEntryCount = 0;
  s_currentDir = 0;
  s_currentPath = "/";
}

bool rebuildFST() {
  if (s_partition == nullptr) return false;
  std::lock_guard<std::mutex> lock(s_fstLock);

  const std::string keptPath = s_currentPath;
  // The current directory is remembered by entry number because its index can shift: a file added
  // to an earlier directory moves it from 8 to 9, say, while its number stays.
  s32 keptEntryNum = -1;
  if (s_currentDir >= 0 && static_cast<size_t>(s_currentDir) < s_fstEntries.size() &&
      s_fstEntries[static_cast<size_t>(s_currentDir)].isDir) {
    keptEntryNum = s_fstEntries[static_cast<size_t>(s_currentDir)].origEntryNum;
  }
  s_fstEntries.clear();
  s_entryNumToFstIndex.clear();

  IterateContext ctx;
  IterateNode root;
  root.isDir = true;
  root.originalEntryNum = 0;
  ctx.nodes.push_back(std::move(root));
  ctx.dirStack.emplace_back(0, 0xFFFFFFFFu);
  nod_partition_iterate_fst(s_partition, fstCallback, &ctx);

  s_baseEntryCount = static_cast<s32>(ctx.nodes.size());
  syncOverlayEntryAllocator();
  for (OverlayFileEntry& file : s_overlayFiles) {
    file.entryNum = -1;
    mergeOverlayFileIntoContext(ctx, file);
  }
  makeFstRecursive(ctx);

  bool restored = false;
  if (keptEntryNum >= 0 && static_cast<size_t>(keptEntryNum) < s_entryNumToFstIndex.size()) {
    const s32 index = s_entryNumToFstIndex[static_cast<size_t>(keptEntryNum)];
    if (index >= 0 && s_fstEntries[static_cast<size_t>(index)].isDir) {
      s_currentDir = index;
      s_currentPath = keptPath;
      restored = true;
    }
  }
  if (!restored) {
    if (keptEntryNum != -1) {
      kLog.warn("Current DVD directory {} with entryNum {} was lost during FST rebuild; resetting to root", keptPath,
                keptEntryNum);
    }
    s_currentDir = 0;
    s_currentPath = "/";
  }
  return true;
}

}  // namespace doredo::dvd::impl

using namespace doredo::dvd::impl;

extern "C" {

s32 doredo_dvd_base_entry_count(void) { return s_baseEntryCount; }

void doredo_dvd_overlay_callbacks(const DoredoOverlayCallbacks* callbacks) {
  if (callbacks == nullptr) return;
  s_overlayCallbacks = *callbacks;
  s_overlayCallbacksSet = true;
}

void doredo_dvd_overlay_files(const DoredoOverlayFile* files, size_t count, s32* entryNums) {
  // The callbacks have to be set first, because DVDFastOpen needs the open callback for each
  // overlay file.
  if (!s_overlayCallbacksSet) kLog.fatal("doredo_dvd_overlay_callbacks not called before doredo_dvd_overlay_files!");
  s_overlayFiles.clear();
  if (entryNums != nullptr) std::fill(entryNums, entryNums + count, -1);
  for (size_t i = 0; files != nullptr && i < count; ++i) {
    const char* name = files[i].fileName != nullptr ? files[i].fileName : "";
    if (name[0] != '/') {
      kLog.error("Overlay path {} does not start with /", name);
      continue;
    }
    // The table keeps lengths in 32 bits, so 0xFFFFFFFF is the largest size accepted.
    if (files[i].size > 0xFFFFFFFFull) {
      kLog.error("Overlay file sizes above 4 GiB are not supported: {}", name);
      continue;
    }
    s_overlayFiles.push_back({name, files[i].userData, static_cast<u32>(files[i].size), -1, i});
  }
  // The new list replaces the former one entirely. With no disc open the rebuild does nothing,
  // each number stays -1, and the files wait for doredo_dvd_open.
  rebuildFST();
  if (entryNums == nullptr) return;
  for (const OverlayFileEntry& file : s_overlayFiles) {
    // Refused files are missing from the list, so positions no longer match the input and
    // sourceIndex leads back. Of three files with the second refused, slots 0 and 2 can be filled
    // and slot 1 keeps its -1.
    if (file.entryNum != -1) entryNums[file.sourceIndex] = file.entryNum;
  }
}

}  // extern "C"
