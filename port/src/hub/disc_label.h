// The user's own disc labels: the pictures kept in the labels folder, where each sits on the
// disc and which label each game wears (labels.txt), and the picture work behind them
// (which names are pictures, reading a picture within fixed limits, shrinking, and a place's
// limits). The store is the hub's thread's alone; the picture functions hold no state and
// also run on the hub's picture worker.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace disc_label {

// A picture of w x h straight-alpha RGBA pixels, rows top to bottom; no pixels: none.
struct Rgba {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> px;
};

// Where and how a picture sits on the disc: zoom (logarithmic, 0 fills the label), the
// centre's offset in disc units (x right, y down) and the turn in degrees, clockwise.
struct Place {
  float zoom = 0;
  float x = 0;
  float y = 0;
  float rot = 0;
};

// One picture of the store; `used` is the use counter's value when it was last chosen.
struct Entry {
  std::string file;
  Place place;
  uint64_t used = 0;
};

inline constexpr float kLabelRadius = 204;

// ---- The store ------------------------------------------------------------------------
// The labels folder, with its final separator. Any thread.
std::string folder();
const std::vector<Entry>& entries();
// The first entry of exactly that file name, or null; the caller may change its place and
// stamp and then save.
Entry* find(const std::string& file);
uint64_t next_used();
// Forgets what it holds and reads the folder and labels.txt afresh.
void load();
// Rewrites labels.txt whole, atomically. False (logged) when it could not be written; the
// old file then stays as it was.
bool save();
// The key of the label the game's disc wears ("velmaris" for the program's own).
std::string wearing(const std::string& game);
bool set_wearing(const std::string& game, const std::string& value);
// Puts the picture at `source` into the folder: a PNG as a byte copy, any other format
// converted to PNG; `file` gets the stored name, `why` the reason of a failure.
bool add(const std::string& source, std::string& file, std::string& why, const std::string& want);
bool rename(const std::string& old_file, const std::string& name, std::string& file, std::string& why);
// Moves the picture into "Removed/"; nothing is ever deleted.
bool remove(const std::string& file);
// A name the user typed, made a safe file-name stem (at most 60 bytes).
std::string clean_name(const std::string& typed);
// `name`, or the first of "stem (2).ext", "stem (3).ext", ... not taken in `dir`.
std::string free_name(const std::string& dir, const std::string& name);
// A name that stays inside the folder: no separator, no control byte, not "." or "..".
bool plain_name(const std::string& name);
// Writes "Template.png" into the folder; `path` gets its full path.
bool save_template(std::string& path, std::string& why);
// The template's picture, 1024 pixels a side.
Rgba template_picture();
// The text of labels.txt for what the store holds.
std::string labels_text();

// ---- Pictures -------------------------------------------------------------------------
bool is_picture_name(const std::string& name);
std::vector<std::string> dialog_extensions();
std::string formats_text();
bool size_ok(int w, int h, std::string& why);
// The picture file at `path` into `out` (at most 4096 pixels a side); false with the
// reason in `why`. Any thread.
bool decode(const std::string& path, Rgba& out, std::string& why);
// `in` made at most `max_side` pixels on its longer side. Any thread.
void shrink(const Rgba& in, int max_side, Rgba& out);
float fill_scale(const Rgba& pic);
float scale(const Rgba& pic, const Place& place);
void clamp(const Rgba& pic, Place& place);
float fit_zoom(const Rgba& pic);
// Draws `pic` at `place` (limited by clamp, the caller's place untouched) under `frame`,
// the bare disc, into `out` of the frame's size; eight row bands at once.
void compose_picture(const Rgba& pic, const Place& place, const Rgba& frame, Rgba& out);
// One band of compose_picture: rows y0 up to y1 of `out`, which is of the frame's size and
// clear, as compose_picture makes it.
void compose_rows(const Rgba& pic, const Rgba& frame, Rgba& out, double unit, double s, double cx, double cy, double ct,
                  double st, int k, int y0, int y1);
// The disc's 96 x 32 RGBA banner (null: none) drawn unfiltered across the label under
// `frame`.
void compose_banner(const uint8_t* banner, const Rgba& frame, Rgba& out);

}  // namespace disc_label
