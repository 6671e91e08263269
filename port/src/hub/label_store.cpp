// The disc-label store: the labels folder, labels.txt and the in-memory copy of both. The
// file is the user's and a modder's to edit by hand, so every line is checked before its
// name touches a path, and numbers go through locale-free conversions.
#include <stdio.h>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "disc_label.h"
#include "doredo/io.hpp"
#include "doredo/png.hpp"
#include "doredo/text.hpp"
#include "hub_text.h"
#include "pc_paths.h"
#include "pc_text.h"

namespace disc_label {
namespace {

// Two tables hold the store: the pictures on the shelf with their places, and what each game
// wears. load fills them from labels.txt first and from a listing of the folder second, so that
// hand-placed pictures join with default places. add, rename and remove change the files on disk
// first, then the tables, and then write labels.txt anew; set_wearing changes only the table and
// the file. wearing and add load the store on first use.
std::vector<Entry> s_entries;
std::map<std::string, std::string> s_wear;
// The highest use number seen; next_used counts on from it, so a new number is above those read
// from labels.txt.
uint64_t s_used = 0;
bool s_loaded = false;
bool s_left_unread = false;  // labels.txt was too large to read: it is not written over

// The readers have no rule for "#": these lines pass because their first word is neither "wear"
// nor a picture kind.
constexpr const char* kHead =
    "# Velmaris's disc labels: which label each game wears, and where each picture sits on the disc.\n"
    "# Written by Velmaris; pictures put in this folder join the shelf by themselves.\n";
// Eight characters long, and the code that takes values apart uses the number 8 directly: change
// them together.
constexpr const char* kPicturePrefix = "picture:";
constexpr int kTemplateSize = 1024;
// A line a picture or a game, a few dozen bytes each: far more than any shelf holds.
constexpr uint64_t kMaxLabelsFileBytes = uint64_t(8) << 20;

// A folder of that name does not count as existing.
bool exists(const std::string& path) {
  SDL_PathInfo info;
  return SDL_GetPathInfo(path.c_str(), &info) && info.type == SDL_PATHTYPE_FILE;
}

bool scan_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void skip_blanks(const std::string& s, size_t& at) {
  while (at < s.size() && scan_blank(s[at])) ++at;
}

// A decimal number as the C reader's %f takes it, with "." whatever the locale says.
bool read_float(const std::string& s, size_t& at, float& out) {
  skip_blanks(s, at);
  size_t from = at;
  // from_chars refuses a leading plus sign, so it is stepped over here.
  if (from < s.size() && s[from] == '+') ++from;
  const auto [end, ec] = std::from_chars(s.data() + from, s.data() + s.size(), out, std::chars_format::general);
  if (ec != std::errc()) {
    // A number too large or too small for a float, such as 1e999, is passed over and leaves out at
    // the value it had, so the rest of the line still counts. Anything that is no number fails the
    // line.
    if (ec != std::errc::result_out_of_range) return false;
  }
  at = size_t(end - s.data());
  return true;
}

bool read_count(const std::string& s, size_t& at, uint64_t& out) {
  skip_blanks(s, at);
  size_t from = at;
  if (from < s.size() && s[from] == '+') ++from;
  const auto [end, ec] = std::from_chars(s.data() + from, s.data() + s.size(), out, 10);
  // Stricter than read_float: a minus sign or a number beyond 64 bits fails the whole line. The
  // picture itself is not lost, as load's folder listing adds it with a default place.
  if (ec != std::errc()) return false;
  at = size_t(end - s.data());
  return true;
}

// A picture line, "picture zoom x y used name" or "picture2 zoom x y rot used name".
bool read_picture_line(const std::string& line, Entry& e) {
  size_t at = 0;
  skip_blanks(line, at);
  size_t end = at;
  while (end < line.size() && !scan_blank(line[end])) ++end;
  const std::string kind = line.substr(at, end - at);
  const bool turned = kind == "picture2";
  if (!turned && kind != "picture") return false;
  at = end;
  e = Entry{};
  if (!read_float(line, at, e.place.zoom) || !read_float(line, at, e.place.x) || !read_float(line, at, e.place.y)) {
    return false;
  }
  if (turned && !read_float(line, at, e.place.rot)) return false;
  if (!read_count(line, at, e.used)) return false;
  skip_blanks(line, at);
  // The name is the rest of the line, so it may hold blanks: "picture 0 0 0 5 my cat.png" gives
  // used 5 and the file "my cat.png".
  e.file = line.substr(at);
  return true;
}

// A wear line: "wear", blanks, the game (at most 63 bytes of it), blanks, the value.
bool read_wear_line(const std::string& line, std::string& game, std::string& value) {
  if (line.compare(0, 4, "wear") != 0) return false;
  size_t at = 4;
  skip_blanks(line, at);
  const size_t from = at;
  while (at < line.size() && at - from < 63 && !scan_blank(line[at])) ++at;
  if (at == from) return false;
  game = line.substr(from, at - from);
  skip_blanks(line, at);
  value = line.substr(at);
  return true;
}

void append_number(std::string& out, double v) {
  char buf[64];
  // to_chars writes a "." in every locale, which is what read_float expects. The buffer has room
  // for the largest float, with its 39 digits before the point.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  if (r.ec == std::errc()) {
    out.append(buf, r.ptr);
  } else {
    out += "0.000";
  }
  out += ' ';
}

}  // namespace

