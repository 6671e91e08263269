// The flat interface through which the game reaches the synth and the sequencer. Each
// call takes the engine lock around its work.
#include "kaisyn/hw.h"
#include "kaisyn/synth.h"

extern "C" {

SND_VOICEID sndFXStartEx(SND_FXID fid, u8 vol, u8 pan, u8 studio) {
  hwDisableIrq();
  const u32 itd = synthITDDefault[studio & 7].sfx;
  const SND_VOICEID vid = synthFXStart(fid, vol, pan, studio, itd);
  hwEnableIrq();
  if (vid == SND_ID_ERROR) {
    pc_kaisyn_note_fx_fail(fid, dataGetFX(fid) != nullptr);
  }
  pc_kaisyn_note_fx_start(fid, vol, pan, studio, vid);
  return vid;
}

BOOL sndFXCtrl(SND_VOICEID vid, u8 ctrl, u8 value) {
  hwDisableIrq();
  const BOOL r = synthFXSetCtrl(vid, ctrl, value);
  hwEnableIrq();
  return r;
}

BOOL sndFXKeyOff(SND_VOICEID vid) {
  hwDisableIrq();
  const BOOL r = synthSendKeyOff(vid);
  hwEnableIrq();
  return r;
}

SND_VOICEID sndFXCheck(SND_VOICEID vid) {
  return vidGetInternalId(vid) != 0xFFFFFFFFu ? vid : SND_ID_ERROR;
}

void sndSetReceiveMessageCallback(SND_MESSAGE_CALLBACK callback) { synthMessageCallback = callback; }

void sndVolume(u8 volume, u16 time, u8 volgroup) {
  pc_kaisyn_note_volume("group", volume, time, volgroup, 0);
  hwDisableIrq();
  synthVolume(volume, time, volgroup, 0, 0xFFFFFFFFu);
  hwEnableIrq();
}

void sndMasterVolume(u8 volume, u16 time, u8 music, u8 fx) {
  pc_kaisyn_note_volume("master", volume, time, music, fx);
  hwDisableIrq();
  if (music) synthVolume(volume, time, 21, 0, 0xFFFFFFFFu);
  if (fx) synthVolume(volume, time, 22, 0, 0xFFFFFFFFu);
  hwEnableIrq();
}

void sndOutputMode(u32 output) {
  pc_kaisyn_note_output_mode(output);
  u32 flags = synthFlags;
  switch (output) {
    case 0:
      flags = (flags | 1) & ~2u;
      hwDisableHRTF();
      break;
    case 1:
      flags &= ~3u;
      hwDisableHRTF();
      break;
    case 2:
      flags = (flags | 2) & ~1u;
      hwDisableHRTF();
      break;
    default:
      return;
  }
  if (flags == synthFlags) return;
  hwDisableIrq();
  synthFlags = flags;
  for (u32 i = 0; i < synthInfo.voiceNum; ++i) synthVoice[i].cFlags |= SYNTH_FLAG_PANCHANGED;
  streamOutputModeChanged();
  hwEnableIrq();
}

void sndSetAuxProcessingCallbacks(u8 studio, SND_AUX_CALLBACK auxA, void* userA, u8 midiA, SND_SEQID seqIDA,
                                  SND_AUX_CALLBACK auxB, void* userB, u8 midiB, SND_SEQID seqIDB) {
  hwDisableIrq();
  if (auxA != nullptr) {
    const u8 set = midiA != 0xFF ? (u8)seqGetPrivateId(seqIDA) : 0xFF;
    synthSetAuxCallback(studio, 0, auxA, userA, midiA, set);
  } else {
    synthSetAuxCallback(studio, 0, nullptr, nullptr, 0xFF, 0xFF);
  }
  if (auxB != nullptr) {
    const u8 set = midiB != 0xFF ? (u8)seqGetPrivateId(seqIDB) : 0xFF;
    synthSetAuxCallback(studio, 1, auxB, userB, midiB, set);
  } else {
    synthSetAuxCallback(studio, 1, nullptr, nullptr, 0xFF, 0xFF);
  }
  hwSetAUXProcessingCallbacks(studio, auxA, userA, auxB, userB);
  hwEnableIrq();
}

BOOL sndSeqGetValid(SND_SEQID seqId) { return seqGetPrivateId(seqId) != 0xFFFFFFFFu; }

void sndSeqStop(SND_SEQID seqId) {
  hwDisableIrq();
  seqPause(seqId);
  hwEnableIrq();
}

void sndSeqSpeed(SND_SEQID seqId, u16 speed) {
  hwDisableIrq();
  seqSpeed(seqId, speed);
  hwEnableIrq();
}

void sndSeqContinue(SND_SEQID seqId) {
  hwDisableIrq();
  seqContinue(seqId);
  hwEnableIrq();
}

void sndSeqMute(SND_SEQID seqId, u32 mask1, u32 mask2) {
  hwDisableIrq();
  seqMute(seqId, mask1, mask2);
  hwEnableIrq();
}

void sndSeqVolume(u8 volume, u16 time, SND_SEQID seqId, u8 mode) {
  hwDisableIrq();
  seqVolume(volume, time, seqId, mode);
  hwEnableIrq();
}

}  // extern "C"
