// The title room: the opening animation with its music, the title artwork sliding in with
// a blinking prompt, and after a key the card check that leads to the top-menu room. Left
// alone until the music ends, the room moves on to room 924 instead.
#include <math.h>

#include "battle/fight_main.h"
#include "doredo/byte_order.hpp"
#include "field/camera.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "game/kx_gamedata.h"
#include "game/debug_tools.h"
#include "kx/data_decl.h"
#include "kx/kx_input.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/title_menu.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "records/card_task.h"
#include "records/savedata.h"
#include "title_internal.h"

// The title room's record names its start, thread and leave functions. The title is room
// 900: the room the second logo and the attract demo go back to and the top menu's cancel
// asks for; the game's first room (921) is the first company logo's.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "900", titleInit);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "900", titleMain);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "900", titleExit);

extern "C" {

s32 titleState = 0;
s32 titleVariant = 0;
TitleMenuWork titleMenuWork;
f32 titleFrameTime = 0.0f;
f32 titleBlink = 0.0f;
f32 titleIdleTime = 0.0f;
f32 titleWaitTime = 0.0f;
f32 titleModelTime = 0.0f;
void* titleModel = nullptr;
u8 titleOpeningSkipped = 0;
u8 titlePreloadDone = 0;
u16 titleArtworkX[TITLE_ARTWORK_ITEMS];
u16 titleModelPlace[2];
u8 titleShowOthers = 0;

}  // extern "C"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr u32 kPromptMenu = 21;
constexpr u32 kDecideMenu = 19;
constexpr u32 kContinueInfo = 22;
constexpr u32 kOpeningModel = 0xB541000;
constexpr u32 kCameraGroup = 18;
constexpr u32 kOpeningCamera = 0xB551800;
constexpr u32 kLoopCamera = 0xB561800;
constexpr u32 kTitleMusic = 1130;
constexpr u32 kOpeningSound = 1134;
constexpr u32 kDecideSound = 1218;
constexpr u16 kSkipButtons = 0x0100 | 0x1000 | 0x0200;  // A, Start, B of the console pad

// The sequence's states.
enum : s32 {
  kFirstAnimation = 0,
  kFirstPlaying = 1,
  kSecondAnimation = 2,
  kSecondPlaying = 3,
  kSkipped = 4,
  kSkipFading = 5,
  kSkipPause = 6,
  kLoopAfterSkip = 7,
  kLoopAfterOpening = 8,
  kPromptShown = 30,
  kPromptDecided = 31,
  kPrompt = 32,
  kUnattended = 40,
  kToTopMenu = 41,
  kCardCheck = 200,
};

// The artwork of each variant: its first item and, per item, the slide it follows.
struct Variant {
  s16 first;
  s32 count;
  s32 slide[6];
};
constexpr Variant kVariants[4] = {
    {3835, 4, {3, 4, 0, 1}},
    {3839, 6, {3, 4, 5, 0, 1, 2}},
    {3845, 5, {3, 4, 0, 1, 2}},
    {3850, 4, {0, 1, 3, 4}},
};
constexpr s16 kFirstArtwork = 3835;

// What a drive that stopped answering has paused, so that each is resumed once.
struct Paused {
  u8 models, camera, music;
  u32 musicWork;
} s_paused;

// The frames of the opening model at which its sound starts and stops, each once.
u8 s_soundStarted = 0;
u8 s_soundStopped = 0;

KXThread* s_preload = nullptr;

u32 preload_thread(u32, u32, u32, u32, u32, u32, u32, u32) {
  fightPreloadResources(-1);
  titlePreloadDone = 1;
  for (;;) _threadSwitch();
}

void play_model(s32 animation, u32 type) {
  if (titleModel == nullptr) return;
  KXmodelSetAnimIndex(titleModel, animation);
  KXmodelSetAnimFrame(titleModel, 0.0f);
  KXmodelSetAnimRate(titleModel, 0.5f);
  KXmodelSetAnimType(titleModel, type);
  KXmodelStartAnimation(titleModel);
}

bool model_animating() { return titleModel != nullptr && KXmodelIsAnimating(titleModel) != 0; }

// A disc drive that stopped answering (cover open, no disc, retrying) holds the opening:
// the animations and the music wait with it.
void hold_while_the_drive_stops() {
  const s32 status = fn_8017B1AC();
  if (status != 11 && status != 4 && status != 5) return;
  if (!s_paused.models) {
    KXmodelAllPauseAnimation();
    s_paused.models = 1;
  }
  if (!s_paused.camera) {
    cameraStopAnimation();
    s_paused.camera = 1;
  }
  if (!s_paused.music) {
    s_paused.musicWork = soundPauseMusic();
    s_paused.music = 1;
  }
  while (fn_8017B1AC() == status) _threadSwitch();
  KXmodelAllUnpauseAnimation();
  cameraStartAnimation();
  soundResumeMusic(s_paused.musicWork);
  s_paused = Paused{};
}