// Names from labels.txt pass through here before they are joined to the folder: a separator or
// ".." could lead out of it. The bytes are compared as unsigned, so the bytes of UTF-8 letters,
// 0x80 and up, are accepted.
bool plain_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string folder() { return pc_paths_str(PC_PLACE_ART, nullptr); }

const std::vector<Entry>& entries() { return s_entries; }

// The pointer goes into s_entries and holds only until entries are added or removed. The
// comparison minds upper and lower case.
Entry* find(const std::string& file) {
  for (Entry& e : s_entries) {
    if (e.file == file) return &e;
  }
  return nullptr;
}

uint64_t next_used() { return ++s_used; }

void load() {
  s_entries.clear();
  s_wear.clear();
  s_used = 0;
  const std::string dir = folder();
  const std::filesystem::path labels = doredo::io::fs_path_from_string(dir + "labels.txt");
  std::error_code missing;
  // For a missing file file_size returns the largest possible number, which would pass for a file
  // that is too large; the error code tells the two apart.
  s_left_unread = std::filesystem::file_size(labels, missing) > kMaxLabelsFileBytes && !missing;
  if (s_left_unread) {
    printf("[hub] labels.txt is %llu bytes, more than a labels file takes (at most %llu): left unread\n",
           static_cast<unsigned long long>(std::filesystem::file_size(labels, missing)),
           static_cast<unsigned long long>(kMaxLabelsFileBytes));
  }
  if (auto text = doredo::io::read_file(labels, kMaxLabelsFileBytes)) {
    const std::string all(text->begin(), text->end());
    size_t at = 0;
    // Bounded by the file: every turn takes at least one byte.
    while (at < all.size()) {
      size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      std::string line = all.substr(at, end - at);
      at = end + 1;
      // A file saved with Windows line ends would otherwise carry the CR into the value or the
      // file name.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string game, value;
      Entry e;
      if (read_wear_line(line, game, value)) {
        if (value.compare(0, 8, kPicturePrefix) == 0 && value.size() > 8 && !plain_name(value.substr(8))) {
          printf("[hub] labels.txt: a wear line names a picture outside the labels folder; dropped\n");
          continue;
        }
        // A control byte (a stray CR above all) would not survive the next save unchanged.
        if (!std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; })) {
          printf("[hub] labels.txt: a wear line holds a control character; dropped\n");
          continue;
        }
        // If a game has several wear lines, the last one counts.
        s_wear[game] = value;
      } else if (read_picture_line(line, e)) {
        // Taken before the entry is judged, so the number of a picture that is gone still moves
        // the counter on.
        if (e.used > s_used) s_used = e.used;
        if (e.file.empty()) continue;
        if (!plain_name(e.file)) {
          printf("[hub] labels.txt: a picture line names a file outside the labels folder; dropped\n");
          continue;
        }
        // A picture whose file is gone drops off the shelf, and out of labels.txt at the next
        // save. Of several lines for one file the first counts.
        if (exists(dir + e.file) && find(e.file) == nullptr) s_entries.push_back(std::move(e));
      }
    }
  }
  int count = 0;
  // This runs whether or not labels.txt could be read. The pattern "*" does not reach into
  // subfolders, so pictures moved to "Removed" stay off the shelf, and the template is left out
  // however its name is capitalised.
  if (char** names = SDL_GlobDirectory(dir.c_str(), "*", SDL_GLOB_CASEINSENSITIVE, &count)) {
    for (int i = 0; i < count; ++i) {
      const std::string name = names[i];
      if (!plain_name(name) || !is_picture_name(name) || doredo::text::lower(name) == "template.png") continue;
      if (exists(dir + name) && find(name) == nullptr) s_entries.push_back(Entry{name, Place{}, 0});
    }
    SDL_free(names);
  }
  // Set even when nothing was found, so that wearing does not go through the folder again at each
  // call.
  s_loaded = true;
}

