// The word exchanges with the handheld: the handshake, the command echo and the payloads,
// each bounded by the time base and by the caller's buffer.
#include <cstring>
#include "link/tbx_link.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_thread.h"
#include "tbx_link_internal.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_time.h"
#include "pelorin/pad.h"

namespace tbxlink {

// Both arrays are indexed by channel, 0 to 3; functions that take a port, 1 to 4, subtract one
// first.
Channel g_channels[4];
Port g_ports[4];
u32 g_handshake = 0;

bool channel_ok(s32 channel) { return channel >= 0 && channel < 4; }

// Expects a channel already checked with channel_ok. With a hook set, the interrupt point is not
// reached from here, so the hook is all that runs between two status reads of a wait.
void poll(s32 channel) {
  const Channel& c = g_channels[channel];
  if (c.hook != nullptr) {
    c.hook(channel, c.argument);
  } else {
    // A wait on the game thread itself: let the clock and the interrupts move on.
    pc_os_interrupt_point();
  }
}

bool cancelled(s32 channel) { return g_channels[channel].cancel != 0; }

// The unsigned subtraction stays right when the tick counter wraps: start 0xFFFFFFF0 and now
// 0x00000010 give 0x20, so 32 ticks have passed. A window of 0 has elapsed at once.
bool elapsed(u32 start, u32 window) { return u32(OSGetTick() - start) >= window; }

// A status of 0x08 passes and 0x0A does not, because the console's own last word is then still
// untaken. Bits outside these two are ignored.
bool word_ready(u8 status) { return (status & (TBX_STATUS_RECV | TBX_STATUS_SEND)) == TBX_STATUS_RECV; }

// True means only that the write call succeeded; wait_taken tells whether the handheld took the
// word. Big-endian order puts a one-byte command code in the last of the four bytes, where
// command() looks for its echo.
bool write_word(s32 channel, u32 word) {
  u8 bytes[4];
  doredo::store_be32(bytes, word);
  u8 status = 0;
  return TBXWrite(channel, bytes, &status) == 0;
}

bool read_word(s32 channel, u8* out) {
  u8 status = 0;
  return TBXRead(channel, out, &status) == 0;
}

void set_state(s32 channel, s32 state) { g_ports[channel].state = state; }

}  // namespace tbxlink

using namespace tbxlink;

