// Crash handling: the reports of faults and hangs, the console's divide results in place
// of the PC's divide faults, write watches and the hang watchdog. What the system does to
// catch a fault, walk a stack or reach another thread lies behind pc_crash_sys.h.
//
// What runs in a fault handler formats into stack buffers and writes straight to the
// standard error, so that a broken heap or a held stdio lock does not take the report down.
#include "pc_crash.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <thread>

#include "pc_crash_sys.h"

extern "C" {
// Faults, watched writes and a stalled game thread all end up here as text on the standard error.
// The back end's handlers enter through pc_crash_fault, which either repairs a division and lets
// the thread go on or prints a single report, and through pc_crash_watch_hit. The watchdog thread
// instead polls a heartbeat and samples the other threads' stacks. The paths share print_stack and
// emit, and know_self has to run before them, because the program's addresses are printed relative
// to its image. The hook runs at the end of a crash or hang report.
void (*pc_crash_report_hook)(void) = nullptr;
}

namespace {

constexpr int kMaxFrames = 33;
constexpr int kMaxWatches = PC_CRASH_SYS_MAX_WATCHES;
constexpr long kWatchHitLimit = 20;
// Limits the log lines only; later divisions are still given their results and counted.
constexpr long kDivideLogLimit = 50;
constexpr int kMaxOtherThreads = 64;

// The program's own image: its address range and how far the loader moved it from the
// addresses the linker gave it (0 for the non-PIE game program).
PcCrashImage s_self;
// Stored with release order after s_self is filled, so a thread that reads true also sees the
// whole image.
std::atomic<bool> s_self_known{false};

// Claimed by the first thread that crashes; s_report_done then tells the others that its report is
// complete.
std::atomic<bool> s_printed{false};
std::atomic<bool> s_report_done{false};
std::atomic<long> s_div_hits{0};
bool s_divzero_on = false;
bool s_installed = false;
// Empty when no report file is wanted.
char s_dump_path[1025];

// The crash report is gathered here while it is printed, for the file beside the log.
char s_report[32768];
size_t s_report_len = 0;
// Per thread, so that a line the watchdog prints during a crash does not land in the report's
// text.
thread_local bool t_collect = false;
// Marks the reporting thread, which must not wait for itself if it faults again inside its own
// report.
thread_local bool t_reporting = false;

void know_self() {
  if (s_self_known.load(std::memory_order_acquire)) return;
  PcCrashImage img{};
  pc_crash_sys_self_image(&img);
  s_self = img;
  s_self_known.store(true, std::memory_order_release);
}

bool in_self(uintptr_t a) { return a >= s_self.lo && a < s_self.hi; }

// Text that no longer fits in s_report is cut there but still reaches the standard error.
void emit(const char* s, size_t n) {
  pc_crash_sys_write_error(s, n);
  if (t_collect) {
    const size_t room = sizeof s_report - s_report_len;
    const size_t k = n < room ? n : room;
    memcpy(s_report + s_report_len, s, k);
    s_report_len += k;
  }
}

void emits(const char* s) { emit(s, strlen(s)); }

__attribute__((format(printf, 1, 2))) void emitf(const char* fmt, ...) {
  char buf[768];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  // vsnprintf returns the length it would have needed, so a long line is cut to the 767 characters
  // really in the buffer.
  if (static_cast<size_t>(n) >= sizeof buf) n = sizeof buf - 1;
  emit(buf, static_cast<size_t>(n));
}

// Writes exactly 16 digits and no terminator.
void hex16(char* out, unsigned long long v) {
  static const char digits[] = "0123456789abcdef";
  for (int i = 15; i >= 0; --i) {
    out[i] = digits[v & 15];
    v >>= 4;
  }
}

// --- Stacks --------------------------------------------------------------------------

void print_stack(const uintptr_t* frames, int n, bool decode_line) {
  for (int i = 0; i < n; ++i) {
    const char* label = i == 0 ? "at" : "called from";
    const uintptr_t a = frames[i];
    if (in_self(a)) {
      // Taking off the load offset gives the address addr2line expects: 0x555555555139 in an image
      // moved by 0x555555554000 prints as 0x1139.
      emitf("  %s 0x%llx\n", label, static_cast<unsigned long long>(a - s_self.bias));
      continue;
    }
    const char* name = nullptr;
    uintptr_t base = 0;
    if (a != 0 && pc_crash_sys_module(a, &name, &base) != 0 && name != nullptr) {
      emitf("  %s %s+0x%llx\n", label, name, static_cast<unsigned long long>(a - base));
    } else {
      emitf("  %s ?+0x%llx\n", label, static_cast<unsigned long long>(a));
    }
  }
  if (decode_line) emits("[pc_crash] decode with: addr2line -f -e <exe> <addresses>\n");
}

// --- Divide faults -------------------------------------------------------------------

uint64_t width_mask(int bits) { return bits == 64 ? ~0ull : (1ull << bits) - 1; }

// Flipping the sign bit and subtracting it spreads it upward: for 8 bits, 0xF9 becomes 0x79, and
// less 0x80 that is -7.
int64_t sign_extend(uint64_t v, int bits) {
  if (bits == 64) return static_cast<int64_t>(v);
  const uint64_t sign = 1ull << (bits - 1);
  v &= width_mask(bits);
  return static_cast<int64_t>((v ^ sign) - sign);
}

// The console's processor does not trap on a divide by zero or on the lowest value / -1:
// it leaves fixed results. Decodes the faulting div/idiv, writes those results into the
// saved registers and moves past the instruction. False when the fault is not one of
// these (it is then a crash).
bool emulate_divide(PcCrashRegs* regs) {
  uint64_t* g = regs->gpr;
  const uintptr_t rip = static_cast<uintptr_t>(regs->ip);
  // Only the program's own divisions are given results; one that faults in a library is a crash.
  if (!in_self(rip)) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(rip);
  bool op16 = false;
  unsigned rex = 0;
  if (*p == 0x66) {
    op16 = true;
    ++p;
  }
  // REX has to stand directly before the opcode. With any other prefix the opcode test below fails
  // and the fault is reported as a crash.
  if ((*p & 0xF0) == 0x40) rex = *p++;
  const uint8_t opcode = *p++;
  if (opcode != 0xF6 && opcode != 0xF7) return false;
  // REX.W takes precedence over the 0x66 prefix, as on the processor.
  const int bits = opcode == 0xF6 ? 8 : (rex & 8) ? 64 : op16 ? 16 : 32;
  const uint8_t modrm = *p++;
  const unsigned mod = modrm >> 6, reg = (modrm >> 3) & 7, rm = modrm & 7;
  // These two opcodes also encode test, not, neg and the multiplications; 6 is div and 7 is idiv.
  if (reg != 6 && reg != 7) return false;
  const bool is_signed = reg == 7;

  uint64_t divisor = 0;
  if (mod == 3) {
    // Any REX prefix, even a bare 0x40, turns these numbers into the low bytes of other registers,
    // hence the test for none at all.
    if (bits == 8 && rex == 0 && rm >= 4) {
      divisor = (g[rm - 4] >> 8) & 0xFF;  // AH, CH, DH, BH
    } else {
      divisor = g[rm | ((rex & 1) << 3)] & width_mask(bits);
    }
  } else {
    uint64_t addr = 0;
    bool rip_relative = false;
    bool disp32_only = false;
    // The low three bits decide, so an R12 base takes a SIB byte too.
    if (rm == 4) {
      const uint8_t sib = *p++;
      const unsigned scale = sib >> 6;
      const unsigned index = ((sib >> 3) & 7) | ((rex & 2) << 2);
      const unsigned base = (sib & 7) | ((rex & 1) << 3);
      // Index 4 means no index. R12 is 12 after the REX bit is added and does count.
      if (index != 4) addr += g[index] << scale;
      // Base 5 with mod 0 stands for a bare 32-bit displacement; mod 1 or 2 would mean RBP or R13.
      if ((sib & 7) == 5 && mod == 0) {
        disp32_only = true;
      } else {
        addr += g[base];
      }
    } else if (rm == 5 && mod == 0) {
      rip_relative = true;
    } else {
      addr = g[rm | ((rex & 1) << 3)];
    }
    if (mod == 1) {
      addr += static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(*p++)));
    } else if (mod == 2 || rip_relative || disp32_only) {
      int32_t d;
      memcpy(&d, p, 4);
      p += 4;
      addr += static_cast<uint64_t>(static_cast<int64_t>(d));
    }
    // Such an address counts from the end of the instruction. A division has no immediate operand,
    // so p is already there.
    if (rip_relative) addr += reinterpret_cast<uintptr_t>(p);
    memcpy(&divisor, reinterpret_cast<const void*>(static_cast<uintptr_t>(addr)), static_cast<size_t>(bits / 8));
  }

  const uint64_t mask = width_mask(bits);
  const uint64_t rax = g[PC_CRASH_REG_RAX];
  // The processor divides a value twice this wide; only the lower half is used here, the upper
  // half being taken as its zero or sign extension.
  const uint64_t dividend = rax & mask;
  uint64_t quotient, remainder;
  if (!is_signed) {
    // An unsigned division with a nonzero divisor faulted because its quotient did not fit, which
    // is left as a crash.
    if (divisor != 0) return false;
    quotient = 0;
    remainder = dividend;
  } else {
    const int64_t sd = sign_extend(dividend, bits);
    const int64_t sv = sign_extend(divisor, bits);
    const int64_t lowest = bits == 64 ? INT64_MIN : -(int64_t{1} << (bits - 1));
    if (sv == 0) {
      // The quotient is 0 for a dividend of zero or more and -1 below it, and the dividend is left
      // as the remainder: -7 / 0 gives -1 and -7.
      quotient = sd >= 0 ? 0 : mask;
      remainder = dividend;
    } else if (sd == lowest && sv == -1) {
      quotient = mask;
      // For 32 bits this is 0x80000000 - 1 = 0x7FFFFFFF, since -1 times -1 is 1 under the mask.
      remainder = (dividend - divisor * quotient) & mask;
    } else {
      return false;
    }
  }

  switch (bits) {
    // The byte form returns its quotient in AL and its remainder in AH, so RDX is not touched.
    case 8: g[PC_CRASH_REG_RAX] = (rax & ~0xFFFFull) | (remainder << 8) | quotient; break;
    case 16:
      g[PC_CRASH_REG_RAX] = (rax & ~0xFFFFull) | quotient;
      g[PC_CRASH_REG_RDX] = (g[PC_CRASH_REG_RDX] & ~0xFFFFull) | remainder;
      break;
    default:
      // A 32-bit result clears the upper half of the register, as the processor does; the 8-bit
      // and 16-bit forms keep the upper bits.
      g[PC_CRASH_REG_RAX] = quotient;
      g[PC_CRASH_REG_RDX] = remainder;
      break;
  }

  const long hit = s_div_hits.fetch_add(1) + 1;
  if (hit <= kDivideLogLimit) {
    emitf(
        "[divzero] %s %d-bit division %s at 0x%llx (addr2line): dividend 0x%llx; the Tessaron's result: "
        "quotient 0x%llx, remainder 0x%llx\n",
        is_signed ? "signed" : "unsigned", bits, divisor == 0 ? "by zero" : "overflow (lowest / -1)",
        static_cast<unsigned long long>(rip - s_self.bias), static_cast<unsigned long long>(dividend),
        static_cast<unsigned long long>(quotient), static_cast<unsigned long long>(remainder));
  }
  // Without this step the thread would return to the same division and fault again.
  regs->ip = reinterpret_cast<uintptr_t>(p);
  return true;
}