std::string labels_text() {
  std::string text = kHead;
  for (const auto& [game, value] : s_wear) text += "wear " + game + " " + value + "\n";
  for (const Entry& e : s_entries) {
    // Written as "not equal to zero" so that a NaN turn also takes the longer form. An unturned
    // picture gets the line without a rotation.
    const bool turned = !(e.place.rot == 0);
    text += turned ? "picture2 " : "picture ";
    append_number(text, e.place.zoom);
    append_number(text, e.place.x);
    append_number(text, e.place.y);
    if (turned) append_number(text, e.place.rot);
    // The order of the numbers must match read_picture_line, and the name has to stay last because
    // it may hold blanks.
    text += std::to_string(e.used) + " " + e.file + "\n";
  }
  return text;
}

bool save() {
  if (s_left_unread) {
    // What it holds was never read: writing the shelf over it would lose it.
    printf("[hub] labels.txt was left unread: not written over\n");
    return false;
  }
  const std::string dir = folder();
  const std::string text = labels_text();
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // The whole file goes to labels.txt.new first, which then takes labels.txt's place: a
  // write that stops halfway leaves the old file as it was.
  const std::string fresh = dir + "labels.txt.new";
  // Each step runs only if the one before it succeeded, so a failed write never gets as far as the
  // rename.
  return doredo::io::create_directories(doredo::io::fs_path_from_string(dir)) &&
         doredo::io::write_file(doredo::io::fs_path_from_string(fresh), bytes) &&
         SDL_RenamePath(fresh.c_str(), (dir + "labels.txt").c_str());
}

std::string wearing(const std::string& game) {
  if (!s_loaded) load();
  const auto it = s_wear.find(game);
  if (it == s_wear.end()) return "velmaris";
  // A picture no longer on the shelf falls back to the default without touching the table: if the
  // file returns and the store is loaded again, the game wears it again.
  if (it->second.compare(0, 8, kPicturePrefix) == 0 && find(it->second.substr(8)) == nullptr) return "velmaris";
  return it->second;
}

bool set_wearing(const std::string& game, const std::string& value) {
  // The choice holds in memory even when the save fails and false is returned.
  s_wear[game] = value;
  return save();
}