namespace {

enum class Wait { Ready, Failed, Cancelled, TimedOut };

// Waits for a word from the handheld (bit 0x08 set; with `strict`, bit 0x02 clear too).
Wait wait_for_word(s32 channel, u32 window, bool strict, bool cancel_counts = true) {
  // The status is tested before the cancel flag and the clock, so a word that is already there is
  // accepted even with the flag set or a window of 0.
  const u32 start = OSGetTick();
  for (;;) {
    u8 status = 0;
    if (TBXGetStatus(channel, &status) != 0) return Wait::Failed;
    if (strict ? word_ready(status) : (status & TBX_STATUS_RECV) != 0) return Wait::Ready;
    poll(channel);
    // Tested after the poll, so a flag raised by the hook counts in the same pass. When the window
    // has run out as well, the cancel is what gets reported.
    if (cancel_counts && cancelled(channel)) return Wait::Cancelled;
    if (elapsed(start, window)) return Wait::TimedOut;
  }
}

// Waits until the handheld took the console's last word (bit 0x02 clear).
Wait wait_taken(s32 channel, u32 window, bool cancel_counts) {
  const u32 start = OSGetTick();
  for (;;) {
    u8 status = 0;
    if (TBXGetStatus(channel, &status) != 0) return Wait::Failed;
    // Only the send bit matters here: an answer that already waits to be read does not hold this
    // up.
    if ((status & TBX_STATUS_SEND) == 0) return Wait::Ready;
    poll(channel);
    if (cancel_counts && cancelled(channel)) return Wait::Cancelled;
    if (elapsed(start, window)) return Wait::TimedOut;
  }
}

// The command word and its echo, after a good connect; the echoed word goes to `reply`
// when it is given.
s32 command(s32 channel, u8 code, u8* reply = nullptr) {
  // Connect fails with 2 to 10 and the payload steps number from 16, so 11 to 14 place a failure
  // in the command word or its echo.
  if (!write_word(channel, code)) return 11;
  switch (wait_for_word(channel, TBX_TICKS_100MS, true)) {
    case Wait::Failed: return 13;
    case Wait::Cancelled: return 1011;
    case Wait::TimedOut: return 12;
    case Wait::Ready: break;
  }
  u8 word[4];
  if (!read_word(channel, word)) return 14;
  // Copied before the echo is compared, so the caller's bytes are filled even when the result is
  // TBX_LINK_BAD_ECHO.
  if (reply != nullptr) memcpy(reply, word, sizeof word);
  // Only the last byte has to match. The other three are free to carry data: tbxLinkReadKeys takes
  // the keys from the first two.
  return word[3] == code ? 0 : TBX_LINK_BAD_ECHO;
}

// Connect, then the command; results of 1 are retried within `window` from the entry.
s32 open(s32 channel, u8 code, u32 window) {
  const u32 start = OSGetTick();
  for (;;) {
    s32 r = tbxLinkConnect(channel);
    if (r == 0) return command(channel, code);
    // Only a missing handheld is retried; a failed handshake or command goes straight back to the
    // caller. A window of 0 means a single attempt, and time spent inside connect counts against
    // the window.
    if (r != TBX_LINK_NO_HANDHELD || window == 0 || elapsed(start, window)) return r;
    poll(channel);
  }
}

// Payload words out; `cancel_result` 0 when the command does not look at the flag.
s32 send_words(s32 channel, const u8* data, u32 words, s32 cancel_result, bool yield_every_16) {
  // The big-endian load here and the big-endian store in write_word cancel out, so the bytes leave
  // in buffer order. The buffer must hold 4 * words bytes; with 0 words nothing is sent and the
  // result is 0.
  for (u32 i = 0; i < words; ++i) {
    if (!write_word(channel, doredo::load_be32(data + 4 * i))) return 16;
    switch (wait_taken(channel, TBX_TICKS_100MS, cancel_result != 0)) {
      case Wait::TimedOut: return 17;
      case Wait::Failed: return 18;
      // Cannot return a false success: when cancel_result is 0, wait_taken ignores the flag and
      // never answers Cancelled.
      case Wait::Cancelled: return cancel_result;
      case Wait::Ready: break;
    }
    // Yields after the 16th word (i = 15), the 32nd (i = 31) and so on, so a long block does not
    // keep the other threads waiting to its end.
    if (yield_every_16 && (i & 15) == 15) _threadSwitch();
  }
  return 0;
}

// Lets one receive loop report a different number for each stage: in tbxLinkRecvCounted a timeout
// is 16 in the header and 19 in the words after it.
struct RecvCodes {
  s32 timed_out, failed, read_failed, cancel;
};

s32 recv_words(s32 channel, u8* out, u32 words, const RecvCodes& codes, bool strict) {
  for (u32 i = 0; i < words; ++i) {
    switch (wait_for_word(channel, TBX_TICKS_100MS, strict)) {
      case Wait::TimedOut: return codes.timed_out;
      case Wait::Failed: return codes.failed;
      case Wait::Cancelled: return codes.cancel;
      case Wait::Ready: break;
    }
    if (!read_word(channel, out + 4 * i)) return codes.read_failed;
    // The wait answers Ready before it looks at the flag, so without this test a handheld that
    // always has the next word waiting could not be cancelled. Words read so far stay in the
    // buffer.
    if (cancelled(channel)) return codes.cancel;
  }
  return 0;
}

// Link state 2 on entry; 3 after success (when `keep`), else 1.
s32 with_busy(s32 channel, bool keep, s32 r) {
  // Takes the port out of the busy state on failure too; left busy, tbxLinkPollPort would go on
  // answering 0 with no keys and no link traffic.
  set_state(channel, keep && r == 0 ? TBX_PORT_KEEP_ALIVE : TBX_PORT_POLL_KEYS);
  return r;
}

s32 send_counted_once(s32 channel, const u8* block) {
  s32 r = open(channel, TBX_CMD_SEND_COUNTED, 0);
  if (r != 0) return r;
  const u32 count = doredo::load_be16(block + 14);
  // The length comes from the block itself, which must really hold that much. A count of 10 with a
  // nonzero field at 12 adds 40 + 112 = 152 bytes, or 38 words, to the header.
  const u32 bytes = TBX_COUNTED_HEADER_BYTES + 4 * count + (doredo::load_be16(block + 12) != 0 ? 112 : 0);
  return send_words(channel, block, bytes / 4, TBX_LINK_CANCELLED, false);
}

}  // namespace