// Divisions that fault, for the self-test. Written in assembly so that the compiler
// can neither fold them nor treat the division by zero as impossible.
__attribute__((noinline)) int32_t div_s32(int32_t a, int32_t b, int32_t* rem) {
  int32_t q = a, r;
  // The early-clobber mark keeps the divisor out of EDX, which cltd overwrites before idivl reads
  // its operand.
  asm volatile("cltd\n\tidivl %2" : "+a"(q), "=&d"(r) : "r"(b) : "cc");
  *rem = r;
  return q;
}

__attribute__((noinline)) uint32_t div_u32(uint32_t a, uint32_t b, uint32_t* rem) {
  uint32_t q = a, r;
  asm volatile("xorl %%edx, %%edx\n\tdivl %2" : "+a"(q), "=&d"(r) : "r"(b) : "cc");
  *rem = r;
  return q;
}

__attribute__((noinline)) int16_t div_s16(int16_t a, int16_t b) {
  int16_t q = a, r;
  asm volatile("cwtd\n\tidivw %2" : "+a"(q), "=&d"(r) : "r"(b) : "cc");
  return q;
}

// Needs the handlers installed and the emulation on, since each of these divisions raises a real
// fault. The results are printed beside the expected ones, not compared.
void divide_self_test() {
  int32_t r1, r2, r3;
  uint32_t r4;
  const int32_t q1 = div_s32(7, 0, &r1);
  const int32_t q2 = div_s32(-7, 0, &r2);
  const int32_t q3 = div_s32(INT32_MIN, -1, &r3);
  const uint32_t q4 = div_u32(7, 0, &r4);
  const int16_t q5 = div_s16(7, 0);
  fprintf(stderr,
          "[divzero] self-test: 7/0 = %d r %d (want 0 r 7); -7/0 = %d r %d (want -1 r -7); INT_MIN/-1 = %d r %d "
          "(want -1 r 2147483647); 7u/0u = %u r %u (want 0 r 7); short 7/0 = %d (want 0)\n",
          q1, r1, q2, r2, q3, r3, q4, r4, q5);
}

