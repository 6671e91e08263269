// The per-port link state: the single-word checks and replies, the keep-alive, and the
// per-frame poll that reads a linked handheld's keys or keeps it listening.
#include <string.h>

#include "link/tbx_link.h"
#include "tbx_link_internal.h"
#include "pelorin/os_alarm.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_thread.h"
#include "pelorin/os_time.h"
#include "pelorin/pad.h"

using namespace tbxlink;

namespace {

// Compared after the increment, so ten failures in a row are tolerated and the eleventh is
// reported.
constexpr u16 kRetries = 10;

// One alarm and one sleeper: two threads must not check at the same time.
OSAlarm s_alarm;
OSThread* s_sleeper = nullptr;

void wake_sleeper(OSAlarm*, OSContext*) {
  if (s_sleeper != nullptr) OSResumeThread(s_sleeper);
}

// Interrupts stay off from setting the alarm until the thread is suspended. Otherwise the alarm
// could fire first, its resume would be lost, and the thread would sleep with nothing left to wake
// it.
void sleep_1ms() {
  const BOOL level = OSDisableInterrupts();
  s_sleeper = OSGetCurrentThread();
  OSCreateAlarm(&s_alarm);
  OSSetAlarm(&s_alarm, TBX_TICKS_1MS, wake_sleeper);
  OSSuspendThread(s_sleeper);
  s_sleeper = nullptr;
  OSRestoreInterrupts(level);
}

bool port_ok(s32 port) { return port >= 1 && port <= 4; }

// Does no range check; callers test port_ok first, since port 0 would index before the array.
Port& port_of(s32 port) { return g_ports[port - 1]; }

// A word from the handheld if one is there: the answers of the check and reply functions.
s32 take_word(s32 channel, u8* out, bool answer_not_ready) {
  if (SIProbe(channel) != SI_HANDHELD) return TBX_LINK_NO_HANDHELD;
  u8 status = 0;
  if (TBXGetStatus(channel, &status) != 0) return 2;
  if (!word_ready(status)) {
    // With nothing to read, this prompts the handheld with a keep-alive word. The answer is still
    // "not ready", whether or not the write worked.
    if (answer_not_ready) write_word(channel, TBX_CMD_KEEP_ALIVE);
    return TBX_LINK_NOT_READY;
  }
  if (!read_word(channel, out)) return 3;
  return 0;
}

}  // namespace

extern "C" {

s32 tbxLinkCheckReady(s32 channel) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  sleep_1ms();
  u8 word[4];
  s32 r = take_word(channel, word, false);
  // Ready means a word of four zero bytes; any other word becomes 4.
  if (r == 0 && (word[0] | word[1] | word[2] | word[3]) != 0) r = 4;
  // These three results all mean a word was waiting, so the port moves on to key polling. The
  // others leave its state alone.
  if (r == 0 || r == 3 || r == 4) set_state(channel, TBX_PORT_POLL_KEYS);
  return r;
}

s32 tbxLinkCheckReadyRetry(s32 port) {
  if (!port_ok(port)) return TBX_LINK_NO_HANDHELD;
  const s32 r = tbxLinkCheckReady(port - 1);
  Port& p = port_of(port);
  if (r < 0) {
    p.retry = 0;
    return r;
  }
  if (r == 1 || r == 2) {
    // Hides the first ten misses as "not ready"; from the eleventh on, the real result gets
    // through.
    if (++p.retry <= kRetries) return TBX_LINK_NOT_READY;
  }
  return r;
}

s32 _HLX_EntryGetStatus(s32 channel, u8* reply) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  u8 word[4];
  const s32 r = take_word(channel, word, true);
  if (r == 0 && reply != nullptr) memcpy(reply, word, 4);
  return r;
}

s32 tbxLinkPollReply(s32 channel, u8* reply) {
  const s32 r = _HLX_EntryGetStatus(channel, reply);
  // Even a missing handheld switches to key polling, whose own retry count then decides when to
  // give up.
  if (r != TBX_LINK_NOT_READY && channel_ok(channel)) set_state(channel, TBX_PORT_POLL_KEYS);
  return r;
}

s32 tbxLinkKeepAlive(s32 channel) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  // Spins on the interrupt point directly, so the channel's poll hook does not run during this
  // millisecond.
  const u32 start = OSGetTick();
  while (!elapsed(start, TBX_TICKS_1MS)) pc_os_interrupt_point();
  if (SIProbe(channel) != SI_HANDHELD) return TBX_LINK_NO_HANDHELD;
  return write_word(channel, TBX_CMD_KEEP_ALIVE) ? 0 : 2;
}

s32 tbxCommandSetKeyState(s32 port, s32 state) {
  if (!port_ok(port)) return 0;
  Port& p = port_of(port);
  const s32 previous = p.state;
  // Clears the keys, the retry count and the last result along with the state, whereas set_state
  // changes the state alone.
  p = Port{};
  p.state = state;
  return previous;
}

s32 tbxLinkGetKeyState(s32 port) { return port_ok(port) ? port_of(port).state : TBX_PORT_OFF; }

void tbxLinkClearRetry(s32 port) {
  if (port_ok(port)) port_of(port).retry = 0;
}

u16 tbxCommandKeyPressed(s32 port) { return port_ok(port) ? port_of(port).keys : 0; }

s32 tbxLinkPollPort(s32 port) {
  if (!port_ok(port)) return TBX_LINK_NO_HANDHELD;
  Port& p = port_of(port);
  const s32 channel = port - 1;
  switch (p.state) {
    // An exchange owns the channel now, so the frame poll must not start a connect, whose reset
    // would break into it.
    case TBX_PORT_BUSY:
      p.keys = 0;
      p.pollResult = 0;
      return 0;
    case TBX_PORT_KEEP_ALIVE: {
      p.keys = 0;
      const s32 r = tbxLinkKeepAlive(channel);
      if (r == 0) {
        p.retry = 0;
        p.pollResult = 0;
      } else if ((r == 1 || r == 2) && ++p.retry <= kRetries) {
        p.pollResult = 0;
      } else {
        p.state = TBX_PORT_OFF;
        p.pollResult = r;
      }
      return p.pollResult;
    }
    case TBX_PORT_POLL_KEYS: {
      u16 keys = 0;
      const s32 r = tbxLinkReadKeys(channel, &keys);
      if (r == 0) {
        p.retry = 0;
        p.keys = keys;
        p.pollResult = 0;
      } else if ((r == 1 || r == 2) && ++p.retry <= kRetries) {
        p.pollResult = 0;
      } else {
        p.keys = 0;
        p.state = TBX_PORT_OFF;
        p.retry = 0;
        p.pollResult = r;
      }
      return p.pollResult;
    }
    default:
      p.keys = 0;
      p.pollResult = 1;
      return 1;
  }
}

void fn_8008AC34(s32 port) { tbxLinkPollPort(port); }

s32 fn_8008ABA0(s32 port) {
  if (!port_ok(port)) return 0;
  const Port& p = port_of(port);
  // Tolerated misses store a result of 0, so a port still counts as linked through up to ten of
  // them.
  return p.state != TBX_PORT_OFF && p.pollResult == 0 ? 1 : 0;
}

}  // extern "C"