extern "C" {

// A null hook puts poll() back on the plain interrupt point.
void tbxLinkSetPollHook(s32 channel, u64 argument, TbxPollHook hook) {
  if (!channel_ok(channel)) return;
  g_channels[channel].argument = argument;
  g_channels[channel].hook = hook;
}

// The flag stays as it was set: no exchange clears it, so the caller has to put it back to 0
// before the next one.
void tbxLinkSetCancel(s32 channel, s32 value) {
  if (channel_ok(channel)) g_channels[channel].cancel = value;
}

s32 tbxLinkGetCancel(s32 channel) { return channel_ok(channel) ? g_channels[channel].cancel : 0; }

void tbxLinkSetHandshake(u32 word) { g_handshake = word; }
u32 tbxLinkGetHandshake(void) { return g_handshake; }

// Each command starts here, from a freshly reset link: the handheld offers its word, the console
// checks it and sends it back, and the link counts as open once that answer is taken.
s32 tbxLinkConnect(s32 channel) {
  if (!channel_ok(channel) || SIProbe(channel) != SI_HANDHELD) return TBX_LINK_NO_HANDHELD;
  u8 status = 0;
  if (TBXReset(channel, &status) != 0) return 2;
  {
    const u32 start = OSGetTick();
    for (;;) {
      if (TBXGetStatus(channel, &status) != 0) return 4;
      if (word_ready(status)) break;
      poll(channel);
      if (cancelled(channel)) return 1002;
      if (elapsed(start, TBX_TICKS_5MS)) return 3;
    }
  }
  u8 word[4];
  if (!read_word(channel, word)) return 5;
  // A different word ends the attempt before anything is written to the handheld.
  if (doredo::load_be32(word) != g_handshake) return 6;
  if (TBXGetStatus(channel, &status) != 0) return 7;
  // Sends back the very bytes that were read, so no byte order conversion is involved.
  if (TBXWrite(channel, word, &status) != 0) return 8;
  switch (wait_taken(channel, TBX_TICKS_100MS, true)) {
    case Wait::Failed: return 10;
    case Wait::Cancelled: return 1000;
    case Wait::TimedOut: return 9;
    case Wait::Ready: break;
  }
  return 0;
}

s32 tbxLinkSendCounted(s32 channel, const u8* block) {
  if (!channel_ok(channel) || block == nullptr) return TBX_LINK_NO_HANDHELD;
  set_state(channel, TBX_PORT_BUSY);
  const u32 start = OSGetTick();
  s32 r;
  // send_counted_once makes a single connect attempt, so the retry sits here. A missing handheld
  // shows up before any payload has gone out, so starting over repeats nothing.
  while ((r = send_counted_once(channel, block)) == TBX_LINK_NO_HANDHELD && !elapsed(start, TBX_TICKS_100MS)) {
    poll(channel);
  }
  return with_busy(channel, true, r);
}

s32 tbxLinkRecvCounted(s32 channel, u8* buffer, u32 capacity) {
  if (!channel_ok(channel) || buffer == nullptr) return TBX_LINK_NO_HANDHELD;
  s32 r = open(channel, TBX_CMD_RECV_COUNTED, 0);
  if (r != 0) return r;
  // The header lands in a local first, so the caller's buffer is untouched until its capacity has
  // been checked.
  u8 header[TBX_COUNTED_HEADER_BYTES];
  r = recv_words(channel, header, 4, RecvCodes{16, 17, 18, 1015}, true);
  if (r != 0) return r;
  const u32 count = doredo::load_be16(header + 14);
  // The first test keeps the subtraction from wrapping for a tiny capacity. With 40 bytes left
  // after the header, a count of 10 fits exactly and 11 is turned down.
  if (capacity < TBX_COUNTED_HEADER_BYTES || 4 * count > capacity - TBX_COUNTED_HEADER_BYTES) {
    return TBX_LINK_BLOCK_TOO_LARGE;
  }
  memcpy(buffer, header, sizeof header);
  return recv_words(channel, buffer + TBX_COUNTED_HEADER_BYTES, count, RecvCodes{19, 20, 21, 1018}, true);
}

s32 tbxLinkRecvCountedKeyed(s32 channel, u8* buffer, u32 capacity) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  set_state(channel, TBX_PORT_BUSY);
  const s32 r = tbxLinkRecvCounted(channel, buffer, capacity);
  // Key polling resumes whatever the result, even when the inner call turned down a null buffer.
  set_state(channel, TBX_PORT_POLL_KEYS);
  return r;
}