// --- Crashes -------------------------------------------------------------------------

void report(const PcCrashFault* fault) {
  t_reporting = true;
  t_collect = true;
  s_report_len = 0;
  emitf("\n[pc_crash] %s", fault->title);
  if (fault->has_address) {
    emitf(" (%s address 0x%llx)", fault->writing ? "writing" : "reading",
          static_cast<unsigned long long>(fault->address));
  }
  emits("\n");
  uintptr_t frames[kMaxFrames];
  // The walk starts from the registers in the context, which pc_crash_fault may have moved to the
  // caller.
  const int n = pc_crash_sys_capture(fault->context, frames, kMaxFrames);
  print_stack(frames, n, true);
  // Collecting stops before the file is written, so the lines about the file itself go to the log
  // only.
  t_collect = false;

  // No minidump exists here: the report's text goes into the dump's place beside the log.
  if (s_dump_path[0] != '\0') {
    switch (pc_crash_sys_write_file(s_dump_path, s_report, s_report_len)) {
      case PC_CRASH_FILE_NOT_CREATED: emits("[pc_crash] no crash report file: the file can't be created\n"); break;
      case PC_CRASH_FILE_WRITTEN: emits("[pc_crash] crash report written next to this log (.dmp)\n"); break;
      default: emits("[pc_crash] the crash report file couldn't be written\n"); break;
    }
  }
  if (pc_crash_report_hook != nullptr) pc_crash_report_hook();
  // Set last: threads waiting in pc_crash_fault return on it and may then end the process, which
  // would cut off the hook.
  s_report_done.store(true);
}

