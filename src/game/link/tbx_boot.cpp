// The card reader's link: the upload image, the boot thread's exchange and the per-frame
// step that turns its results into the caller's steps.
#include "link/tbx_boot.h"
#include "kx/data_decl.h"

#include <stdint.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "link/card_reader_protocol.h"
#include "link/tbx_link.h"
#include "pelorin/dvd.h"
#include "pelorin/os_alarm.h"
#include "pelorin/os_alloc.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_thread.h"
#include "pelorin/os_time.h"
#include "pelorin/pad.h"

using namespace cardproto;

extern "C" {

// Runs the handheld exchange on its own thread while a per-frame step polls it. Preparing sets the
// identity word and loads an image; the step then starts the thread, watches its finished flag,
// joins it, turns the result into a step code and mostly starts a fresh thread for the next try.
// Both sides share s_work, which each start clears, so the image, the identity and the last good
// card are kept outside it. Prepare before stepping, and wait for the thread last, because that
// call frees the image the thread reads.
char tbxBootProgramNames[3][32];
u8 tbxBootTitle[32];
u8 tbxBootVariant;

}  // extern "C"

namespace {

constexpr s32 kChannel = 1;
constexpr u32 kTries = 10;
// Waits for the reader that the exchange does not bound itself: 10 s of 16-tick sleeps
// is far more than any reader takes, and a stop request ends them sooner.
constexpr u32 kMaxWaits = 10u * OS_TIMER_CLOCK / 16u;
constexpr u8 kFlags = 0x30;

// State shared by the boot thread and its caller without a lock: stop goes in, phase and finished
// come out, and result is read only after the join. A start zeroes all of it, thread record and
// stack included, so the previous thread must have been joined by then.
struct TbxBootWork {
  OSAlarm alarm;
  OSThread thread;
  u8 stack[0x2000];
  s32 channel;
  volatile s32 stop;
  s32 refuseUpload;
  s32 statusOnly;
  volatile s32 finished;
  volatile s32 phase;
  s32 mode;
  u32 identity;
  u32 codeWord;
  u32 session;
  s32 result;
  u8 reply[kReplyBytes];
};

TbxBootWork s_work;
// The last card that passed its checks: the thread's restart clears its own reply area.
u8 s_card[kReplyBytes];
bool s_running = false;
u8* s_image = nullptr;
u32 s_image_length = 0;
bool s_loaded = false;
u32 s_identity = 0;

bool st(u8* status) { return TBXGetStatus(s_work.channel, status) == 0; }

// Words travel big-endian. A failed read leaves *out as it was, so a caller that uses the word
// tests the return first.
bool read_word(u32* out, u8* status) {
  u8 b[4];
  if (TBXRead(s_work.channel, b, status) != 0) return false;
  *out = doredo::load_be32(b);
  return true;
}

bool write_word(u32 word, u8* status) {
  u8 b[4];
  doredo::store_be32(b, word);
  return TBXWrite(s_work.channel, b, status) == 0;
}

void wake(OSAlarm*, OSContext*) { OSResumeThread(&s_work.thread); }

// Sleeps the boot thread for 16 ticks.
void delay() {
  // Interrupts stay off until the thread is suspended. If the alarm fired before that, its resume
  // would be lost and the thread would sleep for good.
  const BOOL level = OSDisableInterrupts();
  OSCreateAlarm(&s_work.alarm);
  OSSetAlarm(&s_work.alarm, 16, wake);
  OSSuspendThread(&s_work.thread);
  OSRestoreInterrupts(level);
}

// The reader's word against the identity word: equal but for the case bits. Sets the mode.
bool identity_matches(u32 word) {
  // XOR leaves only the differing bits: equal words give 0 and mode 0, a difference of kMode256Bit
  // alone gives mode 256. Case bits in a combination that matches neither single bit are refused
  // as well.
  const u32 diff = word ^ s_work.identity;
  if ((diff & ~kCaseBits) != 0) return false;
  if (diff == 0) {
    s_work.mode = 0;
  } else if (diff == kMode256Bit) {
    s_work.mode = 256;
  } else if (diff == kMode512Bit) {
    s_work.mode = 512;
  } else {
    return false;
  }
  return true;
}

// Ends the exchange with a code that tbxBootPhase can also see. It serves the good end, 5, too.
s32 fail(s32 phase) {
  s_work.phase = phase;
  return phase;
}

// Gives 3 when no upload may go, 0 when the opening handshake fails, so that the caller simply
// tries again, and 9 for a failure once phase 1 has begun. Success is 1.
s32 upload() {
  u8 status = 0;
  if (s_work.refuseUpload || !s_loaded) return 3;
  if (!st(&status) || status != 0x20) return 0;
  if (!write_word(s_work.codeWord, &status) || status != 0x30) return 0;
  if (!write_word(s_image_length, &status)) return 0;
  u32 back = 0;
  // The reader must echo the length before any image data goes out.
  if (!read_word(&back, &status) || back != s_image_length) return 0;
  s_work.phase = 1;
  // The loaded length is a multiple of 32, so steps of 4 end exactly at the image's end.
  for (u32 at = 0; at < s_image_length; at += 4) {
    bool sent = false;
    for (u32 t = 0; t < kTries && !sent; ++t) {
      if (s_work.stop || !st(&status)) return fail(9);
      if ((status & kFlags) != kFlags) {
        u32 away = 0;
        if ((status & TBX_STATUS_RECV) != 0) read_word(&away, &status);
        return fail(9);
      }
      // A set SEND flag holds the next word back; the loop sleeps and polls again, ten polls at
      // most for each word.
      if ((status & TBX_STATUS_SEND) == 0) {
        if (TBXWrite(s_work.channel, s_image + at, &status) != 0) return fail(9);
        sent = true;
      } else {
        delay();
      }
    }
    if (!sent) return fail(9);
  }
  s_work.phase = 2;
  for (u32 n = 0;; ++n) {
    if (s_work.stop || n >= kMaxWaits || !st(&status)) return fail(9);
    if ((status & TBX_STATUS_RECV) != 0) break;
    delay();
  }
  if (TBXReset(s_work.channel, &status) != 0 || !st(&status) || status != 0x08) return fail(9);
  u32 word = 0;
  // The code word is what asks transfer for an upload, so getting it again here counts as a
  // failure; the identity word is expected instead.
  if (!read_word(&word, &status) || word == s_work.codeWord || (status & kFlags) != 0) return fail(9);
  if (!identity_matches(word)) return fail(9);
  if (!write_word(s_work.identity, &status)) return fail(9);
  s_work.phase = 3;
  return 1;
}

// The key check over the card data, then its CRC: 5 good, 7 refused.
s32 check_reply() {
  u8* r = s_work.reply;
  const u32 last = doredo::load_be32(r + kReplyBytes - 4);
  s32 k = -1;
  // The last reply word identifies the key: each of the 256 one-byte candidates is tried, and the
  // first whose check word equals it wins.
  for (u32 i = 0; i < 256 && k < 0; ++i) {
    if (key_check_word(u8(i)) == last) k = s32(i);
  }
  if (k < 0) return fail(7);
  const u32 key = key_of(u8(k));
  for (u32 at = 0; at < kCheckedBytes; at += 4) doredo::store_be32(r + at, doredo::load_be32(r + at) ^ key);
  // The stored CRC lies just past the checked bytes and was not XORed with the key, so it is
  // compared as it came.
  if (crc(kCrcStart, r, kCheckedBytes) != doredo::load_be32(r + kCheckedBytes)) return fail(7);
  // Copied only after both checks, so a refused reply leaves the previous card in place.
  memcpy(s_card, r, sizeof s_card);
  return fail(5);
}

s32 data_phase() {
  u8 status = 0;
  while (!s_work.stop) {
    const bool ok = st(&status);
    const u8 flags = status & kFlags;
    if (ok && flags == 0x20 && (status & TBX_STATUS_SEND) == 0) {
      // The tick goes to the reader as this exchange's mask, and every reply word is XORed with
      // it: a word 0x000000FF under tick 0x0000000F is stored as 0x000000F0.
      s_work.session = OSGetTick();
      if (!write_word(s_work.session, &status) || (status & kFlags) != 0x20) return fail(9);
      for (u32 w = 0; w < kReplyWords; ++w) {
        bool got = false;
        for (u32 t = 0; t < kTries && !got; ++t) {
          if (s_work.stop || !st(&status) || (status & kFlags) != 0x20) return fail(9);
          if ((status & TBX_STATUS_RECV) != 0) {
            u32 word = 0;
            if (!read_word(&word, &status)) return fail(9);
            doredo::store_be32(s_work.reply + 4 * w, word ^ s_work.session);
            got = true;
          } else {
            delay();
          }
        }
        if (!got) return fail(9);
      }
      return check_reply();
    }
    // The reader is still there but not ready. This wait has no count of its own and lasts until
    // the flags change or a stop is asked for.
    if (ok && (flags == 0x10 || flags == 0x20)) {
      delay();
      continue;
    }
    // A failed read, or the reader's flags gone or both up: look once more.
    if (st(&status)) return fail(9);
    if ((status & kFlags) == 0) return fail(6);
    if ((status & kFlags) != kFlags) return fail(9);
    return fail((status & TBX_STATUS_RECV) != 0 ? 7 : 8);
  }
  return fail(6);
}

// One whole exchange. Status 0x28 with the code word leads to the upload; 0x08 with a matching
// identity word leads to the status answer (2) or the card data. A result of 0 means nothing was
// settled and the caller may start over.
s32 transfer() {
  s_work.phase = 0;
  u8 status = 0;
  if (TBXReset(s_work.channel, &status) != 0 || !st(&status)) return 0;
  if (status == 0x28) {
    u32 word = 0;
    if (!read_word(&word, &status)) return 0;
    if (word != s_work.codeWord) {
      if ((status & kFlags) == 0) identity_matches(word);
      return 0;
    }
    return upload();
  }
  if (status != 0x08) return 0;
  u32 word = 0;
  if (!read_word(&word, &status) || !identity_matches(word)) return 0;
  // The case bits in the answer set a card data request apart from a plain status check.
  const u32 answer = s_work.statusOnly ? s_work.identity : (s_work.identity | kCaseBits);
  if (!s_work.statusOnly) s_work.phase = 4;
  if (!st(&status) || status != 0) return fail(9);
  if (!write_word(answer, &status)) return fail(9);
  if (s_work.statusOnly) {
    s_work.phase = 0;
    return 2;
  }
  return data_phase();
}

void* boot_thread(void*) {
  // The result is stored before finished is raised, since the caller acts on that flag.
  s_work.result = transfer();
  s_work.finished = 1;
  return nullptr;
}

void start_thread(s32 flags) {
  const u32 identity = s_identity;
  // This clears stop as well, so a stop request reaches only the thread that was running when it
  // was made.
  memset(&s_work, 0, sizeof s_work);
  s_work.channel = kChannel;
  s_work.identity = identity;
  s_work.codeWord = kCodeWordJ;  // every caller asks for region J
  // A plain start (flags 3) only asks the reader's state; 1 lets the upload go, 2 asks
  // for the card data.
  s_work.refuseUpload = (flags & 2) != 0 ? 1 : 0;
  s_work.statusOnly = (flags & 1) != 0 ? 1 : 0;
  if (s_loaded && s_image_length >= TBX_BOOT_HEADER_BYTES + TBX_BOOT_TRAILER_BYTES) {
    u8* h = s_image;
    memset(h, 0, TBX_BOOT_HEADER_BYTES);
    memcpy(h + 4, tbxBootTitle, sizeof tbxBootTitle);
    h[40] = 2;
    h[41] = tbxBootVariant;
    // The length less 60, stored low byte first: an image of 0x1000 bytes gives 0x0FC4, written as
    // C4 0F 00 00.
    const u32 body = s_image_length - 60;
    h[44] = u8(body), h[45] = u8(body >> 8), h[46] = u8(body >> 16), h[47] = u8(body >> 24);
    h[48] = 8;
    doredo::store_be32(s_image + s_image_length - 8, identity);
    doredo::store_be32(s_image + s_image_length - 4, identity);
    // The sum covers everything after its own four bytes, so it must come after the title, length
    // and identity words are in place.
    const u32 sum = crc(kCrcStart, s_image + 4, s_image_length - 4);
    h[0] = u8(sum), h[1] = u8(sum >> 8), h[2] = u8(sum >> 16), h[3] = u8(sum >> 24);
  }
  OSCreateThread(&s_work.thread, boot_thread, &s_work, s_work.stack + sizeof s_work.stack, sizeof s_work.stack, 8, 0);
  OSResumeThread(&s_work.thread);
  s_running = true;
}

// The thread's end: joined, its result taken.
s32 join() {
  OSJoinThread(&s_work.thread, nullptr);
  s_running = false;
  s_work.finished = 0;
  return s_work.result;
}

bool handheld_on_port2() { return SIProbe(kChannel) == SI_HANDHELD; }

// The step that follows when no handheld is found or an exchange settled nothing; 0 means no
// change of step.
s32 no_thread_answer(s32 code) {
  switch (code) {
    case 1: return 2;
    case 3:
    case 8:
    case 12: return 4;
    case 6: return 7;
    case 10: return 11;
    case 16: return 19;
    default: return 0;
  }
}

bool waiting_step(s32 code) { return code == 14 || code == 15 || code == 17 || code == 18; }

}  // namespace

