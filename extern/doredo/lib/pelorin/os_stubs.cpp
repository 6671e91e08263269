// SDK routines whose console work has no meaning on the PC. The special registers only
// remember what the game writes so that it reads it back; the reset path ends the
// program; the handheld link never finds a handheld.
#include "pelorin/os_stubs.h"

#include <math.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <bit>

#include "host_calls.hpp"
#include "pelorin/os_interrupt.h"

namespace {

// One plain copy of each register, shared by the whole program and neither locked nor kept per
// thread. Nothing here acts on the PC: a written MSR does not mask interrupts and dec does not
// count down. The hid1 field has no setter, so PPCMfhid1 keeps returning its initial 0.
struct SpecialRegisters {
  u32 msr = 0x00009032;
  u32 hid0 = 0;
  u32 hid1 = 0;
  u32 hid2 = 0xA0000000;
  u32 l2cr = 0;
  u32 dec = 0;
  u32 wpar = 0;
  u32 dmau = 0;
  u32 dmal = 0;
  u32 sia = 0;
  u32 fpscr = 0;
  u32 mmcr0 = 0;
  u32 mmcr1 = 0;
  u32 pmc[4] = {0, 0, 0, 0};
};
SpecialRegisters s_spr;

// Doubly linked list kept in ascending priority. The nodes belong to the callers and are linked in
// place, so a registered node must stay alive until it is unregistered. Head and tail are either
// both null or both set.
struct OSResetFunctionQueue {
  OSResetFunctionInfo* head = nullptr;
  OSResetFunctionInfo* tail = nullptr;
};
OSResetFunctionQueue s_reset_queue;
// What OSResetSystem calls last to end the process; pc_os_set_reset_exit replaces it, and passing
// null there brings back exit.
void (*s_reset_exit)(int) = exit;

// Upper bound on how often OSResetSystem asks the reset functions whether they are ready, so that
// one which never agrees cannot hold up the ending for good.
constexpr int kResetPasses = 600;

// Handlers are stored so that the next __OSSetExceptionHandler call can return the previous one;
// nothing runs them.
__OSExceptionHandler s_exception_handlers[16];
u32 s_progressive_mode = 0;
u32 s_sound_mode = 1;
OSContext* s_current_context = nullptr;
DVDDiskID* s_card_disk_id[2] = {nullptr, nullptr};

// One remembered call site. Port and return address are part of the key, so the same function
// called from two places, or for two ports, is counted separately.
struct TbxSeen {
  const char* name;
  s32 chan;
  void* caller;
  u32 count;
};
constexpr int kTbxSites = 64;
constexpr u32 kTbxEvery = 600;
TbxSeen s_tbx_seen[kTbxSites];
int s_tbx_seen_n = 0;

// One line for the first call from a call site, then one per 600, so that the game's
// polling loop does not flood the log.
void tbx_log(const char* name, s32 chan, void* caller) {
  for (int i = 0; i < s_tbx_seen_n; ++i) {
    TbxSeen& seen = s_tbx_seen[i];
    // The two cheap comparisons come first, so names are compared as text only when port and
    // caller already match.
    if (seen.chan != chan || seen.caller != caller || strcmp(seen.name, name) != 0) continue;
    ++seen.count;
    // The first call set count to 1 and printed its own line, so this one appears at counts 600,
    // 1200 and so on.
    if (seen.count % kTbxEvery == 0) {
      printf("[tbx] %s port %d from %p: %u calls so far\n", name, chan, caller, seen.count);
    }
    return;
  }
  if (s_tbx_seen_n < kTbxSites) s_tbx_seen[s_tbx_seen_n++] = {name, chan, caller, 1};
  printf("[tbx] %s port %d from %p (first)\n", name, chan, caller);
  fflush(stdout);
}

// The answer when no back end takes the call: the status byte is cleared when the caller gave one,
// and the result is 1 instead of the 0 a completed call would be expected to give.
s32 tbx_answer(u8* status) {
  if (status != nullptr) *status = 0;
  return 1;
}

// Holds the caller's pointer, not a copy, so the back end must outlive its installation. Constant
// initialization means that a static constructor elsewhere can already install one without this
// initializer overwriting it later.
constinit std::atomic<const TBXBackend*> s_tbx_backend{nullptr};

// A back-end call is a transfer on the serial bus: it runs with interrupts held, as the
// console's does, which also makes every link wait loop an interrupt point.
template <typename Call>
s32 tbx_backend_call(Call call) {
  const BOOL level = OSDisableInterrupts();
  const s32 r = call(*s_tbx_backend.load(std::memory_order_acquire));
  OSRestoreInterrupts(level);
  return r;
}

// Decides between the back end and the logged fallback answer. Ports 0 to 3 qualify; callers test
// this before tbx_backend_call, which dereferences the pointer without a check of its own.
bool tbx_backend_on(s32 chan) {
  const TBXBackend* b = s_tbx_backend.load(std::memory_order_acquire);
  return b != nullptr && chan >= 0 && chan < 4;
}

void sdk_only(const char* name) { fprintf(stderr, "[velmaris] %s called: a Tessaron-only SDK routine\n", name); }

}  // namespace

