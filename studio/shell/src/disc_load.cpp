// The loading thread, the identity line, the disc-check text and the Japanese disc.
#include "studio/disc_load.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <SDL3/SDL_filesystem.h>

#include "pc_paths.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/text_util.h"

namespace studio {

namespace {

// Loads the main disc on a worker thread, links the Japanese disc when it is first asked for, and
// words what is known about a disc for the log. start_loading copies the path and window into a
// thread that opens the image, builds the identity line and the species list and posts a
// ListResult; take_loading_message hands that to list_loaded, which fills g. japanese_disc opens
// its image on the caller's thread and remembers the outcome in g. Both discs are held through
// open_shared_disc, so an image closes when its last holder lets go.
constexpr const char* kUsId = "RQ4E01";
constexpr const char* kJapanId = "RQ4J01";
constexpr const char* kCheck = "Velmaris's disc check: ";

// Atomic because the last holder of a disc may be a worker, so the deleter can run on any thread.
std::atomic<int> s_open{0};

std::string path_text(const std::filesystem::path& p) { return p.string(); }

}  // namespace

// On failure the result is null and error holds the reason; on success error isn't touched. The
// count goes down only after the close has finished.
std::shared_ptr<VaskDisc> open_shared_disc(const std::filesystem::path& path, std::string& error) {
  char err[512] = {};
  VaskDisc* d = vask_disc_open(path_text(path).c_str(), err, sizeof err);
  if (d == nullptr) {
    error = err;
    return nullptr;
  }
  s_open.fetch_add(1);
  return std::shared_ptr<VaskDisc>(d, [](VaskDisc* disc) {
    vask_disc_close(disc);
    s_open.fetch_sub(1);
  });
}

int discs_open() { return s_open.load(); }

std::vector<Entry> species_list(VaskDisc* disc) {
  std::vector<Entry> out;
  const int n = vask_species_count(disc);
  // A negative count is taken as 0, since cast to size_t it would ask for an enormous block.
  out.reserve(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    Entry e;
    // Entries are skipped and later sorted, so the disc's own index is kept with each one; the
    // position in the list doesn't give it.
    e.index = i;
    if (!vask_species_get(disc, i, &e.s) || e.s.national_kiv == 0) continue;
    const char* name = vask_text(disc, e.s.name_msg);
    const char* category = vask_text(disc, e.s.category_msg);
    e.name = title_case(widen(name ? name : ""));
    e.category = title_case(widen(category ? category : ""));
    VaskImage img{};
    if (vask_species_mug_shot(disc, i, 0, 0, &img) && img.rgba != nullptr && img.width > 0 && img.height > 0) {
      // Copies four bytes per pixel, so 40 by 40 pixels make 6,400 bytes. The copy has to come
      // before the image is freed below.
      e.mug.assign(img.rgba, img.rgba + size_t(img.width) * size_t(img.height) * 4);
    }
    vask_image_free(&img);
    out.push_back(std::move(e));
  }
  order_species(out);
  return out;
}

void order_species(std::vector<Entry>& rows) {
  // The sort is stable, so species with the same number keep their order on the disc.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Entry& a, const Entry& b) { return a.s.national_kiv < b.s.national_kiv; });
}

// The first three characters give the game and the fourth the region, so "RQ4J01" reads as Japan.
// Only the exact US id gets the remark about its release. An empty digest reads as "missing", and
// an empty check adds nothing.
std::string identity_line(const std::string& id, const std::string& digest, int original, const std::string& check) {
  const char* game = id.size() >= 3 && id.compare(0, 3, "RQ4") == 0   ? "Vexlorn Brekkaton"
                     : id.size() >= 3 && id.compare(0, 3, "TYW") == 0 ? "Vexlorn YW"
                                                                      : "another game";
  const char* region = "unknown region";
  if (id.size() >= 4) {
    switch (id[3]) {
      case 'E': region = "US"; break;
      case 'P': region = "Europe"; break;
      case 'J': region = "Japan"; break;
      default: break;
    }
  }
  std::string line = (id.empty() ? std::string("no game id") : id) + ", " + game + " (" + region + "), main.dol " +
                     (digest.empty() ? std::string("missing") : digest);
  if (id == kUsId) {
    line += original == 1 ? " (the US release Velmaris is built for)"
                          : " (NOT the US release's main.dol: modified or another revision)";
  }
  if (!check.empty()) line += "; " + check;
  return line;
}

// The record's first line holds a word, a size and a time, its second the outcome. With "abc 700
// 5" over "ok", an image of 700 bytes with time 5 reads as passed, while one of 701 bytes reads as
// another disc file.
std::string disc_check_text(const std::filesystem::path& image, const std::filesystem::path& record) {
  SDL_PathInfo info;
  if (!SDL_GetPathInfo(path_text(image).c_str(), &info)) return std::string(kCheck) + "the file couldn't be looked at";
  FILE* f = fopen(path_text(record).c_str(), "r");
  if (f == nullptr) return std::string(kCheck) + "not run yet (Velmaris hasn't started with a disc)";
  // Two reads of a line each, as a stream reads them: a first line longer than its 199
  // characters leaves the rest to the second read, and only a read that finds nothing at
  // all fails (an empty second line is an empty word).
  char first[200];
  char second[40];
  const bool read = fgets(first, sizeof first, f) != nullptr && fgets(second, sizeof second, f) != nullptr;
  fclose(f);
  if (!read) return std::string(kCheck) + "its record couldn't be read";
  // Cuts at either line-end character, so the word compares equal with both kinds of line ending.
  second[strcspn(second, "\r\n")] = 0;
  const std::string word = second;
  // Room for the 63 characters the scan allows and the terminator; the two numbers must change
  // together.
  char manifest[64];
  unsigned long long size = 0;
  long long time = 0;
  if (sscanf(first, "%63s %llu %lld", manifest, &size, &time) != 3) {
    return std::string(kCheck) + "its record couldn't be read";
  }
  // Size and modification time stand for the file, and the image isn't read. A copy with a new
  // time therefore counts as another file.
  if (size != uint64_t(info.size) || time != int64_t(info.modify_time)) {
    return std::string(kCheck) + "last run on another disc file (not this one)";
  }
  if (word == "ok")
    return std::string(kCheck) + "passed for this file (every file on the disc as the US release has it)";
  if (word == "accepted")
    return std::string(kCheck) + "files differ from the US release; the player chose to play anyway";
  // A word not known here is shown as it stands.
  return std::string(kCheck) + word;
}

std::string disc_identity(VaskDisc* disc, const std::filesystem::path& path, const std::filesystem::path& record) {
  const char* id = vask_disc_game_id(disc);
  // The 40 hex digits of a SHA-1 and the terminator. Zeroed, so a digest that isn't filled in
  // reads as missing.
  char digest[41] = {};
  vask_disc_main_dol_sha1(disc, digest);
  return identity_line(id ? id : "", digest, vask_disc_is_original(disc),
                       record.empty() ? std::string() : disc_check_text(path, record));
}

std::filesystem::path disc_check_record() {
  char path[4096];
  pc_paths_get(PC_PLACE_GAME_CACHE, "disc-check.txt", path, sizeof path);
  return path;
}

bool start_loading() {
  if (g.disc_path.empty()) return false;
  // Set before the thread starts and cleared by list_loaded; meanwhile discs_watch reads nothing.
  g.loading = true;
  g.load_error.clear();
  std::thread([path = g.disc_path, window = g.window, record = disc_check_record()] {
    const WorkerThreadScope scope;
    auto result = std::make_unique<ListResult>();
    const auto t0 = std::chrono::steady_clock::now();
    std::shared_ptr<VaskDisc> disc = open_shared_disc(path, result->error);
    if (disc) {
      result->identity = disc_identity(disc.get(), path, record);
      // Another disc is let go here, but its identity line stays in the result, so list_loaded can
      // still log which disc was refused.
      if (strcmp(vask_disc_game_id(disc.get()), kUsId) != 0) {
        result->error = "not the US Vexlorn Brekkaton disc (RQ4E01)";
        disc.reset();
      } else {
        result->entries = species_list(disc.get());
        result->disc = std::move(disc);
      }
    }
    result->ms =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count()) /
        1e6;
    // A failed post frees the record, and with it the thread's hold on the disc.
    post_app_message(window, kListLoaded, std::move(result));
  }).detach();
  return true;
}

