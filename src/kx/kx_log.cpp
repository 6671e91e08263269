/*
 * Formats messages with a small printf of its own and keeps the latest lines in a fixed buffer.
 * The write functions format into one shared message array; store then copies it, behind an
 * optional time stamp, to the end of the line buffer, dropping the oldest lines to make room.
 * Lines lie back to back, and a parallel array of lengths is the only index to them. KXlogInit
 * must succeed with a non-zero size before lines are kept, though formatting and printing work
 * without it. Nothing guards the shared arrays, so calls must not overlap.
 */
#include "kx/kx_log.h"

#include <limits.h>
#include <string.h>

#include "kx/kx_mem.h"
#include "pelorin/os_stubs.h"
#include "pelorin/os_time.h"

namespace {

constexpr u32 kMessageBytes = 256;
// The longest stamp, such as "[12/31 23:59:59] ", is 17 characters, 18 with its terminator.
constexpr u32 kStampBytes = 20;
// Sets the line limit, not a line's length: a 4096-byte buffer holds at most 32 lines, however
// short they are.
constexpr u32 kBytesPerLine = 128;

char* s_buffer = nullptr;
u16* s_lengths = nullptr;
u16 s_bufferHandle = 0;
u16 s_lengthsHandle = 0;
u32 s_lineCount = 0;
u32 s_bufferSize = 0;
u32 s_lineLimit = 0;
u8 s_timestamps = 0;
char s_message[kMessageBytes];
char s_stamp[kStampBytes];

// Writes into a bounded output; everything past capacity - 1 is dropped.
struct Out {
  char* p;
  u32 used;
  u32 room;  // characters that may still be written before the terminator
  void put(char c) {
    // room is capacity - 1, so used never passes the last byte and the terminator always fits.
    if (used < room) p[used++] = c;
  }
  void put(const char* s, u32 n) {
    for (u32 i = 0; i < n; ++i) put(s[i]);
  }
  void pad(char c, int n) {
    for (int i = 0; i < n; ++i) put(c);
  }
};

struct Flags {
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
};

// Everything between '%' and the conversion letter; only the leading "-", "0", the
// width digits and a ".N" precision mean anything.
Flags parse_flags(const char* f, u32 n) {
  Flags out;
  u32 i = 0;
  if (i < n && f[i] == '-') {
    out.left = true;
    ++i;
  }
  if (i < n && f[i] == '0') {
    out.zero = true;
    ++i;
  }
  while (i < n && f[i] >= '0' && f[i] <= '9') out.width = out.width * 10 + (f[i++] - '0');
  // Searched from the start, so characters the parser does not know cannot hide the precision. A
  // '.' without digits gives 0, while -1 means there was none.
  for (u32 j = 0; j < n; ++j) {
    if (f[j] != '.') continue;
    int p = 0;
    for (u32 k = j + 1; k < n && f[k] >= '0' && f[k] <= '9'; ++k) p = p * 10 + (f[k] - '0');
    out.precision = p;
    break;
  }
  return out;
}

// Precision is not applied here, so "%.3s" prints the whole text. "%04d" with -5 has a padding of
// 2 and gives "-005".
void put_field(Out& out, const Flags& fl, const char* text, u32 n) {
  const int padding = fl.width > int(n) ? fl.width - int(n) : 0;
  if (fl.left) {
    out.put(text, n);
    out.pad(' ', padding);
  } else if (fl.zero && n > 0 && text[0] == '-') {
    // Zeros go between the sign and the digits.
    out.put('-');
    out.pad('0', padding);
    out.put(text + 1, n - 1);
  } else {
    out.pad(fl.zero ? '0' : ' ', padding);
    out.put(text, n);
  }
}

// Writes at most 11 characters and no terminator; callers go by the returned length.
u32 decimal(char* buf, s32 value) {
  char digits[12];
  u32 n = 0;
  // Negating as unsigned keeps the smallest value in range: -2147483648 becomes 2147483648, which
  // an s32 cannot hold.
  u32 magnitude = value < 0 ? 0u - u32(value) : u32(value);
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  u32 len = 0;
  if (value < 0) buf[len++] = '-';
  while (n > 0) buf[len++] = digits[--n];
  return len;
}

u32 hexadecimal(char* buf, u32 value, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char digits[8];
  u32 n = 0;
  do {
    digits[n++] = set[value & 15];
    value >>= 4;
  } while (value != 0);
  u32 len = 0;
  while (n > 0) buf[len++] = digits[--n];
  return len;
}

// The fraction always shows ten digits: the zeros that lead it, then the digits of
// fraction x 10^9, filled up with zeros on the right.
void put_float(Out& out, const Flags& fl, f32 value) {
  char integer[16];
  u32 ilen = 0;
  if (value < 0.0f) {
    integer[ilen++] = '-';
    value = -value;
  }
  const s32 whole = (value < 2147483648.0f) ? s32(value) : INT_MIN;
  ilen += decimal(integer + ilen, whole);
  f32 fraction = value - f32(whole);

  static const f32 kSteps[9] = {0.1f,      0.01f,      0.001f,      0.0001f,     0.00001f,
                                0.000001f, 0.0000001f, 0.00000001f, 0.000000001f};
  char digits[32];
  u32 dlen = 0;
  for (u32 i = 0; i < 9 && fraction <= kSteps[i]; ++i) digits[dlen++] = '0';
  dlen += decimal(digits + dlen, s32(fraction * 1000000000.0f));
  while (dlen < 10) digits[dlen++] = '0';
  // Digits are cut, not rounded: 2.999 with "%.2f" shows 2.99. A precision of 0, or of ten or
  // more, leaves all ten digits.
  if (fl.precision > 0 && u32(fl.precision) < dlen) dlen = u32(fl.precision);

  // The width counts the integer part only: "%4.1f" of 2.5 gets three spaces and comes out six
  // characters long.
  const int padding = fl.width > int(ilen) ? fl.width - int(ilen) : 0;
  if (!fl.left) out.pad(fl.zero ? '0' : ' ', padding);
  out.put(integer, ilen);
  out.put('.');
  out.put(digits, dlen);
  if (fl.left) out.pad(' ', padding);
}

void format(char* output, u32 capacity, const char* fmt, va_list args, bool with_float) {
  if (output == nullptr || capacity == 0) return;
  Out out{output, 0, capacity - 1};
  const char* p = fmt;
  while (*p != '\0') {
    if (*p != '%') {
      out.put(*p++);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.put('%');
      ++p;
      continue;
    }
    // Whatever stands between '%' and one of these letters is taken as flags, so "%ld" is read as
    // "%d", but "%u" runs on to the next such letter in the text.
    const char* flags = p;
    while (*p != '\0' && strchr("dxXcsf", *p) == nullptr) ++p;
    if (*p == '\0') break;
    const Flags fl = parse_flags(flags, u32(p - flags));
    char buf[16];
    switch (*p++) {
      case 'd': put_field(out, fl, buf, decimal(buf, va_arg(args, s32))); break;
      case 'x':
      case 'X': put_field(out, fl, buf, hexadecimal(buf, va_arg(args, u32), p[-1] == 'X')); break;
      case 'c':
        buf[0] = char(va_arg(args, int));
        put_field(out, fl, buf, 1);
        break;
      case 's': {
        const char* s = va_arg(args, const char*);
        if (s == nullptr) s = "(null)";
        put_field(out, fl, s, u32(strlen(s)));
        break;
      }
      case 'f':
        // Without float output the double is still taken from the list; left there, it would be
        // read by the next conversion.
        if (with_float) {
          put_float(out, fl, f32(va_arg(args, double)));
        } else {
          (void)va_arg(args, double);
          put_field(out, fl, "(float)", 7);
        }
        break;
    }
  }
  output[out.used] = '\0';
}

// The kinds of argument a format's conversions read, as `format` reads them: 'i' a 32-bit
// integer, 's' a text, 'f' a double; at most `room` - 1 of them, false past that.
bool argument_kinds(const char* fmt, char* kinds, u32 room) {
  // Must walk the text just as format does, or the kinds would not match what is really read. "%s
  // has %d%%" gives "si".
  u32 n = 0;
  for (const char* p = fmt; *p != '\0';) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    while (*p != '\0' && strchr("dxXcsf", *p) == nullptr) ++p;
    if (*p == '\0') break;
    if (n + 1 >= room) return false;
    const char c = *p++;
    kinds[n++] = c == 's' ? 's' : c == 'f' ? 'f' : 'i';
  }
  kinds[n] = '\0';
  return true;
}