extern "C" {

s32 tbxBootPrepare(s32 request) {
  const DVDDiskID* id = DVDGetCurrentDiskID();
  s_identity = id != nullptr ? doredo::load_be32(id->gameName) : 0;
  return tbxBootLoadImage(request);
}

s32 tbxBootLoadImage(s32) {
  s_loaded = false;
  // The tick picks one of the three names, so repeated loads can bring different programs.
  const char* name = tbxBootProgramNames[OSGetTick() % 3];
  DVDFileInfo file;
  if (name[0] == 0 || !DVDOpen(name, &file)) return 0;
  if (file.length == 0 || file.length > 0x100000u) {
    DVDClose(&file);
    return 0;
  }
  // Room for header, file and trailer, rounded up to 32 bytes; a sum of 100 becomes 128.
  const u32 size = (file.length + TBX_BOOT_HEADER_BYTES + TBX_BOOT_TRAILER_BYTES + 31u) & ~31u;
  if (s_image != nullptr) OSFreeToHeap(lbl_80478980, s_image);
  s_image = static_cast<u8*>(OSAllocFromHeap(lbl_80478980, size));
  if (s_image == nullptr) {
    DVDClose(&file);
    return 0;
  }
  memset(s_image, 0, size);
  // Disc reads go in multiples of 32 bytes, so the file lands at the buffer's start and is moved
  // up behind the header afterwards. The areas overlap, hence memmove.
  const s32 read = DVDRead(&file, s_image, s32((file.length + 31u) & ~31u), 0);
  DVDClose(&file);
  if (read < s32(file.length)) return 0;
  memmove(s_image + TBX_BOOT_HEADER_BYTES, s_image, file.length);
  memset(s_image, 0, TBX_BOOT_HEADER_BYTES);
  memset(s_image + TBX_BOOT_HEADER_BYTES + file.length, 0, size - TBX_BOOT_HEADER_BYTES - file.length);
  s_image_length = size;
  s_loaded = true;
  return 1;
}

const u8* tbxBootImage(u32* length) {
  if (length != nullptr) *length = s_loaded ? s_image_length : 0;
  return s_loaded ? s_image : nullptr;
}

// Call once per frame with the current step; the return is the next step, or 0 to stay. *state is
// 0 without a thread and 1 with one. From step 3, a reader that wants the program gives 14, then
// 15 once the image is sent, then 16 when it answers.
s32 tbxBootRun(s32 code, u32* state) {
  u32 ignored = 0;
  u32& st = state != nullptr ? *state : ignored;
  if (code == 0) return 0;
  if (st == 0) {
    if (!handheld_on_port2()) return no_thread_answer(code);
    st = 1;
    start_thread(3);
    return 0;
  }
  // tbxBootWaitThread may have joined the thread in between; the state falls back to 0 and the
  // next call probes afresh.
  if (!s_running) {
    st = 0;
    return 0;
  }
  if (!s_work.finished) return s_work.phase == 2 && code == 14 ? 15 : 0;
  const s32 e = join();
  if (!handheld_on_port2()) {
    st = 0;
    return waiting_step(code) ? 19 : 0;
  }
  switch (e) {
    case 0: start_thread(3); return no_thread_answer(code);
    case 1: start_thread(3); return code == 15 ? 16 : 0;
    case 2:
      start_thread(code == 18 ? 2 : 3);
      switch (code) {
        case 1: return 17;
        case 3:
        case 6:
        case 8: return 16;
        case 10: return 11;
        case 12: return 4;
        default: return 0;
      }
    case 3:
      // The refused upload is now allowed for steps 3, 10, 12 and 14; other steps go back to
      // asking the state.
      start_thread(code <= 14 && (code == 3 || code == 10 || code == 12 || code == 14) ? 1 : 3);
      if (code > 14 || code == 14) return 0;
      switch (code) {
        case 3:
        case 10:
        case 12: return 14;
        case 6: return 7;
        case 8: return 4;
        case 1: return 2;
        default: return 0;
      }
    case 5: start_thread(3); return 20;
    // A step already showing this outcome gets 0, so it is not entered again on every retry.
    // Results 7 and 8 work alike.
    case 6: start_thread(3); return code == 21 ? 0 : 21;
    case 7: start_thread(3); return code == 22 ? 0 : 22;
    case 8: start_thread(3); return code == 23 ? 0 : 23;
    // No restart here: with the state at 0 the next call probes the port before starting a thread.
    case 9: st = 0; return waiting_step(code) ? 19 : 0;
    default: return 0;
  }
}

void tbxBootRequestStop(void) {
  if (s_running) s_work.stop = 1;
}

s32 tbxBootWaitThread(void) {
  if (s_running) {
    // Stop, wait, join, and only then free: an upload under way still reads s_image.
    s_work.stop = 1;
    while (!s_work.finished) OSYieldThread();
    join();
  }
  if (s_image != nullptr) OSFreeToHeap(lbl_80478980, s_image);
  s_image = nullptr;
  s_loaded = false;
  return 0;
}

// Zeros until a first card passes its checks, then the last good one, which outlives the thread.
const u8* tbxBootReply(void) { return s_card; }
s32 tbxBootPhase(void) { return s_work.phase; }

}  // extern "C"

// Read by the code, placed by no declaration: they stay zero, and the build's report names
// them with the step that fails.
VASK_DATA_NOT_PLACED(
    tbxBootProgramNames,
    "step 2 fails: its reader tbxBootLoadImage and its caller tbxBootPrepare have no console address; step 3 fails: the handheld connection native calls the preparation after talk and menu calls whose number is not known; step 4 fails: three file names of no given form; on the PC the handheld is never found so the upload never runs");
VASK_DATA_NOT_PLACED(
    tbxBootTitle,
    "step 2 fails: read only where tbxBootRun starts the boot thread and tbxBootRun has no console address; step 4 fails: a title text of no given form; on the PC the probe finds no handheld so the thread never starts");
VASK_DATA_NOT_PLACED(
    tbxBootVariant,
    "step 2 fails: read only by tbxBootRun's thread start and no code is known that writes or loads the byte; on the PC the thread never starts");