s32 tbxLinkWaitDone(s32 channel) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  set_state(channel, TBX_PORT_BUSY);
  s32 r = open(channel, TBX_CMD_WAIT_DONE, 0);
  if (r == 0) {
    // After the echo the handheld sends one more word when it is done, hence the long window. Zero
    // is success and any other value gives 19.
    switch (wait_for_word(channel, TBX_TICKS_30S, true)) {
      case Wait::TimedOut: r = 16; break;
      case Wait::Failed: r = 17; break;
      case Wait::Cancelled: r = 1015; break;
      case Wait::Ready: {
        u8 word[4];
        if (!read_word(channel, word)) {
          r = 18;
        } else if (doredo::load_be32(word) != 0) {
          r = 19;
        }
        break;
      }
    }
  }
  return with_busy(channel, false, r);
}

s32 tbxLinkSendChange(s32 channel, const u8* thirtyWords) {
  if (!channel_ok(channel) || thirtyWords == nullptr) return TBX_LINK_NO_HANDHELD;
  set_state(channel, TBX_PORT_BUSY);
  const u32 start = OSGetTick();
  s32 r;
  for (;;) {
    // The handheld may still be starting its side: give it 100 ms to appear.
    const u32 appear = OSGetTick();
    while (SIProbe(channel) != SI_HANDHELD && !elapsed(appear, TBX_TICKS_100MS)) poll(channel);
    r = open(channel, TBX_CMD_SEND_CHANGE, 0);
    if (r == 0) r = send_words(channel, thirtyWords, TBX_CHANGE_BLOCK_BYTES / 4, TBX_LINK_CANCELLED, false);
    // start was taken before appear, so a handheld that never shows up uses both windows in the
    // first pass and the loop ends there. A further pass needs the handheld to vanish between the
    // probe and the connect.
    if (r != TBX_LINK_NO_HANDHELD || elapsed(start, TBX_TICKS_100MS)) break;
    poll(channel);
  }
  return with_busy(channel, true, r);
}

s32 tbxLinkStart(s32 channel) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  set_state(channel, TBX_PORT_BUSY);
  s32 r = open(channel, TBX_CMD_START, 0);
  if (r == 0) {
    // Stays the answer if the three seconds run out without a good reply.
    r = 16;
    const u32 start = OSGetTick();
    while (!elapsed(start, TBX_TICKS_3S)) {
      // A completed key read is the proof that the handheld has started; the keys themselves are
      // dropped. Unlike elsewhere, any failure is tried again here, not just a missing handheld.
      if (open(channel, TBX_CMD_READ_KEYS, TBX_TICKS_5MS) == 0) {
        r = 0;
        break;
      }
      if (cancelled(channel)) {
        r = TBX_LINK_CANCELLED;
        break;
      }
      _threadSwitch();
      poll(channel);
    }
  }
  return with_busy(channel, false, r);
}