void list_loaded(std::unique_ptr<ListResult> r) {
  g.loading = false;
  g.load_stays = false;
  // A failed replacement leaves the open disc, its species and its serial as they were.
  if (g.disc && !r->disc) {
    logf(Level::Warn, "disc", "the new US disc couldn't be read (%s): Studio keeps the one in use", r->error.c_str());
    return;
  }
  // Which disc the studio reads, and whether its program file is the release's, in the log
  // and in a report's summary.
  if (!r->identity.empty()) {
    logf(Level::Info, "disc", "main disc: %s", r->identity.c_str());
    g.disc_lines.push_back("main disc: " + r->identity);
  }
  if (!r->disc) logf(Level::Error, "load", "the disc couldn't be read: %s", r->error.c_str());
  // The disc that was open closes once the last thread that reads it lets go.
  g.disc = std::move(r->disc);
  // Goes up with each result taken over, a failed first load included, so anything that remembers
  // the number can tell its data is from before.
  ++g.disc_serial;
  g.load_error = r->error;
  g.all = std::move(r->entries);
  // Leads from a disc index to a place in g.all, so it has to be rebuilt whenever that list
  // changes. If the first entry has index 3, by_index[3] is 0.
  g.by_index.clear();
  for (size_t k = 0; k < g.all.size(); ++k) g.by_index[g.all[k].index] = int(k);
}

