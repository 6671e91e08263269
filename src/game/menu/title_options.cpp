// The options screen of the top menu: stereo or mono and vibration on or off, kept in the
// sound layer and the save header; a cancel puts both back, and a changed vibration
// setting offers to save when a card has been used in this run.
#include <math.h>

#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_sub.h"
#include "menu/title_menu.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "records/savedata.h"
#include "records/card_task.h"
#include "title_internal.h"
#include "vask/bridge/hooks.h"

extern "C" {

// Runs the screen as a blocking call that shares titleOptionWork with per-frame callbacks.
// titleNewContinueSelect resets the work and waits on menu 123; meanwhile fn_80020618 moves the
// row, applies each change at once and computes the icon's angle. The sprite callbacks only read
// that state and the live settings. Since changes take effect immediately, the run keeps the old
// values for a cancel.
TitleOptionWork titleOptionWork;
// Offsets from the item's position, x then y: entry 0 is stereo, 1 mono, 2 vibration on, 3
// vibration off.
s16 titleOptionMarks[4][2];

}  // extern "C"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kWobble = 0.20943952f;  // 12 degrees
constexpr u32 kOptionsMenu = 123;
constexpr u32 kOptionsFrame = 128;
constexpr s32 kStereo = 1;
constexpr s32 kMono = 0;

// The stored option is inverted: 0 means vibration is on.
bool vibration_on() { return gamedatasaveBiosGetOptionNoVibration(nullptr) == 0; }

// The marked row swings between scale 1.0 and 1.2: pulse 0.25 gives 1.2 and 0.75 gives 1.0. With
// row at -1 no row matches, so each gets 1.0.
void pulse_row(WinSprite* sprite, s32 row) {
  if (sprite == nullptr) return;
  const bool marked = titleOptionWork.row == row;
  const f32 scale = marked ? 1.1f + 0.1f * sinf(2.0f * kPi * titleOptionWork.pulse) : 1.0f;
  sprite->scaleX = scale;
  sprite->scaleY = scale;
}

}  // namespace

