// MIDI controller store and the controller inputs that drive each voice and the studios'
// aux effect parameters.
#include "kaisyn/synth.h"

#include <string.h>

extern "C" {

// Keeps seven-bit controller values per channel and combines them into 14-bit inputs for voices
// and studio aux parameters. A write through inpSetMidiCtrl stores the value and marks the voices
// on that channel dirty. The inpGet functions of a voice recompute an input from its list of up to
// four scaled sources when its dirty bit is set, and otherwise return the cached oldValue. Set
// 0xFF selects the effect records, other sets the song channels. inpInit has to run with a null
// voice for the aux lists and once for a voice before its inputs are read.
static u8 midi_ctrl[8][16][134];
static u8 fx_ctrl[64][134];
static u8 midi_lastNote[8][16];
static u8 fx_lastNote[64];
static CHANNEL_DEFAULTS inpChannelDefaults[8][16];
static CHANNEL_DEFAULTS inpFXChannelDefaults[64];
// One word per song channel: bits 0 to 3 belong to the aux A inputs and bits 4 to 7 to aux B, so
// 0xFF asks for all eight to be recomputed.
static u32 inpGlobalMIDIDirtyFlags[8][16];
static CTRL_DEST inpAuxA[8][4];
static CTRL_DEST inpAuxB[8][4];

static u8 inpColdMIDIDefaults[134];
// An entry of 0xFF means that a warm reset leaves the stored value as it is. Stored values are
// masked to seven bits, so the marker cannot clash with a real one.
static u8 inpWarmMIDIDefaults[134];

static void init_defaults(void) {
  static bool made = false;
  if (made) return;
  memset(inpColdMIDIDefaults, 0, sizeof(inpColdMIDIDefaults));
  inpColdMIDIDefaults[7] = 127;
  inpColdMIDIDefaults[10] = 64;
  inpColdMIDIDefaults[11] = 127;
  // 127 in controllers 100 and 101 is the MIDI null parameter, so after a cold reset data entry
  // leaves the bend range alone until parameter 0 is selected.
  for (int i = 98; i <= 101; ++i) inpColdMIDIDefaults[i] = 127;
  // 64 in the high half with 0 in the low half reads back as 64 << 7 = 8192, the centre of the
  // 14-bit range.
  inpColdMIDIDefaults[128] = 64;
  inpColdMIDIDefaults[132] = 64;
  memset(inpWarmMIDIDefaults, 0xFF, sizeof(inpWarmMIDIDefaults));
  inpWarmMIDIDefaults[1] = 0;
  inpWarmMIDIDefaults[11] = 127;
  inpWarmMIDIDefaults[33] = 0;
  inpWarmMIDIDefaults[43] = 127;
  for (int i = 64; i <= 67; ++i) inpWarmMIDIDefaults[i] = 0;
  inpWarmMIDIDefaults[69] = 0;
  inpWarmMIDIDefaults[128] = 64;
  made = true;
}

// The 134 stored values of a channel: a song's set and channel, or an effect voice's own
// record. Numbers beyond the stores count as no channel.
static u8* channel_values(u8 channel, u8 set) {
  if (channel == 0xFF) return nullptr;
  if (set == 0xFF) return channel < 64 ? fx_ctrl[channel] : nullptr;
  if (set >= 8 || channel >= 16) return nullptr;
  return midi_ctrl[set][channel];
}

static CHANNEL_DEFAULTS* channel_defaults(u8 channel, u8 set) {
  if (set == 0xFF) return channel < 64 ? &inpFXChannelDefaults[channel] : nullptr;
  if (set >= 8 || channel >= 16) return nullptr;
  return &inpChannelDefaults[set][channel];
}

// Each voice carries its own copy of the range, so besides the channel default the voices already
// bound to the channel are updated, and sounding notes follow at once.
static void set_pb_range(u8 set, u8 channel, u32 range) {
  CHANNEL_DEFAULTS* d = channel_defaults(channel, set);
  if (d == nullptr) return;
  d->pbRange = (u8)range;
  for (u32 i = 0; i < synthInfo.voiceNum; ++i) {
    SYNTH_VOICE* sv = &synthVoice[i];
    if (sv->midiSet == set && sv->midi == channel) {
      sv->pbLowerKeyRange = (u8)range;
      sv->pbUpperKeyRange = (u8)range;
    }
  }
}

// Only the pitch-bend range (registered parameter 0) is followed.
static bool rpn_is_pitchbend(const u8* v) { return v[100] == 0 && v[101] == 0; }

static void inpSetRPNHi(u8 set, u8 channel, u8 value) {
  const u8* v = channel_values(channel, set);
  if (v == nullptr || !rpn_is_pitchbend(v)) return;
  // Data entry is limited to 24, so a value of 30 sets a range of 24.
  set_pb_range(set, channel, value > 24 ? 24 : value);
}

static void inpSetRPNInc(u8 set, u8 channel) {
  const u8* v = channel_values(channel, set);
  CHANNEL_DEFAULTS* d = channel_defaults(channel, set);
  if (v == nullptr || d == nullptr || !rpn_is_pitchbend(v)) return;
  set_pb_range(set, channel, d->pbRange >= 24 ? 24 : d->pbRange + 1);
}

static void inpSetRPNDec(u8 set, u8 channel) {
  const u8* v = channel_values(channel, set);
  CHANNEL_DEFAULTS* d = channel_defaults(channel, set);
  if (v == nullptr || d == nullptr || !rpn_is_pitchbend(v)) return;
  // The test for 0 is needed because the range is narrowed to eight bits, where 0 - 1 would turn
  // into 255.
  set_pb_range(set, channel, d->pbRange == 0 ? 0 : d->pbRange - 1);
}

void inpSetMidiCtrl(u8 ctrl, u8 channel, u8 set, u8 value) {
  u8* v = channel_values(channel, set);
  if (v == nullptr || ctrl >= 134) return;
  if (ctrl == 96) {
    inpSetRPNDec(set, channel);
  } else if (ctrl == 97) {
    inpSetRPNInc(set, channel);
  } else if (ctrl == 6) {
    inpSetRPNHi(set, channel, value);
  }
  // The mask keeps the two halves of a 14-bit pair from overlapping when inpGetMidiCtrl joins
  // them.
  v[ctrl] = value & 0x7F;
  for (u32 i = 0; i < synthInfo.voiceNum; ++i) {
    SYNTH_VOICE* sv = &synthVoice[i];
    if (sv->midiSet == set && sv->midi == channel) {
      // Any input's source list may name this controller, so all inputs are marked rather than
      // one. The key state is updated after the store so that it works with the new value.
      sv->midiDirtyFlags = SYNTH_DIRTY_ALL;
      synthKeyStateUpdate(sv);
    }
  }
  // Effect records have no global flags; get_aux recomputes on every call for them.
  if (set != 0xFF) {
    inpGlobalMIDIDirtyFlags[set][channel] = 0xFF;
  }
}

// Splits a 14-bit value into two seven-bit writes. Either number of a pair selects both: 7 and 39
// each write controllers 7 and 39, and 8256 is stored as 64 and 64.
void inpSetMidiCtrl14(u8 ctrl, u8 channel, u8 set, u16 value) {
  if (channel == 0xFF) return;
  if (ctrl < 64) {
    inpSetMidiCtrl(ctrl & 0x1F, channel, set, (u8)(value >> 7));
    inpSetMidiCtrl((ctrl & 0x1F) + 32, channel, set, value & 0x7F);
  } else if (ctrl == 128 || ctrl == 129) {
    inpSetMidiCtrl(128, channel, set, (u8)(value >> 7));
    inpSetMidiCtrl(129, channel, set, value & 0x7F);
  } else if (ctrl == 132 || ctrl == 133) {
    inpSetMidiCtrl(132, channel, set, (u8)(value >> 7));
    inpSetMidiCtrl(133, channel, set, value & 0x7F);
  } else {
    // Controllers without a partner keep the upper seven bits only; the lower seven are dropped.
    inpSetMidiCtrl(ctrl, channel, set, (u8)(value >> 7));
  }
}

u16 inpGetMidiCtrl(u8 ctrl, u8 channel, u8 set) {
  const u8* v = channel_values(channel, set);
  if (v == nullptr) return 0;
  if (ctrl < 64) return (u16)((v[ctrl & 0x1F] << 7) | v[(ctrl & 0x1F) + 32]);
  // Controllers 64 to 69 act as switches: a stored 63 reads as 0 and a stored 64 as 0x3FFF.
  if (ctrl < 70) return v[ctrl] < 64 ? 0 : 0x3FFF;
  // The increment, decrement and parameter-select numbers are commands rather than levels, so they
  // read as 0 as inputs.
  if (ctrl >= 96 && ctrl <= 101) return 0;
  if (ctrl == 128 || ctrl == 129) return (u16)((v[128] << 7) | v[129]);
  if (ctrl == 132 || ctrl == 133) return (u16)((v[132] << 7) | v[133]);
  if (ctrl >= 134) return 0;
  // A single seven-bit value fills the upper half, so 100 reads as 12800 and the largest result is
  // 16256.
  return (u16)(v[ctrl] << 7);
}

// Writes straight into the store without marking voices or aux inputs dirty, so cached inputs stay
// until something else marks them. The last note becomes 0xFF, which stands for none.
void inpResetMidiCtrl(u8 ch, u8 set, u32 coldReset) {
  init_defaults();
  u8* v = channel_values(ch, set);
  if (v == nullptr) return;
  if (coldReset) {
    memcpy(v, inpColdMIDIDefaults, 134);
  } else {
    for (int i = 0; i < 134; ++i) {
      if (inpWarmMIDIDefaults[i] != 0xFF) v[i] = inpWarmMIDIDefaults[i];
    }
  }
  inpSetMidiLastNote(ch, set, 0xFF);
}

CHANNEL_DEFAULTS* inpGetChannelDefaults(u8 midi, u8 midiSet) {
  // Stands in for channels outside the stores, so callers never get null. It is one shared record,
  // and a write through it would show up for every later unknown channel.
  static CHANNEL_DEFAULTS none = {2};
  CHANNEL_DEFAULTS* d = channel_defaults(midi, midiSet);
  return d != nullptr ? d : &none;
}

void inpResetChannelDefaults(u8 midi, u8 midiSet) {
  CHANNEL_DEFAULTS* d = channel_defaults(midi, midiSet);
  if (d != nullptr) d->pbRange = 2;
}

// Maps the macros' numbers 128 to 136 to the numbers used here, for example 130 to 160 (first LFO)
// and 135 to 163 (note volume). Translate a number once only: 129 becomes 130, which a second pass
// would turn into 160.
u8 inpTranslateExCtrl(u8 ctrl) {
  static const u8 map[9] = {128, 130, 160, 161, 131, 132, 162, 163, 164};
  if (ctrl >= 128 && ctrl <= 136) return map[ctrl - 128];
  return ctrl;
}

void inpAddCtrl(CTRL_DEST* dest, u8 ctrl, s32 scale, u8 comb, u32 isVar) {
  // Combine mode 0 starts the list afresh, so the first source of a new list replaces the defaults
  // set by inpInit.
  if (comb == 0) {
    dest->numSource = 0;
  }
  // A list holds four sources; a fifth is dropped without notice.
  if (dest->numSource >= 4) {
    return;
  }
  CTRL_SOURCE* s = &dest->source[dest->numSource++];
  s->midiCtrl = isVar ? ctrl : inpTranslateExCtrl(ctrl);
  // Bit 0x10 marks a voice variable instead of a controller, while the low four bits keep the
  // combine mode.
  s->combine = (u8)(comb | (isVar ? 0x10 : 0));
  s->pad = 0;
  s->scale = scale;
}

// Default sources name controllers directly, not through the macros' numbering.
static void set_source(CTRL_DEST* d, u8 ctrl) {
  d->numSource = 1;
  d->source[0].midiCtrl = ctrl;
  d->source[0].combine = 0;
  d->source[0].pad = 0;
  // The scale is 16.16 fixed point, so 0x10000 passes the controller through unchanged.
  d->source[0].scale = 0x10000;
}

// With a null voice this clears the studios' aux lists and marks their inputs dirty; with a voice
// it installs that voice's default sources.
void inpInit(SYNTH_VOICE* svoice) {
  if (svoice == nullptr) {
    for (int s = 0; s < 8; ++s) {
      for (int i = 0; i < 4; ++i) {
        inpAuxA[s][i].numSource = 0;
        inpAuxA[s][i].oldValue = 0;
        inpAuxB[s][i].numSource = 0;
        inpAuxB[s][i].oldValue = 0;
      }
    }
    for (int s = 0; s < 8; ++s)
      for (int c = 0; c < 16; ++c) inpGlobalMIDIDirtyFlags[s][c] = 0xFF;
    return;
  }
  set_source(&svoice->inpVolume, 7);
  // Volume is controller 7 multiplied by controller 11 (combine mode 2). With both at 127 the
  // result is 16256 * 16256 >> 14 = 16129.
  svoice->inpVolume.source[1] = svoice->inpVolume.source[0];
  svoice->inpVolume.source[1].midiCtrl = 11;
  svoice->inpVolume.source[1].combine = 2;
  svoice->inpVolume.numSource = 2;
  set_source(&svoice->inpPanning, 10);
  set_source(&svoice->inpSurroundPanning, 131);
  set_source(&svoice->inpPitchBend, 128);
  set_source(&svoice->inpModulation, 1);
  set_source(&svoice->inpDoppler, 132);
  set_source(&svoice->inpPedal, 64);
  set_source(&svoice->inpPortamento, 65);
  set_source(&svoice->inpReverb, 91);
  set_source(&svoice->inpPostAuxB, 93);
  // An empty list evaluates to 0, so these inputs stay at 0 until inpAddCtrl gives them a source.
  svoice->inpPreAuxA.numSource = 0;
  svoice->inpPreAuxB.numSource = 0;
  svoice->inpTremolo.numSource = 0;
  // The cached oldValue fields are not set here, so each input has to be computed on its first
  // read.
  svoice->midiDirtyFlags = SYNTH_DIRTY_ALL;
  svoice->lfoUsedByInput[0] = 0;
  svoice->lfoUsedByInput[1] = 0;
  svoice->timeUsedByInput = 0;
}

// Runs through the sources in order and accumulates a 14-bit result in v. The flag centred tells
// whether v currently means a signed amount around 8192 or a plain level from 0, which decides how
// the next source is combined. Without a voice, as for aux inputs, sources that depend on one
// contribute 0.
static u16 _GetInputValue(SYNTH_VOICE* svoice, CTRL_DEST* dest, u8 midi, u8 midiSet) {
  s32 v = 0;
  bool centred = false;
  for (u32 i = 0; i < dest->numSource && i < 4; ++i) {
    const CTRL_SOURCE* src = &dest->source[i];
    const u8 ctrl = src->midiCtrl;
    s32 x;
    bool sgn;
    if (src->combine & 0x10) {
      x = svoice != nullptr ? varGet(svoice, 0, ctrl) : 0;
      sgn = true;
    } else if (ctrl == 1 || ctrl == 10 || ctrl == 128 || ctrl == 131) {
      // These controllers are bipolar: a stored centre of 8192 becomes 0, and the ends become
      // -8192 and 8191.
      x = (s32)inpGetMidiCtrl(ctrl, midi, midiSet) - 8192;
      sgn = true;
    } else if (ctrl == 160 || ctrl == 161) {
      x = 0;
      if (svoice != nullptr) {
        x = svoice->lfo[ctrl - 160].value * 2;
        // Notes that an input depends on this LFO, whose value moves without any controller write
        // to mark the voice dirty.
        svoice->lfoUsedByInput[ctrl - 160] = 1;
      }
      sgn = true;
    } else if (ctrl == 162) {
      // Puts the seven-bit note into the upper half of the range, so note 60 gives 7680.
      x = svoice != nullptr ? svoice->orgNote << 7 : 0;
      sgn = false;
    } else if (ctrl == 163) {
      x = svoice != nullptr ? (s32)(svoice->orgVolume >> 9) : 0;
      sgn = false;
    } else if (ctrl == 164) {
      x = 0;
      if (svoice != nullptr) {
        const u64 t = (synthRealTime - svoice->macStartTime) >> 8;
        // The time since the macro started rises to 0x3FFF and stays there instead of wrapping.
        x = t > 0x3FFF ? 0x3FFF : (s32)t;
        svoice->timeUsedByInput = 1;
      }
      sgn = false;
    } else {
      x = inpGetMidiCtrl(ctrl, midi, midiSet);
      sgn = false;
    }

    // Halving the scale first and shifting by 15 instead of 16 keeps the product within 32 bits at
    // a scale of 1.0. A scale of 0x8000 turns 8192 into 4096. The product is formed unsigned and
    // then read as signed, so negative sources keep their sign.
    s32 y = (s32)((u32)(src->scale >> 1) * (u32)x) >> 15;
    if (sgn) {
      if (y < -8192) y = -8192;
      if (y > 8191) y = 8191;
    } else if (y > 0x3FFF) {
      y = 0x3FFF;
    }

    switch (src->combine & 0xF) {
      // Mode 0 discards what was accumulated and lets this source decide whether v is centred.
      case 0:
        if (sgn) {
          v = y + 8192;
          centred = true;
        } else {
          v = y;
          centred = false;
        }
        break;
      // Mode 1 adds. A centred v keeps its offset, so 8192 plus 1000 gives 9192, and the sum is
      // held within the signed range.
      case 1: {
        const s32 t = v + y;
        if (centred) {
          v = (t - 8192 < -8192) ? 0 : ((t - 8192 > 8191 ? 8191 : t - 8192) + 8192);
        } else if (sgn) {
          v = t > 0x3FFF ? 0x3FFF : (t < 0 ? 0 : t);
        } else {
          v = (u32)t < 0x4000 ? t : 0x3FFF;
        }
        break;
      }
      // Mode 2 multiplies. A signed factor counts 8192 as 1.0 and an unsigned one 16384, hence the
      // shifts by 13 and 14. A centred 12288 (4096 above centre) times an unsigned 8192 gives 2048
      // above centre, or 10240.
      case 2:
        if (centred) {
          const s32 p = (v - 8192) * y;
          if (sgn) {
            v = p < -0x4000000 ? 0 : (((p >> 13) > 8191 ? 8191 : (p >> 13)) + 8192);
          } else {
            v = p < -0x8000000 ? 0 : (((p >> 14) > 8191 ? 8191 : (p >> 14)) + 8192);
          }
        } else if (sgn) {
          const u32 r = ((u32)v * (u32)y) >> 13;
          v = (r > 8191 ? 8191 : (s32)r) + 8192;
          centred = true;
        } else {
          const u32 r = ((u32)v * (u32)y) >> 14;
          v = r > 0x3FFF ? 0x3FFF : (s32)r;
        }
        break;
      // Mode 3 subtracts and stops at the bottom: an uncentred 5000 less 6000 gives 0.
      case 3:
        if (centred) {
          const s32 t = (v - 8192) - y;
          v = t < -8192 ? 0 : ((t > 8191 ? 8191 : t) + 8192);
        } else {
          const s32 t = v - y;
          if (t >= 0x4000) {
            v = 0x3FFF;
            centred = false;
          } else {
            v = t < 0 ? 0 : t;
          }
        }
        break;
      default: break;
    }
  }
  // The result is cached for the getters, which return it while their dirty bit is clear.
  dest->oldValue = (u16)v;
  return (u16)v;
}

static u16 get_input(SYNTH_VOICE* svoice, CTRL_DEST* dest, u32 bit) {
  if (!(svoice->midiDirtyFlags & bit)) {
    return dest->oldValue;
  }
  // Clears this input's bit alone, so the voice's other inputs are still recomputed on their own
  // next read.
  svoice->midiDirtyFlags &= ~bit;
  return _GetInputValue(svoice, dest, svoice->midi, svoice->midiSet);
}

u16 inpGetVolume(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpVolume, SYNTH_DIRTY_VOLUME); }
u16 inpGetPanning(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpPanning, SYNTH_DIRTY_PANNING); }
u16 inpGetSurroundPanning(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpSurroundPanning, SYNTH_DIRTY_SPANNING); }
u16 inpGetPitchBend(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpPitchBend, SYNTH_DIRTY_PITCHBEND); }
u16 inpGetDoppler(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpDoppler, SYNTH_DIRTY_DOPPLER); }
u16 inpGetModulation(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpModulation, SYNTH_DIRTY_MODULATION); }
u16 inpGetPedal(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpPedal, SYNTH_DIRTY_PEDAL); }
u16 inpGetPreAuxA(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpPreAuxA, SYNTH_DIRTY_PREAUXA); }
u16 inpGetReverb(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpReverb, SYNTH_DIRTY_REVERB); }
u16 inpGetPreAuxB(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpPreAuxB, SYNTH_DIRTY_PREAUXB); }
u16 inpGetPostAuxB(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpPostAuxB, SYNTH_DIRTY_POSTAUXB); }
u16 inpGetTremolo(SYNTH_VOICE* sv) { return get_input(sv, &sv->inpTremolo, SYNTH_DIRTY_TREMOLO); }

