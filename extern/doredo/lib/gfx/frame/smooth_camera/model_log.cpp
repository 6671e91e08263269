// The planner's diagnostics and switches: the model log, on for the retraces that
// VASK_SMOOTH_MODELLOG names, with its closing lines that explain a step without changing
// its plan; the test switches read once per process; and the counters a plan adds.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "models.hpp"

namespace doredo::gfx::smooth_camera {
namespace {

// Where log_text hands its text; while this is null the text goes to stderr. It is atomic, so
// storing a new sink while another thread logs is no data race.
std::atomic<void (*)(const char*)> g_sink{nullptr};

std::once_flag g_rangesOnce;
// Inclusive (first, last) pairs of retrace numbers in the order of the text; an empty list means
// that no retrace is logged.
std::vector<std::pair<uint32_t, uint32_t>> g_ranges;

std::once_flag g_switchesOnce;
Switches g_switches;

// Only the first character counts: "1" and "10" switch on, while "0", "true", an empty value and
// an unset variable do not.
bool begins_with_1(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] == '1';
}

// Reads ranges such as "10-20,35-35" into (10, 20) and (35, 35). A lone number such as "35" does
// not fill both fields, so it ends the reading there; the ranges before it stay.
void read_ranges() {
  // Clearing before the variable is looked up lets a repeated read drop the old ranges, also when
  // the variable is now unset.
  g_ranges.clear();
  const char* text = std::getenv("VASK_SMOOTH_MODELLOG");
  if (text == nullptr) return;
  while (*text != '\0') {
    unsigned first = 0, last = 0;
    int used = 0;
    // %n stores how many characters were taken and is not part of sscanf's result, so a full range
    // gives 2.
    if (std::sscanf(text, "%u-%u%n", &first, &last, &used) != 2 || used == 0) break;
    g_ranges.emplace_back(first, last);
    // Moving on by the characters taken is what ends the loop: for "10-20,35-40" used is 5, the
    // comma is skipped below and "35-40" is read next.
    text += used;
    if (*text == ',') ++text;
  }
}

void read_switches() {
  // Starting from a default Switches puts a switch back when its variable has gone since an
  // earlier read.
  Switches s;
  if (const char* only = std::getenv("VASK_SMOOTH_TEST_ONLY")) {
    // The whole word must match; with another value testOnly keeps its default.
    if (std::strcmp(only, "camera") == 0) s.testOnly = 1;
    if (std::strcmp(only, "models") == 0) s.testOnly = 2;
  }
  s.noCasters = begins_with_1("VASK_SMOOTH_TEST_NOCASTERS");
  const char* capture = std::getenv("VASK_SMOOTH_CAPTURE");
  // On by default: it takes a NOWARP value beginning with 1 or a CAPTURE value beginning with 0 to
  // turn it off, and an unset CAPTURE leaves it on.
  s.captureProto = !begins_with_1("VASK_SMOOTH_TEST_NOWARP") && !(capture != nullptr && capture[0] == '0');
  s.noParticles = begins_with_1("VASK_SMOOTH_TEST_NOPARTICLES");
  s.noCorners = begins_with_1("VASK_SMOOTH_TEST_NOPARTICLECORNERS");
  g_switches = s;
}

using ull = unsigned long long;

// The lowest used slot among 0-8 (9 when none of them is).
int lowest_slot(const VaskSmoothBlock& b) {
  const uint32_t used = used_slots(b) & 0x1FF;
  // Slots 2 and 3 in use give the mask 0x00C and so 2. The zero mask needs its own answer, since
  // countr_zero would return 32 for it.
  return used != 0 ? std::countr_zero(used) : 9;
}

// Pairs the pieces drawn with another projection by key with those of the step before and reports
// changed matrices. It only reads the blocks and writes lines. The static table is shared by all
// calls, so two threads must not run this at once.
void log_other_projection(ModelWork& w, const PlanInputs& in) {
  static absl::flat_hash_map<Key, uint32_t> others;
  others.clear();
  for (uint32_t i = 0; i < in.previousBlocks.size(); ++i) {
    const VaskSmoothBlock& b = in.previousBlocks[i];
    // When a key occurs twice, the first block keeps its place.
    if (b.modelPObj != 0 && !b.projIsCamera) others.try_emplace(key_of(b, pass_of(in.previous, b)), i);
  }
  uint32_t blocks = 0, matched = 0, changed = 0;
  for (const VaskSmoothBlock& b : in.step.vaskBlocks) {
    if (b.modelPObj == 0 || b.projIsCamera) continue;
    ++blocks;
    auto it = others.find(key_of(b, pass_of(in.step.vaskCameras, b)));
    if (it == others.end()) continue;
    ++matched;
    const VaskSmoothBlock& o = in.previousBlocks[it->second];
    const uint8_t* nb = block_data(in.step.vaskBlockBytes, b, uint64_t{b.projOffset} + 112);
    const uint8_t* ob = block_data(in.previousBytes, o, uint64_t{o.projOffset} + 112);
    if (nb == nullptr || ob == nullptr) continue;
    const int slot = lowest_slot(b);
    // The slot's whole matrix must lie inside both blocks: slot 2 ends 144 bytes after PosMtxAt.
    // The sum is made in 64 bits so that a large offset cannot wrap around and pass the test.
    if (uint64_t{b.projOffset} + PosMtxAt + 48 * slot + 48 > b.bytes ||
        uint64_t{o.projOffset} + PosMtxAt + 48 * slot + 48 > o.bytes) {
      continue;
    }
    const Mtx12 mn = load12(nb + b.projOffset + PosMtxAt + 48 * slot);
    const Mtx12 mo = load12(ob + o.projOffset + PosMtxAt + 48 * slot);
    // The test is on bits, so the smallest change in a float counts.
    if (same_bits(mn.data(), mo.data(), 48)) continue;
    // The count goes on past six, so the closing line has the true total though only six pieces
    // are printed.
    if (++changed > 6) continue;
    w.log.line(
        "retrace %u 2D piece J %llx P %llx draw %u slot %u: x scale %.4f -> %.4f, offsets (%.2f, %.2f, %.2f) "
        "-> (%.2f, %.2f, %.2f)",
        in.retrace, static_cast<ull>(b.modelJObj), static_cast<ull>(b.modelPObj), b.modelOccurrence,
        static_cast<unsigned>(slot), column_length(mo.data(), 0), column_length(mn.data(), 0), mo[3], mo[7], mo[11],
        mn[3], mn[7], mn[11]);
  }
  w.log.line("retrace %u 2D model pieces (another projection): blocks %u, matched %u, matrix changed %u", in.retrace,
             blocks, matched, changed);
}

// Needs the matching to have run, which marks beforeMatched, and model_depths, which fills
// rootsNow and the second number of each count.
void log_gone_and_counts(ModelWork& w, const PlanInputs& in) {
  for (uint32_t i = 0; i < in.previousBlocks.size(); ++i) {
    const VaskSmoothBlock& b = in.previousBlocks[i];
    // A piece that only lent its matrix to a borrowing piece was never marked, so it is listed as
    // gone too.
    if (!model_piece(b) || (i < w.beforeMatched.size() && w.beforeMatched[i] != 0)) continue;
    w.log.line("retrace %u gone piece J %llx P %llx draw %u root %llx slots %03x pass %d (its model %s now)",
               in.retrace, static_cast<ull>(b.modelJObj), static_cast<ull>(b.modelPObj), b.modelOccurrence,
               static_cast<ull>(b.modelRoot), used_slots(b), pass_of(in.previous, b),
               w.rootsNow.contains(b.modelRoot) ? "is still there" : "is gone");
  }
  for (const auto& [key, drawn] : w.counts) {
    // A zero on either side means that the piece is wholly new or gone, not drawn a different
    // number of times, so it gets no count line.
    if (drawn.first == 0 || drawn.second == 0 || drawn.first == drawn.second) continue;
    w.log.line("retrace %u count J %llx P %llx pass %d: drawn %u times the step before, %u now", in.retrace,
               static_cast<ull>(std::get<0>(key)), static_cast<ull>(std::get<1>(key)), std::get<2>(key), drawn.first,
               drawn.second);
  }
}

void log_screen_places(ModelWork& w, const PlanInputs& in) {
  static absl::flat_hash_set<uint64_t> seen;
  seen.clear();
  for (const VaskSmoothBlock& b : in.step.vaskBlocks) {
    if (!model_piece(b) || b.camera >= in.step.vaskCameras.size() || in.step.vaskCameras[b.camera].renderPass != 0) {
      continue;
    }
    // The first block of a root speaks for the whole model; the later ones are passed over.
    if (!seen.insert(b.modelRoot).second) continue;
    const uint8_t* data = block_data(in.step.vaskBlockBytes, b, uint64_t{b.projOffset} + TexMtxAt);
    if (data == nullptr) continue;
    const Mtx12 m = load12(data + b.projOffset + PosMtxAt + 48 * lowest_slot(b));
    const std::array<float, 16>& proj = in.step.vaskCameras[b.camera].proj;
    // The translation column is the place of the matrix's own origin in view space, taken through
    // the row-major projection below.
    const double v[4] = {m[3], m[7], m[11], 1.0};
    double clip[4];
    for (int r = 0; r < 4; ++r)
      clip[r] = proj[r * 4] * v[0] + proj[r * 4 + 1] * v[1] + proj[r * 4 + 2] * v[2] + proj[r * 4 + 3] * v[3];
    // Keeps the divisions below from dividing by zero when the point lies in the camera's plane.
    const double wv = std::fabs(clip[3]) <= 1e-9 ? 1e-9 : clip[3];
    const char* suffix = w.snapModels.contains(b.modelRoot)                   ? ", snapped whole"
                         : w.snapModelPass.contains(RootPass{b.modelRoot, 0}) ? ", snapped whole in the screen pass"
                                                                              : "";
    // Clip positions from -1 to 1 become percent of the screen from its top left corner: x 0.5
    // gives 75 %, y 0.5 gives 25 %. The view looks along negative z, so the depth is printed with
    // its sign turned.
    w.log.line("retrace %u model root %llx at screen (%.0f %%, %.0f %%), depth %.1f%s", in.retrace,
               static_cast<ull>(b.modelRoot), (clip[0] / wv * 0.5 + 0.5) * 100.0, (0.5 - clip[1] / wv * 0.5) * 100.0,
               -static_cast<double>(m[11]), suffix);
  }
}

void log_texture_blocks(ModelWork& w, const PlanInputs& in) {
  uint32_t model = 0, screen = 0, other = 0, another = 0, draws = 0, drawsCamera = 0;
  for (const VaskSmoothBlock& b : in.step.vaskBlocks) {
    if (b.texPosMask == 0 && b.texNrmMask == 0) continue;
    if (b.modelPObj != 0) {
      ++model;
      if (!b.projIsCamera) {
        ++another;
      } else if (b.camera < in.step.vaskCameras.size() && in.step.vaskCameras[b.camera].renderPass == 0) {
        // A model piece lands in just one of the three groups, so they add up to the model count;
        // a camera index out of range goes to the other passes.
        ++screen;
      } else {
        ++other;
      }
    } else {
      ++draws;
      if (b.projIsCamera) ++drawsCamera;
    }
  }
  w.log.line(
      "retrace %u texture-matrix blocks: model pieces %u (camera's projection, screen pass %u / other pass %u; "
      "another projection %u), other draws %u (camera's projection %u)",
      in.retrace, model, screen, other, another, draws, drawsCamera);
}

}  // namespace