// Counts the game time of a wait; true once `seconds` have passed.
bool waited(f32 seconds) {
  titleWaitTime += titleFrameTime;
  return titleWaitTime >= seconds;
}

void slide_artwork() {
  TitleMenuWork& w = titleMenuWork;
  for (int i = 0; i < 6; ++i) {
    const f32 rest = w.target[i] - w.offset[i];
    const f32 step = rest * 4.0f * titleFrameTime;
    if (fabsf(step) >= fabsf(rest) || fabsf(rest) < 1.0f) {
      w.offset[i] = w.target[i];
    } else {
      w.offset[i] += step;
    }
  }
}

bool prompt_shown() { return titleState >= kPromptShown && titleState <= kPrompt; }

}  // namespace

extern "C" {

void titleInit(void) {
  titlePreloadDone = 0;
  s_preload = KXthreadCreate(20, floorGetCurrentContext(), 0x2000, 1, 1, reinterpret_cast<void*>(preload_thread));
  s_paused = Paused{};
  titleFrameTime = 0.0f;
  titleModel = nullptr;
  floorSetFadeScript(0, 0);
  titleVariant = titleVariant >= 3 ? 0 : titleVariant + 1;
  static constexpr f32 kStart[6] = {300.0f, 400.0f, 500.0f, -300.0f, -400.0f, -500.0f};
  for (int i = 0; i < 6; ++i) {
    titleMenuWork.offset[i] = kStart[i];
    titleMenuWork.target[i] = 0.0f;
  }
  if (fn_800FF548() != 0) return;
  titleHelpIndex = 0;
}

void titleExit(void) {
  for (u32 id : {kDecideMenu, kPromptMenu, kContinueInfo}) menuCloseCustom(id, 0, 0);
  winMsgClose(0);
  if (s_preload == nullptr) return;
  while (titlePreloadDone == 0) _threadSwitch();
  KXthreadTerminate(u32(uintptr_t(s_preload)));
  s_preload = nullptr;
}

void titleMain(void) {
  for (;;) {
    if (titleState == kUnattended) {
      floorLink(924, 0);
      titleState = TITLE_STATE_DONE;
    }
    if (!titleOpeningSkipped && titleModel != nullptr) {
      titleModelTime += titleFrameTime;
      const f32 frame = KXmodelGetAnimFrame(titleModel);
      if (!s_soundStarted && frame >= 180.0f) {
        soundStartSE(kOpeningSound);
        s_soundStarted = 1;
      }
      if (!s_soundStopped && frame >= 199.0f) {
        soundStopSE(kOpeningSound);
        s_soundStopped = 1;
      }
    }
    _threadSwitch();
  }
}

void std021_newGameIntroSequence(void) {
  titleState = kFirstAnimation;
  titleBlink = titleIdleTime = titleWaitTime = titleModelTime = 0.0f;
  titleOpeningSkipped = 0;
  s_soundStarted = s_soundStopped = 0;
  titleModel = KXresFindById(kOpeningModel);
  std104_soundSetBackgroundMusic(kTitleMusic, 0, 255);
  if (titleRequest == 1) {
    titleRequest = 0;
    titleState = kLoopAfterSkip;
    titleOpeningSkipped = 1;
  }
  menuOpen(kPromptMenu, 0);
  for (;;) {
    hold_while_the_drive_stops();
    switch (titleState) {
      case kFirstAnimation:
        play_model(0, 0);
        cameraPlayAnime(kCameraGroup, kOpeningCamera, 0, 0);
        fadeSet(4, 0.5f);
        titleState = kFirstPlaying;
        break;
      case kFirstPlaying:
        if (!model_animating()) titleState = kSecondAnimation;
        break;
      case kSecondAnimation:
        play_model(1, 0);
        titleState = kSecondPlaying;
        break;
      case kSecondPlaying:
        if (!model_animating()) titleState = kLoopAfterOpening;
        break;
      case kSkipped:
        fadeSet(5, 0.5f);
        titleWaitTime = 0.0f;
        titleState = kSkipPause;
        break;
      case kSkipFading:
        if (fadeCheck(0) == 0) titleState = kSkipPause;
        break;
      case kSkipPause:
        if (waited(0.5f)) titleState = kLoopAfterSkip;
        break;
      case kLoopAfterSkip:
      case kLoopAfterOpening:
        cameraPlayAnime(kCameraGroup, kLoopCamera, 0, 1);
        play_model(2, 1);
        if (titleState == kLoopAfterSkip) {
          fadeSet(4, 0.5f);
          fadeCheck(1);
        }
        titleState = kPromptShown;
        break;
      case kPromptShown: titleState = kPrompt; break;
      case kPrompt: {
        const s32 choice = s32(menuOpenCustom(kDecideMenu, u32(winSysWork.activeID), nullptr, 0, 1, 0));
        // The music may have ended while the prompt waited: the room is on its way to 924.
        if (choice >= 0 && titleState == kPrompt) {
          titleState = kPromptDecided;
          titleWaitTime = 0.0f;
        }
        break;
      }
      case kPromptDecided:
        if (waited(1.0f)) titleState = kCardCheck;
        break;
      case kCardCheck: {
        const s32 result = memcardExecTask(1, 2, 0);
        if (result == -1) {
          titleState = kPrompt;
          break;
        }
        if (result != 3) savedataCreate(nullptr, nullptr);
        titleSavedCursor = gamedatasaveBiosGetSavecount(nullptr) != 0 ? 1 : 0;
        titleState = kToTopMenu;
        break;
      }
      case kToTopMenu:
        floorLink(929, 0);
        titleState = TITLE_STATE_DONE;
        break;
      case kUnattended: titleState = TITLE_STATE_DONE; break;
      case TITLE_STATE_DONE: return;
      default: break;
    }
    _threadSwitch();
  }
}

void fn_8001EF78(WindowWork*) {
  titleFrameTime = title::frame_time();
  titleBlink += titleFrameTime * 0.5f;
  if (titleBlink >= 1.0f) titleBlink = 0.0f;
  if (titleState < kPromptShown || titleState == kCardCheck) return;
  titleIdleTime += titleFrameTime;
  if (KXsndGetStatus(kTitleMusic) == 0) {
    titleIdleTime = 0.0f;
    if (titleState != TITLE_STATE_DONE) titleState = kUnattended;
  }
  slide_artwork();
}

void fn_8001F1E8(WindowWork* window) {
  if (titleState <= kSecondPlaying) {
    dbgMenuSetEnable(0);
    if ((fn_800F7BC4(1) & KXinputButtonsChanged(1) & kSkipButtons) != 0) {
      titleState = kSkipped;
      titleOpeningSkipped = 1;
      soundStopSE(kOpeningSound);
      s_soundStarted = s_soundStopped = 1;
    }
    return;
  }
  dbgMenuSetEnable(1);
  const MenuKeyInfo* keys = windowGetKeyInfo();
  if (window == nullptr || keys == nullptr || window->close != 0) return;
  if ((keys->pressedKeys & (0x0800 | MENU_KEY_DECIDE)) == 0) return;
  window->close = 1;
  soundStartSE(kDecideSound);
}

void fn_8001F304(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const s16 id = sprite->itemId;
  if (id == 708) {
    winSpriteSetDisp(sprite, prompt_shown() ? 1 : 0);
    return;
  }
  if (id == 3834) {
    winSpriteSetDisp(sprite, prompt_shown() ? 1 : 0);
    const f32 k = titleState == kPromptDecided ? 4.0f : 2.0f;
    const f32 alpha = sinf(k * titleBlink * kPi) * 128.0f + 200.0f;
    sprite->color[3] = u8(alpha < 0.0f ? 0.0f : alpha > 255.0f ? 255.0f : alpha);
    return;
  }
  for (s32 v = 0; v < 4; ++v) {
    const Variant& variant = kVariants[v];
    if (id < variant.first || id >= variant.first + variant.count) continue;
    const bool shown = v == titleVariant;
    winSpriteSetDisp(sprite, shown ? 1 : 0);
    if (shown) {
      const s32 base = s16(doredo::load_be16(&titleArtworkX[id - kFirstArtwork]));
      sprite->x = s16(base + s32(titleMenuWork.offset[variant.slide[id - variant.first]]));
    }
    return;
  }
  if (titleShowOthers == 0) winSpriteSetDisp(sprite, 0);
}

}  // extern "C"

// The title's artwork items, the prompt among them, name the artwork drawing: what it does
// is chosen by the item's id.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "708 3834-3853", fn_8001F304);

// Whether the title keeps its other items shown is the one byte its artwork drawing loads.
VASK_DATA_PLAIN(titleShowOthers, 0, 1);
VASK_DATA_AT_CODE(titleShowOthers, fn_8001F304, "byte", 0);

// The artwork's base x values, big-endian as the drawing reads them, lie at the first data
// address the artwork drawing forms: the layout's base x comes before the slide it adds.
VASK_DATA_PLAIN(titleArtworkX, 0, 38);
VASK_DATA_AT_CODE(titleArtworkX, fn_8001F304, "address", 1);
// The continue screen's model place is read only by the top menu's continue step, a state
// of its run whose other states form their own addresses in an order nothing gives.
VASK_DATA_NOT_PLACED(
    titleModelPlace,
    "the two values of the title layout the continue step sets the hero model up with: step 2 failed: read only in a state of the top menu's run which has no console address; step 3 failed: what is known of the console's game does not give that state's place among the run's calls or a shape of its own");