CTRL_DEST* inpGetAuxDest(u8 studio, u8 bus, u8 index) {
  if (studio >= 8 || index >= 4) return nullptr;
  return bus == 0 ? &inpAuxA[studio][index] : &inpAuxB[studio][index];
}

static u16 get_aux(CTRL_DEST* dest, u32 mask, u8 midi, u8 midiSet) {
  if (midiSet < 8 && midi < 16) {
    u32* dirty = &inpGlobalMIDIDirtyFlags[midiSet][midi];
    if (!(*dirty & mask)) {
      return dest->oldValue;
    }
    *dirty &= ~mask;
  }
  // Channels outside the song sets have no dirty word and get here on every call.
  return _GetInputValue(nullptr, dest, midi, midiSet);
}

u16 inpGetAuxA(u8 studio, u8 index, u8 midi, u8 midiSet) {
  if (studio >= 8 || index >= 4) return 0;
  // Each index has its own low bit: index 2 uses bit 2 here and bit 6 in inpGetAuxB, so reading
  // one leaves the others' low bits pending.
  return get_aux(&inpAuxA[studio][index], 0x80000000u | (1u << index), midi, midiSet);
}

u16 inpGetAuxB(u8 studio, u8 index, u8 midi, u8 midiSet) {
  if (studio >= 8 || index >= 4) return 0;
  return get_aux(&inpAuxB[studio][index], 0x80000000u | (0x10u << index), midi, midiSet);
}