void log_text(const std::string& text) {
  // The pointer is loaded once, so the test and the call see the same sink even if it is changed
  // in between.
  if (auto* sink = g_sink.load(); sink != nullptr) {
    sink(text.c_str());
  } else {
    std::fputs(text.c_str(), stderr);
  }
}

void set_log_sink_for_tests(void (*sink)(const char* line)) { g_sink.store(sink); }

// Does not look at `on`; callers test it first. Lines past the limit are dropped without a word
// until ModelWork::clear starts a new log.
void ModelLog::line(const char* format, ...) {
  if (lines >= ModelLogLinesPerCall) return;
  ++lines;
  char body[1024];
  va_list args;
  va_start(args, format);
  // A longer text is cut to 1023 characters and still ends in a zero.
  std::vsnprintf(body, sizeof body, format, args);
  va_end(args);
  log_text(std::string("[smooth] modellog ") + body + "\n");
}

// Both ends belong to a range: 10-20 takes in 10 and 20, while 20-10 takes in nothing.
bool model_log_wanted(uint32_t retrace) {
  std::call_once(g_rangesOnce, read_ranges);
  return std::any_of(g_ranges.begin(), g_ranges.end(),
                     [&](const auto& r) { return r.first <= retrace && retrace <= r.second; });
}

void reset_model_log_for_tests() { read_ranges(); }

