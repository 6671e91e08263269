// Makes the game-data source of the program from the player's disc: reads the data
// declarations from the given sources, the main executable and the room modules of every
// archive from the disc image (or a main executable and modules given as files), and writes
// the fill, relocation and holder tables and the report naming every object or slot that
// could not be placed; on a refusal it writes the report alone.
//
//   vask_game_data --out SOURCE --report REPORT (--disc IMAGE | --dol FILE)
//                  [--functions FILE] [--headers INCLUDE_ROOT]... [--rel MODULE]...
//                  DECLARATION_SOURCES...
// The headers under each include root tell which header declares each function, so that
// the tables take the functions' addresses from their own declarations.
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "doredo/io.hpp"
#include "game_data_rules.h"
#include "nod.h"

namespace {

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

struct Archive {
  uint32_t index;
  std::string path;
  uint32_t size;
};

struct Walk {
  std::vector<std::pair<uint32_t, std::string>> dirs;  // (end index, path prefix)
  std::vector<Archive> archives;
};

uint32_t on_entry(uint32_t index, NodNodeKind kind, const char* name, uint32_t size, void* user) {
  Walk& w = *static_cast<Walk*>(user);
  while (!w.dirs.empty() && w.dirs.back().first <= index) w.dirs.pop_back();
  const std::string path = (w.dirs.empty() ? std::string() : w.dirs.back().second) + name;
  if (kind == NOD_NODE_KIND_DIRECTORY) w.dirs.push_back({size, path + "/"});
  else if (path.ends_with(".fsys")) w.archives.push_back({index, path, size});
  return index + 1;
}

// The whole file at a file-table index, no more than the table says it holds.
bool read_disc_file(NodHandle* part, const Archive& a, std::vector<uint8_t>& out) {
  NodHandle* file = nullptr;
  if (nod_partition_open_file(part, a.index, &file) != NOD_RESULT_OK) return false;
  out.resize(a.size);
  size_t done = 0;
  while (done < out.size()) {
    const int64_t got = nod_read(file, out.data() + done, out.size() - done);
    if (got <= 0) break;
    done += size_t(got);
  }
  nod_free(file);
  return done == out.size();
}

// The main executable of the disc image and the room modules of its archives, through the
// one disc layer and the one archive reader.
bool read_disc(const char* image, std::vector<uint8_t>& dol, std::vector<gamedata::ArchiveModule>& modules,
               std::vector<std::string>& refusals) {
  NodHandle* disc = nullptr;
  if (nod_disc_open(image, nullptr, &disc) != NOD_RESULT_OK) return false;
  NodHandle* part = nullptr;
  bool ok = false;
  if (nod_disc_open_partition_kind(disc, NOD_PARTITION_KIND_DATA, nullptr, &part) == NOD_RESULT_OK) {
    NodPartitionMeta meta;
    if (nod_partition_meta(part, &meta) == NOD_RESULT_OK && meta.raw_dol.data != nullptr) {
      dol.assign(meta.raw_dol.data, meta.raw_dol.data + meta.raw_dol.size);
      ok = true;
    }
    Walk walk;
    if (ok && nod_partition_iterate_fst(part, on_entry, &walk) == NOD_RESULT_OK) {
      std::vector<uint8_t> bytes;
      for (const Archive& a : walk.archives) {
        if (!read_disc_file(part, a, bytes)) {
          refusals.push_back("the archive " + a.path + ": it cannot be read from the disc");
          continue;
        }
        for (gamedata::ArchiveModule& m : gamedata::archive_modules(bytes.data(), bytes.size(), a.path, refusals))
          modules.push_back(std::move(m));
      }
    }
    nod_free(part);
  }
  nod_free(disc);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_path, report_path, disc, dol_path, functions_path;
  std::vector<std::string> sources, rel_paths, header_roots;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--out") ok = value(out_path);
    else if (a == "--report") ok = value(report_path);
    else if (a == "--disc") ok = value(disc);
    else if (a == "--dol") ok = value(dol_path);
    else if (a == "--functions") ok = value(functions_path);
    else if (a == "--rel") ok = value(rel_paths.emplace_back());
    else if (a == "--headers") ok = value(header_roots.emplace_back());
    else sources.push_back(a);
    if (!ok) {
      fprintf(stderr, "vask_game_data: %s needs a value\n", a.c_str());
      return 2;
    }
  }
  if (out_path.empty() || report_path.empty() || disc.empty() == dol_path.empty()) {
    fputs(
        "usage: vask_game_data --out SOURCE --report REPORT (--disc IMAGE | --dol FILE) [--functions FILE] "
        "[--headers INCLUDE_ROOT]... [--rel MODULE]... SOURCES...\n",
        stderr);
    return 2;
  }
  gamedata::Declarations decl;
  std::vector<std::string> errors;
  for (const std::string& path : sources) {
    std::string text;
    if (!read_file(path, text)) {
      fprintf(stderr, "vask_game_data: cannot read %s\n", path.c_str());
      return 1;
    }
    gamedata::parse_declarations(text, path, decl, errors);
  }
  for (const std::string& e : errors) fprintf(stderr, "vask_game_data: %s\n", e.c_str());
  if (!errors.empty()) return 1;
  if (!functions_path.empty()) {
    std::string text;
    if (!read_file(functions_path, text)) {
      fprintf(stderr, "vask_game_data: cannot read %s\n", functions_path.c_str());
      return 1;
    }
    gamedata::parse_functions(text, decl);
  }
  for (const std::string& root : header_roots) {
    std::vector<std::filesystem::path> headers;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::string ext = it->path().extension().string();
      if (it->is_regular_file() && (ext == ".h" || ext == ".hpp")) headers.push_back(it->path());
    }
    if (ec) {
      fprintf(stderr, "vask_game_data: cannot read the headers under %s\n", root.c_str());
      return 1;
    }
    std::sort(headers.begin(), headers.end());
    for (const std::filesystem::path& h : headers) {
      std::string text;
      if (!read_file(h.string(), text)) {
        fprintf(stderr, "vask_game_data: cannot read %s\n", h.string().c_str());
        return 1;
      }
      gamedata::parse_header(text, std::filesystem::relative(h, root).generic_string(), decl);
    }
  }
  std::vector<uint8_t> dol;
  std::vector<gamedata::ArchiveModule> disc_modules;
  std::vector<std::string> disc_refusals;
  if (!disc.empty()) {
    if (!read_disc(disc.c_str(), dol, disc_modules, disc_refusals)) {
      fprintf(stderr, "vask_game_data: no main executable in %s\n", disc.c_str());
      return 1;
    }
  } else {
    std::string bytes;
    if (!read_file(dol_path, bytes)) {
      fprintf(stderr, "vask_game_data: cannot read %s\n", dol_path.c_str());
      return 1;
    }
    dol.assign(bytes.begin(), bytes.end());
  }
  std::vector<std::string> rel_bytes(rel_paths.size());
  std::vector<gamedata::Module> modules;
  for (size_t i = 0; i < rel_paths.size(); ++i) {
    if (!read_file(rel_paths[i], rel_bytes[i])) {
      fprintf(stderr, "vask_game_data: cannot read %s\n", rel_paths[i].c_str());
      return 1;
    }
    modules.push_back({rel_paths[i], reinterpret_cast<const uint8_t*>(rel_bytes[i].data()), rel_bytes[i].size()});
  }
  for (const gamedata::ArchiveModule& m : disc_modules) modules.push_back({m.name, m.bytes.data(), m.bytes.size()});
  const gamedata::Result r = gamedata::generate(decl, dol.data(), dol.size(), modules, disc_refusals);
  auto bytes_of = [](const std::string& s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  // A source made from tables with a refused row would carry what the game must not run
  // with (a word outside the code in a function slot, a table over another): on any refusal
  // only the report is written, and a source of an earlier run is taken away, so that no
  // build links it.
  const bool refused = !r.stops.empty() || !r.startup_unplaced.empty();
  std::error_code gone;
  if (refused) std::filesystem::remove(out_path, gone);
  if ((!refused && !doredo::io::write_file_atomic(out_path, bytes_of(r.source))) ||
      !doredo::io::write_file_atomic(report_path, bytes_of(r.report))) {
    fprintf(stderr, "vask_game_data: cannot write %s or %s\n", out_path.c_str(), report_path.c_str());
    return 1;
  }
  if (refused) fprintf(stderr, "vask_game_data: %s not written: the disc's tables were refused\n", out_path.c_str());
  fputs(r.report.substr(0, r.report.find('\n') + 1).c_str(), stdout);
  // The last line counts what was left out and the handlers bound to the stand-in.
  const size_t last = r.report.rfind('\n', r.report.size() >= 2 ? r.report.size() - 2 : 0);
  fputs(r.report.substr(last == std::string::npos ? 0 : last + 1).c_str(), stdout);
  for (const std::string& line : r.stops) fprintf(stderr, "vask_game_data: left out: %s\n", line.c_str());
  // A program made from these tables would stop at start-up on a holder left at zero:
  // the build stops here instead, with the report's line.
  for (const std::string& u : r.startup_unplaced) fprintf(stderr, "vask_game_data: start-up needs %s\n", u.c_str());
  if (!r.startup_unplaced.empty()) {
    fprintf(stderr, "vask_game_data: %zu table(s) that start-up needs could not be made from this disc (see %s)\n",
            r.startup_unplaced.size(), report_path.c_str());
    return 3;
  }
  // A program made from a disc that leaves out tables the game reads would run on zeroed
  // data: the build stops with what is missing, unless the source says the game does
  // without that table.
  if (!r.stops.empty()) {
    fprintf(stderr, "vask_game_data: %zu line(s): this disc leaves out data the game reads (see %s)\n", r.stops.size(),
            report_path.c_str());
    return 4;
  }
  return 0;
}