void inpSetGlobalMIDIDirtyFlag(u8 chan, u8 midiSet, u32 flag) {
  if (midiSet < 8 && chan < 16) inpGlobalMIDIDirtyFlags[midiSet][chan] |= flag;
}

u16 inpGetExCtrl(SYNTH_VOICE* svoice, u8 ctrl) {
  const u8 t = inpTranslateExCtrl(ctrl);
  if (t == 160 || t == 161) {
    // The doubled LFO value is moved up by 8192 to match the centred form of the other
    // controllers.
    return (u16)(svoice->lfo[t - 160].value * 2 + 8192);
  }
  if (svoice->midi == 0xFF) return 0;
  return inpGetMidiCtrl(t, svoice->midi, svoice->midiSet);
}

void inpSetExCtrl(SYNTH_VOICE* svoice, u8 ctrl, s16 v) {
  const u8 t = inpTranslateExCtrl(ctrl);
  // The LFO outputs can be read but not set, and a voice without a channel has no store to write
  // to.
  if (t == 160 || t == 161 || svoice->midi == 0xFF) return;
  const u16 value = v < 0 ? 0 : (v > 0x3FFF ? 0x3FFF : (u16)v);
  inpSetMidiCtrl14(t, svoice->midi, svoice->midiSet, value);
}

