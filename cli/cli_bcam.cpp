// The battle-camera test: replays a camera log of the game program through the effects
// core's camera and compares, bit for bit, its choices and its camera with the game's.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "cli.h"

namespace cli {

namespace {

// One log record: the word after the mark and its key=value pairs, kept as text and converted when
// read. A damaged number would convert without complaint, to 0 or to its leading digits, so
// damaged_key has to see the record before Replay does.
struct Record {
  std::string kind;
  std::map<std::string, std::string> fields;

  const std::string& text(const char* key) const {
    // The empty string is static because the function returns a reference: a local one would be
    // gone by the time the caller read it.
    static const std::string kNone;
    const auto it = fields.find(key);
    return it != fields.end() ? it->second : kNone;
  }
  long long num(const char* key) const { return strtoll(text(key).c_str(), nullptr, 10); }
  uint32_t hex(const char* key) const { return uint32_t(strtoul(text(key).c_str(), nullptr, 16)); }
  // Splits a comma list of hexadecimal words, each the bit pattern of a float: "3f800000,0" gives
  // two words, 0x3f800000 and 0. A missing key gives an empty list, so callers test the size
  // before they index.
  std::vector<uint32_t> bits(const char* key) const {
    std::vector<uint32_t> out;
    const std::string& t = text(key);
    size_t at = 0;
    while (at < t.size()) {
      size_t end = t.find(',', at);
      if (end == std::string::npos) end = t.size();
      out.push_back(uint32_t(strtoul(t.substr(at, end - at).c_str(), nullptr, 16)));
      at = end + 1;
    }
    return out;
  }
  std::vector<long long> numbers(const char* key) const {
    std::vector<long long> out;
    const std::string& t = text(key);
    size_t at = 0;
    while (at < t.size()) {
      size_t end = t.find(',', at);
      if (end == std::string::npos) end = t.size();
      out.push_back(strtoll(t.substr(at, end - at).c_str(), nullptr, 10));
      at = end + 1;
    }
    return out;
  }
};

// How a value is written: one decimal number, one hexadecimal word, a comma list of hexadecimal
// words, or a comma list of decimal numbers. The last two match what Record::bits and
// Record::numbers split.
enum class Form { Number, Hex, Bits, Numbers };

// Up to eight hexadecimal digits; the game writes flags with a leading "0x".
bool hex_word(const std::string& t) {
  // The prefix is skipped only when something follows it. A bare "0x" keeps its x, which then
  // fails the digit test. The limit of eight digits keeps the value within the 32 bits that
  // Record::hex returns.
  const size_t at = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X') ? 2 : 0;
  return t.size() > at && t.size() - at <= 8 && t.find_first_not_of("0123456789abcdefABCDEF", at) == std::string::npos;
}

bool decimal_word(const std::string& t) {
  long long v = 0;
  return quiet_number(t, &v);
}

// Whether a value the replay reads is written as the game writes it. A missing key (an
// empty value) reads as 0 or as an empty list; anything else must be a whole number, so
// that a damaged line is not replayed with made-up values.
bool well_formed(const std::string& t, Form form) {
  if (t.empty()) return true;
  if (form == Form::Number) return decimal_word(t);
  if (form == Form::Hex) return hex_word(t);
  size_t at = 0;
  // Checks the list piece by piece, empty pieces included. With Form::Bits, "3f800000," ends in an
  // empty piece, which hex_word refuses, although Record::bits would have read it as a list of one
  // value.
  for (;;) {
    const size_t comma = t.find(',', at);
    const std::string piece = t.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (!(form == Form::Bits ? hex_word(piece) : decimal_word(piece))) return false;
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

struct Key {
  const char* name;
  Form form;
};

// The first key of the record whose value the replay would read and cannot, or null.
// `pending`: whether a computed shot is being checked (frames outside one are not read).
const char* damaged_key(const Record& r, bool pending) {
  // These tables mirror the keys that Replay::start, aim, picked and frame convert to numbers. A
  // key newly read there needs its row here, or a damaged value would be replayed as some other
  // number.
  static const Key kStart[] = {
      {"shot", Form::Number},        {"posh", Form::Bits},         {"roth", Form::Bits},
      {"bminh", Form::Bits},         {"bmaxh", Form::Bits},        {"size_class", Form::Number},
      {"facing", Form::Number},      {"is_vexlorn", Form::Number}, {"slot", Form::Number},
      {"tp_count", Form::Number},    {"model_id", Form::Number},   {"tp", Form::Numbers},
      {"last_motion", Form::Number}, {"seed", Form::Hex}};
  static const Key kAim[] = {{"aimh", Form::Bits}};
  // The fovh key is absent here and in kFrame because the replay compares it as text with the
  // record before and does not convert it.
  static const Key kPicked[] = {{"motion", Form::Number}, {"seed_end", Form::Hex}, {"paramsh", Form::Bits},
                                {"fk0h", Form::Bits},     {"fk1h", Form::Bits},    {"eyeh", Form::Bits},
                                {"interesth", Form::Bits}};
  static const Key kFrame[] = {{"step", Form::Number},
                               {"eyeh", Form::Bits},
                               {"interesth", Form::Bits},
                               {"fov_keyh", Form::Bits},
                               {"aimh", Form::Bits}};
  auto first_bad = [&r](const Key* keys, size_t n) -> const char* {
    for (size_t i = 0; i < n; ++i)
      if (!well_formed(r.text(keys[i].name), keys[i].form)) return keys[i].name;
    return nullptr;
  };
  if (r.kind == "start") {
    // Replay::start reads the flags for a "move" sequence and uses 0 otherwise, so a damaged value
    // elsewhere is no reason to drop the record.
    if (r.text("seq") == "move" && !well_formed(r.text("flags"), Form::Hex)) return "flags";
    return first_bad(kStart, std::size(kStart));
  }
  if (r.kind == "aim") {
    if (r.text("partners") != "-" && !well_formed(r.text("partners"), Form::Number)) return "partners";
    return first_bad(kAim, std::size(kAim));
  }
  if (r.kind == "picked" && r.text("kind") == "proc") return first_bad(kPicked, std::size(kPicked));
  // Outside a computed shot Replay::frame returns at once, so a damaged frame there is passed over
  // without a message.
  if (r.kind == "frame" && pending) return first_bad(kFrame, std::size(kFrame));
  return nullptr;
}

// The record after "[bcam] " on a line, or false for a line without one.
bool parse(const std::string& line, Record& r) {
  const size_t at = line.find("[bcam] ");
  if (at == std::string::npos) return false;
  // Seven is the length of the mark with its space. Whatever stands before the mark on the line is
  // ignored.
  const std::string rec = line.substr(at + 7);
  size_t sp = rec.find(' ');
  r.kind = rec.substr(0, sp);
  // The caller reuses one Record for the whole log, so the last line's fields must go, or a key
  // missing here would keep its old value.
  r.fields.clear();
  size_t pos = sp == std::string::npos ? rec.size() : sp;
  while (pos < rec.size()) {
    while (pos < rec.size() && (rec[pos] == ' ' || rec[pos] == '\t')) ++pos;
    size_t end = pos;
    while (end < rec.size() && rec[end] != ' ' && rec[end] != '\t') ++end;
    const std::string token = rec.substr(pos, end - pos);
    // The split is at the first equals sign, so a value may contain further ones. A token without
    // one is dropped, and a repeated key keeps its last value.
    const size_t eq = token.find('=');
    // "none" is the game's word for a value it does not have (the slot of an owner without
    // a motion record): the key reads as missing.
    if (eq != std::string::npos && token.compare(eq + 1, std::string::npos, "none") == 0)
      r.fields.erase(token.substr(0, eq));
    else if (eq != std::string::npos) r.fields[token.substr(0, eq)] = token.substr(eq + 1);
    pos = end;
  }
  return true;
}

// Copies the bits instead of converting the number: 0x3f800000 becomes 1.0. The log carries floats
// this way so that no digit is lost in decimal text.
float as_float(uint32_t bits) {
  float f;
  memcpy(&f, &bits, 4);
  return f;
}
uint32_t as_bits(float f) {
  uint32_t b;
  memcpy(&b, &f, 4);
  return b;
}

// The state of the shot being replayed, and the totals over the log. A shot arrives as start, aim,
// picked, its frames and end: start and aim fill the owner, picked runs the core's choice on it,
// and frame steps the camera.
struct Replay {
  VaskBattleCamera* cam = vask_bcam_create(1);
  VaskCamOwner owner{};
  int shot = 0, has_seq = 0, last_motion = -1;
  uint32_t flags = 0, seed = 0;
  bool pending = false, mismatch = false;
  std::string first;
  std::string last_eye, last_interest, last_fov;
  int shots = 0, exact_shots = 0, frames = 0, exact_frames = 0, authored = 0;
  bool verbose = false;

  Replay() = default;
  // The destructor frees the camera, so a copy would free the same one twice.
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;
  ~Replay() { vask_bcam_free(cam); }

  // Keeps the first difference of a shot, since later ones often follow from it. The order of the
  // checks in picked therefore decides which message is printed.
  void fail(const std::string& text) {
    if (!mismatch) first = text;
    mismatch = true;
  }
  // Compares bit patterns, not values, so 0.0 and -0.0 count as different. It stops at the first
  // difference and looks at no more elements than the log gives, so a missing list has nothing to
  // compare and passes.
  bool check(const std::string& name, const float* ours, const std::vector<uint32_t>& game, size_t n) {
    for (size_t i = 0; i < n && i < game.size(); ++i) {
      if (as_bits(ours[i]) == game[i]) continue;
      char text[256];
      snprintf(text, sizeof text, "%s[%d] ours %.6f (%08x) game %.6f (%08x)", name.c_str(), int(i), double(ours[i]),
               as_bits(ours[i]), double(as_float(game[i])), game[i]);
      fail(text);
      return false;
    }
    return true;
  }
  void finish() {
    // Clearing `pending` at the end makes a second call harmless: an "end" record, the next start
    // and the end of the log may each close the same shot.
    if (!pending) return;
    ++shots;
    if (mismatch) printf("shot %d: %s\n", shot, first.c_str());
    else ++exact_shots;
    pending = false;
  }

  void start(const Record& r) {
    // Must come before the new shot number is stored, because finish prints the number of the shot
    // it closes.
    finish();
    shot = int(r.num("shot"));
    // Starts from a zeroed owner, so nothing of the last shot remains where this record lacks a
    // key. This also clears what aim wrote, so an aim record has to follow its start.
    owner = VaskCamOwner{};
    const std::vector<uint32_t> pos = r.bits("posh"), rot = r.bits("roth"), bmin = r.bits("bminh"),
                                bmax = r.bits("bmaxh");
    for (size_t i = 0; i < 3 && i < pos.size(); ++i) owner.pos[i] = as_float(pos[i]);
    // The rotation is logged as a list and the owner takes the second element alone, hence the
    // test for two.
    if (rot.size() >= 2) owner.rot_y = as_float(rot[1]);
    for (size_t i = 0; i < 3 && i < bmin.size() && i < bmax.size(); ++i) {
      owner.box_min[i] = as_float(bmin[i]);
      owner.box_max[i] = as_float(bmax[i]);
    }
    owner.size_class = int32_t(r.num("size_class"));
    owner.facing = int32_t(r.num("facing"));
    owner.is_vexlorn = int32_t(r.num("is_vexlorn"));
    owner.slot = int32_t(r.num("slot"));
    owner.tp_count = int32_t(r.num("tp_count"));
    owner.species = int32_t(r.num("model_id"));
    const std::vector<long long> tp = r.numbers("tp");
    for (size_t i = 0; i < 16 && i < tp.size(); ++i) owner.tp[i] = int32_t(tp[i]);
    has_seq = r.text("seq") == "move" ? 1 : 0;
    flags = has_seq != 0 ? r.hex("flags") : 0;
    last_motion = int(r.num("last_motion"));
    seed = r.hex("seed");
    // The room is compared as text, so a record without one counts as a room other than 999.
    vask_bcam_set_order(cam, r.text("room") != "999");
  }

  void aim(const Record& r) {
    // A dash stands for no partners and is not a number, so it is handled before the conversion,
    // as damaged_key does.
    owner.partners = r.text("partners") == "-" ? 0 : int32_t(r.num("partners"));
    const std::vector<uint32_t> a = r.bits("aimh");
    for (size_t i = 0; i < 3 && i < a.size(); ++i) owner.aim[i] = as_float(a[i]);
  }

  void picked(const Record& r) {
    if (r.text("kind") != "proc") {
      // A shot of another kind is counted and not replayed. `pending` stays false after its start,
      // so its frames are passed over as well.
      ++authored;
      return;
    }
    pending = true;
    mismatch = false;
    first.clear();
    // The camera lives through the whole log. The seed and the last motion must be set again
    // before the start, because the choice is to be made from the state the game logged, not from
    // what the last replayed shot left.
    vask_bcam_reset(cam, seed);
    vask_bcam_set_last_motion(cam, last_motion);
    const int ours = vask_bcam_start(cam, &owner, has_seq, flags);
    if (ours != r.num("motion")) fail("motion ours " + std::to_string(ours) + " game " + r.text("motion"));
    float p[12] = {}, k[8] = {};
    uint32_t state = 0;
    vask_bcam_debug(cam, p, k, &state);
    // The start values are kept as the first frame's point of comparison, so that frame can tell
    // whether the game's camera has moved since.
    last_eye = r.text("eyeh"), last_interest = r.text("interesth"), last_fov = r.text("fovh");
    // Comparing the random state after the start shows whether as many draws were made, even where
    // the chosen motion agrees.
    if (state != r.hex("seed_end")) {
      char text[96];
      snprintf(text, sizeof text, "draws: seed after ours %08x game %s", state, r.text("seed_end").c_str());
      fail(text);
    }
    check("params", p, r.bits("paramsh"), 12);
    check("fk0", k, r.bits("fk0h"), 2);
    // The second key starts at the fifth float of `k`. The first two floats of each key are
    // compared.
    check("fk1", k + 4, r.bits("fk1h"), 2);
    float eye[3] = {}, interest[3] = {}, fov = 0;
    vask_bcam_get(cam, eye, interest, &fov);
    check("start eye", eye, r.bits("eyeh"), 3);
    check("start interest", interest, r.bits("interesth"), 3);
    if (verbose) printf("shot %d: motion %d\n", shot, ours);
  }

  void frame(const Record& r) {
    if (!pending) return;
    const int step = int(r.num("step"));
    // Compares the logged text with the record before. Where eye, interest and fov are all
    // unchanged the game's camera did not advance, so the replay must not step its own camera
    // either.
    const bool changed =
        r.text("eyeh") != last_eye || r.text("interesth") != last_interest || r.text("fovh") != last_fov;
    last_eye = r.text("eyeh"), last_interest = r.text("interesth"), last_fov = r.text("fovh");
    float aim_at[3] = {};
    const std::vector<uint32_t> a = r.bits("aimh");
    for (size_t i = 0; i < 3 && i < a.size(); ++i) aim_at[i] = as_float(a[i]);
    // A dash for the part means the frame has no aim point to pass. If the camera did not change
    // either, the core is not called at all and the frame is still compared.
    if (r.text("part") == "-") {
      if (changed) vask_bcam_update_camera_only(cam, step);
    } else if (changed) {
      vask_bcam_update(cam, step, aim_at);
    } else {
      vask_bcam_update_aim_only(cam, step, aim_at);
    }
    float eye[3] = {}, interest[3] = {}, fov = 0;
    vask_bcam_get(cam, eye, interest, &fov);
    ++frames;
    const std::string at = " (frame n=" + r.text("n") + ")";
    // The three checks run before they are combined, so the fov is compared even when the eye
    // differs. A frame can be exact in a shot that already failed, as the frame totals are
    // separate.
    const bool e = check("eye" + at, eye, r.bits("eyeh"), 3);
    const bool i = check("interest" + at, interest, r.bits("interesth"), 3);
    const bool f = check("fov" + at, &fov, r.bits("fov_keyh"), 1);
    if (e && i && f) ++exact_frames;
  }
};

}  // namespace

int cmd_bcamtest(Run& run) {
  const std::string& path = run.words[0];
  std::error_code ec;
  // A folder opens like a file here and then reads as an empty log: say what it is.
  if (std::filesystem::is_directory(path, ec)) {
    fprintf(stderr, "vaskstudio-cli: %s is a folder, not a camera log\n", path.c_str());
    return kFailed;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fflush(stdout);
    fprintf(stderr, "vaskstudio-cli: can't read %s\n", path.c_str());
    return kFailed;
  }
  Replay replay;
  // The presence of a second word turns on the line per shot; its text is not looked at.
  replay.verbose = run.words.size() > 1;
  std::string line;
  Record r;
  size_t line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!parse(line, r)) continue;
    // Depends on `pending` as the records before left it, so the check must run line by line, just
    // ahead of the replay.
    if (const char* key = damaged_key(r, replay.pending)) {
      // Standard output is buffered and the error stream is not: flushing first keeps the message
      // after the shots that were printed before it.
      fflush(stdout);
      fprintf(stderr, "vaskstudio-cli: %s line %zu: %s=%s is not a number; the record is skipped\n", path.c_str(),
              line_number, key, r.text(key).c_str());
      continue;
    }
    if (r.kind == "start") replay.start(r);
    else if (r.kind == "aim") replay.aim(r);
    else if (r.kind == "picked") replay.picked(r);
    else if (r.kind == "frame") replay.frame(r);
    else if (r.kind == "end") replay.finish();
  }
  // The loop ends the same way at the end of the file and on a read error. Without this test a log
  // read halfway would give totals that look complete.
  if (in.bad()) {
    fflush(stdout);
    fprintf(stderr, "vaskstudio-cli: can't read %s\n", path.c_str());
    return kFailed;
  }
  // Counts the last shot of a log that stops without an "end" record. Differences show in the
  // printed totals and do not change the return value.
  replay.finish();
  printf("computed shots: %d of %d exact; frames: %d of %d exact; authored shots skipped: %d\n", replay.exact_shots,
         replay.shots, replay.exact_frames, replay.frames, replay.authored);
  return kOk;
}

}  // namespace cli
