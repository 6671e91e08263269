// The uploader of handheld programs: images from the disc into two buffers, their header
// stamped with the link's handshake word, and the boot loader's transfer.
#include "link/vurt.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_log.h"
#include "kx/kx_thread.h"
#include "link/tbx_link.h"
#include "link/vurt_protocol.h"
#include "pelorin/dvd.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_time.h"
#include "pelorin/pad.h"
#include "tbx_link_internal.h"

using namespace vurtproto;
using namespace tbxlink;

namespace {

// The disc read needs a destination aligned to 32 bytes.
alignas(32) u8 s_images[2][VURT_IMAGE_MAX];
// A length of 0 marks a buffer with no usable image; vurtValidateKey refuses to send it.
u32 s_lengths[2] = {};

// These waits count 40,500,000 ticks to the second; the longest, 405,000,000, still fits in 32
// bits.
constexpr u32 kTicks10s = 405000000u;
constexpr u32 kTicks8s = 324000000u;
constexpr u32 kTicks1s = 40500000u;
constexpr u32 kSessionTries = 33;

// A program the disc lacks, or one that is empty, too big or unreadable, is refused with
// the line that names why: the upload then fails like a missing handheld.
bool prepare_one(const char* name, u32 which) {
  // Cleared first, so every refusal below leaves the buffer marked as unprepared, even if an
  // earlier image was loaded there.
  s_lengths[which] = 0;
  DVDFileInfo file;
  if (!DVDOpen(name, &file)) {
    KXlogWrite("VURT_Prepare: not found\n");
    return false;
  }
  const u32 rounded8 = (file.length + 7u) & ~7u;
  // The unrounded length is tested too, because the rounding can wrap: 0xFFFFFFFC + 7 is 3 in 32
  // bits and rounds down to 0, which would pass as small.
  if (file.length == 0 || rounded8 > VURT_IMAGE_MAX || file.length > VURT_IMAGE_MAX) {
    DVDClose(&file);
    KXlogWrite("VURT_Prepare: empty or too big size\n");
    return false;
  }
  // The disc reads in whole blocks of 32 bytes, so the read covers the padded length, and that is
  // also the length sent later.
  const u32 length = vurtImageLength(file.length);
  if (DVDRead(&file, s_images[which], s32(length), 0) < 0) {
    DVDClose(&file);
    KXlogWrite("VURT_Prepare: read error\n");
    return false;
  }
  DVDClose(&file);
  s_lengths[which] = length;
  // Must follow the read, which would overwrite the stamp.
  vurtStampHeader(s_images[which], tbxLinkGetHandshake());
  return true;
}

u32 bits_set(u32 v) { return u32(__builtin_popcount(v)); }

bool write_value(s32 channel, u32 word, u8* status) {
  u8 bytes[4];
  doredo::store_be32(bytes, word);
  return TBXWrite(channel, bytes, status) == 0;
}

// Waits until the console's word is taken (bit 0x02 clear) with `flags` set in the status.
enum class Taken { Yes, TimedOut, Failed, FlagsWrong, Cancelled };
// The flags are tested before the send bit, so a word that was taken while a flag dropped out
// counts as FlagsWrong. The wait gives up after 100 ms.
Taken wait_taken_with(s32 channel, u8 flags) {
  const u32 start = OSGetTick();
  for (;;) {
    u8 status = 0;
    if (TBXGetStatus(channel, &status) != 0) return Taken::Failed;
    if ((status & flags) != flags) return Taken::FlagsWrong;
    if ((status & TBX_STATUS_SEND) == 0) return Taken::Yes;
    poll(channel);
    if (cancelled(channel)) return Taken::Cancelled;
    if (elapsed(start, TBX_TICKS_100MS)) return Taken::TimedOut;
  }
}

// The tag fills the top byte and the tick counter the other 24 bits. A word passes with 10 to 24
// bits set: a tick of 0 leaves at most the tag's 8 bits and is refused. After 33 misses the fixed
// fallback is used.
u32 session_word() {
  for (u32 i = 0; i < kSessionTries; ++i) {
    const u32 w = (u32(kSessionTag) << 24) | (OSGetTick() & 0xFFFFFFu);
    const u32 n = bits_set(w);
    if (n >= 10 && n <= 24) return w;
  }
  return kFallbackSession;
}

}  // namespace