// Copies one controller between two effect records, chosen by the low byte of the voice ids.
// Paired numbers are copied with both halves so that the 14-bit value stays whole. The destination
// voice's dirty flags are not touched.
void inpFXCopyCtrl(u8 ctrl, SYNTH_VOICE* dvoice, SYNTH_VOICE* svoice) {
  const u32 d = dvoice->id & 0xFF;
  const u32 s = svoice->id & 0xFF;
  if (d >= 64 || s >= 64) return;
  if (ctrl < 64) {
    fx_ctrl[d][ctrl & 0x1F] = fx_ctrl[s][ctrl & 0x1F];
    fx_ctrl[d][(ctrl & 0x1F) + 32] = fx_ctrl[s][(ctrl & 0x1F) + 32];
  } else if (ctrl == 128 || ctrl == 129) {
    fx_ctrl[d][128] = fx_ctrl[s][128];
    fx_ctrl[d][129] = fx_ctrl[s][129];
  } else if (ctrl == 132 || ctrl == 133) {
    fx_ctrl[d][132] = fx_ctrl[s][132];
    fx_ctrl[d][133] = fx_ctrl[s][133];
  } else if (ctrl < 134) {
    fx_ctrl[d][ctrl] = fx_ctrl[s][ctrl];
  }
}

void inpSetMidiLastNote(u8 midi, u8 midiSet, u8 key) {
  if (midiSet == 0xFF) {
    if (midi < 64) fx_lastNote[midi] = key;
  } else if (midiSet < 8 && midi < 16) {
    midi_lastNote[midiSet][midi] = key;
  }
}

u8 inpGetMidiLastNote(u8 midi, u8 midiSet) {
  if (midiSet == 0xFF) return midi < 64 ? fx_lastNote[midi] : 0xFF;
  if (midiSet < 8 && midi < 16) return midi_lastNote[midiSet][midi];
  return 0xFF;
}

}  // extern "C"