// What OSReport formats its lines with.
namespace {
u32 s_reports = 0;

// Write cursor over a fixed buffer. The free room is the range from at up to, not including, end.
// Each put writes all of its bytes or, when they do not fit, none and returns false, so at never
// passes end.
struct LineOut {
  char* at;
  char* end;
  bool put(char c) {
    if (at == end) return false;
    *at++ = c;
    return true;
  }
  bool put(char c, int count) {
    // A zero or negative count succeeds without writing, so callers can pass a computed padding as
    // it is.
    if (count <= 0) return true;
    if (end - at < count) return false;
    memset(at, c, size_t(count));
    at += count;
    return true;
  }
  bool put(const char* s, size_t n) {
    if (size_t(end - at) < n) return false;
    memcpy(at, s, n);
    at += n;
    return true;
  }
};

// One parsed conversion. A precision of -1 means that none was given, which differs from 0: a bare
// "." sets 0, and a zero value then prints no digits.
struct Spec {
  bool left = false, plus = false, space = false, zero = false;
  int width = 0;
  int precision = -1;
  int length = 0;  // -2 hh, -1 h, 0 none, 1 l, 2 ll, 3 z
};

// The two-digit texts for 0 to 99 in order, so the pair for r starts at offset 2 * r: 45 is found
// at offset 90.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v's decimal digits two at a time so that they end at `last` (exclusive); returns
// where they start. Most of the lines' numbers fit 32 bits, whose division is the cheaper.
template <typename Word>
char* decimal(char* last, Word v) {
  // For 12345 the loop writes "45", then "23", and leaves v at 1, which the last branch writes as
  // a single digit. A value of 0 skips the loop and still gives "0".
  while (v >= 100) {
    const unsigned r = unsigned(v % 100);
    v /= 100;
    last -= 2;
    memcpy(last, kPairs + 2 * r, 2);
  }
  if (v >= 10) {
    last -= 2;
    memcpy(last, kPairs + 2 * v, 2);
  } else {
    *--last = char('0' + v);
  }
  return last;
}

// Lays out one integer as padding, sign, zeros and digits, in the order printf uses. Returns false
// once a part does not fit; the parts before it stay in the line, which is harmless because the
// formatter then gives up the whole line.
bool put_integer(LineOut& out, const Spec& spec, char conversion, unsigned long long magnitude, bool negative) {
  // Large enough for the longest case, the 20 decimal digits of the greatest 64-bit value;
  // hexadecimal needs at most 16.
  char digits[24];
  char* const last = digits + sizeof digits;
  char* first = last;
  if (conversion == 'x' || conversion == 'X') {
    const char* alphabet = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    for (unsigned long long v = magnitude; v != 0; v >>= 4) *--first = alphabet[v & 15];
  } else if (magnitude != 0) {
    first = magnitude <= 0xFFFFFFFFull ? decimal(last, uint32_t(magnitude)) : decimal(last, magnitude);
  }
  const int n = int(last - first);
  // Zero produces no digits above, so the default minimum of one digit is what prints it as "0".
  // With an explicit precision of 0 nothing is printed for it.
  const int wanted = spec.precision < 0 ? 1 : spec.precision;
  const int zeros = n < wanted ? wanted - n : 0;
  const bool is_signed = conversion == 'd' || conversion == 'i';
  const char sign = negative ? '-' : is_signed && spec.plus ? '+' : is_signed && spec.space ? ' ' : 0;
  const int body = n + zeros + (sign != 0 ? 1 : 0);
  const int pad = spec.width > body ? spec.width - body : 0;
  // As in C, the '0' flag yields to '-' and to any precision. For "%05d" with -42 the body is 3
  // and pad is 2; the sign goes out before the padding, giving "-0042" rather than "00-42".
  const bool zero_pad = spec.zero && !spec.left && spec.precision < 0;
  if (!spec.left && !zero_pad && !out.put(' ', pad)) return false;
  if (sign != 0 && !out.put(sign)) return false;
  if (zero_pad && !out.put('0', pad)) return false;
  if (!out.put('0', zeros)) return false;
  if (!out.put(first, size_t(n))) return false;
  return !spec.left || out.put(' ', pad);
}

// The plain %u and %d (no flags, width, precision or length), written straight into the line:
// their digits are counted first, so that no copy of them is made.
unsigned digit_count(uint32_t v) {
  unsigned n = 1;
  // The n < 10 test stops the loop at ten digits, the most a 32-bit value has. The last
  // multiplication can wrap, but that bound is never compared.
  for (uint32_t bound = 10; n < 10 && v >= bound; bound *= 10) ++n;
  return n;
}
bool put_plain(LineOut& out, uint32_t magnitude, bool negative) {
  const unsigned n = digit_count(magnitude) + (negative ? 1u : 0u);
  // The room is checked for sign and digits together, before anything is written, because decimal
  // fills backwards from the end and checks no limit itself.
  if (size_t(out.end - out.at) < n) return false;
  char* const at = out.at;
  if (negative) *at = '-';
  decimal(at + n, magnitude);
  out.at = at + n;
  return true;
}
}  // namespace

