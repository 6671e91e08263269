// The flat interface through which the game reaches the synth and the sequencer. Each
// call takes the engine lock around its work.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

extern "C" {

// Passes the game's requests on to the synth, the sequencer and the hardware layer, holding
// salHw->disableIrq until the work is done. Ids go through unchanged, and SND_ID_ERROR reports
// failure. The host's optional notes in salNotes are called outside the lock. sndFXCheck,
// sndSeqGetValid and the message callback setter do not take it at all.
SND_VOICEID sndFXStartEx(SND_FXID fid, u8 vol, u8 pan, u8 studio) {
  salHw->disableIrq();
  const u32 itd = synthITDDefault[studio & 7].sfx;
  const SND_VOICEID vid = synthFXStart(fid, vol, pan, studio, itd);
  salHw->enableIrq();
  if (vid == SND_ID_ERROR) {
    // The second argument tells the host whether the effect exists in the loaded data, separating
    // an unknown id from a start that failed for another reason.
    if (salNotes.fxFail != nullptr) salNotes.fxFail(fid, dataGetFX(fid) != nullptr);
  }
  // This note follows a failed start as well, with SND_ID_ERROR as the voice id.
  if (salNotes.fxStart != nullptr) salNotes.fxStart(fid, vol, pan, studio, vid);
  return vid;
}

BOOL sndFXCtrl(SND_VOICEID vid, u8 ctrl, u8 value) {
  salHw->disableIrq();
  const BOOL r = synthFXSetCtrl(vid, ctrl, value);
  salHw->enableIrq();
  return r;
}

BOOL sndFXKeyOff(SND_VOICEID vid) {
  salHw->disableIrq();
  const BOOL r = synthSendKeyOff(vid);
  salHw->enableIrq();
  return r;
}

SND_VOICEID sndFXCheck(SND_VOICEID vid) { return vidGetInternalId(vid) != 0xFFFFFFFFu ? vid : SND_ID_ERROR; }

void sndSetReceiveMessageCallback(SND_MESSAGE_CALLBACK callback) { synthMessageCallback = callback; }

void sndVolume(u8 volume, u16 time, u8 volgroup) {
  if (salNotes.volume != nullptr) salNotes.volume("group", volume, time, volgroup, 0);
  salHw->disableIrq();
  synthVolume(volume, time, volgroup, 0, 0xFFFFFFFFu);
  salHw->enableIrq();
}

void sndMasterVolume(u8 volume, u16 time, u8 music, u8 fx) {
  if (salNotes.volume != nullptr) salNotes.volume("master", volume, time, music, fx);
  salHw->disableIrq();
  // Volume groups 21 and 22 address music and effects as a whole.
  if (music) synthVolume(volume, time, 21, 0, 0xFFFFFFFFu);
  if (fx) synthVolume(volume, time, 22, 0, 0xFFFFFFFFu);
  salHw->enableIrq();
}

void sndOutputMode(u32 output) {
  if (salNotes.outputMode != nullptr) salNotes.outputMode(output);
  u32 flags = synthFlags;
  switch (output) {
    case 0:
      // At most one of the two low flag bits is set: output 0 sets bit 0, output 2 sets bit 1 and
      // output 1 clears both. Unknown outputs leave the flags alone.
      flags = (flags | 1) & ~2u;
      salHw->disableHRTF();
      break;
    case 1:
      flags &= ~3u;
      salHw->disableHRTF();
      break;
    case 2:
      flags = (flags | 2) & ~1u;
      salHw->disableHRTF();
      break;
    default: return;
  }
  if (flags == synthFlags) return;
  salHw->disableIrq();
  synthFlags = flags;
  // Voices are marked so that their panning is worked out again; streams keep their own pan values
  // and are updated by the call below.
  for (u32 i = 0; i < synthInfo.voiceNum; ++i) synthVoice[i].cFlags |= SYNTH_FLAG_PANCHANGED;
  streamOutputModeChanged();
  salHw->enableIrq();
}

void sndSetAuxProcessingCallbacks(u8 studio, SND_AUX_CALLBACK auxA, void* userA, u8 midiA, SND_SEQID seqIDA,
                                  SND_AUX_CALLBACK auxB, void* userB, u8 midiB, SND_SEQID seqIDB) {
  salHw->disableIrq();
  if (auxA != nullptr) {
    // A MIDI channel of 0xFF means that no controllers drive the effect, so no sequence is looked
    // up and the set becomes 0xFF too.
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
  // Done under the same lock as the synth's own records, so both sides change together.
  salHw->setAUXProcessingCallbacks(studio, auxA, userA, auxB, userB);
  salHw->enableIrq();
}

BOOL sndSeqGetValid(SND_SEQID seqId) { return seqGetPrivateId(seqId) != 0xFFFFFFFFu; }

void sndSeqStop(SND_SEQID seqId) {
  salHw->disableIrq();
  // The sequence is paused, and sndSeqContinue takes the same id to go on.
  seqPause(seqId);
  salHw->enableIrq();
}

void sndSeqSpeed(SND_SEQID seqId, u16 speed) {
  salHw->disableIrq();
  seqSpeed(seqId, speed);
  salHw->enableIrq();
}

void sndSeqContinue(SND_SEQID seqId) {
  salHw->disableIrq();
  seqContinue(seqId);
  salHw->enableIrq();
}

void sndSeqMute(SND_SEQID seqId, u32 mask1, u32 mask2) {
  salHw->disableIrq();
  seqMute(seqId, mask1, mask2);
  salHw->enableIrq();
}

void sndSeqVolume(u8 volume, u16 time, SND_SEQID seqId, u8 mode) {
  salHw->disableIrq();
  seqVolume(volume, time, seqId, mode);
  salHw->enableIrq();
}

}  // extern "C"
