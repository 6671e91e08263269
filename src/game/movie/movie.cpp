// The boot sequence and the movie rooms. Movies play through the engine's movie wrapper; when
// the port skips movies the wrapper is never active and every room goes straight on, still
// running its start, wait and exit in order.
#include "movie/movie.h"

#include <string.h>

#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "game/kx_gamedata.h"
#include "game/main.h"
#include "kx/data_decl.h"
#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_movie.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_thread.h"
#include "pelorin/vi.h"
#include "records/card_task.h"
#include "records/flags.h"
#include "records/savedata.h"

const MovieCue movieOpeningCues[5] = {
    {317, 470, 0}, {1398, 1097, 0}, {1475, 470, 0}, {1492, 1097, 0}, {3000, 0, 0},
};
const MovieCue movieAttractCues[33] = {
    {991, 139, 1163}, {1042, 143, 0},  {1075, 144, 0},  {1083, 1140, 0}, {1132, 1138, 0},   {1181, 139, 1163},
    {1232, 1150, 0},  {1404, 427, 0},  {1470, 449, 0},  {1480, 450, 0},  {1512, 476, 0},    {1541, 314, 0},
    {1639, 1188, 0},  {1641, 1163, 0}, {1743, 511, 0},  {1803, 492, 0},  {1892, 559, 1163}, {1933, 555, 0},
    {2011, 122, 0},   {2061, 123, 0},  {2083, 124, 0},  {2114, 1140, 0}, {2155, 1069, 0},   {2179, 1071, 0},
    {2299, 998, 0},   {2328, 1163, 0}, {2447, 1005, 0}, {2486, 130, 0},  {2498, 118, 0},    {2512, 1006, 0},
    {2568, 1154, 0},  {2619, 1159, 0}, {3000, 0, 0},
};

MovieSoundRequest movieSoundRequest = {};
s32 movieBootLoaderFlag = 0;
s32 movieProgressiveChoice = -1;
u8 movieDoneFlag = 0;

namespace {

constexpr u32 kBootMenu = 133;
constexpr u32 kChoiceMenu = 17;
constexpr u32 kBootArchive = 10;
constexpr u32 kLogoFadeScript = 0x05960008;
constexpr u32 kStackSize = 0x4000;
constexpr u32 kButtonB = 0x200;
constexpr u32 kSkipButtons = 0x100 | 0x200 | 0x1000;  // A, B, START

OSThread s_loaderThread;
alignas(16) u8 s_loaderStack[kStackSize];
OSThread s_soundThread;
alignas(16) u8 s_soundStack[kStackSize];

// Seconds of game time in this frame.
f32 frame_seconds() { return f32(KXgetFrameStep()) / f32(fn_800D37CC()); }

// Clears console memory from `from` up to 0x80003000.
void clear_console_memory(u32 from) { memset(kx_ptr<u8>(from), 0, 0x80003000u - from); }

void fade_in_now() {
  fadeSet(2, 0.0f);
  fadeCheck(1);
}

void fade_out_now() {
  fadeSet(3, 0.0f);
  fadeCheck(1);
}

void wait_while_movie() {
  while (KXmovieIsActive()) _threadSwitch();
}

// The request sets the room change's own fade scripts (out to black, in from black); the
// room's are set after it, or the request's would stand and both logo changes fade over a
// black screen for a second.
void request_room(u32 room, u32 fadeScript) {
  floorRequestChange(room);
  floorSetFadeScript(0, fadeScript);
}

// The cues of a movie while it plays.
void play_with_cues(const MovieCue* cues, u32 count) {
  u32 index = 0;
  while (KXmovieIsActive()) {
    movieRunCue(cues, count, &index);
    _threadSwitch();
  }
}

}  // namespace

// The sound layer's group opener is learned from the boot sequence's call that opens the
// boot's sound groups: the sound-group thread that call starts, whose first call it is.
VASK_DATA_CALLED(movieBootStart, mainGameThread, 3);
VASK_DATA_CALLED(movieLoadSoundArchives, movieBootStart, 10);
VASK_DATA_FORMED(_menuSoundReadWaveThread, movieLoadSoundArchives, 1);
VASK_DATA_CALLED(soundOpenWaveArchive, _menuSoundReadWaveThread, 1);