// The first-chance line: one direct write, no formatted output.
void first_chance_line(unsigned long code, uint64_t ip, uint64_t sp) {
  static const char head[] = "[pc_crash] first chance code/rip/rsp";
  // Each of the three fields takes a space and 16 digits, and one more byte holds the line end.
  char line[sizeof head + 3 * 17 + 1];
  memcpy(line, head, sizeof head - 1);
  char* p = line + sizeof head - 1;
  const unsigned long long fields[3] = {static_cast<unsigned long long>(code), static_cast<unsigned long long>(ip),
                                        static_cast<unsigned long long>(sp)};
  for (unsigned long long f : fields) {
    *p++ = ' ';
    hex16(p, f);
    p += 16;
  }
  *p++ = '\n';
  pc_crash_sys_write_error(line, static_cast<size_t>(p - line));
}

// --- Write watches -------------------------------------------------------------------

struct Watch {
  uintptr_t addr;
  unsigned len;
};
Watch s_watches[kMaxWatches];
// Also the index of the next watch in the back end, so both tables stay in step.
int s_watch_n = 0;
std::atomic<long> s_watch_hits{0};
bool s_watch_prepared = false;

// Some systems accept a write watch and never report the write: before the first watch is
// armed, the back end checks that one fires (or a test's check answers instead).
const char* (*s_probe)(void) = nullptr;
bool s_probe_done = false;
const char* s_probe_reason = nullptr;

// --- Stack samples and the hang watchdog ----------------------------------------------

struct Watchdog {
  const volatile uint32_t* heartbeat = nullptr;
  unsigned limit = 5;
  PcCrashThread game_thread = 0;
  PcCrashThread self_thread = 0;
};
Watchdog s_dog;
// Stays true once set: the watchdog runs until the process ends.
std::atomic<bool> s_dog_running{false};
std::atomic<unsigned> s_dog_samples{0};

