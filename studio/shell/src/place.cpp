// The place, the start-up marks, the page frame statistics and the crash addition.
#include "studio/place.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "studio/lang.h"
#include "studio/log.h"
#include "studio/preview.h"
#include "studio/process_sys.h"
#include "studio/species_data.h"
#include "studio/trail.h"
#include "studio/win_state.h"

namespace studio {

namespace {

// A text that one thread rewrites while another may read it at any moment: bytes stored
// one by one as atomics between two steps of a sequence count, which is odd while a write
// is under way; a reader retries a few times and otherwise takes no text.
template <size_t N>
class Published {
 public:
  // Text longer than N is cut to its first N bytes. One thread at a time may call this: a second
  // call in between would make the count even while bytes are still changing.
  void set(const char* text, size_t len) {
    if (len > N) len = N;
    // The count is odd from here to the last step. From 6 it goes to 7 while the bytes change,
    // then to 8, so a reader can tell both a running write and a finished one.
    seq_.fetch_add(1, std::memory_order_acq_rel);
    for (size_t i = 0; i < len; ++i) bytes_[i].store(text[i], std::memory_order_relaxed);
    len_.store(uint32_t(len), std::memory_order_relaxed);
    seq_.fetch_add(1, std::memory_order_release);
  }
  // Copies the text into `out` (N bytes); its length, 0 when no whole text was had.
  size_t get(char* out) const {
    // The tries are bounded and never wait, so a write that stopped halfway can't hang the reader.
    for (int attempt = 0; attempt < 4; ++attempt) {
      const uint32_t before = seq_.load(std::memory_order_acquire);
      if (before & 1) continue;
      const size_t len = len_.load(std::memory_order_relaxed);
      for (size_t i = 0; i < len && i < N; ++i) out[i] = bytes_[i].load(std::memory_order_relaxed);
      // The fence keeps the relaxed byte loads ahead of the second look at the count. The same
      // even count on both sides means that no write touched the copy.
      std::atomic_thread_fence(std::memory_order_acquire);
      if (seq_.load(std::memory_order_relaxed) == before) return len;
    }
    // `out` may hold bytes of a broken copy by now; only the returned length says what counts. No
    // terminating zero is added in either case.
    return 0;
  }

