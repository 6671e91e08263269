// The sharp copies of the message engine's two letter atlases: every letter the game draws
// is copied in S times larger, magnified blocky until a tracing thread has made its smooth
// picture, then sharp from its next draw on. The GX layer draws the registered copy in
// place of the game's atlas; the game's own atlas is never touched.
#include "pc_text_atlas.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "doredo/doredo.h"
#include "doredo/gx/hires_texture.h"
#include "pc_kanji_trace.h"
#include "pc_letter_trace.h"
#include "pc_sharp_atlas.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/text.h"
#include "vask/bridge/video.h"

namespace {

// XORed into the hash of a Japanese letter's picture. The two kinds of letter go through different
// tracers, so the same pixels drawn once as a Latin letter and once as a Japanese one need two
// entries in s_traces.
constexpr uint64_t kCjkSalt = 0x9e3779b97f4a7c15ull;
// Letters larger than this a side come from damaged or foreign data: they stay magnified,
// since a trace of them would hold a tracing thread for seconds.
constexpr int kMaxTraceSide = 64;

// Two buffers let the game thread draw into `work` while the renderer reads `pixels`; take_dirty
// carries the changed box from the first to the second.
struct Atlas {
  const void* gameImage = nullptr;
  std::vector<uint8_t> work;  // written by the game thread under s_atlasLock
  std::vector<uint8_t> pixels;  // registered; changes only inside take_dirty
  int size = 0;
  // The changed box as left, top, right, bottom in copy pixels, right and bottom exclusive. It is
  // empty when left >= right or top >= bottom, so all zeros means nothing changed.
  uint32_t dirty[4] = {0, 0, 0, 0};
};

// Shared by the table, the queued job and the drawing code through shared_ptr. `pixels` is written
// once, before `ready` is stored with release order; a reader must see `ready` with acquire order
// before it touches `pixels`.
struct Trace {
  std::atomic<bool> ready{false};
  // True from pc_text_atlas_warm until a thread takes the job; it tells a draw that the job may
  // still be waiting in the slower queue.
  std::atomic<bool> warmQueued{false};
  // Set for pictures handed in through pc_text_atlas_provide. They are filed under the unsalted
  // hash, and this flag lets a Japanese letter use them.
  bool provided = false;
  std::vector<uint8_t> pixels;
};

struct Job {
  uint64_t key = 0;
  int w = 0;
  int h = 0;
  bool cjk = false;
  uint16_t code = 0;
  // A private copy of the 4-bit picture, so the trace doesn't depend on the caller's buffer after
  // the call returns.
  std::vector<uint8_t> src;
  std::shared_ptr<Trace> out;
};

// 0 until start() has run, then fixed for the run; it doubles as the on switch that the entry
// points test.
std::atomic<int> s_scale{0};
Atlas s_atlas[2];
std::mutex s_atlasLock;
std::unordered_map<uint64_t, std::shared_ptr<Trace>> s_traces;
std::mutex s_traceLock;
// What the tracing threads wait on and take their jobs from lives for the whole process:
// the threads are detached and still waiting when the program ends, and destroying a
// condition variable that has waiters blocks the exit for ever.
std::deque<Job>& s_jobs = *new std::deque<Job>;
std::deque<Job>& s_warmJobs = *new std::deque<Job>;
// Counts warm jobs queued, less those a draw moved to s_jobs. It equals s_warmDone when every
// remaining warm job has been traced.
std::atomic<uint64_t> s_warmQueued{0};
std::atomic<uint64_t> s_warmDone{0};
std::atomic<uint64_t> s_warmStartMs{0};
std::atomic<uint64_t> s_untraced{0};
uint64_t s_traced = 0;
std::mutex s_tracedLock;
std::condition_variable s_tracedWake;
std::mutex& s_jobLock = *new std::mutex;
std::condition_variable& s_jobWake = *new std::condition_variable;
// The character code the hook reported for the next letter; pc_text_atlas_glyph takes it and sets
// it back to 0, which counts as not Japanese.
uint16_t s_nextCode = 0;
std::string s_kanjiDump;
std::mutex s_kanjiDumpLock;
bool s_bigLogged = false;

// Two pixels share a byte and each row is rounded up to whole bytes: a 5x4 letter has 3 bytes a
// row and takes 12.
size_t picture_bytes(int w, int h) { return static_cast<size_t>(h) * static_cast<size_t>((w + 1) / 2); }

Atlas* atlas_for(const void* image) {
  // Before start() both gameImage fields are null, so without this test a null image would match
  // the first atlas.
  if (image == nullptr) return nullptr;
  for (Atlas& a : s_atlas)
    if (a.gameImage == image) return &a;
  return nullptr;
}

bool env_starts(const char* name, char c) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] == c;
}