extern "C" {

u32 pc_gqr[8];
OSErrorHandler __OSErrorTable[17];

// ---- Special registers ----------------------------------------------------------------

u32 PPCMfmsr(void) { return s_spr.msr; }
void PPCMtmsr(u32 value) { s_spr.msr = value; }
// This and the two calls below return the value from before the change, so the caller can put it
// back with PPCMtmsr. PPCAndCMsr clears the given bits: from 0x00009032, a value of 0x8000 leaves
// 0x00001032 and returns 0x00009032.
u32 PPCOrMsr(u32 value) {
  const u32 old = s_spr.msr;
  s_spr.msr = old | value;
  return old;
}
u32 PPCAndMsr(u32 value) {
  const u32 old = s_spr.msr;
  s_spr.msr = old & value;
  return old;
}
u32 PPCAndCMsr(u32 value) {
  const u32 old = s_spr.msr;
  s_spr.msr = old & ~value;
  return old;
}
u32 PPCMfhid0(void) { return s_spr.hid0; }
void PPCMthid0(u32 value) { s_spr.hid0 = value; }
u32 PPCMfhid1(void) { return s_spr.hid1; }
u32 PPCMfhid2(void) { return s_spr.hid2; }
void PPCMthid2(u32 value) { s_spr.hid2 = value; }
u32 PPCMfl2cr(void) { return s_spr.l2cr; }
void PPCMtl2cr(u32 value) { s_spr.l2cr = value; }
u32 PPCMfdec(void) { return s_spr.dec; }
void PPCMtdec(u32 value) { s_spr.dec = value; }
u32 PPCMfwpar(void) { return s_spr.wpar; }
void PPCMtwpar(u32 value) { s_spr.wpar = value; }
u32 PPCMfdmaU(void) { return s_spr.dmau; }
void PPCMtdmaU(u32 value) { s_spr.dmau = value; }
u32 PPCMfdmaL(void) { return s_spr.dmal; }
void PPCMtdmaL(u32 value) { s_spr.dmal = value; }
u32 PPCMfsia(void) { return s_spr.sia; }
void PPCMtsia(u32 value) { s_spr.sia = value; }
u32 PPCMfpvr(void) { return 0x00083214; }
u32 PPCMffpscr(void) { return s_spr.fpscr; }
void PPCMtfpscr(u32 value) { s_spr.fpscr = value; }
// Only the remembered word changes; the PC's own floating-point mode stays as it is.
void PPCSetFpIEEEMode(void) { s_spr.fpscr &= ~0x4u; }
void PPCSetFpNonIEEEMode(void) { s_spr.fpscr |= 0x4u; }
// The bit has the opposite sense to the name: set means that speculation is disabled, so enabling
// clears it.
void PPCEnableSpeculation(void) { s_spr.hid0 &= ~0x200u; }
void PPCDisableSpeculation(void) { s_spr.hid0 |= 0x200u; }
u32 PPCMfmmcr0(void) { return s_spr.mmcr0; }
void PPCMtmmcr0(u32 value) { s_spr.mmcr0 = value; }
u32 PPCMfmmcr1(void) { return s_spr.mmcr1; }
void PPCMtmmcr1(u32 value) { s_spr.mmcr1 = value; }
u32 PPCMfpmc1(void) { return s_spr.pmc[0]; }
void PPCMtpmc1(u32 value) { s_spr.pmc[0] = value; }
u32 PPCMfpmc2(void) { return s_spr.pmc[1]; }
void PPCMtpmc2(u32 value) { s_spr.pmc[1] = value; }
u32 PPCMfpmc3(void) { return s_spr.pmc[2]; }
void PPCMtpmc3(u32 value) { s_spr.pmc[2] = value; }
u32 PPCMfpmc4(void) { return s_spr.pmc[3]; }
void PPCMtpmc4(u32 value) { s_spr.pmc[3] = value; }
// Both barriers become a full fence, which orders memory between host threads as well as keeping
// the compiler from moving accesses across it.
void PPCSync(void) { std::atomic_thread_fence(std::memory_order_seq_cst); }
void PPCEieio(void) { std::atomic_thread_fence(std::memory_order_seq_cst); }

// Computed in full double precision instead of as an estimate. Zero gives infinity and a negative
// value gives not-a-number.
f64 __frsqrte(f64 x) { return 1.0 / sqrt(x); }

void PPCHalt(void) {
  fputs("[pc_cpu] PPCHalt: the game stopped the CPU (fatal error)\n", stderr);
  fflush(stderr);
  abort();
}

// ---- Log output -------------------------------------------------------------------------

int OSReportFormatPC(char* out, size_t cap, const char* fmt, va_list ap) {
  if (out == nullptr || cap == 0 || fmt == nullptr) return -1;
  // One byte is held back for the terminator, so a buffer of 1024 takes at most 1023 characters.
  LineOut o{out, out + cap - 1};
  const char* const last = fmt + strlen(fmt);
  for (const char* p = fmt;;) {
    {
      char* at = o.at;
      char* const end = o.end;
      // Eight bytes of the format at a time while they lie before its end: the first '%' among
      // them is found from the word at once and ends the run (the bytes after it are written
      // over by what follows).
      bool percent = false;
      if constexpr (std::endian::native == std::endian::little) {
        // Both sides need eight bytes left, since each step reads and writes a whole word even
        // when the '%' comes early in it.
        while (last - p >= 8 && end - at >= 8) {
          uint64_t w;
          memcpy(&w, p, 8);
          // The xor turns each '%' into a zero byte, and the next line sets the top bit of zero
          // bytes. A borrow can mark a wrong byte only above a real zero, so the lowest mark is
          // exact. In "HP: %d/%d" the lowest marked bit is 39, and 39 / 8 gives index 4, where the
          // first '%' stands.
          const uint64_t x = w ^ 0x2525252525252525ull;
          const uint64_t hit = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
          memcpy(at, &w, 8);
          if (hit != 0) {
            const unsigned k = unsigned(std::countr_zero(hit)) / 8;
            at += k;
            p += k;
            percent = true;
            break;
          }
          at += 8;
          p += 8;
        }
      }
      // Takes the last bytes of the format and those near the end of the buffer one at a time. A
      // full buffer is an error only if another character is still to be written, so a line that
      // fits exactly succeeds.
      if (!percent) {
        char c0;
        while ((c0 = *p) != 0 && c0 != '%') {
          if (at == end) return -1;
          *at++ = c0;
          ++p;
        }
        percent = c0 != 0;
      }
      o.at = at;
      if (!percent) break;
    }
    ++p;
    if (*p == 'u') {
      ++p;
      if (!put_plain(o, va_arg(ap, unsigned), false)) return -1;
      continue;
    }
    if (*p == 'd') {
      ++p;
      const int v = va_arg(ap, int);
      // Negating as unsigned keeps the smallest int defined: -2147483648 becomes magnitude
      // 2147483648, which no int can hold.
      if (!put_plain(o, v < 0 ? 0u - unsigned(v) : unsigned(v), v < 0)) return -1;
      continue;
    }
    if (*p == '%') {
      if (!o.put('%')) return -1;
      ++p;
      continue;
    }
    Spec spec;
    for (;; ++p) {
      if (*p == '-') spec.left = true;
      else if (*p == '+') spec.plus = true;
      else if (*p == ' ') spec.space = true;
      else if (*p == '0') spec.zero = true;
      else break;
    }
    for (; *p >= '0' && *p <= '9'; ++p) {
      // Tested before the multiplication, so the width cannot overflow: the greatest value
      // reachable is 4096 * 10 + 9 = 40969, and a further digit is refused. The precision below
      // follows the same rule.
      if (spec.width > 4096) return -1;
      spec.width = spec.width * 10 + (*p - '0');
    }
    if (*p == '.') {
      ++p;
      spec.precision = 0;
      for (; *p >= '0' && *p <= '9'; ++p) {
        if (spec.precision > 4096) return -1;
        spec.precision = spec.precision * 10 + (*p - '0');
      }
    }
    // The doubled letters must be tested before the single ones, or "hh" would be read as "h"
    // followed by an unknown conversion 'h'.
    if (p[0] == 'h' && p[1] == 'h') spec.length = -2, p += 2;
    else if (p[0] == 'h') spec.length = -1, p += 1;
    else if (p[0] == 'l' && p[1] == 'l') spec.length = 2, p += 2;
    else if (p[0] == 'l') spec.length = 1, p += 1;
    else if (p[0] == 'z') spec.length = 3, p += 1;
    // A format that ends inside a conversion stops here; stepping on would carry p past the
    // terminator.
    if (*p == 0) return -1;
    const char c = *p++;
    switch (c) {
      case 'd':
      case 'i': {
        long long v;
        switch (spec.length) {
          // Variable arguments narrower than int arrive as int, so they are fetched as int and
          // then cut down: 255 with "%hhd" prints -1.
          case -2: v = static_cast<signed char>(va_arg(ap, int)); break;
          case -1: v = static_cast<short>(va_arg(ap, int)); break;
          case 1: v = va_arg(ap, long); break;
          case 2: v = va_arg(ap, long long); break;
          case 3: v = va_arg(ap, ptrdiff_t); break;
          default: v = va_arg(ap, int); break;
        }
        const unsigned long long magnitude =
            v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        if (!put_integer(o, spec, c, magnitude, v < 0)) return -1;
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v;
        switch (spec.length) {
          case -2: v = static_cast<unsigned char>(va_arg(ap, unsigned)); break;
          case -1: v = static_cast<unsigned short>(va_arg(ap, unsigned)); break;
          case 1: v = va_arg(ap, unsigned long); break;
          case 2: v = va_arg(ap, unsigned long long); break;
          case 3: v = va_arg(ap, size_t); break;
          default: v = va_arg(ap, unsigned); break;
        }
        if (!put_integer(o, spec, c, v, false)) return -1;
        break;
      }
      case 's': {
        // A '0' flag or a length on %s is left to the C library, as is a null text just below.
        if (spec.zero || spec.length != 0) return -1;
        const char* s = va_arg(ap, const char*);
        if (s == nullptr) return -1;
        // With a precision the text need not be terminated, so no more than that many bytes may be
        // examined.
        const size_t n = spec.precision < 0 ? strlen(s) : strnlen(s, size_t(spec.precision));
        const int pad = spec.width > int(n) ? spec.width - int(n) : 0;
        if (!spec.left && !o.put(' ', pad)) return -1;
        if (!o.put(s, n)) return -1;
        if (spec.left && !o.put(' ', pad)) return -1;
        break;
      }
      case 'c': {
        if (spec.zero || spec.length != 0 || spec.precision >= 0) return -1;
        const char ch = static_cast<char>(va_arg(ap, int));
        const int pad = spec.width > 1 ? spec.width - 1 : 0;
        if (!spec.left && !o.put(' ', pad)) return -1;
        if (!o.put(ch)) return -1;
        if (spec.left && !o.put(' ', pad)) return -1;
        break;
      }
      default: return -1;  // '#', '*', floating point, pointers and the rest
    }
  }
  *o.at = 0;
  return int(o.at - out);
}

u32 OSReportCountPC(void) { return s_reports; }

// Each line is written out before the call returns, whatever standard output goes to (the
// run's log, a pipe, a file): a crash, a kill or an _exit right after it loses none, and a
// reader of the pipe sees it ahead of anything written later. The battle writes hundreds of
// lines a turn: their integers and texts are formatted here, in one piece, rather than
// through the C library's printf.
void OSReport(const char* fmt, ...) {
  ++s_reports;
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  va_copy(copy, ap);
  // The formatter works on a copy because it may stop halfway through the arguments; vprintf then
  // still finds ap at the first one.
  const int n = OSReportFormatPC(line, sizeof line, fmt, copy);
  va_end(copy);
  if (n >= 0) {
    // Written by length, so a zero byte printed through "%c" does not cut the line short.
    fwrite(line, 1, size_t(n), stdout);
  } else {
    // Nothing of the failed attempt has been written to standard output, so the whole line is
    // formatted once more here, without the limit of the local buffer.
    vprintf(fmt, ap);
  }
  va_end(ap);
  fflush(stdout);
}

// ---- Reset and shutdown -----------------------------------------------------------------

void OSRegisterResetFunction(OSResetFunctionInfo* info) {
  // Walks past equal priorities too, so functions of the same priority run in the order they were
  // registered. With 10 and 20 in the queue, a new 10 goes between them.
  OSResetFunctionInfo* at = s_reset_queue.head;
  while (at != nullptr && at->priority <= info->priority) at = at->next;
  info->next = at;
  if (at == nullptr) {
    info->prev = s_reset_queue.tail;
    if (s_reset_queue.tail != nullptr) {
      s_reset_queue.tail->next = info;
    } else {
      s_reset_queue.head = info;
    }
    s_reset_queue.tail = info;
    return;
  }
  info->prev = at->prev;
  at->prev = info;
  if (info->prev != nullptr) {
    info->prev->next = info;
  } else {
    s_reset_queue.head = info;
  }
}

void OSUnregisterResetFunction(OSResetFunctionInfo* info) {
  // Head and tail move only if they point at this very node. A node already removed has null links
  // and matches neither, so removing it again changes nothing.
  if (info->next != nullptr) {
    info->next->prev = info->prev;
  } else if (s_reset_queue.tail == info) {
    s_reset_queue.tail = info->prev;
  }
  if (info->prev != nullptr) {
    info->prev->next = info->next;
  } else if (s_reset_queue.head == info) {
    s_reset_queue.head = info->next;
  }
  info->next = nullptr;
  info->prev = nullptr;
}

void OSResetSystem(int reset, u32 resetCode, BOOL forceMenu) {
  if (s_reset_queue.head != nullptr) {
    for (int pass = 0; pass < kResetPasses; ++pass) {
      bool ready = true;
      // Each pass asks all the functions, even after one has said it is not ready. The next link
      // is read after the call returns, so a function must not unregister itself from inside it.
      for (OSResetFunctionInfo* f = s_reset_queue.head; f != nullptr; f = f->next) {
        if (!f->func(FALSE)) ready = false;
      }
      if (ready) break;
    }
    // The final call, with TRUE, is made once per function whether they all became ready or the
    // passes ran out; its result is ignored.
    for (OSResetFunctionInfo* f = s_reset_queue.head; f != nullptr; f = f->next) f->func(TRUE);
  }
  const char* kind = reset == 1 ? "hot reset" : reset == 2 ? "shutdown" : "restart";
  printf("[velmaris] the game asked for a %s (code 0x%08X%s): ending the program\n", kind, resetCode,
         forceMenu ? ", back to the system menu" : "");
  fflush(stdout);
  // The host's own ending is optional. If it is absent, or if it returns, the exit function below
  // still ends the program.
  if (auto exit_clean = pelorin::host::optional(&PelorinHost::exit_clean)) {
    exit_clean("the game asked to reset or shut down");
  }
  s_reset_exit(0);
  abort();  // an ending function that returns leaves nothing sane to go back to
}

void pc_os_set_reset_exit(void (*exit_fn)(int code)) { s_reset_exit = exit_fn != nullptr ? exit_fn : exit; }

u32 OSGetResetCode(void) { return 0; }
BOOL OSGetResetButtonState(void) { return FALSE; }
BOOL OSGetResetSwitchState(void) { return FALSE; }

// ---- Fixed answers, stored values and log lines ---------------------------------------

u32 OSGetProgressiveMode(void) { return s_progressive_mode; }
void OSSetProgressiveMode(u32 on) { s_progressive_mode = on != 0 ? 1 : 0; }
u32 OSGetSoundMode(void) { return s_sound_mode; }
void OSSetSoundMode(u32 mode) { s_sound_mode = mode != 0 ? 1 : 0; }
void OSProtectRange(u32, void*, u32, u32) {}
BOOL DBIsDebuggerPresent(void) { return FALSE; }
u32 OSGetStackPointer(void) { return 0; }
OSContext* OSGetCurrentContext(void) { return s_current_context; }
void OSSetCurrentContext(OSContext* context) { s_current_context = context; }
void OSClearContext(OSContext*) {}
void OSFillFPUContext(OSContext*) {}

void OSLoadContext(OSContext* context) {
  fprintf(stderr, "[velmaris] OSLoadContext(%p): PowerPC register contexts cannot be loaded on the PC\n",
          static_cast<void*>(context));
  abort();
}

DVDDiskID* CARDGetDiskID(s32 chan) {
  // The unsigned comparison also rejects negative channels: -1 becomes 0xFFFFFFFF.
  if (static_cast<u32>(chan) > 1) return nullptr;
  if (s_card_disk_id[chan] != nullptr) return s_card_disk_id[chan];
  // The console's disc identity lies at the start of low memory.
  return reinterpret_cast<DVDDiskID*>(static_cast<uintptr_t>(0x80000000u));
}

s32 CARDSetDiskID(s32 chan, DVDDiskID* diskID) {
  if (static_cast<u32>(chan) > 1) return -128;
  // The pointer itself is kept, so the identity must stay valid as long as it is set. Null makes
  // CARDGetDiskID fall back to the one in low memory.
  s_card_disk_id[chan] = diskID;
  return 0;
}

void SIRefreshSamplingRate(void) {}
void AIInit(u8*) {}
void SISetSamplingRate(u32) {}
u32 ARGetDMAStatus(void) { return 0; }
u32 ARQGetChunkSize(void) { return 4096; }

OSErrorHandler OSSetErrorHandler(OSError error, OSErrorHandler handler) {
  // The table has 17 entries, so 16 is the last valid index. Null is returned both for a bad index
  // and when no handler was set.
  if (error > 16) return nullptr;
  const OSErrorHandler old = __OSErrorTable[error];
  __OSErrorTable[error] = handler;
  return old;
}

OSErrorHandler pc_os_error_handler(OSError error) { return error > 16 ? nullptr : __OSErrorTable[error]; }

__OSExceptionHandler __OSSetExceptionHandler(__OSException exception, __OSExceptionHandler handler) {
  if (exception > 15) return nullptr;
  const __OSExceptionHandler old = s_exception_handlers[exception];
  s_exception_handlers[exception] = handler;
  return old;
}

u32 __cvt_fp2unsigned(f64 value) {
  // Converting a double outside the range of u32 is undefined in C++, so both ends are clamped
  // first: -1.0 gives 0 and 5e9 gives 0xFFFFFFFF. Values in between lose their fraction, 3.9
  // becoming 3.
  if (!(value > 0.0)) return 0;  // also not-a-number
  if (value >= 4294967296.0) return 0xFFFFFFFFu;
  return static_cast<u32>(value);
}

void __OSDoHotReset(u32) { sdk_only("__OSDoHotReset"); }

BOOL __GXShutdown_800C6260(BOOL) {
  sdk_only("__GXShutdown");
  return TRUE;
}

void SIInterruptHandler_800CFA60(__OSInterrupt, OSContext*) { sdk_only("SIInterruptHandler"); }

// ---- Link cable to the handheld -------------------------------------------------------

#define TBX_CALLER __builtin_return_address(0)

// TBX_CALLER must be expanded in the SDK function itself. Inside a helper it would give an address
// in this code instead of the game's call site. The port is -1 because this call has none.
void TBXInit(void) { tbx_log("TBXInit", -1, TBX_CALLER); }

s32 TBXGetStatus(s32 chan, u8* status) {
  if (tbx_backend_on(chan)) return tbx_backend_call([&](const TBXBackend& b) { return b.getStatus(chan, status); });
  tbx_log("TBXGetStatus", chan, TBX_CALLER);
  return tbx_answer(status);
}

// The asynchronous calls do not ask the back end and never run the callback, even while one is
// installed; they log and return the fallback answer at once. A caller must go by the result and
// not wait for the callback.
s32 TBXGetStatusAsync(s32 chan, u8* status, TBXCallback) {
  tbx_log("TBXGetStatusAsync", chan, TBX_CALLER);
  return tbx_answer(status);
}

s32 TBXReset(s32 chan, u8* status) {
  if (tbx_backend_on(chan)) return tbx_backend_call([&](const TBXBackend& b) { return b.reset(chan, status); });
  tbx_log("TBXReset", chan, TBX_CALLER);
  return tbx_answer(status);
}

s32 TBXResetAsync(s32 chan, u8* status, TBXCallback) {
  tbx_log("TBXResetAsync", chan, TBX_CALLER);
  return tbx_answer(status);
}

s32 TBXGetProcessStatus(s32 chan, u8* percentp) {
  tbx_log("TBXGetProcessStatus", chan, TBX_CALLER);
  return tbx_answer(percentp);
}

s32 TBXRead(s32 chan, u8* dst, u8* status) {
  // A null buffer takes the fallback path, so the back end's read always gets a real destination.
  // TBXWrite does the same for its source.
  if (tbx_backend_on(chan) && dst != nullptr) {
    return tbx_backend_call([&](const TBXBackend& b) { return b.read(chan, dst, status); });
  }
  tbx_log("TBXRead", chan, TBX_CALLER);
  return tbx_answer(status);
}

s32 TBXReadAsync(s32 chan, u8*, u8* status, TBXCallback) {
  tbx_log("TBXReadAsync", chan, TBX_CALLER);
  return tbx_answer(status);
}

s32 TBXWrite(s32 chan, u8* src, u8* status) {
  if (tbx_backend_on(chan) && src != nullptr) {
    return tbx_backend_call([&](const TBXBackend& b) { return b.write(chan, src, status); });
  }
  tbx_log("TBXWrite", chan, TBX_CALLER);
  return tbx_answer(status);
}

s32 TBXWriteAsync(s32 chan, u8*, u8* status, TBXCallback) {
  tbx_log("TBXWriteAsync", chan, TBX_CALLER);
  return tbx_answer(status);
}

s32 TBXJoyBoot(s32 chan, s32, s32, u8*, s32, u8* status) {
  tbx_log("TBXJoyBoot", chan, TBX_CALLER);
  return tbx_answer(status);
}

s32 TBXJoyBootAsync(s32 chan, s32, s32, u8*, s32, u8* status, TBXCallback) {
  tbx_log("TBXJoyBootAsync", chan, TBX_CALLER);
  return tbx_answer(status);
}

// The release store pairs with the acquire loads above: a thread that sees the new pointer also
// sees the table's fields as they were filled in before this call. Null removes the back end.
void TBXSetBackend(const TBXBackend* backend) { s_tbx_backend.store(backend, std::memory_order_release); }

BOOL TBXBackendPresent(s32 chan) {
  if (!tbx_backend_on(chan)) return FALSE;
  const TBXBackend* b = s_tbx_backend.load(std::memory_order_acquire);
  // The present entry may be left null, which counts as no handheld. The getStatus, reset, read
  // and write entries are called without such a test, so a back end has to supply all four.
  return b->present != nullptr && b->present(chan) ? TRUE : FALSE;
}

}  // extern "C"
