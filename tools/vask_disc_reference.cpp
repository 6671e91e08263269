// Makes the disc checks' reference from an image of the supported disc, the USA release
// "RQ4E01": the SHA-1 of its main executable, the path, size and SHA-1 of every file of
// its data partition, its file-table entry count and an identifier of the list. Writes
// them as a C++ source that the build compiles into the game program.
//
//   vask_disc_reference <disc image> <output .cpp>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "dol/dol_section.h"
#include "doredo/sha1.hpp"
#include "nod.h"

namespace {

constexpr const char* kSupportedGame = "RQ4E01";

struct File {
  uint32_t index;
  std::string path;
  uint32_t size;
  doredo::Sha1Digest sha1;
};

struct Walk {
  std::vector<std::pair<uint32_t, std::string>> dirs;  // (end index, path prefix)
  std::vector<File> files;
};

uint32_t on_entry(uint32_t index, NodNodeKind kind, const char* name, uint32_t size, void* user) {
  Walk& w = *static_cast<Walk*>(user);
  while (!w.dirs.empty() && w.dirs.back().first <= index) w.dirs.pop_back();
  const std::string prefix = w.dirs.empty() ? std::string() : w.dirs.back().second;
  if (kind == NOD_NODE_KIND_DIRECTORY) {
    w.dirs.push_back({size, prefix + name + "/"});
  } else {
    w.files.push_back({index, prefix + name, size, {}});
  }
  return index + 1;
}

int fail(const char* what) {
  const char* why = nod_error_message();
  fprintf(stderr, "vask_disc_reference: %s%s%s\n", what, why ? ": " : "", why ? why : "");
  return 1;
}

// A C string literal; anything but plain printable ASCII goes in octal.
std::string literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char esc[8];
      snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: vask_disc_reference <disc image> <output .cpp>\n", stderr);
    return 2;
  }
  NodHandle* disc = nullptr;
  if (nod_disc_open(argv[1], nullptr, &disc) != NOD_RESULT_OK) return fail("cannot open the disc image");
  NodDiscHeader header;
  if (nod_disc_header(disc, &header) != NOD_RESULT_OK) return fail("cannot read the disc header");
  if (std::memcmp(header.game_id, kSupportedGame, 6) != 0) {
    fprintf(stderr, "vask_disc_reference: %s is the disc %.6s; the reference is made from the USA release %s only\n",
            argv[1], header.game_id, kSupportedGame);
    return 1;
  }
  NodHandle* part = nullptr;
  if (nod_disc_open_partition_kind(disc, NOD_PARTITION_KIND_DATA, nullptr, &part) != NOD_RESULT_OK)
    return fail("cannot open the data partition");
  NodPartitionMeta meta;
  if (nod_partition_meta(part, &meta) != NOD_RESULT_OK || meta.raw_dol.data == nullptr ||
      meta.raw_fst.data == nullptr || meta.raw_fst.size < 12)
    return fail("no main executable or file table");
  const std::string dol_sha1 = doredo::sha1_hex(doredo::Sha1::of(meta.raw_dol.data, meta.raw_dol.size));
  // The memory-card save icon that the window may show in its title bar.
  const int64_t icon_at = dol_section_offset(meta.raw_dol.data, meta.raw_dol.size, 0x802770E8u, 8704);
  const uint32_t icon_crc =
      icon_at < 0 ? 0 : uint32_t(crc32(0, meta.raw_dol.data + icon_at, 8704));
  const uint8_t* root = meta.raw_fst.data;
  const uint32_t entries = (uint32_t(root[8]) << 24) | (uint32_t(root[9]) << 16) | (uint32_t(root[10]) << 8) | root[11];

  Walk walk;
  if (nod_partition_iterate_fst(part, on_entry, &walk) != NOD_RESULT_OK) return fail("cannot walk the file table");
  std::vector<uint8_t> buffer(1u << 20);
  doredo::Sha1 manifest;
  for (File& f : walk.files) {
    NodHandle* file = nullptr;
    if (nod_partition_open_file(part, f.index, &file) != NOD_RESULT_OK) return fail(f.path.c_str());
    doredo::Sha1 sha;
    uint64_t total = 0;
    for (;;) {
      const int64_t got = nod_read(file, buffer.data(), buffer.size());
      if (got < 0) return fail(f.path.c_str());
      if (got == 0) break;
      sha.update(buffer.data(), size_t(got));
      total += uint64_t(got);
    }
    nod_free(file);
    if (total != f.size) return fail((f.path + ": short read").c_str());
    f.sha1 = sha.finish();
    const uint8_t size_be[4] = {uint8_t(f.size >> 24), uint8_t(f.size >> 16), uint8_t(f.size >> 8), uint8_t(f.size)};
    manifest.update(f.path.c_str(), f.path.size() + 1);
    manifest.update(size_be, 4);
    manifest.update(f.sha1.data(), f.sha1.size());
  }
  const uint8_t entries_be[4] = {uint8_t(entries >> 24), uint8_t(entries >> 16), uint8_t(entries >> 8), uint8_t(entries)};
  manifest.update(entries_be, 4);
  const std::string manifest_id = doredo::sha1_hex(manifest.finish());
  nod_free(part);
  nod_free(disc);

  FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) {
    fprintf(stderr, "vask_disc_reference: cannot write %s\n", argv[2]);
    return 1;
  }
  fprintf(out, "// Generated by vask_disc_reference from the USA disc (%s). Do not edit.\n", kSupportedGame);
  fprintf(out, "#include \"pc_disc_check.h\"\n\nextern \"C\" {\n");
  fprintf(out, "const char USA_MAIN_DOL_SHA1[] = \"%s\";\n", dol_sha1.c_str());
  fprintf(out, "const char pc_disc_manifest_id[] = \"%s\";\n", manifest_id.c_str());
  fprintf(out, "const uint32_t pc_disc_fst_entries = %u;\n", entries);
  fprintf(out, "const uint32_t pc_disc_save_icon_crc = 0x%08Xu;\n", icon_crc);
  fprintf(out, "const int pc_disc_save_icon_known = %d;\n", icon_at < 0 ? 0 : 1);
  fprintf(out, "const uint32_t pc_disc_file_count = %zu;\n", walk.files.size());
  fprintf(out, "const PcDiscFile pc_disc_files[%zu] = {\n", walk.files.empty() ? size_t(1) : walk.files.size());
  for (const File& f : walk.files) {
    fprintf(out, "    {%s, %u, {", literal(f.path).c_str(), f.size);
    for (size_t i = 0; i < f.sha1.size(); ++i) fprintf(out, "%s0x%02x", i ? "," : "", f.sha1[i]);
    fputs("}},\n", out);
  }
  fputs("};\n}\n", out);
  if (std::fclose(out) != 0) {
    fprintf(stderr, "vask_disc_reference: cannot write %s\n", argv[2]);
    return 1;
  }
  printf("vask_disc_reference: %zu files, %u file table entries, main.dol %s\n", walk.files.size(), entries,
         dol_sha1.c_str());
  return 0;
}