void on_glyph_code(uint16_t code) { s_nextCode = code; }

Job make_job(uint64_t key, int w, int h, bool cjk, uint16_t code, const uint8_t* px, std::shared_ptr<Trace> out) {
  Job j;
  j.key = key;
  j.w = w;
  j.h = h;
  j.cjk = cjk;
  j.code = code;
  j.src.assign(px, px + picture_bytes(w, h));
  j.out = std::move(out);
  return j;
}

void dump_pgm(const std::string& path, int w, int h, const uint8_t* px) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P5\n%d %d\n255\n", w, h);
  std::fwrite(px, 1, static_cast<size_t>(w) * static_cast<size_t>(h), f);
  std::fclose(f);
}

void dump_kanji(const Job& job, int S, const std::vector<uint8_t>& sharp, const pc_letters::CjkReport& r) {
  char name[96];
  // The code alone isn't unique, as one character can come in several pictures; the size and hash
  // keep their files apart.
  std::snprintf(name, sizeof name, "U%04X_%dx%d_%016llx", job.code, job.w, job.h,
                static_cast<unsigned long long>(job.key));
  std::vector<uint8_t> disc(static_cast<size_t>(job.w) * static_cast<size_t>(job.h));
  const int row = (job.w + 1) / 2;
  for (int y = 0; y < job.h; ++y)
    for (int x = 0; x < job.w; ++x) {
      const uint8_t b = job.src[static_cast<size_t>(y) * static_cast<size_t>(row) + static_cast<size_t>(x / 2)];
      // The left pixel of a pair is the high half of the byte. Times 17 spreads 0..15 over the
      // full 0..255: 8 becomes 136 and 15 becomes 255.
      disc[static_cast<size_t>(y) * static_cast<size_t>(job.w) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(((x & 1) ? (b & 0x0F) : (b >> 4)) * 17);
    }
  // Several threads may trace at once; the lock keeps one letter's two files and its log line
  // together.
  std::lock_guard<std::mutex> lock(s_kanjiDumpLock);
  dump_pgm(s_kanjiDump + "/" + name + "_disc.pgm", job.w, job.h, disc.data());
  dump_pgm(s_kanjiDump + "/" + name + "_trace" + std::to_string(S) + "x.pgm", job.w * S, job.h * S, sharp.data());
  std::printf(
      "[kanji] U+%04X %dx%d at %dx: setting %d, structure %s%s%s, Japanese font cell %d, mush %d, points %d, "
      "used by the text %d (%s)\n",
      job.code, job.w, job.h, S, r.step + 1, r.kept ? "kept" : "NOT kept",
      r.borrowed ? ", the larger font's shape" : "", r.noto ? ", drawn from Noto (rare kanji)" : "", r.cell, r.mush,
      r.points, r.used, name);
}

// The next job: drawn letters first, then warm-up. Clears warmQueued under the lock.
bool take_job(Job& job, bool& warm, bool wait) {
  std::unique_lock<std::mutex> lock(s_jobLock);
  for (;;) {
    if (!s_jobs.empty()) {
      job = std::move(s_jobs.front());
      s_jobs.pop_front();
      warm = false;
      break;
    }
    if (!s_warmJobs.empty()) {
      job = std::move(s_warmJobs.front());
      s_warmJobs.pop_front();
      warm = true;
      break;
    }
    // run_one passes wait = false and gets false back on empty queues; a worker sleeps instead.
    // The loop tests both queues again after a wake, since another thread may have taken the job
    // or the wake may be spurious.
    if (!wait) return false;
    s_jobWake.wait(lock);
  }
  job.out->warmQueued.store(false);
  return true;
}

void run_job(Job& job, bool warm) {
  const int S = s_scale.load();
  std::vector<uint8_t> sharp;
  if (job.cjk) {
    pc_letters::CjkReport report;
    sharp = pc_letters::trace_cjk(job.w, job.h, job.src, S, job.code, report);
    if (!s_kanjiDump.empty()) dump_kanji(job, S, sharp, report);
  } else {
    sharp = pc_letters::trace(job.w, job.h, job.src, S);
  }
  job.out->pixels = std::move(sharp);
  // Must come after the move above: the release store is what makes the finished pixels visible to
  // a drawing thread that loads `ready` with acquire.
  job.out->ready.store(true, std::memory_order_release);
  {
    // The count changes under the lock wait_traced sleeps on, so a wake can't slip in between its
    // test and its sleep.
    std::lock_guard<std::mutex> lock(s_tracedLock);
    ++s_traced;
  }
  s_tracedWake.notify_all();
  if (warm) {
    const uint64_t d = s_warmDone.fetch_add(1) + 1;
    bool finished;
    {
      std::lock_guard<std::mutex> lock(s_jobLock);
      // An empty queue isn't enough, since other threads may still be tracing: with 3 queued and 2
      // done the last job is in some thread's hands, and that thread prints the line. Queue and
      // count change together under s_jobLock, so they are read under it too.
      finished = s_warmJobs.empty() && s_warmQueued.load() == d;
    }
    if (finished)
      std::printf("[text_atlas] warm-up: %llu letters traced ahead (%.1f s since the first was queued)\n",
                  static_cast<unsigned long long>(d),
                  static_cast<double>(SDL_GetTicks() - s_warmStartMs.load()) / 1000.0);
  }
}

void worker() {
  SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_LOW);
  for (;;) {
    // Declared inside the loop so that the last letter's pixels and its reference to the Trace are
    // released before the thread sleeps again.
    Job job;
    bool warm = false;
    take_job(job, warm, true);
    run_job(job, warm);
  }
}