extern "C" {

// Rounds up to 8 and then to 32, so 33 becomes 40 and then 64.
u32 vurtImageLength(u32 fileLength) { return (((fileLength + 7u) & ~7u) + 31u) & ~31u; }

// The handshake lies inside the summed range 0xA0 to 0xBC, so it is written before the sum is
// taken. With the byte at 0xBD added, the range totals 0xE7 modulo 256. The image must reach past
// 0xBD.
void vurtStampHeader(u8* image, u32 handshake) {
  doredo::store_be32(image + 0xAC, handshake);
  u8 sum = 0;
  for (u32 i = 0xA0; i <= 0xBC; ++i) sum = u8(sum + image[i]);
  image[0xBD] = u8(0xE7 - sum);
}

// Any non-zero number selects the second image. The pointer is to the static buffer, which the
// next vurtPrepare may overwrite.
const u8* vurtImage(s32 which, u32* length) {
  const u32 i = which != 0 ? 1 : 0;
  if (length != nullptr) *length = s_lengths[i];
  return s_images[i];
}

// Returns 0 when every named program was loaded. A failed first program does not stop the second
// from being tried, and a null second name leaves that buffer as it was.
s32 vurtPrepare(const char* first, const char* second) {
  const DVDDiskID* id = DVDGetCurrentDiskID();
  // The handshake has to be set before the images are prepared, since prepare_one stamps it into
  // each header.
  tbxLinkSetHandshake(handshake_of(id != nullptr ? id->gameName : "\0\0\0\0"));
  TBXInit();
  bool ok = prepare_one(first, 0);
  if (second != nullptr && !prepare_one(second, 1)) ok = false;
  return ok ? 0 : 1;
}

// Resets the handheld, waits up to 100 ms for the loader's ready status, checks its id word, sends
// that word back and waits until it is taken. Each step fails with its own number; 0 means the
// loader is ready for vurtValidateKey.
s32 vurtProbe(s32 channel) {
  if (!channel_ok(channel) || SIProbe(channel) != SI_HANDHELD) return TBX_LINK_NO_HANDHELD;
  u8 status = 0;
  if (TBXReset(channel, &status) != 0) return 2;
  const u32 start = OSGetTick();
  while (!elapsed(start, TBX_TICKS_100MS)) {
    if (TBXGetStatus(channel, &status) != 0) return 4;
    if (status != kLoaderReady) {
      poll(channel);
      if (cancelled(channel)) return TBX_LINK_CANCELLED;
      continue;
    }
    u8 word[4];
    if (TBXRead(channel, word, &status) != 0) return 5;
    if (doredo::load_be32(word) != kLoaderId) return 6;
    if (TBXGetStatus(channel, &status) != 0 && status != 0x10) return 7;
    if (TBXWrite(channel, word, &status) != 0) return 8;
    const u32 echo = OSGetTick();
    for (;;) {
      if (TBXGetStatus(channel, &status) != 0) return 10;
      if ((status & kFlags) != 0x10) return 11;
      if ((status & TBX_STATUS_SEND) == 0) return 0;
      poll(channel);
      if (cancelled(channel)) return TBX_LINK_CANCELLED;
      if (elapsed(echo, TBX_TICKS_100MS)) return 9;
    }
  }
  return 3;
}

s32 vurtProbeChannel(s32 channel) {
  // Key states are numbered from 1 and channels from 0, so channel 0 is port 1.
  tbxCommandSetKeyState(channel + 1, TBX_PORT_OFF);
  return vurtProbe(channel);
}

// Sends the image in order: a session word, the loader's answer, the length, the image itself,
// then the check and the final key. It blocks throughout, and each wait polls and can be
// cancelled.
s32 vurtValidateKey(s32 channel, s32 which) {
  if (!channel_ok(channel)) return TBX_LINK_NO_HANDHELD;
  u32 length = 0;
  const u8* image = vurtImage(which, &length);
  if (length == 0) return 6;  // nothing was prepared: there is no length to send
  u8 status = 0;
  const u32 session = session_word();
  if (!write_value(channel, session, &status)) return 1;

  u32 answer = 0;
  {
    const u32 start = OSGetTick();
    for (;;) {
      if (TBXGetStatus(channel, &status) != 0) return 3;
      if (status == kAnswerReady) break;
      poll(channel);
      if (cancelled(channel)) return TBX_LINK_CANCELLED;
      if (elapsed(start, TBX_TICKS_100MS)) return 2;
    }
    u8 word[4];
    if (TBXRead(channel, word, &status) != 0) return 4;
    answer = doredo::load_be32(word);
    const u32 upper = answer >> 8;
    // The top byte must be the tag, and the upper 24 bits must have 7 to 14 bits set. The low byte
    // is not tested, though keystream_start receives the whole answer.
    if ((answer >> 24) != kAnswerTag || upper == 0 || bits_set(upper) < 7 || bits_set(upper) > 14) {
      OSReport("[tbx] the boot loader's answer %08x is not its own\n", unsigned(answer));
      return 5;
    }
  }

  // The length goes out as the number of 8-byte units less one: 128 bytes are 16 units, sent as
  // 15. The refusal of length 0 above keeps this from wrapping.
  const u32 eights = (length + 7u) / 8u;
  if (!write_value(channel, eights - 1, &status)) return 6;
  switch (wait_taken_with(channel, kFlags)) {
    case Taken::TimedOut: return 7;
    case Taken::Failed: return 8;
    case Taken::FlagsWrong: return 9;
    case Taken::Cancelled: return TBX_LINK_CANCELLED;
    case Taken::Yes: break;
  }

  u32 key = keystream_start(session, answer);
  u32 check = kCheckStart;
  u8 expected = kFlags;
  for (u32 at = 0; at < length; at += 4) {
    u32 word = doredo::load_be32(image + at);
    // The header goes out plain and outside the check. From kHeaderBytes on, the check takes the
    // plain bytes, and the key advances before each use, so the first body word already uses the
    // second key.
    if (at >= kHeaderBytes) {
      check = check_word(check, image + at);
      key = keystream_next(key);
      word ^= key;
    }
    if (!write_value(channel, word, &status)) return 10;
    if ((status & kFlags) != expected) return 18;
    // Bit 0x10 must flip with every word, which shows at once when the two sides fall out of step.
    // For that reason the wait below asks for bit 0x20 alone.
    expected ^= 0x10;
    switch (wait_taken_with(channel, 0x20)) {
      case Taken::TimedOut: return 11;
      case Taken::Failed: return 12;
      case Taken::FlagsWrong: return 13;
      case Taken::Cancelled: return TBX_LINK_CANCELLED;
      case Taken::Yes: break;
    }
    if (cancelled(channel)) return TBX_LINK_CANCELLED;
  }

  u16 loader_check = 0;
  {
    const u32 start = OSGetTick();
    for (;;) {
      if (TBXGetStatus(channel, &status) != 0) return 15;
      if ((status & kFlags) != kFlags) return 16;
      if (word_ready(status)) {
        u8 word[4];
        if (TBXRead(channel, word, &status) != 0) return 17;
        const u32 w = doredo::load_be32(word);
        if ((w >> 24) == kCheckTag) {
          loader_check = u16(w);
          break;
        }
        // Progress words are read and passed over without restarting the 10-second limit; any
        // other tag ends the upload.
        if ((w >> 24) != kProgressTag) return 20;
      }
      poll(channel);
      if (cancelled(channel)) return TBX_LINK_CANCELLED;
      if (elapsed(start, kTicks10s)) return 14;
    }
  }

  u32 key_byte = 0;
  // Tries all 256 byte values. Zero is tried last, as k = 256, whose u8 is 0, so that key_byte = 0
  // can still mean that nothing matched.
  for (u32 k = 1; k <= 256 && key_byte == 0; ++k) {
    if (check_key(check, u8(k)) == loader_check) key_byte = k;
  }
  if (key_byte == 0) {
    OSReport("[tbx] the boot loader's check %04x matches no key\n", unsigned(loader_check));
    return 18;
  }
  const u32 final = final_word(key_byte);
  OSReport("[tbx] boot key %08x\n", unsigned(final));
  if (!write_value(channel, final, &status)) return 19;
  const u32 start = OSGetTick();
  for (;;) {
    if (SIProbe(channel) != SI_HANDHELD) return 0;  // it left its boot loader
    poll(channel);
    if (cancelled(channel)) return TBX_LINK_CANCELLED;
    if (elapsed(start, kTicks1s)) return 21;
  }
}

// Errors of vurtValidateKey pass through unchanged. After the transfer the program gets 8 seconds
// to answer a key read; the port then switches to key polling, and 22 means that no answer came.
s32 vurtBoot(s32 channel, s32 which) {
  const s32 r = vurtValidateKey(channel, which);
  if (r != 0) return r;
  const u32 start = OSGetTick();
  while (!elapsed(start, kTicks8s)) {
    poll(channel);
    if (cancelled(channel)) return TBX_LINK_CANCELLED;
    u16 keys = 0;
    if (tbxLinkReadKeys(channel, &keys) == 0) {
      set_state(channel, TBX_PORT_POLL_KEYS);
      return 0;
    }
  }
  return 22;
}

// vurtBoot returns after the transfer has ended, so there is no upload in the background to wait
// for.
s32 tbxLinkUploadDone(void) { return 1; }

}  // extern "C"