const Switches& switches() {
  std::call_once(g_switchesOnce, read_switches);
  return g_switches;
}

void reset_switches_for_tests() {
  // Uses up the once flag first; otherwise the first later call of switches() would read the
  // environment again over the values read here.
  switches();
  read_switches();
}

// Must follow the planning phases, whose counts and sets it prints. With the log off it leaves
// before any scan of the blocks.
void close_model_log(ModelWork& w, const PlanInputs& in) {
  if (!w.log.on) return;
  log_other_projection(w, in);
  w.log.line(
      "retrace %u scrolling textures: blocks with one %u; in matched pieces %llu, changed %llu: blended %llu "
      "(across a wrap %llu), changed too much %llu, not steady %llu",
      in.retrace,
      static_cast<unsigned>(std::count_if(in.step.vaskBlocks.begin(), in.step.vaskBlocks.end(),
                                          [](const VaskSmoothBlock& b) { return b.texUvMask != 0; })),
      static_cast<ull>(w.n.scrollSeen), static_cast<ull>(w.n.scrollChanged), static_cast<ull>(w.n.scrollBlended),
      static_cast<ull>(w.n.scrollWrapped), static_cast<ull>(w.n.scrollSnapped), static_cast<ull>(w.n.scrollUnsteady));
  if (in.history) log_gone_and_counts(w, in);
  log_screen_places(w, in);
  log_texture_blocks(w, in);
  w.log.line(
      "retrace %u summary: history %d, model blocks %llu, matched %llu (borrowed %llu), blended %llu, in a model "
      "snapped whole %llu (models %zu, in one pass %zu), held %llu; models before %zu, now %zu",
      in.retrace, in.history ? 1 : 0, static_cast<ull>(w.n.tagged), static_cast<ull>(w.n.matched),
      static_cast<ull>(w.n.borrowed), static_cast<ull>(w.n.moved), static_cast<ull>(w.n.snapped), w.snapModels.size(),
      w.snapModelPass.size(), static_cast<ull>(w.n.held), w.rootsBefore.size(), w.rootsNow.size());
}

