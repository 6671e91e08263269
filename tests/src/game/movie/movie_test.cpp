// The boot sequence and the movie rooms against recording fakes of everything they call
// (the link routes those calls here, movie_wraps.cmake): one line per call, a yield per
// engine frame, and console threads that run as soon as they are resumed.
#include <stdarg.h>
#include <string.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kx/kx_gapp.h"
#include "kx/kx_uses.h"
#include "movie/movie.h"
#include "pc_mem.h"
#include "pelorin/os_thread.h"
#include "pelorin/types.h"

using testing::ElementsAre;

namespace {

struct Fake {
  std::vector<std::string> calls;
  u32 yields = 0;
  // The movie: active for `movieFrames` yields after it opens; its frame counter jumps by
  // `frameStride` per yield.
  bool movieOpen = false;
  u32 movieFrames = 0;
  u32 movieYields = 0;
  u32 frameStride = 1;
  // Archive 10's states, one per poll; then 0.
  std::vector<s32> archiveStates;
  s32 driveStatus = 0;
  u32 resetCode = 0;
  u32 dtv = 0;
  u32 held = 0;
  u32 pressedAtYield = 0;  // the yield at which A is newly pressed (0 never)
  u32 progressive = 0;
  // The choice menu: the cursor per yield and the yield at which it is answered (0 never).
  s32 cursor = 0;
  u32 answerAtYield = 0;
  s32 answer = 0;
  OSThreadStartFunction threadBody = nullptr;
  void* threadParam = nullptr;
  // The end-of-game save offer: the room before, the cleared flag, the card's answers in
  // turn, the save count a load leaves, the yes/no answers (0 yes) in turn.
  u32 previousRoom = 118;
  bool gameCleared = true;
  std::vector<s32> cardResults;
  size_t nextCard = 0;
  u32 cardSaveCount = 0;
  u32 saveCount = 0;
  std::vector<s32> answers;
  size_t nextAnswer = 0;
  std::vector<u8> backup = std::vector<u8>(122832);
  std::vector<u8> written;  // the first bytes of the body when task 4 ran
  // The hero's random id in the body (the card's once task 3 has read it) and in the
  // backup, and the backup's save count.
  u32 bodyHeroId = 0, cardHeroId = 0, ownHeroId = 0, ownSaveCount = 0;
};
constexpr u32 kBody = 0x80004000u;
// Where the fakes say the backup's hero record and save header lie.
constexpr u32 kBackupHero = 0x80020000u, kBackupHeader = 0x80020100u;
Fake g;

void log(const std::string& s) { g.calls.push_back(s); }
std::string printed(const char* f, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, f);
  vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// The calls whose line begins with `prefix`.
std::vector<std::string> only(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : g.calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

}  // namespace

extern "C" {

void __wrap__threadSwitch(void) {
  ++g.yields;
  if (g.movieOpen && ++g.movieYields >= g.movieFrames) g.movieOpen = false;
  if (g.yields > 100000) {
    ADD_FAILURE() << "the sequence never stopped yielding";
    throw std::runtime_error("runaway yield loop");
  }
}
u32 __wrap_KXgetFrameStep(void) { return 1; }
u32 __wrap_fn_800D37CC(void) { return 60; }
void __wrap_fadeSet(u16 type, f32 seconds) { log(printed("fadeSet %u %.1f", type, double(seconds))); }
u8 __wrap_fadeCheck(u8 wait) {
  log(printed("fadeCheck %u", wait));
  return 1;
}
s32 __wrap_menuOpen(u32 id, u8) {
  log(printed("menuOpen %u", id));
  return 1;
}
void __wrap_menuClose(u32 id) { log(printed("menuClose %u", id)); }
u32 __wrap_menuOpenCustom(u32 id, u32, u32*, u32, u32, u32, ...) {
  log(printed("menuOpenCustom %u", id));
  return 1;
}
void* __wrap_menuSetPosition(u32 id, s32 x, s32 y) {
  log(printed("menuSetPosition %u %d %d", id, x, y));
  return nullptr;
}
s32 __wrap_menuGetCursor(u32) { return g.cursor; }
void __wrap_menuCloseCustom(u32 id, u32, u32) { log(printed("menuCloseCustom %u", id)); }
s32 __wrap_windowCheckCursor(s32, u8) { return g.answerAtYield == 0 || g.yields < g.answerAtYield ? 1 : 0; }
s32 __wrap_windowGetValue(s32) { return g.answer; }
u32 __wrap_windowGetActiveID(void) { return 0; }
u32 __wrap_winMsgOpen(u8 kind, u32 key, u8, u8) {
  log(printed("winMsgOpen %u %u", kind, key));
  return 0;
}
void __wrap_winMsgClose(u8) { log("winMsgClose"); }
s32 __wrap__fsysInitTOC(u32 slots, void*, u32, u32) {
  log(printed("fsysInitTOC %u", slots));
  return 0;
}
u32 __wrap_KXgappCreate(s32 kind, u8 priority, void*, KXgappCallback) {
  log(printed("gapp %d %u", kind, priority));
  return 1;
}
s32 __wrap_fn_8017B370(u32 archive) {
  log(printed("loadArchive %u", archive));
  return 0;
}
s32 __wrap_fn_8017B2CC(u32) {
  if (g.archiveStates.empty()) return 0;
  const s32 s = g.archiveStates.front();
  g.archiveStates.erase(g.archiveStates.begin());
  return s;
}
s32 __wrap_fn_8017B1AC(void) { return g.driveStatus; }
void __wrap_KXlogWrite(const char* f, ...) { log(std::string("log ") + f); }
u32 __wrap_soundInit(u32 a, u32 b, u32 c, u32 d, u32 e) {
  log(printed("soundInit %u %u %u %u %u", a, b, c, d, e));
  return 1;
}
void __wrap_fn_80165F84(void) { log("streamBuffers"); }
void __wrap_fn_80165F40(void) { log("streamSound"); }
void __wrap_soundOpenWaveArchive(u32 id) { log(printed("wave %u", id)); }
u32 __wrap_soundStartSE(u32 id) {
  log(printed("se %u at %u", id, g.yields));
  return 1;
}
u32 __wrap_std104_soundSetBackgroundMusic(u32 id, u32, u32) {
  log(printed("bgm %u", id));
  return 1;
}
u32 __wrap_std138_soundPlayEffectEx(u32 id, u32 time, u32, u32) {
  log(printed("effectEx %u %u", id, time));
  return 1;
}
u32 __wrap_OSGetResetCode(void) { return g.resetCode; }
u32 __wrap_VIGetDTVStatus(void) { return g.dtv; }
u32 __wrap_OSGetProgressiveMode(void) { return g.progressive; }
void __wrap_OSSetProgressiveMode(u32 on) { log(printed("progressive %u", on)); }
s32 __wrap_fn_800D37D4(s32 a, s32 b, s32 c, s32 d, s32 progressive, s32 retraces) {
  log(printed("videoMode %d %d %d %d %d %d", a, b, c, d, progressive, retraces));
  return 1;
}
u32 __wrap_fn_800F7BC4(s32) { return g.held | (g.pressedAtYield != 0 && g.yields >= g.pressedAtYield ? 0x100 : 0); }
u32 __wrap_KXinputButtonsChanged(s32) { return g.pressedAtYield != 0 && g.yields == g.pressedAtYield ? 0x100 : 0; }
void __wrap_KXmovieOpen(const char* path, u8 onMemory) {
  log(printed("open %s %u", path, onMemory));
  g.movieOpen = g.movieFrames > 0;
  g.movieYields = 0;
}
u8 __wrap_KXmovieIsActive(void) { return g.movieOpen ? 1 : 0; }
s32 __wrap_KXmovieGetFrame(void) { return g.movieOpen ? s32(g.movieYields * g.frameStride) : -1; }
void __wrap_KXmovieClose(void) {
  log("close");
  g.movieOpen = false;
}
void __wrap_floorRequestChange(u32 room) { log(printed("room %u", room)); }
void __wrap_floorSetFadeScript(u32 out, u32 in) { log(printed("fadeScript %u 0x%08X", out, in)); }
void __wrap_floorLink(u32 room, u32 entry) { log(printed("link %u %u", room, entry)); }
void __wrap__flagSet(u32 id, u32 value) { log(printed("flag %u %u", id, value)); }
u32 __wrap_floorGetPrevFloorID(void) { return g.previousRoom; }
BOOL __wrap_std081_flagCheckTrue(u32 id) { return id == 1142 && g.gameCleared ? 1 : 0; }
void __wrap_gamedatasaveSetStatus(void*, u32 id, u32 value) { log(printed("status %u %u", id, value)); }
u32 __wrap_gamedatasaveGetStatus(void* record, u32 id) {
  if (id != 4) return 0;
  return record == kx_ptr<void>(kBackupHeader) ? g.ownSaveCount : g.saveCount;
}
void __wrap_heroSetStatus(void*, u32 id, u32 value) { log(printed("hero %u %u", id, value)); }
u32 __wrap_heroGetStatus(void* hero, u32 id, u32) {
  if (id != 2) return 0;
  return hero == kx_ptr<void>(kBackupHero) ? g.ownHeroId : g.bodyHeroId;
}
void* __wrap_savedataBiosGetHeroPtr(void* body) {
  return body == g.backup.data() ? kx_ptr<void>(kBackupHero) : nullptr;
}
u32 __wrap_savedataGetStatus(void* body, s32 kind) {
  if (body == g.backup.data()) return kind == 1 ? kBackupHeader : 0;
  return kind == 0 ? kBody : 0;
}
void* __wrap_memcardAllocBuffer(void) {
  log("alloc");
  return g.backup.data();
}
void* __wrap_memcardFreeBuffer(void*) {
  log("free");
  return nullptr;
}
// Task 3 reads the card's save into the body; task 4 writes the body.
s32 __wrap_memcardExecTask(s32 task, s32, s32) {
  log(printed("card %d", task));
  const size_t n = g.cardResults.size();
  const s32 result = g.nextCard < n ? g.cardResults[g.nextCard++] : 0;
  if (task == 3) {
    memset(kx_ptr<u8>(kBody), 0xEE, 64);
    g.saveCount = g.cardSaveCount;
    g.bodyHeroId = g.cardHeroId;
  }
  if (task == 4) g.written.assign(kx_ptr<u8>(kBody), kx_ptr<u8>(kBody) + 64);
  return result;
}
s32 __wrap_menuSubOpenYesNo(u8, s16 x, s16 y, s32 initial) {
  log(printed("yesno %d %d %d", x, y, initial));
  return g.nextAnswer < g.answers.size() ? g.answers[g.nextAnswer++] : 1;
}
BOOL __wrap_OSCreateThread(OSThread*, OSThreadStartFunction body, void* param, void*, u32, s32 priority, u16) {
  log(printed("thread %d", priority));
  g.threadBody = body;
  g.threadParam = param;
  return 1;
}
s32 __wrap_OSResumeThread(OSThread*) {
  if (g.threadBody != nullptr) g.threadBody(g.threadParam);
  g.threadBody = nullptr;
  return 0;
}

}  // extern "C"

namespace {

class Movie : public testing::Test {
 protected:
  void SetUp() override {
    // The boot clears a stretch of console memory.
    if (pc_mem_committed() == 0) ASSERT_EQ(pc_mem_reserve(0x40000), 1);
    g = Fake{};
    movieSoundRequest = {};
    movieBootLoaderFlag = 0;
    movieProgressiveChoice = -1;
    movieDoneFlag = 0;
  }
};

TEST_F(Movie, BootWithoutAComponentCableStartsTheArchivesAndSoundInOrder) {
  u8* low = kx_ptr<u8>(0x80001800u);
  low[0] = 0x5A;  // below the cleared range
  low[1] = 0x5A;  // 0x80001801, cleared
  kx_ptr<u8>(0x80002FFFu)[0] = 7;  // last byte cleared
  g.archiveStates = {-1, -1, 1, -1, 0};  // a line for each failed try
  movieBootStart();
  EXPECT_EQ(low[0], 0x5A);
  EXPECT_EQ(low[1], 0);
  EXPECT_EQ(kx_ptr<u8>(0x80002FFFu)[0], 0);
  const std::vector<std::string> want = {
      "menuOpen 133",
      "fadeSet 2 0.5",
      "thread 16",
      "fsysInitTOC 64",
      "gapp 1 20",
      "loadArchive 10",
      "fadeCheck 1",
      "progressive 0",
      "log 読み出しエラー\n",
      "log 読み出しエラー\n",
      "log 読み出しエラー\n",
      "soundInit 2 1 32 1 16",
      "streamBuffers",
      "thread 16",
      "wave 1",
      "thread 16",
      "wave 2",
      "fadeSet 3 0.5",
      "fadeCheck 1",
      "menuClose 133",
  };
  EXPECT_EQ(g.calls, want);
  EXPECT_GE(g.yields, 120u);  // two seconds behind the black screen
  EXPECT_EQ(movieSoundRequest.pending, 0);
  // A second boot finds the archive system started.
  g.calls.clear();
  movieBootStart();
  EXPECT_TRUE(only("fsysInitTOC").empty());
}

TEST_F(Movie, TheProgressiveQuestionTakesTheAnswerOrTheHighlightedEntryAfterTenSeconds) {
  struct Case {
    u32 held, storedProgressive, answerAtYield;
    s32 answer, cursor;
    const char* message;
    const char* mode;  // the video mode switch
    const char* stored;
  } cases[] = {
      // B held, answered yes; the stored flag, answered no; no answer: entry 1 after ten seconds.
      {0x200, 0, 30, 0, 0, "winMsgOpen 1 15185", "videoMode 1 2 0 2 1 90", "progressive 1"},
      {0, 1, 30, 1, 1, "winMsgOpen 1 15186", "videoMode 1 2 0 2 0 90", "progressive 0"},
      {0x200, 0, 0, 0, 1, "winMsgOpen 1 15186", "videoMode 1 2 0 2 0 90", "progressive 0"},
  };
  for (const Case& c : cases) {
    SetUp();
    g.dtv = 1;
    g.held = c.held;
    g.progressive = c.storedProgressive;
    g.answerAtYield = c.answerAtYield;
    g.answer = c.answer;
    g.cursor = c.cursor;
    movieBootStart();
    EXPECT_THAT(only("winMsgOpen"), ElementsAre("winMsgOpen 1 15184", c.message)) << c.message;
    EXPECT_THAT(only("menuSetPosition"), ElementsAre("menuSetPosition 17 45 190"));
    EXPECT_THAT(only("videoMode"), ElementsAre(c.mode));
    EXPECT_THAT(only("progressive"), ElementsAre(c.stored));
    if (c.answerAtYield == 0) EXPECT_GE(g.yields, 600u + 120u);  // ten seconds, then the message's two
  }
  // A component cable without B and without the stored flag asks nothing.
  SetUp();
  g.dtv = 1;
  movieBootStart();
  EXPECT_TRUE(only("winMsgOpen").empty());
  EXPECT_TRUE(only("videoMode").empty());
  EXPECT_TRUE(only("progressive").empty());
}

TEST_F(Movie, SkippedMoviesStillRunEveryHandlerInOrderWithoutCues) {
  movieYltStart(nullptr, 0);
  movieYltWait(nullptr, 0);
  movieYltWait(nullptr, 0);  // done: returns at once
  movieYltExit(nullptr, 0);
  movieKxLogoStart(nullptr, 0);
  movieKxLogoWait(nullptr, 0);
  movieKxLogoExit(nullptr, 0);
  movieStartAttract(nullptr, 0);
  moviePlayAttract(nullptr, 0);
  movieExitAttract(nullptr, 0);
  movieOpeningStart(nullptr, 0);
  movieOpeningPlay(nullptr, 0);
  movieOpeningExit(nullptr, 0);
  staffrollStart(nullptr, 0);
  g.previousRoom = 0;  // not after the last battle: no save offer
  movieStaffrollMain(nullptr, 0);
  movieStaffrollExit(nullptr, 0);
  const std::vector<std::string> want = {
      "fadeSet 2 0.0",
      "fadeCheck 1",
      "open movie/ylt.thp 1",
      "streamSound",
      "room 922",
      "fadeScript 0 0x00000000",
      "fadeSet 3 0.0",
      "fadeCheck 1",
      "thread 16",
      "wave 5",
      "wave 4",
      "wave 6",
      "fadeSet 2 0.0",
      "fadeCheck 1",
      "open movie/kx_logo.thp 0",
      "bgm 1233",
      "room 900",
      "fadeScript 0 0x05960008",
      "fadeSet 3 0.0",
      "fadeCheck 1",
      "thread 16",
      "wave 3",
      "wave 7",
      "fadeSet 2 0.0",
      "fadeCheck 1",
      "open movie/autodemo01.thp 0",
      "bgm 1172",
      "effectEx 1 1000",
      "room 900",
      "fadeScript 0 0x05960008",
      "fadeSet 3 0.0",
      "fadeCheck 1",
      "fadeSet 2 0.0",
      "fadeCheck 1",
      "open movie/openingdemo.thp 0",
      "bgm 1173",
      "bgm 1",
      "flag 2256 0",
      "link 1 0",
      "fadeScript 0 0x05960008",
      "fadeSet 3 0.0",
      "fadeCheck 1",
      "fadeSet 2 0.0",
      "fadeCheck 1",
      "open movie/staffroll.thp 0",
      "bgm 1225",
      "bgm 1",
      "link 2 1",
      "fadeScript 0 0x05960008",
      "fadeSet 3 0.0",
      "fadeCheck 1",
  };
  EXPECT_EQ(g.calls, want);
  EXPECT_EQ(g.yields, 0u);
}

TEST_F(Movie, CuesFireOncePerFrameEvenWhenTheMovieRunsLate) {
  g.movieFrames = 40;
  g.frameStride = 100;  // the movie is far ahead of the loop: every cue is due at once
  movieOpeningStart(nullptr, 0);
  movieOpeningPlay(nullptr, 0);
  EXPECT_THAT(only("se "), ElementsAre("se 470 at 4", "se 1097 at 14", "se 470 at 15", "se 1097 at 16"))
      << "cue frames 317, 1398, 1475, 1492 at 100 frames a yield";
  SetUp();
  g.movieFrames = 3000;
  g.frameStride = 1;
  movieOpeningStart(nullptr, 0);
  movieOpeningPlay(nullptr, 0);
  EXPECT_THAT(only("se "), ElementsAre("se 470 at 317", "se 1097 at 1398", "se 470 at 1475", "se 1097 at 1492"));
}

TEST_F(Movie, TheAttractDemoSkipsOnANewPressUnlessTheDriveIsBusy) {
  struct Case {
    s32 drive;
    bool skipped;
  } cases[] = {{0, true}, {11, false}, {5, false}};
  for (const Case& c : cases) {
    SetUp();
    g.movieFrames = 1200;
    g.driveStatus = c.drive;
    g.pressedAtYield = 50;
    movieStartAttract(nullptr, 0);
    moviePlayAttract(nullptr, 0);
    EXPECT_EQ(only("close").size(), c.skipped ? 1u : 0u) << c.drive;
    EXPECT_EQ(g.yields, c.skipped ? 50u : 1200u) << c.drive;
    // Skipped at frame 50, before the first cue (991); played whole, the cues up to frame
    // 1199 start eight sounds.
    EXPECT_EQ(only("se ").size(), c.skipped ? 0u : 8u) << c.drive;
    ASSERT_GE(g.calls.size(), 2u);
    EXPECT_EQ(g.calls[g.calls.size() - 2], "room 900") << c.drive;
    EXPECT_EQ(g.calls.back(), "fadeScript 0 0x05960008") << c.drive;
  }
}

// The save offer writes the cleared game at once where the card holds no save, or another
// adventure's while this one was saved before, and otherwise with the player's leave; every
// path puts the body back as it was before the card's save was read, and the offer comes
// back after a failed write.
TEST_F(Movie, TheEndOfGameSaveOfferNeverLeavesTheCardsSaveInPlayAndAsksBeforeWritingOverOne) {
  struct Case {
    const char* name;
    std::vector<s32> answers, card;
    u32 cardSaveCount;
    std::vector<std::string> tasks;
    std::vector<std::string> messages;
    u32 cardHero = 0, ownHero = 0, ownSaveCount = 0;
  } cases[] = {
      {"another adventure's save, this one saved before: written at once",
       {0},
       {3, 4},
       7,
       {"card 3", "card 4"},
       {"winMsgOpen 1 17484"},
       0x1111,
       0x2222,
       5},
      {"another adventure's save, this one never saved: asked",
       {0, 0},
       {3, 4},
       7,
       {"card 3", "card 4"},
       {"winMsgOpen 1 17484", "winMsgOpen 1 15362"},
       0x1111,
       0x2222,
       0},
      {"this adventure's own save, saved before: asked",
       {0, 1, 1},
       {3},
       7,
       {"card 3"},
       {"winMsgOpen 1 17484", "winMsgOpen 1 15362", "winMsgOpen 1 17484"},
       0x2222,
       0x2222,
       5},
      {"declined", {1}, {}, 0, {}, {"winMsgOpen 1 17484"}},
      {"no save on the card", {0}, {3, 4}, 0, {"card 3", "card 4"}, {"winMsgOpen 1 17484"}},
      {"the load fails", {0}, {0, 4}, 7, {"card 3", "card 4"}, {"winMsgOpen 1 17484"}},
      {"a save there, overwrite",
       {0, 0},
       {3, 4},
       7,
       {"card 3", "card 4"},
       {"winMsgOpen 1 17484", "winMsgOpen 1 15362"}},
      {"a save there, keep it",
       {0, 1, 1},
       {3},
       7,
       {"card 3"},
       {"winMsgOpen 1 17484", "winMsgOpen 1 15362", "winMsgOpen 1 17484"}},
      {"the write fails, then declined",
       {0, 1},
       {3, 0},
       0,
       {"card 3", "card 4"},
       {"winMsgOpen 1 17484", "winMsgOpen 1 17484"}},
  };
  for (const Case& c : cases) {
    SetUp();
    g.answers = c.answers;
    g.cardResults = c.card;
    g.cardSaveCount = c.cardSaveCount;
    g.cardHeroId = c.cardHero;
    g.bodyHeroId = g.ownHeroId = c.ownHero;
    g.ownSaveCount = c.ownSaveCount;
    memset(kx_ptr<u8>(kBody), 0x5A, 64);
    movieStaffrollSaveOffer();
    EXPECT_EQ(only("card "), c.tasks) << c.name;
    EXPECT_EQ(only("winMsgOpen"), c.messages) << c.name;
    for (u32 i = 0; i < 64; ++i) ASSERT_EQ(kx_ptr<u8>(kBody)[i], 0x5A) << c.name << " byte " << i;
    if (!g.written.empty()) EXPECT_EQ(g.written[0], 0x5A) << c.name << ": the card's save was written back";
    EXPECT_THAT(only("status "), ElementsAre("status 5 2", "status 7 1", "status 8 1")) << c.name;
    EXPECT_THAT(only("flag "), ElementsAre("flag 1144 0")) << c.name;
    EXPECT_EQ(only("alloc").size(), only("free").size()) << c.name;
    EXPECT_EQ(g.calls.back(), "free") << c.name;
  }
  // Not after the last battle, or the game not cleared: nothing.
  SetUp();
  g.previousRoom = 117;
  movieStaffrollSaveOffer();
  SetUp();
  g.gameCleared = false;
  movieStaffrollSaveOffer();
  EXPECT_TRUE(g.calls.empty());
}

}  // namespace