void push_job(Job job) {
  {
    std::lock_guard<std::mutex> lock(s_jobLock);
    s_jobs.push_back(std::move(job));
  }
  s_jobWake.notify_one();
}

// A letter too large to trace: logged once a run, then kept magnified.
void refuse_big(int w, int h) {
  if (s_bigLogged) return;
  s_bigLogged = true;
  std::printf("[text_atlas] a %dx%d letter is larger than %d pixels a side: it stays magnified, not traced\n", w, h,
              kMaxTraceSide);
}

}  // namespace

namespace pc_sharp {

// The larger of the two ratios to 640x480, rounded up: 1920x1080 gives 3.0 and 2.25, so 3;
// 1366x768 gives about 2.13 and 1.6, so also 3. The small subtraction keeps a rounding error just
// above a whole number from adding a step.
int scale_for(uint32_t fbW, uint32_t fbH) {
  const double sx = static_cast<double>(fbW) / 640.0;
  const double sy = static_cast<double>(fbH) / 480.0;
  return static_cast<int>(std::ceil(std::max(sy, sx) - 0.000001));
}

// Below 8 processors 2 threads, then a quarter of them up to 6: 8 gives 2, 16 gives 4, 24 and more
// give 6.
int threads_for(int cpus) {
  if (cpus < 8) return 2;
  return std::min(cpus / 4, 6);
}

uint64_t hash_picture(int w, int h, const uint8_t* px) {
  // The size is mixed in because different shapes can hold the same bytes: 8x6 and 6x8 both take
  // 24 bytes, but start from 1054 and 794.
  uint64_t hash = static_cast<uint64_t>(static_cast<int64_t>(w * 131 + h)) ^ 0x14650fb0739d0383ull;
  const size_t n = picture_bytes(w, h);
  for (size_t i = 0; i < n; ++i) hash = (hash ^ px[i]) * 0x100000001b3ull;
  return hash;
}

// Decides which tracer a letter gets. Kana with their punctuation, the ideographs and the
// full-width forms count as Japanese; code 0, a letter whose code wasn't reported, doesn't.
bool is_japanese(uint16_t code) {
  return (code >= 0x3000 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF);
}

void start(const void* image0, const void* image1, int S, int threads) {
  // A second call does nothing, because the atlases are already registered and the threads are
  // running.
  if (s_scale.load() != 0 || S <= 1) return;
  // At 8 each buffer is 4096x4096, 16 MiB; with two buffers for each of the two atlases that makes
  // 64 MiB.
  S = std::min(S, 8);
  // Stored before the threads start, since run_job reads the scale for each trace.
  s_scale.store(S);
  const void* images[2] = {image0, image1};
  for (int i = 0; i < 2; ++i) {
    Atlas& a = s_atlas[i];
    a.gameImage = images[i];
    a.size = S * 512;
    a.work.assign(static_cast<size_t>(a.size) * static_cast<size_t>(a.size), 0);
    a.pixels.assign(a.work.size(), 0);
    // The renderer is given the address of `pixels`, so from here on the vector may be filled in
    // place but never resized.
    doredo_vask_hires_texture_register(a.gameImage, a.pixels.data(), static_cast<uint32_t>(a.size),
                                       static_cast<uint32_t>(a.size), take_dirty);
  }
  for (int i = 0; i < threads; ++i) std::thread(worker).detach();
  // Set last, when the atlases and threads it feeds are in place.
  VaskHook_GlyphCode = on_glyph_code;
}

// Does one waiting job on the calling thread without sleeping; false means both queues were empty.
// With start() given 0 threads, the queues can be worked off step by step this way.
bool run_one() {
  Job job;
  bool warm = false;
  if (!take_job(job, warm, false)) return false;
  run_job(job, warm);
  return true;
}

std::size_t queued_drawn() {
  std::lock_guard<std::mutex> lock(s_jobLock);
  return s_jobs.size();
}

std::size_t queued_warm() {
  std::lock_guard<std::mutex> lock(s_jobLock);
  return s_warmJobs.size();
}

uint64_t warm_done() { return s_warmDone.load(); }

uint64_t traced() {
  std::lock_guard<std::mutex> lock(s_tracedLock);
  return s_traced;
}

// `count` is a total since the start of the run, not a number of further traces; if it is already
// reached the call returns true at once, and false means the time ran out.
bool wait_traced(uint64_t count, int limitMs) {
  std::unique_lock<std::mutex> lock(s_tracedLock);
  return s_tracedWake.wait_for(lock, std::chrono::milliseconds(limitMs), [count] { return s_traced >= count; });
}

const uint8_t* registered_pixels(const void* image, int* size) {
  Atlas* a = atlas_for(image);
  if (a == nullptr) return nullptr;
  if (size != nullptr) *size = a->size;
  return a->pixels.data();
}

// Copies the changed box from `work` to `pixels`, reports it in `rect` and empties it, all under
// one lock, so a letter drawn meanwhile lands in the next box. An unknown image gets an empty box.
void take_dirty(const void* gameData, uint32_t* rect) {
  std::lock_guard<std::mutex> lock(s_atlasLock);
  Atlas* a = atlas_for(gameData);
  if (a == nullptr) {
    std::memset(rect, 0, 4 * sizeof(uint32_t));
    return;
  }
  std::memcpy(rect, a->dirty, sizeof a->dirty);
  if (a->dirty[0] < a->dirty[2] && a->dirty[1] < a->dirty[3]) {
    const size_t side = static_cast<size_t>(a->size);
    const size_t w = a->dirty[2] - a->dirty[0];
    for (uint32_t y = a->dirty[1]; y < a->dirty[3]; ++y) {
      const size_t at = y * side + a->dirty[0];
      std::memcpy(a->pixels.data() + at, a->work.data() + at, w);
    }
  }
  std::memset(a->dirty, 0, sizeof a->dirty);
}

}  // namespace pc_sharp