void add_model_counters(const ModelWork& w) {
  AtomicStats& c = counters();
  const ModelCounts& n = w.n;
  add(c.modelTagged, n.tagged), add(c.modelUntagged, n.untagged), add(c.modelMatched, n.matched);
  add(c.modelBorrowed, n.borrowed), add(c.modelMoved, n.moved), add(c.modelSnapped, n.snapped);
  // Roots snapped in every pass and (root, pass) pairs are added up, so a model in both sets
  // counts twice.
  add(c.modelsSnapped, w.snapModels.size() + w.snapModelPass.size()), add(c.modelHeld, n.held);
  // Locked pieces and locked particles share one counter.
  add(c.lockedBlocks, n.locked + n.particleLocked);
  add(c.scrollBlended, n.scrollBlended), add(c.scrollWrapped, n.scrollWrapped);
  add(c.scrollSnapped, n.scrollSnapped), add(c.scrollUnsteady, n.scrollUnsteady);
  add(c.colorBlended, n.colorBlended), add(c.colorHeld, n.colorHeld);
  add(c.twoStepBlocks, n.twoStepBlocks), add(c.twoStepModels, n.twoStepModels);
  add(c.p2Tagged, n.p2Tagged), add(c.p2Blended, n.p2Blended), add(c.p2New, n.p2New);
  add(c.p2Swapped, n.p2Swapped), add(c.p2NoSpan, n.p2NoSpan);
  add(c.p2VtxDraws, n.p2VtxDraws), add(c.p2VtxSnapped, n.p2VtxSnapped), add(c.p2MtxBlocks, n.p2MtxBlocks);
  add(c.particleTagged, n.particleTagged), add(c.particleBlended, n.particleBlended);
  add(c.particleNew, n.particleNew), add(c.particleReused, n.particleReused);
  add(c.particleJumped, n.particleJumped), add(c.particleHeld, n.particleHeld);
  add(c.cornerParticles, n.cornerParticles);
}

}  // namespace doredo::gfx::smooth_camera