struct OtherThread {
  PcCrashThread id;
  int n;
  uintptr_t frames[kMaxFrames];
  char name[128];
};
// Used by hang_report alone, on the single watchdog thread, so it needs no lock.
OtherThread s_others[kMaxOtherThreads];
PcCrashThread s_thread_list[kMaxOtherThreads + 2];

void hang_report(unsigned stalled, uint32_t beat) {
  uintptr_t frames[kMaxFrames];
  // The stalled thread is sampled before anything is printed, so that its stack is as close as
  // possible to the moment the stall was noticed.
  const int n = pc_crash_sys_sample(s_dog.game_thread, frames, kMaxFrames, 1000);
  pc_crash_sys_flush_output();
  emitf(
      "\n[pc_crash] hang watch: no frame for %u s (heartbeat %u; a held window or an open message box does this "
      "too); main thread:\n",
      stalled, beat);
  print_stack(frames, n, true);

  // The game thread and the watchdog are left out, so two more are asked for.
  const int listed = pc_crash_sys_threads(s_thread_list, kMaxOtherThreads + 2);
  int count = 0;
  for (int i = 0; i < listed; ++i) {
    const PcCrashThread id = s_thread_list[i];
    if (id == s_dog.game_thread || id == s_dog.self_thread) continue;
    if (count == kMaxOtherThreads) break;
    s_others[count++].id = id;
  }
  // All samples are taken before the first is printed, which keeps the stacks close together in
  // time.
  for (int i = 0; i < count; ++i) {
    s_others[i].n = pc_crash_sys_sample(s_others[i].id, s_others[i].frames, kMaxFrames, 500);
    pc_crash_sys_thread_name(s_others[i].id, s_others[i].name, sizeof s_others[i].name);
  }
  emitf("[pc_crash] hang watch: the other %d thread(s):\n", count);
  for (int i = 0; i < count; ++i) {
    const bool named = s_others[i].name[0] != '\0';
    emitf("[pc_crash] thread %lu%s%s%s:\n", static_cast<unsigned long>(s_others[i].id), named ? " \"" : "",
          s_others[i].name, named ? "\"" : "");
    print_stack(s_others[i].frames, s_others[i].n, false);
  }
  if (pc_crash_report_hook != nullptr) pc_crash_report_hook();
}

// The heartbeat's owner bumps it on its own thread; the watchdog only needs a whole value.
uint32_t heartbeat_now() { return __atomic_load_n(s_dog.heartbeat, __ATOMIC_RELAXED); }

// Wakes about once a second, takes at most one requested sample and then compares the heartbeat.
// With a limit of 5, the fifth round in a row without a change prints the hang report; nothing
// more follows until the heartbeat moves, which rearms it.
void watchdog_main() {
  s_dog.self_thread = pc_crash_sys_thread_id();
  uint32_t last = heartbeat_now();
  unsigned stalled = 0;
  bool reported = false;
  for (;;) {
    pc_crash_sys_pause_ms(1000);
    unsigned want = s_dog_samples.load();
    // The exchange fails if a new request replaced the count meanwhile, so that request is not
    // lost. Afterwards want holds the count before this sample.
    while (want > 0 && !s_dog_samples.compare_exchange_weak(want, want - 1)) {
    }
    if (want > 0) {
      uintptr_t frames[kMaxFrames];
      const int n = pc_crash_sys_sample(s_dog.game_thread, frames, kMaxFrames, 1000);
      emitf("\n[pc_crash] stack sample (%u left), heartbeat %u:\n", want - 1, static_cast<unsigned>(heartbeat_now()));
      print_stack(frames, n, true);
    }
    const uint32_t now = heartbeat_now();
    if (now != last) {
      last = now;
      stalled = 0;
      reported = false;
      continue;
    }
    ++stalled;
    if (stalled >= s_dog.limit && !reported) {
      hang_report(stalled, now);
      reported = true;
    }
  }
}

}  // namespace