void stamp() {
  OSCalendarTime t;
  OSTicksToCalendarTime(OSGetTime(), &t);
  KXlogVPrintf(s_stamp, kStampBytes, "[%d/%02d %d:%02d:%02d] ", t.mon + 1, t.mday, t.hour, t.min, t.sec);
}

// Needs at least one line: with none, the count of lengths to move would wrap. The first length is
// read before the lengths shift down.
void drop_oldest() {
  const u32 first = s_lengths[0];
  u32 used = 0;
  for (u32 i = 0; i < s_lineCount; ++i) used += s_lengths[i];
  memmove(s_buffer, s_buffer + first, used - first);
  memmove(s_lengths, s_lengths + 1, (s_lineCount - 1) * sizeof(u16));
  --s_lineCount;
}

void store() {
  if (s_buffer == nullptr) return;
  const u32 stamp_len = s_timestamps ? u32(strlen(s_stamp)) : 0;
  const u32 message_len = u32(strlen(s_message));
  // The terminator is counted and stored, so each kept line is a C string: a 17-character stamp
  // and a 10-character message take 28 bytes.
  const u32 length = stamp_len + message_len + 1;
  u32 used = 0;
  for (u32 i = 0; i < s_lineCount; ++i) used += s_lengths[i];
  while (s_lineCount > 0 && (used + length >= s_bufferSize || s_lineCount >= s_lineLimit)) {
    used -= s_lengths[0];
    drop_oldest();
  }
  // A line that cannot fit even an empty buffer is not stored.
  if (used + length >= s_bufferSize || s_lineCount >= s_lineLimit) return;
  memcpy(s_buffer + used, s_stamp, stamp_len);
  memcpy(s_buffer + used + stamp_len, s_message, message_len + 1);
  s_lengths[s_lineCount++] = u16(length);
}

}  // namespace

