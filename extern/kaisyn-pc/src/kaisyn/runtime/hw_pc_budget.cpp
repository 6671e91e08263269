// The console's sound processor had a fixed number of cycles per 5 ms frame and dropped
// the voices that did not fit. The game's sound design relies on which voices survive a
// crowded scene, so every voice is charged what the console would have spent on it and
// the ones that would not have fit are cut, before anything is mixed.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hw_pc_internal.h"

namespace {

// What is remembered about a voice slot from one pass to the next. voice_cost reloads the volumes,
// mixer bits and resampler choice when a voice starts (state 1) and moves them on in later passes,
// so a slot taken over by a new voice does not inherit the old volumes.
struct BudgetShadow {
  u16 last[9];
  u16 mixerCtrl;
  u16 ratioHi;
  u16 srcSelect;
};

BudgetShadow budgetShadow[KAISYN_PC_MAX_VOICES];

const u16 budgetSRCCycles[3][3] = {{2990, 2990, 1115}, {3300, 3300, 1115}, {3700, 3700, 1115}};
// Indexed by the low five bits of mixerCtrl, so the order of the entries is tied to the bit values
// that voice_cost sets.
const u16 budgetMixerCycles[32] = {1470, 2940, 2940, 4410, 2230,  4460, 4460, 6690, 2470, 4940, 4940,
                                   7410, 3735, 7470, 7470, 11205, 2940, 3386, 2940, 3386, 2940, 3386,
                                   2940, 3386, 4940, 5687, 4940,  5687, 4940, 5687, 4940, 5687};

constexpr u32 kBudget = 405000;

// The variable is read once, on the first call; changing it later has no effect. Exactly "0" turns
// the budget off, while an unset variable or a text such as "00" leaves it on.
bool budget_on() {
  static const bool on = [] {
    const char* v = std::getenv("VASK_DSP_BUDGET");
    return !(v != nullptr && std::strcmp(v, "0") == 0);
  }();
  return on;
}

// Three entries per bus with the surround volume third. voice_cost depends on this order when it
// hands last + 3 and last + 6 to advance_bus.
u16 targets(const DSPvoice* v, int i) {
  const u16 t[9] = {v->volL, v->volR, v->volS, v->volLa, v->volRa, v->volSa, v->volLb, v->volRb, v->volSb};
  return t[i];
}

// Volume steps scheduled by the small-remainder rule, by sub-frame.
struct Schedule {
  u32 updates[5];
};

// Steps one volume by the small-remainder rule; returns the step (-1, 0, +1).
int check_vol(u16& last, u16 target, u16& v, Schedule& sched) {
  // With last 1000 and target 1100, d is 100: updates[3] gains one and last becomes 1096. The 4
  // left over is too small to step again.
  const s32 d = static_cast<s32>(target) - static_cast<s32>(last);
  if (d >= 32 && d < 160) {
    sched.updates[d / 32] += 1;
    last = static_cast<u16>(last + (d & ~31));
    return 1;
  }
  if (d >= -159 && d <= -32) {
    const s32 down = (-d) & ~31;
    sched.updates[(-d) / 32] += 1;
    last = static_cast<u16>(last - down);
    return -1;
  }
  // A difference below 32 does not step, so a volume fading to zero would hang just above it and
  // keep its bus live. Clearing the caller's earlier value too lets the bus drop out in this same
  // pass.
  if (target == 0 && d >= -31 && d < 0) {
    last = 0;
    v = 0;
  }
  return 0;
}

// Moves three volumes by whole multiples of 160. A difference of 500 moves 480 and one of -500
// moves -480, because the division truncates toward zero. What remains is under 160, which is the
// range check_vol works off in later passes.
int advance_bus(u16* last, const u16* target) {
  int any = 0;
  for (int i = 0; i < 3; ++i) {
    const s32 d = static_cast<s32>(target[i]) - static_cast<s32>(last[i]);
    const s32 step = 160 * (d / 160);
    if (step != 0) any = 1;
    last[i] = static_cast<u16>(last[i] + step);
  }
  return any;
}

// Counts the parameter updates of sub-frames s..4 on a copy of the envelope. A pitch change
// in sub-frame s sets the ratio the voice is charged for at once; one in a later sub-frame
// is counted, and `counted` holds the ratio it leaves for the next cycle.
u32 count_updates(const DSPvoice* v, ADSR_VARS& env, u32 s, const Schedule& sched, u16& ratio, u16& counted) {
  u32 count = s != 0 ? 1 : 0;
  s16 a = 0;
  s16 b = 0;
  if (v->changed[s] & DSP_CHG_KEYOFF) adsrRelease(&env);
  if (v->changed[s] & DSP_CHG_PITCH) ratio = static_cast<u16>(v->pitch[s] >> 16);
  counted = ratio;
  s32 prevDelta = env.currentDelta;
  u32 ended = adsrHandle(&env, &a, &b);
  bool broken = false;
  for (u32 j = s + 1; j < 5; ++j) {
    // An envelope that ended in the sub-frame before is charged one last update, and the rest of
    // the frame adds nothing.
    if (ended) {
      count += 1;
      break;
    }
    count += sched.updates[j];
    const u32 ch = v->changed[j];
    // From a break onwards the envelope is in its forced release, so later key-offs and pitch
    // changes of this frame are neither applied nor charged.
    if (ch & DSP_CHG_BREAK) {
      adsrStartRelease(&env, 10);
      broken = true;
    } else if (!broken) {
      if (ch & DSP_CHG_KEYOFF) adsrRelease(&env);
      if (ch & DSP_CHG_PITCH) {
        count += 2;
        counted = static_cast<u16>(v->pitch[j] >> 16);
      }
    }
    prevDelta = env.currentDelta;
    ended = adsrHandle(&env, &a, &b);
    if (env.currentDelta != prevDelta) {
      count += 2;
    } else if (prevDelta != 0) {
      count += 1;
    }
  }
  return count;
}

// Besides returning the cycles, this moves the slot's shadow on by one frame, so a second call in
// the same frame would step the volumes twice. The envelope is run on a copy, which leaves the
// voice's own envelope for the mixer.
u32 voice_cost(DSPvoice* v, u32 idx) {
  BudgetShadow& sh = budgetShadow[idx];
  const DSPstudioinfo& st = dspStudio[v->studio];
  const bool dpl2 = st.type == SND_STUDIO_TYPE_DPL2;
  ADSR_VARS env = v->adsr;
  Schedule sched{};
  u16 counted = sh.ratioHi;
  u32 updates = 0;
  if (v->state == 1) {
    if (adsrSetup(&env)) return 0;
    for (int i = 0; i < 9; ++i) sh.last[i] = targets(v, i);
    sh.srcSelect = v->srcTypeSelect;
    u16 bits = 0;
    if (v->volLa || v->volRa || v->volSa) bits |= 0x01;
    if (dpl2) {
      if (v->volSa || v->volLb || v->volRb) bits |= 0x10;
    } else {
      if (v->volLb || v->volRb || v->volSb) bits |= 0x02;
      if (v->volS || v->volSa || v->volSb) bits |= 0x04;
    }
    sh.mixerCtrl = bits;
    const u32 s = v->singleOffset < 5 ? v->singleOffset : 4;
    updates = count_updates(v, env, s, sched, sh.ratioHi, counted);
  } else {
    const SAMPLE_INFO& smp = v->smp_info;
    // A sample without a loop that has been played to its end costs nothing, and its shadow stays
    // as it was.
    if (!(smp.loopLength != 0 || v->playInfo.posHi < smp.length)) return 0;
    if ((v->changed[0] & DSP_CHG_ADSR) && adsrSetup(&env)) return 0;
    u16 vbefore[9];
    std::memcpy(vbefore, sh.last, sizeof(vbefore));
    u16 tgt[9];
    for (int i = 0; i < 9; ++i) tgt[i] = targets(v, i);
    // Collects whether the main bus or aux A needs the ramping mixer; the aux B code below turns
    // it into bit 0x08. It must therefore be final before aux B is handled.
    bool n = (v->changed[0] & DSP_CHG_VOL) != 0;
    u16 bits = sh.mixerCtrl;
    int step[9] = {0};
    // Main bus.
    if (v->changed[0] & DSP_CHG_VOL) {
      advance_bus(sh.last, tgt);
    } else {
      for (int i = 0; i < 3; ++i) {
        step[i] = check_vol(sh.last[i], tgt[i], vbefore[i], sched);
        if (step[i]) n = true;
      }
    }
    // Aux A.
    if (v->changed[0] & DSP_CHG_VOLA) {
      const int any = advance_bus(sh.last + 3, tgt + 3);
      bits |= 0x01;
      if (any) {
        n = true;
      } else if (!vbefore[3] && !vbefore[4] && !vbefore[5]) {
        bits &= ~0x01;
      }
    } else if (bits & 0x01) {
      bool live = false;
      for (int i = 3; i < 6; ++i) {
        step[i] = check_vol(sh.last[i], tgt[i], vbefore[i], sched);
        if (step[i] || vbefore[i]) live = true;
      }
      if (live) {
        n = true;
      } else {
        bits &= ~0x01;
      }
    }
    const bool auxSurround = vbefore[5] != 0 || step[5] != 0;
    if (!dpl2) {
      if (v->changed[0] & DSP_CHG_VOLB) {
        const int any = advance_bus(sh.last + 6, tgt + 6);
        if (any) {
          bits |= 0x02 | 0x08;
        } else {
          if (vbefore[6] || vbefore[7] || vbefore[8]) {
            bits |= 0x02;
          } else {
            bits &= ~0x02;
          }
          bits = n ? (bits | 0x08) : (bits & ~0x08);
        }
      } else if (bits & 0x02) {
        bool live = false;
        for (int i = 6; i < 9; ++i) {
          step[i] = check_vol(sh.last[i], tgt[i], vbefore[i], sched);
          if (step[i] || vbefore[i]) live = true;
        }
        if (live) {
          bits |= 0x08;
        } else {
          bits &= ~0x02;
          bits = n ? (bits | 0x08) : (bits & ~0x08);
        }
      } else {
        bits = n ? (bits | 0x08) : (bits & ~0x08);
      }
      const bool surround = vbefore[2] || vbefore[5] || vbefore[8] || step[2] || step[5] || step[8];
      bits = surround ? (bits | 0x04) : (bits & ~0x04);
    } else {
      if (v->changed[0] & DSP_CHG_VOLB) {
        // The third entry is given its own current value as target, so its difference is 0 and
        // advance_bus leaves that volume alone.
        u16 lr[3] = {tgt[6], tgt[7], sh.last[8]};
        const int any = advance_bus(sh.last + 6, lr);
        if (any) {
          bits |= 0x10 | 0x08;
        } else {
          if (auxSurround || vbefore[6] || vbefore[7]) {
            bits |= 0x10;
          } else {
            bits &= ~0x10;
          }
          bits = n ? (bits | 0x08) : (bits & ~0x08);
        }
      } else if (bits & 0x10) {
        bool live = false;
        for (int i = 6; i < 8; ++i) {
          step[i] = check_vol(sh.last[i], tgt[i], vbefore[i], sched);
          if (step[i] || vbefore[i]) live = true;
        }
        if (live) {
          bits |= 0x08;
        } else {
          bits = n ? (bits | 0x08) : (bits & ~0x08);
          if (!auxSurround) bits &= ~0x10;
        }
      } else {
        if (auxSurround) bits |= 0x10;
        bits = n ? (bits | 0x08) : (bits & ~0x08);
      }
    }
    sh.mixerCtrl = bits;
    if (v->changed[0] & DSP_CHG_SRC) sh.srcSelect = v->srcTypeSelect;
    updates = count_updates(v, env, 0, sched, sh.ratioHi, counted);
  }
  const u32 r = sh.ratioHi > 2 ? 2 : sh.ratioHi;
  const u32 src = sh.srcSelect > 2 ? 2 : sh.srcSelect;
  // A voice with ratio 0, source type 0, no mixer bits and no updates costs 1278 + 2990 + 1470 =
  // 5738 cycles.
  const u32 cost = 1278 + budgetSRCCycles[r][src] + budgetMixerCycles[sh.mixerCtrl & 0x1F] + 4 * updates;
  // Stored after the cost is worked out, so a pitch change in a later sub-frame raises or lowers
  // the charge from the next pass on.
  sh.ratioHi = counted;
  return cost;
}

void cut_voice(DSPvoice* v) {
  voiceEndWhy = "budget";
  salSynthSendMessage(v, 1);
  // The state is read again because the message may already have ended the voice.
  if (v->state != 0) {
    voiceEndWhy = "budget";
    salDeactivateVoice(v);
  }
}

// Sorts by ascending priority, in no fixed order among equals. It recurses into the smaller part
// and loops on the larger, which keeps the stack depth logarithmic even for badly ordered input.
void sort_by_prio(DSPvoice** list, int lo, int hi) {
  while (lo < hi) {
    const u32 pivot = list[(lo + hi) / 2]->prio;
    int i = lo;
    int j = hi;
    while (i <= j) {
      while (list[i]->prio < pivot) ++i;
      while (list[j]->prio > pivot) --j;
      if (i <= j) {
        DSPvoice* t = list[i];
        list[i] = list[j];
        list[j] = t;
        ++i;
        --j;
      }
    }
    if (j - lo < hi - i) {
      sort_by_prio(list, lo, j);
      lo = i;
    } else {
      sort_by_prio(list, i, hi);
      hi = j;
    }
  }
}

}  // namespace