extern "C" {

int pc_text_atlas_scale(void) { return s_scale.load(); }

uint64_t pc_text_atlas_untraced(void) { return s_untraced.load(); }

void pc_text_atlas_init(const void* image0, const void* image1) {
  if (env_starts("VASK_TEXT_HIRES", '0')) {
    std::printf("[text_atlas] VASK_TEXT_HIRES=0: the game's own atlas this run\n");
    return;
  }
  const DoredoWindowSize ws = doredo_get_window_size();
  const double sx = static_cast<double>(ws.fb_width) / 640.0;
  const double sy = static_cast<double>(ws.fb_height) / 480.0;
  int S = pc_sharp::scale_for(ws.fb_width, ws.fb_height);
  if (S <= 1) {
    std::printf("[text_atlas] drawing at %u lines: the game's own atlas (no sharper copy needed)\n", ws.fb_height);
    return;
  }
  // start() caps the scale as well; it is repeated here so that the log line below gives the real
  // scale and atlas size.
  S = std::min(S, 8);
  // This switch, the next one and s_kanjiDump must be set before start(), because the tracing
  // threads then use them without a lock.
  if (env_starts("VASK_KANJI_V1", '1')) {
    pc_letters::g_kanjiReview = false;
    std::printf(
        "[text_atlas] VASK_KANJI_V1=1: the kanji tracer as before the review (no valley gaps, no larger "
        "font's shape)\n");
  }
  if (env_starts("VASK_KANJI_NOTO", '0')) {
    pc_letters::g_notoRare = false;
    std::printf("[text_atlas] VASK_KANJI_NOTO=0: rare kanji keep the game's picture (not drawn from Noto)\n");
  }
  const char* dump = std::getenv("VASK_KANJI_DUMP");
  if (dump != nullptr && dump[0] != '\0') {
    s_kanjiDump = dump;
    std::printf("[text_atlas] VASK_KANJI_DUMP: each Japanese trace written to %s\n", dump);
  }
  const int n = pc_sharp::threads_for(SDL_GetNumLogicalCPUCores());
  pc_sharp::start(image0, image1, S, n);
  std::printf(
      "[text_atlas] the game's letters traced sharp at %dx (drawing at %u lines; a game pixel %.2f x %.2f "
      "screen pixels; two %dx%d atlas copies; %d tracing threads)\n",
      S, ws.fb_height, sx, sy, S * 512, S * 512, n);
}

// Finds or queues the letter's trace, then draws it into `work`: sharp if the trace is ready,
// otherwise magnified. The letter turns sharp only when the game draws it again, as a finished
// trace doesn't redraw anything itself.
void pc_text_atlas_glyph(const void* image, int atlasX, int atlasY, int width, int height, const uint8_t* pixels) {
  const int S = s_scale.load();
  Atlas* a = atlas_for(image);
  if (S <= 1 || width <= 0 || height <= 0 || pixels == nullptr || a == nullptr) return;
  const uint16_t code = s_nextCode;
  // The code belongs to this letter alone; left in place, it would make a following letter without
  // a code pass for Japanese.
  s_nextCode = 0;
  const bool cjk = pc_sharp::is_japanese(code);
  const uint64_t plain = pc_sharp::hash_picture(width, height, pixels);
  const uint64_t key = plain ^ (cjk ? kCjkSalt : 0);
  const bool big = width > kMaxTraceSide || height > kMaxTraceSide;

  // Stays null for a letter too large to trace, which the test of `ready` below then treats as not
  // ready.
  std::shared_ptr<Trace> t;
  if (big) {
    refuse_big(width, height);
  } else {
    std::lock_guard<std::mutex> lock(s_traceLock);
    auto it = s_traces.find(key);
    if (it != s_traces.end()) {
      t = it->second;
    } else if (cjk) {
      auto p = s_traces.find(plain);
      // Only a provided picture may serve here; a plain entry that was traced came from the other
      // tracer.
      if (p != s_traces.end() && p->second->provided) t = p->second;
    }
    if (!t) {
      t = std::make_shared<Trace>();
      // Entered before the job is pushed and under the same lock, so the next draw of this letter
      // finds it and queues no second job. s_jobLock is taken inside s_traceLock here and in
      // pc_text_atlas_warm; the opposite order anywhere could deadlock.
      s_traces[key] = t;
      push_job(make_job(key, width, height, cjk, code, pixels, t));
    } else if (t->warmQueued.load()) {
      // The letter is on screen now, so its job moves from the warm-up queue to the drawn one. If
      // a thread has already taken it, the search finds nothing. No wake is needed: the number of
      // jobs is unchanged, and its wake was sent when it was queued.
      std::lock_guard<std::mutex> jobs(s_jobLock);
      for (auto j = s_warmJobs.begin(); j != s_warmJobs.end(); ++j) {
        if (j->out != t) continue;
        s_jobs.push_back(std::move(*j));
        s_warmJobs.erase(j);
        // The job will now run as a drawn one and never reach s_warmDone, so it must leave this
        // count, or the two would never meet again.
        s_warmQueued.fetch_sub(1);
        break;
      }
    }
  }

  const int ww = width * S;
  const int hh = height * S;
  // The size must match exactly, because the row copies below read ww * hh bytes from the trace.
  const bool ready = t && t->ready.load(std::memory_order_acquire) &&
                     t->pixels.size() == static_cast<size_t>(ww) * static_cast<size_t>(hh);
  if (!ready) {
    // Counts draws, not letters: one drawn three times before its trace is ready adds 3, and a
    // too-large letter adds 1 every time.
    s_untraced.fetch_add(1);
    static const bool log = env_starts("VASK_TEXT_TRACE_LOG", '1');
    if (log)
      std::printf("[text_atlas] letter U+%04X (%dx%d) drawn before its trace at game frame %u\n", code, width, height,
                  static_cast<unsigned>(pc_vi_heartbeat));
  }

  const int x0 = atlasX * S;
  const int y0 = atlasY * S;
  // A letter that doesn't fit the copy isn't drawn, though its trace has been queued by now.
  if (x0 < 0 || y0 < 0 || x0 + ww > a->size || y0 + hh > a->size) return;
  // The cleared box reaches 2 game pixels past the letter at the sides and 1 above and below, so
  // that remains of an earlier letter don't show at its edges. At scale 3, a letter at x 10 and 12
  // wide covers 30 to 66 and clears 24 to 72.
  const int bx0 = std::max(0, x0 - 2 * S);
  const int bx1 = std::min(a->size, S * (atlasX + width + 2));
  const int by0 = std::max(0, y0 - S);
  const int by1 = std::min(a->size, S * (atlasY + height + 1));
  const size_t side = static_cast<size_t>(a->size);
  const int row = (width + 1) / 2;

  std::lock_guard<std::mutex> lock(s_atlasLock);
  for (int y = by0; y < by1; ++y)
    std::memset(a->work.data() + static_cast<size_t>(y) * side + static_cast<size_t>(bx0), 0,
                static_cast<size_t>(bx1 - bx0));
  for (int y = 0; y < hh; ++y) {
    uint8_t* dst = a->work.data() + static_cast<size_t>(y0 + y) * side + static_cast<size_t>(x0);
    if (ready) {
      std::memcpy(dst, t->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(ww), static_cast<size_t>(ww));
      continue;
    }
    // Each game pixel becomes an S by S block: at scale 3, columns 3 to 5 all give cx 1, the low
    // half of the row's first byte.
    const uint8_t* src = pixels + static_cast<size_t>(y / S) * static_cast<size_t>(row);
    for (int x = 0; x < ww; ++x) {
      const int cx = x / S;
      const uint8_t b = src[cx / 2];
      dst[x] = static_cast<uint8_t>(((cx & 1) ? (b & 0x0F) : (b >> 4)) * 17);
    }
  }
  uint32_t* d = a->dirty;
  // The whole cleared box is marked, not just the letter, or the erased margin would never reach
  // `pixels`.
  const uint32_t box[4] = {static_cast<uint32_t>(bx0), static_cast<uint32_t>(by0), static_cast<uint32_t>(bx1),
                           static_cast<uint32_t>(by1)};
  // An empty box must be replaced, not joined: the minimum with its zeros would stretch the box to
  // the atlas's top left corner.
  if (d[0] < d[2] && d[1] < d[3]) {
    d[0] = std::min(d[0], box[0]);
    d[1] = std::min(d[1], box[1]);
    d[2] = std::max(d[2], box[2]);
    d[3] = std::max(d[3], box[3]);
  } else {
    std::memcpy(d, box, sizeof box);
  }
}

void pc_text_atlas_provide(int width, int height, const uint8_t* pixels4, const uint8_t* hi, int scale) {
  // The scale must equal the atlas's, so a picture given before start() is dropped.
  if (scale != s_scale.load() || scale <= 1 || width <= 0 || height <= 0 || pixels4 == nullptr || hi == nullptr) return;
  auto t = std::make_shared<Trace>();
  t->provided = true;
  t->pixels.assign(hi, hi + static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(scale) *
                                static_cast<size_t>(scale));
  t->ready.store(true, std::memory_order_release);
  const uint64_t plain = pc_sharp::hash_picture(width, height, pixels4);
  std::lock_guard<std::mutex> lock(s_traceLock);
  // Replaces an entry already there; a job still tracing the old one keeps it alive and finishes
  // into it unseen. A Japanese letter that already has its own salted entry goes on using that.
  s_traces[plain] = std::move(t);
}

void pc_text_atlas_warm(int width, int height, const uint8_t* pixels, uint16_t code) {
  if (s_scale.load() <= 1 || width <= 0 || height <= 0 || pixels == nullptr) return;
  // Set up once, at the first call that gets here, so the variable is read and the message printed
  // a single time.
  static const bool off = [] {
    if (!env_starts("VASK_TEXT_WARM", '0')) return false;
    std::printf("[text_atlas] VASK_TEXT_WARM=0: letters are traced at their first sighting only\n");
    return true;
  }();
  if (off) return;
  if (width > kMaxTraceSide || height > kMaxTraceSide) {
    refuse_big(width, height);
    return;
  }
  const bool cjk = pc_sharp::is_japanese(code);
  const uint64_t plain = pc_sharp::hash_picture(width, height, pixels);
  const uint64_t key = plain ^ (cjk ? kCjkSalt : 0);
  {
    std::lock_guard<std::mutex> lock(s_traceLock);
    // For a Japanese letter any plain entry ends the warm-up; if that entry wasn't provided, the
    // first draw queues the trace instead.
    if (s_traces.count(key) != 0 || (cjk && s_traces.count(plain) != 0)) return;
    auto t = std::make_shared<Trace>();
    // Set before the job can be taken, because take_job clears it; set afterwards, it could stay
    // true for good.
    t->warmQueued.store(true);
    s_traces[key] = t;
    Job job = make_job(key, width, height, cjk, code, pixels, t);
    std::lock_guard<std::mutex> jobs(s_jobLock);
    // The clock restarts only when all earlier warm jobs are done; letters added to a running
    // batch keep its start time.
    if (s_warmJobs.empty() && s_warmQueued.load() == s_warmDone.load()) s_warmStartMs.store(SDL_GetTicks());
    s_warmJobs.push_back(std::move(job));
    s_warmQueued.fetch_add(1);
  }
  s_jobWake.notify_one();
}

}  // extern "C"