extern "C" {

// --- What the back end's handlers call ----------------------------------------------------

int pc_crash_fault(const PcCrashFault* fault) {
  // Returns 1 when the thread can go on from the changed registers, and 0 when the back end should
  // let the fault end the process.
  PcCrashRegs regs;
  // The emulation works on a copy; the context is changed only once the whole division has been
  // decoded and answered.
  if (fault->divide && s_divzero_on && pc_crash_sys_regs(fault->context, &regs) && emulate_divide(&regs)) {
    pc_crash_sys_set_regs(fault->context, &regs);
    return 1;
  }
  // Zeroed registers also keep the code below from reading a return address, as it asks for a
  // nonzero stack pointer.
  if (!pc_crash_sys_regs(fault->context, &regs)) memset(&regs, 0, sizeof regs);
  const uint64_t ip = regs.ip, sp = regs.gpr[PC_CRASH_REG_RSP];
  // The lines printed before the fault come before its report.
  pc_crash_sys_flush_output();
  // Comes before the full report, so that a trace remains even if building the report faults.
  first_chance_line(fault->code, ip, sp);

  // The exchange lets one thread report. Another that crashes meanwhile waits at most 500 times 10
  // ms, five seconds, while a second fault inside the report itself does not wait.
  if (!s_printed.exchange(true)) {
    const bool nowhere = ip == 0 || (!in_self(ip) && pc_crash_sys_module(ip, nullptr, nullptr) == 0);
    if (nowhere && sp != 0) {
      // A call through a null function pointer: the caller is where the fault belongs.
      uintptr_t ret;
      // A call has just pushed its return address, so it lies at the stack pointer. Continuing
      // from it with the pointer 8 higher is the state after a return, from which the stack can be
      // walked.
      memcpy(&ret, reinterpret_cast<const void*>(static_cast<uintptr_t>(sp)), sizeof ret);
      PcCrashRegs at_caller = regs;
      at_caller.ip = ret;
      at_caller.gpr[PC_CRASH_REG_RSP] = sp + 8;
      pc_crash_sys_set_regs(fault->context, &at_caller);
      static const char msg[] = "[pc_crash] called a NULL function pointer; the stack below starts at the caller\n";
      pc_crash_sys_write_error(msg, sizeof msg - 1);
    }
    report(fault);
    // The context gets its original registers back, so the process ends in the state of the real
    // fault.
    pc_crash_sys_set_regs(fault->context, &regs);
  } else {
    // Another thread is reporting: let it finish before this one ends the process.
    for (int i = 0; i < 500 && !t_reporting && !s_report_done.load(); ++i) pc_crash_sys_pause_ms(10);
  }
  return 0;
}

void pc_crash_watch_hit(unsigned index, const void* context) {
  if (index >= static_cast<unsigned>(s_watch_n)) return;
  // One count serves all the watches together, so a busy address can use up the limit for the
  // others.
  const long hit = s_watch_hits.fetch_add(1) + 1;
  if (hit > kWatchHitLimit) return;
  const Watch& w = s_watches[index];
  uint64_t value = 0;
  // The trap comes after the write, so this is the new value; the bytes past the watched length
  // stay zero.
  memcpy(&value, reinterpret_cast<const void*>(w.addr), w.len);
  emitf("\n[watch] write %ld to 0x%llx (%u bytes): now 0x%llx\n", hit, static_cast<unsigned long long>(w.addr), w.len,
        static_cast<unsigned long long>(value));
  uintptr_t frames[kMaxFrames];
  const int n = pc_crash_sys_capture(context, frames, kMaxFrames);
  print_stack(frames, n, true);
  // Equality makes a single hit switch the watches off, even if several threads arrive at once.
  if (hit == kWatchHitLimit) {
    emits("[watch] 20 writes seen: watch off\n");
    pc_crash_sys_watches_off();
  }
}

// --- The crash interface ------------------------------------------------------------------

void pc_crash_install(void) {
  know_self();
  if (s_installed) return;
  s_installed = true;
  const char* divzero = getenv("VASK_DIVZERO");
  s_divzero_on = divzero == nullptr || strcmp(divzero, "0") != 0;
  // The handlers have to be in place before the self-test divides by zero.
  pc_crash_sys_install();
  if (s_divzero_on && getenv("VASK_TEST_DIVZERO") != nullptr) divide_self_test();
}

int pc_crash_set_dump_path(const char* path) {
  // Holds at most 1024 characters. A null or longer path clears the old one, so no report goes to
  // a stale place.
  if (path == nullptr || strlen(path) >= sizeof s_dump_path) {
    s_dump_path[0] = '\0';
    return 0;
  }
  memcpy(s_dump_path, path, strlen(path) + 1);
  return s_dump_path[0] != '\0' ? 1 : 0;
}

void pc_crash_print_stack(const char* title) {
  know_self();
  // emitf goes around stdio, so whatever stderr still buffers is written first to keep the order.
  fflush(stderr);
  emitf("\n[pc_crash] %s\n", title != nullptr ? title : "");
  // From the caller on: this function itself is left out.
  uintptr_t frames[kMaxFrames];
  const int k = pc_crash_sys_capture_here(frames, kMaxFrames, 1);
  print_stack(frames, k, true);
}

int pc_crash_watch_add(uintptr_t address, unsigned length) {
  know_self();
  if (s_watch_n == kMaxWatches) {
    fprintf(stderr, "[watch] no free watch for 0x%llx\n", static_cast<unsigned long long>(address));
    return 0;
  }
  if (length != 1 && length != 2 && length != 4 && length != 8) length = 4;
  // The hardware watches aligned ranges only: 0x1006 with length 4 becomes 0x1004, which still
  // covers the byte asked for.
  address &= ~static_cast<uintptr_t>(length - 1);
  // The trap handler has to stand before the probe below, whose test write raises a trap.
  if (!s_watch_prepared) {
    s_watch_prepared = true;
    pc_crash_sys_watch_prepare();
  }
  // Asked once; a refusal is remembered and turns down each later watch as well.
  if (!s_probe_done) {
    s_probe_reason = s_probe != nullptr ? s_probe() : pc_crash_sys_watch_probe();
    s_probe_done = true;
  }
  const char* refused = s_probe_reason;
  // The index advances only after success, so a refused watch uses up no slot.
  if (refused == nullptr) refused = pc_crash_sys_watch_arm(static_cast<unsigned>(s_watch_n), address, length);
  if (refused != nullptr) {
    fprintf(stderr, "[watch] write watches are unavailable here (%s); going on without them\n", refused);
    return 0;
  }
  fprintf(stderr, "[watch] watching writes to 0x%llx (%u bytes) on the game thread\n",
          static_cast<unsigned long long>(address), length);
  s_watches[s_watch_n].addr = address;
  s_watches[s_watch_n].len = length;
  ++s_watch_n;
  return 1;
}

void pc_crash_watch_set_probe(const char* (*probe)(void)) {
  // Forgets the earlier answer, so the next watch probes again; null brings back the back end's
  // own check. The reason a probe returns is kept as a pointer and must stay valid.
  s_probe = probe;
  s_probe_done = false;
  s_probe_reason = nullptr;
}

void pc_crash_watch_install(void) {
  const char* list = getenv("VASK_WATCH");
  if (list == nullptr) return;
  const char* p = list;
  // Reads address[:length] entries parted by commas: 0x1000:2,0x2000 watches two bytes and then
  // the default four. The first malformed entry ends the list, and the watches before it stay.
  for (int taken = 0; taken < kMaxWatches && *p != '\0'; ++taken) {
    char* end;
    const unsigned long long address = strtoull(p, &end, 0);
    if (end == p) break;
    unsigned long long length = 4;
    p = end;
    if (*p == ':') {
      const char* len_text = p + 1;
      length = strtoull(len_text, &end, 0);
      if (end == len_text) break;
      p = end;
    }
    pc_crash_watch_add(static_cast<uintptr_t>(address), static_cast<unsigned>(length));
    if (*p != ',') break;
    ++p;
  }
}

void pc_crash_watchdog(const volatile uint32_t* heartbeat, unsigned seconds) {
  // Must be called on the thread to be watched, since the caller's id becomes the game thread. The
  // heartbeat is read until the process ends, so it has to live that long.
  if (heartbeat == nullptr) return;
  bool expected = false;
  if (!s_dog_running.compare_exchange_strong(expected, true)) return;
  know_self();
  s_dog.heartbeat = heartbeat;
  s_dog.limit = seconds == 0 ? 5 : seconds;
  s_dog.game_thread = pc_crash_sys_thread_id();
  // The sampler and the fields above are set before the thread starts, because it reads them
  // without a lock.
  pc_crash_sys_sampler_prepare();
  std::thread(watchdog_main).detach();
}

int pc_crash_request_samples(unsigned count) {
  if (!s_dog_running.load()) return 0;
  // Replaces what is left of an earlier request rather than adding to it; the watchdog takes about
  // one sample a second.
  s_dog_samples.store(count);
  return 1;
}

long pc_crash_divide_hits(void) { return s_div_hits.load(); }

}  // extern "C"