extern "C" {

u32 KXlogInit(u32 size, u8 timestamps) {
  // Cleared before anything is logged, so the messages on the early exits are printed but not
  // stored.
  s_buffer = nullptr;
  s_lengths = nullptr;
  s_lineCount = 0;
  s_bufferSize = size;
  s_lineLimit = size / kBytesPerLine;
  s_timestamps = timestamps;
  if (size == 0) {
    KXlogWrite("KXlog: Init OK, no buffer\n");
    return 1;
  }
  s_bufferHandle = _toolentryAlloc(size);
  void* buffer = s_bufferHandle != 0 ? KXmemLock(s_bufferHandle) : nullptr;
  s_lengthsHandle = buffer != nullptr ? _toolentryAlloc(size / kBytesPerLine * 2) : 0;
  void* lengths = s_lengthsHandle != 0 ? KXmemLock(s_lengthsHandle) : nullptr;
  if (buffer == nullptr || lengths == nullptr) {
    // The heap keeps locked blocks, so what was locked is unlocked before it goes.
    if (lengths == nullptr && s_lengthsHandle != 0) KXmemFree(s_lengthsHandle);
    if (buffer != nullptr) fn_800E24B0(s_bufferHandle);
    if (s_bufferHandle != 0) KXmemFree(s_bufferHandle);
    s_bufferHandle = s_lengthsHandle = 0;
    KXlogWrite("KXlog: Init FAILED\n");
    return 0;
  }
  s_buffer = static_cast<char*>(buffer);
  s_lengths = static_cast<u16*>(lengths);
  KXlogWrite("KXlog: Init OK, log buffer size %d bytes\n", size);
  return 1;
}

void KXlogWrite(const char* fmt, ...) {
  if (s_timestamps) stamp();
  va_list args;
  va_start(args, fmt);
  KXlogFormat(s_message, kMessageBytes, fmt, args);
  va_end(args);
  const size_t n = strlen(s_message);
  OSReport("[KXlog] %s%s", s_message, (n > 0 && s_message[n - 1] == '\n') ? "" : "\n");
  store();
}

// Prints floats as numbers, unlike KXlogWrite, and goes to the buffer without OSReport.
void KXlogWritef(const char* fmt, ...) {
  if (s_timestamps) stamp();
  va_list args;
  va_start(args, fmt);
  logVsnprintf_float(s_message, kMessageBytes, fmt, args);
  va_end(args);
  store();
}

void KXlogVPrintf(char* dst, u32 size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  KXlogFormat(dst, size, format, args);
  va_end(args);
}

void KXlogFormat(char* output, u32 capacity, const char* fmt, va_list args) {
  va_list copy;
  // Works on a copy, so the caller's list is not advanced and can be read again.
  va_copy(copy, args);
  format(output, capacity, fmt, copy, false);
  va_end(copy);
}

void logVsnprintf_float(char* output, u32 capacity, const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  format(output, capacity, fmt, copy, true);
  va_end(copy);
}

const char* KXlogGameText(const char* disc, const char* own) {
  if (disc == nullptr) return own;
  // The program's own text sets what may be read: if it is "%s %d", a disc text with only "%s" is
  // used, and one that starts with "%d" is turned down. More than 15 conversions in either also
  // gives own.
  char want[16], got[16];
  if (!argument_kinds(own, want, sizeof want) || !argument_kinds(disc, got, sizeof got)) return own;
  // Fewer conversions read fewer of the arguments, which is safe; more, or another kind,
  // would read what was never passed.
  return strncmp(want, got, strlen(got)) == 0 ? disc : own;
}

const char* KXlogDiscText(const char* text, u32 room) {
  return text != nullptr && room != 0 && text[0] != 0 && memchr(text, 0, room) != nullptr ? text : nullptr;
}

u32 KXlogGetLineCount(void) { return s_lineCount; }

// Counts from the oldest line at 0. The pointer leads into the live buffer, so the next stored
// line may move or overwrite what it shows.
const char* KXlogGetLine(u32 n) {
  if (s_buffer == nullptr || n > s_lineCount) return nullptr;
  u32 offset = 0;
  for (u32 i = 0; i < n; ++i) offset += s_lengths[i];
  return s_buffer + offset;
}

}  // extern "C"