VaskDisc* japanese_disc() {
  if (g.jp_tried) return g.jp_disc.get();
  // Set before the search, so a missing or unreadable disc isn't tried again at each call.
  // discs_apply clears it when the image in the folder changes.
  g.jp_tried = true;
  std::filesystem::path image = g.region_disc_arg;
  if (image.empty()) {
    char folder[4096];
    pc_paths_dir(PC_PLACE_ROM_OTHER, folder, sizeof folder);
    char out[2048] = {};
    const int found = vask_disc_find(folder, kJapanId, out, sizeof out);
    if (found > 1) {
      logf(Level::Info, "disc", "%s folder: %d discs are %s; the newest is used (%s)", file_name(folder).c_str(), found,
           kJapanId, file_name(out).c_str());
    }
    if (found > 0) image = out;
  }
  if (image.empty()) {
    logf(Level::Info, "styles", "no Japanese disc linked: the Japanese release's styles aren't offered");
    return nullptr;
  }
  // Stored before the open, so discs_apply sees an unreadable image as unchanged and doesn't have
  // it tried again.
  g.jp_path = image;
  // The window waits for the open and the digest, so the page that asked draws the styles
  // in the very paint that asked.
  std::string error;
  g.jp_disc = open_shared_disc(image, error);
  if (!g.jp_disc) {
    logf(Level::Warn, "styles", "the Japanese disc couldn't be read: %s", error.c_str());
    return nullptr;
  }
  logf(Level::Info, "styles", "Japanese disc linked (%s): its styles are offered", file_name(image.string()).c_str());
  const std::string line = "Japanese disc: " + disc_identity(g.jp_disc.get(), image, {});
  logf(Level::Info, "disc", "%s", line.c_str());
  g.disc_lines.push_back(line);
  return g.jp_disc.get();
}

// The code alone decides that the message is consumed; a record of another type is freed without
// being used.
bool take_loading_message(int32_t code, std::unique_ptr<AppRecord> record) {
  if (code == kListLoaded) {
    if (auto* r = dynamic_cast<ListResult*>(record.get())) {
      record.release();
      list_loaded(std::unique_ptr<ListResult>(r));
    }
    return true;
  }
  return false;
}

// A file that can't be opened gives an empty string, just as an empty file does. Binary mode keeps
// the bytes as they are.
std::string read_all(const std::filesystem::path& path) {
  FILE* f = fopen(path_text(path).c_str(), "rb");
  if (f == nullptr) return {};
  std::string out;
  char block[65536];
  size_t got;
  while ((got = fread(block, 1, sizeof block, f)) > 0) out.append(block, got);
  fclose(f);
  return out;
}

}  // namespace studio