// Drops what Windows does not take in a file name, including dots and blanks at the end: "a: b?.."
// becomes "a b". The result may be empty; add then uses the source's own name, and rename refuses.
std::string clean_name(const std::string& typed) {
  std::string out;
  for (unsigned char c : typed) {
    if (c < 32 || std::string_view("/\\:*?\"<>|").find(char(c)) != std::string_view::npos) continue;
    out += char(c);
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  size_t lead = 0;
  while (lead < out.size() && (out[lead] == ' ' || out[lead] == '.')) ++lead;
  out.erase(0, lead);
  if (out.size() > 60) {
    // The limit is in bytes, and the cut steps back to the start of a UTF-8 character. If a
    // three-byte letter fills bytes 59 to 61, the name ends at 59 bytes.
    size_t cut = 60;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// The number goes before the last dot: with "a.b.png" taken, the next try is "a.b (2).png". dir
// must end in a separator, as the two are simply joined.
std::string free_name(const std::string& dir, const std::string& name) {
  if (!exists(dir + name)) return name;
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  // Each try needs a file of that name to go on, so the folder bounds the loop.
  for (uint64_t n = 2;; ++n) {
    std::string tried = stem + " (" + std::to_string(n) + ")" + ext;
    if (!exists(dir + tried)) return tried;
  }
}

bool add(const std::string& source, std::string& file, std::string& why, const std::string& want) {
  if (!s_loaded) load();
  Rgba pic;
  // Decoded even when the file is only copied later, so that nothing unreadable as a picture gets
  // into the folder.
  if (!decode(source, pic, why)) return false;
  const std::string dir = folder();
  doredo::io::create_directories(doredo::io::fs_path_from_string(dir));
  const std::string base = doredo::text::file_name(source);
  const std::string low = doredo::text::lower(base);
  const bool png = low.size() > 4 && low.ends_with(".png");
  const std::string wanted = clean_name(want);
  std::string name = wanted.empty() ? base : (png ? wanted + ".png" : wanted);
  if (!plain_name(name)) {
    why = tx("label.error.name");
    return false;
  }
  // A picture chosen from the labels folder itself, with no new name asked for, stays where it is,
  // whatever its format. Without this it would get a second copy named "(2)".
  if (wanted.empty() && exists(dir + name) && SDL_strcasecmp(source.c_str(), (dir + name).c_str()) == 0) {
    file = name;
  } else if (png) {
    // A PNG is copied byte for byte at its full size. Other formats are written as PNG from the
    // decoded pixels, which decode has already cut to its side limit.
    file = free_name(dir, name);
    if (!SDL_CopyFile(source.c_str(), (dir + file).c_str())) {
      why = tx("label.error.copy", {{"error", SDL_GetError()}});
      return false;
    }
  } else {
    std::string stem = wanted;
    if (stem.empty()) {
      const size_t dot = base.rfind('.');
      stem = dot == std::string::npos ? base : base.substr(0, dot);
    }
    file = free_name(dir, stem + ".png");
    if (!doredo::png::write_rgba(doredo::io::fs_path_from_string(dir + file), pic.px.data(), uint32_t(pic.w),
                                 uint32_t(pic.h))) {
      why = tx("label.error.save", {{"error", SDL_GetError()}});
      return false;
    }
  }
  // A picture already on the shelf keeps its place and its use number.
  if (find(file) == nullptr) s_entries.push_back(Entry{file, Place{}, 0});
  save();
  return true;
}

bool rename(const std::string& old_file, const std::string& name, std::string& file, std::string& why) {
  const std::string clean = clean_name(name);
  if (clean.empty() || !plain_name(old_file)) {
    why = tx("label.error.name");
    return false;
  }
  // A change of capitals alone counts as done and keeps the old name. On a file system that
  // ignores case, free_name would meet the file itself and add a "(2)".
  if (doredo::text::lower(old_file) == doredo::text::lower(clean + ".png")) {
    file = old_file;
    return true;
  }
  const std::string dir = folder();
  const std::string target = free_name(dir, clean + ".png");
  // The file is moved first; if that fails, both tables still match the disk.
  if (!SDL_RenamePath((dir + old_file).c_str(), (dir + target).c_str())) {
    why = tx("label.error.rename", {{"error", SDL_GetError()}});
    return false;
  }
  file = target;
  if (Entry* e = find(old_file)) e->file = file;
  for (auto& [game, value] : s_wear) {
    // Wear values name the picture by its file, so they must follow the rename, or wearing would
    // fall back to the default.
    if (value == kPicturePrefix + old_file) value = kPicturePrefix + file;
  }
  save();
  return true;
}

bool remove(const std::string& file) {
  if (!plain_name(file)) return false;
  const std::string dir = folder();
  const std::string bin = dir + "Removed/";
  doredo::io::create_directories(doredo::io::fs_path_from_string(bin));
  // Removed pictures are kept, and a second one of the same name is stored as "cat (2).png" beside
  // the first.
  const std::string target = free_name(bin, file);
  if (!SDL_RenamePath((dir + file).c_str(), (bin + target).c_str())) return false;
  std::erase_if(s_entries, [&](const Entry& e) { return e.file == file; });
  for (auto& [game, value] : s_wear) {
    // Games that wore the picture go back to the default for good, unlike in wearing, where the
    // old value stays in the table.
    if (value == kPicturePrefix + file) value = "velmaris";
  }
  save();
  return true;
}

Rgba template_picture() {
  Rgba pic;
  pic.w = pic.h = kTemplateSize;
  pic.px.resize(size_t(kTemplateSize) * kTemplateSize * 4);
  // Pixels for one unit of the disc: the picture's 1024 pixels span 408 units, the width
  // fill_scale fits a picture to. X and Y are then measured from the centre, so the radii below
  // are in disc units.
  const double k = 1024.0 / 408.0;
  for (int y = 0; y < kTemplateSize; ++y) {
    for (int x = 0; x < kTemplateSize; ++x) {
      const double X = (x + 0.5) / k - 204, Y = (y + 0.5) / k - 204;
      const double d = std::sqrt(X * X + Y * Y);
      uint8_t r = 255, g = 255, b = 255;
      if (d > 204) {
        r = 180, g = 188, b = 183;
      } else if (d < 39.5) {
        r = 92, g = 102, b = 96;
      } else if (d < 79) {
        r = 221, g = 227, b = 220;
      }
      // Drawn over the fills, as rings centred on the three borders. With about 2.51 pixels to a
      // unit, the outer ring is 4.8 pixels wide and the inner two are 4; half of the outer one
      // falls outside the label's edge.
      if (std::fabs(d - 204) < 0.95625 || std::fabs(d - 79) < 0.796875 || std::fabs(d - 39.5) < 0.796875) {
        r = 232, g = 149, b = 90;
      }
      uint8_t* p = &pic.px[(size_t(y) * kTemplateSize + size_t(x)) * 4];
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  }
  return pic;
}

bool save_template(std::string& path, std::string& why) {
  const Rgba pic = template_picture();
  const std::string dir = folder();
  doredo::io::create_directories(doredo::io::fs_path_from_string(dir));
  // The name is fixed, and load leaves it out, so the template does not turn up as a label. path
  // is filled in even when the write fails.
  path = dir + "Template.png";
  if (!doredo::png::write_rgba(doredo::io::fs_path_from_string(path), pic.px.data(), uint32_t(pic.w),
                               uint32_t(pic.h))) {
    why = SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace disc_label