 private:
  std::atomic<uint32_t> seq_{0};
  std::atomic<uint32_t> len_{0};
  std::atomic<char> bytes_[N] = {};
};

// trail_context builds its text in a buffer of this size, at most 239 characters and the zero, so
// a place it made is never cut when published.
constexpr size_t kPlaceMax = 240;
Published<kPlaceMax> s_place;
// Holds the caller's pointer, not a copy: the text must live until another name or null replaces
// it.
std::atomic<const char*> s_modal{nullptr};

// Step names are kept as pointers too, and startup_report reads them later, so they must outlive
// the start-up.
std::vector<std::pair<const char*, double>> s_startup;
bool s_startup_done = false;
double (*s_age_source)() = nullptr;

int s_page_frames = 0;
double s_page_ms_sum = 0, s_page_ms_worst = 0;

// Fixed English words for the log, indexed by g.tab; tab 1 is Moves and tab 4 is Animations.
const char* const kTrailTabs[6] = {"Overview", "Moves", "Looks", "Sound", "Animations", "Status"};
const char* const kMoveParts[3] = {"the move", "the follow-up", "both parts"};

// A tab index outside g.page_tabs counts as the home page, so callers need no check of their own.
int current_page() {
  if (g.cur_tab >= 0 && size_t(g.cur_tab) < g.page_tabs.size()) return g.page_tabs[size_t(g.cur_tab)];
  return kHome;
}

}  // namespace

// The page kinds are tested from special to general: an editor, another page below zero, no valid
// selection, then a species. On the Moves tab the text reads like "NAME, Moves tab, shiny, MOVE,
// turn 1, both parts, Studio view".
std::string trail_context() {
  char buf[kPlaceMax];
  const int p = current_page();
  int n = 0;
  if (const std::optional<int> ed = page_editor(p)) {
    n = snprintf(buf, sizeof buf, "%s editor", kEditors[*ed]);
  } else if (p < 0) {
    n = snprintf(buf, sizeof buf, "%s", p == kSettings ? "Settings" : "Home");
  } else if (g.selected < 0 || size_t(g.selected) >= g.all.size()) {
    n = snprintf(buf, sizeof buf, "no Vexlorn");
  } else {
    const std::string name = mon_name();
    n = snprintf(buf, sizeof buf, "%s, %s tab%s", name.c_str(), g.tab >= 0 && g.tab < 6 ? kTrailTabs[g.tab] : "?",
                 g.shiny ? ", shiny" : "");
    // snprintf returns the length it wanted, which can exceed the buffer. Without this test `left`
    // would wrap round to a huge size; a text that is already cut gets nothing more.
    if ((g.tab == 1 || g.tab == 4) && n > 0 && n < int(sizeof buf)) {
      const char* stage = g.arena ? "Arena stage" : g.plain ? "Plain stage" : "Studio view";
      // On the Animations tab this call may also move g.anim_sel to another animation, so building
      // the text is not a pure read of g.
      const LearnRow* row = chosen_row();
      const std::string row_name = row ? narrow(row->name) : (g.tab == 4 ? "no animation" : "no move");
      const size_t left = sizeof buf - size_t(n);
      if (g.tab == 4) {
        snprintf(buf + n, left, ", %s, %s", row_name.c_str(), stage);
      } else {
        const int part = g.parts < 0 ? 0 : g.parts > 2 ? 2 : g.parts;
        snprintf(buf + n, left, ", %s, turn %d, %s, %s%s", row_name.c_str(), g.turn, kMoveParts[part], stage,
                 g.prefs.battle_cam ? "" : ", battle camera off");
      }
    }
  }
  (void)n;
  return buf;
}

// Cheap to call often: an unchanged place returns before anything is published or noted. The new
// text is stored first because publish_place reads it from g.
void log_place() {
  std::string now = trail_context();
  if (now == g.place_logged) return;
  g.place_logged = std::move(now);
  publish_place();
  trail_note("now on", g.place_logged.c_str());
}

void publish_place() { s_place.set(g.place_logged.data(), g.place_logged.size()); }

// Works from static buffers and fixed texts, so this function itself allocates nothing and keeps
// the 13000 bytes off the stack of the thread that crashed.
void crash_trail() {
  static char place[kPlaceMax];
  static char buf[13000];
  static const char kPlace[] = "[pc_crash] the front window was on: ";
  static const char kModal[] = "[pc_crash] the desktop's own loop held Studio: ";
  static const char kLast[] = "[pc_crash] the last actions before the crash (oldest first):\n";
  sys::write_standard_error(kPlace, sizeof kPlace - 1);
  // The length comes from get, as `place` has no terminating zero. When no whole text was had,
  // zero bytes follow the heading.
  sys::write_standard_error(place, s_place.get(place));
  sys::write_standard_error("\n", 1);
  if (const char* m = s_modal.load(std::memory_order_acquire)) {
    sys::write_standard_error(kModal, sizeof kModal - 1);
    sys::write_standard_error(m, strlen(m));
    sys::write_standard_error("\n", 1);
  }
  // Starts as an empty text, so strnlen finds length 0 if trail_last writes nothing.
  buf[0] = 0;
  trail_last(50, buf, sizeof buf);
  sys::write_standard_error(kLast, sizeof kLast - 1);
  sys::write_standard_error(buf, strnlen(buf, sizeof buf));
}

void set_modal(const char* name) { s_modal.store(name, std::memory_order_release); }
const char* modal() { return s_modal.load(std::memory_order_acquire); }

void set_process_age_source(double (*source)()) { s_age_source = source; }

// Marks after the report are dropped. A time that can't be read is stored as 0 ms, so the step
// still appears in the list.
void startup_mark(const char* step) {
  if (s_startup_done) return;
  double ms = 0;
  if (s_age_source) {
    ms = s_age_source();
  } else if (!sys::process_age_ms(ms)) {
    ms = 0;
  }
  s_startup.emplace_back(step, ms);
}

void startup_report() {
  if (s_startup_done) return;
  // This must come before the flag is set, or startup_mark would ignore it. It also guarantees one
  // entry at least, which back() below relies on.
  startup_mark("first page shown");
  s_startup_done = true;
  std::string list;
  // The first mark's own time is its wait; of equal waits the earlier mark is named, and
  // only a wait of some length names one: marks that all carry 0 ms (the process's times
  // could not be read) name none.
  const char* longest = "";
  double wait = 0, prev = 0;
  for (size_t i = 0; i < s_startup.size(); ++i) {
    // A piece is cut at 95 characters, so a long step name shortens its own entry only.
    char piece[96];
    snprintf(piece, sizeof piece, "%s%s at %.0f ms", i ? ", " : "", s_startup[i].first, s_startup[i].second);
    list += piece;
    // Marks at 120, 500 and 560 ms give waits of 120, 380 and 60 ms, so the second step is named
    // with 380 ms.
    const double w = s_startup[i].second - prev;
    if (w > wait) wait = w, longest = s_startup[i].first;
    prev = s_startup[i].second;
  }
  logf(Level::Info, "startup",
       "ready %.0f ms after the program started: %s; the longest wait was before \"%s\" (%.0f ms)",
       s_startup.back().second, list.c_str(), longest, wait);
}

bool startup_done() { return s_startup_done; }

void page_frame_drawn(double ms) {
  ++s_page_frames;
  s_page_ms_sum += ms;
  if (ms > s_page_ms_worst) s_page_ms_worst = ms;
}

// Reading also starts a new count. Frames of 10, 20 and 30 ms give 3, 20 and 30, and a second call
// straight after gives three zeros.
void page_frame_stats(int& frames, double& avg_ms, double& worst_ms) {
  frames = s_page_frames;
  avg_ms = frames > 0 ? s_page_ms_sum / frames : 0;
  worst_ms = s_page_ms_worst;
  s_page_frames = 0;
  s_page_ms_sum = s_page_ms_worst = 0;
}

// Drops the age source as well, so a caller that needs one must set it again before the next mark.
void place_reset() {
  s_place.set("", 0);
  s_modal.store(nullptr);
  s_startup.clear();
  s_startup_done = false;
  s_age_source = nullptr;
  s_page_frames = 0;
  s_page_ms_sum = s_page_ms_worst = 0;
}

}  // namespace studio