extern "C" {

void titleNewContinueSelect(void) {
  TitleOptionWork& o = titleOptionWork;
  while (winSeqCheckMove(170) != 0) _threadSwitch();
  titleHelpIndex = 0;
  o = TitleOptionWork{};
  o.frequency = 3.0f;
  o.amplitude = kWobble;

  // Both values must be read before menu 123 opens, because its tick overwrites the settings as
  // keys arrive.
  const s32 sound = s32(KXsndGetOutputMode());
  const u8 noVibration = gamedatasaveBiosGetOptionNoVibration(nullptr);
  if (VaskHook_OptionsScreen != nullptr) VaskHook_OptionsScreen(0);
  menuOpen(127, 0);
  menuOpen(kOptionsFrame, 0);
  for (u32 id : {124u, 125u, 126u}) {
    u32 cursor = 0;
    menuOpenCustom(id, kOptionsFrame, &cursor, 0x04, 0, 0);
  }
  s32 result = 0;
  // Deciding on row 0 or 1 just opens the menu again with the row kept; only row 2 or a negative
  // result, the cancel, ends the loop.
  do {
    u32 cursor = 0;
    result = s32(menuOpenCustom(kOptionsMenu, kOptionsFrame, &cursor, 0, 1, 0));
  } while (result >= 0 && o.row != 2);

  if (result < 0) {
    const bool keep = VaskHook_OptionsCancelKeeps != nullptr && VaskHook_OptionsCancelKeeps() != 0;
    if (!keep) {
      soundSetOutputMode(sound);
      gamedatasaveBiosSetOptionNoVibration(nullptr, noVibration);
    }
    if (VaskHook_OptionsScreen != nullptr) VaskHook_OptionsScreen(1);
  }
  o.row = -1;
  // Compared after the cancel has restored the old value, so a cancelled change asks nothing. A
  // change of sound mode alone does not ask either.
  if (gamedatasaveBiosGetOptionNoVibration(nullptr) != noVibration && memcardGetFlag41() != 0) {
    winMsgOpen(1, 15746, 0, 0);
    if (menuSubOpenYesNo(0, 60, 170, 1) == 0) memcardExecTask(7, 2, 0);
    winMsgClose(1);
  }
  menuCloseCustom(kOptionsFrame, 0, 1);
  if (VaskHook_OptionsScreen != nullptr) VaskHook_OptionsScreen(2);
}

void fn_80020618(WindowWork*) {
  TitleOptionWork& o = titleOptionWork;
  o.frameTime = title::frame_time();
  o.pulse += o.frameTime;
  while (o.pulse >= 1.0f) o.pulse -= 1.0f;
  // The timer wraps once a second and every second wrap flips the amplitude, so the icon swings
  // for two seconds and rests for two. Frequency 3 fits whole swings into a second, so resetting
  // the timer to 0 causes no visible jump.
  if (vibration_on()) {
    o.wobbleTimer += o.frameTime;
    if (o.wobbleTimer >= 1.0f) {
      o.wobbleTimer = 0.0f;
      ++o.wobbleCount;
      if ((o.wobbleCount & 1) == 0) {
        o.amplitude = o.wobbleToggle == 1 ? kWobble : 0.0f;
        o.wobbleToggle ^= 1;
      }
    }
  } else if (o.wobbleTimer > 0.0f) {
    o.wobbleTimer += o.frameTime;
    if (o.wobbleTimer >= 1.0f) o.wobbleTimer = 0.0f;
  }
  o.iconAngle = sinf(2.0f * kPi * o.wobbleTimer * o.frequency) * o.amplitude;

  const MenuKeyInfo* info = windowGetKeyInfo();
  const u32 keys = info != nullptr ? info->repeatKeys : 0;
  // A nonzero return means the hook has handled the keys; the animation above has already advanced
  // by then.
  if (VaskHook_OptionsKeys != nullptr && VaskHook_OptionsKeys(&o, keys) != 0) return;
  // The row stops at 0 and 2 instead of wrapping. Left and right count only on a frame without up
  // or down.
  if ((keys & MENU_KEY_DOWN) != 0) {
    if (o.row < 2) ++o.row;
  } else if ((keys & MENU_KEY_UP) != 0) {
    if (o.row > 0) --o.row;
  } else if (o.row == 0) {
    if ((keys & MENU_KEY_LEFT) != 0) soundSetOutputMode(kStereo);
    if ((keys & MENU_KEY_RIGHT) != 0) soundSetOutputMode(kMono);
  } else if (o.row == 1) {
    if ((keys & MENU_KEY_LEFT) != 0) {
      // Tested before the flag is cleared, so the motor starts only when vibration goes from off
      // to on, not on repeated presses.
      if (!vibration_on()) KXinputMotorStart(1, 0, 255, 30, 0);
      gamedatasaveBiosSetOptionNoVibration(nullptr, 0);
      o.wobbleTimer = 0.0f;
      o.wobbleCount = 0;
      o.amplitude = kWobble;
    } else if ((keys & MENU_KEY_RIGHT) != 0) {
      gamedatasaveBiosSetOptionNoVibration(nullptr, 1);
      o.amplitude = 0.0f;
    }
  }
}

VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "123", fn_80020618);

void fn_80020A4C(WindowWork*, WinSprite* sprite) { pulse_row(sprite, 0); }
void fn_800209BC(WindowWork*, WinSprite* sprite) { pulse_row(sprite, 1); }
void fn_8002092C(WindowWork*, WinSprite* sprite) { pulse_row(sprite, 2); }

void fn_80020ADC(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) winSpriteSetDisp(sprite, s32(KXsndGetOutputMode()) != kStereo ? 1 : 0);
}

void fn_80020B34(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) winSpriteSetDisp(sprite, s32(KXsndGetOutputMode()) == kStereo ? 1 : 0);
}

void fn_80020B8C(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) sprite->rotation = titleOptionWork.iconAngle;
}

// Draws one mark for each setting: mono with vibration on picks entries 1 and 2.
void menuOptionDrawSoundMode(WindowWork* window, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const int sound = s32(KXsndGetOutputMode()) == kStereo ? 0 : 1;
  const int vibration = vibration_on() ? 2 : 3;
  for (int mark : {sound, vibration}) {
    windowDrawSprite(sprite->x + titleOptionMarks[mark][0], sprite->y + titleOptionMarks[mark][1], window, 402, 0);
  }
}

}  // extern "C"

// Read by the code, placed by no declaration yet: they stay zero, and the build's report
// names them.
VASK_DATA_NOT_PLACED(
    titleOptionMarks,
    "the places of the sound mode's and the vibration's marks: step 2 failed: read only by the options item callback menuOptionDrawSoundMode whose item id is not given and which has no console address: of the options' menus 123 to 128 none is given as the one whose items it draws so no chain gives it as its one handler without an address; step 3 failed: no code is said to call it");