s32 tbxLinkSendBlock(s32 channel, const u8* block, u32 byteLength) {
  if (!channel_ok(channel) || (block == nullptr && byteLength != 0)) return TBX_LINK_NO_HANDHELD;
  set_state(channel, TBX_PORT_BUSY);
  const s32 r0 = open(channel, TBX_CMD_SEND_BLOCK, TBX_TICKS_100MS);
  s32 r = r0;
  if (r == 0) {
    const u32 whole = byteLength / 4;
    r = send_words(channel, block, whole, 0, true);
    if (r == 0 && (byteLength & 3) != 0) {
      // Zero padding fills the last word: for 10 bytes, two whole words go out, then bytes 8 and 9
      // followed by two zeros.
      u8 tail[4] = {};
      memcpy(tail, block + 4 * whole, byteLength & 3);
      r = send_words(channel, tail, 1, 0, false);
    }
  }
  return with_busy(channel, true, r);
}

s32 tbxLinkSendValue(s32 channel, u32 value) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  set_state(channel, TBX_PORT_BUSY);
  s32 r = open(channel, TBX_CMD_SEND_VALUE, TBX_TICKS_100MS);
  if (r == 0) {
    write_word(channel, value);  // the wait below tells whether it arrived
    switch (wait_taken(channel, TBX_TICKS_100MS, true)) {
      case Wait::TimedOut: r = 16; break;
      case Wait::Failed: r = 17; break;
      case Wait::Cancelled: r = TBX_LINK_CANCELLED; break;
      case Wait::Ready: break;
    }
  }
  return with_busy(channel, true, r);
}

s32 tbxLinkSendText(s32 channel, const u8* text) {
  if (!channel_ok(channel) || text == nullptr) return TBX_LINK_NO_HANDHELD;
  set_state(channel, TBX_PORT_BUSY);
  s32 r = open(channel, TBX_CMD_SEND_TEXT, TBX_TICKS_5MS);
  // The length is fixed and no terminator is looked for, so text must point at a full
  // TBX_TEXT_BLOCK_BYTES. The cancel flag is ignored during these words, though the connect and
  // the command still obey it.
  if (r == 0) r = send_words(channel, text, TBX_TEXT_BLOCK_BYTES / 4, 0, true);
  return with_busy(channel, false, r);
}

s32 tbxLinkRecvHero(s32 channel, u8* buffer) {
  if (!channel_ok(channel) || buffer == nullptr) return TBX_LINK_NO_HANDHELD;
  const s32 r = open(channel, TBX_CMD_RECV_HERO, 0);
  if (r != 0) return r;
  // The size is fixed too, and the caller must provide all of it. This wait is not strict: the
  // receive bit alone is enough.
  return recv_words(channel, buffer, TBX_HERO_BLOCK_BYTES / 4, RecvCodes{16, 17, 18, 1000}, false);
}

s32 tbxLinkRecvHeroKeyed(s32 channel, u8* buffer) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  set_state(channel, TBX_PORT_BUSY);
  const s32 r = tbxLinkRecvHero(channel, buffer);
  set_state(channel, TBX_PORT_POLL_KEYS);
  return r;
}

s32 tbxLinkReadKeys(s32 channel, u16* keys) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  const u32 start = OSGetTick();
  for (;;) {
    const s32 c = tbxLinkConnect(channel);
    // The same retry as open(), written out because open() does not hand back the echoed word that
    // holds the keys.
    if (c == TBX_LINK_NO_HANDHELD && !elapsed(start, TBX_TICKS_5MS)) {
      poll(channel);
      continue;
    }
    if (c != 0) return c;
    break;
  }
  u8 reply[4];
  const s32 r = command(channel, TBX_CMD_READ_KEYS, reply);
  if (r != 0) return r;
  // An echo of 12 34 00 followed by the command code gives keys 0x1234. The caller's value is
  // written only on success.
  if (keys != nullptr) *keys = doredo::load_be16(reply);
  return 0;
}

}  // extern "C"
