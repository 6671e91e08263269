// Frame smoothing's log: event lines, capped so that a long run cannot flood the log, and
// the ten-second summaries of the planner's counters; and the dump switches' frame lists.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_smooth_core.h"

namespace pc_smooth {
namespace {

// Turns printf-style calls into log text and hands it to line(), which writes to standard error or
// to a test's sink. event() goes quiet after a fixed number of lines, while summary() calls line()
// directly and is not counted. Most of a summary comes from two snapshots of the planner's
// counters, whose difference is what happened in the interval; the pacing and delay figures are
// printed as they stand. The two parsers at the end turn switch texts into the sorted list and the
// range that the dump requests look up.
constexpr unsigned kMaxEventLines = 500;
constexpr size_t kMaxDumps = 32768;

unsigned g_eventLines = 0;
void (*g_sink)(const char*) = nullptr;

using ull = unsigned long long;

// Text beyond 1023 characters is cut off, the closing newline included, so a summary line that
// grows must still fit. The argument list is used up here and the caller must not read it again.
std::string format(const char* fmt, va_list args) {
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  return buffer;
}

// The attribute lets the compiler check the arguments against the format, which matters with the
// long argument lists in summary().
__attribute__((format(printf, 1, 2))) std::string printf_text(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = format(fmt, args);
  va_end(args);
  return text;
}

// Average of total over count, divided by scale: 10,000,000 ns over 4 replays with a scale of 1e6
// gives 2.5 ms. A count of 0 gives 0.0 and no division.
double per(uint64_t total, uint64_t count, double scale) {
  return count != 0 ? static_cast<double>(total) / static_cast<double>(count) / scale : 0.0;
}

}  // namespace

void line(const std::string& text) {
  if (g_sink != nullptr) {
    g_sink(text.c_str());
  } else {
    std::fputs(text.c_str(), stderr);
  }
}

// Starts the count of event lines again, so a test that sets its sink has the full allowance.
void set_log_sink(void (*sink)(const char* line)) {
  g_sink = sink;
  g_eventLines = 0;
}

void event(const char* fmt, ...) {
  if (g_eventLines >= kMaxEventLines) return;
  ++g_eventLines;
  va_list args;
  va_start(args, fmt);
  std::string text = "[smooth] " + format(fmt, args);
  va_end(args);
  // The count is already raised here, so the 500th line is still written and carries the notice;
  // the 501st call returns at the top.
  if (g_eventLines == kMaxEventLines) text += " (the last [smooth] event line this run; the 10 s summaries go on)";
  line(text + "\n");
}

// The position in the table is the reason's number, and summary() reads cuts[] by the same
// numbers, so a new or moved reason must be changed in both places. A number outside 0 to 9 gives
// "?".
const char* cut_name(int reason) {
  static const char* const names[] = {"blended",   "unchanged", "reset",      "unmatched",     "not rigid",
                                      "no target", "turned",    "eye jumped", "target jumped", "field of view changed"};
  return reason >= 0 && reason < 10 ? names[reason] : "?";
}

void summary(double seconds, uint32_t gameFrame, const DoredoSmoothStats& s, const DoredoSmoothStats& p,
             uint64_t rngDraws, bool outpaced) {
  // Growth of a counter since the last summary: 1,250 now and 1,000 before gives 250. The values
  // are unsigned, so the older snapshot must be the second argument or the result wraps.
  auto d = [](uint64_t now, uint64_t before) { return static_cast<ull>(now - before); };
  // The names follow the order of held[]. If DOREDO_SMOOTH_HELD_COUNT grows without a new name
  // here, the last entry is a null pointer that would reach "%s".
  static const char* const heldNames[DOREDO_SMOOTH_HELD_COUNT] = {"kept EFB", "no copy", "movie", "pause",
                                                                  "UI",       "resized", "stale", "nothing kept"};
  ull held = 0;
  std::string reasons;
  for (int i = 0; i < DOREDO_SMOOTH_HELD_COUNT; ++i) {
    const ull n = d(s.held[i], p.held[i]);
    held += n;
    if (n == 0) continue;
    const std::string item = printf_text("%s%s %llu", reasons.empty() ? "" : ", ", heldNames[i], n);
    // A reason that would take the list past 223 characters is left out whole, to bound its share
    // of the line. Its count is still in the held total, so the listed numbers can add up to less.
    if (reasons.size() + item.size() <= 223) reasons += item;
  }
  const ull shown = d(s.stepPictures, p.stepPictures), between = d(s.inBetweens, p.inBetweens);
  const ull repeats = d(s.repeats, p.repeats);
  // The four kinds add up to the pictures of the interval: 300 steps shown, 290 in-between, 5
  // unchanged and 5 held make 600, or 60.0 a second over ten seconds.
  const ull pictures = shown + between + repeats + held;
  const uint64_t replays = s.replays - p.replays;
  // worstGapNs goes out as it stands, because the difference of two maxima means nothing. The
  // replay and present times are averaged over the replays and presents of this interval only.
  line(printf_text(
      "[smooth] %.1f s to game frame %u: %llu steps, %llu pictures (%.1f a second): %llu steps shown, %llu "
      "in-between, %llu unchanged, %llu held%s%s%s; steps not shown %llu, not presented %llu, slips %llu, worst gap "
      "%.1f ms; render worker: %.2f ms per in-between redraw (%.0f draws each), %.2f ms per picture; tripwire "
      "checked %llu random draws, silent%s\n",
      seconds, gameFrame, d(s.steps, p.steps), pictures, seconds > 0 ? static_cast<double>(pictures) / seconds : 0.0,
      shown, between, repeats, held, reasons.empty() ? "" : " (", reasons.c_str(), reasons.empty() ? "" : ")",
      d(s.stepsNotShown, p.stepsNotShown), d(s.notPresented, p.notPresented), d(s.slips, p.slips),
      static_cast<double>(s.worstGapNs) / 1e6, per(s.replayNs - p.replayNs, replays, 1e6),
      per(s.replayDraws - p.replayDraws, replays, 1.0), per(s.presentNs - p.presentNs, s.presents - p.presents, 1e6),
      static_cast<ull>(rngDraws), outpaced ? "; smoothing paused (steps outpace pictures)" : ""));
  // The line below takes these by reason number but not in number order: 5, the blends with no
  // target, comes straight after 0 because it is printed as part of the blended count.
  auto cut = [&](int i) { return d(s.cuts[i], p.cuts[i]); };
  line(
      printf_text("[smooth] camera: %llu pictures blended, %llu repeated unchanged, %llu restores; cameras %llu: "
                  "blended %llu (of which around the eye, no target %llu), unchanged %llu, reset %llu, unmatched "
                  "%llu, not rigid %llu, cut (turn %llu, eye %llu, target %llu, projection %llu); blocks re-aimed "
                  "%llu (left as drawn: %llu another projection, %llu overflow), %.1f MB written\n",
                  d(s.blended, p.blended), repeats, d(s.restores, p.restores), d(s.cameras, p.cameras), cut(0), cut(5),
                  cut(1), cut(2), cut(3), cut(4), cut(6), cut(7), cut(8), cut(9), d(s.reaimedBlocks, p.reaimedBlocks),
                  d(s.looseBlocks, p.looseBlocks), d(s.overflowBlocks, p.overflowBlocks),
                  static_cast<double>(s.blendBytes - p.blendBytes) / 1e6));
  // Arguments must keep the order of the format text. The first figure is the sum of the two after
  // it, tagged and untagged blocks, each taken as a difference.
  line(printf_text(
      "[smooth] models: blocks under a screen camera's own projection %llu (KPL model pieces %llu, other draws %llu); "
      "pieces found in the step before %llu (%llu of them borrowed from their joint): blended %llu, in a model "
      "snapped whole %llu (%llu models), held for a camera cut %llu; model blocks written %llu; left-as-drawn "
      "blocks: same frustum as the camera %llu, of a model piece %llu; capture copies %llu; texture matrices "
      "following their piece %llu\n",
      d(s.modelTagged + s.modelUntagged, p.modelTagged + p.modelUntagged), d(s.modelTagged, p.modelTagged),
      d(s.modelUntagged, p.modelUntagged), d(s.modelMatched, p.modelMatched), d(s.modelBorrowed, p.modelBorrowed),
      d(s.modelMoved, p.modelMoved), d(s.modelSnapped, p.modelSnapped), d(s.modelsSnapped, p.modelsSnapped),
      d(s.modelHeld, p.modelHeld), d(s.modelBlockWrites, p.modelBlockWrites), d(s.looseSameFrustum, p.looseSameFrustum),
      d(s.looseTagged, p.looseTagged), d(s.captureCopies, p.captureCopies), d(s.texFollows, p.texFollows)));
  line(printf_text(
      "[smooth] particles: %llu drawn under a screen camera (per step): blended %llu, new %llu, a reused "
      "slot %llu, moved too far %llu, held for a camera cut %llu\n",
      d(s.particleTagged, p.particleTagged), d(s.particleBlended, p.particleBlended), d(s.particleNew, p.particleNew),
      d(s.particleReused, p.particleReused), d(s.particleJumped, p.particleJumped), d(s.particleHeld, p.particleHeld)));
  line(
      printf_text("[smooth] scrolling textures: %llu texture matrices blended (%llu across a wrap), %llu changed too "
                  "much in one step, %llu not steady (an atlas cell change; round 9) (both: the newest shown)\n",
                  d(s.scrollBlended, p.scrollBlended), d(s.scrollWrapped, p.scrollWrapped),
                  d(s.scrollSnapped, p.scrollSnapped), d(s.scrollUnsteady, p.scrollUnsteady)));
  line(
      printf_text("[smooth] locked to the camera: %llu model blocks (moving with their camera: drawn as the step drew "
                  "them)\n",
                  d(s.lockedBlocks, p.lockedBlocks)));
  // The last figure is calls_2d() itself, a running total, unlike the differences before it.
  line(printf_text(
      "[smooth] 2D pieces: %llu named (per step): blended %llu, new %llu, picture changed %llu; blocks "
      "drawn blended %llu; %llu with no readable x (held); the game named %llu draws so far\n",
      d(s.p2Tagged, p.p2Tagged), d(s.p2Blended, p.p2Blended), d(s.p2New, p.p2New), d(s.p2Swapped, p.p2Swapped),
      d(s.p2Written, p.p2Written), d(s.p2NoSpan, p.p2NoSpan), static_cast<ull>(calls_2d())));
  line(
      printf_text("[smooth] 2D menu pieces (per step): %llu draws blended, %llu shown newest (another picture or "
                  "layout), %llu matrices blended; pieces drawn blended %llu\n",
                  d(s.p2VtxDraws, p.p2VtxDraws), d(s.p2VtxSnapped, p.p2VtxSnapped), d(s.p2MtxBlocks, p.p2MtxBlocks),
                  d(s.p2VtxWritten, p.p2VtxWritten)));
  line(printf_text(
      "[smooth] menu models: %llu models (%llu blocks) blended over two steps (posed on every other step)\n",
      d(s.twoStepModels, p.twoStepModels), d(s.twoStepBlocks, p.twoStepBlocks)));
  line(printf_text("[smooth] model colours (per step): %llu blocks blended, %llu changed but shown newest\n",
                   d(s.colorBlended, p.colorBlended), d(s.colorHeld, p.colorHeld)));
  line(printf_text("[smooth] particle corners (per step): %llu particles blended by their corners\n",
                   d(s.cornerParticles, p.cornerParticles)));
  const ull blended = d(s.ibBlended, p.ibBlended);
  // The minimum keeps the unsigned subtraction from wrapping: 10 in-between pictures with 12
  // counted as blended print 0 drawn again unchanged, not a huge number. An interval with no
  // in-between pictures prints 0 %.
  line(printf_text(
      "[smooth] coverage: in-between pictures %llu: blended %llu (%.0f %%; with models %llu), drawn again "
      "unchanged %llu, repeated %llu, held %llu\n",
      between, blended, between != 0 ? 100.0 * static_cast<double>(blended) / static_cast<double>(between) : 0.0,
      d(s.ibModels, p.ibModels), between - std::min(between, blended), repeats, held));
  // The index k follows the order named in the line below: begin frame, encode pass, end frame,
  // sync. Longest, total and count are read from the newest snapshot alone, so no difference is
  // taken.
  auto item = [&](int k, double& longest, double& average, ull& count) {
    longest = static_cast<double>(s.itemMaxNs[k]) / 1e6;
    average = per(static_cast<uint64_t>(s.itemTotalNs[k]), s.itemCount[k], 1e6);
    count = static_cast<ull>(s.itemCount[k]);
  };
  double l[4], a[4];
  ull c[4];
  for (int k = 0; k < 4; ++k) item(k, l[k], a[k], c[k]);
  line(printf_text(
      "[smooth] pacing: slots over 2 ms late %llu (%llu with a queue item running across the slot), latest "
      "%.2f ms; longest picture %.2f ms, acquire %.2f ms, submit %.2f ms, present %.2f ms; worker items "
      "(longest / average ms, count): begin frame %.2f / %.3f, %llu; encode pass %.2f / %.3f, %llu; end "
      "frame %.2f / %.3f, %llu; sync %.2f / %.3f, %llu\n",
      static_cast<ull>(s.lateStarts), static_cast<ull>(s.lateByItem), static_cast<double>(s.worstLateNs) / 1e6,
      static_cast<double>(s.worstPictureNs) / 1e6, static_cast<double>(s.worstAcquireNs) / 1e6,
      static_cast<double>(s.worstSubmitNs) / 1e6, static_cast<double>(s.worstPresentNs) / 1e6, l[0], a[0], c[0], l[1],
      a[1], c[1], l[2], a[2], c[2], l[3], a[3], c[3]));
  // With no delay measured there is nothing to average, and the line is left out. The return ends
  // summary(), so a line that must always appear has to go above it.
  if (s.delayCount == 0) return;
  line(printf_text(
      "[smooth] delay: a step is shown whole %.2f ms after it is drawn (largest %.2f ms; with the retrace "
      "anchor of step c: %.2f ms); anchor %.2f ms before that retrace; steps after their anchor %llu of "
      "%llu, anchors started again %llu; pictures at the older step %llu, in between %llu, at the newest "
      "%llu; pairs re-timed for a speed change %llu\n",
      per(s.delaySumNs, s.delayCount, 1e6), static_cast<double>(s.delayMaxNs) / 1e6,
      per(s.delayRetSumNs, s.delayCount, 1e6), static_cast<double>(s.leadNs) / 1e6, static_cast<ull>(s.lateArrivals),
      static_cast<ull>(s.delayCount), static_cast<ull>(s.reanchors), static_cast<ull>(s.fracZero),
      static_cast<ull>(s.fracMid), static_cast<ull>(s.fracOne), static_cast<ull>(s.retimes)));
}

// "7,3-5,4" gives 3, 4, 5, 7. Reading stops at the first thing that is not a number or a range and
// keeps what came before: "10,3-" gives only 10, because the unfinished range is dropped with its
// start. Null text gives an empty list.
void parse_dump_list(const char* text, std::vector<uint32_t>& out) {
  out.clear();
  if (text == nullptr) return;
  const char* at = text;
  while (*at != '\0' && out.size() < kMaxDumps) {
    // strtoul itself would take leading spaces and a sign, and would turn "-1" into a huge number,
    // so the first character must be a digit. This also makes every pass move forward.
    if (*at < '0' || *at > '9') break;
    char* end = nullptr;
    const unsigned long first = std::strtoul(at, &end, 10);
    unsigned long last = first;
    at = end;
    if (*at == '-') {
      if (at[1] < '0' || at[1] > '9') break;
      last = std::strtoul(at + 1, &end, 10);
      at = end;
    }
    // A reversed range such as "5-3" adds nothing. The limit counts entries before duplicates are
    // removed, so overlapping ranges can leave fewer than 32768 frames.
    for (unsigned long f = first; f <= last && f <= UINT32_MAX && out.size() < kMaxDumps; ++f) {
      out.push_back(static_cast<uint32_t>(f));
    }
    if (*at == ',') ++at;
  }
  // dump_if_asked() finds frames by binary search and erases one entry per request, so the list
  // must be sorted and free of repeats. unique() only drops neighbours, hence the sort first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// "120" gives the single frame 120 and "100-200" both ends included. On false, first and last are
// left as they were.
bool parse_thumbs(const char* text, uint32_t& first, uint32_t& last) {
  if (text == nullptr || text[0] == '\0') return false;
  if (std::string(text) == "all") {
    first = 0, last = UINT32_MAX;
    return true;
  }
  if (text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  const unsigned long a = std::strtoul(text, &end, 10);
  unsigned long b = a;
  if (*end == '-') b = std::strtoul(end + 1, nullptr, 10);
  // A last frame of 0 is refused, which covers "0" and also "100-", where the missing end reads as
  // 0. "0-5" is accepted.
  if (b == 0 || a > UINT32_MAX) return false;
  first = static_cast<uint32_t>(a);
  // An end too large for a frame number is brought down to the highest one, while a start that
  // large was refused above.
  last = static_cast<uint32_t>(std::min<unsigned long>(b, UINT32_MAX));
  return true;
}

}  // namespace pc_smooth
