// Mail arrival: the hero's steps, a script or the debug menu send mail into the mailbox,
// and the arrival scene plays the mailbox's receive tune with the music paused, blinks the
// notice in the corner of the screen and rumbles the pad for the first seconds. The menu
// daemon draws the notice every frame; the scene ends once its 600 frames have passed and
// the tune has finished.
#include <string.h>

#include "field/hero_move.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_math.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_sprite.h"
#include "kx/kx_texture.h"
#include "records/mail_memo.h"
#include "records/savedata.h"

namespace {

constexpr u32 kTuneBytes = 0x10000;
constexpr u32 kTuneResource = 1032;
constexpr u32 kNoticePicture = 0x0C881200;
constexpr s32 kSceneFrames = 600;
constexpr s32 kRumbleFrames = 180;
constexpr u32 kSoundPlaying = 2;

struct ReceiveWork {
  s32 receiving;
  s32 frame;
  s32 tune;  // the playing tune's sound id, 0 when none
  s32 music;  // the paused music to resume
};

ReceiveWork s_receive;

bool tune_playing() { return s_receive.tune != 0 && KXsndGetStatus(u32(s_receive.tune)) == kSoundPlaying; }

// Tests every mail with one draw of the step (-1: the send rate holds none back) and adds
// those that pass; 1 when any was added.
bool send_all(f32 step) {
  bool added = false;
  const u32 mails = mailGetNbMailData();
  for (u32 mail = 0; mail < mails; ++mail) {
    if (chkMailSend(s32(mail), step) && mailAddMailbox(s32(mail))) added = true;
  }
  return added;
}

void cbStep(u32) {
  if (send_all(KXrandf())) mailMainReceiveStart();
}

void draw_notice() {
  auto* picture = static_cast<KXtextureHandle*>(KXresFindById(kNoticePicture));
  if (picture == nullptr) return;
  const f32 x = 21.0f;
  const f32 y = 37.0f;
  const f32 w = f32(KXtextureGetXsize(picture));
  const f32 h = f32(KXtextureGetYsize(picture));
  fn_800D9ED8(1);
  gfxSetFlags(3);
  gfxClearFlags(4);
  spriteSetEnv();
  gfxSetBlendMode(1, 6, 7);
  gfxSetZMode(0, 1, 0);
  gfxSetCullMode(0);
  gfxSetPrimitive(4);
  gfxLoadTexture(0, picture);
  gfxBegin(4);
  const f32 corners[4][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x, y + h, 0, 1}, {x + w, y + h, 1, 1}};
  for (const auto& c : corners) {
    gfxVtxPos(c[0], c[1], 0.0f);
    gfxVtxColor4u8(0, 255, 255, 255, 255);
    gfxVtxTexCoord(0, c[2], c[3]);
  }
  gfxEnd();
  fn_800D9ED8(0);
}

}  // namespace

extern "C" {

void mailMainInit(void) {
  // Every new or loaded game initialises the mailbox; one callback is enough however often
  // that happens before the hero movement is reset.
  bool registered = false;
  for (const HeroMoveStepCallback& slot : HeroMove.stepCallback) registered = registered || slot.function == cbStep;
  if (!registered && heroMoveAddStepCallback(cbStep, 0) < 0) KXlogWrite("[mail] no free step callback slot\n");
  memset(&s_receive, 0, sizeof s_receive);
}

void mailMainSendAllMail(void) {
  if (send_all(-1.0f)) mailMainReceiveStart();
}

void mailMainSendByScrpt(s32 mail) {
  if (mailChkReceiveMail(mail)) return;
  if (mailAddMailbox(mail)) mailMainReceiveStart();
}

void mailMainReceiveStart(void) {
  if (s_receive.receiving != 0) return;
  const u32 tune = mailGetEntryField0(mailGetCurrentIndex());
  if (tune != 0) {
    s_receive.music = s32(soundPauseMusic());
    void* buffer = KXresAllocResourceAlign(kTuneBytes, 32, 0, kTuneResource, nullptr);
    if (buffer != nullptr) {
      fn_801654E0(tune, buffer, kTuneBytes);
      soundAttachWork(tune, 0, kTuneResource);
      soundStart(tune, 0, 255, 0);
      s_receive.tune = s32(tune);
    } else {
      // Without the tune the notice still blinks; the music comes back when the scene ends.
      KXlogWrite("[mail] no room for the receive tune %d\n", s32(tune));
    }
  }
  s_receive.receiving = 1;
  s_receive.frame = 0;
}

void mailMainReceiveTerminate(void) {
  s_receive.frame = kSceneFrames;
  if (tune_playing()) soundStop(u32(s_receive.tune), 0);
}

void fn_801D2404(void) {
  if (s_receive.receiving == 0) return;
  if (s_receive.frame < kSceneFrames && s_receive.frame % 60 < 30) {
    draw_notice();
    if (s_receive.frame < kRumbleFrames && gamedatasaveBiosGetOptionNoVibration(nullptr) == 0) {
      KXinputMotorStart(1, 0, 255, 30, 0);
    }
  }
  s_receive.frame += s32(KXgetFrameStep());
  if (!tune_playing()) {
    if (s_receive.tune != 0) {
      fn_800F9210(0, kTuneResource);
      soundKill(u32(s_receive.tune));
      s_receive.tune = 0;
    }
    if (s_receive.music != 0 && s_receive.music != -1) soundResumeMusic(u32(s_receive.music));
    s_receive.music = 0;
    if (s_receive.frame >= kSceneFrames) s_receive.receiving = 0;
  }
}

}  // extern "C"