// Meant to run once per frame, since voice_cost advances its shadows. Studios are charged in index
// order against one running total, so a voice in a low studio can survive while a higher-priority
// one in a later studio is cut.
extern "C" void salPCBudgetPass(void) {
  if (!budget_on() || dspVoice == nullptr) return;
  u32 total = dspHRTFOn ? 55430 : 10430;
  bool overflowed = false;
  for (u32 s = 0; s < salMaxStudioNum && s < KAISYN_PC_MAX_STUDIOS; ++s) {
    DSPstudioinfo& st = dspStudio[s];
    if (st.state != 1) continue;
    total += 11362 + 10573 * st.numInputs;
    // Once the total has overflowed, later active studios lose all their voices whatever the
    // priority. The next pointer is taken first because cutting a voice can change its links.
    if (overflowed) {
      for (DSPvoice* v = st.voiceRoot; v != nullptr;) {
        DSPvoice* next = v->next;
        cut_voice(v);
        v = next;
      }
      continue;
    }
    DSPvoice* list[KAISYN_PC_MAX_VOICES];
    int count = 0;
    for (DSPvoice* v = st.voiceRoot; v != nullptr && count < KAISYN_PC_MAX_VOICES; v = v->next) {
      const bool breaking = v->postBreak || (v->changed[0] & DSP_CHG_BREAK);
      // Voices that are already breaking off are neither charged nor cut here, except one that is
      // just starting and has no startup break.
      if (breaking && !(v->state == 1 && !v->startupBreak)) continue;
      list[count++] = v;
    }
    if (count > 1) sort_by_prio(list, 0, count - 1);
    for (int i = count - 1; i >= 0; --i) {
      DSPvoice* v = list[i];
      const u32 idx = static_cast<u32>(v - dspVoice);
      if (idx >= KAISYN_PC_MAX_VOICES || v->state == 0) continue;
      total += voice_cost(v, idx);
      // A total of exactly 405000 still fits. With one studio, no inputs and no HRTF, 66 voices of
      // 5738 cycles bring it to 400500; the 67th would make 406238, so it and everything below it
      // in the list are cut.
      if (total > kBudget) {
        overflowed = true;
        if (salPCSoundLog()) {
          std::fprintf(stderr, "[sndvoice] t=%.4f budget: %u cycles of %u at voice %u (prio %u); %ld voice(s) cut\n",
                       salPCCurrentSeconds(), total, kBudget, idx, v->prio, static_cast<long>(i + 1));
        }
        for (int k = i; k >= 0; --k) cut_voice(list[k]);
        break;
      }
    }
  }
}