extern "C" {

void* _menuSoundReadWaveThread(void* request) {
  auto* r = static_cast<MovieSoundRequest*>(request);
  for (s32 id : r->ids)
    if (id != 0) soundOpenWaveArchive(u32(id));
  r->pending -= 1;
  return nullptr;
}

void movieLoadSoundArchives(s32 a, s32 b, s32 c, s32 d, u8 wait) {
  // The request and its thread are shared: a load still running keeps them until it ends.
  while (movieSoundRequest.pending > 0) _threadSwitch();
  movieSoundRequest.pending += 1;
  movieSoundRequest.ids[0] = a;
  movieSoundRequest.ids[1] = b;
  movieSoundRequest.ids[2] = c;
  movieSoundRequest.ids[3] = d;
  if (!OSCreateThread(&s_soundThread, _menuSoundReadWaveThread, &movieSoundRequest, s_soundStack + kStackSize,
                      kStackSize, 16, 1)) {
    // Without its thread the load runs here, so that nobody waits for a count that never falls.
    KXlogWrite("movie: no thread for the sound archives; loading them now\n");
    _menuSoundReadWaveThread(&movieSoundRequest);
  } else {
    OSResumeThread(&s_soundThread);
  }
  if (wait)
    while (movieSoundRequest.pending > 0) _threadSwitch();
}

void* movieBootLoaderMain(void*) {
  _fsysInitTOC(64, nullptr, 0, 0);
  KXgappCreate(1, 20, nullptr, [](u32, void*) { fsysUpdateTask(); });
  movieBootLoaderFlag = 1;
  return nullptr;
}

void movieWait(void) {
  f32 elapsed = 0.0f;
  while (elapsed < 2.0f) {
    _threadSwitch();
    elapsed += frame_seconds();
  }
}

s32 movieSelectProgressive(void) {
  winMsgOpen(1, 15184, 0, 0);
  u32 cursor = 0;
  menuOpenCustom(kChoiceMenu, windowGetActiveID(), &cursor, 0, 0, 0);
  menuSetPosition(kChoiceMenu, 45, 190);
  s32 highlighted = menuGetCursor(kChoiceMenu);
  f32 still = 0.0f;
  s32 answer = -1;
  while (windowCheckCursor(s32(kChoiceMenu), 0)) {
    _threadSwitch();
    const s32 now = menuGetCursor(kChoiceMenu);
    if (now != highlighted) {
      highlighted = now;
      still = 0.0f;
      continue;
    }
    still += frame_seconds();
    if (still >= 10.0f) {
      answer = now;
      break;
    }
  }
  if (answer < 0) answer = windowGetValue(s32(kChoiceMenu));
  menuCloseCustom(kChoiceMenu, 0, 1);
  return answer;
}

void movieRunCue(const MovieCue* cues, u32 count, u32* index) {
  if (*index >= count) return;
  const s32 frame = KXmovieGetFrame();
  if (frame < 0) return;
  const MovieCue& cue = cues[*index];
  if (cue.first == 0 && cue.second == 0) return;  // the table's end
  if (u32(frame) < cue.frame) return;
  if (cue.first != 0) soundStartSE(cue.first);
  if (cue.second != 0) soundStartSE(cue.second);
  *index += 1;
}

void bootWaitLogo(void) {
  movieProgressiveChoice = -1;
  bool ask = false;
  if (OSGetResetCode() == 0x80000000u) {
    fadeCheck(1);
    movieWait();
  } else if (VIGetDTVStatus() == 1) {
    ask = (fn_800F7BC4(0) & kButtonB) != 0 || OSGetProgressiveMode() == 1;
    if (!ask) {
      fadeCheck(1);
      movieWait();
    }
  } else {
    fadeCheck(1);
    movieWait();
    OSSetProgressiveMode(0);
  }
  if (ask) {
    const s32 answer = movieSelectProgressive();
    movieProgressiveChoice = answer == 0 ? 1 : 0;
    winMsgOpen(1, answer == 0 ? 15185 : 15186, 0, 0);
    movieWait();
    winMsgClose(0);
  }
  // The read is retried every frame; each failed try says so.
  for (;;) {
    const s32 state = fn_8017B2CC(kBootArchive);
    if (state == 0) break;
    if (state < 0) KXlogWrite("読み出しエラー\n");
    _threadSwitch();
  }
  soundInit(2, 1, 32, 1, 16);
  fn_80165F84();
  movieLoadSoundArchives(1, 0, 0, 0, 1);
}

void movieBootStart(void) {
  menuOpen(kBootMenu, 0);
  fadeSet(2, 0.5f);
  if (movieBootLoaderFlag != 1) {
    if (OSCreateThread(&s_loaderThread, movieBootLoaderMain, nullptr, s_loaderStack + kStackSize, kStackSize, 16, 1)) {
      OSResumeThread(&s_loaderThread);
    } else {
      movieBootLoaderMain(nullptr);
    }
    while (movieBootLoaderFlag != 1) _threadSwitch();
  }
  fn_8017B370(kBootArchive);
  clear_console_memory(0x80001801u);
  bootWaitLogo();
  movieLoadSoundArchives(2, 0, 0, 0, 0);
  fadeSet(3, 0.5f);
  fadeCheck(1);
  menuClose(kBootMenu);
  if (movieProgressiveChoice != -1) {
    OSSetProgressiveMode(u32(movieProgressiveChoice));
    fn_800D37D4(1, 2, 0, 2, movieProgressiveChoice == 1 ? 1 : 0, s32(f32(fn_800D37CC()) * 1.5f));
  }
  while (movieSoundRequest.pending > 0) _threadSwitch();
}

// ---- Movie rooms

void movieStaffrollSaveOffer(void) {
  if (floorGetPrevFloorID() != 118 || !std081_flagCheckTrue(1142)) return;
  _flagSet(1144, 0);
  gamedatasaveSetStatus(nullptr, 5, 2);
  gamedatasaveSetStatus(nullptr, 7, 1);
  gamedatasaveSetStatus(nullptr, 8, 1);
  heroSetStatus(nullptr, 24, 1);
  u8* const body = kx_ptr<u8>(savedataGetStatus(nullptr, 0));
  u8* const backup = static_cast<u8*>(memcardAllocBuffer());
  if (body == nullptr || backup == nullptr) {
    // Without a copy to fall back on, a card load could leave another save in play.
    OSReport("[movie] no buffer for the end-of-game save; not offered\n");
    memcardFreeBuffer(backup);
    return;
  }
  memcpy(backup, body, SAVEDATA_SIZE);
  const auto restore = [&] { memcpy(body, backup, SAVEDATA_SIZE); };
  for (;;) {
    winMsgOpen(1, 17484, 0, 0);
    if (menuSubOpenYesNo(0, 60, 170, 0) != 0) break;
    // The card's save is read in first. Where there is none, or where it is another
    // adventure's while this one has been saved before, the cleared game is written at once;
    // an earlier save of this adventure, or any save when this one never was, is only
    // written over with the player's leave.
    const s32 loaded = memcardExecTask(3, 2, 0);
    const u32 count = gamedatasaveGetStatus(nullptr, 4);
    const bool otherAdventure = heroGetStatus(nullptr, 2, 0) != heroGetStatus(savedataBiosGetHeroPtr(backup), 2, 0) &&
                                gamedatasaveGetStatus(kx_ptr<void>(savedataGetStatus(backup, 1)), 4) != 0;
    if (loaded != 3 || count == 0 || otherAdventure) {
      restore();
    } else {
      winMsgOpen(1, 15362, 0, 0);
      const s32 answer = menuSubOpenYesNo(0, 60, 170, 1);
      restore();
      if (answer != 0) continue;
    }
    if (memcardExecTask(4, 2, 0) == 4) break;
  }
  winMsgClose(0);
  memcardFreeBuffer(backup);
}

// The first logo's room is the game's first room (921, the one the room system starts in
// on this engine version); it leads to the second logo's.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "921", movieYltStart);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "921", movieYltWait);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "921", movieYltExit);

void movieYltStart(const FloorData*, u32) {
  movieDoneFlag = 0;
  fade_in_now();
  KXmovieOpen("movie/ylt.thp", 1);
  clear_console_memory(0x80001803u);
}

void movieYltWait(const FloorData*, u32) {
  if (movieDoneFlag) return;
  fn_80165F40();
  wait_while_movie();
  request_room(922, 0);
  movieDoneFlag = 1;
}

void movieYltExit(const FloorData*, u32) { fade_out_now(); }

// The second logo's room is the one the first logo's room leads to (922): the logo rooms
// run in turn, the second one leading to the title.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "922", movieKxLogoStart);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "922", movieKxLogoWait);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "922", movieKxLogoExit);

void movieKxLogoStart(const FloorData*, u32) {
  movieDoneFlag = 0;
  movieLoadSoundArchives(5, 4, 6, 0, 1);
  fade_in_now();
  KXmovieOpen("movie/kx_logo.thp", 0);
  std104_soundSetBackgroundMusic(1233, 0, 127);
  clear_console_memory(0x80001805u);
}

void movieKxLogoWait(const FloorData*, u32) {
  if (movieDoneFlag) return;
  wait_while_movie();
  request_room(900, kLogoFadeScript);
  movieDoneFlag = 1;
}

void movieKxLogoExit(const FloorData*, u32) {
  fade_out_now();
  movieLoadSoundArchives(3, 7, 0, 0, 1);
}

// The attract demo's room is the one the title leads to when its music ends with no key
// pressed (924); the demo leads back to the title.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "924", movieStartAttract);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "924", moviePlayAttract);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "924", movieExitAttract);

void movieStartAttract(const FloorData*, u32) {
  fade_in_now();
  KXmovieOpen("movie/autodemo01.thp", 0);
  std104_soundSetBackgroundMusic(1172, 0, 127);
}

void moviePlayAttract(const FloorData*, u32) {
  u32 index = 0;
  while (KXmovieIsActive()) {
    // While the drive reports these states the disc error screen may be up: no skipping.
    const s32 drive = fn_8017B1AC();
    if (drive != 11 && drive != 5 && (KXinputButtonsChanged(0) & fn_800F7BC4(0) & kSkipButtons) != 0) {
      KXmovieClose();
      break;
    }
    movieRunCue(movieAttractCues, 33, &index);
    _threadSwitch();
  }
  std138_soundPlayEffectEx(1, 1000, 0, 127);
  request_room(900, kLogoFadeScript);
}

void movieExitAttract(const FloorData*, u32) { fade_out_now(); }

void staffrollStart(const FloorData*, u32) {
  fade_in_now();
  KXmovieOpen("movie/staffroll.thp", 0);
  std104_soundSetBackgroundMusic(1225, 0, 127);
}

void movieStaffrollMain(const FloorData*, u32) {
  wait_while_movie();
  std104_soundSetBackgroundMusic(1, 0, 127);
  movieStaffrollSaveOffer();
  floorLink(2, 1);
  floorSetFadeScript(0, kLogoFadeScript);
}

void movieStaffrollExit(const FloorData*, u32) { fade_out_now(); }

// The opening's room is the one a new game links to once its save is made (928); the
// opening goes on to the adventure's first room.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "928", movieOpeningStart);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "928", movieOpeningPlay);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "928", movieOpeningExit);

void movieOpeningStart(const FloorData*, u32) {
  fade_in_now();
  KXmovieOpen("movie/openingdemo.thp", 0);
  std104_soundSetBackgroundMusic(1173, 0, 127);
}

void movieOpeningPlay(const FloorData*, u32) {
  play_with_cues(movieOpeningCues, 5);
  std104_soundSetBackgroundMusic(1, 0, 127);
  // The story-flag natives keep the console's swapped names: clearing is a plain write of 0.
  _flagSet(2256, 0);
  floorLink(1, 0);
  floorSetFadeScript(0, kLogoFadeScript);
}

void movieOpeningExit(const FloorData*, u32) { fade_out_now(); }

void movieQuorvaneLogoInit(const FloorData*, u32) {}
void movieQuorvaneLogoMain(const FloorData*, u32) {}
void movieQuorvaneLogoExit(const FloorData*, u32) {}
void movieFightDemoInit(const FloorData*, u32) {}
void movieFightDemoMain(const FloorData*, u32) {}
void movieFightDemoExit(const FloorData*, u32) {}

}  // extern "C"
